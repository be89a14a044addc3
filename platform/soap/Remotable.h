// The base class of every message class, the runtime's XML Schema value
// classes (date-time and decimal), the counted XML document that a message
// member may hold, and the base of invokable service interfaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

namespace soap {

// Every failure of the runtime (bad value text, a refused message, a message
// that cannot be written) raises this.
class ESOAPError : public rtl::Exception { using rtl::Exception::Exception; };

class TRemotable {
public:
    TRemotable() = default;
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;
    virtual ~TRemotable();

    // Called from every destructor with the object going (tests count and
    // order frees with it). Null by default.
    static void (*DestroyHook)(const TRemotable*);

    // A message read builds and drops objects by the thousand, most of them
    // a few kilobytes: their memory comes from blocks the thread freed
    // before, by size, kept up to a bound (rtl::TakeBlock), not from the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
    // Placement stays as it is for every other type.
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
};

// XML Schema dateTime: a date and time with optional fraction and zone.
class TXSDateTime {
public:
    TXSDateTime() = default;

    // The value as XML Schema text ("2026-12-16T08:30:00", with ".5",
    // "Z" or "-03:00" when present).
    std::string NativeToXS() const;
    // Reads XML Schema text; raises ESOAPError on anything else (also on a
    // day that the month does not have).
    void XSToNative(std::string_view text);

    // The value as a TDateTime (local time as written; the zone is kept
    // apart) and from one (no zone, milliseconds).
    rtl::TDateTime AsDateTime() const;
    void SetAsDateTime(rtl::TDateTime value);

    int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0;
    std::string Fraction;                 // digits after the point, as written
    std::optional<int> ZoneMinutes;       // offset from UTC; none: no zone

    bool operator==(const TXSDateTime&) const = default;
};

// XML Schema decimal, kept as its exact text: never a binary float.
class TXSDecimal {
public:
    TXSDecimal() = default;
    explicit TXSDecimal(std::string_view text) { XSToNative(text); }

    std::string NativeToXS() const { return text_; }
    // Accepts [+-]digits[.digits] (at least one digit); raises otherwise.
    void XSToNative(std::string_view text);

    bool operator==(const TXSDecimal&) const = default;

private:
    std::string text_ = "0";
};

// An XML document held by a message member. The document is its root
// element, kept as well-formed XML text; holders share it by count.
class IXMLDocument {
public:
    // Parses Xml (one root element); raises ESOAPError when it is not
    // well-formed or carries a document type declaration.
    explicit IXMLDocument(std::string xml);
    const std::string& XML() const { return xml_; }

private:
    std::string xml_;
};
using IXMLDocumentPtr = std::shared_ptr<IXMLDocument>;

// The base of every service interface; each interface has a descriptor
// (InterfaceInfo) with its identifier and operations.
class IInvokable {
public:
    virtual ~IInvokable() = default;
};

}  // namespace soap
