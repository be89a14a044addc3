// Tests of the remittance and return files of bank 104 in both layouts: the
// golden remittances, the columns of their fields and their codes, the
// choice of layout, and return files read back into titles, including the
// lines of other segments, titles without a segment U and damaged records.
#include "bankslip/bsCnab.h"
#include "bsCnabTestes.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <gtest/gtest.h>

#include <map>

using namespace rtl;

namespace {

// ---------------------------------------------------------------------------
// 240 columns

TEST(Remessa104_240, BatchOfTwoTitlesMatchesGoldenFile)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "104");
    cobranca.LayoutArquivo = laCNAB240;
    TStringList r;
    ASSERT_TRUE(GerarRemessaCaixa(cobranca, r));
    VerificarRemessa(r, 8, 240, "remessa104_240.txt");

    const std::string dv = "5";  // Modulo11 of 00057 + 000000012345
    VerificarCampos(r, {
        // File header.
        {0, 1, "10400000"}, {0, 9, std::string(9, ' ')}, {0, 18, "2"}, {0, 19, "12345678000190"},
        {0, 33, "0000000000654321"}, {0, 49, "    "}, {0, 53, "00057"}, {0, 58, "2"}, {0, 59, "000000012345"},
        {0, 71, "6"}, {0, 72, dv}, {0, 73, "FRIGORIFICO SAO JOAO LTDA     "},
        {0, 103, "CAIXA ECONOMICA FEDERAL       "}, {0, 133, std::string(10, ' ')}, {0, 143, "1"},
        {0, 144, "15032025"}, {0, 152, "103045"}, {0, 158, "000017"}, {0, 164, "03000000"},
        {0, 172, std::string(69, ' ')},
        // Service-batch header.
        {1, 1, "10400011R0100020 2"}, {1, 19, "012345678000190"}, {1, 34, "0000000000654321"}, {1, 50, "    "},
        {1, 54, "00057"}, {1, 59, "2"}, {1, 60, "000000012345"}, {1, 72, "6"}, {1, 73, dv},
        {1, 74, "FRIGORIFICO SAO JOAO LTDA     "}, {1, 104, std::string(80, ' ')}, {1, 184, "00000017"},
        {1, 192, "15032025"}, {1, 200, std::string(41, ' ')},
        // Segment P of the first title.
        {2, 1, "10400013"}, {2, 9, "00001P 01"}, {2, 18, "00057"}, {2, 23, "2"}, {2, 24, "000000012345"},
        {2, 36, "6"}, {2, 37, dv}, {2, 38, std::string(9, ' ')}, {2, 47, "00000001001"}, {2, 58, "111"},
        {2, 61, "22"}, {2, 63, "000PED-1001"}, {2, 74, "    "}, {2, 78, "14042025"},
        {2, 86, "000000000123456"}, {2, 101, "00000 "}, {2, 107, "17N"}, {2, 110, "14032025"},
        {2, 118, "4" + std::string(23, '0')}, {2, 142, "0" + std::string(23, '0')},
        {2, 166, std::string(30, '0')}, {2, 196, "PED-1001                 "}, {2, 221, "300"}, {2, 224, "2000"},
        {2, 228, "09"}, {2, 230, std::string(11, ' ')},
        // Segment Q of the first title.
        {3, 1, "10400013"}, {3, 9, "00002Q 01"}, {3, 18, "1"}, {3, 19, "000012345678909"},
        {3, 34, "JOSE DA SILVA ARAUJO                    "}, {3, 74, "RUA DAS ACACIAS 123 APTO 4              "},
        {3, 114, "CENTRO         "}, {3, 129, "01310000"}, {3, 137, "SAO PAULO      "}, {3, 152, "SP"},
        {3, 154, "0" + std::string(15, '0')}, {3, 170, std::string(71, ' ')},
        // Segment P of the second title: interest, discount, protest and write-off.
        {4, 9, "00003P 09"}, {4, 61, "11"}, {4, 78, "30042025"}, {4, 86, "000000000009990"}, {4, 107, "02A"},
        {4, 118, "101052025000000000000033"}, {4, 142, "120042025000000000000500"},
        {4, 166, "000000000000012000000000000150"}, {4, 221, "110"}, {4, 224, "1060"},
        // Segment Q of the second title.
        {5, 9, "00004Q 09"}, {5, 18, "2"}, {5, 19, "098765432000110"}, {5, 129, "14020260"}, {5, 152, " S"},
        // Trailers.
        {6, 1, "10400015" + std::string(9, ' ') + "000006"}, {6, 24, std::string(23, '0')},
        {6, 47, std::string(23, ' ')}, {6, 70, std::string(23, '0')}, {6, 93, std::string(148, ' ')},
        {7, 1, "10499999" + std::string(9, ' ') + "000001000008"}, {7, 30, std::string(211, ' ')},
    });
}

TEST(Remessa104_240, OneTitleTestMovementAndCodes)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "104");
    cobranca.Titulos.Delete(1);
    cobranca.LayoutArquivo = laCNAB240;
    cobranca.TipoMovimento = tmRemessaTeste;
    TbsTitulo& t = cobranca.Titulos[0];
    t.ValorMoraJuros = Currency(1.25);  // interest without a date
    t.Sacado.Endereco.CEP = "8000";
    t.DataProtesto = t.DataVencimento;  // not later: no protest
    TStringList r;
    ASSERT_TRUE(GerarRemessaCaixa240(cobranca, r));
    ASSERT_EQ(r.Count(), 6);
    VerificarCampos(r, {{0, 192, "REMESSA-TESTE       "}, {2, 9, "00001P"}, {3, 9, "00002Q"},
                        {2, 118, "100000000000000000000125"}, {2, 221, "300"}, {3, 129, "80000000"},
                        {4, 18, "000004"}, {5, 24, "000006"}});

    // The longest protest and write-off counts the fields hold, in whole
    // days rounded down (longer ones are refused, see bsCnabHostil_test).
    t.DataProtesto = t.DataVencimento + 99;
    t.DataBaixa = t.DataVencimento + 999.5;
    GerarRemessaCaixa240(cobranca, r);
    VerificarCampos(r, {{2, 221, "199"}, {2, 224, "1999"}});
}

TEST(Remessa104_240, MovementIssueAndKindCodes)
{
    const std::map<TTipoOcorrencia, std::string> movimentos = {
        {toRemessaRegistrar, "01"}, {toRemessaBaixar, "02"}, {toRemessaConcederAbatimento, "04"},
        {toRemessaCancelarAbatimento, "05"}, {toRemessaAlterarVencimento, "06"}, {toRemessaConcederDesconto, "07"},
        {toRemessaCancelarDesconto, "08"}, {toRemessaProtestar, "09"}, {toRemessaCancelarInstrucaoProtesto, "10"},
        {toRemessaDispensarJuros, "31"}, {toRemessaAlterarNomeEnderecoSacado, "31"},
    };
    for (int o = 0; o <= toRetornoOutrasOcorrencias; ++o) {
        TbsCobranca cobranca;
        PreencherCobranca(cobranca, "104");
        cobranca.Titulos[1].TipoOcorrencia = static_cast<TTipoOcorrencia>(o);
        TStringList r;
        auto m = movimentos.find(static_cast<TTipoOcorrencia>(o));
        if (m != movimentos.end()) {
            GerarRemessaCaixa240(cobranca, r);
            EXPECT_EQ(Campo(r[4], 16, 2), m->second) << o;
            EXPECT_EQ(Campo(r[5], 16, 2), m->second) << o;
        } else {
            EXPECT_EQ(MensagemDe([&] { GerarRemessaCaixa240(cobranca, r); }),
                      "Ocorrência inválida em remessa - Nosso número: 1002 / Seu número: PED-1002")
                << o;
            EXPECT_EQ(r.Count(), 4) << "lines written so far stay";
        }
    }

    const std::vector<std::pair<TEmissaoBoleto, std::string>> emissoes = {
        {ebBancoEmite, "11"}, {ebClienteEmite, "22"}, {ebBancoReemite, "41"}, {ebBancoNaoReemite, "52"}};
    for (const auto& [emissao, codigo] : emissoes) {
        TbsCobranca cobranca;
        PreencherCobranca(cobranca, "104");
        cobranca.Titulos[0].EmissaoBoleto = emissao;
        TStringList r;
        GerarRemessaCaixa240(cobranca, r);
        EXPECT_EQ(Campo(r[2], 61, 2), codigo);
    }

    const std::map<TEspecieDocumento, std::string> especies = {
        {edApoliceSeguro, "20"}, {edCheque, "01"}, {edDuplicataMercantil, "02"},
        {edDuplicataMercantialIndicacao, "03"}, {edDuplicataRural, "06"}, {edDuplicataServico, "04"},
        {edDuplicataServicoIndicacao, "05"}, {edFatura, "18"}, {edLetraCambio, "07"},
        {edMensalidadeEscolar, "21"}, {edNotaCreditoComercial, "08"}, {edNotaCreditoExportacao, "09"},
        {edNotaCreditoIndustrial, "10"}, {edNotaCreditoRural, "11"}, {edNotaDebito, "19"},
        {edNotaPromissoria, "12"}, {edNotaPromissoriaRural, "13"}, {edNotaSeguro, "16"},
        {edParcelaConsorcio, "22"}, {edRecibo, "17"}, {edTriplicataMercantil, "14"},
        {edTriplicataServico, "15"},
    };
    for (int e = 0; e <= edWarrant; ++e) {
        TbsCobranca cobranca;
        PreencherCobranca(cobranca, "104");
        cobranca.Titulos[0].EspecieDocumento = static_cast<TEspecieDocumento>(e);
        TStringList r;
        GerarRemessaCaixa240(cobranca, r);
        auto k = especies.find(static_cast<TEspecieDocumento>(e));
        EXPECT_EQ(Campo(r[2], 107, 2), k != especies.end() ? k->second : "99") << e;
    }
}

TEST(Remessa104_240, Refusals)
{
    TbsCobranca cobranca;
    cobranca.LayoutArquivo = laCNAB240;
    TStringList r;
    r.Add("old");
    EXPECT_EQ(MensagemDe([&] { GerarRemessaCaixa(cobranca, r); }), "Não há títulos para gerar remessa");
    EXPECT_EQ(r.Count(), 0);

    PreencherCobranca(cobranca, "104");
    cobranca.Titulos[1].Cedente.ContaBancaria.Banco.Codigo = "341";
    EXPECT_EQ(MensagemDe([&] { GerarRemessaCaixa(cobranca, r); }),
              "O título (Nosso Número: 1002) não pertence ao banco 104 (Caixa Econ. Federal)");
    EXPECT_EQ(r.Count(), 4);

    cobranca.Titulos[0].Cedente.ContaBancaria.Banco.Codigo = "1";  // fitted: 001
    EXPECT_EQ(MensagemDe([&] { GerarRemessaCaixa(cobranca, r); }),
              "O título (Nosso Número: 1001) não pertence ao banco 104 (Caixa Econ. Federal)");
    EXPECT_EQ(r.Count(), 0);

    // Another layout: no file and the lines untouched.
    cobranca.LayoutArquivo = laOutro;
    r.Add("kept");
    EXPECT_FALSE(GerarRemessaCaixa(cobranca, r));
    EXPECT_EQ(Linhas(r), std::vector<std::string>{"kept"});
}

TEST(Retorno104_240, ThreeTitlesWithThePayeeOfTheHeader)
{
    TbsCobranca cobranca;
    TStringList r;
    Preencher(r, {Header240(), Lote240(), SegmentoT("02"), SegmentoU(), SegmentoT("06"), SegmentoU(), SegmentoT("09"),
                  SegmentoU(), TrailerLote240(), TrailerArquivo240()});
    ASSERT_TRUE(LerRetornoCaixa(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB240);
    EXPECT_EQ(cobranca.NumeroArquivo, 42);
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2025, 3, 15));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);
    EXPECT_EQ(cobranca.Titulos[0].TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(cobranca.Titulos[1].TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(cobranca.Titulos[2].TipoOcorrencia, toRetornoBaixado);

    for (int i = 0; i < 3; ++i) {
        const TbsTitulo& t = cobranca.Titulos[i];
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo, "104");
        EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
        EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000190");
        EXPECT_EQ(t.Cedente.CodigoCedente, "0000000000654321");
        EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "00057");
        EXPECT_EQ(t.Cedente.ContaBancaria.DigitoAgencia, "2");
        EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "000000012345");
        EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, "6");
        EXPECT_EQ(t.Cedente.Nome, "FRIGORIFICO SAO JOAO LTDA");
    }

    const TbsTitulo& t = cobranca.Titulos[1];
    EXPECT_EQ(t.NossoNumero, "0000001001");
    EXPECT_EQ(t.SeuNumero, "000PED-1001");
    EXPECT_EQ(t.DataVencimento, EncodeDate(2025, 4, 14));
    EXPECT_EQ(t.ValorDocumento, Currency(1234.56));
    EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(t.Sacado.NumeroCPFCGC, "000012345678909");
    EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA ARAUJO");
    EXPECT_EQ(t.ValorDespesaCobranca, Currency(2.5));
    EXPECT_EQ(t.MotivoRejeicaoComando, "A1B2C3D4E5");
    EXPECT_EQ(t.ValorMoraJuros, Currency(0.33));
    EXPECT_EQ(t.ValorDesconto, Currency(5));
    EXPECT_EQ(t.ValorAbatimento, Currency(1.5));
    EXPECT_EQ(t.ValorIOF, Currency(0.12));
    EXPECT_EQ(t.ValorOutrasDespesas, Currency(1));
    EXPECT_EQ(t.ValorOutrosCreditos, Currency(0.77));
    EXPECT_EQ(t.DataCredito, EncodeDate(2025, 4, 16));
}

TEST(Retorno104_240, EveryMovementCode)
{
    std::map<int, TTipoOcorrencia> tabela = {
        {2, toRetornoRegistroConfirmado}, {3, toRetornoRegistroRecusado}, {30, toRetornoRegistroRecusado},
        {6, toRetornoLiquidado}, {17, toRetornoLiquidado}, {9, toRetornoBaixado},
        {12, toRetornoRecebimentoInstrucaoConcederAbatimento}, {13, toRetornoRecebimentoInstrucaoCancelarAbatimento},
        {14, toRetornoRecebimentoInstrucaoAlterarVencimento}, {19, toRetornoRecebimentoInstrucaoProtestar},
        {20, toRetornoRecebimentoInstrucaoSustarProtesto}, {23, toRetornoEncaminhadoACartorio},
        {24, toRetornoRetiradoDeCartorio}, {25, toRetornoProtestado}, {26, toRetornoComandoRecusado},
        {27, toRetornoRecebimentoInstrucaoAlterarDados}, {28, toRetornoDebitoTarifas},
        {36, toRetornoRecebimentoInstrucaoConcederDesconto}, {37, toRetornoRecebimentoInstrucaoCancelarDesconto},
        {43, toRetornoProtestoOuSustacaoEstornado}, {44, toRetornoBaixaOuLiquidacaoEstornada},
        {45, toRetornoDadosAlterados},
    };
    TStringList r;
    r.Add(Header240());
    r.Add(Lote240());
    for (int c = 0; c <= 99; ++c) r.Add(SegmentoT(Format("%.2d", c)));
    r.Add(TrailerLote240());
    r.Add(TrailerArquivo240());
    Numerar(r);
    TbsCobranca cobranca;
    ASSERT_TRUE(LerRetornoCaixa240(cobranca, r));
    VerificarOcorrencias(cobranca, tabela, 100);
}

TEST(Retorno104_240, HeaderChecks)
{
    struct TCaso {
        std::vector<std::string> Linhas;
        std::string Mensagem;
    };
    const std::vector<TCaso> casos = {
        {{}, "O retorno está vazio. Não há dados para processar"},
        {{Header240("10400000", "1"), Lote240(), TrailerLote240()},
         "RET.TXT não é um arquivo de retorno de cobrança com layout CNAB240"},
        {{Header240("34100000"), Lote240(), TrailerLote240()},
         "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal"},
        {{Header240("10400001"), Lote240(), TrailerLote240()},
         "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"},
        {{Header240(), Lote240("R01"), TrailerLote240()}, "Este não é um lote de retorno de cobrança"},
        {{Header240()}, "Arquivo retorno incompleto: falta a linha 2"},
    };
    for (const TCaso& caso : casos) {
        TbsCobranca cobranca;
        cobranca.NomeArquivo = "RET.TXT";
        TStringList r;
        Preencher(r, caso.Linhas);
        EXPECT_EQ(MensagemDe([&] { LerRetornoCaixa240(cobranca, r); }), caso.Mensagem);
    }

    TbsCobranca cobranca;
    TStringList r;
    Preencher(r, {Header240() + " ", Lote240(), TrailerLote240()});
    EXPECT_EQ(MensagemDe([&] { LerRetornoCaixa(cobranca, r); }), "Tamanho de registro inválido: 241");
    EXPECT_EQ(cobranca.LayoutArquivo, laOutro);
    cobranca.LayoutArquivo = laCNAB400;
    EXPECT_EQ(MensagemDe([&] { LerRetornoCaixa240(cobranca, r); }),
              "Tamanho de registro diferente de 240 bytes. Tamanho = 241 bytes");
    EXPECT_EQ(cobranca.LayoutArquivo, laOutro);
}

// Lines of other segments or records between the titles are passed over; a
// title without its segment U carries nothing of the title before it.
TEST(Retorno104_240, OtherSegmentsAreSkippedAndTitlesStartClean)
{
    const std::string segmentoY = TRegistroTeste(240).Em(1, "10400013").Em(9, "00003Y 01");
    TStringList r;
    Preencher(r, {Header240(), Lote240(), SegmentoT("06"), SegmentoU(), segmentoY, TrailerLote240(), Lote240(),
                  SegmentoT("02", "        ", "          "), SegmentoU("00000000"), SegmentoT("09"), segmentoY,
                  TrailerLote240(), TrailerArquivo240()});
    TbsCobranca cobranca;
    ASSERT_TRUE(LerRetornoCaixa240(cobranca, r));
    ASSERT_EQ(cobranca.Titulos.Count(), 3);

    const TbsTitulo& pago = cobranca.Titulos[0];
    EXPECT_EQ(pago.DataCredito, EncodeDate(2025, 4, 16));
    EXPECT_EQ(pago.MotivoRejeicaoComando, "A1B2C3D4E5");

    // Blank due date and zero credit date: no dates.
    const TbsTitulo& registrado = cobranca.Titulos[1];
    EXPECT_EQ(registrado.TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(registrado.DataVencimento, 0);
    EXPECT_EQ(registrado.DataCredito, 0);
    EXPECT_EQ(registrado.MotivoRejeicaoComando, "          ");

    // A T whose U does not follow it.
    const TbsTitulo& baixado = cobranca.Titulos[2];
    EXPECT_EQ(baixado.TipoOcorrencia, toRetornoBaixado);
    EXPECT_EQ(baixado.DataCredito, 0);
    EXPECT_EQ(baixado.ValorMoraJuros, Currency(0));
    EXPECT_EQ(baixado.ValorOutrasDespesas, Currency(0));
}

TEST(Retorno104_240, DamagedSegmentNamesLineAndColumnAndKeepsWhatWasRead)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> casos = {
        {{SegmentoT("06", "31022025"), SegmentoU()},
         "Linha 5, coluna 74 do arquivo retorno, campo DataVencimento: '31022025' não é uma data válida"},
        {{SegmentoT("6X"), SegmentoU()}, "Linha 5, coluna 16 do arquivo retorno, campo TipoOcorrencia: '6X' não é um número"},
        {{SegmentoT(), SegmentoU("1604202")}, "Linha 6, coluna 146 do arquivo retorno, campo DataCredito: '1604202 ' não é uma data válida"},
    };
    for (const auto& [linhas, mensagem] : casos) {
        std::vector<std::string> arquivo = {Header240(), Lote240(), SegmentoT("02"), SegmentoU()};
        arquivo.insert(arquivo.end(), linhas.begin(), linhas.end());
        arquivo.insert(arquivo.end(), {TrailerLote240(), TrailerArquivo240()});
        TStringList r;
        Preencher(r, arquivo);
        TbsCobranca cobranca;
        EXPECT_EQ(MensagemDe([&] { LerRetornoCaixa240(cobranca, r); }), mensagem);
        ASSERT_EQ(cobranca.Titulos.Count(), 1) << mensagem;
        EXPECT_EQ(cobranca.Titulos[0].TipoOcorrencia, toRetornoRegistroConfirmado);
        EXPECT_EQ(cobranca.NumeroArquivo, 42);
    }
}

// ---------------------------------------------------------------------------
// 400 columns

TEST(Remessa104_400, BatchOfTwoTitlesMatchesGoldenFile)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "104");
    cobranca.LayoutArquivo = laCNAB400;
    TStringList r;
    ASSERT_TRUE(GerarRemessaCaixa(cobranca, r));
    VerificarRemessa(r, 4, 400, "remessa104_400.txt");

    VerificarCampos(r, {
        {0, 1, "01REMESSA01COBRANCA       0057000000123456    FRIGORIFICO SAO JOAO LTDA     104C ECON FEDERAL 150325"},
        {0, 101, std::string(289, ' ')}, {0, 390, "00017000001"},
        {1, 1, "102123456780001900057000000123456  00PED-1001                 00000010014   "},
        {1, 77, "                              09"}, {1, 109, "01PED-1001  140425"}, {1, 127, "0000000123456"},
        {1, 140, "10400000"}, {1, 148, "09N140325    "}, {1, 161, std::string(58, '0')},
        {1, 219, "0100012345678909JOSE DA SILVA ARAUJO                    "},
        {1, 275, "RUA DAS ACACIAS 123 APTO 4              CENTRO      01310000SAO PAULO      SP"},
        {1, 352, std::string(16, '0') + std::string(22, ' ') + "00001000002"},
        // Instruction lines joined with blanks, cut to 30 characters.
        {2, 77, "NAO RECEBER APOS 30 DIAS MULTA"}, {2, 107, "0901PED-1002  300425"},
        {2, 127, "0000000009990"}, {2, 219, "0298765432000110"}, {2, 327, "14020260"}, {2, 350, " S"},
        {2, 395, "000003"},
        {3, 1, "9" + std::string(393, ' ') + "000004"},
    });
}

TEST(Remessa104_400, TitleOfAnotherBankAfterTheFirstDetail)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "104");
    cobranca.LayoutArquivo = laCNAB400;
    cobranca.Titulos[1].Cedente.ContaBancaria.Banco.Codigo = "341";
    TStringList r;
    EXPECT_EQ(MensagemDe([&] { GerarRemessaCaixa(cobranca, r); }), "Titulo não pertence ao banco 104 - Caixa Econ. Federal");
    EXPECT_EQ(r.Count(), 2);
}

TEST(Retorno104_400, ReadsEveryFieldOfADetail)
{
    TStringList r;
    Preencher(r, {Header400(), Detalhe400(), TRegistroTeste(400).Em(1, "9")});
    TbsCobranca cobranca;
    ASSERT_TRUE(LerRetornoCaixa(cobranca, r));
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB400);
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2025, 3, 15));
    EXPECT_EQ(cobranca.NumeroArquivo, 42);
    ASSERT_EQ(cobranca.Titulos.Count(), 1);
    const TbsTitulo& t = cobranca.Titulos[0];
    EXPECT_EQ(t.Cedente.Nome, "FRIGORIFICO SAO JOAO LTDA");
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo, "104");
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000190");
    EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "0057");
    EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "00000012345");
    EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, "6");
    EXPECT_EQ(t.SeuNumero, "PED-1001                 ");
    EXPECT_EQ(t.NossoNumero, "0000001001");
    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(t.MotivoRejeicaoComando, "021");
    EXPECT_EQ(t.Carteira, "09");
    VerificarValoresRetorno(t);
    EXPECT_EQ(t.DataCredito, EncodeDate(2025, 4, 16));
    EXPECT_EQ(t.Sacado.Nome, "JOSE DA SILVA ARAUJO          ");
}

TEST(Retorno104_400, EveryOccurrenceCode)
{
    std::map<int, TTipoOcorrencia> tabela = {
        {1, toRetornoRegistroConfirmado}, {2, toRetornoBaixado}, {23, toRetornoBaixado}, {24, toRetornoBaixado},
        {3, toRetornoAbatimentoConcedido}, {4, toRetornoAbatimentoCancelado}, {5, toRetornoVencimentoAlterado},
        {30, toRetornoDadosAlterados}, {20, toRetornoTituloEmSer}, {21, toRetornoLiquidado},
        {22, toRetornoLiquidado}, {25, toRetornoProtestado}, {26, toRetornoEncaminhadoACartorio},
        {27, toRetornoProtestoSustado}, {28, toRetornoProtestoOuSustacaoEstornado},
        {29, toRetornoProtestoOuSustacaoEstornado}, {31, toRetornoDebitoTarifas}, {32, toRetornoDebitoTarifas},
        {33, toRetornoBaixaOuLiquidacaoEstornada}, {99, toRetornoRegistroRecusado},
    };
    for (int c = 6; c <= 12; ++c) tabela[c] = toRetornoDadosAlterados;

    TStringList r;
    r.Add(Header400());
    for (int c = 0; c <= 120; ++c) r.Add(Detalhe400(Format("%.3d", c), "000000"));
    r.Add(TRegistroTeste(400).Em(1, "9"));
    Numerar(r);
    TbsCobranca cobranca;
    ASSERT_TRUE(LerRetornoCaixa400(cobranca, r));
    VerificarOcorrencias(cobranca, tabela, 121);
    for (int c = 0; c < cobranca.Titulos.Count(); ++c) {
        EXPECT_EQ(cobranca.Titulos[c].MotivoRejeicaoComando, Format("%.3d", c));
        EXPECT_EQ(cobranca.Titulos[c].DataCredito, 0);
    }
}

TEST(Retorno104_400, HeaderChecksYearsAndEmptyFile)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> casos = {
        {{TRegistroTeste(400).Em(1, "02RETORNO01COBRANCX")},
         "RET.TXT não é um arquivo de retorno de cobrança com layout CNAB400"},
        {{Header400("341")}, "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal"},
        {{Header400() + "x"}, "Tamanho de registro diferente de 400 bytes. Tamanho = 401 bytes"},
    };
    for (const auto& [linhas, mensagem] : casos) {
        TbsCobranca cobranca;
        cobranca.NomeArquivo = "RET.TXT";
        TStringList r;
        Preencher(r, linhas);
        EXPECT_EQ(MensagemDe([&] { LerRetornoCaixa400(cobranca, r); }), mensagem);
    }

    for (const auto& [ano, data] : std::vector<std::pair<std::string, TDateTime>>{
             {"70", EncodeDate(1970, 1, 31)}, {"69", EncodeDate(2069, 1, 31)}}) {
        TStringList r;
        Preencher(r, {Header400("104", "3101" + ano), TRegistroTeste(400).Em(1, "9")});
        TbsCobranca cobranca;
        EXPECT_TRUE(LerRetornoCaixa(cobranca, r));
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
        EXPECT_EQ(cobranca.DataArquivo, data) << ano;
    }
}

}  // namespace
