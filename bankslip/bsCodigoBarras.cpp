// The bar code of a title (FEBRABAN layout: bank, currency 9, general check
// digit, due-date factor, amount in cents, the bank's 25-character free
// field), its 47-digit digitable line, the interleaved 2 of 5 bar pattern and
// the bar image drawn from it.
#include "bankslip/bsBancos.h"
#include "bankslip/bsCobranca.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <cmath>
#include <utility>

using namespace rtl;

namespace {

// Days of the factor's first cycle: factor 1000 falls on 3 July 2000, 9999 on
// 21 February 2025; then it starts again at 1000 and runs for 9000 days.
constexpr long long kInicioCiclo = 1000;
constexpr long long kDiasCiclo = 9000;

constexpr long long kMaximoCentavos = 9999999999LL;  // ten digits

const char* const kPadraoDigito[10] = {"00110", "10001", "01001", "11000", "00101",
                                       "10100", "01100", "00011", "10010", "01010"};

}  // namespace

// A bank rule met a character that is no digit where it computes (see bsBancos.h).
void FalharCampoNaoNumerico(const TbsTitulo& t, const EConvertError& AErro)
{
    const TbsContaBancaria& c = t.Cedente.ContaBancaria;
    const std::pair<const char*, const std::string*> campos[] = {
        {"NossoNumero", &t.NossoNumero},         {"Carteira", &t.Carteira},
        {"CodigoAgencia", &c.CodigoAgencia},     {"DigitoAgencia", &c.DigitoAgencia},
        {"NumeroConta", &c.NumeroConta},         {"DigitoConta", &c.DigitoConta},
        {"CodigoCedente", &t.Cedente.CodigoCedente}, {"DigitoCodigoCedente", &t.Cedente.DigitoCodigoCedente},
        {"CodigoConvenio", &t.Cedente.CodigoConvenio}, {"PostoAgencia", &c.PostoAgencia},
    };
    for (const auto& [nome, valor] : campos) {
        const std::string v = Trim(*valor);
        if (v.find_first_not_of("0123456789") == std::string::npos) continue;
        throw EConvertError(Format("Campo %s com valor '%s' não numérico no código de barras - Nosso número: %s / "
                                   "Seu número: %s",
                                   nome, *valor, t.NossoNumero, t.SeuNumero));
    }
    throw AErro;
}


std::string FatorVencimento(TDateTime ADataVencimento)
{
    if (ADataVencimento == 0) return "0000";  // no due date
    auto dias = static_cast<long long>(std::trunc(ADataVencimento - EncodeDate(1997, 10, 7)));
    if (dias < kInicioCiclo) return IntToStr(dias);
    return IntToStr((dias - kInicioCiclo) % kDiasCiclo + kInicioCiclo);
}

TbsCobCodBar TbsTitulo::CodigoBarra()
{
    std::string codigo = AjustarCampo(Cedente.ContaBancaria.Banco.Codigo, 3);
    std::string exibido = CodigoBancoExibido(codigo);

    std::string fator = FatorVencimento(DataVencimento);
    if (!fator.empty() && fator[0] == '-')
        throw Exception(Format("A data de vencimento %s é anterior a 07/10/1997 e não pode ser "
                               "representada no código de barras",
                               DateToStr(DataVencimento)));
    fator = AjustarCampo(fator, 4);

    if (ValorDocumento < Currency(0))
        throw Exception(Format("O valor do documento (%s) não pode ser negativo no código de barras",
                               FormatCurr("#,##0.00", ValorDocumento)));
    std::int64_t centavos = ValorDocumento.Round(2).Raw() / (Currency::Scale / 100);
    if (centavos > kMaximoCentavos)
        throw Exception(Format("O valor do documento (%s) excede o máximo de 99.999.999,99 do "
                               "código de barras",
                               FormatCurr("#,##0.00", ValorDocumento)));
    std::string valor = Format("%.10d", centavos);

    std::string campoLivre = ChamarOperacaoBanco(
        codigo, opGetCampoLivreCodigoBarra, "Os boletos para o banco %s não estão disponíveis",
        "A geração de código de barras para títulos do banco %s não está disponível", exibido,
        [this](const TbsClasseBanco& banco) {
            try {
                return banco.GetCampoLivreCodigoBarra(*this);
            } catch (const EConvertError& e) {
                FalharCampoNaoNumerico(*this, e);
            }
        });
    ChaveASBACE = Cedente.ContaBancaria.Banco.Codigo == "021" ? campoLivre : std::string();
    if (Length(campoLivre) != 25)
        throw Exception(Format("O campo livre do código de barras do banco %s tem %d caracteres "
                               "em vez de 25",
                               exibido, Length(campoLivre)));

    std::string semDigito = exibido + "9" + fator + valor + campoLivre;
    std::string digito;
    try {
        digito = Modulo11(semDigito, 9, false);
    } catch (const EConvertError& e) {
        FalharCampoNaoNumerico(*this, e);  // a letter the free field took as it stands
    }
    if (digito == "0") digito = "1";

    TbsCobCodBar r;
    r.Codigo = semDigito.substr(0, 4) + digito + semDigito.substr(4);
    return r;
}

std::string TbsCobCodBar::LinhaDigitavel() const
{
    auto grupo = [](const std::string& parte, int antes) {
        std::string g = parte + Modulo10(parte);
        return Copy(g, 1, antes) + "." + Copy(g, antes + 1);
    };
    std::string campo1 = grupo(Copy(Codigo, 1, 4) + Copy(Codigo, 20, 5), 5);
    std::string campo2 = grupo(Copy(Codigo, 25, 10), 5);
    std::string campo3 = grupo(Copy(Codigo, 35, 10), 5);
    return campo1 + " " + campo2 + " " + campo3 + " " + Copy(Codigo, 5, 1) + " " + Copy(Codigo, 6, 14);
}

std::string TbsCobCodBar::PadraoBarras() const
{
    std::string elementos;
    elementos.reserve(Codigo.size() * 5 + 5);
    if (Codigo.size() % 2 != 0) elementos = kPadraoDigito[0];  // a leading zero digit
    for (char c : Codigo) {
        if (c < '0' || c > '9') return "Erro";
        elementos += kPadraoDigito[c - '0'];
    }
    // Each pair of digits: the first gives the bars, the second the spaces.
    std::string padrao = "0000";
    padrao.reserve(elementos.size() + 7);
    for (std::size_t i = 0; i + 10 <= elementos.size(); i += 10)
        for (std::size_t k = 0; k < 5; ++k) {
            padrao += elementos[i + k];
            padrao += elementos[i + 5 + k];
        }
    return padrao + "100";
}

TMonoBitmap TbsCobCodBar::Imagem() const
{
    constexpr int altura = 50;
    std::string padrao = PadraoBarras();
    int largura = 0;
    for (char c : padrao) largura += c == '0' ? 1 : c == '1' ? 3 : 0;
    TMonoBitmap imagem(largura, altura);
    // For a code that is not all digits the pattern is "Erro" and the picture
    // 0 pixels wide, so the word has no room to be drawn.
    if (padrao == "Erro") return imagem;

    int x = 0;
    for (std::size_t j = 0; j < padrao.size(); ++j) {
        bool preto = j % 2 == 0;
        int linhas = padrao[j] == '1' ? 3 : 1;
        for (int k = 0; k < linhas; ++k) imagem.VerticalLine(x++, 0, altura - 1, preto);
    }
    return imagem;
}
