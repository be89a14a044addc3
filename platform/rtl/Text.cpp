// Text routines: UTF-8 <-> UTF-16/UTF-32, Windows-1252, positions counted in
// UTF-16 code units, case mapping and comparisons, trimming and replacing.
#include "platform/rtl/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace rtl {
namespace {

// Converts text between UTF-8, UTF-16, UTF-32 and Windows-1252, and builds editing, case,
// comparison, trimming and quoting routines on those conversions. UTF-8 input is decoded by
// DecodeUtf8, and code points are written back through Encodable and PutUtf8. Routines that take
// positions widen the text to UTF-16, work on code units and convert back, with shortcuts in
// Length and Copy for ASCII. Case-insensitive searches fold with CharUpper, while trimming and the
// plain Str matches stay on the bytes. The functions share no mutable state and need no order of
// calls.
constexpr char32_t Replacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; malformed input gives U+FFFD
// and consumes one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte gives the number of continuation bytes, its own payload bits and the smallest
    // value that length may carry. For C3 A9, extra is 1 and cp starts at 3; the loop makes it 3
    // << 6 | 0x29 = 0xE9, which passes min 0x80.
    int extra;
    char32_t cp;
    char32_t min;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; min = 0x10000; }
    else { ++i; return Replacement; }
    // The last continuation byte sits at i + extra, so that index must lie inside s. This check
    // lets the loop read without testing the end again.
    if (i + extra >= s.size()) { ++i; return Replacement; }
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        // Skipping just the lead byte lets the byte that broke the sequence be read again as a
        // start: C3 followed by 'A' gives U+FFFD and then 'A'.
        if ((cc & 0xC0) != 0x80) { ++i; return Replacement; }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The value can be judged once it is assembled: C0 80 comes to 0, below min 0x80, and is
    // refused as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++i; return Replacement; }
    i += extra + 1;
    return cp;
}

// A code point that UTF-8 cannot carry (a surrogate, past U+10FFFF) is
// written as the replacement character.
char32_t Encodable(char32_t c) { return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? Replacement : c; }

// The limits must match the branches of PutUtf8, because Utf32ToUtf8 sizes its buffer here and
// fills it there.
std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes an encodable code point at p; returns the end of what it wrote.
char* PutUtf8(char* p, char32_t c) {
    // The caller provides room for up to four bytes and a code point already passed through
    // Encodable. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82
    // AC.
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Four bytes hold the longest sequence PutUtf8 writes; the end it returns closes the range to
    // append.
    char bytes[4];
    out.append(bytes, PutUtf8(bytes, Encodable(c)));
}

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes keep their C1 code.
constexpr char32_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Base letter of an accented Latin letter, for collation; 0 when none.
char32_t BaseLetter(char32_t c) {
    // The position is the code point less 0xC0, so the string must keep its 64 entries: U+00E9 is
    // entry 41, 'e'. The star and the slash fill the places of the multiplication and division
    // signs.
    static const char* const latin1 =
        // 0xC0..0xFF
        "AAAAAAACEEEEIIII" "DNOOOOO*OUUUUYTs" "aaaaaaaceeeeiiii" "dnooooo/ouuuuyty";
    if (c >= 0xC0 && c <= 0xFF) {
        char b = latin1[c - 0xC0];
        if (b == '*' || b == '/') return 0;
        return static_cast<unsigned char>(b);
    }
    return 0;
}

// CharUpper maps one code point to one, so the result has as many code points as the decoded text.
// Folding upwards also makes both small sigmas equal, since both become U+03A3.
std::u32string Fold(std::string_view s) {
    std::u32string u = Utf8ToUtf32(s);
    for (auto& c : u) c = CharUpper(c);
    return u;
}

// Compares instead of subtracting, because the unsigned types passed here would wrap.
template <typename T>
int Sign(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The order is by unsigned code unit, so a surrogate pair (0xD800 and up) sorts before characters
// from U+E000 to U+FFFF.
int CompareCodeUnits(const std::u16string& a, const std::u16string& b) {
    int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Collation key levels: base letters ignoring case, then accents, then case.
int CollateCompare(std::string_view a, std::string_view b, bool ignoreCase) {
    // A later pass counts only when the earlier ones tie. "Apfel" and "Äpfel" tie on base letters
    // and length, and then the second pass puts A (0x41) before Ä (0xC4).
    std::u32string ua = Utf8ToUtf32(a), ub = Utf8ToUtf32(b);
    auto primary = [](char32_t c) {
        char32_t base = BaseLetter(c);
        return CharUpper(base ? base : c);
    };
    std::size_t n = std::min(ua.size(), ub.size());
    for (std::size_t i = 0; i < n; ++i)
        if (primary(ua[i]) != primary(ub[i])) return Sign(primary(ua[i]), primary(ub[i]));
    // A longer text sorts after its own prefix before accents are looked at. Past this line both
    // texts have n code points, so the remaining loops cover them whole.
    if (ua.size() != ub.size()) return Sign(ua.size(), ub.size());
    for (std::size_t i = 0; i < n; ++i) {
        char32_t ca = CharUpper(ua[i]), cb = CharUpper(ub[i]);
        if (ca != cb) return Sign(ca, cb);
    }
    // What is still different here differs in case alone.
    if (ignoreCase) return 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Lower case sorts before upper case.
        if (ua[i] != ub[i]) return ua[i] == CharLower(ua[i]) ? -1 : 1;
    }
    return 0;
}

// Here start0 counts from 0, and the caller must have clipped the range, as substr throws when the
// start lies past the end. A range that cuts a surrogate pair leaves a lone half, which comes out
// as U+FFFD.
std::string FromUtf16Range(const std::u16string& u, int start0, int count) {
    return Utf16ToUtf8(std::u16string_view(u).substr(static_cast<std::size_t>(start0),
                                                        static_cast<std::size_t>(count)));
}

// Testing single bytes of UTF-8 is enough: the bytes of a multi-byte character are 0x80 or more,
// so trimming cannot cut into one.
bool IsTrimmed(unsigned char c) { return c <= 0x20; }

}  // namespace

// ---- Encodings ---------------------------------------------------------------

std::u32string Utf8ToUtf32(std::string_view s) {
    std::u32string out;
    // A byte yields at most one code point, so the reserved room suffices.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) out += DecodeUtf8(s, i);
    return out;
}

// Stops at the first malformed byte; empty text is valid.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t start = i;
        // A malformed sequence decodes to U+FFFD of one byte; a real U+FFFD has three.
        if (DecodeUtf8(s, i) == Replacement && i - start == 1) return false;
    }
    return true;
}

std::string Utf32ToUtf8(std::u32string_view s) {
    // Measured first, then written in place: a text page's lines are long
    // and mostly ASCII, which is narrowed as it stands.
    char32_t all = 0;
    // The OR of the code points stays below 0x80 exactly when each of them does. Empty input
    // leaves 0 and takes the ASCII branch.
    for (char32_t c : s) all |= c;
    if (all < 0x80) {
        std::string out(s.size(), '\0');
        std::transform(s.begin(), s.end(), out.begin(), [](char32_t c) { return static_cast<char>(c); });
        return out;
    }
    std::size_t size = 0;
    // Measuring and writing must both go through Encodable. A value past U+10FFFF would otherwise
    // be measured as four bytes but written as the three of U+FFFD, leaving a zero byte at the
    // end.
    for (char32_t c : s) size += Utf8Length(Encodable(c));
    std::string out(size, '\0');
    char* p = out.data();
    for (char32_t c : s) p = PutUtf8(p, Encodable(c));
    return out;
}

std::string CodePointToUtf8(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = DecodeUtf8(s, i);
        if (c >= 0x10000) {
            // The 20 bits left after the subtraction are split in two halves: U+1F600 becomes
            // 0xF600, giving D83D from the upper ten bits and DC00 + 0x200 = DE00 from the lower.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // The bound is tested before s[i + 1] is read. A lead without a trail, or a trail on its
        // own, falls to the next branch, which consumes that one unit.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = Replacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

namespace {

// Whether the eight bytes at p are all ASCII.
bool EightAscii(const char* p) {
    // Copied into an integer because p may be unaligned; the caller guarantees eight readable
    // bytes. Byte order does not matter, as the mask tests the top bit of each byte.
    std::uint64_t eight;
    std::memcpy(&eight, p, 8);
    return (eight & 0x8080808080808080ULL) == 0;
}

// The UTF-8 bytes of a Windows-1252 byte above 0x7F, less the one it takes
// there.
std::size_t Cp1252Extra(unsigned char b) {
    // Byte 0x80 stands for U+20AC, three bytes in UTF-8, so 2 extra; 0x83 (U+0192) and 0xE9 take
    // two bytes, so 1 extra.
    return b <= 0x9F && Cp1252High[b - 0x80] >= 0x800 ? 2 : 1;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view s) {
    // Measured first, then written in place; runs of ASCII eight bytes at a
    // time.
    std::size_t size = s.size();
    // This pass must count exactly what the writing overload emits. Near a high byte it goes byte
    // by byte until the next eight are ASCII again.
    for (std::size_t i = 0; i < s.size();) {
        if (i + 8 <= s.size() && EightAscii(s.data() + i)) {
            i += 8;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(s[i++]);
        if (b >= 0x80) size += Cp1252Extra(b);
    }
    std::string out(size, '\0');
    Cp1252ToUtf8(s, out.data());
    return out;
}

std::size_t Cp1252ToUtf8(std::string_view s, char* out) {
    // The output can run ahead of the input, so out must not overlap s.
    char* o = out;
    for (std::size_t i = 0; i < s.size();) {
        if (i + 8 <= s.size() && EightAscii(s.data() + i)) {
            std::memcpy(o, s.data() + i, 8);
            o += 8;
            i += 8;
            continue;
        }
        const char ch = s[i++];
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            *o++ = ch;
            continue;
        }
        // Every character of the code page lies in the first plane.
        const char32_t c = b <= 0x9F ? Cp1252High[b - 0x80] : b;
        // The branches write the leading bytes and share the final continuation byte: 0xE9 becomes
        // C3 A9, and 0x80 (U+20AC) becomes E2 82 AC.
        if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
        } else {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    // No terminating zero is written, so the caller needs this count.
    return static_cast<std::size_t>(o - out);
}

std::string Utf8ToCp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t c = DecodeUtf8(s, i);
        // These code points have the same number in Windows-1252; bytes 0x80 to 0x9F need the
        // table search below.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        // Stays '?' when the search finds nothing, which includes the U+FFFD of malformed input.
        // U+20AC is found at k = 0 and gives byte 0x80.
        char mapped = '?';
        for (int k = 0; k < 32; ++k)
            if (Cp1252High[k] == c) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        out += mapped;
    }
    return out;
}

// ---- Positions ---------------------------------------------------------------

bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ASCII has one unit to a byte and needs no decoding. Otherwise code points past U+FFFF count as
// two: "é" followed by U+1F600 is six bytes and has length 3.
int Length(std::string_view s) {
    if (IsAscii(s)) return static_cast<int>(s.size());
    int n = 0;
    std::size_t i = 0;
    while (i < s.size()) n += DecodeUtf8(s, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string Copy(std::string_view s, int index, int count) {
    if (count <= 0) return {};
    // Saves the trip through UTF-16; the clipping here must stay the same as in the general path
    // below.
    if (IsAscii(s)) {
        const int size = static_cast<int>(s.size());
        // Raising the index does not shorten count: Copy("hello", -2, 3) gives "hel".
        if (index < 1) index = 1;
        if (index > size) return {};
        // Compares count with what is left instead of adding it to index, which could overflow
        // with the count of the two-argument overload. Copy("hello", 4, 10) has 5 - 4 + 1 = 2 left
        // and gives "lo".
        if (count > size - index + 1) count = size - index + 1;
        return std::string(s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
    }
    std::u16string u = Utf8ToUtf16(s);
    int size = static_cast<int>(u.size());
    if (index < 1) index = 1;
    if (index > size) return {};
    if (count > size - index + 1) count = size - index + 1;
    return FromUtf16Range(u, index - 1, count);
}

std::string Copy(std::string_view s, int index) {
    return Copy(s, index, 0x7FFFFFFF);
}

int Pos(std::string_view sub, std::string_view s, int offset) {
    // An empty sub would otherwise be found at offset, so it is refused first.
    if (sub.empty() || offset < 1) return 0;
    std::u16string us = Utf8ToUtf16(s), usub = Utf8ToUtf16(sub);
    if (offset > static_cast<int>(us.size())) return 0;
    // The search counts from 0 and the result from 1: Pos("l", "hello", 4) searches from unit 3,
    // finds it there and returns 4.
    auto p = us.find(usub, static_cast<std::size_t>(offset - 1));
    return p == std::u16string::npos ? 0 : static_cast<int>(p) + 1;
}

int PosEx(std::string_view sub, std::string_view s, int offset) { return Pos(sub, s, offset); }

void Delete(std::string& s, int index, int count) {
    // An index below 1 deletes nothing, whereas Copy and Insert take it as 1. These early returns
    // leave s untouched; a real deletion re-encodes the whole text, so malformed bytes become
    // U+FFFD.
    if (count <= 0 || index < 1) return;
    std::u16string u = Utf8ToUtf16(s);
    int size = static_cast<int>(u.size());
    if (index > size) return;
    if (count > size - index + 1) count = size - index + 1;
    u.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
    s = Utf16ToUtf8(u);
}

void Insert(std::string_view source, std::string& s, int index) {
    if (source.empty()) return;
    std::u16string u = Utf8ToUtf16(s);
    int size = static_cast<int>(u.size());
    if (index < 1) index = 1;
    // Position size + 1 appends, and anything further is pulled back to it.
    if (index > size + 1) index = size + 1;
    u.insert(static_cast<std::size_t>(index - 1), Utf8ToUtf16(source));
    s = Utf16ToUtf8(u);
}

std::string LeftStr(std::string_view s, int count) { return Copy(s, 1, count); }

std::string RightStr(std::string_view s, int count) {
    int len = Length(s);
    // Returns the bytes unchanged when the whole text is wanted. Otherwise the start is counted
    // back from the end: for "hello" and 2 it is 5 - 2 + 1 = 4, giving "lo".
    if (count >= len) return std::string(s);
    return Copy(s, len - count + 1, count);
}

std::string MidStr(std::string_view s, int start, int count) { return Copy(s, start, count); }

// ---- Case ----------------------------------------------------------------------

char32_t CharUpper(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
    // U+00F7 is the division sign amid the small letters. U+00DF lies below the range and passes
    // unchanged.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return 'I';
        // These must leave before the parity rule, which would turn U+0149 into U+0148, another
        // letter.
        if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x178) return c;
        // In these two ranges capitals are odd, in the rest of the block even: U+013A gives
        // U+0139, while U+0101 gives U+0100.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
        if (c == 0x17F) return 'S';
        return (c & 1) ? c - 1 : c;
    }
    // Final sigma is held back because subtracting 0x20 would give the unassigned U+03A2; the next
    // line sends it to the ordinary capital.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3AC && c <= 0x3CE) {
        // Accented Greek vowels have no fixed distance to their capitals, so they are paired one
        // by one.
        switch (c) {
            case 0x3AC: return 0x386;
            case 0x3AD: return 0x388;
            case 0x3AE: return 0x389;
            case 0x3AF: return 0x38A;
            case 0x3CC: return 0x38C;
            case 0x3CD: return 0x38E;
            case 0x3CE: return 0x38F;
            default: return c;
        }
    }
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

char32_t CharLower(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    // U+00D7, the multiplication sign, sits among the capitals and has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) return 'i';
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
        return (c & 1) ? c : c + 1;
    }
    // Capital sigma becomes U+03C3, so a final sigma that is raised and lowered again does not
    // come back as U+03C2.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    switch (c) {
        case 0x386: return 0x3AC;
        case 0x388: return 0x3AD;
        case 0x389: return 0x3AE;
        case 0x38A: return 0x3AF;
        case 0x38C: return 0x3CC;
        case 0x38E: return 0x3CD;
        case 0x38F: return 0x3CE;
        default: break;
    }
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

namespace {
// Decodes, maps and re-encodes, so the byte length may change: U+0131 takes two bytes and its
// capital 'I' one.
std::string MapCodePoints(std::string_view s, char32_t (*map)(char32_t)) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) AppendUtf8(out, map(DecodeUtf8(s, i)));
    return out;
}
}  // namespace

std::string AnsiUpperCase(std::string_view s) { return MapCodePoints(s, CharUpper); }

std::string AnsiLowerCase(std::string_view s) { return MapCodePoints(s, CharLower); }

std::string UpperCase(std::string_view s) {
    std::string out(s);
    // Working on bytes is enough, since no byte of a multi-byte character falls in the ASCII
    // letter range.
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

int CompareStr(std::string_view a, std::string_view b) {
    return CompareCodeUnits(Utf8ToUtf16(a), Utf8ToUtf16(b));
}

int CompareText(std::string_view a, std::string_view b) {
    // Folding to upper case affects the order against signs between the cases: 'a' sorts before
    // '_' here (0x41 against 0x5F) but after it in CompareStr.
    return CompareCodeUnits(Utf8ToUtf16(UpperCase(a)), Utf8ToUtf16(UpperCase(b)));
}

// Compares bytes, so different malformed bytes stay different, though CompareStr sees U+FFFD for
// both and returns 0.
bool SameStr(std::string_view a, std::string_view b) { return a == b; }

bool SameText(std::string_view a, std::string_view b) {
    // UpperCase of each, compared without making the copies.
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // most often written alike
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

int AnsiCompareStr(std::string_view a, std::string_view b) { return CollateCompare(a, b, false); }

int AnsiCompareText(std::string_view a, std::string_view b) { return CollateCompare(a, b, true); }

bool AnsiSameStr(std::string_view a, std::string_view b) { return a == b; }

bool AnsiSameText(std::string_view a, std::string_view b) { return Fold(a) == Fold(b); }

bool StartsStr(std::string_view sub, std::string_view s) { return s.substr(0, sub.size()) == sub; }

bool EndsStr(std::string_view sub, std::string_view s) {
    // The size test comes first because the unsigned subtraction would wrap for a longer sub.
    return s.size() >= sub.size() && s.substr(s.size() - sub.size()) == sub;
}

bool StartsText(std::string_view sub, std::string_view s) {
    std::u32string fs = Fold(s), fsub = Fold(sub);
    return fs.compare(0, fsub.size(), fsub) == 0 && fs.size() >= fsub.size();
}

bool EndsText(std::string_view sub, std::string_view s) {
    std::u32string fs = Fold(s), fsub = Fold(sub);
    return fs.size() >= fsub.size() && fs.compare(fs.size() - fsub.size(), fsub.size(), fsub) == 0;
}

bool ContainsStr(std::string_view s, std::string_view sub) {
    return s.find(sub) != std::string_view::npos;
}

bool ContainsText(std::string_view s, std::string_view sub) {
    // An empty sub is found in any text, unlike in Pos, which returns 0 for it.
    return Fold(s).find(Fold(sub)) != std::u32string::npos;
}

// ---- Trimming and building -----------------------------------------------------

std::string Trim(std::string_view s) { return std::string(TrimmedView(s)); }

// The result points into the characters of s and is valid only as long as they are; Trim makes a
// copy of it.
std::string_view TrimmedView(std::string_view s) {
    while (!s.empty() && IsTrimmed(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && IsTrimmed(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string TrimLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsTrimmed(static_cast<unsigned char>(s[i]))) ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && IsTrimmed(static_cast<unsigned char>(s[n - 1]))) --n;
    return std::string(s.substr(0, n));
}

std::string StringReplace(std::string_view s, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags) {
    // An empty pattern would match without moving from forward, and the loop would not end.
    if (oldPattern.empty()) return std::string(s);
    bool all = (flags & rfReplaceAll) != 0;
    if (!(flags & rfIgnoreCase)) {
        std::string out;
        std::size_t from = 0;
        while (true) {
            std::size_t p = s.find(oldPattern, from);
            if (p == std::string_view::npos) break;
            out.append(s.substr(from, p - from));
            out.append(newPattern);
            // Continues behind the match in the source, so inserted text is not searched again:
            // replacing every "aa" in "aaa" by "b" gives "ba".
            from = p + oldPattern.size();
            if (!all) break;
        }
        out.append(s.substr(from));
        return out;
    }
    // Case-insensitive: match on case-folded code points (one for one).
    std::u32string text = Utf8ToUtf32(s);
    // Matches are looked up in folded and the pieces copied from text, so what is kept retains its
    // case. Both need the same indices, which the one-for-one mapping ensures.
    std::u32string folded = text;
    for (auto& c : folded) c = CharUpper(c);
    std::u32string pattern = Fold(oldPattern);
    std::u32string replacement = Utf8ToUtf32(newPattern);
    std::u32string out;
    std::size_t from = 0;
    while (true) {
        std::size_t p = folded.find(pattern, from);
        if (p == std::u32string::npos) break;
        out.append(text, from, p - from);
        out.append(replacement);
        from = p + pattern.size();
        if (!all) break;
    }
    out.append(text, from, std::u32string::npos);
    return Utf32ToUtf8(out);
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

std::string AnsiQuotedStr(std::string_view s, char quote) {
    std::string out;
    out.reserve(s.size() + 2);
    out += quote;
    for (char c : s) {
        out += c;
        // The character was already added, so a quote ends up doubled: it's becomes 'it''s'.
        if (c == quote) out += quote;
    }
    out += quote;
    return out;
}

std::string AnsiDequotedStr(std::string_view s, char quote) {
    if (s.empty() || s[0] != quote) return std::string(s);
    std::string out;
    std::size_t i = 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            // The bound check makes a quote at the very end count as the closing one instead of
            // reading past it.
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            return out;  // closing quote; anything after it is dropped
        }
        out += s[i++];
    }
    // Reached when no closing quote came; the text gathered so far is returned.
    return out;
}

std::string StringOfChar(char32_t c, int count) {
    if (count <= 0) return {};
    std::string one = CodePointToUtf8(c);
    std::string out;
    out.reserve(one.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out += one;
    return out;
}

std::string StringOfChar(char c, int count) {
    // Going through unsigned char keeps a negative char from widening to a huge value that would
    // be written as U+FFFD: 0xE9 gives U+00E9.
    return StringOfChar(static_cast<char32_t>(static_cast<unsigned char>(c)), count);
}

std::string DupeString(std::string_view s, int count) {
    std::string out;
    // A count of zero or less skips the loop and gives "".
    for (int i = 0; i < count; ++i) out += s;
    return out;
}

std::string ReverseString(std::string_view s) {
    std::u32string u = Utf8ToUtf32(s);
    // Reverses code points, not bytes, so multi-byte characters survive, while a combining mark
    // ends up before its letter.
    std::reverse(u.begin(), u.end());
    return Utf32ToUtf8(u);
}

}  // namespace rtl
