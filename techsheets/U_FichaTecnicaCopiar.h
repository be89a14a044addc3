// TF_FichaTecnicaCopiar (unit U_FichaTecnicaCopiar, caption "Copiar Ficha
// Técnica..."): copies one technical sheet, by its code, into a new sheet
// with the description typed; the server package writes the copy.
#pragma once

#include "forms/C_Filter5.h"

namespace ui {
class TEdit;
class TLabel;
}  // namespace ui

class TF_FichaTecnicaCopiar : public TFilter5 {
public:
    explicit TF_FichaTecnicaCopiar(ui::TComponent* AOwner);

    ui::TLabel* Label1;
    ui::TEdit* EdFichaOrigem;
    ui::TSpeedButton* b_ficha;
    ui::TLabel* lbDescricaoFicha;
    ui::TLabel* Label2;
    ui::TEdit* EdDescricaoNovaFicha;

    virtual void EdFichaOrigemExit(ui::TObject* Sender);
    virtual void EdFichaOrigemKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void b_fichaClick(ui::TObject* Sender);
    void SpeedButton2Click(ui::TObject* Sender) override;
};
