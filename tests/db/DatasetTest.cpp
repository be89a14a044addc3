// The dataset layer on the engine's fixture database: queries and their
// parameters, navigation, the field-type table and field texts, row
// editing with its events, cached updates with update objects, the save
// protocol of the edit forms, in-memory result sets, bookmarks, Locate,
// master-detail, blobs and the notifications data-aware controls follow.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/db/DBTables.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "tests/db/Fixture.h"

namespace {

using namespace db;
using rtl::Variant;

class DatasetTest : public ::testing::Test {
protected:
    DatasetTest() {
        database_ = ui::Create<TDatabase>(&owner_);
        database_->SetName("Database1");
        database_->SetDatabaseName("Data_Base");
        database_->SetHandle(conn_.get());
    }

    TQuery* Query(const std::string& sql, const std::string& name = "Q") {
        auto* q = ui::Create<TQuery>(&owner_);
        if (!name.empty() && !owner_.FindComponent(name)) q->SetName(name);
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText(sql);
        return q;
    }

    // A cached-updates query with an update object, as the edit screens get them.
    TQuery* Editable(const std::string& sql, const std::string& insert, const std::string& modify,
                     const std::string& remove) {
        TQuery* q = Query(sql, "Q_Edit");
        auto* upd = ui::Create<TUpdateSQL>(&owner_);
        upd->InsertSQL().SetText(insert);
        upd->ModifySQL().SetText(modify);
        upd->DeleteSQL().SetText(remove);
        q->SetCachedUpdates(true);
        q->SetUpdateObject(upd);
        return q;
    }

    std::vector<std::string> Rows(const std::string& sql) { return dbtest::Rows(*conn_, sql); }

    static std::string ErrorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(no error)";
    }

    ui::TComponent owner_{nullptr};
    std::shared_ptr<Connection> conn_ = dbtest::FixtureDatabase();
    TDatabase* database_ = nullptr;
};

const char* const kMaterialInsert =
    "INSERT INTO ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, PESO, DATA_CADASTRO) VALUES (:CODIGO_MATERIAL, :NOME, :PESO, :DATA_CADASTRO)";
const char* const kMaterialModify =
    "UPDATE ZEPRA_MAT.MATERIAL SET CODIGO_MATERIAL = :CODIGO_MATERIAL, NOME = :NOME, PESO = :PESO WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL";
const char* const kMaterialDelete = "DELETE FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL";
const char* const kMaterials = "SELECT CODIGO_MATERIAL, NOME, PESO, DATA_CADASTRO FROM ZEPRA_MAT.MATERIAL ORDER BY CODIGO_MATERIAL";

// Fields found by name in any case, also after a re-open whose columns are
// as many as before but named and placed otherwise.
TEST_F(DatasetTest, FieldsAreFoundByNameAcrossReopens) {
    const std::string wide =
        "SELECT CODIGO_MATERIAL A1, NOME A2, PESO A3, DATA_CADASTRO A4, TIPO_MATERIAL A5, CODIGO_MATERIAL A6, "
        "NOME A7, PESO A8, DATA_CADASTRO A9, TIPO_MATERIAL A10, NOME \"Mixed\" FROM ZEPRA_MAT.MATERIAL ORDER BY 1";
    const std::string turned =
        "SELECT NOME B1, PESO B2, DATA_CADASTRO B3, TIPO_MATERIAL B4, CODIGO_MATERIAL B5, NOME B6, PESO B7, "
        "DATA_CADASTRO B8, TIPO_MATERIAL B9, CODIGO_MATERIAL A2, NOME A1 FROM ZEPRA_MAT.MATERIAL ORDER BY 5";
    TQuery* q = Query(wide);
    q->Open();
    ASSERT_NE(q->FindField("a6"), nullptr);
    EXPECT_EQ(q->FindField("a6")->AsString(), "10");
    EXPECT_EQ(q->FindField("A2")->AsString(), "Picanha");
    EXPECT_EQ(q->FindField("MIXED")->AsString(), "Picanha");
    EXPECT_EQ(q->FindField("B1"), nullptr);
    q->Close();
    q->SQL().SetText(turned);
    q->Open();
    ASSERT_EQ(q->FieldCount(), 11);
    EXPECT_EQ(q->FindField("A6"), nullptr);
    EXPECT_EQ(q->FindField("a2")->AsString(), "10");
    EXPECT_EQ(q->FindField("A1")->AsString(), "Picanha");
    EXPECT_EQ(q->FindField("b5")->AsString(), "10");
    EXPECT_EQ(q->FindField("A2"), q->Fields(9));

    // Names of every length around eight bytes, and bytes beyond ASCII,
    // which compare as they are.
    q->Close();
    q->SQL().SetText(
        "SELECT NOME ABCDEFG, NOME ABCDEFGH, NOME ABCDEFGHI, NOME ABCDEFGHIJKLMNO, NOME ABCDEFGHIJKLMNOP, "
        "NOME ABCDEFGHIJKLMNOPQ, NOME \"Custo€Médio\", NOME \"Z{_}\", PESO P1, PESO P2 FROM ZEPRA_MAT.MATERIAL");
    q->Open();
    ASSERT_EQ(q->FieldCount(), 10);
    for (const char* name : {"abcdefg", "AbCdEfGh", "abcdefghI", "ABCDEFGHIJKLMNo", "abcdefghijklmnop",
                             "aBCDEFGHIJKLMNOPq", "CUSTO€MéDIO", "z{_}"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(q->FindField(name), nullptr);
        EXPECT_TRUE(rtl::SameText(q->FindField(name)->FieldName(), name));
    }
    for (const char* name : {"ABCDEFGHIJ", "ABCDEFGHIJKLMNOPQR", "CUSTO€MÉDIO", "Z[_]", "ABCDEF"}) EXPECT_EQ(q->FindField(name), nullptr) << name;
}

TEST_F(DatasetTest, NavigationFollowsDelphiBofAndEof) {
    TQuery* q = Query(kMaterials);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 4);
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    std::vector<double> seen;
    while (!q->Eof()) {
        seen.push_back(q->FieldByName("CODIGO_MATERIAL")->AsFloat());
        q->Next();
    }
    EXPECT_EQ(seen, (std::vector<double>{10, 20, 30, 40}));
    // Eof came with the Next past the last row; the last row stays current.
    EXPECT_EQ(q->RecNo(), 4);
    q->First();
    EXPECT_TRUE(q->Bof());
    q->Next();
    EXPECT_FALSE(q->Bof());
    EXPECT_FALSE(q->Eof());
    q->Prior();
    q->Prior();
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_EQ(q->MoveBy(2), 2);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Osso");
    EXPECT_EQ(q->MoveBy(5), 1);
    EXPECT_TRUE(q->Eof());
    q->SetRecNo(2);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Costela");
    EXPECT_FALSE(q->Bof() || q->Eof());
    q->Last();
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "cupim");

    TQuery* empty = Query("SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE 1 = 0", "Q_Vazia");
    empty->Open();
    EXPECT_TRUE(empty->Bof() && empty->Eof() && empty->IsEmpty());
    EXPECT_EQ(empty->RecNo(), 0);
    EXPECT_TRUE(empty->FieldByName("NOME")->IsNull());
    EXPECT_EQ(empty->FieldByName("NOME")->AsString(), "");
}

TEST_F(DatasetTest, ParamsByNameOnceEachAndSQLChangesCloseTheQuery) {
    TQuery* q = Query("SELECT NOME FROM ZEPRA_MAT.MATERIAL /* :NAO_E_PARAM */ WHERE TIPO_MATERIAL = :Tipo\n"
                      "AND (CODIGO_MATERIAL = :cod OR CODIGO_MATERIAL = :COD + 10 OR ':literal' = :1) ORDER BY 1");
    ASSERT_EQ(q->ParamCount(), 3);
    EXPECT_EQ(q->Params()[0]->Name(), "Tipo");
    EXPECT_EQ(q->Params()[1]->Name(), "cod");
    EXPECT_EQ(q->ParamByName("COD"), q->Params()[1]);
    EXPECT_EQ(q->ParamByName(":1"), q->Params()[2]);
    q->ParamByName("tipo")->SetAsString("P");
    q->ParamByName("COD")->SetAsFloat(10);
    EXPECT_EQ(q->ParamByName("cod")->DataType(), ftFloat);
    q->ParamByName("1")->SetAsString("x");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 2);  // 10 and 20
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Costela");

    // A new line closes the query and re-reads the parameters; values of kept names stay.
    q->SQL().Insert(1, "AND NOME <> :NOME");
    EXPECT_FALSE(q->Active());
    ASSERT_EQ(q->ParamCount(), 4);
    EXPECT_EQ(q->ParamByName("COD")->AsFloat(), 10);
    EXPECT_TRUE(q->ParamByName("NOME")->IsNull());
    q->ParamByName("NOME")->SetAsString("Costela");
    q->Open();
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Picanha");

    EXPECT_EQ(ErrorOf([&] { q->ParamByName("NAO_E_PARAM"); }), "Q: Parameter 'NAO_E_PARAM' not found");
    EXPECT_EQ(ErrorOf([&] { q->FieldByName("PESO"); }), "Q: Field 'PESO' not found");
    EXPECT_NE(q->FindField("nome"), nullptr);
}

// Whatever changes the lines after an open, the next open and ExecSQL run
// the lines as they are then.
TEST_F(DatasetTest, EveryChangeOfTheLinesReachesTheNextOpen) {
    TQuery* q = Query("SELECT 1 A\nFROM DUAL");
    struct Case {
        const char* change;
        const char* before;  // the lines of the open before the change
        std::function<void(rtl::TStrings&)> apply;
        std::string a;  // the column A the next open reads
    };
    const Case cases[] = {
        {"Put", "SELECT 1 A\nFROM DUAL", [](rtl::TStrings& l) { l.Put(0, "SELECT 2 A"); }, "2"},
        {"Insert", "SELECT 1 A\nFROM DUAL", [](rtl::TStrings& l) { l.Insert(0, "SELECT 3 A, "); l.Put(1, "1 B"); }, "3"},
        {"Add", "SELECT 1 A\nFROM DUAL", [](rtl::TStrings& l) { l.Add("WHERE 1 = 0"); }, ""},
        {"Delete", "SELECT 1 A\nFROM DUAL\nWHERE 1 = 0", [](rtl::TStrings& l) { l.Delete(2); }, "1"},
        {"Exchange", "FROM DUAL\nSELECT 5 A", [](rtl::TStrings& l) { l.Exchange(0, 1); }, "5"},
        {"Move", "FROM DUAL\nSELECT 6 A", [](rtl::TStrings& l) { l.Move(1, 0); }, "6"},
        {"SetText", "SELECT 1 A\nFROM DUAL", [](rtl::TStrings& l) { l.SetText("SELECT 7 A\r\nFROM DUAL"); }, "7"},
        {"Clear, Add", "SELECT 1 A\nFROM DUAL", [](rtl::TStrings& l) { l.Clear(); l.Add("SELECT 8 A FROM DUAL"); }, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        q->SQL().SetText(c.before);
        // An open that fails still read the lines.
        try {
            q->Open();
        } catch (const std::exception&) {
        }
        q->Close();
        c.apply(q->SQL());
        q->Open();
        EXPECT_EQ(q->IsEmpty() ? "" : q->FieldByName("A")->AsString(), c.a);
        q->Close();
    }
    q->SQL().SetText("UPDATE ZEPRA_MAT.MATERIAL SET NOME = NOME WHERE CODIGO_MATERIAL = -1");
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 0);
    q->SQL().Put(0, "UPDATE ZEPRA_MAT.MATERIAL SET NOME = NOME WHERE CODIGO_MATERIAL = 10");
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 1);
}

// A parameter is found as a search from the start finds it (the first of
// the exact name, else the first in another case) whatever was asked
// before and however the list or its names changed since.
TEST_F(DatasetTest, FindParamFindsTheFirstOfTheNameAfterEveryChange) {
    TParams params;
    auto search = [&](std::string_view name) -> TParam* {
        if (!name.empty() && name[0] == ':') name.remove_prefix(1);
        for (int i = 0; i < params.Count(); ++i)
            if (params[i]->Name() == name) return params[i];
        for (int i = 0; i < params.Count(); ++i)
            if (rtl::SameText(params[i]->Name(), name)) return params[i];
        return nullptr;
    };
    TField field(nullptr, "B", ftInteger);
    TParam loose("A");
    TParams copy;
    for (const char* n : {"A", "b", "B", "B"}) copy.CreateParam(ftInteger, n);
    // Each change makes the parameter found just before it (asked) one
    // that is no longer the first of its name.
    struct Change {
        const char* what;
        const char* asked;
        std::function<void()> run;
    };
    const Change changes[] = {
        {"made", "x", [&] { for (const char* n : {"x", "A", "A", "b", "B"}) params.CreateParam(ftInteger, n); }},
        {"the first deleted", "A", [&] { params.Delete(0); }},                       // A A b B
        {"the first renamed as the third", "b", [&] { params[0]->SetName("b"); }},  // b A b B
        {"the first named after a field", "B", [&] { params[0]->AssignField(&field); }},  // B A b B
        {"the first assigned another", "A", [&] { params[0]->Assign(loose); }},     // A A b B
        {"the first assigned by =", "b", [&] { *params[0] = *params[2]; }},         // b A b B
        {"the list copied", "B", [&] { params.Assign(copy); }},                     // A b B B
        {"parsed from a text", "b", [&] { params.ParseSQL("SELECT :B, :c, :a FROM DUAL"); }},
        {"one more of a name there is", "c", [&] { params.CreateParam(ftInteger, "c"); }},
        {"cleared", "c", [&] { params.Clear(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        EXPECT_EQ(params.FindParam(change.asked), search(change.asked));
        change.run();
        EXPECT_EQ(params.FindParam(change.asked), search(change.asked));
        // Every name asked after every other.
        for (const char* first : {"a", "A", ":B", "b", "c", "C", "x"})
            for (const char* then : {"a", "A", "B", ":b", "c", "x"}) {
                EXPECT_EQ(params.FindParam(first), search(first)) << first;
                EXPECT_EQ(params.FindParam(then), search(then)) << first << " then " << then;
            }
    }
    EXPECT_EQ(ErrorOf([&] { params.ParamByName(":NADA"); }), "Parameter 'NADA' not found");
}

// Re-opening one text with a new value keeps the fields of the last open;
// whatever changes the result's shape between opens still gives its fields.
TEST_F(DatasetTest, ReopeningKeepsTheFieldsUntilTheResultChanges) {
    TQuery* q = Query("SELECT CODIGO_MATERIAL, NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :COD");
    q->ParamByName("COD")->SetAsInteger(10);
    q->Open();
    TField* nome = q->FieldByName("NOME");
    EXPECT_EQ(nome->AsString(), "Picanha");
    q->Close();
    EXPECT_EQ(q->FieldCount(), 0);
    EXPECT_EQ(q->FindField("NOME"), nullptr);
    q->ParamByName("COD")->SetAsInteger(20);
    q->Open();
    EXPECT_EQ(q->FieldByName("NOME"), nome);
    EXPECT_EQ(nome->AsString(), "Costela");
    EXPECT_EQ(nome->Index(), 1);

    // A size or origin set by hand: the next open gives the column's again.
    const int size = nome->Size();
    const std::string origin = nome->Origin();
    EXPECT_EQ(origin, "ZEPRA_MAT.MATERIAL.NOME");
    for (int i = 0; i < 2; ++i) {
        if (i == 0) nome->SetSize(size + 5);
        else nome->SetOrigin("OUTRA.TABELA.NOME");
        q->Close();
        q->Open();
        EXPECT_EQ(q->FieldByName("NOME"), nome);
        EXPECT_EQ(nome->Size(), size);
        EXPECT_EQ(nome->Origin(), origin);
    }

    // A type setting between opens.
    q->Close();
    q->SetFieldType("CODIGO_MATERIAL", ftInteger);
    q->Open();
    EXPECT_EQ(q->FieldByName("CODIGO_MATERIAL")->DataType(), ftInteger);
    EXPECT_EQ(q->FieldByName("NOME"), nome);

    // A persistent field between opens: only it is shown.
    q->Close();
    q->AddField("NOME", ftString, 60);
    q->Open();
    ASSERT_EQ(q->FieldCount(), 1);
    EXPECT_EQ(q->Fields(0)->AsString(), "Costela");

    // A table that gains a column: the same text reads it.
    TQuery* all = Query("SELECT * FROM ZEPRA_MAT.ESTADO", "Q_All");
    all->Open();
    const int before = all->FieldCount();
    all->Close();
    conn_->Execute("ALTER TABLE ZEPRA_MAT.ESTADO ADD (OBSERVACAO VARCHAR2(20))");
    all->Open();
    EXPECT_EQ(all->FieldCount(), before + 1);
    EXPECT_NE(all->FindField("OBSERVACAO"), nullptr);

    // A column without a declared type is typed by its rows at every open.
    TQuery* bare = Query("SELECT :V X FROM DUAL", "Q_Bare");
    bare->ParamByName("V")->SetAsString("abc");
    bare->Open();
    EXPECT_EQ(bare->FieldByName("X")->DataType(), ftString);
    bare->Close();
    bare->ParamByName("V")->SetAsFloat(2.5);
    bare->Open();
    EXPECT_EQ(bare->FieldByName("X")->DataType(), ftFloat);
    EXPECT_EQ(bare->FieldByName("X")->AsFloat(), 2.5);
}

// Opening a text again runs what preparing it afresh would: new values,
// a new text, and a server function registered again (here as a procedure,
// which a query may not call) all count, by text and through the query.
TEST_F(DatasetTest, ReopeningRunsWhatAFreshPrepareWould) {
    const std::string sql = "SELECT ZEPRA.PERMISSAO_EMPRESA(:E) P FROM DUAL";
    TQuery* q = Query(sql);
    auto read = [&](int company) {
        q->Close();
        q->ParamByName("E")->SetAsInteger(company);
        q->Open();
        return q->Fields(0)->AsInteger();
    };
    EXPECT_EQ(read(1), 1);
    EXPECT_EQ(read(2), 0);
    EXPECT_EQ(read(1), 1);
    q->Close();
    q->SQL().SetText("SELECT ZEPRA.PERMISSAO_EMPRESA(:E) + 10 P FROM DUAL");
    EXPECT_EQ(read(1), 11);
    q->Close();
    q->SQL().SetText(sql);
    EXPECT_EQ(read(2), 0);

    // A bind the parameters no longer give is null, as in a fresh prepare.
    TQuery* unchecked = Query("SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :C", "Q_Unchecked");
    unchecked->SetParamCheck(false);
    unchecked->Params().CreateParam(ftInteger, "C")->SetAsInteger(10);
    unchecked->Open();
    EXPECT_EQ(unchecked->Fields(0)->AsString(), "Picanha");
    unchecked->Close();
    unchecked->Params().Clear();
    unchecked->Open();
    EXPECT_TRUE(unchecked->IsEmpty());

    auto registry = conn_->Options().Functions;
    ASSERT_TRUE(registry);
    registry->RegisterFunction("ZEPRA.PERMISSAO_EMPRESA", [](Session&, const std::vector<Value>&) { return Value(7); }, 1, 1);
    EXPECT_EQ(read(2), 7);
    const std::string byText = "SELECT ZEPRA.PERMISSAO_EMPRESA(2) P FROM DUAL";
    EXPECT_EQ(Rows(byText), std::vector<std::string>{"7"});
    registry->RegisterProcedure("ZEPRA.PERMISSAO_EMPRESA", [](Session&, std::vector<ProcArg>&) {});
    const std::string procedure = "\"ZEPRA.PERMISSAO_EMPRESA\" is a procedure, not a function";
    EXPECT_NE(ErrorOf([&] { read(1); }).find(procedure), std::string::npos);
    EXPECT_NE(ErrorOf([&] { Rows(byText); }).find(procedure), std::string::npos);
}

// A query opened again on the same text runs the SQLite statement its first
// open prepared (a text met once is prepared once, not again at its second
// run, nor when its text is set again as it was); a query whose text
// changes keeps no statement of the old one.
TEST_F(DatasetTest, AReopenedQueryRunsTheStatementOfItsFirstOpen) {
    // The embedded file's statements (a server keeps its own).
    if (conn_->IsServer()) GTEST_SKIP();
    // The most runs of a statement of the connection whose SQL holds marker, and how many there are.
    auto statements = [&](const std::string& marker) {
        std::pair<int, int> found{0, 0};
        for (sqlite3_stmt* st = sqlite3_next_stmt(conn_->Handle(), nullptr); st; st = sqlite3_next_stmt(conn_->Handle(), st)) {
            if (std::string(sqlite3_sql(st)).find(marker) == std::string::npos) continue;
            found.first = std::max(found.first, sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0));
            ++found.second;
        }
        return found;
    };
    TQuery* q = Query("SELECT NOME NOME_UNICO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :C");
    auto read = [&](int code) {
        q->Close();
        q->ParamByName("C")->SetAsInteger(code);
        q->Open();
        return q->Fields(0)->AsString();
    };
    EXPECT_EQ(read(10), "Picanha");
    // Its text set again as it was (a reload starts from its text).
    q->Close();
    q->SQL().SetText(q->SQL().Text());
    EXPECT_EQ(read(20), "Costela");
    EXPECT_EQ(read(30), "Osso");
    EXPECT_EQ(statements("NOME_UNICO"), std::make_pair(3, 1));

    TQuery* other = Query("SELECT NOME OUTRO_NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10", "Q_Other");
    other->Open();
    other->Close();
    EXPECT_EQ(statements("OUTRO_NOME").second, 1);
    other->SQL().SetText("SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 20");
    EXPECT_EQ(statements("OUTRO_NOME").second, 0);
    other->Open();
    EXPECT_EQ(other->Fields(0)->AsString(), "Costela");
}

// New queries of one text (a print makes its queries again for every
// invoice): two open at once each read their own rows, one made after them
// reads its own binds, and after DDL a new one reads the table as it is now.
TEST_F(DatasetTest, NewQueriesOfOneTextReadTheirOwnRows) {
    const std::string sql =
        "SELECT CODIGO_MATERIAL FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL >= :DESDE ORDER BY CODIGO_MATERIAL";
    auto make = [&](int from, const std::string& name) {
        TQuery* q = Query(sql, name);
        q->ParamByName("DESDE")->SetAsInteger(from);
        q->Open();
        return q;
    };
    TQuery* a = make(10, "Q_A");
    TQuery* b = make(20, "Q_B");
    std::vector<int> readA, readB;
    while (!a->Eof() || !b->Eof()) {
        for (auto [q, read] : {std::pair{a, &readA}, std::pair{b, &readB}}) {
            if (q->Eof()) continue;
            read->push_back(q->Fields(0)->AsInteger());
            q->Next();
        }
    }
    EXPECT_EQ(readA, (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(readB, (std::vector<int>{20, 30, 40}));
    a->Free();
    b->Free();
    TQuery* c = make(40, "Q_C");
    EXPECT_EQ(c->RecordCount(), 1);
    EXPECT_EQ(c->Fields(0)->AsInteger(), 40);
    c->Free();

    const std::string all = "SELECT * FROM ZEPRA_MAT.ESTADO";
    TQuery* before = Query(all, "Q_Before");
    before->Open();
    const int columns = before->FieldCount();
    before->Free();
    conn_->Execute("ALTER TABLE ZEPRA_MAT.ESTADO ADD (OBSERVACAO VARCHAR2(20))");
    TQuery* after = Query(all, "Q_After");
    after->Open();
    EXPECT_EQ(after->FieldCount(), columns + 1);
    EXPECT_NE(after->FindField("OBSERVACAO"), nullptr);
}

// A new query on a text opened before gets the fields of the columns as they
// are now: a table made again with other types gives its new types, whether
// the query before on that text is still open or was freed.
TEST_F(DatasetTest, NewQueriesOnAKnownTextFollowTheColumnTypes) {
    const std::string sql = "SELECT A, B FROM ZEPRA.FORMAS";
    for (bool keepFirst : {true, false}) {
        conn_->Execute("CREATE TABLE ZEPRA.FORMAS (A VARCHAR2(10), B NUMBER(5))");
        conn_->Execute("INSERT INTO ZEPRA.FORMAS VALUES ('x', 1)");
        TQuery* first = Query(sql, "Q_First");
        first->Open();
        TQuery* same = Query(sql, "Q_Same");
        same->Open();
        for (TQuery* q : {first, same}) {
            EXPECT_EQ(q->FieldByName("A")->DataType(), ftString);
            EXPECT_EQ(q->FieldByName("A")->Size(), 10);
            EXPECT_EQ(q->FieldByName("B")->DataType(), ftFloat);
        }
        same->Free();
        if (!keepFirst) first->Free();
        conn_->Execute("DROP TABLE ZEPRA.FORMAS");
        conn_->Execute("CREATE TABLE ZEPRA.FORMAS (A NUMBER(8), B VARCHAR2(30))");
        conn_->Execute("INSERT INTO ZEPRA.FORMAS VALUES (2, 'y')");
        TQuery* after = Query(sql, "Q_After");
        after->Open();
        EXPECT_EQ(after->FieldByName("A")->DataType(), ftFloat) << "keepFirst " << keepFirst;
        EXPECT_EQ(after->FieldByName("B")->DataType(), ftString) << "keepFirst " << keepFirst;
        EXPECT_EQ(after->FieldByName("B")->Size(), 30) << "keepFirst " << keepFirst;
        EXPECT_EQ(after->FieldByName("B")->AsString(), "y");
        after->Free();
        if (keepFirst) first->Free();
        conn_->Execute("DROP TABLE ZEPRA.FORMAS");
    }
}

TEST_F(DatasetTest, FieldTypesFollowTheDeclaredColumnTypes) {
    conn_->Execute(
        "CREATE TABLE ZEPRA.TIPOS (N NUMBER(10), V NUMBER(15,2), S VARCHAR2(40), C CHAR(1), W NVARCHAR2(10), D DATE, "
        "T TIMESTAMP, M CLOB, B BLOB, R RAW(16), I INTEGER)");
    conn_->Execute(
        "INSERT INTO ZEPRA.TIPOS VALUES (7, 1234.5, 'texto', 'S', 'largo', TO_DATE('15/01/2024 08:30', 'DD/MM/YYYY HH24:MI'), "
        "NULL, 'memo', NULL, NULL, 3)");
    TQuery* q = Query(
        "SELECT T.*, SYSDATE AGORA, COUNT(*) OVER () QTDE, '  ' CONECTOR, ZEPRA.PKG_ZEPRA.GET_EMPRESA EMPRESA, "
        "CAST(NULL AS VARCHAR2(30)) LIVRE FROM ZEPRA.TIPOS T");
    q->Open();
    struct Case {
        const char* Field;
        TFieldType Type;
        int Size;
    };
    const Case cases[] = {
        {"N", ftFloat, 0},        {"V", ftFloat, 0},     {"S", ftString, 40},     {"C", ftString, 1},
        {"W", ftWideString, 10},  {"D", ftDateTime, 0},  {"T", ftTimeStamp, 0},   {"M", ftMemo, 0},
        {"B", ftBlob, 0},         {"R", ftBlob, 0},      {"I", ftFloat, 0},       {"AGORA", ftDateTime, 0},
        {"QTDE", ftFloat, 0},     {"CONECTOR", ftString, 2}, {"EMPRESA", ftFloat, 0}, {"LIVRE", ftString, 30},
    };
    for (const auto& c : cases) {
        TField* f = q->FieldByName(c.Field);
        EXPECT_EQ(f->DataType(), c.Type) << c.Field << " is " << FieldTypeName(f->DataType());
        EXPECT_EQ(f->Size(), c.Size) << c.Field;
    }
    EXPECT_NE(dynamic_cast<TStringField*>(q->FieldByName("W")), nullptr);
    EXPECT_NE(dynamic_cast<TDateTimeField*>(q->FieldByName("D")), nullptr);
    EXPECT_NE(dynamic_cast<TMemoField*>(q->FieldByName("M")), nullptr);
    EXPECT_EQ(q->FieldByName("D")->AsDateTime(), rtl::EncodeDateTime(2024, 1, 15, 8, 30, 0, 0));
    EXPECT_EQ(q->FieldByName("AGORA")->AsDateTime(), dbtest::TestNow());
    EXPECT_EQ(q->FieldByName("EMPRESA")->AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("S")->Origin(), "ZEPRA.TIPOS.S");

    // Per-query overrides give every other type; values convert to it.
    q->Close();
    struct Override {
        const char* Field;
        TFieldType Type;
        Variant Expected;
    };
    const Override overrides[] = {
        {"N", ftSmallint, Variant(static_cast<std::int16_t>(7))},
        {"I", ftInteger, Variant(3)},
        {"V", ftCurrency, Variant(1234.5)},
        {"QTDE", ftLargeint, Variant(static_cast<std::int64_t>(1))},
        {"EMPRESA", ftWord, Variant(static_cast<std::uint16_t>(1))},
        {"C", ftBoolean, Variant(true)},
        {"D", ftDate, Variant::FromDateTime(rtl::EncodeDate(2024, 1, 15))},
        {"AGORA", ftTime, Variant::FromDateTime(rtl::EncodeTime(10, 30, 0, 0))},
        {"S", ftFixedChar, Variant("texto")},
        {"M", ftWideMemo, Variant("memo")},
        {"B", ftGraphic, rtl::Null()},
    };
    for (const auto& o : overrides) q->SetFieldType(o.Field, o.Type);
    q->SetFieldType("V", ftBCD);  // the last override of a name wins
    q->Open();
    for (const auto& o : overrides) {
        TField* f = q->FieldByName(o.Field);
        if (std::string(o.Field) == "V") {
            EXPECT_EQ(f->DataType(), ftBCD);
            EXPECT_EQ(f->Value().VarType(), rtl::varCurrency);
            EXPECT_EQ(f->AsCurrency(), rtl::Currency(1234.5));
            continue;
        }
        EXPECT_EQ(f->DataType(), o.Type) << o.Field;
        EXPECT_EQ(f->Value().VarType(), o.Expected.VarType()) << o.Field;
        EXPECT_TRUE(f->Value() == o.Expected || (f->IsNull() && o.Expected.IsNull())) << o.Field;
    }
    EXPECT_NE(dynamic_cast<TGraphicField*>(q->FieldByName("B")), nullptr);
    EXPECT_NE(dynamic_cast<TSmallintField*>(q->FieldByName("N")), nullptr);
    q->Close();
    q->SetFieldType("V", ftFMTBcd);
    q->Open();
    EXPECT_NE(dynamic_cast<TFMTBCDField*>(q->FieldByName("V")), nullptr);
    EXPECT_DOUBLE_EQ(q->FieldByName("V")->AsFloat(), 1234.5);
}

TEST_F(DatasetTest, FieldTextsUseTheModulesFormats) {
    TQuery* q = Editable(kMaterials, "/* no insert */", "/* no update */", "/* no delete */");
    q->Open();
    TField* peso = q->FieldByName("PESO");
    TField* data = q->FieldByName("DATA_CADASTRO");
    EXPECT_EQ(peso->AsString(), "1,5");
    EXPECT_EQ(peso->DisplayText(), "1,5");
    EXPECT_EQ(data->AsString(), "10/01/2024");
    q->Last();
    EXPECT_EQ(data->AsString(), "15/01/2024 08:00:00");
    EXPECT_EQ(peso->AsString(), "");
    EXPECT_EQ(peso->AsFloat(), 0.0);
    q->First();

    peso->SetDisplayFormat("#,##0.00");
    data->SetDisplayFormat("dd/mm/yy");
    q->Edit();
    peso->SetAsFloat(1234.5);
    EXPECT_EQ(peso->DisplayText(), "1.234,50");
    EXPECT_EQ(peso->Text(), "1.234,50");  // without EditFormat the edit text is formatted too
    peso->SetEditFormat("0.000");
    EXPECT_EQ(peso->Text(), "1234,500");
    EXPECT_EQ(data->DisplayText(), "10/01/24");
    EXPECT_EQ(data->Text(), "10/01/2024");
    // Typed text, with or without the thousand separator of the display.
    peso->SetText("1.234,56");
    EXPECT_DOUBLE_EQ(peso->AsFloat(), 1234.56);
    peso->SetText("7,25");
    EXPECT_DOUBLE_EQ(peso->AsFloat(), 7.25);
    EXPECT_EQ(ErrorOf([&] { peso->SetText("abc"); }), "'abc' is not a valid floating point value for field 'PESO'");
    EXPECT_DOUBLE_EQ(peso->AsFloat(), 7.25);
    peso->SetText("");
    EXPECT_TRUE(peso->IsNull());
    data->SetText("31/12/2023");
    EXPECT_EQ(data->AsDateTime(), rtl::EncodeDate(2023, 12, 31));
    EXPECT_THROW(data->SetText("32/12/2023"), rtl::EConvertError);
    // An empty text is NULL, as Oracle stores it.
    q->FieldByName("NOME")->SetAsString("");
    EXPECT_TRUE(q->FieldByName("NOME")->IsNull());

    // Handlers replace the texts.
    peso->OnGetText = [](TField* f, std::string& text, bool display) {
        text = display ? "[" + f->AsString() + "]" : f->AsString();
    };
    peso->OnSetText = [](TField* f, const std::string& text) { f->SetAsFloat(rtl::StrToFloat(text) * 2); };
    peso->SetText("2");
    EXPECT_EQ(peso->DisplayText(), "[4]");
    EXPECT_EQ(peso->Text(), "4");
    q->Cancel();

    TQuery* c = Query("SELECT VALOR_TOTAL, USO_INTERNO FROM ZEPRA_MAT.NOTA_ENTRADA ORDER BY 1", "Q_Moeda");
    c->SetFieldType("VALOR_TOTAL", ftCurrency);
    c->SetFieldType("USO_INTERNO", ftBoolean);
    c->Open();
    EXPECT_EQ(c->FieldByName("VALOR_TOTAL")->DisplayText(), "R$ 10,00");
    EXPECT_EQ(c->FieldByName("VALOR_TOTAL")->Text(), "10,00");
    c->FieldByName("USO_INTERNO")->SetDisplayValues("Sim;Não");
    c->Last();
    EXPECT_EQ(c->FieldByName("USO_INTERNO")->DisplayText(), "");
    c->Prior();
    EXPECT_EQ(c->FieldByName("USO_INTERNO")->DisplayText(), "Não");  // 'I' reads as false
}

TEST_F(DatasetTest, EditingRunsTheEventsInOrder) {
    TQuery* q = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
    std::vector<std::string> log;
    auto note = [&log](const char* what) { return [&log, what](TDataSet*) { log.push_back(what); }; };
    q->BeforeOpen = note("BeforeOpen");
    q->AfterOpen = note("AfterOpen");
    q->BeforeInsert = note("BeforeInsert");
    q->AfterInsert = note("AfterInsert");
    q->OnNewRecord = [&log](TDataSet* d) {
        log.push_back("OnNewRecord");
        d->FieldByName("PESO")->SetAsFloat(1);
    };
    q->BeforeEdit = note("BeforeEdit");
    q->AfterEdit = note("AfterEdit");
    q->BeforePost = note("BeforePost");
    q->AfterPost = note("AfterPost");
    q->BeforeCancel = note("BeforeCancel");
    q->AfterCancel = note("AfterCancel");
    q->BeforeDelete = note("BeforeDelete");
    q->AfterDelete = note("AfterDelete");
    q->BeforeScroll = note("BeforeScroll");
    q->AfterScroll = note("AfterScroll");
    q->BeforeClose = note("BeforeClose");
    q->AfterClose = note("AfterClose");
    auto step = [&](const std::function<void()>& action) {
        log.clear();
        action();
        std::string joined;
        for (const auto& s : log) joined += (joined.empty() ? "" : " ") + s;
        return joined;
    };
    EXPECT_EQ(step([&] { q->Open(); }), "BeforeOpen AfterOpen AfterScroll");
    EXPECT_EQ(step([&] { q->Insert(); }), "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll");
    EXPECT_EQ(q->State(), dsInsert);
    EXPECT_FALSE(q->Modified());  // defaults of OnNewRecord do not count as a change
    // Moving off an unchanged new row drops it.
    EXPECT_EQ(step([&] { q->Next(); }), "BeforeCancel AfterCancel BeforeScroll AfterScroll");
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(step([&] { q->Edit(); }), "BeforeEdit AfterEdit");
    q->FieldByName("NOME")->SetAsString("Costela Minga");
    EXPECT_EQ(step([&] { q->Post(); }), "BeforePost AfterPost");
    EXPECT_EQ(step([&] { q->Post(); }), "");  // nothing in browse state
    EXPECT_EQ(step([&] { q->Cancel(); }), "");
    q->Edit();
    EXPECT_EQ(step([&] { q->Cancel(); }), "BeforeCancel AfterCancel");
    EXPECT_EQ(step([&] { q->Delete(); }), "BeforeDelete BeforeScroll AfterDelete AfterScroll");
    EXPECT_EQ(step([&] { q->Close(); }), "BeforeClose AfterClose");

    // A refused open stays closed.
    q->BeforeOpen = [](TDataSet*) { rtl::Abort(); };
    EXPECT_THROW(q->Open(), rtl::EAbort);
    EXPECT_FALSE(q->Active());
}

TEST_F(DatasetTest, FieldWritesAreChecked) {
    TQuery* q = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
    q->Open();
    TField* nome = q->FieldByName("NOME");
    EXPECT_EQ(ErrorOf([&] { nome->SetAsString("X"); }), "Q_Edit: Dataset not in edit or insert mode");
    q->Edit();
    std::vector<std::string> changes;
    nome->OnChange = [&](TField* f) { changes.push_back(f->AsString()); };
    nome->OnValidate = [](TField* f) {
        if (f->AsString() == "proibido") throw rtl::EDatabaseError("nome proibido");
    };
    nome->SetAsString("Picanha Nobre");
    EXPECT_THROW(nome->SetAsString("proibido"), rtl::EDatabaseError);
    EXPECT_EQ(nome->AsString(), "Picanha Nobre");
    EXPECT_EQ(changes, std::vector<std::string>{"Picanha Nobre"});
    nome->SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { nome->SetAsString("X"); }), "Q_Edit: Field 'NOME' cannot be modified");
    nome->SetReadOnly(false);
    q->FieldByName("PESO")->SetRequired(true);
    q->FieldByName("PESO")->Clear();
    EXPECT_EQ(ErrorOf([&] { q->Post(); }), "Field 'PESO' must have a value");
    EXPECT_EQ(q->State(), dsEdit);
    q->Cancel();

    // A query without cached updates or a live request cannot change.
    TQuery* ro = Query(kMaterials, "Q_Leitura");
    ro->Open();
    EXPECT_FALSE(ro->CanModify());
    EXPECT_EQ(ErrorOf([&] { ro->Edit(); }), "Q_Leitura: Cannot modify a read-only dataset");
    EXPECT_EQ(ErrorOf([&] { Query("UPDATE DUAL SET DUMMY = DUMMY", "Q_Upd")->Open(); }), "Q_Upd: Error creating cursor handle");
}

TEST_F(DatasetTest, BeforePostRefusesThePostAndKeepsTheRowInEdit) {
    TQuery* q = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
    q->BeforePost = [](TDataSet* d) {
        if (d->FieldByName("PESO")->AsFloat() <= 0) rtl::Abort();
    };
    q->Open();
    q->Edit();
    q->FieldByName("PESO")->SetAsFloat(-1);
    EXPECT_THROW(q->Post(), rtl::EAbort);
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(q->FieldByName("PESO")->AsFloat(), -1);
    EXPECT_EQ(q->UpdateStatus(), usUnmodified);
    q->FieldByName("PESO")->SetAsFloat(3);
    q->Post();
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(q->UpdateStatus(), usModified);
}

TEST_F(DatasetTest, CachedUpdatesKeepStatusesAndOldValuesUntilCommitted) {
    TQuery* q = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
    q->Open();
    q->Edit();
    q->FieldByName("CODIGO_MATERIAL")->SetAsFloat(11);
    q->FieldByName("NOME")->SetAsString("Picanha Maturada");
    EXPECT_EQ(q->FieldByName("NOME")->OldValue().AsString(), "Picanha");
    q->Post();
    EXPECT_EQ(q->UpdateStatus(), usModified);
    EXPECT_EQ(q->FieldByName("NOME")->OldValue().AsString(), "Picanha");
    EXPECT_EQ(q->FieldByName("NOME")->NewValue().AsString(), "Picanha Maturada");
    // A second change of the row keeps the values as read.
    q->Edit();
    q->FieldByName("PESO")->SetAsFloat(1.75);
    q->Post();
    EXPECT_EQ(q->FieldByName("CODIGO_MATERIAL")->OldValue().AsInteger(), 10);
    q->Next();
    q->Delete();  // Costela
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Osso");
    q->Append();
    q->FieldByName("CODIGO_MATERIAL")->SetAsFloat(50);
    q->FieldByName("NOME")->SetAsString("Fraldinha");
    q->Post();
    EXPECT_EQ(q->UpdateStatus(), usInserted);
    EXPECT_TRUE(q->FieldByName("NOME")->OldValue().IsNull());
    EXPECT_TRUE(q->UpdatesPending());
    // Nothing reached the database yet.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ZEPRA_MAT.MATERIAL WHERE NOME = 'Costela'"), std::vector<std::string>{"1"});

    q->ApplyUpdates();
    EXPECT_EQ(Rows("SELECT CODIGO_MATERIAL, NOME, PESO FROM ZEPRA_MAT.MATERIAL ORDER BY 1"),
              (std::vector<std::string>{"11|Picanha Maturada|1.75", "30|Osso|0.5", "40|cupim|", "50|Fraldinha|"}));
    // Applied but not confirmed: the cache is as it was.
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(q->UpdateStatus(), usInserted);
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->UpdateStatus(), usUnmodified);
    EXPECT_EQ(q->FieldByName("NOME")->OldValue().AsString(), "Fraldinha");

    // CancelUpdates brings back deleted and changed rows and drops inserted ones.
    q->First();
    q->Delete();
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Osso Buco");
    q->Post();
    q->Append();
    q->FieldByName("CODIGO_MATERIAL")->SetAsFloat(60);
    q->Post();
    EXPECT_EQ(q->RecordCount(), 4);
    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    std::vector<std::string> names;
    for (q->First(); !q->Eof(); q->Next()) names.push_back(q->FieldByName("NOME")->AsString());
    EXPECT_EQ(names, (std::vector<std::string>{"Picanha Maturada", "Osso", "cupim", "Fraldinha"}));

    // Insert puts the new row before the current one, Append after the last.
    q->SetRecNo(2);
    q->Insert();
    q->FieldByName("CODIGO_MATERIAL")->SetAsFloat(15);
    q->FieldByName("NOME")->SetAsString("Acem");
    q->Post();
    EXPECT_EQ(q->RecNo(), 2);
    q->Next();
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Osso");
    // A refresh would drop the pending changes: it is refused.
    EXPECT_EQ(ErrorOf([&] { q->Refresh(); }), "Q_Edit: Cannot refresh a dataset with pending cached updates");
    q->CancelUpdates();
    EXPECT_EQ(q->RecordCount(), 4);

    // RevertRecord undoes the current row only.
    q->First();
    q->Edit();
    q->FieldByName("NOME")->SetAsString("A");
    q->Post();
    q->Next();
    q->Edit();
    q->FieldByName("NOME")->SetAsString("B");
    q->Post();
    q->RevertRecord();
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Osso");
    q->First();
    EXPECT_EQ(q->UpdateStatus(), usModified);
}

// The current row as every read sees it: "CODE NAME WEIGHT (was OLD NAME)",
// the reads of one value checked against each other on the way.
std::string Reading(TDataSet& d) {
    TField* codigo = d.FindField("CODIGO_MATERIAL");
    TField* nome = d.FindField("NOME");
    TField* peso = d.FindField("PESO");
    if (!codigo || !nome || !peso) return "(no fields)";
    EXPECT_EQ(codigo->AsLargeInt(), codigo->AsInteger());
    EXPECT_EQ(codigo->AsFloat(), codigo->AsInteger());
    EXPECT_EQ(nome->AsString(), rtl::VarToStr(nome->AsVariant()));
    EXPECT_EQ(nome->IsNull(), nome->AsString().empty());
    std::ostringstream out;
    out << codigo->AsInteger() << ' ' << nome->AsString() << ' ';
    if (peso->IsNull()) {
        EXPECT_EQ(peso->AsFloat(), 0.0);
        out << "null";
    } else {
        out << peso->AsFloat();
    }
    out << " (was " << rtl::VarToStr(nome->OldValue()) << ')';
    return out.str();
}

// UpdatesPending answers without a walk of the rows while no row was given
// a status: every way a row gets one is seen, also after an answer of
// "none" (a status that went back to unmodified).
TEST_F(DatasetTest, UpdatesPendingSeesEveryStatusARowIsGiven) {
    TQuery* q = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
    q->Open();
    EXPECT_FALSE(q->UpdatesPending());
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Picanha Maturada");
    EXPECT_FALSE(q->UpdatesPending());  // in the edit buffer only
    q->Post();
    EXPECT_TRUE(q->UpdatesPending());
    q->RevertRecord();
    EXPECT_FALSE(q->UpdatesPending());
    q->Last();
    q->Delete();
    EXPECT_TRUE(q->UpdatesPending());
    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    q->Append();
    q->FieldByName("CODIGO_MATERIAL")->SetAsFloat(70);
    q->Post();
    EXPECT_TRUE(q->UpdatesPending());
    // The insert deleted leaves nothing pending; taken back, it is pending again.
    TDeletion inserted = q->DeleteNoting();
    EXPECT_FALSE(q->UpdatesPending());
    q->RevertDeletion(inserted);
    EXPECT_TRUE(q->UpdatesPending());
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    q->First();
    TDeletion read = q->DeleteNoting();
    EXPECT_TRUE(q->UpdatesPending());
    q->RevertDeletion(read);
    EXPECT_FALSE(q->UpdatesPending());
    q->Edit();
    q->FieldByName("PESO")->SetAsFloat(2);
    q->Post();
    TDeletion modified = q->DeleteNoting();
    q->RevertDeletion(modified);
    EXPECT_EQ(q->UpdateStatus(), usModified);
    EXPECT_TRUE(q->UpdatesPending());
    // A new open starts with nothing pending.
    q->CancelUpdates();
    q->Close();
    q->Open();
    EXPECT_FALSE(q->UpdatesPending());
}

// Every change of the current row, of the state or of the row's values shows
// in the next read of its fields, though the row was read just before.
TEST_F(DatasetTest, FieldReadsFollowEveryChangeOfTheCurrentRow) {
    struct TCase {
        const char* Name;
        std::function<std::string(TQuery& q)> Action;  // what it returns goes before the reading
        const char* Expected;
    };
    auto set = [](TQuery& q, const char* name, const std::string& value) { q.FieldByName(name)->SetAsString(value); };
    auto edited = [&](TQuery& q) {
        q.Edit();
        set(q, "NOME", "Costela Minga");
        q.Post();
        return Reading(q);
    };
    const TCase cases[] = {
        {"Edit and SetAsString", [&](TQuery& q) { q.Edit(); set(q, "NOME", "Costela Minga"); return ""; },
         "20 Costela Minga 2.25 (was Costela)"},
        {"Post", [&](TQuery& q) { return edited(q).substr(0, 0); }, "20 Costela Minga 2.25 (was Costela)"},
        {"Cancel", [&](TQuery& q) { q.Edit(); set(q, "PESO", "9"); EXPECT_EQ(Reading(q), "20 Costela 9 (was Costela)"); q.Cancel(); return ""; },
         "20 Costela 2.25 (was Costela)"},
        {"Delete", [](TQuery& q) { q.Delete(); return ""; }, "30 Osso 0.5 (was Osso)"},
        {"Delete of the last row", [](TQuery& q) { q.Last(); Reading(q); q.Delete(); return ""; }, "30 Osso 0.5 (was Osso)"},
        {"Insert", [](TQuery& q) { q.Insert(); return ""; }, "0  null (was )"},
        {"Append and Post", [&](TQuery& q) { q.Append(); set(q, "CODIGO_MATERIAL", "50"); set(q, "NOME", "Fraldinha"); q.Post(); return ""; },
         "50 Fraldinha null (was )"},
        {"CancelUpdates", [&](TQuery& q) { edited(q); q.CancelUpdates(); return ""; }, "20 Costela 2.25 (was Costela)"},
        {"RevertRecord", [&](TQuery& q) { edited(q); q.RevertRecord(); return ""; }, "20 Costela 2.25 (was Costela)"},
        {"a changed row read again after a move", [&](TQuery& q) { edited(q); q.Next(); Reading(q); q.Prior(); return ""; },
         "20 Costela Minga 2.25 (was Costela)"},
        {"SetStoredValue", [](TQuery& q) { q.SetStoredValue("PESO", 3.5); return ""; }, "20 Costela 3.5 (was Costela)"},
        {"Refresh", [&](TQuery& q) { conn_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET PESO = 2.5 WHERE CODIGO_MATERIAL = 20"); q.Refresh(); return ""; },
         "20 Costela 2.5 (was Costela)"},
        {"Close", [](TQuery& q) { q.Close(); return ""; }, "(no fields)"},
        {"Close and Open", [&](TQuery& q) {
             conn_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Costela Nova' WHERE CODIGO_MATERIAL = 20");
             q.Close();
             q.Open();
             std::string first = Reading(q);
             q.Next();
             return first + " / ";
         },
         "10 Picanha 1.5 (was Picanha) / 20 Costela Nova 2.25 (was Costela Nova)"},
        {"Prior", [](TQuery& q) { q.Prior(); return ""; }, "10 Picanha 1.5 (was Picanha)"},
        {"Last", [](TQuery& q) { q.Last(); return ""; }, "40 cupim null (was cupim)"},
        {"RecNo", [](TQuery& q) { q.SetRecNo(3); return ""; }, "30 Osso 0.5 (was Osso)"},
        {"Locate", [](TQuery& q) { q.Locate("CODIGO_MATERIAL", 40); return ""; }, "40 cupim null (was cupim)"},
        {"a bookmark", [](TQuery& q) { TBookmark b = q.GetBookmark(); q.Last(); Reading(q); q.GotoBookmark(b); return ""; },
         "20 Costela 2.25 (was Costela)"},
        {"Lookup, which stays on the row", [](TQuery& q) { return q.Lookup("CODIGO_MATERIAL", 30, "NOME").AsString() + " / "; },
         "Osso / 20 Costela 2.25 (was Costela)"},
        // While a grid asks for another row's text, the fields read that row.
        {"DisplayTextAt through OnGetText", [](TQuery& q) {
             TField* codigo = q.FieldByName("CODIGO_MATERIAL");
             q.FieldByName("NOME")->OnGetText = [codigo](TField*, std::string& text, bool) { text = std::to_string(codigo->AsInteger()); };
             std::string texts = q.DisplayTextAt(1, "NOME") + " " + q.DisplayTextAt(4, "NOME") + " / ";
             q.FieldByName("NOME")->OnGetText = nullptr;
             return texts;
         },
         "10 40 / 20 Costela 2.25 (was Costela)"},
        // The update statement takes its values from the row being written, not the current one.
        {"ApplyUpdates from another row", [&](TQuery& q) {
             edited(q);
             q.Next();
             Reading(q);
             q.ApplyUpdates();
             std::string names;
             for (const std::string& n : Rows("SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL IN (20, 30) ORDER BY 1")) names += n + " ";
             return names + "/ ";
         },
         "Costela Minga Osso / 30 Osso 0.5 (was Osso)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        conn_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Costela', PESO = 2.25 WHERE CODIGO_MATERIAL = 20");
        conn_->Execute("DELETE FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL > 40");
        TQuery* q = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
        q->Open();
        q->Next();
        ASSERT_EQ(Reading(*q), "20 Costela 2.25 (was Costela)");
        const std::string before = c.Action(*q);
        EXPECT_EQ(before + Reading(*q), c.Expected);
        q->Close();
    }
}

TEST_F(DatasetTest, AFailedApplyRaisesAndLeavesTheCacheAsItWas) {
    TQuery* q = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
    q->Open();
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Primeira");
    q->Post();
    q->Next();
    q->Edit();
    q->FieldByName("NOME")->Clear();  // NOME is NOT NULL
    q->Post();
    try {
        q->ApplyUpdates();
        ADD_FAILURE() << "the apply did not fail";
    } catch (const EDbError& e) {
        // An UPDATE to NULL, named as the module writes the table.
        EXPECT_EQ(e.OraCode, 1407);
        EXPECT_NE(std::string(e.what()).find("cannot update (ZEPRA_MAT.MATERIAL.NOME) to NULL"), std::string::npos) << e.what();
    }
    // Without a transaction of the caller's the apply ran in its own: nothing stays written.
    EXPECT_FALSE(conn_->InTransaction());
    EXPECT_EQ(Rows("SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL IN (10, 20) ORDER BY 1"),
              (std::vector<std::string>{"Costela", "Picanha"}));
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(q->UpdateStatus(), usModified);
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Segunda");
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(Rows("SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL IN (10, 20) ORDER BY 1"),
              (std::vector<std::string>{"Primeira", "Segunda"}));

    // A statement that changes no row fails the apply too.
    conn_->Execute("DELETE FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 30");
    q->Next();
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Sumiu");
    q->Post();
    EXPECT_EQ(ErrorOf([&] { q->ApplyUpdates(); }), "Update failed");
    EXPECT_TRUE(q->UpdatesPending());
}

// An update object that writes only what changed: each row's save sets the
// columns whose fields changed (a column the statement gives a default
// when empty gets it while empty), each where it holds what was read; what
// another session wrote meanwhile to the other columns stays, and a column
// both changed, or a row gone, refuses the save and keeps the cache.
TEST_F(DatasetTest, ChangedOnlyWritesWhatChangedWhereItHoldsWhatWasRead) {
    TQuery* q = Editable(kMaterials, kMaterialInsert,
                         "UPDATE ZEPRA_MAT.MATERIAL SET CODIGO_MATERIAL = :CODIGO_MATERIAL, NOME = :NOME, "
                         "PESO = DECODE(:PESO, NULL, 0, :PESO), TIPO_MATERIAL = 'P' WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL",
                         kMaterialDelete);
    static_cast<TUpdateSQL*>(q->UpdateObject())->SetChangedOnly(true);
    q->Open();
    struct Caso {
        int Codigo;
        const char* Campo;
        Variant Valor;
        const char* Outro;       // what another session writes meanwhile
        const char* Conflito;    // the fields the refusal names ("-": row gone), or nullptr
        const char* Gravado;     // NOME|PESO|TIPO_MATERIAL afterwards
    } casos[] = {
        {10, "PESO", Variant(3.5), "UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Picanha Nobre' WHERE CODIGO_MATERIAL = 10", nullptr,
         "Picanha Nobre|3.5|P"},
        {20, "NOME", Variant("Costela Minga"), "UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Costela Janela' WHERE CODIGO_MATERIAL = 20",
         "NOME", "Costela Janela|2.25|P"},
        {30, "NOME", Variant("Osso Buco"), "DELETE FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 30", "-", nullptr},
        // An empty weight gets the statement's default; the kind, a constant, is written.
        {40, "NOME", Variant("Cupim"), "UPDATE ZEPRA_MAT.MATERIAL SET TIPO_MATERIAL = 'S' WHERE CODIGO_MATERIAL = 40", nullptr,
         "Cupim|0|P"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Codigo);
        ASSERT_TRUE(q->Locate("CODIGO_MATERIAL", Variant(caso.Codigo)));
        q->Edit();
        q->FieldByName(caso.Campo)->SetValue(caso.Valor);
        q->Post();
        conn_->Execute(caso.Outro);
        if (caso.Conflito) {
            try {
                q->ApplyUpdates();
                ADD_FAILURE() << "the save went through";
            } catch (const EUpdateConflict& e) {
                EXPECT_EQ(e.Deleted, std::string(caso.Conflito) == "-");
                std::string campos;
                for (const auto& f : e.Fields) campos += (campos.empty() ? "" : ",") + f;
                EXPECT_EQ(campos, e.Deleted ? std::string() : std::string(caso.Conflito));
            }
            EXPECT_TRUE(q->UpdatesPending());
            EXPECT_EQ(q->FieldByName(caso.Campo)->AsString(), caso.Valor.AsString());
            q->CancelUpdates();
        } else {
            q->ApplyUpdates();
            q->CommitUpdates();
        }
        EXPECT_FALSE(conn_->InTransaction());
        const auto gravado = Rows("SELECT NOME, PESO, TIPO_MATERIAL FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = " +
                                  std::to_string(caso.Codigo));
        EXPECT_EQ(gravado, caso.Gravado ? std::vector<std::string>{caso.Gravado} : std::vector<std::string>{});
    }
}

// The save of the edit forms: start the host's transaction or join the
// open one, post, apply, run the commit hook, commit, then confirm the
// cache; on failure roll back, return to edit and re-raise.
void Grava(TDatabase& database, TDataSet& mainTable, const std::function<void(bool)>& onCommit) {
    if (!database.InTransaction()) database.StartTransaction();
    try {
        mainTable.Post();
        mainTable.ApplyUpdates();
        onCommit(false);
        if (database.InTransaction()) database.Commit();
    } catch (...) {
        if (database.InTransaction()) database.Rollback();
        mainTable.Edit();
        throw;
    }
    mainTable.CommitUpdates();
}

TEST_F(DatasetTest, SaveProtocolOfTheEditForms) {
    TQuery* q = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
    q->Open();
    // The host has a transaction open: the save joins it and commits it.
    conn_->StartTransaction();
    conn_->Execute("UPDATE ZEPRA_MAT.ESTADO SET NOME = 'SAO PAULO' WHERE UF = 'SP'");
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Picanha Premium");
    bool hookRan = false;
    Grava(*database_, *q, [&](bool exclusao) {
        EXPECT_FALSE(exclusao);
        EXPECT_TRUE(database_->InTransaction());
        hookRan = true;
    });
    EXPECT_TRUE(hookRan);
    EXPECT_FALSE(conn_->InTransaction());
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->State(), dsBrowse);
    auto other = conn_->OpenAnother();
    EXPECT_EQ(dbtest::Rows(*other, "SELECT NOME FROM ZEPRA_MAT.ESTADO WHERE UF = 'SP'"), std::vector<std::string>{"SAO PAULO"});
    EXPECT_EQ(dbtest::Rows(*other, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"),
              std::vector<std::string>{"Picanha Premium"});

    // A failing commit hook (a notification that failed) undoes the save;
    // the user's values stay in edit and a later save sends them again.
    q->Edit();
    q->FieldByName("NOME")->SetAsString("Picanha Especial");
    EXPECT_THROW(Grava(*database_, *q, [](bool) { throw rtl::Exception("webhook falhou"); }), rtl::Exception);
    EXPECT_FALSE(conn_->InTransaction());
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Picanha Especial");
    EXPECT_TRUE(q->UpdatesPending());
    EXPECT_EQ(Rows("SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"), std::vector<std::string>{"Picanha Premium"});
    Grava(*database_, *q, [](bool) {});
    EXPECT_EQ(Rows("SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"), std::vector<std::string>{"Picanha Especial"});

    // In browse state the save still applies pending changes of earlier rows.
    q->Last();
    q->Edit();
    q->FieldByName("PESO")->SetAsFloat(9);
    q->Post();
    EXPECT_EQ(q->State(), dsBrowse);
    Grava(*database_, *q, [](bool) {});
    EXPECT_EQ(Rows("SELECT PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 40"), std::vector<std::string>{"9"});
}

TEST_F(DatasetTest, UpdateRecordAndUpdateErrorHandlers) {
    TQuery* q = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
    std::vector<std::string> kinds;
    q->OnUpdateRecord = [&](TDataSet* d, TUpdateKind kind, TUpdateAction& action) {
        kinds.push_back(kind == ukInsert ? "I" : kind == ukModify ? "U" : "D");
        // The handler sees the row being applied.
        if (kind == ukDelete) {
            EXPECT_EQ(d->FieldByName("NOME")->AsString(), "Osso");
        }
        static_cast<TQuery*>(d)->UpdateObject()->Apply(kind);
        action = uaApplied;
    };
    q->Open();
    q->Edit();
    q->FieldByName("NOME")->SetAsString("X");
    q->Post();
    q->Locate("CODIGO_MATERIAL", 30);
    q->Delete();
    q->ApplyUpdates();
    EXPECT_EQ(kinds, (std::vector<std::string>{"U", "D"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM ZEPRA_MAT.MATERIAL"), std::vector<std::string>{"3"});
    q->CommitUpdates();

    q->OnUpdateRecord.Clear();
    int errors = 0;
    q->OnUpdateError = [&](TDataSet*, const rtl::EDatabaseError&, TUpdateKind, TUpdateAction& action) {
        ++errors;
        action = uaSkip;
    };
    q->First();
    q->Edit();
    q->FieldByName("NOME")->Clear();
    q->Post();
    q->ApplyUpdates();  // skipped, not raised
    EXPECT_EQ(errors, 1);
}

TEST_F(DatasetTest, InMemoryResultSetsNeverReachTheDatabase) {
    TQuery* q = Editable(
        "SELECT '  ' CONECTOR, '                              ' CAMPO, '               ' OPERADOR FROM DUAL where 1 = 0",
        "/* inserido para permitir inserir */", "/* inserido para permitir alterar */",
        "/* inserido para permitir excluir */");
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName("CONECTOR")->Size(), 2);
    EXPECT_EQ(q->FieldByName("CAMPO")->Size(), 30);
    for (const char* campo : {"NOME", "PESO"}) {
        q->Append();
        q->FieldByName("CONECTOR")->SetAsString("E");
        q->FieldByName("CAMPO")->SetAsString(campo);
        q->FieldByName("OPERADOR")->SetAsString("IGUAL");
        q->Post();
    }
    q->First();
    q->Edit();
    q->FieldByName("OPERADOR")->SetAsString("MAIOR");
    q->Post();
    q->Last();
    q->Delete();
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_FALSE(conn_->InTransaction());
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("OPERADOR")->AsString(), "MAIOR");

    // An update object's statement replaced at run time, as the list bases
    // refresh one row: the cached row takes fresh values without a reopen.
    TQuery* list = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
    list->Open();
    list->Next();
    conn_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Costela Gaucha' WHERE CODIGO_MATERIAL = 20");
    std::string saved = list->UpdateObject()->ModifySQL().Text();
    list->UpdateObject()->ModifySQL().SetText("UPDATE DUAL SET DUMMY = DUMMY");
    list->Edit();
    list->FieldByName("NOME")->SetAsString("Costela Gaucha");
    list->ApplyUpdates();
    list->CommitUpdates();
    list->UpdateObject()->ModifySQL().SetText(saved);
    EXPECT_EQ(list->RecNo(), 2);
    EXPECT_EQ(list->FieldByName("NOME")->AsString(), "Costela Gaucha");
    EXPECT_FALSE(list->UpdatesPending());
}

TEST_F(DatasetTest, LiveDatasetsWriteAtOnce) {
    TQuery* q = Query("SELECT UF, NOME FROM ZEPRA_MAT.ESTADO ORDER BY UF", "Q_Estado");
    auto* upd = ui::Create<TUpdateSQL>(&owner_);
    upd->InsertSQL().SetText("INSERT INTO ZEPRA_MAT.ESTADO (UF, NOME) VALUES (:UF, :NOME)");
    upd->ModifySQL().SetText("UPDATE ZEPRA_MAT.ESTADO SET NOME = :NOME WHERE UF = :OLD_UF");
    q->SetUpdateObject(upd);
    q->SetRequestLive(true);
    q->Open();
    EXPECT_TRUE(q->CanModify());
    q->Append();
    q->FieldByName("UF")->SetAsString("MT");
    q->FieldByName("NOME")->SetAsString("Mato Grosso");
    q->Post();
    EXPECT_EQ(Rows("SELECT NOME FROM ZEPRA_MAT.ESTADO WHERE UF = 'MT'"), std::vector<std::string>{"Mato Grosso"});
    EXPECT_FALSE(q->UpdatesPending());
    // A failed write leaves the row in edit.
    q->First();
    q->Edit();
    upd->ModifySQL().SetText("UPDATE ZEPRA_MAT.ESTADO SET NOME = :NOME WHERE UF = 'XX'");
    q->FieldByName("NOME")->SetAsString("Nada");
    EXPECT_EQ(ErrorOf([&] { q->Post(); }), "Update failed");
    EXPECT_EQ(q->State(), dsEdit);
    q->Cancel();

    // A table writes through statements made for it, by its primary key.
    auto* t = ui::Create<TTable>(&owner_);
    t->SetDatabaseName("data_base");
    t->SetTableName("ZEPRA_MAT.NATUREZA_OPERACAO");
    t->SetIndexFieldNames("CODIGO_NATUREZA_OPERACAO");
    t->Open();
    ASSERT_EQ(t->RecordCount(), 2);
    EXPECT_EQ(t->FieldByName("NOME")->AsString(), "Devolução");
    t->Edit();
    t->FieldByName("NOME")->SetAsString("Devolução de compra");
    t->Post();
    t->Append();
    t->FieldByName("CODIGO_NATUREZA_OPERACAO")->SetAsFloat(6102);
    t->FieldByName("NOME")->SetAsString("Venda fora");
    t->Post();
    t->Locate("CODIGO_NATUREZA_OPERACAO", 5102);
    t->Delete();
    EXPECT_EQ(Rows("SELECT CODIGO_NATUREZA_OPERACAO, NOME FROM ZEPRA_MAT.NATUREZA_OPERACAO ORDER BY 1"),
              (std::vector<std::string>{"1202|Devolução de compra", "6102|Venda fora"}));
}

TEST_F(DatasetTest, BookmarksSurviveARefresh) {
    TQuery* q = Query("SELECT UF, NOME FROM ZEPRA_MAT.ESTADO ORDER BY UF", "Q_Estado");
    q->Open();
    ASSERT_TRUE(q->Locate("UF", "SP"));
    TBookmark sp = q->GetBookmark();
    q->First();
    TBookmark pr = q->GetBookmark();
    EXPECT_EQ(q->RecNo(), 1);
    conn_->Execute("INSERT INTO ZEPRA_MAT.ESTADO VALUES ('MG', 'Minas Gerais')");
    conn_->Execute("DELETE FROM ZEPRA_MAT.ESTADO WHERE UF = 'PR'");
    q->Next();
    q->Refresh();
    // The current row stays the same row (SP), now in another place.
    EXPECT_EQ(q->FieldByName("UF")->AsString(), "SP");
    EXPECT_EQ(q->RecNo(), 2);
    q->First();
    EXPECT_TRUE(q->BookmarkValid(sp));
    q->GotoBookmark(sp);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "São Paulo");
    EXPECT_FALSE(q->BookmarkValid(pr));
    EXPECT_EQ(ErrorOf([&] { q->GotoBookmark(pr); }), "Q_Estado: Record not found");
    q->FreeBookmark(sp);
    EXPECT_FALSE(sp);
}

TEST_F(DatasetTest, LocateAndLookup) {
    TQuery* q = Query("SELECT CODIGO_MATERIAL, NOME, TIPO_MATERIAL, DATA_CADASTRO FROM ZEPRA_MAT.MATERIAL ORDER BY 1");
    q->Open();
    struct Case {
        const char* Fields;
        std::vector<Variant> Values;
        TLocateOptions Options;
        int RecNo;  // 0: not found
    };
    const Case cases[] = {
        {"NOME", {Variant("Osso")}, 0, 3},
        {"NOME", {Variant("osso")}, 0, 0},
        {"NOME", {Variant("osso")}, loCaseInsensitive, 3},
        {"NOME", {Variant("Cos")}, loPartialKey, 2},
        {"NOME", {Variant("CUP")}, loPartialKey | loCaseInsensitive, 4},
        {"CODIGO_MATERIAL", {Variant("40")}, 0, 4},
        {"CODIGO_MATERIAL", {Variant(20.0)}, 0, 2},
        {"TIPO_MATERIAL;CODIGO_MATERIAL", {Variant("P"), Variant(40)}, 0, 4},
        {"TIPO_MATERIAL;CODIGO_MATERIAL", {Variant("S"), Variant(40)}, 0, 0},
        {"DATA_CADASTRO", {Variant::FromDateTime(rtl::EncodeDate(2023, 12, 1))}, 0, 2},
        {"DATA_CADASTRO", {rtl::Null()}, 0, 3},
        {"CODIGO_MATERIAL", {Variant("abc")}, 0, 0},
    };
    for (const auto& c : cases) {
        q->Last();
        bool found = q->Locate(c.Fields, c.Values, c.Options);
        EXPECT_EQ(found, c.RecNo != 0) << c.Fields;
        EXPECT_EQ(q->RecNo(), found ? c.RecNo : 4) << c.Fields;
    }
    q->First();
    EXPECT_EQ(q->Lookup("CODIGO_MATERIAL", 30, "NOME").AsString(), "Osso");
    EXPECT_TRUE(q->Lookup("CODIGO_MATERIAL", 99, "NOME").IsNull());
    auto values = q->LookupValues("NOME", {Variant("cupim")}, "CODIGO_MATERIAL;TIPO_MATERIAL");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].AsInteger(), 40);
    EXPECT_EQ(values[1].AsString(), "P");
    EXPECT_EQ(q->RecNo(), 1);
}

TEST_F(DatasetTest, MasterDetailFollowsTheMastersRow) {
    TQuery* master = Query("SELECT SEQUENCIAL_NOTA_ENTRADA FROM ZEPRA_MAT.NOTA_ENTRADA ORDER BY 1", "Q_Nota");
    auto* ds = ui::Create<TDataSource>(&owner_);
    ds->SetDataSet(master);
    TQuery* detail = Query(
        "SELECT SEQUENCIAL_ITEM FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
        "AND QUANTIDADE_UND >= :MINIMO ORDER BY 1",
        "Q_Item");
    detail->SetDataSource(ds);
    detail->ParamByName("MINIMO")->SetAsFloat(0);
    int opens = 0;
    detail->AfterOpen = [&](TDataSet*) { ++opens; };
    auto items = [&] {
        std::vector<int> out;
        for (detail->First(); !detail->Eof(); detail->Next()) out.push_back(detail->FieldByName("SEQUENCIAL_ITEM")->AsInteger());
        return out;
    };
    master->Open();
    detail->Open();
    EXPECT_EQ(items(), (std::vector<int>{1, 2, 4}));
    master->Next();
    // The detail's fields read its new first row before it moves.
    EXPECT_EQ(detail->FieldByName("SEQUENCIAL_ITEM")->AsInteger(), 3);
    EXPECT_EQ(items(), std::vector<int>{3});
    master->Next();
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(opens, 3);
    // Edits of the master row and scrolls to the same key do not reopen it.
    master->Refresh();
    EXPECT_EQ(opens, 3);
    // While the master's controls are disabled the detail does not follow.
    master->DisableControls();
    master->First();
    EXPECT_TRUE(items().empty());
    master->EnableControls();
    EXPECT_EQ(items(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(ErrorOf([&] {
                  auto* own = ui::Create<TDataSource>(&owner_);
                  own->SetDataSet(detail);
                  detail->SetDataSource(own);
              }),
              "Q_Item: Circular datalinks are not allowed");
}

TEST_F(DatasetTest, BlobsRoundTripThroughFilesAndStreams) {
    std::string bytes("\x89PNG\0\x01\xff\x00zz", 10);
    auto dir = std::filesystem::temp_directory_path() / ("zp_blob_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string in = (dir / "foto.bin").string(), out = (dir / "copia.bin").string();
    std::ofstream(in, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    TQuery* q = Editable("SELECT SEQUENCIAL_PRODUTO, FOTO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQ", "", 
                         "UPDATE ZEPRA_VEN.PRODUTO SET FOTO = :FOTO WHERE SEQUENCIAL_PRODUTO = :OLD_SEQUENCIAL_PRODUTO", "");
    q->ParamByName("SEQ")->SetAsInteger(2);
    q->Open();
    auto* foto = dynamic_cast<TBlobField*>(q->FieldByName("FOTO"));
    ASSERT_NE(foto, nullptr);
    EXPECT_TRUE(foto->IsNull());
    q->Edit();
    EXPECT_FALSE(foto->Modified());
    foto->LoadFromFile(in);
    EXPECT_TRUE(foto->Modified());
    EXPECT_EQ(foto->BlobSize(), 10);
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    q->Close();
    q->Open();
    foto = dynamic_cast<TBlobField*>(q->FieldByName("FOTO"));
    EXPECT_EQ(foto->AsString(), bytes);
    EXPECT_EQ(foto->DisplayText(), "(BLOB)");
    foto->SaveToFile(out);
    std::ifstream back(out, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>()), bytes);
    EXPECT_THROW(foto->SaveToFile((dir / "nao" / "existe.bin").string()), rtl::EInOutError);

    // A parameter takes a file as a blob too.
    TQuery* upd = Query("UPDATE ZEPRA_VEN.PRODUTO SET FOTO = :FOTO WHERE SEQUENCIAL_PRODUTO = 1", "Q_Foto");
    upd->ParamByName("FOTO")->LoadFromFile(in);
    upd->ExecSQL();
    EXPECT_EQ(upd->RowsAffected(), 1);
    TQuery* check = Query("SELECT FOTO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1", "Q_Check");
    check->Open();
    EXPECT_EQ(check->FieldByName("FOTO")->AsString(), bytes);
    EXPECT_THROW(upd->ParamByName("FOTO")->LoadFromFile((dir / "nada").string()), rtl::EInOutError);
    std::filesystem::remove_all(dir);
}

TEST_F(DatasetTest, ExecSQLRunsBlocksAndReadsOutputParameters) {
    TQuery* q = Query("BEGIN ZEPRA.PKG_TESTE.DOBRA(:VALOR, :DOBRO); END;");
    q->ParamByName("VALOR")->SetAsFloat(21);
    q->ParamByName("DOBRO")->SetDataType(ftFloat);
    q->ParamByName("DOBRO")->SetParamType(ptOutput);
    q->ExecSQL();
    EXPECT_EQ(q->ParamByName("DOBRO")->AsFloat(), 42);

    // IN OUT and OUT arguments, an OUT one between two others.
    q->SQL().SetText("BEGIN ZEPRA.PKG_TESTE.ACUMULA(:TOTAL, :ANTERIOR, :VALOR); END;");
    q->ParamByName("TOTAL")->SetAsFloat(10);
    q->ParamByName("TOTAL")->SetParamType(ptInputOutput);
    q->ParamByName("ANTERIOR")->SetDataType(ftFloat);
    q->ParamByName("ANTERIOR")->SetParamType(ptOutput);
    q->ParamByName("VALOR")->SetAsFloat(2.5);
    q->ExecSQL();
    EXPECT_EQ(q->ParamByName("TOTAL")->AsFloat(), 12.5);
    EXPECT_EQ(q->ParamByName("ANTERIOR")->AsFloat(), 10);
    EXPECT_EQ(q->ParamByName("VALOR")->AsFloat(), 2.5);
    q->ExecSQL();
    EXPECT_EQ(q->ParamByName("TOTAL")->AsFloat(), 15);
    EXPECT_EQ(q->ParamByName("ANTERIOR")->AsFloat(), 12.5);

    q->SQL().SetText("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM_COR (ID_FICHA_TECNICA_ITEM_COR, ID_FICHA_TECNICA_ITEM, ID_COR) "
                     "VALUES (zepra_pcp.sq_ficha_tecnica_item_cor.nextval, :ITEM, 1) RETURNING ID_FICHA_TECNICA_ITEM_COR INTO :NOVO_ID");
    q->ParamByName("ITEM")->SetAsInteger(4);
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 1);
    EXPECT_EQ(q->ParamByName("NOVO_ID")->AsInteger(), 100);

    q->SQL().SetText("UPDATE ZEPRA_MAT.MATERIAL SET PESO = PESO WHERE TIPO_MATERIAL = :TIPO");
    q->ParamByName("TIPO")->SetAsString("P");
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 3);
    q->SQL().SetText("SELECT 1 FROM DUAL");
    q->Open();
    EXPECT_EQ(ErrorOf([&] { q->ExecSQL(); }), "Q: Cannot perform this operation on an open dataset");
}

// A link as a data-aware control holds one: it notes what it is told.
class TRecordingLink : public ui::TDataLink {
public:
    std::vector<std::string> Events;

protected:
    void ActiveChanged() override { Events.push_back(Active() ? "active" : "inactive"); }
    void EditingChanged() override { Events.push_back(Editing() ? "editing" : "browsing"); }
    void DataSetChanged() override { Events.push_back("dataset"); }
    void DataSetScrolled() override { Events.push_back("scroll"); }
    void LayoutChanged() override { Events.push_back("layout"); }
    void RecordChanged(const std::string& field) override { Events.push_back("record:" + field); }
    void UpdateData() override { Events.push_back("update"); }
};

TEST_F(DatasetTest, DataSourcesTellTheirLinksEveryChange) {
    TQuery* q = Editable(kMaterials, kMaterialInsert, kMaterialModify, kMaterialDelete);
    auto* ds = ui::Create<TDataSource>(&owner_);
    ds->SetDataSet(q);
    TRecordingLink link;
    link.SetDataSource(ds);
    std::vector<std::string> changes;
    ds->OnDataChange = [&](rtl::TObject*, TField* f) { changes.push_back(f ? f->FieldName() : "*"); };
    int states = 0;
    ds->OnStateChange = [&](rtl::TObject*) { ++states; };
    auto take = [&] {
        auto e = link.Events;
        link.Events.clear();
        return e;
    };
    take();
    q->Open();
    EXPECT_EQ(take(), (std::vector<std::string>{"active", "dataset"}));
    q->Next();
    EXPECT_EQ(take(), std::vector<std::string>{"scroll"});
    // Typing into a control edits through the data source's AutoEdit.
    ds->Edit();
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(take(), (std::vector<std::string>{"editing", "record:"}));
    q->FieldByName("NOME")->SetAsString("Costela Janela");
    EXPECT_EQ(take(), std::vector<std::string>{"record:NOME"});
    q->Post();
    EXPECT_EQ(take(), (std::vector<std::string>{"update", "browsing", "dataset"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"*", "*", "*", "NOME", "*"}));
    EXPECT_EQ(states, 3);
    ds->SetAutoEdit(false);
    ds->Edit();
    EXPECT_EQ(q->State(), dsBrowse);
    // Disabled controls hear nothing until enabled again.
    q->DisableControls();
    q->First();
    q->Next();
    EXPECT_TRUE(take().empty());
    q->EnableControls();
    EXPECT_EQ(take(), std::vector<std::string>{"dataset"});
    // Grids read other rows without moving.
    EXPECT_EQ(q->DisplayTextAt(1, "PESO"), "1,5");
    EXPECT_EQ(q->ValueAt(3, "NOME").AsString(), "Osso");
    EXPECT_EQ(q->RecNo(), 2);
    ui::IDataSet* asControlsSeeIt = q;
    EXPECT_EQ(asControlsSeeIt->FindField("nome")->Text(), "Costela Janela");
    // A freed dataset leaves its data source empty.
    q->Free();
    EXPECT_EQ(ds->DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
}

// The fields' formats and labels an AfterOpen sets reach the controls in one
// refresh, a layout one when a label changed; a property set to the value it
// has tells nobody; one set later tells them at once.
TEST_F(DatasetTest, FieldPropertiesSetAtTheOpenRefreshTheControlsOnce) {
    TQuery* q = Query(kMaterials);
    auto* ds = ui::Create<TDataSource>(&owner_);
    ds->SetDataSet(q);
    TRecordingLink link;
    link.SetDataSource(ds);
    struct TCase {
        bool Label;
        std::vector<std::string> Events;
    };
    for (const TCase& c : {TCase{false, {"active", "dataset", "dataset"}}, TCase{true, {"active", "dataset", "layout"}}}) {
        q->Close();
        link.Events.clear();
        q->AfterOpen = [&c](TDataSet* d) {
            d->FieldByName("PESO")->SetDisplayFormat(c.Label ? "0.00" : "0.000");
            d->FieldByName("PESO")->SetEditFormat(c.Label ? "0.0" : "0");
            d->FieldByName("PESO")->SetCurrency(false);
            d->FieldByName("NOME")->SetDisplayLabel(c.Label ? "Nome" : "");
        };
        q->Open();
        EXPECT_EQ(link.Events, c.Events) << c.Label;
        EXPECT_EQ(q->FieldByName("PESO")->DisplayText(), c.Label ? "1,50" : "1,500");
    }
    link.Events.clear();
    q->FieldByName("PESO")->SetDisplayFormat("0.00");
    q->FieldByName("NOME")->SetDisplayLabel("Nome");
    EXPECT_TRUE(link.Events.empty());
    q->FieldByName("PESO")->SetDisplayFormat("0.0");
    EXPECT_EQ(link.Events, std::vector<std::string>{"dataset"});
    EXPECT_EQ(q->FieldByName("PESO")->DisplayText(), "1,5");
    // A handler that fails still lets the controls know what it changed.
    q->Close();
    link.Events.clear();
    q->AfterOpen = [](TDataSet* d) {
        d->FieldByName("PESO")->SetDisplayFormat("0.0000");
        throw std::runtime_error("after open");
    };
    EXPECT_THROW(q->Open(), std::runtime_error);
    EXPECT_EQ(link.Events, (std::vector<std::string>{"active", "dataset", "dataset"}));
}

TEST_F(DatasetTest, PersistentAndCalculatedFields) {
    TQuery* q = Query("SELECT CODIGO_MATERIAL, NOME, PESO FROM ZEPRA_MAT.MATERIAL ORDER BY 1", "Q_Mat");
    auto* codigo = q->AddField<TIntegerField>("CODIGO_MATERIAL");
    auto* nome = q->AddField<TStringField>("NOME", 60);
    auto* dobro = q->AddField("PESO_DOBRO", ftFloat, 0, fkCalculated);
    nome->SetDisplayLabel("Nome");
    q->OnCalcFields = [&](TDataSet* d) { dobro->SetAsFloat(d->FieldByName("PESO")->AsFloat() * 2); };
    EXPECT_EQ(ErrorOf([&] { q->Open(); }), "Q_Mat: Field 'PESO' not found");
    q->AddField<TFloatField>("PESO");
    q->Open();
    // Only the persistent fields exist, in their order, and they survive a reopen.
    ASSERT_EQ(q->FieldCount(), 4);
    EXPECT_EQ(q->Fields(2)->FieldName(), "PESO_DOBRO");
    EXPECT_EQ(codigo->Value().VarType(), rtl::varInteger);
    EXPECT_EQ(dobro->AsFloat(), 3);
    q->Next();
    EXPECT_EQ(dobro->AsFloat(), 4.5);
    // An edit calculates the row again; a cancel goes back to the row as read.
    q->SetCachedUpdates(true);
    q->Edit();
    q->FieldByName("PESO")->SetAsFloat(5);
    EXPECT_EQ(dobro->AsFloat(), 10);
    EXPECT_EQ(q->FieldByName("PESO")->AsFloat(), 5);
    q->Cancel();
    EXPECT_EQ(dobro->AsFloat(), 4.5);
    EXPECT_EQ(q->FieldByName("PESO")->AsFloat(), 2.25);
    q->Close();
    EXPECT_EQ(q->FieldCount(), 4);
    q->Open();
    EXPECT_EQ(q->FieldByName("NOME"), nome);
    EXPECT_EQ(nome->DisplayLabel(), "Nome");
    EXPECT_THROW(q->AddField("OUTRO", ftString), rtl::EDatabaseError);
    // Dynamic fields of the same name and type are the same objects after a reopen.
    TQuery* d = Query("SELECT NOME FROM ZEPRA_MAT.MATERIAL", "Q_Din");
    d->Open();
    TField* f = d->FieldByName("NOME");
    f->SetDisplayLabel("Material");
    d->Close();
    EXPECT_EQ(d->FieldCount(), 0);
    d->Open();
    EXPECT_EQ(d->FieldByName("NOME"), f);
    EXPECT_EQ(f->DisplayLabel(), "Material");
}

}  // namespace
