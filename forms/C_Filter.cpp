// TFilter: form description and handlers.
#include "forms/C_Filter.h"

using namespace ui;

TFilter::TFilter(TComponent* AOwner) : TForm(AOwner) {
    SetDesignName("Filter");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetPosition(TPosition::poScreenCenter);
    SetKeyPreview(true);
    SetBounds(0, 0, 400, 250);

    CriaBarraFerramentas(this, Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel);
    ToolBar1->SetButtonWidth(70);
    ToolBar1->SetButtonHeight(26);

    B_OK = CriaBotaoBarra(this, ToolBar1, "B_OK", "&OK", "");
    B_OK->OnClick = UI_METHOD(B_OKClick);
    B_Cancela = CriaBotaoBarra(this, ToolBar1, "B_Cancela", "&Cancela", "");
    B_Cancela->OnClick = UI_METHOD(B_CancelaClick);

    OnKeyPress = UI_METHOD(FormKeyPress);
}

void TFilter::B_OKClick(TObject*) { Close(); }

void TFilter::B_CancelaClick(TObject*) { Close(); }

void TFilter::FormKeyPress(TObject*, char16_t& Key) { TrataTeclaEnter(*this, Key, TModoEnter::ExcetoMemo); }
