// Every class that the contracts register: an object with every member
// set (objects two levels deep, arrays of two with a null slot, a null
// where a member is nillable) is written, read back, written again to the
// same text, and freed: as many objects go as were made.
#include <gtest/gtest.h>

#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/Startup.h"
#include "tests/services/Filler.h"

namespace {

using namespace soap;
using testing_services::Filler;

int freed = 0;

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
        Filler::Made = freed = 0;
        {
            auto object = Filler::Make(cls, 0);
            std::string xml = TSOAPSerializer::ObjectToXML(cls, *object);
            auto back = TSOAPSerializer::XMLToObject(cls, xml);
            ASSERT_TRUE(back);
            EXPECT_EQ(TSOAPSerializer::ObjectToXML(cls, *back), xml);
        }
        EXPECT_EQ(freed, 2 * Filler::Made);
    }
    TRemotable::DestroyHook = nullptr;
    EXPECT_GT(classes, 0);
    EXPECT_EQ(DroppedCalls(), 0u);
    services::FinalizaServicos();
}

}  // namespace
