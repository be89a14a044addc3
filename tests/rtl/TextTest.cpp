// Text routines: UTF-16 positions, case mapping for accented letters,
// trimming, replacing, quoting and the Windows-1252 conversion.
#include <gtest/gtest.h>

#include "platform/rtl/Text.h"

using namespace rtl;

namespace {

// Lengths count UTF-16 units, not bytes or code points. The euro sign takes three UTF-8 bytes but
// one unit, while the emoji lies above U+FFFF and needs a surrogate pair, so "a😀" gives 1 + 2 = 3.
TEST(Text, LengthCountsUtf16CodeUnits) {
    EXPECT_EQ(Length(""), 0);
    EXPECT_EQ(Length("ação"), 4);
    EXPECT_EQ(Length("€"), 1);
    EXPECT_EQ(Length("a😀"), 3);
}

TEST(Text, CopyPosDeleteInsert) {
    // Positions start at 1, so the space of "São Paulo" is at 4 and "Paulo" begins at 5. A count
    // that runs past the end is cut there.
    EXPECT_EQ(Copy("São Paulo", 1, 3), "São");
    EXPECT_EQ(Copy("São Paulo", 5, 100), "Paulo");
    // A start below 1 is moved to 1 without shortening the count: from 0 or -5 a count of 2 still
    // gives "ab".
    EXPECT_EQ(Copy("abc", 0, 2), "ab");
    EXPECT_EQ(Copy("abc", -5, 2), "ab");
    EXPECT_EQ(Copy("abc", 4, 1), "");
    EXPECT_EQ(Copy("abc", 2, 0), "");
    EXPECT_EQ(Copy("abc", 2, -1), "");
    // The emoji fills positions 2 and 3, so a count of 2 takes it whole and the "b" after it is
    // found at 4.
    EXPECT_EQ(Copy("a😀b", 2, 2), "😀");
    EXPECT_EQ(Copy("ação", 3), "ão");
    EXPECT_EQ(Pos("Paulo", "São Paulo"), 5);
    EXPECT_EQ(Pos("b", "a😀b"), 4);
    EXPECT_EQ(Pos("x", "abc"), 0);
    // An empty search text gives 0, the same answer as text that is not found.
    EXPECT_EQ(Pos("", "abc"), 0);
    // The search begins at 3, past the "a" at 2, and the result still counts from the start of the
    // string.
    EXPECT_EQ(Pos("a", "banana", 3), 4);
    std::string s = "ação";
    // Delete and Insert change s in place, so the order of these steps matters: each expectation
    // builds on the string the step before left.
    Delete(s, 2, 2);
    EXPECT_EQ(s, "ao");
    Insert("çã", s, 2);
    EXPECT_EQ(s, "ação");
    // A position past the end appends instead of failing.
    Insert("!", s, 99);
    EXPECT_EQ(s, "ação!");
    EXPECT_EQ(RightStr("ação", 2), "ão");
    EXPECT_EQ(LeftStr("ação", 2), "aç");
}

TEST(Text, AnsiCaseCoversLatin1AndPortuguese) {
    // The capital of ÿ (U+00FF) is Ÿ (U+0178), outside Latin-1 and not 0x20 below it. ß has no
    // single capital in this mapping and stays.
    EXPECT_EQ(AnsiUpperCase("ação é ü ñ ÿ ß"), "AÇÃO É Ü Ñ Ÿ ß");
    EXPECT_EQ(AnsiLowerCase("AÇÃO É ÔNIBUS Œ"), "ação é ônibus œ");
    // From à to þ each small letter lies 0x20 above its capital. The exception is 0xF7, the
    // division sign, whose counterpart 0xD7 is the multiplication sign; neither is a letter, and
    // both must come back unchanged below.
    for (char32_t c = 0xE0; c <= 0xFE; ++c) {
        if (c == 0xF7) continue;
        EXPECT_EQ(CharUpper(c), c - 0x20);
        EXPECT_EQ(CharLower(c - 0x20), c);
    }
    EXPECT_EQ(CharUpper(0xF7), 0xF7u);
    EXPECT_EQ(CharLower(0xD7), 0xD7u);
    // Without the Ansi prefix only A to Z change case, which is why SameText tells "JOÃO" from
    // "joão" while AnsiSameText does not.
    EXPECT_EQ(UpperCase("ação"), "AçãO");
    EXPECT_EQ(LowerCase("AÇÃO"), "aÇÃo");
    EXPECT_TRUE(AnsiSameText("JOÃO", "joão"));
    EXPECT_FALSE(SameText("JOÃO", "joão"));
    EXPECT_TRUE(SameText("Joao", "JOAO"));
    // É must sort among the E words. By code point it would follow F, since U+00C9 is greater than
    // U+0046.
    EXPECT_LT(AnsiCompareText("Érica", "Fábio"), 0);
    EXPECT_LT(AnsiCompareText("eduardo", "Érica"), 0);
    EXPECT_EQ(AnsiCompareText("ÉRICA", "érica"), 0);
    // The small letter comes first here, the reverse of byte order, where "A" (0x41) precedes "a"
    // (0x61).
    EXPECT_LT(AnsiCompareStr("a", "A"), 0);
    // The argument order differs: StartsText and EndsStr take the part first, ContainsText takes
    // the whole text first.
    EXPECT_TRUE(StartsText("sÃo", "São Paulo"));
    EXPECT_TRUE(EndsStr("lo", "São Paulo"));
    EXPECT_TRUE(ContainsText("São Paulo", "ÃO P"));
}

TEST(Text, TrimRemovesBlanksAndControls) {
    // Control characters such as 0x01 are trimmed like blanks, but only at the ends; the space
    // inside stays.
    EXPECT_EQ(Trim("\t\r\n ab c \x01"), "ab c");
    EXPECT_EQ(TrimLeft("  ab  "), "ab  ");
    EXPECT_EQ(TrimRight("  ab  "), "  ab");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim("\u00A0a\u00A0"), "\u00A0a\u00A0");  // no-break space is kept
}

TEST(Text, StringReplace) {
    EXPECT_EQ(StringReplace("aXbxc", "x", "-"), "aXb-c");
    EXPECT_EQ(StringReplace("axbxc", "x", "-"), "a-bxc");
    EXPECT_EQ(StringReplace("axbxc", "x", "-", rfReplaceAll), "a-b-c");
    EXPECT_EQ(StringReplace("aXbxc", "x", "-", rfReplaceAll | rfIgnoreCase), "a-b-c");
    EXPECT_EQ(StringReplace("AÇÃO e ação", "ação", "x", rfReplaceAll | rfIgnoreCase), "x e x");
    // Replaced text is not searched again. Each of the three letters becomes two, giving six,
    // where a rescan would never finish.
    EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
    // An empty pattern matches nothing, so the text comes back unchanged even with rfReplaceAll.
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
    EXPECT_EQ(StringReplace("/* Clausula WHERE */", "/* Clausula WHERE */", "WHERE 1=1"), "WHERE 1=1");
}

TEST(Text, QuotingAndBuilding) {
    EXPECT_EQ(QuotedStr("d'água"), "'d''água'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
    EXPECT_EQ(AnsiDequotedStr("'d''água'", '\''), "d'água");
    // Text that does not start with the quote is returned as it is.
    EXPECT_EQ(AnsiDequotedStr("sem", '\''), "sem");
    EXPECT_EQ(StringOfChar(U'é', 3), "ééé");
    EXPECT_EQ(StringOfChar('-', 0), "");
    EXPECT_EQ(StringOfChar('-', -2), "");
    EXPECT_EQ(DupeString("ab", 3), "ababab");
    // Reversal works on characters. Reversing the bytes would break the two-byte ç and ã.
    EXPECT_EQ(ReverseString("ação"), "oãça");
}

TEST(Text, Utf16Conversion) {
    std::string s = "Ação 😀 €";
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s);
    EXPECT_EQ(Utf8ToUtf16("é"), std::u16string(1, u'\u00E9'));
    // A lead byte cut off from its continuation gives one replacement character instead of an
    // error.
    EXPECT_EQ(Utf8ToUtf16("\xC3"), std::u16string(1, u'\uFFFD'));
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one.
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    // 0xC0 cannot start a valid sequence, so each of the two bytes is replaced on its own.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\uFFFD");
}

TEST(Text, Utf32Conversion) {
    struct Case {
        std::u32string_view text;
        std::string_view utf8;
    };
    // The last case holds the edges of the UTF-8 lengths: 0x7F is the last one-byte code, 0x7FF
    // the last of two bytes, 0xFFFF of three and 0x10FFFF of four.
    for (const Case& c : {Case{U"", ""}, Case{U"ASCII line  ", "ASCII line  "}, Case{U"A\u00E7\u00E3o", "Ação"},
                          Case{U"\u20AC 1,00", "€ 1,00"}, Case{U"\U0001F600!", "😀!"},
                          Case{U"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF",
                               "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"}}) {
        EXPECT_EQ(Utf32ToUtf8(c.text), c.utf8);
        EXPECT_EQ(Utf8ToUtf32(c.utf8), c.text);
    }
    // What UTF-8 cannot carry becomes the replacement character.
    const char32_t bad[] = {U'a', char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000), U'b'};
    // The length is given because the array has no terminator.
    EXPECT_EQ(Utf32ToUtf8(std::u32string_view(bad, 5)), "a\uFFFD\uFFFD\uFFFDb");
    EXPECT_EQ(CodePointToUtf8(char32_t(0xD800)), "\uFFFD");
}

TEST(Text, ValidUtf8) {
    // An encoded U+FFFD is valid text in itself, so finding one does not prove that the bytes were
    // bad.
    for (std::string_view good : {std::string_view(""), std::string_view("Ação 😀 €"), std::string_view("\uFFFD"),
                                  std::string_view("\U0010FFFF")})
        EXPECT_TRUE(IsValidUtf8(good)) << good;
    struct Case {
        std::string_view bytes;
        const char* why;
    };
    // The surrogate bytes would decode to U+D800 and the F4 90 form to U+110000, the first value
    // past the Unicode range.
    for (const Case& bad : {Case{"\xE7\xE3o", "Windows-1252 text"}, Case{"a\xC3", "cut at the end"},
                            Case{"\xC3(", "no continuation byte"}, Case{"\xC0\xAF", "overlong 2-byte form"},
                            Case{"\xE0\x80\xAF", "overlong 3-byte form"}, Case{"\xED\xA0\x80", "a surrogate"},
                            Case{"\xF4\x90\x80\x80", "past U+10FFFF"}, Case{"\xF8\x88\x80\x80\x80", "5-byte form"},
                            Case{"\x80", "a lone continuation byte"}})
        EXPECT_FALSE(IsValidUtf8(bad.bytes)) << bad.why;
}

TEST(Text, Windows1252) {
    std::string all;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
    EXPECT_EQ(Length(utf8), 256);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "€");
    EXPECT_EQ(Cp1252ToUtf8("\x9F"), "Ÿ");
    EXPECT_EQ(Cp1252ToUtf8("\x93" "x" "\x94"), "“x”");
    EXPECT_EQ(Cp1252ToUtf8("\xE7\xE3"), "çã");
    // Windows-1252 assigns no character to 0x81. It maps to the code point of the same number,
    // which lets all 256 bytes survive the round trip above.
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\u0081");
    // Runs of ASCII longer than eight bytes between the letters above 0x7F.
    EXPECT_EQ(Cp1252ToUtf8("abcdefgh\xE7ijklmnopq\x80\x80rstuvwxyz12345\xFF"), "abcdefghçijklmnopq€€rstuvwxyz12345ÿ");
    // Converting the bytes twice in a row must give exactly double the size, so where a byte falls
    // in the input must not matter.
    EXPECT_EQ(Cp1252ToUtf8(all + all).size(), 2 * utf8.size());
    // A character without a Windows-1252 byte becomes one question mark, also the emoji, although
    // it is two UTF-16 units.
    EXPECT_EQ(Utf8ToCp1252("€ 😀 ç Ā"), "\x80 ? \xE7 ?");
}

}  // namespace
