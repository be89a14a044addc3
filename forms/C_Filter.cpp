// TFilter: form description and handlers.
#include "forms/C_Filter.h"

using namespace ui;

// CriaBarraDialogo creates the toolbar and both buttons and returns them in one struct. The form
// copies the pointers into its own members, and the click handlers are bound after that.
TFilter::TFilter(TComponent* AOwner) : TForm(AOwner) {
    SetDesignName("Filter");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetPosition(TPosition::poScreenCenter);
    // With key preview on, the form sees each keystroke before the focused control does, and
    // FormKeyPress depends on that to catch Enter.
    SetKeyPreview(true);
    SetBounds(0, 0, 400, 250);

    TBarraDialogo Barra = CriaBarraDialogo(this, "B_OK", "B_Cancela");
    Panel_ToolBar = Barra.Barra.Panel_ToolBar;
    Panel_TopToolBar = Barra.Barra.Panel_TopToolBar;
    ToolBar1 = Barra.Barra.ToolBar1;
    Bevel_Panel = Barra.Barra.Bevel_Panel;
    B_OK = Barra.OK;
    B_OK->OnClick = UI_METHOD(B_OKClick);
    B_Cancela = Barra.Cancela;
    B_Cancela->OnClick = UI_METHOD(B_CancelaClick);

    OnKeyPress = UI_METHOD(FormKeyPress);
}

void TFilter::B_OKClick(TObject*) { Close(); }

void TFilter::B_CancelaClick(TObject*) { Close(); }

void TFilter::FormKeyPress(TObject*, char16_t& Key) { TrataTeclaEnter(*this, Key, TModoEnter::ExcetoMemo); }
