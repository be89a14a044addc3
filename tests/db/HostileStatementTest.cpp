// Hostile statements at the translator: nesting past its limit gives a
// clear error (never a dead process), long AND/OR/+ chains translate and
// run, parentheses are written only where precedence needs them, and row
// limits beyond a double are clamped.
#include <gtest/gtest.h>

#include "tests/db/Fixture.h"

namespace {

using dbtest::Rows;

// Gives s written n times, and an empty text for n = 0. A negative n must not be passed, because
// the cast to size_t would turn it into a huge size for reserve.
std::string Repeat(const std::string& s, int n) {
    std::string r;
    r.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

class HostileStatementTest : public ::testing::Test {
protected:
    std::shared_ptr<db::Connection> db_ = dbtest::FixtureDatabase();

    // Translates the statement without running it and gives the error's text, or a fixed marker
    // when there is no error. An exception that is not an EDbError passes through and fails the
    // test.
    std::string ErrorOf(const std::string& sql) {
        try {
            db_->Translate(sql);
        } catch (const db::EDbError& e) {
            return e.what();
        }
        // The marker does not contain the limit's message, so a deep statement that translates by
        // mistake fails the search for that message.
        return "(translated)";
    }
};

TEST_F(HostileStatementTest, NestingPastTheLimitIsAClearError) {
    const std::string limit = "more than 500 levels deep (the translator's nesting limit)";
    // Each case nests through a different construct, so a limit kept for parentheses alone would
    // not pass. The minus chain has no visible nesting, but subtraction groups from the left: 1 -
    // 1 - 1 is (1 - 1) - 1, so its depth grows with the number of terms.
    struct Deep {
        const char* Name;
        std::string Sql;
    } cases[] = {
        {"parentheses", "SELECT " + Repeat("(", 9000) + "1" + Repeat(")", 9000) + " FROM DUAL"},
        {"subqueries", Repeat("SELECT * FROM (", 10000) + "SELECT 1 FROM DUAL" + Repeat(")", 10000)},
        {"scalar subqueries", "SELECT " + Repeat("(SELECT ", 10000) + "1" + Repeat(" FROM DUAL)", 10000) + " FROM DUAL"},
        {"NVL", "SELECT " + Repeat("NVL(", 10000) + "1" + Repeat(", 2)", 10000) + " FROM DUAL"},
        {"DECODE", "SELECT " + Repeat("DECODE(", 10000) + "1" + Repeat(", 1, 2, 3)", 10000) + " FROM DUAL"},
        {"signs", "SELECT " + Repeat("- ", 10000) + "1 FROM DUAL"},
        {"NOT", "SELECT 1 FROM DUAL WHERE " + Repeat("NOT ", 10000) + "1 = 1"},
        {"minus chain", "SELECT 1" + Repeat(" - 1", 100000) + " FROM DUAL"},
        {"blocks", Repeat("BEGIN ", 10000) + "NULL;" + Repeat(" END;", 10000)},
    };
    // The message is searched for inside the error's text, which may carry other words around it.
    for (const auto& c : cases) EXPECT_NE(ErrorOf(c.Sql).find(limit), std::string::npos) << c.Name;
    // Nesting within the limit translates.
    EXPECT_EQ(ErrorOf("SELECT " + Repeat("NVL(", 450) + "1" + Repeat(", 2)", 450) + " FROM DUAL"), "(translated)");
    // There are two searches here, 1 and 3. If the nested value were written once for each search,
    // the text would double at every level, and 450 levels could not be built.
    EXPECT_EQ(ErrorOf("SELECT " + Repeat("DECODE(", 450) + "1" + Repeat(", 1, 2, 3, 4)", 450) + " FROM DUAL"),
              "(translated)");
    // A search that may be NULL does not copy the value into each test.
    EXPECT_EQ(ErrorOf("SELECT " + Repeat("DECODE(", 450) + "1" + Repeat(", :A, 2, NULL, 4)", 450) + " FROM DUAL"),
              "(translated)");
}

TEST_F(HostileStatementTest, LongChainsTranslateAndRun) {
    // 100,000 terms of AND, OR and + are shallow trees for the passes.
    std::string ands = "SELECT COUNT(*) FROM ZEPRA_MAT.MATERIAL WHERE 1 = 1" + Repeat(" AND CODIGO_MATERIAL > 0", 100000);
    EXPECT_EQ(ErrorOf(ands), "(translated)");
    // The same length as the minus chain that is refused for its depth; the + chain must pass.
    EXPECT_EQ(ErrorOf("SELECT 0" + Repeat(" + 1", 100000) + " FROM DUAL"), "(translated)");
    // A filter of hundreds of conditions, as the criteria grid builds them, runs on SQLite.
    std::string filter = "SELECT COUNT(*) FROM ZEPRA_MAT.MATERIAL WHERE (CODIGO_MATERIAL = 10";
    // The added codes run from 1000 to 1399 and match no row of the fixture, so the count of 1
    // comes from CODIGO_MATERIAL = 10 alone.
    for (int i = 0; i < 400; ++i) filter += " OR (CODIGO_MATERIAL = " + std::to_string(1000 + i) + " AND NOME LIKE '%x%')";
    // The parenthesis opened before the loop closes here, so the 300 AND conditions apply to the
    // whole OR group and not just to its last branch.
    filter += ")" + Repeat(" AND NOME IS NOT NULL", 300);
    EXPECT_EQ(Rows(*db_, filter), std::vector<std::string>{"1"});
    // 0 plus 500 ones less 2 is 498; the S is the column's alias.
    std::string sum = "SELECT 0" + Repeat(" + 1", 500) + " - 2 S FROM DUAL";
    EXPECT_EQ(Rows(*db_, sum), std::vector<std::string>{"498"});
    std::string text = "SELECT 'a'" + Repeat(" || 'b'", 300) + " T FROM DUAL";
    EXPECT_EQ(Rows(*db_, text), std::vector<std::string>{"a" + std::string(300, 'b')});
}

TEST_F(HostileStatementTest, ParenthesesOnlyWherePrecedenceNeedsThem) {
    struct Case {
        const char* Oracle;
        const char* Where;  // the WHERE clause SQLite gets
        // The codes expected from running the statement. They show that the kept parentheses still
        // carry the meaning: for code 20, 20 - (20 - 10) is 10, while 20 - 20 - 10 would be -10
        // and lose the row.
        std::vector<std::string> Rows;
    } cases[] = {
        {"CODIGO_MATERIAL = 10 AND (TIPO_MATERIAL = 'P' OR TIPO_MATERIAL = 'S')",
         "CODIGO_MATERIAL = 10 AND (TIPO_MATERIAL = 'P' OR TIPO_MATERIAL = 'S')", {"10"}},
        {"((CODIGO_MATERIAL = 10)) OR CODIGO_MATERIAL = 20", "CODIGO_MATERIAL = 10 OR CODIGO_MATERIAL = 20", {"10", "20"}},
        {"CODIGO_MATERIAL - (20 - 10) = 10 AND CODIGO_MATERIAL / (4 / 2) = 10",
         "ORA_DEC(CODIGO_MATERIAL - (20 - 10)) = 10 AND ORA_DEC(ORA_DIV(CODIGO_MATERIAL, ORA_DIV(4, 2))) = 10", {"20"}},
        {"NOT (CODIGO_MATERIAL > 10 AND CODIGO_MATERIAL <= 30) AND -(CODIGO_MATERIAL - 50) > 0",
         "NOT (CODIGO_MATERIAL > 10 AND CODIGO_MATERIAL <= 30) AND ORA_DEC(- (CODIGO_MATERIAL - 50)) > 0", {"10", "40"}},
        {"(CODIGO_MATERIAL = 10) = (1 = 1)", "(CODIGO_MATERIAL = 10) = (1 = 1)", {"10"}},
    };
    for (const auto& c : cases) {
        std::string sql = std::string("SELECT CODIGO_MATERIAL FROM ZEPRA_MAT.MATERIAL WHERE ") + c.Oracle +
                          " ORDER BY CODIGO_MATERIAL";
        std::string t = db_->Translate(sql);
        // Searching from WHERE to ORDER BY pins both ends of the clause, so an extra pair of
        // parentheses around the whole condition fails too.
        EXPECT_NE(t.find(std::string(" WHERE ") + c.Where + " ORDER BY"), std::string::npos) << t;
        EXPECT_EQ(Rows(*db_, sql), c.Rows) << t;
    }
}

TEST_F(HostileStatementTest, RowLimitsBeyondADoubleAreClamped) {
    // The bounds exceed different ranges: 1e400 does not fit a double, 1e308 and 1e19 fit a double
    // but not a 64-bit integer, and 9223372036854775807 is the largest such integer, which rounds
    // up past the range as a double. Each must let through the table's 4 rows.
    for (const char* bound : {"1e308", "1e400", "9223372036854775807", "1e19"})
        EXPECT_EQ(Rows(*db_, std::string("SELECT COUNT(*) FROM (SELECT 1 FROM ZEPRA_MAT.MATERIAL WHERE ROWNUM <= ") +
                                 bound + ")"),
                  std::vector<std::string>{"4"})
            << bound;
    // For a whole n, ROWNUM < n admits n - 1 rows, so the strict form needs its own check with a
    // bound past the double's range.
    EXPECT_EQ(Rows(*db_, "SELECT COUNT(*) FROM (SELECT 1 FROM ZEPRA_MAT.MATERIAL WHERE ROWNUM < 1e400)"),
              std::vector<std::string>{"4"});
}

}  // namespace
