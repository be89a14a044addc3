// zepra-host print: invoices through one print entry point of the module,
// in one process, on the host's own text-page printer and invoice form, with
// each job written as text pages and/or a PDF file instead of printed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/textprint/PrinterDialogs.h"
#include "platform/textprint/ReportSink.h"
#include "platform/ui/Interaction.h"

namespace zepra {

struct PrintOptions {
    std::string Export;               // a print entry point of ModuleExports
    std::vector<double> Keys;         // SEQUENCIAL_NOTA_ENTRADA, printed in this order
    std::filesystem::path Module;
    std::filesystem::path Database;
    bool Headless = false;
    std::optional<double> Propriedade;  // the form's rural property, instead of the row's
    std::string Pdf, Text;            // output files; both empty: the printer
};

// Reads `print EXPORT KEY... [options]` (argv[1] is "print"); false with the
// reason in `error` on a usage error.
bool ParsePrintOptions(int argc, char** argv, PrintOptions& options, std::string& error);

// The file an invoice's job goes to: the file given for one key; with
// several keys, one file per key, the key added to the name before its
// extension ("notas.pdf" and key 301: "notas-301.pdf"). Empty stays empty.
std::string OutputFileFor(const std::string& file, double key, bool severalKeys);

// Every job that goes out, written whole as the text pages (lines without
// trailing blanks, a form feed before each later page) and/or as a PDF; a
// failing write raises, so the print fails.
class TFileSink : public textprint::TReportSink {
public:
    TFileSink(std::string text, std::string pdf) : text_(std::move(text)), pdf_(std::move(pdf)) {}
    void Output(const textprint::TRelatorio& trabalho) override;

private:
    std::string text_, pdf_;
};

// Headless answers: set-up OK, the preview prints, messages acknowledged;
// each echoed to standard error as "dialog: CAPTION: TEXT".
class TEchoPrinterDialogs : public textprint::PrinterDialogs {
public:
    bool Setup(textprint::TRDprint& rdprint, textprint::TDadosSetup& dados) override;
    bool Preview(textprint::TRDprint& rdprint, const textprint::TRelatorio& relatorio) override;
    void Mensagem(textprint::TRDprint& rdprint, const std::string& texto) override;
};

class TEchoInteraction : public ui::THeadlessInteraction {
public:
    ui::TModalResult ShowDialog(const ui::TDialogRequest& request) override;
};

// Loads the module, opens the database and hands the session over once,
// then for each key in turn stands the host's invoice form on it and calls
// the entry point; LibExit and unload whatever happens. With echoDialogs the
// headless answers above are installed for the calls (else whatever the
// caller installed answers). A key that fails (no such invoice, a failing
// print) is reported on standard error and the next key still prints; the
// silent abort prints "silent abort". With several keys, each such line
// begins with "invoice KEY: ". Returns the exit code: 0 when every key ended
// normally or in the silent abort, 1 after any failure.
int RunPrint(const PrintOptions& options, bool echoDialogs);

}  // namespace zepra
