// TF_Motivo_Bloqueio (unit U_Motivo_Bloqueio, caption "Informe o
// motivo..."): the dialog that asks for the motive of a block or of an
// unblock request. The caller sets tipoMotivo ('B' or 'D') before showing
// it; OK with an active motive of that kind closes it with mrOk.
#pragma once

#include <string>

#include "forms/C_Filter.h"
#include "platform/ui/Menus.h"

namespace ui {
class TLabel;
}
class TNumEdit;

class TF_Motivo_Bloqueio : public TFilter {
public:
    explicit TF_Motivo_Bloqueio(ui::TComponent* AOwner);

    ui::TPopupMenu* PopupMenu1;
    ui::TMenuItem* OK1;
    ui::TMenuItem* Cancela1;
    ui::TLabel* lblMotivo;
    TNumEdit* edtMotivo;
    ui::TSpeedButton* btnMotivo;
    ui::TLabel* txtMotivo;

    // 'B' motives of a block, 'D' of an unblock.
    std::string tipoMotivo;

    virtual void FormShow(ui::TObject* Sender);
    virtual void btnMotivoClick(ui::TObject* Sender);
    virtual void edtMotivoExit(ui::TObject* Sender);
    virtual void edtMotivoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void B_OKClick(ui::TObject* Sender) override;

private:
    void ValidaMotivo(double Codigo);
};

extern TF_Motivo_Bloqueio* F_Motivo_Bloqueio;
