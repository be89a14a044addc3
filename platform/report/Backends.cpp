// Opening the report layer's backends beside libzp_report.so.
#include "platform/report/Backends.h"

#include "platform/rtl/Backend.h"

namespace report::detail {

namespace {

// Opens each backend library on first use and keeps its object in a function-local static. Threads
// arriving together wait for one opening, and an exception leaves the static unset. The entry
// point must return a pointer to exactly T.
template <class T>
const T* Open(const char* fileName, const char* entryName) {
    return static_cast<const T*>(
        rtl::OpenBackendOrRaise<EReportError>(reinterpret_cast<const void*>(&DrawBackend), fileName, entryName));
}

}  // namespace

const TDrawBackend& DrawBackend() {
    static const TDrawBackend* const backend = Open<TDrawBackend>("libzp_report_cairo.so", "zp_report_cairo_backend");
    return *backend;
}

const TSpreadsheetBackend& SpreadsheetBackend() {
    static const TSpreadsheetBackend* const backend =
        Open<TSpreadsheetBackend>("libzp_report_xlsx.so", "zp_report_xlsx_backend");
    return *backend;
}

}  // namespace report::detail
