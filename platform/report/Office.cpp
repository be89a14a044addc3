// Office automation stand-ins: no automation server exists here.
#include "platform/report/Office.h"

namespace report {

TOleObject CreateOleObject(const std::string& progId) { throw EOleError("Invalid class string (" + progId + ")"); }

TOleObject GetActiveOleObject(const std::string& progId) {
    throw EOleError("Operation unavailable (" + progId + ")");
}

}  // namespace report
