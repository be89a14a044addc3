// The shared data module: its design settings, the grid translation file
// beside the host's executable, the connection statements of a login of
// its own (the role password from the installation's configuration, never
// in a message) and the company switch; queries on "data_base" run on the
// host's session once its handle is bound.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/U_Datamodule_Library.h"
#include "common/U_ZEPRA.h"
#include "platform/db/DBTables.h"
#include "platform/db/Servers.h"
#include "platform/rtl/Files.h"
#include "platform/ui/Translation.h"
#include "platform/ui/cxLibrary.h"
#include "server/Packages.h"
#include "tests/common/BancoTeste.h"

namespace {

// Each test decides how far the data module gets: CriaDataModule leaves it unconnected, Sincroniza
// binds it to the host's session, and Conecta opens a separate login through a server registered
// as ZEPRA_TESTE. Configuration and translation files must be written before the step that reads
// them. The global DataModule_Library, the registered server and ZEPRA_CONFIG are shared by the
// whole process, so tests that create several modules clear the first two between rounds, and the
// fixture clears all three at the end.
class DataModuleLibrary : public zepratest::BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        ::unsetenv("ZEPRA_CONFIG");
    }
    void TearDown() override {
        ::unsetenv("ZEPRA_CONFIG");
        // Done here as well as in the tests, because a failed ASSERT leaves a test before its own
        // cleanup. It comes before the base class closes the connection and deletes the folder.
        db::UnregisterServer("ZEPRA_TESTE");
        BancoTeste::TearDown();
    }
    // A login of its own on the test database.
    void Conecta(const std::string& empresaPadrao, bool comEmpresa = true) {
        // Registering the options of the test connection makes the login reach the same database
        // through a connection of its own.
        db::RegisterServer("ZEPRA_TESTE", conn_->Options());
        auto& p = dm_->Database1->Params();
        // Also drops the design's DEFAULT COMPANY=1, so with comEmpresa false the parameter is
        // absent, which is a different case from an empty one.
        p.Clear();
        p.Add("SERVER NAME=ZEPRA_TESTE");
        p.Add("USER NAME=ZEPRA");
        p.Add("PASSWORD=zepra");
        if (comEmpresa) p.Add("DEFAULT COMPANY=" + empresaPadrao);
        dm_->Database1->Open();
    }
};

TEST_F(DataModuleLibrary, Projeto) {
    CriaDataModule();
    db::TDatabase* d = dm_->Database1;
    EXPECT_EQ(d->DatabaseName(), "Data_Base");
    EXPECT_EQ(d->DriverName(), "ORACLE");
    EXPECT_FALSE(d->LoginPrompt());
    EXPECT_EQ(d->SessionName(), "Default");
    EXPECT_FALSE(d->Connected());
    EXPECT_EQ(d->Params().Values("NET PROTOCOL"), "TNS");
    EXPECT_EQ(d->Params().Values("SQLPASSTHRU MODE"), "SHARED AUTOCOMMIT");
    EXPECT_EQ(d->Params().Values("DEFAULT COMPANY"), "1");
    // Pins the position, so a parameter added or removed before this one fails the test.
    EXPECT_EQ(d->Params().IndexOfName("SCHEMA CACHE DIR"), 10);
    // The design holds no server, user or password; the login has to supply them.
    for (const char* semValor : {"SERVER NAME", "USER NAME", "PASSWORD"}) EXPECT_EQ(d->Params().IndexOfName(semValor), -1);
    EXPECT_EQ(dm_->siLangDispatcher_Main->LangNames().CommaText(), "Portuguese,Spanish,English");
    EXPECT_EQ(dm_->siLangDispatcher_Main->ActiveLanguage(), 1);
    EXPECT_FALSE(dm_->cxLocalizer->Active());  // no translation file beside the executable
    // Creating the module is enough for the session to find its database, and the name is matched
    // without regard to case.
    EXPECT_EQ(db::DefaultSession().FindDatabase("DATA_BASE"), d);
}

TEST_F(DataModuleLibrary, ArquivoDeTraducaoDaGrade) {
    Grava("traducaodevexpress.ini", "[English]\nscxGridNoDataInfoText=<No data>\n[Português]\nscxGridNoDataInfoText=<Sem dados>\n");
    CriaDataModule();
    EXPECT_TRUE(dm_->cxLocalizer->Active());
    // Sections count from 0, so [Português], the second one, has index 1.
    EXPECT_EQ(dm_->cxLocalizer->LanguageIndex(), 1);
    EXPECT_EQ(ui::cxGetResourceString(ui::cxres::NoDataInfoText), "<Sem dados>");
    dm_.reset();
    DataModule_Library = nullptr;

    // A malformed file fails the creation; nothing of the data module stays.
    Grava("traducaodevexpress.ini", "scxGridNoDataInfoText=antes da seção\n");
    EXPECT_THROW(CriaDataModule(), ui::ELocalizerError);
    // The exception leaves the constructor before dm_ is assigned. The database must not stay
    // listed under its name either, or later queries could find an object that no longer exists.
    EXPECT_EQ(db::DefaultSession().FindDatabase("Data_Base"), nullptr);
    std::filesystem::remove(pasta_ / "traducaodevexpress.ini");
    CriaDataModule();
    EXPECT_FALSE(dm_->cxLocalizer->Active());
}

// The translation file installed beside the host gives the grids and
// editors every one of their own texts in Portuguese.
TEST_F(DataModuleLibrary, OArquivoInstaladoTraduzOsTextosDaGrade) {
    // Points the application folder at the real executable instead of the temporary folder, so the
    // installed translation file is the one read.
    DefinePastaAplicacao(rtl::ExecutableFolder());
    CriaDataModule();
    ASSERT_TRUE(dm_->cxLocalizer->Active());
    EXPECT_EQ(ui::cxGetResourceString(ui::cxres::NoDataInfoText), "<Nenhum dado a exibir>");
    // Goes through the built-in texts themselves, so a new one without a translation in the
    // installed file fails here by name.
    for (const auto& [nome, ingles] : ui::cxBuiltInResourceStrings()) {
        const std::string texto = ui::cxGetResourceString(nome);
        EXPECT_FALSE(texto.empty()) << nome;
        EXPECT_NE(texto, ingles) << nome;
    }
}

TEST_F(DataModuleLibrary, ConsultasCorremNaSessaoDoHost) {
    Sincroniza();
    // Company 3 differs from the default of 1, so getting 3 back proves that the query ran on this
    // very session.
    conn_->GetSession().Company = 3;
    for (const char* nome : {"data_base", "Data_base", "DATA_BASE"}) {
        auto q = ui::MakeOwned<db::TQuery>(nullptr);
        q->SetDatabaseName(nome);
        q->SQL().Add("select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual");
        q->Open();
        EXPECT_EQ(q->FieldByName("EMPRESA")->AsInteger(), 3) << nome;
        EXPECT_EQ(q->EngineConnection().get(), conn_.get());
    }
    // Binding the handle runs none of the connection statements.
    EXPECT_EQ(server::NlsSetups(conn_->GetSession()), 0);
    // Freeing the data module leaves the host's connection open, to be bound again.
    dm_.reset();
    DataModule_Library = nullptr;
    // Sets a column to its own value: nothing changes, but the count of one row shows that the
    // connection still works.
    EXPECT_EQ(conn_->Execute("UPDATE ZEPRA_FIS.EMPRESA SET RAZAO_SOCIAL = RAZAO_SOCIAL WHERE CODIGO_EMPRESA = 1"), 1);
    Sincroniza();
    // The company belongs to the session and not to the data module, so it outlives the module
    // that was freed.
    EXPECT_EQ(RetornaEmpresa().AsInteger(), 3);
}

TEST_F(DataModuleLibrary, ConexaoPropria) {
    // Spaces around the equal sign are ignored, while the one inside the password belongs to it.
    Grava("zepra.conf", "# papel do banco\nROLE_NAME = ZEPRA_USER\nROLE_PASSWORD = s3gr3d0 forte\n");
    struct Caso {
        const char* Empresa;
        bool ComEmpresa;
        double Esperada;
    } casos[] = {{"4", true, 4}, {"abc", true, 1}, {"", true, 1}, {"", false, 1}};
    // A numeric company is taken as it is; "abc", an empty value and a missing parameter all fall
    // back to company 1.
    for (const auto& c : casos) {
        CriaDataModule();
        Conecta(c.Empresa, c.ComEmpresa);
        db::Connection* propria = dm_->Database1->Handle();
        ASSERT_NE(propria, conn_.get());
        // Opening its own login runs the connection statements once, where binding the host's
        // handle runs none.
        EXPECT_EQ(server::NlsSetups(propria->GetSession()), 1) << c.Empresa;
        EXPECT_EQ(propria->GetSession().Company, c.Esperada) << c.Empresa;
        dm_.reset();
        DataModule_Library = nullptr;
        db::UnregisterServer("ZEPRA_TESTE");
    }
}

TEST_F(DataModuleLibrary, SenhaDoPapelNuncaApareceNumaMensagem) {
    struct Caso {
        const char* Nome;
        const char* Configuracao;
    } casos[] = {
        {"sem arquivo", nullptr},
        {"sem senha", "ROLE_NAME=ZEPRA_USER\n"},
        {"sem papel", "ROLE_PASSWORD=s3gr3d0\n"},
        {"papel que não é nome", "ROLE_NAME=ZEPRA_USER IDENTIFIED BY x; DROP\nROLE_PASSWORD=s3gr3d0\n"},
        {"senha com aspas", "ROLE_NAME=ZEPRA_USER\nROLE_PASSWORD=s3gr3d0\"; DELETE\n"},
    };
    for (const auto& c : casos) {
        // Removes the file of the round before; otherwise a case without a file of its own would
        // find an old one.
        std::filesystem::remove(pasta_ / "zepra.conf");
        if (c.Configuracao) Grava("zepra.conf", c.Configuracao);
        CriaDataModule();
        try {
            Conecta("1");
            // Each of these configurations must stop the login, so reaching this line is a failure
            // in itself.
            ADD_FAILURE() << c.Nome << ": connected";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).find("s3gr3d0"), std::string::npos) << c.Nome << ": " << e.what();
        }
        EXPECT_FALSE(dm_->Database1->Connected()) << c.Nome;
        dm_.reset();
        DataModule_Library = nullptr;
        db::UnregisterServer("ZEPRA_TESTE");
    }
}

TEST_F(DataModuleLibrary, ConfiguracaoDaInstalacao) {
    EXPECT_EQ(ConfiguracaoInstalacao("ROLE_NAME"), "");
    // Names match without regard to case and with the spaces around them trimmed. Lines that start
    // with a semicolon are comments, and a line without an equal sign defines nothing.
    Grava("zepra.conf", "; comentário\n role_name=PAPEL_A \nOUTRA=1\nsem igual\n");
    EXPECT_EQ(ConfiguracaoInstalacao("ROLE_NAME"), "PAPEL_A");
    EXPECT_EQ(ConfiguracaoInstalacao("OUTRA"), "1");
    EXPECT_EQ(ConfiguracaoInstalacao("sem igual"), "");
    // ZEPRA_CONFIG names another file.
    Grava("outra.conf", "ROLE_NAME=PAPEL_B\n");
    ::setenv("ZEPRA_CONFIG", (pasta_ / "outra.conf").c_str(), 1);
    // zepra.conf with PAPEL_A is still in the folder, so PAPEL_B shows that the variable takes
    // precedence and is looked up again after the earlier calls.
    EXPECT_EQ(ConfiguracaoInstalacao("ROLE_NAME"), "PAPEL_B");
}

}  // namespace
