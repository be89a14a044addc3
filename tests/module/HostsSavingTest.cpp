// Hosts (one zepra-host process each) saving different products at the same
// time, each a bounded number of times, on a database file or, when the
// tests run on the server, on the PostgreSQL test cluster: while a save
// takes less than the busy time-out no save is refused, and each product
// keeps its last description. The figures are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "server/Database.h"
#include "tests/db/DbTestUtil.h"
#include "tests/module/HostSaves.h"
#include "tests/module/TempDir.h"
#include "tests/server/SuiteDatabase.h"

namespace fs = std::filesystem;

namespace {

// A fresh demo database: a file in dir, or this test program's own database
// on the test cluster.
std::string FreshDemo(const fs::path& dir) {
    if (dbtest::OnServer()) {
        servertest::OpenDatabase(true);
        return dbtest::ServerAddress();
    }
    const fs::path database = dir / "demo.db";
    server::CreateDatabase(database.string(), true);
    return database.string();
}

}  // namespace

TEST(HostProducts, HostsSavingDifferentProductsAtOnceAreNotRefused) {
    moduletest::TempDir dir("zepra-hosts-");
    hostsaves::Run run;
    run.Host = fs::path(ZEPRA_BINARY_DIR) / "bin" / "zepra-host";
    run.Module = fs::path(ZEPRA_BINARY_DIR) / "lib" / "libzepra.so";
    run.Database = FreshDemo(dir.Path());
    run.Folder = dir.Path();
    const auto produtos = hostsaves::PrepareProducts(run.Database, 8);
    // hosts, saves each: on the server many saves at once as well.
    std::vector<std::pair<int, int>> rodadas = {{2, 6}, {8, 6}};
    if (dbtest::OnServer()) rodadas.push_back({8, 50});
    for (const auto& [hosts, gravacoes] : rodadas) {
        const std::string marca = std::to_string(hosts) + "X" + std::to_string(gravacoes);
        const auto r = hostsaves::SaveAtOnce(run, produtos, hosts, gravacoes, marca);
        std::printf("%d hosts, %d saves each: %d refused, %d hosts failed\n", hosts, gravacoes, r.Refused, r.Failed);
        RecordProperty("refused_" + marca, r.Refused);
        EXPECT_EQ(r.Refused, 0) << marca << "\n" << r.Output;
        EXPECT_EQ(r.Failed, 0) << marca << "\n" << r.Output;
        auto connection = server::Open(run.Database);
        for (int h = 0; h < hosts; ++h) {
            const auto& p = produtos[static_cast<size_t>(h)];
            auto st = connection->Prepare("SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQ");
            st->SetParam("SEQ", p.Sequencial);
            st->Execute();
            ASSERT_TRUE(st->Next());
            EXPECT_EQ(st->ColumnText(0), hostsaves::Description(p, marca, gravacoes)) << marca;
        }
    }
}
