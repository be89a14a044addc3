// Queries read their rows on demand: Open reads the first row (and one more,
// to see a one-row result end, unless the query gives a whole unique key),
// navigation and searches read what they reach, counting and Last read the
// rest. An open fetch holds a read on its
// session, so the session completes it before it writes, locks or ends a
// transaction, and on a file before any other statement once another session
// has committed; closing, freeing and a failing row each end the fetch cleanly.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/db/DBTables.h"
#include "tests/db/Fixture.h"

namespace {

using namespace db;

constexpr int kRows = 40;

class FetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = dbtest::FreshDir("zp_fetch");
        auto o = dbtest::TestOptions(dbtest::TestRegistry());
        o.Path = (dir_ / "zepra.db").string();
        o.BusyTimeoutMs = 2000;
        conn_ = Connection::Open(o);
        dbtest::BuildFixture(*conn_);
        conn_->StartTransaction();
        conn_->Execute("DELETE FROM ZEPRA.CLAUSULA_IN");
        for (int i = 1; i <= kRows; ++i)
            conn_->Execute("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:C, :N, :T)",
                           {{"C", i}, {"N", i * 10}, {"T", "linha " + std::to_string(i)}});
        conn_->Commit();
        database_ = ui::Create<TDatabase>(owner_.get());
        database_->SetDatabaseName("Data_Base");
        database_->SetHandle(conn_.get());
    }
    void TearDown() override {
        owner_.reset();
        conn_.reset();
        std::filesystem::remove_all(dir_);
    }

    TQuery* Query(const std::string& sql = "SELECT CHAVE, NUMERO, CARACTER FROM ZEPRA.CLAUSULA_IN ORDER BY CHAVE") {
        auto* q = ui::Create<TQuery>(owner_.get());
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText(sql);
        return q;
    }
    // A query opened and moved to its third row, the rest unread.
    TQuery* HalfFetched() {
        TQuery* q = Query();
        q->Open();
        q->Next();
        q->Next();
        EXPECT_EQ(conn_->OpenFetches(), 1u);
        return q;
    }
    // Rows of keys first..last added straight in the engine (NUMERO ten times the key, CARACTER "linha <key>").
    void AddRows(int first, int last) {
        const std::string sql = "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(first) +
                                " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(last) +
                                ") INSERT INTO ZEPRA__CLAUSULA_IN (CHAVE, NUMERO, CARACTER) SELECT i, i * 10, 'linha ' || i FROM n";
        ASSERT_EQ(sqlite3_exec(conn_->Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Every row as the dataset holds it now, by moving through it.
    static std::vector<int> Numbers(TQuery& q) {
        std::vector<int> out;
        for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("NUMERO")->AsInteger());
        return out;
    }
    static std::vector<int> Expected(int changedKey = 0, int changedTo = 0) {
        std::vector<int> out;
        for (int i = 1; i <= kRows; ++i) out.push_back(i == changedKey ? changedTo : i * 10);
        return out;
    }

    std::filesystem::path dir_;
    std::shared_ptr<Connection> conn_;
    std::unique_ptr<ui::TComponent> owner_ = std::make_unique<ui::TComponent>(nullptr);
    TDatabase* database_ = nullptr;
};

TEST_F(FetchTest, OpenReadsTheFirstRowAndNavigationTheRest) {
    TQuery* q = Query();
    q->Open();
    EXPECT_EQ(conn_->OpenFetches(), 1u);
    EXPECT_FALSE(q->Eof());
    EXPECT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 1);
    // Going back to rows read keeps them; the last Next ends the fetch.
    q->Next();
    q->Next();
    q->Prior();
    EXPECT_EQ(q->RecNo(), 2);
    TBookmark second = q->GetBookmark();
    int moved = 0;
    while (!q->Eof()) {
        q->Next();
        ++moved;
    }
    EXPECT_EQ(moved, kRows - 1);  // to the last row, then the Next that finds no more
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), kRows);
    EXPECT_EQ(conn_->OpenFetches(), 0u);
    q->GotoBookmark(second);
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 2);
    EXPECT_EQ(Numbers(*q), Expected());

    // An empty result and a one-row result end at the open.
    TQuery* empty = Query("SELECT CHAVE FROM ZEPRA.CLAUSULA_IN WHERE CHAVE < 0");
    empty->Open();
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->IsEmpty());
    TQuery* one = Query("SELECT CHAVE FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 7");
    one->Open();
    EXPECT_EQ(conn_->OpenFetches(), 0u);
    EXPECT_EQ(one->FieldByName("CHAVE")->AsInteger(), 7);
    one->Next();
    EXPECT_TRUE(one->Eof());
}

TEST_F(FetchTest, ALookupByAWholeKeyEndsAtItsRow) {
    conn_->Execute("CREATE TABLE ZEPRA.CHAVE_UNICA (CHAVE NUMBER PRIMARY KEY, NOME VARCHAR2(20))");
    conn_->Execute("CREATE UNIQUE INDEX ZEPRA.CHAVE_UNICA_NOME ON ZEPRA.CHAVE_UNICA (NOME)");
    conn_->Execute("INSERT INTO ZEPRA.CHAVE_UNICA VALUES (1, 'a')");
    conn_->Execute("INSERT INTO ZEPRA.CHAVE_UNICA VALUES (2, 'b')");
    TQuery* q = Query("SELECT CHAVE, NOME FROM ZEPRA.CHAVE_UNICA WHERE NOME = :NOME");
    auto lookup = [&](const char* name) {
        q->Close();
        q->ParamByName("NOME")->SetAsString(name);
        q->Open();
        std::vector<int> keys;
        for (; !q->Eof(); q->Next()) keys.push_back(q->FieldByName("CHAVE")->AsInteger());
        return keys;
    };
    for (int round = 0; round < 2; ++round) {
        q->ParamByName("NOME")->SetAsString("a");
        q->Close();
        q->Open();
        EXPECT_EQ(conn_->OpenFetches(), 0u);
        EXPECT_EQ(q->RecordCount(), 1);
        EXPECT_EQ(lookup("b"), std::vector<int>{2});
        EXPECT_EQ(lookup("a"), std::vector<int>{1});
        EXPECT_EQ(lookup("c"), std::vector<int>{});
    }
    // Another session drops the key and writes a second row of the name:
    // the query reads every row again, as the statement no longer stands on a key.
    auto other = conn_->OpenAnother();
    other->Execute("DROP INDEX ZEPRA.CHAVE_UNICA_NOME");
    other->Execute("INSERT INTO ZEPRA.CHAVE_UNICA VALUES (3, 'b')");
    EXPECT_EQ(lookup("b"), (std::vector<int>{2, 3}));
    EXPECT_EQ(q->RecordCount(), 2);
}

// A keyed query opened again on the statement it kept is bound, stepped
// and reset by the dataset itself; it must end as the ordinary open does.
// The same steps run on a query that may take that way and on one that
// cannot (it has a master source without a dataset, which gives no
// values), and after each the two show the same: state, rows, field values,
// types and nulls, the field objects kept, errors, events, open fetches.
TEST_F(FetchTest, AKeyedQueryOpenedAgainEndsAsAnOrdinaryOpen) {
    conn_->Execute("CREATE TABLE ZEPRA.CHAVE_UNICA (CHAVE NUMBER PRIMARY KEY, NOME VARCHAR2(20), PESO NUMBER(10,2), DATA DATE)");
    conn_->Execute("CREATE UNIQUE INDEX ZEPRA.CHAVE_UNICA_NOME ON ZEPRA.CHAVE_UNICA (NOME)");
    conn_->Execute("INSERT INTO ZEPRA.CHAVE_UNICA VALUES (1, 'a', 1.5, DATE '2026-01-02')");
    conn_->Execute("INSERT INTO ZEPRA.CHAVE_UNICA VALUES (2, 'b', NULL, NULL)");
    conn_->Execute("INSERT INTO ZEPRA.CHAVE_UNICA VALUES (3, 'c', 30, DATE '2026-03-04')");
    const std::string byKey = "SELECT NOME, PESO, DATA FROM ZEPRA.CHAVE_UNICA WHERE CHAVE = :K";
    const std::string byName = "SELECT CHAVE, PESO FROM ZEPRA.CHAVE_UNICA WHERE NOME = :N";

    struct Side {
        TQuery* q = nullptr;
        std::vector<TField*> fields;  // after the last open
        int events = 0, changes = 0;
    };
    Side sides[2];
    for (Side& side : sides) {
        side.q = Query(byKey);
        TQuery* q = side.q;
        int* events = &side.events;
        q->BeforeOpen = [events](TDataSet*) { *events += 1; };
        q->AfterOpen = [events](TDataSet*) { *events += 10; };
        q->AfterScroll = [events](TDataSet*) { *events += 100; };
        q->BeforeClose = [events](TDataSet*) { *events += 1000; };
    }
    sides[1].q->SetDataSource(ui::Create<TDataSource>(owner_.get()));
    TQuery* other = Query();  // a query of many rows on the same session
    TQuery* third = Query(byKey);

    // Everything a caller can see of a query; "!" and the message after a step that raised.
    auto snapshot = [&](Side& side, const std::string& error) {
        TQuery& q = *side.q;
        std::string out = error.empty() ? "" : "!" + error + " ";
        out += "active=" + std::to_string(q.Active()) + " state=" + std::to_string(static_cast<int>(q.State())) +
               " fields=" + std::to_string(q.FieldCount()) + " fetches=" + std::to_string(conn_->OpenFetches()) +
               " events=" + std::to_string(side.events) + " changes=" + std::to_string(side.changes);
        if (!q.Active()) return out;
        std::vector<TField*> fields;
        for (int i = 0; i < q.FieldCount(); ++i) fields.push_back(q.Fields(i));
        out += fields == side.fields ? " same-fields" : " new-fields";
        side.fields = fields;
        out += " bof=" + std::to_string(q.Bof()) + " eof=" + std::to_string(q.Eof()) + " empty=" + std::to_string(q.IsEmpty());
        for (q.First(); !q.Eof(); q.Next()) {
            out += " [";
            for (TField* f : fields)
                out += f->FieldName() + ":" + std::to_string(static_cast<int>(f->DataType())) + "=" +
                       (f->IsNull() ? std::string("null") : f->AsString()) + " ";
            out += "]";
        }
        out += " count=" + std::to_string(q.RecordCount()) + " recno=" + std::to_string(q.RecNo());
        return out;
    };
    auto reopen = [](std::function<void(TQuery&)> set) {
        return [set](TQuery& q) {
            q.Close();
            set(q);
            q.Open();
        };
    };
    auto key = [&](int k) { return reopen([k](TQuery& q) { q.ParamByName("K")->SetAsInteger(k); }); };

    struct Step {
        const char* what;
        std::function<void()> before;  // once, before the step runs on each query
        std::function<void(TQuery&)> act;
        const char* expect;  // a piece the snapshot holds
    };
    const std::vector<Step> steps = {
        {"first open", nullptr, key(1), "NOME:1=a PESO:6=1,5"},
        {"again, another key", nullptr, key(3), "NOME:1=c PESO:6=30"},
        {"a row with nulls", nullptr, key(2), "NOME:1=b PESO:6=null DATA:11=null"},
        {"no such key", nullptr, key(99), "empty=1"},
        {"the same key twice", nullptr, key(3), "same-fields"},
        {"the key as text", nullptr, reopen([](TQuery& q) { q.ParamByName("K")->SetAsString("1"); }), "NOME:1=a"},
        {"the key as a whole float", nullptr, reopen([](TQuery& q) { q.ParamByName("K")->SetAsFloat(3); }), "NOME:1=c"},
        {"the key as a fraction", nullptr, reopen([](TQuery& q) { q.ParamByName("K")->SetAsFloat(2.5); }), "empty=1"},
        {"a null key", nullptr, reopen([](TQuery& q) { q.ParamByName("K")->Clear(); }), "empty=1"},
        {"the key as a date", nullptr, reopen([](TQuery& q) { q.ParamByName("K")->SetAsDateTime(2.0); }), "active=1"},
        {"a key that is no number", nullptr, reopen([](TQuery& q) { q.ParamByName("K")->SetAsString("x"); }), "!"},
        {"after the error", nullptr, key(1), "NOME:1=a"},
        {"the parameter renamed in another case", nullptr,
         reopen([](TQuery& q) { q.ParamByName("K")->SetName("k"); q.ParamByName("k")->SetAsInteger(3); }), "NOME:1=c"},
        {"the parameters made again", nullptr,
         reopen([](TQuery& q) { q.Params().Clear(); q.Params().CreateParam(ftInteger, "K")->SetAsInteger(2); }), "NOME:1=b"},
        {"no parameter at all", nullptr, reopen([](TQuery& q) { q.Params().Clear(); }), "empty=1"},
        {"the parameter back", nullptr,
         reopen([](TQuery& q) { q.Params().CreateParam(ftInteger, "K")->SetAsInteger(1); }), "NOME:1=a"},
        {"another text", nullptr,
         reopen([&](TQuery& q) { q.SQL().SetText(byName); q.ParamByName("N")->SetAsString("c"); }), "CHAVE:6=3"},
        {"the first text again", nullptr,
         reopen([&](TQuery& q) { q.SQL().SetText(byKey); q.ParamByName("K")->SetAsInteger(2); }), "NOME:1=b"},
        {"another query of the text open", [&] { third->ParamByName("K")->SetAsInteger(3); third->Open(); }, key(1), "NOME:1=a"},
        {"the parameter renamed and named back", nullptr,
         reopen([](TQuery& q) {
             q.ParamByName("K")->SetName("X");
             q.ParamByName("X")->SetName("K");
             q.ParamByName("K")->SetAsInteger(3);
         }),
         "NOME:1=c"},
        {"the parameter assigned one of another name", nullptr,
         reopen([](TQuery& q) {
             TParam z("Z", ftInteger);
             z.SetAsInteger(1);
             q.Params()[0]->Assign(z);
         }),
         "empty=1"},
        {"named back", nullptr, reopen([](TQuery& q) { q.ParamByName("Z")->SetName("K"); }), "NOME:1=a"},
        {"the parameter named after a field", nullptr,
         reopen([&](TQuery& q) { q.ParamByName("K")->AssignField(third->FieldByName("NOME")); }), "empty=1"},
        {"and given the key's name and value again", nullptr,
         reopen([](TQuery& q) {
             q.ParamByName("NOME")->SetName("K");
             q.ParamByName("K")->SetAsInteger(2);
         }),
         "NOME:1=b"},
        {"the parameter deleted and made again", nullptr,
         reopen([](TQuery& q) {
             q.Params().Delete(0);
             q.Params().CreateParam(ftInteger, "K")->SetAsInteger(3);
         }),
         "NOME:1=c"},
        {"the parameters copied from another list", nullptr,
         reopen([](TQuery& q) {
             TParams copy;
             copy.CreateParam(ftInteger, "K")->SetAsInteger(1);
             q.Params().Assign(copy);
         }),
         "NOME:1=a"},
        {"from a list of another name", nullptr,
         reopen([](TQuery& q) {
             TParams copy;
             copy.CreateParam(ftInteger, "Y")->SetAsInteger(1);
             q.Params().Assign(copy);
             q.Params().CreateParam(ftInteger, "K")->SetAsInteger(2);
         }),
         "NOME:1=b"},
        {"one parameter fewer", nullptr, reopen([](TQuery& q) { q.Params().Delete(0); q.ParamByName("K")->SetAsInteger(3); }),
         "NOME:1=c"},
        // The other query's fetch stays open: no other session committed since it began.
        {"an unfinished fetch on the session", nullptr,
         [&](TQuery& q) {
             other->Close();
             other->Open();
             other->Next();
             key(3)(q);
         },
         "fetches=1"},
        {"in a transaction that changed the row",
         [&] {
             conn_->StartTransaction();
             conn_->Execute("UPDATE ZEPRA.CHAVE_UNICA SET NOME = 'z' WHERE CHAVE = 1");
         },
         key(1), "NOME:1=z"},
        {"after its rollback", [&] { conn_->Rollback(); }, key(1), "NOME:1=a"},
        {"a source shows it now", nullptr,
         [&](TQuery& q) {
             Side& side = &q == sides[0].q ? sides[0] : sides[1];
             if (!q.DataSourceCount()) {
                 auto* ds = ui::Create<TDataSource>(owner_.get());
                 int* changes = &side.changes;
                 ds->OnDataChange = [changes](rtl::TObject*, TField*) { ++*changes; };
                 ds->SetDataSet(&q);
             }
             key(1)(q);
         },
         "NOME:1=a"},
        {"after DDL on the session", [&] { conn_->Execute("CREATE TABLE ZEPRA.OUTRA (X NUMBER)"); }, key(2), "NOME:1=b"},
        {"again after DDL", nullptr, key(1), "NOME:1=a"},
        {"and once more", nullptr, key(2), "NOME:1=b"},
        // Column types learnt from a later row than the first one read (the
        // nulls first): the values of the next rows read as their types.
        {"values after the nulls", nullptr, key(3), "NOME:1=c PESO:6=30 DATA:11=04/03/2026"},
        {"nulls after the values", nullptr, key(2), "PESO:6=null DATA:11=null"},
        {"and values again", nullptr, key(1), "NOME:1=a PESO:6=1,5 DATA:11=02/01/2026"},
        {"after the database was closed", [&] {
             database_->SetHandle(nullptr);
             database_->SetHandle(conn_.get());
         },
         key(3), "NOME:1=c"},
        {"by name", nullptr,
         reopen([&](TQuery& q) { q.SQL().SetText(byName); q.ParamByName("N")->SetAsString("b"); }), "CHAVE:6=2"},
        {"by name again", nullptr, reopen([](TQuery& q) { q.ParamByName("N")->SetAsString("a"); }), "count=1"},
        {"by name once more", nullptr, reopen([](TQuery& q) { q.ParamByName("N")->SetAsString("b"); }), "count=1"},
        {"another session dropped the key and wrote a second row of the name",
         [&] {
             auto another = conn_->OpenAnother();
             another->Execute("DROP INDEX ZEPRA.CHAVE_UNICA_NOME");
             another->Execute("INSERT INTO ZEPRA.CHAVE_UNICA VALUES (4, 'b', 4, NULL)");
         },
         reopen([](TQuery& q) { q.ParamByName("N")->SetAsString("b"); }), "count=2"},
        {"and again", nullptr, reopen([](TQuery& q) { q.ParamByName("N")->SetAsString("b"); }), "count=2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.before) step.before();
        std::string seen[2];
        for (int i = 0; i < 2; ++i) {
            std::string error;
            try {
                step.act(*sides[i].q);
            } catch (const std::exception& e) {
                error = e.what();
            }
            seen[i] = snapshot(sides[i], error);
        }
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_NE(seen[0].find(step.expect), std::string::npos) << seen[0];
    }
}

TEST_F(FetchTest, WhatNeedsTheWholeResultReadsTheRest) {
    struct Case {
        const char* what;
        std::function<void(TQuery&)> act;
        int key;  // CHAVE of the current row after it
    };
    const Case cases[] = {
        {"RecordCount", [](TQuery& q) { EXPECT_EQ(q.RecordCount(), kRows); }, 3},
        {"Last", [](TQuery& q) { q.Last(); EXPECT_TRUE(q.Eof()); }, kRows},
        {"Locate past the rows read", [](TQuery& q) { EXPECT_TRUE(q.Locate("CHAVE", 35)); }, 35},
        {"Locate of no row", [](TQuery& q) { EXPECT_FALSE(q.Locate("CHAVE", 99)); }, 3},
        {"Lookup", [](TQuery& q) { EXPECT_EQ(q.Lookup("CHAVE", 39, "CARACTER").AsString(), "linha 39"); }, 3},
        {"RecNo far ahead", [](TQuery& q) { q.SetRecNo(30); }, 30},
        {"MoveBy far ahead", [](TQuery& q) { EXPECT_EQ(q.MoveBy(1000), kRows - 3); EXPECT_TRUE(q.Eof()); }, kRows},
        {"ValueAt far ahead", [](TQuery& q) { EXPECT_EQ(q.ValueAt(kRows, "NUMERO").AsInteger(), kRows * 10); }, 3},
        {"Refresh", [](TQuery& q) { q.Refresh(); EXPECT_EQ(q.RecordCount(), kRows); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQuery* q = HalfFetched();
        c.act(*q);
        EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), c.key);
        EXPECT_EQ(Numbers(*q), Expected());
        q->Close();
        EXPECT_EQ(conn_->OpenFetches(), 0u);
    }
}

TEST_F(FetchTest, AViewsComputedColumnsKeepTheirTypesSoOpenReadsNoFurther) {
    conn_->Execute(
        "CREATE VIEW ZEPRA.V_CLAUSULA AS SELECT C.CHAVE, DECODE(C.NUMERO, 10, 'DEZ', 'OUTRO') NOME, "
        "CAST(NULL AS VARCHAR2(60)) VAZIO, NVL((SELECT MAX(D.CARACTER) FROM ZEPRA.CLAUSULA_IN D WHERE D.CHAVE = C.CHAVE), 'X') MAIOR, "
        "DECODE(C.CHAVE, 1, 1, 0) PRIMEIRA, C.CARACTER || '!' GRITO, C.NUMERO * 2 DOBRO FROM ZEPRA.CLAUSULA_IN C");
    struct Case {
        const char* column;
        TFieldType type;
        int size;  // of a text field; 0: any
    };
    const Case cases[] = {
        {"NOME", ftString, 0},   {"VAZIO", ftString, 60}, {"MAIOR", ftString, 0},
        {"PRIMEIRA", ftFloat, 0}, {"GRITO", ftString, 0}, {"DOBRO", ftFloat, 0},
    };
    // This session, and a session that reads the catalog afresh.
    auto other = conn_->OpenAnother();
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        auto* q = ui::Create<TQuery>(owner_.get());
        if (session == 1) {
            auto* second = ui::Create<TDatabase>(owner_.get());
            second->SetDatabaseName("Segunda");
            second->SetHandle(other.get());
            q->SetDatabaseName("Segunda");
        } else {
            q->SetDatabaseName("Data_Base");
        }
        q->SQL().SetText("SELECT V.CHAVE, V.NOME, V.VAZIO, V.MAIOR, V.PRIMEIRA, V.GRITO, V.DOBRO FROM ZEPRA.V_CLAUSULA V ORDER BY V.CHAVE");
        q->Open();
        EXPECT_EQ(q->RowsRead(), 2);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.column);
            EXPECT_EQ(q->FieldByName(c.column)->DataType(), c.type);
            if (c.size) {
                EXPECT_EQ(q->FieldByName(c.column)->Size(), c.size);
            }
        }
        EXPECT_EQ(q->FieldByName("NOME")->AsString(), "DEZ");
        EXPECT_EQ(q->FieldByName("PRIMEIRA")->AsInteger(), 1);
        EXPECT_EQ(q->RecordCount(), kRows);
        q->Close();
    }
}

TEST_F(FetchTest, LocatingInTheOrderReadsNoRowBeforeTheOnesShown) {
    // Placed on a row near the end of an ordered result, the query reads
    // the rows from a few above it on; those before keep their numbers and
    // are read when the rows above are shown, or a search or First goes there.
    constexpr int kMany = 3000, kTarget = 2700, kAbove = 10;
    AddRows(kRows + 1, kMany);
    struct Case {
        const char* name;
        std::function<void(TQuery&)> act;
        int recNo;   // where the query stands after act
        int chave;   // the key of that row
    };
    const std::vector<Case> cases = {
        {"placed", [](TQuery&) {}, kTarget, kTarget},
        {"row above shown", [](TQuery& q) { EXPECT_EQ(q.ValueAt(kTarget - kAbove, "CHAVE").AsInteger(), kTarget - kAbove); },
         kTarget, kTarget},
        {"a row skipped shown", [](TQuery& q) { EXPECT_EQ(q.ValueAt(5, "CHAVE").AsInteger(), 5); }, kTarget, kTarget},
        {"prior past the rows kept", [](TQuery& q) { q.MoveBy(-(kAbove + 5)); }, kTarget - kAbove - 5, kTarget - kAbove - 5},
        {"record number of a row skipped", [](TQuery& q) { q.SetRecNo(100); }, 100, 100},
        {"first", [](TQuery& q) { q.First(); }, 1, 1},
        {"locate", [](TQuery& q) { EXPECT_TRUE(q.Locate("CHAVE", 7)); }, 7, 7},
        {"next", [](TQuery& q) { q.Next(); }, kTarget + 1, kTarget + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQuery* q = Query();
        q->Open();
        EXPECT_TRUE(q->LocateInOrder("CHAVE", kTarget, "CHAVE", kAbove));
        if (std::string(c.name) == "placed") {
            EXPECT_LT(q->RowsRead(), 100);
        }
        EXPECT_EQ(q->CountRecords(), kMany);
        c.act(*q);
        EXPECT_EQ(q->RecNo(), c.recNo);
        EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), c.chave);
        EXPECT_EQ(q->FieldByName("NUMERO")->AsInteger(), c.chave * 10);
        EXPECT_EQ(q->RecordCount(), kMany);
        // Every row in its place.
        q->First();
        for (int i = 1; i <= kMany; ++i, q->Next())
            if (q->FieldByName("CHAVE")->AsInteger() != i) {
                ADD_FAILURE() << "row " << i << " holds " << q->FieldByName("CHAVE")->AsInteger();
                break;
            }
        q->Free();
    }
    // A key no row has moves nothing.
    TQuery* q = Query();
    q->Open();
    EXPECT_FALSE(q->LocateInOrder("CHAVE", kMany + 5, "CHAVE", kAbove));
    EXPECT_EQ(q->RecNo(), 1);
    q->Free();
}

TEST_F(FetchTest, RowsBeforeALocatedRowTakenAsAssumedAreCountedWhenAnExactNumberIsAsked) {
    // Placed on a row with the rows before it taken to be as many as the
    // caller says (its number before a reload), the query holds its rows
    // numbered so and shows them by those numbers to a grid (the Held
    // calls); whatever asks for an exact number has the rows counted then,
    // as there are then, and the rows numbered by that count. The caller
    // may be wrong (rows came or went before the reload), and others may
    // add or remove rows before it after the locate.
    constexpr int kMany = 3000, kTarget = 2700, kAbove = 10;
    AddRows(kRows + 1, kMany);
    struct Meanwhile {
        const char* name;
        int assumed;  // the rows before the target the caller gives
        int added;    // rows another session adds before the target after the locate (keys 0, -1, ...)
        int removed;  // rows it removes (keys 100, 101, ...)
    };
    const Meanwhile meanwhile[] = {
        {"assumed right", kTarget - 1, 0, 0},
        {"rows came before the reload", kTarget - 1 - 9, 0, 0},
        {"rows went before the reload", kTarget - 1 + 20, 0, 0},
        {"rows came after the locate", kTarget - 1, 5, 0},
        {"rows went after the locate", kTarget - 1, 0, 7},
        {"rows came and went", kTarget - 1 - 3, 4, 6},
    };
    struct Case {
        const char* name;
        // What is asked after the locate; before: the target's exact number.
        std::function<void(TQuery&, int before, int total)> act;
        int chave;  // the key the query stands on after act (0: the first row's)
    };
    const std::vector<Case> cases = {
        {"record number", [](TQuery& q, int before, int) { EXPECT_EQ(q.RecNo(), before + 1); }, kTarget},
        {"record count", [](TQuery& q, int, int total) { EXPECT_EQ(q.RecordCount(), total); }, kTarget},
        {"count for a grid", [](TQuery& q, int, int total) { EXPECT_EQ(q.CountRecords(), total); }, kTarget},
        {"value of a row by number",
         [](TQuery& q, int before, int) { EXPECT_EQ(q.ValueAt(before + 2, "CHAVE").AsInteger(), kTarget + 1); }, kTarget},
        {"has a row by number", [](TQuery& q, int, int total) { EXPECT_FALSE(q.HasRecord(total + 1)); }, kTarget},
        {"record number of a row kept", [](TQuery& q, int before, int) { q.SetRecNo(before + 4); }, kTarget + 3},
        {"record number of a row skipped", [](TQuery& q, int before, int) { q.SetRecNo(2000 + before - (kTarget - 1)); },
         2000},
        {"prior past the rows kept", [](TQuery& q, int, int) { q.MoveBy(-(kAbove + 5)); }, kTarget - kAbove - 5},
        {"first", [](TQuery& q, int, int) { q.First(); }, 0},
        {"locate", [](TQuery& q, int, int) { EXPECT_TRUE(q.Locate("CHAVE", 2500)); }, 2500},
        {"lookup", [](TQuery& q, int, int) { EXPECT_EQ(q.Lookup("CHAVE", 2600, "NUMERO").AsInteger(), 26000); }, kTarget},
    };
    auto other = conn_->OpenAnother();
    for (const Meanwhile& m : meanwhile)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + ", " + c.name);
            TQuery* q = Query();
            q->Open();
            ASSERT_TRUE(q->LocateInOrder("CHAVE", kTarget, "CHAVE", kAbove, m.assumed));
            EXPECT_LT(q->RowsRead(), 100);
            // Held by the caller's number until an exact one is asked for.
            EXPECT_EQ(q->HeldRecNo(), m.assumed + 1);
            EXPECT_EQ(q->HeldValueAt(m.assumed + 1 - kAbove, "CHAVE").AsInteger(), kTarget - kAbove);
            for (int i = 0; i < m.added; ++i)
                other->Execute("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:C, :C * 10, 'nova')", {{"C", -i}});
            if (m.removed)
                other->Execute("DELETE FROM ZEPRA.CLAUSULA_IN WHERE CHAVE >= 100 AND CHAVE < :F", {{"F", 100 + m.removed}});
            const int before = kTarget - 1 + m.added - m.removed, total = kMany + m.added - m.removed;
            c.act(*q, before, total);
            const int chave = c.chave ? c.chave : 1 - m.added;
            EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), chave);
            EXPECT_EQ(q->FieldByName("NUMERO")->AsInteger(), chave * 10);
            EXPECT_EQ(q->RecNo(), c.chave ? m.added + chave - (chave >= 100 + m.removed ? m.removed : 0) : 1);
            EXPECT_EQ(q->HeldRecNo(), q->RecNo());
            EXPECT_EQ(q->RecordCount(), total);
            // Every row in its place.
            std::vector<int> keys;
            for (q->First(); !q->Eof(); q->Next()) keys.push_back(q->FieldByName("CHAVE")->AsInteger());
            std::vector<int> expected;
            for (int i = m.added - 1; i >= 0; --i) expected.push_back(-i);
            for (int i = 1; i <= kMany; ++i)
                if (i < 100 || i >= 100 + m.removed) expected.push_back(i);
            EXPECT_EQ(keys, expected);
            q->Free();
            // The rows of the next case as at the start.
            conn_->Execute("DELETE FROM ZEPRA.CLAUSULA_IN WHERE CHAVE < 1");
            if (m.removed) AddRows(100, 100 + m.removed - 1);
        }
}

TEST_F(FetchTest, ARowInsertedAfterRowsSkippedIsNumberedAfterThem) {
    // Inserting on a located row puts the new row in its place: its number
    // counts the rows skipped before it, as the located row's did.
    constexpr int kMany = 3000, kTarget = 2700;
    AddRows(kRows + 1, kMany);
    for (const int assumed : {-1, kTarget - 1}) {
        SCOPED_TRACE(assumed);
        TQuery* q = Query();
        q->SetCachedUpdates(true);
        q->Open();
        ASSERT_TRUE(q->LocateInOrder("CHAVE", kTarget, "CHAVE", 10, assumed));
        q->Insert();
        EXPECT_EQ(q->RecNo(), kTarget);
        q->Cancel();
        EXPECT_EQ(q->RecNo(), kTarget);
        EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), kTarget);
        q->Free();
    }
}

TEST_F(FetchTest, ALocatedRowThatMovedOrWentIsFoundWhereItIsNow) {
    // The caller's number was that of the row before it moved in the order:
    // the query stands on it where it is now, and numbers it exactly once asked.
    constexpr int kMany = 3000, kAbove = 10;
    AddRows(kRows + 1, kMany);
    conn_->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = 25005 WHERE CHAVE = 2700");
    TQuery* q = Query("SELECT CHAVE, NUMERO, CARACTER FROM ZEPRA.CLAUSULA_IN ORDER BY NUMERO");
    q->Open();
    ASSERT_TRUE(q->LocateInOrder("CHAVE", 2700, "NUMERO", kAbove, 2699));
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 2700);
    EXPECT_EQ(q->RecNo(), 2501);
    q->Prior();
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 2500);
    q->Close();
    // A row no longer there moves nothing.
    conn_->Execute("DELETE FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 2700");
    q->Open();
    EXPECT_FALSE(q->LocateInOrder("CHAVE", 2700, "NUMERO", kAbove, 2699));
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_EQ(q->RecordCount(), kMany - 1);
    q->Free();
}

TEST_F(FetchTest, ALocatedRowsPlaceInTheOrderTakenFromTheCallerIsCheckedByItsRows) {
    // The caller gives the row's value of the order as well as the rows
    // before it (both as before a reload): the rows are read from there
    // when they start with the row; a value that no longer leads to it (the
    // row moved, went, or the value was never its own) has the row found as
    // without one.
    constexpr int kMany = 3000, kAbove = 10;
    AddRows(kRows + 1, kMany);
    struct Case {
        const char* name;
        rtl::Variant order;  // the caller's value of NUMERO for key 2700
        int recNo;           // where the row is found (0: not found)
    };
    conn_->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = 25005 WHERE CHAVE = 2600");
    const Case cases[] = {
        {"its value", rtl::Variant(27000), 2700},
        {"its value as a fraction", rtl::Variant(27000.0), 2700},
        {"a value before it", rtl::Variant(26995), 2700},
        {"a value past it", rtl::Variant(27005), 2700},
        {"another row's value", rtl::Variant(26990), 2700},
        {"a value of no row, far before it", rtl::Variant(-5), 2700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQuery* q = Query("SELECT CHAVE, NUMERO, CARACTER FROM ZEPRA.CLAUSULA_IN ORDER BY NUMERO");
        q->Open();
        ASSERT_TRUE(q->LocateInOrder("CHAVE", 2700, "NUMERO", kAbove, 2699, c.order));
        EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 2700);
        EXPECT_EQ(q->HeldRecNo(), 2700);
        EXPECT_EQ(q->RecNo(), 2700);  // row 2600 moved before 2501, still before it
        q->MoveBy(-198);
        EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 2501);
        q->Prior();
        EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 2600);
        EXPECT_EQ(q->RecordCount(), kMany);
        q->Free();
    }
    // The row moved since the caller saw it, and then went.
    conn_->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = 25006 WHERE CHAVE = 2700");
    TQuery* q = Query("SELECT CHAVE, NUMERO, CARACTER FROM ZEPRA.CLAUSULA_IN ORDER BY NUMERO");
    q->Open();
    ASSERT_TRUE(q->LocateInOrder("CHAVE", 2700, "NUMERO", kAbove, 2699, rtl::Variant(27000)));
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 2700);
    EXPECT_EQ(q->RecNo(), 2502);
    q->Prior();
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 2600);
    q->Close();
    conn_->Execute("DELETE FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 2700");
    q->Open();
    EXPECT_FALSE(q->LocateInOrder("CHAVE", 2700, "NUMERO", kAbove, 2699, rtl::Variant(25006)));
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_EQ(q->RecordCount(), kMany - 1);
    q->Free();
}

TEST_F(FetchTest, WhatAGridAsksOfAFetchReadsNoFurtherThanItShows) {
    // A row of its own place, and the number of rows counted by the engine:
    // neither reads the rows between.
    constexpr int kMany = 2000;
    AddRows(kRows + 1, kMany);
    TQuery* q = HalfFetched();
    const int read = q->RowsRead();
    EXPECT_LT(read, 100);
    EXPECT_TRUE(q->HasRecord(5));
    EXPECT_FALSE(q->HasRecord(0));
    EXPECT_EQ(q->CountRecords(), kMany);
    EXPECT_EQ(q->CountRecords(), kMany);
    EXPECT_EQ(q->RowsRead(), read);
    EXPECT_EQ(conn_->OpenFetches(), 1u);
    EXPECT_TRUE(q->HasRecord(500));
    EXPECT_LT(q->RowsRead(), 600);
    EXPECT_FALSE(q->HasRecord(kMany + 1));
    EXPECT_EQ(q->RowsRead(), kMany);
    EXPECT_EQ(q->CountRecords(), kMany);
    q->Close();
    conn_->Execute("DELETE FROM ZEPRA.CLAUSULA_IN WHERE CHAVE > :N", {{"N", kRows}});
    // A row posted to the cache counts as RecordCount counts it.
    TQuery* cached = Query();
    cached->SetCachedUpdates(true);
    cached->Open();
    cached->Append();
    cached->FieldByName("CHAVE")->SetAsInteger(kRows + 1);
    cached->Post();
    EXPECT_EQ(cached->CountRecords(), kRows + 1);
    cached->CancelUpdates();
}

TEST_F(FetchTest, ReadsOfTheSessionKeepItsOpenFetchWhileNoOtherSessionCommits) {
    auto other = conn_->OpenAnother();
    TQuery* q = HalfFetched();
    TQuery* r = Query("SELECT NUMERO FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 20");
    for (int i = 0; i < 3; ++i) {
        r->Close();
        r->Open();
        EXPECT_EQ(r->FieldByName("NUMERO")->AsInteger(), 200);
    }
    EXPECT_EQ(conn_->OpenFetches(), 1u);
    const int read = q->RowsRead();
    EXPECT_LT(read, kRows);
    // Another session's read changes nothing either; its commit does.
    other->Prepare("SELECT COUNT(*) FROM ZEPRA.CLAUSULA_IN")->Execute();
    r->Close();
    r->Open();
    EXPECT_EQ(conn_->OpenFetches(), 1u);
    EXPECT_EQ(q->RowsRead(), read);
    other->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = 7 WHERE CHAVE = 20");
    r->Close();
    r->Open();
    EXPECT_EQ(r->FieldByName("NUMERO")->AsInteger(), 7);
    EXPECT_EQ(Numbers(*q), Expected());
}

TEST_F(FetchTest, TheSessionCompletesItsOpenFetchesBeforeItWrites) {
    auto other = conn_->OpenAnother();
    // An UPDATE of another session once the query has started: the rows the
    // query reads are those of its start, as when every row was read at the open.
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    auto* cached = Query("SELECT CHAVE, NUMERO FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 1");
    auto* upd = ui::Create<TUpdateSQL>(owner_.get());
    upd->ModifySQL().SetText("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = :NUMERO WHERE CHAVE = :OLD_CHAVE");
    cached->SetUpdateObject(upd);
    cached->SetCachedUpdates(true);
    int value = 1000, before = 200;
    const Case cases[] = {
        {"a transaction", [&] {
             database_->StartTransaction();
             database_->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = NUMERO WHERE CHAVE = 2");
             database_->Commit();
         }},
        {"an INSERT through ExecSQL", [&] {
             TQuery* w = Query("INSERT INTO ZEPRA.ZEPRA_SESSION (NAME, N_VALUE) VALUES ('fetch', :N)");
             w->ParamByName("N")->SetAsInteger(value);
             w->ExecSQL();
         }},
        {"LOCK TABLE", [&] {
             database_->StartTransaction();
             database_->Execute("LOCK TABLE ZEPRA.CLAUSULA_IN IN EXCLUSIVE MODE");
             database_->Execute("DELETE FROM ZEPRA.CLAUSULA_IN WHERE CHAVE > 100");
             database_->Commit();
         }},
        {"a block calling a procedure", [&] {
             TQuery* w = Query("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(1); UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = NUMERO WHERE CHAVE = 3; END;");
             w->ExecSQL();
         }},
        {"DDL", [&] { database_->Execute("CREATE TABLE ZEPRA.TEMP_" + std::to_string(value) + " (X NUMBER)"); }},
        {"ApplyUpdates of another dataset", [&] {
             cached->Open();
             cached->Edit();
             cached->FieldByName("NUMERO")->SetAsInteger(10);
             cached->Post();
             database_->ApplyUpdates({cached});
             cached->Close();
         }},
        {"a sequence drawn", [&] { database_->Execute("SELECT ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL"); }},
        // Every statement of a session reads one snapshot: another query of
        // the session sees what the other session committed.
        {"a query of the same session", [&] {
             TQuery* r = Query("SELECT NUMERO FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 20");
             r->Open();
             EXPECT_EQ(r->FieldByName("NUMERO")->AsInteger(), value);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++value;
        TQuery* q = HalfFetched();
        other->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = :N WHERE CHAVE = 20", {{"N", value}});
        c.write();
        EXPECT_EQ(Numbers(*q), Expected(20, before));
        before = value;
        q->Close();
        // The other session's change shows at the next open.
        q->Open();
        EXPECT_EQ(q->RecordCount(), kRows);
        EXPECT_TRUE(q->Locate("CHAVE", 20));
        EXPECT_EQ(q->FieldByName("NUMERO")->AsInteger(), value);
        q->Close();
    }
    EXPECT_EQ(conn_->OpenFetches(), 0u);
}

TEST_F(FetchTest, ClosingFreeingOrLosingTheDatabaseEndsTheFetch) {
    auto other = conn_->OpenAnother();
    TQuery* q = HalfFetched();
    q->Close();
    EXPECT_EQ(conn_->OpenFetches(), 0u);
    q->Open();
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 1);
    EXPECT_EQ(Numbers(*q), Expected());

    // Freed mid-fetch: nothing of it stays on the session, which writes at once.
    TQuery* freed = HalfFetched();
    delete freed;
    EXPECT_EQ(conn_->OpenFetches(), 0u);
    other->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = 1 WHERE CHAVE = 1");
    conn_->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = 2 WHERE CHAVE = 1");

    // The database closing closes its queries.
    TQuery* last = HalfFetched();
    database_->Close();
    EXPECT_FALSE(last->Active());
    EXPECT_EQ(conn_->OpenFetches(), 0u);
}

// More queries hold their rows at once than the process keeps memory of
// closed ones for: what it keeps serves the next opens, the rest is given back.
TEST_F(FetchTest, MoreQueriesThanTheKeptMemoryReadTheirRowsAgainAfterAClose) {
    std::vector<TQuery*> queries;
    for (int i = 0; i < 600; ++i) {
        queries.push_back(Query());
        queries.back()->Open();
    }
    for (int round = 0; round < 2; ++round) {
        for (TQuery* q : queries) {
            ASSERT_EQ(Numbers(*q), Expected());
            q->Last();
            ASSERT_EQ(q->FieldByName("CARACTER")->AsString(), "linha " + std::to_string(kRows));
        }
        for (TQuery* q : queries) q->Close();
        for (TQuery* q : queries) q->Open();
    }
}

TEST_F(FetchTest, AnInMemoryDatabaseCompletesTheFetchesOfItsOtherSessions) {
    // Without WAL a reader holds off every writer, whichever session it is on.
    auto memory = dbtest::FixtureDatabase();
    memory->Execute("DELETE FROM ZEPRA.CLAUSULA_IN");
    for (int i = 1; i <= 5; ++i) memory->Execute("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:C, :C)", {{"C", i}});
    auto other = memory->OpenAnother();
    auto* d = ui::Create<TDatabase>(owner_.get());
    d->SetDatabaseName("Memoria");
    d->SetHandle(memory.get());
    TQuery* q = Query("SELECT CHAVE FROM ZEPRA.CLAUSULA_IN ORDER BY CHAVE");
    q->SetDatabaseName("Memoria");
    q->Open();
    EXPECT_EQ(memory->OpenFetches(), 1u);
    // Reading on it leaves the fetch open: nobody can commit while it reads.
    EXPECT_EQ(dbtest::Rows(*memory, "SELECT COUNT(*) FROM ZEPRA.CLAUSULA_IN"), std::vector<std::string>{"5"});
    EXPECT_EQ(memory->OpenFetches(), 1u);
    // A server function registered anew takes effect although a statement was running.
    memory->Options().Functions->RegisterFunction(
        "ZEPRA.PERMISSAO_EMPRESA", [](Session&, const std::vector<Value>&) { return Value(7); }, 1, 1);
    EXPECT_EQ(dbtest::Rows(*memory, "SELECT ZEPRA.PERMISSAO_EMPRESA(1) FROM DUAL"), std::vector<std::string>{"7"});
    EXPECT_EQ(memory->OpenFetches(), 0u);
    q->Close();
    q->Open();
    other->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = 0 WHERE CHAVE = 5");
    EXPECT_EQ(memory->OpenFetches(), 0u);
    EXPECT_EQ(q->RecordCount(), 5);
}

TEST_F(FetchTest, ALargeResultReadsBackAndForthAndEditsInTheCache) {
    // Beyond the first small chunks and blocks the rows go to large regions.
    AddRows(1001, 30000);
    TQuery* q = Query();
    q->SetCachedUpdates(true);
    for (int pass = 0; pass < 2; ++pass) {
        q->Open();
        q->SetRecNo(20000);
        EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 20000 - kRows + 1000);
        q->Edit();
        q->FieldByName("CARACTER")->SetAsString("mudou");
        q->Post();
        EXPECT_EQ(q->RecordCount(), kRows + 29000);
        EXPECT_EQ(q->ValueAt(kRows + 29000, "CARACTER").AsString(), "linha 30000");
        EXPECT_EQ(q->ValueAt(20000, "CARACTER").AsString(), "mudou");
        q->First();
        EXPECT_EQ(q->FieldByName("CARACTER")->AsString(), "linha 1");
        q->CancelUpdates();
        EXPECT_EQ(q->ValueAt(20000, "CARACTER").AsString(), "linha " + std::to_string(20000 - kRows + 1000));
        q->Close();
    }
}

TEST_F(FetchTest, ARowListOfMoreThanAMappingKeepsItsRowsInOrderThroughCachedInsertsAndDeletes) {
    // 270,000 rows: the list of rows goes from the heap into a 2 MB region (or
    // mapping) and on into a larger mapping of its own.
    constexpr int kMany = 270000;
    AddRows(kRows + 1, kMany);
    TQuery* q = Query();
    q->SetCachedUpdates(true);
    for (int pass = 0; pass < 2; ++pass) {
        q->Open();
        EXPECT_EQ(q->RecordCount(), kMany);
        for (int recNo : {1, 65536, 65537, 262144, 262145, kMany}) {
            q->SetRecNo(recNo);
            EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), recNo);
            EXPECT_EQ(q->FieldByName("CARACTER")->AsString(), "linha " + std::to_string(recNo));
        }
        q->SetRecNo(100000);
        q->Delete();
        q->SetRecNo(5);
        q->Insert();
        q->FieldByName("CHAVE")->SetAsInteger(-1);
        q->Post();
        EXPECT_EQ(q->RecordCount(), kMany);
        EXPECT_EQ(q->ValueAt(5, "CHAVE").AsInteger(), -1);
        // One row inserted before, the row of key 100000 deleted.
        EXPECT_EQ(q->ValueAt(99999, "CHAVE").AsInteger(), 99998);
        EXPECT_EQ(q->ValueAt(100000, "CHAVE").AsInteger(), 99999);
        EXPECT_EQ(q->ValueAt(100001, "CHAVE").AsInteger(), 100001);
        q->CancelUpdates();
        EXPECT_EQ(q->ValueAt(5, "CHAVE").AsInteger(), 5);
        EXPECT_EQ(q->ValueAt(100000, "CHAVE").AsInteger(), 100000);
        EXPECT_EQ(q->RecordCount(), kMany);
        q->Close();
    }
}

TEST_F(FetchTest, RowsFarBehindTheReadingComeBackWholeWithTheirEditsAndBookmarks) {
    // 150,000 rows of some 100 bytes: the regions that fall behind the
    // reading go to a temporary file and are read back from it; without a
    // place for the file (TMPDIR a missing directory) they stay in memory.
    constexpr int kMany = 150000;
    conn_->Execute("CREATE TABLE ZEPRA.LONGA (CHAVE NUMBER(10), TEXTO VARCHAR2(200), VALOR NUMBER(15,3), DADOS BLOB)");
    ASSERT_EQ(sqlite3_exec(conn_->Handle(),
                           ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            std::to_string(kMany) +
                            ") INSERT INTO ZEPRA__LONGA SELECT i, CASE WHEN i % 7 = 0 THEN NULL ELSE "
                            "substr('t' || i || hex(zeroblob(100)), 1, 1 + i % 150) END, "
                            "CASE WHEN i % 5 = 0 THEN NULL ELSE i * 0.125 END, "
                            "CASE WHEN i % 13 = 0 THEN zeroblob(1 + i % 300) END FROM n")
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto text = [](int i) -> std::string {
        if (i % 7 == 0) return "";
        std::string t = "t" + std::to_string(i) + std::string(200, '0');
        return t.substr(0, static_cast<size_t>(1 + i % 150));
    };
    const auto check = [&](TQuery& q, int key) {
        SCOPED_TRACE(key);
        ASSERT_EQ(q.FieldByName("CHAVE")->AsInteger(), key);
        EXPECT_EQ(q.FieldByName("TEXTO")->IsNull(), key % 7 == 0);
        EXPECT_EQ(q.FieldByName("TEXTO")->AsString(), text(key));
        EXPECT_EQ(q.FieldByName("VALOR")->IsNull(), key % 5 == 0);
        if (key % 5 != 0) {
            EXPECT_EQ(q.FieldByName("VALOR")->AsFloat(), key * 0.125);
        }
        EXPECT_EQ(q.FieldByName("DADOS")->IsNull(), key % 13 != 0);
        if (key % 13 == 0) {
            EXPECT_EQ(q.FieldByName("DADOS")->AsString(), std::string(static_cast<size_t>(1 + key % 300), '\0'));
        }
    };
    const char* const saved = std::getenv("TMPDIR");
    const std::string savedDir = saved ? saved : "";
    for (const char* tmpdir : {static_cast<const char*>(nullptr), "/nonexistent/zepra"}) {
        SCOPED_TRACE(tmpdir ? tmpdir : "TMPDIR as it was");
        if (tmpdir) setenv("TMPDIR", tmpdir, 1);
        TQuery* q = Query("SELECT CHAVE, TEXTO, VALOR, DADOS FROM ZEPRA.LONGA ORDER BY CHAVE");
        q->SetCachedUpdates(true);
        q->Open();
        const TBookmark early = q->GetBookmark();
        int key = 1;
        for (; !q->Eof(); q->Next(), ++key)
            if (key % 997 == 1 || key > kMany - 3) check(*q, key);
        EXPECT_EQ(key, kMany + 1);
        // Back over the rows read, by steps, by number and by bookmark.
        for (int i = 0; i < 2000; ++i) q->Prior();
        check(*q, kMany - 2000);
        q->SetRecNo(20000);
        q->Edit();
        q->FieldByName("TEXTO")->SetAsString(std::string(300, 'x'));
        q->FieldByName("VALOR")->Clear();
        q->Post();
        const TBookmark edited = q->GetBookmark();
        q->SetRecNo(60000);
        q->Delete();
        check(*q, 60001);
        q->SetRecNo(90000);
        q->Insert();
        q->FieldByName("CHAVE")->SetAsInteger(-5);
        q->Post();
        for (int recNo : {1, 19999, 40000, 59999, 60000, 89999, 120000, kMany}) {
            q->SetRecNo(recNo);
            EXPECT_EQ(q->RecNo(), recNo);
            if (recNo == 90000) EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), -5);
            else check(*q, recNo < 60000 ? recNo : recNo < 90000 ? recNo + 1 : recNo);
        }
        q->GotoBookmark(edited);
        EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 20000);
        EXPECT_EQ(q->FieldByName("TEXTO")->AsString(), std::string(300, 'x'));
        EXPECT_TRUE(q->FieldByName("VALOR")->IsNull());
        EXPECT_EQ(q->UpdateStatus(), usModified);
        q->GotoBookmark(early);
        check(*q, 1);
        q->CancelUpdates();
        for (int recNo : {20000, 60000, 90000}) {
            q->SetRecNo(recNo);
            check(*q, recNo);
        }
        EXPECT_EQ(q->RecordCount(), kMany);
        q->Close();
        q->Open();
        q->SetRecNo(kMany - 1);
        check(*q, kMany - 1);
        q->Close();
    }
    if (saved) setenv("TMPDIR", savedDir.c_str(), 1);
    else unsetenv("TMPDIR");
}

TEST_F(FetchTest, ARowThatFailsToReadRaisesAtTheCallThatReachesIt) {
    // Row 5 holds a text in a NUMBER column: reading it as a number fails.
    ASSERT_EQ(sqlite3_exec(conn_->Handle(), "UPDATE ZEPRA__CLAUSULA_IN SET NUMERO = 'x5' WHERE CHAVE = 5", nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto readUntilError = [](TQuery& q) {
        int read = 1;
        try {
            for (q.Next(); !q.Eof(); q.Next()) ++read;
        } catch (const rtl::Exception&) {
            return read;
        }
        return -read;
    };
    // Today's place when the first row fails: Open raises and the query stays closed.
    TQuery* first = Query("SELECT CHAVE, NUMERO FROM ZEPRA.CLAUSULA_IN WHERE CHAVE >= 5 ORDER BY CHAVE");
    EXPECT_THROW(first->Open(), rtl::Exception);
    EXPECT_FALSE(first->Active());
    EXPECT_EQ(conn_->OpenFetches(), 0u);

    // Later rows: the Next that reaches row 5 raises; the rows read stay and end there.
    TQuery* q = Query();
    q->Open();
    EXPECT_EQ(readUntilError(*q), 4);
    EXPECT_EQ(conn_->OpenFetches(), 0u);
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 4);
    q->Close();

    // Completed by a write of the session: the write goes on, the error waits
    // for the call that needs the rows after the last one read.
    q->Open();
    q->Next();
    database_->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = 7 WHERE CHAVE = 7");
    EXPECT_EQ(conn_->OpenFetches(), 0u);
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_THROW(q->Last(), rtl::Exception);
    EXPECT_EQ(q->RecordCount(), 4);
    q->Last();
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 4);
}

TEST_F(FetchTest, ARowThatFailsToReadFarIntoALongWalkRaisesAtTheNextThatReachesIt) {
    // The walk reads ahead in longer runs as it goes (rows 3-10, 11-18,
    // 19-27, 28-40 ..., 455-681, 682-937 ...): a failing row inside the
    // first run, at its end, just past it, just past a longer one and past
    // some of the longest.
    AddRows(kRows + 1, 3000);
    for (const int bad : {7, 10, 11, 18, 19, 455, 682, 2500}) {
        SCOPED_TRACE(bad);
        const std::string set = "UPDATE ZEPRA__CLAUSULA_IN SET NUMERO = 'x' WHERE CHAVE = " + std::to_string(bad);
        ASSERT_EQ(sqlite3_exec(conn_->Handle(), set.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        TQuery* q = Query();
        q->Open();
        int reached = 1;
        EXPECT_THROW(
            {
                for (q->Next(); !q->Eof(); q->Next()) ++reached;
            },
            rtl::Exception);
        EXPECT_EQ(reached, bad - 1);
        EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), bad - 1);
        EXPECT_EQ(q->RecordCount(), bad - 1);
        EXPECT_EQ(conn_->OpenFetches(), 0u);
        q->Close();
        const std::string reset = "UPDATE ZEPRA__CLAUSULA_IN SET NUMERO = CHAVE * 10 WHERE CHAVE = " + std::to_string(bad);
        ASSERT_EQ(sqlite3_exec(conn_->Handle(), reset.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
}

// Whether the call raised the error of a forward-only dataset.
bool RefusedAsForwardOnly(const std::function<void()>& call) {
    try {
        call();
    } catch (const rtl::EDatabaseError& e) {
        return e.Message.find("Operation not allowed on a unidirectional dataset") != std::string::npos;
    }
    return false;
}

// A query that shows how many rows it holds.
class TCountingQuery : public TQuery {
public:
    using TQuery::TQuery;
    int RowsHeld() const { return StoredRowCount(); }
};

TEST_F(FetchTest, AForwardOnlyQueryHoldsOnlyTheRowsAroundTheCurrentOne) {
    // 20,000 rows; every 700th has a text too long for the store's blocks.
    ASSERT_EQ(sqlite3_exec(conn_->Handle(),
                           "WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n WHERE i < 20960) "
                           "INSERT INTO ZEPRA__CLAUSULA_IN (CHAVE, NUMERO, CARACTER) SELECT i, i * 10, "
                           "CASE WHEN i % 700 = 0 THEN 'longa ' || i || substr(hex(zeroblob(10000)), 1, 20000) "
                           "ELSE 'linha ' || i END FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto text = [](int key) {
        return key >= 1001 && key % 700 == 0 ? "longa " + std::to_string(key) + std::string(20000, '0')
                                             : "linha " + std::to_string(key);
    };
    auto key = [](int recNo) { return recNo <= kRows ? recNo : recNo - kRows + 1000; };
    auto* q = ui::Create<TCountingQuery>(owner_.get());
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText("SELECT CHAVE, NUMERO, CARACTER FROM ZEPRA.CLAUSULA_IN ORDER BY CHAVE");
    q->SetUniDirectional(true);
    for (int pass = 0; pass < 2; ++pass) {
        q->Open();
        int recNo = 0, mostHeld = 0;
        TBookmark mark;
        for (; !q->Eof(); q->Next()) {
            ++recNo;
            ASSERT_EQ(q->RecNo(), recNo);
            ASSERT_EQ(q->FieldByName("CHAVE")->AsInteger(), key(recNo));
            ASSERT_EQ(q->FieldByName("NUMERO")->AsInteger(), key(recNo) * 10);
            ASSERT_EQ(q->FieldByName("CARACTER")->AsString(), text(key(recNo)));
            mostHeld = std::max(mostHeld, q->RowsHeld());
            if (recNo == 5000) mark = q->GetBookmark();
            if (recNo == 5001) q->GotoBookmark(q->GetBookmark());  // the current row's own bookmark
        }
        EXPECT_EQ(recNo, kRows + 19960);
        EXPECT_LE(mostHeld, 300);  // about one chunk of records, not the result
        EXPECT_EQ(conn_->OpenFetches(), 0u);
        EXPECT_FALSE(q->BookmarkValid(mark));
        EXPECT_TRUE(RefusedAsForwardOnly([&] { q->GotoBookmark(mark); }));
        EXPECT_TRUE(q->ValueAt(5000, "CHAVE").IsNull());
        q->Close();
    }

    // Moving forward by more than a row, by RecNo and to the last row forgets as it goes.
    q->Open();
    EXPECT_EQ(q->MoveBy(3000), 3000);
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), key(3001));
    q->SetRecNo(12345);
    EXPECT_EQ(q->FieldByName("CARACTER")->AsString(), text(key(12345)));
    EXPECT_EQ(q->RecNo(), 12345);
    q->Last();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->RecNo(), kRows + 19960);
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), 20960);
    EXPECT_LE(q->RowsHeld(), 300);
    q->Close();

    // Counting reads on and keeps the rows, so the reader goes on where it stood.
    q->Open();
    q->MoveBy(999);
    EXPECT_EQ(q->RecordCount(), kRows + 19960);
    EXPECT_EQ(q->RecNo(), 1000);
    q->Next();
    EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), key(1001));
}

TEST_F(FetchTest, TextsOfEveryLengthReadBackWholeBesideNumbersAndNulls) {
    // A row keeps a text's length beside its pointer up to 64 KB and before its bytes from there on.
    const std::vector<int> lengths = {0, 1, 65534, 65535, 65536, 200000};
    conn_->Execute("DELETE FROM ZEPRA.CLAUSULA_IN");
    for (size_t i = 0; i < lengths.size(); ++i) {
        ASSERT_EQ(sqlite3_exec(conn_->Handle(),
                               ("INSERT INTO ZEPRA__CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (" + std::to_string(i + 1) +
                                ", " + (i % 2 ? std::string("NULL") : std::to_string(i * 10)) + ", substr(hex(zeroblob(" +
                                std::to_string(lengths[i] / 2 + 1) + ")), 1, " + std::to_string(lengths[i]) + "))")
                                   .c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    for (bool forward : {false, true}) {
        TQuery* q = Query();
        q->SetUniDirectional(forward);
        q->Open();
        size_t row = 0;
        for (; !q->Eof(); q->Next(), ++row) {
            ASSERT_LT(row, lengths.size());
            SCOPED_TRACE(lengths[row]);
            EXPECT_EQ(q->FieldByName("CHAVE")->AsInteger(), static_cast<int>(row + 1));
            EXPECT_EQ(q->FieldByName("NUMERO")->IsNull(), row % 2 == 1);
            if (row % 2 == 0) {
                EXPECT_EQ(q->FieldByName("NUMERO")->AsInteger(), static_cast<int>(row * 10));
            }
            const std::string expected(static_cast<size_t>(lengths[row]), '0');
            EXPECT_EQ(q->FieldByName("CARACTER")->AsString(), expected);
            EXPECT_EQ(q->FieldByName("CARACTER")->Value().AsString(), expected);
        }
        EXPECT_EQ(row, lengths.size());
        if (!forward) {
            q->SetRecNo(5);
            EXPECT_EQ(q->FieldByName("CARACTER")->AsString().size(), 65536u);
        }
        q->Close();
    }
}

TEST_F(FetchTest, RowsOfNullsDatesKeptAsTextAndLateTypedColumnsReadBackAndEdit) {
    // Rows whose values have their columns' types share them, others keep
    // their own (a null, a date kept as text); NUMERO and DATA are null in
    // the first rows, so their types come from later rows. 700 rows: a
    // forward-only reader forgets rows and copies the ones it keeps back.
    constexpr int kMany = 700;
    auto numero = [](int i) { return i <= 3 || i % 7 == 0 ? 0 : i * 10; };                      // 0: null
    auto day = [](int i) { return i <= 2 || i % 5 == 0 ? 0 : i % 11 == 0 ? -1 : 1 + i % 28; };  // 0: null, -1: text
    conn_->StartTransaction();
    conn_->Execute("DELETE FROM ZEPRA.CLAUSULA_IN");
    for (int i = 1; i <= kMany; ++i) {
        std::vector<std::pair<std::string, Value>> params = {{"C", i}, {"T", "linha " + std::to_string(i)}};
        if (numero(i)) params.push_back({"N", numero(i)});
        if (day(i) > 0) params.push_back({"D", "2024-01-" + std::string(day(i) < 10 ? "0" : "") + std::to_string(day(i))});
        conn_->Execute("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (:C, " +
                           std::string(numero(i) ? ":N" : "NULL") + ", " + (day(i) > 0 ? "TO_DATE(:D, 'YYYY-MM-DD')" : "NULL") + ", :T)",
                       params);
    }
    conn_->Commit();
    ASSERT_EQ(sqlite3_exec(conn_->Handle(),
                           "UPDATE ZEPRA__CLAUSULA_IN SET DATA = 'not a date ' || CHAVE WHERE CHAVE > 2 AND CHAVE % 5 <> 0 AND CHAVE % 11 = 0",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto check = [&](TQuery& q, int i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(q.FieldByName("CHAVE")->AsInteger(), i);
        EXPECT_EQ(q.FieldByName("NUMERO")->IsNull(), numero(i) == 0);
        EXPECT_EQ(q.FieldByName("NUMERO")->AsInteger(), numero(i));
        TField* data = q.FieldByName("DATA");
        EXPECT_EQ(data->IsNull(), day(i) == 0);
        if (day(i) > 0) {
            EXPECT_EQ(data->AsDateTime(), rtl::EncodeDate(2024, 1, day(i)));
        } else if (day(i) < 0) {
            EXPECT_EQ(data->Value().AsString(), "not a date " + std::to_string(i));
        }
        EXPECT_EQ(q.FieldByName("CARACTER")->AsString(), "linha " + std::to_string(i));
    };
    const std::string sql = "SELECT CHAVE, NUMERO, DATA, CARACTER FROM ZEPRA.CLAUSULA_IN ORDER BY CHAVE";
    for (bool forward : {false, true}) {
        SCOPED_TRACE(forward ? "forward-only" : "cached");
        TQuery* q = Query(sql);
        q->SetUniDirectional(forward);
        q->SetCachedUpdates(!forward);
        q->Open();
        int i = 1;
        for (; !q->Eof(); q->Next(), ++i) check(*q, i);
        EXPECT_EQ(i, kMany + 1);
        if (forward) continue;
        // Edits in the cache of a row with its own types (1: nulls), one sharing them (4) and a date kept as text (11).
        q->SetRecNo(1);
        q->Edit();
        q->FieldByName("NUMERO")->SetAsInteger(5);
        q->Post();
        q->SetRecNo(4);
        q->Edit();
        q->FieldByName("DATA")->Clear();
        q->Post();
        q->SetRecNo(11);
        q->Edit();
        q->FieldByName("CARACTER")->SetAsString("mudada");
        q->Post();
        q->SetRecNo(1);
        EXPECT_EQ(q->FieldByName("NUMERO")->AsInteger(), 5);
        EXPECT_EQ(q->FieldByName("NUMERO")->OldValue().IsNull(), true);
        q->SetRecNo(4);
        EXPECT_TRUE(q->FieldByName("DATA")->IsNull());
        EXPECT_EQ(q->FieldByName("DATA")->OldValue().AsDateTime(), rtl::EncodeDate(2024, 1, 5));
        q->SetRecNo(11);
        EXPECT_EQ(q->FieldByName("CARACTER")->AsString(), "mudada");
        EXPECT_EQ(q->FieldByName("DATA")->Value().AsString(), "not a date 11");
        q->CancelUpdates();
        for (int row : {1, 4, 11, kMany}) {
            q->SetRecNo(row);
            check(*q, row);
        }
    }
}

TEST_F(FetchTest, EachArmOfAnOrderedCompoundQueryReadsIntoItsOwnColumns) {
    // The arms of an ordered UNION ALL hand their rows over by turns, each
    // from places of its own and with other types in the same columns.
    TQuery* q = Query("SELECT CARACTER, CHAVE * 2 - 1 K, NUMERO FROM ZEPRA.CLAUSULA_IN "
                      "UNION ALL SELECT TO_CHAR(NUMERO), CHAVE * 2, NULL FROM ZEPRA.CLAUSULA_IN ORDER BY 2");
    q->Open();
    int k = 1;
    for (; !q->Eof() && !::testing::Test::HasFailure(); q->Next(), ++k) {
        SCOPED_TRACE(k);
        const int i = (k + 1) / 2;
        EXPECT_EQ(q->Fields(1)->AsInteger(), k);
        if (k % 2) {
            EXPECT_EQ(q->Fields(0)->AsString(), "linha " + std::to_string(i));
            EXPECT_EQ(q->Fields(2)->AsInteger(), i * 10);
        } else {
            EXPECT_EQ(q->Fields(0)->AsString(), std::to_string(i * 10));
            EXPECT_TRUE(q->Fields(2)->IsNull());
        }
    }
    EXPECT_EQ(k, 2 * kRows + 1);
}

TEST_F(FetchTest, AForwardOnlyQueryRefusesToGoBackOrToEdit) {
    auto make = [&](bool live) {
        TQuery* q = Query();
        q->SetRequestLive(live);
        q->SetUniDirectional(true);
        q->Open();
        return q;
    };
    // What stays allowed at the first row.
    TQuery* q = make(true);
    q->First();
    EXPECT_TRUE(q->Locate("CHAVE", 3));
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_FALSE(q->CanModify());
    EXPECT_THROW(q->SetUniDirectional(false), rtl::EDatabaseError);
    q->Close();
    q->SetUniDirectional(false);
    q->Open();
    EXPECT_TRUE(q->CanModify());
    q->Close();

    const std::vector<std::pair<const char*, std::function<void(TQuery&, TBookmark)>>> refused = {
        {"Prior", [](TQuery& d, TBookmark) { d.Prior(); }},
        {"MoveBy back", [](TQuery& d, TBookmark) { d.MoveBy(-1); }},
        {"First", [](TQuery& d, TBookmark) { d.First(); }},
        {"RecNo back", [](TQuery& d, TBookmark) { d.SetRecNo(2); }},
        {"bookmark of a passed row", [](TQuery& d, TBookmark b) { d.GotoBookmark(b); }},
        {"Locate", [](TQuery& d, TBookmark) { d.Locate("CHAVE", 20); }},
        {"Lookup", [](TQuery& d, TBookmark) { d.Lookup("CHAVE", 20, "NUMERO"); }},
        {"Refresh", [](TQuery& d, TBookmark) { d.Refresh(); }},
        {"Edit", [](TQuery& d, TBookmark) { d.Edit(); }},
        {"Insert", [](TQuery& d, TBookmark) { d.Insert(); }},
        {"Append", [](TQuery& d, TBookmark) { d.Append(); }},
        {"Delete", [](TQuery& d, TBookmark) { d.Delete(); }},
        {"Last, then Prior", [](TQuery& d, TBookmark) { d.Last(); d.Prior(); }},
    };
    for (const auto& [name, call] : refused) {
        SCOPED_TRACE(name);
        TQuery* d = make(true);
        d->Next();
        TBookmark second = d->GetBookmark();
        d->MoveBy(3);
        const int at = d->RecNo();
        EXPECT_TRUE(RefusedAsForwardOnly([&] { call(*d, second); }));
        // Nothing moved or changed: the reader goes on from where it stood.
        EXPECT_EQ(d->State(), dsBrowse);
        if (std::string(name) != "Last, then Prior") {
            EXPECT_EQ(d->RecNo(), at);
            d->Next();
            EXPECT_EQ(d->FieldByName("CHAVE")->AsInteger(), at + 1);
        }
        d->Close();
    }
    TQuery* after = Query();
    after->Open();
    EXPECT_EQ(Numbers(*after), Expected());
}

}  // namespace
