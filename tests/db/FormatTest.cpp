// Oracle's format models: TO_CHAR of numbers and dates, TO_DATE and
// TO_NUMBER, as the engine's functions use them. The server's functions
// run the same cases (tests/server/PgFormatTest.cpp).
#include <gtest/gtest.h>

#include "platform/db/Errors.h"
#include "platform/db/OracleFormat.h"
#include "platform/db/Value.h"
#include "tests/db/FormatCases.h"

namespace {

using namespace formatcases;

db::NlsSettings Nls() { return db::NlsSettings{}; }

// The cases that give no time rely on Stamp's zero defaults for H, N and S, so {2024, 3, 5}
// becomes midnight of that day; milliseconds are fixed at 0.
rtl::TDateTime At(const Stamp& s) { return rtl::EncodeDateTime(s.Y, s.M, s.D, s.H, s.N, s.S, 0); }

TEST(FormatTest, NumberModels) {
    // The spaces in the expected texts count, since the whole text is compared. 2.675 is held as a
    // double slightly below that value, yet must give " 2.68", so rounding has to follow the
    // decimal digits and not the binary value.
    for (const auto& c : kNumberModels) EXPECT_EQ(db::FormatOracleNumber(c.Value, c.Model, Nls()), c.Text) << c.Model << " " << c.Value;
}

TEST(FormatTest, DateModels) {
    for (const auto& c : kDateModels) {
        // Fresh settings for each case keep the ENGLISH of one case from reaching another.
        db::NlsSettings nls = Nls();
        nls.DateLanguage = c.Language;
        EXPECT_EQ(db::FormatOracleDate(At(kDateModelsAt), c.Model, nls), c.Text) << c.Model;
    }
}

TEST(FormatTest, ParseDates) {
    for (const auto& c : kDateParses) EXPECT_DOUBLE_EQ(db::ParseOracleDate(c.Text, c.Model, Nls()), At(c.Value)) << c.Text;
    for (const auto& b : kBadDates) {
        try {
            db::ParseOracleDate(b.Text, b.Model, Nls());
            // Reached when the bad date parses without an error; the failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << b.Text;
        } catch (const db::EDbError& e) {
            EXPECT_EQ(e.OraCode, b.Code) << b.Text;
        }
    }
}

TEST(FormatTest, NumbersAsOracleWritesThem) {
    for (const auto& c : kNumberTexts) EXPECT_EQ(db::OracleNumberText(c.Value), c.Text) << c.Value;
    for (const auto& c : kNumberParses) {
        if (c.Valid) EXPECT_DOUBLE_EQ(db::ParseOracleNumber(c.Text, Nls()), c.Value) << c.Text;
        else EXPECT_THROW(db::ParseOracleNumber(c.Text, Nls()), db::EDbError) << c.Text;
    }
    // The results are compared exactly. Halves go away from zero (-2.5 gives -3), negative digits
    // round left of the decimal point (1234.5 at -2 gives 1200), and TRUNC of 1.13 at 2 must stay
    // 1.13 although 1.13 * 100 in doubles falls just under 113.
    for (const auto& c : kRoundings)
        EXPECT_EQ(c.Round ? db::RoundDecimal(c.Value, c.Digits) : db::TruncDecimal(c.Value, c.Digits), c.Result) << c.Value;
}

}  // namespace
