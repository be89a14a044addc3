// zepra-host print: one invoice through one print entry point of the
// module, on the host's own text-page printer and invoice form, with the
// job written as text pages and/or a PDF file instead of printed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/textprint/PrinterDialogs.h"
#include "platform/textprint/ReportSink.h"
#include "platform/ui/Interaction.h"

namespace zepra {

struct PrintOptions {
    std::string Export;               // a print entry point of ModuleExports
    double Key = 0;                   // SEQUENCIAL_NOTA_ENTRADA
    std::filesystem::path Module;
    std::filesystem::path Database;
    bool Headless = false;
    std::optional<double> Propriedade;  // the form's rural property, instead of the row's
    std::string Pdf, Text;            // output files; both empty: the printer
};

// Reads `print EXPORT KEY [options]` (argv[1] is "print"); false with the
// reason in `error` on a usage error.
bool ParsePrintOptions(int argc, char** argv, PrintOptions& options, std::string& error);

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

// Loads the module, opens the database, hands the session over, stands the
// host's invoice form on the key and calls the entry point; LibExit and
// unload whatever happens. With echoDialogs the headless answers above are
// installed for the call (else whatever the caller installed answers).
// Returns the exit code: 0 after a normal end or the silent abort (which
// prints "silent abort"), 1 after any other failure (reported on standard
// error).
int RunPrint(const PrintOptions& options, bool echoDialogs);

}  // namespace zepra
