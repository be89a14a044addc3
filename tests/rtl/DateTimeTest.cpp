// TDateTime: day numbers from 1899-12-30, encode/decode, the clock and the
// calendar helpers.
#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

using namespace rtl;

namespace {

// Checks dates held as doubles, with whole days counted from 1899-12-30 and the time of day as the
// fraction. Fixed day numbers anchor the scale first, then round trips, rejected input and
// calendar arithmetic build on EncodeDate and EncodeDateTime as their yardstick. Whole days and
// simple fractions are compared directly, and a tolerance appears where a time is split off a
// large day number. Only the clock test replaces something outside itself, and it puts it back.
TEST(DateTime, KnownDayNumbers) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1899, 12, 31), 1);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(1900, 3, 1), 61);  // 1900 is no leap year
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(2024, 2, 29), 45351);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
}

TEST(DateTime, DecodeInvertsEncodeOverTheWholeRange) {
    // The bounds are the day numbers of 0001-01-01 and 9999-12-31. Steps of 97 days give some
    // 37,650 samples that land on varying days and months.
    for (int day = -693593; day <= 2958465; day += 97) {
        int y, m, d;
        DecodeDate(day, y, m, d);
        ASSERT_EQ(EncodeDate(y, m, d), day) << y << "-" << m << "-" << d;
    }
}

TEST(DateTime, InvalidArgumentsRaise) {
    struct Case {
        int Y, M, D;
    } bad[] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}, {0, 1, 1}, {10000, 1, 1}, {2024, 1, 0}};
    for (auto& c : bad) {
        // Caught by hand rather than with EXPECT_THROW because the message text is checked too.
        try {
            EncodeDate(c.Y, c.M, c.D);
            ADD_FAILURE() << c.Y << "-" << c.M << "-" << c.D;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "Invalid argument to date encode");
        }
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    // A recognisable start value shows that a failed try leaves the output as it was.
    TDateTime out = 7;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
    EXPECT_EQ(out, 7);
}

TEST(DateTime, TimeOfDay) {
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    int h, n, s, ms;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    // Packs the four parts into one number, hhmmsszzz, so a single comparison covers them all.
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235959999);
    TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    DecodeTime(dt, h, n, s, ms);
    EXPECT_EQ(h, 14);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(s, 9);
    EXPECT_EQ(ms, 45);
    EXPECT_EQ(DateOf(dt), EncodeDate(2024, 3, 5));
    EXPECT_NEAR(TimeOf(dt), EncodeTime(14, 7, 9, 45), 1e-12);
}

TEST(DateTime, NegativeValuesCountTheTimeForward) {
    int y, m, d, h, n, s, ms;
    // The whole part -1 is 29 December and the fraction counts forward from that midnight, so .25
    // means 06:00, not 18:00 the day before.
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
    EXPECT_EQ(y, 1899);
    EXPECT_EQ(m, 12);
    EXPECT_EQ(d, 29);
    EXPECT_EQ(h, 6);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    // One day after 29 December 06:00 is 0.25; plainly adding 1 would give -0.25.
    EXPECT_DOUBLE_EQ(IncHour(-1.25, 24), 0.25);
}

TEST(DateTime, Clock) {
    SetClock([] { return EncodeDateTime(2024, 3, 5, 14, 7, 9, 0); });
    EXPECT_DOUBLE_EQ(Now(), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
    EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
    // The replaced clock would otherwise stay in force for later tests. EXPECT checks do not leave
    // the test early, so this line is reached even when one fails.
    ResetClock();
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

TEST(DateTime, CalendarHelpers) {
    // Days run from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(DayOfWeek(0), 7);  // Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);  // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(IncDay(EncodeDate(2024, 2, 28), 2), EncodeDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(IncDay(EncodeDateTime(2024, 2, 28, 6, 0, 0, 0), -1), EncodeDateTime(2024, 2, 27, 6, 0, 0, 0));
    // When the target month is shorter, the day is held to its last one: 31 January gives 29
    // February, and two months back gives 30 November.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31)), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), -2), EncodeDate(2023, 11, 30));
    EXPECT_EQ(IncYear(EncodeDate(2024, 2, 29)), EncodeDate(2025, 2, 28));
    EXPECT_DOUBLE_EQ(IncMinute(EncodeDateTime(2024, 3, 5, 23, 59, 0, 0), 2), EncodeDateTime(2024, 3, 6, 0, 1, 0, 0));
    // The later date comes first and the count is still positive: 31 days of January, 29 of
    // February and 4 of March make 64.
    EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 5), EncodeDate(2024, 1, 1)), 64);
    EXPECT_EQ(StartOfTheMonth(EncodeDate(2024, 3, 5)), EncodeDate(2024, 3, 1));
    // DateOf strips any time of day, so only the date is compared.
    EXPECT_EQ(DateOf(EndOfTheMonth(EncodeDate(2024, 2, 5))), EncodeDate(2024, 2, 29));
    EXPECT_EQ(YearOf(EncodeDate(2024, 3, 5)), 2024);
    EXPECT_EQ(MonthOf(EncodeDate(2024, 3, 5)), 3);
    EXPECT_EQ(DayOf(EncodeDate(2024, 3, 5)), 5);
}

}  // namespace
