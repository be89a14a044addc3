// Oracle format models (see OracleFormat.h).
#include "platform/db/OracleFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

namespace db {

namespace {

// Turns dates and numbers into text and back by Oracle format models, with the NLS settings
// supplying language, default date format and separator characters. The date routines walk the
// model from left to right; parsing keeps a second position in the text and checks ranges after
// the walk. The number formatter strips sign and currency markers, rounds on decimal digits, then
// lays the digits into the model's positions. Models and text that do not fit raise EDbError with
// an Oracle error number. Name tables are indexed by month minus one, or by weekday from Sunday at
// 0.
const char* const kMonthsPt[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                                 "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* const kMonthsEn[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                                 "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kMonAbPt[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
const char* const kMonAbEn[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kDaysPt[] = {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                               "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"};
const char* const kDaysEn[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char* const kDyPt[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
const char* const kDyEn[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// The comparison is exact, and a language other than these two gets the Portuguese names.
bool English(const NlsSettings& n) { return n.DateLanguage == "ENGLISH" || n.DateLanguage == "AMERICAN"; }

// Upper-case text shaped after the case of the model element: "MON" upper,
// "Mon" capitalised, "mon" lower.
std::string Cased(const std::string& upper, const std::string& element) {
    // Two letters decide the case: "Mon" gives "Mar", while "mON" gives "mar" because its first
    // letter is small.
    bool first = element.size() > 0 && element[0] >= 'A' && element[0] <= 'Z';
    bool second = element.size() > 1 && element[1] >= 'A' && element[1] <= 'Z';
    if (first && second) return upper;
    std::string lower = rtl::AnsiLowerCase(upper);
    if (!first) return lower;
    // Working on code points keeps an accented first letter whole, where changing a single byte
    // would break its UTF-8 sequence.
    std::u32string u = rtl::Utf8ToUtf32(lower);
    if (!u.empty()) u[0] = rtl::CharUpper(u[0]);
    return rtl::Utf32ToUtf8(u);
}

// The word must be given in upper case, since just the text is folded. A text that ends inside the
// word does not match.
bool StartsNoCase(const std::string& s, size_t i, const char* word) {
    for (size_t k = 0; word[k]; ++k) {
        if (i + k >= s.size()) return false;
        char c = s[i + k];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != word[k]) return false;
    }
    return true;
}

struct Parts {
    int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
};

Parts Split(rtl::TDateTime v) {
    Parts p;
    // Round to the millisecond first so that 0.999999 of a second reads as the next second.
    double ms = std::round(v * rtl::MSecsPerDay);
    rtl::TDateTime r = ms / rtl::MSecsPerDay;
    rtl::DecodeDateTime(r, p.Y, p.M, p.D, p.H, p.N, p.S, p.Ms);
    return p;
}

// The width is a minimum: 7 at width 2 gives "07", and 123 at width 2 stays "123".
std::string Num(int v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    return buf;
}

}  // namespace

namespace {

// Rounds or truncates at 10^-digits the decimal value of x to 15
// significant digits, working on its decimal digits, so that binary
// representation never moves a result (TRUNC(2.5, 10) is 2.5).
double DecimalAt(double x, int digits, bool round) {
    // Zero, infinities and NaN have no leading digit to count from, so they pass through
    // unchanged.
    if (!std::isfinite(x) || x == 0) return x;
    char buf[40];
    *std::to_chars(buf, buf + sizeof buf - 1, x, std::chars_format::scientific, 14).ptr = '\0';
    const bool neg = buf[0] == '-';
    const char* p = buf + (neg ? 1 : 0);
    char digs[15];
    digs[0] = p[0];
    // The text has the form d.dddde+xx, so p[1] is the point and the fraction starts at p[2].
    // Together with the first digit that makes 15.
    for (int i = 0; i < 14; ++i) digs[i + 1] = p[2 + i];
    const int exp = std::atoi(std::strchr(p, 'e') + 1);
    // Digit k stands for 10^(exp - k); those down to 10^-digits are kept.
    long long keep = static_cast<long long>(exp) + digits + 1;
    double out = x;
    // All 15 digits lie at or above the requested place, so the text is read back whole. If that
    // fails, x itself is returned.
    if (keep >= 15) return rtl::TryCTextToFloat(buf, out) ? out : x;
    // The place lies more than one position above the leading digit, so even rounding gives zero:
    // 0.06 at 0 digits has exp -2 and keep -1.
    if (keep < 0) return 0;
    // m collects the kept digits as an integer. For 1234.567 at 2 digits, exp is 3 and keep is 6,
    // so m is 123456; the next digit 7 rounds it to 123457, written as 123457e-2, which is
    // 1234.57.
    long long m = 0;
    for (long long i = 0; i < keep; ++i) m = m * 10 + (digs[i] - '0');
    // The sign is held apart, so halves go away from zero: -2.5 becomes -3. With keep at 0 the
    // leading digit decides, so 0.6 becomes 1. A carry needs no special care: 9.99 at one digit
    // turns 99 into 100, scaled by e-1.
    if (round && digs[keep] >= '5') ++m;
    // Returning here keeps a small negative value from being written as minus zero.
    if (m == 0) return 0;
    std::snprintf(buf, sizeof buf, "%s%llde%lld", neg ? "-" : "", m, exp - keep + 1);
    return rtl::TryCTextToFloat(buf, out) ? out : x;
}

}  // namespace

// The smallest double has a decimal exponent of -324, so with 400 digits keep is at least 77. The
// path that keeps all 15 digits is therefore taken for all finite nonzero values.
double Decimal15(double x) { return DecimalAt(x, 400, false); }

// Negative digits round left of the point: 1250 at -2 keeps 12, sees the 5 and gives 1300. The
// value 1.005 at 2 gives 1.01, because its 15 digits end in zeros although its binary form lies
// slightly below.
double RoundDecimal(double x, int digits) { return DecimalAt(x, digits, true); }

// Cuts towards zero: -2.7 at 0 digits gives -2.
double TruncDecimal(double x, int digits) { return DecimalAt(x, digits, false); }

// Tests which elements occur, not their order, and wants at least one 0 or 9. An empty model or a
// lone "$" is therefore no number model, and "DD/MM" fails at the slash.
bool IsNumberModel(const std::string& model) {
    std::string f = rtl::UpperCase(model);
    bool digit = false;
    for (size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '0' || c == '9') { digit = true; continue; }
        if (c == '.' || c == ',' || c == '$' || c == ' ' || c == 'G' || c == 'D' || c == 'S' || c == 'L' ||
            c == 'B' || c == 'V')
            continue;
        // The extra step covers the second letter of the pair; the loop's own increment covers the
        // first.
        if (f.compare(i, 2, "FM") == 0 || f.compare(i, 2, "MI") == 0 || f.compare(i, 2, "PR") == 0) { ++i; continue; }
        if (f.compare(i, 4, "EEEE") == 0) { i += 3; continue; }
        return false;
    }
    return digit;
}

std::string FormatOracleDate(rtl::TDateTime value, const std::string& modelIn, const NlsSettings& nls) {
    const std::string model = modelIn.empty() ? nls.DateFormat : modelIn;
    Parts p = Split(value);
    const bool en = English(nls);
    bool fm = false;
    std::string out;
    size_t i = 0;
    // FM drops the leading zeros, so "FMDD/MM" shows 5 March as 5/3. Years call Num directly and
    // keep theirs.
    auto pad = [&](int v, int width) { return fm ? std::to_string(v) : Num(v, width); };
    // Takes the letter case from the model at the current i, so it must be called before i moves
    // past the element. Without FM the name is filled with blanks to the width given.
    auto name = [&](const char* upper, size_t len, int width) {
        std::string s = Cased(upper, model.substr(i, len));
        if (!fm) {
            int n = rtl::Length(s);
            if (n < width) s += std::string(width - n, ' ');
        }
        return s;
    };
    int dow = rtl::DayOfWeek(std::floor(value)) - 1;  // 0 = Sunday
    while (i < model.size()) {
        char c = model[i];
        if (c == '"') {
            size_t close = model.find('"', i + 1);
            if (close == std::string::npos) throw EDbError(1861, "literal does not match format string");
            out += model.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        // FM is a switch: a second one in the same model turns padding back on for what follows.
        if (StartsNoCase(model, i, "FM")) { fm = !fm; i += 2; continue; }
        // Longer elements must be tested before those they begin with: YYYY before YY, HH24 before
        // HH, MONTH before MON, DDD before DD and D. Otherwise the short one would match and leave
        // the rest as a stray element.
        if (StartsNoCase(model, i, "YYYY") || StartsNoCase(model, i, "RRRR")) { out += Num(p.Y, 4); i += 4; continue; }
        if (StartsNoCase(model, i, "YYY")) { out += Num(p.Y % 1000, 3); i += 3; continue; }
        if (StartsNoCase(model, i, "YY") || StartsNoCase(model, i, "RR")) { out += Num(p.Y % 100, 2); i += 2; continue; }
        if (StartsNoCase(model, i, "HH24")) { out += pad(p.H, 2); i += 4; continue; }
        // Hours 0 and 12 both show as 12, and 13 shows as 01.
        if (StartsNoCase(model, i, "HH12")) { out += pad(p.H % 12 == 0 ? 12 : p.H % 12, 2); i += 4; continue; }
        if (StartsNoCase(model, i, "HH")) { out += pad(p.H % 12 == 0 ? 12 : p.H % 12, 2); i += 2; continue; }
        if (StartsNoCase(model, i, "MI")) { out += pad(p.N, 2); i += 2; continue; }
        // Seconds since midnight, so 01:01:01 gives 03661. It has to come before SS, which would
        // match its first two letters.
        if (StartsNoCase(model, i, "SSSSS")) { out += Num(p.H * 3600 + p.N * 60 + p.S, 5); i += 5; continue; }
        if (StartsNoCase(model, i, "SS")) { out += pad(p.S, 2); i += 2; continue; }
        // Width 9 is the length of the longest name in both languages, SEPTEMBER and FEVEREIRO, so
        // columns line up.
        if (StartsNoCase(model, i, "MONTH")) { out += name(en ? kMonthsEn[p.M - 1] : kMonthsPt[p.M - 1], 5, 9); i += 5; continue; }
        if (StartsNoCase(model, i, "MON")) { out += name(en ? kMonAbEn[p.M - 1] : kMonAbPt[p.M - 1], 3, 3); i += 3; continue; }
        if (StartsNoCase(model, i, "MM")) { out += pad(p.M, 2); i += 2; continue; }
        // The longest names set the widths: WEDNESDAY has 9 letters, SEGUNDA-FEIRA 13 characters.
        if (StartsNoCase(model, i, "DAY")) { out += name(en ? kDaysEn[dow] : kDaysPt[dow], 3, en ? 9 : 13); i += 3; continue; }
        if (StartsNoCase(model, i, "DDD")) {
            // Whole days since 1 January, plus one: 1 January is 1 and 1 February is 32.
            int doy = static_cast<int>(std::floor(value) - rtl::EncodeDate(p.Y, 1, 1)) + 1;
            out += pad(doy, 3);
            i += 3;
            continue;
        }
        if (StartsNoCase(model, i, "DD")) { out += pad(p.D, 2); i += 2; continue; }
        if (StartsNoCase(model, i, "DY")) { out += name(en ? kDyEn[dow] : kDyPt[dow], 2, 3); i += 2; continue; }
        if (StartsNoCase(model, i, "D")) { out += std::to_string(dow + 1); i += 1; continue; }
        // Integer division groups the months in threes: May gives (5 - 1) / 3 + 1 = 2.
        if (StartsNoCase(model, i, "Q")) { out += std::to_string((p.M - 1) / 3 + 1); i += 1; continue; }
        // Either marker may stand in the model; the hour decides which one is printed, and the
        // model gives just its case.
        if (StartsNoCase(model, i, "AM") || StartsNoCase(model, i, "PM")) {
            out += Cased(p.H < 12 ? "AM" : "PM", model.substr(i, 2));
            i += 2;
            continue;
        }
        if (StartsNoCase(model, i, "FF")) {
            i += 2;
            int digits = 3;
            if (i < model.size() && model[i] >= '1' && model[i] <= '9') digits = model[i++] - '0';
            std::string ms = Num(p.Ms, 3);
            // Digits are cut, not rounded, and places beyond the millisecond are zeros. With 45
            // ms, FF2 gives "04" and FF6 gives "045000".
            out += digits <= 3 ? ms.substr(0, digits) : ms + std::string(digits - 3, '0');
            continue;
        }
        if (c == '-' || c == '/' || c == ',' || c == '.' || c == ';' || c == ':' || c == ' ' || c == '\'') {
            out += c;
            ++i;
            continue;
        }
        // Letters that form no known element must stand in double quotes in the model, or they end
        // here.
        throw EDbError(1821, "date format not recognized");
    }
    return out;
}

rtl::TDateTime ParseOracleDate(const std::string& textIn, const std::string& modelIn, const NlsSettings& nls) {
    const std::string text = rtl::Trim(textIn);
    const bool noModel = modelIn.empty();
    // The default model gets a time part so that both a bare date and a date with time can be
    // read; a bare date stops the walk early.
    const std::string model = noModel ? nls.DateFormat + " HH24:MI:SS" : modelIn;
    // -1 marks a date part that was not read and is filled in later. Time parts start at zero, so
    // a missing time means midnight.
    int y = -1, m = -1, d = -1, h = 0, n = 0, s = 0;
    bool pm = false, hasAmPm = false;
    size_t i = 0, t = 0;
    // Reads up to maxLen digits and stops sooner at another character. So "5/3/2024" fits
    // DD/MM/YYYY, and "05032024" fits DDMMYYYY without separators.
    auto digits = [&](int maxLen) {
        while (t < text.size() && text[t] == ' ') ++t;
        int v = 0, len = 0;
        while (t < text.size() && len < maxLen && text[t] >= '0' && text[t] <= '9') {
            v = v * 10 + (text[t++] - '0');
            ++len;
        }
        if (len == 0) throw EDbError(1858, "a non-numeric character was found where a numeric was expected");
        return v;
    };
    auto monthName = [&](const char* const* table, bool abbreviated) {
        // The text is folded to upper case to match the tables, so "mar" and "Mar" both read. The
        // name has to start right at t, which then moves past it.
        std::string rest = rtl::AnsiUpperCase(text.substr(t));
        for (int k = 0; k < 12; ++k) {
            std::string nm = table[k];
            if (rest.compare(0, nm.size(), nm) == 0) {
                t += nm.size();
                return k + 1;
            }
        }
        (void)abbreviated;
        throw EDbError(1843, "not a valid month");
    };
    while (i < model.size()) {
        if (t >= text.size()) {
            // A text that ends early leaves the rest of the model at its defaults
            // (the time of day when only a date was given).
            break;
        }
        char c = model[i];
        if (c == '"') {
            size_t close = model.find('"', i + 1);
            std::string lit = model.substr(i + 1, close - i - 1);
            if (text.compare(t, lit.size(), lit) != 0) throw EDbError(1861, "literal does not match format string");
            t += lit.size();
            i = close + 1;
            continue;
        }
        // Both modifiers are skipped without effect, as the reading is equally lenient about
        // padding with or without them.
        if (StartsNoCase(model, i, "FM") || StartsNoCase(model, i, "FX")) { i += 2; continue; }
        // RRRR completes a short year around 50: 24 becomes 2024 and 75 becomes 1975. YYYY takes
        // the number as written, so 24 is the year 24.
        if (StartsNoCase(model, i, "YYYY") || StartsNoCase(model, i, "RRRR")) { y = digits(4); if (y < 100 && StartsNoCase(model, i, "RRRR")) y += y < 50 ? 2000 : 1900; i += 4; continue; }
        if (StartsNoCase(model, i, "YY") || StartsNoCase(model, i, "RR")) {
            y = digits(2);
            // RR turns 49 into 2049 and 50 into 1950, while YY adds 2000 to both.
            y += StartsNoCase(model, i, "RR") ? (y < 50 ? 2000 : 1900) : 2000;
            i += 2;
            continue;
        }
        // No range check yet: the valid hours depend on whether an AM or PM marker follows, which
        // is known after the walk.
        if (StartsNoCase(model, i, "HH24")) { h = digits(2); i += 4; continue; }
        if (StartsNoCase(model, i, "HH12")) { h = digits(2); i += 4; continue; }
        if (StartsNoCase(model, i, "HH")) { h = digits(2); i += 2; continue; }
        if (StartsNoCase(model, i, "MI")) { n = digits(2); i += 2; continue; }
        if (StartsNoCase(model, i, "SS")) { s = digits(2); i += 2; continue; }
        if (StartsNoCase(model, i, "MONTH")) { m = monthName(English(nls) ? kMonthsEn : kMonthsPt, false); i += 5; continue; }
        if (StartsNoCase(model, i, "MON")) { m = monthName(English(nls) ? kMonAbEn : kMonAbPt, true); i += 3; continue; }
        if (StartsNoCase(model, i, "MM")) { m = digits(2); i += 2; continue; }
        if (StartsNoCase(model, i, "DD")) { d = digits(2); i += 2; continue; }
        if (StartsNoCase(model, i, "AM") || StartsNoCase(model, i, "PM")) {
            hasAmPm = true;
            while (t < text.size() && text[t] == ' ') ++t;
            // The text decides, not the model: a model with AM also reads "PM".
            pm = StartsNoCase(text, t, "PM");
            if (!pm && !StartsNoCase(text, t, "AM")) throw EDbError(1855, "AM/A.M. or PM/P.M. required");
            t += 2;
            i += 2;
            continue;
        }
        unsigned char mc = static_cast<unsigned char>(c);
        if (mc == '-' || mc == '/' || mc == ',' || mc == '.' || mc == ';' || mc == ':' || mc == ' ') {
            // Oracle accepts any punctuation for punctuation in the model.
            if (text[t] >= '0' && text[t] <= '9') {
                // A space in the model may be absent from the text, so "0503" reads under "DD MM".
                // Other punctuation facing a digit is an error.
                if (mc != ' ') throw EDbError(1861, "literal does not match format string");
            } else {
                ++t;
            }
            ++i;
            continue;
        }
        throw EDbError(1821, "date format not recognized");
    }
    while (t < text.size() && text[t] == ' ') ++t;
    // The model is used up but text remains, as with "05/03/2024 10" under DD/MM/YYYY.
    if (t < text.size()) throw EDbError(1830, "date format picture ends before converting entire input string");
    if (hasAmPm) {
        if (h < 1 || h > 12) throw EDbError(1849, "hour must be between 1 and 12");
        // The remainder turns 12 into 0 first, so 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        h = h % 12 + (pm ? 12 : 0);
    }
    if (y < 0 || m < 0 || d < 0) {
        // Missing parts default to the current year and month and the first day, as Oracle.
        int cy, cm, cd;
        rtl::DecodeDate(rtl::Date(), cy, cm, cd);
        if (y < 0) y = cy;
        if (m < 0) m = cm;
        // So "03/2024" under MM/YYYY reads as 1 March 2024.
        if (d < 0) d = 1;
    }
    // The month is checked first because DaysInMonth needs a valid one. Day 32 raises 1847,
    // whereas 30 February passes that test and raises 1839.
    if (m < 1 || m > 12) throw EDbError(1843, "not a valid month");
    if (d < 1 || d > 31) throw EDbError(1847, "day of month must be between 1 and last day of month");
    if (d > rtl::DaysInMonth(y, m)) throw EDbError(1839, "date not valid for month specified");
    if (h > 23) throw EDbError(1850, "hour must be between 0 and 23");
    if (n > 59) throw EDbError(1851, "minutes must be between 0 and 59");
    if (s > 59) throw EDbError(1852, "seconds must be between 0 and 59");
    // The time is added as a fraction of a day: 06:00 is 21600 seconds, or 0.25.
    return rtl::EncodeDate(y, m, d) + (h * 3600 + n * 60 + s) / rtl::SecsPerDay;
}

std::string FormatOracleNumber(double value, const std::string& modelIn, const NlsSettings& nls) {
    std::string model = rtl::UpperCase(modelIn);
    bool fm = false, leadingSign = false, trailingMinus = false, trailingSign = false, dollar = false;
    // The markers are peeled off from the outside in, so their order matters: FM, then S, then a
    // closing MI or S, then $. What stays must be digit positions, group separators and one
    // decimal mark.
    if (model.compare(0, 2, "FM") == 0) { fm = true; model.erase(0, 2); }
    if (!model.empty() && model[0] == 'S') { leadingSign = true; model.erase(0, 1); }
    if (model.size() >= 2 && model.compare(model.size() - 2, 2, "MI") == 0) { trailingMinus = true; model.resize(model.size() - 2); }
    else if (!model.empty() && model.back() == 'S') { trailingSign = true; model.pop_back(); }
    if (!model.empty() && model[0] == '$') { dollar = true; model.erase(0, 1); }
    size_t dec = model.find_first_of(".D");
    std::string intPart = dec == std::string::npos ? model : model.substr(0, dec);
    std::string fracPart = dec == std::string::npos ? std::string() : model.substr(dec + 1);
    for (char c : intPart + fracPart)
        if (c != '0' && c != '9' && c != ',' && c != 'G') throw EDbError(1481, "invalid number format model");
    // D prints the session's decimal character, while a point in the model stays a point.
    const char decChar = dec != std::string::npos && model[dec] == 'D' ? nls.DecimalChar : '.';
    const int decimals = static_cast<int>(fracPart.size());
    int intSlots = 0;
    for (char c : intPart)
        if (c == '0' || c == '9') ++intSlots;

    const bool negative = value < 0;
    // Rounding happens before the split, so a carry reaches the whole part: 9.99 under "99.9"
    // becomes 10.0.
    std::string digits = rtl::FloatToCFixed(std::fabs(RoundDecimal(value, decimals)), decimals);
    std::string whole = digits.substr(0, digits.find('.'));
    std::string frac = decimals > 0 ? digits.substr(digits.find('.') + 1) : std::string();
    // A zero whole part takes no digit, so 0.5 under "9.99" shows as .50; a 0 in the model brings
    // the zero back.
    if (whole == "0") whole.clear();
    // Counts all model positions including separators, the decimal mark, one place for the sign
    // and one for the dollar. So 1234 under "999" gives four # characters.
    const int width = static_cast<int>(intPart.size() + (decimals > 0 || dec != std::string::npos ? fracPart.size() + 1 : 0)) + 1 + (dollar ? 1 : 0);
    if (static_cast<int>(whole.size()) > intSlots) return std::string(width, '#');

    // Integer positions from the right; a 0 in the model shows zeros from there leftwards... to its right.
    std::string left;
    // From this position rightwards, unused places show zeros: 5 under "9099" gives a blank and
    // then 005.
    int firstZero = -1;  // index in intPart of the leftmost '0'
    for (size_t k = 0; k < intPart.size(); ++k)
        if (intPart[k] == '0') { firstZero = static_cast<int>(k); break; }
    int digitIndex = static_cast<int>(whole.size()) - 1;
    std::vector<std::string> chars(intPart.size());
    bool any = false;
    // Digits go in from the right, so unused positions end up on the left. Whether a separator
    // shows depends on the digits to its left, which are not yet placed, so it gets a marker for
    // the second pass.
    for (int k = static_cast<int>(intPart.size()) - 1; k >= 0; --k) {
        char mc = intPart[k];
        if (mc == ',' || mc == 'G') {
            chars[k] = "\x01";  // decided below
            continue;
        }
        if (digitIndex >= 0) {
            chars[k] = std::string(1, whole[digitIndex--]);
            any = true;
        } else if (firstZero >= 0 && k >= firstZero) {
            chars[k] = "0";
            any = true;
        } else {
            chars[k] = " ";
        }
    }
    // A group separator shows only between shown digits.
    bool shown = false;
    for (size_t k = 0; k < intPart.size(); ++k) {
        // Under "9,999", 1234 shows its comma, but 12 gets a blank there as no digit precedes it.
        if (chars[k] == "\x01") chars[k] = shown ? std::string(1, intPart[k] == 'G' ? nls.GroupChar : ',') : " ";
        else if (chars[k] != " ") shown = true;
        left += chars[k];
    }
    // Value zero with only 9s before the point: Oracle prints "0" when there are no decimals.
    if (!any && decimals == 0) left.back() = '0';
    std::string right;
    if (dec != std::string::npos) {
        right += decChar;
        right += frac;
        if (fm) {
            // FM drops trailing zeros of 9 positions.
            size_t keep = right.size();
            for (size_t k = fracPart.size(); k > 0; --k) {
                // Index 0 of right is the decimal mark, so right[k] belongs to fracPart[k - 1].
                // Under "FM990.99", 2.5 ends as "2.5" and 2 as "2.", since the mark itself stays.
                if (fracPart[k - 1] == '9' && right[k] == '0') keep = k;
                else break;
            }
            right.resize(keep);
        }
    }
    // The sign goes just before the first shown character.
    size_t firstShown = left.find_first_not_of(' ');
    // Without an explicit sign marker, a positive number gets a blank where the minus would go, so
    // both signs take equal width. FM leaves that blank out.
    std::string sign;
    if (leadingSign) sign = negative ? "-" : "+";
    else if (!trailingMinus && !trailingSign) sign = negative ? "-" : (fm ? "" : " ");
    std::string body;
    std::string cur = dollar ? "$" : "";
    // With no digit before the point, the sign goes next to the decimal mark: -0.5 under "9.9"
    // gives " -.5".
    if (firstShown == std::string::npos) body = left + sign + cur + right;
    else body = left.substr(0, firstShown) + sign + cur + left.substr(firstShown) + right;
    if (trailingMinus) body += negative ? "-" : (fm ? "" : " ");
    if (trailingSign) body += negative ? "-" : "+";
    if (fm) {
        // FM also removes the blanks left by unused leading positions.
        size_t a = body.find_first_not_of(' ');
        body = a == std::string::npos ? std::string() : body.substr(a);
    }
    return body;
}

double ParseOracleNumber(const std::string& textIn, const NlsSettings& nls) {
    std::string text = rtl::Trim(textIn);
    if (text.empty()) throw EDbError(1722, "invalid number");
    // '.' is always the decimal point; the session's decimal character also
    // reads as one when the text has no '.'.
    if (text.find('.') == std::string::npos && nls.DecimalChar != '.') {
        size_t p = text.find(nls.DecimalChar);
        // Replaced just when it occurs once: with a decimal comma "1,5" becomes 1.5, while
        // "1,234,567" keeps its commas and is rejected below.
        if (p != std::string::npos && text.find(nls.DecimalChar, p + 1) == std::string::npos) text[p] = '.';
    }
    size_t k = 0;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    // At least one digit and at most one point are required, so "5." and ".5" pass but "." and "-"
    // do not.
    bool digits = false, point = false;
    for (; k < text.size(); ++k) {
        char c = text[k];
        if (c >= '0' && c <= '9') digits = true;
        else if (c == '.' && !point) point = true;
        else if ((c == 'e' || c == 'E') && digits) {
            ++k;
            if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
            bool expDigits = false;
            for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) expDigits = true;
            // The exponent needs a digit of its own and must end the text: "1e" and "1e5x" both
            // fail.
            if (!expDigits || k != text.size()) throw EDbError(1722, "invalid number");
            break;
        } else {
            throw EDbError(1722, "invalid number");
        }
    }
    if (!digits) throw EDbError(1722, "invalid number");
    // The syntax is settled by now, so a failed conversion is taken as a value too large, and the
    // sign is read from the first character.
    double value = 0;
    // Past a double's range it is infinite, as the engine has always read it.
    if (!rtl::TryCTextToFloat(text, value)) value = text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return value;
}

}  // namespace db
