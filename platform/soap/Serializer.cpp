// The writer and reader of SOAP messages hand their work to the XML backend
// (libzp_soap_xml.so, libxml2; xml/Messages.cpp), opened on the first
// message written or read, so that loading the contracts maps no libxml2.
#include "platform/soap/Serializer.h"
#include "platform/soap/XmlBackend.h"

#include "platform/rtl/Backend.h"

#include <atomic>

namespace soap {

namespace {
std::atomic<std::size_t> maxMessageObjects{DefaultMaxMessageObjects};
}  // namespace

std::size_t MaxMessageObjects() { return maxMessageObjects.load(std::memory_order_relaxed); }
void SetMaxMessageObjects(std::size_t count) { maxMessageObjects.store(count, std::memory_order_relaxed); }

namespace detail {

const TXmlBackend& XmlBackend() {
    static const TXmlBackend* const backend = static_cast<const TXmlBackend*>(rtl::OpenBackendOrRaise<ESOAPError>(
        reinterpret_cast<const void*>(&XmlBackend), "libzp_soap_xml.so", "zp_soap_xml_backend"));
    return *backend;
}

}  // namespace detail

std::string TSOAPSerializer::ObjectToXML(const ClassInfo& cls, const TRemotable& object) {
    return detail::XmlBackend().ObjectToXML(cls, object);
}

std::unique_ptr<TRemotable> TSOAPSerializer::XMLToObject(const ClassInfo& cls, std::string_view xml) {
    return detail::XmlBackend().XMLToObject(cls, xml);
}

std::string TSOAPSerializer::Write(std::string_view operation, Direction direction,
                                   std::span<const ValueWriter> values) const {
    return detail::XmlBackend().Write(info_, operation, direction, values);
}

void TSOAPSerializer::Read(std::string_view operation, Direction direction, std::string_view xml,
                           std::span<const ValueReader> values) const {
    detail::XmlBackend().Read(info_, operation, direction, xml, values);
}

}  // namespace soap
