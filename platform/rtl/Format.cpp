// Number and date formatting and parsing with the module's regional
// settings: Format, FormatFloat picture masks, FloatToStr(F), FormatDateTime
// and the StrTo* readers. Numbers are formatted from their decimal digits
// (15 significant digits of a double, all four decimals of a Currency) so
// rounding is half away from zero on the digits a person would read.
#include "platform/rtl/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/Variant.h"

namespace rtl {

// Turns numbers, amounts and dates into text and back under a set of regional settings. Formatting
// a number first makes a Decimal, a sign with a digit string and an exponent, rounds that string,
// and then lays it out by notation or by picture mask; reading runs the other way, from text to
// Decimal to double or Currency. Dates are written by a routine that calls itself for the formats
// held in the settings, and read by scanners that share one position in the text. The Try readers
// report failure by returning false, and their partners throw EConvertError or return a default.
// Scanned masks are kept per thread, whereas the settings object defined here is shared by the
// whole program.
TFormatSettings FormatSettings;

namespace {

// ---- Decimal digits ----------------------------------------------------------
// value = 0.Digits * 10^Exponent; Digits has no leading or trailing zeros;
// zero has empty Digits.
struct Decimal {
    // The sign lives apart from the digits, so rounding works on the magnitude. The helpers that
    // round or read digits clear it when the value becomes zero, which keeps "-0.00" out of the
    // output.
    bool Negative = false;
    std::string Digits;
    // Position of the decimal point relative to the start of Digits: 123.45 is "12345" with 3, and
    // 0.005 is "5" with -2.
    int Exponent = 0;

    // Holds only for normalized digits: "000" would count as nonzero until Normalize has emptied
    // it.
    bool IsZero() const { return Digits.empty(); }
};

// Restores the struct's rule after digits were collected or rounded. A leading zero takes up one
// place, so dropping it lowers Exponent: "0050" with 2 becomes "5" with 0, still 0.5. Trailing
// zeros carry no value and go without touching Exponent.
void Normalize(Decimal& d) {
    std::size_t lead = 0;
    while (lead < d.Digits.size() && d.Digits[lead] == '0') ++lead;
    d.Digits.erase(0, lead);
    d.Exponent -= static_cast<int>(lead);
    while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
    if (d.Digits.empty()) d.Exponent = 0;
}

// The digits of a magnitude that is an integer n of at most 15 digits over
// 10^k for a small k (amounts, quantities): n / 10^k, rounded once, gives
// the magnitude back, so n's digits are what printf would write, as long as
// they are no more than precision. False when that is not the case.
bool FromScaled(double magnitude, int precision, Decimal& d) {
    // Each of these powers is exact in a double, so the division below rounds once and its result
    // can be compared with the magnitude for equality.
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    // Written as a negated range so that NaN is turned away too, since its comparisons are false.
    // Zero also leaves here and takes the general road in FromDouble.
    if (!(magnitude >= 1e-6 && magnitude < 1e15)) return false;
    for (int k = 0; k < static_cast<int>(std::size(kPowers)); ++k) {
        // 12.34 tries 12/1, then 123/10, then 1234/100, and the last gives the magnitude back, so
        // n is 1234 and k is 2.
        const double scaled = std::nearbyint(magnitude * kPowers[k]);
        // An n of 16 digits is beyond what a double is sure to keep, and a larger k would only
        // make it longer, so the search ends.
        if (scaled >= 1e15) return false;
        if (scaled / kPowers[k] != magnitude) continue;
        char buffer[24];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(scaled));
        d.Digits.assign(buffer, written.ptr);
        // The integer's length less the k places it was shifted: 1234 with k = 2 gives 2 (12.34),
        // and 5 with k = 2 gives -1 (0.05).
        d.Exponent = static_cast<int>(written.ptr - buffer) - k;
        Normalize(d);
        // With more digits than asked for the value still needs rounding, which is left to the
        // caller. d is already filled by then, so a caller that gets false must clear it.
        return static_cast<int>(d.Digits.size()) <= precision;
    }
    return false;
}

// The digits and exponent of "d.ddde[+-]x" into d (its sign already set).
void ReadScientific(const char* text, Decimal& d) {
    // Digits are appended, so d.Digits must be empty on entry. "1.2345e+02" gives "12345" and
    // exponent 3: one more than written, because the point moves from behind the first digit to in
    // front of it.
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.Digits += *p;
    d.Exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    Normalize(d);
    if (d.IsZero()) d.Negative = false;
}

// Gives the digits of v rounded to `precision` significant ones, with precision held to 1..17.
// Scaled integers are tried first, then the shortest digits, and the rounding form of to_chars
// last; each road ends in a normalized Decimal.
Decimal FromDouble(double v, int precision = 15) {
    Decimal d;
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    d.Negative = std::signbit(v);
    // Beyond 15 digits a decimal no longer survives the trip through a double for certain, so the
    // scaled form would not prove that its digits are the rounded ones.
    if (precision <= std::numeric_limits<double>::digits10 && FromScaled(std::fabs(v), precision, d)) return d;
    // A failed FromScaled may have left digits behind, and ReadScientific appends to what it
    // finds.
    d.Digits.clear();
    d.Exponent = 0;
    // As printf's "%.*e" writes it, by the shorter road of to_chars. A normal
    // double's shortest digits, when they are no more than precision (at
    // most 15, DBL_DIG), are those same digits: a decimal of up to 15 digits
    // comes back from the nearest double unchanged, and the shortest digits
    // cost less to find than rounded ones.
    char buffer[64];
    const double magnitude = std::fabs(v);
    auto written = std::to_chars_result{buffer, std::errc()};
    bool shortest = false;
    // Subnormal numbers are kept out because they hold fewer significant bits: the smallest double
    // has the shortest form 5e-324, while rounding it to 15 digits gives 4.94065645841247e-324.
    if (precision <= std::numeric_limits<double>::digits10 &&
        (magnitude == 0 || magnitude >= std::numeric_limits<double>::min())) {
        written = std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific);
        int digits = 0;
        // Counts mantissa digits, passing over the point and stopping before the exponent.
        for (const char* p = buffer; p < written.ptr && *p != 'e'; ++p) digits += *p >= '0' && *p <= '9';
        // The sum 0.1 + 0.2 needs 17 digits to read back, so it fails here and is rounded to 15
        // below, which yields "3" with exponent 0, that is 0.3.
        shortest = digits <= precision;
    }
    if (!shortest)
        written = std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific,
                                precision - 1);
    *written.ptr = '\0';
    ReadScientific(buffer, d);
    return d;
}

// The shortest digits that read back as v (17 at most).
Decimal ShortestDecimal(double v) {
    // Without a precision argument to_chars picks the fewest digits that identify v, so nothing is
    // rounded away before the caller chooses its decimals.
    Decimal d;
    d.Negative = std::signbit(v);
    char buffer[64];
    *std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(v), std::chars_format::scientific).ptr = '\0';
    ReadScientific(buffer, d);
    return d;
}

// Works from the raw integer, which counts ten-thousandths, so no double is involved and every
// digit is exact.
Decimal FromCurrency(Currency c) {
    Decimal d;
    std::int64_t raw = c.Raw();
    d.Negative = raw < 0;
    // The negation is done in unsigned arithmetic because the smallest int64 has no positive
    // counterpart.
    unsigned long long mag = raw < 0 ? 0ULL - static_cast<unsigned long long>(raw)
                                     : static_cast<unsigned long long>(raw);
    d.Digits = std::to_string(mag);
    // The last four digits are decimals: raw 125000 has six digits, so the exponent is 2 and the
    // value 12.5. Raw 5 gives -3, that is 0.0005.
    d.Exponent = static_cast<int>(d.Digits.size()) - 4;
    Normalize(d);
    if (d.IsZero()) d.Negative = false;
    return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundToDigits(Decimal& d, int keep) {
    // Digits is not padded, so asking for as many digits as there are, or more, leaves the value
    // unchanged.
    if (d.IsZero() || keep >= static_cast<int>(d.Digits.size())) return;
    // A negative count means that the first digit lies below the tenth part of the last place
    // kept, so the value is less than half a unit and becomes zero. For 0.07 to no decimals, keep
    // is -1.
    if (keep < 0) {
        d.Digits.clear();
        Normalize(d);
        d.Negative = false;
        return;
    }
    // The first dropped digit alone decides, whatever the sign, which is rounding half away from
    // zero: 123.45 kept to 4 digits becomes 123.5. With keep = 0 it is the first digit that is
    // tested, so 0.7 to no decimals becomes 1.
    bool up = d.Digits[static_cast<std::size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carries through a run of nines, turning them to zeros, up to the first digit that can
        // take one more.
        int i = keep - 1;
        while (i >= 0 && d.Digits[static_cast<std::size_t>(i)] == '9') {
            d.Digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // No digit was left to take the carry, so the number grows by a place. 9.996 kept to three
        // digits goes from "999" to "000", then to "1000" with exponent 2, that is 10.
        if (i < 0) {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        } else {
            ++d.Digits[static_cast<std::size_t>(i)];
        }
    }
    // The carry leaves trailing zeros and a plain cut may uncover some, so the no-outer-zeros rule
    // is restored before the test for zero.
    Normalize(d);
    if (d.IsZero()) d.Negative = false;
}

// Exponent counts the digits before the point, so adding the decimals gives the digits to keep:
// 2.675 to two decimals keeps 1 + 2 and becomes 2.68, because the rounding sees the decimal digits
// and not the binary value just below them.
void RoundToDecimals(Decimal& d, int decimals) { RoundToDigits(d, d.Exponent + decimals); }

// Integer digits ("" for a value below 1) and `decimals` fraction digits of a
// value already rounded to that many decimals.
void SplitDigits(const Decimal& d, int decimals, std::string& whole, std::string& frac) {
    whole.clear();
    frac.clear();
    // Places past the stored digits are the trailing zeros that Normalize removed: "12" with
    // exponent 4 gives "1200".
    for (int i = 0; i < d.Exponent; ++i)
        whole += i < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<std::size_t>(i)] : '0';
    for (int i = 0; i < decimals; ++i) {
        // Negative for the zeros between the point and the first digit. 0.05 is "5" with exponent
        // -1, so two decimals look at places -1 and 0 and give "05".
        int pos = d.Exponent + i;
        frac += pos >= 0 && pos < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<std::size_t>(pos)] : '0';
    }
}

// Expects bare digits. Callers put the minus in front afterwards, since a sign counted as a
// character would make "-123" come out with a separator behind the minus.
std::string Group(const std::string& whole, char separator) {
    std::string out;
    int n = static_cast<int>(whole.size());
    for (int i = 0; i < n; ++i) {
        out += whole[static_cast<std::size_t>(i)];
        int left = n - 1 - i;
        // `left` is the number of digits still to come, so groups are counted from the right:
        // "1234567" gets a separator after the 1 and after the 4.
        if (left > 0 && left % 3 == 0) out += separator;
    }
    return out;
}

std::string ExponentText(int exponent, bool alwaysSign, int minDigits) {
    // Pads the digits before the sign is added: exponent 3 with three digits and a forced sign
    // gives "+003". A minus is written whether or not a sign is forced.
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    if (exponent < 0) return "-" + digits;
    return alwaysSign ? "+" + digits : digits;
}

// Fixed notation: digits with `decimals` decimals (optionally grouped).
std::string FixedText(Decimal d, int decimals, bool grouped, const TFormatSettings& fs) {
    // d is a copy, so the caller's value stays unrounded. The rounding may also clear the sign:
    // -0.004 with two decimals prints "0.00".
    RoundToDecimals(d, decimals);
    std::string whole, frac;
    SplitDigits(d, decimals, whole, frac);
    // A value below 1 has no integer digits, yet fixed notation shows a zero before the point.
    if (whole.empty()) whole = "0";
    std::string out = grouped ? Group(whole, fs.ThousandSeparator) : whole;
    if (decimals > 0) out += fs.DecimalSeparator + frac;
    return d.Negative ? "-" + out : out;
}

// Scientific: one integer digit, precision significant digits in all.
std::string ExponentFormText(Decimal d, int precision, bool trimZeros, bool alwaysSign,
                             int expDigits, const TFormatSettings& fs) {
    // With precision 15, untrimmed, and three exponent digits, 1234.5 becomes "1", the separator,
    // "23450000000000" and "E+003".
    RoundToDigits(d, precision);
    std::string digits = d.Digits;
    // Decimal puts the point before the first digit and this notation puts it behind, hence one
    // less. Zero has no meaningful exponent and shows 0.
    int exponent = d.IsZero() ? 0 : d.Exponent - 1;
    if (digits.empty()) digits = "0";
    // Normalized digits have lost their trailing zeros, so a fixed count of significant digits
    // must be filled up again.
    if (!trimZeros)
        while (static_cast<int>(digits.size()) < precision) digits += '0';
    std::string out(1, digits[0]);
    if (digits.size() > 1) out += fs.DecimalSeparator + digits.substr(1);
    out += 'E' + ExponentText(exponent, alwaysSign, expDigits);
    return d.Negative ? "-" + out : out;
}

// Picks between plain and scientific notation, dropping zeros that carry no value in both.
std::string GeneralText(Decimal d, int precision, int expDigits, const TFormatSettings& fs) {
    if (precision < 1) precision = 15;
    // A Currency can hold 19 digits, the length of the largest int64, so that is the upper limit
    // here, not the 15 of a double.
    if (precision > 19) precision = 19;
    RoundToDigits(d, precision);
    if (d.IsZero()) return "0";
    // With precision 15, numbers of 16 or more integer digits turn scientific (1e15 has Exponent
    // 16 and prints "1E15"). At the small end 0.00001 has Exponent -4 and is still written out,
    // while 0.000001 is not.
    if (d.Exponent > precision || d.Exponent < -4)
        return ExponentFormText(d, precision, true, false, expDigits, fs);
    // Just enough decimals for the stored digits: 12.5 has 3 - 2 = 1. For 1200 the result is 2 -
    // 4, and the clamp below makes it 0.
    int decimals = static_cast<int>(d.Digits.size()) - d.Exponent;
    if (decimals < 0) decimals = 0;
    return FixedText(d, decimals, false, fs);
}

std::string CurrencyText(Decimal d, int digits, const TFormatSettings& fs) {
    bool negative = false;
    // Rounded before the sign is looked at, so that -0.004 with two decimals takes the positive
    // layout. The sign is then removed from d, because the patterns below place their own minus or
    // brackets around n.
    RoundToDecimals(d, digits);
    negative = d.Negative;
    d.Negative = false;
    std::string n = FixedText(d, digits, true, fs);
    const std::string& c = fs.CurrencyString;
    if (!negative) {
        // Settings values without a case of their own, 2 among them, share the default layout.
        switch (fs.CurrencyFormat) {
            case 0: return c + n;
            case 1: return n + c;
            case 3: return n + " " + c;
            default: return c + " " + n;
        }
    }
    // The number is the layout code from the settings; 9 and anything outside the list use the
    // default, a leading minus with a space after the currency text.
    switch (fs.NegCurrFormat) {
        case 0: return "(" + c + n + ")";
        case 1: return "-" + c + n;
        case 2: return c + "-" + n;
        case 3: return c + n + "-";
        case 4: return "(" + n + c + ")";
        case 5: return "-" + n + c;
        case 6: return n + "-" + c;
        case 7: return n + c + "-";
        case 8: return "-" + n + " " + c;
        case 10: return n + " " + c + "-";
        case 11: return c + " " + n + "-";
        case 12: return c + " -" + n;
        case 13: return n + "- " + c;
        case 14: return "(" + c + " " + n + ")";
        case 15: return "(" + n + " " + c + ")";
        default: return "-" + c + " " + n;
    }
}

// ---- Picture masks -----------------------------------------------------------

// The positive, negative and zero sections of a mask (at most three).
struct Sections {
    // Views into the mask that was split, usable only while that string exists and is unchanged.
    std::string_view Text[3];
    int Count = 0;

    // A missing section reads as empty, so callers need one test for both "not given" and "given
    // but blank".
    std::string_view operator[](int i) const { return i < Count ? Text[i] : std::string_view(); }
};

// Splits at semicolons outside quotes. There is at least one section in the result, an empty one
// for an empty mask.
Sections SplitSections(std::string_view mask) {
    Sections sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            // The quotes stay in the section text; ScanSection and ApplySection deal with them
            // again by themselves.
            sections.Text[sections.Count++] = mask.substr(start, i - start);
            start = i + 1;
            // After two semicolons the rest of the mask is the third section whole, further
            // semicolons included, which keeps Count within the array.
            if (sections.Count == 2) break;
        }
    }
    sections.Text[sections.Count++] = mask.substr(start);
    return sections;
}

// The counts that ApplySection needs before it can write a first character. "#,##0.00" gives 4
// integer places, 2 fraction places, MinInt 1, MinFrac 2 and grouping.
struct MaskShape {
    int IntPlaces = 0;       // digit placeholders before the decimal point
    int FracPlaces = 0;      // after it
    int MinInt = 0;          // integer digits always printed (from the first '0')
    int MinFrac = 0;         // decimals always printed (up to the last '0')
    bool Grouping = false;
    bool Scientific = false;
};

// Is position i the start of an exponent ("E+" or "E-")?
bool IsExponentAt(std::string_view s, std::size_t i) {
    // The caller must pass an i inside s; the length test covers the character after it.
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// A dry run over the section with the same reading of quotes, placeholders and exponent as
// ApplySection. The two must stay in step, or digits would be counted for placeholders that are
// not written.
MaskShape ScanSection(std::string_view s) {
    MaskShape shape;
    bool afterPoint = false;
    // Index of the first integer '0', or -1. A '#' to the right of it counts as mandatory too.
    int firstZero = -1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' || c == '\'') {
            std::size_t close = s.find(c, i + 1);
            // A quote without a partner swallows the rest of the section.
            i = close == std::string_view::npos ? s.size() : close;
        } else if (c == '#' || c == '0') {
            if (afterPoint) {
                ++shape.FracPlaces;
                // Overwritten at each '0', so it ends as the place of the last one: "0.0#0#" has
                // MinFrac 3.
                if (c == '0') shape.MinFrac = shape.FracPlaces;
            } else {
                if (c == '0' && firstZero < 0) firstZero = shape.IntPlaces;
                ++shape.IntPlaces;
            }
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            shape.Grouping = true;
        } else if (!shape.Scientific && IsExponentAt(s, i)) {
            shape.Scientific = true;
            // The exponent's own zeros are not mantissa digits.
            i += 2;
            while (i < s.size() && s[i] == '0') ++i;
            // The loop adds one itself, so stepping back keeps the character after the exponent
            // from being missed.
            --i;
        }
    }
    // "#0#" has three places and its first zero at index 1, so two digits are mandatory.
    shape.MinInt = firstZero < 0 ? 0 : shape.IntPlaces - firstZero;
    return shape;
}

// Formats `d` (its sign already dealt with) through one section.
std::string ApplySection(std::string_view s, const MaskShape& shape, Decimal d,
                         const TFormatSettings& fs) {
    // Works in two stages: the number is cut into integer and fraction digits fitted to the shape,
    // then the section is walked character by character, with placeholders taking digits and other
    // characters copied.
    std::string whole, frac;
    int exponent = 0;
    if (shape.Scientific) {
        // In scientific form the placeholders on both sides of the point together set the number
        // of significant digits.
        int precision = shape.IntPlaces + shape.FracPlaces;
        if (precision < 1) precision = 1;
        RoundToDigits(d, precision);
        // The mantissa shows as many integer digits as there are places, and the exponent makes up
        // the difference. 1234.5 through "0.00E+00" keeps "123" with exponent 4 - 1 = 3, giving
        // 1.23E+03; three integer places would give 4 - 3 = 1.
        if (!d.IsZero()) exponent = d.Exponent - shape.IntPlaces;
        for (int i = 0; i < shape.IntPlaces; ++i)
            whole += i < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<std::size_t>(i)] : '0';
        for (int i = 0; i < shape.FracPlaces; ++i) {
            std::size_t pos = static_cast<std::size_t>(shape.IntPlaces + i);
            frac += pos < d.Digits.size() ? d.Digits[pos] : '0';
        }
    } else {
        // A value below 1 has no integer digits here, so 0.5 prints as ".5" through "#.0", while
        // the MinInt padding gives "0.5" through "0.0".
        RoundToDecimals(d, shape.FracPlaces);
        SplitDigits(d, shape.FracPlaces, whole, frac);
        while (static_cast<int>(whole.size()) < shape.MinInt) whole.insert(whole.begin(), '0');
    }
    while (static_cast<int>(frac.size()) > shape.MinFrac && frac.back() == '0') frac.pop_back();

    std::string out;
    const int wholeLen = static_cast<int>(whole.size());
    // Placeholder k (from the left) of the integer part shows digit
    // k - offset of `whole`; digits beyond the placeholders come out at the first.
    const int offset = shape.IntPlaces - wholeLen;
    int intIndex = 0, fracIndex = 0;
    bool afterPoint = false, wholeWritten = false;
    // Separators are counted from the right end of the digits, not from the placeholders, so the
    // commas' positions in the mask do not matter.
    auto writeWholeDigit = [&](int i) {
        out += whole[static_cast<std::size_t>(i)];
        int left = wholeLen - 1 - i;
        if (shape.Grouping && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
    };
    auto writeExtraWhole = [&]() {
        // Digits that have no placeholder of their own.
        if (wholeWritten) return;
        // Set at the first call, even when there is nothing extra to write, so later placeholders
        // cannot repeat the digits.
        wholeWritten = true;
        // 12345 through "0.00" has one integer place and offset -4: digits 0 to 3 are written
        // here, and the placeholder then writes digit 0 - (-4) = 4, the 5.
        for (int i = 0; i < -offset && i < wholeLen; ++i) writeWholeDigit(i);
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' || c == '\'') {
            std::size_t close = s.find(c, i + 1);
            // As in ScanSection, an unclosed quote runs to the end of the section.
            if (close == std::string_view::npos) close = s.size();
            out.append(s.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '#' || c == '0') {
            // Must come before the placeholder's own digit, since the surplus digits are the
            // leading ones.
            writeExtraWhole();
            if (!afterPoint) {
                int digit = intIndex - offset;
                // A negative index is a place left of the number, which prints nothing: "###"
                // shows 5 as "5". Mandatory zeros are already part of `whole`.
                if (digit >= 0 && digit < wholeLen) writeWholeDigit(digit);
                ++intIndex;
            } else {
                if (fracIndex < static_cast<int>(frac.size())) {
                    // The separator is tied to the first fraction digit and not to the point in
                    // the mask, so 3 through "0.##" prints "3" without a dangling separator.
                    if (fracIndex == 0) out += fs.DecimalSeparator;
                    out += frac[static_cast<std::size_t>(fracIndex)];
                }
                ++fracIndex;
            }
        } else if (c == '.') {
            // Needed for a mask with no integer placeholder, such as ".00": the integer digits
            // must be out before the fraction starts.
            if (!afterPoint) writeExtraWhole();
            afterPoint = true;
        } else if (c == ',') {
            // Grouping is a property of the whole section; the comma itself prints nothing.
        } else if (shape.Scientific && IsExponentAt(s, i)) {
            writeExtraWhole();
            // "E+" shows a plus on positive exponents, "E-" shows a sign on negative ones alone.
            bool alwaysSign = s[i + 1] == '+';
            std::size_t j = i + 2;
            int zeros = 0;
            while (j < s.size() && s[j] == '0') {
                ++zeros;
                ++j;
            }
            // The zeros ask for a minimum width of the exponent, four at most; further zeros are
            // consumed without effect.
            if (zeros > 4) zeros = 4;
            out += c;
            out += ExponentText(exponent, alwaysSign, zeros);
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// A mask split and scanned, kept per thread for the last few masks: a
// report formats many values through the same few masks.
struct TScannedMask {
    // An owned copy of the mask. It serves as the key of the search and as the storage Parts
    // points into, so changing it means splitting again.
    std::string Text;
    Sections Parts;       // views into Text
    MaskShape Shapes[3];  // of each part
    // Tells an empty slot from one that holds the empty mask, as Text is "" in both.
    bool Used = false;
};

// Returns a reference into the thread's table. It stays good until its slot is reused, eight new
// masks later on the same thread, so it is for immediate use and not for keeping.
const TScannedMask& ScannedMask(std::string_view mask) {
    constexpr std::size_t kKept = 8;
    // One table per thread, so no lock is needed and no other thread can replace an entry in use.
    thread_local TScannedMask kept[kKept];
    thread_local std::size_t next = 0;
    for (const TScannedMask& m : kept)
        if (m.Used && m.Text == mask) return m;
    // Slots are refilled in turn, oldest first, with no regard to how often a mask was found.
    TScannedMask& m = kept[next];
    next = (next + 1) % kKept;
    m.Text.assign(mask);
    // Split from the stored copy and not from the argument, whose characters may be gone after the
    // call.
    m.Parts = SplitSections(m.Text);
    for (int i = 0; i < m.Parts.Count; ++i) m.Shapes[i] = ScanSection(m.Parts.Text[i]);
    m.Used = true;
    return m;
}

// Chooses the section for the value's sign, falls back where sections are missing, and hands the
// magnitude to ApplySection. generalValue is used when the mask offers no text at all and the
// value is not a Currency.
std::string FormatDecimal(std::string_view mask, const Decimal& value, double generalValue,
                          bool fromCurrency, const TFormatSettings& fs) {
    const TScannedMask& scannedMask = ScannedMask(mask);
    const Sections& sections = scannedMask.Parts;
    // Every section text below is one of the parts (or empty).
    auto shapeOf = [&](std::string_view text) {
        // Compares address and length instead of characters: the views come from the same split,
        // so identity is enough to find the shape scanned earlier.
        for (int i = 0; i < sections.Count; ++i)
            if (text.data() == sections.Text[i].data() && text.size() == sections.Text[i].size())
                return scannedMask.Shapes[i];
        return ScanSection(text);
    };
    // Section indexes: 0 for positive, 1 for negative, 2 for zero.
    int section = value.IsZero() ? 2 : (value.Negative ? 1 : 0);
    auto roundsToZero = [&](const MaskShape& shape) {
        // Tries the same rounding that ApplySection will apply, on a copy, so the section is
        // chosen by what will be shown.
        Decimal rounded = value;
        if (shape.Scientific)
            RoundToDigits(rounded, shape.IntPlaces + shape.FracPlaces);
        else
            RoundToDecimals(rounded, shape.FracPlaces);
        return rounded.IsZero();
    };
    // A value that rounds to zero under its own section uses the zero section.
    std::string_view scanned;  // the section `shape` and `zero` are of
    MaskShape shape;
    bool zero = false;
    if (section != 2) {
        // A blank negative section borrows the first one, and it is that one's decimals that
        // decide whether the value vanishes.
        std::string_view text = sections[section].empty() ? sections[0] : sections[section];
        if (!text.empty()) {
            scanned = text;
            shape = shapeOf(text);
            zero = roundsToZero(shape);
            // With "0.00;(0.00);none", -0.001 rounds to zero and prints the third section, not
            // "(0.00)". Without a third section the choice stays as it was.
            if (zero && !sections[2].empty()) section = 2;
        }
    }
    std::string_view text = sections[section];
    bool ownSection = !text.empty();
    // Remembered in ownSection before this replacement, because a negative shown through the first
    // section needs a minus of its own.
    if (!ownSection) text = sections[0];
    if (text.empty()) {
        // A Currency keeps all 19 possible digits; a double is broken down afresh to 15.
        if (fromCurrency) return GeneralText(value, 19, 0, fs);
        return GeneralText(FromDouble(generalValue), 15, 0, fs);
    }
    // The shape found above still fits unless the value was zero from the start or has moved to
    // the zero section.
    if (text.data() != scanned.data() || text.size() != scanned.size()) {
        shape = shapeOf(text);
        if (section == 1 && !ownSection) zero = roundsToZero(shape);
    }
    // The sign is taken off here because the negative section spells it out in its own text, or
    // the line below the layout inserts it.
    Decimal magnitude = value;
    magnitude.Negative = false;
    std::string out = ApplySection(text, shape, std::move(magnitude), fs);
    // The first section serves negatives with a minus in front, unless the
    // value rounds to zero.
    if (section == 1 && !ownSection && !zero) out.insert(out.begin(), '-');
    return out;
}

// ---- Format ------------------------------------------------------------------

[[noreturn]] void FormatError(std::string_view fmt) {
    throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

std::string Hex(std::uint64_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The test comes last so that zero still produces one digit.
    do {
        out.insert(out.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    return out;
}

// Gives %u and %x a bit pattern: -1 becomes 4294967295, while -5000000000 does not fit 32 bits and
// keeps its 64-bit pattern.
std::uint64_t AsUnsigned(const FormatArg& a) {
    if (a.kind() == FormatArg::Kind::UInt) return a.UInt();
    std::int64_t v = a.Int();
    // Negative values that fit 32 bits show as the 32-bit pattern, as an Integer would.
    if (v < 0 && v >= std::numeric_limits<std::int32_t>::min())
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    return static_cast<std::uint64_t>(v);
}

// ---- Parsing helpers ---------------------------------------------------------

std::string_view TrimBlanks(std::string_view s) {
    // Blank means any byte up to the space, so tabs and line ends go too. The cast matters where
    // char is signed: bytes of 128 and above would otherwise compare as negative and be cut off.
    // The result is a view into s.
    std::size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

// Reads [sign] digits [sep digits] [E [sign] digits] into a Decimal.
bool ParseDecimal(std::string_view text, char decimalSeparator, Decimal& d, int& exponentPart) {
    // "-12.50e3" collects "1250" with two integer digits and exponent 3, so Exponent is 5; after
    // normalizing it is "125" with 5, that is -12500.
    std::string_view s = TrimBlanks(text);
    std::size_t i = 0;
    d = Decimal();
    exponentPart = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) d.Negative = s[i++] == '-';
    bool any = false;
    int intDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Integer and fraction digits go into one string, and intDigits remembers where the point
        // was.
        d.Digits += s[i++];
        ++intDigits;
        any = true;
    }
    if (i < s.size() && s[i] == decimalSeparator) {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            d.Digits += s[i++];
            any = true;
        }
    }
    // One digit on either side is enough, so ".5" and "5." pass while a lone sign or separator
    // fails.
    if (!any) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        // An "e" must be followed by a digit; "1e" is refused, not read as 1.
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        long e = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            // Growth stops once e reaches six digits, which is far beyond a double and cannot
            // overflow. The remaining digits are still consumed, so the text can be read to its
            // end.
            if (e < 100000) e = e * 10 + (s[i] - '0');
            ++i;
        }
        exponentPart = static_cast<int>(negative ? -e : e);
    }
    // Anything left over makes the whole text invalid, as in "1.2.3" or "12 kg".
    if (i != s.size()) return false;
    d.Exponent = intDigits + exponentPart;
    // "-0" reads as plain zero, because the sign is given back only to a nonzero value.
    bool negative = d.Negative;
    Normalize(d);
    d.Negative = negative && !d.IsZero();
    return true;
}

// Spells the struct's own form, 0.Digits times a power of ten, with a '.' whatever the settings
// say: -12500 becomes "-0.125e5".
std::string DecimalToCText(const Decimal& d) {
    if (d.IsZero()) return "0";
    std::string s = d.Negative ? "-0." : "0.";
    s += d.Digits;
    s += "e" + std::to_string(d.Exponent);
    return s;
}

// The nearest double, read by from_chars (which, unlike strtod, does not
// follow the process's locale). False beyond a double; 0 below one.
bool ToDouble(const Decimal& d, double& value) {
    const std::string text = DecimalToCText(d);
    double v = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), v);
    if (read.ec == std::errc::result_out_of_range) {
        // from_chars reports one error for both ends of the range, so the exponent's sign tells
        // them apart: too large fails, too small becomes a zero of the same sign.
        if (d.Exponent > 0) return false;
        v = d.Negative ? -0.0 : 0.0;
    } else if (read.ec != std::errc() || read.ptr != text.data() + text.size()) {
        return false;
    }
    // Assigned after every check, so a failure leaves the caller's variable as it was.
    value = v;
    return true;
}

// Reads an optional sign, an optional "$" or "0x" for hexadecimal, and digits to the end of the
// text. value is written on success alone.
bool ParseInt64(std::string_view text, std::int64_t& value) {
    // Leading blanks are allowed, trailing ones too (a field read from a file).
    std::string_view s = TrimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or a prefix without digits is not a number.
    if (i >= s.size()) return false;
    // The wider type lets one more digit be added before the limit is tested: at most 2^64 times
    // 16 plus a digit, far below 2^128.
    unsigned __int128 v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (v > (static_cast<unsigned __int128>(1) << 64)) return false;
    }
    // Unsigned hex may use the full 64 bits. With a minus it goes through the ordinary range test
    // below, so "-$10" is -16.
    if (base == 16 && !negative && v <= std::numeric_limits<std::uint64_t>::max()) {
        // Hex text is a bit pattern: $FFFFFFFFFFFFFFFF is -1.
        value = static_cast<std::int64_t>(static_cast<std::uint64_t>(v));
        return true;
    }
    if (negative) {
        // The negative side reaches one further than the positive, so "-9223372036854775808" is
        // accepted. The negation is done in 128 bits, where that magnitude has room.
        if (v > static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()) + 1) return false;
        value = static_cast<std::int64_t>(-static_cast<__int128>(v));
    } else {
        if (v > static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max())) return false;
        value = static_cast<std::int64_t>(v);
    }
    return true;
}

// Day, month, year in the order of the short date format.
enum class DateOrder { DMY, MDY, YMD };

// The first D, M or Y in the format decides: "dd.mm.yyyy" gives DMY and "yyyy-mm-dd" gives YMD.
// Without any of them the order is DMY.
DateOrder OrderOf(const std::string& format) {
    for (char c : format) {
        char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (u == 'D') return DateOrder::DMY;
        if (u == 'M') return DateOrder::MDY;
        if (u == 'Y') return DateOrder::YMD;
    }
    return DateOrder::DMY;
}

// Reads a run of digits after optional spaces and moves i behind it. The digit count is handed
// back because callers need it to spot short years and to scale fractions of a second.
bool ReadNumber(std::string_view s, std::size_t& i, int& value, int& digits) {
    while (i < s.size() && s[i] == ' ') ++i;
    value = 0;
    digits = 0;
    // Nine digits fit an int without overflow; a tenth stays unread and stops the caller at its
    // next check.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 9) {
        value = value * 10 + (s[i] - '0');
        ++digits;
        ++i;
    }
    return digits > 0;
}

// Reads two or three numbers divided by the date separator, with spaces allowed around it, and
// assigns them by the order of the short date format. On success i stands right behind the last
// number, so a time may follow.
bool ScanDate(std::string_view s, std::size_t& i, TDateTime& result, const TFormatSettings& fs) {
    int n[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        if (!ReadNumber(s, i, n[count], digits[count])) return false;
        ++count;
        // Spaces are skipped to look for a separator. If none follows, the position goes back to
        // the end of the number and those spaces are left to the caller.
        std::size_t save = i;
        while (i < s.size() && s[i] == ' ') ++i;
        if (count < 3 && i < s.size() && s[i] == fs.DateSeparator) {
            ++i;
            continue;
        }
        i = save;
        break;
    }
    if (count < 2) return false;
    int year, month, day, yearDigits = 4;
    DateOrder order = OrderOf(fs.ShortDateFormat);
    // Serves both as the year of a date typed without one and as the anchor of the two-digit
    // window.
    int currentYear = YearOf(Now());
    if (count == 2) {
        year = currentYear;
        if (order == DateOrder::MDY) {
            month = n[0];
            day = n[1];
        } else {
            // DMY, and YMD read as month/day when the year is missing.
            if (order == DateOrder::YMD) {
                month = n[0];
                day = n[1];
            } else {
                day = n[0];
                month = n[1];
            }
        }
    } else {
        switch (order) {
            case DateOrder::MDY: month = n[0]; day = n[1]; year = n[2]; yearDigits = digits[2]; break;
            case DateOrder::YMD: year = n[0]; month = n[1]; day = n[2]; yearDigits = digits[0]; break;
            default: day = n[0]; month = n[1]; year = n[2]; yearDigits = digits[2]; break;
        }
        // Goes by the digits typed, not the value, so "0030" stays year 30. With current year 2024
        // and a window of 50 the threshold is 1974: 80 becomes 1980, while 30 becomes 1930, lies
        // below the threshold and moves to 2030. A window of 0 keeps the current century.
        if (yearDigits <= 2) {
            int window = fs.TwoDigitYearCenturyWindow;
            int threshold = currentYear - window;
            year += threshold / 100 * 100;
            if (window > 0 && year < threshold) year += 100;
        }
    }
    // The numbers have not been checked against the calendar up to here; TryEncodeDate's verdict
    // is the result.
    return TryEncodeDate(year, month, day, result);
}

bool MatchText(std::string_view s, std::size_t i, const std::string& word) {
    // An empty word matches nothing, so settings without am/pm texts fall through to the plain
    // "AM" and "PM" in ScanTime.
    if (word.empty() || i + word.size() > s.size()) return false;
    return SameText(s.substr(i, word.size()), word);
}

// Reads hour, then optional minutes, seconds and fraction, then an optional am/pm mark, moving i
// along. Each part needs the one before it.
bool ScanTime(std::string_view s, std::size_t& i, TDateTime& result, const TFormatSettings& fs) {
    int hour = 0, min = 0, sec = 0, msec = 0, digits;
    if (!ReadNumber(s, i, hour, digits)) return false;
    // A bare number is too vague for a time: "5" fails while "5 pm" and "5:00" pass.
    bool hasMinutes = false;
    if (i < s.size() && s[i] == fs.TimeSeparator) {
        ++i;
        if (!ReadNumber(s, i, min, digits)) return false;
        hasMinutes = true;
        if (i < s.size() && s[i] == fs.TimeSeparator) {
            ++i;
            if (!ReadNumber(s, i, sec, digits)) return false;
            if (i < s.size() && (s[i] == '.' || s[i] == fs.DecimalSeparator)) {
                ++i;
                if (!ReadNumber(s, i, msec, digits)) return false;
                // The digits are a decimal fraction, not a count, so they are brought to three
                // places: "5" means 500 milliseconds and "1234" is cut to 123.
                while (digits > 3) { msec /= 10; --digits; }
                while (digits < 3) { msec *= 10; ++digits; }
            }
        }
    }
    while (i < s.size() && s[i] == ' ') ++i;
    // -1 means no mark was found, 0 morning, 1 afternoon.
    int pm = -1;
    if (MatchText(s, i, fs.TimeAMString)) { pm = 0; i += fs.TimeAMString.size(); }
    else if (MatchText(s, i, fs.TimePMString)) { pm = 1; i += fs.TimePMString.size(); }
    else if (MatchText(s, i, "AM")) { pm = 0; i += 2; }
    else if (MatchText(s, i, "PM")) { pm = 1; i += 2; }
    if (!hasMinutes && pm < 0) return false;
    if (pm >= 0) {
        // With a mark the hour must be on a 12-hour clock. Twelve is mapped to 0 before the
        // afternoon's 12 is added, so 12 am is 0 and 12 pm is 12.
        if (hour < 1 || hour > 12) return false;
        if (hour == 12) hour = 0;
        if (pm == 1) hour += 12;
    }
    return TryEncodeTime(hour, min, sec, msec, result);
}

// Lets trailing blanks pass; anything else after a date or time makes the text invalid.
bool AtEnd(std::string_view s, std::size_t i) {
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    return i == s.size();
}

// ---- FormatDateTime ------------------------------------------------------------

void AppendNumber(std::string& out, int value, int width) {
    // width is a minimum: 7 with width 2 gives "07", and longer numbers are written in full.
    std::string digits = std::to_string(value);
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
    out += digits;
}

// The word must be given in lower case, as the text alone is folded.
bool StartsWithNoCase(std::string_view s, std::size_t i, std::string_view word) {
    if (i + word.size() > s.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        char a = s[i + k], b = word[k];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        if (a != b) return false;
    }
    return true;
}

// Appends dt as described by f, which is read as runs of one letter in either case, the run's
// length choosing the style. Codes such as "c", "ddddd" and "t" call this routine again with a
// format from the settings.
void FormatDateTimeTo(std::string& out, std::string_view f, TDateTime dt,
                      const TFormatSettings& fs, int depth) {
    // A settings format may itself contain "c" or "t". The limit ends such a circle: two nested
    // levels are written and deeper ones add nothing.
    if (depth > 2) return;
    int year, month, day, hour, min, sec, msec;
    DecodeDateTime(dt, year, month, day, hour, min, sec, msec);
    // A 12-hour clock when the format holds an am/pm marker.
    bool twelve = false;
    {
        char quote = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (quote) {
                if (f[i] == quote) quote = 0;
            } else if (f[i] == '"' || f[i] == '\'') {
                quote = f[i];
            } else if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") ||
                       StartsWithNoCase(f, i, "ampm")) {
                twelve = true;
            }
        }
    }
    // The last letter code seen. Separators do not change it, which is how "hh:mm" is still
    // recognised across the colon.
    char lastToken = ' ';
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i];
        char token = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        std::size_t count = 1;
        while (i + count < f.size() && (f[i + count] == c || f[i + count] == static_cast<char>(token) ||
                                        f[i + count] == static_cast<char>(token + 32)) &&
               token >= 'A' && token <= 'Z')
            ++count;
        if (token >= 'A' && token <= 'Z') {
            // One or two M directly after an hour code are minutes; "dd.mm" after a day, or a
            // longer run, stays a month.
            if (token == 'M' && (lastToken == 'H') && count <= 2) token = 'N';
            lastToken = token;
        }
        switch (token) {
            case '"':
            case '\'': {
                std::size_t close = f.find(c, i + 1);
                if (close == std::string_view::npos) close = f.size();
                out.append(f.substr(i + 1, close - i - 1));
                // Steps past the closing quote. For an unclosed one this lands beyond the end,
                // which the loop condition covers.
                i = close + 1;
                continue;
            }
            case 'C':
                FormatDateTimeTo(out, fs.ShortDateFormat, dt, fs, depth + 1);
                // At exactly midnight the date stands alone, without "00:00:00".
                if (hour != 0 || min != 0 || sec != 0 || msec != 0) {
                    out += ' ';
                    FormatDateTimeTo(out, fs.LongTimeFormat, dt, fs, depth + 1);
                }
                // Moves one letter and not the whole run, and forgets the last code so that a
                // following M is a month again.
                i += 1;
                lastToken = ' ';
                continue;
            case 'D':
                // Runs longer than six count as six, the long date.
                switch (count > 6 ? 6 : count) {
                    case 1: AppendNumber(out, day, 1); break;
                    case 2: AppendNumber(out, day, 2); break;
                    // DayOfWeek's result starts at 1 and the name list at 0, hence the
                    // subtraction; months below are treated alike.
                    case 3: out += fs.ShortDayNames[static_cast<std::size_t>(DayOfWeek(dt) - 1)]; break;
                    case 4: out += fs.LongDayNames[static_cast<std::size_t>(DayOfWeek(dt) - 1)]; break;
                    case 5: FormatDateTimeTo(out, fs.ShortDateFormat, dt, fs, depth + 1); break;
                    default: FormatDateTimeTo(out, fs.LongDateFormat, dt, fs, depth + 1); break;
                }
                break;
            case 'M':
                if (count == 1) AppendNumber(out, month, 1);
                else if (count == 2) AppendNumber(out, month, 2);
                else if (count == 3) out += fs.ShortMonthNames[static_cast<std::size_t>(month - 1)];
                else out += fs.LongMonthNames[static_cast<std::size_t>(month - 1)];
                break;
            case 'Y':
                // Up to two letters give the last two digits, 2005 as "05"; three or more give
                // four.
                if (count <= 2) AppendNumber(out, year % 100, 2);
                else AppendNumber(out, year, 4);
                break;
            case 'H': {
                int h = hour;
                if (twelve) {
                    // On the 12-hour clock 13 becomes 1, while 0 and 12 both leave remainder 0 and
                    // show as 12.
                    h = hour % 12;
                    if (h == 0) h = 12;
                }
                AppendNumber(out, h, count >= 2 ? 2 : 1);
                break;
            }
            case 'N': AppendNumber(out, min, count >= 2 ? 2 : 1); break;
            case 'S': AppendNumber(out, sec, count >= 2 ? 2 : 1); break;
            case 'Z': AppendNumber(out, msec, count >= 3 ? 3 : 1); break;
            case 'T':
                FormatDateTimeTo(out, count >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, dt, fs,
                                 depth + 1);
                break;
            case 'A':
                if (StartsWithNoCase(f, i, "am/pm")) {
                    // The case of the marker's first letter in the format decides the case of the
                    // output.
                    out += hour < 12 ? (f[i] == 'A' ? "AM" : "am") : (f[i] == 'A' ? "PM" : "pm");
                    i += 5;
                    continue;
                }
                if (StartsWithNoCase(f, i, "a/p")) {
                    out += hour < 12 ? (f[i] == 'A' ? "A" : "a") : (f[i] == 'A' ? "P" : "p");
                    i += 3;
                    continue;
                }
                if (StartsWithNoCase(f, i, "ampm")) {
                    // This marker takes its text from the settings, unlike the two above.
                    out += hour < 12 ? fs.TimeAMString : fs.TimePMString;
                    i += 4;
                    continue;
                }
                // An A that starts no marker is plain text.
                out.append(f.substr(i, count));
                break;
            // In a format '/' and ':' stand for the configured separators; to print them literally
            // they must be quoted.
            case '/': out += fs.DateSeparator; break;
            case ':': out += fs.TimeSeparator; break;
            default:
                out.append(f.substr(i, count));
                break;
        }
        i += count;
    }
}

}  // namespace

// ---- Format ------------------------------------------------------------------

std::string FormatV(std::string_view fmt, std::initializer_list<FormatArg> args,
                    const TFormatSettings& fs) {
    // Pointers give access by position, which "%1:s" needs. They refer to the caller's argument
    // list, which lives for the whole call.
    std::vector<const FormatArg*> list;
    for (auto& a : args) list.push_back(&a);
    std::string out;
    // Shared by ordinary, indexed and '*' access. An explicit index moves it for good: in "%1:s
    // %s" the second item takes argument 2.
    std::size_t argIndex = 0;
    std::size_t i = 0;
    auto nextArg = [&]() -> const FormatArg& {
        if (argIndex >= list.size())
            throw EConvertError("No argument for format '" + std::string(fmt) + "'");
        return *list[argIndex++];
    };
    // Reads digits, or takes the number from the arguments for '*'. As '*' uses up arguments in
    // reading order, the width comes first, then the precision, then the value itself. Returns
    // false when there is no number.
    auto readNumber = [&](int& value) -> bool {
        if (i < fmt.size() && fmt[i] == '*') {
            const FormatArg& a = nextArg();
            if (a.kind() != FormatArg::Kind::Int && a.kind() != FormatArg::Kind::UInt) FormatError(fmt);
            value = static_cast<int>(a.Int());
            ++i;
            return true;
        }
        bool any = false;
        value = 0;
        while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
            // Stops growing after six digits so that a long run cannot overflow; the rest is still
            // skipped.
            if (value < 100000) value = value * 10 + (fmt[i] - '0');
            ++i;
            any = true;
        }
        return any;
    };
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i >= fmt.size()) FormatError(fmt);
        if (fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // [index ":"] ["-"] [width] ["." precision] type
        bool left = false, zeroPad = false;
        // -1 means "not given", which differs from an explicit 0: "%.0f" shows no decimals while
        // "%f" shows two.
        int width = -1, precision = -1;
        {
            // Digits here may be an index or a width, and only the colon tells. Without it the
            // position goes back and they are read again as the width. A '*' is not tried, because
            // that would use up an argument.
            std::size_t save = i;
            int index;
            bool star = i < fmt.size() && fmt[i] == '*';
            if (!star && readNumber(index) && i < fmt.size() && fmt[i] == ':') {
                argIndex = static_cast<std::size_t>(index);
                ++i;
            } else {
                i = save;
            }
        }
        if (i < fmt.size() && fmt[i] == '-') {
            left = true;
            ++i;
        }
        // Looks without advancing; the zero is then read as the first digit of the width, so
        // "%08d" gives width 8.
        if (i < fmt.size() && fmt[i] == '0') zeroPad = true;
        {
            int w;
            if (readNumber(w)) width = w;
        }
        if (width < 0) zeroPad = false;
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            int p;
            // A point with nothing behind it means precision 0.
            if (!readNumber(p)) p = 0;
            precision = p;
        }
        if (i >= fmt.size()) FormatError(fmt);
        char type = static_cast<char>(fmt[i] >= 'A' && fmt[i] <= 'Z' ? fmt[i] + 32 : fmt[i]);
        ++i;
        // Taken after width and precision, so that their '*' arguments come before it.
        const FormatArg* arg = &nextArg();
        using K = FormatArg::Kind;
        // A Variant becomes the kind of value its format type asks for.
        std::string variantText;
        // Declared outside the branch because arg points into it until the value has been written.
        std::optional<FormatArg> converted;
        if (arg->kind() == K::Var) {
            const Variant& v = arg->Var();
            if (type == 'd' || type == 'u' || type == 'x') {
                converted.emplace(v.AsInt64());
            } else if (type == 's') {
                variantText = VarToStr(v);
                converted.emplace(variantText);
            } else if (type == 'p') {
                FormatError(fmt);
            } else if (v.VarType() == varCurrency) {
                // Kept as a Currency so that its exact four decimals are formatted rather than
                // those of a double.
                converted.emplace(v.AsCurrency());
            } else {
                converted.emplace(v.AsFloat());
            }
            arg = &*converted;
        }
        const FormatArg& a = *arg;
        bool isInt = a.kind() == K::Int || a.kind() == K::UInt;
        std::string text;
        bool numeric = true;
        switch (type) {
            case 'd':
            case 'u': {
                if (!isInt) FormatError(fmt);
                bool negative = false;
                std::string digits;
                if (type == 'u') {
                    digits = std::to_string(AsUnsigned(a));
                } else if (a.kind() == K::UInt) {
                    digits = std::to_string(a.UInt());
                } else {
                    std::int64_t v = a.Int();
                    negative = v < 0;
                    // Negated as unsigned, so the smallest int64 has a magnitude too.
                    digits = std::to_string(negative ? 0ULL - static_cast<unsigned long long>(v)
                                                     : static_cast<unsigned long long>(v));
                }
                // For integers the precision is a minimum digit count, applied before the sign:
                // "%.5d" of -42 gives "-00042".
                while (precision >= 0 && static_cast<int>(digits.size()) < precision)
                    digits.insert(digits.begin(), '0');
                text = negative ? "-" + digits : digits;
                break;
            }
            case 'x': {
                if (!isInt) FormatError(fmt);
                text = Hex(AsUnsigned(a));
                while (precision >= 0 && static_cast<int>(text.size()) < precision)
                    text.insert(text.begin(), '0');
                break;
            }
            case 'p': {
                if (a.kind() != K::Ptr) FormatError(fmt);
                text = Hex(reinterpret_cast<std::uintptr_t>(a.Ptr()));
                while (text.size() < sizeof(void*) * 2) text.insert(text.begin(), '0');
                break;
            }
            case 'f':
            case 'e':
            case 'g':
            case 'n':
            case 'm': {
                // Any numeric argument serves the floating types. A Currency argument carries its
                // raw integer, and whole numbers go through a double but ask for 17 digits, since
                // cutting them to 15 would lose digits a double still holds.
                Decimal d;
                if (a.kind() == K::Float) d = FromDouble(a.Float(), 15);
                else if (a.kind() == K::Curr) d = FromCurrency(Currency::FromRaw(a.Int()));
                else if (a.kind() == K::Int) d = FromDouble(static_cast<double>(a.Int()), 17);
                else if (a.kind() == K::UInt) d = FromDouble(static_cast<double>(a.UInt()), 17);
                else FormatError(fmt);
                if (type == 'f') text = FixedText(d, precision < 0 ? 2 : precision, false, fs);
                else if (type == 'n') text = FixedText(d, precision < 0 ? 2 : precision, true, fs);
                else if (type == 'm') text = CurrencyText(d, precision < 0 ? fs.CurrencyDecimals : precision, fs);
                else if (type == 'e') text = ExponentFormText(d, precision < 0 ? 15 : (precision == 0 ? 1 : precision), false, true, 3, fs);
                else text = GeneralText(d, precision < 0 ? 15 : precision, 0, fs);
                // The currency text or a bracket may stand in front of the number, so zeros cannot
                // simply be inserted; the width is filled with blanks.
                if (type == 'm') zeroPad = false;
                break;
            }
            case 's': {
                if (a.kind() != K::Str) FormatError(fmt);
                text = std::string(a.Str());
                // For a string the precision is a maximum length, counted by the same Length that
                // measures the padding below.
                if (precision >= 0 && Length(text) > precision) text = Copy(text, 1, precision);
                numeric = false;
                break;
            }
            default:
                FormatError(fmt);
        }
        int len = Length(text);
        // The width is a minimum; longer text is written in full.
        if (width > len) {
            int pad = width - len;
            if (left) {
                text.append(static_cast<std::size_t>(pad), ' ');
            } else if (zeroPad && numeric) {
                // Zeros go behind a minus sign: -42 with "%06d" becomes "-00042", not "000-42".
                std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
                text.insert(at, static_cast<std::size_t>(pad), '0');
            } else {
                text.insert(0, static_cast<std::size_t>(pad), ' ');
            }
        }
        out += text;
    }
    return out;
}

// ---- Numbers -----------------------------------------------------------------

std::string FormatFloat(std::string_view mask, double value, const TFormatSettings& fs) {
    // Infinity and NaN have no digits to lay out, so they bypass the mask and the settings.
    if (!std::isfinite(value)) {
        if (std::isnan(value)) return "NAN";
        return value > 0 ? "INF" : "-INF";
    }
    // The double is passed along with its digits for the case where the mask is empty and general
    // notation is used.
    return FormatDecimal(mask, FromDouble(value, 15), value, false, fs);
}

std::string FormatCurr(std::string_view mask, Currency value, const TFormatSettings& fs) {
    // With the currency flag set, the digits come from the raw integer even in the general
    // fallback, and the double goes unused.
    return FormatDecimal(mask, FromCurrency(value), value.ToDouble(), true, fs);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs) {
    if (!std::isfinite(value)) {
        if (std::isnan(value)) return "NAN";
        return value > 0 ? "INF" : "-INF";
    }
    // Digits past 15 are not dependable in a double, so larger requests are cut down.
    if (precision < 1) precision = 1;
    if (precision > 15) precision = 15;
    if (digits < 0) digits = 0;
    Decimal d = FromDouble(value, precision);
    switch (format) {
        case TFloatFormat::ffGeneral:
            // `digits` means the minimum width of the exponent for the general and exponent
            // formats, four at most, but the number of decimals for the others.
            return GeneralText(d, precision, digits > 4 ? 4 : digits, fs);
        case TFloatFormat::ffExponent:
            return ExponentFormText(d, precision, false, true, digits > 4 ? 4 : digits, fs);
        case TFloatFormat::ffFixed:
        case TFloatFormat::ffNumber:
            // A number with more integer digits than the precision cannot be written out without
            // invented zeros. 123456 at precision 4 holds "1235" with exponent 6 and prints as
            // "1.235E+5", with the configured separator.
            if (d.Exponent > precision) return ExponentFormText(d, precision, false, true, 0, fs);
            return FixedText(d, digits > 18 ? 18 : digits, format == TFloatFormat::ffNumber, fs);
        case TFloatFormat::ffCurrency:
            if (d.Exponent > precision) return ExponentFormText(d, precision, false, true, 0, fs);
            return CurrencyText(d, digits > 18 ? 18 : digits, fs);
    }
    // Reached for a value outside the enumeration.
    return {};
}

std::string FloatToFixed(double value, int decimals, bool grouped, const TFormatSettings& fs) {
    if (!std::isfinite(value)) return FloatToStrF(value, TFloatFormat::ffFixed, 15, 0, fs);
    // Rounds from the shortest round-trip digits, up to 17 of them, so 1234567890123456 prints in
    // full where FloatToStrF's limit of 15 would turn it scientific.
    return FixedText(ShortestDecimal(value), decimals < 0 ? 0 : decimals, grouped, fs);
}

std::string FloatToStr(double value, const TFormatSettings& fs) {
    // At 15 digits the noise of binary arithmetic disappears: 0.1 + 0.2 prints as 0.3.
    return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

std::string CurrToStr(Currency value, const TFormatSettings& fs) {
    return GeneralText(FromCurrency(value), 19, 0, fs);
}

std::string CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
    Decimal d = FromCurrency(value);
    if (digits < 0) digits = 0;
    // A Currency has four decimals, so more would add nothing but zeros. In the exponent format
    // the same number sets the exponent's width.
    if (digits > 4) digits = 4;
    switch (format) {
        case TFloatFormat::ffFixed: return FixedText(d, digits, false, fs);
        case TFloatFormat::ffNumber: return FixedText(d, digits, true, fs);
        case TFloatFormat::ffCurrency: return CurrencyText(d, digits, fs);
        case TFloatFormat::ffExponent: return ExponentFormText(d, 19, true, true, digits, fs);
        default: return GeneralText(d, 19, 0, fs);
    }
}

std::string FloatToCText(double value, int precision) {
    char buffer[400];
    // to_chars ignores both the process's locale and the settings, so the point is a '.'
    // everywhere and TryCTextToFloat can read the text back.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                                       precision < 1 ? 1 : precision > 17 ? 17 : precision);
    return std::string(buffer, written.ptr);
}

std::string FloatToCFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    // Room for the largest double, which has 309 integer digits, with sign, point and the
    // requested decimals.
    std::string buffer(static_cast<std::size_t>(330 + decimals), '\0');
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, decimals);
    buffer.resize(static_cast<std::size_t>(written.ptr - buffer.data()));
    return buffer;
}

bool TryCTextToFloat(std::string_view text, double& value) {
    Decimal d;
    int exponentPart;
    return ParseDecimal(text, '.', d, exponentPart) && ToDouble(d, value);
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string IntToHex(std::int64_t value, int digits) {
    // Uses the full 64-bit pattern, so -1 gives sixteen F, unlike %x in FormatV, which shortens
    // small negatives to 32 bits.
    std::string text = Hex(static_cast<std::uint64_t>(value));
    while (static_cast<int>(text.size()) < digits) text.insert(text.begin(), '0');
    return text;
}

std::string BoolToStr(bool value, bool useBoolStrs) {
    // TryStrToBool reads either pair back, the words by name and "-1" or "0" as numbers.
    if (useBoolStrs) return value ? "True" : "False";
    return value ? "-1" : "0";
}

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
    Decimal d;
    int exponentPart;
    // value is written when the text parses and also fits a double; otherwise the caller's
    // variable is untouched.
    return ParseDecimal(s, fs.DecimalSeparator, d, exponentPart) && ToDouble(d, value);
}

namespace {

// "1.234.567" (groups of three after the first of one to three digits).
bool GroupedInThrees(std::string_view whole, char separator) {
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        // find gives npos at the last group, which min turns into the end of the text.
        const std::size_t end = std::min(whole.find(separator, start), whole.size());
        const std::size_t n = end - start;
        // An empty group fails in any position, so a leading, trailing or doubled separator is
        // refused.
        if (first ? (n < 1 || n > 3) : n != 3) return false;
        for (std::size_t i = start; i < end; ++i)
            if (whole[i] < '0' || whole[i] > '9') return false;
        if (end == whole.size()) return true;
        start = end + 1;
    }
}

}  // namespace

// A more forgiving reader than TryStrToFloat. It works out which mark is the decimal point,
// removes valid grouping, and passes a plain text with '.' to TryCTextToFloat. With ',' as decimal
// and '.' as thousand separator, "1.234,5" is 1234.5, "1.234.567" is 1234567, and "1.5" is 1.5.
bool TryTypedStrToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
    const std::string_view text = TrimBlanks(s);
    const char decimal = fs.DecimalSeparator;
    const char other = decimal == '.' ? ',' : '.';
    std::size_t at = 0;
    std::string plain;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) plain += text[at++];
    // The exponent is set aside so that the search for marks sees the mantissa alone; it is
    // appended unchanged at the end.
    const std::size_t exponent = std::min(text.find_first_of("eE", at), text.size());
    const std::string_view body = text.substr(at, exponent - at);
    // The decimal point: the settings' separator, else one lone other mark.
    std::size_t point = body.find(decimal);
    char group = 0;
    if (point != std::string_view::npos) {
        // Two decimal separators cannot be resolved, so the text fails.
        if (body.find(decimal, point + 1) != std::string_view::npos) return false;
        group = other;
    } else if (const std::size_t mark = body.find(other); mark != std::string_view::npos) {
        // A single foreign mark counts as the decimal point even when three digits follow: "1.234"
        // is 1.234 under a ',' setting. Two or more can only be grouping.
        if (body.find(other, mark + 1) == std::string_view::npos) point = mark;
        else group = other;
    }
    std::string_view whole = body.substr(0, point);
    if (group && whole.find(group) != std::string_view::npos) {
        // Grouping must use the configured thousand separator and be regular, so a slip such as
        // "12.34,5" is refused instead of being read as 1234.5.
        if (group != fs.ThousandSeparator || !GroupedInThrees(whole, group)) return false;
        for (char c : whole)
            if (c != group) plain += c;
    } else {
        plain += whole;
    }
    if (point != std::string_view::npos) {
        plain += '.';
        // Marks left in the fraction are not removed, so the parser rejects them.
        plain += body.substr(point + 1);
    }
    plain += text.substr(exponent);
    return TryCTextToFloat(plain, value);
}

// Pattern of the throwing readers: v has no value until the Try form succeeds, so the throw must
// come before it is returned. The Def forms return the default in the same case.
double StrToFloat(std::string_view s, const TFormatSettings& fs) {
    double v;
    if (!TryStrToFloat(s, v, fs))
        throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(std::string_view s, double def, const TFormatSettings& fs) {
    double v;
    return TryStrToFloat(s, v, fs) ? v : def;
}

bool TryStrToCurr(std::string_view s, Currency& value, const TFormatSettings& fs) {
    Decimal d;
    int exponentPart;
    if (!ParseDecimal(s, fs.DecimalSeparator, d, exponentPart)) return false;
    // Rounded on the typed digits, without a double in between: "1.00005" becomes 1.0001.
    RoundToDecimals(d, 4);
    // The largest Currency has 15 integer digits. Testing this first also bounds the loop below to
    // 19 digits, however large the typed exponent.
    if (d.Exponent > 15) return false;
    // Raw value = digits shifted to four decimals.
    __int128 raw = 0;
    // Takes four digits past the point and supplies zeros where none are stored: "12.5" is "125"
    // with exponent 2, so six digits make 125000.
    for (int i = 0; i < d.Exponent + 4; ++i) {
        int digit = i < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<std::size_t>(i)] - '0' : 0;
        raw = raw * 10 + digit;
    }
    if (d.Negative) raw = -raw;
    // Fifteen integer digits can still be too many, 999999999999999 for example, hence the exact
    // test.
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        return false;
    value = Currency::FromRaw(static_cast<std::int64_t>(raw));
    return true;
}

Currency StrToCurr(std::string_view s, const TFormatSettings& fs) {
    Currency c;
    if (!TryStrToCurr(s, c, fs))
        throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
    return c;
}

Currency StrToCurrDef(std::string_view s, Currency def, const TFormatSettings& fs) {
    Currency c;
    return TryStrToCurr(s, c, fs) ? c : def;
}

bool TryStrToInt64(std::string_view s, std::int64_t& value) { return ParseInt64(s, value); }

std::int64_t StrToInt64(std::string_view s) {
    std::int64_t v;
    if (!ParseInt64(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

std::int64_t StrToInt64Def(std::string_view s, std::int64_t def) {
    std::int64_t v;
    return ParseInt64(s, v) ? v : def;
}

bool TryStrToInt(std::string_view s, int& value) {
    std::int64_t v;
    if (!ParseInt64(s, v)) return false;
    std::string_view t = TrimBlanks(s);
    // ParseInt64 has already accepted the text, so an x or $ in it can only be the hex prefix.
    bool hex = !t.empty() && (t.find('$') != std::string_view::npos || t.find('x') != std::string_view::npos ||
                              t.find('X') != std::string_view::npos);
    // Hex describes a 32-bit pattern here: "$FFFFFFFF" is -1, whereas the decimal 4294967295 fails
    // the range test below.
    if (hex && v >= 0 && v <= 0xFFFFFFFFLL) v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(std::string_view s) {
    int v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

int StrToIntDef(std::string_view s, int def) {
    int v;
    return TryStrToInt(s, v) ? v : def;
}

bool TryStrToBool(std::string_view s, bool& value) {
    std::string_view t = TrimBlanks(s);
    if (SameText(t, "True")) { value = true; return true; }
    if (SameText(t, "False")) { value = false; return true; }
    double d;
    // Any number serves as a truth value: 0 is false, everything else true.
    if (TryStrToFloat(t, d)) { value = d != 0; return true; }
    return false;
}

bool StrToBool(std::string_view s) {
    bool b;
    if (!TryStrToBool(s, b)) throw EConvertError("'" + std::string(s) + "' is not a valid boolean value");
    return b;
}

bool StrToBoolDef(std::string_view s, bool def) {
    bool b;
    return TryStrToBool(s, b) ? b : def;
}

// ---- Dates -----------------------------------------------------------------------

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
    std::string out;
    // An empty format means "c", the short date with the time added when it is not midnight.
    FormatDateTimeTo(out, format.empty() ? std::string_view("c") : format, dt, fs, 0);
    return out;
}

std::string DateToStr(TDateTime dt, const TFormatSettings& fs) {
    return FormatDateTime(fs.ShortDateFormat, dt, fs);
}

std::string TimeToStr(TDateTime dt, const TFormatSettings& fs) {
    return FormatDateTime(fs.LongTimeFormat, dt, fs);
}

std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs) {
    return FormatDateTime("c", dt, fs);
}

bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
    std::size_t i = 0;
    TDateTime d;
    // Leftover text is an error, so a date followed by a time is refused here and belongs to
    // TryStrToDateTime. The local d keeps value unchanged on failure.
    if (!ScanDate(s, i, d, fs) || !AtEnd(s, i)) return false;
    value = d;
    return true;
}

TDateTime StrToDate(std::string_view s, const TFormatSettings& fs) {
    TDateTime d;
    if (!TryStrToDate(s, d, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid date");
    return d;
}

TDateTime StrToDateDef(std::string_view s, TDateTime def, const TFormatSettings& fs) {
    TDateTime d;
    return TryStrToDate(s, d, fs) ? d : def;
}

bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
    std::size_t i = 0;
    TDateTime t;
    // The whole text must be used up, trailing blanks aside.
    if (!ScanTime(s, i, t, fs) || !AtEnd(s, i)) return false;
    value = t;
    return true;
}

TDateTime StrToTime(std::string_view s, const TFormatSettings& fs) {
    TDateTime t;
    if (!TryStrToTime(s, t, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid time");
    return t;
}

TDateTime StrToTimeDef(std::string_view s, TDateTime def, const TFormatSettings& fs) {
    TDateTime t;
    return TryStrToTime(s, t, fs) ? t : def;
}

bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& fs) {
    // One position for both scanners: ScanTime carries on where ScanDate stopped and skips the
    // spaces between them.
    std::size_t i = 0;
    TDateTime d;
    if (!ScanDate(s, i, d, fs)) {
        // A time alone.
        return TryStrToTime(s, value, fs);
    }
    if (AtEnd(s, i)) {
        value = d;
        return true;
    }
    TDateTime t;
    if (!ScanTime(s, i, t, fs) || !AtEnd(s, i)) return false;
    // In a TDateTime before day zero the fraction still counts forward through the day although
    // the number is negative, so the time is taken away: day -2 with 0.25 (6:00) is -2.25, not
    // -1.75.
    value = d < 0 ? d - t : d + t;
    return true;
}

TDateTime StrToDateTime(std::string_view s, const TFormatSettings& fs) {
    // Set by the Try form on success, which is the one path that reaches the return.
    TDateTime dt;
    if (!TryStrToDateTime(s, dt, fs))
        throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
    return dt;
}

TDateTime StrToDateTimeDef(std::string_view s, TDateTime def, const TFormatSettings& fs) {
    TDateTime dt;
    return TryStrToDateTime(s, dt, fs) ? dt : def;
}

}  // namespace rtl
