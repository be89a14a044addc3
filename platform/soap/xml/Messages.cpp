// The XML backend of the SOAP runtime (libzp_soap_xml.so): writing and
// reading SOAP 1.1 messages with libxml2. The writer writes the text as
// it goes, in the interface's encoding (characters the encoding cannot hold
// become character references), with every namespace declared once, on the
// envelope; it refuses text that XML 1.0 cannot carry. The reader, which
// takes declarations wherever they stand, parses in pieces without network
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
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// The XML names of types, asked of the registry once a message.
class TypeNames {
public:
    struct Name {
        bool Registered = false;
        std::string Uri, Local;
    };
    const Name& Of(const TypeInfo& type) {
        auto [it, added] = names_.try_emplace(&type);
        if (added) it->second.Registered = XMLName(type, it->second.Uri, it->second.Local);
        return it->second;
    }

private:
    std::unordered_map<const TypeInfo*, Name> names_;
};

// What one member (or part) is on the wire, for the writer and the reader
// alike: its element's name and namespace, its type and flags, the item
// name registered for it, and where it is for messages. The namespace is
// the text of the type names' entry (or the interface's), shared by the
// slots of one class.
struct Slot {
    std::string Name;
    std::string_view Uri;
    const TypeInfo* Type = nullptr;
    int Flags = 0;
    std::string ItemName;
    std::string Where;   // Class.member, or Operation.part
    const MemberInfo* Member = nullptr;
};

void CollectMembers(const ClassInfo& cls, std::vector<std::pair<const ClassInfo*, const MemberInfo*>>& out) {
    if (cls.Parent != nullptr) CollectMembers(*cls.Parent, out);
    for (const MemberInfo& m : cls.Members) out.emplace_back(&cls, &m);
}

// A class's members, its ancestors' first; in document style a qualified
// member is in the namespace of the class that declares it. Made once per
// class and message: the item names come from the registry, under its lock.
std::vector<Slot> MemberSlots(const ClassInfo& cls, bool document, TypeNames& names) {
    std::vector<std::pair<const ClassInfo*, const MemberInfo*>> members;
    CollectMembers(cls, members);
    std::vector<Slot> slots;
    slots.reserve(members.size());
    for (auto [owner, m] : members) {
        Slot slot;
        slot.Name = m->Name;
        if (document && !(m->Flags & xoUnqualified)) slot.Uri = names.Of(*owner).Uri;
        slot.Type = m->Type;
        slot.Flags = m->Flags;
        slot.ItemName = RemTypeRegistry().ItemName(cls, m->Name);
        slot.Where = std::string(owner->Name) + "." + m->Name;
        slot.Member = m;
        slots.push_back(std::move(slot));
    }
    return slots;
}

// The parts of an operation's message, in the order Parts gives them; in
// document style a qualified part is in the interface's namespace.
std::vector<Slot> PartSlots(const std::vector<Part>& parts, const MethodInfo& op, bool document,
                            const std::string& nameSpace) {
    std::vector<Slot> slots;
    for (const Part& p : parts) {
        Slot slot;
        slot.Name = p.Name;
        if (document && !(p.Flags & xoUnqualified)) slot.Uri = nameSpace;
        slot.Type = p.Type;
        slot.Flags = p.Flags;
        slot.ItemName = p.ItemName;
        slot.Where = std::string(op.Name) + "." + p.Name;
        slots.push_back(std::move(slot));
    }
    return slots;
}

// How the items of a list are named, the same for the writer and the
// reader. The member's own list of an unbounded member has no wrapper: its
// items are repeated elements of the member's name. Otherwise the member's
// element wraps the items: in document style each is named by the item
// name registered for the member (else the element type's XML name) in the
// array's namespace; in encoded style each is an unqualified "item". The
// texts are the slot's and the type names', which outlive the naming.
struct ItemNaming {
    bool Wrapped = true;
    std::string_view Name, Uri;
};

ItemNaming NameItems(bool document, TypeNames& names, const TypeInfo& array, bool outermost, const Slot& slot) {
    if (outermost && (slot.Flags & xoUnbounded)) return {false, slot.Name, slot.Uri};
    if (!document) return {true, "item", {}};
    const std::string& name = names.Of(*static_cast<const ArrayInfo&>(array).Element).Local;
    const std::string& arrayUri = names.Of(array).Uri;
    return {true, outermost && !slot.ItemName.empty() ? std::string_view(slot.ItemName) : std::string_view(name),
            (slot.Flags & xoUnqualified) ? std::string_view() : std::string_view(arrayUri)};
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

// A message (from outside) has its start tags checked first.
xmlDocPtr Parse(std::string_view xml, bool message = false);

struct ClassSlots;
std::shared_ptr<const ClassSlots> SlotsOf(const ClassInfo& cls, bool document);

// ---------------------------------------------------------------- writer

bool SameEncoding(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// A message's text, written as it goes: start tags, attributes, escaped
// text and end tags, in UTF-8 or ISO-8859-1 (in which a character beyond it
// becomes a character reference; another encoding is made from UTF-8 by
// libxml2 at the end). Every namespace is declared once, on the root
// element, under the prefix it got on its first use (ns1, ns2, ...): the
// root's start tag, which carries the declarations, is put before the rest
// when the message is finished.
class Writer {
public:
    Writer(bool document, std::string encoding) : document_(document), encoding_(std::move(encoding)) {
        latin1_ = SameEncoding(encoding_, "ISO-8859-1") || SameEncoding(encoding_, "ISO8859-1") ||
                  SameEncoding(encoding_, "latin1");
        transcode_ = !latin1_ && !SameEncoding(encoding_, "UTF-8") && !SameEncoding(encoding_, "UTF8");
    }

    bool Document() const { return document_; }
    TypeNames& Names() { return names_; }

    // A namespace the root declares under a prefix of its own.
    void Declare(std::string_view uri, std::string_view prefix) {
        spaces_.push_back({std::string(uri), std::string(prefix)});
    }

    // The prefix of a namespace, declared on its first use. The texts
    // asked for are mostly the same few (the slots' and the type names'):
    // the last one and those met before are tried first, by address.
    const std::string& Prefix(std::string_view uri) {
        if (uri.data() == last_.data() && spaces_[lastSpace_].Uri == uri) return spaces_[lastSpace_].Prefix;
        auto known = byAddress_.find(uri.data());
        std::size_t i = 0;
        if (known != byAddress_.end() && spaces_[known->second].Uri == uri) {
            i = known->second;
        } else {
            while (i < spaces_.size() && spaces_[i].Uri != uri) ++i;
            if (i == spaces_.size()) spaces_.push_back({std::string(uri), "ns" + std::to_string(++prefixes_)});
            byAddress_[uri.data()] = i;
        }
        last_ = uri;
        lastSpace_ = i;
        return spaces_[i].Prefix;
    }

    // An element in a namespace (none when Uri is empty), its start tag left
    // open for attributes.
    void Open(std::string_view name, std::string_view uri) {
        EndStartTag();
        const std::size_t at = open_.size();
        if (!uri.empty()) {
            open_ += Prefix(uri);
            open_ += ':';
        }
        open_ += name;
        starts_.push_back(at);
        out_ += '<';
        Name(std::string_view(open_).substr(at));
        pending_ = true;
    }

    // An attribute of the element just opened; with ValueUri, the value is
    // a name in that namespace.
    void Attribute(std::string_view uri, std::string_view name, std::string_view value,
                   std::string_view valueUri = {}) {
        out_ += ' ';
        out_ += Prefix(uri);
        out_ += ':';
        Name(name);
        out_ += "=\"";
        if (!valueUri.empty()) {
            out_ += Prefix(valueUri);
            out_ += ':';
        }
        Escape(value, true);
        out_ += '"';
    }

    // Text the caller has found that XML can carry.
    void Text(std::string_view text) {
        EndStartTag();
        Escape(text, false);
    }

    // A well-formed piece of XML in UTF-8, as it stands.
    void Markup(std::string_view xml) {
        EndStartTag();
        Encode(xml, true);
    }

    void Close() {
        if (pending_) {
            out_ += "/>";
            pending_ = false;
        } else {
            out_ += "</";
            Name(std::string_view(open_).substr(starts_.back()));
            out_ += '>';
        }
        open_.resize(starts_.back());
        starts_.pop_back();
    }

    void WriteMembers(const TRemotable& object, const ClassInfo& cls);
    std::size_t WriteStored(const TRemotable& object, const ClassInfo& owner, const std::vector<Slot>& slots);

    // The whole message: the declaration, then the root element (in its
    // namespace) around what was written, with every namespace declared.
    std::string Finish(std::string_view rootName, std::string_view rootUri) {
        // The head is written at the end of the text and moved before the
        // rest in place: a message may be large.
        const std::size_t bodySize = out_.size();
        out_ += "<?xml version=\"1.0\" encoding=\"";
        out_ += transcode_ ? "UTF-8" : encoding_;
        out_ += "\"?>\n";
        Open(rootName, rootUri);
        for (const Space& s : spaces_) {
            out_ += " xmlns:";
            Name(s.Prefix);
            out_ += "=\"";
            Escape(s.Uri, true);
            out_ += '"';
        }
        if (bodySize > 0) {
            out_ += '>';
            pending_ = false;
        }
        const std::string head = out_.substr(bodySize);
        out_.resize(bodySize);
        out_.insert(0, head);
        Close();
        out_ += '\n';
        if (!transcode_) return std::move(out_);
        xmlDocPtr doc = Parse(out_);
        std::string text;
        try {
            text = Dump(doc, encoding_);
        } catch (...) {
            xmlFreeDoc(doc);
            throw;
        }
        xmlFreeDoc(doc);
        return text;
    }

private:
    struct Space {
        std::string Uri, Prefix;
    };

    static std::string Dump(xmlDocPtr doc, const std::string& encoding) {
        xmlChar* out = nullptr;
        int size = 0;
        xmlDocDumpFormatMemoryEnc(doc, &out, &size, encoding.c_str(), 0);
        if (out == nullptr) throw ESOAPError("The message cannot be written in " + encoding);
        std::string text(reinterpret_cast<const char*>(out), static_cast<std::size_t>(size));
        xmlFree(out);
        return text;
    }

    void EndStartTag() {
        if (pending_) {
            out_ += '>';
            pending_ = false;
        }
    }

    // A name of the contract (ASCII as a rule) in the message's encoding.
    void Name(std::string_view name) { Encode(name, false); }

    // UTF-8 in the message's encoding; with References, a character past
    // ISO-8859-1 becomes a character reference, else a refusal.
    void Encode(std::string_view text, bool references) {
        if (!latin1_) {
            out_ += text;
            return;
        }
        for (const char* p = text.data(), *end = p + text.size(); p < end;) {
            if (static_cast<unsigned char>(*p) < 0x80) {
                out_ += *p++;
            } else {
                p = Latin1(p, end, references);
            }
        }
    }

    // One UTF-8 character as ISO-8859-1: itself up to U+00FF, past it a
    // character reference where one may stand, else a refusal.
    const char* Latin1(const char* p, const char* end, bool reference) {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        const std::size_t len = u[0] >= 0xF0 ? 4 : u[0] >= 0xE0 ? 3 : 2;
        if (static_cast<std::size_t>(end - p) < len) throw ESOAPError("The message cannot be written in " + encoding_);
        char32_t cp = len == 4 ? u[0] & 0x07 : len == 3 ? u[0] & 0x0F : u[0] & 0x1F;
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (u[k] & 0x3F);
        if (cp <= 0xFF) {
            out_ += static_cast<char>(cp);
        } else if (reference) {
            out_ += "&#";
            out_ += std::to_string(static_cast<unsigned>(cp));
            out_ += ';';
        } else {
            throw ESOAPError("The message cannot be written in " + encoding_);
        }
        return p + len;
    }

    // Text with what XML reserves as references; in an attribute, also the
    // quote and the blanks that a reader would fold.
    void Escape(std::string_view text, bool attribute) {
        static constexpr auto kMarks = [] {
            std::array<std::uint8_t, 256> t{};
            t['<'] = t['>'] = t['&'] = t['\r'] = 1;
            t['"'] = t['\n'] = t['\t'] = 2;
            for (int c = 0x80; c < 0x100; ++c) t[c] = 3;
            return t;
        }();
        const char* p = text.data();
        const char* end = p + text.size();
        const std::uint8_t stop = latin1_ ? 1 : 0;
        while (p < end) {
            const char* run = p;
            while (p < end) {
                const std::uint8_t mark = kMarks[static_cast<unsigned char>(*p)];
                if (mark == 1 || (mark == 2 && attribute) || (mark == 3 && stop)) break;
                ++p;
            }
            out_.append(run, p);
            if (p == end) break;
            switch (*p) {
                case '<': out_ += "&lt;"; break;
                case '>': out_ += "&gt;"; break;
                case '&': out_ += "&amp;"; break;
                case '\r': out_ += "&#13;"; break;
                case '"': out_ += "&quot;"; break;
                case '\n': out_ += "&#10;"; break;
                case '\t': out_ += "&#9;"; break;
                default: p = Latin1(p, end, true); continue;
            }
            ++p;
        }
    }

    bool document_;
    std::string encoding_;
    bool latin1_ = false, transcode_ = false;
    std::string out_;
    std::string open_;                  // the qualified names of the open elements, one after another
    std::vector<std::size_t> starts_;   // where each begins in open_
    bool pending_ = false;              // the last start tag still takes attributes
    std::vector<Space> spaces_;
    int prefixes_ = 0;
    std::string_view last_;
    std::size_t lastSpace_ = 0;
    std::unordered_map<const char*, std::size_t> byAddress_;
    TypeNames names_;
    std::unordered_map<const ClassInfo*, std::shared_ptr<const ClassSlots>> members_;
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

// The root element of a document, as UTF-8 text (with the declarations it
// carries itself).
std::string RootText(const std::string& xml) {
    xmlDocPtr held = Parse(xml);
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, held, xmlDocGetRootElement(held), 0, 0);
    std::string text = S(xmlBufferContent(buf));
    xmlBufferFree(buf);
    xmlFreeDoc(held);
    return text;
}

// Writes one member's (or part's) value as one element, or as the items of
// an array. An array of bytes (a byte stream) is one element of base64 text.
class ElementSink final : public ValueSink {
public:
    ElementSink(Writer& w, const Slot& slot) : w_(w), slot_(slot) {}

    void PutText(const std::string& v) override { Leaf(v); }
    void PutInt(std::int64_t v) override {
        if (!lists_.empty() && lists_.back().Bytes) {
            lists_.back().Buffer += static_cast<char>(v);
            return;
        }
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        Leaf(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    }
    void PutDouble(double v) override { Leaf(TextOf(v)); }
    void PutBool(bool v) override { Leaf(v ? "true" : "false"); }
    void PutEnum(std::uint8_t ordinal) override {
        const auto& e = static_cast<const EnumInfo&>(*Type());
        if (ordinal >= e.Values.size()) throw ESOAPError(slot_.Where + ": enumeration value out of range");
        Leaf(e.Values[ordinal]);
    }
    void PutVariant(const rtl::Variant& v) override {
        if (v.IsNull() || v.IsEmpty()) return Nil();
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
        CheckText(text);
        Open();
        XsiType(*t);
        w_.Text(text);
        w_.Close();
    }
    void PutDocument(const IXMLDocumentPtr& v) override {
        if (!v) return Nil();
        std::string root;
        try {
            root = RootText(v->XML());
        } catch (const ESOAPError& e) {
            throw ESOAPError(slot_.Where + ": " + e.Message);
        }
        Open();
        w_.Markup(root);
        w_.Close();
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
        Open();
        if (!w_.Document()) XsiType(cls);
        w_.WriteMembers(*v, cls);
        w_.Close();
    }
    void BeginList(std::size_t count) override {
        if (Type()->Kind != TypeKind::Array) throw ESOAPError(slot_.Where + ": a list for a member that is no array");
        const TypeInfo* element = static_cast<const ArrayInfo*>(Type())->Element;
        Frame f;
        f.Type = element;
        if (element->Kind == TypeKind::UInt8) {
            f.Bytes = true;
            lists_.push_back(std::move(f));
            return;
        }
        ItemNaming naming = NameItems(w_.Document(), w_.Names(), *Type(), lists_.empty(), slot_);
        f.Name = naming.Name;
        f.Uri = naming.Uri;
        f.Wrapped = naming.Wrapped;
        if (naming.Wrapped) {
            Open();
            if (!w_.Document()) {
                const TypeNames::Name& items = w_.Names().Of(*element);
                w_.Attribute(kXsiNs, "type", "Array", kEncodingNs);
                w_.Attribute(kEncodingNs, "arrayType", items.Local + "[" + std::to_string(count) + "]", items.Uri);
            }
        }
        lists_.push_back(std::move(f));
    }
    void EndList() override {
        Frame f = std::move(lists_.back());
        lists_.pop_back();
        if (!f.Bytes) {
            if (f.Wrapped) w_.Close();
            return;
        }
        Open();
        if (!w_.Document()) w_.Attribute(kXsiNs, "type", "base64Binary", NamespaceURI("xsd"));
        w_.Text(Base64(f.Buffer));
        w_.Close();
    }

private:
    struct Frame {
        std::string_view Name, Uri;   // of the items
        bool Wrapped = false;         // the items are inside an element of their own
        const TypeInfo* Type = nullptr;
        bool Bytes = false;           // a byte stream, collected and written as base64
        std::string Buffer;
    };

    const TypeInfo* Type() const { return lists_.empty() ? slot_.Type : lists_.back().Type; }

    void Open() {
        if (lists_.empty()) return w_.Open(slot_.Name, slot_.Uri);
        const Frame& f = lists_.back();
        w_.Open(f.Name, f.Uri);
    }

    void XsiType(const TypeInfo& type) {
        const TypeNames::Name& name = w_.Names().Of(type);
        if (name.Registered) w_.Attribute(kXsiNs, "type", name.Local, name.Uri);
    }

    void Leaf(std::string_view text) {
        CheckText(text);
        Open();
        if (!w_.Document()) XsiType(*Type());
        w_.Text(text);
        w_.Close();
    }

    // A refusal naming the member of a text XML cannot carry: it would make
    // a message that no reader takes.
    void CheckText(std::string_view text) {
        if (std::string bad = BadXmlText(text); !bad.empty()) throw ESOAPError(slot_.Where + ": the text holds " + bad);
    }

    void Nil() {
        // An array's empty slot, or a value that may be nil; a required
        // member that may not be nil has no wire form without a value.
        if (lists_.empty() && !(slot_.Flags & (xoNillable | xoOptional))) {
            throw ESOAPError(slot_.Where + " is required and has no value");
        }
        Open();
        w_.Attribute(kXsiNs, "nil", "true");
        w_.Close();
    }

    Writer& w_;
    const Slot& slot_;
    std::vector<Frame> lists_;
};

// The members of Owner's ancestors, then its own (as the slots are): those
// stored are found from the class's flags at once, and only they are
// visited. A message object has many members and sets few. Returns the
// slot after Owner's last member.
std::size_t Writer::WriteStored(const TRemotable& object, const ClassInfo& owner, const std::vector<Slot>& slots) {
    const std::size_t first = owner.Parent != nullptr ? WriteStored(object, *owner.Parent, slots) : 0;
    const std::size_t count = owner.Members.size();
    auto write = [&](std::size_t i) {
        const Slot& slot = slots[first + i];
        ElementSink sink(*this, slot);
        slot.Member->Access->Write(object, sink);
    };
    if (owner.Specified == nullptr) {
        for (std::size_t i = 0; i < count; ++i) {
            if (owner.Members[i].Access->Stored(object)) write(i);
        }
        return first + count;
    }
    // Eight flags at a time: a run of members left out is passed at once.
    const unsigned char* flags = owner.Specified(object);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t run;
        std::memcpy(&run, flags + i, sizeof run);
        if (run == 0) continue;
        for (std::size_t k = i; k < i + 8; ++k) {
            if (flags[k] != 0) write(k);
        }
    }
    for (; i < count; ++i) {
        if (flags[i] != 0) write(i);
    }
    return first + count;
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

bool Required(int flags) { return !(flags & (xoOptional | xoUnbounded)); }

// What the reader expects among an element's children: one slot per
// member (or part), keyed by namespace and name together.
class SlotTable {
public:
    explicit SlotTable(std::vector<Slot> slots) : slots_(std::move(slots)) {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            byName_.emplace(slots_[i].Name, i);
            if (Required(slots_[i].Flags)) required_.push_back(i);
        }
    }
    const std::vector<Slot>& Slots() const { return slots_; }
    // The slots that must be there, in order.
    const std::vector<std::size_t>& RequiredSlots() const { return required_; }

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
    std::vector<std::size_t> required_;
};

// The member slots of a class in one style, with the type names their
// namespaces point into: made once for each class and style while the type
// registry stays as it is (its changes make them afresh), and shared by the
// messages of every thread; a message holds those it uses until it is done.
// A class has many members, and each slot asks the registry for its item name.
struct ClassSlots {
    ClassSlots(const ClassInfo& cls, bool document) : Table(MemberSlots(cls, document, Names)) {}
    TypeNames Names;
    const SlotTable Table;
};

std::shared_ptr<const ClassSlots> SlotsOf(const ClassInfo& cls, bool document) {
    static std::mutex mutex;
    static std::map<std::pair<const ClassInfo*, bool>, std::shared_ptr<const ClassSlots>> made;
    static std::uint64_t madeAt = 0;
    const std::uint64_t version = detail::TypeRegistryVersion();
    {
        std::lock_guard lock(mutex);
        if (version != madeAt) {
            made.clear();
            madeAt = version;
        }
        if (auto it = made.find({&cls, document}); it != made.end()) return it->second;
    }
    // Made outside the lock: the registry's own is taken for each slot.
    auto slots = std::make_shared<const ClassSlots>(cls, document);
    std::lock_guard lock(mutex);
    if (madeAt == version) made.try_emplace({&cls, document}, slots);
    return slots;
}

void Writer::WriteMembers(const TRemotable& object, const ClassInfo& cls) {
    auto it = members_.find(&cls);
    if (it == members_.end()) it = members_.emplace(&cls, SlotsOf(cls, document_)).first;
    WriteStored(object, cls, it->second->Table.Slots());
}

class ElementSource;

// What a value source reads now: the elements of a member (or the items of
// a list) and which one is read.
struct ReadFrame {
    std::span<const xmlNodePtr> Nodes;
    std::vector<xmlNodePtr> Items;   // a wrapped list's items, which Nodes shows
    std::size_t Index = 0;
    const TypeInfo* Type = nullptr;
    bool Bytes = false;   // a byte stream read from base64
    std::string Data;
    bool Via = false;     // the list's element was reached through a reference
};

class Reader {
public:
    Reader(xmlDocPtr doc, std::string contract, bool document, std::size_t messageSize)
        : contract_(std::move(contract)), document_(document), textBudget_(messageSize),
          maxObjects_(MaxMessageObjects()) {
        if (!document_) Index(xmlDocGetRootElement(doc));
    }

    bool Document() const { return document_; }
    TypeNames& Names() { return names_; }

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
        // Each hop counts as an object: a chain costs what its length
        // costs, once, and a long one meets the limit. A chain that comes
        // back to an element it passed is a cycle.
        chain_.clear();
        while (const char* href = PlainAttr(n, "href")) {
            if (!chain_.insert(n).second) throw ESOAPError(Where(n) + ": cyclic reference " + href);
            auto it = ids_.find(std::string_view(href[0] == '#' ? href + 1 : href));
            if (it == ids_.end()) throw ESOAPError(Where(n) + ": reference " + href + " has no target");
            CountObject(n);
            n = it->second;
            via = true;
        }
        return n;
    }

    // One more object of the message: a message object, or a hop through
    // a reference.
    void CountObject(xmlNodePtr n) {
        if (++objects_ > maxObjects_) {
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
        if (&cls == lastClass_) return *lastTable_;
        auto it = tables_.find(&cls);
        if (it == tables_.end()) it = tables_.try_emplace(&cls, SlotsOf(cls, document_)).first;
        lastClass_ = &cls;
        lastTable_ = &it->second->Table;
        return *lastTable_;
    }

    // The slot of a child element, as Table.Find gives it. The parser keeps
    // one copy of each name (and a namespace declaration is one object), so
    // an element with the same name and namespace object as one met before
    // under the same table has its slot: that is remembered by address.
    std::size_t FindSlot(const SlotTable& table, xmlNodePtr c, std::string_view owner) {
        const auto key = reinterpret_cast<std::uintptr_t>(&table) ^ reinterpret_cast<std::uintptr_t>(c->name) * 31 ^
                         reinterpret_cast<std::uintptr_t>(c->ns) * 7;
        SlotMemo& memo = memo_[(key >> 4 ^ key >> 12) % memo_.size()];
        if (memo.Table == &table && memo.Name == c->name && memo.Ns == c->ns) return memo.Slot;
        const std::size_t slot = table.Find(c, owner);
        memo = {&table, c->name, c->ns, slot};
        return slot;
    }

    // Reads the children of an element into its slots in one pass; with
    // Object null they are parts, each read by Readers[i]. Stores the parts'
    // commits in Commits.
    void ReadChildren(xmlNodePtr node, const SlotTable& table, std::string_view owner, TRemotable* object,
                      std::span<const ValueReader> readers, std::vector<std::function<void()>>* commits);

    void ReadMembers(xmlNodePtr node, TRemotable& object, const ClassInfo& cls) {
        ReadChildren(node, Members(cls), cls.Name, &object, {}, nullptr);
    }

    // Runs a read; an allocation failure refuses the message at the
    // element it was reading (what it made is freed as the failure passes).
    template <class F>
    auto Guarded(F&& read) -> decltype(read()) {
        try {
            return read();
        } catch (const std::bad_alloc&) {
            throw ESOAPError((At != nullptr ? Where(At) + ": " : std::string()) +
                             "the message needs more memory than there is to read it");
        }
    }

    xmlNodePtr At = nullptr;          // the element whose value is read now
    std::vector<xmlNodePtr> Active;   // objects being read (a cycle through href refuses)
    int UnderReference = 0;           // objects and lists being read through a reference
    // The frames of the value sources now reading, innermost last: each
    // source holds those above the ones it found.
    std::vector<ReadFrame> Frames;

private:
    void Index(xmlNodePtr n) {
        for (; n != nullptr; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            if (const char* id = PlainAttr(n, "id")) ids_[std::string_view(id)] = n;
            Index(n->children);
        }
    }

    std::string contract_;
    bool document_;
    std::size_t textBudget_, refText_ = 0;
    std::size_t maxObjects_, objects_ = 0;
    bool lastVia_ = false;
    std::unordered_map<std::string_view, xmlNodePtr> ids_;   // views of the document's attribute texts
    std::unordered_set<xmlNodePtr> chain_;                    // the elements of the reference followed now
    TypeNames names_;
    std::unordered_map<const ClassInfo*, std::shared_ptr<const ClassSlots>> tables_;
    const ClassInfo* lastClass_ = nullptr;
    const SlotTable* lastTable_ = nullptr;
    struct SlotMemo {
        const SlotTable* Table = nullptr;
        const xmlChar* Name = nullptr;
        const xmlNs* Ns = nullptr;
        std::size_t Slot = 0;
    };
    std::array<SlotMemo, 256> memo_{};
    // The children of the elements whose members are being read, one run
    // per element, each child with its slot.
    std::vector<std::pair<std::size_t, xmlNodePtr>> found_;
};

// The text of a value of a type other than text, its white space
// collapsed: what XML Schema reads of " 12 " or "\n  true\n" is "12" and
// "true" (a blank left inside is no part of any such value, and refuses).
std::string_view Collapsed(std::string_view t) {
    constexpr std::string_view blanks = " \t\n\r";
    const std::size_t first = t.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return t.substr(first, t.find_last_not_of(blanks) - first + 1);
}

// Digits from At on; how many.
std::size_t DigitRun(std::string_view t, std::size_t& at) {
    const std::size_t start = at;
    while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at;
    return at - start;
}

// XML Schema's lexical forms: an integer is a sign or none and digits; a
// double is that with a fraction and an exponent, or INF, -INF or NaN.
bool IntegerForm(std::string_view t) {
    std::size_t at = t.starts_with('+') || t.starts_with('-') ? 1 : 0;
    return DigitRun(t, at) > 0 && at == t.size();
}

bool DoubleForm(std::string_view t) {
    std::size_t at = t.starts_with('+') || t.starts_with('-') ? 1 : 0;
    std::size_t digits = DigitRun(t, at);
    if (at < t.size() && t[at] == '.') {
        ++at;
        digits += DigitRun(t, at);
    }
    if (digits == 0) return false;
    if (at < t.size() && (t[at] == 'e' || t[at] == 'E')) {
        ++at;
        if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
        if (DigitRun(t, at) == 0) return false;
    }
    return at == t.size();
}

void ToInt(xmlNodePtr n, std::string_view t, const TypeInfo& type, std::int64_t& v) {
    v = 0;
    t = Collapsed(t);
    if (!IntegerForm(t)) throw ESOAPError(Where(n) + ": \"" + std::string(t) + "\" is not a whole number");
    const std::errc ec = std::from_chars(t.data() + (t.starts_with('+') ? 1 : 0), t.data() + t.size(), v).ec;
    std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
    switch (type.Kind) {
        case TypeKind::Int32: lo = INT32_MIN; hi = INT32_MAX; break;
        case TypeKind::Int16: lo = INT16_MIN; hi = INT16_MAX; break;
        case TypeKind::UInt8: lo = 0; hi = 255; break;
        default: break;
    }
    if (ec == std::errc::result_out_of_range || v < lo || v > hi) {
        throw ESOAPError(Where(n) + ": " + std::string(t) + " is out of range for " + type.Name);
    }
}

double ToDouble(xmlNodePtr n, std::string_view t) {
    t = Collapsed(t);
    if (t == "INF") return HUGE_VAL;
    if (t == "-INF") return -HUGE_VAL;
    if (t == "NaN") return std::nan("");
    double v = 0;
    if (!DoubleForm(t)) throw ESOAPError(Where(n) + ": \"" + std::string(t) + "\" is not a number");
    // A value past the range of a double is its infinity, one too small
    // for it zero (as XML Schema rounds them).
    auto [ptr, ec] = std::from_chars(t.data() + (t.starts_with('+') ? 1 : 0), t.data() + t.size(), v);
    if (ec == std::errc::result_out_of_range) {
        std::size_t at = t.find_first_of("eE");
        const bool tiny = at != std::string_view::npos && at + 1 < t.size() && t[at + 1] == '-';
        v = tiny ? 0.0 : HUGE_VAL;
        if (t.starts_with('-')) v = -v;
    } else if (ec != std::errc() || ptr != t.data() + t.size()) {
        throw ESOAPError(Where(n) + ": \"" + std::string(t) + "\" is not a number");
    }
    return v;
}

bool ToBool(xmlNodePtr n, std::string_view t) {
    t = Collapsed(t);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    throw ESOAPError(Where(n) + ": \"" + std::string(t) + "\" is not a Boolean");
}

// The prefixes that the attribute values of an element and its
// descendants begin with, as a qualified name does ("xs:string").
void ValuePrefixes(xmlNodePtr n, std::vector<std::string>& out) {
    for (; n != nullptr; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        for (xmlAttrPtr a = n->properties; a != nullptr; a = a->next) {
            const xmlNode* text = a->children;
            if (text == nullptr || text->type != XML_TEXT_NODE || text->content == nullptr) continue;
            const std::string_view v = reinterpret_cast<const char*>(text->content);
            const std::size_t colon = v.find(':');
            if (colon == 0 || colon == std::string_view::npos) continue;
            const std::string prefix(v.substr(0, colon));
            if (std::find(out.begin(), out.end(), prefix) == out.end()) out.push_back(prefix);
        }
        ValuePrefixes(n->children, out);
    }
}

// The text of a document held in a message: the element and what it
// holds, as a document of its own that declares on its root the
// namespaces it uses that its ancestors in the message declare: those of
// its names (the default one among them) and those that its attribute
// values name, such as a schema's type="xs:string".
std::string KeptDocument(xmlNodePtr root) {
    struct Held {
        xmlDocPtr Doc = xmlNewDoc(X("1.0"));
        ~Held() { xmlFreeDoc(Doc); }
    } held;
    // The copy declares on its root the namespaces of its names that are
    // declared outside it.
    xmlNodePtr top = held.Doc != nullptr ? xmlDocCopyNode(root, held.Doc, 1) : nullptr;
    if (top == nullptr) throw std::bad_alloc();
    xmlDocSetRootElement(held.Doc, top);
    std::vector<std::string> prefixes;
    ValuePrefixes(top, prefixes);
    for (const std::string& prefix : prefixes) {
        if (xmlSearchNs(held.Doc, top, X(prefix)) != nullptr) continue;   // declared inside, or added
        if (xmlNsPtr ns = xmlSearchNs(root->doc, root, X(prefix))) xmlNewNs(top, ns->href, ns->prefix);
    }
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, held.Doc, top, 0, 0);
    std::string xml = S(xmlBufferContent(buf));
    xmlBufferFree(buf);
    return xml;
}

// An XS value read from the element's text; a bad text names the element.
template <class T>
std::unique_ptr<T> ToXS(xmlNodePtr n, std::string_view t) {
    auto v = std::make_unique<T>();
    try {
        v->XSToNative(Collapsed(t));
    } catch (const ESOAPError& e) {
        throw ESOAPError(Where(n) + ": " + e.Message);
    }
    return v;
}

// Reads one member's (or part's) value from its element, or the items of
// a list from the member's element (or its repeated elements).
class ElementSource final : public ValueSource {
public:
    // Nodes outlive the source.
    ElementSource(Reader& r, std::span<const xmlNodePtr> nodes, const Slot& slot)
        : r_(r), slot_(slot), base_(r.Frames.size()) {
        ReadFrame& f = r_.Frames.emplace_back();
        f.Nodes = nodes;
        f.Type = slot.Type;
    }
    ~ElementSource() {
        while (r_.Frames.size() > base_) r_.Frames.pop_back();
    }
    ElementSource(const ElementSource&) = delete;
    ElementSource& operator=(const ElementSource&) = delete;

    std::string TakeText() override {
        xmlNodePtr n = Value();
        std::string gathered;
        std::string_view text = Text(n, gathered);
        return gathered.empty() ? std::string(text) : std::move(gathered);
    }
    std::int64_t TakeInt() override {
        if (Top().Bytes) return static_cast<unsigned char>(Top().Data[Top().Index]);
        xmlNodePtr n = Value();
        std::string gathered;
        std::int64_t v;
        ToInt(n, Text(n, gathered), *Type(), v);
        return v;
    }
    double TakeDouble() override {
        xmlNodePtr n = Value();
        std::string gathered;
        return ToDouble(n, Text(n, gathered));
    }
    bool TakeBool() override {
        xmlNodePtr n = Value();
        std::string gathered;
        return ToBool(n, Text(n, gathered));
    }
    std::uint8_t TakeEnum() override {
        xmlNodePtr n = Value();
        std::string gathered;
        std::string_view t = Text(n, gathered);
        const auto& e = static_cast<const EnumInfo&>(*Type());
        for (std::size_t i = 0; i < e.Values.size(); ++i) {
            if (t == e.Values[i]) return static_cast<std::uint8_t>(i);
        }
        throw ESOAPError(Where(n) + ": \"" + std::string(t) + "\" is not a value of " + e.Name);
    }
    rtl::Variant TakeVariant() override {
        xmlNodePtr n = Value();
        if (Nil(n)) return rtl::Variant::Null();
        const TypeInfo* t = r_.XsiType(n);
        std::string gathered;
        const std::string_view text = Text(n, gathered);
        if (t == nullptr) return rtl::Variant(std::string(text));
        std::int64_t i = 0;
        switch (t->Kind) {
            case TypeKind::Int32: case TypeKind::Int16: case TypeKind::UInt8:
                ToInt(n, text, *t, i);
                return rtl::Variant(static_cast<std::int32_t>(i));
            case TypeKind::Int64: ToInt(n, text, *t, i); return rtl::Variant(i);
            case TypeKind::Double: return rtl::Variant(ToDouble(n, text));
            case TypeKind::Boolean: return rtl::Variant(ToBool(n, text));
            case TypeKind::DateTime: return rtl::Variant::FromDateTime(ToXS<TXSDateTime>(n, text)->AsDateTime());
            default: return rtl::Variant(std::string(text));
        }
    }
    IXMLDocumentPtr TakeDocument() override {
        xmlNodePtr n = Value();
        if (Nil(n)) return nullptr;
        xmlNodePtr root = FirstElement(n->children);
        if (root == nullptr) return nullptr;
        std::string xml = KeptDocument(root);
        r_.ChargeText(n, xml.size());
        return std::make_shared<IXMLDocument>(std::move(xml));
    }
    std::unique_ptr<TXSDateTime> TakeDateTime() override {
        xmlNodePtr n = Value();
        if (Nil(n)) return nullptr;
        std::string gathered;
        return ToXS<TXSDateTime>(n, Text(n, gathered));
    }
    std::unique_ptr<TXSDecimal> TakeDecimal() override {
        xmlNodePtr n = Value();
        if (Nil(n)) return nullptr;
        std::string gathered;
        return ToXS<TXSDecimal>(n, Text(n, gathered));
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
        ReadFrame f;
        f.Type = element;
        f.Index = static_cast<std::size_t>(-1);
        if (element->Kind == TypeKind::UInt8) {
            xmlNodePtr n = Value();
            std::string gathered;
            if (!FromBase64(Text(n, gathered), f.Data)) {
                throw ESOAPError(Where(n) + ": the byte stream is not valid base64");
            }
            f.Bytes = true;
            std::size_t count = f.Data.size();
            r_.Frames.push_back(std::move(f));
            return count;
        }
        const bool outermost = Depth() == 1;
        ItemNaming naming = NameItems(r_.Document(), r_.Names(), array, outermost, slot_);
        if (!naming.Wrapped) {
            f.Nodes = Top().Nodes;   // the member's repeated elements
        } else {
            bool via = false;
            xmlNodePtr n = Value(&via);
            if (!Nil(n)) {
                for (xmlNodePtr c = FirstElement(n->children); c != nullptr; c = NextElement(c)) {
                    // Encoded arrays may name their items freely; literal
                    // ones name each as the writer does.
                    if (r_.Document() && !Is(c, naming.Uri, naming.Name)) {
                        throw ESOAPError(Found(c) + ", expected <" + std::string(naming.Name) + "> " +
                                         InNamespace(naming.Uri) +
                                         " (an item of " + slot_.Where + ")");
                    }
                    f.Items.push_back(c);
                }
            }
            f.Nodes = f.Items;   // the vector's storage, which moves with it
            f.Via = via;
            r_.UnderReference += via;
        }
        std::size_t count = f.Nodes.size();
        r_.Frames.push_back(std::move(f));
        return count;
    }
    void NextItem() override { ++Top().Index; }
    void EndList() override {
        r_.UnderReference -= Top().Via;
        r_.Frames.pop_back();
    }

private:
    // The source's innermost frame and how many it has. Taken afresh each
    // time: the reads inside grow the reader's frames.
    ReadFrame& Top() { return r_.Frames.back(); }
    std::size_t Depth() const { return r_.Frames.size() - base_; }

    // The element of the value now read, followed through a reference.
    xmlNodePtr Value(bool* viaOut = nullptr) {
        bool via = false;
        xmlNodePtr n = r_.Follow(Top().Nodes[Top().Index], via);
        r_.At = n;
        r_.SetVia(via);
        if (viaOut != nullptr) *viaOut = via;
        return n;
    }

    // Whether the element is nil; only items and members that may be nil
    // (or left out) may be, as the writer writes them.
    bool Nil(xmlNodePtr n) {
        if (!IsNil(n)) return false;
        if (Depth() == 1 && !(slot_.Flags & (xoNillable | xoOptional))) {
            throw ESOAPError(Where(n) + ": " + slot_.Where + " may not be nil");
        }
        return true;
    }

    // A value's text: its character data, with no element inside. The
    // text of an element's one text node is a view of it; text in pieces
    // is gathered in Gathered.
    std::string_view Text(xmlNodePtr n, std::string& gathered) {
        if (Nil(n)) return {};
        std::string_view s;
        xmlNodePtr c = n->children;
        if (c != nullptr && c->next == nullptr && c->type == XML_TEXT_NODE) {
            if (c->content != nullptr) s = reinterpret_cast<const char*>(c->content);
        } else {
            for (; c != nullptr; c = c->next) {
                if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
                    if (c->content != nullptr) gathered += reinterpret_cast<const char*>(c->content);
                } else if (c->type == XML_ELEMENT_NODE) {
                    throw ESOAPError(Found(c) + " where " + slot_.Where + " holds a value");
                }
            }
            s = gathered;
        }
        r_.ChargeText(n, s.size());
        return s;
    }

    const TypeInfo* Type() const { return r_.Frames.back().Type; }

    Reader& r_;
    const Slot& slot_;
    const std::size_t base_;
};

void Reader::ReadChildren(xmlNodePtr node, const SlotTable& table, std::string_view owner, TRemotable* object,
                          std::span<const ValueReader> readers, std::vector<std::function<void()>>* commits) {
    const auto& slots = table.Slots();
    // One pass over the children: each element with its slot, a slot that
    // takes one element marked as taken. A class has many members and a
    // message fills few of them: the work is by child, not by slot. The run
    // of this element's children is taken by index: the reads inside grow it.
    const std::size_t base = found_.size();
    struct Release {
        std::vector<std::pair<std::size_t, xmlNodePtr>>& Run;
        std::size_t Base;
        ~Release() { Run.resize(Base); }
    } release{found_, base};
    std::array<std::uint64_t, 8> few{};   // up to 512 members without an allocation
    std::vector<std::uint64_t> many(slots.size() > few.size() * 64 ? (slots.size() + 63) / 64 : 0);
    std::uint64_t* taken = many.empty() ? few.data() : many.data();
    bool ordered = true;
    for (xmlNodePtr c = FirstElement(node->children); c != nullptr; c = NextElement(c)) {
        const std::size_t i = FindSlot(table, c, owner);
        if (!(slots[i].Flags & xoUnbounded)) {
            std::uint64_t& word = taken[i / 64];
            const std::uint64_t bit = std::uint64_t{1} << (i % 64);
            if (word & bit) throw ESOAPError(Where(c) + ": " + slots[i].Where + " appears twice");
            word |= bit;
        }
        ordered = ordered && (found_.size() == base || found_.back().first <= i);
        found_.emplace_back(i, c);
    }
    // In slot order, the repeated elements of one slot in document order
    // (a writer writes them so: the sort has nothing to move).
    if (!ordered) {
        for (std::size_t k = base + 1; k < found_.size(); ++k) {
            const auto moved = found_[k];
            std::size_t j = k;
            for (; j > base && found_[j - 1].first > moved.first; --j) found_[j] = found_[j - 1];
            found_[j] = moved;
        }
    }
    // The slots read in order; a required one missing refuses the message
    // where the read reaches it.
    const std::vector<std::size_t>& required = table.RequiredSlots();
    std::size_t nextRequired = 0;
    auto missingBefore = [&](std::size_t slot) {
        for (; nextRequired < required.size() && required[nextRequired] <= slot; ++nextRequired) {
            const std::size_t r = required[nextRequired];
            if (!(taken[r / 64] & (std::uint64_t{1} << (r % 64)))) {
                throw ESOAPError(Where(node) + ": " + slots[r].Where + " is required and missing");
            }
        }
    };
    for (std::size_t k = base; k < found_.size();) {
        const std::size_t i = found_[k].first;
        missingBefore(i);
        const Slot& slot = slots[i];
        xmlNodePtr one = nullptr;
        std::vector<xmlNodePtr> repeated;
        std::span<const xmlNodePtr> nodes;
        if (slot.Flags & xoUnbounded) {
            for (; k < found_.size() && found_[k].first == i; ++k) repeated.push_back(found_[k].second);
            nodes = repeated;
        } else {
            one = found_[k++].second;
            nodes = std::span<const xmlNodePtr>(&one, 1);
        }
        ElementSource source(*this, nodes, slot);
        if (object != nullptr) {
            slot.Member->Access->Read(*object, source);
        } else {
            commits->push_back(readers[i](source));
        }
    }
    missingBefore(slots.size());
}

struct DocHolder {
    xmlDocPtr Doc;
    ~DocHolder() { xmlFreeDoc(Doc); }
};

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

// The start tags of a message read, counted before the parser sees them:
// libxml2 checks each attribute and namespace declaration of an element
// against those before it, and looks each prefix up among the declarations
// in scope, so an element carrying thousands costs the square of their
// number. One linear pass over the text refuses an element past the bounds
// (Serializer.h), naming it and its line. Comments, CDATA sections,
// processing instructions and declarations are passed over; text the pass
// cannot follow is left to the parser, which refuses it.
void CheckStartTags(std::string_view xml) {
    const char* const begin = xml.data();
    const char* const end = begin + xml.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto refuse = [&](const char* tag, const char* nameEnd, const std::string& what) {
        const auto line = 1 + std::count(begin, tag, '\n');
        throw ESOAPError("element <" + std::string(tag + 1, nameEnd) + "> at line " + std::to_string(line) + " " + what);
    };
    // Past a marker that ends a construct, or null when it does not end.
    auto after = [&](const char* from, std::string_view marker) -> const char* {
        const std::size_t at = xml.find(marker, static_cast<std::size_t>(from - begin));
        return at == std::string_view::npos ? nullptr : begin + at + marker.size();
    };
    std::vector<std::size_t> open;   // the declarations of each open element
    std::size_t inScope = 0;
    const char* p = begin;
    while (p != nullptr && p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (p == nullptr || ++p == end) return;
        const std::string_view rest(p, static_cast<std::size_t>(end - p));
        if (rest.starts_with("!--")) {
            p = after(p + 3, "-->");
        } else if (rest.starts_with("![CDATA[")) {
            p = after(p + 8, "]]>");
        } else if (*p == '?') {
            p = after(p + 1, "?>");
        } else if (*p == '!') {
            p = after(p + 1, ">");
        } else if (*p == '/') {
            if (!open.empty()) {
                inScope -= open.back();
                open.pop_back();
            }
            p = after(p + 1, ">");
        } else {
            const char* const tag = p - 1;
            while (p < end && !space(*p) && *p != '>' && *p != '/') ++p;
            const char* const nameEnd = p;
            std::size_t attributes = 0, declarations = 0;
            for (;;) {
                while (p < end && space(*p)) ++p;
                if (p == end) return;
                if (*p == '>' || *p == '/') break;
                const char* const name = p;
                while (p < end && *p != '=' && !space(*p) && *p != '>') ++p;
                const std::string_view attribute(name, static_cast<std::size_t>(p - name));
                while (p < end && space(*p)) ++p;
                if (p == end || *p != '=') return;
                ++p;
                while (p < end && space(*p)) ++p;
                if (p == end || (*p != '"' && *p != '\'')) return;
                p = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<std::size_t>(end - p - 1)));
                if (p == nullptr) return;
                ++p;
                if (attribute == "xmlns" || attribute.starts_with("xmlns:")) {
                    if (++declarations > MaxElementDeclarations) {
                        refuse(tag, nameEnd, "declares more than " + std::to_string(MaxElementDeclarations) +
                                                 " namespaces");
                    }
                    if (inScope + declarations > MaxDeclarationsInScope) {
                        refuse(tag, nameEnd, "has more than " + std::to_string(MaxDeclarationsInScope) +
                                                 " namespace declarations in scope");
                    }
                } else if (++attributes > MaxElementAttributes) {
                    refuse(tag, nameEnd, "carries more than " + std::to_string(MaxElementAttributes) + " attributes");
                }
            }
            if (*p == '>') {
                open.push_back(declarations);
                inScope += declarations;
            }
            ++p;
        }
    }
}

// Parses the text in one pass from memory (libxml2's push parser, far
// slower, takes a text past 2 GB in pieces), without network, without
// entity expansion, within libxml2's limits (256 levels, 10 MB of text in
// one node); a document type is refused.
xmlDocPtr Parse(std::string_view xml, bool message) {
    if (message) CheckStartTags(xml);
    // The push parser meets a text past the limit as it joins the pieces it
    // reads; one that reads from memory takes the text whole, unchecked, so
    // the text is checked first: no run of character data may pass it (a
    // message no longer than the limit has none).
    for (std::size_t at = 0; xml.size() > XML_MAX_TEXT_LENGTH && at < xml.size();) {
        std::size_t lt = xml.find('<', at);
        if (lt == std::string_view::npos) lt = xml.size();
        if (lt - at > XML_MAX_TEXT_LENGTH) {
            const auto line = 1 + std::count(xml.begin(), xml.begin() + static_cast<std::ptrdiff_t>(at), '\n');
            throw ESOAPError("The message is not well-formed XML (line " + std::to_string(line) + ": a text longer than " +
                             std::to_string(XML_MAX_TEXT_LENGTH) + " bytes)");
        }
        at = lt + 1;
    }
    ParseState state;
    const bool whole = !xml.empty() && xml.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max());
    const int first = static_cast<int>(std::min<std::size_t>(xml.size(), 4));
    xmlParserCtxtPtr ctxt = whole ? xmlCreateMemoryParserCtxt(xml.data(), static_cast<int>(xml.size()))
                                  : xmlCreatePushParserCtxt(nullptr, nullptr, xml.data(), first, nullptr);
    if (ctxt == nullptr) throw ESOAPError("The XML parser cannot be created");
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    ctxt->_private = &state;
    ctxt->sax->internalSubset = OnDocumentType;
    if (whole) {
        xmlParseDocument(ctxt);
    } else {
        constexpr std::size_t kChunk = 1 << 20;
        for (std::size_t at = first; at < xml.size() && ctxt->wellFormed && !ctxt->disableSAX && !state.Doctype;) {
            const std::size_t n = std::min(kChunk, xml.size() - at);
            xmlParseChunk(ctxt, xml.data() + at, static_cast<int>(n), 0);
            at += n;
        }
        if (ctxt->wellFormed && !state.Doctype) xmlParseChunk(ctxt, nullptr, 0, 1);
    }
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
    Writer w(true, "UTF-8");
    if (!uri.empty()) w.Prefix(uri);
    w.Declare(kXsiNs, "xsi");
    w.WriteMembers(object, cls);
    return w.Finish(name, uri);
}

std::unique_ptr<TRemotable> XMLToObject(const ClassInfo& cls, std::string_view xml) {
    std::string uri, name;
    if (!XMLName(cls, uri, name)) throw ESOAPError(std::string("Class ") + cls.Name + " is not registered");
    DocHolder holder{Parse(xml, true)};
    xmlNodePtr root = xmlDocGetRootElement(holder.Doc);
    Expect(root, uri, name);
    Reader r(holder.Doc, cls.Contract, true, xml.size());
    Slot slot;
    slot.Name = name;
    slot.Uri = uri;
    slot.Type = &cls;
    slot.Flags = xoNillable;
    slot.Where = cls.Name;
    const xmlNodePtr roots[] = {root};
    return r.Guarded([&] {
        ElementSource source(r, roots, slot);
        return source.TakeObject();
    });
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
    const bool document = (entry->Options & ioDocument) != 0;
    Writer w(document, entry->WSDLEncoding.empty() ? "UTF-8" : entry->WSDLEncoding);
    w.Declare(kEnvelopeNs, "SOAP-ENV");
    w.Declare(NamespaceURI("xsd"), "xsd");
    w.Declare(kXsiNs, "xsi");
    if (!document) w.Declare(kEncodingNs, "SOAP-ENC");
    w.Open("Body", kEnvelopeNs);
    w.Open(std::string(op.Name) + (direction == Direction::Response ? "Response" : ""), entry->Namespace);
    if (!document) w.Attribute(kEnvelopeNs, "encodingStyle", kEncodingNs);
    const std::vector<Slot> slots = PartSlots(parts, op, document, entry->Namespace);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        ElementSink sink(w, slots[i]);
        values[i](sink);
    }
    w.Close();
    w.Close();
    return w.Finish("Envelope", kEnvelopeNs);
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
    DocHolder holder{Parse(xml, true)};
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

    const SlotTable table(PartSlots(parts, op, document, entry->Namespace));
    // Every part is read before any is stored: a refused message leaves
    // the caller's variables as they were.
    std::vector<std::function<void()>> commits;
    r.Guarded([&] { r.ReadChildren(opNode, table, opName, nullptr, values, &commits); });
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
        OrRefused([&] { soap::Read(info, operation, direction, xml, values); });
    }
    std::string ObjectToXML(const ClassInfo& cls, const TRemotable& object) const override {
        return soap::ObjectToXML(cls, object);
    }
    std::unique_ptr<TRemotable> XMLToObject(const ClassInfo& cls, std::string_view xml) const override {
        return OrRefused([&] { return soap::XMLToObject(cls, xml); });
    }

private:
    // An allocation failure outside the walk (the parse, the index of
    // references) refuses the message too.
    template <class F>
    static auto OrRefused(F&& read) -> decltype(read()) {
        try {
            return read();
        } catch (const std::bad_alloc&) {
            throw ESOAPError("The message needs more memory than there is to read it");
        }
    }
    bool WellFormed(const std::string& xml) const override { return soap::WellFormed(xml); }
};

}  // namespace

}  // namespace soap

extern "C" __attribute__((visibility("default"))) void* zp_soap_xml_backend() {
    static soap::TLibxmlBackend backend;
    return static_cast<soap::detail::TXmlBackend*>(&backend);
}
