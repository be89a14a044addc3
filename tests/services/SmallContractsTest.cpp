// The small contracts registered from their data files: what each one
// registers, their SOAP actions, encodings and options, and the classes'
// setters, stored tests and ownership.
#include <gtest/gtest.h>

#include "platform/soap/Member.h"
#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/freightpayment/freightpayment.h"
#include "services/insuranceendorsement/insuranceendorsement.h"
#include "services/nferetrieval/nferetrieval.h"
#include "services/postalcode/postalcode.h"
#include "services/receivedinvoices/receivedinvoices.h"
#include "services/routeplanning/routeplanning.h"
#include "tests/services/CountLines.h"

namespace {

// Starts the six contracts that the fixture and the repeated-start test share.
void InitializeAll() {
    services::postalcode::Initialize();
    services::nferetrieval::Initialize();
    services::receivedinvoices::Initialize();
    services::routeplanning::Initialize();
    services::freightpayment::Initialize();
    services::insuranceendorsement::Initialize();
}

// Finalizes in the reverse order of InitializeAll. A contract added to one list belongs in the
// other as well.
void FinalizeAll() {
    services::insuranceendorsement::Finalize();
    services::freightpayment::Finalize();
    services::routeplanning::Finalize();
    services::receivedinvoices::Finalize();
    services::nferetrieval::Finalize();
    services::postalcode::Finalize();
}

// The registries are shared by the whole process. They are emptied before the contracts register,
// so that the exact counts see nothing left by earlier tests, and again after the contracts have
// been finalized.
class SmallContracts : public ::testing::Test {
protected:
    void SetUp() override {
        soap::FreeRegistries();
        InitializeAll();
    }
    void TearDown() override {
        FinalizeAll();
        soap::FreeRegistries();
    }
};

// Compares exact totals, so a registration added to or removed from one of these contracts needs
// its row changed here.
TEST_F(SmallContracts, EachRegistersWhatItsContractHolds) {
    // Read the freightpayment row as 1 interface, 1 method, 2 classes, 0 elements, 1 array, 0
    // enums, 1 item name, 1 operation, 2 parameter registrations and 0 text types. Its 2 parameter
    // registrations are the arg0 and return entries that the next test inspects.
    const std::vector<soap::ContractCounts> expected = {
        // contract, interfaces, methods, classes, elements, arrays, enums,
        // item names, operations, parameter registrations, text types
        {"postalcode", 1, 0, 1, 0, 1, 0, 0, 9, 0, 0},
        {"nferetrieval", 1, 0, 0, 0, 0, 0, 0, 2, 0, 2},
        {"receivedinvoices", 1, 0, 1, 0, 1, 0, 0, 9, 0, 0},
        {"routeplanning", 1, 0, 0, 0, 0, 0, 0, 3, 0, 0},
        {"freightpayment", 1, 1, 2, 0, 1, 0, 1, 1, 2, 0},
        {"insuranceendorsement", 1, 0, 0, 0, 0, 0, 0, 7, 0, 0},
    };
    EXPECT_EQ(testing_services::CountLines(soap::CountsByContract()), testing_services::CountLines(expected));
    EXPECT_EQ(soap::DroppedCalls(), 0u);
}

TEST_F(SmallContracts, ActionsEncodingsAndStyles) {
    auto& inv = soap::InvRegistry();
    const std::string defaultNs = soap::NamespaceURI("default");
    // In this form the operation name follows the default namespace directly, with no separator
    // added. The two urn forms below put a # between them.
    EXPECT_EQ(inv.SOAPAction(services::nferetrieval::info::InvoiceCareServicesSoap, "ObterDadosNFe"),
              defaultNs + "ObterDadosNFe");
    EXPECT_EQ(inv.SOAPAction(services::routeplanning::info::VisiLog_Rotas_PRO_WSSoap, "getRotasPer"),
              defaultNs + "getRotasPer");
    EXPECT_EQ(inv.SOAPAction(services::insuranceendorsement::info::ATMWebSvrPortType, "averbaATM"),
              "urn:ATMWebSvr#averbaATM");
    EXPECT_EQ(inv.SOAPAction(services::postalcode::info::ISDMCep, "ConsultaCep"), "urn:U_SDM-ISDMCep#ConsultaCep");
    EXPECT_EQ(inv.SOAPAction(services::freightpayment::info::WSTransacional, "execute"), "");

    auto fp = inv.Interface(services::freightpayment::info::WSTransacional);
    ASSERT_TRUE(fp);
    EXPECT_EQ(fp->WSDLEncoding, "");
    EXPECT_EQ(fp->Options, soap::ioDocument);
    auto atm = inv.Interface(services::insuranceendorsement::info::ATMWebSvrPortType);
    ASSERT_TRUE(atm);
    EXPECT_EQ(atm->WSDLEncoding, "ISO-8859-1");
    EXPECT_EQ(atm->Options, soap::ioDefault);
    EXPECT_EQ(inv.Interface(services::receivedinvoices::info::ISDM)->Namespace, "urn:U_SDM-ISDM");

    // execute: the result element "return", optional and unqualified; both
    // the parameter and the result unqualified, the result's items "fields".
    auto execute = inv.Method(services::freightpayment::info::WSTransacional, "EXECUTE");
    // The method is asked for in capitals here, while the serializer calls further down use
    // "execute", so the lookup has to find the entry in this spelling too.
    ASSERT_TRUE(execute);
    EXPECT_EQ(execute->ReturnName, "[ReturnName=\"return\"]");
    EXPECT_EQ(execute->Flags, 9);
    // One argument and the result make two entries; the result comes last.
    ASSERT_EQ(execute->Params.size(), 2u);
    EXPECT_EQ(execute->Params[0].Internal, "arg0");
    EXPECT_EQ(execute->Params[0].Flags, 8);
    EXPECT_EQ(execute->Params[0].Namespace, "");
    EXPECT_EQ(execute->Params[1].Internal, "return");
    // For the result, the Namespace field carries the item-name option and not a URI; for arg0 it
    // is empty.
    EXPECT_EQ(execute->Params[1].Namespace, "[ArrayItemName=\"fields\"]");
}

// Reads the static descriptors by position. Since callers and tests index Methods and Params
// directly, moving an entry changes what these checks look at.
TEST_F(SmallContracts, OperationDescriptors) {
    using namespace services;
    const auto& atm = insuranceendorsement::info::ATMWebSvrPortType;
    ASSERT_EQ(atm.Methods.size(), 7u);
    const soap::MethodInfo& averba = atm.Methods[4];
    EXPECT_STREQ(averba.Name, "averbaATM");
    // Ends the test unless the positions 33 and 48 used below exist.
    ASSERT_EQ(averba.Params.size(), 49u);
    EXPECT_STREQ(averba.Params[33].Name, "ValorContainner");
    EXPECT_STREQ(averba.Params[48].Name, "TipoDeViagem");
    for (const auto& p : averba.Params) EXPECT_EQ(p.Type->Kind, soap::TypeKind::WideText) << p.Name;
    EXPECT_STREQ(atm.Methods[6].Name, "AddBackMail");

    // The provider operations are the same in both data-module interfaces.
    const auto& cep = postalcode::info::ISDMCep;
    const auto& sdm = receivedinvoices::info::ISDM;
    // Covers positions 0 to 6, the operations common to both interfaces. Each registers nine, so
    // the two after these belong to the contract itself.
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(cep.Methods[i].Name, sdm.Methods[i].Name);
        // Equal parameter counts are required before the inner loop uses one interface's count to
        // index the other's.
        ASSERT_EQ(cep.Methods[i].Params.size(), sdm.Methods[i].Params.size());
        for (std::size_t j = 0; j < cep.Methods[i].Params.size(); ++j) {
            EXPECT_STREQ(cep.Methods[i].Params[j].Name, sdm.Methods[i].Params[j].Name);
            EXPECT_EQ(cep.Methods[i].Params[j].Mode, sdm.Methods[i].Params[j].Mode);
        }
    }
    EXPECT_EQ(cep.Methods[6].Result, nullptr);   // AS_Execute is a procedure
    EXPECT_EQ(cep.Methods[0].Params[4].Mode, soap::ParamMode::Out);
    EXPECT_EQ(cep.Methods[0].Params[3].Mode, soap::ParamMode::Var);
    // Types are compared by descriptor address, not by name. Position 7 is the first after the
    // seven shared operations.
    EXPECT_EQ(sdm.Methods[7].Result, &soap::xs::UnsignedByte);   // XmlArmazenado answers a byte

    // Types: the records in the namespaces of their own, not the interface's.
    auto& types = soap::RemTypeRegistry();
    std::string uri, name;
    // The call fills uri and name only as a by-product of its answer, so a failed lookup stops the
    // test before they are compared.
    ASSERT_TRUE(types.TypeToXML(postalcode::info::CepStruct, uri, name));
    EXPECT_EQ(uri, "urn:ActionWebService");
    ASSERT_TRUE(types.TypeToXML(receivedinvoices::info::NFeStructArray, uri, name));
    EXPECT_EQ(uri, "urn:U_SDM");
    EXPECT_EQ(name, "NFeStructArray");
    EXPECT_EQ(types.XMLToType(soap::NamespaceURI("default"), "ObterListagemNFeResult"),
              &nferetrieval::info::ObterListagemNFeResult);
    EXPECT_EQ(types.ItemName(freightpayment::info::requestTO, "fields"), "fields");
}

TEST_F(SmallContracts, SettersStoredTestsAndOwnership) {
    using namespace services::freightpayment;
    // The hook's lambda captures nothing, so the counter it raises has static storage. It is set
    // to 0 explicitly because a static keeps its value if the test is run again in the same
    // process.
    static int freed;
    freed = 0;
    soap::TRemotable::DestroyHook = [](const soap::TRemotable*) { ++freed; };
    {
        // The inner block ends the request's life before the count is read; destroying it releases
        // the fields it owns.
        requestTO request;
        EXPECT_FALSE(request.Hascontext());
        EXPECT_FALSE(request.Hasfields());
        request.Assigncontext("");
        // Assigning is what marks the member as present, so an empty string counts as a value.
        EXPECT_TRUE(request.Hascontext());
        request.Assignfields({});
        EXPECT_TRUE(request.Hasfields());   // an empty list is stored
        responseTO fields;
        fields.push_back(std::make_unique<fieldTO>());
        // A null entry is put between two real ones to show that the list accepts it and that its
        // destruction adds nothing to the count.
        fields.push_back(nullptr);
        fields.push_back(std::make_unique<fieldTO>());
        request.Assignfields(std::move(fields));
        // The assignment replaced an empty list and moved the pointers across, so no object has
        // been destroyed yet.
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 3);   // two fields and the request
    // The hook is static and would go on counting objects of this and later tests if it were left
    // set.
    soap::TRemotable::DestroyHook = nullptr;

    // Records of the data-module server have no specified flags.
    services::postalcode::CepStruct cep;
    EXPECT_EQ(services::postalcode::info::CepStruct.Members.size(), 6u);
    // A record that was never assigned still reports its first member as stored, so it is not left
    // out when written.
    EXPECT_TRUE(services::postalcode::info::CepStruct.Members[0].Access->Stored(cep));
}

// SetUp has already started the contracts, so the call here is the second start. It must leave the
// number of type entries unchanged.
TEST_F(SmallContracts, StartingTwiceRegistersOnce) {
    auto before = soap::RemTypeRegistry().Entries().size();
    InitializeAll();
    EXPECT_EQ(soap::RemTypeRegistry().Entries().size(), before);
    // Pairs with the second start; TearDown finalizes once more for the first.
    FinalizeAll();
}

TEST_F(SmallContracts, FreightPaymentFieldsTravelUnqualified) {
    using namespace services::freightpayment;
    requestTO request;
    request.Assigncontext("Consulta");
    responseTO fields;
    for (const char* k : {"a", "b"}) {
        fields.push_back(std::make_unique<fieldTO>());
        fields.back()->Assignkey(k);
        fields.back()->Assignvalue(std::string(k) + "1");
    }
    request.Assignfields(std::move(fields));
    soap::TSOAPSerializer s(info::WSTransacional);
    // The writer captures this pointer, not a copy of the request, so the request has to outlive
    // the Write call.
    const requestTO* r = &request;
    soap::ValueWriter args[] = {[r](soap::ValueSink& sink) { sink.PutObject(r); }};
    std::string xml = s.Write("execute", soap::Direction::Request, args);
    // Each list item stands directly under arg0 as its own fields element, without an element
    // around the list, and no name has a prefix.
    EXPECT_NE(xml.find("<arg0><context>Consulta</context><fields><key>a</key><value>a1</value></fields>"
                       "<fields><key>b</key><value>b1</value></fields></arg0>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("encoding=\"UTF-8\""), std::string::npos);

    // The answer's items are "fields" elements too.
    responseTO answer;
    answer.push_back(std::make_unique<fieldTO>());
    answer.back()->Assignkey("k");
    soap::ValueWriter result[] = {soap::In(answer)};
    std::string reply = s.Write("execute", soap::Direction::Response, result);
    // Only the key was assigned, so no value element appears; reading the reply back leaves
    // Hasvalue false for the same reason.
    EXPECT_NE(reply.find("<return><fields><key>k</key></fields></return>"), std::string::npos) << reply;
    responseTO back;
    soap::ValueReader read[] = {soap::Out(back)};
    s.Read("execute", soap::Direction::Response, reply, read);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->Fkey, "k");
    EXPECT_FALSE(back[0]->Hasvalue());
}

TEST_F(SmallContracts, EndorsementTextOutsideLatin1BecomesReferences) {
    using namespace services::insuranceendorsement;
    soap::TSOAPSerializer s(info::ATMWebSvrPortType);
    // averbaATM takes 49 text parameters, and one writer is needed for each, in order. Position 32
    // is Observacoes, just before ValorContainner at 33.
    std::vector<std::string> values(49, "");
    values[32] = "Carga refrigerada \xE2\x82\xAC 20 \xE2\x80\x94 S\xC3\xA3o Paulo";   // euro sign, dash, a-tilde
    std::vector<soap::ValueWriter> args;
    for (const auto& v : values) args.push_back(soap::In(v));
    std::string xml = s.Write("averbaATM", soap::Direction::Request, args);
    EXPECT_NE(xml.find("encoding=\"ISO-8859-1\""), std::string::npos);
    // The UTF-8 bytes E2 82 AC are U+20AC, decimal 8364, and E2 80 94 are U+2014, decimal 8212;
    // Latin-1 has neither, so both become references. C3 A3 is U+00E3, which Latin-1 holds as the
    // single byte E3.
    EXPECT_NE(xml.find("<Observacoes xsi:type=\"xsd:string\">Carga refrigerada &#8364; 20 &#8212; S\xE3o Paulo"),
              std::string::npos)
        << xml;
    // A question mark would show that a character had been replaced and lost. The search starts at
    // Observacoes because the XML declaration itself contains question marks.
    EXPECT_EQ(xml.find('?', xml.find("Observacoes")), std::string::npos);
    // Sized once before the readers are made, since they write into its elements and growth would
    // move them.
    std::vector<std::string> back(49);
    std::vector<soap::ValueReader> readers;
    for (auto& v : back) readers.push_back(soap::Out(v));
    s.Read("averbaATM", soap::Direction::Request, xml, readers);
    // The references and the single Latin-1 byte must both come back as the original UTF-8 text.
    EXPECT_EQ(back[32], values[32]);
}

TEST_F(SmallContracts, StoredXmlAnswersAByte) {
    soap::TSOAPSerializer s(services::receivedinvoices::info::ISDM);
    // The type is an 8-bit integer, which a stream would print as a character; the expected text
    // is the digit 1.
    std::uint8_t stored = 1;
    soap::ValueWriter result[] = {soap::In(stored)};
    std::string xml = s.Write("XmlArmazenado", soap::Direction::Response, result);
    EXPECT_NE(xml.find("<return xsi:type=\"xsd:unsignedByte\">1</return>"), std::string::npos) << xml;
    // Starts at 0 so that the 1 below can only come from the reader.
    std::uint8_t back = 0;
    soap::ValueReader read[] = {soap::Out(back)};
    s.Read("XmlArmazenado", soap::Direction::Response, xml, read);
    EXPECT_EQ(back, 1);
}

}  // namespace
