// TDateTime arithmetic: day numbers from 1899-12-30 (proleptic Gregorian),
// time of day as the fraction, and the replaceable clock behind Now().
#include "platform/rtl/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/rtl/Exceptions.h"

namespace rtl {
namespace {

// The integer form of MSecsPerDay, for exact carries and remainders. It is 64 bits wide because
// day * this value passes 32 bits from day 25 on.
constexpr std::int64_t MSecsPerDayInt = 86400000;
// Days from 0001-01-01 to 1899-12-30.
constexpr int DateDelta = 693593;

std::mutex clockMutex;
std::function<TDateTime()> clockFunction;

// Days from 0001-01-01 (day 0) for a valid date.
std::int64_t DaysFromCivil(int y, int m, int d) {
    static const int cumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    std::int64_t yy = y - 1;
    // Days of the whole years before y, with their leap days; y's own leap day is added below,
    // from March on.
    std::int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    days += cumulative[m - 1] + (m > 2 && IsLeapYear(y) ? 1 : 0);
    return days + d - 1;
}

// Whole-day part and milliseconds of the day. A negative value counts its
// fraction away from the day as well (-1.25 is 1899-12-29 06:00).
void Split(TDateTime dt, std::int64_t& day, std::int64_t& msec) {
    double whole = std::trunc(dt);
    double frac = std::fabs(dt - whole);
    // Rounded to the nearest millisecond, since most times have no exact binary fraction and
    // truncation could turn 10:00 into 09:59:59.999.
    std::int64_t ms = static_cast<std::int64_t>(std::llround(frac * MSecsPerDay));
    std::int64_t d = static_cast<std::int64_t>(whole);
    if (ms >= MSecsPerDayInt) {
        ms -= MSecsPerDayInt;
        d += dt < 0 ? -1 : 1;
    }
    day = d;
    msec = ms;
}

// Puts the parts from Split together again. Before day 0 the time is subtracted, so day -1 with
// six hours is -1.25.
TDateTime Join(std::int64_t day, std::int64_t msec) {
    double frac = static_cast<double>(msec) / MSecsPerDay;
    return day < 0 ? static_cast<double>(day) - frac : static_cast<double>(day) + frac;
}

TDateTime SystemNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Taken from the same clock reading as the seconds, so the two cannot fall on either side of a
    // second's change.
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour, local.tm_min, local.tm_sec, ms < 0 ? 0 : ms);
}

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int DaysInMonth(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return DaysInMonth(y, m);
}

// On false, result is left untouched. Years run from 1 to 9999.
bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    // Moves day 0 from 0001-01-01 to 1899-12-30: 1900-01-01 is 693595 - 693593 = 2.
    result = static_cast<double>(DaysFromCivil(year, month, day) - DateDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("Invalid argument to date encode");
    return result;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999)
        return false;
    result = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime result;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError("Invalid argument to time encode");
    return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    TDateTime date = EncodeDate(year, month, day);
    TDateTime time = EncodeTime(hour, min, sec, msec);
    // Before day 0 the time counts away from zero: 1899-12-29 06:00 is -1 - 0.25 = -1.25. Adding
    // would give -0.75, which Split reads as 18:00 on day 0.
    return date < 0 ? date - time : date + time;
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min,
                    int& sec, int& msec) {
    std::int64_t dayNumber, ms;
    Split(dt, dayNumber, ms);
    // Civil from days (0001-01-01 = 0), by 400-year cycles.
    std::int64_t n = dayNumber + DateDelta;
    if (n < 0) n = 0;  // before year 1: clamp, the range encode accepts
    // Peels off 400-year cycles (146097 days), centuries (36524), four-year groups (1461) and
    // years (365). What is left in n is the zero-based day of the year.
    std::int64_t y400 = n / 146097;
    n %= 146097;
    std::int64_t y100 = n / 36524;
    // A 400-year cycle has one day more than four centuries. Its last day, 146096, divides to 4
    // and belongs to the fourth century, as its 31 December.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    std::int64_t y4 = n / 1461;
    n %= 1461;
    std::int64_t y1 = n / 365;
    // The same for the last day of a leap year: 1460 / 365 is 4, yet the day is still in the
    // group's fourth year.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    int y = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    int m = 1;
    while (n >= DaysInMonth(y, m)) {
        n -= DaysInMonth(y, m);
        ++m;
    }
    year = y;
    month = m;
    day = static_cast<int>(n) + 1;
    hour = static_cast<int>(ms / 3600000);
    min = static_cast<int>(ms / 60000 % 60);
    sec = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    int h, n, s, ms;
    DecodeDateTime(dt, year, month, day, h, n, s, ms);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
    int y, m, d;
    DecodeDateTime(dt, y, m, d, hour, min, sec, msec);
}

TDateTime Now() {
    std::function<TDateTime()> clock;
    {
        // The clock is copied under the lock and called after its release, so a slow clock holds
        // nobody up and one that calls Now or SetClock itself does not deadlock.
        std::lock_guard<std::mutex> lock(clockMutex);
        clock = clockFunction;
    }
    return clock ? clock() : SystemNow();
}

TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

void SetClock(std::function<TDateTime()> clock) {
    std::lock_guard<std::mutex> lock(clockMutex);
    clockFunction = std::move(clock);
}

// nullptr makes an empty function, which Now takes as the sign to read the system clock.
void ResetClock() { SetClock(nullptr); }

TDateTime DateOf(TDateTime dt) {
    std::int64_t day, ms;
    // Split rather than trunc, so a value within half a millisecond of midnight gives the coming
    // day: 1.9999999999 gives 2.
    Split(dt, day, ms);
    return static_cast<double>(day);
}

TDateTime TimeOf(TDateTime dt) {
    std::int64_t day, ms;
    Split(dt, day, ms);
    // Never negative, also before day 0: -1.25 gives 0.25.
    return static_cast<double>(ms) / MSecsPerDay;
}

TDateTime IncDay(TDateTime dt, int days) {
    std::int64_t day, ms;
    Split(dt, day, ms);
    // Adding days to the double itself would change the time when crossing day 0: -1.25 + 2 is
    // 0.75 (18:00), while this gives 1.25 and keeps 06:00.
    return Join(day + days, ms);
}

TDateTime IncMonth(TDateTime dt, int months) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    // Months on one zero-based count, so years carry by division: January 2023 plus one is 24277,
    // which is year 2023, remainder 1, February. Day 31 is then cut to 28.
    std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    int ny = static_cast<int>(total / 12);
    int nm = static_cast<int>(total % 12) + 1;
    int nd = d > DaysInMonth(ny, nm) ? DaysInMonth(ny, nm) : d;
    std::int64_t day, ms;
    Split(dt, day, ms);
    // EncodeDate raises EConvertError when the new year leaves 1..9999. The time of day is carried
    // over unchanged.
    return Join(static_cast<std::int64_t>(EncodeDate(ny, nm, nd)), ms);
}

// By way of IncMonth, so 29 February 2024 plus one year is 28 February 2025.
TDateTime IncYear(TDateTime dt, int years) { return IncMonth(dt, years * 12); }

namespace {
TDateTime IncMSecs(TDateTime dt, long long msecs) {
    // The time of day always runs forward from the day's start, also for
    // negative day numbers, so day * ms-per-day + ms is a linear scale.
    std::int64_t day, ms;
    Split(dt, day, ms);
    std::int64_t linear = day * MSecsPerDayInt + ms + msecs;
    std::int64_t nd = linear / MSecsPerDayInt;
    std::int64_t nms = linear % MSecsPerDayInt;
    // The remainder takes the dividend's sign. A linear value of -1 gives day 0 and -1 ms, which
    // becomes day -1 and 86399999 ms, or 1899-12-29 23:59:59.999.
    if (nms < 0) {
        nms += MSecsPerDayInt;
        --nd;
    }
    return Join(nd, nms);
}
}  // namespace

TDateTime IncHour(TDateTime dt, long long hours) { return IncMSecs(dt, hours * 3600000LL); }
TDateTime IncMinute(TDateTime dt, long long minutes) { return IncMSecs(dt, minutes * 60000LL); }
TDateTime IncSecond(TDateTime dt, long long seconds) { return IncMSecs(dt, seconds * 1000LL); }

int DayOfWeek(TDateTime dt) {
    std::int64_t day, ms;
    Split(dt, day, ms);
    // 1899-12-30 was a Saturday (7).
    std::int64_t r = (day + 6) % 7;
    // Days before 1899-12-24 leave a negative remainder: day -7 gives -1, then 6, and so 7, a
    // Saturday again.
    if (r < 0) r += 7;
    return static_cast<int>(r) + 1;
}

int YearOf(TDateTime dt) { int y, m, d; DecodeDate(dt, y, m, d); return y; }
int MonthOf(TDateTime dt) { int y, m, d; DecodeDate(dt, y, m, d); return m; }
int DayOf(TDateTime dt) { int y, m, d; DecodeDate(dt, y, m, d); return d; }
int HourOf(TDateTime dt) { int h, n, s, ms; DecodeTime(dt, h, n, s, ms); return h; }
int MinuteOf(TDateTime dt) { int h, n, s, ms; DecodeTime(dt, h, n, s, ms); return n; }
int SecondOf(TDateTime dt) { int h, n, s, ms; DecodeTime(dt, h, n, s, ms); return s; }

int DaysBetween(TDateTime a, TDateTime b) {
    // Counts elapsed 24-hour spans, not changes of date: 23:00 to 01:00 the next day is 0. The
    // half millisecond lets a difference stored as 2.9999999999 count as 3.
    return static_cast<int>(std::trunc(std::fabs(a - b) + 0.5 / MSecsPerDay));
}

bool SameDate(TDateTime a, TDateTime b) { return DateOf(a) == DateOf(b); }

TDateTime StartOfTheMonth(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime dt) {
    int y, m, d;
    DecodeDate(dt, y, m, d);
    // EncodeDateTime places the time on the correct side for months before day 0 too.
    return EncodeDateTime(y, m, DaysInMonth(y, m), 23, 59, 59, 999);
}

}  // namespace rtl
