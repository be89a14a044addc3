// Writes the seed corpus of the reader's fuzz target: real messages of
// every contract, each a request and a response of a few operations of
// every interface (parts filled as Filler fills members) and the elements
// of a few classes of every contract, each after the first line that names
// it (ReaderFuzz.cpp). Usage: services_fuzz_seeds DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/Startup.h"
#include "tests/services/Filler.h"

namespace {

using namespace soap;
using testing_services::Filler;

// Writes one value of a type: objects filled, lists of two.
void PutAny(ValueSink& sink, const TypeInfo& type, std::vector<std::unique_ptr<TRemotable>>& keep) {
    // The Put call chosen for a kind has its counterpart among the Take calls of Drain
    // (ReaderFuzz.cpp). A kind given a case here needs one there, or the target cannot read its
    // seed.
    switch (type.Kind) {
        case TypeKind::Text: case TypeKind::WideText: case TypeKind::NamedText: sink.PutText("texto \xC3\xA7"); break;
        case TypeKind::Int32: case TypeKind::Int64: case TypeKind::Int16: case TypeKind::UInt8: sink.PutInt(7); break;
        case TypeKind::Double: sink.PutDouble(1.5); break;
        case TypeKind::Boolean: sink.PutBool(true); break;
        case TypeKind::Variant: sink.PutVariant(rtl::Variant(12)); break;
        case TypeKind::Document: sink.PutDocument(std::make_shared<IXMLDocument>("<d><e>1</e></d>")); break;
        case TypeKind::DateTime: {
            TXSDateTime d;
            d.XSToNative("2026-12-16T08:30:00-03:00");
            sink.PutDateTime(&d);
            break;
        }
        case TypeKind::Decimal: {
            TXSDecimal d("-12.5");
            sink.PutDecimal(&d);
            break;
        }
        case TypeKind::Class:
            // The sink is handed a bare pointer, so keep owns the object until the caller has
            // finished writing. When keep grows it moves the owners, not the objects, so pointers
            // handed out earlier stay valid.
            keep.push_back(Filler::Make(static_cast<const ClassInfo&>(type), 1));
            sink.PutObject(keep.back().get());
            break;
        case TypeKind::Enum: sink.PutEnum(0); break;
        case TypeKind::Array: {
            const TypeInfo& element = *static_cast<const ArrayInfo&>(type).Element;
            // The count announced must match the elements put before EndList. Lists nest by
            // recursion: an array of arrays gives two lists of two, four values in all.
            sink.BeginList(2);
            PutAny(sink, element, keep);
            PutAny(sink, element, keep);
            sink.EndList();
            break;
        }
    }
}

void Save(const std::filesystem::path& file, const std::string& header, const std::string& xml) {
    // Binary mode keeps the separator a single line feed byte on every platform; the target splits
    // an input at its first one.
    std::ofstream(file, std::ios::binary) << header << "\n" << xml;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: services_fuzz_seeds DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    services::InicializaServicos();
    int written = 0;
    for (const InterfaceEntry& e : InvRegistry().Interfaces()) {
        const auto& methods = e.Info->Methods;
        std::set<std::size_t> chosen;
        // Up to four operations spread from first to last: ten give indices 0, 3, 6 and 9, while
        // two give 0, 0, 0 and 1, which the set reduces to both. The empty test keeps index 0 out
        // of an interface without operations.
        for (std::size_t k = 0; k < 4 && !methods.empty(); ++k) chosen.insert(k * (methods.size() - 1) / 3);
        for (std::size_t i : chosen) {
            const MethodInfo& m = methods[i];
            for (bool response : {false, true}) {
                std::vector<std::unique_ptr<TRemotable>> keep;
                std::vector<ValueWriter> writers;
                auto part = [&](const TypeInfo* t) {
                    // The type pointer is copied because it is gone once part returns, before the
                    // writer runs; keep outlives the writers and is taken by reference.
                    writers.push_back([t, &keep](ValueSink& sink) { PutAny(sink, *t, keep); });
                };
                if (response && m.Result != nullptr) part(m.Result);
                for (const ParamInfo& p : m.Params) {
                    // The result and then the parameters, in the order in which ReadOperation
                    // builds its readers. A parameter neither Const nor Out travels in both
                    // messages.
                    if (response ? p.Mode != ParamMode::Const : p.Mode != ParamMode::Out) part(p.Type);
                }
                const char* d = response ? "response" : "request";
                std::string xml = TSOAPSerializer(*e.Info).Write(m.Name, response ? Direction::Response : Direction::Request,
                                                                 writers);
                Save(dir / ("op-" + std::string(e.Info->Contract) + "-" + e.Info->Name + "-" + m.Name + "-" + d + ".xml"),
                     "op " + std::string(e.Info->Name) + " " + m.Name + " " + d, xml);
                ++written;
            }
        }
    }
    std::map<std::string, int> perContract;
    for (const TypeEntry& e : RemTypeRegistry().Entries()) {
        // A class without a contract would leave an empty word in its header, which Words drops;
        // the target wants three words and would ignore the seed.
        if (e.Info->Kind != TypeKind::Class || *e.Info->Contract == '\0') continue;
        // The count starts at zero, so the 1st, 26th and 51st classes of a contract are taken:
        // sixty classes give three seeds.
        if (perContract[e.Info->Contract]++ % 25 != 0) continue;   // a few of each contract
        const auto& cls = static_cast<const ClassInfo&>(*e.Info);
        auto object = Filler::Make(cls, 1);
        Save(dir / ("class-" + std::string(cls.Contract) + "-" + cls.Name + ".xml"),
             "class " + std::string(cls.Contract) + " " + cls.Name, TSOAPSerializer::ObjectToXML(cls, *object));
        ++written;
    }
    std::cout << written << " seeds\n";
    services::FinalizaServicos();
    return 0;
}
