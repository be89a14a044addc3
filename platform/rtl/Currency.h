// Currency: signed 64-bit fixed point with four decimals (value * 10000),
// exact for sums and differences; products, quotients and conversions from
// double round half away from zero to the fourth decimal.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>

namespace rtl {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    // Whole units.
    template <std::integral T>
    constexpr Currency(T whole) : raw_(static_cast<std::int64_t>(whole) * Scale) {}
    // Rounds half away from zero to four decimals; EOverflow when out of range,
    // EInvalidOp for NaN or infinity.
    Currency(double value);

    static constexpr Currency FromRaw(std::int64_t raw) { Currency c; c.raw_ = raw; return c; }
    static Currency FromInt(std::int64_t whole) { return Currency(whole); }
    static Currency FromDouble(double value) { return Currency(value); }

    constexpr std::int64_t Raw() const { return raw_; }
    double ToDouble() const;
    explicit operator double() const { return ToDouble(); }

    // Rounded to the given number of decimals (0..4), half away from zero.
    Currency Round(int decimals = 2) const;
    // Whole part, fraction dropped.
    std::int64_t Trunc() const { return raw_ / Scale; }

    // Plain decimal text with '.' and only the decimals needed ("12.5", "-3").
    std::string ToString() const;

    Currency operator-() const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    Currency& operator*=(Currency other);
    Currency& operator/=(Currency other);  // EZeroDivide on zero

    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    friend Currency operator*(Currency a, Currency b) { return a *= b; }
    friend Currency operator/(Currency a, Currency b) { return a /= b; }
    friend constexpr bool operator==(Currency a, Currency b) { return a.raw_ == b.raw_; }
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) { return a.raw_ <=> b.raw_; }

private:
    std::int64_t raw_ = 0;
};

}  // namespace rtl
