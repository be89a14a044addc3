// The writer and reader over a contract of the tests' own: a deep tree
// written and read back in both styles, the exact document-style text of a
// small request, the stored tests of optional members, encodings, the
// writer's refusal of a missing required object, each refusal of the
// reader, the order in which a message frees what it owns, and messages
// named as the registry stands when each is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/sample/sample.h"

namespace {

using namespace services::sample;
using soap::Direction;

// Each test runs against the sample contract as freshly registered, so an item name that one test
// adds to the registry does not reach the next.
class Serializer : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied first, so that Initialize registers into bare registries whatever ran before in
        // the same process; an interface or class already registered would keep its earlier entry.
        soap::FreeRegistries();
        Initialize();
    }
    void TearDown() override {
        // The teardown mirrors SetUp in reverse: the contract is finalized while its registrations
        // still stand, and the registries are emptied after that.
        Finalize();
        soap::FreeRegistries();
        EXPECT_EQ(soap::DroppedCalls(), 0u);
    }
};

// The name goes in through AssignNome rather than into FNome, since the setters are what make an
// optional member count as stored and therefore be written.
std::unique_ptr<Pessoa> NewPessoa(std::string nome) {
    auto p = std::make_unique<Pessoa>();
    p->AssignNome(std::move(nome));
    return p;
}

// A full tree: a person with children and grandchildren, items with a null
// middle slot, every optional kind set.
std::unique_ptr<Pedido> FullPedido() {
    auto pedido = std::make_unique<Pedido>();
    // The accented letters are there for the encoding: in an ISO-8859-1 message each must become
    // one byte, which the document-style test looks for.
    auto cliente = NewPessoa("Açougue São João");
    ArrayOfPessoa filhos;
    auto filho = NewPessoa("Filho");
    ArrayOfPessoa netos;
    netos.push_back(NewPessoa("Neto 1"));
    netos.push_back(NewPessoa("Neto 2"));
    // The tree is built from the leaves up, because each move empties the local variable: filho
    // must receive its children before it is itself moved into filhos.
    filho->AssignFilhos(std::move(netos));
    filhos.push_back(std::move(filho));
    cliente->AssignFilhos(std::move(filhos));
    pedido->AssignCliente(std::move(cliente));
    // Zero, false and the empty string equal what an untouched member might hold, so they show
    // that presence is kept apart from the value: all three must be written and read back as
    // stored.
    pedido->AssignCodigo(0);
    pedido->AssignAtivo(false);
    pedido->AssignNome("");
    ArrayOfItem itens;
    itens.push_back(std::make_unique<Item>());
    itens.back()->FQuantidade = 3;
    // The characters <, > and & are markup in XML, so this text comes back unchanged only if the
    // writer escapes it and the reader undoes that.
    itens.back()->AssignDescricao("Picanha <1kg> & cia");
    // The empty slot must keep its place as a nil item; if it were skipped, the array would read
    // back with two items and the third would move to index 1.
    itens.push_back(nullptr);
    itens.push_back(std::make_unique<Item>());
    // This item gets no Descricao, so that reading can be checked for leaving an absent member
    // unset instead of storing an empty text.
    itens.back()->FQuantidade = -7;
    pedido->AssignItens(std::move(itens));
    pedido->AssignSituacao(Situacao::Poupanca);
    pedido->AssignExtra(rtl::Variant(42));
    pedido->AssignAnexo(std::make_shared<soap::IXMLDocument>("<nota xmlns=\"urn:n\"><n>1</n></nota>"));
    // Twenty digits before the point and two after are more than a double can hold, so the value
    // survives only if it is carried as decimal text.
    pedido->AssignValor(std::make_unique<soap::TXSDecimal>("12345678901234567890.01"));
    auto data = std::make_unique<soap::TXSDateTime>();
    data->XSToNative("2026-12-16T08:30:00-03:00");
    pedido->AssignData(std::move(data));
    pedido->AssignTags({"a", "b"});
    // A zero byte, 0xFF and a length that is not a multiple of three exercise the base64 path: 00
    // FF 5A encodes to AP9a, and the lone 10 to EA==.
    pedido->AssignArquivo({0x00, 0xFF, 'Z', 0x10});
    return pedido;
}

// Writes a request for Enviar with a serializer made for this call alone, so the text reflects the
// registry at this moment; the registry-change test relies on that.
std::string WriteEnviar(const Pedido& pedido, std::int32_t codigo) {
    soap::TSOAPSerializer s(info::ISample);
    const Pedido* p = &pedido;
    std::unique_ptr<Pedido> view;   // the request writer takes the object as a constant
    // The values stand in parameter order, pedido and then codigo. The lambda holds only a plain
    // pointer, which is enough because Write uses it before this function returns and the caller
    // keeps the object.
    soap::ValueWriter values[] = {[p](soap::ValueSink& sink) { sink.PutObject(p); }, soap::In(codigo)};
    return s.Write("Enviar", Direction::Request, values);
}

// The counterpart of WriteEnviar: the readers fill the local pointer and the caller's codigo, and
// ownership of the new tree passes to the caller. A refused message leaves as an ESOAPError, which
// the refusal tests catch.
std::unique_ptr<Pedido> ReadEnviar(const std::string& xml, std::int32_t& codigo) {
    soap::TSOAPSerializer s(info::ISample);
    std::unique_ptr<Pedido> pedido;
    soap::ValueReader values[] = {soap::Out(pedido), soap::Out(codigo)};
    s.Read("Enviar", Direction::Request, xml, values);
    return pedido;
}

// Equality is judged by writing the tree that was read and comparing the two texts. The member
// checks that follow catch what such a comparison cannot, such as a value lost on reading in a way
// that writes the same.
TEST_F(Serializer, DocumentStyleTreeReadsBackEqual) {
    auto pedido = FullPedido();
    std::string xml = WriteEnviar(*pedido, 5);
    std::int32_t codigo = 0;
    auto back = ReadEnviar(xml, codigo);
    ASSERT_TRUE(back);
    EXPECT_EQ(codigo, 5);
    EXPECT_EQ(WriteEnviar(*back, 5), xml);

    // What the specified flags say after reading.
    EXPECT_TRUE(back->HasCodigo());
    EXPECT_EQ(back->FCodigo, 0);
    EXPECT_TRUE(back->HasAtivo());
    EXPECT_TRUE(back->HasNome());
    EXPECT_EQ(back->FSituacao, Situacao::Poupanca);
    ASSERT_EQ(back->FItens.size(), 3u);
    EXPECT_EQ(back->FItens[1], nullptr);
    EXPECT_EQ(back->FItens[0]->FDescricao, "Picanha <1kg> & cia");
    EXPECT_EQ(back->FItens[2]->FQuantidade, -7);
    EXPECT_FALSE(back->FItens[2]->HasDescricao());
    // Follows the deepest path of the tree: Cliente, its first child Filho, then that child's
    // second child, so both nesting and order are checked.
    EXPECT_EQ(back->FCliente->FFilhos[0]->FFilhos[1]->FNome, "Neto 2");
    EXPECT_EQ(back->FExtra.AsInteger(), 42);
    EXPECT_EQ(back->FValor->NativeToXS(), "12345678901234567890.01");
    EXPECT_EQ(back->FData->NativeToXS(), "2026-12-16T08:30:00-03:00");
    ASSERT_TRUE(back->FAnexo);
    EXPECT_NE(back->FAnexo->XML().find("<n>1</n>"), std::string::npos);
    EXPECT_EQ(back->FTags, (ArrayOfstring{"a", "b"}));
    EXPECT_EQ(back->FArquivo, (StreamBody{0x00, 0xFF, 'Z', 0x10}));
    EXPECT_NE(xml.find(">AP9aEA==</"), std::string::npos);   // a byte stream travels as base64

    // ISO-8859-1 as registered: accented letters are single bytes.
    EXPECT_NE(xml.find("encoding=\"ISO-8859-1\""), std::string::npos);
    EXPECT_NE(xml.find("A\xE7ougue S\xE3o Jo\xE3o"), std::string::npos);
    // The literal is split because a hexadecimal escape takes in all the hex digits after it:
    // without the break, the letter a would be read as part of the escape.
    EXPECT_NE(xml.find("Poupan\xE7" "a"), std::string::npos);
}

// Covers three members that are stored but empty and two left unset. The null Cliente becomes a
// nil element, the empty Itens an empty element and Codigo a plain 0, while Nome and Ativo do not
// appear.
TEST_F(Serializer, SmallRequestText) {
    Pedido pedido;
    pedido.AssignCodigo(0);
    pedido.AssignItens({});
    // Assigned last yet expected first in the text: the writer follows the contract's member
    // order, not the order of assignment.
    pedido.AssignCliente(nullptr);
    std::string xml = WriteEnviar(pedido, 1);
    // Each namespace declared once, on the envelope.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:ns1=\"http://tempuri.org/\" xmlns:ns2=\"http://schemas.datacontract.org/2004/07/Sample\">"
        "<SOAP-ENV:Body><ns1:Enviar><ns1:pedido>"
        "<ns2:Cliente xsi:nil=\"true\"/><ns2:Codigo>0</ns2:Codigo><ns2:Itens/>"
        "</ns1:pedido><ns1:codigo>1</ns1:codigo></ns1:Enviar></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
    EXPECT_EQ(xml, expected);
    // The same request with its namespaces declared on the elements that
    // use them, as other writers send it.
    const std::string declaredOnElements =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<SOAP-ENV:Body><ns1:Enviar xmlns:ns1=\"http://tempuri.org/\"><ns1:pedido>"
        "<ns2:Cliente xmlns:ns2=\"http://schemas.datacontract.org/2004/07/Sample\" xsi:nil=\"true\"/>"
        "<ns3:Codigo xmlns:ns3=\"http://schemas.datacontract.org/2004/07/Sample\">0</ns3:Codigo>"
        "<ns4:Itens xmlns:ns4=\"http://schemas.datacontract.org/2004/07/Sample\"/>"
        "</ns1:pedido><ns1:codigo>1</ns1:codigo></ns1:Enviar></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";

    // Both texts must read to the same object, since a prefix is only a local name for its
    // namespace: ns2, ns3 and ns4 in the second text all stand for the one that the first calls
    // ns2.
    for (const std::string& text : {xml, declaredOnElements}) {
        // An empty array was assigned: it reads back as stored and empty.
        std::int32_t codigo = 0;
        auto back = ReadEnviar(text, codigo);
        EXPECT_EQ(codigo, 1);
        EXPECT_TRUE(back->HasItens());
        EXPECT_TRUE(back->FItens.empty());
        // A nil element counts as stored with a null value, unlike a missing one; losing that
        // difference would drop the Cliente element when the object is written again.
        EXPECT_TRUE(back->HasCliente());
        EXPECT_EQ(back->FCliente, nullptr);
        EXPECT_TRUE(back->HasCodigo());
        EXPECT_FALSE(back->HasNome());
        EXPECT_FALSE(back->HasAtivo());
        // Writing again gives the writer's own form for either input, so the declarations return
        // to the envelope however the message arrived.
        EXPECT_EQ(WriteEnviar(*back, codigo), expected);
    }
}

TEST_F(Serializer, ElementClassAndResponse) {
    soap::TSOAPSerializer s(info::ISample);
    Retorno retorno;
    auto elemento = std::make_unique<Pedido2>();   // the element class holds its complex type's members
    elemento->AssignNome("elemento");
    retorno.AssignObjeto(std::move(elemento));
    retorno.AssignStatus(true);
    const Retorno* r = &retorno;
    // The method's result is the only value of this response, so the array has one entry; the
    // writer names its element after the method, EnviarResult inside EnviarResponse.
    soap::ValueWriter out[] = {[r](soap::ValueSink& sink) { sink.PutObject(r); }};
    std::string xml = s.Write("Enviar", Direction::Response, out);
    EXPECT_NE(xml.find("<ns1:EnviarResponse"), std::string::npos);
    EXPECT_NE(xml.find("<ns1:EnviarResult>"), std::string::npos);
    std::unique_ptr<Retorno> back;
    soap::ValueReader in[] = {soap::Out(back)};
    s.Read("Enviar", Direction::Response, xml, in);
    // Both pointers are checked with ASSERT because the next lines dereference them; a failure
    // ends the test here.
    ASSERT_TRUE(back && back->FObjeto);
    EXPECT_EQ(back->FObjeto->FNome, "elemento");
    EXPECT_TRUE(back->FStatus);
}

// In the encoded style parameters and members have no prefix and carry their type in xsi:type, and
// arrays state item type and length. The test reads back the writer's own text first, then a
// response laid out as another writer might send it.
TEST_F(Serializer, RpcStyleWithReferences) {
    soap::TSOAPSerializer s(info::IRpc);
    auto pedido = FullPedido();
    std::int32_t total = 9;
    const Pedido* p = pedido.get();
    soap::ValueWriter request[] = {[p](soap::ValueSink& sink) { sink.PutObject(p); }, soap::In(total)};
    std::string xml = s.Write("Consulta", Direction::Request, request);
    EXPECT_NE(xml.find("SOAP-ENV:encodingStyle"), std::string::npos);
    // The declaration must come before the body, hence on the envelope. If it were missing, find
    // would return npos, the largest value, and the comparison would fail as well.
    EXPECT_LT(xml.find(" xmlns:ns2=\"http://schemas.datacontract.org/2004/07/Sample\""), xml.find("<SOAP-ENV:Body>"));
    EXPECT_NE(xml.find("<pedido xsi:type=\"ns2:Pedido\">"), std::string::npos);
    EXPECT_NE(xml.find("<total xsi:type=\"xsd:int\">9</total>"), std::string::npos);
    // The length counts the empty slot: two items and one null give Item[3].
    EXPECT_NE(xml.find("<Itens xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"ns2:Item[3]\"><item xsi:type=\"ns2:Item\">"),
              std::string::npos);
    EXPECT_NE(xml.find("<item xsi:nil=\"true\"/>"), std::string::npos);

    std::unique_ptr<Pedido> back;
    std::int32_t totalBack = 0;
    soap::ValueReader read[] = {soap::Out(back), soap::Out(totalBack)};
    s.Read("Consulta", Direction::Request, xml, read);
    EXPECT_EQ(totalBack, 9);
    ASSERT_TRUE(back);
    soap::ValueWriter again[] = {[&](soap::ValueSink& sink) { sink.PutObject(back.get()); }, soap::In(total)};
    EXPECT_EQ(s.Write("Consulta", Direction::Request, again), xml);

    // A response: the result, then the var and out parameters; the array
    // items reached through href.
    const std::string response =
        "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>"
        "<r:ConsultaResponse xmlns:r=\"urn:Sample-IRpc\"><return><item href=\"#1\"/><item href=\"#2\"/></return>"
        "<total>4</total><saida>ok</saida></r:ConsultaResponse>"
        "<multiRef id=\"1\"><Quantidade>1</Quantidade></multiRef>"
        "<multiRef id=\"2\"><Quantidade>2</Quantidade><Descricao>dois</Descricao></multiRef>"
        "</e:Body></e:Envelope>";
    // The response uses other prefixes than the writer's and has no xsi:type, so the reader must
    // go by the contract. Each item is an empty element whose href leads to a multiRef placed
    // after the call in the body.
    ArrayOfItem itens;
    std::string saida;
    soap::ValueReader parts[] = {soap::Out(itens), soap::Out(totalBack), soap::Out(saida)};
    s.Read("Consulta", Direction::Response, response, parts);
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[1]->FQuantidade, 2);
    EXPECT_EQ(itens[1]->FDescricao, "dois");
    // The variable still held 9 from the request, so 4 shows that the response's own value was
    // stored.
    EXPECT_EQ(totalBack, 4);
    EXPECT_EQ(saida, "ok");
}

TEST_F(Serializer, RequiredObjectWithoutValueIsRefused) {
    soap::TSOAPSerializer s(info::ISample);
    // Nothing is assigned, so the required member Dono has no object; the refusal must come from
    // the writer and name class and member.
    Obrigatorio o;
    const Obrigatorio* p = &o;
    soap::ValueWriter values[] = {[p](soap::ValueSink& sink) { sink.PutObject(p); }};
    try {
        s.Write("Validar", Direction::Request, values);
        FAIL() << "written without its required member";
    } catch (const soap::ESOAPError& e) {
        EXPECT_NE(e.Message.find("Obrigatorio.Dono"), std::string::npos) << e.Message;
    }
}

TEST_F(Serializer, ReaderRefusals) {
    auto wrap = [](const std::string& pedido) {
        return "<?xml version=\"1.0\"?>\n<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>\n<t:Enviar xmlns:t=\"http://tempuri.org/\">"
               "<t:pedido xmlns=\"http://schemas.datacontract.org/2004/07/Sample\">\n" +
               pedido + "\n</t:pedido><t:codigo>1</t:codigo></t:Enviar></e:Body></e:Envelope>";
    };
    struct Case {
        const char* What;
        std::string Xml;
        const char* Message;
    };
    const Case cases[] = {
        {"document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE e [<!ENTITY x \"y\">]>" + wrap("<Nome>&x;</Nome>").substr(22),
         "document type declaration (line 2)"},
        {"malformed", wrap("<Nome>sem fim</pedido>"), "not well-formed"},
        {"unknown enumeration text", wrap("<Situacao>Desconhecida</Situacao>"), "<Situacao> at line 4"},
        {"wrongly cased enumeration text", wrap("<Situacao>poupança</Situacao>"), "is not a value of Situacao"},
        {"number out of range", wrap("<Codigo>2147483648</Codigo>"), "out of range for int"},
        {"not a number", wrap("<Codigo>12a</Codigo>"), "<Codigo> at line 4"},
        {"malformed date-time", wrap("<Data>2026-02-30T00:00:00</Data>"), "<Data> at line 4"},
        {"malformed decimal", wrap("<Valor>1,5</Valor>"), "<Valor> at line 4"},
        {"byte stream that is not base64", wrap("<Arquivo>AP9*</Arquivo>"), "not valid base64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::int32_t codigo = 0;
        try {
            ReadEnviar(c.Xml, codigo);
            ADD_FAILURE() << "read without complaint";
        } catch (const soap::ESOAPError& e) {
            // Only a part of the message is compared, enough to tell this refusal from another
            // that would also throw.
            EXPECT_NE(e.Message.find(c.Message), std::string::npos) << e.Message;
        }
    }

    // References, in the encoded messages that have them.
    auto rpc = [](const std::string& pedido, const std::string& targets) {
        // The targets stand beside the call in the body, as independent elements, so a reference
        // has to be looked up across the body and not only within the call.
        return "<?xml version=\"1.0\"?>\n<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
               "<r:Consulta xmlns:r=\"urn:Sample-IRpc\"><pedido>" +
               pedido + "</pedido><total>1</total></r:Consulta>" + targets + "</e:Body></e:Envelope>";
    };
    // The two loops differ. In the cyclic case the references chase each other, #1 to #2 and back,
    // and no content is ever reached; in the last, the item points to the Cliente that is still
    // being read and would have to contain itself.
    const Case references[] = {
        {"missing reference", rpc("<Cliente href=\"#9\"/>", ""), "has no target"},
        {"cyclic reference", rpc("<Cliente href=\"#1\"/>", "<x id=\"1\" href=\"#2\"/><y id=\"2\" href=\"#1\"/>"),
         "cyclic"},
        {"object that holds itself", rpc("<Cliente id=\"1\"><Filhos><item href=\"#1\"/></Filhos></Cliente>", ""),
         "refers to itself"},
    };
    // One serializer serves all the cases, so it must also remain usable after a read that threw.
    soap::TSOAPSerializer s(info::IRpc);
    for (const Case& c : references) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<Pedido> pedido;
        std::int32_t total = 0;
        soap::ValueReader read[] = {soap::Out(pedido), soap::Out(total)};
        try {
            s.Read("Consulta", Direction::Request, c.Xml, read);
            ADD_FAILURE() << "read without complaint";
        } catch (const soap::ESOAPError& e) {
            EXPECT_NE(e.Message.find(c.Message), std::string::npos) << e.Message;
        }
    }
}

// Each value is read by its XML Schema type's lexical rules: white space
// around a value of any type but text collapses away, and exactly the
// type's lexical forms are values (the variant carries double and long).
TEST_F(Serializer, ValuesFollowXmlSchemaLexicalRules) {
    // The codigo is padded with blanks and line breaks here, so each message read also checks that
    // white space around a number collapses. The prefix d lets a member name a schema type.
    auto wrap = [](const std::string& pedido) {
        return "<?xml version=\"1.0\"?>\n<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:d=\"http://www.w3.org/2001/XMLSchema\">"
               "<e:Body><t:Enviar xmlns:t=\"http://tempuri.org/\"><t:pedido xmlns=\"http://schemas.datacontract.org/2004/07/Sample\">" +
               pedido + "</t:pedido><t:codigo>\n  200\n</t:codigo></t:Enviar></e:Body></e:Envelope>";
    };
    auto read = [&](const std::string& members) {
        std::int32_t codigo = 0;
        auto pedido = ReadEnviar(wrap(members), codigo);
        EXPECT_EQ(codigo, 200);
        return pedido;
    };
    // Extra is a variant, so its xsi:type decides by which type's rules the text is read; the same
    // member can thus test double and long.
    auto extra = [](const char* type, const char* text) {
        return "<Extra i:type=\"d:" + std::string(type) + "\">" + text + "</Extra>";
    };
    struct Good {
        std::string Members;
        std::function<void(const Pedido&)> Check;
    };
    // Among the edges: 12.50 keeps its final zero, +14:00 is the largest offset accepted, and
    // -9000000000 does not fit in 32 bits. NaN is tested with isnan because it does not equal
    // itself.
    const Good good[] = {
        {"<Codigo>\n  +17\t</Codigo>", [](const Pedido& p) { EXPECT_EQ(p.FCodigo, 17); }},
        {"<Ativo> true </Ativo>", [](const Pedido& p) { EXPECT_TRUE(p.FAtivo); }},
        {"<Ativo>\r\n0\r\n</Ativo>", [](const Pedido& p) { EXPECT_FALSE(p.FAtivo); }},
        {"<Valor> 12.50 </Valor>", [](const Pedido& p) { EXPECT_EQ(p.FValor->NativeToXS(), "12.50"); }},
        {"<Data>\n 2026-12-16T08:30:00Z \n</Data>",
         [](const Pedido& p) { EXPECT_EQ(p.FData->NativeToXS(), "2026-12-16T08:30:00Z"); }},
        {"<Data>2026-12-16T08:30:00+14:00</Data>",
         [](const Pedido& p) { EXPECT_EQ(p.FData->NativeToXS(), "2026-12-16T08:30:00+14:00"); }},
        {extra("double", " -27.5 "), [](const Pedido& p) { EXPECT_EQ(p.FExtra.AsFloat(), -27.5); }},
        {extra("double", "+1.5"), [](const Pedido& p) { EXPECT_EQ(p.FExtra.AsFloat(), 1.5); }},
        {extra("double", "1.25E-2"), [](const Pedido& p) { EXPECT_EQ(p.FExtra.AsFloat(), 0.0125); }},
        {extra("double", ".5"), [](const Pedido& p) { EXPECT_EQ(p.FExtra.AsFloat(), 0.5); }},
        {extra("double", " INF "), [](const Pedido& p) { EXPECT_EQ(p.FExtra.AsFloat(), HUGE_VAL); }},
        {extra("double", "-INF"), [](const Pedido& p) { EXPECT_EQ(p.FExtra.AsFloat(), -HUGE_VAL); }},
        {extra("double", "NaN"), [](const Pedido& p) { EXPECT_TRUE(std::isnan(p.FExtra.AsFloat())); }},
        {extra("long", " -9000000000 "), [](const Pedido& p) { EXPECT_EQ(p.FExtra.AsInt64(), -9000000000LL); }},
        // Text keeps its blanks.
        {"<Nome> a b </Nome>", [](const Pedido& p) { EXPECT_EQ(p.FNome, " a b "); }},
    };
    for (const Good& g : good) {
        SCOPED_TRACE(g.Members);
        try {
            auto pedido = read(g.Members);
            ASSERT_TRUE(pedido);
            g.Check(*pedido);
        } catch (const soap::ESOAPError& e) {
            ADD_FAILURE() << e.Message;
        }
    }
    // Several of these are forms that C's own number parsing takes, such as inf, nan, Infinity and
    // 0x1p3, so a reader that merely passed the text on would accept them. The last value is one
    // above the largest long, 9223372036854775807.
    const std::string bad[] = {
        "<Codigo>+-5</Codigo>", "<Codigo>1 2</Codigo>", "<Codigo>0x10</Codigo>", "<Codigo>+</Codigo>",
        "<Codigo>5.0</Codigo>", "<Ativo>yes</Ativo>", "<Ativo>True</Ativo>", "<Valor>1 000</Valor>",
        "<Data>2026-12-16T08:30:00+14:30</Data>", "<Data>2026-12-16 T08:30:00</Data>",
        extra("double", "inf"), extra("double", "Infinity"), extra("double", "+INF"), extra("double", "nan"),
        extra("double", "1e"), extra("double", "."), extra("double", "1.5 e3"), extra("double", "0x1p3"),
        extra("long", "+-5"), extra("long", "9223372036854775808"),
    };
    for (const std::string& members : bad) {
        SCOPED_TRACE(members);
        std::int32_t codigo = 0;
        EXPECT_THROW(ReadEnviar(wrap(members), codigo), soap::ESOAPError);
    }
}

// A document held in a message keeps the namespaces its ancestors in the
// message declare: a prefix declared on the envelope, used in names and in
// attribute values, and the default namespace of the member's element.
TEST_F(Serializer, KeptDocumentDeclaresTheNamespacesInScope) {
    const std::string xs = "http://www.w3.org/2001/XMLSchema";
    const std::string sample = "http://schemas.datacontract.org/2004/07/Sample";
    // Returns the text of the kept document, taken out of a message where e and xs are declared on
    // the envelope and the default namespace on pedido.
    auto read = [&](const std::string& anexo) {
        const std::string xml =
            "<?xml version=\"1.0\"?>\n<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xs=\"" + xs +
            "\"><e:Body><t:Enviar xmlns:t=\"http://tempuri.org/\"><t:pedido xmlns=\"" + sample + "\"><Anexo>" + anexo +
            "</Anexo></t:pedido><t:codigo>1</t:codigo></t:Enviar></e:Body></e:Envelope>";
        std::int32_t codigo = 0;
        auto pedido = ReadEnviar(xml, codigo);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda that
        // returns a string; on failure the empty text makes the caller's searches fail too.
        EXPECT_TRUE(pedido && pedido->FAnexo);
        return pedido && pedido->FAnexo ? pedido->FAnexo->XML() : std::string();
    };
    // The prefix also occurs inside an attribute value, xs:string, where it means something only
    // while its declaration is at hand.
    const std::string schema = read("<xs:schema><xs:element name=\"a\" type=\"xs:string\"/></xs:schema>");
    EXPECT_NE(schema.find("xmlns:xs=\"" + xs + "\""), std::string::npos) << schema;
    EXPECT_EQ(schema.find("xmlns:e="), std::string::npos) << schema;   // shadowed by nothing, but unused: kept off
    const std::string nota = read("<nota><n>1</n></nota>");
    // The root has no prefix, so outside the message it would lose its namespace unless the
    // inherited default were written on it.
    EXPECT_NE(nota.find("<nota xmlns=\"" + sample + "\""), std::string::npos) << nota;
    // A declaration of the document's own stays as it is.
    const std::string own = read("<x:nota xmlns:x=\"urn:own\"/>");
    EXPECT_NE(own.find("xmlns:x=\"urn:own\""), std::string::npos) << own;
}

TEST_F(Serializer, DestructorFreesArraysThenObjectsInMemberOrder) {
    // Static, so that the hook's lambda can reach it without a capture; it therefore outlives the
    // test and is cleared before use.
    static std::vector<const soap::TRemotable*> freed;
    freed.clear();
    soap::TRemotable::DestroyHook = [](const soap::TRemotable* o) { freed.push_back(o); };
    auto pedido = std::make_unique<Pedido>();
    ArrayOfItem itens;
    itens.push_back(std::make_unique<Item>());
    itens.push_back(nullptr);
    itens.push_back(std::make_unique<Item>());
    // The addresses are taken before the moves. Moving a unique_ptr passes on the pointer and
    // leaves the object where it is, so they can still be compared with what the hook reports.
    const soap::TRemotable* first = itens[0].get();
    const soap::TRemotable* third = itens[2].get();
    pedido->AssignItens(std::move(itens));
    auto cliente = NewPessoa("c");
    const soap::TRemotable* pessoa = cliente.get();
    pedido->AssignCliente(std::move(cliente));
    // A second object replaces the first, which the setter frees.
    pedido->AssignCliente(NewPessoa("d"));
    const soap::TRemotable* second = pedido->FCliente.get();
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0], pessoa);
    auto doc = std::make_shared<soap::IXMLDocument>("<a/>");
    pedido->AssignAnexo(doc);
    const soap::TRemotable* self = pedido.get();
    pedido.reset();
    // The hook is shared by all remotable objects, so it is removed before anything else is
    // destroyed; otherwise later objects would be added to the list.
    soap::TRemotable::DestroyHook = nullptr;
    // The replaced Cliente comes first, freed by the setter. Then reset frees the items in index
    // order, the null slot leaving no entry, next the current Cliente, although that member
    // precedes Itens in messages, and the Pedido last.
    const std::vector<const soap::TRemotable*> order = {pessoa, first, third, second, self};
    EXPECT_EQ(freed, order);
    // The message shared the document and did not own it alone: its share is gone with it, and the
    // local pointer is the one left.
    EXPECT_EQ(doc.use_count(), 1);   // the document outlives the message
    EXPECT_EQ(doc->XML(), "<a/>");
}

}  // namespace

// A message is named as the registry stands when it is written or read: an
// item name registered after a first message names the items of the next
// (and the reader expects it), and registries made afresh name them as at
// first.
TEST_F(Serializer, MessagesFollowTheRegistryAsItChanges) {
    auto pedido = FullPedido();
    const std::string first = WriteEnviar(*pedido, 5);
    std::int32_t codigo = 0;
    ASSERT_TRUE(ReadEnviar(first, codigo));
    // Makes sure the items bear their original name to begin with, or the later check that this
    // name is gone would prove nothing. The colon and bracket keep the search from matching Itens.
    ASSERT_NE(first.find(":Item>"), std::string::npos);

    // Adds an item name for the Itens member while the contract is in use; anything the serializer
    // remembered from the first message must give way to it.
    soap::RemTypeRegistry().RegisterExternalPropName(info::Pedido, "Itens",
                                                     soap::FormatOptions({{"ArrayItemName", "Linha"}}));
    const std::string renamed = WriteEnviar(*pedido, 5);
    EXPECT_EQ(renamed.find(":Item>"), std::string::npos);
    EXPECT_NE(renamed.find(":Linha>"), std::string::npos);
    EXPECT_TRUE(ReadEnviar(renamed, codigo));
    // The reader follows the same change, so the earlier text, whose items are still called Item,
    // is no longer accepted.
    EXPECT_THROW(ReadEnviar(first, codigo), soap::ESOAPError);

    // Emptying the registries discards the added name and Initialize registers the contract anew,
    // so the first text must come out again unchanged and be readable.
    Finalize();
    soap::FreeRegistries();
    Initialize();
    EXPECT_EQ(WriteEnviar(*pedido, 5), first);
    EXPECT_TRUE(ReadEnviar(first, codigo));
}
