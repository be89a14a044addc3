// Hostile and faulty messages: each is refused with an error that names
// what is wrong, in a child process whose address space is bounded (a
// reader that builds a message's objects without end dies there of
// std::bad_alloc instead of answering). Then what a refused message leaves
// behind (nothing), and the writer's refusal of text XML cannot carry.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <vector>

#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/sample/sample.h"

namespace {

using namespace services::sample;
using soap::Direction;

// Empties the registries on both sides of the sample's Initialize and Finalize, so a test does not
// depend on what another test registered before it in the same process.
class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        soap::FreeRegistries();
        Initialize();
    }
    void TearDown() override {
        Finalize();
        soap::FreeRegistries();
    }
};

const std::string kHead = "<?xml version=\"1.0\"?>\n";
const std::string kEnv = "http://schemas.xmlsoap.org/soap/envelope/";
// Literal makes this the default namespace inside pedido, so members written there without a
// prefix belong to it.
const std::string kSample = "http://schemas.datacontract.org/2004/07/Sample";

// A document-style request of Enviar around the members of its pedido.
std::string Literal(const std::string& pedido, const std::string& codigo = "<t:codigo>1</t:codigo>") {
    // The operation and its parts are in the namespace of prefix t, the members of pedido in the
    // default one. The default is declared on t:pedido itself, so an unprefixed element placed
    // outside it is in no namespace. Passing another codigo breaks the second part alone, and an
    // empty one leaves it out.
    return kHead + "<e:Envelope xmlns:e=\"" + kEnv + "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" +
           "<e:Body><t:Enviar xmlns:t=\"http://tempuri.org/\"><t:pedido xmlns=\"" + kSample + "\">" + pedido +
           "</t:pedido>" + codigo + "</t:Enviar></e:Body></e:Envelope>";
}

// An encoded request of Consulta: the pedido's members, then the targets of
// its references beside the operation's element.
std::string Encoded(const std::string& pedido, const std::string& targets) {
    return kHead + "<e:Envelope xmlns:e=\"" + kEnv + "\"><e:Body><r:Consulta xmlns:r=\"urn:Sample-IRpc\"><pedido>" +
           pedido + "</pedido><total>1</total></r:Consulta>" + targets + "</e:Body></e:Envelope>";
}

// Ten references a level, six levels: a million people from a few KB. In
// the literal message each level holds one person with an id and nine
// references to it; in the encoded one the targets stand beside the
// operation, as encoded messages place them.
std::string FanOut(bool encoded) {
    // Built from the innermost level outwards, each round wrapping the people made so far. One
    // person and nine references make ten a level, so six levels stand for 10^6 leaves if the
    // references are followed.
    if (!encoded) {
        std::string inner = "<Nome>folha</Nome>";
        for (int level = 6; level >= 1; --level) {
            std::string id = "p" + std::to_string(level);
            std::string items = "<Pessoa id=\"" + id + "\">" + inner + "</Pessoa>";
            for (int i = 0; i < 9; ++i) items += "<Pessoa href=\"#" + id + "\"/>";
            inner = "<Filhos>" + items + "</Filhos>";
        }
        return Literal("<Cliente>" + inner + "</Cliente>");
    }
    std::string targets;
    // Level n refers ten times to level n + 1, so p2 is reached 10 times, p3 100 times and p7
    // 1,000,000 times.
    for (int level = 1; level <= 6; ++level) {
        std::string items;
        for (int i = 0; i < 10; ++i) items += "<item href=\"#p" + std::to_string(level + 1) + "\"/>";
        targets += "<p id=\"p" + std::to_string(level) + "\"><Filhos>" + items + "</Filhos></p>";
    }
    // The last level refers to p7, so this empty leaf has to exist for every reference to have a
    // target.
    targets += "<p id=\"p7\"/>";
    return Encoded("<Cliente href=\"#p1\"/>", targets);
}

// One text of 100 KB repeated by two thousand references.
std::string TextFanOut() {
    std::string items;
    // Followed, the references would make 2000 x 100,000 bytes, 200 MB, from a message of under
    // 140 KB. The text alone is far below the limit on a single text, so it is the repetition that
    // must be refused.
    for (int i = 0; i < 2000; ++i) items += "<item href=\"#s\"/>";
    return Encoded("<Tags>" + items + "</Tags>", "<s id=\"s\">" + std::string(100000, 'x') + "</s>");
}

// A literal client with Count children, each an empty person.
std::string ManyPeople(std::size_t count) {
    std::string people;
    // Nine is the length of one empty Pessoa element. The message makes two objects more than
    // count, the pedido and its client.
    people.reserve(count * 9);
    for (std::size_t i = 0; i < count; ++i) people += "<Pessoa/>";
    return Literal("<Cliente><Filhos>" + people + "</Filhos></Cliente>");
}

// One member element carrying Count attributes, or Count namespace
// declarations.
std::string WideElement(std::size_t count, bool declarations) {
    std::string attributes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // The number keeps the names distinct, since an attribute or a prefix declared twice on
        // one element would already be refused as not well-formed.
        attributes += declarations ? " xmlns:p" + n + "=\"urn:" + n + "\"" : " a" + n + "=\"\"";
    }
    return Literal("<Nome" + attributes + ">x</Nome>");
}

// Levels nested elements inside a value, each declaring Each namespaces.
std::string DeclaredDeep(int levels, int each) {
    // With 40 levels of 30 declarations, 1200 are in scope at the innermost element. Each element
    // stays under the limit of 64 of its own and the nesting under that of 256 levels, so only the
    // limit on declarations in scope can refuse it.
    std::string open, close;
    for (int l = 0; l < levels; ++l) {
        open += "<a";
        // The prefixes are the same at every level but bound to another name, so a level hides the
        // declarations around it while they remain in scope for the elements that made them.
        for (int i = 0; i < each; ++i) open += " xmlns:p" + std::to_string(i) + "=\"urn:" + std::to_string(l) + "\"";
        open += ">";
        close += "</a>";
    }
    return Literal("<Nome>" + open + close + "</Nome>");
}

// The client reached through a chain of Hops references.
std::string Chain(std::size_t hops) {
    std::string targets;
    // Every target but the last holds only a reference to the next: three hops give c1 to c2 to
    // c3, and c3 carries the name. With one hop the loop adds nothing and the client refers
    // straight to the person.
    for (std::size_t i = 1; i < hops; ++i) {
        targets += "<p id=\"c" + std::to_string(i) + "\" href=\"#c" + std::to_string(i + 1) + "\"/>";
    }
    targets += "<p id=\"c" + std::to_string(hops) + "\"><Nome>fim</Nome></p>";
    return Encoded("<Cliente href=\"#c1\"/>", targets);
}

// One level is one object but two elements. A hundred levels are therefore 200 elements and a few
// around them, still within the parser's 256, so it is the limit of 64 nested objects that
// answers.
std::string Nested(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += "<Filhos><Pessoa>";
        // The closing tags differ, but each level adds the same pair, inner tag first, so the
        // whole closes in the right order.
        close = "</Pessoa></Filhos>" + close;
    }
    return Literal("<Cliente>" + open + close + "</Cliente>");
}

// The elements stand inside a value, where none belongs, but the parser gives up at 256 levels and
// its error is the one expected.
std::string Deep(int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return Literal("<Nome>" + open + close + "</Nome>");
}

// Text of 104,857,600 bytes, over ten times the limit on one text. It is built at the first call
// and kept until the process ends.
const std::string& HugeText() {
    static const std::string xml = Literal("<Nome>" + std::string(100u << 20, 'x') + "</Nome>");
    return xml;
}

// Entity a is ten letters and each of b to j is ten of the one before: b stands for 100 letters, c
// for 1000, and j for 10^10. The document itself stays tiny, because the one member only names j.
std::string BillionLaughs() {
    std::string dtd = "<!DOCTYPE e:Envelope [<!ENTITY a \"aaaaaaaaaa\">";
    for (int i = 1; i < 10; ++i) {
        std::string prev(1, static_cast<char>('a' + i - 1));
        dtd += "<!ENTITY " + std::string(1, static_cast<char>('a' + i)) + " \"" + [&] {
            std::string ten;
            for (int k = 0; k < 10; ++k) ten += "&" + prev + ";";
            return ten;
        }() + "\">";
    }
    dtd += "]>\n";
    std::string xml = Literal("<Nome>&j;</Nome>");
    // A document type may stand only between the XML declaration and the root element, so the head
    // is cut from the finished message and written again before it.
    return kHead + dtd + xml.substr(kHead.size());
}

// Reads a message of a pedido and a number (Enviar's or Consulta's).
void ReadPedido(const soap::InterfaceInfo& iface, const char* operation, const std::string& xml) {
    soap::TSOAPSerializer s(iface);
    std::unique_ptr<Pedido> pedido;
    std::int32_t number = 0;
    // The readers stand in the order of the operation's parts, pedido first and then the number.
    // What is read is dropped on return; callers look only at whether an error was raised.
    soap::ValueReader values[] = {soap::Out(pedido), soap::Out(number)};
    s.Read(operation, Direction::Request, xml, values);
}

void ReadLiteral(const std::string& xml) { ReadPedido(info::ISample, "Enviar", xml); }
void ReadEncoded(const std::string& xml) { ReadPedido(info::IRpc, "Consulta", xml); }

// A read that runs out of memory: the number part's reader takes its value,
// then asks for more memory than the process may have.
void ReadHungry(const std::string& xml) {
    soap::TSOAPSerializer s(info::ISample);
    std::unique_ptr<Pedido> pedido;
    soap::ValueReader values[] = {soap::Out(pedido), [](soap::ValueSource& source) -> std::function<void()> {
                                      source.TakeInt();
                                      // 2^42 bytes is 4 TiB, far past the bound set on the child,
                                      // so the vector throws std::bad_alloc in the middle of Read,
                                      // which has to turn it into its own error. The shift is made
                                      // on a size_t because an int is too narrow for it.
                                      std::vector<char> huge(std::size_t{1} << 42);
                                      return [] {};
                                  }};
    s.Read("Enviar", Direction::Request, xml, values);
}

void ReadObligation(const std::string& xml) {
    soap::TSOAPSerializer s(info::ISample);
    std::unique_ptr<Obrigatorio> o;
    soap::ValueReader values[] = {soap::Out(o)};
    s.Read("Validar", Direction::Request, xml, values);
}

// A bare element with no envelope around it, read as an object of class Pessoa whatever its name,
// which makes a Pedido element the wrong one.
void ReadElement(const std::string& xml) { soap::TSOAPSerializer::XMLToObject(info::Pessoa, xml); }

std::size_t AddressSpace() {
    // The first field of statm is the size of the process in pages; times the page size it gives
    // bytes, the unit of RLIMIT_AS. With pages of 4096 bytes, 5000 pages are 20,480,000 bytes. If
    // the file cannot be read the result is zero.
    std::ifstream in("/proc/self/statm");
    std::size_t pages = 0;
    in >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// One message, the function that reads it and the text its error must contain. Error may be a part
// of the whole message, so a case can leave out details such as the wording that follows.
struct Case {
    const char* What;
    // A function rather than a text, so a message is built when its turn comes and freed after it;
    // the table never holds all the large ones at once.
    std::function<std::string()> Message;
    void (*Read)(const std::string&);
    std::string Error;
};

// The fast style forks without starting the program again, so the child finds the registries SetUp
// filled and the message already built. The parent prepares each case, the child reads it under
// the memory limit, and the exit code carries the verdict back.
TEST_F(Hostile, EachMessageIsRefusedWithinBoundedMemory) {
    ::testing::GTEST_FLAG(death_test_style) = "fast";
    const std::string envelopeIn = "<e:Envelope xmlns:e=\"urn:not-soap\"><e:Body/></e:Envelope>";
    const Case cases[] = {
        {"fan-out of references in a literal message", [] { return FanOut(false); }, ReadLiteral,
         "a multi-reference (href/id) in a literal message"},
        {"fan-out of references in an encoded message", [] { return FanOut(true); }, ReadEncoded,
         "the message makes more than 100000 objects (the limit soap::MaxMessageObjects)"},
        {"a text repeated by references", TextFanOut, ReadEncoded,
         "the message's references repeat more text than the message holds"},
        {"document type with nested entities", BillionLaughs, ReadLiteral, "carries a document type declaration"},
        {"entity without a document type", [] { return Literal("<Nome>&x;</Nome>"); }, ReadLiteral,
         "not well-formed XML (line 2: Entity 'x' not defined)"},
        {"10,000 elements deep", [] { return Deep(10000); }, ReadLiteral,
         "not well-formed XML (line 2: Excessive depth in document: 256 levels)"},
        {"objects nested 100 deep", [] { return Nested(100); }, ReadLiteral, "objects nested deeper than 64"},
        {"100 MB of text", [] { return HugeText(); }, ReadLiteral, "a text longer than 10000000 bytes"},
        {"envelope in another namespace", [=] { return kHead + envelopeIn; }, ReadLiteral,
         "element <Envelope> at line 2 in namespace \"urn:not-soap\", expected <Envelope> in namespace \"" + kEnv + "\""},
        {"operation in another namespace",
         [] {
             // Replaces the 19 characters of the namespace where prefix t is declared. The
             // operation and its parts all change namespace together, and the operation is the
             // first to be met.
             std::string xml = Literal("");
             return xml.replace(xml.find("http://tempuri.org/"), 19, "urn:evil");
         },
         ReadLiteral, "element <Enviar> at line 2 in namespace \"urn:evil\", expected <Enviar> in namespace \"http://tempuri.org/\""},
        {"member in another namespace", [] { return Literal("<Nome xmlns=\"urn:evil\">x</Nome>"); }, ReadLiteral,
         "element <Nome> at line 2 in namespace \"urn:evil\", expected in namespace \"" + kSample + "\" (Pedido.Nome)"},
        {"part without its namespace", [] { return Literal("", "<codigo>1</codigo>"); }, ReadLiteral,
         "element <codigo> at line 2 in no namespace, expected in namespace \"http://tempuri.org/\" (Enviar.codigo)"},
        {"element of another class", [] { return "<Pedido xmlns=\"" + kSample + "\"/>"; }, ReadElement,
         "element <Pedido> at line 1 in namespace \"" + kSample + "\", expected <Pessoa>"},
        {"unknown member", [] { return Literal("<Apelido>x</Apelido>"); }, ReadLiteral,
         "element <Apelido> at line 2 in namespace \"" + kSample + "\" is not a member of Pedido"},
        {"unknown element beside the operation", [] {
             // Placed after the operation's element and outside t:pedido, where no default
             // namespace is declared, so the error speaks of no namespace.
             std::string xml = Literal("");
             return xml.insert(xml.find("</e:Body>"), "<Extra/>");
         },
         ReadLiteral, "element <Extra> at line 2 in no namespace beside <Enviar> in the SOAP body"},
        {"list item of another name", [] { return Literal("<Itens><Pessoa/></Itens>"); }, ReadLiteral,
         "element <Pessoa> at line 2 in namespace \"" + kSample + "\", expected <Item>"},
        {"element inside a value", [] { return Literal("<Nome><b>x</b></Nome>"); }, ReadLiteral,
         "element <b> at line 2 in namespace \"" + kSample + "\" where Pedido.Nome holds a value"},
        {"member twice", [] { return Literal("<Nome>a</Nome><Nome>b</Nome>"); }, ReadLiteral, "Pedido.Nome appears twice"},
        {"missing required member", [] { return Literal("<Itens><Item><Descricao>sem quantidade</Descricao></Item></Itens>"); },
         ReadLiteral, "element <Item> at line 2: Item.Quantidade is required and missing"},
        {"missing required object",
         [] {
             // Written out here because Literal wraps its content in Enviar, while this message
             // needs Validar. The object is present but empty, so what is missing is its required
             // member and not the part.
             return kHead + "<e:Envelope xmlns:e=\"" + kEnv + "\"><e:Body><t:Validar xmlns:t=\"http://tempuri.org/\">"
                    "<t:obrigatorio/></t:Validar></e:Body></e:Envelope>";
         },
         ReadObligation, "Obrigatorio.Dono is required and missing"},
        {"missing part", [] { return Literal("", ""); }, ReadLiteral, "Enviar.codigo is required and missing"},
        {"nil where none may be",
         [] { return Literal("<Itens><Item><Quantidade xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"true\"/></Item></Itens>"); },
         ReadLiteral, "Item.Quantidade may not be nil"},
        {"wrong enumeration text", [] { return Literal("<Situacao>Cancelado</Situacao>"); }, ReadLiteral,
         "\"Cancelado\" is not a value of Situacao"},
        {"invalid UTF-8", [] { return Literal("<Nome>S\xC3\x28o</Nome>"); }, ReadLiteral,
         "not well-formed XML (line 2: Input is not proper UTF-8"},
        {"150,000 objects in a literal message", [] { return ManyPeople(150000); }, ReadLiteral,
         "element <Pessoa> at line 2: the message makes more than 100000 objects"},
        {"memory runs out while reading", [] { return Literal("<Nome>x</Nome>"); }, ReadHungry,
         "element <codigo> at line 2: the message needs more memory than there is to read it"},
        {"20,000 attributes on one element", [] { return WideElement(20000, false); }, ReadLiteral,
         "element <Nome> at line 2 carries more than 64 attributes"},
        {"20,000 namespace declarations on one element", [] { return WideElement(20000, true); }, ReadLiteral,
         "element <Nome> at line 2 declares more than 64 namespaces"},
        {"namespace declarations piled up by nesting", [] { return DeclaredDeep(40, 30); }, ReadLiteral,
         "element <a> at line 2 has more than 1024 namespace declarations in scope"},
        {"a chain of 150,000 references", [] { return Chain(150000); }, ReadEncoded,
         "the message makes more than 100000 objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Built before the limit is set, so the memory spent on making the message does not count
        // against the reader.
        const std::string xml = c.Message();
        // The process as it stands, the message included, plus 512 MiB (536,870,912 bytes).
        // Measuring anew for each case keeps the allowance for reading the same whether the
        // message takes a few hundred bytes or 100 MB.
        const std::size_t bound = AddressSpace() + (512u << 20);
        // A lambda, because the comma inside the braces of limit would split the arguments of
        // EXPECT_EXIT if the body were written there.
        auto child = [&] {
            rlimit limit{bound, bound};
            setrlimit(RLIMIT_AS, &limit);
            // Stays 1 if the read returns, so a message accepted by mistake fails its case.
            int code = 1;
            try {
                c.Read(xml);
                std::cerr << "read without complaint";
            } catch (const soap::ESOAPError& e) {
                std::cerr << e.Message;
                // Zero needs both the right exception and the expected text in it. Another
                // exception, such as a std::bad_alloc that escapes the reader, ends in 2.
                code = e.Message.find(c.Error) != std::string::npos ? 0 : 1;
            } catch (const std::exception& e) {
                std::cerr << "not a clear error: " << e.what();
                code = 2;
            }
            std::cerr.flush();
            // Leaves at once, running no destructors and no exit handlers in the forked copy of
            // the test program. Streams are not flushed by it either, hence the flush before.
            std::_Exit(code);
        };
        // The empty pattern matches whatever the child printed, so the exit code alone decides;
        // the printed text serves to explain a failure.
        EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "")
            << "expected: " << c.Error;
    }
}

TEST_F(Hostile, ObjectLimitIsASetting) {
    EXPECT_EQ(soap::MaxMessageObjects(), soap::DefaultMaxMessageObjects);
    // Three people through references: within a limit of 4, past one of 3.
    const std::string xml = Encoded("<Cliente href=\"#a\"/>",
                                    "<p id=\"a\"><Filhos><item href=\"#b\"/><item href=\"#b\"/></Filhos></p>"
                                    "<p id=\"b\"><Nome>n</Nome></p>");
    // The pedido, person a and person b twice, once for each reference to it, make four objects.
    // With three the second b is one too many.
    soap::SetMaxMessageObjects(4);
    EXPECT_NO_THROW(ReadEncoded(xml));
    soap::SetMaxMessageObjects(3);
    EXPECT_THROW(ReadEncoded(xml), soap::ESOAPError);
    // Each hop of a chain of references counts: the pedido and three hops.
    const std::string chain = Chain(3);
    // The three hops lead to a single client, so a count of finished objects alone would be two
    // and pass under both limits. Refusal at three shows that the hops themselves are counted.
    soap::SetMaxMessageObjects(4);
    EXPECT_NO_THROW(ReadEncoded(chain));
    soap::SetMaxMessageObjects(3);
    EXPECT_THROW(ReadEncoded(chain), soap::ESOAPError);
    // A literal message counts its objects too: the pedido, its client and
    // two children.
    const std::string people = ManyPeople(2);
    soap::SetMaxMessageObjects(4);
    EXPECT_NO_THROW(ReadLiteral(people));
    soap::SetMaxMessageObjects(3);
    EXPECT_THROW(ReadLiteral(people), soap::ESOAPError);
    // The setting outlives the test, and later ones expect the default. The EXPECT checks above do
    // not leave the function when they fail, so this line is still reached.
    soap::SetMaxMessageObjects(soap::DefaultMaxMessageObjects);
}

TEST_F(Hostile, ARefusedMessageStoresNothing) {
    // The pedido reads well; the part after it does not.
    static int freed = 0;
    // The counter is static so that the hook, a lambda without captures, can reach it. It
    // therefore keeps its value between runs of the test in one process and is set back here.
    freed = 0;
    soap::TRemotable::DestroyHook = [](const soap::TRemotable*) { ++freed; };
    soap::TSOAPSerializer s(info::ISample);
    std::unique_ptr<Pedido> pedido;
    // A value that the message does not hold, so finding it afterwards proves that nothing was
    // written over it.
    std::int32_t codigo = 77;
    soap::ValueReader values[] = {soap::Out(pedido), soap::Out(codigo)};
    EXPECT_THROW(s.Read("Enviar", Direction::Request,
                        Literal("<Cliente><Nome>c</Nome></Cliente><Nome>n</Nome>", "<t:codigo>12a</t:codigo>"), values),
                 soap::ESOAPError);
    // The pedido was complete when 12a was refused, so a reader that stored each part as soon as
    // it was read would leave it set here.
    EXPECT_EQ(pedido, nullptr);
    EXPECT_EQ(codigo, 77);
    EXPECT_EQ(freed, 2);   // the pedido and its client, made and freed by the reader
    // Cleared before the next read, and before any later test frees objects that are not to be
    // counted.
    soap::TRemotable::DestroyHook = nullptr;

    // The same serializer and readers are used again, which shows that the refused message leaves
    // no state in them that spoils the next one.
    s.Read("Enviar", Direction::Request, Literal("<Nome>n</Nome>", "<t:codigo>5</t:codigo>"), values);
    ASSERT_TRUE(pedido);
    EXPECT_EQ(pedido->FNome, "n");
    EXPECT_EQ(codigo, 5);
}

// A peer may write the members of an object in another order than the
// contract lists them: each is read into its own member, the required ones
// checked whatever the order.
TEST_F(Hostile, MembersInAnyOrderAreRead) {
    soap::TSOAPSerializer s(info::ISample);
    std::unique_ptr<Pedido> pedido;
    std::int32_t number = 0;
    soap::ValueReader values[] = {soap::Out(pedido), soap::Out(number)};
    s.Read("Enviar", Direction::Request,
           Literal("<Nome>segundo</Nome><Itens><Item><Quantidade>2</Quantidade></Item></Itens><Codigo>7</Codigo>"
                   "<Ativo>true</Ativo>",
                   "<t:codigo>5</t:codigo>"),
           values);
    ASSERT_TRUE(pedido);
    EXPECT_EQ(pedido->FNome, "segundo");
    EXPECT_EQ(pedido->FCodigo, 7);
    EXPECT_TRUE(pedido->FAtivo);
    ASSERT_EQ(pedido->FItens.size(), 1u);
    // The part after the pedido still reaches its own variable, so the changed order inside the
    // object does not disturb the order of the parts.
    EXPECT_EQ(number, 5);
    // A member absent from the message must not be marked as given.
    EXPECT_FALSE(pedido->FCliente_Specified);
    // Out of order, a required member missing is still found missing.
    try {
        // The item lacks its Quantidade but more members of the pedido follow it, so the check has
        // to belong to the item and not to the end of the message.
        ReadLiteral(Literal("<Nome>x</Nome><Itens><Item><Descricao>d</Descricao></Item></Itens><Codigo>1</Codigo>"));
        ADD_FAILURE() << "read a message without Item.Quantidade";
    } catch (const soap::ESOAPError& e) {
        EXPECT_NE(e.Message.find("Item.Quantidade is required and missing"), std::string::npos) << e.Message;
    }
}

// One name in several classes and namespaces: each element is matched by
// its own name, namespace and class, however often the same name came
// before (also under another prefix of the same namespace).
TEST_F(Hostile, EachElementIsMatchedByItsOwnNameNamespaceAndClass) {
    // A second prefix for the namespace that is already the default, declared on the element that
    // uses it. A reader has to compare the namespace and not the prefix.
    const std::string other = " xmlns:s=\"" + kSample + "\"";
    soap::TSOAPSerializer s(info::ISample);
    std::unique_ptr<Pedido> pedido;
    std::int32_t number = 0;
    soap::ValueReader values[] = {soap::Out(pedido), soap::Out(number)};
    // Nome appears in a pedido, in its client and in the client's child, the last time under
    // prefix s; Quantidade appears in two items, the second time under s. A match remembered from
    // an earlier element must still hold for these and go to the right object.
    s.Read("Enviar", Direction::Request, Literal("<Nome>pedido</Nome><Cliente><Nome>cliente</Nome><Filhos><Pessoa><s:Nome" + other +
                                      ">neto</s:Nome></Pessoa></Filhos></Cliente><Itens><Item><Quantidade>1</Quantidade>"
                                      "</Item><Item><s:Quantidade" + other + ">2</s:Quantidade></Item></Itens>"),
           values);
    // Both pointers are followed below, so the test stops here if either is null.
    ASSERT_TRUE(pedido && pedido->FCliente);
    EXPECT_EQ(pedido->FNome, "pedido");
    EXPECT_EQ(pedido->FCliente->FNome, "cliente");
    ASSERT_EQ(pedido->FCliente->FFilhos.size(), 1u);
    EXPECT_EQ(pedido->FCliente->FFilhos[0]->FNome, "neto");
    ASSERT_EQ(pedido->FItens.size(), 2u);
    EXPECT_EQ(pedido->FItens[1]->FQuantidade, 2);
    // The same name in another namespace, after it was met in its own.
    const std::string misplaced[] = {
        "<Itens><Item><Quantidade>1</Quantidade></Item><Item><Quantidade xmlns=\"urn:other\">2</Quantidade></Item></Itens>",
        "<Cliente><Nome>b</Nome><Filhos><Pessoa><Nome xmlns=\"urn:other\">c</Nome></Pessoa></Filhos></Cliente>",
    };
    // In both messages the first use of the name is right and the second is in urn:other, so a
    // reader that remembered the name alone would accept it.
    for (const std::string& members : misplaced) {
        SCOPED_TRACE(members);
        try {
            ReadLiteral(Literal(members));
            ADD_FAILURE() << "read an element in another namespace";
        } catch (const soap::ESOAPError& e) {
            // The text sought ends before the name of the member, so one check serves both
            // Quantidade and Nome.
            EXPECT_NE(e.Message.find("in namespace \"urn:other\", expected in namespace \"" + kSample), std::string::npos)
                << e.Message;
        }
    }
}

TEST_F(Hostile, WriterRefusesTextXmlCannotCarryAndKeepsTheRest) {
    soap::TSOAPSerializer s(info::ISample);
    auto write = [&](const Pedido& p) {
        const Pedido* ptr = &p;
        std::int32_t codigo = 1;
        // The writer passes a bare pointer, so the pedido stays with the caller and may live on
        // the stack. It has to last only until Write returns.
        soap::ValueWriter values[] = {[ptr](soap::ValueSink& sink) { sink.PutObject(ptr); }, soap::In(codigo)};
        return s.Write("Enviar", Direction::Request, values);
    };
    struct Bad {
        const char* What;
        // A std::string because one of the texts holds a NUL, at which a plain character pointer
        // would seem to end.
        std::string Text;
        const char* Error;
    };
    // Positions are bytes counted from zero, so the cut sequence after fim is at byte 3. ED A0 80
    // decodes to U+D800 and is named as a character, while F4 90 80 80 would be U+110000 and is
    // reported as broken bytes. The literal of the control character is in two pieces because b is
    // a hexadecimal digit and would join the escape before it.
    const Bad bad[] = {
        {"control character", "a\x01" "b", "Pedido.Nome: the text holds the character U+0001 at byte 1"},
        {"NUL", std::string("a\0b", 3), "Pedido.Nome: the text holds the character U+0000 at byte 1"},
        {"broken sequence", "S\xC3\x28o", "Pedido.Nome: the text holds bytes that are not UTF-8 at byte 1"},
        {"cut sequence", "fim\xE2\x82", "bytes that are not UTF-8 at byte 3"},
        {"overlong form", "\xC0\xAF", "bytes that are not UTF-8 at byte 0"},
        {"surrogate", "\xED\xA0\x80", "the character U+D800 at byte 0"},
        {"non-character", "x\xEF\xBF\xBF", "the character U+FFFF at byte 1"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "bytes that are not UTF-8 at byte 0"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.What);
        // A new pedido for each text, so that Nome is the only member that can be refused.
        Pedido p;
        p.AssignNome(b.Text);
        try {
            write(p);
            ADD_FAILURE() << "written";
        } catch (const soap::ESOAPError& e) {
            EXPECT_NE(e.Message.find(b.Error), std::string::npos) << e.Message;
        }
    }
    Pedido v;
    // Text inside a Variant must pass the same check as a plain text member, and the error must
    // name the member that holds it.
    v.AssignExtra(rtl::Variant(std::string("\x1b[0m")));
    try {
        write(v);
        ADD_FAILURE() << "written";
    } catch (const soap::ESOAPError& e) {
        EXPECT_NE(e.Message.find("Pedido.Extra: the text holds the character U+001B"), std::string::npos) << e.Message;
    }

    // What XML can carry is written whole and read back unchanged, also
    // carriage returns (which a parser would otherwise turn into line feeds)
    // and characters the message's encoding lacks.
    for (const std::string& text : {std::string("tab\t lf\n cr\r crlf\r\n fim"), std::string("\xE2\x82\xAC \xF0\x9D\x84\x9E ]]> &<>\"'"),
                                   std::string("\xEF\xBF\xBD\xEE\x80\x80")}) {
        // The texts cover line ends, markup characters with the end mark of a CDATA section, a
        // character beyond U+FFFF, and the edges of what is allowed: U+FFFD, the last before the
        // non-characters U+FFFE and U+FFFF, and U+E000, the first after the surrogates.
        Pedido p;
        p.AssignNome(text);
        std::string xml = write(p);
        std::unique_ptr<Pedido> back;
        std::int32_t codigo = 0;
        soap::ValueReader values[] = {soap::Out(back), soap::Out(codigo)};
        s.Read("Enviar", Direction::Request, xml, values);
        ASSERT_TRUE(back);
        // Compared after a full round trip, so an escape that the writer makes and the reader does
        // not undo fails here; the message is printed to show which side went wrong.
        EXPECT_EQ(back->FNome, text) << xml;
    }
}

}  // namespace
