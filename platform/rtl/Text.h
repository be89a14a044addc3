// Text routines on UTF-8 std::string with Delphi's semantics: positions and
// lengths count UTF-16 code units from 1, case mapping covers accented
// letters, and Windows-1252 files of older peers convert to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// ---- Encodings ---------------------------------------------------------------
// Malformed UTF-8 bytes and unpaired surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
std::u32string Utf8ToUtf32(std::string_view s);
std::string Utf32ToUtf8(std::u32string_view s);
std::string CodePointToUtf8(char32_t c);
// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF), as a file in another encoding seldom is.
bool IsValidUtf8(std::string_view s);
// Windows-1252: every byte has a character (0x81, 0x8D, 0x8F, 0x90, 0x9D map
// to the C1 control of the same number); characters without a byte become '?'.
std::string Cp1252ToUtf8(std::string_view s);
// The same written at out, which has room for three bytes a byte of s; the bytes written.
std::size_t Cp1252ToUtf8(std::string_view s, char* out);
std::string Utf8ToCp1252(std::string_view s);

// ---- Positions in UTF-16 code units, 1-based ---------------------------------
int Length(std::string_view s);
// Count characters from index; index < 1 counts from 1, a count past the end
// stops at the end, count <= 0 gives "".
std::string Copy(std::string_view s, int index, int count);
std::string Copy(std::string_view s, int index);  // to the end
// Position of sub in s (from offset), 0 when absent or sub is empty.
int Pos(std::string_view sub, std::string_view s, int offset = 1);
int PosEx(std::string_view sub, std::string_view s, int offset = 1);
void Delete(std::string& s, int index, int count);
void Insert(std::string_view source, std::string& s, int index);
std::string LeftStr(std::string_view s, int count);
std::string RightStr(std::string_view s, int count);
std::string MidStr(std::string_view s, int start, int count);

// ---- Case ------------------------------------------------------------------------
// Ansi*: every letter with a one-to-one case pair (Latin-1, Latin Extended-A,
// Greek, Cyrillic); UpperCase/LowerCase: ASCII letters only.
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
char32_t CharUpper(char32_t c);
char32_t CharLower(char32_t c);

// Comparisons: < 0, 0, > 0. CompareStr/CompareText compare code units
// (Text ignoring ASCII case); the Ansi forms order accented letters next to
// their base letter and ignore case (Text) or put lower before upper (Str).
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
bool SameStr(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// Whether the text is ASCII only (a byte to a character).
bool IsAscii(std::string_view s);
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameStr(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
bool StartsStr(std::string_view sub, std::string_view s);
bool EndsStr(std::string_view sub, std::string_view s);
bool StartsText(std::string_view sub, std::string_view s);
bool EndsText(std::string_view sub, std::string_view s);
bool ContainsStr(std::string_view s, std::string_view sub);
bool ContainsText(std::string_view s, std::string_view sub);

// ---- Trimming and building -------------------------------------------------------
// Remove characters <= U+0020 (blanks and control characters).
std::string Trim(std::string_view s);
// What Trim keeps, viewed in place.
std::string_view TrimmedView(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

enum TReplaceFlag : unsigned { rfReplaceAll = 1u, rfIgnoreCase = 2u };
using TReplaceFlags = unsigned;
// Replaces the first (or every, rfReplaceAll) occurrence of oldPattern;
// rfIgnoreCase matches with AnsiUpperCase's rules.
std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags = 0);

// 'text' with inner quotes doubled.
std::string QuotedStr(std::string_view s);
std::string AnsiQuotedStr(std::string_view s, char quote);
// The reverse: text between quote chars with doubled quotes made single;
// text that does not start with the quote is returned as it is.
std::string AnsiDequotedStr(std::string_view s, char quote);

std::string StringOfChar(char32_t c, int count);
std::string StringOfChar(char c, int count);
std::string DupeString(std::string_view s, int count);
std::string ReverseString(std::string_view s);  // by character

}  // namespace rtl
