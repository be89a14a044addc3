// Variant: type codes, Null and Unassigned, conversions with their errors,
// and the loose equality rules.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/rtl/Rtl.h"

using namespace rtl;

namespace {

TEST(Variant, TypeCodes) {
    EXPECT_EQ(Variant().VarType(), varEmpty);
    EXPECT_EQ(Null().VarType(), varNull);
    // The type code follows the C++ type of the argument, so the casts choose it; a bare 1 is an
    // int and gives varInteger.
    EXPECT_EQ(Variant(std::int16_t(1)).VarType(), varSmallint);
    EXPECT_EQ(Variant(1).VarType(), varInteger);
    EXPECT_EQ(Variant(std::int64_t(1)).VarType(), varInt64);
    EXPECT_EQ(Variant(std::uint8_t(1)).VarType(), varByte);
    EXPECT_EQ(Variant(std::uint16_t(1)).VarType(), varWord);
    EXPECT_EQ(Variant(1.5f).VarType(), varSingle);
    EXPECT_EQ(Variant(1.5).VarType(), varDouble);
    EXPECT_EQ(Variant(Currency(1)).VarType(), varCurrency);
    EXPECT_EQ(VarFromDateTime(45000).VarType(), varDate);
    EXPECT_EQ(Variant(true).VarType(), varBoolean);
    EXPECT_EQ(Variant("x").VarType(), varUString);
    // An OLE string keeps its own type code but still counts as a string and reads back the same
    // text.
    Variant ole = Variant::FromOleStr("texto");
    EXPECT_EQ(ole.VarType(), varOleStr);
    EXPECT_TRUE(VarIsStr(ole));
    EXPECT_EQ(ole.AsString(), "texto");
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_FALSE(VarIsNull(Variant()));
    EXPECT_TRUE(VarIsEmpty(Variant()));
    EXPECT_TRUE(VarIsNumeric(Variant(Currency(1))));
    // VarIsNumeric looks at the type, not the content: "1" converts to a number but is not
    // numeric.
    EXPECT_FALSE(VarIsNumeric(Variant("1")));
}

TEST(Variant, NullAndUnassigned) {
    // VarToStr accepts Null and gives an empty text, whereas AsString on Null throws, as checked
    // below. Code that may meet Null needs the function, not the method.
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStr(Variant()), "");
    EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
    // Unassigned, unlike Null, converts quietly to the empty value of the target: 0, "" or False.
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant().AsString(), "");
    EXPECT_FALSE(Variant().AsBoolean());
    try {
        Null().AsInteger();
        // FAIL leaves the test function at once, so the checks after this block would not run.
        FAIL() << "no exception";
    } catch (const EVariantError& e) {
        EXPECT_STREQ(e.what(), "Could not convert variant of type (Null) into type (Integer)");
    }
    EXPECT_THROW(Null().AsString(), EVariantError);
    EXPECT_THROW(Null().AsFloat(), EVariantError);
    EXPECT_THROW(Null().AsDateTime(), EVariantError);
    EXPECT_THROW(Null().AsBoolean(), EVariantError);
    EXPECT_THROW(Null().AsCurrency(), EVariantError);
}

TEST(Variant, ToNumbers) {
    EXPECT_EQ(Variant("12").AsInteger(), 12);
    // Blanks around the digits are ignored.
    EXPECT_EQ(Variant(" 12 ").AsInteger(), 12);
    // The decimal separator in text is the comma; "1.5" with a point is refused further down.
    EXPECT_DOUBLE_EQ(Variant("1,5").AsFloat(), 1.5);
    EXPECT_EQ(Variant("2,5").AsInteger(), 2);  // ties to even
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Other fractions go to the
    // nearest integer, so -2.6 gives -3. Text and Currency follow the same rule.
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(-2.6).AsInteger(), -3);
    EXPECT_EQ(Variant(Currency(2.5)).AsInteger(), 2);
    EXPECT_EQ(Variant(Currency(3.5)).AsInteger(), 4);
    // True is -1 as an integer, not 1 as in C++.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_DOUBLE_EQ(Variant(std::int64_t(1) << 40).AsFloat(), 1099511627776.0);
    // Raw counts ten-thousandths: 1.23456 is 12345.6 of them, rounded to 12346.
    EXPECT_EQ(Variant(1.23456).AsCurrency().Raw(), 12346);
    EXPECT_EQ(Variant("1,23456").AsCurrency().Raw(), 12346);
    try {
        Variant("abc").AsInteger();
        FAIL() << "no exception";
    } catch (const EVariantError& e) {
        EXPECT_STREQ(e.what(), "Could not convert variant of type (UnicodeString) into type (Integer)");
    }
    EXPECT_THROW(Variant("1.5").AsFloat(), EVariantError);
    try {
        // 3e10 is a valid number but exceeds the 32-bit maximum of 2147483647, so the message
        // speaks of overflow, not of a failed conversion. AsInt64 has room for it.
        Variant(3e10).AsInteger();
        FAIL() << "no exception";
    } catch (const EVariantError& e) {
        EXPECT_STREQ(e.what(), "Overflow while converting variant of type (Double) into type (Integer)");
    }
    EXPECT_EQ(Variant(3e10).AsInt64(), 30000000000LL);
}

TEST(Variant, ToStringDateAndBoolean) {
    EXPECT_EQ(Variant(1.5).AsString(), "1,5");
    EXPECT_EQ(Variant(-7).AsString(), "-7");
    EXPECT_EQ(Variant(Currency(12.5)).AsString(), "12,5");
    EXPECT_EQ(Variant(true).AsString(), "True");
    // At midnight only the date is written; any other time here adds hours, minutes and seconds.
    EXPECT_EQ(VarFromDateTime(EncodeDate(2024, 3, 5)).AsString(), "05/03/2024");
    EXPECT_EQ(VarFromDateTime(EncodeDateTime(2024, 3, 5, 8, 30, 0, 0)).AsString(), "05/03/2024 08:30:00");
    EXPECT_EQ(Variant("05/03/2024").AsDateTime(), EncodeDate(2024, 3, 5));
    // The text has the right form, but February has no day 31, so the conversion throws instead of
    // rolling over into March.
    EXPECT_THROW(Variant("31/02/2024").AsDateTime(), EVariantError);
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_FALSE(Variant("False").AsBoolean());
    // Text holding a number is accepted as a Boolean too, and 2 is as true as 1. A word that is
    // neither throws.
    EXPECT_TRUE(Variant("1").AsBoolean());
    EXPECT_TRUE(Variant(2).AsBoolean());
    EXPECT_THROW(Variant("talvez").AsBoolean(), EVariantError);
    EXPECT_EQ(VarAsType(Variant("42"), varInteger).VarType(), varInteger);
    // A byte holds 0 to 255. 300 must raise the error, not wrap round to 44.
    EXPECT_THROW(VarAsType(Variant(300), varByte), EVariantError);
    // The result keeps the requested code varString, although a Variant built from text has
    // varUString.
    EXPECT_EQ(VarAsType(Variant(5), varString).VarType(), varString);
    EXPECT_EQ(VarAsType(Variant(5), varString).AsString(), "5");
}

TEST(Variant, EqualityWithNullRules) {
    // Null equals Null, unlike in SQL, but not 0, an empty text or Unassigned.
    EXPECT_TRUE(Null() == Null());
    EXPECT_FALSE(Null() == Variant(0));
    EXPECT_FALSE(Null() == Variant(""));
    EXPECT_FALSE(Null() == Variant());
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    // Text against a number is compared as a number. That is why "abc" against 1 throws further
    // down instead of being merely unequal.
    EXPECT_TRUE(Variant("1") == Variant(1));
    // Unassigned takes the empty value of the other side's type, so it equals both "" and 0.
    EXPECT_TRUE(Variant() == Variant(""));
    EXPECT_TRUE(Variant() == Variant(0));
    EXPECT_FALSE(Variant("a") == Variant("A"));
    EXPECT_TRUE(Variant(Currency(1.5)) == Variant(1.5));
    EXPECT_TRUE(Variant(1) != Variant(2));
    // The cast to void discards the result, since only the exception matters here.
    EXPECT_THROW((void)(Variant("abc") == Variant(1)), EVariantError);
    // For ordering, Null comes before a value and does not throw.
    EXPECT_EQ(VarCompareValue(Null(), Variant(1)), TVariantRelationship::vrLessThan);
    EXPECT_EQ(VarCompareValue(Variant("b"), Variant("a")), TVariantRelationship::vrGreaterThan);
    // The order is numeric; as text "10" would come before "2".
    EXPECT_EQ(VarCompareValue(Variant(2), Variant(10)), TVariantRelationship::vrLessThan);
}

TEST(Variant, CopiesKeepValueAndType) {
    Variant a("texto");
    Variant b = a;
    // Giving a new value and type to the source must leave the earlier copy with its text.
    a = Variant(5);
    EXPECT_EQ(b.AsString(), "texto");
    EXPECT_EQ(a.AsInteger(), 5);
    Variant c = Null();
    Variant d = c;
    EXPECT_TRUE(d.IsNull());
}

}  // namespace
