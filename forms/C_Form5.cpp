// TF_Single_Form5: form description and handlers.
#include "forms/C_Form5.h"

#include "common/U_ZEPRA_UI.h"

using namespace ui;

// Builds on the toolbar and frame that TF_Global_Form5 has already made, since the base
// constructor runs first; the sizeable border set here therefore replaces the base's single one.
TF_Single_Form5::TF_Single_Form5(TComponent* AOwner) : TF_Global_Form5(AOwner) {
    SetDesignName("F_Single_Form5");
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetBorderIcons(biSystemMenu | biMinimize);
    // The form sees each key before the focused control does; without this, FormKeyPress would
    // miss an Enter typed inside a control.
    SetKeyPreview(true);

    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");
    B_Sair->OnClick = UI_METHOD(B_SairClick);

    PopupMenu3 = new TPopupMenu(this);
    PopupMenu3->SetName("PopupMenu3");
    Sair1 = NewItem(this, PopupMenu3->Items(), "Sair1", "&Sair", ShortCut(VK_ESCAPE, 0));
    Sair1->OnClick = UI_METHOD(Sair1Click);
    SetPopupMenu(PopupMenu3);

    OnCreate = UI_METHOD(FormCreate);
    OnDestroy = UI_METHOD(FormDestroy);
    OnKeyPress = UI_METHOD(FormKeyPress);
    OnShow = UI_METHOD(FormShow);
}

void TF_Single_Form5::FormCreate(TObject*) {
    // The screen repaints before the new form builds.
    Application->ProcessMessages();
    FlagInicio1 = true;
}

void TF_Single_Form5::FormShow(TObject*) { NomeFormAtual = Name(); }

void TF_Single_Form5::FormDestroy(TObject*) { NomeFormAtual.clear(); }

void TF_Single_Form5::FormKeyPress(TObject*, char16_t& Key) { TrataTeclaEnter(*this, Key, TModoEnter::ExcetoMemo); }

void TF_Single_Form5::B_SairClick(TObject*) { Close(); }

// Esc goes through the button's own click, so menu and button share B_SairClick as the one place
// that closes the form.
void TF_Single_Form5::Sair1Click(TObject*) { B_Sair->Click(); }
