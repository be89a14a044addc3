// Numbers in program text (SQL, protocols, files): '.' as the decimal
// point whatever the process's locale, as printf writes them in the C
// locale; and the fixed notation the numeric edit writes at any magnitude.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Rtl.h"
#include "tests/rtl/BrazilianLocale.h"

using namespace rtl;

namespace {

TEST(NumbersInProgramText, CFormsReadAndWriteAsPrintfInTheCLocale) {
    struct Case {
        const char* Text;
        bool Ok;
        double Value;
    };
    for (const Case& c : {Case{"1.5", true, 1.5}, Case{"-0.25", true, -0.25}, Case{"+3", true, 3}, Case{".5", true, 0.5},
                          Case{"5.", true, 5}, Case{" 2e3 ", true, 2000}, Case{"1E-400", true, 0}, Case{"1e400", false, 0},
                          Case{"1,5", false, 0}, Case{"0x10", false, 0}, Case{"inf", false, 0}, Case{"nan", false, 0},
                          Case{"", false, 0}, Case{"1.2.3", false, 0}, Case{"-", false, 0}}) {
        double v = -7;
        EXPECT_EQ(TryCTextToFloat(c.Text, v), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(v, c.Value) << c.Text;
        }
    }
    // The digits printf writes in the C locale, and the same under pt_BR.
    std::setlocale(LC_NUMERIC, "C");
    const double values[] = {0.1, 1.0 / 3, 123456789.125, 1e-7, -2.5e300, 1e15, 0.0};
    std::vector<std::pair<std::string, std::string>> printed;
    for (double v : values) {
        char g[64], f[400];
        std::snprintf(g, sizeof g, "%.15g", v);
        std::snprintf(f, sizeof f, "%.4f", v);
        printed.emplace_back(g, f);
    }
    test_support::TBrazilianLocale brazil;
    ASSERT_TRUE(brazil.Active()) << test_support::TBrazilianLocale::kMissing;
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(FloatToCText(values[i]), printed[i].first) << values[i];
        EXPECT_EQ(FloatToCFixed(values[i], 4), printed[i].second) << values[i];
        double back = 0;
        EXPECT_TRUE(TryCTextToFloat(printed[i].first, back)) << printed[i].first;
        EXPECT_EQ(FloatToCText(back), printed[i].first);
    }
    double v = 0;
    EXPECT_TRUE(TryCTextToFloat("31.02", v));
    EXPECT_EQ(v, 31.02);
}

// Fixed notation at every magnitude, with the shortest digits that read
// back as the value.
TEST(FloatToFixed, NeverTurnsToAnExponent) {
    struct Case {
        double Value;
        int Decimals;
        bool Grouped;
        const char* Expected;
    };
    for (const Case& c : {Case{1e15, 2, false, "1000000000000000,00"},
                          Case{1e15, 2, true, "1.000.000.000.000.000,00"},
                          Case{1e15 + 1, 0, false, "1000000000000001"},
                          Case{123456789012345678.0, 2, false, "123456789012345680,00"},
                          Case{1e20, 0, false, "100000000000000000000"},
                          Case{-1234.5, 2, true, "-1.234,50"},
                          Case{2.675, 2, false, "2,68"},
                          Case{0.1 + 0.2, 2, false, "0,30"},
                          Case{1e-7, 2, false, "0,00"},
                          Case{-0.001, 2, false, "0,00"},
                          Case{0, 3, false, "0,000"}}) {
        EXPECT_EQ(FloatToFixed(c.Value, c.Decimals, c.Grouped), c.Expected) << c.Value;
    }
}

}  // namespace
