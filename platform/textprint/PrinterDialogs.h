// The interaction of the text-page printer: its set-up dialog "Imprimir",
// its preview window and its error messages. The printer asks these hooks
// and never draws a window itself; the UI layer or the host installs its
// own, tests install a script. Without one: set-up OK, no preview window
// (the report goes straight to the printer), messages to standard error.
#pragma once

#include <string>

#include "platform/textprint/TextReport.h"

namespace textprint {

class TRDprint;

// Printer model: the control codes the printer stream carries.
enum TModeloImpressora {
    Epson = 0,  // ESC/P: pitch, style and spacing codes
    Texto = 1,  // plain text lines and form feeds, no control codes
};

enum TPaginasImprimir { piTodas = 0, piAtual = 1, piLista = 2 };
enum TParidade { ptTodas = 0, ptImpares = 1, ptPares = 2 };

// What the set-up dialog shows and the user may change. The printer fills
// it from its properties; on OK it takes the changed values back.
struct TDadosSetup {
    std::string Titulo = "Imprimir";
    std::string NomeImpressora;            // spooler destination; empty: the default one
    TModeloImpressora Impressora = Epson;  // printer model
    bool Preview = false;
    TPaginasImprimir Paginas = piTodas;
    std::string ListaPaginas;              // with piLista: "1,3-5"
    TParidade Paridade = ptTodas;
    bool Agrupar = true;                   // collate the copies
    bool OrdemInversa = false;
    int Copias = 1;
    // For the dialog's display only.
    int TotalPaginas = 0;
    int PaginaAtual = 0;
};

class PrinterDialogs {
public:
    virtual ~PrinterDialogs();

    // The modal set-up dialog; true for OK. Default: OK without changes.
    virtual bool Setup(TRDprint& rdprint, TDadosSetup& dados);

    // The preview window of a closed report; true when the user asks to print
    // it from there. Default: no window, print it.
    virtual bool Preview(TRDprint& rdprint, const TRelatorio& relatorio);

    // A message of the component, such as the error of a second Abrir.
    // Default: written to standard error.
    virtual void Mensagem(TRDprint& rdprint, const std::string& texto);
};

// The hooks every printer uses unless it has its own (TRDprint::Dialogs).
// Not owned; nullptr puts the defaults back.
void SetPrinterDialogs(PrinterDialogs* dialogs);
PrinterDialogs& CurrentPrinterDialogs();

}  // namespace textprint
