// The side file's store of query translations: a later session on the
// file takes a text's translation from it without reading the catalog,
// and never one made against other schemas, functions or settings; a
// damaged or busy store costs a translation, never a wrong result.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/TranslationStore.h"
#include "platform/db/translator/Translator.h"
#include "tests/db/DbTestUtil.h"

namespace {

using dbtest::Rows;

// Gives a test a directory of its own with a small database in it. Sessions are opened through
// Open, while Stored and OnSide reach the side file with plain SQLite handles, past the code under
// test. Tests let their session go before they count or damage what it stored.
class TranslationStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = dbtest::FreshDir(std::string("zp_store_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        auto c = Open();
        c->Execute("CREATE TABLE ZEPRA.ITEM (CHAVE NUMBER PRIMARY KEY, NOME VARCHAR2(20))");
        c->Execute("INSERT INTO ZEPRA.ITEM (CHAVE, NOME) VALUES (1, 'principal')");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // No registry given means the fixture's own, which has no function registered by these tests.
    std::shared_ptr<db::Connection> Open(std::shared_ptr<db::FunctionRegistry> registry = nullptr) {
        db::ConnectOptions o = dbtest::TestOptions(registry ? registry : registry_);
        o.Path = (dir_ / "base.db").string();
        return db::Connection::Open(o);
    }
    // Rows stored in the side file.
    int Stored() {
        // Stays at -1 when the table cannot be read, so a test expecting 0 also requires that the
        // table exists.
        sqlite3* h = nullptr;
        sqlite3_open((dir_ / "base.db-side").string().c_str(), &h);
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM ZP_TRANSLATIONS", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        // After a failed prepare the statement is null, and finalizing null does nothing.
        sqlite3_finalize(st);
        sqlite3_close(h);
        return n;
    }
    // Runs a statement on the side file behind the sessions' back. The assertion leaves just this
    // helper, not the test that called it.
    void OnSide(const char* sql) {
        sqlite3* h = nullptr;
        sqlite3_open((dir_ / "base.db-side").string().c_str(), &h);
        ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_close(h);
    }

    std::filesystem::path dir_;
    std::shared_ptr<db::FunctionRegistry> registry_ = std::make_shared<db::FunctionRegistry>();
};

// Has a function, a computed column and a bind. The fixture's row has CHAVE 1, so it reads
// "principal|2".
const char* const kQuery = "SELECT NOME, NVL(CHAVE, 0) * 2 DOBRO FROM ITEM WHERE CHAVE = :CHAVE";

TEST_F(TranslationStoreTest, ALaterSessionTakesTheTranslationWithoutReadingTheCatalog) {
    {
        // The block ends this session before the stored rows are counted and the next session
        // opens.
        auto c = Open();
        EXPECT_EQ(Rows(*c, kQuery, {{"CHAVE", db::Value(1)}}), std::vector<std::string>{"principal|2"});
        EXPECT_GT(c->CatalogReads(), 0u);
    }
    EXPECT_GE(Stored(), 1);
    auto later = Open();
    EXPECT_EQ(Rows(*later, kQuery, {{"CHAVE", db::Value(1)}}), std::vector<std::string>{"principal|2"});
    // Read before Header is called, so whatever Header may need does not enter the count.
    EXPECT_EQ(later->CatalogReads(), 0u);
    // The same columns, names and types as a translation made afresh.
    EXPECT_EQ(dbtest::Header(*later, kQuery), "NOME|DOBRO");
}

TEST_F(TranslationStoreTest, WhatTheTranslationDependedOnChangedItIsMadeAfresh) {
    using Rowset = std::vector<std::string>;
    // Turns the fixture's CHAVE of 1 into 2, so a row of "2" shows that the function ran.
    auto doubling = std::make_shared<db::FunctionRegistry>();
    doubling->RegisterFunction("ZEPRA.PKG_T.F", [](db::Session&, const std::vector<db::Value>& a) {
        return db::Value(a[0].AsDouble() * 2);
    }, 1, 1);
    // One change that makes a stored translation stale. The query gives the rows of before under
    // registryBefore, change then runs in a session of its own, and a third session under
    // registryAfter must give after. A null registry stands for the fixture's, as in Open.
    struct Case {
        const char* what;
        std::function<void(db::Connection&)> change;
        const char* query;
        Rowset before, after;  // after empty: the text no longer translates
        std::shared_ptr<db::FunctionRegistry> registryBefore, registryAfter;
    };
    const Case cases[] = {
        // The unqualified name now names a table of another schema.
        {"the table moved to another schema",
         [](db::Connection& c) {
             c.Execute("DROP TABLE ZEPRA.ITEM");
             c.Execute("CREATE TABLE ZEPRA_VEN.ITEM (CHAVE NUMBER PRIMARY KEY, NOME VARCHAR2(20))");
             c.Execute("INSERT INTO ZEPRA_VEN.ITEM (CHAVE, NOME) VALUES (1, 'vendas')");
         },
         "SELECT NOME FROM ITEM", {"principal"}, {"vendas"}, nullptr, nullptr},
        // A number that is a date now: adding one adds a day.
        {"a column changed its type",
         [](db::Connection& c) {
             c.Execute("DROP TABLE ZEPRA.ITEM");
             c.Execute("CREATE TABLE ZEPRA.ITEM (CHAVE DATE, NOME VARCHAR2(20))");
             c.Execute("INSERT INTO ZEPRA.ITEM (CHAVE, NOME) VALUES (TO_DATE('02/03/2024', 'DD/MM/YYYY'), 'x')");
         },
         "SELECT CHAVE + 1 FROM ITEM", {"2"}, {"03/03/2024 00:00:00"}, nullptr, nullptr},
        // Without the function the name is not one.
        {"the server functions are others", [](db::Connection&) {}, "SELECT ZEPRA.PKG_T.F(CHAVE) FROM ITEM", {"2"}, {},
         doubling, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilds the directory by hand, so the tables and stored translations of the previous
        // case do not reach this one.
        TearDown();
        SetUp();
        {
            auto first = Open(c.registryBefore);
            EXPECT_EQ(Rows(*first, c.query), c.before);
        }
        // Without a stored entry the later session would translate afresh anyway, and the case
        // would prove nothing.
        ASSERT_GE(Stored(), 1);
        // The session is a temporary that is let go at the end of this statement, so the change is
        // finished before the next session opens.
        c.change(*Open());
        auto later = Open(c.registryAfter);
        if (c.after.empty()) EXPECT_THROW(Rows(*later, c.query), std::exception);
        else EXPECT_EQ(Rows(*later, c.query), c.after);
        // Holds for the case that throws as well: the catalog was consulted before the text was
        // refused.
        EXPECT_GT(later->CatalogReads(), 0u);
    }
}

TEST_F(TranslationStoreTest, WhatATransactionTranslatesIsNotKept) {
    // A table made and taken back with the transaction: the schema's version
    // comes again afterwards with another table of the name.
    {
        auto c = Open();
        c->StartTransaction();
        c->Execute("CREATE TABLE ZEPRA_VEN.NOVO (NOME VARCHAR2(20))");
        c->Execute("INSERT INTO ZEPRA_VEN.NOVO (NOME) VALUES ('desfeito')");
        // Translated while the table exists just inside this transaction, so NOVO stands for
        // ZEPRA_VEN.NOVO, which the rollback takes away.
        EXPECT_EQ(Rows(*c, "SELECT NOME FROM NOVO"), std::vector<std::string>{"desfeito"});
        c->Rollback();
    }
    EXPECT_EQ(Stored(), 0);
    {
        auto c = Open();
        // The same unqualified name in another schema. A translation kept from the transaction
        // would still point at ZEPRA_VEN, so reading "feito" shows that none was used.
        c->Execute("CREATE TABLE ZEPRA_MAT.NOVO (NOME VARCHAR2(20))");
        c->Execute("INSERT INTO ZEPRA_MAT.NOVO (NOME) VALUES ('feito')");
    }
    EXPECT_EQ(Rows(*Open(), "SELECT NOME FROM NOVO"), std::vector<std::string>{"feito"});
}

TEST_F(TranslationStoreTest, ADamagedEntryIsTranslatedAfresh) {
    // A body cut in half, one of unrelated bytes, an empty one, one with a byte too many and one
    // with its first byte replaced. None may be used, and none may make the query fail.
    const char* const damages[] = {
        "UPDATE ZP_TRANSLATIONS SET BODY = substr(BODY, 1, length(BODY) / 2)",
        "UPDATE ZP_TRANSLATIONS SET BODY = X'01FFFFFFFFFFFFFFFFFF7F'",
        "UPDATE ZP_TRANSLATIONS SET BODY = X''",
        "UPDATE ZP_TRANSLATIONS SET BODY = BODY || X'00'",
        "UPDATE ZP_TRANSLATIONS SET BODY = X'02' || substr(BODY, 2)",
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        TearDown();
        SetUp();
        { Rows(*Open(), kQuery, {{"CHAVE", db::Value(1)}}); }
        // The damage must have a row to act on, since an UPDATE that matches nothing also
        // succeeds.
        ASSERT_GE(Stored(), 1);
        OnSide(damage);
        auto later = Open();
        EXPECT_EQ(Rows(*later, kQuery, {{"CHAVE", db::Value(1)}}), std::vector<std::string>{"principal|2"});
        // The right rows alone would not show that the damaged entry was refused; reading the
        // catalog does.
        EXPECT_GT(later->CatalogReads(), 0u);
    }
}

TEST_F(TranslationStoreTest, ABusySideFileLeavesTheStoreAsItIsAndTheCloseDoesNotWait) {
    sqlite3* holder = nullptr;
    // A second handle takes the side file's write lock at once with BEGIN IMMEDIATE and holds it
    // through the session's whole life, its close included.
    sqlite3_open((dir_ / "base.db-side").string().c_str(), &holder);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        auto c = Open();
        EXPECT_EQ(Rows(*c, kQuery, {{"CHAVE", db::Value(1)}}), std::vector<std::string>{"principal|2"});
    }
    // The lock is released before counting. The count of 0 then shows that the session stored
    // nothing, while its query still gave the right row.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(Stored(), 0);
    // The next session translates and keeps it.
    { Rows(*Open(), kQuery, {{"CHAVE", db::Value(1)}}); }
    EXPECT_GE(Stored(), 1);
}

// Fills the fields with values that differ from their defaults or from each other, so a lost or
// swapped one shows. ParamSpelling has "a" where Params has "A", for instance. Decode is handed
// the query's text beside the body.
TEST(TranslationStoreForm, ATranslationReadsBackAsItWasAndOnlyPlainQueriesAreKept) {
    db::ora::Translation t;
    t.StmtKind = db::ora::Translation::Kind::Query;
    t.Text = "SELECT :A, :B FROM DUAL";
    t.Sql = "SELECT ?1, ?2 FROM DUAL";
    t.Params = {"A", "B"};
    t.ParamSpelling = {"a", "B"};
    t.Visible = {0, 1};
    t.ColumnTypes = {{"A", "NUMBER"}, {"B", "VARCHAR2(10)"}};
    t.Target = "ZEPRA.X";
    t.AtMostOneRow = true;
    const std::string body = db::TranslationStore::Encode(t);
    auto back = db::TranslationStore::Decode(t.Text, body.data(), body.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Sql, t.Sql);
    EXPECT_EQ(back->Params, t.Params);
    EXPECT_EQ(back->ParamSpelling, t.ParamSpelling);
    EXPECT_EQ(back->Visible, t.Visible);
    EXPECT_EQ(back->ColumnTypes, t.ColumnTypes);
    EXPECT_EQ(back->Target, t.Target);
    EXPECT_TRUE(back->AtMostOneRow);
    EXPECT_FALSE(back->TargetsSide);
    // Every shorter form is refused.
    for (size_t n = 0; n < body.size(); ++n) EXPECT_FALSE(db::TranslationStore::Decode(t.Text, body.data(), n)) << n;

    EXPECT_TRUE(db::TranslationStore::Keepable(t));
    // Both start as copies of the translation just accepted and differ in one thing, the sequence
    // draw in the SQL or the statement's kind, so the refusal can have no other cause.
    db::ora::Translation seq = t;
    seq.Sql = "SELECT ORA_NEXTVAL('ZEPRA.SQ') FROM DUAL";
    db::ora::Translation dml = t;
    dml.StmtKind = db::ora::Translation::Kind::Dml;
    for (const auto* other : {&seq, &dml}) EXPECT_FALSE(db::TranslationStore::Keepable(*other));
}

}  // namespace
