// The SOAP runtime's writer and reader against libxml2 writing and reading
// the same document: an answer of the load service holding about 10 MB of
// loads (every member of each load filled, objects two levels deep), and
// one of 1,000 loads with two members each (1,001 objects). The subject
// writes the answer's objects into a message and reads the message back
// into objects; the limit writes the same elements, attributes and texts
// with libxml2's text writer and parses what it wrote, visiting every
// element, checking its name and taking its text. Both run in this process,
// warm: the allocator keeps the memory it got between rounds.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <malloc.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/Pairs.h"
#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/Startup.h"
#include "services/loads/loads.h"
#include "tests/services/Filler.h"

namespace {

namespace L = services::loads;
using Answer = L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2;

std::string Write(const Answer& answer) {
    soap::TSOAPSerializer s(L::info::ICargas);
    const Answer* p = &answer;
    const soap::ValueWriter in[] = {[p](soap::ValueSink& sink) { sink.PutObject(p); }};
    return s.Write("BuscarCarga", soap::Direction::Response, in);
}

// An answer and its text.
struct Message {
    std::unique_ptr<Answer> answer;
    std::string text;
};

// Loads filled in every member, as many as make 10 MB of text.
Message Large() {
    services::InicializaServicos();
    Message m;
    for (std::size_t count = 16; m.text.size() < (10u << 20); count *= 2) {
        L::ArrayOfCargaIntegracao loads;
        for (std::size_t i = 0; i < count; ++i) {
            loads.emplace_back(static_cast<L::CargaIntegracao2*>(
                testing_services::Filler::Make(L::info::CargaIntegracao2, 1).release()));
        }
        m.answer = std::make_unique<Answer>();
        m.answer->AssignObjeto(std::move(loads));
        m.text = Write(*m.answer);
    }
    return m;
}

// 1,000 loads with their number and quotation protocol.
Message Thousand() {
    services::InicializaServicos();
    Message m;
    L::ArrayOfCargaIntegracao loads;
    for (int i = 0; i < 1000; ++i) {
        auto load = std::make_unique<L::CargaIntegracao2>();
        load->AssignNumeroCarga("C-" + std::to_string(i));
        load->AssignProtocoloCotacao(5000000000LL + i);
        loads.push_back(std::move(load));
    }
    m.answer = std::make_unique<Answer>();
    m.answer->AssignStatus(true);
    m.answer->AssignObjeto(std::move(loads));
    m.text = Write(*m.answer);
    return m;
}

// The document of a message as libxml2's text writer writes it again: each
// element's qualified name, its attributes (the namespace declarations
// among them) and its text, in document order.
struct Node {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attributes;
    std::string Text;
    std::vector<Node> Children;
    friend bool operator==(const Node&, const Node&) = default;
};

std::string Qualified(const xmlChar* prefix, const xmlChar* name) {
    const std::string local = reinterpret_cast<const char*>(name);
    return prefix ? reinterpret_cast<const char*>(prefix) + (":" + local) : local;
}

Node Tree(xmlNodePtr e) {
    Node n;
    n.Name = Qualified(e->ns ? e->ns->prefix : nullptr, e->name);
    for (xmlNsPtr d = e->nsDef; d; d = d->next)
        n.Attributes.emplace_back(Qualified(d->prefix ? BAD_CAST "xmlns" : nullptr, d->prefix ? d->prefix : BAD_CAST "xmlns"),
                                  reinterpret_cast<const char*>(d->href));
    for (xmlAttrPtr a = e->properties; a; a = a->next) {
        xmlChar* v = xmlNodeListGetString(e->doc, a->children, 1);
        n.Attributes.emplace_back(Qualified(a->ns ? a->ns->prefix : nullptr, a->name), reinterpret_cast<const char*>(v));
        xmlFree(v);
    }
    for (xmlNodePtr c = e->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) n.Children.push_back(Tree(c));
        else if (c->type == XML_TEXT_NODE) n.Text += reinterpret_cast<const char*>(c->content);
    }
    return n;
}

Node DocumentOf(const std::string& text) {
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) throw std::runtime_error("the message is not XML");
    Node root = Tree(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return root;
}

void WriteNode(xmlTextWriterPtr w, const Node& n) {
    xmlTextWriterStartElement(w, BAD_CAST n.Name.c_str());
    for (const auto& [name, value] : n.Attributes)
        xmlTextWriterWriteAttribute(w, BAD_CAST name.c_str(), BAD_CAST value.c_str());
    if (!n.Text.empty()) xmlTextWriterWriteString(w, BAD_CAST n.Text.c_str());
    for (const Node& c : n.Children) WriteNode(w, c);
    xmlTextWriterEndElement(w);
}

// What a reader of the document does at least: every element's name
// checked against the one expected there, every text taken.
std::size_t ReadNode(xmlNodePtr e, const Node& n) {
    const xmlChar* local = e->name;
    const std::size_t colon = n.Name.find(':');
    if (!xmlStrEqual(local, BAD_CAST n.Name.c_str() + (colon == std::string::npos ? 0 : colon + 1)))
        throw std::runtime_error("the document read is not the one written");
    std::size_t taken = 0;
    auto child = n.Children.begin();
    for (xmlNodePtr c = e->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            taken += ReadNode(c, *child++);
        } else if (c->type == XML_TEXT_NODE) {
            std::string text(reinterpret_cast<const char*>(c->content));
            benchmark::DoNotOptimize(text.data());
            taken += text.size();
        }
    }
    return taken;
}

// libxml2 writing the document and reading what it wrote.
std::string LibxmlRoundTrip(const Node& root) {
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlTextWriterPtr w = xmlNewTextWriterMemory(buffer, 0);
    xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr);
    WriteNode(w, root);
    xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) throw std::runtime_error("libxml2 cannot read what it wrote");
    benchmark::DoNotOptimize(ReadNode(xmlDocGetRootElement(doc), root));
    xmlFreeDoc(doc);
    return text;
}

// Rounds of writing and reading the answer against as many rounds of
// libxml2 writing and reading its document.
void Pairs(benchmark::State& state, const Message& m, int rounds) {
    // Warm: memory freed at the end of a round stays with the process, for
    // the subject and the limit alike, instead of going back to the kernel
    // (the 1,000 loads read are 6 MB of objects) and faulting in again.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    soap::TSOAPSerializer s(L::info::ICargas);
    const Node document = DocumentOf(m.text);
    // The limit's text is the subject's document: the same elements,
    // attributes and texts (libxml2 writes the empty ones as <x/>, without
    // the line break after the declaration).
    if (!(DocumentOf(LibxmlRoundTrip(document)) == document))
        throw std::runtime_error("the limit writes another document");
    bench::RunPairs(
        state,
        [&] {
            for (int i = 0; i < rounds; ++i) {
                std::string xml = Write(*m.answer);
                std::unique_ptr<Answer> back;
                const soap::ValueReader out[] = {soap::Out(back)};
                s.Read("BuscarCarga", soap::Direction::Response, xml, out);
                benchmark::DoNotOptimize(back.get());
            }
        },
        [&] {
            for (int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(LibxmlRoundTrip(document).size());
        });
    state.counters["MB"] = static_cast<double>(m.text.size()) / (1 << 20);
    state.counters["KB"] = static_cast<double>(m.text.size()) / 1000;
    std::size_t declarations = 0;
    for (std::size_t at = m.text.find("xmlns:"); at != std::string::npos; at = m.text.find("xmlns:", at + 1)) {
        ++declarations;
    }
    state.counters["declarations"] = static_cast<double>(declarations);
}

void BM_MessageRatio(benchmark::State& state) {
    static const Message m = Large();
    Pairs(state, m, 1);
}
BENCHMARK(BM_MessageRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ThousandObjectsRatio(benchmark::State& state) {
    static const Message m = Thousand();
    Pairs(state, m, 50);
}
BENCHMARK(BM_ThousandObjectsRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
