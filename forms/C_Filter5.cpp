// TFilter5: form description and handlers.
#include "forms/C_Filter5.h"

using namespace ui;

TFilter5::TFilter5(TComponent* AOwner) : TForm(AOwner) {
    SetDesignName("Filter5");
    // Lets FormKeyPress see Esc and Enter before the control that has the focus.
    SetKeyPreview(true);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 400, 250);

    TBarraDialogo Barra = CriaBarraDialogo(this, "SpeedButton2", "SpeedButton1");
    Panel_ToolBar = Barra.Barra.Panel_ToolBar;
    Panel_TopToolBar = Barra.Barra.Panel_TopToolBar;
    ToolBar1 = Barra.Barra.ToolBar1;
    Bevel_Panel = Barra.Barra.Bevel_Panel;
    SpeedButton2 = Barra.OK;
    SpeedButton2->OnClick = UI_METHOD(SpeedButton2Click);
    SpeedButton1 = Barra.Cancela;
    SpeedButton1->OnClick = UI_METHOD(SpeedButton1Click);

    OnKeyPress = UI_METHOD(FormKeyPress);
}

// The focus is dropped before the modal result is set. If an exit handler raises, the second line
// is not reached and the dialog gets no result.
void TFilter5::SpeedButton2Click(TObject*) {
    SetActiveControl(nullptr);
    SetModalResult(mrOk);
}

void TFilter5::SpeedButton1Click(TObject*) {
    SetActiveControl(nullptr);
    SetModalResult(mrCancel);
}

void TFilter5::FormKeyPress(TObject*, char16_t& Key) {
    // Esc gives up the dialog as its Cancel button does.
    if (Key == 27) {
        // A zeroed key counts as handled, so the focused control does not receive the Esc.
        Key = 0;
        // A descendant that hides or disables Cancel also turns Esc off, though the key is still
        // swallowed.
        if (SpeedButton1->Enabled() && SpeedButton1->Visible()) SpeedButton1->Click();
        return;
    }
    TrataTeclaEnter(*this, Key, TModoEnter::TodosControles);
}
