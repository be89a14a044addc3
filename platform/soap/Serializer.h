// The writer and reader of SOAP 1.1 messages, driven only by the registries
// and the descriptors: the request or response of one operation of a
// registered interface, in document style (literal, qualified as
// registered) or remote-procedure style (encoded, with xsi:type, SOAP
// arrays and multi-references). There is no transport: the texts are what a
// client would send and receive.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/soap/Member.h"
#include "platform/soap/Types.h"

namespace soap {

// A parameter's or result's value, written into or read from its element.
// A reader reads the value and returns what stores it: the reader of a
// message stores nothing until every part has been read.
using ValueWriter = std::function<void(ValueSink&)>;
using ValueReader = std::function<std::function<void()>(ValueSource&)>;

// A writer or reader bound to a variable of a member type (the types of
// the generated classes, arrays and enumerations, and the built-ins).
template <class T>
ValueWriter In(const T& value) {
    return [&value](ValueSink& sink) { detail::Put(sink, value); };
}
template <class T>
ValueReader Out(T& value) {
    // Read into a value of its own; the variable takes it only when the
    // whole message has been read.
    return [&value](ValueSource& source) -> std::function<void()> {
        auto read = std::make_shared<T>();
        detail::Take(source, *read);
        return [&value, read] { value = std::move(*read); };
    };
}

enum class Direction { Request, Response };

// The reader takes at most this many message objects nested in one another
// (a message from outside can nest its types without end: a bank account's
// holder holds bank data again, a trailer holds trailers); deeper, it
// refuses the message instead of exhausting the stack.
constexpr std::size_t MaxObjectDepth = 64;

// The most one element of a message read may carry: attributes, namespace
// declarations, and declarations in scope (its own and its ancestors').
// The widest element these contracts write is an envelope declaring each
// namespace of the largest contract once (41). Past a bound the reader
// refuses the message before parsing it: the XML library would spend time
// by the square of the count.
constexpr std::size_t MaxElementAttributes = 64;
constexpr std::size_t MaxElementDeclarations = 64;
constexpr std::size_t MaxDeclarationsInScope = 1024;

// The objects one message may make: its message objects and, in an
// encoded (remote-procedure style) message, every hop through a
// multi-reference, which a message may point at from many places. Past it
// the reader refuses the message. A setting of the process; 100,000 by
// default.
constexpr std::size_t DefaultMaxMessageObjects = 100000;
std::size_t MaxMessageObjects();
void SetMaxMessageObjects(std::size_t count);

class TSOAPSerializer {
public:
    explicit TSOAPSerializer(const InterfaceInfo& info) : info_(info) {}

    // A request carries the const and var parameters, in order; a response
    // the result (when the operation has one), then the var and out
    // parameters. Values hold one writer per part, in that order.
    std::string Write(std::string_view operation, Direction direction,
                      std::span<const ValueWriter> values) const;
    // Reads a message of the operation; readers as for Write. Every element
    // is looked up by namespace and name together: the envelope and body
    // must be SOAP's, the body's element the operation's, each part and
    // member in the namespace it is written in. Raises ESOAPError naming
    // the element and its line on a document type, a malformed message, an
    // element that is not expected there (or is in another namespace), a
    // missing required member or part, a nil where none may be, an unknown
    // enumeration text, a number out of range, a malformed date-time or
    // decimal, a multi-reference in a literal message, a missing or cyclic
    // multi-reference, more objects than MaxMessageObjects, objects nested
    // deeper than MaxObjectDepth, an element past the bounds on attributes
    // and declarations, or too little memory to read it. A refused message
    // stores nothing.
    void Read(std::string_view operation, Direction direction, std::string_view xml,
              std::span<const ValueReader> values) const;

    // One message object as a document-style element of its class's XML
    // name and namespace, and back (what a message's ObjectToSOAP and
    // SOAPToObject hand to the converter). Raise as Write and Read do.
    // The writer refuses, naming the class and member, a text that XML 1.0
    // cannot carry (not UTF-8, NUL, control characters other than tab,
    // line feed and carriage return).
    static std::string ObjectToXML(const ClassInfo& cls, const TRemotable& object);
    static std::unique_ptr<TRemotable> XMLToObject(const ClassInfo& cls, std::string_view xml);

private:
    const InterfaceInfo& info_;
};

}  // namespace soap
