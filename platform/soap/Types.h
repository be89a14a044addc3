// Type descriptors of the SOAP runtime: what the registries, the writer and
// the reader know of a message class, an array, an enumeration, a named text
// type and a service interface. Contract code defines its descriptors as
// constant-initialised objects (no start-up code), so a registration may run
// from the library's load hook before any dynamic initialiser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace soap {

class TRemotable;
class MemberAccess;

enum class TypeKind : std::uint8_t {
    Text,       // std::string (UTF-8)
    WideText,   // std::string (UTF-8); wide text of the original, same content
    Int32,
    Int64,
    Int16,
    UInt8,
    Double,
    Boolean,
    Variant,    // rtl::Variant
    Document,   // IXMLDocumentPtr
    DateTime,   // std::unique_ptr<TXSDateTime>
    Decimal,    // std::unique_ptr<TXSDecimal>
    Class,      // std::unique_ptr<message class>
    Array,      // std::vector<...>
    Enum,       // enum class : std::uint8_t
    NamedText,  // std::string under a registered name of its own
};

// Member flag bits, as stored with each member and passed in registrations.
constexpr int xoOptional = 1;
constexpr int xoUnbounded = 2;
constexpr int xoNillable = 4;
constexpr int xoUnqualified = 8;
constexpr int xoByReference = 128;

// Every descriptor starts with its kind, its own name and the contract that
// owns it (empty for the runtime's built-in types). Identity is the address.
struct TypeInfo {
    TypeKind Kind;
    const char* Name;
    const char* Contract;
};

struct MemberInfo {
    const char* Name;
    const TypeInfo* Type;
    int Flags;
    const MemberAccess* Access;
};

struct ClassInfo : TypeInfo {
    const ClassInfo* Parent;   // null: derives from TRemotable
    std::unique_ptr<TRemotable> (*Create)();
    std::span<const MemberInfo> Members;
    bool IsElement;            // the class of a global element of its parent's type
    // The specified flags of a class whose members are all optional: one
    // byte a member of Members, in order, nonzero when the member is
    // stored. Null: each member's Access is asked.
    const unsigned char* (*Specified)(const TRemotable& object) = nullptr;
};

struct ArrayInfo : TypeInfo {
    const TypeInfo* Element;
};

struct EnumInfo : TypeInfo {
    std::span<const char* const> Values;   // wire texts, ordinal order
};

enum class ParamMode : std::uint8_t { Const, Var, Out };

struct ParamInfo {
    const char* Name;
    const TypeInfo* Type;
    ParamMode Mode;
};

struct MethodInfo {
    const char* Name;
    std::span<const ParamInfo> Params;
    const TypeInfo* Result;   // null: a procedure
};

struct InterfaceInfo {
    const char* Name;
    const char* Guid;
    const char* Module;
    const char* Contract;
    std::span<const MethodInfo> Methods;
};

// The XML Schema built-ins, registered by the type registry when it is
// created, in the XML Schema namespace.
namespace xs {
extern const TypeInfo String;
extern const TypeInfo WideString;
extern const TypeInfo Int;
extern const TypeInfo Long;
extern const TypeInfo Short;
extern const TypeInfo UnsignedByte;
extern const TypeInfo Double;
extern const TypeInfo Boolean;
extern const TypeInfo AnyType;
extern const TypeInfo Document;
extern const TypeInfo DateTime;
extern const TypeInfo Decimal;
}  // namespace xs

// True when Derived is Base or descends from it.
bool InheritsFrom(const ClassInfo* derived, const ClassInfo* base);

}  // namespace soap
