// The module as the host meets it: the built libzepra.so loaded with dlopen,
// its entry points found by name, the session handed over, LibExit and the
// unload; and the host program's session command on a database file.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/HostSession.h"
#include "host/ModuleLoader.h"
#include "module/ModuleExports.h"
#include "platform/db/Connection.h"
#include "platform/ui/Forms.h"
#include "platform/ui/cxLibrary.h"
#include "server/Database.h"
#include "tests/module/TempDir.h"
#include "tests/db/DbTestUtil.h"
#include "tests/report/ReportTestSupport.h"
#include "platform/report/Graphics.h"

namespace fs = std::filesystem;
using moduletest::TempDir;

namespace {

fs::path BuiltModule() { return fs::path(ZEPRA_BINARY_DIR) / "lib" / "libzepra.so"; }
fs::path BuiltHost() { return fs::path(ZEPRA_BINARY_DIR) / "bin" / "zepra-host"; }
fs::path PrintTestModule() { return fs::path(ZEPRA_BINARY_DIR) / "lib" / "libzepra_print_test_module.so"; }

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
    // The unload really unmapped the library: nothing of it is pinned
    // (no unique symbol, nothing of its code bound from outside).
    void* ainda = dlopen(BuiltModule().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(ainda, nullptr);
    if (ainda) dlclose(ainda);
}

TEST(LibraryLoad, TheFrameAndPrintEntryPointsAreFoundByName) {
    zepra::ModuleLoader module(BuiltModule());
    auto missing = module.MissingExports();
    for (const auto& info : zepra::ModuleExports) {
        if (info.Kind == zepra::ExportKind::Screen) continue;
        const std::string name(info.Name);
        EXPECT_EQ(std::find(missing.begin(), missing.end(), name), missing.end()) << name;
        EXPECT_NE(module.Find(name), nullptr) << name;
    }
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

// ---- zepra-host print

namespace {

std::string Conteudo(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "(none)";
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// The demo database the hosts of a test print from, made afresh: a file in
// the test's folder, or this test program's database on the PostgreSQL test
// cluster when the tests run on the server (its schemas dropped first).
std::string DemoDatabase(const fs::path& dir) {
    if (!dbtest::OnServer()) {
        const fs::path file = dir / "demo.db";
        fs::remove(file);
        fs::remove(file.string() + "-side");
        server::CreateDatabase(file.string(), true);
        return file.string();
    }
    const std::string& address = dbtest::ServerAddress();
    {
        auto connection = db::Connection::Open(server::Options(address));
        std::string drop;
        for (const auto& s : connection->Options().Schemas) drop += "DROP SCHEMA IF EXISTS " + s + " CASCADE; ";
        connection->ExecuteNative(drop);
    }
    server::CreateDatabase(address, true);
    return address;
}

// A word of a shell command line (a server's address holds '?' and '&').
std::string Palavra(const std::string& texto) {
    std::string w = "'";
    for (char c : texto) w += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return w + "'";
}

}  // namespace

// The listing printed through the built library loaded by the host carries
// the company's logo: the hook the library sets at its load survives the
// static initialisers of the library's units, whatever their order. Read
// back from the PDF, no text lies over another or leaves the margins.
TEST(HostListing, TheProductListingCarriesTheCompanyLogo) {
    TempDir dir("zepra-listing-");
    const fs::path banco = dir.Path() / "demo.db";
    ASSERT_EQ(Executa(BuiltHost().string() + " init-db " + banco.string() + " --demo").Codigo, 0);
    const fs::path roteiro = dir.Path() / "listagem.walk";
    std::ofstream(roteiro) << "click F_Produtos.B_Print\nclick F_Preview.B_Imprime\nclose F_Preview\nclose F_Produtos\n";
    for (int empresa : {1, 2}) {
        const fs::path tmp = dir.Path() / ("tmp" + std::to_string(empresa));
        fs::create_directories(tmp);
        Saida passeio = Executa("TMPDIR=" + tmp.string() + " " + BuiltHost().string() + " products --db " +
                                banco.string() + " --company " + std::to_string(empresa) + " --headless --script " +
                                roteiro.string());
        ASSERT_EQ(passeio.Codigo, 0) << passeio.Texto;
        std::vector<fs::path> pdfs;
        for (const auto& e : fs::directory_iterator(tmp / "zepra-spool")) pdfs.push_back(e.path());
        ASSERT_EQ(pdfs.size(), 1u);
        // pdfimages lists one line per picture under its two header lines.
        Saida imagens = Executa("pdfimages -list " + pdfs[0].string());
        ASSERT_EQ(imagens.Codigo, 0) << imagens.Texto;
        EXPECT_EQ(std::count(imagens.Texto.begin(), imagens.Texto.end(), '\n'), 3) << "company " << empresa << "\n"
                                                                                     << imagens.Texto;
        EXPECT_EQ(reporttest::PdfLayoutFaults(pdfs[0].string(), report::MmToPoints(10)), "") << "company " << empresa;
    }
}

TEST(HostPrint, PrintCommandThroughAStandInModule) {
    TempDir dir;
    const fs::path database = dir.Path() / "demo.db";
    server::CreateDatabase(database.string(), true);
    const fs::path text = dir.Path() / "p.txt", pdf = dir.Path() / "p.pdf";
    const std::string host = BuiltHost().string() + " print --module " + PrintTestModule().string() + " --db " +
                             database.string() + " --headless";

    Saida ok = Executa(host + " ex_ImpressaoNotaEntradaTresmolina 301 --propriedade 7 --text " + text.string() +
                       " --pdf " + pdf.string());
    EXPECT_EQ(ok.Codigo, 0) << ok.Texto;
    EXPECT_NE(ok.Texto.find("dialog: Imprimir: OK"), std::string::npos) << ok.Texto;
    // Lines without trailing blanks, a form feed before the second page.
    EXPECT_EQ(Conteudo(text), "NOTA 301\n  4301 7\n\n\fSEGUNDA\n\n\n");
    EXPECT_EQ(Conteudo(pdf).substr(0, 5), "%PDF-");

    Saida aborta = Executa(host + " ex_imprime_nota_entrada_fenwoldix 301");
    EXPECT_EQ(aborta.Codigo, 0) << aborta.Texto;
    EXPECT_NE(aborta.Texto.find("silent abort"), std::string::npos) << aborta.Texto;
    EXPECT_NE(aborta.Texto.find("dialog: "), std::string::npos) << aborta.Texto;
    EXPECT_NE(aborta.Texto.find(": Mensagem de teste"), std::string::npos) << aborta.Texto;

    Saida falha = Executa(host + " ex_ImpressaoNotaEntradaLumbrenhal 301");
    EXPECT_EQ(falha.Codigo, 1);
    EXPECT_NE(falha.Texto.find("falha de teste"), std::string::npos) << falha.Texto;

    // No invoice with the key: nothing printed, no file.
    const fs::path outro = dir.Path() / "q.txt";
    EXPECT_EQ(Executa(host + " ex_ImpressaoNotaEntradaTresmolina 9999 --text " + outro.string()).Codigo, 1);
    EXPECT_FALSE(fs::exists(outro));
    // A file that cannot be written fails the print and leaves neither file.
    const fs::path pdf2 = dir.Path() / "r.pdf";
    Saida semPasta = Executa(host + " ex_ImpressaoNotaEntradaTresmolina 301 --pdf " + pdf2.string() + " --text " +
                             (dir.Path() / "nao" / "existe.txt").string());
    EXPECT_EQ(semPasta.Codigo, 1) << semPasta.Texto;
    EXPECT_FALSE(fs::exists(pdf2));

    // Usage errors.
    EXPECT_EQ(Executa(host + " ex_ImpressaoNotaEntradaTresmolina").Codigo, 2);
    EXPECT_EQ(Executa(host + " DBSync 301").Codigo, 2);
    EXPECT_EQ(Executa(host + " ex_ImpressaoNotaEntradaTresmolina abc").Codigo, 2);
}

// Several keys print one after the other in one run of the host (one
// session, one LibExit), each invoice into files of its own named with its
// key; a key without an invoice is reported and the others still print.
TEST(HostPrint, SeveralKeysPrintInOneRun) {
    TempDir dir;
    const fs::path database = dir.Path() / "demo.db";
    server::CreateDatabase(database.string(), true);
    const std::string host = BuiltHost().string() + " print --module " + PrintTestModule().string() + " --db " +
                             database.string() + " --headless";
    const fs::path text = dir.Path() / "notas.txt", pdf = dir.Path() / "notas.pdf";

    Saida lote = Executa(host + " ex_ImpressaoNotaEntradaTresmolina 301 9999 302 --propriedade 7 --text " +
                         text.string() + " --pdf " + pdf.string());
    EXPECT_EQ(lote.Codigo, 1) << lote.Texto;
    EXPECT_NE(lote.Texto.find("zepra-host: print: invoice 9999: no invoice with the key 9999\n"), std::string::npos)
        << lote.Texto;
    auto vezes = [](const std::string& texto, const std::string& parte) {
        int n = 0;
        for (auto at = texto.find(parte); at != std::string::npos; at = texto.find(parte, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(vezes(lote.Texto, "dialog: Imprimir: OK"), 2) << lote.Texto;
    EXPECT_EQ(vezes(lote.Texto, "LibExit"), 1) << lote.Texto;
    EXPECT_EQ(Conteudo(dir.Path() / "notas-301.txt"), "NOTA 301\n  4301 7\n\n\fSEGUNDA\n\n\n");
    EXPECT_EQ(Conteudo(dir.Path() / "notas-302.txt"), "NOTA 302\n  4302 7\n\n\fSEGUNDA\n\n\n");
    EXPECT_EQ(Conteudo(dir.Path() / "notas-301.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(Conteudo(dir.Path() / "notas-302.pdf").substr(0, 5), "%PDF-");
    for (const char* nenhum : {"notas.txt", "notas.pdf", "notas-9999.txt", "notas-9999.pdf"})
        EXPECT_FALSE(fs::exists(dir.Path() / nenhum)) << nenhum;

    // The silent abort of each key, named.
    Saida aborta = Executa(host + " ex_imprime_nota_entrada_fenwoldix 301 302");
    EXPECT_EQ(aborta.Codigo, 0) << aborta.Texto;
    EXPECT_NE(aborta.Texto.find("invoice 301: silent abort\n"), std::string::npos) << aborta.Texto;
    EXPECT_NE(aborta.Texto.find("invoice 302: silent abort\n"), std::string::npos) << aborta.Texto;

    // A key that is no number refuses the whole batch.
    EXPECT_EQ(Executa(host + " ex_ImpressaoNotaEntradaTresmolina 301 x302").Codigo, 2);
}

// A batch through the module prints each invoice as printing it alone does,
// and numbers its invoices in turn as one host printing them one after the
// other does: an invoice printed twice keeps its number.
TEST(HostPrint, ABatchThroughTheModule) {
    TempDir dir;
    const std::string database = DemoDatabase(dir.Path());
    const std::string host = BuiltHost().string() + " print --module " + BuiltModule().string() + " --db " +
                             Palavra(database) + " --headless --text ";
    Saida t = Executa(host + (dir.Path() / "t.txt").string() + " ex_ImpressaoNotaEntradaTresmolina 301 302");
    EXPECT_EQ(t.Codigo, 0) << t.Texto;
    EXPECT_EQ(Conteudo(dir.Path() / "t-301.txt"),
              Conteudo(fs::path(ZEPRA_SOURCE_DIR) / "tests/invoiceprint/golden/tresmolina_301.txt"));
    EXPECT_NE(Conteudo(dir.Path() / "t-302.txt"), "(none)");

    Saida k = Executa(host + (dir.Path() / "k.txt").string() + " ex_imprime_nota_entrada_kestravoni 304 305 304");
    EXPECT_EQ(k.Codigo, 0) << k.Texto;
    auto connection = server::Open(database);
    auto st = connection->Prepare("SELECT NOTA_ENTRADA FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA IN "
                                  "(304, 305) ORDER BY SEQUENCIAL_NOTA_ENTRADA");
    st->Execute();
    std::string numeros;
    while (st->Next()) numeros += (st->ColumnIsNull(0) ? std::string("null") : st->ColumnText(0)) + " ";
    EXPECT_EQ(numeros, "4521 4522 ");
    EXPECT_NE(Conteudo(dir.Path() / "k-304.txt").find("4521"), std::string::npos) << Conteudo(dir.Path() / "k-304.txt");
    EXPECT_NE(Conteudo(dir.Path() / "k-305.txt").find("4522"), std::string::npos) << Conteudo(dir.Path() / "k-305.txt");
}

// A database that fails to open fails the print; the module still gets its
// LibExit before the unload, so it refuses nothing.
TEST(HostPrint, AFailedOpenStillReleasesTheModule) {
    TempDir dir;
    const fs::path naoBanco = dir.Path() / "texto.db";
    {
        std::ofstream(naoBanco) << std::string(4096, 'x');
    }
    Saida s = Executa(BuiltHost().string() + " print ex_ImpressaoNotaEntradaTresmolina 301 --module " +
                      BuiltModule().string() + " --db " + naoBanco.string() + " --headless");
    EXPECT_EQ(s.Codigo, 1) << s.Texto;
    EXPECT_NE(s.Texto.find("not a database"), std::string::npos) << s.Texto;
    EXPECT_EQ(s.Texto.find("dxFinalize"), std::string::npos) << s.Texto;
}

TEST(HostPrint, TheModulePrintsADemoInvoice) {
    TempDir dir;
    const std::string database = DemoDatabase(dir.Path());
    const fs::path text = dir.Path() / "t.txt";
    Saida s = Executa(BuiltHost().string() + " print ex_ImpressaoNotaEntradaTresmolina 301 --module " +
                      BuiltModule().string() + " --db " + Palavra(database) + " --headless --text " + text.string());
    EXPECT_EQ(s.Codigo, 0) << s.Texto;
    EXPECT_EQ(Conteudo(text), Conteudo(fs::path(ZEPRA_SOURCE_DIR) / "tests/invoiceprint/golden/tresmolina_301.txt"));
    auto connection = server::Open(database);
    auto st = connection->Prepare("SELECT USO_INTERNO FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 301");
    st->Execute();
    ASSERT_TRUE(st->Next());
    EXPECT_EQ(st->ColumnText(0), "I");
}

// Two hosts numbering at once: consecutive numbers on two invoices of one
// company, one number for one invoice printed twice.
TEST(HostPrint, TwoHostsNumberingAtOnce) {
    TempDir dir;
    const std::string database = DemoDatabase(dir.Path());
    auto run = [&](const std::string& key, const std::string& out) {
        return popen((BuiltHost().string() + " print ex_imprime_nota_entrada_kestravoni " + key + " --module " +
                      BuiltModule().string() + " --db " + Palavra(database) + " --headless --text " +
                      (dir.Path() / out).string() + " 2>&1")
                         .c_str(),
                     "r");
    };
    auto finish = [](FILE* pipe) {
        std::string out;
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    };
    auto numbers = [&] {
        auto connection = server::Open(database);
        auto st = connection->Prepare("SELECT NOTA_ENTRADA FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA IN "
                                      "(304, 305) ORDER BY NOTA_ENTRADA");
        st->Execute();
        std::string all;
        while (st->Next()) all += (st->ColumnIsNull(0) ? std::string("null") : st->ColumnText(0)) + " ";
        return all;
    };
    FILE* first = run("304", "a.txt");
    FILE* second = run("305", "b.txt");
    finish(first);
    finish(second);
    EXPECT_EQ(numbers(), "4521 4522 ");

    DemoDatabase(dir.Path());
    first = run("304", "c.txt");
    second = run("304", "d.txt");
    finish(first);
    finish(second);
    EXPECT_EQ(numbers(), "4521 null ");  // 305 untouched
    EXPECT_EQ(Conteudo(dir.Path() / "c.txt"), Conteudo(dir.Path() / "d.txt"));
    auto connection = server::Open(database);
    auto st = connection->Prepare("SELECT SEQUENCIA_NOTA FROM ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1");
    st->Execute();
    ASSERT_TRUE(st->Next());
    EXPECT_EQ(st->ColumnText(0), "4521");
}

// Eight hosts at once, four printing Kestravoni's layout and four
// Quimbaral's, each on an invoice of company 1 without a number: every
// invoice gets a number of its own, the eight are the company's next eight
// with none skipped, and the numbering row ends at the last. Meanwhile a
// session of the test takes the numbering table's lock again and again:
// under it the numbering row and the invoices numbered always agree (the
// row moves only with its invoice, in one transaction), and it is never
// refused (a host holds the lock only while it numbers).
TEST(HostPrint, EightHostsNumberingKestravoniAndQuimbaralAtOnce) {
    TempDir dir;
    const std::string database = DemoDatabase(dir.Path());
    const std::vector<std::pair<std::string, int>> prints = {
        {"ex_imprime_nota_entrada_kestravoni", 304}, {"ex_imprime_nota_entrada_quimbaral", 318},
        {"ex_imprime_nota_entrada_kestravoni", 305}, {"ex_imprime_nota_entrada_quimbaral", 301},
        {"ex_imprime_nota_entrada_kestravoni", 302}, {"ex_imprime_nota_entrada_quimbaral", 303},
        {"ex_imprime_nota_entrada_kestravoni", 306}, {"ex_imprime_nota_entrada_quimbaral", 307}};
    const std::string keys = "(301, 302, 303, 304, 305, 306, 307, 318)";
    {
        auto connection = server::Open(database);
        connection->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = NULL WHERE SEQUENCIAL_NOTA_ENTRADA IN " +
                            keys);
    }
    auto numbered = [&](db::Connection& connection) {
        auto st = connection.Prepare("SELECT COUNT(*) FROM ZEPRA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA IS NOT NULL "
                                     "AND SEQUENCIAL_NOTA_ENTRADA IN " + keys);
        st->Execute();
        st->Next();
        return st->ColumnValue(0).AsInt64();
    };
    auto sequence = [](db::Connection& connection) {
        auto st = connection.Prepare("SELECT SEQUENCIA_NOTA FROM ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1");
        st->Execute();
        st->Next();
        return st->ColumnValue(0).AsInt64();
    };

    std::atomic<bool> printing{true};
    int looks = 0;
    std::vector<std::string> disagreements, refusals;
    std::thread watcher([&] {
        auto connection = server::Open(database);
        while (printing) {
            try {
                connection->StartTransaction();
                connection->Execute("LOCK TABLE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA IN EXCLUSIVE MODE");
                const auto row = sequence(*connection), invoices = numbered(*connection);
                connection->Commit();
                ++looks;
                if (row - 4520 != invoices)
                    disagreements.push_back(std::to_string(row) + " with " + std::to_string(invoices) + " numbered");
            } catch (const db::EDbError& e) {
                if (connection->InTransaction()) connection->Rollback();
                refusals.push_back(e.what());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    std::vector<FILE*> pipes;
    for (const auto& [entry, key] : prints)
        pipes.push_back(popen((BuiltHost().string() + " print " + entry + " " + std::to_string(key) + " --module " +
                               BuiltModule().string() + " --db " + Palavra(database) + " --headless --text " +
                               (dir.Path() / (std::to_string(key) + ".txt")).string() + " 2>&1")
                                  .c_str(),
                              "r"));
    for (size_t h = 0; h < pipes.size(); ++h) {
        std::string out;
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipes[h])) > 0) out.append(buffer, n);
        const int status = pclose(pipes[h]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << prints[h].first << " " << prints[h].second << ": " << out;
    }
    printing = false;
    watcher.join();
    EXPECT_TRUE(disagreements.empty()) << disagreements.front();
    EXPECT_TRUE(refusals.empty()) << refusals.front();
    EXPECT_GT(looks, 0);
    RecordProperty("lock_looks", looks);
    std::printf("8 hosts numbering: the numbering lock taken %d times meanwhile\n", looks);

    auto connection = server::Open(database);
    auto st = connection->Prepare("SELECT SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA FROM ZEPRA_MAT.NOTA_ENTRADA "
                                  "WHERE SEQUENCIAL_NOTA_ENTRADA IN " + keys + " ORDER BY NOTA_ENTRADA");
    st->Execute();
    std::vector<int64_t> numbers;
    while (st->Next()) {
        ASSERT_FALSE(st->ColumnIsNull(1)) << "invoice " << st->ColumnText(0) << " without a number";
        numbers.push_back(st->ColumnValue(1).AsInt64());
        // Kestravoni's page carries its invoice's number (Quimbaral's prints none).
        const std::string key = st->ColumnText(0);
        const bool kestravoni = std::any_of(prints.begin(), prints.end(), [&](const auto& p) {
            return std::to_string(p.second) == key && p.first == "ex_imprime_nota_entrada_kestravoni";
        });
        const std::string page = Conteudo(dir.Path() / (key + ".txt"));
        if (kestravoni) EXPECT_NE(page.find(st->ColumnText(1)), std::string::npos) << key << ":\n" << page;
        else EXPECT_NE(page, "(none)") << key;
    }
    const std::vector<int64_t> expected = {4521, 4522, 4523, 4524, 4525, 4526, 4527, 4528};
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(sequence(*connection), 4528);
}

