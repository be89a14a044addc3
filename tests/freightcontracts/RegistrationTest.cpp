// Registration of the invoice, transport-document and cargo-manifest
// contracts: what each puts in the registries, in which order, and what the
// runtime's lookups find there once every freight contract is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ContractSetup.h"

namespace {

using freighttest::FreightContracts;
namespace inv = services::invoices;
namespace cte = services::transportdocuments;
namespace mdfe = services::cargomanifest;

// Turns a namespace label into the URI the registries hold, so the tables below can use the short
// labels.
std::string NS(const char* label) { return soap::NamespaceURI(label); }

// The result points into the caller's vector, so that vector must outlive it. A contract that is
// not listed gives null.
const soap::ContractCounts* CountsOf(const std::vector<soap::ContractCounts>& all, const char* contract) {
    for (const auto& c : all)
        if (c.Contract == contract) return &c;
    return nullptr;
}

// What one registration step added. The defaulted equality lets whole vectors of steps be compared
// in a single expectation.
struct StepTally {
    int Classes = 0, ArraysAndEnums = 0, ItemNames = 0;
    bool operator==(const StepTally&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison as readable
// triples such as {61, 39, 7}.
void PrintTo(const StepTally& t, std::ostream* os) {
    *os << "{" << t.Classes << ", " << t.ArraysAndEnums << ", " << t.ItemNames << "}";
}

// The contract's type registrations cut into steps at the entries that open
// each step (the registry keeps its entries in registration order).
std::vector<StepTally> Steps(const char* contract, const std::vector<const soap::TypeInfo*>& openers) {
    // There is a first step before any opener, so n openers that are all met give n + 1 tallies.
    // An opener that is missing or out of order is never matched, and the shorter result then
    // fails the comparison.
    std::vector<StepTally> steps(1);
    std::size_t next = 0;
    for (const auto& e : soap::RemTypeRegistry().Entries()) {
        // The registry is shared by all contracts, so entries without type information or owned by
        // another contract are passed over and do not disturb the current step.
        if (e.Info == nullptr || e.Info->Contract == nullptr || std::string(e.Info->Contract) != contract)
            continue;
        // Openers are matched by the address of their type information, and only the next one is
        // awaited. The opener itself is counted in the step it opens, because the tally is picked
        // after this check.
        if (next < openers.size() && e.Info == openers[next]) {
            steps.emplace_back();
            ++next;
        }
        // The reference is taken anew for each entry, since emplace_back may move the tallies and
        // leave an older reference dangling.
        StepTally& s = steps.back();
        if (e.Info->Kind == soap::TypeKind::Class)
            ++s.Classes;
        else
            ++s.ArraysAndEnums;
        s.ItemNames += static_cast<int>(e.PropNames.size());
    }
    return steps;
}

// Sums the members declared by a contract's complex classes. It reads the class descriptions
// themselves, which gives a check independent of the totals from CountsByContract.
int MembersOf(const char* contract) {
    int n = 0;
    for (const auto& e : soap::RemTypeRegistry().Entries()) {
        if (e.Info == nullptr || e.Info->Kind != soap::TypeKind::Class || std::string(e.Info->Contract) != contract)
            continue;
        // The downcast is valid because the check above let only entries of kind Class through.
        const auto* c = static_cast<const soap::ClassInfo*>(e.Info);
        // Element classes are left out, so only the members listed by complex classes enter the
        // sum.
        if (!c->IsElement) n += static_cast<int>(c->Members.size());
    }
    return n;
}

TEST_F(FreightContracts, EachContractRegistersItsCountsWithNothingDropped) {
    struct Row {
        const char* Contract;
        int Operations, Params, Classes, Elements, Arrays, Enums, ItemNames, Members;   // classes count elements too
    };
    // In each row the elements are exactly half of the classes, for example 87 of 174 for
    // invoices. A new complex class with its element class therefore raises Classes by two and
    // Elements by one.
    const Row rows[] = {
        {"invoices", 34, 82, 174, 87, 30, 50, 32, 904},
        {"transportdocuments", 42, 110, 238, 119, 49, 62, 53, 1058},
        {"cargomanifest", 11, 28, 94, 47, 17, 32, 21, 453},
    };
    // Kept in a local for the whole loop, because CountsOf returns pointers into it.
    const auto all = soap::CountsByContract();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Contract);
        const soap::ContractCounts* c = CountsOf(all, r.Contract);
        // A missing contract ends the whole test here, as the lines below dereference the pointer.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Interfaces, 1);
        EXPECT_EQ(c->Operations, r.Operations);
        // The methods found in the registry must match the operations one for one, so both are
        // compared with the same column.
        EXPECT_EQ(c->Methods, r.Operations);
        EXPECT_EQ(c->Params, r.Params);
        EXPECT_EQ(c->Classes, r.Classes);
        EXPECT_EQ(c->Elements, r.Elements);
        EXPECT_EQ(c->Arrays, r.Arrays);
        EXPECT_EQ(c->Enums, r.Enums);
        EXPECT_EQ(c->ItemNames, r.ItemNames);
        EXPECT_EQ(MembersOf(r.Contract), r.Members);
    }
    // This total is not split by contract, so a dropped registration call in any loaded contract
    // makes it fail.
    EXPECT_EQ(soap::DroppedCalls(), 0u);
}

// The steps of a contract add up to its row in the count test. For invoices the classes are 61 +
// 67 + 46 = 174, arrays and enumerations 39 + 33 + 8 = 80 = 30 + 50, and item names 7 + 6 + 19 =
// 32. Moving a type to another step changes two tallies here but no total there.
TEST_F(FreightContracts, TypeRegistrationsFollowTheStepsInOrder) {
    // Element classes open the later steps of the invoice and
    // transport-document registrations, far from their complex classes.
    EXPECT_EQ(Steps("invoices", {&inv::info::CanhotoNotaFiscal, &inv::info::MotoristaContato2}),
              (std::vector<StepTally>{{61, 39, 7}, {67, 33, 6}, {46, 8, 19}}));
    // Three openers cut the registration into four steps. They must be listed in the order in
    // which they are registered.
    EXPECT_EQ(Steps("transportdocuments", {&cte::info::FaturasCTe, &cte::info::Observacao, &cte::info::Viagem}),
              (std::vector<StepTally>{{43, 57, 8}, {68, 32, 9}, {81, 19, 27}, {46, 3, 9}}));
    // Without openers everything falls into one step, so the tally equals the contract's totals:
    // 94 classes, 17 + 32 = 49 arrays and enumerations, and 21 item names.
    EXPECT_EQ(Steps("cargomanifest", {}), (std::vector<StepTally>{{94, 49, 21}}));
}

// Each contract registers a type of its own under the same namespace and XML name, so that pair
// alone does not identify a type. A lookup that names no contract yields the one registered first,
// while a lookup that names one yields that contract's own.
TEST_F(FreightContracts, EveryContractHasItsOwnResultEnvelopeUnderOneXmlName) {
    const std::string ns = NS("dc:VUV.WebService");
    std::vector<std::string> owners;
    for (const auto& e : soap::RemTypeRegistry().Entries())
        if (e.Name == "RetornoOfboolean2") {
            EXPECT_EQ(e.URI, ns);
            // The registered name carries a digit that the XML name does not have. Messages use
            // the name without it.
            EXPECT_EQ(e.XMLName(), "RetornoOfboolean");
            // Entries are visited in registration order, so this list also shows the order in
            // which the contracts were registered.
            owners.push_back(e.Info->Contract);
        }
    std::vector<std::string> expected = {"invoices", "transportdocuments", "cargomanifest"};
#if FREIGHT_HAS_LOADS
    // When the loads contract is built in, it registers before the other three, so it heads the
    // list and also wins the lookup without a contract. In a build without it, invoices takes that
    // place.
    expected.insert(expected.begin(), "loads");
    EXPECT_EQ(soap::RemTypeRegistry().XMLToType(ns, "RetornoOfboolean"), &services::loads::info::RetornoOfboolean2);
#else
    EXPECT_EQ(soap::RemTypeRegistry().XMLToType(ns, "RetornoOfboolean"), &inv::info::RetornoOfboolean2);
#endif
    EXPECT_EQ(owners, expected);
    // With the contract named, the result no longer depends on which contract was registered
    // first.
    EXPECT_EQ(soap::RemTypeRegistry().XMLToType(ns, "RetornoOfboolean", "invoices"), &inv::info::RetornoOfboolean2);
    EXPECT_EQ(soap::RemTypeRegistry().XMLToType(ns, "RetornoOfboolean", "transportdocuments"),
              &cte::info::RetornoOfboolean2);
    EXPECT_EQ(soap::RemTypeRegistry().XMLToType(ns, "RetornoOfboolean", "cargomanifest"),
              &mdfe::info::RetornoOfboolean2);
}

// An element class shares its XML name with its complex class, yet the lookup must give the
// complex one. Where one name exists in two namespaces, the namespace decides: in invoices,
// "Empresa" is Empresa3 under the Pessoas label and Empresa4 under the shorter one.
TEST_F(FreightContracts, LookupsWithinAContractFindItsComplexClasses) {
    struct Row {
        const char* Contract;
        const char* Label;
        const char* Name;
        const soap::TypeInfo* Expected;
    };
    const Row rows[] = {
        // element class registered in a later step than its complex class
        {"invoices", "dc:Dominio.ObjetosDeValor.Embarcador.NFe", "CanhotoNotaFiscal", &inv::info::CanhotoNotaFiscal2},
        {"invoices", "dc:Dominio.ObjetosDeValor.Embarcador.Pessoas", "Pessoa", &inv::info::Pessoa2},
        // one XML name in two namespaces
        {"invoices", "dc:Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", &inv::info::Empresa3},
        {"invoices", "dc:Dominio.ObjetosDeValor", "Empresa", &inv::info::Empresa4},
        {"invoices", "dc:Dominio.ObjetosDeValor.WebService.Carga", "NotaFiscal", &inv::info::NotaFiscal3},
        {"invoices", "dc:Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal", &inv::info::NotaFiscal4},
        {"invoices", "dc:Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfNotaFiscal", &inv::info::ArrayOfNotaFiscal2},
        {"transportdocuments", "dc:Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", &cte::info::CTe3},
        {"transportdocuments", "dc:Dominio.ObjetosDeValor.WebService.CTe", "CTe", &cte::info::CTe4},
        {"transportdocuments", "dc:Dominio.ObjetosDeValor", "Motorista", &cte::info::Motorista3},
        {"transportdocuments", "dc:Dominio.ObjetosDeValor.Embarcador.Carga", "Motorista", &cte::info::Motorista4},
        {"transportdocuments", "dc:Dominio.ObjetosDeValor.Embarcador.CTe", "Observacao", &cte::info::Observacao3},
        {"transportdocuments", "dc:Dominio.ObjetosDeValor.CTe", "Observacao", &cte::info::Observacao4},
        {"transportdocuments", "dc:Dominio.Enumeradores", "UnidadeMedida", &cte::info::UnidadeMedida2},
        {"transportdocuments", "dc:Dominio.ObjetosDeValor.Embarcador.CTe", "UnidadeMedida", &cte::info::UnidadeMedida3},
        {"cargomanifest", "dc:Dominio.ObjetosDeValor.Embarcador.Localidade", "Regiao", &mdfe::info::Regiao2},
        {"cargomanifest", "dc:Dominio.ObjetosDeValor.Embarcador.Localidade", "Pais", &mdfe::info::Pais2},
        {"cargomanifest", "dc:Dominio.ObjetosDeValor", "Empresa", &mdfe::info::Empresa3},
        {"cargomanifest", "dc:Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", &mdfe::info::Empresa4},
        {"cargomanifest", "dc:Dominio.ObjetosDeValor.Embarcador.Carga", "Anexo", &mdfe::info::Anexo2},
        {"cargomanifest", "dc:Dominio.ObjetosDeValor.Embarcador.Carga", "Motorista", &mdfe::info::Motorista2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.Contract) + " " + r.Name);
        // Types are compared by the address of their type information, so a type of the same name
        // from another contract does not pass.
        EXPECT_EQ(soap::RemTypeRegistry().XMLToType(NS(r.Label), r.Name, r.Contract), r.Expected);
    }
    // An element class keeps its complex class's XML name, also where its own
    // name is another one.
    std::string uri, name;
    // The opposite direction of the lookups above. Empresa2 yields the namespace and name that the
    // table resolves to Empresa4, so going from type to XML and back ends at the complex class,
    // not at the type it started from.
    ASSERT_TRUE(soap::RemTypeRegistry().TypeToXML(mdfe::info::Empresa2, uri, name));
    EXPECT_EQ(uri, NS("dc:Dominio.ObjetosDeValor.Embarcador.Pessoas"));
    EXPECT_EQ(name, "Empresa");
    // Item names of a complex class serve its element class.
    EXPECT_EQ(soap::RemTypeRegistry().ItemName(cte::info::Veiculo, "Reboques"), "Veiculo");
    // For an array of a built-in type the item name is the XML type's name, here "int", and not
    // the name of a class.
    EXPECT_EQ(soap::RemTypeRegistry().ItemName(cte::info::CTe4, "ProtocolosDePedidos"), "int");
}

// A parameter's registration: null when it has none.
struct ParamReg {
    // Empty when the registration sets no such option, and the same holds for Item.
    std::string Namespace;
    std::string Item;
    int Flags;
};

// Looks an operation up by name and then scans its parameters. An unknown operation and a
// parameter without a registration both give nullopt, so a table row marked as unregistered relies
// on its operation name being spelled correctly.
std::optional<ParamReg> RegOf(const soap::InterfaceInfo& iface, const char* op, const char* param) {
    auto m = soap::InvRegistry().Method(iface, op);
    if (!m) return std::nullopt;
    // Namespace and item name are both read out of the one option text that the registry keeps in
    // the parameter's Namespace field.
    for (const auto& p : m->Params)
        if (p.Internal == param)
            return ParamReg{soap::OptionValue(p.Namespace, "Namespace"), soap::OptionValue(p.Namespace, "ArrayItemName"),
                            p.Flags};
    return std::nullopt;
}

// Covers each combination in use: no registration at all, flags alone, a namespace alone, and a
// namespace with flags, with or without an item name. Array parameters also name their items, as
// "Ctes" does with "CTe".
TEST_F(FreightContracts, ParametersCarryTheOptionsOfTheirTypes) {
    struct Row {
        const soap::InterfaceInfo* Iface;
        const char* Op;
        const char* Param;
        bool Registered;
        // Also null in rows whose parameter is not registered, where it is never read.
        const char* Label;   // null: no namespace
        const char* Item;
        int Flags;
    };
    const Row rows[] = {
        {&cte::info::ICTe, "BuscarCTes", "tipoDocumentoRetorno", true, "dc:Dominio.ObjetosDeValor.Embarcador.Enumeradores", "", 0},
        {&mdfe::info::IMDFe, "BuscarMDFes", "tipoDocumentoRetorno", true, "dc:Dominio.ObjetosDeValor.Embarcador.Enumeradores", "", 0},
        {&mdfe::info::IMDFe, "AtualizarSituacaoMDFeAquaviario", "statusMDFe", true, "dc:Dominio.Enumeradores", "", 0},
        {&mdfe::info::IMDFe, "AtualizarSituacaoMDFeAquaviario", "dataEvento", false, nullptr, "", 0},
        {&mdfe::info::IMDFe, "AtualizarSituacaoMDFeAquaviario", "protocolo", true, nullptr, "", 4},
        {&cte::info::ICTe, "QuitarTituloCTe", "valorAcrescimo", false, nullptr, "", 0},
        {&cte::info::ICTe, "QuitarTituloCTe", "valorDesconto", false, nullptr, "", 0},
        {&cte::info::ICTe, "QuitarTituloCTe", "observacao", true, nullptr, "", 4},
        {&cte::info::ICTe, "AnularCTe", "valorCTeSustituicao", false, nullptr, "", 0},
        {&cte::info::ICTe, "AnularCTe", "protocoloCTe", false, nullptr, "", 0},
        {&cte::info::ICTe, "IntegrarDadosCTesAnteriores", "Ctes", true, "dc:Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", 4},
        {&cte::info::ICTe, "IntegrarCTesAnteriores", "TokensXMLCtes", true, "dc:Dominio.ObjetosDeValor.Embarcador.CTe", "TokenCte", 4},
        {&inv::info::INFe, "EnvioNFeColeta", "taraContainer", false, nullptr, "", 0},
        {&inv::info::INFe, "EnvioNFeColeta", "listaLacres", true, "arrays", "string", 4},
        {&inv::info::INFe, "EnviarImagemCanhoto", "dataEntregaNotaCliente", true, nullptr, "", 4},
        {&inv::info::INFe, "EnviarArquivoXMLNFe", "arquivo", true, "message", "", 0},
        {&inv::info::INFe, "RemoverNotaFiscal", "notaFiscal", true, "dc:Dominio.ObjetosDeValor.WebService.Carga", "", 4},
        {&inv::info::INFe, "InformarDadosContabeisNotaFiscal", "notasFiscais", true, "dc:Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal", 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.Op) + "." + r.Param);
        auto reg = RegOf(*r.Iface, r.Op, r.Param);
        // Presence is settled first: reading reg when the parameter has no registration would be
        // undefined.
        ASSERT_EQ(reg.has_value(), r.Registered);
        // A row that expects no registration is finished here, so its label, item and flags play
        // no part.
        if (!reg) continue;
        // A null label stands for an empty namespace option. It must not reach NS, which is meant
        // for labels.
        EXPECT_EQ(reg->Namespace, r.Label ? NS(r.Label) : "");
        EXPECT_EQ(reg->Item, r.Item);
        EXPECT_EQ(reg->Flags, r.Flags);
    }
    // Every operation's result element: its name plus "Result", in the
    // envelopes' namespace, nillable; the method optional and nillable.
    for (const soap::InterfaceInfo* iface : {&inv::info::INFe, &cte::info::ICTe, &mdfe::info::IMDFe})
        for (const auto& op : iface->Methods) {
            SCOPED_TRACE(op.Name);
            auto m = soap::InvRegistry().Method(*iface, op.Name);
            ASSERT_TRUE(m.has_value());
            // For BuscarMDFes this gives "BuscarMDFesResult". The same text must appear as the
            // method's return name and as the name of a registered parameter.
            const std::string ret = std::string(op.Name) + "Result";
            EXPECT_EQ(soap::OptionValue(m->ReturnName, "ReturnName"), ret);
            // The method's 5 is the result element's 4, for nillable, plus 1 for optional.
            EXPECT_EQ(m->Flags, 5);
            // The result element is registered among the method's parameters, so the same helper
            // finds it under the return name.
            auto reg = RegOf(*iface, op.Name, ret.c_str());
            ASSERT_TRUE(reg.has_value());
            EXPECT_EQ(reg->Namespace, NS("dc:VUV.WebService"));
            EXPECT_EQ(reg->Flags, 4);
        }
    // The enumeration parameter of which documents to return: twelve CT-e and
    // five MDF-e operations.
    auto count = [](const soap::InterfaceInfo& iface) {
        // Counts operations rather than parameters: RegOf stops at the first match, so each
        // operation adds at most one.
        int n = 0;
        for (const auto& op : iface.Methods)
            if (RegOf(iface, op.Name, "tipoDocumentoRetorno")) ++n;
        return n;
    };
    EXPECT_EQ(count(cte::info::ICTe), 12);
    EXPECT_EQ(count(mdfe::info::IMDFe), 5);
}

TEST_F(FreightContracts, TwoManifestLookupsDifferOnlyInNameActionAndReturnElement) {
    auto a = soap::InvRegistry().Method(mdfe::info::IMDFe, "BuscarMDFes");
    // Written in lower case on purpose: the lookup must ignore case and still find
    // BuscarMDFesPorCarga, whose result element below keeps its original capitals.
    auto b = soap::InvRegistry().Method(mdfe::info::IMDFe, "buscarmdfesporcarga");
    ASSERT_TRUE(a && b);
    // Equal sizes are asserted first because the loop indexes both lists with one counter.
    ASSERT_EQ(a->Params.size(), b->Params.size());
    // The last parameter is the result element, whose name differs between the two, so the loop
    // stops before it. Writing i + 1 < size instead of subtracting from the unsigned size also
    // keeps an empty list from wrapping round.
    for (std::size_t i = 0; i + 1 < a->Params.size(); ++i) {
        EXPECT_EQ(a->Params[i].Internal, b->Params[i].Internal);
        EXPECT_EQ(a->Params[i].Namespace, b->Params[i].Namespace);
        EXPECT_EQ(a->Params[i].Flags, b->Params[i].Flags);
    }
    EXPECT_EQ(a->Params.back().Internal, "BuscarMDFesResult");
    EXPECT_EQ(b->Params.back().Internal, "BuscarMDFesPorCargaResult");
    // The two result elements differ in name only, so their options must still be the same.
    EXPECT_EQ(a->Params.back().Namespace, b->Params.back().Namespace);
    const auto& ops = mdfe::info::IMDFe.Methods;
    ASSERT_GE(ops.size(), 2u);
    // These are the first two operations of the interface. Both must refer to the same result
    // type, which ties this check to their order in the contract.
    EXPECT_EQ(ops[0].Result, ops[1].Result);
    const std::string ns = NS("default");
    // The action is the default namespace followed by the interface name, a slash and the
    // operation name. Here the operation is given in its registered spelling.
    EXPECT_EQ(soap::InvRegistry().SOAPAction(mdfe::info::IMDFe, "BuscarMDFes"), ns + "IMDFe/BuscarMDFes");
    EXPECT_EQ(soap::InvRegistry().SOAPAction(mdfe::info::IMDFe, "BuscarMDFesPorCarga"), ns + "IMDFe/BuscarMDFesPorCarga");
    EXPECT_EQ(soap::InvRegistry().SOAPAction(inv::info::INFe, "BuscarCanhoto"), ns + "INFe/BuscarCanhoto");
    EXPECT_EQ(soap::InvRegistry().SOAPAction(cte::info::ICTe, "EnviarCTe"), ns + "ICTe/EnviarCTe");
}

TEST_F(FreightContracts, EnumerationsKeepTheirOwnWireTextsAndOrdinals) {
    // Accented wire texts, the same in each contract's own enumeration.
    for (const soap::EnumInfo* e : {&inv::info::TipoContaBanco, &cte::info::TipoContaBanco, &mdfe::info::TipoContaBanco})
        EXPECT_STREQ(e->Values[2], "Poupan\xC3\xA7" "a");
    // The literal is split after the escape because a hexadecimal escape takes in every hex digit
    // that follows, and the next letter, "a", is one.
    for (const soap::EnumInfo* e : {&inv::info::TipoEmbarcacao, &cte::info::TipoEmbarcacao, &mdfe::info::TipoEmbarcacao})
        EXPECT_STREQ(e->Values[50], "Lan\xC3\xA7" "amentoDeLinhas");
    // The enumerator is spelled without the accent, and its ordinal must equal the index of its
    // wire text in Values: 2 here, as in the first loop, and 50 for the vessel type below.
    EXPECT_EQ(static_cast<int>(inv::TipoContaBanco::Poupanca), 2);
    EXPECT_EQ(static_cast<int>(mdfe::TipoEmbarcacao::LancamentoDeLinhas), 50);

    // "Todos" sits at its own place in each of seven manifest enumerations.
    EXPECT_EQ(static_cast<int>(mdfe::TipoModalMDFe::Todos), 0);
    EXPECT_EQ(static_cast<int>(mdfe::DirecaoViagemMultimodal::Todos), 0);
    EXPECT_EQ(static_cast<int>(mdfe::TipoMotorista::Todos), 0);
    EXPECT_EQ(static_cast<int>(mdfe::StatusMDFe::Todos), 0);
    EXPECT_EQ(static_cast<int>(mdfe::TipoModeloVeicularCarga::Todos), 1);
    EXPECT_EQ(static_cast<int>(mdfe::TipoDocumentoRetorno::Todos), 3);
    EXPECT_EQ(static_cast<int>(mdfe::TipoCarroceria::Todos), 7);

    // Values named like classes stay apart from them.
    EXPECT_EQ(static_cast<int>(inv::TipoComponenteFrete::ICMS), 1);
    EXPECT_EQ(static_cast<int>(inv::TipoComponenteFrete::ISS), 6);
    // Checked at compile time: inv::ICMS names a class derived from ICMS2, while the enumeration
    // value of the same name is reached only through TipoComponenteFrete.
    static_assert(std::is_base_of_v<inv::ICMS2, inv::ICMS>);

    std::string uri, name;
    // UnidadeMedida3 has the same XML name in this contract, so only the namespace tells the two
    // enumerations apart when a type is written out.
    ASSERT_TRUE(soap::RemTypeRegistry().TypeToXML(cte::info::UnidadeMedida2, uri, name));
    EXPECT_EQ(name, "UnidadeMedida");
    EXPECT_EQ(uri, NS("dc:Dominio.Enumeradores"));
}

}  // namespace
