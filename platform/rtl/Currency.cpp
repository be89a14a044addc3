// Currency arithmetic on the raw value (units of 1/10000), with 128-bit
// intermediates for products and quotients and half-away-from-zero rounding.
#include "platform/rtl/Currency.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/rtl/Exceptions.h"

namespace rtl {
namespace {

using Int128 = __int128;

// Brings a 128-bit result back to the 64-bit raw value. The operators compute in Int128 first, so
// an overflow is seen here and raised instead of wrapping.
std::int64_t Checked(Int128 v) {
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw EOverflow("Floating point overflow");
    return static_cast<std::int64_t>(v);
}

// num / den rounded half away from zero.
Int128 DivRound(Int128 num, Int128 den) {
    // The sign is set apart and magnitudes divided, since C++ division truncates toward zero. With
    // den 10000, 25000 leaves 5000, whose double reaches 10000, so 2 becomes 3; -25000 gives -3.
    // den must not be zero.
    bool negative = (num < 0) != (den < 0);
    Int128 n = num < 0 ? -num : num;
    Int128 d = den < 0 ? -den : den;
    Int128 q = n / d;
    if ((n % d) * 2 >= d) ++q;
    return negative ? -q : q;
}

}  // namespace

Currency::Currency(double value) {
    // Without this test "inf" or "nan" would hold no digits for the loop below and come out as
    // zero.
    if (!std::isfinite(value)) throw EInvalidOp("Invalid floating point operation");
    // Read the value through its 15 significant digits, so that 1.005 is
    // 1.005 and not 1.00499999...; then round to four decimals.
    char buffer[64];
    *std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 14).ptr = '\0';
    // buffer: [-]d.dddddddddddddde[+-]xx
    const char* p = buffer;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    Int128 mantissa = 0;
    // Gathers the 15 digits without the point: 1.005 gives 100500000000000 with exponent 0, so
    // shift is -10 and the division by 10^10 leaves raw 10050.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + (*p - '0');
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // value = mantissa * 10^(exponent - 14); raw = value * 10^4.
    int shift = exponent - 14 + 4;
    if (shift > 0) {
        // The mantissa is below 10^15, so up to 20 more digits fit in 128 bits; a larger shift is
        // far beyond the 64-bit range anyway.
        if (shift > 20) throw EOverflow("Floating point overflow");
        for (int i = 0; i < shift; ++i) mantissa *= 10;
    } else if (shift < 0) {
        // Here the divisor would exceed 10^20 against a mantissa below 10^15, so the quotient
        // rounds to zero.
        if (shift < -20) {
            mantissa = 0;
        } else {
            Int128 div = 1;
            for (int i = 0; i < -shift; ++i) div *= 10;
            mantissa = DivRound(mantissa, div);
        }
    }
    raw_ = Checked(negative ? -mantissa : mantissa);
}

double Currency::ToDouble() const { return static_cast<double>(raw_) / Scale; }

Currency Currency::Round(int decimals) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    std::int64_t unit = 1;
    // For two decimals unit is 100: raw 12350 (1.235) becomes 124 units, raw 12400 (1.24).
    for (int i = decimals; i < 4; ++i) unit *= 10;
    return FromRaw(Checked(DivRound(raw_, unit) * unit));
}

std::string Currency::ToString() const {
    // Widened before the sign is dropped, because the lowest 64-bit value has no positive
    // counterpart.
    Int128 v = raw_;
    bool negative = v < 0;
    if (negative) v = -v;
    std::int64_t whole = static_cast<std::int64_t>(v / Scale);
    int frac = static_cast<int>(v % Scale);
    std::string s = std::to_string(static_cast<unsigned long long>(whole));
    if (frac != 0) {
        char digits[8];
        // Padded to four digits so that a frac of 500 reads "0500" and prints as .05, not .5.
        std::snprintf(digits, sizeof digits, "%04d", frac);
        std::string f(digits);
        while (!f.empty() && f.back() == '0') f.pop_back();
        s += "." + f;
    }
    return negative ? "-" + s : s;
}

Currency Currency::operator-() const { return FromRaw(Checked(-static_cast<Int128>(raw_))); }

Currency& Currency::operator+=(Currency other) {
    raw_ = Checked(static_cast<Int128>(raw_) + other.raw_);
    return *this;
}

Currency& Currency::operator-=(Currency other) {
    raw_ = Checked(static_cast<Int128>(raw_) - other.raw_);
    return *this;
}

Currency& Currency::operator*=(Currency other) {
    // The product carries Scale twice, so one is divided out: 1.5 * 2.5 is 15000 * 25000 / 10000 =
    // 37500, or 3.75.
    raw_ = Checked(DivRound(static_cast<Int128>(raw_) * other.raw_, Scale));
    return *this;
}

Currency& Currency::operator/=(Currency other) {
    if (other.raw_ == 0) throw EZeroDivide("Floating point division by zero");
    // Scaling the dividend first keeps the four decimals: 1 / 3 is 10000 * 10000 / 30000, raw
    // 3333.
    raw_ = Checked(DivRound(static_cast<Int128>(raw_) * Scale, other.raw_));
    return *this;
}

}  // namespace rtl
