// TFilter5: form description and handlers.
#include "forms/C_Filter5.h"

using namespace ui;

TFilter5::TFilter5(TComponent* AOwner) : TForm(AOwner) {
    SetDesignName("Filter5");
    SetKeyPreview(true);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 400, 250);

    CriaBarraFerramentas(this, Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel);
    ToolBar1->SetButtonWidth(70);
    ToolBar1->SetButtonHeight(26);

    SpeedButton2 = CriaBotaoBarra(this, ToolBar1, "SpeedButton2", "&OK", "");
    SpeedButton2->OnClick = UI_METHOD(SpeedButton2Click);
    SpeedButton1 = CriaBotaoBarra(this, ToolBar1, "SpeedButton1", "&Cancela", "");
    SpeedButton1->OnClick = UI_METHOD(SpeedButton1Click);

    OnKeyPress = UI_METHOD(FormKeyPress);
}

void TFilter5::SpeedButton2Click(TObject*) {
    SetActiveControl(nullptr);
    SetModalResult(mrOk);
}

void TFilter5::SpeedButton1Click(TObject*) {
    SetActiveControl(nullptr);
    SetModalResult(mrCancel);
}

void TFilter5::FormKeyPress(TObject*, char16_t& Key) { TrataTeclaEnter(*this, Key, TModoEnter::TodosControles); }
