// Currency: exact four-decimal arithmetic and half-away-from-zero rounding.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"

using namespace rtl;

namespace {

// Checks Currency largely through Raw(), the integer count of ten-thousandths, where a rounding
// slip shows as a whole unit. Many cases come in positive and negative pairs, because ties have to
// move away from zero on both sides. Each test builds its own values, so they run in any order.
TEST(Currency, FromDoubleRoundsHalfAwayFromZero) {
    // 1.00005 is 10000.5 units and becomes 10001, while 1.00004 is 10000.4 and drops to 10000.
    struct Case {
        double Value;
        std::int64_t Raw;
    } cases[] = {
        {0, 0},          {1, 10000},        {0.1, 1000},       {1.00005, 10001},
        {-1.00005, -10001}, {1.00004, 10000}, {2.675, 26750},   {-0.00005, -1},
        {123456.78915, 1234567892},         {1e-9, 0},
    };
    for (auto& c : cases) EXPECT_EQ(Currency(c.Value).Raw(), c.Raw) << c.Value;
}

TEST(Currency, SumsAreExact) {
    Currency sum;
    // A double cannot hold 0.1 exactly, but 1000 raw units can be added a thousand times without
    // drift.
    for (int i = 0; i < 1000; ++i) sum += Currency(0.1);
    EXPECT_EQ(sum, Currency(100));
    EXPECT_EQ(Currency(0.1) + Currency(0.2), Currency(0.3));
    EXPECT_EQ((Currency(5) - Currency(7.5)).Raw(), -25000);
    EXPECT_EQ(-Currency(2), Currency(-2));
    EXPECT_LT(Currency(-1), Currency(0.0001));
}

TEST(Currency, ProductsAndQuotientsRoundToFourDecimals) {
    EXPECT_EQ((Currency(1.2345) * Currency(1.5)).Raw(), 18518);    // 1.85175
    EXPECT_EQ((Currency(-1.2345) * Currency(1.5)).Raw(), -18518);
    EXPECT_EQ((Currency(10) / Currency(3)).Raw(), 33333);
    EXPECT_EQ((Currency(-10) / Currency(3)).Raw(), -33333);
    EXPECT_EQ((Currency(2) / Currency(3)).Raw(), 6667);
    EXPECT_EQ((Currency(-2) / 3).Raw(), -6667);
    // The raw factors multiply to 1e21, beyond 64 bits, although the scaled result of 1e17 fits;
    // the intermediate needs more room.
    EXPECT_EQ((Currency(100000000) * Currency(100000)).Raw(), 10000000000000LL * 10000);
}

TEST(Currency, RoundToDecimals) {
    // 1.0050 is a tie at two decimals and goes up; 1.0049 below falls to 1.
    EXPECT_EQ(Currency::FromRaw(10050).Round(2), Currency(1.01));
    EXPECT_EQ(Currency::FromRaw(-10050).Round(2), Currency(-1.01));
    EXPECT_EQ(Currency::FromRaw(10049).Round(2), Currency(1));
    EXPECT_EQ(Currency::FromRaw(25000).Round(0), Currency(3));
    EXPECT_EQ(Currency::FromRaw(-25000).Round(0), Currency(-3));
    EXPECT_EQ(Currency::FromRaw(12345).Round(4).Raw(), 12345);
}

TEST(Currency, FaultsRaise) {
    EXPECT_THROW(Currency(1) / Currency(0), EZeroDivide);
    // The largest raw value, so adding or doubling must raise instead of wrapping.
    Currency max = Currency::FromRaw(std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW(max + Currency(1), EOverflow);
    EXPECT_THROW(max * Currency(2), EOverflow);
    EXPECT_THROW(Currency(1e300), EOverflow);
    EXPECT_THROW(Currency(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
}

TEST(Currency, Conversions) {
    EXPECT_DOUBLE_EQ(Currency::FromRaw(12345).ToDouble(), 1.2345);
    EXPECT_EQ(Currency::FromRaw(-125000).ToString(), "-12.5");
    EXPECT_EQ(Currency(3).ToString(), "3");
    EXPECT_EQ(Currency::FromRaw(-1).ToString(), "-0.0001");
    // -1.9999 gives -1: the fraction is cut towards zero, not floored to -2.
    EXPECT_EQ(Currency::FromRaw(-19999).Trunc(), -1);
    EXPECT_EQ(Currency::FromInt(7).Raw(), 70000);
}

}  // namespace
