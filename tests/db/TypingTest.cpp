// Oracle's typing rules through the dataset layer, one table of cases with
// the values bound as text, the way the screens bind what a person types:
// implicit conversions by the types of both sides, LIKE on dates and
// numbers, the result type of NVL/DECODE/CASE, DATE || text, decimal
// results, the column types on write, and the Oracle behaviours that
// depend on rows (ORA-01427, ROWNUM before ORDER BY, NEXTVAL per row).
#include <gtest/gtest.h>

#include "platform/db/DBTables.h"
#include "platform/db/SqlDataSet.h"
#include "tests/db/Fixture.h"

namespace {

using namespace db;

// Rows in insertion order; row 3 has a time of day.
const char* const kTypingSchema[] = {
    "CREATE TABLE ZEPRA_MAT.TIPAGEM (ID NUMBER PRIMARY KEY, CODIGO_FAMILIA NUMBER(4), CODIGO VARCHAR2(6), "
    "SIGLA CHAR(3), PESO NUMBER(12,3), DATA_CRIACAO DATE NOT NULL, NOME VARCHAR2(10) NOT NULL)",
    "INSERT INTO ZEPRA_MAT.TIPAGEM VALUES (1, 5, '020', 'AB', 0.5, TO_DATE('15/03/2026', 'DD/MM/YYYY'), 'um')",
    "INSERT INTO ZEPRA_MAT.TIPAGEM VALUES (2, NULL, '7', 'X', 2.25, TO_DATE('01/02/2026', 'DD/MM/YYYY'), 'dois')",
    "INSERT INTO ZEPRA_MAT.TIPAGEM VALUES (3, 12, '30', NULL, 10.1, TO_DATE('28/02/2026 08:00', 'DD/MM/YYYY HH24:MI'), 'tres')",
};

// One row of the table below: a statement, the texts bound to it and what must come of it, either
// rows or an Oracle error. TypingTest::Run carries it out. Name becomes part of the test's name,
// so it may hold just letters, digits and underscores and must not repeat.
struct Case {
    const char* Name;
    const char* Sql;                                       // run through a TQuery
    // Names go without the colon. An empty text binds as null, which is how update_to_null gets
    // its ORA-01407 and how the DECODE case finds the row with no family.
    std::vector<std::pair<const char*, const char*>> Binds;  // bound with AsString
    // Columns are joined with "|", a null reads as empty and a decimal comma is written as a
    // point. In number_scale_rounds_bound_text, "5,5" goes into NUMBER(4) as 6 and "1,2345" into
    // NUMBER(12,3) as 1.235, so the row is "6|1.235|10/10/2026".
    std::vector<std::string> Rows;                         // of Sql, or of Check after a write
    // Zero means that rows are expected. Otherwise it is the number without ORA- or leading zeros,
    // so 1427 stands for ORA-01427. That one comes when a scalar subquery yields two rows: ID > 1
    // finds 2 and 3, while ID > 2 finds 3 alone and gives a value.
    int Error = 0;                                         // Oracle code expected instead
    // A write that should succeed needs this, since Rows is compared with what it reads. Writes
    // that should fail leave it null.
    const char* Check = nullptr;                           // query read after a write
    // A part of the message, not the whole, and looked at when an error comes. In
    // varchar2_too_long the bound text has 18 characters against the 10 of NOME, hence "actual:
    // 18, maximum: 10".
    const char* Message = nullptr;                         // text the error must hold
};

// The expected rows follow from the three rows of kTypingSchema. BETWEEN 01/02 and 28/02 leaves
// out row 3, whose 08:00 is past the midnight that the bound text means. ORDER BY
// NVL(CODIGO_FAMILIA, '0') sorts the numbers 5, 0 and 12, giving 2, 1, 3. The DECODE starting with
// '100' sorts the texts '5', '100' and '12', giving 2, 3, 1. The CASE starting with 100 sorts the
// numbers 20, 100 and 30, giving 1, 3, 2. Changing a row there means working these out again.
const Case kCases[] = {
    // DATE against text, in the session's format (dd/mm/yyyy, also dd/mm/rr).
    {"date_less_than_bound_text", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE DATA_CRIACAO < :D ORDER BY ID",
     {{"D", "01/03/2026"}}, {"2", "3"}},
    {"date_equal_to_bound_text", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE DATA_CRIACAO = :D", {{"D", "15/03/2026"}}, {"1"}},
    {"date_equal_to_text_literal", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE '15/03/2026' = DATA_CRIACAO", {}, {"1"}},
    {"date_against_two_digit_year", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE DATA_CRIACAO = :D", {{"D", "15/03/26"}}, {"1"}},
    {"date_between_bound_texts", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE DATA_CRIACAO BETWEEN :A AND :B",
     {{"A", "01/02/2026"}, {"B", "28/02/2026"}}, {"2"}},
    {"date_against_bad_text", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE DATA_CRIACAO = :D", {{"D", "31/02/2026"}}, {}, 1839},
    // LIKE on DATE and NUMBER compares their text in Oracle's default form.
    {"like_on_date", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE DATA_CRIACAO LIKE :P", {{"P", "%/03/%"}}, {"1"}},
    {"like_on_number", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE PESO LIKE :P", {{"P", ".5%"}}, {"1"}},
    // NUMBER against text: the text converts, ORA-01722 when it is no number.
    {"number_against_bound_text", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE CODIGO_FAMILIA = :C", {{"C", "12"}}, {"3"}},
    {"number_against_bad_text", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE CODIGO_FAMILIA = :C", {{"C", "abc"}}, {}, 1722},
    {"text_column_against_number", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE CODIGO = 20", {}, {"1"}},
    {"text_column_ordered_as_number", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE CODIGO >= 20 ORDER BY ID", {}, {"1", "3"}},
    {"expression_against_bound_text", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE NVL(PESO, 0) > :V ORDER BY ID",
     {{"V", "2"}}, {"2", "3"}},
    {"in_list_of_bound_texts", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE CODIGO_FAMILIA IN (:A, :B) ORDER BY ID",
     {{"A", "5"}, {"B", "12"}}, {"1", "3"}},
    {"decode_search_value_bound_as_text",
     "SELECT DECODE(CODIGO_FAMILIA, :A, 'cinco', 'outro') FROM ZEPRA_MAT.TIPAGEM ORDER BY ID", {{"A", "5"}},
     {"cinco", "outro", "outro"}},
    {"decode_of_an_expression_matches_null",
     "SELECT DECODE(CODIGO_FAMILIA + 0, :A, 'nulo', 5, 'cinco', 'outro') FROM ZEPRA_MAT.TIPAGEM ORDER BY ID",
     {{"A", ""}}, {"cinco", "nulo", "outro"}},
    {"case_operand_against_bound_text",
     "SELECT CASE CODIGO_FAMILIA WHEN :A THEN 'x' ELSE 'y' END FROM ZEPRA_MAT.TIPAGEM ORDER BY ID", {{"A", "12"}},
     {"y", "y", "x"}},
    // NVL, DECODE and CASE take the type of their first result.
    {"nvl_takes_the_first_arguments_type", "SELECT ID FROM ZEPRA_MAT.TIPAGEM ORDER BY NVL(CODIGO_FAMILIA, '0')", {},
     {"2", "1", "3"}},
    {"decode_takes_the_first_results_type",
     "SELECT ID FROM ZEPRA_MAT.TIPAGEM ORDER BY DECODE(ID, 2, '100', CODIGO_FAMILIA)", {}, {"2", "3", "1"}},
    {"case_takes_the_first_results_type",
     "SELECT ID FROM ZEPRA_MAT.TIPAGEM ORDER BY CASE WHEN ID = 2 THEN 100 ELSE CODIGO END", {}, {"1", "3", "2"}},
    {"date_joined_with_text", "SELECT DATA_CRIACAO || '!' FROM ZEPRA_MAT.TIPAGEM WHERE ID = 1", {}, {"15/03/2026!"}},
    // Decimal results to 15 significant digits.
    {"decimal_sum_of_literals", "SELECT COUNT(*) FROM DUAL WHERE 0.1 + 0.2 = 0.3", {}, {"1"}},
    {"decimal_sum_aggregate",
     "SELECT 'sim' FROM (SELECT 10.1 V FROM DUAL UNION ALL SELECT 0.2 FROM DUAL) HAVING SUM(V) = 10.3", {}, {"sim"}},
    {"decimal_truncation_and_rounding", "SELECT TRUNC(2.5, 10), ROUND(1.5, 12), ROUND(2.675, 2) FROM DUAL", {},
     {"2.5|1.5|2.68"}},
    // Column types on write.
    {"number_scale_rounds_bound_text",
     "INSERT INTO ZEPRA_MAT.TIPAGEM (ID, CODIGO_FAMILIA, PESO, DATA_CRIACAO, NOME) VALUES (9, :F, :P, :D, 'novo')",
     {{"F", "5,5"}, {"P", "1,2345"}, {"D", "10/10/2026"}}, {"6|1.235|10/10/2026"}, 0,
     "SELECT CODIGO_FAMILIA, PESO, TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY') FROM ZEPRA_MAT.TIPAGEM WHERE ID = 9"},
    {"number_precision_exceeded", "UPDATE ZEPRA_MAT.TIPAGEM SET CODIGO_FAMILIA = :F WHERE ID = 1", {{"F", "12345"}},
     {}, 1438, nullptr, "\"ZEPRA_MAT\".\"TIPAGEM\".\"CODIGO_FAMILIA\""},
    {"varchar2_too_long", "UPDATE ZEPRA_MAT.TIPAGEM SET NOME = :N WHERE ID = 1", {{"N", "texto longo demais"}}, {},
     12899, nullptr, "value too large for column \"ZEPRA_MAT\".\"TIPAGEM\".\"NOME\" (actual: 18, maximum: 10)"},
    {"insert_select_checks_the_width",
     "INSERT INTO ZEPRA_MAT.TIPAGEM (ID, DATA_CRIACAO, NOME) SELECT 10, SYSDATE, :N FROM DUAL", {{"N", "onze letras"}},
     {}, 12899},
    {"char_is_blank_padded", "UPDATE ZEPRA_MAT.TIPAGEM SET SIGLA = :S WHERE ID = 2", {{"S", "Y"}}, {"[Y  ]|2"}, 0,
     "SELECT '[' || SIGLA || ']', ID FROM ZEPRA_MAT.TIPAGEM WHERE SIGLA = 'Y'"},
    {"char_too_long", "UPDATE ZEPRA_MAT.TIPAGEM SET SIGLA = 'ABCD' WHERE ID = 2", {}, {}, 12899},
    {"update_to_null", "UPDATE ZEPRA_MAT.TIPAGEM SET NOME = :N WHERE ID = 1", {{"N", ""}}, {}, 1407, nullptr,
     "cannot update (ZEPRA_MAT.TIPAGEM.NOME) to NULL"},
    {"insert_of_null", "INSERT INTO ZEPRA_MAT.TIPAGEM (ID, DATA_CRIACAO) VALUES (11, SYSDATE)", {}, {}, 1400, nullptr,
     "cannot insert NULL into (ZEPRA_MAT.TIPAGEM.NOME)"},
    {"unique_names_the_table", "INSERT INTO ZEPRA_MAT.TIPAGEM (ID, DATA_CRIACAO, NOME) VALUES (:I, SYSDATE, 'x')",
     {{"I", "1"}}, {}, 1, nullptr, "ZEPRA_MAT.TIPAGEM.ID"},
    // Behaviours that depend on rows.
    {"scalar_subquery_of_two_rows", "SELECT (SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE ID > :A) FROM DUAL", {{"A", "1"}},
     {}, 1427},
    {"scalar_subquery_of_one_row", "SELECT (SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE ID > :A) FROM DUAL", {{"A", "2"}},
     {"3"}},
    {"scalar_subquery_of_no_row", "SELECT NVL((SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE ID > :A), 0) FROM DUAL",
     {{"A", "3"}}, {"0"}},
    // Forms that an aggregate in place would change are checked as a
    // derived table: DISTINCT, GROUP BY, a ROWNUM limit, set operations,
    // correlated or not.
    {"scalar_subquery_distinct_of_two_rows",
     "SELECT (SELECT DISTINCT NVL(CODIGO_FAMILIA, 0) FROM ZEPRA_MAT.TIPAGEM WHERE ID > :A) FROM DUAL", {{"A", "1"}},
     {}, 1427},
    {"scalar_subquery_distinct_of_one_row",
     "SELECT (SELECT DISTINCT NOME FROM ZEPRA_MAT.TIPAGEM WHERE ID >= :A ORDER BY NOME) FROM DUAL", {{"A", "3"}},
     {"tres"}},
    {"scalar_subquery_distinct_of_null_and_a_value",
     "SELECT (SELECT DISTINCT CODIGO_FAMILIA FROM ZEPRA_MAT.TIPAGEM WHERE ID <= :A) FROM DUAL", {{"A", "2"}}, {},
     1427},
    {"scalar_subquery_distinct_of_repeated_value",
     "SELECT (SELECT DISTINCT SUBSTR(NOME, 1, 0) || 'x' FROM ZEPRA_MAT.TIPAGEM WHERE ID >= :A) FROM DUAL",
     {{"A", "1"}}, {"x"}},
    {"scalar_subquery_grouped_of_two_rows",
     "SELECT (SELECT COUNT(*) FROM ZEPRA_MAT.TIPAGEM WHERE ID > :A GROUP BY ID) FROM DUAL", {{"A", "1"}}, {}, 1427},
    {"scalar_subquery_grouped_of_no_row",
     "SELECT NVL((SELECT COUNT(*) FROM ZEPRA_MAT.TIPAGEM WHERE ID > :A GROUP BY ID), -1) FROM DUAL", {{"A", "3"}},
     {"-1"}},
    {"scalar_subquery_rownum_of_two_rows",
     "SELECT (SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE ROWNUM <= :N) FROM DUAL", {{"N", "2"}}, {}, 1427},
    {"scalar_subquery_rownum_of_one_row",
     "SELECT (SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE ROWNUM <= :N) FROM DUAL", {{"N", "1"}}, {"1"}},
    {"scalar_subquery_union_of_two_rows",
     "SELECT (SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE ID = :A UNION SELECT 3 FROM DUAL) FROM DUAL", {{"A", "1"}}, {},
     1427},
    {"scalar_subquery_union_of_one_row",
     "SELECT (SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE ID = :A UNION SELECT 3 FROM DUAL) FROM DUAL", {{"A", "3"}},
     {"3"}},
    {"scalar_subquery_minus_of_one_row",
     "SELECT (SELECT ID FROM ZEPRA_MAT.TIPAGEM MINUS SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE ID > :A) FROM DUAL",
     {{"A", "1"}}, {"1"}},
    {"scalar_subquery_correlated_distinct",
     "SELECT A.ID, (SELECT DISTINCT B.NOME FROM ZEPRA_MAT.TIPAGEM B WHERE B.ID = A.ID) FROM ZEPRA_MAT.TIPAGEM A "
     "WHERE A.ID <= :N ORDER BY A.ID",
     {{"N", "3"}}, {"1|um", "2|dois", "3|tres"}},
    {"scalar_subquery_correlated_grouped_of_two_rows",
     "SELECT (SELECT COUNT(*) FROM ZEPRA_MAT.TIPAGEM B WHERE B.ID >= A.ID GROUP BY B.ID) FROM ZEPRA_MAT.TIPAGEM A "
     "WHERE A.ID = :I",
     {{"I", "2"}}, {}, 1427},
    {"scalar_subquery_correlated_grouped_of_one_row",
     "SELECT (SELECT COUNT(*) FROM ZEPRA_MAT.TIPAGEM B WHERE B.ID >= A.ID GROUP BY B.ID) FROM ZEPRA_MAT.TIPAGEM A "
     "WHERE A.ID = :I",
     {{"I", "3"}}, {"1"}},
    {"rownum_limits_before_the_sort", "SELECT ID FROM ZEPRA_MAT.TIPAGEM WHERE ROWNUM <= :N ORDER BY ID DESC",
     {{"N", "2"}}, {"2", "1"}},
    {"two_nextval_in_one_row", "SELECT ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL A, ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL B FROM DUAL",
     {}, {"1|1"}},
    {"two_nextval_in_one_inserted_row",
     "INSERT INTO ZEPRA_MAT.TIPAGEM (ID, CODIGO_FAMILIA, DATA_CRIACAO, NOME) VALUES "
     "(ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL + 100, ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, SYSDATE, 'seq')",
     {}, {"101|1"}, 0, "SELECT ID, CODIGO_FAMILIA FROM ZEPRA_MAT.TIPAGEM WHERE NOME = 'seq'"},
    // SQLite computes SET in the table's column order (CODIGO_FAMILIA before
    // PESO): the row still draws once, whichever is written first.
    {"two_nextval_in_one_updated_row",
     "UPDATE ZEPRA_MAT.TIPAGEM SET PESO = ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL + 0.5, "
     "CODIGO_FAMILIA = ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL WHERE ID <= :N",
     {{"N", "2"}}, {"1|1|1.5", "2|2|2.5"}, 0, "SELECT ID, CODIGO_FAMILIA, PESO FROM ZEPRA_MAT.TIPAGEM WHERE ID <= 2 ORDER BY ID"},
    {"invalid_day_of_month", "SELECT TO_DATE('31/02/2026', 'DD/MM/YYYY') FROM DUAL", {}, {}, 1839},
};

// Names the tests after their cases, so a failure or a filter shows the case by name and not by
// its index.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.Name; }

// Runs one Case through the dataset components the screens use. GoogleTest builds a new object for
// each parameter, so the schema is set up again per case; what one case writes or draws from a
// sequence is not there for the next, and cases can be added in whatever order.
class TypingTest : public ::testing::TestWithParam<Case> {
protected:
    TypingTest() {
        // The members are initialised before this body runs, so the connection is ready. The order
        // in kTypingSchema matters: the table is created before its rows go in.
        for (const char* s : kTypingSchema) conn_->Execute(s);
        database_ = ui::Create<TDatabase>(&owner_);
        database_->SetName("Database1");
        // Queries find their database by this name, so it must be the same text that Query sets.
        database_->SetDatabaseName("Data_Base");
        // Passes a plain pointer; the shared ownership stays with conn_.
        database_->SetHandle(conn_.get());
    }

    // Makes a query that is not yet open, tied to the database by name. Its owner is owner_, so
    // callers do not delete it. Each call makes another one, which lets Run read a check while the
    // query that wrote still exists.
    TQuery* Query(const std::string& sql) {
        auto* q = ui::Create<TQuery>(&owner_);
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText(sql);
        return q;
    }

    // Reads an open query from its first row to its end into the form of Case::Rows. For two
    // columns holding 1 and "um" the row is "1|um". An empty result gives an empty list.
    static std::vector<std::string> RowsOf(TQuery& q) {
        std::vector<std::string> rows;
        for (q.First(); !q.Eof(); q.Next()) {
            std::string r;
            for (int i = 0; i < q.FieldCount(); ++i) {
                const TField* f = q.Fields(i);
                // A null and an empty text come out alike here, so a case that must tell them
                // apart has to do it in its SQL, as the NVL ones do.
                std::string v = f->IsNull() ? std::string() : f->AsString();
                // Text columns pass through this as well as numbers, so an expected row must not
                // contain a comma.
                for (char& c : v)
                    if (c == ',') c = '.';  // the module's decimal comma
                // The separator goes before the columns after the first, so a row of one column is
                // just its value.
                r += (i ? "|" : "") + v;
            }
            rows.push_back(r);
        }
        return rows;
    }

    // Carries out a case and returns the rows to compare. Errors are not handled here: an EDbError
    // from binding, opening or executing goes up to the test, which compares its code.
    std::vector<std::string> Run(const Case& c) {
        TQuery* q = Query(c.Sql);
        // Values go in as text whatever the column's type, which leaves the conversion to the
        // layers under test. For CODIGO_FAMILIA = :C, "12" has to find row 3 and "abc" has to
        // raise ORA-01722.
        for (const auto& [name, value] : c.Binds) q->ParamByName(name)->SetAsString(value);
        // Looks at position 0 alone, so this asks whether the text starts with SELECT. Case counts
        // and so do leading spaces: a query written as "select" would be executed as a write.
        if (std::string(c.Sql).rfind("SELECT", 0) == 0) {
            q->Open();
            return RowsOf(*q);
        }
        q->ExecSQL();
        // A write expected to fail throws at ExecSQL and does not get this far. One that succeeds
        // without a Check would read the single row "1".
        TQuery* check = Query(c.Check ? c.Check : "SELECT 1 FROM DUAL");
        check->Open();
        return RowsOf(*check);
    }

    ui::TComponent owner_{nullptr};
    // Must outlive the use of the plain pointer given to the database component in the
    // constructor.
    std::shared_ptr<Connection> conn_ = dbtest::FixtureDatabase();
    // Set in the constructor; the object belongs to owner_.
    TDatabase* database_ = nullptr;
};

// Accepts one of two outcomes per case. Rows must come with Error at zero and match, and an
// EDbError must carry the expected code. Another type of exception is not caught here, so
// GoogleTest reports it as a failure.
TEST_P(TypingTest, GivesOraclesRowsOrError) {
    const Case& c = GetParam();
    try {
        auto rows = Run(c);
        // Reached when no error came. If one was expected, the case fails here with its code in
        // the message.
        EXPECT_EQ(c.Error, 0) << "expected ORA-" << c.Error << ", got rows";
        // The translated SQL is added to the message of a failure. The streamed part runs just
        // when the check fails, so passing cases do not translate again for it.
        EXPECT_EQ(rows, c.Rows) << conn_->Translate(c.Sql);
    } catch (const EDbError& e) {
        // Compares the numeric code, so the wording of a message may change without breaking cases
        // that give no Message.
        EXPECT_EQ(e.OraCode, c.Error) << e.what() << "\n" << conn_->Translate(c.Sql);
        if (c.Message) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
        // Checked on whatever error arrives, with or without an expected Message: the text shown
        // must hold no double underscore.
        EXPECT_EQ(std::string(e.what()).find("__"), std::string::npos) << e.what();
    }
}

// Makes one test per entry of kCases, so a new entry runs without further registration.
INSTANTIATE_TEST_SUITE_P(Cases, TypingTest, ::testing::ValuesIn(kCases), CaseName);

// A result column's field type by its declared type, written in any case;
// a rowid is text whatever it is declared as.
TEST(FieldTypeOfColumnTest, EveryDeclaredTypeInAnyCase) {
    // Names must match whole, so NUMBERS, DAT and LONGRAW are unknown although NUMBER, DATE and
    // "long raw" are not. TIMESTAMP is the exception and matches by its beginning, which takes in
    // "timestamp(6)", the form with a time zone and even TIMESTAMPS.
    const std::pair<const char*, TFieldType> cases[] = {
        {"NUMBER", ftFloat}, {"float", ftFloat}, {"Integer", ftFloat}, {"INT", ftFloat}, {"SMALLINT", ftFloat},
        {"DECIMAL", ftFloat}, {"NUMERIC", ftFloat}, {"REAL", ftFloat}, {"double precision", ftFloat},
        {"BINARY_FLOAT", ftFloat}, {"BINARY_DOUBLE", ftFloat}, {"VARCHAR2", ftString}, {"varchar", ftString},
        {"CHAR", ftString}, {"CHARACTER", ftString}, {"TEXT", ftString}, {"NVARCHAR2", ftWideString},
        {"NCHAR", ftWideString}, {"NVARCHAR", ftWideString}, {"CLOB", ftMemo}, {"LONG", ftMemo},
        {"NCLOB", ftWideMemo}, {"BLOB", ftBlob}, {"long raw", ftBlob}, {"RAW", ftBlob}, {"BFILE", ftBlob},
        {"BOOLEAN", ftBoolean}, {"DATE", ftDateTime}, {"TIMESTAMP", ftTimeStamp}, {"timestamp(6)", ftTimeStamp},
        {"TIMESTAMP WITH TIME ZONE", ftTimeStamp}, {"", ftUnknown}, {"NUMBERS", ftUnknown}, {"DAT", ftUnknown},
        {"TIMESTAMPS", ftTimeStamp}, {"XMLTYPE", ftUnknown}, {"LONGRAW", ftUnknown},
    };
    for (const auto& [type, expected] : cases) {
        // Made anew on each pass, so the ROWID origin set at the end of one does not carry over to
        // the next type.
        ColumnInfo c;
        c.BaseType = type;
        // Checked before Origin is set, while the declared type alone decides.
        EXPECT_EQ(FieldTypeOfColumn(c), expected) << type;
        // The origin outweighs the declared type: NUMBER turns from ftFloat to ftString, and so
        // does the empty type, which was ftUnknown.
        c.Origin = "ROWID";
        EXPECT_EQ(FieldTypeOfColumn(c), ftString) << type;
    }
}

}  // namespace
