// Inside the SOAP runtime only: its XML backend (libzp_soap_xml.so, libxml2
// and with it ICU), opened on the first message written or read or the first
// XML document checked.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/soap/Serializer.h"

namespace soap::detail {

class TXmlBackend {
public:
    // What TSOAPSerializer's members of the same names do.
    virtual std::string Write(const InterfaceInfo& info, std::string_view operation, Direction direction,
                              std::span<const ValueWriter> values) const = 0;
    virtual void Read(const InterfaceInfo& info, std::string_view operation, Direction direction,
                      std::string_view xml, std::span<const ValueReader> values) const = 0;
    virtual std::string ObjectToXML(const ClassInfo& cls, const TRemotable& object) const = 0;
    virtual std::unique_ptr<TRemotable> XMLToObject(const ClassInfo& cls, std::string_view xml) const = 0;
    // A document with a root element and no document type.
    virtual bool WellFormed(const std::string& xml) const = 0;

protected:
    ~TXmlBackend() = default;
};

// Counts the changes of the type registry (entries and member options
// added, the registries freed): what is made from its entries may be kept
// while the count stays.
std::uint64_t TypeRegistryVersion();

// Opened once on the first call; ESOAPError naming the library when it
// cannot be, and the next call tries again.
const TXmlBackend& XmlBackend();

}  // namespace soap::detail
