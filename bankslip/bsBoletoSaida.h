// The preview window of a bank slip and the helpers of the title's output
// operations (Visualizar, Imprimir, GerarPDF, ImagemBoleto,
// ImagemFichaCompensacao, SelecionarImpressoraPDF), which are members of
// TbsTitulo (bsCobranca.h) and are defined in bsBoletoSaida.cpp.
#pragma once

#include "platform/report/Preview.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TbsTituloList;

class TBoleto;
class TbsTitulo;

// The window in which Visualizar shows a slip's prepared pages: page by page
// at the zoom of the layout, with print, save as PDF and close. It is shown
// modally through the application's Interaction; the front end draws
// Modelo.RenderCurrentPage().
class TbsPreviewBoleto : public ui::TForm {
public:
    TbsPreviewBoleto(ui::TComponent* AOwner, TBoleto& ABoleto);

    report::TPreviewModel Modelo;
    ui::TButton* B_Primeira;
    ui::TButton* B_Anterior;
    ui::TButton* B_Proxima;
    ui::TButton* B_Ultima;
    ui::TButton* B_Imprimir;
    ui::TButton* B_Salvar;
    ui::TButton* B_Fechar;
    ui::TLabel* L_Pagina;

    TBoleto& Boleto() const { return boleto_; }

    virtual void B_PrimeiraClick(ui::TObject* Sender);
    virtual void B_AnteriorClick(ui::TObject* Sender);
    virtual void B_ProximaClick(ui::TObject* Sender);
    virtual void B_UltimaClick(ui::TObject* Sender);
    // Asks for the printer (the Interaction's printer choice) and prints the
    // pages there; nothing when the choice is cancelled.
    virtual void B_ImprimirClick(ui::TObject* Sender);
    // Asks for a file name and writes the pages there as PDF.
    virtual void B_SalvarClick(ui::TObject* Sender);

private:
    ui::TButton* Botao(const std::string& ANome, const std::string& ATexto, int ALeft);
    void MostrarPagina();
    TBoleto& boleto_;
};

// The PDF file name of GerarPDF: "Tit" + nosso número + document number +
// the digits of the moment (date and time as the regional settings write
// them) + ".pdf". Only the letters and digits of the nosso número and the
// document number are kept, so that the name stays inside its folder.
std::string NomeArquivoPDFBoleto(const TbsTitulo& ATitulo, double AMomento);

// The printed slips of every title of the list, one after the other, as one
// PDF document written to AArquivo (whole or absent); the number of pages.
int GerarPDFLote(const TbsTituloList& ATitulos, const std::string& AArquivo);
