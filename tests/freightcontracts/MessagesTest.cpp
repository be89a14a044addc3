// Deep messages of the freight contracts written and read back, answers read
// into the classes of the contract that is read, and the reader's refusal of
// nesting deeper than its limit.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <typeinfo>
#include <vector>

#include "ContractSetup.h"
#include "platform/soap/Serializer.h"

namespace {

using freighttest::FreightContracts;
using soap::Direction;
namespace inv = services::invoices;
namespace cte = services::transportdocuments;
namespace mdfe = services::cargomanifest;

// Takes the number as text, so trailing zeros such as those of "12.500" can be checked after the
// round trip.
std::unique_ptr<soap::TXSDecimal> Dec(const char* text) { return std::make_unique<soap::TXSDecimal>(text); }

std::unique_ptr<soap::TXSDateTime> When(const char* text) {
    auto d = std::make_unique<soap::TXSDateTime>();
    d->XSToNative(text);
    return d;
}

// Writes the parts, reads them back into Back, writes those again: the two
// texts must be equal. Returns the first text.
std::string RoundTrip(const soap::InterfaceInfo& iface, const char* op, Direction d,
                      std::vector<soap::ValueWriter> parts, std::vector<soap::ValueReader> back,
                      std::vector<soap::ValueWriter> again) {
    // One serializer does all three steps. The caller builds the second set of writers while its
    // variables are still empty, so those writers have to refer to the variables and not hold
    // copies; they see the values only after Read has filled them.
    soap::TSOAPSerializer s(iface);
    const std::string xml = s.Write(op, d, parts);
    s.Read(op, d, xml, back);
    // Comparing whole texts catches any written field that was lost or changed in reading,
    // including those the tests don't check one by one.
    EXPECT_EQ(s.Write(op, d, again), xml);
    return xml;
}

// Works for the vehicle class of either contract, as it needs only a default constructor and
// AssignPlaca.
template <class T>
std::unique_ptr<T> Named(std::string placa) {
    auto v = std::make_unique<T>();
    v->AssignPlaca(std::move(placa));
    return v;
}

TEST_F(FreightContracts, InvoiceWithVehicleTrailersBatchesContainersAndVolumesReadsBackEqual) {
    auto nf = std::make_unique<inv::NotaFiscal4>();
    nf->AssignChave("35201212345678000190550010000012341000012345");
    nf->AssignNumero(1234);
    nf->AssignModalidadeFrete(inv::ModalidadePagamentoFrete::A_Pagar);
    nf->AssignSituacaoNFeSefaz(inv::SituacaoNFeSefaz::Autorizada);

    // The vehicle pulls REB0001 and REB0003, and REB0001 pulls REB0002 in turn, so the same class
    // is nested within itself at two levels.
    auto veiculo = Named<inv::Veiculo2>("ABC1D23");
    auto reboque = Named<inv::Veiculo2>("REB0001");
    // The tree is built from the inside out: each list is moved into its owner, and the owner into
    // the next list, after which the local variable no longer holds the objects.
    inv::ArrayOfVeiculo deReboque;
    deReboque.push_back(Named<inv::Veiculo2>("REB0002"));
    reboque->AssignReboques(std::move(deReboque));
    inv::ArrayOfVeiculo reboques;
    reboques.push_back(std::move(reboque));
    reboques.push_back(Named<inv::Veiculo2>("REB0003"));
    veiculo->AssignReboques(std::move(reboques));
    veiculo->AssignTipoVeiculo(inv::TipoVeiculo::Tracao);
    nf->AssignVeiculo(std::move(veiculo));

    auto produto = std::make_unique<inv::Produto2>();
    produto->AssignCodigoProduto("PIC-01");
    produto->AssignDescricaoProduto("Picanha resfriada");
    inv::ArrayOfLote lotes;
    // Two batches are needed so that the check of the second one shows that repeated items are
    // kept apart.
    for (const char* n : {"L1", "L2"}) {
        auto lote = std::make_unique<inv::Lote2>();
        lote->AssignNumeroLote(n);
        lote->AssignQuantidadeLote(Dec("12.500"));
        lote->AssignDataValidade(When("2027-01-31T00:00:00"));
        lotes.push_back(std::move(lote));
    }
    produto->AssignProdutoLotes(std::move(lotes));
    inv::ArrayOfProduto produtos;
    produtos.push_back(std::move(produto));
    nf->AssignProdutos(std::move(produtos));

    auto container = std::make_unique<inv::Container2>();
    container->AssignDescricao("Reefer 40");
    container->AssignDencidadeProduto(Dec("0.95"));
    inv::ArrayOfContainer containers;
    containers.push_back(std::move(container));
    nf->AssignContaineres(std::move(containers));

    auto volume = std::make_unique<inv::Volume2>();
    volume->AssignEspecie("Caixa");
    volume->AssignPesoBruto(Dec("20"));
    inv::ArrayOfVolume volumes;
    volumes.push_back(std::move(volume));
    nf->AssignVolumes(std::move(volumes));

    // A person holds bank data whose account holder is again a person, so this class too recurs
    // through another one.
    auto emitente = std::make_unique<inv::Pessoa2>();
    emitente->AssignRazaoSocial("Frigorífico São Jorge");
    auto banco = std::make_unique<inv::DadosBancarios2>();
    banco->AssignTipoContaBanco(inv::TipoContaBanco::Poupanca);
    auto portador = std::make_unique<inv::Pessoa2>();
    portador->AssignCPFCNPJ("12345678909");
    banco->AssignPortadorConta(std::move(portador));
    emitente->AssignDadosBancarios(std::move(banco));
    nf->AssignEmitente(std::move(emitente));

    inv::ArrayOfNotaFiscal notas;
    notas.push_back(std::move(nf));
    inv::ArrayOfNotaFiscal back;
    // The list is passed without being moved, so it still owns the invoice while the message is
    // written.
    const std::string xml = RoundTrip(inv::info::INFe, "InformarDadosContabeisNotaFiscal", Direction::Request,
                                      {soap::In(notas)}, {soap::Out(back)}, {soap::In(back)});
    // The size and the vehicle are asserted before they are used, so a failed read ends the test
    // here and not in an invalid access.
    ASSERT_EQ(back.size(), 1u);
    ASSERT_TRUE(back[0]->FVeiculo);
    ASSERT_EQ(back[0]->FVeiculo->FReboques.size(), 2u);
    EXPECT_EQ(back[0]->FVeiculo->FReboques[0]->FReboques.at(0)->FPlaca, "REB0002");
    // The decimal comes back with its trailing zeros, so its text is preserved and not only its
    // value.
    EXPECT_EQ(back[0]->FProdutos.at(0)->FProdutoLotes.at(1)->FQuantidadeLote->NativeToXS(), "12.500");
    // The enumerator is spelt without the cedilla, but the value travels as "Poupança" in UTF-8;
    // this check and the text search below cover both directions of that mapping.
    EXPECT_EQ(back[0]->FEmitente->FDadosBancarios->FTipoContaBanco, inv::TipoContaBanco::Poupanca);
    // The wire names of the data file, each array item under its item name.
    for (const char* text : {"DencidadeProduto>0.95<", "Poupan\xC3\xA7" "a<", ":Lote>", ":Volume>", ":Container>",
                             ":Produto>", ":Veiculo>", ":NotaFiscal>"})
        EXPECT_NE(xml.find(text), std::string::npos) << text;
}

TEST_F(FreightContracts, TransportDocumentWithMultimodalContainersAndBargesReadsBackEqual) {
    auto ct = std::make_unique<cte::CTe3>();
    ct->AssignChave("35201212345678000190570010000000011000000010");
    ct->AssignTipoModal(cte::TipoModal::Multimodal);
    auto multimodal = std::make_unique<cte::ModalMultimodal2>();
    multimodal->AssignNumeroCOTM("COTM-9");
    multimodal->AssignIndicadorNegociavel(cte::OpcaoSimNao::Sim);
    cte::ArrayOfModalMultimodalContainer containers;
    for (int c = 1; c <= 2; ++c) {
        auto container = std::make_unique<cte::ModalMultimodalContainer2>();
        container->AssignContainer(c);
        container->AssignLacre1("L" + std::to_string(c));
        cte::ArrayOfModalMultimodalContainerDocumento docs;
        for (int d = 1; d <= 2; ++d) {
            auto doc = std::make_unique<cte::ModalMultimodalContainerDocumento2>();
            // The number encodes the position: container 2, document 2 gives 2 * 10 + 2 = 22. An
            // item read into the wrong container would therefore show.
            doc->AssignNumero(std::to_string(c * 10 + d));
            doc->AssignTipoDocumento(cte::TipoDocumentoCTe::NFe);
            doc->AssignUnidadeMedidaRateada(Dec("1.5"));
            docs.push_back(std::move(doc));
        }
        container->AssignDocumentos(std::move(docs));
        containers.push_back(std::move(container));
    }
    multimodal->AssignContainers(std::move(containers));
    ct->AssignModalMultimodal(std::move(multimodal));
    // A waterway part is filled in next to the multimodal one, so a single message exercises both
    // nested lists.
    auto aquaviario = std::make_unique<cte::ModalAquaviario2>();
    cte::ArrayOfModalAquaviarioBalsa balsas;
    for (const char* b : {"Balsa A", "Balsa B"}) {
        balsas.push_back(std::make_unique<cte::ModalAquaviarioBalsa2>());
        balsas.back()->AssignBalsa(b);
    }
    aquaviario->AssignBalsas(std::move(balsas));
    ct->AssignModalAquaviario(std::move(aquaviario));
    auto qtd = std::make_unique<cte::QuantidadeCarga2>();
    qtd->AssignUnidade(cte::UnidadeMedida2::KG);
    qtd->AssignQuantidade(Dec("1000"));
    cte::ArrayOfQuantidadeCarga qtds;
    qtds.push_back(std::move(qtd));
    ct->AssignQuantidadesCarga(std::move(qtds));

    // The second parameter starts at 0 on the reading side, so finding 77 there proves that it was
    // read. Writers and readers are listed in the same order, document first and then load number.
    std::int32_t carga = 77, cargaBack = 0;
    std::unique_ptr<cte::CTe3> back;
    const std::string xml = RoundTrip(cte::info::ICTe, "EnviarCTe", Direction::Request,
                                      {soap::In(ct), soap::In(carga)}, {soap::Out(back), soap::Out(cargaBack)},
                                      {soap::In(back), soap::In(cargaBack)});
    ASSERT_TRUE(back && back->FModalMultimodal);
    EXPECT_EQ(cargaBack, 77);
    ASSERT_EQ(back->FModalMultimodal->FContainers.size(), 2u);
    // Index 1 in both lists is the second container and its second document, numbered 22 above.
    EXPECT_EQ(back->FModalMultimodal->FContainers[1]->FDocumentos.at(1)->FNumero, "22");
    EXPECT_EQ(back->FModalAquaviario->FBalsas.at(1)->FBalsa, "Balsa B");
    EXPECT_EQ(back->FQuantidadesCarga.at(0)->FUnidade, cte::UnidadeMedida2::KG);
    // The item's element name lacks the digit that ends the C++ class name, so the names on the
    // wire come from the contract's registration and not from the class.
    EXPECT_NE(xml.find(":ModalMultimodalContainerDocumento>"), std::string::npos);
    EXPECT_NE(xml.find(":ModalAquaviarioBalsa>"), std::string::npos);
}

TEST_F(FreightContracts, TransportDocumentRecordCarriesOrderProtocolsAsIntItems) {
    auto ret = std::make_unique<cte::RetornoOfCTepIzbOyUQ2>();
    ret->AssignStatus(true);
    ret->AssignCodigoMensagem(0);
    auto record = std::make_unique<cte::CTe4>();
    record->AssignChave("3520...");
    // Three distinct numbers show that the order is kept as well as the count.
    record->AssignProtocolosDePedidos({11, 12, 13});
    ret->AssignObjeto(std::move(record));
    std::unique_ptr<cte::RetornoOfCTepIzbOyUQ2> back;
    const std::string xml = RoundTrip(cte::info::ICTe, "BuscarCTePorProtocolo", Direction::Response,
                                      {soap::In(ret)}, {soap::Out(back)}, {soap::In(back)});
    ASSERT_TRUE(back && back->FObjeto);
    EXPECT_EQ(back->FObjeto->FProtocolosDePedidos, (cte::ArrayOfint{11, 12, 13}));
    // The prefix and any attributes are optional in the pattern, because only the item name "int"
    // and its value matter here.
    EXPECT_TRUE(std::regex_search(xml, std::regex("<(\\w+:)?int( [^>]*)?>12</(\\w+:)?int>"))) << xml;
}

TEST_F(FreightContracts, ManualManifestWithCiotVouchersDriversAndVehicleReadsBackEqual) {
    auto m = std::make_unique<mdfe::MDFeManual2>();
    mdfe::ArrayOfCIOT ciots;
    // The lists are filled by appending an empty object and then setting it through back(), which
    // avoids a named local for each item.
    ciots.push_back(std::make_unique<mdfe::CIOT2>());
    ciots.back()->AssignNumero("123456789012");
    m->AssignListaCIOT(std::move(ciots));
    mdfe::ArrayOfValePedagio vales;
    vales.push_back(std::make_unique<mdfe::ValePedagio2>());
    vales.back()->AssignTipoCompra(mdfe::TipoCompraValePedagio::Tag);
    vales.back()->AssignValorValePedagio(Dec("45.90"));
    m->AssignListaValePedagio(std::move(vales));
    mdfe::ArrayOfMotorista motoristas;
    motoristas.push_back(std::make_unique<mdfe::Motorista2>());
    motoristas.back()->AssignNome("José");
    motoristas.back()->AssigntipoMotorista(mdfe::TipoMotorista::Todos);
    m->AssignMotoristas(std::move(motoristas));
    m->AssignProtocolosDasCargas({5});
    // The trailer has to be attached before the vehicle is moved into the manifest, because v is
    // empty afterwards.
    auto v = Named<mdfe::Veiculo2>("ABC1D23");
    mdfe::ArrayOfVeiculo reboques;
    reboques.push_back(Named<mdfe::Veiculo2>("REB0001"));
    v->AssignReboques(std::move(reboques));
    m->AssignVeiculo(std::move(v));

    std::unique_ptr<mdfe::MDFeManual2> back;
    // The returned text is not needed; RoundTrip makes the comparison itself, and the checks below
    // look only at the objects read back.
    RoundTrip(mdfe::info::IMDFe, "SolicitarEmissaoMDFe", Direction::Request, {soap::In(m)}, {soap::Out(back)},
              {soap::In(back)});
    ASSERT_TRUE(back && back->FVeiculo);
    EXPECT_EQ(back->FVeiculo->FReboques.at(0)->FPlaca, "REB0001");
    EXPECT_EQ(back->FListaValePedagio.at(0)->FTipoCompra, mdfe::TipoCompraValePedagio::Tag);
    // An optional field records whether it was present in the message, so this tests the presence
    // mark and not the value.
    EXPECT_TRUE(back->FMotoristas.at(0)->HastipoMotorista());
    EXPECT_EQ(back->FListaCIOT.at(0)->FNumero, "123456789012");
}

// Marks the first element named Tag with the xsi:type Type (its prefix bound
// on that element), as a peer may send it.
std::string WithXsiType(std::string xml, const std::string& tag, const std::string& ns, const std::string& type) {
    // The third group is the character after the tag name. It keeps a longer name that merely
    // starts with the tag from matching, and it marks where the attributes go: "<x:Remetente>"
    // becomes "<x:Remetente xmlns:zx=... >".
    std::smatch m;
    EXPECT_TRUE(std::regex_search(xml, m, std::regex("<((\\w+:)?" + tag + ")([ />])")));
    // Both prefixes are declared on the element itself, so the result does not depend on which
    // prefixes the serializer chose.
    const std::string insert = " xmlns:zx=\"" + ns + "\" xmlns:zi=\"http://www.w3.org/2001/XMLSchema-instance\" zi:type=\"zx:" + type + "\"";
    // The position is worked out before the insertion changes the string; the match refers into
    // that string and must not be used afterwards.
    xml.insert(static_cast<std::size_t>(m.position(3)), insert);
    return xml;
}

TEST_F(FreightContracts, AnswersHoldingAPersonReadIntoTheClassesOfTheContractRead) {
    // The type name sent by the peer is qualified with this namespace, and both halves of the test
    // use the same one.
    const std::string pessoas = soap::NamespaceURI("dc:Dominio.ObjetosDeValor.Embarcador.Pessoas");
    {
        auto ret = std::make_unique<inv::RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2>();
        auto page = std::make_unique<inv::PaginacaoOfProtocolosVQbIXuKl2>();
        inv::ArrayOfProtocolos itens;
        itens.push_back(std::make_unique<inv::Protocolos4>());
        itens.back()->AssignRemetente(std::make_unique<inv::Pessoa2>());
        // The person is already owned by the list here, so it is filled in through the list's last
        // item.
        itens.back()->FRemetente->AssignRazaoSocial("Remetente");
        page->AssignItens(std::move(itens));
        ret->AssignObjeto(std::move(page));
        soap::TSOAPSerializer s(inv::info::INFe);
        // The message names the type "Pessoa", while the C++ class is Pessoa2, so the reader has
        // to find the class through the registered type name.
        const std::string xml =
            WithXsiType(s.Write("BuscarCargasAguardandoNotasFiscais", Direction::Response, {{soap::In(ret)}}),
                        "Remetente", pessoas, "Pessoa");
        std::unique_ptr<inv::RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2> back;
        s.Read("BuscarCargasAguardandoNotasFiscais", Direction::Response, xml, {{soap::Out(back)}});
        const inv::Pessoa2& p = *back->FObjeto->FItens.at(0)->FRemetente;
        // Comparing the run-time type shows which class the reader really created, which the
        // declared type of the member alone would not prove.
        EXPECT_EQ(typeid(p), typeid(inv::Pessoa2));
        EXPECT_EQ(p.FRazaoSocial, "Remetente");
    }
    {
        // The invoice contract registered its Pessoa first: the transport
        // document's answer still reads into its own class.
        auto ret = std::make_unique<cte::RetornoOfCTepIzbOyUQ2>();
        ret->AssignObjeto(std::make_unique<cte::CTe4>());
        // Only an empty person is needed, since the check concerns the class created and not its
        // contents.
        ret->FObjeto->AssignRemetente(std::make_unique<cte::Pessoa2>());
        soap::TSOAPSerializer s(cte::info::ICTe);
        const std::string xml = WithXsiType(s.Write("BuscarCTePorProtocolo", Direction::Response, {{soap::In(ret)}}),
                                            "Remetente", pessoas, "Pessoa");
        std::unique_ptr<cte::RetornoOfCTepIzbOyUQ2> back;
        s.Read("BuscarCTePorProtocolo", Direction::Response, xml, {{soap::Out(back)}});
        const cte::Pessoa2& p = *back->FObjeto->FRemetente;
        // The same qualified type name as before has to give a different C++ class, because the
        // serializer was built for the other contract.
        EXPECT_EQ(typeid(p), typeid(cte::Pessoa2));
    }
}

// A driver whose bank data's account holder has bank data again, Levels
// objects of bank data deep.
std::unique_ptr<mdfe::MDFeManual2> BankChain(int levels) {
    // Null on the first pass, so the innermost bank data gets no account holder and the chain ends
    // there.
    std::unique_ptr<mdfe::DadosBancarios2> inner;
    for (int i = 0; i < levels; ++i) {
        auto dados = std::make_unique<mdfe::DadosBancarios2>();
        dados->AssignAgencia(std::to_string(i));
        // Each later pass wraps the chain so far in a holder and new bank data. Three levels give
        // agency "2" outermost, then "1", then "0", with a person between each pair.
        if (inner) {
            auto holder = std::make_unique<mdfe::Pessoa2>();
            holder->AssignDadosBancarios(std::move(inner));
            dados->AssignPortadorConta(std::move(holder));
        }
        inner = std::move(dados);
    }
    auto m = std::make_unique<mdfe::MDFeManual2>();
    mdfe::ArrayOfMotorista motoristas;
    motoristas.push_back(std::make_unique<mdfe::Motorista2>());
    motoristas.back()->AssignDadosBancarios(std::move(inner));
    m->AssignMotoristas(std::move(motoristas));
    return m;
}

TEST_F(FreightContracts, ReaderRefusesNestingBeyondItsLimit) {
    soap::TSOAPSerializer s(mdfe::info::IMDFe);
    // Objects from the request down to the innermost bank data: the manual
    // manifest, the driver, then bank data and account holder in turn.
    auto depthOf = [](int levels) { return 2 + 2 * levels - 1; };
    // One level gives depth 3, two give 5, so depth grows by two each time. The loop stops at the
    // largest chain that still fits; if the limit were 10, that would be four levels at depth 9,
    // as five would reach 11.
    int levels = 1;
    while (depthOf(levels + 1) <= static_cast<int>(soap::MaxObjectDepth)) ++levels;
    // Makes sure that the longer chain built below really exceeds the limit, so a refusal is due.
    ASSERT_GT(depthOf(levels + 1), static_cast<int>(soap::MaxObjectDepth));

    std::unique_ptr<mdfe::MDFeManual2> back;
    // The chain is a temporary that lives until the end of this statement, which is long enough
    // for Write to use it.
    const std::string fits = s.Write("SolicitarEmissaoMDFe", Direction::Request, {{soap::In(BankChain(levels))}});
    EXPECT_NO_THROW(s.Read("SolicitarEmissaoMDFe", Direction::Request, fits, {{soap::Out(back)}}));

    // One level of bank data more than the reader takes.
    const std::string deeper = s.Write("SolicitarEmissaoMDFe", Direction::Request, {{soap::In(BankChain(levels + 1))}});
    try {
        s.Read("SolicitarEmissaoMDFe", Direction::Request, deeper, {{soap::Out(back)}});
        // Reached only when Read returns normally; without it, a missing refusal would let the
        // test pass.
        ADD_FAILURE() << "a message nested beyond the limit was read";
    } catch (const soap::ESOAPError& e) {
        // The same exception class could report another problem, so the text has to speak of
        // nesting. An exception of another type is not caught here and fails the test.
        EXPECT_NE(std::string(e.what()).find("nested"), std::string::npos) << e.what();
    }
}

}  // namespace

namespace {

TEST_F(FreightContracts, FileUploadTravelsAsBase64InTheMessageNamespace) {
    // The zero byte would cut the data short if it were handled as a C string, and 0xFF cannot
    // occur in UTF-8 text, so the content survives only as binary.
    const services::invoices::StreamBody bytes = {'<', '?', 'x', 'm', 'l', 0x00, 0xFF};
    soap::TSOAPSerializer s(services::invoices::info::INFe);
    const std::string xml = s.Write("EnviarArquivoXMLNFe", Direction::Request, {{soap::In(bytes)}});
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, std::regex("<(\\w+:)?arquivo( [^>]*)?>([^<]*)</"))) << xml;
    // Seven bytes make two full groups of three and one byte left over: 3C 3F 78 gives "PD94", 6D
    // 6C 00 gives "bWwA", and FF alone gives "/w" with two padding signs.
    EXPECT_EQ(m[3].str(), "PD94bWwA/w==");
    // The byte stream's type lives in the message namespace; the parameter's
    // element is the operation's, as every parameter's.
    std::string uri, name;
    ASSERT_TRUE(soap::RemTypeRegistry().TypeToXML(services::invoices::info::StreamBody, uri, name));
    EXPECT_EQ(uri, soap::NamespaceURI("message"));
    EXPECT_EQ(name, "StreamBody");
    services::invoices::StreamBody back;
    s.Read("EnviarArquivoXMLNFe", Direction::Request, xml, {{soap::Out(back)}});
    // Equality covers the length too, so neither the zero byte nor the padding may shorten or
    // extend the data.
    EXPECT_EQ(back, bytes);
}

}  // namespace
