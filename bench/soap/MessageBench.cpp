// The SOAP runtime's writer and reader against libxml2 parsing the same
// document: an answer of the load service holding about 10 MB of loads
// (every member of each load filled, objects two levels deep), and one of
// 1,000 loads with two members each (1,001 objects), each written and read
// back, beside a plain parse and free of its text.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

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

// Rounds of writing and reading the answer against as many parses of its
// text.
void Pairs(benchmark::State& state, const Message& m, int rounds) {
    soap::TSOAPSerializer s(L::info::ICargas);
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
            for (int i = 0; i < rounds; ++i) {
                xmlDocPtr doc = xmlReadMemory(m.text.data(), static_cast<int>(m.text.size()), nullptr, nullptr,
                                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
                benchmark::DoNotOptimize(doc);
                xmlFreeDoc(doc);
            }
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
