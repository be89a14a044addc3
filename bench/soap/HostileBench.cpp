// The time and memory in which the SOAP reader refuses a hostile answer:
// one shape a run (each in a process of its own, so that its peak is its
// own), built at the size that once cost seconds or exhausted memory.
// Prints {"seconds": the read, "peak_mb": the process's peak resident size,
// "message_mb": the answer's size}; exits 1 when the answer is not refused.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/Startup.h"
#include "services/loads/loads.h"
#include "services/postalcode/postalcode.h"

namespace {

namespace L = services::loads;
namespace P = services::postalcode;

const std::string kEnvelope = "<?xml version=\"1.0\"?>\n<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\">";

// A BuscarCarga answer around the answer object's members.
std::string LoadsAnswer(const std::string& members) {
    const std::string ns = soap::NamespaceURI("default");
    return kEnvelope + "<e:Body><BuscarCargaResponse xmlns=\"" + ns + "\"><BuscarCargaResult>" + members +
           "</BuscarCargaResult></BuscarCargaResponse></e:Body></e:Envelope>";
}

void ReadLoads(const std::string& xml) {
    soap::TSOAPSerializer s(L::info::ICargas);
    std::unique_ptr<L::RetornoOfArrayOfCargaIntegracaoVQbIXuKl2> answer;
    const soap::ValueReader out[] = {soap::Out(answer)};
    s.Read("BuscarCarga", soap::Direction::Response, xml, out);
}

// Empty loads in the answer's Objeto, as many as make Bytes.
std::string ManyLoads(std::size_t bytes) {
    const std::string vuv = soap::NamespaceURI("dc:VUV.WebService");
    const std::string carga = soap::NamespaceURI("dc:Dominio.ObjetosDeValor.WebService.Carga");
    std::string items;
    items.reserve(bytes);
    while (items.size() < bytes) items += "<c:CargaIntegracao/>";
    return LoadsAnswer("<v:Objeto xmlns:v=\"" + vuv + "\" xmlns:c=\"" + carga + "\">" + items + "</v:Objeto>");
}

// One member element with Count attributes or namespace declarations.
std::string Wide(std::size_t count, bool declarations) {
    const std::string vuv = soap::NamespaceURI("dc:VUV.WebService");
    std::string attributes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        attributes += declarations ? " xmlns:p" + n + "=\"urn:" + n + "\"" : " a" + n + "=\"\"";
    }
    return LoadsAnswer("<Mensagem xmlns=\"" + vuv + "\"" + attributes + ">x</Mensagem>");
}

// A postal-code answer whose one address is reached through Hops references.
std::string Chain(std::size_t hops) {
    std::string targets;
    for (std::size_t i = 1; i < hops; ++i) {
        targets += "<r id=\"c" + std::to_string(i) + "\" href=\"#c" + std::to_string(i + 1) + "\"/>";
    }
    targets += "<r id=\"c" + std::to_string(hops) + "\"><cep>1</cep></r>";
    return kEnvelope + "<e:Body><n:ConsultaCepResponse xmlns:n=\"urn:U_SDM-ISDMCep\"><return><item href=\"#c1\"/>"
           "</return></n:ConsultaCepResponse>" + targets + "</e:Body></e:Envelope>";
}

void ReadPostal(const std::string& xml) {
    soap::TSOAPSerializer s(P::info::ISDMCep);
    P::CepStructArray answer;
    const soap::ValueReader out[] = {soap::Out(answer)};
    s.Read("ConsultaCep", soap::Direction::Response, xml, out);
}

struct Shape {
    const char* Name;
    std::function<std::string()> Message;
    void (*Read)(const std::string&);
};

const Shape kShapes[] = {
    {"literal-objects", [] { return ManyLoads(30u << 20); }, ReadLoads},
    {"attributes", [] { return Wide(100000, false); }, ReadLoads},
    {"declarations", [] { return Wide(150000, true); }, ReadLoads},
    {"reference-chain", [] { return Chain(600000); }, ReadPostal},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soap_hostile literal-objects|attributes|declarations|reference-chain\n");
        return 2;
    }
    services::InicializaServicos();
    for (const Shape& shape : kShapes) {
        if (std::strcmp(shape.Name, argv[1]) != 0) continue;
        const std::string xml = shape.Message();
        const auto start = std::chrono::steady_clock::now();
        bool refused = false;
        try {
            shape.Read(xml);
        } catch (const soap::ESOAPError& e) {
            refused = true;
            std::fprintf(stderr, "%s\n", e.Message.c_str());
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("{\"seconds\": %.4f, \"peak_mb\": %.1f, \"message_mb\": %.2f}\n", seconds,
                    static_cast<double>(usage.ru_maxrss) / 1024, static_cast<double>(xml.size()) / (1 << 20));
        return refused ? 0 : 1;
    }
    std::fprintf(stderr, "no shape %s\n", argv[1]);
    return 2;
}
