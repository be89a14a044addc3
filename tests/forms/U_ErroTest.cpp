// The error dialog as the application's exception handler: the server's
// translation with the raw text kept, the raw text when the server cannot
// be asked, the copy of the technical information, and the "CTB_ONLINE"
// path with the inconsistency grid, its report and the emptying block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "forms/U_Erro.h"
#include "forms/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/DBTables.h"
#include "platform/db/Functions.h"
#include "platform/report/Devices.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "server/Database.h"
#include "server/Packages.h"
#include "server/Schema.h"
#include "tests/report/ReportTestSupport.h"

using namespace ui;

namespace {

// The session clock is pinned to this moment, so what is derived from the current date has a known
// value: the report's period reads 20/05/2024, and a row dated 3:15:42 later falls at 12:45:42.
const rtl::TDateTime Hoje = rtl::EncodeDate(2024, 5, 20) + rtl::EncodeTime(9, 30, 0, 0);

// Each test gets its own in-memory database, error dialog and call counters. F_Erro is a global of
// the application, so SetUp creates it and TearDown gives it back, while the other objects are
// members and go with the fixture.
class U_ErroTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server packages, with the two inconsistency procedures counted.
        auto registry = std::make_shared<db::FunctionRegistry>();
        // The packages have to be registered before Conta runs, because Conta looks each procedure
        // up by name and wraps what it finds.
        server::RegisterPackages(*registry);
        Conta(*registry, "ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", gravacoes);
        Conta(*registry, "ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", zeragens);
        auto options = server::Options("");
        // The registry with the counting wrappers goes into the options before the connection is
        // opened from them.
        options.Functions = registry;
        connection = db::Connection::OpenMemory(options);
        server::CreateSchema(*connection);
        server::PrepareSession(*connection);
        connection->SetClock([] { return Hoje; });
        // Company 1 is the one the rows of Pendente belong to. Its name is stored in mixed case,
        // while the report header is expected to show it in capitals.
        connection->Execute("insert into zepra_fis.empresa (codigo_empresa, razao_social) values (1, 'Frigorífico Boa Carne')");

        database.reset(Create<db::TDatabase>(nullptr));
        database->SetDatabaseName("Data_Base");
        // The database component gets a plain pointer; the connection stays owned by the fixture
        // and has to outlive the component.
        database->SetHandle(connection.get());
        F_Erro = Create<TF_Erro>(nullptr);
    }
    void TearDown() override {
        // The dialog is freed while the fixture's database and script still exist, since members
        // are destroyed only after TearDown. Clearing the global keeps a dangling pointer from
        // reaching the next test.
        F_Erro->Free();
        F_Erro = nullptr;
    }

    // Replaces a registered procedure with one of the same name that counts the call and then runs
    // the original, so the server's behaviour stays the same. The counter is shared between the
    // fixture and the closure, so neither depends on the other's lifetime.
    static void Conta(db::FunctionRegistry& registry, const std::string& name, std::shared_ptr<int>& counter) {
        counter = std::make_shared<int>(0);
        // The original is copied out before the name is registered again; the closure keeps that
        // copy and so does not end up calling itself.
        auto original = registry.Find(name)->Proc;
        registry.RegisterProcedure(name, [original, counter](db::Session& s, std::vector<db::ProcArg>& a) {
            // Counted before the call, so a call that throws is counted as well.
            ++*counter;
            original(s, a);
        });
    }

    // Stores one inconsistency row for company 1. Document and description are built from the key,
    // so "A-1" gives the document "NF A-1"; tests vary only key, date and kind.
    void Pendente(const std::string& chave, rtl::TDateTime data, const std::string& especie) {
        server::InconsistenciaContabil i;
        i.CodigoEmpresa = 1;
        i.Data = data;
        i.Chave = chave;
        i.Especie = especie;
        i.Documento = "NF " + chave;
        i.DescricaoErro = "Conta contábil não encontrada para " + chave;
        server::RegistraInconsistenciaContabil(connection->GetSession(), i);
    }

    // Counts the rows still stored, to show whether the table was emptied. A count without
    // grouping yields exactly one row, even for an empty table, so a single Next is enough.
    int Inconsistencias() {
        auto st = connection->Prepare("select count(*) from zepra_fis.inconsistencia_contabilizacao");
        st->Execute();
        st->Next();
        return static_cast<int>(st->ColumnValue(0).AsInt64());
    }

    // Hands the error to the dialog as the application does; the dialog's
    // text is read and OK clicked when it shows.
    std::string Mostra(const std::string& mensagem) {
        // Stays in place when the dialog never opens, so the caller's comparison fails with a text
        // that says why.
        std::string texto = "(not shown)";
        // The handler has to be in place before Translate, which shows the dialog modally and runs
        // the handler inside that call. The text is therefore filled in by the time Translate
        // returns.
        script.OnModal("F_Erro", [&](TForm& f) {
            texto = static_cast<TF_Erro&>(f).Memo1->Text();
            Person::Click(static_cast<TF_Erro&>(f).SpeedButton1);
        });
        F_Erro->Translate(nullptr, rtl::Exception(mensagem));
        return texto;
    }

    // Set by Conta during SetUp; before that they are null, so they may be dereferenced only in
    // the test bodies.
    std::shared_ptr<int> gravacoes, zeragens;
    std::shared_ptr<db::Connection> connection;
    // Declared after the connection and so destroyed before it, which keeps the plain handle valid
    // for the component's whole life.
    TOwned<db::TDatabase> database;
    TScriptedInteraction script;
};

}  // namespace

TEST_F(U_ErroTest, ShowsTheServersTextAndKeepsTheRawOne) {
    struct Caso {
        std::string Mensagem, Mostrada;
    };
    // The cases cover a constraint error replaced by a friendly sentence, an application error
    // that loses only its "ORA-20001: " prefix, and a text without a server code that passes
    // unchanged.
    const Caso casos[] = {
        {"ORA-00001: unique constraint (ZEPRA_VEN.PK_PRODUTO) violated",
         "Registro já cadastrado. Verifique os dados informados."},
        {"ORA-20001: Produto bloqueado", "Produto bloqueado"},
        {"Falha inesperada", "Falha inesperada"},
        // The test is case-sensitive: this goes through the translation.
        {"ORA-20001: erro ctb_online na contabilização", "erro ctb_online na contabilização"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Mensagem);
        EXPECT_EQ(Mostra(c.Mensagem), c.Mostrada);
        // Whatever the dialog displays, the untouched message has to remain available for the
        // technical copy.
        EXPECT_EQ(F_Erro->sMensagemTecnica, c.Mensagem);
    }
    // Checked after the loop, so the zeros hold for all the cases together: none of them took the
    // accounting path.
    EXPECT_EQ(*gravacoes, 0);
    EXPECT_EQ(*zeragens, 0);
    EXPECT_EQ(F_Erro->Caption(), "Mensagem");
    EXPECT_EQ(F_Erro->BorderStyle(), TFormBorderStyle::bsNone);
}

TEST_F(U_ErroTest, WithoutTheServerTheRawMessageIsShown) {
    database.reset();  // no "Data_Base" any more
    // With no database to ask, the displayed text and the technical text are the same raw message.
    EXPECT_EQ(Mostra("ORA-03113: end-of-file on communication channel"),
              "ORA-03113: end-of-file on communication channel");
    EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-03113: end-of-file on communication channel");
}

TEST_F(U_ErroTest, CopiesTheShownAndTheTechnicalMessage) {
    // Called only to fill the dialog's two messages. The dialog is already closed when the menu
    // item is chosen, so the form has to keep both texts after closing.
    Mostra("ORA-00001: unique constraint violated");
    Person::ChooseMenu(F_Erro->Copiarinformaestcnicas1);
    EXPECT_EQ(Clipboard()->AsText(),
              "****** Mensagem Exibida ******\n"
              "Registro já cadastrado. Verifique os dados informados.\n"
              "\n"
              "****** Mensagem Técnica ******\n"
              "ORA-00001: unique constraint violated\n");
}

TEST_F(U_ErroTest, AccountingFailureWithoutRowsShowsNothingAndStillEmpties) {
    // No scripted dialog: anything shown would fail the test.
    F_Erro->Translate(nullptr, rtl::Exception("ORA-20100: CTB_ONLINE lançamento não contabilizado"));
    EXPECT_TRUE(script.ModalShows().empty());
    // Recording and emptying each run exactly once even though there was no row to show.
    EXPECT_EQ(*gravacoes, 1);
    EXPECT_EQ(*zeragens, 1);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

TEST_F(U_ErroTest, AccountingFailureShowsTheInconsistenciesThenEmptiesThem) {
    // The rows go in out of order on purpose, with two sharing a date, so that both sort keys are
    // needed to get the expected sequence.
    Pendente("B-2", Hoje, "NFE");
    Pendente("A-1", rtl::EncodeDate(2024, 5, 18), "NFS");
    Pendente("C-3", Hoje, "CTE");
    std::vector<std::string> chaves;
    std::string rodape, cabecalho;
    // Everything about the form is read inside the handler, because the form no longer exists once
    // Translate returns.
    script.OnModal("F_ProcessarContabilizacaoInconsistencia", [&](TForm& f) {
        auto& form = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        EXPECT_EQ(form.Caption(), "Inconsistências Contábeis");
        auto* view = form.cxGrid1DBTableView1;
        for (int i = 0; i < view->ViewData().RecordCount(); ++i)
            chaves.push_back(view->ViewData().Records(i)->DisplayTexts(form.cxGrid1DBTableView1CHAVE->Index()));
        rodape = view->FooterText(form.cxGrid1DBTableView1CODIGO_EMPRESA);
        // The report's header shows the company and the period.
        const auto& pages = form.Relatorio.Prepare();
        // Guards the access to the first page. Inside a lambda it leaves only the handler, not the
        // test.
        ASSERT_GE(pages.PageCount(), 1);
        auto texts = pages.Pages[0].Texts();
        // Each text is enclosed in bars, so a later search for "|text|" matches a whole text and
        // not part of a longer one.
        cabecalho = "|";
        for (const auto& t : texts) cabecalho += t + "|";
        // Printing sends the report to the printer (spooled as a PDF here).
        Person::Click(form.B_Imprime);
        EXPECT_EQ(form.Relatorio.DeviceType, report::dtPrinter);
        Person::Click(form.B_Sair);
    });
    // The process id in the folder name keeps test processes running at the same time from
    // counting each other's files.
    const auto spool = std::filesystem::temp_directory_path() / ("zepra-erro-spool-" + std::to_string(::getpid()));
    auto& impressoras = report::PrinterSettings();
    // The settings are shared by the process, so a copy is taken here and put back right after
    // Translate.
    const report::TPrinterSettings antes = impressoras;
    impressoras.UseCups = false;
    impressoras.SpoolFolder = spool.string();
    F_Erro->Translate(nullptr, rtl::Exception("CTB_ONLINE"));
    impressoras = antes;
    int impressos = 0;
    // Only non-empty PDF files count, and they have to be counted before the folder is removed.
    for (const auto& f : std::filesystem::directory_iterator(spool))
        if (f.path().extension() == ".pdf" && f.file_size() > 0) ++impressos;
    std::filesystem::remove_all(spool);
    EXPECT_EQ(impressos, 1);
    // The grid is the only dialog shown; the error dialog itself stays closed on this path.
    EXPECT_EQ(script.ModalShows(), std::vector<std::string>{"F_ProcessarContabilizacaoInconsistencia"});
    // Ordered by date, then kind.
    EXPECT_EQ(chaves, (std::vector<std::string>{"A-1", "C-3", "B-2"}));
    EXPECT_EQ(rodape, "Total:3");
    EXPECT_NE(cabecalho.find("|Relação Inconsistências Contabilização|"), std::string::npos) << cabecalho;
    EXPECT_NE(cabecalho.find("|FRIGORÍFICO BOA CARNE|"), std::string::npos) << cabecalho;
    // Both ends are the clock's day although A-1 dates from 18 May, so the period is not taken
    // from the rows.
    EXPECT_NE(cabecalho.find("|20/05/2024 a 20/05/2024|"), std::string::npos) << cabecalho;
    EXPECT_NE(cabecalho.find("|Zepra - Sistemas Corporativos - RB|"), std::string::npos) << cabecalho;
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(Inconsistencias(), 0);
    EXPECT_EQ(*zeragens, 1);
}

// Each column of the inconsistency report holds its widest value or folds
// it: a date with its time and a 44-digit key read back whole from the
// PDF, no text over another, none past the margins.
TEST_F(U_ErroTest, TheReportsColumnsHoldOrFoldTheirWidestValues) {
    const std::string Chave = "35261212345678000190550010000012341000012345";
    // 09:30:00 plus 03:15:42 gives 12:45:42, a date whose time part is not zero and has to fit in
    // the column too.
    Pendente(Chave, Hoje + rtl::EncodeTime(3, 15, 42, 0), "NFE");
    Pendente("A-1", rtl::EncodeDate(2024, 5, 18), "NFS");
    std::string arquivo;
    reporttest::ScratchDir dir;
    script.OnModal("F_ProcessarContabilizacaoInconsistencia", [&](TForm& f) {
        auto& form = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        form.Relatorio.DeviceType = report::dtPDFFile;
        // The path is also kept outside the handler; if the form never opens it stays empty and
        // the assertion after Translate stops the test.
        form.Relatorio.TextFileName = arquivo = dir.Path("inconsistencias.pdf");
        form.Relatorio.Print();
        Person::Click(form.B_Sair);
    });
    F_Erro->Translate(nullptr, rtl::Exception("CTB_ONLINE"));
    ASSERT_FALSE(arquivo.empty());
    EXPECT_EQ(reporttest::PdfLayoutFaults(arquivo, report::MmToPoints(10)), "");
    std::string texto = reporttest::PdfText(arquivo);
    // A folded key is broken over several lines in the extracted text, so spaces and line ends are
    // removed before looking for all 44 digits in a row.
    texto.erase(std::remove_if(texto.begin(), texto.end(), [](char c) { return c == ' ' || c == '\n'; }), texto.end());
    EXPECT_NE(texto.find(Chave), std::string::npos) << reporttest::PdfText(arquivo);
    EXPECT_NE(reporttest::PdfText(arquivo).find("12:45"), std::string::npos) << reporttest::PdfText(arquivo);
}

TEST_F(U_ErroTest, FailureWhileShowingTheReportStillEmptiesAndIsShown) {
    Pendente("A-1", Hoje, "NFE");
    // The exception leaves the grid's modal display, so Translate meets a second failure while
    // handling the first.
    script.OnModal("F_ProcessarContabilizacaoInconsistencia",
                   [](TForm&) { throw rtl::Exception("Falha ao mostrar o relatório"); });
    std::string texto;
    script.OnModal("F_Erro", [&](TForm& f) {
        texto = static_cast<TF_Erro&>(f).Memo1->Text();
        f.SetModalResult(mrOk);
    });
    // Translate is itself the exception handler, so the second failure has to end in the dialog
    // and not escape to the caller.
    EXPECT_NO_THROW(F_Erro->Translate(nullptr, rtl::Exception("ORA-20100: CTB_ONLINE")));
    // The dialog shows the new failure, not the accounting message that started the path.
    EXPECT_EQ(texto, "Falha ao mostrar o relatório");
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(Inconsistencias(), 0);
    EXPECT_EQ(*zeragens, 1);
}
