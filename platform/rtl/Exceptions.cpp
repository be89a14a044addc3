// Exception classes of the runtime library and the silent abort.
#include "platform/rtl/Exceptions.h"

#include <utility>

namespace rtl {

Exception::Exception(std::string message) : Message(std::move(message)) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return Message.c_str(); }

EAbort::EAbort() : Exception("Operation aborted") {}

EAbort::EAbort(std::string message) : Exception(std::move(message)) {}

void Abort() { throw EAbort(); }

}  // namespace rtl
