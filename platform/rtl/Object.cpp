// Root class for objects kept by reference in platform containers.
#include "platform/rtl/Object.h"

namespace rtl {

TObject::~TObject() = default;

}  // namespace rtl
