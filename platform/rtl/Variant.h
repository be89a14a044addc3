// Variant: the dynamically typed value the module passes between datasets,
// lookups and routines. Null (no value, as in SQL) differs from Unassigned
// (never set); conversions follow Delphi's rules and raise EVariantError
// when a value cannot become the requested type.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace rtl {

// Type codes, with Delphi's numbers.
using TVarType = std::uint16_t;
constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;   // wide text of the automation kind
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUInt64 = 0x0015;
constexpr TVarType varString = 0x0100;   // 8-bit text
constexpr TVarType varUString = 0x0102;  // Unicode text (the default for strings)

class Variant {
public:
    Variant() = default;  // Unassigned
    Variant(bool value);
    template <std::integral T>
    Variant(T value) { SetIntegral(static_cast<std::int64_t>(value), IntegralType<T>()); }
    Variant(float value);
    Variant(double value);
    Variant(Currency value);
    Variant(const char* value);
    Variant(std::string value);
    Variant(std::string_view value);

    // The same as *this = Variant(value), made in place.
    template <std::integral T>
    void SetInteger(T value) {
        s_.clear();
        SetIntegral(static_cast<std::int64_t>(value), IntegralType<T>());
    }

    static Variant Null();
    static Variant Unassigned() { return Variant(); }
    static Variant FromDateTime(TDateTime value);
    static Variant FromOleStr(std::string value);   // text typed varOleStr

    TVarType VarType() const { return type_; }
    bool IsNull() const { return type_ == varNull; }
    bool IsEmpty() const { return type_ == varEmpty; }
    bool IsClear() const { return type_ == varEmpty; }
    bool IsNumeric() const;   // integer, float or currency (not date, not boolean)
    bool IsOrdinal() const;   // integer kinds and boolean
    bool IsFloat() const;     // single, double, currency
    bool IsStr() const;       // varString, varUString, varOleStr

    // Conversions. Unassigned gives 0 / "" / false; Null raises EVariantError
    // ("Could not convert variant of type (Null) into type (Integer)"), as do
    // strings that are no number/date and values out of the target's range.
    // Float to integer rounds to nearest, ties to even (Delphi's rule);
    // true becomes -1.
    std::int32_t AsInteger() const;
    std::int64_t AsInt64() const;
    // The value of an integer type that AsInt64 gives as it is (any but
    // varUInt64); false for every other type.
    bool ExactInt64(std::int64_t& out) const {
        switch (type_) {
        case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
            out = i_;
            return true;
        default: return false;
        }
    }
    double AsFloat() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    std::string AsString() const;

    explicit operator std::int32_t() const { return AsInteger(); }
    explicit operator double() const { return AsFloat(); }
    explicit operator bool() const { return AsBoolean(); }
    explicit operator std::string() const { return AsString(); }

    // Equality with Delphi's loose rules: Null equals only Null; Unassigned
    // compares as 0 or ""; a string against a number is read as a number.
    friend bool operator==(const Variant& a, const Variant& b);
    friend Variant VarAsType(const Variant& v, TVarType type);

private:
    template <typename T>
    static constexpr TVarType IntegralType() {
        if constexpr (std::is_same_v<T, bool>) return varBoolean;
        else if constexpr (std::is_signed_v<T>) {
            if constexpr (sizeof(T) == 1) return varShortInt;
            else if constexpr (sizeof(T) == 2) return varSmallint;
            else if constexpr (sizeof(T) == 4) return varInteger;
            else return varInt64;
        } else {
            if constexpr (sizeof(T) == 1) return varByte;
            else if constexpr (sizeof(T) == 2) return varWord;
            else if constexpr (sizeof(T) == 4) return varLongWord;
            else return varUInt64;
        }
    }
    void SetIntegral(std::int64_t value, TVarType type) {
        type_ = type;
        i_ = value;
    }

    TVarType type_ = varEmpty;
    union {
        std::int64_t i_ = 0;
        double d_;
    };
    std::string s_;
};

Variant Null();
Variant Unassigned();
Variant VarFromDateTime(TDateTime value);

TVarType VarType(const Variant& v);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsClear(const Variant& v);
bool VarIsNumeric(const Variant& v);
bool VarIsStr(const Variant& v);
bool VarIsType(const Variant& v, TVarType type);
// Null and Unassigned give ""; everything else as AsString().
std::string VarToStr(const Variant& v);
std::string VarToStrDef(const Variant& v, const std::string& def);
TDateTime VarToDateTime(const Variant& v);
// The value converted to another type code; raises EVariantError.
Variant VarAsType(const Variant& v, TVarType type);
std::string VarTypeAsText(TVarType type);

enum class TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };
// Ordering: Null is less than anything else and equal to Null.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);

}  // namespace rtl
