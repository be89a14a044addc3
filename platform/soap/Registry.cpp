// The two registries, their global accessors and the namespace table.
#include "platform/soap/Registry.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/soap/Remotable.h"
#include "platform/soap/XmlBackend.h"

namespace soap {

namespace {

// Registrations ignored because the interface, operation or type they name is not known. Atomic
// because the two registries bump it under different mutexes, and DroppedCalls reads it under
// neither.
std::atomic<std::uint64_t> droppedCalls{0};
// The type registry's changes (detail::TypeRegistryVersion).
std::atomic<std::uint64_t> typeChanges{0};

void Drop() { ++droppedCalls; }

// Compares without regard to ASCII case, so "GetLoad" matches "getload"; bytes outside A to Z must
// be identical. The size test comes first because std::equal is given no end for b.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Host parts of the namespaces that the contracts name by label. The
// outside services' own namespaces are not published with their contracts:
// those entries are placeholders until a service's description is at hand.
constexpr std::string_view kDataContractPrefix = "http://schemas.datacontract.org/2004/07/";
struct Label {
    std::string_view Name, URI;
};
constexpr Label kLabels[] = {
    {"default", "http://tempuri.org/"},
    {"arrays", "http://schemas.microsoft.com/2003/10/Serialization/Arrays"},
    {"message", "http://schemas.microsoft.com/Message"},
    {"xsd", "http://www.w3.org/2001/XMLSchema"},
    {"tripmonitoring", "urn:zepra-placeholder:tripmonitoring"},      // placeholder
    {"freightpayment", "urn:zepra-placeholder:freightpayment"},      // placeholder
    {"meattraceability", "urn:zepra-placeholder:meattraceability"},  // placeholder
    // The shipper-specific sub-namespace of Dominio.ObjetosDeValor.WebService.Rest:
    // its last segment is the shipper's name, the one that the load service's
    // integration kinds CorsandiFourKites and Corsandi carry.
    {"shipper", "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Rest.Corsandi"},
};

}  // namespace

// Tries the "dc:" prefix, then "urn:", then the table; matching is case-sensitive.
// "dc:Orders.Rest" gives kDataContractPrefix followed by "Orders.Rest", and a "urn:" label is
// returned unchanged.
std::string NamespaceURI(std::string_view label) {
    // A bare "dc:" has nothing to append, so it falls through to the table, matches no entry there
    // and raises ESOAPError.
    if (label.starts_with("dc:") && label.size() > 3) {
        return std::string(kDataContractPrefix) + std::string(label.substr(3));
    }
    if (label.starts_with("urn:")) return std::string(label);
    for (const Label& l : kLabels) {
        if (l.Name == label) return std::string(l.URI);
    }
    throw ESOAPError("Unknown namespace label \"" + std::string(label) + "\"");
}

// Builds the text that ParseOptions reads back: the pairs (a, 1) and (b, 2) give [a="1", b="2"],
// and no pairs give []. Values are written without escapes.
std::string FormatOptions(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text = "[";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0) text += ", ";
        text += pairs[i].first + "=\"" + pairs[i].second + "\"";
    }
    return text + "]";
}

// Moves one index through the text and keeps order and duplicates. In [ArrayItemName="string"] the
// key is taken from index 1 up to the '=' at 14, the value lies between the quotes at 15 and 22,
// and the bracket at 23 ends the loop.
std::vector<std::pair<std::string, std::string>> ParseOptions(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t i = 0;
    auto skip = [&] { while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i; };
    if (i < text.size() && text[i] == '[') ++i;
    while (true) {
        skip();
        if (i >= text.size() || text[i] == ']') break;
        std::size_t eq = text.find('=', i);
        // A trailing word without '=' ends the parse; the pairs read so far are still returned.
        if (eq == std::string_view::npos) break;
        std::string key(text.substr(i, eq - i));
        i = eq + 1;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            std::size_t close = text.find('"', i + 1);
            // Without a closing quote the value takes the rest of the text. The index then ends
            // one past size(), which is why the checks above compare with < and >= rather than for
            // equality.
            if (close == std::string_view::npos) close = text.size();
            value = std::string(text.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            // An unquoted value runs to the next comma or closing bracket, so spaces inside it are
            // kept.
            std::size_t end = text.find_first_of(",]", i);
            if (end == std::string_view::npos) end = text.size();
            value = std::string(text.substr(i, end - i));
            i = end;
        }
        pairs.emplace_back(std::move(key), std::move(value));
    }
    return pairs;
}

// The first pair with exactly this key wins. A missing key and an empty value both give "", so
// callers cannot tell them apart.
std::string OptionValue(std::string_view text, std::string_view key) {
    for (auto& [k, v] : ParseOptions(text)) {
        if (k == key) return v;
    }
    return {};
}

// ---- invokable-interface registry ----

InterfaceEntry* TInvokableClassRegistry::Find(const InterfaceInfo& info) {
    // Interfaces are identified by the address of their InterfaceInfo, not by name. The caller
    // must hold mutex_, and the pointer returned is good until entries_ next grows.
    for (auto& e : entries_) {
        if (e.Info == &info) return &e;
    }
    return nullptr;
}

const InterfaceEntry* TInvokableClassRegistry::Find(const InterfaceInfo& info) const {
    // Shares the search above; casting const away is acceptable because that overload modifies
    // nothing.
    return const_cast<TInvokableClassRegistry*>(this)->Find(info);
}

// Has to precede the other registrations for the same interface, which are dropped while it has no
// entry. The entry keeps the address of info, so the descriptor must outlive the registry.
void TInvokableClassRegistry::RegisterInterface(const InterfaceInfo& info, std::string_view nameSpace,
                                                std::string_view wsdlEncoding, std::string_view doc,
                                                std::string_view extName) {
    std::lock_guard lock(mutex_);
    if (Find(info) != nullptr) return;   // a second registration changes nothing
    InterfaceEntry e;
    e.Info = &info;
    e.Namespace = nameSpace;
    e.WSDLEncoding = wsdlEncoding;
    e.Doc = doc;
    e.ExtName = extName.empty() ? std::string(info.Name) : std::string(extName);
    entries_.push_back(std::move(e));
}

// A later call replaces the action. The text may contain the placeholder that SOAPAction fills in
// for each operation.
void TInvokableClassRegistry::RegisterDefaultSOAPAction(const InterfaceInfo& info, std::string_view action) {
    std::lock_guard lock(mutex_);
    InterfaceEntry* e = Find(info);
    if (e == nullptr) return Drop();
    e->SOAPAction = action;
}

void TInvokableClassRegistry::RegisterInvokeOptions(const InterfaceInfo& info, TInvokeOptions options) {
    std::lock_guard lock(mutex_);
    InterfaceEntry* e = Find(info);
    if (e == nullptr) return Drop();
    // Options accumulate over repeated calls; a call can add bits but not clear them.
    e->Options |= options;
}

namespace {

// Searches the operations the interface declares, not those registered, so a registration for an
// undeclared name yields null and is dropped by the callers.
const MethodInfo* FindOperation(const InterfaceInfo& info, std::string_view name) {
    for (const MethodInfo& m : info.Methods) {
        if (SameName(m.Name, name)) return &m;
    }
    return nullptr;
}

// Finds the operation's entry or appends one spelled as the interface declares it. Registered is
// left alone here, so an entry made for parameter information alone is not marked by it. The
// reference holds until e.Methods next grows.
MethodEntry& MethodFor(InterfaceEntry& e, const MethodInfo& op) {
    for (auto& m : e.Methods) {
        if (SameName(m.Internal, op.Name)) return m;
    }
    MethodEntry m;
    m.Internal = op.Name;
    e.Methods.push_back(std::move(m));
    return e.Methods.back();
}

}  // namespace

// Leaves the entry's Params untouched, so parameter information may be registered before or after
// this call.
void TInvokableClassRegistry::RegisterMethodInfo(const InterfaceInfo& info, std::string_view internalName,
                                                 std::string_view externalName, std::string_view returnName,
                                                 int xmlOptions) {
    std::lock_guard lock(mutex_);
    InterfaceEntry* e = Find(info);
    const MethodInfo* op = FindOperation(info, internalName);
    if (e == nullptr || op == nullptr) return Drop();
    MethodEntry& m = MethodFor(*e, *op);
    // A repeated call replaces the earlier values.
    m.External = externalName;
    m.ReturnName = returnName;
    m.Flags = xmlOptions;
    m.Registered = true;
}

// Merges repeated calls for one parameter: flags 1 and then 4 give 5, and an empty external name
// or namespace keeps the earlier one. The parameter name itself is not checked against the
// operation, unlike the method name.
void TInvokableClassRegistry::RegisterParamInfo(const InterfaceInfo& info, std::string_view methodName,
                                                std::string_view internalParamName,
                                                std::string_view externalParamName,
                                                std::string_view nameSpace, int xmlOptions) {
    std::lock_guard lock(mutex_);
    InterfaceEntry* e = Find(info);
    const MethodInfo* op = FindOperation(info, methodName);
    if (e == nullptr || op == nullptr) return Drop();
    MethodEntry& m = MethodFor(*e, *op);
    for (auto& p : m.Params) {
        if (SameName(p.Internal, internalParamName)) {
            p.Flags |= xmlOptions;   // flag words combine
            if (!externalParamName.empty()) p.External = externalParamName;
            if (!nameSpace.empty()) p.Namespace = nameSpace;
            return;
        }
    }
    ParamEntry p;
    p.Internal = internalParamName;
    p.External = externalParamName;
    p.Namespace = nameSpace;
    p.Flags = xmlOptions;
    m.Params.push_back(std::move(p));
}

// Returns a copy, because a pointer into entries_ could be invalidated by another thread's
// registration once the lock is released.
std::optional<InterfaceEntry> TInvokableClassRegistry::Interface(const InterfaceInfo& info) const {
    std::lock_guard lock(mutex_);
    const InterfaceEntry* e = Find(info);
    if (e == nullptr) return std::nullopt;
    return *e;
}

std::vector<InterfaceEntry> TInvokableClassRegistry::Interfaces() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Looks at registered entries, so an operation that is declared but has no method or parameter
// registration gives nullopt.
std::optional<MethodEntry> TInvokableClassRegistry::Method(const InterfaceInfo& info, std::string_view name) const {
    std::lock_guard lock(mutex_);
    const InterfaceEntry* e = Find(info);
    if (e == nullptr) return std::nullopt;
    for (const auto& m : e->Methods) {
        if (SameName(m.Internal, name)) return m;
    }
    return std::nullopt;
}

// Fills the operation into a copy of the stored action: "urn:load/%operationName%" with "GetLoad"
// gives "urn:load/GetLoad". The first placeholder alone is replaced, an action without one is
// returned as it is, and an unregistered interface gives "".
std::string TInvokableClassRegistry::SOAPAction(const InterfaceInfo& info, std::string_view operation) const {
    std::lock_guard lock(mutex_);
    const InterfaceEntry* e = Find(info);
    if (e == nullptr) return {};
    std::string action = e->SOAPAction;
    constexpr std::string_view placeholder = "%operationName%";
    std::size_t at = action.find(placeholder);
    if (at != std::string::npos) action.replace(at, placeholder.size(), operation);
    return action;
}

// ---- remotable-type registry ----

TRemotableTypeRegistry::TRemotableTypeRegistry() {
    const std::string xsd = NamespaceURI("xsd");
    struct Builtin {
        const TypeInfo* Info;
        const char* Name;
    };
    // String and WideString share the name "string". XMLToType scans in registration order, so if
    // that name is looked up, String is the one found.
    const Builtin builtins[] = {
        {&xs::String, "string"},       {&xs::WideString, "string"}, {&xs::Int, "int"},
        {&xs::Long, "long"},           {&xs::Short, "short"},       {&xs::UnsignedByte, "unsignedByte"},
        {&xs::Double, "double"},       {&xs::Boolean, "boolean"},   {&xs::AnyType, "anyType"},
        {&xs::DateTime, "dateTime"},   {&xs::Decimal, "decimal"},
    };
    // Add expects mutex_ to be held, but during construction no other thread can reach the object
    // yet.
    for (const Builtin& b : builtins) Add(*b.Info, xsd, b.Name, {}, true);
}

const TypeEntry* TRemotableTypeRegistry::First(const TypeInfo& info) const {
    auto it = byType_.find(&info);   // multimap keeps insertion order for equal keys
    return it == byType_.end() ? nullptr : &entries_[it->second];
}

// A type may have several entries under different names. The duplicate test looks at Name alone,
// so repeating a name with another URI or external name has no effect. The caller holds mutex_.
void TRemotableTypeRegistry::Add(const TypeInfo& info, std::string_view uri, std::string_view name,
                                 std::string_view extName, bool isScalar) {
    auto range = byType_.equal_range(&info);
    for (auto it = range.first; it != range.second; ++it) {
        if (entries_[it->second].Name == name) return;   // re-registration changes nothing
    }
    TypeEntry e;
    e.Info = &info;
    e.URI = uri;
    e.Name = name;
    e.ExtName = extName;
    e.IsScalar = isScalar;
    entries_.push_back(std::move(e));
    // The map stores an index rather than a pointer, so it stays valid when entries_ reallocates.
    byType_.emplace(&info, entries_.size() - 1);
    ++typeChanges;
}

// The multi-reference option is accepted but has no influence on the entry.
void TRemotableTypeRegistry::RegisterXSClass(const ClassInfo& info, std::string_view uri, std::string_view name,
                                             std::string_view extName, bool isScalar, TSOAPMultiRefOption) {
    std::lock_guard lock(mutex_);
    Add(info, uri, name, extName, isScalar);
}

void TRemotableTypeRegistry::RegisterXSInfo(const TypeInfo& info, std::string_view uri, std::string_view name,
                                            std::string_view extName) {
    std::lock_guard lock(mutex_);
    Add(info, uri, name, extName, false);
}

// The type must already be registered, otherwise the call is dropped. A repeated call for the same
// member replaces its text, which may be an option list such as ItemName reads.
void TRemotableTypeRegistry::RegisterExternalPropName(const TypeInfo& info, std::string_view internalName,
                                                      std::string_view externalName) {
    std::lock_guard lock(mutex_);
    auto it = byType_.find(&info);
    if (it == byType_.end()) return Drop();
    TypeEntry& e = entries_[it->second];
    for (auto& [member, options] : e.PropNames) {
        if (member == internalName) {
            options = externalName;
            ++typeChanges;
            return;
        }
    }
    e.PropNames.emplace_back(std::string(internalName), std::string(externalName));
    ++typeChanges;
}

// Leaves uri and name unchanged when it returns false.
bool TRemotableTypeRegistry::TypeToXML(const TypeInfo& info, std::string& uri, std::string& name) const {
    std::lock_guard lock(mutex_);
    const TypeEntry* e = First(info);
    if (e == nullptr) return false;
    uri = e->URI;
    name = e->XMLName();
    return true;
}

// Returns the earliest registered match. Where contracts share a URI and name, the overload that
// takes a contract tells them apart.
const TypeInfo* TRemotableTypeRegistry::XMLToType(std::string_view uri, std::string_view name) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_) {
        if (e.URI == uri && e.XMLName() == name) return e.Info;
    }
    return nullptr;
}

const TypeInfo* TRemotableTypeRegistry::XMLToType(std::string_view uri, std::string_view name,
                                                  std::string_view contract) const {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_) {
        std::string_view owner = e.Info->Contract;
        // A type without a contract is open to every contract. If such a type and the contract's
        // own both match, the one registered earlier wins.
        if ((owner.empty() || owner == contract) && e.URI == uri && e.XMLName() == name) return e.Info;
    }
    return nullptr;
}

std::string TRemotableTypeRegistry::ExternalPropName(const ClassInfo& info, std::string_view member) const {
    std::lock_guard lock(mutex_);
    // Walks from the class up through its ancestors, so the nearest registration wins and a
    // derived class inherits the names of its bases. An unregistered class is skipped rather than
    // ending the walk.
    for (const ClassInfo* c = &info; c != nullptr; c = c->Parent) {
        const TypeEntry* e = First(*c);
        if (e == nullptr) continue;
        for (const auto& [m, options] : e->PropNames) {
            if (m == member) return options;
        }
    }
    return {};
}

std::string TRemotableTypeRegistry::ItemName(const ClassInfo& info, std::string_view member) const {
    // Takes no lock here because ExternalPropName locks mutex_ itself. A member without registered
    // options gives "".
    return OptionValue(ExternalPropName(info, member), "ArrayItemName");
}

bool TRemotableTypeRegistry::IsRegistered(const TypeInfo& info) const {
    std::lock_guard lock(mutex_);
    return First(info) != nullptr;
}

std::vector<TypeEntry> TRemotableTypeRegistry::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// ---- global accessors ----

namespace {

// Guards the creation and deletion of the two registries; their contents are guarded by each
// registry's own mutex_.
std::mutex globalMutex;
// Plain pointers, freed only by FreeRegistries: a library that stays loaded
// until the process exits (a thread-local destructor keeps it) runs its
// unload hook after its static destructors, and the registries must not
// have been destroyed by then.
TInvokableClassRegistry* invRegistry = nullptr;
TRemotableTypeRegistry* typeRegistry = nullptr;

// The deferred registration: run by the first accessor call of any thread,
// the others waiting on registrationMutex until it is done; the calls it
// makes itself find `registering` set on their thread.
std::atomic<void (*)()> deferredRegistration{nullptr};
std::mutex registrationMutex;
// Kept per thread so that other threads block on registrationMutex instead of going on with
// half-filled registries.
thread_local bool registering = false;

void RunDeferredRegistration() {
    // The fast path: once nothing is pending, accessors skip registrationMutex. The flag test also
    // keeps the registering thread from locking that mutex a second time.
    if (registering || deferredRegistration.load(std::memory_order_acquire) == nullptr) return;
    std::lock_guard lock(registrationMutex);
    // Read again under the lock, since another thread may have finished the registration while
    // this one waited.
    void (*registration)() = deferredRegistration.load(std::memory_order_acquire);
    if (registration == nullptr) return;
    registering = true;
    // Resets the flag even if the registration throws. In that case the pointer below is not
    // cleared, and the next accessor call tries again.
    struct Done {
        ~Done() { registering = false; }
    } done;
    registration();
    // Cleared after the registration has returned, so a thread that sees null on the fast path
    // also sees its results; the release store pairs with the acquire load there.
    deferredRegistration.store(nullptr, std::memory_order_release);
}

}  // namespace

// Replaces a registration still pending, and waits for one that is running. It must not be called
// from within the registration, whose thread already holds registrationMutex.
void DeferRegistration(void (*registration)()) {
    std::lock_guard lock(registrationMutex);
    deferredRegistration.store(registration, std::memory_order_release);
}

// True if a registration was still pending and now will not run; false if there was none or it has
// already completed.
bool CancelDeferredRegistration() {
    std::lock_guard lock(registrationMutex);
    return deferredRegistration.exchange(nullptr) != nullptr;
}

TInvokableClassRegistry& InvRegistry() {
    // Must come before globalMutex is taken: the registration calls the accessors itself and would
    // otherwise lock that mutex twice on one thread.
    RunDeferredRegistration();
    std::lock_guard lock(globalMutex);
    if (!invRegistry) invRegistry = new TInvokableClassRegistry();
    return *invRegistry;
}

TRemotableTypeRegistry& RemTypeRegistry() {
    RunDeferredRegistration();
    std::lock_guard lock(globalMutex);
    if (!typeRegistry) typeRegistry = new TRemotableTypeRegistry();
    return *typeRegistry;
}

// References obtained from the accessors dangle afterwards, so no other thread may still be using
// them. The next accessor call creates new registries, but a deferred registration that has
// already run is not repeated.
void FreeRegistries() {
    std::lock_guard lock(globalMutex);
    delete invRegistry;
    invRegistry = nullptr;
    delete typeRegistry;
    typeRegistry = nullptr;
    // Increased rather than reset, so a version number noted before the registries were freed does
    // not come up again.
    ++typeChanges;
    droppedCalls = 0;
}

namespace detail {
std::uint64_t TypeRegistryVersion() { return typeChanges; }
}  // namespace detail

std::uint64_t DroppedCalls() {
    // Runs the pending registration first, so that the calls it drops are included.
    RunDeferredRegistration();
    return droppedCalls;
}

std::vector<ContractCounts> CountsByContract() {
    std::vector<ContractCounts> rows;
    // Finds or appends the row of a contract, keeping rows in order of first appearance. Appending
    // may move the rows, so a reference is used up before the next call.
    auto row = [&](std::string_view contract) -> ContractCounts& {
        for (auto& r : rows) {
            if (r.Contract == contract) return r;
        }
        rows.push_back(ContractCounts{std::string(contract)});
        return rows.back();
    };
    for (const InterfaceEntry& e : InvRegistry().Interfaces()) {
        ContractCounts& r = row(e.Info->Contract);
        ++r.Interfaces;
        // Operations counts what the interface declares, Methods what RegisterMethodInfo has
        // marked: five declared with two registered add 5 and 2.
        r.Operations += static_cast<int>(e.Info->Methods.size());
        for (const MethodEntry& m : e.Methods) {
            if (m.Registered) ++r.Methods;
            r.Params += static_cast<int>(m.Params.size());
        }
    }
    for (const TypeEntry& e : RemTypeRegistry().Entries()) {
        std::string_view contract = e.Info->Contract;
        // Types that belong to no contract get no row.
        if (contract.empty()) continue;
        ContractCounts& r = row(contract);
        switch (e.Info->Kind) {
            case TypeKind::Class:
                ++r.Classes;
                // The cast relies on Kind being Class. Elements are counted among Classes as well,
                // not instead of them.
                if (static_cast<const ClassInfo*>(e.Info)->IsElement) ++r.Elements;
                break;
            case TypeKind::Array: ++r.Arrays; break;
            case TypeKind::Enum: ++r.Enums; break;
            case TypeKind::NamedText: ++r.TextTypes; break;
            default: break;
        }
        // Counts the members with registered external names or options, whatever the kind of type
        // and whether or not an ArrayItemName is among them.
        r.ItemNames += static_cast<int>(e.PropNames.size());
    }
    return rows;
}

}  // namespace soap
