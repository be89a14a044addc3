// TRemotable, the XML Schema value classes and the held XML document.
#include "platform/soap/Remotable.h"
#include "platform/soap/XmlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/rtl/Blocks.h"
#include "platform/rtl/Format.h"
#include "platform/soap/Types.h"

namespace soap {

// Converts XML Schema date-times and decimals between text and value, checks held XML documents,
// and defines the built-in type descriptors and the lifetime hooks of message objects. Both
// readers of text check the whole input before they change their object, so a raised ESOAPError
// leaves the old value in place. The date-time reader moves one position through the text with
// small helpers that step forward only on a match. Document checking goes through the XML backend.
void (*TRemotable::DestroyHook)(const TRemotable*) = nullptr;

// Derived destructors have already run here, so the hook may use the pointer as an identity but
// not reach derived members.
TRemotable::~TRemotable() {
    if (DestroyHook != nullptr) DestroyHook(this);
}

// Message objects' memory: blocks the thread freed before, by size (rtl::TakeBlock).
void* TRemotable::operator new(std::size_t size) { return rtl::TakeBlock(size); }

void TRemotable::operator delete(void* p, std::size_t) { rtl::GiveBlock(p); }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly Count digits at Pos.
bool Digits(std::string_view s, std::size_t& pos, int count, int& value) {
    // The length is checked before the loop, so no read passes the end; on failure pos stays put,
    // though value may hold a partial number.
    if (pos + count > s.size()) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        char c = s[pos + i];
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

// Month must be 1 to 12, since it indexes the table. By the century rule 2000 and 2024 are leap
// years and 1900 is not.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::string TXSDateTime::NativeToXS() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", Year, Month, Day, Hour, Minute, Second);
    std::string text = buf;
    if (!Fraction.empty()) text += "." + Fraction;
    if (ZoneMinutes) {
        // The sign is written once and the parts come from the absolute value: -210 gives
        // "-03:30". Zero gives "Z", so a zone read as "+00:00" is written back as "Z".
        int z = *ZoneMinutes;
        if (z == 0) {
            text += "Z";
        } else {
            std::snprintf(buf, sizeof buf, "%c%02d:%02d", z < 0 ? '-' : '+', std::abs(z) / 60, std::abs(z) % 60);
            text += buf;
        }
    }
    return text;
}

void TXSDateTime::XSToNative(std::string_view text) {
    TXSDateTime v;
    std::size_t pos = 0;
    bool ok = Digits(text, pos, 4, v.Year) && Expect(text, pos, '-') && Digits(text, pos, 2, v.Month) &&
              Expect(text, pos, '-') && Digits(text, pos, 2, v.Day) && Expect(text, pos, 'T') &&
              Digits(text, pos, 2, v.Hour) && Expect(text, pos, ':') && Digits(text, pos, 2, v.Minute) &&
              Expect(text, pos, ':') && Digits(text, pos, 2, v.Second);
    if (ok && pos < text.size() && text[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        while (pos < text.size() && IsDigit(text[pos])) ++pos;
        // A point needs at least one digit after it, so "08:30:00." is refused.
        ok = pos > start;
        v.Fraction = std::string(text.substr(start, pos - start));
    }
    if (ok && pos < text.size()) {
        if (text[pos] == 'Z') {
            v.ZoneMinutes = 0;
            ++pos;
        } else if (text[pos] == '+' || text[pos] == '-') {
            int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int h = 0, m = 0;
            // Offsets end at 14:00: "+14:00" gives 840 minutes and "+14:01" is refused.
            ok = Digits(text, pos, 2, h) && Expect(text, pos, ':') && Digits(text, pos, 2, m) &&
                 (h < 14 ? m < 60 : h == 14 && m == 0);
            v.ZoneMinutes = sign * (h * 60 + m);
        } else {
            ok = false;
        }
    }
    // Trailing text is refused by the position test. The month range must be tested before
    // DaysInMonth is called, because && stops at the first failure. Hour 24 and second 60 are
    // refused.
    ok = ok && pos == text.size() && v.Month >= 1 && v.Month <= 12 && v.Day >= 1 &&
         v.Day <= DaysInMonth(v.Year, v.Month) && v.Hour <= 23 && v.Minute <= 59 && v.Second <= 59;
    if (!ok) throw ESOAPError("\"" + std::string(text) + "\" is not a valid XML date-time");
    *this = std::move(v);
}

rtl::TDateTime TXSDateTime::AsDateTime() const {
    double ms = 0;
    double fraction = 0;
    // Rounding can reach a full second: "9996" gives 999.6, rounds to 1000 and is capped at 999
    // below.
    if (!Fraction.empty() && rtl::TryCTextToFloat("0." + Fraction, fraction)) ms = std::round(fraction * 1000.0);
    return rtl::EncodeDateTime(Year, Month, Day, Hour, Minute, Second, static_cast<int>(std::min(ms, 999.0)));
}

void TXSDateTime::SetAsDateTime(rtl::TDateTime value) {
    int y, mo, d, h, mi, s, ms;
    rtl::DecodeDate(value, y, mo, d);
    rtl::DecodeTime(value, h, mi, s, ms);
    Year = y; Month = mo; Day = d; Hour = h; Minute = mi; Second = s;
    Fraction.clear();
    if (ms != 0) {
        char buf[8];
        // Leading zeros keep the place value: 50 ms must become "050", as "50" would read back as
        // 500 ms.
        std::snprintf(buf, sizeof buf, "%03d", ms);
        Fraction = buf;
    }
    ZoneMinutes.reset();
}

void TXSDecimal::XSToNative(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t digits = 0;
    while (pos < text.size() && IsDigit(text[pos])) { ++pos; ++digits; }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && IsDigit(text[pos])) { ++pos; ++digits; }
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "+" and
    // "." fail.
    if (digits == 0 || pos != text.size()) {
        throw ESOAPError("\"" + std::string(text) + "\" is not a valid XML decimal");
    }
    // The spelling is kept, so "1.0" and "1.00" compare as unequal.
    text_ = std::string(text);
}

IXMLDocument::IXMLDocument(std::string xml) : xml_(std::move(xml)) {
    // Checked by the XML backend: no network, no entity expansion, no
    // document type.
    if (!detail::XmlBackend().WellFormed(xml_)) throw ESOAPError("The XML document is not well-formed");
}

// ---- built-in types ----

namespace xs {
const TypeInfo String{TypeKind::Text, "string", ""};
const TypeInfo WideString{TypeKind::WideText, "WideString", ""};
const TypeInfo Int{TypeKind::Int32, "int", ""};
const TypeInfo Long{TypeKind::Int64, "long", ""};
const TypeInfo Short{TypeKind::Int16, "short", ""};
const TypeInfo UnsignedByte{TypeKind::UInt8, "unsignedByte", ""};
const TypeInfo Double{TypeKind::Double, "double", ""};
const TypeInfo Boolean{TypeKind::Boolean, "boolean", ""};
const TypeInfo AnyType{TypeKind::Variant, "anyType", ""};
const TypeInfo Document{TypeKind::Document, "IXMLDocument", ""};
const TypeInfo DateTime{TypeKind::DateTime, "dateTime", ""};
const TypeInfo Decimal{TypeKind::Decimal, "decimal", ""};
}  // namespace xs

// Compares descriptor addresses up the Parent chain, so equal names do not match; a null derived
// gives false.
bool InheritsFrom(const ClassInfo* derived, const ClassInfo* base) {
    for (const ClassInfo* c = derived; c != nullptr; c = c->Parent) {
        if (c == base) return true;
    }
    return false;
}

}  // namespace soap
