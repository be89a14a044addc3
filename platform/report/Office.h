// Office automation ("Excel.Application", "com.sun.star.ServiceManager" and
// the like) does not exist on this platform: creating or reaching an
// automation object raises EOleError, which callers handle as they handle an
// office suite that is not installed. The spreadsheet writer serves instead.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <string>

namespace report {

class EOleError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// Stands for an automation object; none is ever made.
class TOleObject {};

// Both raise EOleError "Invalid class string" naming the program id.
TOleObject CreateOleObject(const std::string& progId);
TOleObject GetActiveOleObject(const std::string& progId);

}  // namespace report
