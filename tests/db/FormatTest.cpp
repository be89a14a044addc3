// Oracle's format models: TO_CHAR of numbers and dates, TO_DATE and
// TO_NUMBER, as the engine's functions use them.
#include <gtest/gtest.h>

#include "platform/db/Errors.h"
#include "platform/db/OracleFormat.h"
#include "platform/db/Value.h"

namespace {

db::NlsSettings Nls() { return db::NlsSettings{}; }

TEST(FormatTest, NumberModels) {
    struct C {
        double Value;
        const char* Model;
        const char* Text;
    };
    const C cases[] = {
        {123, "00000000", " 00000123"},  {-123, "00000000", "-00000123"}, {1.5, "0.000", " 1.500"},
        {0.5, "0.000", " 0.500"},        {0.5, "9.99", "  .50"},          {0, "999", "   0"},
        {-5, "999", "  -5"},             {1234.5, "9G999D99", " 1.234,50"}, {1234.5, "FM9G999D00", "1.234,50"},
        {1.5, "FM9990.99", "1.5"},       {12345, "999", "####"},           {2.675, "0.00", " 2.68"},
        {1234567.891, "999,999,990.00", "   1,234,567.89"}, {-7, "990MI", "  7-"},
    };
    for (const auto& c : cases) EXPECT_EQ(db::FormatOracleNumber(c.Value, c.Model, Nls()), c.Text) << c.Model << " " << c.Value;
}

TEST(FormatTest, DateModels) {
    rtl::TDateTime d = rtl::EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    struct C {
        const char* Model;
        const char* Text;
    };
    const C cases[] = {
        {"DD/MM/YYYY", "05/03/2024"}, {"HH24:MI:SS", "14:07:09"}, {"YYYY", "2024"}, {"DD-MON-YY", "05-MAR-24"},
        {"Month", "Março    "},       {"fmMonth", "Março"},       {"HH:MI AM", "02:07 PM"}, {"DDD", "065"},
        {"\"dia\" DD", "dia 05"},     {"D DY", "3 TER"},          {"YYYYMMDD", "20240305"},
    };
    for (const auto& c : cases) EXPECT_EQ(db::FormatOracleDate(d, c.Model, Nls()), c.Text) << c.Model;
    db::NlsSettings en = Nls();
    en.DateLanguage = "ENGLISH";
    EXPECT_EQ(db::FormatOracleDate(d, "DY, DD MON YYYY", en), "TUE, 05 MAR 2024");
}

TEST(FormatTest, ParseDates) {
    EXPECT_EQ(db::ParseOracleDate("05/03/2024", "DD/MM/YYYY", Nls()), rtl::EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(db::ParseOracleDate("05-03-2024 14:07:09", "DD/MM/YYYY HH24:MI:SS", Nls()),
                     rtl::EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
    // Without a model the session's format, with an optional time.
    EXPECT_DOUBLE_EQ(db::ParseOracleDate("05/03/2024 10:00", "", Nls()), rtl::EncodeDateTime(2024, 3, 5, 10, 0, 0, 0));
    EXPECT_EQ(db::ParseOracleDate("05/MAR/24", "DD/MON/RR", Nls()), rtl::EncodeDate(2024, 3, 5));
    struct Bad {
        const char* Text;
        const char* Model;
        int Code;
    };
    const Bad bad[] = {{"31/02/2024", "DD/MM/YYYY", 1839}, {"32/01/2024", "DD/MM/YYYY", 1847}, {"01/13/2024", "DD/MM/YYYY", 1843},
                       {"01/01/2024 x", "DD/MM/YYYY", 1830}, {"ab/01/2024", "DD/MM/YYYY", 1858}};
    for (const auto& b : bad) {
        try {
            db::ParseOracleDate(b.Text, b.Model, Nls());
            ADD_FAILURE() << b.Text;
        } catch (const db::EDbError& e) {
            EXPECT_EQ(e.OraCode, b.Code) << b.Text;
        }
    }
}

TEST(FormatTest, NumbersAsOracleWritesThem) {
    EXPECT_EQ(db::OracleNumberText(0.5), ".5");
    EXPECT_EQ(db::OracleNumberText(-0.25), "-.25");
    EXPECT_EQ(db::OracleNumberText(12), "12");
    EXPECT_EQ(db::OracleNumberText(1e20), "100000000000000000000");
    EXPECT_EQ(db::OracleNumberText(0.1 + 0.2), ".3");
    EXPECT_DOUBLE_EQ(db::ParseOracleNumber(" 12,5 ", Nls()), 12.5);
    EXPECT_DOUBLE_EQ(db::ParseOracleNumber("-1.25e2", Nls()), -125);
    EXPECT_THROW(db::ParseOracleNumber("1.2.3", Nls()), db::EDbError);
    EXPECT_EQ(db::RoundDecimal(2.675, 2), 2.68);
    EXPECT_EQ(db::RoundDecimal(-2.5, 0), -3);
    EXPECT_EQ(db::TruncDecimal(1.13, 2), 1.13);
    EXPECT_EQ(db::RoundDecimal(1234.5, -2), 1200);
}

}  // namespace
