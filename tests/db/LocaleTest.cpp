// The engine's numbers whatever the locale of the process: a Brazilian
// desktop puts the C library in its locale (printf writes "1,5", strtod
// stops at a full stop), and the statements, their literals, binds,
// conversions and results must read and give what they do in the C locale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/db/Fixture.h"
#include "tests/rtl/BrazilianLocale.h"

namespace {

// A statement, its binds and the rows it must give. A row is one text with its columns joined by
// "|", so "4.5|-0.125" is one row of two columns.
struct Case {
    const char* Sql;
    dbtest::Params Params;
    std::vector<std::string> Expected;
};

// Built once, on the first call, and kept in a fixed order, because the results of RunAll are
// matched to these cases by index.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"SELECT TO_NUMBER('1.5') FROM DUAL", {}, {"1.5"}},
        {"SELECT TO_NUMBER(' 2.25 ') * 2, TO_NUMBER('-0.125') FROM DUAL", {}, {"4.5|-0.125"}},
        {"SELECT TO_NUMBER('1.5E3') FROM DUAL", {}, {"1500"}},
        {"SELECT TO_CHAR(1.5), TO_CHAR(-0.25) FROM DUAL", {}, {"1.5|-.25"}},
        {"SELECT TO_CHAR(1234.5, 'FM9999990.00'), TO_CHAR(0.5, '0.000') FROM DUAL", {}, {"1234.50| 0.500"}},
        {"SELECT ROUND(2.675, 2), TRUNC(12.3456, 2), ROUND(1234.5678, -2) FROM DUAL", {}, {"2.68|12.34|1200"}},
        {"SELECT 1.5E-3 * 1000, .5 + 1. FROM DUAL", {}, {"1.5|1.5"}},
        {"SELECT PESO, PESO * 2 FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 20", {}, {"2.25|4.5"}},
        {"SELECT PESO * :F FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10", {{"F", db::Value(1.25)}}, {"1.875"}},
        {"SELECT CODIGO_MATERIAL FROM ZEPRA_MAT.MATERIAL WHERE PESO = :P", {{"P", db::Value(2.25)}}, {"20"}},
        {"SELECT CODIGO_MATERIAL FROM ZEPRA_MAT.MATERIAL WHERE PESO = :P", {{"P", db::Value("0.5")}}, {"30"}},
        {"SELECT ROUND(1 / 3, 10), ROUND(2 / 3, 12) FROM DUAL", {}, {"0.3333333333|0.666666666667"}},
        {"SELECT COUNT(*) FROM (SELECT CODIGO_MATERIAL FROM ZEPRA_MAT.MATERIAL WHERE ROWNUM <= 2.5)", {}, {"2"}},
        {"SELECT TO_CHAR(DATE '2024-01-15', 'DD/MM/YYYY'), DATE '2024-01-15' + 1 FROM DUAL", {},
         {"15/01/2024|16/01/2024 00:00:00"}},
        {"SELECT TO_CHAR(TO_DATE('15/01/2024 06:00', 'DD/MM/YYYY HH24:MI') + 0.25, 'HH24:MI') FROM DUAL", {}, {"12:00"}},
    };
    return cases;
}

// Runs the cases in order on the given connection and gives one entry for each, at the same index
// as its case.
std::vector<std::vector<std::string>> RunAll(db::Connection& c) {
    std::vector<std::vector<std::string>> results;
    for (const Case& k : Cases()) {
        try {
            results.push_back(dbtest::Rows(c, k.Sql, k.Params));
        } catch (const std::exception& e) {
            // An error becomes a row of the results instead of ending the run. This keeps the
            // later indexes in step, and the text shows up in the comparison as a mismatch with
            // the expected rows.
            results.push_back({std::string("error: ") + e.what()});
        }
    }
    return results;
}

TEST(LocaleTest, StatementsGiveTheSameUnderABrazilianDesktopLocale) {
    auto c = dbtest::FixtureDatabase();
    // This run has to come before the Brazilian locale is set. It shows that the expected values
    // hold without it, so a failure in the second run alone points to the locale.
    const auto inC = RunAll(*c);
    for (size_t i = 0; i < Cases().size(); ++i) EXPECT_EQ(inC[i], Cases()[i].Expected) << Cases()[i].Sql;
    test_support::TBrazilianLocale brazil;
    // A machine without the locale fails the test here; going on would repeat the first run and
    // prove nothing.
    ASSERT_TRUE(brazil.Active()) << test_support::TBrazilianLocale::kMissing;
    // The connection is the one opened before the locale changed, so a session already in use must
    // also keep its numbers right.
    const auto inBrazil = RunAll(*c);
    for (size_t i = 0; i < Cases().size(); ++i) EXPECT_EQ(inBrazil[i], Cases()[i].Expected) << Cases()[i].Sql << " under pt_BR";
}

// Values written under the desktop's locale are stored as they were given.
TEST(LocaleTest, WritesUnderABrazilianDesktopLocaleStoreTheValuesGiven) {
    auto c = dbtest::FixtureDatabase();
    test_support::TBrazilianLocale brazil;
    ASSERT_TRUE(brazil.Active()) << test_support::TBrazilianLocale::kMissing;
    // The three updates bring a number in by different ways: a text converted for the column, a
    // bound double and a literal in the statement. A conversion that followed the locale would
    // stop at the full stop and store 3 for '3.5'.
    c->Execute("UPDATE ZEPRA_MAT.MATERIAL SET PESO = '3.5' WHERE CODIGO_MATERIAL = 30");
    c->Execute("UPDATE ZEPRA_MAT.MATERIAL SET PESO = :P WHERE CODIGO_MATERIAL = 40", {{"P", db::Value(0.125)}});
    c->Execute("UPDATE ZEPRA_MAT.MATERIAL SET PESO = 7.75 WHERE CODIGO_MATERIAL = 20");
    c->Execute("CREATE SEQUENCE ZEPRA_MAT.SQ_LOCALE START WITH 1500 INCREMENT BY 5");
    // ORDER BY 1 sorts by the code, which fixes the order of the expected rows.
    EXPECT_EQ(dbtest::Rows(*c, "SELECT CODIGO_MATERIAL, PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL >= 20 ORDER BY 1"),
              (std::vector<std::string>{"20|7.75", "30|3.5", "40|0.125"}));
    // Two NEXTVAL of one sequence in the same row give the same number, as in Oracle, so the
    // result is 1500|1500 and not 1500|1505.
    EXPECT_EQ(dbtest::Rows(*c, "SELECT ZEPRA_MAT.SQ_LOCALE.NEXTVAL, ZEPRA_MAT.SQ_LOCALE.NEXTVAL FROM DUAL"),
              std::vector<std::string>{"1500|1500"});
}

}  // namespace
