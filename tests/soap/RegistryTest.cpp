// The registries' rules: first entries both ways, re-registration, item
// names through ancestors, method names without case, flag words that
// combine, repeats that replace, dropped calls counted, registration from
// several threads, and a registration deferred to the first use.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/soap/Registry.h"
#include "platform/soap/Remotable.h"

namespace {

using namespace soap;

// Hand-made descriptors of a tiny contract: a complex-type class, its
// element class, and a second contract's class of the same XML name.
constinit const ClassInfo Complex{{TypeKind::Class, "Protocolos4", "alpha"}, nullptr, nullptr, {}, false};
constinit const ClassInfo Element{{TypeKind::Class, "Protocolos2", "alpha"}, &Complex, nullptr, {}, true};
constinit const ClassInfo Other{{TypeKind::Class, "Protocolos4", "beta"}, nullptr, nullptr, {}, false};
constinit const ClassInfo Unregistered{{TypeKind::Class, "Nada", "alpha"}, nullptr, nullptr, {}, false};
constinit const ParamInfo Params[] = {{"a", &xs::String, ParamMode::Const}};
constinit const MethodInfo Methods[] = {{"Gerar", Params, &xs::Boolean}};
constinit const InterfaceInfo Iface{"IAlpha", "{00000000-0000-0000-0000-000000000001}", "M", "alpha", Methods};
constinit const InterfaceInfo Lost{"ILost", "{00000000-0000-0000-0000-000000000002}", "M", "alpha", Methods};

class Registries : public ::testing::Test {
protected:
    void SetUp() override { FreeRegistries(); }
    void TearDown() override { FreeRegistries(); }
};

TEST_F(Registries, TypeRules) {
    auto& r = RemTypeRegistry();
    const std::string ns = NamespaceURI("dc:Dominio.ObjetosDeValor.WebService.Carga");
    r.RegisterXSClass(Complex, ns, "Protocolos4", "Protocolos");
    r.RegisterExternalPropName(Complex, "Itens", "[ArrayItemName=\"Protocolos\"]");
    r.RegisterXSClass(Element, ns, "Protocolos2", "Protocolos");
    r.RegisterXSClass(Other, ns, "Protocolos4", "Protocolos");
    r.RegisterXSClass(Complex, "urn:elsewhere", "Protocolos4", "Changed");   // same Name: nothing changes

    std::string uri, name;
    struct Case {
        const char* What;
        bool Ok;
    };
    ASSERT_TRUE(r.TypeToXML(Complex, uri, name));
    EXPECT_EQ(uri, ns);
    EXPECT_EQ(name, "Protocolos");
    ASSERT_TRUE(r.TypeToXML(Element, uri, name));
    EXPECT_EQ(name, "Protocolos");
    // The shared XML name yields the first entry; within a contract, its own.
    EXPECT_EQ(r.XMLToType(ns, "Protocolos"), &Complex);
    EXPECT_EQ(r.XMLToType(ns, "Protocolos", "beta"), &Other);
    EXPECT_EQ(r.XMLToType(NamespaceURI("xsd"), "string", "beta"), &xs::String);
    EXPECT_EQ(r.XMLToType(ns, "Nada"), nullptr);
    // Item names: the element class uses its complex-type class's.
    EXPECT_EQ(r.ItemName(Element, "Itens"), "Protocolos");
    EXPECT_EQ(r.ItemName(Other, "Itens"), "");
    EXPECT_EQ(DroppedCalls(), 0u);
    r.RegisterExternalPropName(Unregistered, "x", "[ArrayItemName=\"y\"]");
    EXPECT_EQ(DroppedCalls(), 1u);

    // Built-ins are there from the start.
    ASSERT_TRUE(r.TypeToXML(xs::DateTime, uri, name));
    EXPECT_EQ(name, "dateTime");
}

TEST_F(Registries, InterfaceRules) {
    auto& r = InvRegistry();
    r.RegisterInterface(Iface, "http://tempuri.org/", "utf-8");
    r.RegisterDefaultSOAPAction(Iface, "http://tempuri.org/IAlpha/%operationName%");
    r.RegisterInvokeOptions(Iface, ioDocument);
    r.RegisterMethodInfo(Iface, "gerar", "", "[ReturnName=\"X\"]", 1);
    r.RegisterMethodInfo(Iface, "GERAR", "", "[ReturnName=\"GerarResult\"]", 5);   // replaces
    r.RegisterParamInfo(Iface, "Gerar", "a", "", "", 4);
    r.RegisterParamInfo(Iface, "Gerar", "a", "", "[Namespace=\"urn:x\"]", 1);       // ORs
    r.RegisterInterface(Iface, "urn:other", "latin1");                               // nothing changes

    auto e = r.Interface(Iface);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Namespace, "http://tempuri.org/");
    EXPECT_EQ(e->ExtName, "IAlpha");
    EXPECT_EQ(r.SOAPAction(Iface, "Gerar"), "http://tempuri.org/IAlpha/Gerar");
    auto m = r.Method(Iface, "gErAr");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ReturnName, "[ReturnName=\"GerarResult\"]");
    EXPECT_EQ(m->Flags, 5);
    ASSERT_EQ(m->Params.size(), 1u);
    EXPECT_EQ(m->Params[0].Flags, 5);
    EXPECT_EQ(m->Params[0].Namespace, "[Namespace=\"urn:x\"]");

    // Calls about what is not registered are dropped and counted.
    r.RegisterMethodInfo(Lost, "Gerar", "", "", 0);
    r.RegisterParamInfo(Lost, "Gerar", "a", "", "", 4);
    r.RegisterDefaultSOAPAction(Lost, "");
    r.RegisterParamInfo(Iface, "Nenhum", "a", "", "", 4);
    EXPECT_EQ(DroppedCalls(), 4u);

    auto counts = CountsByContract();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].Interfaces, 1);
    EXPECT_EQ(counts[0].Methods, 1);
    EXPECT_EQ(counts[0].Params, 1);
    EXPECT_EQ(counts[0].Operations, 1);

    FreeRegistries();
    EXPECT_EQ(DroppedCalls(), 0u);
    EXPECT_FALSE(InvRegistry().Interface(Iface));
}

TEST_F(Registries, OptionsTexts) {
    EXPECT_EQ(FormatOptions({{"Namespace", "urn:a"}, {"ArrayItemName", "b"}}),
              "[Namespace=\"urn:a\", ArrayItemName=\"b\"]");
    EXPECT_EQ(OptionValue("[Namespace=\"urn:a\", ArrayItemName=\"b\"]", "ArrayItemName"), "b");
    EXPECT_EQ(OptionValue("", "ArrayItemName"), "");
    EXPECT_EQ(NamespaceURI("dc:VUV.WebService"), "http://schemas.datacontract.org/2004/07/VUV.WebService");
    EXPECT_EQ(NamespaceURI("urn:ATMWebSvr"), "urn:ATMWebSvr");
    EXPECT_THROW(NamespaceURI("nowhere"), ESOAPError);
}

TEST_F(Registries, RegistrationFromThreads) {
    static ClassInfo classes[64];
    static std::string names[64];
    for (int i = 0; i < 64; ++i) {
        names[i] = "C" + std::to_string(i);
        classes[i] = ClassInfo{{TypeKind::Class, names[i].c_str(), "gamma"}, nullptr, nullptr, {}, false};
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = t; i < 64; i += 4) {
                RemTypeRegistry().RegisterXSClass(classes[i], "urn:g", names[i]);
                RemTypeRegistry().RegisterExternalPropName(classes[i], "m", "[ArrayItemName=\"x\"]");
                RemTypeRegistry().RegisterXSClass(classes[i], "urn:g", names[i]);
            }
        });
    }
    for (auto& th : threads) th.join();
    auto counts = CountsByContract();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].Classes, 64);
    EXPECT_EQ(counts[0].ItemNames, 64);
    EXPECT_EQ(DroppedCalls(), 0u);
}

// A deferred registration runs once, on the first use of the registries
// from whichever thread comes first, before that use is answered; the
// registries it reaches itself do not run it again; a cancelled one never
// runs.
int deferredRuns = 0;
void RegisterLater() {
    ++deferredRuns;
    InvRegistry().RegisterInterface(Iface, "urn:alpha", "UTF-8");
    RemTypeRegistry().RegisterXSClass(Complex, "urn:alpha", "Protocolos4");
    InvRegistry().RegisterMethodInfo(Lost, "Gerar", "", "", 0);  // dropped: not registered
}

TEST_F(Registries, DeferredRegistrationRunsOnFirstUse) {
    deferredRuns = 0;
    DeferRegistration(&RegisterLater);
    EXPECT_EQ(deferredRuns, 0);
    std::vector<std::thread> threads;
    std::vector<int> seen(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &seen] { seen[t] = RemTypeRegistry().IsRegistered(Complex) ? 1 : 0; });
    for (auto& th : threads) th.join();
    EXPECT_EQ(seen, std::vector<int>(4, 1));
    EXPECT_EQ(deferredRuns, 1);
    EXPECT_TRUE(InvRegistry().Interface(Iface).has_value());
    EXPECT_EQ(DroppedCalls(), 1u);
    EXPECT_FALSE(CancelDeferredRegistration());   // it ran
    FreeRegistries();
    EXPECT_FALSE(InvRegistry().Interface(Iface).has_value());
    EXPECT_EQ(deferredRuns, 1);

    DeferRegistration(&RegisterLater);
    EXPECT_TRUE(CancelDeferredRegistration());
    EXPECT_FALSE(InvRegistry().Interface(Iface).has_value());
    EXPECT_EQ(DroppedCalls(), 0u);
    EXPECT_EQ(deferredRuns, 1);
}

}  // namespace
