// Fills a message object of any registered class through its member
// table: every member set to a value other than its default (objects two
// levels deep, arrays of two with a null slot, a null where a member is
// nillable). Made counts the objects it made.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/soap/Member.h"
#include "platform/soap/Types.h"

namespace testing_services {

// Hands values to member accessors as they read. Make creates an object, walks its class and then
// the parent classes, and gives each member a new instance of this class that starts from that
// member's type and flags. A nested object comes back through TakeObject into Make one level
// deeper, so depth_ bounds the recursion. The end of types_ is the type now being filled: the
// member's own, or the element type while a list is open.
class Filler final : public soap::ValueSource {
public:
    Filler(const soap::TypeInfo& type, int flags, int depth) : flags_(flags), depth_(depth) { types_.push_back(&type); }

    std::string TakeText() override { return "texto \xC3\xA7"; }
    std::int64_t TakeInt() override { return 7; }
    double TakeDouble() override { return 1.5; }
    bool TakeBool() override { return true; }
    rtl::Variant TakeVariant() override { return rtl::Variant("v"); }
    soap::IXMLDocumentPtr TakeDocument() override { return std::make_shared<soap::IXMLDocument>("<d><e>1</e></d>"); }
    std::unique_ptr<soap::TXSDateTime> TakeDateTime() override {
        auto v = std::make_unique<soap::TXSDateTime>();
        v->XSToNative("2026-12-16T08:30:00.5-03:00");
        return v;
    }
    std::unique_ptr<soap::TXSDecimal> TakeDecimal() override { return std::make_unique<soap::TXSDecimal>("-12345.678"); }
    std::uint8_t TakeEnum() override {
        // The last ordinal, so three values give 2; Values must not be empty.
        return static_cast<std::uint8_t>(static_cast<const soap::EnumInfo*>(types_.back())->Values.size() - 1);
    }
    std::unique_ptr<soap::TRemotable> TakeObject() override {
        bool mayBeNull = inList_ || (flags_ & soap::xoNillable);
        // Slot 1 of a list is null, and other list slots count as nillable. Nillable objects stop
        // from depth 2; the limit of 6 ends a class that contains itself through members that may
        // not be null.
        if ((inList_ && item_ == 1) || (mayBeNull && depth_ >= 2) || depth_ >= 6) return nullptr;
        return Make(*static_cast<const soap::ClassInfo*>(types_.back()), depth_ + 1);
    }
    std::size_t BeginList() override {
        types_.push_back(static_cast<const soap::ArrayInfo*>(types_.back())->Element);
        inList_ = true;
        // NextItem has to run before each item, which makes the first one 0.
        item_ = -1;
        return 2;
    }
    void NextItem() override { ++item_; }
    void EndList() override {
        types_.pop_back();
        inList_ = false;
    }

    static std::unique_ptr<soap::TRemotable> Make(const soap::ClassInfo& cls, int depth) {
        std::unique_ptr<soap::TRemotable> object = cls.Create();
        ++Made;
        for (const soap::ClassInfo* c = &cls; c != nullptr; c = c->Parent) {
            for (const soap::MemberInfo& m : c->Members) {
                Filler f(*m.Type, m.Flags, depth);
                m.Access->Read(*object, f);
            }
        }
        return object;
    }

    static inline int Made = 0;

private:
    int flags_, depth_;
    std::vector<const soap::TypeInfo*> types_;
    bool inList_ = false;
    int item_ = -1;
};

}  // namespace testing_services
