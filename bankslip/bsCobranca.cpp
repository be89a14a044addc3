// The bank-slip object model: enumeration names, the normalising text
// properties, the shared fitting, mask and check-digit routines, titles and
// the owning list of titles. The bar code itself is in bsCodigoBarras.cpp.
#include "bankslip/bsCobranca.h"

#include "bankslip/bsBancos.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <array>
#include <mutex>

using namespace rtl;

// ---------------------------------------------------------------------------
// Enumeration names

namespace {

// Holds the working half of the slip model: text is fitted to fixed widths, turned into check
// digits or laid through masks, and titles are kept in an owning list. AjustarCampo feeds the bank
// code rule, and the fitted code then goes to ChamarOperacaoBanco, which gets a callback that asks
// the bank class for the name or check digit. The check-digit routines read their input through
// Digitos, so a non-digit surfaces as EConvertError, which CalcularDigitoNossoNumero catches and
// passes on together with the title. The mutable state shared between calls is the one-entry cache
// in AplicarMascara, guarded by its own lock. The name tables below are indexed by ordinal and
// must follow the order of the enumerations in the header.
constexpr std::array kTipoInscricao{"tiPessoaFisica", "tiPessoaJuridica", "tiOutro"};
constexpr std::array kAceiteDocumento{"adSim", "adNao"};
constexpr std::array kImprimeComprovanteEntrega{"aSim", "aNao"};
constexpr std::array kImprimeFichaRegistro{"tSim", "tNao"};
constexpr std::array kEmissaoBoleto{"ebBancoEmite", "ebClienteEmite", "ebBancoReemite",
                                    "ebBancoNaoReemite"};
constexpr std::array kLayoutArquivo{"laCNAB240", "laCNAB400", "laOutro"};
constexpr std::array kTipoMovimento{"tmRemessa", "tmRetorno", "tmRemessaTeste", "tmRetornoTeste",
                                    "tmOutro"};
constexpr std::array kEspecieDocumento{
    "edAluguel", "edApoliceSeguro", "edCheque", "edContrato", "edContribuicaoConfederativa",
    "edCosseguros", "edDividaAtivaEstado", "edDividaAtivaMunicipio", "edDividaAtivaUniao",
    "edDuplicataMercantil", "edDuplicataMercantialIndicacao", "edDuplicataRural",
    "edDuplicataServico", "edDuplicataServicoIndicacao", "edFatura", "edLetraCambio",
    "edMensalidadeEscolar", "edNotaCreditoComercial", "edNotaCreditoExportacao",
    "edNotaCreditoIndustrial", "edNotaCreditoRural", "edNotaDebito", "edNotaPromissoria",
    "edNotaPromissoriaRural", "edNotaSeguro", "edOutros", "edParcelaConsorcio", "edRecibo",
    "edTriplicataMercantil", "edTriplicataServico", "edWarrant"};
constexpr std::array kTipoOcorrencia{
    "toRemessaRegistrar", "toRemessaBaixar", "toRemessaDebitarEmConta",
    "toRemessaConcederAbatimento", "toRemessaCancelarAbatimento", "toRemessaConcederDesconto",
    "toRemessaCancelarDesconto", "toRemessaAlterarVencimento", "toRemessaProtestar",
    "toRemessaCancelarInstrucaoProtesto", "toRemessaDispensarJuros",
    "toRemessaAlterarNomeEnderecoSacado", "toRemessaAlterarNumeroControle",
    "toRemessaOutrasOcorrencias",
    "toRetornoRegistroConfirmado", "toRetornoRegistroRecusado", "toRetornoComandoRecusado",
    "toRetornoLiquidado", "toRetornoLiquidadoEmCartorio", "toRetornoLiquidadoParcialmente",
    "toRetornoLiquidadoSaldoRestante", "toRetornoLiquidadoSemRegistro",
    "toRetornoLiquidadoPorConta", "toRetornoBaixaSolicitada", "toRetornoBaixado",
    "toRetornoBaixadoPorDevolucao", "toRetornoBaixadoFrancoPagamento",
    "toRetornoBaixaPorProtesto", "toRetornoRecebimentoInstrucaoBaixar",
    "toRetornoBaixaOuLiquidacaoEstornada", "toRetornoTituloEmSer",
    "toRetornoRecebimentoInstrucaoConcederAbatimento", "toRetornoAbatimentoConcedido",
    "toRetornoRecebimentoInstrucaoCancelarAbatimento", "toRetornoAbatimentoCancelado",
    "toRetornoRecebimentoInstrucaoConcederDesconto", "toRetornoDescontoConcedido",
    "toRetornoRecebimentoInstrucaoCancelarDesconto", "toRetornoDescontoCancelado",
    "toRetornoRecebimentoInstrucaoAlterarDados", "toRetornoDadosAlterados",
    "toRetornoRecebimentoInstrucaoAlterarVencimento", "toRetornoVencimentoAlterado",
    "toRetornoAlteracaoDadosNovaEntrada", "toRetornoAlteracaoDadosBaixa",
    "toRetornoRecebimentoInstrucaoProtestar", "toRetornoProtestado",
    "toRetornoRecebimentoInstrucaoSustarProtesto", "toRetornoProtestoSustado",
    "toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente", "toRetornoDebitoEmConta",
    "toRetornoRecebimentoInstrucaoAlterarNomeSacado", "toRetornoNomeSacadoAlterado",
    "toRetornoRecebimentoInstrucaoAlterarEnderecoSacado", "toRetornoEnderecoSacadoAlterado",
    "toRetornoEncaminhadoACartorio", "toRetornoRetiradoDeCartorio",
    "toRetornoRecebimentoInstrucaoDispensarJuros", "toRetornoJurosDispensados",
    "toRetornoManutencaoTituloVencido", "toRetornoRecebimentoInstrucaoAlterarTipoCobranca",
    "toRetornoTipoCobrancaAlterado", "toRetornoDespesasProtesto",
    "toRetornoDespesasSustacaoProtesto", "toRetornoDebitoCustasAntecipadas",
    "toRetornoCustasCartorioDistribuidor", "toRetornoCustasEdital",
    "toRetornoProtestoOuSustacaoEstornado", "toRetornoDebitoTarifas",
    "toRetornoAcertoDepositaria", "toRetornoOutrasOcorrencias"};

// Ties the table to its enumeration: edWarrant is ordinal 30, so 31 names are needed. Only the
// count is compared; two names swapped would still compile and give wrong names, so a new value
// must go in at the same position in both places.
static_assert(kEspecieDocumento.size() == edWarrant + 1);
static_assert(kTipoOcorrencia.size() == toRetornoOutrasOcorrencias + 1);
static_assert(kTipoMovimento.size() == tmOutro + 1);

}  // namespace

// The spans point at tables with static storage, so callers may keep them, and the names in them,
// for as long as the program runs.
template <> std::span<const char* const> ValoresEnumeracao<TTipoInscricao>() { return kTipoInscricao; }
template <> std::span<const char* const> ValoresEnumeracao<TAceiteDocumento>() { return kAceiteDocumento; }
template <> std::span<const char* const> ValoresEnumeracao<TImprimeComprovanteEntrega>() { return kImprimeComprovanteEntrega; }
template <> std::span<const char* const> ValoresEnumeracao<TImprimeFichaRegistro>() { return kImprimeFichaRegistro; }
template <> std::span<const char* const> ValoresEnumeracao<TEmissaoBoleto>() { return kEmissaoBoleto; }
template <> std::span<const char* const> ValoresEnumeracao<TLayoutArquivo>() { return kLayoutArquivo; }
template <> std::span<const char* const> ValoresEnumeracao<TTipoMovimento>() { return kTipoMovimento; }
template <> std::span<const char* const> ValoresEnumeracao<TEspecieDocumento>() { return kEspecieDocumento; }
template <> std::span<const char* const> ValoresEnumeracao<TTipoOcorrencia>() { return kTipoOcorrencia; }

// ---------------------------------------------------------------------------
// Normalising text properties

template <int N>
std::string TRegraCorte<N>::Normalizar(const std::string& s)
{
    // Copy counts from 1, hence the start at 1. With N = 2, "SPX" becomes "SP"; a text that
    // already fits comes back unchanged, without padding.
    return Length(s) <= N ? s : Copy(s, 1, N);
}

// The template body is visible only in this unit and the header declares these two widths extern.
// A new width needs an instantiation here as well, or its users will not link.
template struct TRegraCorte<2>;
template struct TRegraCorte<8>;

std::string TRegraCodigoBanco::Normalizar(const std::string& s)
{
    // The fitting turns "1" into "001" and cuts "0748" to "748", keeping the last three
    // characters. An empty text becomes "000", which the next line maps back to empty, so no code
    // and a zero code are stored alike.
    std::string codigo = AjustarCampo(s, 3);
    return codigo == "000" ? std::string() : codigo;
}

// ---------------------------------------------------------------------------
// Fitting and masks

namespace {

// Plain ASCII ranges, so the result does not depend on the process locale and accented letters do
// not count as letters.
bool DigitoOuLetraAscii(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One UTF-16 code unit of an upper-cased text, as AjustarCampo keeps it.
char CaractereAjustado(char16_t c)
{
    // A character outside this list, the letters, the digits and the blank turns into a blank; '?'
    // and the tab are examples.
    static constexpr std::string_view sinais = "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>";
    if (c < 0x80) {
        char a = static_cast<char>(c);
        if (a == ' ' || DigitoOuLetraAscii(a) || sinais.find(a) != std::string_view::npos) return a;
        return ' ';
    }
    // Only capitals are mapped, because the caller has already upper-cased the text. The ranges
    // are Latin-1 code points: 192 to 196 covers À Á Â Ã Ä, while 197 (Å) falls through to a
    // blank.
    if (c >= 192 && c <= 196) return 'A';
    if (c == 199) return 'C';
    if (c >= 200 && c <= 203) return 'E';
    if (c >= 204 && c <= 207) return 'I';
    if (c == 209) return 'N';
    if (c >= 210 && c <= 214) return 'O';
    if (c >= 217 && c <= 220) return 'U';
    // Exactly one character is returned for each code unit, so a character stored as a surrogate
    // pair becomes two blanks.
    return ' ';
}

}  // namespace

std::string AjustarCampo(const std::string& ATexto, int ATamanho, bool APreencherDireita,
                         char APreenchimento)
{
    // The fill is checked on its own because it never passes through CaractereAjustado; a
    // lower-case letter is raised so that it matches the upper-cased text.
    char fill = DigitoOuLetraAscii(APreenchimento) ? APreenchimento : ' ';
    if (fill >= 'a' && fill <= 'z') fill = static_cast<char>(fill - 'a' + 'A');
    // Must come before the cast to size_t below, where a negative width would become a huge one.
    if (ATamanho <= 0) return {};

    // Upper-casing comes first because the accent mapping knows only capitals. Trimming happens
    // before signs are replaced, so a blank made from a sign at the edge stays and counts towards
    // the width: "?AB" becomes " AB".
    std::u16string u = Utf8ToUtf16(Trim(AnsiUpperCase(ATexto)));
    std::string texto;
    texto.reserve(u.size());
    for (char16_t c : u) texto.push_back(CaractereAjustado(c));

    // Every character is ASCII from here on, so bytes count as the platform's
    // characters.
    auto largura = static_cast<std::size_t>(ATamanho);
    // At most one of padding and cutting applies. At width 3, "7" filled on the left gives "007"
    // and filled on the right "700"; "12345" gives "345" in the first case and "123" in the
    // second.
    std::size_t pad = texto.size() < largura ? largura - texto.size() : 0;
    if (APreencherDireita) return texto.substr(0, largura) + std::string(pad, fill);
    std::size_t inicio = texto.size() > largura ? texto.size() - largura : 0;
    return std::string(pad, fill) + texto.substr(inicio);
}

namespace {

// One element of a parsed mask. Lugar decides which other field counts: Caixa for a place, Literal
// for fixed text.
struct TLugarMascara {
    bool Lugar = false;      // a character place (0 9 # L l A a C c)
    char32_t Literal = 0;    // otherwise the literal shown
    int Caixa = 0;           // 0 as typed, 1 upper, 2 lower
};

// A parsed mask. The defaults hold for a mask without the second and third fields: the text is
// taken to include the literals, and missing characters show as '_'.
struct TMascara {
    std::vector<TLugarMascara> Itens;
    bool AlinharDireita = false;  // '!': missing places are blanks on the left
    bool SalvarLiterais = true;
    char32_t Branco = U'_';
};

// Works in two passes: the first splits the mask into body, literal flag and blank character, the
// second turns the body into places and literals. In "000.000;0; " the body has six places and one
// literal, the text comes without the point, and missing places show as blanks.
TMascara LerMascara(const std::string& AMascara)
{
    std::u32string m = Utf8ToUtf32(AMascara);
    // Split at the field separators ';' that are not escaped.
    std::vector<std::u32string> campos(1);
    for (std::size_t i = 0; i < m.size(); ++i) {
        // The escape is copied with its backslash, since the second pass still has to see it; this
        // also keeps an escaped ';' from splitting the field.
        if (m[i] == U'\\' && i + 1 < m.size()) {
            campos.back() += m[i];
            campos.back() += m[++i];
        } else if (m[i] == U';' && campos.size() < 3) {
            // Only the first two separators split. A later ';' is added to the third field, of
            // which just the first character is used.
            campos.emplace_back();
        } else {
            campos.back() += m[i];
        }
    }

    TMascara r;
    // Only a leading '0' switches literal matching off; another character, or an empty field,
    // leaves it on.
    if (campos.size() > 1 && !campos[1].empty()) r.SalvarLiterais = campos[1][0] != U'0';
    if (campos.size() > 2 && !campos[2].empty()) r.Branco = campos[2][0];

    int caixa = 0;
    const std::u32string& corpo = campos[0];
    for (std::size_t i = 0; i < corpo.size(); ++i) {
        char32_t c = corpo[i];
        switch (c) {
        // Takes effect for the whole mask wherever it stands in the body, unlike the case marks,
        // which affect only the places after them.
        case U'!': r.AlinharDireita = true; break;
        case U'>':
            if (i + 1 < corpo.size() && corpo[i + 1] == U'<') {
                caixa = 0;
                ++i;
            } else {
                caixa = 1;
            }
            break;
        case U'<': caixa = 2; break;
        case U'\\':
            // The escaped character becomes a literal even if it is a mask letter. A backslash at
            // the very end has nothing to escape and adds nothing.
            if (i + 1 < corpo.size()) r.Itens.push_back({false, corpo[++i], 0});
            break;
        case U'0': case U'9': case U'#': case U'L': case U'l':
        case U'A': case U'a': case U'C': case U'c':
            // The place letters are all treated alike: a '0' place does not check that its
            // character is a digit. The current case mark is stored with the place.
            r.Itens.push_back({true, 0, caixa});
            break;
        // An underscore in the body is shown as a space, not as itself.
        case U'_': r.Itens.push_back({false, U' ', 0}); break;
        default: r.Itens.push_back({false, c, 0}); break;
        }
    }
    return r;
}

char32_t AplicarCaixa(char32_t c, int caixa)
{
    if (caixa == 1) return CharUpper(c);
    if (caixa == 2) return CharLower(c);
    return c;
}

// Works on code points, so an accented letter fills one place. Whether the text is expected to
// carry the literals decides between the two branches.
std::string AplicarMascaraLida(const TMascara& mascara, const std::string& ATexto)
{
    std::u32string valor = Utf8ToUtf32(ATexto);
    std::u32string saida;

    if (mascara.SalvarLiterais) {
        // The text holds the literals too: match them where they stand.
        std::size_t k = 0;
        for (const TLugarMascara& item : mascara.Itens) {
            if (!item.Lugar) {
                saida += item.Literal;
                // A literal is skipped in the text only if it is really there, so with the mask
                // "00/00" both "12/34" and "1234" give "12/34".
                if (k < valor.size() && valor[k] == item.Literal) ++k;
            } else {
                saida += k < valor.size() ? AplicarCaixa(valor[k++], item.Caixa) : mascara.Branco;
            }
        }
        // Text left over after the last element is appended, so a value too long for the mask is
        // shown whole.
        saida += valor.substr(std::min(k, valor.size()));
        return Utf32ToUtf8(saida);
    }

    // The text holds only the characters of the places. Characters beyond the
    // places stay in front (right-aligned masks) or follow (the others).
    std::size_t lugares = 0;
    for (const TLugarMascara& item : mascara.Itens) lugares += item.Lugar ? 1 : 0;
    std::size_t n = valor.size();
    // With the mask "000.000" and literals not expected, "1234567" has one character too many: a
    // right-aligned mask gives "1234.567", the others "123.4567". For "12" four places are
    // missing: right-aligned "___._12", otherwise "12_.___".
    std::size_t sobra = n > lugares ? n - lugares : 0;
    std::size_t vazios = n < lugares ? lugares - n : 0;
    std::size_t k = 0;  // next character of valor
    std::size_t lugar = 0;
    if (mascara.AlinharDireita) {
        saida += valor.substr(0, sobra);
        k = sobra;
    }
    for (const TLugarMascara& item : mascara.Itens) {
        if (!item.Lugar) {
            saida += item.Literal;
            continue;
        }
        // A right-aligned mask blanks its first places and a left-aligned one the places after the
        // text runs out. Either way k stays below n when a character is read.
        bool branco = mascara.AlinharDireita ? lugar < vazios : k >= n;
        saida += branco ? mascara.Branco : AplicarCaixa(valor[k++], item.Caixa);
        ++lugar;
    }
    if (!mascara.AlinharDireita) saida += valor.substr(std::min(k, n));
    return Utf32ToUtf8(saida);
}

}  // namespace

std::string AplicarMascara(const std::string& AMascara, const std::string& ATexto)
{
    // A report applies the same few masks to every title, often to the same
    // text (the payee's number): the last mask read and the last result are
    // kept (plain statics behind a lock, not thread-locals, whose destructors
    // would keep a loaded module from unloading).
    static std::mutex trava;
    static std::string ultimaMascara;
    static TMascara ultima;
    static std::string ultimoTexto;
    static std::string ultimoResultado;
    // Held until the return, because the parsed mask is handed on by reference to the shared
    // static, which another thread could otherwise replace during use.
    std::lock_guard lock(trava);
    // An empty stored mask also marks the state before the first call, so an empty mask is read
    // again each time.
    if (ultimaMascara != AMascara || ultimaMascara.empty()) {
        ultima = LerMascara(AMascara);
        ultimaMascara = AMascara;
        // The remembered result belongs to the previous mask; without this reset the same text
        // under a new mask could get the old formatting. An empty result means nothing is
        // remembered.
        ultimoTexto.clear();
        ultimoResultado.clear();
    } else if (!ultimoResultado.empty() && ATexto == ultimoTexto) {
        return ultimoResultado;
    }
    std::string resultado = AplicarMascaraLida(ultima, ATexto);
    ultimoTexto = ATexto;
    ultimoResultado = resultado;
    return resultado;
}

std::string RemoverZerosEsquerda(const std::string& ATexto)
{
    // Anything before the first match is dropped, letters included: "0012" gives "12", "00A5"
    // gives "5", "00-7" gives "-7".
    std::size_t i = ATexto.find_first_of("-123456789");
    return i == std::string::npos ? std::string() : ATexto.substr(i);
}

// ---------------------------------------------------------------------------
// Check digits

namespace {

// The digits of a text; a character that is not a digit raises the number
// reader's conversion error for that character.
std::vector<int> Digitos(const std::string& ANumero)
{
    std::vector<int> d;
    d.reserve(ANumero.size());
    for (std::size_t i = 0; i < ANumero.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(ANumero[i]);
        if (c >= '0' && c <= '9') {
            d.push_back(c - '0');
            continue;
        }
        std::size_t len = 1;
        if (c >= 0xC0) {
            // Gathers the UTF-8 continuation bytes, so the error message names the whole accented
            // character and not a broken piece of it.
            while (i + len < ANumero.size() && (static_cast<unsigned char>(ANumero[i + len]) & 0xC0) == 0x80)
                ++len;
        }
        std::string caractere = ANumero.substr(i, len);
        StrToInt(caractere);  // raises EConvertError "'x' is not a valid integer value"
        // Guarantees that the function is left here even if StrToInt were to return.
        throw EConvertError("'" + caractere + "' is not a valid integer value");
    }
    return d;
}

// Sum of the digits weighted 2, 3, ... ABase, 2, 3, ... from the right.
int SomaModulo11(const std::vector<int>& d, int ABase)
{
    // For "1234" with base 9 the sum is 4*2 + 3*3 + 2*4 + 1*5 = 30. After the weight ABase the
    // next one is 2 again. An empty number sums to 0.
    int soma = 0;
    int peso = 2;
    for (auto it = d.rbegin(); it != d.rend(); ++it) {
        soma += *it * peso;
        peso = peso >= ABase ? 2 : peso + 1;
    }
    return soma;
}

}  // namespace

std::string Modulo10(const std::string& ANumero)
{
    std::vector<int> d = Digitos(ANumero);
    int soma = 0;
    int peso = 2;
    for (auto it = d.rbegin(); it != d.rend(); ++it) {
        int produto = *it * peso;
        // A two-digit product counts as the sum of its digits. For "17": 7*2 = 14 counts 5, 1*1
        // counts 1, the sum is 6 and the check digit 10 - 6 = 4.
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    int r = soma % 10;
    // Remainder 0 is handled apart because 10 - 0 would give two characters.
    return std::to_string(r > 0 ? 10 - r : 0);
}

std::string Modulo11(const std::string& ANumero, int ABase, bool AResto)
{
    int r = SomaModulo11(Digitos(ANumero), ABase) % 11;
    // The raw remainder runs from 0 to 10, so the result can be the two-character "10"; callers
    // that need one position must deal with it.
    if (AResto) return std::to_string(r);
    int digito = 11 - r;
    // Remainders 0 and 1 would give 11 and 10, and both become 0. "1234" sums to 30, remainder 8,
    // digit 3.
    return std::to_string(digito > 9 ? 0 : digito);
}

std::string Modulo11Base9(const std::string& ANumero)
{
    return Modulo11(ANumero, 9, false);
}

int SomaPesos(const std::string& ANumero, std::string_view APesos)
{
    // Weights run from the left, unlike those of Modulo10 and Modulo11: "756" with "3197" gives
    // 7*3 + 5*1 + 6*9 = 80. Digits are checked even if the weights are empty; the sum is then 0,
    // and the loop condition avoids a division by zero.
    std::vector<int> d = Digitos(ANumero);
    int soma = 0;
    for (std::size_t i = 0; i < d.size() && !APesos.empty(); ++i)
        soma += d[i] * (APesos[i % APesos.size()] - '0');
    return soma;
}

std::string Modulo10Pesos(const std::string& ANumero)
{
    static constexpr std::string_view pesos = "019731973197319731973";
    // Summing before the length check means that a non-digit is reported as such even if the
    // length is wrong too, and that the byte count below equals the digit count.
    int soma = SomaPesos(ANumero, pesos);  // all digits from here on
    if (ANumero.size() != pesos.size())
        throw Exception(Format("Modulo10Pesos: esperados %d dígitos, recebidos %d",
                               static_cast<int>(pesos.size()), static_cast<int>(ANumero.size())));
    // The remainder itself is the digit; it is not subtracted from 10 as in Modulo10.
    return std::to_string(soma % 10);
}

std::string Modulo11Variante(const std::string& ANumero, int ABase, bool AResto)
{
    int r = SomaModulo11(Digitos(ANumero), ABase) % 11;
    if (AResto) return std::to_string(r);
    // Remainders 0 and 1 stay distinct here, while Modulo11 turns both into 0. The others, 2 to
    // 10, give 9 down to 1.
    if (r == 0) return "1";
    if (r == 1) return "0";
    return std::to_string(11 - r);
}

// ---------------------------------------------------------------------------
// Bank

std::string TbsBanco::Digito() const
{
    // Without this check an empty code would give "0", as an empty sum does. For "001" the sum is
    // 1*2 = 2 and the digit 9.
    if (Codigo.IsEmpty()) return {};
    return Modulo11(Codigo, 9, false);
}

std::string TbsBanco::Nome() const
{
    // Codigo holds no text for a missing bank; fitting it again yields "000", so the lookup and
    // the message still have a three-character code.
    std::string codigo = AjustarCampo(Codigo, 3);
    return ChamarOperacaoBanco(codigo, opGetNomeBanco, "O banco %s não está disponível",
                               "O nome do banco %s não está disponível", codigo,
                               [](const TbsClasseBanco& banco) { return banco.GetNomeBanco(); });
}

// ---------------------------------------------------------------------------
// Title

TbsTitulo::TbsTitulo() : LocalPagamento("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO") {}

TbsTitulo::~TbsTitulo() = default;

void TbsTitulo::Assign(const TbsTitulo& ATitulo)
{
    *this = ATitulo;
}

std::string TbsTitulo::CalcularDigitoNossoNumero() const
{
    std::string codigo = AjustarCampo(Cedente.ContaBancaria.Banco.Codigo, 3);
    return ChamarOperacaoBanco(
        codigo, opCalcularDigitoNossoNumero, "Os boletos para o banco %s não estão disponíveis",
        "O cálculo do dígito do nosso número para o banco %s não está disponível",
        CodigoBancoExibido(codigo),
        [this](const TbsClasseBanco& banco) {
            // The conversion error names only the offending character, so the title is passed
            // along with it. FalharCampoNaoNumerico must not return, as this path gives the
            // callback no value.
            try {
                return banco.CalcularDigitoNossoNumero(*this);
            } catch (const EConvertError& e) {
                FalharCampoNaoNumerico(*this, e);
            }
        });
}

std::string TbsTitulo::ModuloHsbc(const std::string& Valor1, const std::string& Valor2,
                                  const std::string& Valor3)
{
    // The values are added as numbers, not joined: "10", "20" and "3" give "33". Leading zeros are
    // therefore lost.
    return FloatToStr(StrToFloat(Valor1) + StrToFloat(Valor2) + StrToFloat(Valor3));
}

// ---------------------------------------------------------------------------
// Properties a return reader set

namespace {

// Walks the published properties of one object and calls itself for nested ones. base stays the
// outer title throughout, because the recorded places are offsets from the start of the title. A
// property missing from Publicadas is not copied, even if it was marked.
template <class T>
void CopiarLidas(const TbsPropriedadesLidas& lidas, const TbsTitulo& base, const T& de, T& para)
{
    T::Publicadas([&](const char*, auto membro) {
        // Must be a reference: the address inside the title identifies the property, and a local
        // copy would have another one.
        const auto& origem = de.*membro;
        using V = std::remove_cvref_t<decltype(origem)>;
        // For a nested object the range covers all its bytes, so one marked property inside is
        // enough to descend and an object without marks is skipped whole.
        if (!lidas.Contem(base, &origem, sizeof(V))) return;
        if constexpr (TemPropriedadesPublicadas<V>)
            CopiarLidas(lidas, base, origem, para.*membro);
        else
            para.*membro = origem;
    });
}

}  // namespace

void TbsPropriedadesLidas::FalharMarcar()
{
    // Reached from Marcar when the address is not inside the given title, for example when a
    // member of another title is passed.
    throw EArgumentError("Propriedade fora do título");
}

// Tests the half-open byte range de to ate, which must not be empty because ate - 1 is used. For
// 60 to 70 it checks bits 60 to 63 of word 0 and bits 0 to 5 of word 1.
bool TbsPropriedadesLidas::ContemEmPalavras(std::size_t de, std::size_t ate) const
{
    for (std::size_t p = de / 64; p <= (ate - 1) / 64; ++p) {
        std::uint64_t mascara = ~std::uint64_t(0);
        if (p == de / 64) mascara &= ~std::uint64_t(0) << (de % 64);
        // When ate is a multiple of 64 the last word is wanted in full; without the test the mask
        // would come out as zero and marks there would be missed.
        if (p == (ate - 1) / 64 && ate % 64 != 0) mascara &= ~(~std::uint64_t(0) << (ate % 64));
        if (lugares_[p] & mascara) return true;
    }
    return false;
}

bool TbsPropriedadesLidas::Vazia() const
{
    return std::all_of(std::begin(lugares_), std::end(lugares_), [](std::uint64_t p) { return p == 0; });
}

void TbsPropriedadesLidas::Copiar(const TbsTitulo& ADe, TbsTitulo& APara) const
{
    // ADe serves both as the base for the offsets and as the source. Properties not recorded keep
    // their values in APara.
    CopiarLidas(*this, ADe, ADe, APara);
}

// ---------------------------------------------------------------------------
// Title list

void TbsTituloList::CheckIndex(int Index, int limit) const
{
    // The limit is inclusive: Insert passes Count() so that it can append, the others Count() - 1,
    // which is -1 for an empty list and rejects every index.
    if (Index < 0 || Index > limit) throw EListError(Format("List index out of bounds (%d)", Index));
}

int TbsTituloList::Add(const TbsTitulo& ATitulo)
{
    // Each title has its own allocation, so references to it stay valid when the vector grows. The
    // copy is a plain TbsTitulo; whatever a derived class adds is not kept.
    itens_.push_back(std::make_unique<TbsTitulo>(ATitulo));
    return Count() - 1;
}

int TbsTituloList::Add(TbsTitulo&& ATitulo)
{
    itens_.push_back(std::make_unique<TbsTitulo>(std::move(ATitulo)));
    return Count() - 1;
}

void TbsTituloList::Insert(int Index, std::unique_ptr<TbsTitulo> ATitulo)
{
    CheckIndex(Index, Count());
    // Null is refused here and in SetItems, so the list holds no null entries and Items can
    // dereference without a test. Both checks run before the list changes.
    if (!ATitulo) throw EArgumentError("Título não informado");
    itens_.insert(itens_.begin() + Index, std::move(ATitulo));
}

TbsTitulo& TbsTituloList::Items(int Index) const
{
    CheckIndex(Index, Count() - 1);
    return *itens_[Index];
}

void TbsTituloList::SetItems(int Index, std::unique_ptr<TbsTitulo> ATitulo)
{
    CheckIndex(Index, Count() - 1);
    if (!ATitulo) throw EArgumentError("Título não informado");
    // The assignment destroys the former title at once, so references obtained from Items for this
    // index become invalid.
    itens_[Index] = std::move(ATitulo);
}

int TbsTituloList::IndexOf(const TbsTitulo* ATitulo) const
{
    // Compares addresses, not contents: an equal copy of a listed title is not found, and null
    // gives -1.
    for (int i = 0; i < Count(); ++i)
        if (itens_[i].get() == ATitulo) return i;
    return -1;
}

int TbsTituloList::Remove(const TbsTitulo* ATitulo)
{
    int i = IndexOf(ATitulo);
    // Erasing destroys the title, so after a successful call ATitulo points to freed memory. The
    // titles behind it move down one index.
    if (i >= 0) itens_.erase(itens_.begin() + i);
    return i;
}

void TbsTituloList::Delete(int Index)
{
    CheckIndex(Index, Count() - 1);
    itens_.erase(itens_.begin() + Index);
}
