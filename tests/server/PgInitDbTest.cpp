// zepra-host init-db on the server is all or nothing: a failure midway
// leaves none of the suite's schemas behind, and a new attempt succeeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/Database.h"
#include "tests/db/DbTestUtil.h"
#include "tests/server/PgTest.h"

namespace {

using Lines = std::vector<std::string>;

// A database of the test's own on the cluster, empty at the start.
class PgInitDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto admin = pgtest::Connect();
        pgtest::Exec(admin.get(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        pgtest::Exec(admin.get(), "CREATE DATABASE " + name_ + " TEMPLATE template0 ENCODING 'UTF8'");
        session_ = pgtest::Connect(name_);
    }
    void TearDown() override {
        session_.reset();
        auto admin = pgtest::Connect();
        pgtest::Exec(admin.get(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    }
    std::string Address() const { return dbtest::AddressWithDatabase(pgtest::Address(), name_); }
    Lines Rows(const std::string& sql) { return pgtest::Rows(session_.get(), sql); }

    const std::string name_ = "zepra_i" + std::to_string(::getpid());
    pgtest::Session session_;
};

TEST_F(PgInitDbTest, AFailureMidwayLeavesNothingBehindAndARetrySucceeds) {
    // A packages' function already there with another result type: the
    // packages' file fails, after the schemas, tables, sequences and
    // per-session tables were made.
    pgtest::Exec(session_.get(), "CREATE SCHEMA zepra_pcp; CREATE FUNCTION zepra_pcp.pkg_ficha_tecnica$copiar(numeric, text) "
                                 "RETURNS integer LANGUAGE sql AS $$ SELECT 1 $$");
    try {
        server::CreateDatabase(Address(), true);
        ADD_FAILURE() << "init-db went through";
    } catch (const db::EDbError& e) {
        EXPECT_NE(std::string(e.what()).find("30-packages"), std::string::npos) << e.what();
    }
    // The database as it was: no other schema of the suite, no table,
    // sequence or function of it (the engine's own functions aside).
    EXPECT_EQ(Rows("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'zepra%' AND nspname <> 'zepra_ora'"),
              Lines{"zepra_pcp"});
    EXPECT_EQ(Rows("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                   "WHERE n.nspname LIKE 'zepra%' AND n.nspname <> 'zepra_ora'"),
              Lines{"0"});
    EXPECT_EQ(Rows("SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'zepra_pcp'"),
              Lines{"pkg_ficha_tecnica$copiar"});

    pgtest::Exec(session_.get(), "DROP SCHEMA zepra_pcp CASCADE");
    server::CreateDatabase(Address(), true);
    auto conn = server::Open(Address());
    EXPECT_EQ(dbtest::Rows(*conn, "SELECT COUNT(*) FROM ZEPRA.PARAMETRO_LOG WHERE 1 = 0"), Lines{"0"});
    EXPECT_NE(dbtest::Rows(*conn, "SELECT COUNT(*) FROM ZEPRA_VEN.PRODUTO"), Lines{"0"});
    // The packages' file went in whole this time.
    EXPECT_EQ(Rows("SELECT format_type(p.prorettype, NULL) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                   "WHERE n.nspname = 'zepra_pcp' AND p.proname = 'pkg_ficha_tecnica$copiar'"),
              Lines{"void"});
}

}  // namespace
