// TF_Single_Form5: a plain screen with a close button, Esc to close and
// Enter as a move to the next control; it keeps the name of the screen
// shown last in NomeFormAtual.
#pragma once

#include "forms/C_Global_Form5.h"
#include "platform/ui/Menus.h"

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(ui::TComponent* AOwner);

    ui::TSpeedButton* B_Sair;
    ui::TPopupMenu* PopupMenu3;
    ui::TMenuItem* Sair1;

    virtual void FormCreate(ui::TObject* Sender);
    virtual void FormShow(ui::TObject* Sender);
    virtual void FormDestroy(ui::TObject* Sender);
    virtual void FormKeyPress(ui::TObject* Sender, char16_t& Key);
    virtual void B_SairClick(ui::TObject* Sender);
    virtual void Sair1Click(ui::TObject* Sender);
};
