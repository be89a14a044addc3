// The XML backend of the SOAP runtime (libzp_soap_xml.so): writing and
// reading SOAP 1.1 messages with libxml2. The writer builds the
// envelope as a tree and dumps it in the interface's encoding (characters
// the encoding cannot hold become character references); it refuses text
// that XML 1.0 cannot carry. The reader parses in pieces without network
// access, without entity expansion and stops at a document type, then
// walks the tree with the descriptors of the contract read: each element
// is looked up by namespace and name, a class's members in one pass over
// its children.
#include "platform/soap/XmlBackend.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/soap/Registry.h"

namespace soap {

namespace {

constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncodingNs = "http://schemas.xmlsoap.org/soap/encoding/";
constexpr const char* kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
const xmlChar* X(const std::string& s) { return X(s.c_str()); }
std::string S(const xmlChar* s) { return s == nullptr ? std::string() : reinterpret_cast<const char*>(s); }

struct Part {
    std::string Name;
    const TypeInfo* Type = nullptr;
    int Flags = 0;
    std::string ItemName;
};

const MethodInfo& Operation(const InterfaceInfo& info, std::string_view name) {
    for (const MethodInfo& m : info.Methods) {
        if (std::string_view(m.Name) == name) return m;
    }
    throw ESOAPError("Interface " + std::string(info.Name) + " has no operation " + std::string(name));
}

std::vector<Part> Parts(const InterfaceInfo& info, const MethodInfo& op, Direction direction,
                        std::string& returnName) {
    auto method = InvRegistry().Method(info, op.Name);
    returnName = "return";
    if (method) {
        std::string named = OptionValue(method->ReturnName, "ReturnName");
        if (!named.empty()) returnName = named;
    }
    auto part = [&](std::string name, const TypeInfo* type) {
        Part p{std::move(name), type, xoNillable, {}};
        if (method) {
            for (const ParamEntry& e : method->Params) {
                if (e.Internal == p.Name) {
                    p.Flags |= e.Flags;
                    p.ItemName = OptionValue(e.Namespace, "ArrayItemName");
                }
            }
        }
        return p;
    };
    std::vector<Part> parts;
    if (direction == Direction::Response && op.Result != nullptr) {
        parts.push_back(part(returnName, op.Result));
        if (method) parts.back().Flags |= method->Flags;   // the result element's own flags
    }
    for (const ParamInfo& p : op.Params) {
        bool in = p.Mode != ParamMode::Out;
        bool out = p.Mode != ParamMode::Const;
        if (direction == Direction::Request ? in : out) parts.push_back(part(p.Name, p.Type));
    }
    return parts;
}

bool XMLName(const TypeInfo& type, std::string& uri, std::string& name) {
    return RemTypeRegistry().TypeToXML(type, uri, name);
}

// How the items of a list are named, the same for the writer and the
// reader. The member's own list of an unbounded member has no wrapper: its
// items are repeated elements of the member's name. Otherwise the member's
// element wraps the items: in document style each is named by the item
// name registered for the member (else the element type's XML name) in the
// array's namespace; in encoded style each is an unqualified "item".
struct ItemNaming {
    bool Wrapped = true;
    std::string Name, Uri;
};

ItemNaming NameItems(bool document, const TypeInfo& array, int flags, bool outermost, const std::string& itemName,
                     const std::string& memberName, const std::string& memberUri) {
    if (outermost && (flags & xoUnbounded)) return {false, memberName, memberUri};
    if (!document) return {true, "item", ""};
    std::string uri, name, arrayUri, arrayName;
    XMLName(*static_cast<const ArrayInfo&>(array).Element, uri, name);
    XMLName(array, arrayUri, arrayName);
    return {true, outermost && !itemName.empty() ? itemName : name, (flags & xoUnqualified) ? std::string() : arrayUri};
}

// Where Text stops being text that XML 1.0 can carry: not UTF-8, or a
// character outside XML's Char production (NUL, the control characters
// other than tab, line feed and carriage return, surrogates, U+FFFE and
// U+FFFF). Empty when all of it can be carried.
std::string BadXmlText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned c = p[i];
        if (c < 0x80) {
            if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "the character U+%04X at byte %zu, which XML 1.0 cannot carry", c, i);
                return buf;
            }
            ++i;
            continue;
        }
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        char32_t cp = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
        bool ok = len != 0 && c <= 0xF4 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms and code points past U+10FFFF are not UTF-8.
        ok = ok && !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF));
        if (!ok) return "bytes that are not UTF-8 at byte " + std::to_string(i);
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "the character U+%04X at byte %zu, which XML 1.0 cannot carry",
                          static_cast<unsigned>(cp), i);
            return buf;
        }
        i += len;
    }
    return {};
}

xmlDocPtr Parse(std::string_view xml);

// ---------------------------------------------------------------- writer

class Writer {
public:
    explicit Writer(bool document) : document_(document) { doc_ = xmlNewDoc(X("1.0")); }
    ~Writer() { xmlFreeDoc(doc_); }

    xmlDocPtr Doc() const { return doc_; }
    bool Document() const { return document_; }

    xmlNsPtr Ns(xmlNodePtr node, const std::string& uri) {
        if (xmlNsPtr ns = xmlSearchNsByHref(doc_, node, X(uri))) return ns;
        std::string prefix = "ns" + std::to_string(++prefixes_);
        return xmlNewNs(node, X(uri), X(prefix));
    }

    xmlNodePtr NewElement(xmlNodePtr parent, const std::string& name, const std::string& uri) {
        // Created apart and then added: an element without a namespace must
        // not take its parent's.
        xmlNodePtr node = xmlNewDocNode(doc_, nullptr, X(name), nullptr);
        xmlAddChild(parent, node);
        if (!uri.empty()) xmlSetNs(node, Ns(node, uri));
        return node;
    }

    void SetXsiType(xmlNodePtr node, const TypeInfo& type) {
        std::string uri, name;
        if (!XMLName(type, uri, name)) return;
        xmlNsPtr ns = Ns(node, uri);
        xmlNewNsProp(node, Ns(node, kXsiNs), X("type"), X(S(ns->prefix) + ":" + name));
    }

    void WriteMembers(xmlNodePtr node, const TRemotable& object, const ClassInfo& cls);

private:
    xmlDocPtr doc_;
    bool document_;
    int prefixes_ = 0;
};

std::string TextOf(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::string& bytes) {
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        for (int k = 18; k >= 0; k -= 6) out += kBase64[(v >> k) & 63];
    }
    if (i < bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16 | (i + 1 < bytes.size() ? (unsigned char)bytes[i + 1] << 8 : 0);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Decodes base64 (blanks and line breaks between groups allowed); false on
// anything else.
bool FromBase64(std::string_view text, std::string& out) {
    unsigned v = 0;
    int bits = 0, pad = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') { ++pad; continue; }
        const char* p = std::strchr(kBase64, c);
        if (p == nullptr || c == '\0' || pad > 0) return false;
        v = (v << 6) | static_cast<unsigned>(p - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xFF);
        }
    }
    return pad <= 2;
}

// Writes one member's (or part's) value as one element, or as the items of
// an array. An array of bytes (a byte stream) is one element of base64 text.
class ElementSink final : public ValueSink {
public:
    ElementSink(Writer& w, xmlNodePtr parent, std::string name, std::string uri, const TypeInfo& type, int flags,
                std::string itemName, std::string where)
        : w_(w), parent_(parent), name_(std::move(name)), uri_(std::move(uri)), type_(&type), flags_(flags),
          itemName_(std::move(itemName)), where_(std::move(where)) {}

    void PutText(const std::string& v) override { Leaf(v); }
    void PutInt(std::int64_t v) override {
        if (!lists_.empty() && lists_.back().Bytes) {
            lists_.back().Buffer += static_cast<char>(v);
            return;
        }
        Leaf(std::to_string(v));
    }
    void PutDouble(double v) override { Leaf(TextOf(v)); }
    void PutBool(bool v) override { Leaf(v ? "true" : "false"); }
    void PutEnum(std::uint8_t ordinal) override {
        const auto& e = static_cast<const EnumInfo&>(*Type());
        if (ordinal >= e.Values.size()) throw ESOAPError(where_ + ": enumeration value out of range");
        Leaf(e.Values[ordinal]);
    }
    void PutVariant(const rtl::Variant& v) override {
        if (v.IsNull() || v.IsEmpty()) return Nil();
        xmlNodePtr node = New();
        const TypeInfo* t = &xs::String;
        std::string text = v.AsString();
        switch (v.VarType()) {
            case rtl::varBoolean: t = &xs::Boolean; text = v.AsBoolean() ? "true" : "false"; break;
            case rtl::varSmallint: case rtl::varInteger: case rtl::varShortInt: case rtl::varByte:
            case rtl::varWord: t = &xs::Int; text = std::to_string(v.AsInteger()); break;
            case rtl::varLongWord: case rtl::varInt64: case rtl::varUInt64: t = &xs::Long; text = std::to_string(v.AsInt64()); break;
            case rtl::varSingle: case rtl::varDouble: case rtl::varCurrency: t = &xs::Double; text = TextOf(v.AsFloat()); break;
            case rtl::varDate: {
                TXSDateTime d;
                d.SetAsDateTime(v.AsDateTime());
                t = &xs::DateTime;
                text = d.NativeToXS();
                break;
            }
            default: break;
        }
        w_.SetXsiType(node, *t);
        AddText(node, text);
    }
    void PutDocument(const IXMLDocumentPtr& v) override {
        if (!v) return Nil();
        xmlNodePtr node = New();
        xmlDocPtr held = nullptr;
        try {
            held = Parse(v->XML());
        } catch (const ESOAPError& e) {
            throw ESOAPError(where_ + ": " + e.Message);
        }
        xmlAddChild(node, xmlDocCopyNode(xmlDocGetRootElement(held), w_.Doc(), 1));
        xmlFreeDoc(held);
    }
    void PutDateTime(const TXSDateTime* v) override {
        if (v == nullptr) return Nil();
        Leaf(v->NativeToXS());
    }
    void PutDecimal(const TXSDecimal* v) override {
        if (v == nullptr) return Nil();
        Leaf(v->NativeToXS());
    }
    void PutObject(const TRemotable* v) override {
        if (v == nullptr) return Nil();
        const auto& cls = static_cast<const ClassInfo&>(*Type());
        xmlNodePtr node = New();
        if (!w_.Document()) w_.SetXsiType(node, cls);
        w_.WriteMembers(node, *v, cls);
    }
    void BeginList(std::size_t count) override {
        if (Type()->Kind != TypeKind::Array) throw ESOAPError(where_ + ": a list for a member that is no array");
        const TypeInfo* element = static_cast<const ArrayInfo*>(Type())->Element;
        Frame f;
        f.Type = element;
        if (element->Kind == TypeKind::UInt8) {
            f.Bytes = true;
            lists_.push_back(std::move(f));
            return;
        }
        ItemNaming naming = NameItems(w_.Document(), *Type(), flags_, lists_.empty(), itemName_, name_, uri_);
        f.Name = naming.Name;
        f.Uri = naming.Uri;
        if (!naming.Wrapped) {
            f.Parent = parent_;
        } else {
            xmlNodePtr wrapper = New();
            f.Parent = wrapper;
            if (!w_.Document()) {
                std::string uri, xmlName;
                XMLName(*element, uri, xmlName);
                xmlNsPtr enc = w_.Ns(wrapper, kEncodingNs);
                xmlNsPtr ens = w_.Ns(wrapper, uri);
                xmlNewNsProp(wrapper, w_.Ns(wrapper, kXsiNs), X("type"), X(S(enc->prefix) + ":Array"));
                xmlNewNsProp(wrapper, enc, X("arrayType"),
                             X(S(ens->prefix) + ":" + xmlName + "[" + std::to_string(count) + "]"));
            }
        }
        lists_.push_back(std::move(f));
    }
    void EndList() override {
        Frame f = std::move(lists_.back());
        lists_.pop_back();
        if (!f.Bytes) return;
        xmlNodePtr node = New();
        if (!w_.Document()) {
            xmlNewNsProp(node, w_.Ns(node, kXsiNs), X("type"),
                         X(S(w_.Ns(node, NamespaceURI("xsd"))->prefix) + ":base64Binary"));
        }
        xmlNodeAddContent(node, X(Base64(f.Buffer)));
    }

private:
    struct Frame {
        xmlNodePtr Parent = nullptr;
        std::string Name, Uri;
        const TypeInfo* Type = nullptr;
        bool Bytes = false;   // a byte stream, collected and written as base64
        std::string Buffer;
    };

    const TypeInfo* Type() const { return lists_.empty() ? type_ : lists_.back().Type; }

    xmlNodePtr New() {
        if (lists_.empty()) return w_.NewElement(parent_, name_, uri_);
        const Frame& f = lists_.back();
        return w_.NewElement(f.Parent, f.Name, f.Uri);
    }

    void Leaf(const std::string& text) {
        xmlNodePtr node = New();
        if (!w_.Document()) w_.SetXsiType(node, *Type());
        AddText(node, text);
    }

    // The whole text, or a refusal naming the member: a text XML cannot
    // carry would make a message that no reader takes.
    void AddText(xmlNodePtr node, const std::string& text) {
        if (std::string bad = BadXmlText(text); !bad.empty()) throw ESOAPError(where_ + ": the text holds " + bad);
        xmlNodeAddContentLen(node, X(text), static_cast<int>(text.size()));
    }

    void Nil() {
        // An array's empty slot, or a value that may be nil; a required
        // member that may not be nil has no wire form without a value.
        if (lists_.empty() && !(flags_ & (xoNillable | xoOptional))) {
            throw ESOAPError(where_ + " is required and has no value");
        }
        xmlNodePtr node = New();
        xmlNewNsProp(node, w_.Ns(node, kXsiNs), X("nil"), X("true"));
    }

    Writer& w_;
    xmlNodePtr parent_;
    std::string name_, uri_;
    const TypeInfo* type_;
    int flags_;
    std::string itemName_, where_;
    std::vector<Frame> lists_;
};

void CollectMembers(const ClassInfo& cls, std::vector<std::pair<const ClassInfo*, const MemberInfo*>>& out) {
    if (cls.Parent != nullptr) CollectMembers(*cls.Parent, out);
    for (const MemberInfo& m : cls.Members) out.emplace_back(&cls, &m);
}

void Writer::WriteMembers(xmlNodePtr node, const TRemotable& object, const ClassInfo& cls) {
    std::vector<std::pair<const ClassInfo*, const MemberInfo*>> members;
    CollectMembers(cls, members);
    for (auto [owner, m] : members) {
        if (!m->Access->Stored(object)) continue;
        std::string uri, name;
        if (document_ && !(m->Flags & xoUnqualified)) XMLName(*owner, uri, name);
        ElementSink sink(*this, node, m->Name, uri, *m->Type, m->Flags, RemTypeRegistry().ItemName(cls, m->Name),
                         std::string(owner->Name) + "." + m->Name);
        m->Access->Write(object, sink);
    }
}

// ---------------------------------------------------------------- reader

std::string_view NameOf(xmlNodePtr n) { return reinterpret_cast<const char*>(n->name); }
std::string_view NsOf(xmlNodePtr n) {
    return n->ns != nullptr && n->ns->href != nullptr ? reinterpret_cast<const char*>(n->ns->href) : "";
}

std::string Where(xmlNodePtr n) {
    return "element <" + std::string(NameOf(n)) + "> at line " + std::to_string(xmlGetLineNo(n));
}

std::string InNamespace(std::string_view uri) {
    return uri.empty() ? std::string("in no namespace") : "in namespace \"" + std::string(uri) + "\"";
}

// The element, its line and the namespace it is in.
std::string Found(xmlNodePtr n) { return Where(n) + " " + InNamespace(NsOf(n)); }

// A no-namespace attribute's value, or null; no copy.
const char* PlainAttr(xmlNodePtr n, const char* name) {
    for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next) {
        if (a->ns == nullptr && std::strcmp(reinterpret_cast<const char*>(a->name), name) == 0) {
            if (a->children != nullptr && a->children->type == XML_TEXT_NODE && a->children->next == nullptr) {
                return reinterpret_cast<const char*>(a->children->content);
            }
            return "";
        }
    }
    return nullptr;
}

std::string Attr(xmlNodePtr n, const char* name, const char* ns) {
    xmlChar* v = ns != nullptr ? xmlGetNsProp(n, X(name), X(ns)) : xmlGetNoNsProp(n, X(name));
    std::string s = S(v);
    xmlFree(v);
    return s;
}

bool IsNil(xmlNodePtr n) {
    if (n->properties == nullptr) return false;
    std::string v = Attr(n, "nil", kXsiNs);
    return v == "true" || v == "1";
}

bool Is(xmlNodePtr n, std::string_view uri, std::string_view name) { return NameOf(n) == name && NsOf(n) == uri; }

void Expect(xmlNodePtr n, std::string_view uri, std::string_view name) {
    if (!Is(n, uri, name)) {
        throw ESOAPError(Found(n) + ", expected <" + std::string(name) + "> " + InNamespace(uri));
    }
}

xmlNodePtr FirstElement(xmlNodePtr n) {
    for (xmlNodePtr c = n; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) return c;
    }
    return nullptr;
}

xmlNodePtr NextElement(xmlNodePtr n) { return FirstElement(n->next); }

// What the reader expects among an element's children: one entry per
// member (or part), keyed by namespace and name together.
struct Slot {
    std::string Name, Uri;
    const TypeInfo* Type = nullptr;
    int Flags = 0;
    std::string ItemName;
    std::string Where;   // Class.member, or Operation.part
    const MemberInfo* Member = nullptr;
};

class SlotTable {
public:
    void Add(Slot slot) {
        slots_.push_back(std::move(slot));
    }
    void Index() {
        for (std::size_t i = 0; i < slots_.size(); ++i) byName_.emplace(slots_[i].Name, i);
    }
    const std::vector<Slot>& Slots() const { return slots_; }

    // The slot of a child element; an element that is none of them is
    // refused, naming the namespace found and the one expected.
    std::size_t Find(xmlNodePtr c, std::string_view owner) const {
        auto [lo, hi] = byName_.equal_range(NameOf(c));
        if (lo == hi) throw ESOAPError(Found(c) + " is not a member of " + std::string(owner));
        const std::string_view uri = NsOf(c);
        for (auto it = lo; it != hi; ++it) {
            if (slots_[it->second].Uri == uri) return it->second;
        }
        throw ESOAPError(Found(c) + ", expected " + InNamespace(slots_[lo->second].Uri) + " (" +
                         slots_[lo->second].Where + ")");
    }

private:
    std::vector<Slot> slots_;
    std::unordered_multimap<std::string_view, std::size_t> byName_;
};

bool Required(int flags) { return !(flags & (xoOptional | xoUnbounded)); }

class ElementSource;

class Reader {
public:
    Reader(xmlDocPtr doc, std::string contract, bool document, std::size_t messageSize)
        : contract_(std::move(contract)), document_(document), textBudget_(messageSize),
          maxObjects_(MaxMessageObjects()) {
        if (!document_) Index(xmlDocGetRootElement(doc));
    }

    bool Document() const { return document_; }

    // An element taken as a value. In a literal message it may carry no
    // multi-reference; in an encoded one it is the element its href points
    // at (Via tells), and every value reached so counts as an object.
    xmlNodePtr Follow(xmlNodePtr n, bool& via) {
        via = false;
        if (document_) {
            if (PlainAttr(n, "href") != nullptr || PlainAttr(n, "id") != nullptr) {
                throw ESOAPError(Where(n) + ": a multi-reference (href/id) in a literal message; references "
                                 "belong to encoded messages");
            }
            return n;
        }
        std::vector<xmlNodePtr> seen;
        while (const char* href = PlainAttr(n, "href")) {
            if (std::find(seen.begin(), seen.end(), n) != seen.end()) {
                throw ESOAPError(Where(n) + ": cyclic reference " + href);
            }
            seen.push_back(n);
            auto it = ids_.find(href[0] == '#' ? href + 1 : href);
            if (it == ids_.end()) throw ESOAPError(Where(n) + ": reference " + href + " has no target");
            n = it->second;
            via = true;
        }
        return n;
    }

    // One more object of an encoded message.
    void CountObject(xmlNodePtr n) {
        if (!document_ && ++objects_ > maxObjects_) {
            throw ESOAPError(Where(n) + ": the message makes more than " + std::to_string(maxObjects_) +
                             " objects (the limit soap::MaxMessageObjects)");
        }
    }

    // Text read through references: together no more than the message
    // holds, however often its references repeat it.
    void ChargeText(xmlNodePtr n, std::size_t bytes) {
        if (UnderReference > 0 || lastVia_) {
            refText_ += bytes;
            if (refText_ > textBudget_) {
                throw ESOAPError(Where(n) + ": the message's references repeat more text than the message holds");
            }
        }
    }
    void SetVia(bool via) { lastVia_ = via; }

    const TypeInfo* XsiType(xmlNodePtr n) {
        if (n->properties == nullptr) return nullptr;
        std::string t = Attr(n, "type", kXsiNs);
        if (t.empty()) return nullptr;
        std::size_t colon = t.find(':');
        std::string prefix = colon == std::string::npos ? std::string() : t.substr(0, colon);
        std::string name = colon == std::string::npos ? t : t.substr(colon + 1);
        xmlNsPtr ns = xmlSearchNs(n->doc, n, prefix.empty() ? nullptr : X(prefix));
        if (ns == nullptr) return nullptr;
        return RemTypeRegistry().XMLToType(S(ns->href), name, contract_);
    }

    // The members of a class as the writer names them, made once a message.
    const SlotTable& Members(const ClassInfo& cls) {
        auto it = tables_.find(&cls);
        if (it != tables_.end()) return it->second;
        SlotTable& table = tables_[&cls];
        std::vector<std::pair<const ClassInfo*, const MemberInfo*>> members;
        CollectMembers(cls, members);
        for (auto [owner, m] : members) {
            Slot slot;
            slot.Name = m->Name;
            if (document_ && !(m->Flags & xoUnqualified)) {
                std::string name;
                XMLName(*owner, slot.Uri, name);
            }
            slot.Type = m->Type;
            slot.Flags = m->Flags;
            slot.ItemName = RemTypeRegistry().ItemName(cls, m->Name);
            slot.Where = std::string(owner->Name) + "." + m->Name;
            slot.Member = m;
            table.Add(std::move(slot));
        }
        table.Index();
        return table;
    }

    // Reads the children of an element into its slots in one pass; with
    // Object null they are parts, each read by Readers[i]. Stores the parts'
    // commits in Commits.
    void ReadChildren(xmlNodePtr node, const SlotTable& table, std::string_view owner, TRemotable* object,
                      std::span<const ValueReader> readers, std::vector<std::function<void()>>* commits);

    void ReadMembers(xmlNodePtr node, TRemotable& object, const ClassInfo& cls) {
        ReadChildren(node, Members(cls), cls.Name, &object, {}, nullptr);
    }

    std::vector<xmlNodePtr> Active;   // objects being read (a cycle through href refuses)
    int UnderReference = 0;           // objects and lists being read through a reference

private:
    void Index(xmlNodePtr n) {
        for (; n != nullptr; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            if (const char* id = PlainAttr(n, "id")) ids_[id] = n;
            Index(n->children);
        }
    }

    std::string contract_;
    bool document_;
    std::size_t textBudget_, refText_ = 0;
    std::size_t maxObjects_, objects_ = 0;
    bool lastVia_ = false;
    std::unordered_map<std::string, xmlNodePtr> ids_;
    std::unordered_map<const ClassInfo*, SlotTable> tables_;
};

void ToInt(xmlNodePtr n, const std::string& t, const TypeInfo& type, std::int64_t& v) {
    v = 0;
    auto [ptr, ec] = std::from_chars(t.data() + (t.starts_with('+') ? 1 : 0), t.data() + t.size(), v);
    if (t.empty() || ec == std::errc::invalid_argument || ptr != t.data() + t.size()) {
        throw ESOAPError(Where(n) + ": \"" + t + "\" is not a whole number");
    }
    std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
    switch (type.Kind) {
        case TypeKind::Int32: lo = INT32_MIN; hi = INT32_MAX; break;
        case TypeKind::Int16: lo = INT16_MIN; hi = INT16_MAX; break;
        case TypeKind::UInt8: lo = 0; hi = 255; break;
        default: break;
    }
    if (ec == std::errc::result_out_of_range || v < lo || v > hi) {
        throw ESOAPError(Where(n) + ": " + t + " is out of range for " + type.Name);
    }
}

double ToDouble(xmlNodePtr n, const std::string& t) {
    if (t == "INF") return HUGE_VAL;
    if (t == "-INF") return -HUGE_VAL;
    if (t == "NaN") return std::nan("");
    double v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) {
        throw ESOAPError(Where(n) + ": \"" + t + "\" is not a number");
    }
    return v;
}

bool ToBool(xmlNodePtr n, const std::string& t) {
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    throw ESOAPError(Where(n) + ": \"" + t + "\" is not a Boolean");
}

// An XS value read from the element's text; a bad text names the element.
template <class T>
std::unique_ptr<T> ToXS(xmlNodePtr n, const std::string& t) {
    auto v = std::make_unique<T>();
    try {
        v->XSToNative(t);
    } catch (const ESOAPError& e) {
        throw ESOAPError(Where(n) + ": " + e.Message);
    }
    return v;
}

// Reads one member's (or part's) value from its element, or the items of
// a list from the member's element (or its repeated elements).
class ElementSource final : public ValueSource {
public:
    ElementSource(Reader& r, std::vector<xmlNodePtr> nodes, const Slot& slot) : r_(r), slot_(slot) {
        Frame f;
        f.Nodes = std::move(nodes);
        f.Type = slot.Type;
        frames_.push_back(std::move(f));
    }

    std::string TakeText() override {
        xmlNodePtr n = Value();
        return Text(n);
    }
    std::int64_t TakeInt() override {
        if (frames_.back().Bytes) return static_cast<unsigned char>(frames_.back().Data[frames_.back().Index]);
        xmlNodePtr n = Value();
        std::int64_t v;
        ToInt(n, Text(n), *Type(), v);
        return v;
    }
    double TakeDouble() override {
        xmlNodePtr n = Value();
        return ToDouble(n, Text(n));
    }
    bool TakeBool() override {
        xmlNodePtr n = Value();
        return ToBool(n, Text(n));
    }
    std::uint8_t TakeEnum() override {
        xmlNodePtr n = Value();
        std::string t = Text(n);
        const auto& e = static_cast<const EnumInfo&>(*Type());
        for (std::size_t i = 0; i < e.Values.size(); ++i) {
            if (t == e.Values[i]) return static_cast<std::uint8_t>(i);
        }
        throw ESOAPError(Where(n) + ": \"" + t + "\" is not a value of " + e.Name);
    }
    rtl::Variant TakeVariant() override {
        xmlNodePtr n = Value();
        if (Nil(n)) return rtl::Variant::Null();
        const TypeInfo* t = r_.XsiType(n);
        std::string text = Text(n);
        if (t == nullptr) return rtl::Variant(text);
        std::int64_t i = 0;
        switch (t->Kind) {
            case TypeKind::Int32: case TypeKind::Int16: case TypeKind::UInt8:
                ToInt(n, text, *t, i);
                return rtl::Variant(static_cast<std::int32_t>(i));
            case TypeKind::Int64: ToInt(n, text, *t, i); return rtl::Variant(i);
            case TypeKind::Double: return rtl::Variant(ToDouble(n, text));
            case TypeKind::Boolean: return rtl::Variant(ToBool(n, text));
            case TypeKind::DateTime: return rtl::Variant::FromDateTime(ToXS<TXSDateTime>(n, text)->AsDateTime());
            default: return rtl::Variant(text);
        }
    }
    IXMLDocumentPtr TakeDocument() override {
        xmlNodePtr n = Value();
        if (Nil(n)) return nullptr;
        xmlNodePtr root = FirstElement(n->children);
        if (root == nullptr) return nullptr;
        xmlBufferPtr buf = xmlBufferCreate();
        xmlNodeDump(buf, n->doc, root, 0, 0);
        std::string xml = S(xmlBufferContent(buf));
        xmlBufferFree(buf);
        r_.ChargeText(n, xml.size());
        return std::make_shared<IXMLDocument>(std::move(xml));
    }
    std::unique_ptr<TXSDateTime> TakeDateTime() override {
        xmlNodePtr n = Value();
        if (Nil(n)) return nullptr;
        return ToXS<TXSDateTime>(n, Text(n));
    }
    std::unique_ptr<TXSDecimal> TakeDecimal() override {
        xmlNodePtr n = Value();
        if (Nil(n)) return nullptr;
        return ToXS<TXSDecimal>(n, Text(n));
    }
    std::unique_ptr<TRemotable> TakeObject() override {
        bool via = false;
        xmlNodePtr n = Value(&via);
        if (Nil(n)) return nullptr;
        const auto* cls = static_cast<const ClassInfo*>(Type());
        // A peer may name a descendant of the declared class.
        if (const TypeInfo* t = r_.XsiType(n); t != nullptr && t->Kind == TypeKind::Class &&
                                               InheritsFrom(static_cast<const ClassInfo*>(t), cls)) {
            cls = static_cast<const ClassInfo*>(t);
        }
        if (std::find(r_.Active.begin(), r_.Active.end(), n) != r_.Active.end()) {
            throw ESOAPError(Where(n) + ": the message refers to itself");
        }
        if (r_.Active.size() >= MaxObjectDepth) {
            throw ESOAPError(Where(n) + ": objects nested deeper than " + std::to_string(MaxObjectDepth));
        }
        if (!via) r_.CountObject(n);   // one reached through a reference is counted already
        r_.Active.push_back(n);
        r_.UnderReference += via;
        std::unique_ptr<TRemotable> object = cls->Create();
        r_.ReadMembers(n, *object, *cls);
        r_.UnderReference -= via;
        r_.Active.pop_back();
        return object;
    }
    std::size_t BeginList() override {
        const TypeInfo& array = *Type();
        const TypeInfo* element = static_cast<const ArrayInfo&>(array).Element;
        Frame f;
        f.Type = element;
        f.Index = static_cast<std::size_t>(-1);
        if (element->Kind == TypeKind::UInt8) {
            xmlNodePtr n = Value();
            std::string text = Text(n);
            if (!FromBase64(text, f.Data)) throw ESOAPError(Where(n) + ": the byte stream is not valid base64");
            f.Bytes = true;
            std::size_t count = f.Data.size();
            frames_.push_back(std::move(f));
            return count;
        }
        const bool outermost = frames_.size() == 1;
        ItemNaming naming =
            NameItems(r_.Document(), array, slot_.Flags, outermost, slot_.ItemName, slot_.Name, slot_.Uri);
        if (!naming.Wrapped) {
            f.Nodes = frames_.back().Nodes;   // the member's repeated elements
        } else {
            bool via = false;
            xmlNodePtr n = Value(&via);
            if (!Nil(n)) {
                for (xmlNodePtr c = FirstElement(n->children); c != nullptr; c = NextElement(c)) {
                    // Encoded arrays may name their items freely; literal
                    // ones name each as the writer does.
                    if (r_.Document() && !Is(c, naming.Uri, naming.Name)) {
                        throw ESOAPError(Found(c) + ", expected <" + naming.Name + "> " + InNamespace(naming.Uri) +
                                         " (an item of " + slot_.Where + ")");
                    }
                    f.Nodes.push_back(c);
                }
            }
            f.Via = via;
            r_.UnderReference += via;
        }
        std::size_t count = f.Nodes.size();
        frames_.push_back(std::move(f));
        return count;
    }
    void NextItem() override { ++frames_.back().Index; }
    void EndList() override {
        r_.UnderReference -= frames_.back().Via;
        frames_.pop_back();
    }

private:
    struct Frame {
        std::vector<xmlNodePtr> Nodes;
        std::size_t Index = 0;
        const TypeInfo* Type = nullptr;
        bool Bytes = false;   // a byte stream read from base64
        std::string Data;
        bool Via = false;     // the list's element was reached through a reference
    };

    // The element of the value now read, followed through a reference.
    xmlNodePtr Value(bool* viaOut = nullptr) {
        bool via = false;
        xmlNodePtr n = r_.Follow(frames_.back().Nodes[frames_.back().Index], via);
        if (via) r_.CountObject(n);
        r_.SetVia(via);
        if (viaOut != nullptr) *viaOut = via;
        return n;
    }

    // Whether the element is nil; only items and members that may be nil
    // (or left out) may be, as the writer writes them.
    bool Nil(xmlNodePtr n) {
        if (!IsNil(n)) return false;
        if (frames_.size() == 1 && !(slot_.Flags & (xoNillable | xoOptional))) {
            throw ESOAPError(Where(n) + ": " + slot_.Where + " may not be nil");
        }
        return true;
    }

    // A value's text: its character data, with no element inside.
    std::string Text(xmlNodePtr n) {
        if (Nil(n)) return {};
        std::string s;
        for (xmlNodePtr c = n->children; c != nullptr; c = c->next) {
            if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
                if (c->content != nullptr) s += reinterpret_cast<const char*>(c->content);
            } else if (c->type == XML_ELEMENT_NODE) {
                throw ESOAPError(Found(c) + " where " + slot_.Where + " holds a value");
            }
        }
        r_.ChargeText(n, s.size());
        return s;
    }

    const TypeInfo* Type() const { return frames_.back().Type; }

    Reader& r_;
    const Slot& slot_;
    std::vector<Frame> frames_;
};

void Reader::ReadChildren(xmlNodePtr node, const SlotTable& table, std::string_view owner, TRemotable* object,
                          std::span<const ValueReader> readers, std::vector<std::function<void()>>* commits) {
    const auto& slots = table.Slots();
    // One pass over the children: each element to its slot.
    std::vector<xmlNodePtr> single(slots.size(), nullptr);
    std::vector<std::pair<std::size_t, xmlNodePtr>> repeated;
    for (xmlNodePtr c = FirstElement(node->children); c != nullptr; c = NextElement(c)) {
        std::size_t i = table.Find(c, owner);
        if (slots[i].Flags & xoUnbounded) {
            repeated.emplace_back(i, c);
        } else if (single[i] != nullptr) {
            throw ESOAPError(Where(c) + ": " + slots[i].Where + " appears twice");
        } else {
            single[i] = c;
        }
    }
    std::stable_sort(repeated.begin(), repeated.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto next = repeated.begin();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& slot = slots[i];
        std::vector<xmlNodePtr> nodes;
        if (slot.Flags & xoUnbounded) {
            for (; next != repeated.end() && next->first == i; ++next) nodes.push_back(next->second);
        } else if (single[i] != nullptr) {
            nodes.push_back(single[i]);
        }
        if (nodes.empty()) {
            if (Required(slot.Flags)) {
                throw ESOAPError(Where(node) + ": " + slot.Where + " is required and missing");
            }
            continue;
        }
        ElementSource source(*this, std::move(nodes), slot);
        if (object != nullptr) {
            slot.Member->Access->Read(*object, source);
        } else {
            commits->push_back(readers[i](source));
        }
    }
}

struct DocHolder {
    xmlDocPtr Doc;
    ~DocHolder() { xmlFreeDoc(Doc); }
};

std::string Dump(xmlDocPtr doc, const std::string& encoding) {
    xmlChar* out = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &out, &size, encoding.c_str(), 0);
    if (out == nullptr) throw ESOAPError("The message cannot be written in " + encoding);
    std::string text(reinterpret_cast<const char*>(out), static_cast<std::size_t>(size));
    xmlFree(out);
    return text;
}

// A document type stops the parser where it begins: nothing of it (no
// entity) is read.
struct ParseState {
    bool Doctype = false;
    int Line = 0;
};

void OnDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
    auto* state = static_cast<ParseState*>(ctxt->_private);
    state->Doctype = true;
    state->Line = ctxt->input != nullptr ? ctxt->input->line : 0;
    xmlStopParser(ctxt);
}

// Parses in pieces (a message of any size, never copied whole), without
// network, without entity expansion, within libxml2's limits (256 levels,
// 10 MB of text in one node); a document type is refused.
xmlDocPtr Parse(std::string_view xml) {
    ParseState state;
    const int first = static_cast<int>(std::min<std::size_t>(xml.size(), 4));
    xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(nullptr, nullptr, xml.data(), first, nullptr);
    if (ctxt == nullptr) throw ESOAPError("The XML parser cannot be created");
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ctxt->_private = &state;
    ctxt->sax->internalSubset = OnDocumentType;
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t at = first; at < xml.size() && ctxt->wellFormed && !ctxt->disableSAX && !state.Doctype;) {
        const std::size_t n = std::min(kChunk, xml.size() - at);
        xmlParseChunk(ctxt, xml.data() + at, static_cast<int>(n), 0);
        at += n;
    }
    if (ctxt->wellFormed && !state.Doctype) xmlParseChunk(ctxt, nullptr, 0, 1);
    xmlDocPtr doc = ctxt->myDoc;
    // A fatal error, or a limit reached (which stops the parser), refuses.
    const bool ok = ctxt->wellFormed && !ctxt->disableSAX && !state.Doctype && doc != nullptr;
    std::string error;
    if (!ok && !state.Doctype) {
        const xmlError* e = xmlCtxtGetLastError(ctxt);
        if (e != nullptr && e->message != nullptr) {
            std::string text = e->message;
            text = text.substr(0, text.find('\n'));
            if (text.find("huge text node") != std::string::npos) {
                text = "a text longer than " + std::to_string(XML_MAX_TEXT_LENGTH) + " bytes";
            } else if (std::size_t at = text.find(" use XML_PARSE_HUGE"); at != std::string::npos) {
                text = text.substr(0, at) + " levels";
            }
            error = " (line " + std::to_string(e->line) + ": " + text + ")";
        }
    }
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
    if (!ok) {
        if (doc != nullptr) xmlFreeDoc(doc);
        if (state.Doctype) {
            throw ESOAPError("The message carries a document type declaration (line " + std::to_string(state.Line) +
                             ")");
        }
        throw ESOAPError("The message is not well-formed XML" + error);
    }
    if (doc->intSubset != nullptr || xmlDocGetRootElement(doc) == nullptr) {
        xmlFreeDoc(doc);
        throw ESOAPError("The message carries a document type declaration or no element");
    }
    return doc;
}

std::string ObjectToXML(const ClassInfo& cls, const TRemotable& object) {
    std::string uri, name;
    if (!XMLName(cls, uri, name)) throw ESOAPError(std::string("Class ") + cls.Name + " is not registered");
    Writer w(true);
    xmlNodePtr root = xmlNewDocNode(w.Doc(), nullptr, X(name), nullptr);
    xmlDocSetRootElement(w.Doc(), root);
    xmlSetNs(root, w.Ns(root, uri));
    xmlNewNs(root, X(kXsiNs), X("xsi"));
    w.WriteMembers(root, object, cls);
    return Dump(w.Doc(), "UTF-8");
}

std::unique_ptr<TRemotable> XMLToObject(const ClassInfo& cls, std::string_view xml) {
    std::string uri, name;
    if (!XMLName(cls, uri, name)) throw ESOAPError(std::string("Class ") + cls.Name + " is not registered");
    DocHolder holder{Parse(xml)};
    xmlNodePtr root = xmlDocGetRootElement(holder.Doc);
    Expect(root, uri, name);
    Reader r(holder.Doc, cls.Contract, true, xml.size());
    Slot slot;
    slot.Name = name;
    slot.Uri = uri;
    slot.Type = &cls;
    slot.Flags = xoNillable;
    slot.Where = cls.Name;
    ElementSource source(r, {root}, slot);
    return source.TakeObject();
}

std::string Write(const InterfaceInfo& info_, std::string_view operation, Direction direction,
                  std::span<const ValueWriter> values) {
    auto entry = InvRegistry().Interface(info_);
    if (!entry) throw ESOAPError("Interface " + std::string(info_.Name) + " is not registered");
    const MethodInfo& op = Operation(info_, operation);
    std::string returnName;
    std::vector<Part> parts = Parts(info_, op, direction, returnName);
    if (values.size() != parts.size()) {
        throw ESOAPError(std::string(op.Name) + ": " + std::to_string(parts.size()) + " values expected, " +
                         std::to_string(values.size()) + " given");
    }
    Writer w((entry->Options & ioDocument) != 0);
    xmlNodePtr env = xmlNewDocNode(w.Doc(), nullptr, X("Envelope"), nullptr);
    xmlDocSetRootElement(w.Doc(), env);
    xmlNsPtr soapNs = xmlNewNs(env, X(kEnvelopeNs), X("SOAP-ENV"));
    xmlSetNs(env, soapNs);
    xmlNewNs(env, X(NamespaceURI("xsd")), X("xsd"));
    xmlNewNs(env, X(kXsiNs), X("xsi"));
    xmlNodePtr body = xmlNewChild(env, soapNs, X("Body"), nullptr);
    std::string opName = std::string(op.Name) + (direction == Direction::Response ? "Response" : "");
    xmlNodePtr opNode = w.NewElement(body, opName, entry->Namespace);
    if (!w.Document()) {
        xmlNewNs(env, X(kEncodingNs), X("SOAP-ENC"));
        xmlNewNsProp(opNode, soapNs, X("encodingStyle"), X(kEncodingNs));
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        std::string uri = (w.Document() && !(p.Flags & xoUnqualified)) ? entry->Namespace : std::string();
        ElementSink sink(w, opNode, p.Name, uri, *p.Type, p.Flags, p.ItemName, std::string(op.Name) + "." + p.Name);
        values[i](sink);
    }
    return Dump(w.Doc(), entry->WSDLEncoding.empty() ? "UTF-8" : entry->WSDLEncoding);
}

void Read(const InterfaceInfo& info_, std::string_view operation, Direction direction, std::string_view xml,
          std::span<const ValueReader> values) {
    auto entry = InvRegistry().Interface(info_);
    if (!entry) throw ESOAPError("Interface " + std::string(info_.Name) + " is not registered");
    const MethodInfo& op = Operation(info_, operation);
    std::string returnName;
    std::vector<Part> parts = Parts(info_, op, direction, returnName);
    if (values.size() != parts.size()) {
        throw ESOAPError(std::string(op.Name) + ": " + std::to_string(parts.size()) + " readers expected");
    }
    const bool document = (entry->Options & ioDocument) != 0;
    DocHolder holder{Parse(xml)};
    xmlNodePtr env = xmlDocGetRootElement(holder.Doc);
    Expect(env, kEnvelopeNs, "Envelope");
    // An optional header (not read), then the body, and nothing else.
    xmlNodePtr body = FirstElement(env->children);
    if (body != nullptr && Is(body, kEnvelopeNs, "Header")) body = NextElement(body);
    if (body == nullptr) throw ESOAPError(Where(env) + ": no SOAP body");
    Expect(body, kEnvelopeNs, "Body");
    if (xmlNodePtr after = NextElement(body)) throw ESOAPError(Found(after) + " after the SOAP body");

    const std::string opName = std::string(op.Name) + (direction == Direction::Response ? "Response" : "");
    xmlNodePtr item = FirstElement(body->children);
    if (item == nullptr) throw ESOAPError(Where(body) + ": expected <" + opName + "> " + InNamespace(entry->Namespace));
    Reader r(holder.Doc, info_.Contract, document, xml.size());
    Expect(item, entry->Namespace, opName);
    bool via = false;
    xmlNodePtr opNode = r.Follow(item, via);
    // Beside the operation's element, an encoded body holds only the
    // targets of its references.
    for (xmlNodePtr c = NextElement(item); c != nullptr; c = NextElement(c)) {
        if (document || PlainAttr(c, "id") == nullptr) {
            throw ESOAPError(Found(c) + " beside <" + opName + "> in the SOAP body");
        }
    }

    SlotTable table;
    for (const Part& p : parts) {
        Slot slot;
        slot.Name = p.Name;
        slot.Uri = (document && !(p.Flags & xoUnqualified)) ? entry->Namespace : std::string();
        slot.Type = p.Type;
        slot.Flags = p.Flags;
        slot.ItemName = p.ItemName;
        slot.Where = std::string(op.Name) + "." + p.Name;
        table.Add(std::move(slot));
    }
    table.Index();
    // Every part is read before any is stored: a refused message leaves
    // the caller's variables as they were.
    std::vector<std::function<void()>> commits;
    r.ReadChildren(opNode, table, opName, nullptr, values, &commits);
    for (auto& commit : commits) commit();
}

// No network, no entity expansion, no document type.
bool WellFormed(const std::string& xml) {
    try {
        xmlFreeDoc(Parse(xml));
        return true;
    } catch (const ESOAPError&) {
        return false;
    }
}

class TLibxmlBackend final : public detail::TXmlBackend {
public:
    std::string Write(const InterfaceInfo& info, std::string_view operation, Direction direction,
                      std::span<const ValueWriter> values) const override {
        return soap::Write(info, operation, direction, values);
    }
    void Read(const InterfaceInfo& info, std::string_view operation, Direction direction, std::string_view xml,
              std::span<const ValueReader> values) const override {
        soap::Read(info, operation, direction, xml, values);
    }
    std::string ObjectToXML(const ClassInfo& cls, const TRemotable& object) const override {
        return soap::ObjectToXML(cls, object);
    }
    std::unique_ptr<TRemotable> XMLToObject(const ClassInfo& cls, std::string_view xml) const override {
        return soap::XMLToObject(cls, xml);
    }
    bool WellFormed(const std::string& xml) const override { return soap::WellFormed(xml); }
};

}  // namespace

}  // namespace soap

extern "C" __attribute__((visibility("default"))) void* zp_soap_xml_backend() {
    static soap::TLibxmlBackend backend;
    return static_cast<soap::detail::TXmlBackend*>(&backend);
}
