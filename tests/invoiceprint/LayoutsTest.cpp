// The layouts through their print entry points: each layout's golden page
// on its demo invoice, and the cases its form makes worth a look.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "module/ModuleExports.h"
#include "module/PrintExports.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"
#include "tests/invoiceprint/PrintFixture.h"

namespace {

using invoiceprint::testing::PrintFixture;

// A test loads the demo data, changes rows by SQL through conn_, prints through Export and reads
// the pages back from sink_. Since Line looks at the first page collected, a test that prints a
// second time calls sink_->Limpa() first, or it would read the earlier print. Offsets given to
// substr count from 0 and columns given to rtl::Copy count from 1, so substr(95) and Copy(..., 96,
// ...) begin at the same character of a plain ASCII line.
class LayoutsTest : public PrintFixture {
protected:
    // Through the entry point, as the host calls it.
    void Export(TPrintNotaEntradaProc entry, double key) { entry(&Form(key), &rd_, key); }

    // The ids run from firstId to firstId + count - 1, so a second call for further items in one
    // test passes another start, such as 9100 or 9500, to keep clear of the first batch. The rows
    // have the material and unit price in common, so each adds 10,00 to a carried total. Tests
    // that want the demo items back delete the ids from 9000 up.
    void AddItems(int key, int count, int firstId = 9000) {
        for (int k = 0; k < count; ++k)
            conn_->Execute("INSERT INTO ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                           "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS) "
                           "VALUES (:I, :K, '100101', 1, 'CB', 10, 10, 12)",
                           {{"I", firstId + k}, {"K", key}});
    }
    // Replaces the invoice's payables: the k-th gets the id 8000 + k and falls due on day k of
    // March 2027. That limits a call to 31 payables, as TO_DATE has no 32/03. The DELETE clears
    // this invoice alone while the ids start again at 8001, so giving payables to two invoices in
    // one test would repeat ids.
    void SetTitles(int key, const std::vector<std::pair<std::string, double>>& titles) {
        conn_->Execute("DELETE FROM ZEPRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :K", {{"K", key}});
        int day = 1;
        // The loop body is a single comma expression: the INSERT comes first and ++day after it,
        // so the id and the due date of one row are built from the same day.
        for (const auto& [number, value] : titles)
            conn_->Execute("INSERT INTO ZEPRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
                           "SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (:S, :K, 1, :N, "
                           "TO_DATE(:D, 'DD/MM/YYYY'), :V)",
                           {{"S", 8000 + day}, {"K", key}, {"N", number},
                            {"D", (day < 10 ? "0" : "") + std::to_string(day) + "/03/2027"}, {"V", value}}),
                ++day;
    }
    // A line of the only page printed.
    std::string Line(int n) const { return sink_->Paginas().at(0).Linha(n); }
};

// ---- Tresmolina

TEST_F(LayoutsTest, TresmolinaDemoInvoice) {
    LoadDemo();
    Export(ex_ImpressaoNotaEntradaTresmolina, 301);
    ExpectGolden("tresmolina_301");
    // A print that goes through leaves 'I' in USO_INTERNO. Where a print is refused or stopped,
    // the tests expect "(null)", the text that stands for an empty column.
    EXPECT_EQ(UsoInterno(301), "I");
}

TEST_F(LayoutsTest, TresmolinaItemLimitIsThirteenLines) {
    LoadDemo();
    // 3 items and one observation line; 9 more make 13, 10 more 14.
    AddItems(301, 9);
    Export(ex_ImpressaoNotaEntradaTresmolina, 301);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    // With twelve items before it, the observation takes the thirteenth and last line allowed, so
    // it shares the limit with the items.
    EXPECT_EQ(Line(34).substr(8, 10), "Gado visto");
    // The ids 9000 to 9008 are taken by the first nine items, hence the start at 9100.
    AddItems(301, 1, 9100);
    interaction_.Expect("A nota possui mais itens que o permitido!");
    // The first print has marked the invoice. Without this reset the check for "(null)" below
    // could not show that the refused print leaves the mark alone.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 301");
    EXPECT_THROW(Export(ex_ImpressaoNotaEntradaTresmolina, 301), rtl::EAbort);
    // Still the one job of the first print, as sink_ was not emptied in between: the refused print
    // has added none.
    EXPECT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(UsoInterno(301), "(null)");
}

// The payables start 40 characters apart, so the first three on a line are looked for at offsets
// 0, 40 and 80, and the ones that wrap start again from 0.
TEST_F(LayoutsTest, TresmolinaPayablesRunAlongLine18AndWrap) {
    LoadDemo();
    // "NNNNNNNNNN  dd/mm/yyyy  v" of 30 characters: 10 + 2 + 10 + 2 + 6.
    SetTitles(301, {{"0000000001", 100}, {"0000000002", 200}, {"0000000003", 300}, {"0000000004", 400},
                    {"0000000005", 500}});
    Export(ex_ImpressaoNotaEntradaTresmolina, 301);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    const std::string t1 = "0000000001  01/03/2027  100,00";
    ASSERT_EQ(t1.size(), 30u);
    EXPECT_EQ(Line(18).substr(0, 30), t1);
    EXPECT_EQ(Line(18).substr(40, 30), "0000000002  02/03/2027  200,00");
    EXPECT_EQ(Line(18).substr(80, 30), "0000000003  03/03/2027  300,00");
    // The fourth would end at 120 + 30 > 146: it starts line 19.
    EXPECT_EQ(Line(18).size(), 110u);
    EXPECT_EQ(Line(19).substr(0, 30), "0000000004  04/03/2027  400,00");
    EXPECT_EQ(Line(19).substr(40, 30), "0000000005  05/03/2027  500,00");
}

TEST_F(LayoutsTest, TresmolinaPayablesKeepOffTheRegistrationAndNeverVanish) {
    LoadDemo();
    // Payables of 30 characters: three a line on 18 to 20, two on line 21
    // before the state registration at 96.
    auto titles = [&](int count) {
        std::vector<std::pair<std::string, double>> t;
        // Nine zeros before one digit or eight before two give a number of 10 characters, and the
        // values 101 to 112 print with six, so each payable is 30 characters wide whatever its
        // number.
        for (int k = 1; k <= count; ++k)
            t.emplace_back(std::string(k < 10 ? "000000000" : "00000000") + std::to_string(k), 100 + k);
        SetTitles(301, t);
    };
    titles(11);
    Export(ex_ImpressaoNotaEntradaTresmolina, 301);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    // Offset 95 is column 96, where the registration starts. It is taken apart from the payables
    // so that the next check can compare the whole stretch before it.
    const std::string registration = Line(21).substr(95);
    // The two payables fill offsets 0 to 29 and 40 to 69. The 25 blanks from 70 to 94 show that no
    // third one has been started before the registration.
    EXPECT_EQ(Line(21).substr(0, 95),
              "0000000010  10/03/2027  110,00          0000000011  11/03/2027  111,00" + std::string(25, ' '));
    EXPECT_EQ(Line(20).substr(80, 30), "0000000009  09/03/2027  109,00");
    EXPECT_FALSE(registration.empty());
    // A twelfth does not fit: the print stops with a message, nothing is lost unseen.
    titles(12);
    // Empties the sink so that the job count below speaks of the refused print alone.
    sink_->Limpa();
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 301");
    interaction_.Expect("A nota possui mais títulos a pagar que o permitido!");
    EXPECT_THROW(Export(ex_ImpressaoNotaEntradaTresmolina, 301), rtl::EAbort);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    EXPECT_EQ(UsoInterno(301), "(null)");
    // The report must not stay open when the print ends by an exception, since the same rd_ serves
    // the next print.
    EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
}

TEST_F(LayoutsTest, TresmolinaWithoutTheSuppliersEntityPrintsNothing) {
    LoadDemo();
    conn_->Execute("DELETE FROM ZEPRA_VEN.ENTIDADE WHERE ID_ENTIDADE = 2");
    // Export is called without expecting an exception or a message: with the supplier's row
    // missing the entry point simply returns, unlike the refusals for too many items or payables,
    // which throw EAbort.
    Export(ex_ImpressaoNotaEntradaTresmolina, 301);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    EXPECT_EQ(UsoInterno(301), "(null)");
    EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
}

}  // namespace

// ---- Lumbrenhal

namespace {

// Clears the observations of invoice 303, so that the number of items alone decides where a page
// breaks. The test that needs observations writes its own.
class LumbrenhalTest : public LayoutsTest {
protected:
    LumbrenhalTest() {
        LoadDemo();
        // Has to follow LoadDemo, which brings the row that is changed here.
        conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 303");
    }
    std::string PageLine(size_t page, int n) const { return sink_->Paginas().at(page).Linha(n); }
};

// Uses LayoutsTest and not LumbrenhalTest, as the golden page belongs to the demo invoice as
// loaded, before the observations are cleared.
TEST_F(LayoutsTest, LumbrenhalDemoInvoice) {
    LoadDemo();
    Export(ex_ImpressaoNotaEntradaLumbrenhal, 303);
    ExpectGolden("lumbrenhal_303");
    EXPECT_EQ(UsoInterno(303), "I");
}

TEST_F(LumbrenhalTest, ThirtyTwoItemsFillOnePage) {
    AddItems(303, 29);
    Export(ex_ImpressaoNotaEntradaLumbrenhal, 303);
    ASSERT_EQ(sink_->Paginas().size(), 1u);
    EXPECT_EQ(PageLine(0, 24).substr(1, 6), "100101");
    EXPECT_EQ(PageLine(0, 55).substr(1, 6), "100102");  // VACA sorts last
    EXPECT_EQ(PageLine(0, 56), "");
}

TEST_F(LumbrenhalTest, TheThirtyThirdItemGoesOnWithTheCarriedTotal) {
    AddItems(303, 30);
    Export(ex_ImpressaoNotaEntradaLumbrenhal, 303);
    ASSERT_EQ(sink_->Paginas().size(), 2u);
    // 31 BOI items (24.805,00 + 30 x 10,00) and the CAIXA item (484,80).
    EXPECT_EQ(PageLine(0, 56), std::string(9, ' ') + "A TRANSPORTAR....           25.589,80");
    // A page that is continued shows asterisks where the last page has its totals.
    EXPECT_EQ(PageLine(0, 59).substr(16, 8), "********");
    EXPECT_EQ(PageLine(0, 83).substr(34, 8), std::string(8, ' '));  // the footer only on the last page
    EXPECT_EQ(PageLine(1, 24), std::string(9, ' ') + "DE TRANSPORTE....           25.589,80");
    EXPECT_EQ(PageLine(1, 25).substr(1, 6), "100102");
    EXPECT_EQ(PageLine(1, 26), "");
    EXPECT_EQ(PageLine(1, 2).substr(146, 6), "004303");  // the header on every page
    EXPECT_EQ(PageLine(1, 83).substr(34, 8), "Cliente:");
}

TEST_F(LumbrenhalTest, TheLastItemStaysWithItsObservations) {
    AddItems(303, 27);
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = :O WHERE SEQUENCIAL_NOTA_ENTRADA = 303",
                   {{"O", std::string(260, 'o') + std::string(40, 'p')}});
    Export(ex_ImpressaoNotaEntradaLumbrenhal, 303);
    ASSERT_EQ(sink_->Paginas().size(), 2u);
    EXPECT_EQ(PageLine(0, 52).substr(1, 6), "200310");  // item 29
    EXPECT_EQ(PageLine(0, 53).substr(9, 13), "A TRANSPORTAR");
    EXPECT_EQ(PageLine(1, 25).substr(1, 6), "100102");  // item 30
    EXPECT_EQ(PageLine(1, 26), std::string(10, ' ') + std::string(130, 'o'));
    EXPECT_EQ(PageLine(1, 27), std::string(10, ' ') + std::string(130, 'o'));
    EXPECT_EQ(PageLine(1, 28), std::string(10, ' ') + std::string(40, 'p'));
}

// The total is expected although the items are gone, so it cannot be their sum: it comes from the
// invoice. The observations, here 'nada', print after a last item and so do not show when there is
// none.
TEST_F(LumbrenhalTest, NoItemsPrintsTheTotalsAndTheFooter) {
    conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 303");
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = 'nada' WHERE SEQUENCIAL_NOTA_ENTRADA = 303");
    Export(ex_ImpressaoNotaEntradaLumbrenhal, 303);
    ASSERT_EQ(sink_->Paginas().size(), 1u);
    for (int n = 24; n <= 56; ++n) EXPECT_EQ(PageLine(0, n), "") << n;
    // (one accented letter before it: one character, two bytes)
    EXPECT_EQ(PageLine(0, 83).substr(100, 22), "Valor Total: 52.615,30");
    EXPECT_EQ(UsoInterno(303), "I");
}

}  // namespace

// ---- Kestravoni (own numbering)

namespace {

// Company 1's numbering row holds 4520 in the demo data, so the first print of an invoice without
// a number takes 4521. The helpers read the stored values back as text, which lets a test compare
// the printed number with the database.
class KestravoniTest : public LayoutsTest {
protected:
    KestravoniTest() { LoadDemo(); }
    std::string PageLine(size_t page, int n) const { return sink_->Paginas().at(page).Linha(n); }
    std::string Value(const std::string& sql) { return Stored(sql); }
    // The row holds the last number given out: after the first numbering it reads 4521, the same
    // as the invoice.
    std::string Numbering(int company) {
        return Value("SELECT SEQUENCIA_NOTA FROM ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = " +
                     std::to_string(company));
    }
    // The column name goes into the SQL as it stands, so a caller passes a plain column name and
    // compares with text, "(null)" for an empty one.
    std::string Invoice(const std::string& column, int key) {
        return Value("SELECT " + column + " FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                     std::to_string(key));
    }
    // Answers lowest document, highest document and row count in one text: "4521-4521/3" means
    // three ledger rows that all carry 4521. The rows are found by the materials of the invoice's
    // items, not by the invoice, so any other ledger row of those materials would be counted too.
    std::string LedgerDocuments(int key) {
        return Value("SELECT MIN(DOCUMENTO) || '-' || MAX(DOCUMENTO) || '/' || COUNT(*) FROM "
                     "ZEPRA_MAT.CONTA_CORRENTE_ESTOQUE WHERE SEQUENCIAL_MATERIAL IN (SELECT SEQUENCIAL_MATERIAL FROM "
                     "ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(key) + ")");
    }
};

TEST_F(KestravoniTest, DemoInvoiceGetsItsNumberOnTheFirstPrintOnly) {
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    ExpectGolden("kestravoni_304");
    EXPECT_EQ(Numbering(1), "4521");
    EXPECT_EQ(Invoice("NOTA_ENTRADA", 304), "4521");
    EXPECT_EQ(Invoice("USO_INTERNO", 304), "I");
    EXPECT_EQ(Invoice("ID_PROPRIEDADE_RURAL", 304), "1");
    EXPECT_EQ(LedgerDocuments(304), "4521-4521/3");
    // The host row holds the number as stored, nothing pending.
    EXPECT_EQ(form_->NotaEntrada().FieldAsFloat("NOTA_ENTRADA"), 4521);
    EXPECT_FALSE(form_->Q_NotaEntrada->UpdatesPending());
    // A reprint prints the same number and writes nothing.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 7000 WHERE CODIGO_EMPRESA = 1");
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    // The sequence was moved to 7000 before this reprint, so a number taken anew would have shown
    // up as 7001.
    EXPECT_EQ(PageLine(0, 3).substr(129), "4521");
    EXPECT_EQ(Numbering(1), "7000");
    // The other variant keeps the number too.
    sink_->Limpa();
    Export(ex_ImprimeNotaEntradaKestravoniNovo, 304);
    EXPECT_EQ(PageLine(0, 64).substr(123), "4521");
}

// The numbering table's lock ends with the numbering transaction: with the
// host's form and session still open after the print, another session takes
// the lock at once.
TEST_F(KestravoniTest, TheNumberingLockEndsWithItsTransaction) {
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    // Without this the test could pass for the wrong reason: a print that numbers nothing has no
    // need of the lock either.
    ASSERT_EQ(Invoice("NOTA_ENTRADA", 304), "4521");
    EXPECT_FALSE(conn_->InTransaction());
    auto other = server::OpenAnother(*conn_);
    other->StartTransaction();
    // NOWAIT makes the request fail at once when another session holds the lock, so a lock left
    // behind shows as an exception here and not as a test that hangs.
    EXPECT_NO_THROW(other->Execute("LOCK TABLE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA IN EXCLUSIVE MODE NOWAIT"));
    // Ending the transaction gives up the lock just taken.
    other->Rollback();
}

TEST_F(KestravoniTest, NumbersPastSixDigitsSkipTheAllZeroOne) {
    // The next number would be 1000000, whose last six digits print as 000000. It is passed over,
    // so 1000001 is stored and 000001 is printed.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999 WHERE CODIGO_EMPRESA = 1");
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    EXPECT_EQ(Invoice("NOTA_ENTRADA", 304), "1000001");
    EXPECT_EQ(PageLine(0, 3).substr(129), "000001");
}

TEST_F(KestravoniTest, ACompanyWithoutNumberingIsRefusedAndNothingChanges) {
    conn_->Execute("DELETE FROM ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1");
    // Caught by hand and not with EXPECT_THROW because the text counts: it has to name the company
    // whose numbering row is missing.
    try {
        Export(ex_imprime_nota_entrada_kestravoni, 304);
        ADD_FAILURE() << "numbered without a numbering row";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("empresa 1"), std::string::npos) << e.what();
    }
    // The refusal has to leave things as they were: no mark, no number, no job, a closed report
    // and no transaction left open.
    EXPECT_EQ(Invoice("USO_INTERNO", 304), "(null)");
    EXPECT_EQ(Invoice("NOTA_ENTRADA", 304), "(null)");
    EXPECT_EQ(sink_->Trabalhos(), 0);
    EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
    EXPECT_FALSE(conn_->InTransaction());
}

TEST_F(KestravoniTest, TheHostsPendingWorkGoesWithTheNumber) {
    // Export asks for Form(304) again, so the test relies on getting this same form back with its
    // edit still pending.
    zepra::TInvoiceForm& form = Form(304);
    // An edit of the host's form not yet sent, and a write of the host in
    // an open transaction.
    form.Q_NotaEntrada->Edit();
    form.Q_NotaEntrada->FieldByName("FRETE")->SetAsFloat(99);
    form.Q_NotaEntrada->Post();
    // This is the host's own connection, on which a transaction is opened below before the print
    // begins.
    db::TDatabase* host = db::DefaultSession().FindDatabase("Host_Base");
    host->StartTransaction();
    // A different invoice is changed on purpose: that the print stores this too shows it is the
    // host's whole open transaction that is committed, not just the row being numbered.
    host->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET ESPECIE_VOLUMES = 'BOIS' WHERE SEQUENCIAL_NOTA_ENTRADA = 301");
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    EXPECT_FALSE(host->InTransaction());
    EXPECT_EQ(Invoice("ESPECIE_VOLUMES", 301), "BOIS");
    // The form's own edit is still pending, the number is there as stored.
    EXPECT_TRUE(form.Q_NotaEntrada->UpdatesPending());
    EXPECT_EQ(form.NotaEntrada().FieldAsFloat("FRETE"), 99);
    EXPECT_EQ(form.NotaEntrada().FieldAsFloat("NOTA_ENTRADA"), 4521);
    // The form now sends its own edit. The number has to survive that, as a row saved with its
    // old, empty number would undo the numbering.
    form.Grava();
    EXPECT_EQ(Invoice("FRETE", 304), "99");
    EXPECT_EQ(Invoice("NOTA_ENTRADA", 304), "4521");
}

TEST_F(KestravoniTest, TwentyOneItemsCarryOverToASecondPage) {
    AddItems(304, 18);
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    ASSERT_EQ(sink_->Paginas().size(), 2u);
    EXPECT_EQ(PageLine(0, 37).substr(23, 7), " 100101");  // 19th item: the 19th BOI
    EXPECT_NE(PageLine(0, 38).find("A TRANSPORTAR....    "), std::string::npos);
    EXPECT_EQ(PageLine(0, 41).substr(23, 6), "******");
    EXPECT_EQ(PageLine(1, 19).substr(31, 21), "DE TRANSPORTE .....  ");
    EXPECT_EQ(PageLine(1, 20).substr(23, 7), " 200310");
    EXPECT_EQ(PageLine(1, 21).substr(23, 7), " 100102");
    // Continuation pages print the postal code's digits as 5 + "-" + 3,
    // whether it is stored with its hyphen or without.
    for (const char* stored : {"75909-899", "75909899"}) {
        SCOPED_TRACE(stored);
        conn_->Execute("UPDATE zepra_coop.propriedade_rural SET cep = :C WHERE id_propriedade_rural = 1", {{"C", stored}});
        sink_->Limpa();
        Export(ex_imprime_nota_entrada_kestravoni, 304);
        ASSERT_EQ(sink_->Paginas().size(), 2u);
        // The first page prints the code just as it is stored, so the expected text changes with
        // the loop. The continuation page is expected to read the same in both rounds.
        EXPECT_EQ(rtl::Trim(rtl::Copy(PageLine(0, 13), 109, 9)), stored);
        EXPECT_EQ(rtl::Copy(PageLine(1, 13), 109, 9), "75909-899");
    }
}

// The observations never print over items: on lines 36 to 38 when those
// are free, else right below the last item, else the last item moves to a
// further page with them.
TEST_F(KestravoniTest, ObservationsNeverPrintOverTheItems) {
    struct Case {
        int items;
        int length;              // characters of observations
        size_t pages;
        int carryLine;           // of page 1 when there are two
        int lastItemLine;        // of the last page
        int firstObservationLine;
    };
    const Case cases[] = {
        {20, 250, 2, 38, 20, 36},  // 19 items and the carry-out on page 1, the 20th on page 2
        {17, 250, 1, 0, 35, 36},   // the three lines free: where the form has them
        {18, 150, 1, 0, 36, 37},   // two pieces right below the last item
        {18, 250, 2, 36, 20, 36},  // 17 items and the carry-out, the 18th goes on
        {20, 0, 1, 0, 38, 0},      // no observations: 20 items stay on one page
    };
    // Both variants of the form run through the same cases, since the rule for placing
    // observations holds for both.
    for (auto [entry, name] : {std::pair<TPrintNotaEntradaProc, const char*>{ex_imprime_nota_entrada_kestravoni, "Kestravoni"},
                               std::pair<TPrintNotaEntradaProc, const char*>{ex_ImprimeNotaEntradaKestravoniNovo, "KestravoniNovo"}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << name << " " << c.items << " items, " << c.length);
            // Takes away the items added for the previous case. The three demo items stay, which
            // is why the next line adds c.items - 3.
            conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 9000");
            AddItems(304, c.items - 3);
            std::string obs;
            // Each stretch of 80 characters has its own letter: 0 to 79 are 'a', 80 to 159 are
            // 'b', and so on. A piece broken at the wrong place or printed on the wrong line then
            // shows the wrong letter.
            for (int k = 0; k < c.length; ++k) obs += static_cast<char>('a' + k / 80);
            conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = :O WHERE SEQUENCIAL_NOTA_ENTRADA = 304",
                           {{"O", obs.empty() ? db::Value() : db::Value(obs)}});
            sink_->Limpa();
            Export(entry, 304);
            ASSERT_EQ(sink_->Paginas().size(), c.pages);
            const size_t last = c.pages - 1;
            // Items are the lines with a material code at 25.
            int items = 0, lastItem = 0;
            // A line counts as an item when the six characters at 25 are all digits. The check of
            // the size is needed as well, because find_first_not_of also gives npos for an empty
            // text, so a line that ends before column 25 would pass as an item. lastItem is kept
            // for the last page alone, where the observations go.
            for (size_t p = 0; p < c.pages; ++p)
                for (int n = 19; n <= 38; ++n)
                    if (rtl::Copy(PageLine(p, n), 25, 6).find_first_not_of("0123456789") == std::string::npos &&
                        rtl::Copy(PageLine(p, n), 25, 6).size() == 6) {
                        ++items;
                        if (p == last) lastItem = n;
                    }
            // Counted over all pages, so an item lost at the break or printed on both sides of it
            // would show.
            EXPECT_EQ(items, c.items);
            EXPECT_EQ(lastItem, c.lastItemLine);
            if (c.pages == 2) {
                EXPECT_EQ(rtl::Copy(PageLine(0, c.carryLine), 32, 13), "A TRANSPORTAR");
                EXPECT_EQ(rtl::Copy(PageLine(1, 19), 32, 13), "DE TRANSPORTE");
            }
            // 250 characters make three full pieces of 80 and a rest of 10. At most three pieces
            // are looked at, so k stops at 2 and the rest is not checked. For 150 the second piece
            // is min(80, 150 - 80) = 70 characters.
            for (int k = 0; k < 3 && k * 80 < c.length; ++k) {
                const int line = c.firstObservationLine + k;
                EXPECT_EQ(rtl::Copy(PageLine(last, line), 33, 80),
                          std::string(static_cast<size_t>(std::min(80, c.length - 80 * k)), static_cast<char>('a' + k)))
                    << "line " << line;
                // An item sharing the line would have its code in these columns, so blanks here
                // show that the observation has the line to itself.
                EXPECT_EQ(rtl::Copy(PageLine(last, line), 1, 32), std::string(32, ' ')) << "line " << line;
            }
        }
    }
}

TEST_F(KestravoniTest, AFailingOutputAfterTheNumberingKeepsTheNumberForTheReprint) {
    // Fails at the moment the finished pages are handed over, which is after the number has been
    // stored.
    struct FailingSink : textprint::TReportSink {
        void Output(const textprint::TRelatorio&) override { throw rtl::EInOutError("printer off"); }
    };
    rd_.Saida = std::make_shared<FailingSink>();
    EXPECT_THROW(Export(ex_imprime_nota_entrada_kestravoni, 304), rtl::EInOutError);
    EXPECT_EQ(Invoice("NOTA_ENTRADA", 304), "4521");
    // The normal sink goes back in before the reprint, so that its pages can be read.
    rd_.Saida = sink_;
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    EXPECT_EQ(PageLine(0, 3).substr(129), "4521");
    // The numbering row has moved on by one for two print attempts: the reprint took the number
    // the invoice already had.
    EXPECT_EQ(Numbering(1), "4521");
}

TEST_F(KestravoniTest, PagesOfNineteenThenEighteenAndTheZeroTotalRule) {
    // 37 items: 19, then the carried-over line and 18, then a page without items.
    AddItems(304, 34);
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    ASSERT_EQ(sink_->Paginas().size(), 3u);
    EXPECT_EQ(PageLine(1, 19).substr(31, 13), "DE TRANSPORTE");
    EXPECT_EQ(PageLine(1, 38).substr(31, 13), "A TRANSPORTAR");
    // Kept as it is: the third page has the header and the totals, no item
    // and no carried-over line (that line prints only before an item).
    EXPECT_EQ(PageLine(2, 19), "");
    EXPECT_EQ(PageLine(2, 3).substr(129), "4521");
    EXPECT_EQ(PageLine(2, 53).substr(77, 13), "CODIGO DO POS");
    // With every total zero no carried-over line prints, so pages keep 19 items.
    conn_->Execute("UPDATE ZEPRA_MAT.ITEM_ENTRADA SET VALOR_TOTAL = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 304");
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    ASSERT_EQ(sink_->Paginas().size(), 2u);
    // The two carry lines differ for a zero total: the one that closes a page prints even with
    // 0,00, while the one that opens a page is left out. Items of the second page therefore begin
    // on 19, and 18 of them end on 36.
    EXPECT_NE(PageLine(0, 38).find("A TRANSPORTAR....    0,00"), std::string::npos);
    EXPECT_EQ(PageLine(1, 19).substr(23, 7), " 100101");  // no carried-over line before it
    EXPECT_EQ(PageLine(1, 36).substr(23, 7), " 100102");  // the 37th item, 18th of the page
}

TEST_F(KestravoniTest, TwoHundredItemsNeverPrintBelowTheItemArea) {
    AddItems(304, 200);
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    for (size_t p = 0; p < sink_->Paginas().size(); ++p)
        for (int n = 39; n <= 40; ++n) EXPECT_EQ(PageLine(p, n), "") << "page " << p + 1 << " line " << n;
}

TEST_F(KestravoniTest, SenderBlockFromTheCustomerOrThePropertyWithoutDocument) {
    // A property without a document prints the customer's.
    conn_->Execute("UPDATE zepra_coop.propriedade_rural SET cnpj = NULL, bairro = NULL WHERE id_propriedade_rural = 1");
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    // The property's own document was just removed, so these digits come from the customer.
    EXPECT_EQ(rtl::Copy(PageLine(0, 11), 101, 11), "12345678909");
    EXPECT_EQ(rtl::Copy(PageLine(0, 13), 81, 4), "    ");  // "null" prints nothing
    // No property on the host form and a foreign customer: no registration, postal code or state.
    conn_->Execute("UPDATE ZEPRA_FIN.CLIENTE SET UF = 'EX' WHERE CODIGO_CLIENTE = 7");
    // Zero stands for no property on the form, so the sender's block is filled from the customer.
    form_->SetPropriedadeRural(0.0);
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_kestravoni, 304);
    EXPECT_EQ(rtl::Copy(PageLine(0, 13), 24, 24), "Estrada do Cerrado km 12");
    EXPECT_EQ(rtl::Copy(PageLine(0, 13), 109, 9), "         ");
    EXPECT_EQ(rtl::Copy(PageLine(0, 15), 89, 30), "");  // the telephone ends the line
}

TEST_F(KestravoniTest, KestravoniNovoPrintsTheIpiColumns) {
    Export(ex_ImprimeNotaEntradaKestravoniNovo, 305);
    ASSERT_EQ(sink_->Paginas().size(), 1u);
    const std::string caixa = PageLine(0, 20);  // 202 UN x 2,40, IPI 5%: 24,24
    EXPECT_EQ(caixa.substr(122, 3), "  %");
    // The IPI value's field begins with blanks at 129, over the rate's "%":
    // as on paper, the blanks leave it.
    EXPECT_EQ(caixa.substr(126, 3), " 5%");
    EXPECT_EQ(caixa.substr(128, 9), "%   24,24");
    EXPECT_EQ(PageLine(0, 19).substr(110, 11), "  24.805,00");
    // The unit at 88 under the quantity's leading blanks, the quantity's last
    // digit under the unit value's first: what the paper shows.
    EXPECT_EQ(PageLine(0, 19).substr(87, 18), "CB   10,002.480,50");
}

}  // namespace

// ---- Fenwoldix

namespace {

class FenwoldixTest : public LayoutsTest {
protected:
    FenwoldixTest() {
        LoadDemo();
        conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 302");
        conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 302");
    }
    // Goods of 10,00 each (material 100101) and services of 5,00 (900001).
    void Goods(int count) { AddItems(302, count, 9000); }
    // The ids from 9500 stay clear of the goods, which start at 9000, as long as a test has no
    // more than 500 goods.
    void Services(int count) {
        for (int k = 0; k < count; ++k)
            conn_->Execute("INSERT INTO ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                           "CODIGO_MATERIAL, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_TOTAL) VALUES (:I, 302, '900001', 1, 5, 5)",
                           {{"I", 9500 + k}});
    }
    std::string PageLine(size_t page, int n) const { return sink_->Paginas().at(page).Linha(n); }
    // Goods and service lines of every page, counted.
    int Count(const std::string& what) const {
        int n = 0;
        // find(what) != npos adds 1 for a line that has the text and 0 for one that has not, so
        // lines are counted, not occurrences within a line.
        for (const auto& p : sink_->Paginas())
            for (const std::string& line : p.Linhas) n += line.find(what) != std::string::npos;
        return n;
    }
};

TEST_F(LayoutsTest, FenwoldixDemoInvoice) {
    LoadDemo();
    Export(ex_imprime_nota_entrada_fenwoldix, 302);
    ExpectGolden("fenwoldix_302");
    EXPECT_TRUE(rd_.OpcoesPreview.Preview);
    EXPECT_EQ(dialogs_.PreviewPages, std::vector<int>{1});
    EXPECT_EQ(UsoInterno(302), "I");
}

TEST_F(FenwoldixTest, AClosedPreviewLeavesTheInvoiceUnmarked) {
    Goods(1);
    // Queues the user's answer for the next preview: closed without printing. The entry point then
    // returns normally, with no job and no mark.
    dialogs_.PreviewAnswers.push_back(false);
    Export(ex_imprime_nota_entrada_fenwoldix, 302);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    EXPECT_EQ(UsoInterno(302), "(null)");
}

TEST_F(FenwoldixTest, TwelveGoodsCarryToASecondPage) {
    Goods(12);
    Export(ex_imprime_nota_entrada_fenwoldix, 302);
    ASSERT_EQ(sink_->Paginas().size(), 2u);
    EXPECT_EQ(PageLine(0, 35).substr(0, 6), "100101");
    EXPECT_EQ(PageLine(0, 36), std::string(27, ' ') + "A TRANSPORTAR....    100,00");
    EXPECT_EQ(PageLine(0, 58).substr(7, 6), "******");
    EXPECT_EQ(PageLine(0, 84).substr(86), "4302");  // plain number on continued pages
    EXPECT_EQ(PageLine(1, 26), " DE TRANSPORTE ..... 100,00");
    EXPECT_EQ(PageLine(1, 27).substr(0, 6), "100101");
    EXPECT_EQ(PageLine(1, 28).substr(0, 6), "100101");
    EXPECT_EQ(PageLine(1, 29), "");
    EXPECT_EQ(PageLine(1, 84).substr(86), "004302");
    EXPECT_EQ(PageLine(1, 48), "");  // no services: no ISS box
    EXPECT_EQ(PageLine(0, 48), "");
}

TEST_F(FenwoldixTest, TwoGoodsAndFiveServicesOnOnePage) {
    Goods(2);
    Services(5);
    Export(ex_imprime_nota_entrada_fenwoldix, 302);
    ASSERT_EQ(sink_->Paginas().size(), 1u);
    EXPECT_EQ(PageLine(0, 27).substr(0, 6), "100101");
    EXPECT_EQ(PageLine(0, 46).substr(4, 7), "SERVICO");
    EXPECT_EQ(PageLine(0, 47), "");
    EXPECT_EQ(PageLine(0, 53).substr(83, 10), "     25,00");
}

TEST_F(FenwoldixTest, OneGoodsRowAndThirteenServicesEndWithEveryRowOnce) {
    Goods(1);
    Services(13);
    Export(ex_imprime_nota_entrada_fenwoldix, 302);
    ASSERT_EQ(sink_->Paginas().size(), 2u);
    // Counted over both pages, so neither a service at the break nor the goods row that waits for
    // the second page may be lost or printed twice.
    EXPECT_EQ(Count("SERVICO DE CARREGAMENTO"), 13);
    EXPECT_EQ(Count("BOI GORDO"), 1);
    // The held-back goods row prints on the page where the last service fits.
    EXPECT_EQ(PageLine(1, 26).substr(0, 6), "100101");
    // 60,00 matches twelve services at 5,00 on the first page, which leaves the thirteenth for the
    // line below.
    EXPECT_EQ(PageLine(1, 42), " DE TRANSPORTE ..... 60,00");
    EXPECT_EQ(PageLine(1, 43).substr(4, 7), "SERVICO");
}

TEST_F(FenwoldixTest, AZeroServiceValueLeavesItsCellBlank) {
    Goods(1);
    conn_->Execute("INSERT INTO ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                   "QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_TOTAL) VALUES (9600, 302, '900001', 1, 0, 0)");
    Export(ex_imprime_nota_entrada_fenwoldix, 302);
    // The whole line is compared, and it ends with the quantity 1,00: the unit value and the
    // total, both zero, print nothing, not even 0,00.
    EXPECT_EQ(PageLine(0, 42), "    SERVICO DE CARREGAMENTO                         1,00");
}

}  // namespace

// ---- Corvaneth and its plants

namespace {

// Also the base of the fixtures for the multi-page forms and for Destrovel, which take LoadDemo,
// Cell and Titles from here.
class CorvanethTest : public LayoutsTest {
protected:
    CorvanethTest() { LoadDemo(); }
    std::string PageLine(int n) const { return sink_->Paginas().at(0).Linha(n); }
    // Reads the first page only. Copy gives no more than the line holds, so an expected "" means
    // the line ends before that column, and asking for one character more than a text has shows
    // that nothing follows it.
    std::string Cell(int line, int column, int count) const { return rtl::Copy(PageLine(line), column, count); }
    // The k-th payable is "T" and k with the value k x 100. SetTitles makes it due on day k of
    // March, so T5 is 500,00 due 05/03/2027.
    void Titles(int key, int count) {
        std::vector<std::pair<std::string, double>> titles;
        for (int k = 1; k <= count; ++k) titles.emplace_back("T" + std::to_string(k), 100.0 * k);
        SetTitles(key, titles);
    }
};

TEST_F(LayoutsTest, CorvanethDemoInvoice) {
    LoadDemo();
    Export(ex_imprime_nota_entrada_corvaneth, 306);
    ExpectGolden("corvaneth_306");
    EXPECT_EQ(UsoInterno(306), "I");
}

TEST_F(CorvanethTest, PlantsOfCompanies4And5PrintTheirFormsThenTheSilentAbort) {
    // The entry point hands an invoice of company 4 or 5 to the plant's own form and then throws
    // EAbort, so that its own form does not print as well. The exception therefore comes after a
    // good print here, and the single job and the mark are what show that it worked.
    EXPECT_THROW(Export(ex_imprime_nota_entrada_corvaneth, 319), rtl::EAbort);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(Cell(3, 120, 6), "004319");  // Pradovix's number
    EXPECT_EQ(Cell(72, 9, 6), "100101");   // and its lower item list
    EXPECT_EQ(UsoInterno(319), "I");
    sink_->Limpa();
    EXPECT_THROW(Export(ex_imprime_nota_entrada_corvaneth, 320), rtl::EAbort);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(Cell(2, 120, 6), "004320");  // Ombrelsa's
    EXPECT_EQ(Cell(72, 9, 6), "");
    EXPECT_EQ(UsoInterno(320), "I");
}

TEST_F(CorvanethTest, TheLimitInAPlantStopsTheDispatcherWithNothingPrinted) {
    AddItems(319, 18);  // 21 items and one observation line
    interaction_.Expect("A nota possui mais itens que o permitido!");
    // The same EAbort as after a successful plant print, so the exception alone proves nothing.
    // The expected message, the missing job and the missing mark tell the refusal apart.
    EXPECT_THROW(Export(ex_imprime_nota_entrada_corvaneth, 319), rtl::EAbort);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    EXPECT_EQ(UsoInterno(319), "(null)");
    EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
}

TEST_F(CorvanethTest, OwnFormPayablesWordsAndFreightKind) {
    Titles(306, 4);
    // Words longer than 80 characters take two lines; the payables follow the last.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 777777.77 WHERE SEQUENCIAL_NOTA_ENTRADA = 306");
    conn_->Execute("UPDATE ZEPRA_VEN.TRANSPORTADORA SET RAZAO_SOCIAL = 'PROPRIO' WHERE SEQUENCIAL_TRANSPORTADORA = 3");
    Export(ex_imprime_nota_entrada_corvaneth, 306);
    EXPECT_EQ(Cell(27, 14, 10), "SETECENTOS");
    EXPECT_NE(Cell(28, 14, 10), "          ");
    EXPECT_EQ(Cell(27, 101, 2), "");  // the words line ends before the payables
    EXPECT_EQ(Cell(28, 101, 2), "T1");
    EXPECT_EQ(Cell(30, 101, 2), "T3");
    EXPECT_EQ(Cell(31, 101, 2), "");  // the fourth is not printed
    EXPECT_EQ(Cell(63, 95, 1), "1");
}

TEST_F(CorvanethTest, PradovixPayablesObservationsAndLowerList) {
    Titles(308, 6);
    AddItems(308, 17);  // 20 items
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 308");
    Export(ex_imprime_nota_entrada_corvaneth_pradovix, 308);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(Cell(17, 12, 2), "T1");
    EXPECT_EQ(Cell(17, 79, 2), "T2");
    EXPECT_EQ(Cell(18, 12, 2), "T3");
    EXPECT_EQ(Cell(18, 79, 2), "T4");
    EXPECT_EQ(Cell(19, 12, 2), "  ");
    EXPECT_EQ(Cell(19, 79, 2), "T5");
    EXPECT_EQ(Cell(19, 104, 10), "05/03/2027");
    EXPECT_EQ(Cell(19, 123, 10), "    500,00");
    EXPECT_EQ(Cell(72, 9, 6), "100101");
    EXPECT_EQ(Cell(91, 9, 6), "100102");
    EXPECT_EQ(Cell(92, 9, 6), "");
    // 123 characters of observations: 122 and 1 on two lines.
    conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 9000");
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = :O WHERE SEQUENCIAL_NOTA_ENTRADA = 308",
                   {{"O", std::string(122, 'a') + "b"}});
    // The form has been printed once already, and Cell reads the first page collected.
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_corvaneth_pradovix, 308);
    EXPECT_EQ(Cell(25, 16, 122), std::string(122, 'a'));
    EXPECT_EQ(PageLine(26), std::string(15, ' ') + "b");
}

TEST_F(CorvanethTest, OmbrelsaQuantityBeforeTheUnitAndFourPayables) {
    Titles(310, 5);
    conn_->Execute("UPDATE ZEPRA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 2.5, UNIDADE_ENTRADA = 'KG' "
                   "WHERE SEQUENCIAL_NOTA_ENTRADA = 310 AND CODIGO_MATERIAL = '100101'");
    Export(ex_imprime_nota_entrada_corvaneth_ombrelsa, 310);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(Cell(21, 72, 5), "002,5");
    EXPECT_EQ(Cell(21, 87, 2), "KG");
    EXPECT_EQ(Cell(18, 79, 2), "T4");
    EXPECT_EQ(Cell(19, 79, 2), "");
    EXPECT_EQ(Cell(64, 118, 6), "004310");
    EXPECT_EQ(UsoInterno(310), "I");
}

}  // namespace

// ---- Corvaneth's multi-page forms

namespace {

// Clears the observations of invoice 307 so that its items alone fill the page. Invoice 309 keeps
// its own, which the Sarquendo test for a full page makes use of. At takes the page number that
// Cell lacks.
class ContinuoTest : public CorvanethTest {
protected:
    ContinuoTest() { conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 307"); }
    std::string At(size_t page, int line, int column, int count) const {
        return rtl::Copy(sink_->Paginas().at(page).Linha(line), column, count);
    }
};

TEST_F(LayoutsTest, CorvanethContinuoDemoInvoice) {
    LoadDemo();
    Export(ex_imprime_nota_entrada_corvaneth_continuo, 307);
    ExpectGolden("corvaneth_continuo_307");
    EXPECT_EQ(UsoInterno(307), "I");
}

TEST_F(ContinuoTest, TwentyFiveItemsFitTheTwentySixthCarriesOver) {
    AddItems(307, 22);
    Export(ex_imprime_nota_entrada_corvaneth_continuo, 307);
    ASSERT_EQ(sink_->Paginas().size(), 1u);
    EXPECT_EQ(At(0, 52, 2, 6), "100102");
    AddItems(307, 1, 9500);
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_corvaneth_continuo, 307);
    ASSERT_EQ(sink_->Paginas().size(), 2u);
    // 24 BOI items (24.805,00 + 23 x 10,00) and CAIXA (484,80) before the break.
    EXPECT_EQ(At(0, 52, 2, 6), "200310");
    EXPECT_EQ(At(0, 53, 10, 41), "A TRANSPORTAR....           25.519,80");
    EXPECT_EQ(At(0, 57, 17, 8), "********");
    EXPECT_EQ(At(1, 28, 10, 41), "DE TRANSPORTE....           25.519,80");
    EXPECT_EQ(At(1, 29, 2, 6), "100102");
    // The last page prints the real amount in the cell that is masked with asterisks on the page
    // before.
    EXPECT_EQ(At(1, 57, 17, 9), "52.210,50");
}

TEST_F(ContinuoTest, TheLastItemMovesOnWithItsObservations) {
    AddItems(307, 17);  // 20 items
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = :O WHERE SEQUENCIAL_NOTA_ENTRADA = 307",
                   {{"O", std::string(700, 'x')}});
    Export(ex_imprime_nota_entrada_corvaneth_continuo, 307);
    ASSERT_EQ(sink_->Paginas().size(), 2u);
    EXPECT_EQ(At(0, 47, 10, 13), "A TRANSPORTAR");
    EXPECT_EQ(At(1, 29, 2, 6), "100102");
    EXPECT_EQ(At(1, 30, 11, 130), std::string(130, 'x'));
    EXPECT_EQ(At(1, 35, 11, 50), std::string(50, 'x'));
    EXPECT_EQ(At(1, 36, 1, 20), "");
}

TEST_F(ContinuoTest, NoItemsPrintTheBlocksWithoutObservations) {
    conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 307");
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = 'nada' WHERE SEQUENCIAL_NOTA_ENTRADA = 307");
    Export(ex_imprime_nota_entrada_corvaneth_continuo, 307);
    ASSERT_EQ(sink_->Paginas().size(), 1u);
    EXPECT_EQ(At(0, 28, 1, 160), "");
    EXPECT_EQ(At(0, 59, 145, 10), " 52.615,30");
}

TEST_F(LayoutsTest, SarquendoDemoInvoice) {
    LoadDemo();
    Export(ex_imprime_nota_entrada_corvaneth_sarquendo, 309);
    ExpectGolden("sarquendo_309");
    EXPECT_EQ(UsoInterno(309), "I");
}

TEST_F(ContinuoTest, SarquendoPrintsItsFreightInItsOwnBox) {
    Export(ex_imprime_nota_entrada_corvaneth_sarquendo, 309);
    EXPECT_EQ(At(0, 56, 18, 7), " 150,00");  // the freight from 19, one right of the ICMS base
}

// No such invoice: the set-up step runs and the report closes empty, as
// after a print; nothing prints and the component counts as set up.
TEST_F(ContinuoTest, AnInvoiceThatDoesNotExistShowsTheSetUpAndPrintsNothing) {
    for (auto [entry, name] : {std::pair<TPrintNotaEntradaProc, const char*>{ex_imprime_nota_entrada_corvaneth_continuo, "continuo"},
                               std::pair<TPrintNotaEntradaProc, const char*>{ex_imprime_nota_entrada_corvaneth_sarquendo, "Sarquendo"},
                               std::pair<TPrintNotaEntradaProc, const char*>{ex_imprime_nota_entrada_corvaneth_vorundale, "Vorundale"}}) {
        SCOPED_TRACE(name);
        // Each round starts from a component not yet set up and an empty record of dialogs,
        // otherwise the first form's values would satisfy the checks for the next ones.
        rd_.Tag = 0;
        dialogs_.SetupShown.clear();
        // Called directly and not through Export, which would pass one key to both: here the host
        // form stands on an invoice that exists while the key asked for does not.
        entry(&Form(307), &rd_, 999);
        EXPECT_EQ(dialogs_.SetupShown.size(), 1u);
        EXPECT_EQ(rd_.Tag, 1);
        EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
        EXPECT_EQ(sink_->Trabalhos(), 0);
    }
}

TEST_F(ContinuoTest, SarquendoHoldsTwentyFourItemsAPage) {
    AddItems(309, 21);  // 24 items
    Export(ex_imprime_nota_entrada_corvaneth_sarquendo, 309);
    ASSERT_EQ(sink_->Paginas().size(), 2u);  // 24 items and the observation line do not fit
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 309");
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_corvaneth_sarquendo, 309);
    ASSERT_EQ(sink_->Paginas().size(), 1u);
    EXPECT_EQ(At(0, 51, 1, 6), "100102");
    EXPECT_EQ(At(0, 1, 147, 6), "004309");
    AddItems(309, 1, 9500);
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_corvaneth_sarquendo, 309);
    ASSERT_EQ(sink_->Paginas().size(), 2u);
    EXPECT_EQ(At(0, 52, 10, 13), "A TRANSPORTAR");
    EXPECT_EQ(At(1, 28, 10, 13), "DE TRANSPORTE");
}

TEST_F(ContinuoTest, VorundaleWritesToThePortWithTheThirdNumber) {
    // A temporary file takes the place of the printer port. The process id in its name keeps test
    // runs going on at the same time from writing to one another's file.
    const std::filesystem::path port = std::filesystem::temp_directory_path() /
                                       ("zepra-vorundale-" + std::to_string(::getpid()) + ".prn");
    // Without a sink the report goes to PortaComunicacao, so this test reads the written file and
    // not sink_.
    rd_.Saida = nullptr;
    rd_.PortaComunicacao = port.string();
    rd_.Impressora = textprint::Texto;
    Export(ex_imprime_nota_entrada_corvaneth_vorundale, 311);
    EXPECT_FALSE(rd_.UsaGerenciadorImpr);
    const std::string written = invoiceprint::testing::ReadFile(port);
    // Removed before the first check, as a failing ASSERT leaves the test at once and the file
    // would stay behind.
    std::filesystem::remove(port);
    std::vector<std::string> lines;
    std::stringstream in(written);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 83u);
    EXPECT_EQ(rtl::Copy(lines[68], 108, 6), "004311");  // line 69
    EXPECT_EQ(rtl::Copy(lines[2], 147, 6), "004311");
    EXPECT_EQ(UsoInterno(311), "I");
}

TEST_F(ContinuoTest, PlantsOfCompanies4And5ThroughTheMultiPageForms) {
    // Changing the company is enough to send the invoice to the plant's form, which shows that the
    // multi-page entry points look at the company just as the one-page form does.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 4 WHERE SEQUENCIAL_NOTA_ENTRADA = 307");
    EXPECT_THROW(Export(ex_imprime_nota_entrada_corvaneth_continuo, 307), rtl::EAbort);
    EXPECT_EQ(At(0, 3, 120, 6), "004307");  // Pradovix's number cell
    EXPECT_EQ(UsoInterno(307), "I");
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 5 WHERE SEQUENCIAL_NOTA_ENTRADA = 309");
    sink_->Limpa();
    EXPECT_THROW(Export(ex_imprime_nota_entrada_corvaneth_sarquendo, 309), rtl::EAbort);
    EXPECT_EQ(At(0, 2, 120, 6), "004309");  // Ombrelsa's
}

}  // namespace

// ---- Destrovel and Pelunda

namespace {

class DestrovelTest : public CorvanethTest {
protected:
    void Observations(int key, const std::string& text) {
        conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = :O WHERE SEQUENCIAL_NOTA_ENTRADA = :K",
                       {{"O", text}, {"K", key}});
    }
};

TEST_F(LayoutsTest, DestrovelDemoInvoice) {
    LoadDemo();
    Export(ex_imprime_nota_entrada_destrovel, 313);
    ExpectGolden("destrovel_313");
    EXPECT_EQ(UsoInterno(313), "I");
}

TEST_F(DestrovelTest, PelundaTwentyLinesPrintTheTwentyFirstIsRefused) {
    Observations(315, "");
    AddItems(315, 17);  // 20 items
    Export(ex_ImprimeNotaEntradaPelunda, 315);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(Cell(26, 11, 6), "100101");
    EXPECT_EQ(Cell(45, 11, 6), "100102");
    EXPECT_EQ(Cell(17, 89, 19), "Distrito Industrial");  // Pelunda prints the district
    AddItems(315, 1, 9500);
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 315");
    interaction_.Expect("A nota possui mais itens que o permitido!");
    EXPECT_THROW(Export(ex_ImprimeNotaEntradaPelunda, 315), rtl::EAbort);
    // The count stays at the one job of the print that fitted, since the sink was not emptied.
    EXPECT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(UsoInterno(315), "(null)");
}

TEST_F(DestrovelTest, ObservationsCountAgainstTheLimitInPiecesOf133) {
    Observations(313, std::string(300, 'o'));
    // 300 characters break into 133, 133 and 34. With 18 items that makes 21 lines, one too many.
    // Deleting one item below brings it to 20 and the print goes through.
    AddItems(313, 15);  // 18 items + 3 pieces = 21
    interaction_.Expect("A nota possui mais itens que o permitido!");
    EXPECT_THROW(Export(ex_imprime_nota_entrada_destrovel, 313), rtl::EAbort);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 9000");  // 17 items
    Export(ex_imprime_nota_entrada_destrovel, 313);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(Cell(45, 12, 6), "100102");  // the 17th item
    EXPECT_EQ(Cell(47, 22, 133), std::string(133, 'o'));
    EXPECT_EQ(Cell(49, 22, 40), std::string(34, 'o'));
    // 133 characters take one line, 134 two, the 400th is dropped.
    conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 9000");
    for (const auto& [length, lines] : std::vector<std::pair<int, int>>{{133, 1}, {134, 2}, {400, 3}}) {
        Observations(313, std::string(static_cast<size_t>(length), 'p'));
        sink_->Limpa();
        Export(ex_imprime_nota_entrada_destrovel, 313);
        int printed = 0;
        for (int n = 33; n <= 40; ++n) printed += Cell(n, 22, 1) == "p";
        EXPECT_EQ(printed, lines) << length;
    }
    // The last round's 400 characters fill three lines of 133, 399 in all. Asking for 134 shows
    // that the third line does not take the one left over.
    EXPECT_EQ(Cell(35, 22, 134), std::string(133, 'p'));
}

}  // namespace

// ---- Quenvarth, through Destrovel and Pelunda for company 3

namespace {

TEST_F(LayoutsTest, QuenvarthThroughDestrovelAndPelundaForCompany3) {
    LoadDemo();
    EXPECT_THROW(Export(ex_imprime_nota_entrada_destrovel, 321), rtl::EAbort);
    ExpectGolden("quenvarth_321");
    EXPECT_EQ(UsoInterno(321), "I");
    sink_->Limpa();
    // The second entry point must give the same page, so it is held against the same golden file.
    // Here too EAbort follows a finished print.
    EXPECT_THROW(Export(ex_ImprimeNotaEntradaPelunda, 321), rtl::EAbort);
    ExpectGolden("quenvarth_321");
}

TEST_F(DestrovelTest, QuenvarthLimitBillsAndObservations) {
    SetTitles(321, {{"B1", 1}, {"B2", 2}, {"B3", 3}});
    Observations(321, std::string(200, 'o'));
    // Three pieces because this form breaks at 80, not at the 133 of Destrovel: 200 characters are
    // 80, 80 and 40.
    AddItems(321, 15);  // 18 items + 3 pieces = 21 lines
    interaction_.Expect("A nota possui mais itens que o permitido!");
    EXPECT_THROW(Export(ex_imprime_nota_entrada_destrovel, 321), rtl::EAbort);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 9000");  // 17 items
    EXPECT_THROW(Export(ex_imprime_nota_entrada_destrovel, 321), rtl::EAbort);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(Cell(22, 1, 2), "B1");
    EXPECT_EQ(Cell(23, 1, 2), "B2");
    // The form has room for two bills. The third is left out without stopping the print.
    EXPECT_EQ(Cell(24, 1, 2), "");
    EXPECT_EQ(Cell(47, 11, 80), std::string(80, 'o'));
    EXPECT_EQ(Cell(49, 11, 80), std::string(40, 'o'));
    // 80 characters one line, 81 two.
    conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 9000");
    for (const auto& [length, second] : std::vector<std::pair<int, std::string>>{{80, ""}, {81, "o"}}) {
        Observations(321, std::string(static_cast<size_t>(length), 'o'));
        sink_->Limpa();
        EXPECT_THROW(Export(ex_ImprimeNotaEntradaPelunda, 321), rtl::EAbort);
        EXPECT_EQ(Cell(34, 11, 1), second) << length;
    }
}

}  // namespace

// ---- Sarnovel

namespace {

TEST_F(LayoutsTest, SarnovelDemoInvoiceShowsTheProposedNumber) {
    LoadDemo();
    Export(ex_imprime_nota_entrada_sarnovel, 312);
    ExpectGolden("sarnovel_312");
    EXPECT_EQ(UsoInterno(312), "I");
    // The number on the page is a proposal and is not written back: the invoice keeps its 4312.
    EXPECT_EQ(Stored("SELECT NOTA_ENTRADA FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 312"), "4312");
}

TEST_F(DestrovelTest, SarnovelNumbersAndItemLimit) {
    auto number = [&] { return Cell(4, 144, 6); };
    // Parameters on: the highest number of their species and series, plus 1.
    conn_->Execute("UPDATE ZEPRA_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 1, ESPECIE = 'NFE', SERIE = '2'");
    // Makes 301 the invoice whose number counts for species NFE and series 2. Its 4301 plus 1
    // gives the 004302 expected on the page.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET ESPECIE = 'NFE', SERIE = '2' WHERE SEQUENCIAL_NOTA_ENTRADA = 301");
    Export(ex_imprime_nota_entrada_sarnovel, 312);
    EXPECT_EQ(number(), "004302");
    // A reprint shows the invoice's own number.
    sink_->Limpa();
    // The print before has marked the invoice, and that mark makes this a reprint. The mark is
    // cleared again further down to get back to a first print.
    Export(ex_imprime_nota_entrada_sarnovel, 312);
    EXPECT_EQ(number(), "004312");
    // No parameters row: 000000.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 312");
    conn_->Execute("DELETE FROM ZEPRA_VEN.PARAMETROS");
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_sarnovel, 312);
    EXPECT_EQ(number(), "000000");
    // 13 items print on 19 to 31, 14 are refused; 250 characters: three lines of 80.
    AddItems(312, 10);
    Observations(312, std::string(250, 'z'));
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_sarnovel, 312);
    EXPECT_EQ(Cell(31, 2, 6), "100102");
    // This is the third piece, and asking for 81 characters shows it stops at 80. The 13 items
    // print together with three lines of observations, so here the observations do not count
    // against the item limit.
    EXPECT_EQ(Cell(35, 7, 81), std::string(80, 'z'));
    AddItems(312, 1, 9500);
    interaction_.Expect("A nota possui mais itens que o permitido!");
    sink_->Limpa();
    EXPECT_THROW(Export(ex_imprime_nota_entrada_sarnovel, 312), rtl::EAbort);
    EXPECT_EQ(sink_->Trabalhos(), 0);
}

}  // namespace

// ---- Belvixa

namespace {

TEST_F(LayoutsTest, BelvixaDemoInvoice) {
    LoadDemo();
    Export(ex_imprime_nota_entrada_belvixa, 317);
    ExpectGolden("belvixa_317");
    EXPECT_EQ(UsoInterno(317), "I");
    // The set-up dialog once at the start of every print, the first included.
    EXPECT_EQ(dialogs_.SetupShown.size(), 1u);
    // The tag records that the component was set up, but it does not spare the next print its
    // dialog: the count goes to 2 below.
    EXPECT_EQ(rd_.Tag, 1);
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_belvixa, 317);
    EXPECT_EQ(dialogs_.SetupShown.size(), 2u);
}

TEST_F(DestrovelTest, BelvixaBoxItemsAndSetUp) {
    auto box = [&] { return Cell(8, 119, 2); };
    // The box is crossed for the types 2 and 3 and stays empty for 1 and 4, so both sides of the
    // range are tried.
    for (const auto& [tipo, xx] : std::vector<std::pair<int, std::string>>{{2, "XX"}, {3, "XX"}, {1, ""}, {4, ""}}) {
        conn_->Execute("UPDATE ZEPRA_VEN.PARAMETROS SET IMPRIME_TIPO_NOTA = :T", {{"T", tipo}});
        sink_->Limpa();
        Export(ex_imprime_nota_entrada_belvixa, 317);
        EXPECT_EQ(box(), xx) << tipo;
    }
    // Zero values print too; 13 items on 28-40, the 14th refused.
    conn_->Execute("UPDATE ZEPRA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 0, VALOR_UNITARIO = 0, VALOR_TOTAL = 0 "
                   "WHERE SEQUENCIAL_NOTA_ENTRADA = 317 AND CODIGO_MATERIAL = '200310'");
    // Makes 13 items: eleven of the first material on 28 to 38, the zeroed one on 39 and the last
    // on 40.
    AddItems(317, 10);
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_belvixa, 317);
    EXPECT_EQ(Cell(39, 110, 3), "000");
    EXPECT_EQ(Cell(39, 122, 10), "      0,00");
    EXPECT_EQ(Cell(40, 6, 6), "100102");
    AddItems(317, 1, 9500);
    interaction_.Expect("A nota possui mais itens que o permitido!");
    sink_->Limpa();
    EXPECT_THROW(Export(ex_imprime_nota_entrada_belvixa, 317), rtl::EAbort);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    // A cancelled set-up at the start prints nothing and leaves the invoice unmarked.
    conn_->Execute("DELETE FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA >= 9000");
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 317");
    // Queues a cancelled set-up. This entry point then returns quietly, whereas Quimbaral throws
    // EAbort for the same answer.
    dialogs_.SetupAnswers.push_back([](textprint::TDadosSetup&) { return false; });
    Export(ex_imprime_nota_entrada_belvixa, 317);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    EXPECT_EQ(UsoInterno(317), "(null)");
    EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
}

}  // namespace

// ---- Zentravo and Turvanox

namespace {

TEST_F(LayoutsTest, ZentravoDemoInvoice) {
    LoadDemo();
    Export(ex_imprime_nota_entrada_zentravo, 314);
    ExpectGolden("zentravo_314");
    EXPECT_TRUE(rd_.OpcoesPreview.Preview);
    EXPECT_EQ(UsoInterno(314), "I");
}

TEST_F(DestrovelTest, ZentravoAndTurvanoxLimitsObservationsAndTheHostsCarrier) {
    AddItems(314, 8);  // 11 items
    // These observations are broken at their line feeds and not at a fixed width. The empty line
    // between the two texts is kept, so "tres" stands on 38 and not on 37.
    Observations(314, "um\n\ntres\n");
    Export(ex_imprime_nota_entrada_zentravo, 314);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(Cell(35, 2, 6), "100102");
    EXPECT_EQ(Cell(36, 8, 2), "um");
    EXPECT_EQ(Cell(37, 1, 20), "");
    EXPECT_EQ(Cell(38, 8, 4), "tres");
    AddItems(314, 1, 9500);
    interaction_.Expect("A nota possui mais itens que o permitido!");
    EXPECT_THROW(Export(ex_imprime_nota_entrada_zentravo, 314), rtl::EAbort);
    EXPECT_EQ(sink_->Trabalhos(), 1);
    // Turvanox: 20 items on 32-51; the quantity over the unit at 100.
    AddItems(316, 17, 9600);
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_turvanox, 316);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    EXPECT_EQ(Cell(51, 1, 6), "100102");
    // The quantity over the unit at 100, its leading blanks leaving the
    // unit: the demo item's 10 among the 17 added of the same material,
    // which stand in the order the engine gives rows of one name.
    std::vector<std::string> quantities;
    for (int line = 32; line <= 51; ++line) quantities.push_back(Cell(line, 100, 10));
    EXPECT_EQ(std::count(quantities.begin(), quantities.end(), "CB   10,00"), 1);
    EXPECT_EQ(std::count(quantities.begin(), quantities.end(), "CB    1,00"), 17);
    EXPECT_EQ(Cell(17, 90, 10), "Zona Rural");
    // Without the invoice's carrier the host row's names it; none: no page.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 316");
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 316");
    // Reads the host's row again after the update. Until then the form would still hold the
    // carrier it was opened with and could name it in place of the invoice's.
    form_->Abrir();
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_turvanox, 316);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    EXPECT_EQ(UsoInterno(316), "(null)");
}

}  // namespace

// ---- Quimbaral

namespace {

// Uses Kestravoni's fixture for its helpers, since the number comes from the same sequence table
// and goes into the same ledger.
TEST_F(KestravoniTest, QuimbaralNumbersOnItsFirstPrintOnly) {
    Export(ex_imprime_nota_entrada_quimbaral, 318);
    ASSERT_EQ(sink_->Paginas().size(), 1u);
    EXPECT_EQ(Invoice("NOTA_ENTRADA", 318), "4521");
    EXPECT_EQ(Invoice("USO_INTERNO", 318), "I");
    EXPECT_EQ(LedgerDocuments(318), "4521-4521/3");
    EXPECT_EQ(form_->NotaEntrada().FieldAsFloat("NOTA_ENTRADA"), 4521);
    EXPECT_EQ(rtl::Copy(PageLine(0, 22), 1, 6), "100101");
    EXPECT_EQ(rtl::Copy(PageLine(0, 22), 91, 6), "   12%");
    EXPECT_EQ(rtl::Copy(PageLine(0, 28), 20, 26), "Gado vistoriado na origem.");  // 27 + P
    EXPECT_EQ(rtl::Copy(PageLine(0, 2), 75, 2), "XX");
    // A reprint writes nothing; a cancelled set-up is the silent abort.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 7000 WHERE CODIGO_EMPRESA = 1");
    sink_->Limpa();
    Export(ex_imprime_nota_entrada_quimbaral, 318);
    // A reprint that took a number would have left 7001 here.
    EXPECT_EQ(Numbering(1), "7000");
    EXPECT_EQ(sink_->Trabalhos(), 1);
    dialogs_.SetupAnswers.push_back([](textprint::TDadosSetup&) { return false; });
    sink_->Limpa();
    EXPECT_THROW(Export(ex_imprime_nota_entrada_quimbaral, 318), rtl::EAbort);
    EXPECT_EQ(sink_->Trabalhos(), 0);
    EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
}

TEST_F(KestravoniTest, QuimbaralCancelledSetUpNumbersNothingAndFifteenItemsCarry) {
    // Cancelled on the very first print, to show the order of steps: the set-up comes before the
    // numbering, so the invoice stays unmarked and the sequence stays at 4520.
    dialogs_.SetupAnswers.push_back([](textprint::TDadosSetup&) { return false; });
    EXPECT_THROW(Export(ex_imprime_nota_entrada_quimbaral, 318), rtl::EAbort);
    EXPECT_EQ(Invoice("USO_INTERNO", 318), "(null)");
    EXPECT_EQ(Numbering(1), "4520");
    AddItems(318, 12);  // 15 items
    Export(ex_imprime_nota_entrada_quimbaral, 318);
    ASSERT_EQ(sink_->Paginas().size(), 2u);
    EXPECT_EQ(rtl::Copy(PageLine(0, 36), 28, 13), "A TRANSPORTAR");
    EXPECT_EQ(rtl::Copy(PageLine(0, 42), 8, 6), "******");
    EXPECT_EQ(rtl::Copy(PageLine(1, 23), 1, 13), "DE TRANSPORTE");
    EXPECT_EQ(rtl::Copy(PageLine(1, 24), 1, 6), "100102");
}

}  // namespace
