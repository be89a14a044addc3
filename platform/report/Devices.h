// The printer device and the printer list. A prepared report goes to a CUPS
// printer through `lp` when one is available under that name (or as the
// default), else it is written as a PDF into the spool folder. The list of
// printers comes from CUPS (`lpstat`) when present, else from the
// configured list.
#pragma once

#include "platform/report/Page.h"

#include <string>
#include <vector>

namespace report {

struct TPrinterSettings {
    // Where printed reports are spooled as PDF files when no CUPS printer
    // takes them; empty: the folder "zepra-spool" in the temporary folder.
    std::string SpoolFolder;
    // Used when CUPS gives no printers (or UseCups is off).
    std::vector<std::string> ConfiguredPrinters;
    std::string ConfiguredDefault;
    bool UseCups = true;
    std::string LpCommand = "lp";
    std::string LpstatCommand = "lpstat";
};

// The process's settings; callers (host, tests) change them in place.
TPrinterSettings& PrinterSettings();

struct TPrinterList {
    std::vector<std::string> Names;
    int DefaultIndex = -1;   // into Names; -1 when there is no default
    bool FromCups = false;
    std::string Default() const { return DefaultIndex >= 0 ? Names[DefaultIndex] : std::string(); }
};

TPrinterList Printers();

// Prints the pages on printerName (empty: the default printer). Returns the
// spooled PDF's path, or "" when the pages went to CUPS. Raises
// EReportError when lp fails or the spool file cannot be written.
std::string SendToPrinter(const TPreparedReport& report, const std::string& printerName, int copies = 1);

// The folder of spooled PDF files, created when missing; ends without "/".
std::string SpoolFolder();

}  // namespace report
