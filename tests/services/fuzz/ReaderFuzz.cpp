// Fuzz target of the SOAP reader over every contract the module registers.
// An input is a first line naming what to read, then the message:
//     op <Interface> <operation> request|response
//     class <contract> <Class>
// An operation's message is read into values of its parts' types; a class's
// element is read into an object, which the writer must then write and the
// reader read again (the writer never writes what the reader refuses). A
// refused message raises ESOAPError; anything else (a crash, a sanitizer
// report, another exception, a hang, a written object read back refused)
// is a fault. Built with libFuzzer under clang, and replayed on the seed
// corpus by the g++ tests (ReaderFuzzTest.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/soap/Registry.h"
#include "platform/soap/Serializer.h"
#include "services/Startup.h"

namespace {

using namespace soap;

// Reads one value of a type and drops it.
void Drain(ValueSource& source, const TypeInfo& type) {
    switch (type.Kind) {
        case TypeKind::Text: case TypeKind::WideText: case TypeKind::NamedText: source.TakeText(); break;
        case TypeKind::Int32: case TypeKind::Int64: case TypeKind::Int16: case TypeKind::UInt8: source.TakeInt(); break;
        case TypeKind::Double: source.TakeDouble(); break;
        case TypeKind::Boolean: source.TakeBool(); break;
        case TypeKind::Variant: source.TakeVariant(); break;
        case TypeKind::Document: source.TakeDocument(); break;
        case TypeKind::DateTime: source.TakeDateTime(); break;
        case TypeKind::Decimal: source.TakeDecimal(); break;
        case TypeKind::Class: source.TakeObject(); break;
        case TypeKind::Enum: source.TakeEnum(); break;
        case TypeKind::Array: {
            const TypeInfo& element = *static_cast<const ArrayInfo&>(type).Element;
            std::size_t count = source.BeginList();
            for (std::size_t i = 0; i < count; ++i) {
                source.NextItem();
                Drain(source, element);
            }
            source.EndList();
            break;
        }
    }
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    while (!line.empty()) {
        std::size_t end = line.find(' ');
        if (end != 0) words.push_back(line.substr(0, end));
        if (end == std::string_view::npos) break;
        line.remove_prefix(end + 1);
    }
    return words;
}

void ReadOperation(const std::vector<std::string_view>& w, std::string_view xml) {
    for (const InterfaceEntry& e : InvRegistry().Interfaces()) {
        if (w[1] != e.Info->Name) continue;
        for (const MethodInfo& m : e.Info->Methods) {
            if (w[2] != m.Name) continue;
            const bool response = w[3] == "response";
            std::vector<ValueReader> readers;
            auto part = [&](const TypeInfo* t) {
                readers.push_back([t](ValueSource& s) {
                    Drain(s, *t);
                    return std::function<void()>([] {});
                });
            };
            if (response && m.Result != nullptr) part(m.Result);
            for (const ParamInfo& p : m.Params) {
                if (response ? p.Mode != ParamMode::Const : p.Mode != ParamMode::Out) part(p.Type);
            }
            TSOAPSerializer(*e.Info).Read(m.Name, response ? Direction::Response : Direction::Request, xml, readers);
            return;
        }
    }
}

void ReadClass(const std::vector<std::string_view>& w, std::string_view xml) {
    for (const TypeEntry& e : RemTypeRegistry().Entries()) {
        if (e.Info->Kind != TypeKind::Class || w[1] != e.Info->Contract || w[2] != e.Info->Name) continue;
        const auto& cls = static_cast<const ClassInfo&>(*e.Info);
        std::unique_ptr<TRemotable> object = TSOAPSerializer::XMLToObject(cls, xml);
        if (!object) return;
        // What was read is written, and what is written is read.
        try {
            std::string again = TSOAPSerializer::ObjectToXML(cls, *object);
            TSOAPSerializer::XMLToObject(cls, again);
        } catch (const ESOAPError&) {
            std::abort();
        }
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        services::InicializaServicos();
        return true;
    }();
    (void)registered;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t line = input.find('\n');
    if (line == std::string_view::npos) return 0;
    const auto w = Words(input.substr(0, line));
    const std::string_view xml = input.substr(line + 1);
    try {
        if (w.size() == 4 && w[0] == "op") ReadOperation(w, xml);
        if (w.size() == 3 && w[0] == "class") ReadClass(w, xml);
    } catch (const ESOAPError&) {
        // A message the reader refuses, with its message.
    }
    return 0;
}
