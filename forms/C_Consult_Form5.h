// TF_Consult_Form5: a consultation screen: search, detail and print
// buttons beside the close button, and the grid title-click sort
// (CliqueTitulo) that descendants bind to their grids' OnTitleClick.
#pragma once

#include "forms/C_Form5.h"
#include "forms/SqlMarkers.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

class TF_Consult_Form5 : public TF_Single_Form5 {
public:
    explicit TF_Consult_Form5(ui::TComponent* AOwner);

    ui::TToolButton* ToolButton1;
    ui::TSpeedButton* B_Localiza;
    ui::TSpeedButton* b_detalhe;
    ui::TSpeedButton* b_imprime;
    ui::TSpeedButton* b_grafico;
    ui::TPrintDialog* PrintDialog1;

    virtual void B_LocalizaClick(ui::TObject* Sender);
    // Sorts the grid's query ascending by the clicked column and reopens it.
    virtual void CliqueTitulo(ui::TColumn* Column);
};
