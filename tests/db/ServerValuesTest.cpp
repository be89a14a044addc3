// The server's values read as the embedded engine holds them: a number as
// the double nearest its decimal text, held as an integer when that is
// whole (below 9e15), through a Statement and through a TQuery's fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/db/DBTables.h"
#include "tests/db/Fixture.h"
#include "tests/rtl/BrazilianLocale.h"

namespace {

using namespace db;

// The value a number's text reads as, from strtod (the nearest double).
Value Expected(const char* text) {
    const double d = std::strtod(text, nullptr);
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15) return Value(static_cast<std::int64_t>(d));
    return Value(d);
}

// Numbers at the edges of a quick exact read: trailing zeros, 15 to 20
// digits, halfway cases, tiny and huge ones, whole ones written with a point.
const char* const kNumbers[] = {
    "0", "7", "-7", "12345", "0.250", "3086.750", "-0.5", "0.1", "0.3", "2.675", "-1234567.891",
    "5.00", "-0.000", "123456789012345", "-123456789012345", "1234567890123456", "8999999999999999",
    "9000000000000000", "9007199254740993", "9007199254740993.5", "99999999999999.99", "0.1234567890123456",
    "123.456789012345678", "1234567890.123456789", "0.000000000000000001", "0.0000000000000000000000123",
    "12345678901234567890", "100000000000000000000", "1797693134862315700000000000000000000000.5",
};

class ServerValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dbtest::OnServer()) << "these cases run on the PostgreSQL test cluster";
        db_->Execute("CREATE TABLE ZEPRA.NUMEROS (ID NUMBER PRIMARY KEY, VALOR NUMBER)");
        // Written as the server takes the text, exactly (no conversion on the way in).
        std::string insert = "INSERT INTO zepra.numeros VALUES ";
        for (size_t i = 0; i < std::size(kNumbers); ++i)
            insert += (i ? ", (" : "(") + std::to_string(i) + ", " + kNumbers[i] + ")";
        db_->ExecuteNative(insert);
    }

    std::shared_ptr<Connection> db_ = dbtest::FixtureDatabase();
};

TEST_F(ServerValuesTest, NumbersReadAsTheNearestDoubleAndWholeOnesAsIntegers) {
    auto st = db_->Prepare("SELECT VALOR FROM ZEPRA.NUMEROS ORDER BY ID");
    st->Execute();
    for (const char* text : kNumbers) {
        ASSERT_TRUE(st->Next()) << text;
        const Value expected = Expected(text);
        const Value got = st->ColumnValue(0);
        EXPECT_EQ(static_cast<int>(got.Kind()), static_cast<int>(expected.Kind())) << text;
        EXPECT_EQ(got.AsDouble(), expected.AsDouble()) << text;
        EXPECT_EQ(st->ColumnDouble(0), expected.AsDouble()) << text;
    }
    EXPECT_FALSE(st->Next());

    ui::TComponent owner(nullptr);
    auto* database = ui::Create<TDatabase>(&owner);
    database->SetDatabaseName("Data_Base");
    database->SetHandle(db_.get());
    auto* q = ui::Create<TQuery>(&owner);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText("SELECT VALOR FROM ZEPRA.NUMEROS ORDER BY ID");
    q->Open();
    for (const char* text : kNumbers) {
        ASSERT_FALSE(q->Eof()) << text;
        EXPECT_EQ(q->Fields(0)->AsFloat(), Expected(text).AsDouble()) << text;
        q->Next();
    }
    EXPECT_TRUE(q->Eof());
}

// A Brazilian desktop's C locale (Qt sets it) reads "0.250" as 0 with
// strtod: the server's numbers and fractions of a second read the same.
TEST_F(ServerValuesTest, NumbersAndTimesReadTheSameUnderABrazilianDesktopLocale) {
    std::vector<Value> expected;
    for (const char* text : kNumbers) expected.push_back(Expected(text));
    // A time with a fraction of a second, as another application may keep one.
    db_->ExecuteNative("CREATE TABLE zepra.instantes (id numeric PRIMARY KEY, quando timestamp(3))");
    db_->ExecuteNative("INSERT INTO zepra.instantes VALUES (1, '2024-01-15 10:30:00.75')");
    test_support::TBrazilianLocale brazil;
    ASSERT_TRUE(brazil.Active()) << test_support::TBrazilianLocale::kMissing;
    auto st = db_->Prepare("SELECT VALOR FROM ZEPRA.NUMEROS ORDER BY ID");
    st->Execute();
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        ASSERT_TRUE(st->Next()) << kNumbers[i];
        EXPECT_EQ(st->ColumnValue(0).AsDouble(), expected[i].AsDouble()) << kNumbers[i];
    }
    auto when = db_->Prepare("SELECT QUANDO FROM ZEPRA.INSTANTES");
    when->Execute();
    ASSERT_TRUE(when->Next());
    EXPECT_NEAR(when->ColumnDouble(0), rtl::EncodeDateTime(2024, 1, 15, 10, 30, 0, 750), 1e-9);
    // A bound number goes to the server as the number it is.
    EXPECT_EQ(dbtest::Rows(*db_, "SELECT COUNT(*) FROM ZEPRA.NUMEROS WHERE VALOR = :V", {{"V", Value(3086.75)}}),
              std::vector<std::string>{"1"});
}

}  // namespace
