// Formatting and parsing of numbers and dates with the module's regional
// settings (Portuguese, Brazil: decimal ',', thousands '.', "dd/mm/yyyy").
// FormatSettings is the one global settings object; the module's start-up
// sets it and every routine here reads it unless given another.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace rtl {

struct TFormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    char ListSeparator = ';';
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::string CurrencyString = "R$";
    // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 2;
    // Delphi's 0..15 negative currency shapes; 9 is "-$ 1".
    int NegCurrFormat = 9;
    int CurrencyDecimals = 2;
    // Two-digit years are read within this many years before now.
    int TwoDigitYearCenturyWindow = 50;
    std::array<std::string, 12> ShortMonthNames{
        "jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
    std::array<std::string, 12> LongMonthNames{
        "janeiro", "fevereiro", "março", "abril", "maio", "junho",
        "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
    std::array<std::string, 7> ShortDayNames{"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    std::array<std::string, 7> LongDayNames{
        "domingo", "segunda-feira", "terça-feira", "quarta-feira",
        "quinta-feira", "sexta-feira", "sábado"};
};

// The global settings (pt-BR defaults above).
extern TFormatSettings FormatSettings;

// ---- Format ----------------------------------------------------------------
class Variant;

// One argument of Format: integer, float, text, currency, pointer or a
// Variant (converted to what its format type asks for; Null and Unassigned
// give "" for %s).
class FormatArg {
public:
    enum class Kind { Int, UInt, Float, Curr, Str, Ptr, Var };
    template <std::integral T>
    FormatArg(T v) {
        if constexpr (std::is_signed_v<T>) { kind_ = Kind::Int; i_ = v; }
        else { kind_ = Kind::UInt; u_ = v; }
    }
    FormatArg(double v) : kind_(Kind::Float), d_(v) {}
    FormatArg(float v) : kind_(Kind::Float), d_(v) {}
    FormatArg(long double v) : kind_(Kind::Float), d_(static_cast<double>(v)) {}
    FormatArg(Currency v) : kind_(Kind::Curr), i_(v.Raw()) {}
    FormatArg(const char* v) : kind_(Kind::Str), s_(v ? v : "") {}
    FormatArg(const std::string& v) : kind_(Kind::Str), s_(v) {}
    FormatArg(std::string_view v) : kind_(Kind::Str), s_(v) {}
    FormatArg(const void* v) : kind_(Kind::Ptr), p_(v) {}
    FormatArg(const Variant& v) : kind_(Kind::Var), v_(&v) {}

    Kind kind() const { return kind_; }
    std::int64_t Int() const { return i_; }
    std::uint64_t UInt() const { return u_; }
    double Float() const { return d_; }
    std::string_view Str() const { return s_; }
    const void* Ptr() const { return p_; }
    const Variant& Var() const { return *v_; }

private:
    Kind kind_;
    union {
        std::int64_t i_;
        std::uint64_t u_;
        double d_;
        const void* p_;
        const Variant* v_;
    };
    std::string_view s_;
};

// Delphi's Format: "%" [index ":"] ["-"] [width] ["." precision] type, with
// width/precision also "*". Types: d u (decimal; precision = minimum digits),
// x (hex, upper case), f e g n m (float; %f %n default to 2 decimals, %m to
// CurrencyDecimals; the decimal separator of the settings), s (text;
// precision = maximum length), p, and %% for a percent sign. A leading 0 in
// the width pads numbers with zeros ("%05d"). A type that does not fit its
// argument raises EConvertError "Format '...' invalid or incompatible with
// argument"; a missing argument "No argument for format '...'".
std::string FormatV(std::string_view fmt, std::initializer_list<FormatArg> args,
                    const TFormatSettings& settings = FormatSettings);
template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    return FormatV(fmt, {FormatArg(args)...});
}
template <typename... Args>
std::string FormatS(const TFormatSettings& settings, std::string_view fmt, const Args&... args) {
    return FormatV(fmt, {FormatArg(args)...}, settings);
}

// ---- Numbers ---------------------------------------------------------------
// Picture masks: '0' digit always shown, '#' digit shown when significant,
// '.' the decimal point (printed as DecimalSeparator), ',' anywhere in the
// integer part turns on thousands grouping, "E+"/"E-" followed by zeros the
// exponent; quoted text ('..' or "..") and any other character are printed
// as they are ('%' does not scale). Up to three ';'-separated sections for
// positive, negative and zero values; an empty negative or zero section uses
// the first, an empty first section gives FloatToStr's form. Rounds half away
// from zero on the value's 15-digit decimal form.
std::string FormatFloat(std::string_view mask, double value,
                        const TFormatSettings& settings = FormatSettings);
std::string FormatCurr(std::string_view mask, Currency value,
                       const TFormatSettings& settings = FormatSettings);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings = FormatSettings);
// Fixed notation at any magnitude, where FloatToStrF turns to an exponent:
// the shortest digits that read back as the value (17 at most), rounded
// half away from zero to `decimals` decimals; thousands separators when
// grouped. 1e15 with 2 decimals is "1000000000000000,00".
std::string FloatToFixed(double value, int decimals, bool grouped = false,
                         const TFormatSettings& settings = FormatSettings);
// Shortest form up to 15 significant digits ("12,5", "1E20", "1,5E-7").
std::string FloatToStr(double value, const TFormatSettings& settings = FormatSettings);
std::string CurrToStr(Currency value, const TFormatSettings& settings = FormatSettings);
std::string CurrToStrF(Currency value, TFloatFormat format, int digits,
                       const TFormatSettings& settings = FormatSettings);

std::string IntToStr(std::int64_t value);
std::string IntToHex(std::int64_t value, int digits = 1);
std::string BoolToStr(bool value, bool useBoolStrs = false);  // "-1"/"0" or "True"/"False"

// Parsing. Leading and trailing blanks are allowed; floats take an optional
// sign, digits with the settings' DecimalSeparator, and an exponent; integers
// also "$" or "0x" hex. Failures raise EConvertError "'x' is not a valid
// floating point value" / "'x' is not a valid integer value".
double StrToFloat(std::string_view s, const TFormatSettings& settings = FormatSettings);
double StrToFloatDef(std::string_view s, double def, const TFormatSettings& settings = FormatSettings);
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& settings = FormatSettings);
// A number as a person types it into a number field: a comma or a full
// stop is the decimal separator; with the settings' DecimalSeparator in the
// text, its ThousandSeparator may group the whole part in threes, and a
// whole number may be grouped so too ("1.234.567"). Blanks around and an
// exponent are allowed. False for a text that is not one number ("1.2.3",
// "1,234.5", "0x5"), so that nothing but the number shown is read.
bool TryTypedStrToFloat(std::string_view s, double& value, const TFormatSettings& settings = FormatSettings);
Currency StrToCurr(std::string_view s, const TFormatSettings& settings = FormatSettings);
Currency StrToCurrDef(std::string_view s, Currency def, const TFormatSettings& settings = FormatSettings);
bool TryStrToCurr(std::string_view s, Currency& value, const TFormatSettings& settings = FormatSettings);
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int def);
bool TryStrToInt(std::string_view s, int& value);
std::int64_t StrToInt64(std::string_view s);
std::int64_t StrToInt64Def(std::string_view s, std::int64_t def);
bool TryStrToInt64(std::string_view s, std::int64_t& value);
bool StrToBool(std::string_view s);  // "True"/"False" (any case) or a number
bool StrToBoolDef(std::string_view s, bool def);
bool TryStrToBool(std::string_view s, bool& value);

// ---- Numbers in program text ---------------------------------------------
// The form SQL, protocols and files carry numbers in: '.' as the decimal
// point and no grouping, whatever locale the process runs in (the C
// library's printf and strtod follow the desktop's: a Brazilian one writes
// and reads "1,5"). Never the module's format settings.
// As printf's "%.*g" (15 digits: what a double carries reliably).
std::string FloatToCText(double value, int precision = 15);
// As printf's "%.*f".
std::string FloatToCFixed(double value, int decimals);
// Reads [sign] digits [. digits] [e [sign] digits], blanks around allowed;
// false for anything else or a value beyond a double (one too small for a
// double reads as 0).
bool TryCTextToFloat(std::string_view text, double& value);

// ---- Dates -----------------------------------------------------------------
// Specifiers (any case): c, d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes
// right after h/hh), yy yyyy, h hh, n nn, s ss, z zzz, t tt, am/pm a/p ampm,
// '/' the DateSeparator, ':' the TimeSeparator, '..' and ".." literal text.
std::string FormatDateTime(std::string_view format, TDateTime dt,
                           const TFormatSettings& settings = FormatSettings);
std::string DateToStr(TDateTime dt, const TFormatSettings& settings = FormatSettings);
std::string TimeToStr(TDateTime dt, const TFormatSettings& settings = FormatSettings);
// Date, then " " and the long time when the value has a time of day.
std::string DateTimeToStr(TDateTime dt, const TFormatSettings& settings = FormatSettings);

// Reads day, month and year in the order of ShortDateFormat, separated by
// DateSeparator; a missing year is this year, a two-digit year falls in the
// window. Failures raise EConvertError "'x' is not a valid date" (time:
// "'x' is not a valid time", both: "'x' is not a valid date and time").
TDateTime StrToDate(std::string_view s, const TFormatSettings& settings = FormatSettings);
TDateTime StrToDateDef(std::string_view s, TDateTime def, const TFormatSettings& settings = FormatSettings);
bool TryStrToDate(std::string_view s, TDateTime& value, const TFormatSettings& settings = FormatSettings);
TDateTime StrToTime(std::string_view s, const TFormatSettings& settings = FormatSettings);
TDateTime StrToTimeDef(std::string_view s, TDateTime def, const TFormatSettings& settings = FormatSettings);
bool TryStrToTime(std::string_view s, TDateTime& value, const TFormatSettings& settings = FormatSettings);
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& settings = FormatSettings);
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def, const TFormatSettings& settings = FormatSettings);
bool TryStrToDateTime(std::string_view s, TDateTime& value, const TFormatSettings& settings = FormatSettings);

}  // namespace rtl
