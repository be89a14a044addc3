// TFilter: the OK/Cancel parameter dialog. Its OK only closes (the modal
// result stays Cancel); a descendant checks its fields, calls it and then
// sets the modal result to OK.
#pragma once

#include "forms/C_Base.h"

class TFilter : public ui::TForm {
public:
    explicit TFilter(ui::TComponent* AOwner);

    ui::TPanel* Panel_ToolBar;
    ui::TPanel* Panel_TopToolBar;
    ui::TToolBar* ToolBar1;
    ui::TBevel* Bevel_Panel;
    ui::TSpeedButton* B_OK;
    ui::TSpeedButton* B_Cancela;

    virtual void B_OKClick(ui::TObject* Sender);
    virtual void B_CancelaClick(ui::TObject* Sender);
    virtual void FormKeyPress(ui::TObject* Sender, char16_t& Key);
};
