// TF_Global_Form5: form description.
#include "forms/C_Global_Form5.h"

using namespace ui;

TF_Global_Form5::TF_Global_Form5(TComponent* AOwner) : TForm(AOwner) {
    SetDesignName("F_Global_Form5");
    SetCaption("<Inserir um Título>");
    // Only a starting value: a derived constructor runs after this one and may replace it, as
    // TF_Single_Form5 does.
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 640, 480);

    // Fills the four toolbar members, which have no initial value, so it has to come before the
    // first use of ToolBar1 below.
    CriaBarraFerramentas(this, Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel);
    ToolBar1->SetButtonWidth(70);
    ToolBar1->SetButtonHeight(26);

    Panel_Separator_1 = new TPanel(this);
    Panel_Separator_1->SetName("Panel_Separator_1");
    Panel_Separator_1->SetBounds(0, 0, 1, 26);
    Panel_Separator_1->SetParent(ToolBar1);
    Panel_Separator_1->SetBevelOuter(TBevelCut::bvNone);
    Panel_Separator_1->SetColor(clWhite);
    Panel_Separator_1->SetCaption("");
}
