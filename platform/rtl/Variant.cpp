// Variant storage and conversions, with Delphi's rules for Null and
// Unassigned and EVariantError on values that do not convert.
#include "platform/rtl/Variant.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

namespace rtl {
namespace {

// Stores a value with a type tag and converts it on request, throwing EVariantError when the value
// does not fit. Integers, Booleans and raw Currency amounts live in i_, floating values and dates
// in d_, and text in s_, so type_ must be consulted before one of them is read. The As methods do
// the conversions; VarAsType builds on them and adds the range checks of the narrower integers.
// Comparison picks a common form for both operands, and the free functions at the end mostly
// forward to the members.
bool IsIntegerType(TVarType t) {
    switch (t) {
        case varSmallint: case varInteger: case varShortInt: case varByte:
        case varWord: case varLongWord: case varInt64: case varUInt64:
            return true;
        default:
            return false;
    }
}

bool IsStringType(TVarType t) { return t == varString || t == varUString || t == varOleStr; }

// Being noreturn, this and OverflowError can end a case or a function that returns a value without
// a return after them.
[[noreturn]] void CastError(TVarType from, TVarType to) {
    throw EVariantError("Could not convert variant of type (" + VarTypeAsText(from) +
                        ") into type (" + VarTypeAsText(to) + ")");
}

[[noreturn]] void OverflowError(TVarType from, TVarType to) {
    throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(from) +
                        ") into type (" + VarTypeAsText(to) + ")");
}

// Nearest integer, ties to even, with a range check.
std::int64_t RoundToInt64(double d, TVarType from, TVarType to) {
    // Infinities and NaN must go first: NaN would pass both range comparisons below, and
    // converting it to an integer is undefined.
    if (!std::isfinite(d)) OverflowError(from, to);
    double r = std::nearbyint(d);
    // A tie is settled by rounding half the value and doubling it: 2.5 gives 2 * nearbyint(1.25) =
    // 2, and 3.5 gives 2 * nearbyint(1.75) = 4.
    if (std::fabs(r - d) == 0.5) r = 2.0 * std::nearbyint(d / 2.0);
    // The upper bound is 2^63, one more than the largest int64, so it is excluded; -2^63 itself
    // fits and is let through.
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0) OverflowError(from, to);
    return static_cast<std::int64_t>(r);
}

}  // namespace

Variant::Variant(bool value) : type_(varBoolean) { i_ = value ? 1 : 0; }
Variant::Variant(float value) : type_(varSingle) { d_ = value; }
Variant::Variant(double value) : type_(varDouble) { d_ = value; }
// Keeps the scaled integer, so the amount is stored exactly; readers must rebuild it with FromRaw.
Variant::Variant(Currency value) : type_(varCurrency) { i_ = value.Raw(); }
// A null pointer becomes "". Without this overload a string literal would choose the bool
// constructor, because a pointer converts to bool ahead of a class conversion.
Variant::Variant(const char* value) : type_(varUString), s_(value ? value : "") { i_ = 0; }
Variant::Variant(std::string value) : type_(varUString), s_(std::move(value)) { i_ = 0; }
Variant::Variant(std::string_view value) : type_(varUString), s_(value) { i_ = 0; }

Variant Variant::Null() {
    Variant v;
    v.type_ = varNull;
    return v;
}

// Built as a plain number and then retagged, so the value sits in d_, where the varDate cases read
// it.
Variant Variant::FromDateTime(TDateTime value) {
    Variant v(value);
    v.type_ = varDate;
    return v;
}

// The same retagging for text: s_ holds the string and type_ alone sets it apart from varUString.
Variant Variant::FromOleStr(std::string value) {
    Variant v(std::move(value));
    v.type_ = varOleStr;
    return v;
}

// Booleans and dates do not count as numeric, although the As methods convert them to numbers.
bool Variant::IsNumeric() const {
    return IsIntegerType(type_) || type_ == varSingle || type_ == varDouble || type_ == varCurrency;
}

bool Variant::IsOrdinal() const { return IsIntegerType(type_) || type_ == varBoolean; }

bool Variant::IsFloat() const {
    return type_ == varSingle || type_ == varDouble || type_ == varCurrency;
}

bool Variant::IsStr() const { return IsStringType(type_); }

std::int64_t Variant::AsInt64() const {
    switch (type_) {
        case varEmpty: return 0;
        // True converts to -1, not to the 1 kept in i_; AsFloat does the same.
        case varBoolean: return i_ ? -1 : 0;
        case varUInt64:
            // The unsigned value is kept as a bit pattern in i_, so it is compared as unsigned;
            // beyond the int64 maximum it would read as negative.
            if (static_cast<std::uint64_t>(i_) > static_cast<std::uint64_t>(
                                                     std::numeric_limits<std::int64_t>::max()))
                OverflowError(type_, varInt64);
            return i_;
        case varSingle: case varDouble: case varDate:
            return RoundToInt64(d_, type_, varInt64);
        case varCurrency: {
            // Raw value / 10000, ties to even.
            std::int64_t q = i_ / Currency::Scale, r = i_ % Currency::Scale;
            std::int64_t twice = 2 * (r < 0 ? -r : r);
            if (twice > Currency::Scale || (twice == Currency::Scale && (q % 2 != 0)))
                q += i_ < 0 ? -1 : 1;
            return q;
        }
        case varString: case varUString: case varOleStr: {
            std::int64_t v;
            // The integer parse comes first so that long numbers keep digits a double would lose.
            // Text such as "2.5" goes on to the float parse and rounds to 2.
            if (TryStrToInt64(s_, v)) return v;
            double d;
            if (TryStrToFloat(s_, d)) return RoundToInt64(d, type_, varInt64);
            CastError(type_, varInt64);
        }
        default:
            // Integer types not named above are caught here; Null and unknown types end in the
            // cast error.
            if (IsIntegerType(type_)) return i_;
            CastError(type_, varInt64);
    }
}

std::int32_t Variant::AsInteger() const {
    std::int64_t v;
    // AsInt64 would name Int64 in its message. Null and text that fail there are reported as a
    // cast to Integer, other types as an overflow; the int32 range is checked separately below.
    try {
        v = AsInt64();
    } catch (const EVariantError&) {
        // Report the conversion with the type asked for.
        if (type_ == varNull || IsStringType(type_)) CastError(type_, varInteger);
        OverflowError(type_, varInteger);
    }
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        OverflowError(type_, varInteger);
    return static_cast<std::int32_t>(v);
}

double Variant::AsFloat() const {
    switch (type_) {
        case varEmpty: return 0;
        case varBoolean: return i_ ? -1 : 0;
        case varSingle: case varDouble: case varDate: return d_;
        case varCurrency: return Currency::FromRaw(i_).ToDouble();
        case varUInt64: return static_cast<double>(static_cast<std::uint64_t>(i_));
        case varString: case varUString: case varOleStr: {
            double d;
            if (TryStrToFloat(s_, d)) return d;
            CastError(type_, varDouble);
        }
        // varUInt64 has its own case above because this cast would read its upper half as
        // negative.
        default:
            if (IsIntegerType(type_)) return static_cast<double>(i_);
            CastError(type_, varDouble);
    }
}

Currency Variant::AsCurrency() const {
    switch (type_) {
        case varEmpty: return Currency();
        case varCurrency: return Currency::FromRaw(i_);
        case varString: case varUString: case varOleStr: {
            Currency c;
            if (TryStrToCurr(s_, c)) return c;
            CastError(type_, varCurrency);
        }
        case varNull:
            CastError(type_, varCurrency);
        default:
            if (IsIntegerType(type_) || type_ == varBoolean) {
                std::int64_t v = AsInt64();
                // Currency multiplies by Scale, so the limit is the int64 range divided by it:
                // whole amounts past 922337203685477 in either direction are refused before they
                // can overflow.
                if (v > std::numeric_limits<std::int64_t>::max() / Currency::Scale ||
                    v < std::numeric_limits<std::int64_t>::min() / Currency::Scale)
                    OverflowError(type_, varCurrency);
                return Currency(v);
            }
            // The floating types and dates arrive here, and a math error from the Currency
            // constructor is turned into the EVariantError that callers of a Variant expect.
            try {
                return Currency(d_);
            } catch (const EMathError&) {
                OverflowError(type_, varCurrency);
            }
    }
}

TDateTime Variant::AsDateTime() const {
    if (IsStringType(type_)) {
        TDateTime dt;
        if (TryStrToDateTime(s_, dt)) return dt;
        CastError(type_, varDate);
    }
    if (type_ == varNull) CastError(type_, varDate);
    // A number is taken as the date value itself, and Unassigned becomes 0 through AsFloat.
    return AsFloat();
}

bool Variant::AsBoolean() const {
    switch (type_) {
        case varEmpty: return false;
        case varNull: CastError(type_, varBoolean);
        case varSingle: case varDouble: case varDate: return d_ != 0;
        case varString: case varUString: case varOleStr: {
            bool b;
            if (TryStrToBool(s_, b)) return b;
            CastError(type_, varBoolean);
        }
        // Covers integers, Booleans and Currency alike. A Currency is tested on its raw value, so
        // 0.0001, raw 1, is true.
        default: return i_ != 0;
    }
}

std::string Variant::AsString() const {
    switch (type_) {
        case varEmpty: return {};
        case varNull: CastError(type_, varUString);
        case varBoolean: return i_ ? "True" : "False";
        // A Single is held widened in d_, and more than seven digits would show the widening: 0.1
        // would come out as 0.100000001490116.
        case varSingle: return FloatToStrF(d_, TFloatFormat::ffGeneral, 7, 0);
        case varDouble: return FloatToStr(d_);
        case varDate: return DateTimeToStr(d_);
        case varCurrency: return CurrToStr(Currency::FromRaw(i_));
        case varUInt64: return std::to_string(static_cast<std::uint64_t>(i_));
        case varString: case varUString: case varOleStr: return s_;
        default:
            if (IsIntegerType(type_)) return IntToStr(i_);
            CastError(type_, varUString);
    }
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
    using R = TVariantRelationship;
    TVarType ta = a.VarType(), tb = b.VarType();
    // Null equals Null and sorts before everything else. It must be settled first, because the
    // conversions below throw on it.
    if (ta == varNull || tb == varNull) {
        if (ta == tb) return R::vrEqual;
        return ta == varNull ? R::vrLessThan : R::vrGreaterThan;
    }
    auto order = [](auto x, auto y) {
        return x < y ? R::vrLessThan : (y < x ? R::vrGreaterThan : R::vrEqual);
    };
    if (ta == varEmpty && tb == varEmpty) return R::vrEqual;
    // Unassigned counts as text here and as an integer further down, so it compares as "" with a
    // string and as 0 with a number.
    bool sa = IsStringType(ta) || ta == varEmpty, sb = IsStringType(tb) || tb == varEmpty;
    if (sa && sb) {
        int c = CompareStr(a.AsString(), b.AsString());
        return c < 0 ? R::vrLessThan : (c > 0 ? R::vrGreaterThan : R::vrEqual);
    }
    // Two Currency values are compared as Currency, without the rounding that going through double
    // can bring.
    if (ta == varCurrency && tb == varCurrency) return order(a.AsCurrency(), b.AsCurrency());
    bool ia = IsIntegerType(ta) || ta == varBoolean || ta == varEmpty;
    bool ib = IsIntegerType(tb) || tb == varBoolean || tb == varEmpty;
    // UInt64 is kept out because AsInt64 throws on its upper half; such pairs are compared as
    // doubles.
    if (ia && ib && ta != varUInt64 && tb != varUInt64) return order(a.AsInt64(), b.AsInt64());
    // Mixed pairs end here, also text against a number: "10" equals 10, while text that is not a
    // number throws EVariantError.
    return order(a.AsFloat(), b.AsFloat());
}

// Two strings are compared in place, byte for byte and whatever their string type, which spares
// the copies and the UTF-16 conversion of VarCompareValue. Other pairs follow its rules, so this
// operator can throw too.
bool operator==(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    if (IsStringType(a.VarType()) && IsStringType(b.VarType())) return a.s_ == b.s_;
    return VarCompareValue(a, b) == TVariantRelationship::vrEqual;
}

Variant Null() { return Variant::Null(); }
Variant Unassigned() { return Variant(); }
Variant VarFromDateTime(TDateTime value) { return Variant::FromDateTime(value); }
TVarType VarType(const Variant& v) { return v.VarType(); }
bool VarIsNull(const Variant& v) { return v.IsNull(); }
bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
bool VarIsClear(const Variant& v) { return v.IsClear(); }
bool VarIsNumeric(const Variant& v) { return v.IsNumeric(); }
bool VarIsStr(const Variant& v) { return v.IsStr(); }
bool VarIsType(const Variant& v, TVarType type) { return v.VarType() == type; }

std::string VarToStr(const Variant& v) { return VarToStrDef(v, ""); }

std::string VarToStrDef(const Variant& v, const std::string& def) {
    // Null has to be caught before AsString, which throws on it; Unassigned would give "" there,
    // but def takes its place.
    return v.IsNull() || v.IsEmpty() ? def : v.AsString();
}

TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }

Variant VarAsType(const Variant& v, TVarType type) {
    // Returning early keeps a value of the right type exact, for instance a UInt64 beyond the
    // int64 range, which the conversion below would refuse.
    if (v.VarType() == type) return v;
    switch (type) {
        // Asking for Empty or Null drops the value and does not fail, whatever v holds.
        case varEmpty: return Variant();
        case varNull: return Null();
        case varSmallint: {
            // AsInteger rounds and checks the int32 range, so what remains is the narrower range:
            // 40000 passes there and overflows here. The check must come before the cast, which
            // would wrap silently.
            std::int32_t i = v.AsInteger();
            if (i < -32768 || i > 32767) OverflowError(v.VarType(), type);
            return Variant(static_cast<std::int16_t>(i));
        }
        case varShortInt: {
            std::int32_t i = v.AsInteger();
            if (i < -128 || i > 127) OverflowError(v.VarType(), type);
            return Variant(static_cast<std::int8_t>(i));
        }
        case varByte: {
            std::int32_t i = v.AsInteger();
            if (i < 0 || i > 255) OverflowError(v.VarType(), type);
            return Variant(static_cast<std::uint8_t>(i));
        }
        case varWord: {
            std::int32_t i = v.AsInteger();
            if (i < 0 || i > 65535) OverflowError(v.VarType(), type);
            return Variant(static_cast<std::uint16_t>(i));
        }
        case varLongWord: {
            // Goes through int64 because the upper half of the range, such as 3000000000, does not
            // fit AsInteger.
            std::int64_t i = v.AsInt64();
            if (i < 0 || i > 0xFFFFFFFFLL) OverflowError(v.VarType(), type);
            return Variant(static_cast<std::uint32_t>(i));
        }
        case varInteger: return Variant(v.AsInteger());
        case varInt64: return Variant(v.AsInt64());
        case varUInt64: {
            std::int64_t i = v.AsInt64();
            if (i < 0) OverflowError(v.VarType(), type);
            return Variant(static_cast<std::uint64_t>(i));
        }
        case varSingle: return Variant(static_cast<float>(v.AsFloat()));
        case varDouble: return Variant(v.AsFloat());
        case varCurrency: return Variant(v.AsCurrency());
        case varDate: return Variant::FromDateTime(v.AsDateTime());
        case varBoolean: return Variant(v.AsBoolean());
        case varString: case varUString: {
            // Checked here so that the message names the type asked for; AsString would name
            // varUString.
            if (v.IsNull()) CastError(varNull, type);
            Variant s(v.AsString());
            // The constructor tags text as varUString, so the tag is set afterwards for varString
            // to come out right.
            s.type_ = type;
            return s;
        }
        case varOleStr: {
            if (v.IsNull()) CastError(varNull, type);
            return Variant::FromOleStr(v.AsString());
        }
        default:
            CastError(v.VarType(), type);
    }
}

// The error helpers call this while building their messages, so an unknown type gets a name
// instead of an exception.
std::string VarTypeAsText(TVarType type) {
    switch (type) {
        case varEmpty: return "Empty";
        case varNull: return "Null";
        case varSmallint: return "Smallint";
        case varInteger: return "Integer";
        case varSingle: return "Single";
        case varDouble: return "Double";
        case varCurrency: return "Currency";
        case varDate: return "Date";
        case varOleStr: return "OleStr";
        case varBoolean: return "Boolean";
        case varShortInt: return "ShortInt";
        case varByte: return "Byte";
        case varWord: return "Word";
        case varLongWord: return "LongWord";
        case varInt64: return "Int64";
        case varUInt64: return "UInt64";
        case varString: return "String";
        case varUString: return "UnicodeString";
        default: return "Unknown";
    }
}

}  // namespace rtl
