// TFilter5: the second OK/Cancel parameter dialog. OK and Cancel first let
// the control being edited run its exit handler, then set the modal
// result; Enter moves on from every control, memos included.
#pragma once

#include "forms/C_Base.h"

class TFilter5 : public ui::TForm {
public:
    explicit TFilter5(ui::TComponent* AOwner);

    ui::TPanel* Panel_ToolBar;
    ui::TPanel* Panel_TopToolBar;
    ui::TToolBar* ToolBar1;
    ui::TBevel* Bevel_Panel;
    ui::TSpeedButton* SpeedButton2;
    ui::TSpeedButton* SpeedButton1;

    virtual void SpeedButton2Click(ui::TObject* Sender);
    virtual void SpeedButton1Click(ui::TObject* Sender);
    virtual void FormKeyPress(ui::TObject* Sender, char16_t& Key);
};
