// Formatting and parsing with the module's pt-BR settings: picture masks,
// Format, FloatToStr(F), FormatDateTime and the StrTo* readers.
#include <gtest/gtest.h>

#include <charconv>
#include <functional>
#include <vector>

#include "platform/rtl/Rtl.h"
#include "tests/rtl/BrazilianLocale.h"

using namespace rtl;

namespace {

// Pins the text these functions give and take by comparing whole strings, mostly from tables of
// input and expected output. Calls without a settings argument are expected to use Brazilian
// separators and date order, while a test wanting others changes a local TFormatSettings and
// passes it in. The tests that read dates run with the clock fixed, because a date without a year
// takes its year from it. The last test runs one set of closures twice, first in the C locale and
// then under a Brazilian one, and the two passes must agree.
struct MaskCase {
    const char* Mask;
    double Value;
    const char* Expected;
};

class FormatFloatTest : public testing::TestWithParam<MaskCase> {};

TEST_P(FormatFloatTest, FormatsWithPtBrSeparators) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.Mask, c.Value), c.Expected) << "mask \"" << c.Mask << "\" value " << c.Value;
}

// Rounding goes by the decimal digits, half away from zero: 2.675 gives 2,68 though the double
// lies just below it, and -2.5 under "#0" gives -3. Sections are positive;negative;zero. A value
// that rounds to zero moves to the zero section if there is one (0.001 gives "zero"), but without
// one -0.001 stays in the negative section as "(0,00)". An empty negative section falls back to
// the first with a minus sign. Integer digits beyond the mask are kept, literals may sit between
// digits ("00-00" makes 12-34), and % does not multiply by 100.
INSTANTIATE_TEST_SUITE_P(Masks, FormatFloatTest, testing::Values(
    MaskCase{"#,##0.00", 1234.5, "1.234,50"},
    MaskCase{"#,##0.00", 12.5, "12,50"},
    MaskCase{"#,##0.00", 0, "0,00"},
    MaskCase{"#,##0.00", -1234.567, "-1.234,57"},
    MaskCase{"#,##0.00", 0.005, "0,01"},
    MaskCase{"#,##0.00", 2.675, "2,68"},
    MaskCase{"#,##0.00", -0.001, "0,00"},
    MaskCase{"#,##0.00", 1234567.891, "1.234.567,89"},
    MaskCase{"###,###,##0.00", 1234.5, "1.234,50"},
    MaskCase{"###,###,##0.00", 0.5, "0,50"},
    MaskCase{"###,###,##0.00", 123456789.12, "123.456.789,12"},
    MaskCase{"###,###,##0.00", 1234567890.5, "1.234.567.890,50"},
    MaskCase{"##,###,##0.00", 98765.4, "98.765,40"},
    MaskCase{"00#.###", 12.5, "012,5"},
    MaskCase{"00#.###", 1500, "1500"},
    MaskCase{"00#.###", 1.23456, "001,235"},
    MaskCase{"00#.###", 0, "000"},
    MaskCase{"##0.000#", 2.5, "2,500"},
    MaskCase{"##0.000#", 2.12345, "2,1235"},
    MaskCase{"#0.0", 12, "12,0"},
    MaskCase{"#0.0", 7.25, "7,3"},
    MaskCase{"#0.0", 0.04, "0,0"},
    MaskCase{"#0", 12.5, "13"},
    MaskCase{"#0", -2.5, "-3"},
    MaskCase{"#0", 0.4, "0"},
    MaskCase{"000000", 4521, "004521"},
    MaskCase{"000000", 1234567, "1234567"},
    MaskCase{"######", 4521, "4521"},
    MaskCase{"######", 0, ""},
    MaskCase{"0%", 12, "12%"},
    MaskCase{"0%", 12.5, "13%"},
    MaskCase{"###%", 0, "%"},
    MaskCase{",0.0000", 1234.5, "1.234,5000"},
    MaskCase{";; ", 0, " "},
    MaskCase{";; ", 12.5, "12,5"},
    MaskCase{";; ", -3, "-3"},
    MaskCase{"Total:,0", 1234567, "Total:1.234.567"},
    MaskCase{"Total:,0", 5, "Total:5"},
    MaskCase{"R$ #,##0.00", 1234.5, "R$ 1.234,50"},
    MaskCase{"R$ #,##0.00", -5, "-R$ 5,00"},
    MaskCase{"0.00;(0.00);zero", -1.5, "(1,50)"},
    MaskCase{"0.00;(0.00);zero", 0, "zero"},
    MaskCase{"0.00;(0.00);zero", 0.001, "zero"},
    MaskCase{"0.00;;zero", -1.5, "-1,50"},
    MaskCase{"0.00;;zero", -0.001, "zero"},
    MaskCase{"0.00;(0.00)", -0.001, "(0,00)"},
    MaskCase{"0.00;(0.00)", -0.5, "(0,50)"},
    MaskCase{"0.00E+00", 1234.5, "1,23E+03"},
    MaskCase{"0.00E+00", 0.00012, "1,20E-04"},
    MaskCase{"0.0E-0", 1234.5, "1,2E3"},
    MaskCase{"0.0E-0", 0.00012, "1,2E-4"},
    MaskCase{"#.##", 0, ""},
    MaskCase{"#.##", 0.5, ",5"},
    MaskCase{"0.##", 5, "5"},
    MaskCase{".00", 12.5, "12,50"},
    MaskCase{"0.0 'kg'", 2.25, "2,3 kg"},
    MaskCase{"\"#\"0", 5, "#5"},
    MaskCase{"00-00", 1234, "12-34"},
    MaskCase{"", 12.5, "12,5"}));

// The mask keeps ',' and '.' as placeholders whatever the settings; only the characters written
// out change.
TEST(FormatFloat, OtherSettings) {
    TFormatSettings us;
    us.DecimalSeparator = '.';
    us.ThousandSeparator = ',';
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, us), "1,234.50");
}

TEST(FormatCurr, UsesTheExactDecimals) {
    // Raw counts ten-thousandths, so 10050 is exactly 1.0050 and rounds up to 1,01. The nearest
    // double to 1.005 lies slightly below it, so rounding that binary value would give 1,00.
    EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromRaw(10050)), "1,01");   // 1.005
    EXPECT_EQ(FormatCurr("#,##0.0000", Currency::FromRaw(-12345678)), "-1.234,5678");
    // The result has seventeen significant digits, two more than the fifteen FloatToStr keeps, so
    // the digits must come from the integer and not from a double.
    EXPECT_EQ(FormatCurr("", Currency::FromRaw(922337203685477580LL)), "92233720368547,758");
}

TEST(FloatToStr, ShortestFifteenDigitForm) {
    EXPECT_EQ(FloatToStr(12.5), "12,5");
    // The sum is really 0.30000000000000004; rounding to fifteen digits and dropping the trailing
    // zeros leaves 0,3.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");
    EXPECT_EQ(FloatToStr(100), "100");
    EXPECT_EQ(FloatToStr(-0.5), "-0,5");
    EXPECT_EQ(FloatToStr(0), "0");
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    EXPECT_EQ(FloatToStr(1.5e-7), "1,5E-7");
    EXPECT_EQ(FloatToStr(0.0001), "0,0001");
    // Eighteen integer digits do not fit in fifteen, so the form turns to an exponent. The fifteen
    // nines below are the largest integer still written in full.
    EXPECT_EQ(FloatToStr(123456789012345678.0), "1,23456789012346E17");
    EXPECT_EQ(FloatToStr(999999999999999.0), "999999999999999");
}

// The fifteen digits of a double, whichever way they are found: an integer
// over a power of ten, the shortest digits, or rounded ones (more than
// fifteen significant digits, subnormals, fewer digits asked for).
TEST(FloatToStr, FifteenDigitsOfEveryKindOfValue) {
    struct Case {
        double Value;
        const char* Expected;
    } cases[] = {
        {1.005, "1,005"},
        {0.1 + 0.2, "0,3"},
        {1e-6, "1E-6"},
        {3e-5, "0,00003"},
        {1e-7, "1E-7"},
        {123456789012345.6, "123456789012346"},
        {9007199254740992.0, "9,00719925474099E15"},
        {4503599627370497.0, "4,5035996273705E15"},
        {5e-324, "4,94065645841247E-324"},
        {-0.0, "0"},
    };
    // 4503599627370497 has sixteen digits: rounding to fifteen ends in ...7050, and the trailing
    // zero is then dropped, hence 4,5035996273705E15. On the small side 0.00003 is still written
    // in full while 0.000001 takes an exponent, and negative zero loses its sign.
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Expected) << c.Value;
    EXPECT_EQ(FormatFloat("0.00", 1.005), "1,01");
    EXPECT_EQ(FormatFloat("0.00", 0.285), "0,29");
    EXPECT_EQ(FloatToStrF(1234.5678, TFloatFormat::ffGeneral, 7, 0), "1234,568");
    // With fewer than fifteen digits asked for, rounding starts from the exact binary value: the
    // double for 0.15 is just under it, so one digit gives 0,1. The masks above round the decimal
    // form instead, which is why 0.285 becomes 0,29.
    EXPECT_EQ(FloatToStrF(0.15, TFloatFormat::ffGeneral, 1, 0), "0,1");
}

TEST(FloatToStrF, Formats) {
    EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffFixed, 15, 2), "1234,50");
    EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffNumber, 15, 2), "1.234,50");
    EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffCurrency, 15, 2), "R$ 1.234,50");
    EXPECT_EQ(FloatToStrF(-1234.5, TFloatFormat::ffCurrency, 15, 2), "-R$ 1.234,50");
    // For ffExponent the first number counts the significant digits (1,2345 has five) and the
    // second the digits of the exponent (003).
    EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffExponent, 5, 3), "1,2345E+003");
    EXPECT_EQ(FloatToStrF(1234.5678, TFloatFormat::ffGeneral, 6, 0), "1234,57");
    EXPECT_EQ(CurrToStr(Currency::FromRaw(125000)), "12,5");
    // Raw -12345000 is -1234.5; the minus sign goes before the currency symbol, not between it and
    // the digits.
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(-12345000), TFloatFormat::ffCurrency, 2), "-R$ 1.234,50");
}

// Width counts characters, not bytes: "ção" takes five bytes in UTF-8 yet still gets two spaces at
// width 5. Zero padding goes after the sign, %x of a negative int shows its 32 bits, and %f
// without a precision writes two decimals. "%1:s" picks an argument by its index from zero, and
// "%*d" takes its width from the argument before the value. A Variant is converted to what the
// specifier needs, so text "12" serves %d and Null gives empty text.
TEST(Format, Specifiers) {
    struct Case {
        // The Format calls run while the table is being built, so an exception from one of them
        // ends the test before the first comparison.
        std::string Actual;
        const char* Expected;
    } cases[] = {
        {Format("%s-%d", "a", 5), "a-5"},
        {Format("%5d|", 42), "   42|"},
        {Format("%-5d|", 42), "42   |"},
        {Format("%05d", 42), "00042"},
        {Format("%05d", -42), "-0042"},
        {Format("%.3d", 7), "007"},
        {Format("%d", -9000000000LL), "-9000000000"},
        {Format("%u", 7u), "7"},
        {Format("%f", 1.5), "1,50"},
        {Format("%.3f", 2.0005), "2,001"},
        {Format("%.0f", 2.5), "3"},
        {Format("%10.2f|", 3.14159), "      3,14|"},
        {Format("%.2f", 5), "5,00"},
        {Format("%.2f", Currency::FromRaw(12345)), "1,23"},
        {Format("%n", 1234567.891), "1.234.567,89"},
        {Format("%m", 1234.5), "R$ 1.234,50"},
        {Format("%e", 1234.5), "1,23450000000000E+003"},
        {Format("%g", 0.5), "0,5"},
        {Format("%x", 255), "FF"},
        {Format("%.4x", 255), "00FF"},
        {Format("%x", -1), "FFFFFFFF"},
        {Format("100%%"), "100%"},
        {Format("%-10s|", "abc"), "abc       |"},
        {Format("%5s|", "ção"), "  ção|"},
        {Format("%.2s", "abcd"), "ab"},
        {Format("%1:s %0:s", "a", "b"), "b a"},
        {Format("%*d", 4, 7), "   7"},
        {Format("%s", std::string("texto")), "texto"},
        {Format("%s|%d|%.1f", Variant("v"), Variant("12"), Variant(2.25)), "v|12|2,3"},
        {Format("[%s]", Null()), "[]"},
        {Format("%.2f", Variant(Currency::FromRaw(12345))), "1,23"},
    };
    for (auto& c : cases) EXPECT_EQ(c.Actual, c.Expected);
}

TEST(Format, BadFormatsRaiseConvertError) {
    try {
        Format("%d", "x");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // A mismatched argument is reported with the one specifier at fault, whereas a missing
        // argument, below, is reported with the whole format string.
        EXPECT_STREQ(e.what(), "Format '%d' invalid or incompatible with argument");
    }
    try {
        Format("%d %d", 1);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "No argument for format '%d %d'");
    }
    // A plain integer is refused for %s; the conversions seen with Variant arguments do not extend
    // to plain ones.
    EXPECT_THROW(Format("%s", 5), EConvertError);
    EXPECT_THROW(Format("%q", 5), EConvertError);
    EXPECT_THROW(Format("abc %"), EConvertError);
}

class FormatDateTimeTest : public testing::Test {
protected:
    // Day, month, minute and second are single digits, so padded and unpadded specifiers give
    // different text; the hour is past noon for the am/pm case, and 45 milliseconds must show as
    // 045.
    TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
};

// "mm" means minutes when it follows an hour ("hh:mm" gives 14:07) and the month elsewhere, even
// in "yyyymmddhhnnss", where it comes after the year. "nn" is minutes in either place. Quoted text
// is copied as it stands, so the d in 'de' is not read as a day.
TEST_F(FormatDateTimeTest, Specifiers) {
    struct Case {
        const char* Format;
        const char* Expected;
    } cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"DD/MM/YYYY", "05/03/2024"},
        {"hh:nn:ss", "14:07:09"},
        {"hh:mm", "14:07"},
        {"h:n:s", "14:7:9"},
        {"yyyy-mm-dd", "2024-03-05"},
        {"dd.mm.yyyy", "05.03.2024"},
        {"dd 'de' mmmm", "05 de março"},
        {"\"dia\" d", "dia 5"},
        {"ddd dddd", "ter terça-feira"},
        {"mmm", "mar"},
        {"zzz", "045"},
        {"hh:nn am/pm", "02:07 pm"},
        {"c", "05/03/2024 14:07:09"},
        {"ddddd", "05/03/2024"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"yyyymmddhhnnss", "20240305140709"},
    };
    for (auto& c : cases) EXPECT_EQ(FormatDateTime(c.Format, dt), c.Expected) << c.Format;
}

TEST_F(FormatDateTimeTest, SeparatorsComeFromTheSettings) {
    TFormatSettings fs;
    fs.DateSeparator = '-';
    fs.TimeSeparator = '.';
    // '/' and ':' in a format stand for the separators of the settings, while '-' and '.' in the
    // table above are copied literally.
    EXPECT_EQ(FormatDateTime("dd/mm hh:nn", dt, fs), "05-03 14.07");
}

TEST_F(FormatDateTimeTest, DateToStrAndDateTimeToStr) {
    EXPECT_EQ(DateToStr(dt), "05/03/2024");
    EXPECT_EQ(TimeToStr(dt), "14:07:09");
    EXPECT_EQ(DateTimeToStr(dt), "05/03/2024 14:07:09");
    // A value at midnight is written without its time part, so this text cannot be told from a
    // date alone.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "05/03/2024");
    // Day zero of TDateTime is 30 December 1899.
    EXPECT_EQ(DateToStr(0), "30/12/1899");
}

TEST(StrToFloat, ReadsTheSettingsDecimalSeparator) {
    EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloat(" -2,25 "), -2.25);
    EXPECT_DOUBLE_EQ(StrToFloat("1e3"), 1000);
    EXPECT_DOUBLE_EQ(StrToFloat("1,5E-2"), 0.015);
    EXPECT_DOUBLE_EQ(StrToFloat("12"), 12);
    EXPECT_DOUBLE_EQ(StrToFloat("0,1"), 0.1);
    try {
        // The full stop is not skipped as a thousands separator, since reading "1.5" as 15 would
        // be a silent error; for the same reason "1.234,5" is in the refused list below.
        StrToFloat("1.5");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'1.5' is not a valid floating point value");
    }
    for (const char* bad : {"", " ", "1.234,5", "abc", "1,5x", "e5", "1e", "--1"})
        EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", -1), -1);
    TFormatSettings us;
    us.DecimalSeparator = '.';
    EXPECT_DOUBLE_EQ(StrToFloat("1.5", us), 1.5);
    // Currency keeps four decimals, so 1.23456 becomes 1.2346, raw 12346. The next line is an
    // exact half of the last place and rounds away from zero to raw -1.
    EXPECT_EQ(StrToCurr("1,23456").Raw(), 12346);
    EXPECT_EQ(StrToCurr("-0,00005").Raw(), -1);
}

TEST(StrToInt, Integers) {
    EXPECT_EQ(StrToInt(" 42"), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    // Hexadecimal is read with either prefix, '$' or "0x".
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToInt("-2147483648"), -2147483648LL);
    EXPECT_EQ(StrToInt64("9223372036854775807"), 9223372036854775807LL);
    try {
        StrToInt("4x");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'4x' is not a valid integer value");
    }
    // One above the 32-bit maximum: StrToInt refuses what does not fit instead of wrapping round,
    // as StrToInt64 does one above its own maximum.
    EXPECT_THROW(StrToInt("2147483648"), EConvertError);
    EXPECT_THROW(StrToInt("1,5"), EConvertError);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToIntDef("", 7), 7);
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
}

class StrToDateTest : public testing::Test {
protected:
    void SetUp() override {
        // With the clock at 1 June 2024, "05/03" is completed to 2024 whatever day the tests run.
        SetClock([] { return EncodeDateTime(2024, 6, 1, 10, 0, 0, 0); });
    }
    // Runs even after a failed assertion, so the fixed clock does not carry over into later tests.
    void TearDown() override { ResetClock(); }
};

TEST_F(StrToDateTest, ReadsDayMonthYear) {
    EXPECT_EQ(StrToDate("05/03/2024"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(StrToDate("5/3/2024"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(StrToDate("5/3/24"), EncodeDate(2024, 3, 5));
    // Two-digit years fall in different centuries: 24 is read as 2024 and 80 as 1980.
    EXPECT_EQ(StrToDate("5/3/80"), EncodeDate(1980, 3, 5));
    EXPECT_EQ(StrToDate("05/03"), EncodeDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 14:07:09"), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
    EXPECT_DOUBLE_EQ(StrToTime("14:07"), EncodeTime(14, 7, 0, 0));
    EXPECT_DOUBLE_EQ(StrToTime("02:07 PM"), EncodeTime(14, 7, 0, 0));
    try {
        // Each field is within its own range, so only a check against the length of the month can
        // refuse this.
        StrToDate("31/02/2024");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'31/02/2024' is not a valid date");
    }
    // The second text is what an unfilled date mask leaves; it is refused, not read as day zero.
    for (const char* bad : {"", "  /  /    ", "2024", "05-03-2024", "05/03/2024x", "32/01/2024"})
        EXPECT_THROW(StrToDate(bad), EConvertError) << bad;
    EXPECT_THROW(StrToTime("25:00"), EConvertError);
    EXPECT_EQ(StrToDateDef("x", -1), -1);
}

TEST_F(StrToDateTest, FollowsTheShortDateFormatOrder) {
    TFormatSettings iso;
    iso.ShortDateFormat = "yyyy/mm/dd";
    EXPECT_EQ(StrToDate("2024/03/05", iso), EncodeDate(2024, 3, 5));
    TFormatSettings us;
    us.ShortDateFormat = "mm/dd/yyyy";
    // The same text under the default order would be 3 May, so this fails if the settings are
    // ignored.
    EXPECT_EQ(StrToDate("03/05/2024", us), EncodeDate(2024, 3, 5));
}

}  // namespace

namespace {

// ---- Whatever the locale of the process --------------------------------------
// A Brazilian desktop puts the C library in its locale (printf writes "1,5",
// strtod stops at a full stop): the module's readers and writers give the
// same as in the C locale.

struct LocaleFreeCase {
    const char* What;
    // Kept as a closure so that the same call can be made again after the locale has changed.
    std::function<std::string()> Run;
    const char* Expected;
};

// std::to_chars does not look at the locale, so a difference between the two passes comes from the
// function under test and not from this helper. It writes no terminator, hence the place kept free
// at the end of the buffer.
std::string Shown(double v) {
    char text[40];
    *std::to_chars(text, text + sizeof text - 1, v).ptr = '\0';
    return text;
}

TEST(NumbersWhateverTheLocale, TheModulesFormsAndTheCFormsHoldUnderABrazilianDesktop) {
    const std::vector<LocaleFreeCase> cases = {
        {"TryStrToFloat 12,5", [] { double v = 0; return TryStrToFloat("12,5", v) ? Shown(v) : "refused"; }, "12.5"},
        {"StrToFloat -0,25", [] { return Shown(StrToFloat("-0,25")); }, "-0.25"},
        {"StrToFloat 1,5E3", [] { return Shown(StrToFloat("1,5E3")); }, "1500"},
        {"StrToFloat 12.5 (not the module's separator)", [] { double v = 0; return TryStrToFloat("12.5", v) ? Shown(v) : "refused"; }, "refused"},
        {"StrToFloatDef 0,1", [] { return Shown(StrToFloatDef("0,1", -1)); }, "0.1"},
        {"Variant text as a number", [] { return Shown(Variant(std::string("2,75")).AsFloat()); }, "2.75"},
        {"StrToCurr 12,3456", [] { return StrToCurr("12,3456").ToString(); }, "12.3456"},
        {"Currency of 1.005", [] { return Currency(1.005).ToString(); }, "1.005"},
        {"FloatToStr 12.5", [] { return FloatToStr(12.5); }, "12,5"},
        {"FormatFloat #,##0.00", [] { return FormatFloat("#,##0.00", 1234.5); }, "1.234,50"},
        {"Format %.2f", [] { return Format("%.2f", 3.14159); }, "3,14"},
    };
    std::vector<std::string> inC;
    for (const auto& c : cases) {
        // The results are stored before the Brazilian locale is set up below; collected later,
        // they would no longer be a C locale reference.
        inC.push_back(c.Run());
        EXPECT_EQ(inC.back(), c.Expected) << c.What << " in the C locale";
    }
    test_support::TBrazilianLocale brazil;
    // A machine without the locale fails the test here, since the second pass would otherwise
    // repeat the first and prove nothing.
    ASSERT_TRUE(brazil.Active()) << test_support::TBrazilianLocale::kMissing;
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].Run(), inC[i]) << cases[i].What << " under pt_BR";
}

}  // namespace
