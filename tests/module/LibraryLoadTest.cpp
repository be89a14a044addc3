// The module as the host meets it: the built libzepra.so loaded with dlopen,
// its entry points found by name, the session handed over, LibExit and the
// unload; and the host program's session command on a database file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/HostSession.h"
#include "host/ModuleLoader.h"
#include "module/ModuleExports.h"
#include "platform/db/Connection.h"
#include "platform/ui/Forms.h"
#include "platform/ui/cxLibrary.h"
#include "server/Database.h"

namespace fs = std::filesystem;

namespace {

fs::path BuiltModule() { return fs::path(ZEPRA_BINARY_DIR) / "lib" / "libzepra.so"; }
fs::path BuiltHost() { return fs::path(ZEPRA_BINARY_DIR) / "bin" / "zepra-host"; }

int SessionRows(db::Connection& connection) {
    auto st = connection.Prepare("select count(*) n from zepra.zepra_session where name like '*BDE*%'");
    st->Execute();
    EXPECT_TRUE(st->Next());
    return static_cast<int>(st->ColumnValue(0).AsInt64());
}

struct Saida {
    int Codigo;
    std::string Texto;
};

// Runs a command line; the standard output and error, and the exit code.
Saida Executa(const std::string& comando) {
    Saida saida{-1, {}};
    FILE* pipe = popen((comando + " 2>&1").c_str(), "r");
    if (!pipe) return saida;
    std::array<char, 512> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) saida.Texto.append(buffer.data(), n);
    int status = pclose(pipe);
    saida.Codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return saida;
}

class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("zepra-module-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

TEST(LibraryLoad, HandsTheSessionOverAndReleasesItAll) {
    int componentesAntes = ui::Application->ComponentCount();
    auto connection = server::OpenMemory();
    zepra::ModuleLoader module(BuiltModule());
    // Loading created the module's shared objects, owned by the application object.
    EXPECT_NE(ui::Application->FindComponent("DataModule_Library"), nullptr);
    EXPECT_NE(ui::Application->FindComponent("F_Erro"), nullptr);
    EXPECT_TRUE(ui::dxInitialized());

    auto dbSync = module.RequireAs<TDBSyncProc>("DBSync");
    auto libExit = module.RequireAs<TLibExitProc>("LibExit");
    zepra::WriteSessionRows(*connection, {{"LANGUAGE", "3"}, {"USER NAME", "zepra"}, {"PASSWORD", "segredo"}});
    dbSync(nullptr, connection.get(), nullptr);
    auto state = zepra::ReadModuleSessionState();
    EXPECT_EQ(state.Language, 3);
    EXPECT_EQ(state.Parameters, 3);
    EXPECT_EQ(SessionRows(*connection), 0);

    libExit();
    EXPECT_EQ(ui::Application->FindComponent("DataModule_Library"), nullptr);
    EXPECT_FALSE(ui::dxInitialized());
    EXPECT_THROW(zepra::ReadModuleSessionState(), std::runtime_error);
    // The host's connection stays open and usable.
    EXPECT_EQ(SessionRows(*connection), 0);
    module.Unload();
    EXPECT_EQ(ui::Application->ComponentCount(), componentesAntes);
}

TEST(LibraryLoad, ExportsNotBuiltYetAreReportedMissing) {
    zepra::ModuleLoader module(BuiltModule());
    auto missing = module.MissingExports();
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "DBSync"), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), "LibExit"), missing.end());
    EXPECT_THROW(module.Require("ex_imprime_nota_entrada_belvixa"), zepra::ModuleLoadError);
    module.RequireAs<TLibExitProc>("LibExit")();
}

TEST(LibraryLoad, UnloadWithoutLibExitReleasesTheModuleAnyway) {
    int componentesAntes = ui::Application->ComponentCount();
    {
        zepra::ModuleLoader module(BuiltModule());
        EXPECT_NE(ui::dxUnloadRefusal(), "");
    }
    // Nothing of the library's code is left behind in the application object.
    EXPECT_EQ(ui::Application->ComponentCount(), componentesAntes);
    EXPECT_FALSE(ui::dxInitialized());
}

TEST(HostSession, SessionCommandReportsWhatTheModuleTookOver) {
    TempDir dir;
    const fs::path database = dir.Path() / "session.db";
    server::CreateDatabase(database.string(), false);
    const std::string host = BuiltHost().string() + " session --module " + BuiltModule().string() + " --db " +
                             database.string();

    struct Caso {
        std::string Argumentos;
        std::string Saida;
    };
    const std::string aviso =
        "zepra-host: session: warning: a password given on the command line can be read by other users of this "
        "machine; use --password-file FILE or --password-file -\n";
    const Caso casos[] = {
        {" --language 2 --param \"USER NAME=zepra\" --param PASSWORD=segredo", aviso + "language=2\nparameters=3\n"},
        {" --language x", "language=1\nparameters=1\n"},
        {"", "language=1\nparameters=0\n"},
        {" --param \"DEFAULT COMPANY=3\"", "language=1\nparameters=1\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Argumentos);
        Saida s = Executa(host + c.Argumentos);
        EXPECT_EQ(s.Codigo, 0) << s.Texto;
        EXPECT_EQ(s.Texto, c.Saida);
        EXPECT_EQ(s.Texto.find("segredo"), std::string::npos);
    }
    // DBSync emptied the session table of the file every time.
    auto connection = server::Open(database.string());
    EXPECT_EQ(SessionRows(*connection), 0);
}

// Values that would add parameters of their own are refused; the password
// comes from a file only its owner reads, or from standard input; a file
// that is not a database gets no side file.
TEST(HostSession, HandOverRefusesInjectedLinesAndTakesThePasswordPrivately) {
    TempDir dir;
    const fs::path database = dir.Path() / "entrega.db";
    server::CreateDatabase(database.string(), false);
    const std::string host = BuiltHost().string() + " session --module " + BuiltModule().string() + " --db " +
                             database.string();

    Saida injetada = Executa(host + " --param \"$(printf 'USER NAME=bob\\nPASSWORD=x')\"");
    EXPECT_EQ(injetada.Codigo, 1) << injetada.Texto;
    EXPECT_NE(injetada.Texto.find("line break"), std::string::npos) << injetada.Texto;
    EXPECT_EQ(Executa(host + " --param \"$(printf 'NOME\\r=x')\"").Codigo, 1);
    {
        auto connection = server::Open(database.string());
        EXPECT_EQ(SessionRows(*connection), 0);  // nothing written
    }

    const fs::path senha = dir.Path() / "senha";
    {
        std::ofstream(senha) << "segredo\n";
    }
    fs::permissions(senha, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Saida aberta = Executa(host + " --password-file " + senha.string());
    EXPECT_EQ(aberta.Codigo, 2);
    EXPECT_NE(aberta.Texto.find("readable by nobody else"), std::string::npos) << aberta.Texto;
    fs::permissions(senha, fs::perms::owner_read | fs::perms::owner_write);
    Saida privada = Executa(host + " --password-file " + senha.string());
    EXPECT_EQ(privada.Codigo, 0) << privada.Texto;
    EXPECT_EQ(privada.Texto, "language=1\nparameters=1\n");
    Saida entrada = Executa("printf 'segredo\\n' | " + host + " --password-file - --language 3");
    EXPECT_EQ(entrada.Codigo, 0) << entrada.Texto;
    EXPECT_EQ(entrada.Texto, "language=3\nparameters=2\n");

    const fs::path naoBanco = dir.Path() / "texto.db";
    {
        std::ofstream(naoBanco) << std::string(4096, 'x');
    }
    Saida texto = Executa(BuiltHost().string() + " session --module " + BuiltModule().string() + " --db " +
                          naoBanco.string());
    EXPECT_EQ(texto.Codigo, 1);
    EXPECT_NE(texto.Texto.find("not a database"), std::string::npos) << texto.Texto;
    EXPECT_FALSE(fs::exists(naoBanco.string() + "-side"));
}

TEST(HostSession, SessionCommandRefusesBadArguments) {
    TempDir dir;
    const std::string host = BuiltHost().string() + " session --module " + BuiltModule().string();
    Saida semBanco = Executa(host + " --db " + (dir.Path() / "nao-existe.db").string());
    EXPECT_EQ(semBanco.Codigo, 1);
    EXPECT_NE(semBanco.Texto.find("nao-existe.db"), std::string::npos);
    // The module got its LibExit before the unload all the same.
    EXPECT_EQ(semBanco.Texto.find("dxFinalize"), std::string::npos) << semBanco.Texto;
    Saida sobre = Executa(BuiltHost().string() + " --about --module " + BuiltModule().string());
    EXPECT_EQ(sobre.Codigo, 0);
    EXPECT_EQ(sobre.Texto.find("dxFinalize"), std::string::npos) << sobre.Texto;
    EXPECT_EQ(Executa(host + " --param SEMVALOR").Codigo, 2);
    EXPECT_EQ(Executa(host + " --bogus").Codigo, 2);
}
