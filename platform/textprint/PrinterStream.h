// The printer stream of the text-page printer: a report as ESC/P bytes for
// the continuous-form dot-matrix printers (or as plain text lines), sent raw
// through the spooler (`lp -o raw`) or written straight to a port.
#pragma once

#include <string>

#include "platform/textprint/PrinterDialogs.h"
#include "platform/textprint/ReportSink.h"
#include "platform/textprint/TextReport.h"

namespace textprint {

// The bytes of a print job. Epson: initialise, character table PC850, line
// spacing and page length, then per page its lines, each text at its
// absolute horizontal position (ESC $) in its own pitch and style, CR LF
// per line and a form feed per page. Texto: the page grid as plain lines.
// Characters outside PC850 print as '?'.
std::string PrinterStream(const TRelatorio& trabalho, TModeloImpressora modelo);

// A code point in code page 850; '?' when it has none.
char Cp850(char32_t cp);

struct TDestinoImpressao {
    bool UsaGerenciadorImpr = true;
    std::string NomeImpressora;  // spooler destination; empty: its default
    std::string PortaComunicacao;
    std::string ComandoSpooler = "lp";
    std::string Titulo = "TRDprint";
};

// The device of a port name: LPT1..LPT9 and PRN give /dev/lp0.., COM1..COM9
// /dev/ttyS0..; any other name is a path and stands as it is.
std::string CaminhoDaPorta(const std::string& porta);

// Writes the bytes to the port (a path under /dev must exist; any other
// path is created or replaced). EInOutError when it cannot.
void EnviaParaPorta(const std::string& porta, const std::string& bytes);

// Runs `<comando> [-d impressora] -o raw -t titulo` with the bytes on its
// standard input (no shell involved). EInOutError when it cannot be run or
// ends with an error, with what it wrote to standard error.
void EnviaParaSpooler(const TDestinoImpressao& destino, const std::string& bytes);

class TPrinterSink : public TReportSink {
public:
    TPrinterSink(TDestinoImpressao destino, TModeloImpressora modelo);
    void Output(const TRelatorio& trabalho) override;

private:
    TDestinoImpressao destino_;
    TModeloImpressora modelo_;
};

}  // namespace textprint
