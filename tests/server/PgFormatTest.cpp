// The server's Oracle built-ins (schema zepra_ora) against the cases of the
// embedded engine's format models (tests/db/FormatCases.h): the same inputs
// give the same texts and errors, with the session's NLS settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/db/PgSupport.h"
#include "tests/db/FormatCases.h"
#include "tests/server/PgTest.h"

namespace {

using namespace formatcases;
using pgtest::One;

// Fifteen significant digits hide the binary rounding of a double: 0.1 is sent as 0.1, without the
// stray digits that 17 would show.
std::string Decimal(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// Zero padding gives each field a fixed width, as in 2024-03-05 08:30:00, so the text serves both
// as input for a timestamp cast and as an expected result.
std::string Iso(const Stamp& s) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", s.Y, s.M, s.D, s.H, s.N, s.S);
    return buf;
}

class PgFormatTest : public ::testing::Test {
protected:
    // The script is loaded once for the whole suite, through a session of its own that closes when
    // this function returns.
    static void SetUpTestSuite() {
        auto c = pgtest::Database::Get().Open();
        pgtest::Exec(c.get(), db::pg::SupportScript());
    }
    // Each test gets a new session with known settings, so a language set by one test does not
    // reach the next. The false argument makes a setting last for the session, not just the
    // transaction. In ',.' the first character is the decimal separator and the second the group
    // separator.
    void SetUp() override {
        session_ = pgtest::Database::Get().Open();
        pgtest::Exec(c(), "SELECT set_config('zepra.nls_numeric_characters', ',.', false), "
                          "set_config('zepra.nls_date_format', 'DD/MM/YYYY', false)");
    }
    // The pointer is borrowed from session_ and must not be closed by the caller.
    PGconn* c() { return session_.get(); }
    pgtest::Session session_;
};

TEST_F(PgFormatTest, NumberModels) {
    for (const auto& k : kNumberModels)
        EXPECT_EQ(One(c(), "SELECT zepra_ora.to_char($1::numeric, $2)", {Decimal(k.Value), k.Model}), k.Text)
            << k.Model << " " << k.Value;
}

TEST_F(PgFormatTest, DateModels) {
    const std::string at = Iso(kDateModelsAt);
    // The subquery sets the language inside the same statement that formats the date. It stays set
    // afterwards, so each case passes its own.
    for (const auto& k : kDateModels)
        EXPECT_EQ(One(c(), "SELECT zepra_ora.to_char($1::timestamp, $2) FROM (SELECT set_config('zepra.nls_date_language', $3, false)) l",
                      {at, k.Model, k.Language}),
                  k.Text)
            << k.Model;
}

TEST_F(PgFormatTest, ParseDates) {
    // NULLIF turns an empty model into NULL, the way a case asks for a conversion without a model.
    // The outer to_char writes the layout of Iso, so both sides compare as text.
    for (const auto& k : kDateParses)
        EXPECT_EQ(One(c(), "SELECT to_char(zepra_ora.to_date($1, NULLIF($2, '')), 'YYYY-MM-DD HH24:MI:SS')", {k.Text, k.Model}),
                  Iso(k.Value))
            << k.Text;
    // Here the model goes in unchanged, and the case expects a particular Oracle error number
    // instead of a value.
    for (const auto& b : kBadDates)
        EXPECT_EQ(pgtest::ErrorCode(c(), "SELECT zepra_ora.to_date($1, $2)", {b.Text, b.Model}), b.Code) << b.Text;
}

TEST_F(PgFormatTest, NumbersAsOracleWritesThem) {
    for (const auto& k : kNumberTexts) EXPECT_EQ(One(c(), "SELECT zepra_ora.to_char($1::numeric)", {Decimal(k.Value)}), k.Text) << k.Value;
    for (const auto& k : kNumberParses) {
        // The server answers in text, so it is read back to a double and compared with a small
        // tolerance. Text that is no number must give 1722, Oracle's "invalid number".
        if (k.Valid) EXPECT_DOUBLE_EQ(std::strtod(One(c(), "SELECT zepra_ora.to_number($1)", {k.Text}).c_str(), nullptr), k.Value) << k.Text;
        else EXPECT_EQ(pgtest::ErrorCode(c(), "SELECT zepra_ora.to_number($1)", {k.Text}), 1722) << k.Text;
    }
    // The case's Round flag chooses between round and trunc, and Digits is sent as text and cast
    // to numeric on the server.
    for (const auto& k : kRoundings)
        EXPECT_DOUBLE_EQ(std::strtod(One(c(), k.Round ? "SELECT zepra_ora.round($1::numeric, $2::numeric)"
                                                      : "SELECT zepra_ora.trunc($1::numeric, $2::numeric)",
                                         {Decimal(k.Value), std::to_string(k.Digits)})
                                         .c_str(),
                                     nullptr),
                         k.Result)
            << k.Value;
}

}  // namespace
