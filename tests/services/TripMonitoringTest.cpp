// The trip-monitoring contract: its three bindings, the lookups of its
// shared XML names, members without specified flags, the range of an
// unsigned byte, a required date-time without value, the item names of its
// arrays, and a dataset document that outlives its holder.
#include <gtest/gtest.h>

#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/tripmonitoring/tripmonitoring.h"

namespace {

using namespace services::tripmonitoring;

// Each test starts from registries holding only this contract. Dropped calls are checked after
// Finalize and before the registries are freed, so the check covers start, test body and shutdown
// of every test here.
class TripMonitoring : public ::testing::Test {
protected:
    void SetUp() override {
        soap::FreeRegistries();
        Initialize();
    }
    void TearDown() override {
        Finalize();
        EXPECT_EQ(soap::DroppedCalls(), 0u);
        soap::FreeRegistries();
    }
    // Initialized when the fixture is constructed, before SetUp runs, so the namespace URI is
    // obtained before the contract is started.
    const std::string ns = soap::NamespaceURI("tripmonitoring");
};

TEST_F(TripMonitoring, BindingsAndLookups) {
    auto& inv = soap::InvRegistry();
    // The action joins namespace and operation with a slash.
    EXPECT_EQ(inv.SOAPAction(info::SiviraFullWebServiceSoap, "ImportarViagem"), ns + "/ImportarViagem");
    // The two HTTP bindings must agree in all of these settings. They differ from the SOAP
    // binding, which has document style and an action for its operations.
    for (const auto* i : {&info::SiviraFullWebServiceHttpGet, &info::SiviraFullWebServiceHttpPost}) {
        auto e = inv.Interface(*i);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Namespace, ns);
        EXPECT_EQ(e->WSDLEncoding, "utf-8");
        EXPECT_EQ(e->SOAPAction, "");
        EXPECT_EQ(e->Options, soap::ioDefault);
        EXPECT_EQ(i->Methods.size(), 11u);
        // Positions are not shared between bindings: GravarLog is at 3 here and at 12 in the SOAP
        // binding.
        EXPECT_EQ(i->Methods[3].Result, nullptr);   // GravarLog
        for (const auto& m : i->Methods) {
            // These bindings take every parameter as a string, whereas the SOAP binding has a real
            // date-time among its parameters.
            for (const auto& p : m.Params) EXPECT_EQ(p.Type, &soap::xs::String) << m.Name << "." << p.Name;
        }
    }
    EXPECT_EQ(inv.Interface(info::SiviraFullWebServiceSoap)->Options, soap::ioDocument);
    EXPECT_EQ(info::SiviraFullWebServiceSoap.Methods[12].Result, nullptr);   // GravarLog
    EXPECT_EQ(info::SiviraFullWebServiceSoap.Methods[4].Params[4].Type, &soap::xs::DateTime);

    auto& types = soap::RemTypeRegistry();
    EXPECT_EQ(types.XMLToType(ns, "ReturnDataset"), &info::ReturnDataset);
    // From here to Retorno, the XML name must resolve to the descriptor whose own name ends in 2.
    // The comparison is by address, so an identical descriptor elsewhere would not do.
    EXPECT_EQ(types.XMLToType(ns, "ArrayOfAnomalia"), &info::ArrayOfAnomalia2);
    EXPECT_EQ(types.XMLToType(ns, "ArrayOfNotaEntregue"), &info::ArrayOfNotaEntregue2);
    EXPECT_EQ(types.XMLToType(ns, "ArrayOfRetornoDevolucao"), &info::ArrayOfRetornoDevolucao2);
    EXPECT_EQ(types.XMLToType(ns, "Retorno"), &info::Retorno2);
    EXPECT_EQ(types.ItemName(info::sgrRetornaReservasClienteResult, "sgrRetornaReservasCliente"), "");
    // The member is Table but its items are named Table1, so neither name can be derived from the
    // other.
    EXPECT_EQ(types.ItemName(info::sgrRetornaReservasCliente, "Table"), "Table1");
    EXPECT_EQ(types.ItemName(info::Viagem, "Entregas"), "");
}

TEST_F(TripMonitoring, TripWrittenWithDefaultNamesAndRequiredMembers) {
    Viagem viagem;
    // A required date-time without value cannot be written.
    EXPECT_THROW(soap::TSOAPSerializer::ObjectToXML(info::Viagem, viagem), soap::ESOAPError);
    // A default-constructed date-time is enough to satisfy the writer. The trip and its delivery
    // each need both the start and the end.
    viagem.FEstimativaInicio = std::make_unique<soap::TXSDateTime>();
    viagem.FEstimativaFim = std::make_unique<soap::TXSDateTime>();
    ArrayOfEntrega entregas;
    entregas.push_back(std::make_unique<Entrega>());
    entregas[0]->FEstimativaInicio = std::make_unique<soap::TXSDateTime>();
    entregas[0]->FEstimativaFim = std::make_unique<soap::TXSDateTime>();
    // Moves the deliveries into the trip, so their members are filled in before this line, while
    // the local list still owns them.
    viagem.AssignEntregas(std::move(entregas));
    std::string xml = soap::TSOAPSerializer::ObjectToXML(info::Viagem, viagem);
    // Never assigned, the nillable whole numbers are written as 0; the
    // items of an array without an item name take the element type's name.
    EXPECT_NE(xml.find("<ns1:IdCliente>0</ns1:IdCliente>"), std::string::npos) << xml;
    // Entregas has no item name, so the item element becomes Entrega, from its type.
    EXPECT_NE(xml.find("<ns1:Entregas><ns1:Entrega><ns1:Sequencia>0</ns1:Sequencia>"), std::string::npos) << xml;
    // Unlike the whole numbers, this member is written as an explicit nil when it was never
    // assigned.
    EXPECT_NE(xml.find("<ns1:Peso xsi:nil=\"true\"/>"), std::string::npos);
    EXPECT_EQ(xml.find("Identificador"), std::string::npos);   // optional, never assigned
}

TEST_F(TripMonitoring, ItemSequenceIsAnUnsignedByte) {
    // Builds an item that is complete except for the value under test, so a refusal can only be
    // due to Sequencia.
    auto itemWith = [&](const std::string& sequencia) {
        // With the item's other required members.
        std::string xml = "<Item xmlns=\"" + ns + "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><Sequencia>" +
                          sequencia + "</Sequencia>";
        for (const char* m : {"Quantidade", "ValorUnitario", "PesoUnitario", "PesoTotalBruto", "PesoTotalLiquido",
                              "PesoLiquidoUnitario", "CubagemUnitaria"})
            xml += std::string("<") + m + ">1</" + m + ">";
        // The dates are present but nil, which the reader accepts for them.
        xml += "<ValidoAte i:nil=\"true\"/><FabricadoEm i:nil=\"true\"/><DiasValidade>0</DiasValidade></Item>";
        return soap::TSOAPSerializer::XMLToObject(info::Item, xml);
    };
    auto item = itemWith("255");
    EXPECT_EQ(static_cast<Item&>(*item).FSequencia, 255);
    // One past the limit must be refused: cut to eight bits, 256 would turn into 0 and -1 into
    // 255, both plausible sequence numbers.
    EXPECT_THROW(itemWith("256"), soap::ESOAPError);
    EXPECT_THROW(itemWith("-1"), soap::ESOAPError);
}

// Follows the reference count: 1 for the local pointer, 2 while the dataset shares it, and 1 again
// once the block has destroyed the dataset.
TEST_F(TripMonitoring, DatasetDocumentOutlivesItsHolder) {
    auto doc = std::make_shared<soap::IXMLDocument>("<schema><t/></schema>");
    {
        ReturnDataset dataset;
        dataset.Fschema = doc;
        EXPECT_EQ(doc.use_count(), 2);
        std::string xml = soap::TSOAPSerializer::ObjectToXML(info::ReturnDataset, dataset);
        // The outer, prefixed schema element comes from the member; the inner one is the
        // document's own root, inserted unchanged.
        EXPECT_NE(xml.find("<ns1:schema><schema><t/></schema></ns1:schema>"), std::string::npos) << xml;
    }
    EXPECT_EQ(doc.use_count(), 1);
    EXPECT_EQ(doc->XML(), "<schema><t/></schema>");
}

}  // namespace
