// The SOAP runtime's writer and reader against libxml2 parsing the same
// document: an answer of the load service holding about 10 MB of loads
// (every member of each load filled, objects two levels deep), written and
// read back, beside a plain parse and free of its text.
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

struct Answer {
    Answer() {
        services::InicializaServicos();
        L::ArrayOfCargaIntegracao loads;
        std::string xml;
        // Grow the answer until its text passes 10 MB.
        for (std::size_t count = 16; xml.size() < (10u << 20); count *= 2) {
            loads.clear();
            for (std::size_t i = 0; i < count; ++i) {
                loads.emplace_back(static_cast<L::CargaIntegracao2*>(
                    testing_services::Filler::Make(L::info::CargaIntegracao2, 1).release()));
            }
            answer = std::make_unique<L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2>();
            answer->AssignObjeto(std::move(loads));
            xml = Write();
        }
        text = xml;
    }
    std::string Write() const {
        soap::TSOAPSerializer s(L::info::ICargas);
        const soap::ValueWriter in[] = {soap::In(answer)};
        return s.Write("BuscarCarga", soap::Direction::Response, in);
    }
    std::unique_ptr<L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2> answer;
    std::string text;
};

void BM_MessageRatio(benchmark::State& state) {
    static const Answer a;
    soap::TSOAPSerializer s(L::info::ICargas);
    bench::RunPairs(
        state,
        [&] {
            std::string xml = a.Write();
            std::unique_ptr<L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2> back;
            const soap::ValueReader out[] = {soap::Out(back)};
            s.Read("BuscarCarga", soap::Direction::Response, xml, out);
            benchmark::DoNotOptimize(back.get());
        },
        [&] {
            xmlDocPtr doc = xmlReadMemory(a.text.data(), static_cast<int>(a.text.size()), nullptr, nullptr,
                                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        });
    state.counters["MB"] = static_cast<double>(a.text.size()) / (1 << 20);
}
BENCHMARK(BM_MessageRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
