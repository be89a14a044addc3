// TF_Global_Form5: the root template of the plain screens: the toolbar
// strip with its 1-pixel separator panel, single border, centred.
#pragma once

#include "forms/C_Base.h"

class TF_Global_Form5 : public ui::TForm {
public:
    explicit TF_Global_Form5(ui::TComponent* AOwner);

    ui::TPanel* Panel_ToolBar;
    ui::TPanel* Panel_TopToolBar;
    ui::TToolBar* ToolBar1;
    ui::TPanel* Panel_Separator_1;
    ui::TBevel* Bevel_Panel;
};
