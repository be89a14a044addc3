// Tests of the 400-column remittance and return files of banks 341 and 653:
// the golden remittance of a small batch, the columns of its fields, the
// occurrence and document-kind codes both ways, the refusals, and return
// files that are short, damaged or carry no credit date.
#include "bankslip/bsBancos.h"
#include "bankslip/bsCnab.h"
#include "bsCnabTestes.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <gtest/gtest.h>

#include <map>

using namespace rtl;

namespace {

std::unique_ptr<TbsClasseBanco> Banco(const std::string& codigo)
{
    auto banco = CriarClasseBanco(codigo);
    EXPECT_TRUE(banco) << codigo;
    return banco;
}

struct TCasoGolden {
    const char* Banco;
    const char* Arquivo;
    const char* NomeCabecalho;  // positions 80 to 94 of the header
};

class Remessa400 : public testing::TestWithParam<TCasoGolden> {};

TEST_P(Remessa400, BatchOfTwoTitlesMatchesGoldenFile)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, GetParam().Banco);
    TStringList remessa;
    ASSERT_TRUE(GerarRemessaCnab400Itau(*Banco(GetParam().Banco), cobranca, remessa));
    VerificarRemessa(remessa, 4, 400, GetParam().Arquivo);
    VerificarCampos(remessa, {{0, 77, GetParam().Banco}, {0, 80, GetParam().NomeCabecalho}});
}

INSTANTIATE_TEST_SUITE_P(Bancos, Remessa400,
                         testing::Values(TCasoGolden{"341", "remessa341.txt", "BANCO ITAU S.A."},
                                         TCasoGolden{"653", "remessa653.txt", "BANCO INDUSVAL "}));

// The columns of the remittance written for the sample batch, field by field.
TEST(Remessa341, FieldsStandAtTheirColumns)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "341");
    TStringList r;
    GerarRemessaCnab400Itau(*Banco("341"), cobranca, r);

    const std::vector<TCampo> campos = {
        {0, 1, "01REMESSA01"}, {0, 12, "COBRANCA       "}, {0, 27, "0057"}, {0, 31, "00"},
        {0, 33, "12345"}, {0, 38, "6"}, {0, 39, "        "},
        {0, 47, "FRIGORIFICO SAO JOAO LTDA     "}, {0, 77, "341"}, {0, 95, "150325"},
        {0, 101, std::string(294, ' ')}, {0, 395, "000001"},
        // First title: the defaults of a new title.
        {1, 1, "1"}, {1, 2, "02"}, {1, 4, "12345678000190"}, {1, 18, "0057"}, {1, 22, "00"},
        {1, 24, "12345"}, {1, 29, "6"}, {1, 30, "        "}, {1, 38, "PED-1001                 "},
        {1, 63, "00001001"}, {1, 71, "0000000000000"}, {1, 84, "109"},
        {1, 87, std::string(21, ' ')}, {1, 108, "I"}, {1, 109, "01"}, {1, 111, "NF 1001   "},
        {1, 121, "140425"}, {1, 127, "0000000123456"}, {1, 140, "341"}, {1, 143, "00000"},
        {1, 148, "05"}, {1, 150, "N"}, {1, 151, "140325"}, {1, 157, "    "},
        {1, 161, "0000000000000"}, {1, 174, "000000"}, {1, 180, "0000000000000"},
        {1, 193, "0000000000000"}, {1, 206, "0000000000000"}, {1, 219, "01"},
        {1, 221, "00012345678909"}, {1, 235, "JOSE DA SILVA ARAUJO          "},
        {1, 265, "          "}, {1, 275, "RUA DAS ACACIAS 123 APTO 4              "},
        {1, 315, "CENTRO      "}, {1, 327, "01310000"}, {1, 335, "SAO PAULO      "},
        {1, 350, "SP"}, {1, 352, std::string(43, ' ')}, {1, 395, "000002"},
        // Second title: every value set.
        {2, 109, "09"}, {2, 121, "300425"}, {2, 127, "0000000009990"}, {2, 148, "01"},
        {2, 150, "A"}, {2, 161, "0000000000033"}, {2, 174, "200425"},
        {2, 180, "0000000000500"}, {2, 193, "0000000000012"}, {2, 206, "0000000000150"},
        {2, 219, "02"}, {2, 221, "98765432000110"}, {2, 235, "ACOUGUE BOA CARNE ME          "},
        {2, 275, "AVENIDA BRASIL 4500                     "}, {2, 315, "JARDIM AMERI"},
        {2, 327, "14020260"}, {2, 335, "RIBEIRAO PRETO "}, {2, 350, " S"}, {2, 395, "000003"},
        {3, 1, "9"}, {3, 2, std::string(393, ' ')}, {3, 395, "000004"},
    };
    VerificarCampos(r, campos);
}

TEST(Remessa341, UnsetDatesAndShortCodes)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "341");
    TbsTitulo& t = cobranca.Titulos[0];
    t.DataDocumento = 0;
    t.DataDesconto = 0;
    TStringList r;
    GerarRemessaCnab400Itau(*Banco("341"), cobranca, r);
    EXPECT_EQ(Campo(r[1], 151, 6), "301299");
    EXPECT_EQ(Campo(r[1], 174, 6), "000000");
    // The due date is required: unset, the title is refused.
    t.DataVencimento = 0;
    EXPECT_EQ(MensagemDe([&] { GerarRemessaCnab400Itau(*Banco("341"), cobranca, r); }),
              "Campo DataVencimento não informado em remessa - Nosso número: 1001 / Seu número: PED-1001");
}

TEST(Remessa341, OccurrenceCodes)
{
    const std::map<TTipoOcorrencia, std::string> codigos = {
        {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},
        {toRemessaConcederAbatimento, "04"}, {toRemessaCancelarAbatimento, "05"},
        {toRemessaAlterarVencimento, "06"},  {toRemessaAlterarNumeroControle, "08"},
        {toRemessaProtestar, "09"},          {toRemessaCancelarInstrucaoProtesto, "18"},
        {toRemessaDispensarJuros, "47"},
    };
    for (int o = 0; o <= toRetornoOutrasOcorrencias; ++o) {
        TbsCobranca cobranca;
        PreencherCobranca(cobranca, "341");
        cobranca.Titulos[1].TipoOcorrencia = static_cast<TTipoOcorrencia>(o);
        TStringList r;
        auto codigo = codigos.find(static_cast<TTipoOcorrencia>(o));
        if (codigo != codigos.end()) {
            GerarRemessaCnab400Itau(*Banco("341"), cobranca, r);
            EXPECT_EQ(Campo(r[2], 109, 2), codigo->second) << o;
        } else {
            EXPECT_EQ(MensagemDe([&] { GerarRemessaCnab400Itau(*Banco("341"), cobranca, r); }),
                      "Ocorrência inválida em remessa - Nosso número: 1002 / Seu número: PED-1002")
                << o;
            EXPECT_EQ(r.Count(), 2) << "header and first detail stay";
        }
    }
}

TEST(Remessa341, DocumentKindCodes)
{
    const std::map<TEspecieDocumento, std::string> codigos = {
        {edDuplicataMercantil, "01"}, {edDuplicataMercantialIndicacao, "01"}, {edNotaPromissoria, "02"},
        {edNotaPromissoriaRural, "02"}, {edNotaSeguro, "03"}, {edMensalidadeEscolar, "04"}, {edRecibo, "05"},
        {edContrato, "06"}, {edCosseguros, "07"}, {edDuplicataServico, "08"}, {edDuplicataServicoIndicacao, "08"},
        {edLetraCambio, "09"}, {edNotaDebito, "13"},
    };
    for (int e = 0; e <= edWarrant; ++e) {
        TbsCobranca cobranca;
        PreencherCobranca(cobranca, "341");
        cobranca.Titulos[0].EspecieDocumento = static_cast<TEspecieDocumento>(e);
        TStringList r;
        GerarRemessaCnab400Itau(*Banco("341"), cobranca, r);
        auto codigo = codigos.find(static_cast<TEspecieDocumento>(e));
        EXPECT_EQ(Campo(r[1], 148, 2), codigo != codigos.end() ? codigo->second : "99") << e;
    }
}

TEST(Remessa341, RefusesTitleOfAnotherBankAndEmptyBatch)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "341");
    cobranca.Titulos[1].Cedente.ContaBancaria.Banco.Codigo = "237";
    TStringList r;
    EXPECT_EQ(MensagemDe([&] { GerarRemessaCnab400Itau(*Banco("341"), cobranca, r); }),
              "Titulo não pertence ao banco 341 - Banco Itaú S.A.");
    EXPECT_EQ(r.Count(), 2);

    TbsCobranca vazia;
    r.Add("old line");
    EXPECT_EQ(MensagemDe([&] { GerarRemessaCnab400Itau(*Banco("653"), vazia, r); }),
              "List index out of bounds (0)");
    EXPECT_EQ(r.Count(), 0);

    PreencherCobranca(vazia, "341");
    EXPECT_EQ(MensagemDe([&] { GerarRemessaCnab400Itau(*Banco("653"), vazia, r); }),
              "Titulo não pertence ao banco 653 - Banco Indusval S. A. - Voiter");
}

// ---------------------------------------------------------------------------
// Return files

TEST(Retorno341, ReadsEveryFieldOfADetail)
{
    TbsCobranca cobranca;
    cobranca.Titulos.Add(TbsTitulo());  // replaced by the titles read
    TStringList r;
    Preencher(r, {HeaderRetorno341(), DetalheRetorno341(), Trailer400()});
    ASSERT_TRUE(LerRetornoCnab400Itau(*Banco("341"), cobranca, r));
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2025, 3, 15));
    EXPECT_EQ(cobranca.NumeroArquivo, 42);
    ASSERT_EQ(cobranca.Titulos.Count(), 1);

    const TbsTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000190");
    EXPECT_EQ(t.Cedente.Nome, "FRIGORIFICO SAO JOAO LTDA");
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo, "341");
    EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "0057");
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "12345");
    EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, "6");
    EXPECT_EQ(t.Cedente.CodigoCedente, "12345");
    EXPECT_EQ(t.Cedente.DigitoCodigoCedente, "6");
    EXPECT_EQ(t.SeuNumero, "PED-1001                 ");
    EXPECT_EQ(t.NossoNumero, "00001001");
    EXPECT_EQ(t.Carteira, "109");
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
    VerificarValoresRetorno(t);
    EXPECT_EQ(t.DataCredito, EncodeDate(2025, 4, 16));
    EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA ARAUJO          ");
    EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
    // What a return does not carry keeps the value of a new title.
    EXPECT_EQ(t.LocalPagamento, TbsTitulo().LocalPagamento);
    EXPECT_EQ(t.DataVencimento, 0);
}

TEST(Retorno341, EveryOccurrenceCode)
{
    std::map<int, TTipoOcorrencia> tabela = {
        {2, toRetornoRegistroConfirmado}, {3, toRetornoRegistroRecusado}, {6, toRetornoLiquidado},
        {8, toRetornoLiquidado}, {9, toRetornoBaixado}, {11, toRetornoTituloEmSer},
        {12, toRetornoAbatimentoConcedido}, {13, toRetornoAbatimentoCancelado},
        {14, toRetornoVencimentoAlterado}, {16, toRetornoComandoRecusado}, {17, toRetornoComandoRecusado},
        {19, toRetornoRecebimentoInstrucaoProtestar}, {20, toRetornoRecebimentoInstrucaoSustarProtesto},
        {23, toRetornoEncaminhadoACartorio}, {32, toRetornoProtestado}, {34, toRetornoDespesasProtesto},
        {45, toRetornoDespesasProtesto}, {35, toRetornoDespesasSustacaoProtesto},
        {46, toRetornoDespesasSustacaoProtesto},
    };
    for (int c : {26, 27, 28, 29, 30, 33, 36, 37, 38, 39, 40, 41, 42, 43, 44, 48, 51, 52, 53, 54, 55, 56})
        tabela[c] = toRetornoDebitoTarifas;

    TStringList r;
    r.Add(HeaderRetorno341());
    for (int c = 0; c <= 99; ++c) r.Add(DetalheRetorno341(Format("%.2d", c)));
    r.Add(Trailer400());
    Numerar(r);
    TbsCobranca cobranca;
    ASSERT_TRUE(LerRetornoCnab400Itau(*Banco("341"), cobranca, r));
    VerificarOcorrencias(cobranca, tabela, 100);
}

TEST(Retorno341, DocumentKinds)
{
    const std::vector<std::pair<std::string, TEspecieDocumento>> casos = {
        {"  ", edOutros}, {"01", edDuplicataMercantil}, {"02", edNotaPromissoria}, {"03", edNotaSeguro},
        {"04", edMensalidadeEscolar}, {"05", edRecibo}, {"06", edContrato}, {"07", edCosseguros},
        {"08", edDuplicataServico}, {"09", edLetraCambio}, {"13", edNotaDebito}, {"10", edOutros},
        {"99", edOutros}, {" 5", edRecibo},
    };
    TStringList r;
    r.Add(HeaderRetorno341());
    for (const auto& [codigo, especie] : casos) r.Add(DetalheRetorno341("02", codigo));
    r.Add(Trailer400());
    Numerar(r);
    TbsCobranca cobranca;
    ASSERT_TRUE(LerRetornoCnab400Itau(*Banco("341"), cobranca, r));
    ASSERT_EQ(cobranca.Titulos.Count(), static_cast<int>(casos.size()));
    for (std::size_t i = 0; i < casos.size(); ++i)
        EXPECT_EQ(cobranca.Titulos[static_cast<int>(i)].EspecieDocumento, casos[i].second) << casos[i].first;
}

TEST(Retorno341, HeaderChecks)
{
    TbsCobranca cobranca;
    cobranca.NomeArquivo = "RET.TXT";
    TStringList r;
    EXPECT_EQ(MensagemDe([&] { LerRetornoCnab400Itau(*Banco("341"), cobranca, r); }),
              "O retorno está vazio. Não há dados para processar");

    Preencher(r, {TRegistroTeste(400).Em(1, "01REMESSA01COBRANCA"), DetalheRetorno341(), Trailer400()});
    EXPECT_EQ(MensagemDe([&] { LerRetornoCnab400Itau(*Banco("341"), cobranca, r); }),
              "RET.TXT não é um arquivo de retorno de cobrança");
    cobranca.NomeArquivo.clear();
    EXPECT_EQ(MensagemDe([&] { LerRetornoCnab400Itau(*Banco("341"), cobranca, r); }),
              " não é um arquivo de retorno de cobrança");

    Preencher(r, {HeaderRetorno341("341"), DetalheRetorno341(), Trailer400()});
    EXPECT_EQ(MensagemDe([&] { LerRetornoCnab400Itau(*Banco("653"), cobranca, r); }),
              "Este não é um retorno de cobrança do banco 653 - Banco Indusval S. A. - Voiter");
    Preencher(r, {HeaderRetorno341("653"), DetalheRetorno341(), Trailer400()});
    EXPECT_TRUE(LerRetornoCnab400Itau(*Banco("653"), cobranca, r));
    EXPECT_EQ(cobranca.Titulos[0].Cedente.ContaBancaria.Banco.Codigo, "653");
}

TEST(Retorno341, SkipsLinesThatAreNotDetailsAndNeverReadsTheTrailer)
{
    TbsCobranca cobranca;
    TStringList r;
    Preencher(r, {HeaderRetorno341(), DetalheRetorno341(), Trailer400(), DetalheRetorno341("02"), Trailer400()});
    ASSERT_TRUE(LerRetornoCnab400Itau(*Banco("341"), cobranca, r));
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, toRetornoRegistroConfirmado);

    // A header and a trailer: no titles; empty lines after the trailer are
    // passed over.
    Preencher(r, {HeaderRetorno341("341", "010170"), Trailer400(), "", ""});
    ASSERT_TRUE(LerRetornoCnab400Itau(*Banco("341"), cobranca, r));
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(1970, 1, 1));
}

TEST(Retorno341, TwoDigitYears)
{
    const std::vector<std::pair<std::string, TDateTime>> casos = {
        {"311269", EncodeDate(2069, 12, 31)}, {"010170", EncodeDate(1970, 1, 1)}, {"290200", EncodeDate(2000, 2, 29)},
        {"311299", EncodeDate(1999, 12, 31)},
    };
    for (const auto& [texto, data] : casos) {
        TbsCobranca cobranca;
        TStringList r;
        Preencher(r, {HeaderRetorno341("341", texto), DetalheRetorno341("06", "01", texto), Trailer400()});
        LerRetornoCnab400Itau(*Banco("341"), cobranca, r);
        EXPECT_EQ(cobranca.DataArquivo, data) << texto;
        EXPECT_EQ(cobranca.Titulos[0].DataCredito, data) << texto;
    }
}

// A record without a credit date (a title registered, not yet paid) is read
// with no date instead of failing the whole file.
TEST(Retorno341, BlankOrZeroCreditDateIsNoDate)
{
    TbsCobranca cobranca;
    TStringList r;
    Preencher(r, {HeaderRetorno341(), DetalheRetorno341("02", "01", "      "), DetalheRetorno341("02", "01", "000000"),
                  DetalheRetorno341("06"), Trailer400()});
    ASSERT_TRUE(LerRetornoCnab400Itau(*Banco("341"), cobranca, r));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    EXPECT_EQ(cobranca.Titulos[0].DataCredito, 0);
    EXPECT_EQ(cobranca.Titulos[1].DataCredito, 0);
    EXPECT_EQ(cobranca.Titulos[2].DataCredito, EncodeDate(2025, 4, 16));
}

// A damaged record fails with the line and column of the field; the titles
// read before it and the file data stay in the batch.
TEST(Retorno341, DamagedRecordNamesLineAndColumnAndKeepsWhatWasRead)
{
    struct TCaso {
        std::string Linha;
        std::string Mensagem;
    };
    const std::vector<TCaso> casos = {
        {DetalheRetorno341().substr(0, 200), "Linha 3 do arquivo retorno: registro com 200 caracteres, esperados 400"},
        {TRegistroTeste(400).Em(1, DetalheRetorno341()).Em(153, "12A4"),
         "Linha 3, coluna 153 do arquivo retorno, campo ValorDocumento: '12A4000123456' não é um número"},
        {DetalheRetorno341("06", "01", "310225"), "Linha 3, coluna 296 do arquivo retorno, campo DataCredito: '310225' não é uma data válida"},
        {DetalheRetorno341("06", "01", "01 225"), "Linha 3, coluna 296 do arquivo retorno, campo DataCredito: '01 225' não é uma data válida"},
        {DetalheRetorno341("X6"), "Linha 3, coluna 109 do arquivo retorno, campo TipoOcorrencia: 'X6' não é um número"},
        {TRegistroTeste(400).Em(1, DetalheRetorno341()).Em(176, "             "),
         "Linha 3, coluna 176 do arquivo retorno, campo ValorDespesaCobranca: '             ' não é um número"},
    };
    for (const TCaso& caso : casos) {
        TbsCobranca cobranca;
        TStringList r;
        Preencher(r, {HeaderRetorno341(), DetalheRetorno341("02"), caso.Linha, DetalheRetorno341(), Trailer400()});
        EXPECT_EQ(MensagemDe([&] { LerRetornoCnab400Itau(*Banco("341"), cobranca, r); }), caso.Mensagem);
        ASSERT_EQ(cobranca.Titulos.Count(), 1) << caso.Mensagem;
        EXPECT_EQ(cobranca.Titulos[0].TipoOcorrencia, toRetornoRegistroConfirmado);
        EXPECT_EQ(cobranca.NumeroArquivo, 42);
    }

    TbsCobranca cobranca;
    TStringList r;
    Preencher(r, {TRegistroTeste(400).Em(1, HeaderRetorno341()).Em(109, "  A  "), Trailer400()});
    EXPECT_EQ(MensagemDe([&] { LerRetornoCnab400Itau(*Banco("341"), cobranca, r); }),
              "Linha 1, coluna 109 do arquivo retorno, campo NumeroArquivo: '  A  ' não é um número");
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2025, 3, 15));
}

}  // namespace
