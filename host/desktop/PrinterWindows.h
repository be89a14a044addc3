// The text-page printer's windows on the desktop: its set-up dialog
// "Imprimir" and its preview window, which shows the report's pages as the
// PNG images the printer layer draws and offers to print them.
#pragma once

#include "platform/textprint/PrinterDialogs.h"

namespace desktop {

class TQtPrinterDialogs : public textprint::PrinterDialogs {
public:
    bool Setup(textprint::TRDprint& rdprint, textprint::TDadosSetup& dados) override;
    bool Preview(textprint::TRDprint& rdprint, const textprint::TRelatorio& relatorio) override;
    void Mensagem(textprint::TRDprint& rdprint, const std::string& texto) override;
};

}  // namespace desktop
