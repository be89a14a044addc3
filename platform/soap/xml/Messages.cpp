// The XML backend of the SOAP runtime (libzp_soap_xml.so): writing and
// reading SOAP 1.1 messages with libxml2. The writer builds the
// envelope as a tree and dumps it in the interface's encoding (characters
// the encoding cannot hold become character references); the reader parses
// without network access, without entity expansion and refuses a document
// type, then walks the tree with the descriptors of the contract read.
#include "platform/soap/XmlBackend.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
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
    if (direction == Direction::Response && op.Result != nullptr) parts.push_back(part(returnName, op.Result));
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
        xmlNodeAddContent(node, X(text));
    }
    void PutDocument(const IXMLDocumentPtr& v) override {
        if (!v) return Nil();
        xmlNodePtr node = New();
        xmlDocPtr held = xmlReadMemory(v->XML().data(), static_cast<int>(v->XML().size()), nullptr, "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (held == nullptr) throw ESOAPError(where_ + ": the XML document is not well-formed");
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
        std::string uri, xmlName;
        XMLName(*element, uri, xmlName);
        if (lists_.empty() && (flags_ & xoUnbounded)) {
            // Repeated elements of the member's own name, no wrapper.
            f.Parent = parent_;
            f.Name = name_;
            f.Uri = uri_;
        } else {
            xmlNodePtr wrapper = New();
            f.Parent = wrapper;
            if (w_.Document()) {
                f.Name = lists_.empty() && !itemName_.empty() ? itemName_ : xmlName;
                std::string arrayUri, arrayName;
                XMLName(*Type(), arrayUri, arrayName);
                f.Uri = (flags_ & xoUnqualified) ? std::string() : arrayUri;
            } else {
                f.Name = "item";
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
        xmlNodeAddContent(node, X(text));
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

std::string LocalName(xmlNodePtr n) { return S(n->name); }

std::string Where(xmlNodePtr n) {
    return "element <" + LocalName(n) + "> at line " + std::to_string(xmlGetLineNo(n));
}

std::string Attr(xmlNodePtr n, const char* name, const char* ns) {
    xmlChar* v = ns != nullptr ? xmlGetNsProp(n, X(name), X(ns)) : xmlGetNoNsProp(n, X(name));
    std::string s = S(v);
    xmlFree(v);
    return s;
}

std::vector<xmlNodePtr> Elements(xmlNodePtr parent) {
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr c = parent->children; c != nullptr; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) out.push_back(c);
    }
    return out;
}

class Reader {
public:
    Reader(xmlDocPtr doc, std::string contract) : contract_(std::move(contract)) { Index(xmlDocGetRootElement(doc)); }

    // The element itself, or the one its href points at.
    xmlNodePtr Follow(xmlNodePtr n) {
        std::set<xmlNodePtr> seen;
        while (true) {
            std::string href = Attr(n, "href", nullptr);
            if (href.empty()) return n;
            if (!seen.insert(n).second) throw ESOAPError(Where(n) + ": cyclic reference " + href);
            auto it = ids_.find(href.substr(href[0] == '#' ? 1 : 0));
            if (it == ids_.end()) throw ESOAPError(Where(n) + ": reference " + href + " has no target");
            n = it->second;
        }
    }

    const TypeInfo* XsiType(xmlNodePtr n) {
        std::string t = Attr(n, "type", kXsiNs);
        if (t.empty()) return nullptr;
        std::size_t colon = t.find(':');
        std::string prefix = colon == std::string::npos ? std::string() : t.substr(0, colon);
        std::string name = colon == std::string::npos ? t : t.substr(colon + 1);
        xmlNsPtr ns = xmlSearchNs(n->doc, n, prefix.empty() ? nullptr : X(prefix));
        if (ns == nullptr) return nullptr;
        return RemTypeRegistry().XMLToType(S(ns->href), name, contract_);
    }

    void ReadMembers(xmlNodePtr node, TRemotable& object, const ClassInfo& cls);

    std::set<xmlNodePtr> Active;   // objects being read (a cycle through href refuses)

private:
    void Index(xmlNodePtr n) {
        for (; n != nullptr; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            std::string id = Attr(n, "id", nullptr);
            if (!id.empty()) ids_[id] = n;
            Index(n->children);
        }
    }

    std::string contract_;
    std::map<std::string, xmlNodePtr> ids_;
};

bool IsNil(xmlNodePtr n) {
    std::string v = Attr(n, "nil", kXsiNs);
    return v == "true" || v == "1";
}

class ElementSource final : public ValueSource {
public:
    ElementSource(Reader& r, std::vector<xmlNodePtr> nodes, const TypeInfo& type, int flags)
        : r_(r), flags_(flags) {
        frames_.push_back(Frame{std::move(nodes), 0, &type});
    }

    std::string TakeText() override {
        xmlNodePtr n = Node();
        if (IsNil(n)) return {};
        xmlChar* c = xmlNodeGetContent(n);
        std::string s = S(c);
        xmlFree(c);
        return s;
    }
    std::int64_t TakeInt() override {
        if (frames_.back().Bytes) return static_cast<unsigned char>(frames_.back().Data[frames_.back().Index]);
        xmlNodePtr n = Node();
        std::string t = TakeText();
        std::int64_t v = 0;
        auto [ptr, ec] = std::from_chars(t.data() + (t.starts_with('+') ? 1 : 0), t.data() + t.size(), v);
        if (t.empty() || ec == std::errc::invalid_argument || ptr != t.data() + t.size()) {
            throw ESOAPError(Where(n) + ": \"" + t + "\" is not a whole number");
        }
        std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
        switch (Type()->Kind) {
            case TypeKind::Int32: lo = INT32_MIN; hi = INT32_MAX; break;
            case TypeKind::Int16: lo = INT16_MIN; hi = INT16_MAX; break;
            case TypeKind::UInt8: lo = 0; hi = 255; break;
            default: break;
        }
        if (ec == std::errc::result_out_of_range || v < lo || v > hi) {
            throw ESOAPError(Where(n) + ": " + t + " is out of range for " + Type()->Name);
        }
        return v;
    }
    double TakeDouble() override {
        xmlNodePtr n = Node();
        std::string t = TakeText();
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
    bool TakeBool() override {
        xmlNodePtr n = Node();
        std::string t = TakeText();
        if (t == "true" || t == "1") return true;
        if (t == "false" || t == "0") return false;
        throw ESOAPError(Where(n) + ": \"" + t + "\" is not a Boolean");
    }
    std::uint8_t TakeEnum() override {
        xmlNodePtr n = Node();
        std::string t = TakeText();
        const auto& e = static_cast<const EnumInfo&>(*Type());
        for (std::size_t i = 0; i < e.Values.size(); ++i) {
            if (t == e.Values[i]) return static_cast<std::uint8_t>(i);
        }
        throw ESOAPError(Where(n) + ": \"" + t + "\" is not a value of " + e.Name);
    }
    rtl::Variant TakeVariant() override {
        xmlNodePtr n = Node();
        if (IsNil(n)) return rtl::Variant::Null();
        const TypeInfo* t = r_.XsiType(n);
        std::string text = TakeText();
        if (t == nullptr) return rtl::Variant(text);
        frames_.back().Override = t;
        rtl::Variant v;
        switch (t->Kind) {
            case TypeKind::Int32: case TypeKind::Int16: case TypeKind::UInt8: v = rtl::Variant(static_cast<std::int32_t>(TakeInt())); break;
            case TypeKind::Int64: v = rtl::Variant(TakeInt()); break;
            case TypeKind::Double: v = rtl::Variant(TakeDouble()); break;
            case TypeKind::Boolean: v = rtl::Variant(TakeBool()); break;
            case TypeKind::DateTime: v = rtl::Variant::FromDateTime(TakeDateTime()->AsDateTime()); break;
            default: v = rtl::Variant(text); break;
        }
        frames_.back().Override = nullptr;
        return v;
    }
    IXMLDocumentPtr TakeDocument() override {
        xmlNodePtr n = Node();
        if (IsNil(n)) return nullptr;
        auto children = Elements(n);
        if (children.empty()) return nullptr;
        xmlBufferPtr buf = xmlBufferCreate();
        xmlNodeDump(buf, n->doc, children.front(), 0, 0);
        std::string xml = S(xmlBufferContent(buf));
        xmlBufferFree(buf);
        return std::make_shared<IXMLDocument>(std::move(xml));
    }
    // An XS value read from the element's text; a bad text names the element.
    template <class T>
    std::unique_ptr<T> TakeXS() {
        xmlNodePtr n = Node();
        if (IsNil(n)) return nullptr;
        auto v = std::make_unique<T>();
        try {
            v->XSToNative(TakeText());
        } catch (const ESOAPError& e) {
            throw ESOAPError(Where(n) + ": " + e.Message);
        }
        return v;
    }
    std::unique_ptr<TXSDateTime> TakeDateTime() override { return TakeXS<TXSDateTime>(); }
    std::unique_ptr<TXSDecimal> TakeDecimal() override { return TakeXS<TXSDecimal>(); }
    std::unique_ptr<TRemotable> TakeObject() override {
        xmlNodePtr n = Node();
        if (IsNil(n)) return nullptr;
        const auto* cls = static_cast<const ClassInfo*>(Type());
        // A peer may name a descendant of the declared class.
        if (const TypeInfo* t = r_.XsiType(n); t != nullptr && t->Kind == TypeKind::Class &&
                                               InheritsFrom(static_cast<const ClassInfo*>(t), cls)) {
            cls = static_cast<const ClassInfo*>(t);
        }
        if (!r_.Active.insert(n).second) throw ESOAPError(Where(n) + ": the message refers to itself");
        if (r_.Active.size() > MaxObjectDepth) {
            throw ESOAPError(Where(n) + ": objects nested deeper than " + std::to_string(MaxObjectDepth));
        }
        std::unique_ptr<TRemotable> object = cls->Create();
        r_.ReadMembers(n, *object, *cls);
        r_.Active.erase(n);
        return object;
    }
    std::size_t BeginList() override {
        const TypeInfo* element = static_cast<const ArrayInfo*>(Type())->Element;
        Frame f;
        f.Type = element;
        if (element->Kind == TypeKind::UInt8) {
            xmlNodePtr n = Node();
            std::string text = TakeText();
            if (!FromBase64(text, f.Data)) throw ESOAPError(Where(n) + ": the byte stream is not valid base64");
            f.Bytes = true;
            f.Index = static_cast<std::size_t>(-1);
            std::size_t count = f.Data.size();
            frames_.push_back(std::move(f));
            return count;
        }
        if (frames_.size() == 1 && (flags_ & xoUnbounded)) {
            f.Nodes = frames_.back().Nodes;
        } else {
            xmlNodePtr n = Node();
            if (!IsNil(n)) {
                for (xmlNodePtr c : Elements(n)) f.Nodes.push_back(r_.Follow(c));
            }
        }
        std::size_t count = f.Nodes.size();
        f.Index = static_cast<std::size_t>(-1);
        frames_.push_back(std::move(f));
        return count;
    }
    void NextItem() override { ++frames_.back().Index; }
    void EndList() override { frames_.pop_back(); }

private:
    struct Frame {
        std::vector<xmlNodePtr> Nodes;
        std::size_t Index = 0;
        const TypeInfo* Type = nullptr;
        const TypeInfo* Override = nullptr;
        bool Bytes = false;   // a byte stream read from base64
        std::string Data;
    };

    xmlNodePtr Node() { return r_.Follow(frames_.back().Nodes[frames_.back().Index]); }
    const TypeInfo* Type() const { return frames_.back().Override ? frames_.back().Override : frames_.back().Type; }

    Reader& r_;
    int flags_;
    std::vector<Frame> frames_;
};

void Reader::ReadMembers(xmlNodePtr node, TRemotable& object, const ClassInfo& cls) {
    std::vector<std::pair<const ClassInfo*, const MemberInfo*>> members;
    CollectMembers(cls, members);
    auto children = Elements(node);
    for (auto [owner, m] : members) {
        std::vector<xmlNodePtr> found;
        for (xmlNodePtr c : children) {
            if (LocalName(c) == m->Name) found.push_back(c);
        }
        if (found.empty()) continue;
        if (!(m->Flags & xoUnbounded)) found.resize(1);
        ElementSource source(*this, std::move(found), *m->Type, m->Flags);
        m->Access->Read(object, source);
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

// No network, no entity expansion (entities stay references), and a
// document type refused.
xmlDocPtr Parse(std::string_view xml) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
        const xmlError* e = xmlGetLastError();
        throw ESOAPError("The message is not well-formed XML" +
                         (e != nullptr ? " (line " + std::to_string(e->line) + ")" : std::string()));
    }
    if (doc->intSubset != nullptr) {
        xmlFreeDoc(doc);
        std::size_t at = xml.find("<!DOCTYPE");
        std::size_t line = 1 + std::count(xml.begin(), xml.begin() + (at == std::string_view::npos ? 0 : at), '\n');
        throw ESOAPError("The message carries a document type declaration (line " + std::to_string(line) + ")");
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
    DocHolder holder{Parse(xml)};
    Reader r(holder.Doc, cls.Contract);
    ElementSource source(r, {xmlDocGetRootElement(holder.Doc)}, cls, xoNillable);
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
    const MethodInfo& op = Operation(info_, operation);
    std::string returnName;
    std::vector<Part> parts = Parts(info_, op, direction, returnName);
    if (values.size() != parts.size()) {
        throw ESOAPError(std::string(op.Name) + ": " + std::to_string(parts.size()) + " readers expected");
    }
    DocHolder holder{Parse(xml)};
    xmlNodePtr env = xmlDocGetRootElement(holder.Doc);
    if (env == nullptr || LocalName(env) != "Envelope") throw ESOAPError("The message has no SOAP envelope");
    xmlNodePtr body = nullptr;
    for (xmlNodePtr c : Elements(env)) {
        if (LocalName(c) == "Body") body = c;
    }
    if (body == nullptr) throw ESOAPError(Where(env) + ": no SOAP body");
    auto items = Elements(body);
    std::string opName = std::string(op.Name) + (direction == Direction::Response ? "Response" : "");
    if (items.empty() || LocalName(items.front()) != opName) {
        throw ESOAPError(Where(body) + ": expected <" + opName + ">");
    }
    Reader r(holder.Doc, info_.Contract);
    xmlNodePtr opNode = r.Follow(items.front());
    auto children = Elements(opNode);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& p = parts[i];
        std::vector<xmlNodePtr> found;
        for (xmlNodePtr c : children) {
            if (LocalName(c) == p.Name) found.push_back(c);
        }
        if (found.empty()) continue;
        if (!(p.Flags & xoUnbounded)) found.resize(1);
        ElementSource source(r, std::move(found), *p.Type, p.Flags);
        values[i](source);
    }
}

// No network, no entity expansion, no document type.
bool WellFormed(const std::string& xml) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    bool ok = doc != nullptr && xmlDocGetRootElement(doc) != nullptr && doc->intSubset == nullptr;
    if (doc != nullptr) xmlFreeDoc(doc);
    return ok;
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
