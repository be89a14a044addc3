// The load service's contract after its registration: what the two
// registries hold (counts, namespaces, XML names, item names), how the
// operations are bound, the enumerations' wire texts, the order in which a
// message frees what it owns, and load messages written and read back.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/loads/loads.h"

// The seven routines that register the contract's types, each in a unit
// of its own.
namespace services::loads {
// Declared by hand so that one test can run each routine on its own. Name, namespace and signature
// must stay those of the definitions, or the test no longer links.
void RegisterWSCargasTypes1();
void RegisterWSCargasTypes2();
void RegisterWSCargasTypes3();
void RegisterWSCargasTypes4();
void RegisterWSCargasTypes5();
void RegisterWSCargasTypes6();
void RegisterWSCargasTypes7();
}  // namespace services::loads

namespace {

using namespace soap;
namespace L = services::loads;

// Gives each test registries that hold the loads contract alone: they are emptied first and then
// filled by Initialize. The exact totals and the single contract row that the tests demand depend
// on that order, since types left by an earlier test in the same process would be counted too.
class LoadContract : public ::testing::Test {
protected:
    void SetUp() override {
        FreeRegistries();
        L::Initialize();
    }
    void TearDown() override {
        // The contract is finalized while its registrations are still there; only then are the
        // registries emptied for whichever test runs next.
        L::Finalize();
        FreeRegistries();
    }
};

// Tells whether a registered type belongs to this contract. Both pointers are tested before the
// std::string is built, because constructing one from a null pointer is undefined; a type without
// a contract simply does not count.
bool OfLoads(const TypeInfo* info) {
    return info != nullptr && info->Contract != nullptr && std::string(info->Contract) == "loads";
}

// Copies the contract's entries in the order the registry lists them. Several tests read meaning
// into the positions: the run of one registration routine is a range of indexes, and a complex
// class must stand before its element class.
std::vector<TypeEntry> LoadEntries() {
    std::vector<TypeEntry> out;
    for (auto& e : RemTypeRegistry().Entries())
        if (OfLoads(e.Info)) out.push_back(e);
    return out;
}

// The cast is unchecked, so the entry's kind must already be known to be Class. IsElement and
// IsComplex below keep to this by testing the kind first and letting && stop there for arrays and
// enumerations.
const ClassInfo& AsClass(const TypeEntry& e) { return static_cast<const ClassInfo&>(*e.Info); }
bool IsElement(const TypeEntry& e) { return e.Info->Kind == TypeKind::Class && AsClass(e).IsElement; }
bool IsComplex(const TypeEntry& e) { return e.Info->Kind == TypeKind::Class && !AsClass(e).IsElement; }

// Pins the totals that the registries report for the contract. Classes counts both sorts, 234
// complex-type classes and 234 element classes. Params includes the result that each operation
// registers, so 187 less 101 results leaves 86 parameters proper.
TEST_F(LoadContract, RegistersWhatItsContractHolds) {
    const auto rows = CountsByContract();
    // Fatal on purpose: the next line takes rows[0], which must exist. Exactly one row also shows
    // that no other contract has registered anything.
    ASSERT_EQ(rows.size(), 1u);
    const ContractCounts& c = rows[0];
    EXPECT_EQ(c.Contract, "loads");
    EXPECT_EQ(c.Interfaces, 1);
    EXPECT_EQ(c.Operations, 101);
    EXPECT_EQ(c.Methods, 101);
    EXPECT_EQ(c.Params, 187);
    EXPECT_EQ(c.Classes, 468);
    EXPECT_EQ(c.Elements, 234);
    EXPECT_EQ(c.Arrays, 89);
    EXPECT_EQ(c.Enums, 91);
    EXPECT_EQ(c.ItemNames, 117);
    EXPECT_EQ(c.TextTypes, 0);
    EXPECT_EQ(DroppedCalls(), 0u);

    // Registering again changes nothing.
    L::Finalize();
    L::Initialize();
    EXPECT_EQ(CountsByContract()[0].Classes, 468);
    // The number of entries is the sum of the three kinds: 468 classes, 89 arrays and 91
    // enumerations make 648. The item names are no entries of their own; they hang on the entries
    // of the classes that hold the arrays.
    EXPECT_EQ(LoadEntries().size(), 648u);
}

// Each routine registers its run of the declarations: how many classes,
// arrays, enumerations and item names, and the first and last type.
TEST(LoadRegistrationRoutines, EachRegistersItsRunOfTheDeclarations) {
    // What one routine is expected to add to the registries, not what they hold after it. First
    // and Last name the ends of its run, so a type moved from one routine to its neighbour is
    // noticed even when the counts happen to balance.
    struct Row {
        void (*Routine)();
        int Classes, Arrays, Enums, Items;
        const char* First;
        const char* Last;
    };
    // The rows must stand in the order the routines are to be called, as each is measured against
    // the state its predecessor left. The columns add up to the contract's totals: 468 classes, 89
    // arrays, 91 enumerations and 117 item names. A type that moves between routines therefore
    // changes two rows, and a new one changes a row and the totals.
    const Row rows[] = {
        {L::RegisterWSCargasTypes1, 10, 42, 48, 0, "ArrayOfDocumentacao", "Proprietario"},
        {L::RegisterWSCargasTypes2, 97, 3, 0, 16, "TipoComunicacaoRastreador2", "AlteracaoPedido"},
        {L::RegisterWSCargasTypes3, 100, 0, 0, 22, "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2",
         "BookingPortageRoutingInformation"},
        {L::RegisterWSCargasTypes4, 56, 2, 42, 9, "BookingPortageFreight2", "StatusPedidoEmbarcador"},
        {L::RegisterWSCargasTypes5, 74, 25, 1, 30, "StatusEXP", "ModalAereoManuseio"},
        {L::RegisterWSCargasTypes6, 88, 12, 0, 33, "NotaFiscal6", "FreteValor"},
        {L::RegisterWSCargasTypes7, 43, 5, 0, 7, "ISS2", "Carregamento2"},
    };
    // This test does not use the fixture, because Initialize would have registered the types
    // already. It empties the registries itself, so that the first run starts at index 0.
    FreeRegistries();
    std::size_t before = 0;
    int itemsBefore = 0;
    for (const Row& row : rows) {
        row.Routine();
        const auto entries = LoadEntries();
        // Each routine has to add something. The check is fatal because entries[before], read
        // further down, would lie past the end if nothing had been added.
        ASSERT_GT(entries.size(), before);
        int classes = 0, arrays = 0, enums = 0;
        // Counts only the entries from the old end onwards, which relies on the registry
        // appending. The first routine adds 10 + 42 + 48 = 100 entries, so the second one's run
        // starts at index 100 and its 97 classes and 3 arrays end at index 199. Each comparison
        // adds 1 when true and 0 when false.
        for (std::size_t i = before; i < entries.size(); ++i) {
            classes += entries[i].Info->Kind == TypeKind::Class;
            arrays += entries[i].Info->Kind == TypeKind::Array;
            enums += entries[i].Info->Kind == TypeKind::Enum;
        }
        // The reported number of item names is a running total, so the routine's share is the
        // difference from the previous round: 16 after the second routine and 38 after the third
        // give the third its 22.
        const int items = CountsByContract()[0].ItemNames;
        SCOPED_TRACE(row.First);
        EXPECT_EQ(classes, row.Classes);
        EXPECT_EQ(arrays, row.Arrays);
        EXPECT_EQ(enums, row.Enums);
        EXPECT_EQ(items - itemsBefore, row.Items);
        EXPECT_EQ(entries[before].Name, row.First);
        EXPECT_EQ(entries.back().Name, row.Last);
        before = entries.size();
        itemsBefore = items;
    }
    FreeRegistries();
}

// Walks the entries once, sorting them by kind and counting for each kind how many carry an
// external name. The sums must agree with the totals reported by CountsByContract, which this test
// reaches by another way.
TEST_F(LoadContract, RegistersEveryTypeOnceWithItsXMLName) {
    auto entries = LoadEntries();
    int complex = 0, elements = 0, arrays = 0, enums = 0, items = 0;
    int complexExt = 0, elementExt = 0, arrayExt = 0, enumExt = 0;
    std::set<const TypeInfo*> seen;
    for (const auto& e : entries) {
        // The set holds addresses of type descriptions, so insert reports false only when the very
        // same description comes a second time. Two types that share an XML name are different
        // descriptions and pass.
        EXPECT_TRUE(seen.insert(e.Info).second) << e.Name << " registered twice";
        EXPECT_EQ(e.Name, e.Info->Name);
        items += static_cast<int>(e.PropNames.size());
        switch (e.Info->Kind) {
        case TypeKind::Class:
            if (AsClass(e).IsElement) {
                ++elements;
                elementExt += !e.ExtName.empty();
            } else {
                ++complex;
                complexExt += !e.ExtName.empty();
            }
            break;
        case TypeKind::Array: ++arrays; arrayExt += !e.ExtName.empty(); break;
        case TypeKind::Enum: ++enums; enumExt += !e.ExtName.empty(); break;
        default: ADD_FAILURE() << e.Name << " is neither class, array nor enumeration";
        }
    }
    EXPECT_EQ(entries.size(), 648u);
    EXPECT_EQ(complex, 234);
    EXPECT_EQ(elements, 234);
    // Every complex class carries an external name, while only 19 of the element classes do. The
    // two classes of a pair share one XML name but need different C++ names, so at least one of
    // them has to state the XML name separately.
    EXPECT_EQ(complexExt, 234);
    EXPECT_EQ(elementExt, 19);
    EXPECT_EQ(arrays, 89);
    EXPECT_EQ(arrayExt, 13);
    EXPECT_EQ(enums, 91);
    EXPECT_EQ(enumExt, 1);
    EXPECT_EQ(items, 117);
    EXPECT_EQ(DroppedCalls(), 0u);

    // Both strings are filled by TypeToXML and reused for the lookups that follow. The lookups are
    // asserted fatally so that a failed one does not go on to compare text from the lookup before
    // it.
    std::string uri, name;
    ASSERT_TRUE(RemTypeRegistry().TypeToXML(L::info::UnidadeMedida2, uri, name));
    EXPECT_EQ(name, "UnidadeMedida");
    ASSERT_TRUE(RemTypeRegistry().TypeToXML(L::info::RetornoOfboolean2, uri, name));
    EXPECT_EQ(name, "RetornoOfboolean");
    EXPECT_EQ(uri, NamespaceURI("dc:VUV.WebService"));
    ASSERT_TRUE(RemTypeRegistry().TypeToXML(L::info::RetornoOfboolean, uri, name));
    EXPECT_EQ(name, "RetornoOfboolean");
    ASSERT_TRUE(RemTypeRegistry().TypeToXML(L::info::Motorista3, uri, name));
    EXPECT_EQ(name, "Motorista");
    EXPECT_EQ(uri, NamespaceURI("dc:Dominio.ObjetosDeValor.Embarcador.Carga"));
}

// Checks the pairing of the classes: an element class derives from a registered complex class,
// comes after it, shares its namespace and XML name, and adds no members. Code that walks the
// members of an element class must therefore look to the parent.
TEST_F(LoadContract, EachElementClassFollowsItsComplexClassUnderOneName) {
    auto entries = LoadEntries();
    std::map<const TypeInfo*, std::size_t> at;
    // The positions are collected in a pass of their own, so that a parent standing after its
    // element class is still found and is then reported by the order check instead of as
    // unregistered.
    for (std::size_t i = 0; i < entries.size(); ++i) at[entries[i].Info] = i;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!IsElement(entries[i])) continue;
        const ClassInfo* parent = AsClass(entries[i]).Parent;
        ASSERT_NE(parent, nullptr) << entries[i].Name;
        // This must come before at[parent] is used: operator[] on a map inserts a missing key with
        // 0, and the element would then be compared with the first entry of the registry.
        ASSERT_TRUE(at.count(parent)) << entries[i].Name;
        const TypeEntry& p = entries[at[parent]];
        EXPECT_LT(at[parent], i) << entries[i].Name;
        EXPECT_EQ(p.URI, entries[i].URI) << entries[i].Name;
        EXPECT_EQ(p.XMLName(), entries[i].XMLName()) << entries[i].Name;
        EXPECT_TRUE(AsClass(entries[i]).Members.empty()) << entries[i].Name;
        // The shared name leads to the complex-type class.
        EXPECT_EQ(RemTypeRegistry().XMLToType(p.URI, p.XMLName(), "loads"), parent) << entries[i].Name;
    }
}

// Serves twice: as a row of the expected table, where Label is set, and as the running count for
// one namespace, where only the three numbers are used. The map creates such a count zeroed, so
// counting can start without any setup.
struct NamespaceCount {
    const char* Label;
    int Classes, Arrays, Enums;
};

TEST_F(LoadContract, SpreadsItsTypesOverItsNamespaces) {
    const NamespaceCount expected[] = {
        {"dc:VUV.WebService", 76, 0, 0},
        {"dc:Dominio.Enumeradores", 0, 0, 20},
        {"dc:Dominio.ObjetosDeValor", 10, 1, 0},
        {"dc:Dominio.ObjetosDeValor.CTe", 2, 1, 0},
        {"dc:Dominio.ObjetosDeValor.Enumerador", 0, 0, 1},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Carga", 66, 16, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga", 2, 1, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil", 4, 1, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.CTe", 60, 17, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Documentos", 4, 2, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Enumeradores", 0, 1, 70},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Filial", 2, 0, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Financeiro", 6, 0, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Frete", 8, 1, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Frota", 16, 2, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.ICMS", 2, 0, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.ISS", 2, 0, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Localidade", 8, 0, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Logistica", 4, 1, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.NFe", 10, 3, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Pedido", 24, 5, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Pessoas", 12, 1, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Produtos", 2, 0, 0},
        {"dc:Dominio.ObjetosDeValor.Embarcador.Usuarios", 2, 0, 0},
        {"dc:Dominio.ObjetosDeValor.WebService", 10, 0, 0},
        {"dc:Dominio.ObjetosDeValor.WebService.Carga", 80, 12, 0},
        {"dc:Dominio.ObjetosDeValor.WebService.Carga.Agrupamento", 6, 2, 0},
        {"dc:Dominio.ObjetosDeValor.WebService.Carga.Resumo", 6, 2, 0},
        {"dc:Dominio.ObjetosDeValor.WebService.CargaCancelamento", 10, 3, 0},
        {"dc:Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", 6, 2, 0},
        {"dc:Dominio.ObjetosDeValor.WebService.CTe", 8, 4, 0},
        {"dc:Dominio.ObjetosDeValor.WebService.GestaoPatio", 2, 1, 0},
        {"dc:Dominio.ObjetosDeValor.WebService.Pedido", 8, 3, 0},
        {"dc:Dominio.ObjetosDeValor.WebService.Rest", 6, 2, 0},
        {"shipper", 4, 2, 0},
        {"arrays", 0, 3, 0},
    };
    // Keyed by the full namespace URI, whereas the table uses short labels that NamespaceURI turns
    // into URIs. An entry of the registry is counted under its URI whether or not the table knows
    // it.
    std::map<std::string, NamespaceCount> got;
    for (const auto& e : LoadEntries()) {
        auto& c = got[e.URI];
        c.Classes += e.Info->Kind == TypeKind::Class;
        c.Arrays += e.Info->Kind == TypeKind::Array;
        c.Enums += e.Info->Kind == TypeKind::Enum;
    }
    int classes = 0, arrays = 0, enums = 0;
    for (const auto& row : expected) {
        // The label is resolved here and the fatal check follows, so a namespace with no types
        // stops the test instead of being inserted as a row of zeros. Two labels for one URI would
        // fail as well, because the first row erases its count.
        const std::string uri = NamespaceURI(row.Label);
        ASSERT_TRUE(got.count(uri)) << row.Label;
        EXPECT_EQ(got[uri].Classes, row.Classes) << row.Label;
        EXPECT_EQ(got[uri].Arrays, row.Arrays) << row.Label;
        EXPECT_EQ(got[uri].Enums, row.Enums) << row.Label;
        classes += row.Classes, arrays += row.Arrays, enums += row.Enums;
        // Each namespace is struck off once compared. What is left at the end is a namespace that
        // holds types but has no row in the table.
        got.erase(uri);
    }
    // Reading begin() is fine here although the map should be empty: googletest evaluates the
    // streamed message only when the expectation fails, and then there is at least one element.
    EXPECT_TRUE(got.empty()) << got.begin()->first;
    // These sums check the table itself against the contract's totals, so a row cannot be changed
    // without either a matching change elsewhere or new totals.
    EXPECT_EQ(classes, 468);
    EXPECT_EQ(arrays, 89);
    EXPECT_EQ(enums, 91);
    // The short label and the long one name the same namespace. Only the short one has a row
    // above, as a second row for the same URI would find its count already erased.
    EXPECT_EQ(NamespaceURI("shipper"), NamespaceURI("dc:Dominio.ObjetosDeValor.WebService.Rest.Corsandi"));
}

TEST_F(LoadContract, HoldsTheMembersOfItsClasses) {
    int total = 0;
    for (const auto& e : LoadEntries())
        if (IsComplex(e)) total += static_cast<int>(AsClass(e).Members.size());
    // Only complex classes are summed; element classes hold no members of their own, which the
    // pairing test makes sure of.
    EXPECT_EQ(total, 2203);
    EXPECT_EQ(L::info::Pedido7.Members.size(), 88u);
    EXPECT_EQ(L::info::Produto3.Members.size(), 63u);
    EXPECT_EQ(L::info::Motorista6.Members.size(), 30u);

    // Sorts the members of the largest message by the kind of their type. The expected numbers add
    // up to the class's size: 106 + 29 + 21 + 1 + 24 + 16 + 61 + 11 = 269. A member of another
    // kind, a date-time for example, would add the key "other" and make the maps differ.
    std::map<std::string, int> kinds;
    for (const auto& m : L::info::CargaIntegracao2.Members) {
        switch (m.Type->Kind) {
        case TypeKind::Text: ++kinds["text"]; break;
        case TypeKind::Boolean: ++kinds["Boolean"]; break;
        case TypeKind::Int32: ++kinds["int32"]; break;
        case TypeKind::Int64: ++kinds["int64"]; break;
        case TypeKind::Decimal: ++kinds["decimal"]; break;
        case TypeKind::Enum: ++kinds["enum"]; break;
        case TypeKind::Class: ++kinds["object"]; break;
        case TypeKind::Array: ++kinds["array"]; break;
        default: ++kinds["other"];
        }
        EXPECT_TRUE(m.Flags & xoOptional) << m.Name;
    }
    const std::map<std::string, int> expected = {
        {"text", 106}, {"Boolean", 29}, {"int32", 21}, {"int64", 1}, {"decimal", 24},
        {"enum", 16}, {"object", 61}, {"array", 11}};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(L::info::CargaIntegracao2.Members.size(), 269u);
}

// The booking types are the only ones with required and nillable-only members.
TEST_F(LoadContract, KeepsRequiredMembersOnlyInTheBookingTypes) {
    for (const auto& e : LoadEntries()) {
        if (!IsComplex(e)) continue;
        // rfind with start position 0 can match only at the very beginning, so this asks whether
        // the name starts with "Booking". The expectation below then works both ways: each member
        // of such a class must lack the optional flag, and each member of the other classes must
        // have it.
        const bool booking = std::string(e.Name).rfind("Booking", 0) == 0;
        for (const auto& m : AsClass(e).Members)
            EXPECT_EQ((m.Flags & xoOptional) == 0, booking) << e.Name << "." << m.Name;
    }
    // Counts date-time members with no flag at all, which are neither optional nor marked in some
    // other way. These ten are why a freshly made freight object cannot be written, as a test
    // further down shows.
    int requiredDates = 0;
    for (const auto& m : L::info::BookingPortageFreight2.Members)
        requiredDates += m.Type->Kind == TypeKind::DateTime && m.Flags == 0;
    EXPECT_EQ(requiredDates, 10);
}

// Compares the invocation registry with the interface's own description, operation by operation.
// The two lists are read with the same index, so both sizes are asserted first; a registration in
// another order shows up as a name that does not match.
TEST_F(LoadContract, BindsTheLoadServiceInterface) {
    auto iface = InvRegistry().Interface(L::info::ICargas);
    ASSERT_TRUE(iface.has_value());
    EXPECT_STREQ(L::info::ICargas.Guid, "{84AE44A1-D31A-3469-0250-07F89224BC94}");
    EXPECT_EQ(iface->Namespace, NamespaceURI("default"));
    EXPECT_EQ(iface->WSDLEncoding, "utf-8");
    EXPECT_EQ(iface->Options, static_cast<TInvokeOptions>(ioDocument));
    EXPECT_EQ(InvRegistry().SOAPAction(L::info::ICargas, "FecharCarga"),
              NamespaceURI("default") + "ICargas/FecharCarga");

    ASSERT_EQ(L::info::ICargas.Methods.size(), 101u);
    ASSERT_EQ(iface->Methods.size(), 101u);
    const std::string vuv = FormatOptions({{"Namespace", NamespaceURI("dc:VUV.WebService")}});
    std::size_t params = 0;
    for (std::size_t i = 0; i < iface->Methods.size(); ++i) {
        const auto& m = iface->Methods[i];
        const std::string op = L::info::ICargas.Methods[i].Name;
        EXPECT_EQ(m.Internal, op);
        EXPECT_TRUE(m.Registered) << op;
        EXPECT_EQ(m.ReturnName, FormatOptions({{"ReturnName", op + "Result"}})) << op;
        EXPECT_EQ(m.Flags, 5) << op;
        ASSERT_FALSE(m.Params.empty()) << op;
        // An operation's result is registered as its last parameter, named after the operation
        // with "Result" appended: AverbarCarga gives AverbarCargaResult. The fatal check above is
        // needed because back() on an empty vector is undefined.
        const auto& result = m.Params.back();
        EXPECT_EQ(result.Internal, op + "Result");
        EXPECT_EQ(result.Namespace, vuv) << op;
        EXPECT_EQ(result.Flags, 4) << op;
        params += m.Params.size();

        // An operation whose parameters are all whole numbers registers its
        // result only.
        bool intsOnly = true;
        // Types are compared by address, so only parameters declared with the shared xs::Int
        // description count as whole numbers. An operation without parameters leaves the flag true
        // as well, and a single registered entry, its result, is right for it too.
        for (const auto& p : L::info::ICargas.Methods[i].Params) intsOnly &= p.Type == &xs::Int;
        if (intsOnly) {
            EXPECT_EQ(m.Params.size(), 1u) << op;
        }
    }
    // The same 187 that CountsByContract reports as Params, here summed from the operations
    // themselves with their results included.
    EXPECT_EQ(params, 187u);
    for (const char* op : {"BuscarCargasPorTransportador", "BuscarCargasAgrupadasAguardandoIntegracao",
                           "BuscarCargasCanceladasPorTransportador", "BuscarCargaPedidoDestinado"}) {
        // These operations are also looked up by name. The loop above would pass without testing
        // anything if no operation had whole-number parameters only; these four keep the rule tied
        // to known cases.
        auto m = InvRegistry().Method(L::info::ICargas, op);
        ASSERT_TRUE(m.has_value()) << op;
        EXPECT_EQ(m->Params.size(), 1u) << op;
    }
}

// Lists the registered names in their order, so a comparison also covers the position of each
// parameter and the result at the end.
std::vector<std::string> ParamNames(const MethodEntry& m) {
    std::vector<std::string> out;
    for (const auto& p : m.Params) out.push_back(p.Internal);
    return out;
}

// Looks at the parameters that need more than their declared type says: flags, a namespace or the
// name of the items in an array. The first operations are compared by their whole list of names,
// the others through a table with one such parameter each.
TEST_F(LoadContract, RegistersTheParametersThatCarryOptions) {
    auto averbar = InvRegistry().Method(L::info::ICargas, "averbarcarga");   // without regard to case
    ASSERT_TRUE(averbar.has_value());
    EXPECT_EQ(ParamNames(*averbar),
              (std::vector<std::string>{"numeroBooking", "numeroOrgemServico", "forma", "AverbarCargaResult"}));
    EXPECT_EQ(averbar->Params[0].Flags, 4);
    EXPECT_EQ(averbar->Params[0].Namespace, "");
    EXPECT_EQ(averbar->Params[2].Flags, 0);
    EXPECT_EQ(averbar->Params[2].Namespace, FormatOptions({{"Namespace", NamespaceURI("dc:Dominio.Enumeradores")}}));

    auto atualizar = InvRegistry().Method(L::info::ICargas, "AtualizarFaixaTemperatura");
    ASSERT_TRUE(atualizar.has_value());
    EXPECT_EQ(ParamNames(*atualizar), (std::vector<std::string>{"codigoIntegracao", "descricao", "faixaInicial",
                                                                "faixaFinal", "AtualizarFaixaTemperaturaResult"}));
    for (const auto& p : atualizar->Params) EXPECT_EQ(p.Flags, 4) << p.Internal;
    auto criar = InvRegistry().Method(L::info::ICargas, "CriarFaixaTemperatura");
    ASSERT_TRUE(criar.has_value());
    EXPECT_EQ(ParamNames(*criar),
              (std::vector<std::string>{"codigoIntegracao", "descricao", "CriarFaixaTemperaturaResult"}));

    struct Case {
        const char* Op;
        const char* Param;
        std::string Options;
    };
    // The expected option texts are built with FormatOptions, so the table states the options and
    // not how they are joined into one string. The last row has no options: its parameter is
    // registered for its flags alone.
    const Case cases[] = {
        {"AgruparCargas", "ProtocoloCargas",
         FormatOptions({{"Namespace", NamespaceURI("arrays")}, {"ArrayItemName", "int"}})},
        {"ConfirmarIntegracaoCargasAgrupadas", "ListaProtocoloCarga",
         FormatOptions({{"Namespace", NamespaceURI("arrays")}, {"ArrayItemName", "int"}})},
        {"VincularCargas", "protocolos",
         FormatOptions({{"Namespace", NamespaceURI("dc:Dominio.ObjetosDeValor.WebService.Carga")},
                        {"ArrayItemName", "Protocolos"}})},
        {"BuscarDocumentacao", "protocolo",
         FormatOptions({{"Namespace", NamespaceURI("dc:Dominio.ObjetosDeValor.Embarcador.Documentos")}})},
        {"GerarEncaixeRetira", "carregamentoIntegracao",
         FormatOptions({{"Namespace", NamespaceURI("dc:Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira")}})},
        {"GerarCarregamento", "carregamento",
         FormatOptions({{"Namespace", NamespaceURI("dc:Dominio.ObjetosDeValor.Embarcador.Carga")}})},
        {"BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares", ""},
    };
    for (const auto& c : cases) {
        auto m = InvRegistry().Method(L::info::ICargas, c.Op);
        ASSERT_TRUE(m.has_value()) << c.Op;
        // Two entries are the parameter and the result, so index 0 below is surely the parameter
        // under test. The check is fatal because the lines after it index into the list.
        ASSERT_EQ(m->Params.size(), 2u) << c.Op;
        EXPECT_EQ(m->Params[0].Internal, c.Param);
        EXPECT_EQ(m->Params[0].Namespace, c.Options) << c.Op;
        EXPECT_EQ(m->Params[0].Flags, 4) << c.Op;
    }
}

// One XML name can stand for several types, told apart by namespace only: ArrayOfPedido exists in
// four of them. Reading a message with the wrong namespace would therefore build objects of the
// wrong class.
TEST_F(LoadContract, LooksTypesUpByNamespaceAndName) {
    auto& reg = RemTypeRegistry();
    const std::pair<const char*, const TypeInfo*> pedidos[] = {
        {"dc:Dominio.ObjetosDeValor.WebService.Carga", &L::info::ArrayOfPedido},
        {"shipper", &L::info::ArrayOfPedido2},
        {"dc:Dominio.ObjetosDeValor.WebService.Carga.Resumo", &L::info::ArrayOfPedido3},
        {"dc:Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", &L::info::ArrayOfPedido4},
    };
    for (const auto& [label, info] : pedidos)
        EXPECT_EQ(reg.XMLToType(NamespaceURI(label), "ArrayOfPedido", "loads"), info) << label;
    // The digits at the end of the C++ names say nothing about which types belong together:
    // ArrayOfPedido2 holds Pedido5 and ArrayOfPedido3 holds Pedido6. The link is the array's
    // Element, never the number.
    EXPECT_EQ(L::info::ArrayOfPedido.Element, &L::info::Pedido7);
    EXPECT_EQ(L::info::ArrayOfPedido2.Element, &L::info::Pedido5);
    EXPECT_EQ(L::info::ArrayOfPedido3.Element, &L::info::Pedido6);
    EXPECT_EQ(L::info::ArrayOfPedido4.Element, &L::info::Pedido8);

    EXPECT_EQ(reg.XMLToType(NamespaceURI("dc:Dominio.ObjetosDeValor.Embarcador.CTe"), "NotaFiscal", "loads"),
              &L::info::NotaFiscal6);
    EXPECT_EQ(reg.XMLToType(NamespaceURI("dc:Dominio.ObjetosDeValor.Embarcador.NFe"), "NotaFiscal", "loads"),
              &L::info::NotaFiscal5);
    EXPECT_EQ(reg.XMLToType(NamespaceURI("dc:Dominio.ObjetosDeValor.WebService.Carga"), "NotaFiscal", "loads"),
              &L::info::NotaFiscal4);
    EXPECT_EQ(reg.XMLToType(NamespaceURI("dc:Dominio.Enumeradores"), "UnidadeMedida", "loads"),
              &L::info::UnidadeMedida2);
    EXPECT_EQ(reg.XMLToType(NamespaceURI("dc:Dominio.ObjetosDeValor.Embarcador.CTe"), "UnidadeMedida", "loads"),
              &L::info::UnidadeMedida3);

    // Item names reach the element class through its complex-type class.
    EXPECT_EQ(reg.ItemName(L::info::PaginacaoOfProtocolosoGuvdyq52, "Itens"), "Protocolos");
    EXPECT_EQ(reg.ItemName(L::info::PaginacaoOfProtocolosoGuvdyq5, "Itens"), "Protocolos");
    EXPECT_EQ(reg.ItemName(L::info::PaginacaoOfint2, "Itens"), "int");
    EXPECT_EQ(reg.ItemName(L::info::Pedido2, "CTe"), "Documento");
    EXPECT_EQ(reg.ItemName(L::info::CargaIntegracao2, "DiasRestricaoEntrega"), "DiaSemana");
    // Asking for the item name of a member that is a single object, not an array, gives an empty
    // string and no error.
    EXPECT_EQ(reg.ItemName(L::info::CargaIntegracao2, "Veiculo"), "");

    std::set<std::string> inArrays;
    for (const auto& e : LoadEntries())
        if (e.URI == NamespaceURI("arrays")) inArrays.insert(e.Name);
    EXPECT_EQ(inArrays, (std::set<std::string>{"ArrayOfstring", "ArrayOfint", "ArrayOfanyType"}));
}

// The enumerations' wire texts, letter for letter, in ordinal order.
TEST_F(LoadContract, SpellsEnumerationValuesAsTheServiceDoes) {
    // The wire text comes from a table indexed by the enumerator's number, since it can hold
    // letters the C++ name lacks: Poupanca is written with a cedilla. Adding or moving an
    // enumerator without its text shifts the texts of all that follow.
    EXPECT_STREQ(L::info::TipoContaBanco.Values[static_cast<int>(L::TipoContaBanco::Poupanca)], "Poupança");
    EXPECT_STREQ(L::info::TipoEmbarcacao.Values[static_cast<int>(L::TipoEmbarcacao::LancamentoDeLinhas)],
                 "LançamentoDeLinhas");
    EXPECT_STREQ(L::info::ParametroRateioFormula.Values[0], "todos");
    EXPECT_STREQ(L::info::ParametroRateioFormula.Values[4], "ValorMercadoria");
    EXPECT_STREQ(L::info::ModalidadePagamentoFrete.Values[1], "A_Pagar");
    EXPECT_STREQ(L::info::UnidadeMedida2.Values[6], "M3_ST");
    // The unusual spelling of SemSitaucao is also the text that travels in messages, as the
    // deep-load test reads it from the XML. Changing the letters would change the message.
    EXPECT_EQ(static_cast<int>(L::SituacaoFilial::SemSitaucao), 0);
    EXPECT_EQ(static_cast<int>(L::SituacaoCarga::PendeciaDocumentos), 5);
}

// The position in this list is the enumerator's number: "NaoInformada" is 0 and "Email", the
// fifth, is 4. Two tests depend on that, one comparing the registered texts and one casting each
// index to the enumeration, so an entry may only be inserted where the enumeration has it too.
const char* const kTipoIntegracao[] = {
    "NaoInformada", "NaoPossuiIntegracao", "Avior", "FTP", "Email", "Avon", "Natura", "OpenTech",
    "AngelLira", "SemParar", "BrasilRisk", "Buonny", "NOX", "Carrefour", "GoldenService", "GPA",
    "CIOT", "BuonnyRNTRC", "Ortec", "APIGoogle", "RedazAvezadedezCIOT", "Magalog", "MundialRisk",
    "DiariaMotoristaProprio", "Piracanjuba", "OnixSat", "Trafegus", "Velmorad", "Minerva", "Sascar",
    "Logiun", "InteliPost", "GPAMDFe", "Target", "Raster", "GPAEscrituracaoCTe", "RedazAvezadedez",
    "MagalogMDFe", "Omnilink", "Autotrac", "CorsandiFourKites", "Digibee", "Sighra", "Telerisco",
    "Krona", "CargoX", "BrasilRiskGestao", "PH", "Infolog", "Ravex", "SmartTracking",
    "MagalogEscrituracao", "Riachuelo", "Boticario", "MercadoLivre", "Repom", "MixTelematics",
    "SaintGobain", "Toledo", "A52", "Intercement", "Adagio", "PagBem", "Trizy", "ANTT", "Qbit",
    "AX", "Sefaz", "Positron", "Ultragaz", "GVSAT", "Kaboo", "SAD", "Correios", "SystemSat",
    "Getrak", "Michelin", "KuehneNagel", "Dansales", "DBTrans", "Emillenium", "DTe", "MicDta",
    "VTEX", "TelhaNorte", "Vtrack", "QualP", "CadastrosMulti", "Totvs", "Gadle", "Cobasi", "A2",
    "Pamcard", "Onetrust", "VelmoradOrdemEmbarque", "InforDoc", "Sintegra", "Isis", "Magalu", "GSW",
    "DPA", "DPACiot", "CTASmart", "Havan", "Frota162", "Dexco", "Spytruck", "Intercab", "Link",
    "RastreamentoCSX", "Traffilog", "Protheus", "Corsandi", "NSTech", "Simonetti", "Marisa", "Deca",
};

TEST_F(LoadContract, NumbersTheIntegrationKindsInTheirOrder) {
    // Equal sizes are required before the loop, which indexes both lists, and they also reveal a
    // value added at the end of only one of them.
    ASSERT_EQ(L::info::TipoIntegracao.Values.size(), std::size(kTipoIntegracao));
    for (std::size_t i = 0; i < std::size(kTipoIntegracao); ++i)
        EXPECT_STREQ(L::info::TipoIntegracao.Values[i], kTipoIntegracao[i]) << i;
    // The loop compares texts with texts and says nothing about the C++ enumerators. These four
    // numbers tie the enumeration to the list at points from early to near its end; one enumerator
    // added or dropped before any of them shifts it.
    EXPECT_EQ(static_cast<int>(L::TipoIntegracao::Velmorad), 27);
    EXPECT_EQ(static_cast<int>(L::TipoIntegracao::CorsandiFourKites), 40);
    EXPECT_EQ(static_cast<int>(L::TipoIntegracao::VelmoradOrdemEmbarque), 94);
    EXPECT_EQ(static_cast<int>(L::TipoIntegracao::Corsandi), 112);
}

// What a class frees, in order: the items of its arrays of message objects,
// array by array in member order, then its object, date-time and decimal
// members in member order.
std::vector<std::string> FreeOrder(const ClassInfo& info) {
    // Works out the order from the member descriptions alone; nothing is freed here. Arrays of
    // strings, numbers or enumeration values are left out because they hold no message objects.
    // The cast to ArrayInfo is valid because the kind has been tested just before it.
    std::vector<std::string> out;
    for (const auto& m : info.Members)
        if (m.Type->Kind == TypeKind::Array &&
            static_cast<const ArrayInfo*>(m.Type)->Element->Kind == TypeKind::Class)
            out.push_back(m.Name);
    for (const auto& m : info.Members)
        if (m.Type->Kind == TypeKind::Class || m.Type->Kind == TypeKind::DateTime ||
            m.Type->Kind == TypeKind::Decimal)
            out.push_back(m.Name);
    return out;
}

// Compares the order worked out by FreeOrder with lists written out by hand, so this pins the
// order and the types of the members. That real objects are destroyed in this order is tested
// separately on a vehicle.
TEST_F(LoadContract, FreesOwnedMembersInTheirOrder) {
    const std::pair<const ClassInfo*, std::vector<std::string>> expected[] = {
        {&L::info::Veiculo4,
         {"Anexos", "Equipamentos", "Motoristas", "Reboques", "CapacidadeMaximaTanque", 
          "CentroResultado", "GrupoPessoaSegmento", "Modelo", "ModeloVeicular", "Proprietario", 
          "SegmentoVeiculo", "TecnologiaRastreador", "TipoComunicacaoRastreador", "Transportador", 
          "ValorContainerAverbacao"}},
        {&L::info::Proprietario2,
         {"FornecedorValePedagio", "ResponsavelValePedagio", "TransportadorTerceiro", 
          "ValorValePedagio"}},
        {&L::info::Equipamento2, {"CapacidadeTanque", "CentroResultado", "Hodometro", "Horimetro"}},
        {&L::info::GrupoPessoa2, {"ModelosVeiculares", "TiposOperacaoes"}},
        {&L::info::Certificado2, {"DataFim", "DataInicio"}},
        {&L::info::FinalidadeProduto2, {"PlanoContaCredito", "PlanoContaDebito"}},
        {&L::info::Lote2, {"DataFabricacao", "DataValidade", "QuantidadeLote"}},
        {&L::info::BookingPortage2, {"Freight", "RoutingInformation", "CargoDetails"}},
        {&L::info::BookingContainerDetails2, {"EmptyGate", "ContainerAtCY", "EmptyGateInDestination"}},
        {&L::info::CargaIntegracaoCompleta2, {"Pedidos", "Filial"}},
        {&L::info::AlteracaoPedido2, {"Destinatario", "PesoBrutoTotal", "Recebedor", "Remetente"}},
        {&L::info::Pedido6, {"CTe", "NFSe"}},
        {&L::info::Volume2, {"PesoBruto", "PesoLiquido"}},
        {&L::info::DocumentoTransporte2,
         {"Motoristas", "Pedido", "Filial", "InformacoesAdicionais", "TipoCargaEmbarcador", "TipoDT", 
          "TipoOperacao", "TransportadoraEmitente", "UnidadeNegocio", "Veiculo"}},
        {&L::info::Pedido5, {"Stage", "TipoPercurso"}},
        {&L::info::EnvioCancelamentoCarga2,
         {"AverbacaoCTes", "CTes", "DataCancelamento", "Justificativa", "JustificativaCancelamento"}},
        {&L::info::EnvioCancelamentoCTe2, {"DataAnulacao", "DataCancelamento", "DataRetornoSefaz"}},
        {&L::info::Agrupador2, {"Pedidos", "Roteirizacao", "Transportadora", "Veiculo"}},
    };
    for (const auto& [info, order] : expected) EXPECT_EQ(FreeOrder(*info), order) << info->Name;
}

// ---- messages --------------------------------------------------------

// Counts and orders the message objects freed while it is alive.
class FreeLog {
public:
    // The hook's function captures nothing and finds the log through the static pointer, so only
    // one log may be alive at a time: a second would take over the recording, and its end would
    // switch it off for the first. Create the log after the objects are built and just before they
    // are released.
    FreeLog() {
        current_ = this;
        TRemotable::DestroyHook = [](const TRemotable* object) { current_->freed.push_back(object); };
    }
    ~FreeLog() {
        // The hook goes first and the pointer after it, so the hook is never installed while there
        // is no log to write to.
        TRemotable::DestroyHook = nullptr;
        current_ = nullptr;
    }
    // Addresses for comparison only. The objects are being destroyed when they are recorded, so
    // the pointers must not be followed afterwards.
    std::vector<const TRemotable*> freed;

private:
    static inline FreeLog* current_ = nullptr;
};

// Makes message objects and counts them.
struct Maker {
    // Counts the message objects a test creates, to be compared with the number a FreeLog records.
    // Only objects from Make are counted: one created with make_unique directly would make the
    // comparison fail. Decimals from Dec are left out, and the totals agree because the hook does
    // not report them.
    int made = 0;
    template <class T>
    std::unique_ptr<T> Make() {
        ++made;
        return std::make_unique<T>();
    }
};

// Takes the number as text so that its digits are kept as given: "1234.5600" must come out with
// its trailing zeros, which a floating-point value could not remember.
std::unique_ptr<TXSDecimal> Dec(const char* text) { return std::make_unique<TXSDecimal>(text); }

// An array of one message object.
template <class T>
std::vector<std::unique_ptr<T>> One(std::unique_ptr<T> item) {
    // The list is filled with push_back because an initializer list would have to copy its
    // elements, and a unique_ptr can only be moved. The caller gives up the item.
    std::vector<std::unique_ptr<T>> list;
    list.push_back(std::move(item));
    return list;
}

std::unique_ptr<L::Veiculo4> Trailer(Maker& mk, const char* plate, int order) {
    auto v = mk.Make<L::Veiculo4>();
    v->AssignPlaca(plate);
    v->AssignOrdemReboque(order);
    v->AssignTipoVeiculo(L::TipoVeiculo::Reboque);
    return v;
}

// A load with products, invoices, transport documents, drivers with bank
// data, a vehicle with trailers that have trailers, delivery days and seals.
std::unique_ptr<L::CargaIntegracao2> DeepLoad(Maker& mk) {
    // Builds one load that reaches most sorts of nesting, with each object made through the Maker.
    // It makes 19: the load, 6 for two products with a branch and a lot each, 3 for the invoice, 2
    // for the transport document, 3 for the driver and 4 vehicles. Tests compare with the counter,
    // so objects may be added freely as long as they come from mk.
    auto carga = mk.Make<L::CargaIntegracao2>();
    carga->AssignNumeroCarga("C-2026/001");
    // Larger than a 32-bit integer can hold (2,147,483,647), so a path that narrows the value
    // anywhere would change it.
    carga->AssignProtocoloCotacao(5000000123LL);
    carga->AssignPesoBruto(Dec("1234.5600"));
    carga->AssignTipoPagamento(L::TipoPagamento::A_Pagar);
    carga->AssignFormaAverbacaoCTE(L::FormaAverbacaoCTE::Provisoria);
    // Assigned although it is false: an assigned false has to be written, while
    // ContemCargaRefrigerada, which is never assigned, has to be missing from the XML.
    carga->AssignContemCargaPerigosa(false);

    L::ArrayOfProduto produtos;
    for (int i = 0; i < 2; ++i) {
        auto p = mk.Make<L::Produto3>();
        p->AssignCodigoProduto("P" + std::to_string(i));
        p->AssignDescricaoProduto(i == 0 ? "Contrafilé resfriado" : "Picanha");
        p->AssignQuantidade(Dec(i == 0 ? "10.5" : "3"));
        auto f = mk.Make<L::Filiais2>();
        f->AssignCodigoIntegracao("F" + std::to_string(i));
        // This enumerator is number 0, the value an untouched field could also have. Its text in
        // the XML shows that assignment decides what is written, not the value.
        f->AssignSituacao(L::SituacaoFilial::SemSitaucao);
        f->AssignUsoMaterial(L::UsoMaterial::Consumo);
        p->AssignFiliais(One(std::move(f)));
        auto lote = mk.Make<L::Lote2>();
        lote->AssignNumeroLote("L-" + std::to_string(i));
        lote->AssignQuantidadeLote(Dec("2.250"));
        p->AssignProdutoLotes(One(std::move(lote)));
        produtos.push_back(std::move(p));
    }
    carga->AssignProdutos(std::move(produtos));

    auto nota = mk.Make<L::NotaFiscal5>();
    nota->AssignChave("35261212345678000199550010000012341000012345");
    nota->AssignNumero(1234);
    nota->AssignModalidadeFrete(L::ModalidadePagamentoFrete::A_Pagar);
    auto volume = mk.Make<L::Volume2>();
    volume->AssignQuantidade(12);
    volume->AssignPesoBruto(Dec("480.000"));
    nota->AssignVolumes(One(std::move(volume)));
    auto container = mk.Make<L::Container2>();
    container->AssignNumero("MSKU1234565");
    container->AssignTipoPropriedade(L::TipoPropriedadeContainer::Soc);
    nota->AssignContaineres(One(std::move(container)));
    carga->AssignNotasFiscais(One(std::move(nota)));

    auto cte = mk.Make<L::CTe3>();
    cte->AssignNumero(77);
    cte->AssignTipoModal(L::TipoModal::Rodoviario);
    auto seguro = mk.Make<L::Seguro2>();
    seguro->AssignApolice("AP-9");
    seguro->AssignResponsavelSeguro(L::TipoSeguro::Emitente_CTE);
    seguro->AssignValor(Dec("99999.99"));
    cte->AssignSeguros(One(std::move(seguro)));
    carga->AssignCTes(One(std::move(cte)));

    auto motorista = mk.Make<L::Motorista6>();
    motorista->AssignNome("José da Silva");
    motorista->AssigntipoMotorista(L::TipoMotorista::Terceiro);
    auto conta = mk.Make<L::DadosBancarios2>();
    conta->AssignNumeroConta("12345-6");
    conta->AssignTipoContaBanco(L::TipoContaBanco::Poupanca);
    auto banco = mk.Make<L::Banco2>();
    banco->AssignCodigoBanco("104");
    conta->AssignBanco(std::move(banco));
    motorista->AssignListaDadosBancarios(One(std::move(conta)));
    carga->AssignMotoristas(One(std::move(motorista)));

    auto veiculo = mk.Make<L::Veiculo4>();
    veiculo->AssignPlaca("ABC1D23");
    veiculo->AssignTipoVeiculo(L::TipoVeiculo::Tracao);
    L::ArrayOfVeiculo2 reboques;
    // Two trailers on the vehicle, the first with a trailer of its own. This gives the same class
    // at three depths, so recursion in writing, reading and freeing is exercised.
    auto primeiro = Trailer(mk, "REB0A01", 1);
    primeiro->AssignReboques(One(Trailer(mk, "REB0A02", 2)));
    reboques.push_back(std::move(primeiro));
    reboques.push_back(Trailer(mk, "REB0A03", 3));
    veiculo->AssignReboques(std::move(reboques));
    carga->AssignVeiculo(std::move(veiculo));

    carga->AssignDiasRestricaoEntrega({L::DiaSemana::Segunda, L::DiaSemana::Sabado});
    carga->AssignLacres({"LAC-1", "LAC-2"});
    return carga;
}

TEST_F(LoadContract, FreesEveryObjectOfADeepLoadOnce) {
    Maker mk;
    auto carga = DeepLoad(mk);
    // Created only after the load is complete, so it records the release of the finished load and
    // nothing that happened while it was built.
    FreeLog log;
    carga.reset();
    EXPECT_EQ(static_cast<int>(log.freed.size()), mk.made);
    // A set drops repeated addresses; equal sizes mean that no object was reported twice. Together
    // with the count above, each object made was freed exactly once.
    EXPECT_EQ(std::set<const TRemotable*>(log.freed.begin(), log.freed.end()).size(), log.freed.size());
}

// A vehicle frees its trailers (each one whole, with its own trailers)
// before its other objects, and those in member order.
TEST_F(LoadContract, FreesAVehicleInMemberOrder) {
    Maker mk;
    auto v = mk.Make<L::Veiculo4>();
    // Pairs an object with its bare address. The address is taken before the move, and it stays
    // valid for comparison after the vehicle has taken ownership, when the unique_ptr left behind
    // is empty.
    auto add = [&](auto object) {
        auto* raw = object.get();
        return std::make_pair(std::move(object), raw);
    };
    auto [anexo, anexoRaw] = add(mk.Make<L::Anexo2>());
    auto [reboque, reboqueRaw] = add(Trailer(mk, "R1", 1));
    auto [neto, netoRaw] = add(Trailer(mk, "R2", 2));
    reboque->AssignReboques(One(std::move(neto)));
    auto [centro, centroRaw] = add(mk.Make<L::CentroResultado3>());
    auto [modelo, modeloRaw] = add(mk.Make<L::Modelo2>());
    auto [marca, marcaRaw] = add(mk.Make<L::Marca2>());
    modelo->AssignMarca(std::move(marca));
    auto [transp, transpRaw] = add(mk.Make<L::Empresa3>());
    // Assigned out of member order on purpose.
    v->AssignTransportador(std::move(transp));
    // The order of these calls must have no influence on the release. By the member rule the
    // arrays go first, the attachment and then the trailer preceded by its own trailer; the single
    // objects follow as CentroResultado, Modelo with its Marca before it, and Transportador, and
    // the vehicle itself is last.
    v->AssignModelo(std::move(modelo));
    v->AssignReboques(One(std::move(reboque)));
    v->AssignCentroResultado(std::move(centro));
    v->AssignAnexos(One(std::move(anexo)));
    const TRemotable* vRaw = v.get();

    FreeLog log;
    v.reset();
    // An object is reported when its base part goes, after what it owns.
    EXPECT_EQ(log.freed, (std::vector<const TRemotable*>{anexoRaw, netoRaw, reboqueRaw, centroRaw, marcaRaw,
                                                         modeloRaw, transpRaw, vRaw}));
}

// ---- writing and reading --------------------------------------------

// Whether the XML holds an element of that local name (any prefix).
bool HasElement(const std::string& xml, const std::string& name) {
    // The character after the name must be a space, a slash or a closing bracket, so "Lote" does
    // not match a longer name such as "LoteX". End tags do not match either, because their slash
    // comes before the name. The name goes into the expression unescaped and must hold no special
    // characters.
    return std::regex_search(xml, std::regex("<([A-Za-z0-9_]+:)?" + name + "[ />]"));
}

// The text of the first element of that local name, "?" when there is none.
std::string TextOf(const std::string& xml, const std::string& name) {
    std::smatch m;
    // Gives the first match in document order, which matters for names used more than once: for
    // DiaSemana it is the first of the two days. Group 1 is the optional prefix, so the text is
    // group 2. An element with start and end tag but nothing between gives an empty string, not
    // "?".
    if (!std::regex_search(xml, m, std::regex("<([A-Za-z0-9_]+:)?" + name + "(?: [^>]*)?>([^<]*)<"))) return "?";
    return m[2];
}

template <class T>
std::string Xml(const ClassInfo& info, const T& object) {
    return TSOAPSerializer::ObjectToXML(info, object);
}

// Reads an object through its description and hands it over as a T. The cast is unchecked, so info
// must be the description of T itself. Errors from the reader pass through, which the tests for
// refused messages rely on.
template <class T>
std::unique_ptr<T> Back(const ClassInfo& info, const std::string& xml) {
    return std::unique_ptr<T>(static_cast<T*>(TSOAPSerializer::XMLToObject(info, xml).release()));
}

TEST_F(LoadContract, WritesADeepLoadAndReadsItBackEqual) {
    Maker mk;
    auto carga = DeepLoad(mk);
    TSOAPSerializer serializer(L::info::ICargas);
    const ValueWriter in[] = {In(carga)};
    const std::string xml = serializer.Write("AdicionarCarga", Direction::Request, in);

    // Names that appear only as items inside arrays. Each one shows that the array was written
    // with the item name the service uses; "string" stands for the seals, which are plain texts.
    for (const char* item : {"Produto", "Filiais", "Lote", "NotaFiscal", "Volume", "Container", "CTe", "Seguro",
                             "Motorista", "DadosBancarios", "Veiculo", "DiaSemana", "string"})
        EXPECT_TRUE(HasElement(xml, item)) << item;
    EXPECT_EQ(TextOf(xml, "ProtocoloCotacao"), "5000000123");
    EXPECT_EQ(TextOf(xml, "DiaSemana"), "Segunda");
    EXPECT_EQ(TextOf(xml, "TipoContaBanco"), "Poupança");
    EXPECT_EQ(TextOf(xml, "TipoPagamento"), "A_Pagar");
    EXPECT_EQ(TextOf(xml, "Situacao"), "SemSitaucao");
    EXPECT_TRUE(std::regex_search(xml, std::regex("PesoBruto[^>]*>1234.5600<")));   // the load's, as given
    EXPECT_TRUE(HasElement(xml, "ContemCargaPerigosa"));
    EXPECT_FALSE(HasElement(xml, "ContemCargaRefrigerada"));

    std::unique_ptr<L::CargaIntegracao2> back;
    const ValueReader out[] = {Out(back)};
    serializer.Read("AdicionarCarga", Direction::Request, xml, out);
    // Fatal, like the size checks below, because the lines after them go through the pointer and
    // the indexes.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FProtocoloCotacao, 5000000123LL);
    ASSERT_EQ(back->FVeiculo->FReboques.size(), 2u);
    ASSERT_EQ(back->FVeiculo->FReboques[0]->FReboques.size(), 1u);
    EXPECT_EQ(back->FVeiculo->FReboques[0]->FReboques[0]->FPlaca, "REB0A02");
    EXPECT_EQ(back->FMotoristas[0]->FListaDadosBancarios[0]->FTipoContaBanco, L::TipoContaBanco::Poupanca);
    EXPECT_EQ(back->FDiasRestricaoEntrega, (L::ArrayOfDiaSemana{L::DiaSemana::Segunda, L::DiaSemana::Sabado}));
    EXPECT_EQ(back->FLacres, (L::ArrayOfstring{"LAC-1", "LAC-2"}));
    EXPECT_FALSE(back->HasContemCargaRefrigerada());
    const ValueWriter again[] = {In(back)};
    // Writing the copy again must give the same text to the last character. This covers the
    // members that are not compared one by one above: anything lost or changed in reading would
    // show here.
    EXPECT_EQ(serializer.Write("AdicionarCarga", Direction::Request, again), xml);

    // The log sees only the copy being released; the original outlives it, since locals are
    // destroyed in reverse order. Reading must therefore have created as many message objects as
    // the Maker did, 19.
    FreeLog log;
    back.reset();
    EXPECT_EQ(static_cast<int>(log.freed.size()), mk.made);
}

// An answer: the envelope of BuscarCarga holds the records under the item
// name "CargaIntegracao" inside the operation's result element.
TEST_F(LoadContract, ReadsTheLoadsOfAnAnswerBack) {
    Maker mk;
    auto answer = std::make_unique<L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2>();
    answer->AssignStatus(true);
    // An empty text that was assigned still counts as present. After reading, HasMensagem has to
    // be true, while CodigoMensagem, never assigned, stays absent.
    answer->AssignMensagem("");
    answer->AssignObjeto(One(DeepLoad(mk)));
    TSOAPSerializer serializer(L::info::ICargas);
    const ValueWriter in[] = {In(answer)};
    const std::string xml = serializer.Write("BuscarCarga", Direction::Response, in);
    EXPECT_TRUE(HasElement(xml, "BuscarCargaResponse"));
    EXPECT_TRUE(HasElement(xml, "BuscarCargaResult"));
    EXPECT_TRUE(HasElement(xml, "CargaIntegracao"));
    EXPECT_EQ(TextOf(xml, "Status"), "true");
    EXPECT_FALSE(HasElement(xml, "CodigoMensagem"));

    std::unique_ptr<L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2> back;
    const ValueReader out[] = {Out(back)};
    serializer.Read("BuscarCarga", Direction::Response, xml, out);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->HasMensagem());
    EXPECT_FALSE(back->HasCodigoMensagem());
    ASSERT_EQ(back->FObjeto.size(), 1u);
    EXPECT_EQ(back->FObjeto[0]->FNumeroCarga, "C-2026/001");
    const ValueWriter again[] = {In(back)};
    EXPECT_EQ(serializer.Write("BuscarCarga", Direction::Response, again), xml);
}

// The namespaces a message declares: how often each one is declared, and
// which of them the envelope's start tag declares.
struct Declarations {
    std::map<std::string, int> Count;
    std::set<std::string> OnEnvelope;
};

// Scans the text for prefixed declarations. For each one it takes what stands between the next two
// quotation marks: in ' xmlns:a="u"' the first quote is at 9, so the URI starts at 10 and the
// second quote at 11 gives it length 1. A default declaration without a prefix is not counted.
Declarations DeclarationsOf(const std::string& xml) {
    Declarations d;
    // Searching for "Envelope" with a space after it finds the start tag with its attributes, not
    // the end tag. Declarations before the bracket that closes this tag belong to the envelope.
    const std::size_t envelopeEnd = xml.find('>', xml.find("Envelope "));
    for (std::size_t at = xml.find(" xmlns:"); at != std::string::npos; at = xml.find(" xmlns:", at + 1)) {
        const std::size_t from = xml.find('"', at) + 1;
        const std::string uri = xml.substr(from, xml.find('"', from) - from);
        ++d.Count[uri];
        if (at < envelopeEnd) d.OnEnvelope.insert(uri);
    }
    return d;
}

// An answer of 1,000 loads (1,001 objects) declares each of its
// namespaces once, on the envelope, and reads back equal.
TEST_F(LoadContract, DeclaresEachNamespaceOnceInAnAnswerOfAThousandLoads) {
    auto answer = std::make_unique<L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2>();
    answer->AssignStatus(true);
    L::ArrayOfCargaIntegracao loads;
    for (int i = 0; i < 1000; ++i) {
        auto load = std::make_unique<L::CargaIntegracao2>();
        load->AssignNumeroCarga("C-" + std::to_string(i));
        // Each load gets its own number, all beyond 32 bits, so the last one must come back as
        // 5000000999. Loads that were mixed up or narrowed while reading would be noticed.
        load->AssignProtocoloCotacao(5000000000LL + i);
        loads.push_back(std::move(load));
    }
    answer->AssignObjeto(std::move(loads));
    TSOAPSerializer serializer(L::info::ICargas);
    const ValueWriter in[] = {In(answer)};
    const std::string xml = serializer.Write("BuscarCarga", Direction::Response, in);

    const Declarations d = DeclarationsOf(xml);
    // The envelope's, XML Schema's and its instances', the interface's, the
    // answer's, and the one of the array and its loads.
    EXPECT_EQ(d.Count.size(), 6u);
    // Both conditions are needed: a namespace declared once but on an inner element would pass the
    // count alone, and one repeated on each load would still be found on the envelope.
    for (const auto& [uri, count] : d.Count) {
        EXPECT_EQ(count, 1) << uri;
        EXPECT_TRUE(d.OnEnvelope.count(uri)) << uri;
    }
    EXPECT_TRUE(d.Count.count("http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga"));

    std::unique_ptr<L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2> back;
    const ValueReader out[] = {Out(back)};
    serializer.Read("BuscarCarga", Direction::Response, xml, out);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->FObjeto.size(), 1000u);
    EXPECT_EQ(back->FObjeto[999]->FNumeroCarga, "C-999");
    EXPECT_EQ(back->FObjeto[999]->FProtocoloCotacao, 5000000999LL);
    const ValueWriter again[] = {In(back)};
    EXPECT_EQ(serializer.Write("BuscarCarga", Direction::Response, again), xml);
}

TEST_F(LoadContract, WritesOptionalMembersOnlyWhenAssigned) {
    L::Protocolos4 protocolo;
    std::string xml = Xml(L::info::Protocolos4, protocolo);
    EXPECT_FALSE(HasElement(xml, "protocoloIntegracaoCarga"));
    EXPECT_FALSE(HasElement(xml, "Destinatario"));
    // Zero and the empty text are the values an untouched member would show as well. Both must be
    // written once assigned, so presence is kept apart from the value, and code that sets a field
    // directly does not mark an optional member as present.
    protocolo.AssignprotocoloIntegracaoCarga(0);
    protocolo.AssignRastreamentoPedido("");
    xml = Xml(L::info::Protocolos4, protocolo);
    EXPECT_EQ(TextOf(xml, "protocoloIntegracaoCarga"), "0");
    EXPECT_TRUE(HasElement(xml, "RastreamentoPedido"));
    EXPECT_FALSE(HasElement(xml, "protocoloIntegracaoPedido"));
    auto back = Back<L::Protocolos4>(L::info::Protocolos4, xml);
    EXPECT_TRUE(back->HasprotocoloIntegracaoCarga());
    EXPECT_FALSE(back->HasprotocoloIntegracaoPedido());

    // A booking's members are always written: numbers as 0, objects as nil.
    L::Booking2 booking;
    xml = Xml(L::info::Booking2, booking);
    EXPECT_EQ(TextOf(xml, "ModeOfTransport"), "0");
    EXPECT_EQ(TextOf(xml, "TypeOfTransport"), "0");
    EXPECT_TRUE(std::regex_search(xml, std::regex("<([A-Za-z0-9_]+:)?Status [^>]*nil=\"true\"")));
    EXPECT_TRUE(std::regex_search(xml, std::regex("<([A-Za-z0-9_]+:)?Portage [^>]*nil=\"true\"")));

    // An empty array that was assigned is an empty wrapper; one never
    // assigned is left out.
    L::CargaIntegracao2 carga;
    carga.AssignLacres({});
    xml = Xml(L::info::CargaIntegracao2, carga);
    EXPECT_TRUE(HasElement(xml, "Lacres"));
    EXPECT_FALSE(HasElement(xml, "string"));
    EXPECT_FALSE(HasElement(xml, "ChavesCTes"));
    auto cargaBack = Back<L::CargaIntegracao2>(L::info::CargaIntegracao2, xml);
    // The difference survives the round trip: the empty wrapper is read as an assigned array with
    // no items, and the missing one as never assigned.
    EXPECT_TRUE(cargaBack->HasLacres());
    EXPECT_TRUE(cargaBack->FLacres.empty());
    EXPECT_FALSE(cargaBack->HasChavesCTes());
}

// A booking without its required members is refused by name, not read as
// zeros and nulls the writer would then refuse; with them it reads back.
TEST_F(LoadContract, RefusesABookingWithoutItsRequiredMembers) {
    // The namespace is taken from the registry, so the message below is a well-formed booking in
    // the right namespace and lacks nothing but its members.
    std::string uri, name;
    ASSERT_TRUE(RemTypeRegistry().TypeToXML(L::info::Booking2, uri, name));
    try {
        Back<L::Booking2>(L::info::Booking2, "<Booking xmlns=\"" + uri + "\"/>");
        // Reached only when the reader did not throw. Without it the test would pass silently if
        // the message were accepted.
        ADD_FAILURE() << "read";
    } catch (const ESOAPError& e) {
        EXPECT_NE(e.Message.find("Booking2.ProtocolReferenceIntegration is required and missing"), std::string::npos)
            << e.Message;
    }
    L::Booking2 booking;
    // Set directly, without an Assign call: the members of a booking are required and are written
    // whatever their state. The value 2 differs from the default 0, so the copy proves that it was
    // really read.
    booking.FModeOfTransport = 2;
    std::string xml = Xml(L::info::Booking2, booking);
    auto back = Back<L::Booking2>(L::info::Booking2, xml);
    EXPECT_EQ(back->FModeOfTransport, 2);
    const std::string without = std::regex_replace(xml, std::regex("<([A-Za-z0-9_]+:)?ModeOfTransport>0*2</([A-Za-z0-9_]+:)?ModeOfTransport>"), "");
    // Makes sure the expression removed something. If the element were written in another form,
    // the text would stay whole and the second attempt would test a complete booking.
    ASSERT_NE(without, xml);
    try {
        Back<L::Booking2>(L::info::Booking2, without);
        ADD_FAILURE() << "read";
    } catch (const ESOAPError& e) {
        EXPECT_NE(e.Message.find("Booking2.ModeOfTransport is required and missing"), std::string::npos) << e.Message;
    }
}

// An answer of BuscarCarga whose loads refer to one another (ten references
// a level) is refused through the client's read path, literal as it is.
TEST_F(LoadContract, RefusesAnAnswerWithReferences) {
    // Turns a valid answer into one with references by editing its text, as the writer itself
    // produces none here. The reader must refuse it as a whole.
    TSOAPSerializer serializer(L::info::ICargas);
    auto answer = std::make_unique<L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2>();
    L::ArrayOfCargaIntegracao loads;
    loads.push_back(std::make_unique<L::CargaIntegracao2>());
    loads.back()->AssignNumeroCarga("C-1");
    answer->AssignObjeto(std::move(loads));
    const ValueWriter in[] = {In(answer)};
    std::string xml = serializer.Write("BuscarCarga", Direction::Response, in);
    // The one load gets an id; ten items before it refer to it.
    const std::size_t at = xml.rfind('<', xml.find("CargaIntegracao", xml.find("Objeto")));
    const std::size_t end = xml.find('>', at);
    // The start tag without its closing bracket, prefix and attributes included, so that each copy
    // below is the same element in the same namespace and only needs an href and its own ending.
    const std::string tag = xml.substr(at, end - at);
    std::string refs;
    for (int i = 0; i < 10; ++i) refs += tag + " href=\"#1\"/>";
    // The later position is edited first. Inserting at the start of the tag first would move its
    // end, and the id would land inside one of the copies. The result is ten empty items with href
    // "#1" followed by the load with id "1".
    xml.insert(end, " id=\"1\"");
    xml.insert(at, refs);
    std::unique_ptr<L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2> back;
    const ValueReader out[] = {Out(back)};
    try {
        serializer.Read("BuscarCarga", Direction::Response, xml, out);
        ADD_FAILURE() << "read";
    } catch (const ESOAPError& e) {
        EXPECT_NE(e.Message.find("a multi-reference (href/id) in a literal message"), std::string::npos) << e.Message;
    }
    // A refused message leaves the caller's pointer empty; no half-read answer is handed out.
    EXPECT_EQ(back, nullptr);
}

// A required date-time of a booking portage has no value in a new message:
// the writer refuses it rather than write an invalid message.
TEST_F(LoadContract, RefusesABookingFreightWithoutItsDates) {
    // A new object has none of its ten required dates. Unlike the numbers of a booking, which are
    // written as 0, a missing date has no value to fall back on, so writing throws.
    L::BookingPortageFreight2 freight;
    EXPECT_THROW(Xml(L::info::BookingPortageFreight2, freight), ESOAPError);
}

// Writes one enumeration member of a new object, checks its text and reads
// it back; gives the XML.
template <class C, class E>
std::string EnumRoundTrip(const ClassInfo& info, void (C::*assign)(E), E C::*field, E value, const char* member,
                          const std::string& text) {
    // Works for any class and enumeration through two member pointers, the setter and the field.
    // Both must belong to the same member and to the element called member, or the value read back
    // is not the one written. The setter is used because it marks the optional member as present.
    C object;
    (object.*assign)(value);
    std::string xml = Xml(info, object);
    EXPECT_EQ(TextOf(xml, member), text) << member;
    // The object read back is a temporary that lives until the comparison is done. It is reached
    // through get() because unique_ptr has no operator for pointers to members.
    EXPECT_EQ(Back<C>(info, xml).get()->*field, value) << member;
    return xml;
}

TEST_F(LoadContract, WritesAndReadsEnumerationTexts) {
    std::string xml = EnumRoundTrip(L::info::DadosBancarios2, &L::DadosBancarios2::AssignTipoContaBanco,
                                    &L::DadosBancarios2::FTipoContaBanco, L::TipoContaBanco::Poupanca,
                                    "TipoContaBanco", "Poupança");
    // Another case is another text, which no value has.
    std::string lower = std::regex_replace(xml, std::regex("Poupança"), "poupança");
    // Confirms that the replacement took place; otherwise the unchanged, valid text would be read
    // and the refusal expected below would say nothing about letter case.
    ASSERT_NE(lower, xml);
    EXPECT_THROW(Back<L::DadosBancarios2>(L::info::DadosBancarios2, lower), ESOAPError);

    xml = EnumRoundTrip(L::info::Pessoa2, &L::Pessoa2::AssignParametroRateioFormulaExclusivo,
                        &L::Pessoa2::FParametroRateioFormulaExclusivo, L::ParametroRateioFormula::todos,
                        "ParametroRateioFormulaExclusivo", "todos");
    // The reverse of the case above: here the registered text starts with a small letter and the
    // capital is refused. The brackets in the expression limit the change to the element's text.
    EXPECT_THROW(Back<L::Pessoa2>(L::info::Pessoa2, std::regex_replace(xml, std::regex(">todos<"), ">Todos<")),
                 ESOAPError);
    EnumRoundTrip(L::info::Navio2, &L::Navio2::AssignTipoEmbarcacao, &L::Navio2::FTipoEmbarcacao,
                  L::TipoEmbarcacao::LancamentoDeLinhas, "TipoEmbarcacao", "LançamentoDeLinhas");
    EnumRoundTrip(L::info::NotaFiscal5, &L::NotaFiscal5::AssignModalidadeFrete, &L::NotaFiscal5::FModalidadeFrete,
                  L::ModalidadePagamentoFrete::A_Pagar, "ModalidadeFrete", "A_Pagar");
    EnumRoundTrip(L::info::QuantidadeCarga2, &L::QuantidadeCarga2::AssignUnidade, &L::QuantidadeCarga2::FUnidade,
                  L::UnidadeMedida2::M3_ST, "Unidade", "M3_ST");
    // Takes each integration kind through a full round trip, casting the index to the enumeration.
    // This is valid only because the list has one text for each value in numeric order, which the
    // numbering test makes sure of.
    for (std::size_t i = 0; i < std::size(kTipoIntegracao); ++i)
        EnumRoundTrip(L::info::ValePedagio2, &L::ValePedagio2::AssignTipoIntegradora,
                      &L::ValePedagio2::FTipoIntegradora, static_cast<L::TipoIntegracao>(i), "TipoIntegradora",
                      kTipoIntegracao[i]);
}

// The element class of a page writes its items under the name registered
// for its complex-type class.
TEST_F(LoadContract, ElementClassWritesTheItemNamesOfItsComplexClass) {
    // This is the element class of the pair; the item name is registered for the complex class, so
    // writing has to look it up through the parent. Reading it back as the same element class
    // shows that the lookup works in both directions.
    L::PaginacaoOfProtocolosoGuvdyq5 page;
    auto protocolo = std::make_unique<L::Protocolos3>();
    protocolo->AssignProtocolo(9000000000LL);
    page.AssignItens(One(std::move(protocolo)));
    const std::string xml = Xml(L::info::PaginacaoOfProtocolosoGuvdyq5, page);
    EXPECT_TRUE(HasElement(xml, "Protocolos"));
    EXPECT_EQ(TextOf(xml, "Protocolo"), "9000000000");
    auto back = Back<L::PaginacaoOfProtocolosoGuvdyq5>(L::info::PaginacaoOfProtocolosoGuvdyq5, xml);
    ASSERT_EQ(back->FItens.size(), 1u);
    EXPECT_EQ(back->FItens[0]->FProtocolo, 9000000000LL);
}

}  // namespace
