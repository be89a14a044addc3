// Default interaction of the text-page printer (no windows) and the
// process-wide choice of the hooks that the UI layer or the host installs.
#include "platform/textprint/PrinterDialogs.h"

#include <iostream>

#include "platform/textprint/ReportSink.h"

namespace textprint {

namespace {

PrinterDialogs g_padrao;
PrinterDialogs* g_instalado = nullptr;

}  // namespace

PrinterDialogs::~PrinterDialogs() = default;

bool PrinterDialogs::Setup(TRDprint&, TDadosSetup&) { return true; }

bool PrinterDialogs::Preview(TRDprint&, const TRelatorio&) { return true; }

void PrinterDialogs::Mensagem(TRDprint&, const std::string& texto) { std::cerr << texto << '\n'; }

void SetPrinterDialogs(PrinterDialogs* dialogs) { g_instalado = dialogs; }

PrinterDialogs& CurrentPrinterDialogs() { return g_instalado ? *g_instalado : g_padrao; }

TReportSink::~TReportSink() = default;

}  // namespace textprint
