// The XML Schema value classes: exact texts both ways, refusals.
#include <gtest/gtest.h>

#include "platform/soap/Remotable.h"
#include "tests/rtl/BrazilianLocale.h"

namespace {

using namespace soap;

// A good text must come back character for character from the same object, so the fraction's
// digits and the offset are kept. The bad texts cover a month 13, February 29 in a year that is
// not a leap year, a blank in place of the T, and a dot without digits.
TEST(XSValues, DateTimeTexts) {
    const char* good[] = {"2026-12-16T08:30:00", "2026-12-16T08:30:00.125", "2024-02-29T23:59:59Z",
                          "2026-01-01T00:00:00-03:00", "2026-01-01T00:00:00.5+05:30"};
    for (const char* text : good) {
        TXSDateTime v;
        v.XSToNative(text);
        EXPECT_EQ(v.NativeToXS(), text);
    }
    const char* bad[] = {"", "2026-13-01T00:00:00", "2025-02-29T00:00:00", "2026-12-16 08:30:00",
                         "2026-12-16T08:30", "2026-12-16T08:30:00.", "2026-12-16T24:00:00", "2026-12-16T08:30:00+3"};
    for (const char* text : bad) {
        TXSDateTime v;
        EXPECT_THROW(v.XSToNative(text), ESOAPError) << text;
    }
    // The second object gets just the date-time value, not the text, so the 250 milliseconds must
    // survive the conversion and print as ".250".
    TXSDateTime v;
    v.XSToNative("2026-12-16T08:30:00.250");
    TXSDateTime w;
    w.SetAsDateTime(v.AsDateTime());
    EXPECT_EQ(w.NativeToXS(), "2026-12-16T08:30:00.250");
}

// A Brazilian desktop's C locale (Qt sets it) reads "0.250" as 0 with
// strtod: the fraction of a second stays.
TEST(XSValues, DateTimeFractionsHoldUnderABrazilianDesktopLocale) {
    // The locale lasts as long as this object, so it must outlive every conversion below.
    test_support::TBrazilianLocale brazil;
    ASSERT_TRUE(brazil.Active()) << test_support::TBrazilianLocale::kMissing;
    TXSDateTime v;
    v.XSToNative("2026-12-16T08:30:00.250");
    TXSDateTime w;
    w.SetAsDateTime(v.AsDateTime());
    EXPECT_EQ(w.NativeToXS(), "2026-12-16T08:30:00.250");
    EXPECT_EQ(TXSDecimal("-12.50").NativeToXS(), "-12.50");
}

TEST(XSValues, DecimalKeepsItsText) {
    // The longest text has 32 digits, more than a double can hold, so passing through a number
    // would change it.
    for (const char* text : {"0", "-12.50", "+3", "12345678901234567890.000000000001", ".5", "7."}) {
        EXPECT_EQ(TXSDecimal(text).NativeToXS(), text);
    }
    for (const char* text : {"", "1e5", "1,5", "--1", ".", "NaN", " 1"}) {
        EXPECT_THROW(TXSDecimal{text}, ESOAPError) << text;
    }
}

TEST(XSValues, DocumentRefusesDoctypeAndMalformedText) {
    EXPECT_NO_THROW(IXMLDocument("<a><b/></a>"));
    EXPECT_THROW(IXMLDocument("<a>"), ESOAPError);
    // This text is well formed; the document type declaration alone is what gets it refused.
    EXPECT_THROW(IXMLDocument("<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>"), ESOAPError);
}

}  // namespace
