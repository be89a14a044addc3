// The runtime's two registries. The invokable-interface registry binds a
// service interface to its namespace, encoding, SOAP action, style and the
// options of its operations and parameters; the remotable-type registry maps
// message classes, arrays, enumerations and named text types to namespaces
// and XML names. Both are created on first use (the type registry already
// holding the XML Schema built-ins), guarded by a mutex each, and emptied by
// FreeRegistries(). Entries are keyed by descriptor, never by name: several
// contracts have classes of one name. Calls about an interface or a type that
// is not registered are dropped and counted.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/soap/Types.h"

namespace soap {

enum TInvokeOption : unsigned {
    ioDefault = 0,
    ioDocument = 1,   // document style, literal messages
    ioLiteral = 2,
};
using TInvokeOptions = unsigned;

enum TSOAPMultiRefOption { ocDefault, ocMultiRef, ocNoMultiRef };

// An options text: [Key="Value", Key2="Value2"].
std::string FormatOptions(const std::vector<std::pair<std::string, std::string>>& pairs);
std::vector<std::pair<std::string, std::string>> ParseOptions(std::string_view text);
// The value of Key in an options text, empty when absent.
std::string OptionValue(std::string_view text, std::string_view key);

// The namespace that a label names: "default", "arrays", "message", "xsd",
// "tripmonitoring", "freightpayment", "meattraceability", "shipper",
// "dc:<X>" (data-contract namespace X) or a URN, which stands for itself.
// Raises ESOAPError on an unknown label.
std::string NamespaceURI(std::string_view label);

struct ParamEntry {
    std::string Internal, External, Namespace;
    int Flags = 0;
};

struct MethodEntry {
    std::string Internal, External, ReturnName;
    int Flags = 0;
    bool Registered = false;   // by RegisterMethodInfo (not only by a parameter)
    std::vector<ParamEntry> Params;
};

struct InterfaceEntry {
    const InterfaceInfo* Info = nullptr;
    std::string Namespace, WSDLEncoding, Doc, ExtName, SOAPAction;
    TInvokeOptions Options = ioDefault;
    std::vector<MethodEntry> Methods;
};

class TInvokableClassRegistry {
public:
    void RegisterInterface(const InterfaceInfo& info, std::string_view nameSpace,
                           std::string_view wsdlEncoding, std::string_view doc = {},
                           std::string_view extName = {});
    void RegisterDefaultSOAPAction(const InterfaceInfo& info, std::string_view action);
    void RegisterInvokeOptions(const InterfaceInfo& info, TInvokeOptions options);
    void RegisterMethodInfo(const InterfaceInfo& info, std::string_view internalName,
                            std::string_view externalName, std::string_view returnName,
                            int xmlOptions);
    void RegisterParamInfo(const InterfaceInfo& info, std::string_view methodName,
                           std::string_view internalParamName,
                           std::string_view externalParamName, std::string_view nameSpace,
                           int xmlOptions);

    // Copies of what is registered (null / empty when nothing is).
    std::optional<InterfaceEntry> Interface(const InterfaceInfo& info) const;
    std::vector<InterfaceEntry> Interfaces() const;   // registration order
    // The method's entry, its name matched without regard to case.
    std::optional<MethodEntry> Method(const InterfaceInfo& info, std::string_view name) const;
    // The SOAP action of an operation: the registered template with the
    // operation's name in place of "%operationName%".
    std::string SOAPAction(const InterfaceInfo& info, std::string_view operation) const;

private:
    InterfaceEntry* Find(const InterfaceInfo& info);
    const InterfaceEntry* Find(const InterfaceInfo& info) const;

    mutable std::mutex mutex_;
    std::vector<InterfaceEntry> entries_;
};

struct TypeEntry {
    const TypeInfo* Info = nullptr;
    std::string URI, Name, ExtName;
    bool IsScalar = false;
    std::vector<std::pair<std::string, std::string>> PropNames;   // member -> options text

    const std::string& XMLName() const { return ExtName.empty() ? Name : ExtName; }
};

class TRemotableTypeRegistry {
public:
    TRemotableTypeRegistry();   // registers the XML Schema built-ins

    void RegisterXSClass(const ClassInfo& info, std::string_view uri, std::string_view name,
                         std::string_view extName = {}, bool isScalar = false,
                         TSOAPMultiRefOption multiRef = ocDefault);
    void RegisterXSInfo(const TypeInfo& info, std::string_view uri, std::string_view name,
                        std::string_view extName = {});
    void RegisterExternalPropName(const TypeInfo& info, std::string_view internalName,
                                  std::string_view externalName);

    // The first entry of a type: its namespace and XML name.
    bool TypeToXML(const TypeInfo& info, std::string& uri, std::string& name) const;
    // The first type registered under a namespace and XML name; with a
    // contract, only that contract's types and the built-ins count.
    const TypeInfo* XMLToType(std::string_view uri, std::string_view name) const;
    const TypeInfo* XMLToType(std::string_view uri, std::string_view name,
                              std::string_view contract) const;
    // The options text registered for a member: the type's first entry,
    // else its ancestors'. Empty when none is registered.
    std::string ExternalPropName(const ClassInfo& info, std::string_view member) const;
    // The ArrayItemName of a member's options text, empty when none.
    std::string ItemName(const ClassInfo& info, std::string_view member) const;
    bool IsRegistered(const TypeInfo& info) const;

    std::vector<TypeEntry> Entries() const;   // registration order, built-ins first

private:
    void Add(const TypeInfo& info, std::string_view uri, std::string_view name,
             std::string_view extName, bool isScalar);
    const TypeEntry* First(const TypeInfo& info) const;

    mutable std::mutex mutex_;
    std::vector<TypeEntry> entries_;
    std::multimap<const TypeInfo*, std::size_t> byType_;
};

// The global accessors: each registry is created on first use.
TInvokableClassRegistry& InvRegistry();
TRemotableTypeRegistry& RemTypeRegistry();

// A registration that waits for the first use of the registries: the first
// call of InvRegistry, RemTypeRegistry or DroppedCalls (from any thread)
// runs it before it answers, so a library that registers many types pays for
// them only when a message is handled. Replaces one deferred before.
void DeferRegistration(void (*registration)());
// Forgets the deferred registration (before the code it points to goes);
// true when it had not run yet.
bool CancelDeferredRegistration();

// Frees both registries with everything in them (the next use creates them
// afresh) and sets the dropped-call count back to 0.
void FreeRegistries();

// Registration calls dropped since the registries were created: method,
// parameter, action or option calls for an interface that is not
// registered, parameter calls for an operation the interface lacks, and
// external member names for a type that is not registered.
std::uint64_t DroppedCalls();

// What each contract has registered, by the Contract of the descriptors.
struct ContractCounts {
    std::string Contract;
    int Interfaces = 0, Methods = 0, Classes = 0, Elements = 0, Arrays = 0, Enums = 0,
        ItemNames = 0, Operations = 0, Params = 0, TextTypes = 0;
};
// One row per contract, in the order of each contract's first registration
// (interfaces before types); built-ins are not counted.
std::vector<ContractCounts> CountsByContract();

}  // namespace soap
