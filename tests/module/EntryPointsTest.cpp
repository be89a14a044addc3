// The library's entry points linked into the test: the session hand-over
// with its language and parameters, the error dialog as the application's
// handler, the clock check of the form show, and LibExit's release order
// with the host's connection left open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/U_Datamodule_Library.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/C_PesquisaGlobal5Report.h"
#include "forms/U_Erro.h"
#include "forms/U_Relatorio_Default.h"
#include "host/HostSession.h"
#include "module/Library.h"
#include "platform/db/Connection.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/Translation.h"
#include "platform/ui/cxLibrary.h"
#include "products/U_Produtos.h"
#include "server/Database.h"

using namespace ui;

namespace {

// Records, in order, the names of the components freed while it watches them.
class TObservador : public TComponent {
public:
    // It has no owner, so no other component frees it; the tests keep it on the stack.
    TObservador() : TComponent(nullptr) {}
    void Observa(TComponent* c) { FreeNotification(c); }
    std::vector<std::string> Liberados;

protected:
    // The name is copied while the component is going away, since the pointer is of no use
    // afterwards. opRemove is the operation sent when a component is freed.
    void Notification(TComponent* c, TOperation operation) override {
        TComponent::Notification(c, operation);
        if (operation == TOperation::opRemove) Liberados.push_back(c->Name());
    }
};

// A screen of the module's kind, shown through MostraFormulario.
class TTela : public TForm {
public:
    // F_Tela is the name the script's modal handler and the expected list of freed components go
    // by.
    explicit TTela(TComponent* owner) : TForm(owner) { SetDesignName("F_Tela"); }
};

// Counts the rows of any name, so a test sees both what DBSync deleted and what it left.
int LinhasSessao(db::Connection& c) {
    auto st = c.Prepare("select count(*) from zepra.zepra_session");
    st->Execute();
    st->Next();
    return static_cast<int>(st->ColumnValue(0).AsInt64());
}

class EntryPoints : public ::testing::Test {
protected:
    // Each test starts with a database of its own and a library that has not yet been given it;
    // DBSync makes that link.
    void SetUp() override {
        connection = server::OpenMemory();
        InicializaBiblioteca();
    }
    void TearDown() override {
        if (BibliotecaAtiva()) LibExit();
        // As at unload: what LibExit leaves (F_PesquisaGlobal5Report) goes too.
        FinalizaBiblioteca();
        // Undoes the fixed clock of the modal test, also when an assertion ended that test early.
        rtl::ResetClock();
    }
    void Sincroniza(const std::vector<zepra::SessionParameter>& linhas = {}) {
        // The rows must be there before DBSync, which reads and deletes them. With no rows given,
        // the session starts without parameters.
        zepra::WriteSessionRows(*connection, linhas);
        DBSync(nullptr, connection.get(), nullptr);
    }
    int Idioma() const { return DataModule_Library->siLangDispatcher_Main->ActiveLanguage(); }
    rtl::TStrings& Parametros() const { return DataModule_Library->Database1->Params(); }

    // The library gets only the raw pointer, so the fixture keeps the connection alive. As a
    // member it outlasts TearDown, and with it LibExit.
    std::shared_ptr<db::Connection> connection;
    TScriptedInteraction script;
};

}  // namespace

TEST_F(EntryPoints, LoadCreatesTheSharedObjectsUnconnected) {
    const std::vector<TComponent*> criados = {F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                              F_PesquisaGlobal5Report, F_Erro, DataModule_Library};
    for (TComponent* c : criados) {
        // A fatal check, because the next lines dereference the pointer.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Owner(), Application) << c->Name();
        if (auto* f = dynamic_cast<TForm*>(c)) {
            EXPECT_FALSE(f->Visible()) << c->Name();
        }
    }
    EXPECT_TRUE(dxInitialized());
    EXPECT_EQ(rtl::FormatSettings.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_FALSE(DataModule_Library->Database1->Connected());
    EXPECT_EQ(Idioma(), 1);
}

TEST_F(EntryPoints, ListingsReadTheCompanyLogoUntilLibExit) {
    // Replaced before Sincroniza, while the library does not yet hold the fixture's first
    // connection.
    connection = server::OpenMemory(true);  // company 1 of the demo has a logo
    Sincroniza();
    // Tested as a function object first: calling an empty one would end the test with an
    // exception.
    ASSERT_TRUE(ObtemLogotipoEmpresa);
    const std::string Logo = ObtemLogotipoEmpresa();
    ASSERT_GE(Logo.size(), 8u);
    // A PNG file starts with an eight-byte signature whose letters PNG follow one leading byte,
    // hence the offset of 1.
    EXPECT_EQ(Logo.substr(1, 3), "PNG");
    LibExit();
    EXPECT_FALSE(ObtemLogotipoEmpresa);
}

TEST_F(EntryPoints, LanguageComesFromTheSessionRows) {
    struct Caso {
        std::vector<zepra::SessionParameter> Linhas;
        int Idioma;
    };
    // The cases share one library and run in this order, so each starts from the language the one
    // before left. 7 after 3 must give 1: an unusable number sets the first language and does not
    // keep the current one.
    const Caso casos[] = {
        {{{"LANGUAGE", "2"}}, 2},
        {{{"LANGUAGE", "3"}, {"USER NAME", "zepra"}}, 3},
        {{{"USER NAME", "zepra"}}, 1},
        {{{"LANGUAGE", "x"}}, 1},
        {{}, 1},
        // After a session in English, a number out of range is the first language.
        {{{"LANGUAGE", "3"}}, 3},
        {{{"LANGUAGE", "7"}}, 1},
        {{{"LANGUAGE", "3"}}, 3},
        {{{"LANGUAGE", "0"}}, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Linhas.empty() ? "no rows" : c.Linhas.front().second);
        Sincroniza(c.Linhas);
        EXPECT_EQ(Idioma(), c.Idioma);
        // LANGUAGE counts as a parameter like the others: the second case has two rows and leaves
        // two parameters.
        EXPECT_EQ(Parametros().Count(), static_cast<int>(c.Linhas.size()));
        EXPECT_EQ(LinhasSessao(*connection), 0);  // read and deleted
    }
}

TEST_F(EntryPoints, ParametersAreTheRowsInTheirOrder) {
    // Rows written out of order, and one that is not the host's.
    connection->Execute("insert into zepra.zepra_session (name, c_value, n_value) values ('*BDE*USER NAME', 'zepra', 2)");
    // The third column gives the order: this row, written second with 1, comes before USER NAME
    // with 2. The prefix *BDE* marks the host's rows and is dropped from the parameter's name.
    connection->Execute("insert into zepra.zepra_session (name, c_value, n_value) values ('*BDE*SERVER NAME', 'ZEPRA', 1)");
    connection->Execute("insert into zepra.zepra_session (name, c_value, n_value) values ('OUTRO', 'x', 0)");
    DBSync(nullptr, connection.get(), nullptr);
    // Fatal, since the two lines below index the list.
    ASSERT_EQ(Parametros().Count(), 2);
    EXPECT_EQ(Parametros()[0], "SERVER NAME=ZEPRA");
    EXPECT_EQ(Parametros()[1], "USER NAME=zepra");
    EXPECT_EQ(LinhasSessao(*connection), 1);  // only the host's rows are deleted
}

TEST_F(EntryPoints, SecondDBSyncWithoutRowsEmptiesTheParameters) {
    Sincroniza({{"LANGUAGE", "2"}, {"DEFAULT COMPANY", "3"}});
    EXPECT_EQ(Parametros().Count(), 2);
    EXPECT_EQ(Idioma(), 2);
    Sincroniza();
    EXPECT_EQ(Parametros().Count(), 0);
    EXPECT_EQ(Idioma(), 1);
    // The module's queries run on the host's session.
    auto q = std::make_unique<db::TQuery>(nullptr);
    // The LibExit test writes this name as Data_Base; either spelling finds the same database.
    q->SetDatabaseName("data_base");
    q->SQL().Add("select count(*) n from zepra.zepra_session");
    q->Open();
    EXPECT_EQ(q->FieldByName("N")->AsInteger(), 0);
}

TEST_F(EntryPoints, HandleOfAnotherSessionIsRefused) {
    // The connection is already the handle of a database of another session.
    TOwned<db::TSession> outra(Create<db::TSession>(nullptr, "Outra"));
    // Declared after the session it belongs to, so it is destroyed first.
    TOwned<db::TDatabase> banco(Create<db::TDatabase>(nullptr));
    banco->SetSessionName("Outra");
    banco->SetDatabaseName("Outro_Banco");
    // Ties the connection to the session Outra, which is what makes the DBSync below throw.
    banco->SetHandle(connection.get());
    zepra::WriteSessionRows(*connection, {{"LANGUAGE", "2"}});
    try {
        DBSync(nullptr, connection.get(), nullptr);
        FAIL() << "the handle was taken";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Database handle owned by a different session"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Idioma(), 1);
    // The row written above is still there, so the refusal comes before the session rows are read
    // or deleted.
    EXPECT_EQ(LinhasSessao(*connection), 1);  // nothing was read
}

TEST_F(EntryPoints, ErrorsOfHandlersReachTheErrorDialog) {
    Sincroniza();
    std::string mostrado;
    // Runs while the dialog is up: the text is copied first, then the click lets the modal show
    // end.
    script.OnModal("F_Erro", [&](TForm& f) {
        mostrado = static_cast<TF_Erro&>(f).Memo1->Text();
        Person::Click(static_cast<TF_Erro&>(f).SpeedButton1);
    });
    Application->HandleException(nullptr, std::make_exception_ptr(rtl::Exception("ORA-00001: unique constraint")));
    EXPECT_EQ(mostrado, "Registro já cadastrado. Verifique os dados informados.");
    // The user reads the translated text, while the original message stays on the form.
    EXPECT_EQ(F_Erro->sMensagemTecnica, "ORA-00001: unique constraint");
    // The silent abort shows nothing.
    Application->HandleException(nullptr, std::make_exception_ptr(rtl::EAbort("Operation aborted")));
    // Still the one show of the first exception; EAbort added none.
    EXPECT_EQ(script.ModalShows().size(), 1u);
}

TEST_F(EntryPoints, ModalShowChecksTheServerClock) {
    Sincroniza();
    const rtl::TDateTime local = rtl::EncodeDate(2024, 3, 15) + rtl::EncodeTime(10, 0, 0, 0);
    // The local clock stands still, so the difference to the server is exactly the one of the
    // case.
    rtl::SetClock([local] { return local; });
    struct Caso {
        int Segundos;  // server clock minus local clock
        bool Mostra;
    };
    // The limit is three hours, 3 * 3600 = 10800 seconds, in both directions and inclusive: 10800
    // still shows the form, 10801 brings the warning.
    const Caso casos[] = {{0, true}, {10800, true}, {-10800, true}, {10801, false}, {-10801, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Segundos);
        // A TDateTime counts days, so seconds are divided by 86400: 10800 gives 0.125. The divisor
        // is a double, as an integer division would give 0 for these cases.
        connection->SetClock([local, s = c.Segundos] { return local + s / 86400.0; });
        TObservador observador;
        auto* tela = Create<TTela>(Application);
        // Must come before the show, because MostraFormulario frees the form before it returns,
        // and tela is not to be used after that.
        observador.Observa(tela);
        if (c.Mostra)
            script.OnModal("F_Tela", [](TForm& f) { f.SetModalResult(mrOk); });
        else
            script.Expect("Data/hora do servidor é muito diferente do computador local.");
        MostraFormulario(tela, true);
        // The form is freed in both outcomes, shown or refused.
        EXPECT_EQ(observador.Liberados, std::vector<std::string>{"F_Tela"});
        EXPECT_EQ(script.Pending(), 0);
    }
    // One warning each for 10801 and -10801.
    ASSERT_EQ(script.Dialogs().size(), 2u);
    EXPECT_EQ(script.Dialogs()[0].Request.Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(script.Dialogs()[0].Request.Buttons, mbOK);
}

TEST_F(EntryPoints, ModelessShowLeavesTheFormOpen) {
    Sincroniza();
    // With this clock a modal show would be refused.
    connection->SetClock([] { return rtl::EncodeDate(2000, 1, 1); });  // far off: not checked modeless
    auto* tela = Create<TTela>(Application);
    MostraFormulario(tela, false);
    EXPECT_TRUE(tela->Visible());
    tela->Close();
    EXPECT_FALSE(tela->Visible());
    EXPECT_FALSE(Application->Terminated());
    // A modeless form is only hidden by Close, so the test frees it itself.
    tela->Free();
}

// ---- product registration ----
TEST_F(EntryPoints, ProductListOpensModelessOrModal) {
    connection = server::OpenMemory(true);
    Sincroniza();
    // Modeless twice: two lists, F_Produtos the newer; closing hides it.
    Ex_F_Produtos(nullptr, false);
    // Kept aside because the second call points F_Produtos at the newer list.
    TF_Produtos* primeira = F_Produtos;
    ASSERT_NE(primeira, nullptr);
    EXPECT_TRUE(primeira->Visible());
    EXPECT_EQ(primeira->Owner(), Application);
    Ex_F_Produtos(nullptr, false);
    EXPECT_NE(F_Produtos, primeira);
    F_Produtos->Close();
    EXPECT_FALSE(F_Produtos->Visible());
    EXPECT_FALSE(Application->Terminated());
    // Modal: shown, then freed.
    TObservador observador;
    // (Named F_Produtos_2: two lists of that name exist already.)
    script.OnModal("TF_Produtos", [&](TForm& f) {
        // The modal list is created and freed inside Ex_F_Produtos, so this handler is the place
        // where the test can reach it.
        observador.Observa(&f);
        EXPECT_GT(dynamic_cast<TF_Produtos&>(f).Q_Produto->RecordCount(), 0);
        f.SetModalResult(mrCancel);
    });
    Ex_F_Produtos(nullptr, true);
    EXPECT_EQ(observador.Liberados, std::vector<std::string>{"F_Produtos_2"});
    // The global is cleared even though the two modeless lists still exist.
    EXPECT_EQ(F_Produtos, nullptr);
}
// ---- end of product registration ----

TEST_F(EntryPoints, LibExitFreesInOrderAndLeavesTheHostConnection) {
    Sincroniza({{"LANGUAGE", "3"}});
    TObservador observador;
    // Registered in an order unlike the expected one, so the recorded names show the order of
    // freeing and not that of registration.
    for (TComponent* c : std::vector<TComponent*>{DataModule_Library, F_Erro, F_PesquisaGlobal5, F_PesquisaGlobal2,
                                                  F_PesquisaGlobal, F_PesquisaGlobal5Report})
        observador.Observa(c);
    // A modeless screen left open with a query on the shared connection.
    auto* tela = Create<TTela>(Application);
    // Owned by the screen, so it outlives LibExit and goes with tela->Free() at the end.
    auto* q = new db::TQuery(tela);
    q->SetDatabaseName("Data_Base");
    q->SQL().Add("select * from dual");
    q->Open();
    tela->Show();

    LibExit();
    // F_PesquisaGlobal5Report is watched too; its absence here shows that LibExit leaves it alone.
    EXPECT_EQ(observador.Liberados, (std::vector<std::string>{"F_PesquisaGlobal", "F_PesquisaGlobal2",
                                                              "F_PesquisaGlobal5", "F_Erro", "DataModule_Library"}));
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    // The multi-select lookup goes with the application object at unload.
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_FALSE(dxInitialized());
    // LibExit closed the query but did not free it, so it can still be asked.
    EXPECT_FALSE(q->Active());
    EXPECT_FALSE(Application->OnException);
    // The host's connection is still open and usable.
    connection->Execute("insert into zepra.zepra_session (name, c_value, n_value) values ('X', 'Y', 1)");
    // DBSync had deleted the LANGUAGE row, so the one row counted is the insert just made.
    EXPECT_EQ(LinhasSessao(*connection), 1);
    tela->Free();
}

// A plain TEST without the fixture, whose SetUp would already have initialised the library.
TEST(EntryPointsStart, AMalformedGridTranslationFileFailsTheStartAndDBSyncSaysWhy) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto pasta = std::filesystem::temp_directory_path() / ("zepra-inicio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);
    {
        // The inner block closes the stream, so the text is on disk before InicializaBiblioteca
        // reads it.
        std::ofstream ini(pasta / "traducaodevexpress.ini");
        // The entry stands before any section header, which makes the file malformed.
        ini << "scxGridNoDataInfoText=fora de qualquer idioma\n";
    }
    // Taken before the failed start and compared after it: a component left behind would raise the
    // count.
    const int componentes = Application->ComponentCount();
    DefinePastaAplicacao(pasta.string());
    EXPECT_THROW(InicializaBiblioteca(), std::exception);
    DefinePastaAplicacao("");
    std::filesystem::remove_all(pasta);

    EXPECT_FALSE(BibliotecaAtiva());
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(Application->ComponentCount(), componentes);
    EXPECT_FALSE(dxInitialized());
    auto connection = server::OpenMemory();
    try {
        DBSync(nullptr, connection.get(), nullptr);
        FAIL() << "DBSync ran without the shared objects";
    } catch (const rtl::Exception& e) {
        // The failed start is remembered: DBSync reports it together with the name of the file
        // that caused it.
        EXPECT_NE(std::string(e.what()).find("could not be initialised"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("traducaodevexpress.ini"), std::string::npos) << e.what();
    }
    LibExit();  // nothing to release: no effect
}
