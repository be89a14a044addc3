// The small contracts registered from their data files: what each one
// registers, their SOAP actions, encodings and options, and the classes'
// setters, stored tests and ownership.
#include <gtest/gtest.h>

#include "platform/soap/Member.h"
#include "platform/soap/Registry.h"
#include "services/freightpayment/freightpayment.h"
#include "services/insuranceendorsement/insuranceendorsement.h"
#include "services/nferetrieval/nferetrieval.h"
#include "services/postalcode/postalcode.h"
#include "services/receivedinvoices/receivedinvoices.h"
#include "services/routeplanning/routeplanning.h"

namespace {

void InitializeAll() {
    services::postalcode::Initialize();
    services::nferetrieval::Initialize();
    services::receivedinvoices::Initialize();
    services::routeplanning::Initialize();
    services::freightpayment::Initialize();
    services::insuranceendorsement::Initialize();
}

void FinalizeAll() {
    services::insuranceendorsement::Finalize();
    services::freightpayment::Finalize();
    services::routeplanning::Finalize();
    services::receivedinvoices::Finalize();
    services::nferetrieval::Finalize();
    services::postalcode::Finalize();
}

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

TEST_F(SmallContracts, EachRegistersWhatItsContractHolds) {
    struct Row {
        const char* Contract;
        int Interfaces, Methods, Classes, Elements, Arrays, Enums, ItemNames, Operations, Params, TextTypes;
    };
    const Row expected[] = {
        {"postalcode", 1, 0, 1, 0, 1, 0, 0, 9, 0, 0},
        {"nferetrieval", 1, 0, 0, 0, 0, 0, 0, 2, 0, 2},
        {"receivedinvoices", 1, 0, 1, 0, 1, 0, 0, 9, 0, 0},
        {"routeplanning", 1, 0, 0, 0, 0, 0, 0, 3, 0, 0},
        {"freightpayment", 1, 1, 2, 0, 1, 0, 1, 1, 2, 0},
        {"insuranceendorsement", 1, 0, 0, 0, 0, 0, 0, 7, 0, 0},
    };
    auto rows = soap::CountsByContract();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        const Row& e = expected[i];
        SCOPED_TRACE(e.Contract);
        EXPECT_EQ(r.Contract, e.Contract);
        EXPECT_EQ(r.Interfaces, e.Interfaces);
        EXPECT_EQ(r.Methods, e.Methods);
        EXPECT_EQ(r.Classes, e.Classes);
        EXPECT_EQ(r.Elements, e.Elements);
        EXPECT_EQ(r.Arrays, e.Arrays);
        EXPECT_EQ(r.Enums, e.Enums);
        EXPECT_EQ(r.ItemNames, e.ItemNames);
        EXPECT_EQ(r.Operations, e.Operations);
        EXPECT_EQ(r.Params, e.Params);
        EXPECT_EQ(r.TextTypes, e.TextTypes);
    }
    EXPECT_EQ(soap::DroppedCalls(), 0u);
}

TEST_F(SmallContracts, ActionsEncodingsAndStyles) {
    auto& inv = soap::InvRegistry();
    const std::string defaultNs = soap::NamespaceURI("default");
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
    ASSERT_TRUE(execute);
    EXPECT_EQ(execute->ReturnName, "[ReturnName=\"return\"]");
    EXPECT_EQ(execute->Flags, 9);
    ASSERT_EQ(execute->Params.size(), 2u);
    EXPECT_EQ(execute->Params[0].Internal, "arg0");
    EXPECT_EQ(execute->Params[0].Flags, 8);
    EXPECT_EQ(execute->Params[0].Namespace, "");
    EXPECT_EQ(execute->Params[1].Internal, "return");
    EXPECT_EQ(execute->Params[1].Namespace, "[ArrayItemName=\"fields\"]");
}

TEST_F(SmallContracts, OperationDescriptors) {
    using namespace services;
    const auto& atm = insuranceendorsement::info::ATMWebSvrPortType;
    ASSERT_EQ(atm.Methods.size(), 7u);
    const soap::MethodInfo& averba = atm.Methods[4];
    EXPECT_STREQ(averba.Name, "averbaATM");
    ASSERT_EQ(averba.Params.size(), 49u);
    EXPECT_STREQ(averba.Params[33].Name, "ValorContainner");
    EXPECT_STREQ(averba.Params[48].Name, "TipoDeViagem");
    for (const auto& p : averba.Params) EXPECT_EQ(p.Type->Kind, soap::TypeKind::WideText) << p.Name;
    EXPECT_STREQ(atm.Methods[6].Name, "AddBackMail");

    // The provider operations are the same in both data-module interfaces.
    const auto& cep = postalcode::info::ISDMCep;
    const auto& sdm = receivedinvoices::info::ISDM;
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_STREQ(cep.Methods[i].Name, sdm.Methods[i].Name);
        ASSERT_EQ(cep.Methods[i].Params.size(), sdm.Methods[i].Params.size());
        for (std::size_t j = 0; j < cep.Methods[i].Params.size(); ++j) {
            EXPECT_STREQ(cep.Methods[i].Params[j].Name, sdm.Methods[i].Params[j].Name);
            EXPECT_EQ(cep.Methods[i].Params[j].Mode, sdm.Methods[i].Params[j].Mode);
        }
    }
    EXPECT_EQ(cep.Methods[6].Result, nullptr);   // AS_Execute is a procedure
    EXPECT_EQ(cep.Methods[0].Params[4].Mode, soap::ParamMode::Out);
    EXPECT_EQ(cep.Methods[0].Params[3].Mode, soap::ParamMode::Var);
    EXPECT_EQ(sdm.Methods[7].Result, &soap::xs::UnsignedByte);   // XmlArmazenado answers a byte

    // Types: the records in the namespaces of their own, not the interface's.
    auto& types = soap::RemTypeRegistry();
    std::string uri, name;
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
    static int freed;
    freed = 0;
    soap::TRemotable::DestroyHook = [](const soap::TRemotable*) { ++freed; };
    {
        requestTO request;
        EXPECT_FALSE(request.Hascontext());
        EXPECT_FALSE(request.Hasfields());
        request.Assigncontext("");
        EXPECT_TRUE(request.Hascontext());
        request.Assignfields({});
        EXPECT_TRUE(request.Hasfields());   // an empty list is stored
        responseTO fields;
        fields.push_back(std::make_unique<fieldTO>());
        fields.push_back(nullptr);
        fields.push_back(std::make_unique<fieldTO>());
        request.Assignfields(std::move(fields));
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 3);   // two fields and the request
    soap::TRemotable::DestroyHook = nullptr;

    // Records of the data-module server have no specified flags.
    services::postalcode::CepStruct cep;
    EXPECT_EQ(services::postalcode::info::CepStruct.Members.size(), 6u);
    EXPECT_TRUE(services::postalcode::info::CepStruct.Members[0].Access->Stored(cep));
}

TEST_F(SmallContracts, StartingTwiceRegistersOnce) {
    auto before = soap::RemTypeRegistry().Entries().size();
    InitializeAll();
    EXPECT_EQ(soap::RemTypeRegistry().Entries().size(), before);
    FinalizeAll();
}

}  // namespace
