// TDateTime: a double that counts days from 1899-12-30, the fraction being
// the time of day; encode/decode routines and the clock behind Now()/Date().
// The clock can be replaced (SetClock) so tests control "now".
#pragma once

#include <functional>

namespace rtl {

using TDateTime = double;

constexpr double HoursPerDay = 24;
constexpr double MinsPerDay = 24 * 60;
constexpr double SecsPerDay = 24 * 60 * 60;
constexpr double MSecsPerDay = 24.0 * 60 * 60 * 1000;

// Encoding raises EConvertError "Invalid argument to date encode" /
// "Invalid argument to time encode"; the Try forms return false instead.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);

void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day,
                    int& hour, int& min, int& sec, int& msec);

// Current date and time from the clock (local time by default).
TDateTime Now();
TDateTime Date();   // Now() without the time of day
TDateTime Time();   // Now() without the date
void SetClock(std::function<TDateTime()> clock);
void ResetClock();

TDateTime IncDay(TDateTime dt, int days = 1);
TDateTime IncMonth(TDateTime dt, int months = 1);  // day clipped to the month's last
TDateTime IncYear(TDateTime dt, int years = 1);
TDateTime IncHour(TDateTime dt, long long hours = 1);
TDateTime IncMinute(TDateTime dt, long long minutes = 1);
TDateTime IncSecond(TDateTime dt, long long seconds = 1);
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
int DayOfWeek(TDateTime dt);  // 1 = Sunday .. 7 = Saturday
int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
int HourOf(TDateTime dt);
int MinuteOf(TDateTime dt);
int SecondOf(TDateTime dt);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
int DaysInMonth(TDateTime dt);
int DaysBetween(TDateTime a, TDateTime b);  // whole days, always >= 0
bool SameDate(TDateTime a, TDateTime b);
TDateTime StartOfTheMonth(TDateTime dt);
TDateTime EndOfTheMonth(TDateTime dt);  // last day, 23:59:59.999

}  // namespace rtl
