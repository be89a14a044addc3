// Every class that the contracts register: an object with every member
// set (objects two levels deep, arrays of two with a null slot, a null
// where a member is nillable) is written, read back, written again to the
// same text, and freed: as many objects go as were made.
#include <gtest/gtest.h>

#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/Startup.h"

namespace {

using namespace soap;

int made = 0;
int freed = 0;

// Fills one member with a value other than its default.
class Filler final : public ValueSource {
public:
    Filler(const TypeInfo& type, int flags, int depth) : flags_(flags), depth_(depth) { types_.push_back(&type); }

    std::string TakeText() override { return "texto \xC3\xA7"; }
    std::int64_t TakeInt() override { return 7; }
    double TakeDouble() override { return 1.5; }
    bool TakeBool() override { return true; }
    rtl::Variant TakeVariant() override { return rtl::Variant("v"); }
    IXMLDocumentPtr TakeDocument() override { return std::make_shared<IXMLDocument>("<d><e>1</e></d>"); }
    std::unique_ptr<TXSDateTime> TakeDateTime() override {
        auto v = std::make_unique<TXSDateTime>();
        v->XSToNative("2026-12-16T08:30:00.5-03:00");
        return v;
    }
    std::unique_ptr<TXSDecimal> TakeDecimal() override { return std::make_unique<TXSDecimal>("-12345.678"); }
    std::uint8_t TakeEnum() override {
        return static_cast<std::uint8_t>(static_cast<const EnumInfo*>(types_.back())->Values.size() - 1);
    }
    std::unique_ptr<TRemotable> TakeObject() override {
        bool mayBeNull = inList_ || (flags_ & xoNillable);
        if ((inList_ && item_ == 1) || (mayBeNull && depth_ >= 2) || depth_ >= 6) return nullptr;
        return Make(*static_cast<const ClassInfo*>(types_.back()), depth_ + 1);
    }
    std::size_t BeginList() override {
        types_.push_back(static_cast<const ArrayInfo*>(types_.back())->Element);
        inList_ = true;
        item_ = -1;
        return 2;
    }
    void NextItem() override { ++item_; }
    void EndList() override {
        types_.pop_back();
        inList_ = false;
    }

    static std::unique_ptr<TRemotable> Make(const ClassInfo& cls, int depth) {
        std::unique_ptr<TRemotable> object = cls.Create();
        ++made;
        for (const ClassInfo* c = &cls; c != nullptr; c = c->Parent) {
            for (const MemberInfo& m : c->Members) {
                Filler f(*m.Type, m.Flags, depth);
                m.Access->Read(*object, f);
            }
        }
        return object;
    }

private:
    int flags_, depth_;
    std::vector<const TypeInfo*> types_;
    bool inList_ = false;
    int item_ = -1;
};

TEST(EveryClass, WrittenReadBackAndFreed) {
    FreeRegistries();
    services::InicializaServicos();
    TRemotable::DestroyHook = [](const TRemotable*) { ++freed; };
    int classes = 0;
    for (const TypeEntry& e : RemTypeRegistry().Entries()) {
        if (e.Info->Kind != TypeKind::Class) continue;
        const auto& cls = *static_cast<const ClassInfo*>(e.Info);
        SCOPED_TRACE(std::string(cls.Contract) + "::" + cls.Name);
        ++classes;
        made = freed = 0;
        {
            auto object = Filler::Make(cls, 0);
            std::string xml = TSOAPSerializer::ObjectToXML(cls, *object);
            auto back = TSOAPSerializer::XMLToObject(cls, xml);
            ASSERT_TRUE(back);
            EXPECT_EQ(TSOAPSerializer::ObjectToXML(cls, *back), xml);
        }
        EXPECT_EQ(freed, 2 * made);
    }
    TRemotable::DestroyHook = nullptr;
    EXPECT_GT(classes, 0);
    EXPECT_EQ(DroppedCalls(), 0u);
    services::FinalizaServicos();
}

}  // namespace
