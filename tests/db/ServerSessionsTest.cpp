// Several sessions on the PostgreSQL server at once: saves of different
// rows never refuse each other, a wait for another session's row ends
// within the busy time-out with ORA-00054, LOCK TABLE holds off the other
// writers until the transaction ends, and the side tables' rows written
// through the second session stay when the host's transaction rolls back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/db/Fixture.h"

namespace {

using dbtest::Rows;

class ServerSessionsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dbtest::OnServer()) << "these cases run on the PostgreSQL test cluster"; }

    std::shared_ptr<db::Connection> db_ = dbtest::FixtureDatabase();

    int OraCodeOf(db::Connection& c, const std::string& sql, const dbtest::Params& params = {}) {
        try {
            c.Execute(sql, params);
        } catch (const db::EDbError& e) {
            return e.OraCode;
        }
        return -1;
    }
};

TEST_F(ServerSessionsTest, EightHostsSavingDifferentProductsAreNeverRefusedAndLoseNothing) {
    constexpr int kHosts = 8, kSaves = 50;
    for (int h = 0; h < kHosts; ++h)
        db_->Execute("INSERT INTO ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (:S, :C, 'novo')",
                     {{"S", 100 + h}, {"C", std::to_string(100 + h)}});
    std::vector<std::shared_ptr<db::Connection>> hosts;
    for (int h = 0; h < kHosts; ++h) hosts.push_back(db_->OpenAnother());
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int h = 0; h < kHosts; ++h) {
        threads.emplace_back([&, h] {
            db::Connection& c = *hosts[static_cast<size_t>(h)];
            for (int n = 1; n <= kSaves; ++n) {
                try {
                    // A save as the screens make it: the row read for update, written, committed.
                    c.StartTransaction();
                    auto st = c.Prepare("SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :S FOR UPDATE");
                    st->SetParam("S", 100 + h);
                    st->Execute();
                    while (st->Next()) {
                    }
                    c.Execute("UPDATE ZEPRA_VEN.PRODUTO SET DESCRICAO = :D WHERE SEQUENCIAL_PRODUTO = :S",
                              {{"D", "save " + std::to_string(n)}, {"S", 100 + h}});
                    c.Commit();
                } catch (const db::EDbError&) {
                    ++refused;
                    if (c.InTransaction()) c.Rollback();
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused.load(), 0);
    const std::vector<std::string> last(kHosts, "save " + std::to_string(kSaves));
    EXPECT_EQ(Rows(*db_, "SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO >= 100 ORDER BY 1"), last);
}

TEST_F(ServerSessionsTest, AWaitForAnotherSessionsRowEndsWithinTheBusyTimeAndSaysSo) {
    auto o = db_->Options();
    o.BusyTimeoutMs = 300;
    auto other = db::Connection::Open(o);
    db_->StartTransaction();
    db_->Execute("UPDATE ZEPRA_VEN.PRODUTO SET DESCRICAO = 'minha' WHERE SEQUENCIAL_PRODUTO = 1");
    // Another row is free at once; the held one refuses after the wait.
    EXPECT_EQ(other->Execute("UPDATE ZEPRA_VEN.PRODUTO SET DESCRICAO = 'outra' WHERE SEQUENCIAL_PRODUTO = 2"), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OraCodeOf(*other, "UPDATE ZEPRA_VEN.PRODUTO SET DESCRICAO = 'outra' WHERE SEQUENCIAL_PRODUTO = 1"), 54);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    // The refused statement spoiled nothing of the other session's transaction.
    other->StartTransaction();
    EXPECT_EQ(OraCodeOf(*other, "UPDATE ZEPRA_VEN.PRODUTO SET DESCRICAO = 'outra' WHERE SEQUENCIAL_PRODUTO = 1"), 54);
    EXPECT_EQ(other->Execute("UPDATE ZEPRA_VEN.PRODUTO SET ATIVO = 'B' WHERE SEQUENCIAL_PRODUTO = 3"), 1);
    other->Commit();
    db_->Commit();
    EXPECT_EQ(Rows(*db_, "SELECT DESCRICAO || '/' || ATIVO FROM ZEPRA_VEN.PRODUTO ORDER BY SEQUENCIAL_PRODUTO"),
              (std::vector<std::string>{"minha/D", "outra/B", "AVULSO/B"}));
}

TEST_F(ServerSessionsTest, LockTableHoldsOffTheOtherWritersUntilTheTransactionEnds) {
    auto o = db_->Options();
    o.BusyTimeoutMs = 200;
    auto other = db::Connection::Open(o);
    db_->StartTransaction();
    db_->Execute("LOCK TABLE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA IN EXCLUSIVE MODE");
    EXPECT_EQ(OraCodeOf(*other, "UPDATE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 1 WHERE CODIGO_EMPRESA = 1"), 54);
    db_->Execute("UPDATE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = SEQUENCIA_NOTA + 1 WHERE CODIGO_EMPRESA = 1");
    db_->Commit();
    EXPECT_EQ(other->Execute("UPDATE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = SEQUENCIA_NOTA + 1 WHERE CODIGO_EMPRESA = 1"), 1);
    EXPECT_EQ(Rows(*db_, "SELECT SEQUENCIA_NOTA FROM ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA"), std::vector<std::string>{"902"});
}

// A query's rows come from the server in pieces as they are read, not
// whole at its start (a sequence that each row advances has moved by a
// piece, not by every row), and a write while a read is open commits at
// once, as without the read; the read still gives every row of its start.
TEST_F(ServerSessionsTest, RowsComeInPiecesAndAWriteMeanwhileCommitsAtOnce) {
    db_->ExecuteNative("INSERT INTO zepra.clausula_in (chave, numero) SELECT 7, g FROM generate_series(1, 3000) g");
    auto other = db_->OpenAnother();
    auto st = db_->Prepare("SELECT NUMERO, ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL SEQ FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY NUMERO");
    st->Execute();
    ASSERT_TRUE(st->Next());
    const long long first = st->ColumnInt64(1);
    auto next = other->Prepare("SELECT ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL");
    next->Execute();
    ASSERT_TRUE(next->Next());
    EXPECT_LT(next->ColumnInt64(0) - first, 1000);
    next->Close();

    db_->Execute("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (8, 1)");
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(Rows(*other, "SELECT COUNT(*) FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 8"), std::vector<std::string>{"1"});
    long long rows = 1, last = st->ColumnInt64(0);
    while (st->Next()) {
        ++rows;
        EXPECT_EQ(st->ColumnInt64(0), last + 1);
        last = st->ColumnInt64(0);
    }
    EXPECT_EQ(rows, 3000);
}

// Each session sets what its statements rely on, whatever the database or
// the role were given for other clients: strings read as Oracle writes
// them, and no JIT compilation, which costs the product list seconds
// before its first row.
TEST_F(ServerSessionsTest, EachSessionSetsWhatItsStatementsRelyOn) {
    auto databaseSets = [&](const std::string& settings) {
        db_->ExecuteNative("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I " + settings +
                           "', current_database()); END $$");
    };
    databaseSets("SET standard_conforming_strings = off");
    databaseSets("SET jit = on");
    auto other = db_->OpenAnother();
    databaseSets("RESET standard_conforming_strings");
    databaseSets("RESET jit");
    EXPECT_NO_THROW(other->ExecuteNative(
        "DO $$ BEGIN IF current_setting('standard_conforming_strings') <> 'on' OR current_setting('jit') <> 'off' "
        "THEN RAISE EXCEPTION 'standard_conforming_strings %, jit %', current_setting('standard_conforming_strings'), "
        "current_setting('jit'); END IF; END $$"));
}

TEST_F(ServerSessionsTest, TheSideTablesRowsStayWhenTheHostRollsBack) {
    db_->StartTransaction();
    db_->Execute("UPDATE ZEPRA_VEN.PRODUTO SET DESCRICAO = 'desfeita' WHERE SEQUENCIAL_PRODUTO = 1");
    db_->Execute("INSERT INTO ZEPRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, CHAVE, SITUACAO) "
                 "VALUES (ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, 'produto 1', 'ENVIADO')");
    db_->Rollback();
    EXPECT_EQ(Rows(*db_, "SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1"),
              std::vector<std::string>{"PICANHA KG"});
    EXPECT_EQ(Rows(*db_, "SELECT CHAVE || ' ' || SITUACAO || ' ' || TO_CHAR(TIMESTAMP_LOG, 'DD/MM/YYYY') FROM ZEPRA_MAT.INTEGRACAO_LOG"),
              std::vector<std::string>{"produto 1 ENVIADO " + std::string("15/01/2024")});
}

}  // namespace

// A database whose engine functions were installed by another build (its
// version differs, a function of this build is missing) gets this build's
// functions when the next session opens.
TEST_F(ServerSessionsTest, ASessionOpeningOnAnotherVersionOfTheEngineFunctionsInstallsItsOwn) {
    const char* months = "SELECT MONTHS_BETWEEN(TO_DATE('15/03/2024', 'DD/MM/YYYY'), TO_DATE('15/01/2024', 'DD/MM/YYYY')) FROM DUAL";
    db_->ExecuteNative("DROP FUNCTION zepra_ora.months_between(timestamp, timestamp); DROP FUNCTION zepra_ora.zp_support_version(); "
                       "CREATE FUNCTION zepra_ora.zp_support_version() RETURNS text LANGUAGE sql AS $$ SELECT 'old'::text $$");
    EXPECT_NE(OraCodeOf(*db_, months), -1);
    auto next = db_->OpenAnother();
    EXPECT_EQ(Rows(*next, months), std::vector<std::string>{"2"});
}
