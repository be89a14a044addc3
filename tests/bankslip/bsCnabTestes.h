// Helpers for the tests of the remittance and return files: a small batch of
// two titles for a bank, return records built field by field at their
// columns, the golden files under tests/bankslip/golden and temporary
// folders (MensagemDe comes from bsTestes.h). Setting
// ZEPRA_ATUALIZAR_GOLDEN=1 rewrites the golden files from the current output
// instead of comparing.
#pragma once

#include "bankslip/bsArquivoRemessa.h"
#include "bankslip/bsCobranca.h"
#include "bsTestes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

// The payee of the sample batches: a firm with an accented name, at the given
// bank.
inline void PreencherCedente(TbsCedente& c, const std::string& banco)
{
    c.TipoInscricao = tiPessoaJuridica;
    c.NumeroCPFCGC = "12345678000190";
    c.Nome = "Frigorífico São João Ltda";
    c.CodigoCedente = "654321";
    c.DigitoCodigoCedente = "7";
    c.ContaBancaria.Banco.Codigo = banco;
    c.ContaBancaria.CodigoAgencia = "0057";
    c.ContaBancaria.DigitoAgencia = "2";
    c.ContaBancaria.NumeroConta = "12345";
    c.ContaBancaria.DigitoConta = "6";
}

// Two titles: the first a plain registration with the defaults of a new
// title, the second with every value the layouts write.
inline void PreencherCobranca(TbsCobranca& cobranca, const std::string& banco)
{
    cobranca.NomeArquivo = "REMESSA.TXT";
    cobranca.NumeroArquivo = 17;
    cobranca.DataArquivo = rtl::EncodeDateTime(2025, 3, 15, 10, 30, 45, 0);
    cobranca.TipoMovimento = tmRemessa;

    TbsTitulo a;
    PreencherCedente(a.Cedente, banco);
    a.SeuNumero = "PED-1001";
    a.NossoNumero = "1001";
    a.NumeroDocumento = "NF 1001";
    a.Carteira = banco == "104" ? "09" : "109";  // the field bank 104 has holds two digits
    a.DataDocumento = rtl::EncodeDate(2025, 3, 14);
    a.DataVencimento = rtl::EncodeDate(2025, 4, 14);
    a.ValorDocumento = rtl::Currency(1234.56);
    a.Sacado.TipoInscricao = tiPessoaFisica;
    a.Sacado.NumeroCPFCGC = "12345678909";
    a.Sacado.Nome = "José da Silva Araújo";
    a.Sacado.Endereco.Rua = "Rua das Acácias";
    a.Sacado.Endereco.Numero = "123";
    a.Sacado.Endereco.Complemento = "Apto 4";
    a.Sacado.Endereco.Bairro = "Centro";
    a.Sacado.Endereco.Cidade = "São Paulo";
    a.Sacado.Endereco.Estado = "SP";
    a.Sacado.Endereco.CEP = "01310";
    cobranca.Titulos.Add(a);

    TbsTitulo b = a;
    b.TipoOcorrencia = toRemessaProtestar;
    b.SeuNumero = "PED-1002";
    b.NossoNumero = "1002";
    b.NumeroDocumento = "NF 1002";
    b.EspecieDocumento = edDuplicataMercantil;
    b.AceiteDocumento = adSim;
    b.EmissaoBoleto = ebBancoEmite;
    b.DataVencimento = rtl::EncodeDate(2025, 4, 30);
    b.ValorDocumento = rtl::Currency(99.9);
    b.ValorMoraJuros = rtl::Currency(0.33);
    b.DataMoraJuros = rtl::EncodeDate(2025, 5, 1);
    b.ValorDesconto = rtl::Currency(5);
    b.DataDesconto = rtl::EncodeDate(2025, 4, 20);
    b.ValorIOF = rtl::Currency(0.12);
    b.ValorAbatimento = rtl::Currency(1.5);
    b.DataProtesto = rtl::EncodeDate(2025, 5, 10);
    b.DataBaixa = rtl::EncodeDate(2025, 6, 29);
    b.Instrucoes.Add("Não receber após 30 dias");
    b.Instrucoes.Add("Multa de 2%");
    b.Sacado.TipoInscricao = tiPessoaJuridica;
    b.Sacado.NumeroCPFCGC = "98765432000110";
    b.Sacado.Nome = "Açougue Boa Carne ME";
    b.Sacado.Endereco.Rua = "Avenida Brasil";
    b.Sacado.Endereco.Numero = "4500";
    b.Sacado.Endereco.Complemento = "";
    b.Sacado.Endereco.Bairro = "Jardim América";
    b.Sacado.Endereco.Cidade = "Ribeirão Preto";
    b.Sacado.Endereco.Estado = "S";
    b.Sacado.Endereco.CEP = "14020260";
    cobranca.Titulos.Add(b);
}

// Characters APosicao .. APosicao + AComprimento - 1 (from 1) of a line.
inline std::string Campo(const std::string& linha, int posicao, int comprimento)
{
    return linha.substr(static_cast<std::size_t>(posicao - 1), static_cast<std::size_t>(comprimento));
}

// A record of a return file: blanks with fields placed at their columns.
class TRegistroTeste {
public:
    explicit TRegistroTeste(int tamanho) : linha_(static_cast<std::size_t>(tamanho), ' ') {}
    TRegistroTeste& Em(int posicao, const std::string& valor)
    {
        linha_.replace(static_cast<std::size_t>(posicao - 1), valor.size(), valor);
        return *this;
    }
    operator std::string() const { return linha_; }

private:
    std::string linha_;
};

inline std::string CaminhoGolden(const std::string& nome)
{
    return std::string(ZEPRA_SOURCE_DIR) + "/tests/bankslip/golden/" + nome;
}

inline std::string LerBytes(const std::string& caminho)
{
    std::ifstream f(caminho, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Compares the bytes with the golden file (or rewrites it, see above).
inline void CompararGolden(const std::string& nome, const std::string& bytes)
{
    const std::string caminho = CaminhoGolden(nome);
    const char* atualizar = std::getenv("ZEPRA_ATUALIZAR_GOLDEN");
    if (atualizar && std::string(atualizar) == "1") {
        std::ofstream(caminho, std::ios::binary) << bytes;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(caminho)) << caminho;
    EXPECT_EQ(LerBytes(caminho), bytes) << "differs from " << caminho;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TPastaTemporaria {
public:
    TPastaTemporaria()
    {
        std::string modelo = (std::filesystem::temp_directory_path() / "zepra-cnab-XXXXXX").string();
        caminho_ = mkdtemp(modelo.data()) ? modelo : std::string();
    }
    ~TPastaTemporaria()
    {
        std::error_code erro;
        if (!caminho_.empty()) std::filesystem::remove_all(caminho_, erro);
    }
    TPastaTemporaria(const TPastaTemporaria&) = delete;
    TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;

    std::string Arquivo(const std::string& nome) const { return caminho_ + "/" + nome; }

private:
    std::string caminho_;
};

// The lines of a return file numbered and counted as the bank does: a
// 400-column record gets its line's number at 395 to 400; in a 240-column
// file a segment gets its number in its service batch at 9 to 13, a batch
// trailer the records of its batch at 18 to 23 and the file trailer the
// batches (18 to 23) and the records of the file (24 to 29). Positions count
// characters; lines of other lengths are left as they are.
inline std::vector<std::string> Numerado(std::vector<std::string> linhas)
{
    int lotes = 0, registrosLote = 0, segmentos = 0;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        std::u16string l = rtl::Utf8ToUtf16(linhas[i]);
        auto numero = [&](int posicao, int comprimento, long long valor) {
            std::string n = std::to_string(valor);
            n = std::string(static_cast<std::size_t>(comprimento) - std::min(n.size(), std::size_t(comprimento)), '0') + n;
            l.replace(static_cast<std::size_t>(posicao - 1), static_cast<std::size_t>(comprimento),
                      rtl::Utf8ToUtf16(n));
        };
        if (l.size() == 400) {
            numero(395, 6, static_cast<long long>(i + 1));
        } else if (l.size() == 240) {
            switch (l[7]) {
            case u'1': ++lotes; registrosLote = 1; segmentos = 0; break;
            case u'3': numero(9, 5, ++segmentos); ++registrosLote; break;
            case u'5': numero(18, 6, ++registrosLote); break;
            case u'9': numero(18, 6, lotes); numero(24, 6, static_cast<long long>(i + 1)); break;
            default: ++registrosLote; break;
            }
        }
        linhas[i] = rtl::Utf16ToUtf8(l);
    }
    return linhas;
}

// The lines of the list numbered in place, as Numerado does.
inline void Numerar(rtl::TStrings& lista)
{
    const std::vector<std::string> linhas = Numerado(lista.ToVector());
    for (int i = 0; i < lista.Count(); ++i) lista.Put(i, linhas[static_cast<std::size_t>(i)]);
}

// Replaces the lines of the list by the records numbered as the bank does
// (Numerado); PreencherComoEstao keeps them as they are given.
inline void PreencherComoEstao(rtl::TStringList& lista, const std::vector<std::string>& linhas)
{
    lista.Clear();
    for (const auto& s : linhas) lista.Add(s);
}
inline void Preencher(rtl::TStringList& lista, const std::vector<std::string>& linhas)
{
    PreencherComoEstao(lista, Numerado(linhas));
}

// A field expected at a line (from 0) and column (from 1) of a file.
struct TCampo {
    int Linha, Posicao;
    std::string Esperado;
};

inline void VerificarCampos(const rtl::TStrings& r, const std::vector<TCampo>& campos)
{
    for (const TCampo& c : campos)
        EXPECT_EQ(Campo(r[c.Linha], c.Posicao, static_cast<int>(c.Esperado.size())), c.Esperado)
            << "line " << c.Linha + 1 << ", column " << c.Posicao;
}

// A remittance of ALinhas records of ALargura characters that matches the
// golden file.
inline void VerificarRemessa(const rtl::TStrings& r, int linhas, int largura, const std::string& golden)
{
    ASSERT_EQ(r.Count(), linhas);
    for (int i = 0; i < r.Count(); ++i) EXPECT_EQ(rtl::Length(r[i]), largura) << i;
    CompararGolden(golden, CodificarLinhas(r));
}

// Title i was read with the occurrence of code i: the one
// the table gives, or toRetornoOutrasOcorrencias for a code not in it.
inline void VerificarOcorrencias(const TbsCobranca& c, const std::map<int, TTipoOcorrencia>& tabela, int codigos)
{
    ASSERT_EQ(c.Titulos.Count(), codigos);
    for (int codigo = 0; codigo < codigos; ++codigo) {
        auto e = tabela.find(codigo);
        EXPECT_EQ(c.Titulos[codigo].TipoOcorrencia, e != tabela.end() ? e->second : toRetornoOutrasOcorrencias)
            << codigo;
    }
}

// The amounts of the sample return details: 1,234.56 charged, 2.50 of fee,
// 0.12 of tax, 1.50 of rebate, 5.00 of discount, 0.33 of interest and 0.77
// of other credits.
inline void VerificarValoresRetorno(const TbsTitulo& t)
{
    EXPECT_EQ(t.ValorDocumento, rtl::Currency(1234.56));
    EXPECT_EQ(t.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_EQ(t.ValorIOF, rtl::Currency(0.12));
    EXPECT_EQ(t.ValorAbatimento, rtl::Currency(1.5));
    EXPECT_EQ(t.ValorDesconto, rtl::Currency(5));
    EXPECT_EQ(t.ValorMoraJuros, rtl::Currency(0.33));
    EXPECT_EQ(t.ValorOutrosCreditos, rtl::Currency(0.77));
}

// Lines of a list, for comparisons.
inline std::vector<std::string> Linhas(const rtl::TStrings& lista)
{
    return lista.ToVector();
}

// ---------------------------------------------------------------------------
// Return records of the sample files, each with the fields the readers take:
// banks 341/653 (400 columns), bank 104 in 240 columns (file header, batch
// header, segments T and U, batch and file trailers) and in 400 columns.

inline std::string HeaderRetorno341(const std::string& banco = "341", const std::string& data = "150325")
{
    return TRegistroTeste(400)
        .Em(1, "02RETORNO01COBRANCA")
        .Em(47, "  FRIGORIFICO SAO JOAO LTDA")
        .Em(77, banco)
        .Em(80, "BANCO ITAU SA")
        .Em(95, data)
        .Em(109, "00042")
        .Em(395, "000001");
}

inline std::string DetalheRetorno341(const std::string& ocorrencia = "06", const std::string& especie = "01",
                           const std::string& credito = "160425")
{
    return TRegistroTeste(400)
        .Em(1, "102")
        .Em(4, "12345678000190")
        .Em(18, "0057")
        .Em(22, "00")
        .Em(24, "12345")
        .Em(29, "6")
        .Em(38, "PED-1001")
        .Em(63, "00001001")
        .Em(83, "109")
        .Em(109, ocorrencia)
        .Em(153, "0000000123456")
        .Em(174, especie)
        .Em(176, "0000000000250")
        .Em(215, "0000000000012")
        .Em(228, "0000000000150")
        .Em(241, "0000000000500")
        .Em(267, "0000000000033")
        .Em(280, "       000077")
        .Em(296, credito)
        .Em(325, "JOSE DA SILVA ARAUJO");
}

inline std::string Trailer400()
{
    return TRegistroTeste(400).Em(1, "9").Em(395, "000009");
}

inline std::string Header240(const std::string& inicio = "10400000", const std::string& tipo = "2")
{
    return TRegistroTeste(240)
        .Em(1, inicio)
        .Em(18, "2")
        .Em(19, "12345678000190")
        .Em(33, "0000000000654321")
        .Em(53, "00057")
        .Em(58, "2")
        .Em(59, "000000012345")
        .Em(71, "6")
        .Em(73, "FRIGORIFICO SAO JOAO LTDA")
        .Em(103, "CAIXA ECONOMICA FEDERAL")
        .Em(143, tipo);
}

inline std::string Lote240(const std::string& servico = "T01")
{
    return TRegistroTeste(240).Em(1, "10400011").Em(9, servico).Em(184, "00000042").Em(192, "15032025");
}

inline std::string SegmentoT(const std::string& movimento = "06", const std::string& vencimento = "14042025",
                      const std::string& motivo = "A1B2C3D4E5")
{
    return TRegistroTeste(240)
        .Em(1, "10400013")
        .Em(9, "00001T ")
        .Em(16, movimento)
        .Em(47, "0000001001")
        .Em(59, "000PED-1001")
        .Em(74, vencimento)
        .Em(82, "000000000123456")
        .Em(133, "1")
        .Em(134, "000012345678909")
        .Em(149, "JOSE DA SILVA ARAUJO")
        .Em(199, "000000000000250")
        .Em(214, motivo);
}

inline std::string SegmentoU(const std::string& credito = "16042025")
{
    return TRegistroTeste(240)
        .Em(1, "10400013")
        .Em(9, "00002U ")
        .Em(18, "000000000000033")
        .Em(33, "000000000000500")
        .Em(48, "000000000000150")
        .Em(63, "000000000000012")
        .Em(108, "          00100")
        .Em(123, "000000000000077")
        .Em(146, credito);
}

inline std::string TrailerLote240()
{
    return TRegistroTeste(240).Em(1, "10400015").Em(18, "000008");
}

inline std::string TrailerArquivo240()
{
    return TRegistroTeste(240).Em(1, "10499999").Em(18, "000001000010");
}

inline std::string Header400(const std::string& banco = "104", const std::string& data = "150325")
{
    return TRegistroTeste(400)
        .Em(1, "02RETORNO01COBRANCA")
        .Em(47, "FRIGORIFICO SAO JOAO LTDA")
        .Em(77, banco)
        .Em(80, "C ECON FEDERAL")
        .Em(95, data)
        .Em(390, "   42")
        .Em(395, "000001");
}

inline std::string Detalhe400(const std::string& ocorrencia = "021", const std::string& credito = "160425")
{
    return TRegistroTeste(400)
        .Em(1, "102")
        .Em(4, "12345678000190")
        .Em(18, "0057")
        .Em(22, "00000012345")
        .Em(33, "6")
        .Em(38, "PED-1001")
        .Em(63, "0000001001")
        .Em(80, ocorrencia)
        .Em(107, "09")
        .Em(153, "0000000123456")
        .Em(176, "0000000000250")
        .Em(215, "0000000000012")
        .Em(228, "0000000000150")
        .Em(241, "0000000000500")
        .Em(267, "0000000000033")
        .Em(280, "           77")
        .Em(294, credito)
        .Em(325, "JOSE DA SILVA ARAUJO");
}
