// Database files: created empty or with the demo data under temporary names,
// an existing file refused and left alone, and zepra-host init-db.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/db/Errors.h"
#include "server/Database.h"
#include "tests/db/DbTestUtil.h"

namespace {

namespace fs = std::filesystem;
using dbtest::Rows;

class DatabaseTest : public ::testing::Test {
protected:
    fs::path dir_;
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zp_server_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs zepra-host with the arguments; its exit code and what it printed.
    int Host(const std::string& args, std::string& output) {
        std::string cmd = std::string(ZEPRA_BINARY_DIR) + "/bin/zepra-host " + args + " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[512];
        output.clear();
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
        int status = ::pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(DatabaseTest, EmptyDatabase) {
    const std::string path = (dir_ / "vazio.db").string();
    server::CreateDatabase(path, false);
    EXPECT_EQ(Files(), (std::vector<std::string>{"vazio.db", "vazio.db-side"}));
    auto conn = server::Open(path);
    EXPECT_TRUE(Rows(*conn, "SELECT * FROM ZEPRA.CONFIG_ZEPRA").empty());
    EXPECT_TRUE(Rows(*conn, "SELECT * FROM ZEPRA_FIS.EMPRESA").empty());
    EXPECT_FALSE(Rows(*conn, "SELECT * FROM ZEPRA.MENSAGEM_ERRO").empty());  // the package's own mapping
}

TEST_F(DatabaseTest, DemoDatabase) {
    const std::string path = (dir_ / "demo.db").string();
    server::CreateDatabase(path, true);
    auto conn = server::Open(path);
    EXPECT_EQ(Rows(*conn, "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, NVL2(LOGOTIPO, 'logo', '-') FROM ZEPRA_FIS.EMPRESA ORDER BY 1"),
              (std::vector<std::string>{"1|Frigorífico Vale Verde Ltda|logo", "2|Vale Verde Alimentos - Filial Cascavel|logo",
                                        "3|Charqueada Serra Alta S.A.|-",
                                        "4|Frigorífico Corvaneth - Planta Pradovix|-",
                                        "5|Frigorífico Corvaneth - Planta Ombrelsa|-"}));
    // The logos are PNG pictures of 240 x 80.
    auto st = conn->Prepare("SELECT LOGOTIPO FROM ZEPRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    st->Execute();
    ASSERT_TRUE(st->Next());
    db::Blob png = st->ColumnBlob(0);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    auto be32 = [&](size_t at) { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
    EXPECT_EQ(be32(16), 240);
    EXPECT_EQ(be32(20), 80);
    EXPECT_EQ(Rows(*conn, "SELECT ATIVA_CAD_PRODUTO_SUPRIMENTO, VALIDAR_EAN_PRODUTO FROM ZEPRA.CONFIG_ZEPRA"),
              std::vector<std::string>{"1|1"});
    EXPECT_EQ(Rows(*conn, "SELECT USUARIO FROM ZEPRA.PERMISSAO_USUARIO ORDER BY 1"),
              (std::vector<std::string>{"CONSULTA", "VENDAS", "ZEPRA"}));
    // The webhook service is there with its resources but without an address.
    EXPECT_EQ(Rows(*conn, "SELECT ia.nome, NVL(ia.url, '-'), ir.nome_recurso FROM zepra_mat.integracao_api ia, "
                          "zepra_mat.integracao_recurso ir WHERE ir.id_integracao_api = ia.id_integracao_api ORDER BY 3"),
              (std::vector<std::string>{"TorvanelWebhooks|-|Familia", "TorvanelWebhooks|-|Produtos"}));
}

TEST_F(DatabaseTest, ExistingFileIsRefusedAndKept) {
    const std::string path = (dir_ / "cliente.db").string();
    std::ofstream(path) << "dados do cliente";
    EXPECT_THROW(server::CreateDatabase(path, true), db::EDbError);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "dados do cliente");
    EXPECT_EQ(Files(), std::vector<std::string>{"cliente.db"});
    // A side file alone also blocks the creation.
    fs::remove(path);
    std::ofstream(path + "-side") << "x";
    EXPECT_THROW(server::CreateDatabase(path, false), db::EDbError);
    EXPECT_EQ(Files(), std::vector<std::string>{"cliente.db-side"});
}

TEST_F(DatabaseTest, FailedCreationLeavesNothing) {
    EXPECT_ANY_THROW(server::CreateDatabase((dir_ / "nao-existe" / "x.db").string(), true));
    EXPECT_TRUE(Files().empty());
    EXPECT_THROW(server::Open((dir_ / "x.db").string()), db::EDbError);
    EXPECT_TRUE(Files().empty());  // opening never creates a file
}

// A database file copied without its side file is refused at the open, and
// no empty side file is made for it: the copy's saves would fail on the
// missing sequences and integration tables.
TEST_F(DatabaseTest, FileWithoutItsSideFileIsRefused) {
    const std::string path = (dir_ / "base.db").string(), copy = (dir_ / "copia.db").string();
    server::CreateDatabase(path, true);
    fs::copy_file(path, copy);
    try {
        server::Open(copy);
        ADD_FAILURE() << "a copy without its side file opened";
    } catch (const db::EDbError& e) {
        EXPECT_NE(std::string(e.what()).find("copia.db-side"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(copy + "-side"));
    std::string out;
    EXPECT_EQ(Host("products --db " + copy + " --headless", out), 1) << out;
    EXPECT_NE(out.find("side file is missing"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(copy + "-side"));
    // With its side file beside it the copy is a database like the first.
    fs::copy_file(path + "-side", copy + "-side");
    EXPECT_EQ(Rows(*server::Open(copy), "SELECT COUNT(*) FROM ZEPRA_FIS.EMPRESA"), std::vector<std::string>{"5"});
}

TEST_F(DatabaseTest, HostInitDb) {
    std::string out;
    const std::string path = (dir_ / "demo.db").string();
    EXPECT_EQ(Host("init-db " + path + " --demo", out), 0) << out;
    EXPECT_EQ(Rows(*server::Open(path), "SELECT COUNT(*) FROM ZEPRA_FIS.EMPRESA"), std::vector<std::string>{"5"});
    EXPECT_EQ(Rows(*server::Open(path), "SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) || '-' || MAX(SEQUENCIAL_NOTA_ENTRADA) || ' ' || "
                                        "COUNT(*) FROM ZEPRA_MAT.NOTA_ENTRADA"),
              std::vector<std::string>{"301-322 22"});
    EXPECT_EQ(Host("init-db " + path, out), 1);
    EXPECT_NE(out.find("already exists"), std::string::npos) << out;
    EXPECT_EQ(Host("init-db", out), 2);
    EXPECT_EQ(Host("init-db " + (dir_ / "vazio.db").string(), out), 0) << out;
    EXPECT_TRUE(Rows(*server::Open((dir_ / "vazio.db").string()), "SELECT * FROM ZEPRA_FIS.EMPRESA").empty());
}

// The side file holds the webhook service's login in clear: a new database
// and its side file are readable by their owner only, whatever the umask,
// both through init-db and the creation it runs.
TEST_F(DatabaseTest, NewDatabaseIsReadableByItsOwnerOnly) {
    const mode_t before = ::umask(022);
    std::string out;
    const std::string hosted = (dir_ / "host.db").string(), created = (dir_ / "criado.db").string();
    EXPECT_EQ(Host("init-db " + hosted + " --demo", out), 0) << out;
    server::CreateDatabase(created, false);
    ::umask(before);
    for (const std::string& path : {hosted, hosted + "-side", created, created + "-side"}) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
    }
    // Still a database that opens and saves.
    auto conn = server::Open(hosted);
    EXPECT_EQ(Rows(*conn, "SELECT COUNT(*) FROM ZEPRA_FIS.EMPRESA"), std::vector<std::string>{"5"});
}

}  // namespace
