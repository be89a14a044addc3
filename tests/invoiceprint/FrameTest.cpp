// The invoice print frame: its masks and text pieces, its statements and
// report run through a test layout compared with golden pages, every abort
// path leaving the printer free for the next print, the printed-mark rule
// (only after a job really went out, committing the host's pending work),
// and the hand-over by company ending in the silent abort.
#include <gtest/gtest.h>

#include <functional>

#include "invoiceprint/MolduraNota.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "tests/invoiceprint/PrintFixture.h"

namespace {

using namespace invoiceprint;
using invoiceprint::testing::PrintFixture;

const std::string TagTeste = "/*PRG#TESTE*/";

// A layout of the frame's pieces on a 100 x 24 page: the header with the
// customer as issuer, the payables, the items, two observation pieces of
// 30, the totals and the amount in words; one-page rules (limit of 6 item
// and observation lines), closing step and printed mark.
void LayoutDeTeste(ui::TComponent* AOwner, textprint::TRDprint& rd, double chave) {
    TConsultaDaNota c(AOwner, SqlCabecalho({TagTeste, TEmitente::Cliente, true, {}}), chave);
    TConsultaDaNota t(AOwner, SqlTitulosPagar(""), chave);
    TImpressao impressao(rd, TConfigImpressora{textprint::S10cpp, 100, 24, textprint::Seis});
    if (c->IsEmpty()) return;
    rd.Imp(1, 1, "NF " + Formata(MascaraNumeroNota, Numero(*c, "NOTA_ENTRADA")));
    rd.Imp(1, 40, Texto(*c, "HORA_ENTRADA"));
    rd.Imp(1, 60, Texto(*c, "DATA_EMISSAO"));
    rd.Imp(1, 75, Texto(*c, "DATA_ENTRADA"));
    rd.Imp(2, 1, Texto(*c, "RAZAO_SOCIAL_FORNECEDOR"));
    rd.Imp(2, 60, MascaraDocumento(Texto(*c, "CGC_FORNECEDOR")));
    rd.Imp(3, 1, Texto(*c, "ENDERECO_FORNECEDOR"));
    rd.Imp(3, 40, Texto(*c, "BAIRRO_FORNECEDOR"));
    rd.Imp(3, 60, Texto(*c, "CIDADE_FORNECEDOR") + "/" + Texto(*c, "UF_FORNECEDOR"));
    rd.Imp(3, 80, Texto(*c, "CEP_FORNECEDOR"));
    rd.Imp(4, 1, Texto(*c, "IE_FORNECEDOR"));
    rd.Imp(4, 20, Texto(*c, "RAZAO_SOCIAL_EMPRESA"));
    rd.Imp(4, 60, Texto(*c, "NOME_CATEGORIA"));
    rd.Imp(4, 80, Texto(*c, "EH_FRETE"));
    rd.Imp(5, 1, Inicio(Texto(*c, "DESCRICAO_NATUREZA_OPERACAO"), 40));
    rd.Imp(5, 40, Texto(*c, "CODIGO_NATUREZA_OPERACAO"));
    rd.Imp(6, 1, Texto(*c, "RAZAO_SOCIAL_TRANSPORTADORA"));
    rd.Imp(6, 20, Texto(*c, "TIPO_FRETE"));
    rd.Imp(6, 30, Texto(*c, "PLACA_CAMINHAO"));
    rd.Imp(6, 40, MascaraDocumento(Texto(*c, "CGC_TRANSPORTADORA")));
    rd.Imp(6, 65, Texto(*c, "ENDERECO_TRANSPORTADORA"));
    rd.Imp(7, 1, Formata("#,##0.00", Numero(*c, "QUANTIDADE_VOLUMES")));
    rd.Imp(7, 20, Texto(*c, "ESPECIE_VOLUMES"));
    rd.Imp(7, 40, ValorDireita(Numero(*c, "PESO_BRUTO")));
    rd.Imp(7, 60, ValorDireita(Numero(*c, "PESO_LIQUIDO")));
    int linha = 7;
    for (t->First(); !t->Eof(); t->Next()) {
        ++linha;
        rd.Imp(linha, 1, Texto(*t, "NUMERO_TITULO"));
        rd.Imp(linha, 10, Texto(*t, "DATA_VENCIMENTO"));
        rd.Imp(linha, 25, ValorDireita(Numero(*t, "VALOR")));
    }
    TConsultaDaNota i(AOwner, SqlItens(TagTeste), chave);
    linha = 11;
    for (i->First(); !i->Eof(); i->Next()) {
        ++linha;
        rd.Imp(linha, 1, Texto(*i, "CODIGO_MATERIAL"));
        rd.Imp(linha, 5, Inicio(Texto(*i, "DESCRICAO"), 20));
        rd.Imp(linha, 27, Texto(*i, "UNIDADE_ENTRADA"));
        rd.Imp(linha, 31, SePositivo(Numero(*i, "QUANTIDADE_UND"), MascaraQuantidade));
        rd.Imp(linha, 40, SePositivoDireita(Numero(*i, "VALOR_UNITARIO")));
        rd.Imp(linha, 52, SePositivoDireita(Numero(*i, "VALOR_TOTAL")));
        rd.Imp(linha, 64, SePositivo(Numero(*i, "ALIQUOTA_ICMS"), MascaraAliquota));
        rd.Imp(linha, 70, Texto(*i, "CODIGO_NCM"));
    }
    for (const std::string& p : PedacosObservacao(Texto(*c, "OBSERVACOES"), 30, 2)) rd.Imp(++linha, 5, p);
    if (linha - 11 > 6) LimiteExcedido();
    rd.Imp(20, 1, "BASE " + Formata(MascaraValor, Numero(*c, "BASE_CALCULO_ICMS")));
    rd.Imp(20, 20, "ICMS " + Formata(MascaraValor, Numero(*c, "VALOR_ICMS")));
    rd.Imp(20, 40, "IPI " + Formata(MascaraValor, Numero(*c, "VALOR_IPI")));
    rd.Imp(20, 60, "TOTAL " + ValorDireita(Numero(*c, "VALOR_TOTAL")));
    linha = 20;
    for (const std::string& p : ExtensoEmPedacos(Numero(*c, "VALOR_TOTAL"), 60, 2)) rd.Imp(++linha, 1, p);
    rd.NovaPagina();
    if (impressao.Conclui()) MarcaImpressa(TagTeste, chave);
}

// A layout that fails between Abrir and its end.
void LayoutQueFalha(ui::TComponent* AOwner, textprint::TRDprint& rd, double chave) {
    TImpressao impressao(rd, TConfigImpressora{});
    rd.Imp(1, 1, "meia nota");
    TConsultaDaNota q(AOwner, "SELECT NAO_EXISTE FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA", chave);
}

// Hands invoices of company 9 to the test layout, then the silent abort.
void DespachoDeTeste(ui::TComponent* AOwner, textprint::TRDprint& rd, double chave) {
    if (EmpresaDaNota(TagTeste, chave) == 9) {
        LayoutDeTeste(AOwner, rd, chave);
        rtl::Abort();
    }
    throw rtl::Exception("DespachoDeTeste: only company 9");
}

TEST(FrameFormats, MasksDocumentsAndPieces) {
    struct Mascara {
        const char* Mascara;
        double Valor;
        const char* Texto;
    };
    for (const Mascara& m : std::initializer_list<Mascara>{{MascaraValor, 1234.5, "1.234,50"},
                                                           {MascaraValor, 0, "0,00"},
                                                           {MascaraQuantidade, 12.5, "012,5"},
                                                           {MascaraQuantidade, 1500, "1500"},
                                                           {MascaraQuantidade, 2.125, "002,125"},
                                                           {MascaraAliquota, 12, "12,0"},
                                                           {MascaraNumeroNota, 4521, "004521"},
                                                           {MascaraNumeroNota, 1000001, "1000001"},
                                                           {MascaraTransporte, 98765.4, "98.765,40"}})
        EXPECT_EQ(Formata(m.Mascara, m.Valor), m.Texto) << m.Mascara << " " << m.Valor;
    EXPECT_EQ(ValorDireita(1234.5), "  1.234,50");
    EXPECT_EQ(ValorDireita(123456789.5), "123.456.789,50");  // longer than 10: whole
    EXPECT_EQ(SePositivo(0, MascaraValor), "");
    EXPECT_EQ(SePositivo(-3, MascaraValor), "");
    EXPECT_EQ(SePositivoDireita(0.01), "      0,01");

    struct Documento {
        const char* Entrada;
        const char* Impresso;
    };
    for (const Documento& d : std::initializer_list<Documento>{{"", "..-"},
                                                               {"12345678909", "123.456.789-09"},
                                                               {"123456789012", "12.345.678/9012-"},
                                                               {"1234567890123", "12.345.678/9012-3"},
                                                               {"12345678000195", "12.345.678/0001-95"},
                                                               // punctuation kept: the pieces are cut from the text as stored
                                                               {"12.345.678/0001-95", "12..34.5.6/78/0-00"}})
        EXPECT_EQ(MascaraDocumento(d.Entrada), d.Impresso) << d.Entrada;

    const std::string oitenta(80, 'a');
    EXPECT_EQ(PedacosObservacao(oitenta, 80, 3), std::vector<std::string>{oitenta});
    EXPECT_EQ(PedacosObservacao(oitenta + "b", 80, 3), (std::vector<std::string>{oitenta, "b"}));
    const std::string cento30(130, 'x');
    EXPECT_EQ(PedacosObservacao(cento30, 130, 0), std::vector<std::string>{cento30});
    EXPECT_EQ(PedacosObservacao(cento30 + "y", 130, 0), (std::vector<std::string>{cento30, "y"}));
    EXPECT_EQ(PedacosObservacao(std::string(300, 'z'), 80, 3).size(), 3u);  // past 240 characters: dropped
    EXPECT_EQ(PedacosObservacao(std::string(300, 'z'), 130, 0).size(), 3u);
    EXPECT_TRUE(PedacosObservacao("  \n ", 80, 3).empty());
    // Accented characters count as one each.
    EXPECT_EQ(PedacosObservacao("ação" + std::string(78, '.'), 80, 3), (std::vector<std::string>{"ação" + std::string(76, '.'), ".."}));
    EXPECT_EQ(ExtensoEmPedacos(1200, 80, 3), std::vector<std::string>{"MIL E DUZENTOS REAIS"});
    EXPECT_EQ(ExtensoEmPedacos(1000000.01, 80, 3), std::vector<std::string>{"UM MILHAO DE REAIS E UM CENTAVO"});
}

class FrameTest : public PrintFixture {};

TEST_F(FrameTest, TestLayoutPrintsTheGoldenPageAndMarksTheInvoice) {
    LoadFixture("frame_test_layout");
    Print(LayoutDeTeste, 501);
    ExpectGolden("frame_test_layout");
    EXPECT_EQ(UsoInterno(501), "I");
    EXPECT_EQ(rd_.Tag, 1);
    ASSERT_EQ(dialogs_.SetupShown.size(), 1u);
    // A second print with the same component goes straight to the printer.
    Print(LayoutDeTeste, 501);
    EXPECT_EQ(dialogs_.SetupShown.size(), 1u);
    EXPECT_EQ(sink_->Trabalhos(), 2);
}

TEST_F(FrameTest, APrintOpensAfterEveryAbortPath) {
    LoadFixture("frame_test_layout");
    // No header row.
    Print(LayoutDeTeste, 501);  // a form on the key, then a key nobody has
    LayoutDeTeste(form_, rd_, 999);
    EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
    // A failure half-way: nothing of the half invoice goes out.
    sink_->Limpa();
    EXPECT_THROW(LayoutQueFalha(form_, rd_, 501), std::exception);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
    // The item limit: the message, the silent abort, nothing printed, no mark.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL");
    for (int k = 10; k < 14; ++k)
        conn_->Execute("INSERT INTO ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                       "CODIGO_MATERIAL, QUANTIDADE_UND, VALOR_TOTAL) VALUES (" + std::to_string(k) + ", 501, '11', 1, 1)");
    interaction_.Expect("A nota possui mais itens que o permitido!");
    EXPECT_THROW(Print(LayoutDeTeste, 501), rtl::EAbort);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    EXPECT_EQ(UsoInterno(501), "(null)");
    // After all of them a print opens and prints.
    conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 10");
    Print(LayoutDeTeste, 501);
    EXPECT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(UsoInterno(501), "I");
    EXPECT_TRUE(dialogs_.Messages.empty()) << dialogs_.Messages.front();
}

// Whether the invoice is marked after a print that ends in each way.
TEST_F(FrameTest, TheMarkFollowsOnlyAJobThatWentOut) {
    LoadFixture("frame_test_layout");
    struct FailingSink : textprint::TReportSink {
        void Output(const textprint::TRelatorio&) override { throw rtl::EInOutError("printer off"); }
    };
    struct Caso {
        const char* Nome;
        std::function<void()> Prepara;
        bool Marcada;
    };
    const Caso casos[] = {
        {"set-up cancelled", [&] { dialogs_.SetupAnswers.push_back([](textprint::TDadosSetup&) { return false; }); }, false},
        {"preview closed",
         [&] {
             rd_.OpcoesPreview.Preview = true;
             dialogs_.PreviewAnswers.push_back(false);
         },
         false},
        {"printed from the preview",
         [&] {
             rd_.OpcoesPreview.Preview = true;
             dialogs_.PreviewAnswers.push_back(true);
         },
         true},
        {"failing output", [&] { rd_.Saida = std::make_shared<FailingSink>(); }, false},
        {"OK", [] {}, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL");
        rd_.Tag = 0;
        rd_.OpcoesPreview.Preview = false;
        rd_.Saida = sink_;
        caso.Prepara();
        try {
            Print(LayoutDeTeste, 501);
        } catch (const rtl::EInOutError&) {
        }
        EXPECT_EQ(UsoInterno(501), caso.Marcada ? "I" : "(null)");
        EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
    }
}

TEST_F(FrameTest, TheMarkCommitsTheHostsPendingWrite) {
    LoadFixture("frame_test_layout");
    db::TDatabase* host = db::DefaultSession().FindDatabase("Host_Base");
    host->StartTransaction();
    host->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET FRETE = 77 WHERE SEQUENCIAL_NOTA_ENTRADA = 501");
    Print(LayoutDeTeste, 501);
    EXPECT_FALSE(host->InTransaction());
    host->StartTransaction();
    host->Rollback();  // nothing of the host's write is left to undo
    EXPECT_EQ(Stored("SELECT FRETE FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 501"), "77");
    EXPECT_EQ(UsoInterno(501), "I");
}

TEST_F(FrameTest, HandOverByCompanyEndsInTheSilentAbortAfterThePrint) {
    LoadFixture("frame_test_layout");
    EXPECT_THROW(Print(DespachoDeTeste, 501), rtl::EAbort);
    ExpectGolden("frame_test_layout");
    EXPECT_EQ(UsoInterno(501), "I");
    EXPECT_EQ(EmpresaDaNota(TagTeste, 999), 0);  // no invoice: company 0
}

// The fields of a print line: what fits its box stands where the form
// puts it; a longer amount stays there while it keeps a blank from the
// other fields, else keeps the box's right edge and grows left over blank
// cells; a line where it can do neither is refused, naming the field.
TEST_F(FrameTest, ALongAmountKeepsItsRightEdgeOverBlankCellsOrIsTheLinesConflict) {
    struct Field {
        const char* name;
        int column, width;  // width 0: a text
        const char* text;
    };
    struct Case {
        std::vector<Field> fields;
        const char* printed;   // the line, or nullptr for a conflict
        const char* conflict;  // "FIELD (TEXT)"
    } cases[] = {
        {{{"U", 1, 0, "CB"}, {"V", 5, 10, "24.805,00"}}, "CB   24.805,00", ""},
        // Boxes that share columns print as the form has them, the later
        // text over the earlier as on paper.
        {{{"U", 1, 0, "CB"}, {"Q", 2, 10, "10,00"}, {"V", 9, 10, "2.480,50"}}, "CB    10,02.480,50", ""},
        {{{"V", 5, 4, "24.805,00"}, {"R", 20, 0, "12"}}, "    24.805,00      12", ""},
        {{{"V", 5, 10, "10.000.000,00"}, {"R", 17, 0, "12"}}, " 10.000.000,00  12", ""},
        {{{"Q", 1, 0, "0100"}, {"V", 5, 10, "10.000.000,00"}, {"R", 17, 0, "12"}}, nullptr, "V (10.000.000,00)"},
        {{{"V", 1, 10, "10.000.000,00"}, {"R", 13, 0, "12"}}, nullptr, "V (10.000.000,00)"},
    };
    for (const Case& c : cases) {
        TLinhaCampos linha(1);
        for (const Field& f : c.fields) {
            if (f.width == 0) linha.Texto(f.name, f.column, f.text);
            else linha.Direita(f.name, f.column, f.width, f.text);
        }
        const auto conflito = linha.Conflito();
        if (!c.printed) {
            ASSERT_TRUE(conflito.has_value()) << c.conflict;
            EXPECT_EQ(conflito->Campo + " (" + conflito->Texto + ")", c.conflict);
            rd_.Abrir();
            EXPECT_THROW(linha.Imprime(rd_, 501), rtl::EAbort);
            rd_.Abortar();
            continue;
        }
        EXPECT_FALSE(conflito.has_value()) << c.printed;
        sink_->Limpa();
        rd_.Abrir();
        linha.Imprime(rd_, 501);
        rd_.Fechar();
        EXPECT_EQ(sink_->Paginas().at(0).Linha(1), c.printed);
    }
    const std::vector<std::string> textos = interaction_.DialogTexts();
    ASSERT_EQ(textos.size(), 2u);
    EXPECT_EQ(textos[0], "A nota de entrada 501 não pode ser impressa: V (10.000.000,00) não cabe no formulário sem "
                         "cobrir outro campo.");
}

}  // namespace
