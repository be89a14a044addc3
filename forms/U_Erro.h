// TF_Erro (unit U_Erro): the error dialog. Its Translate method is the
// application's exception handler from DBSync on: it shows the server's
// translation of an error's message in a borderless window and keeps the raw
// message for support; a failed online accounting posting ("CTB_ONLINE")
// opens the accounting-inconsistency report instead.
#pragma once

#include <exception>
#include <string>

#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Erro : public ui::TForm {
public:
    explicit TF_Erro(ui::TComponent* AOwner);

    ui::TImage* Image1;
    ui::TImage* Image2;
    ui::TMemo* Memo1;
    ui::TSpeedButton* SpeedButton1;
    ui::TPopupMenu* PopupMenu1;
    ui::TMenuItem* Copiarinformaestcnicas1;
    ui::TMenuItem* Fechar1;

    // The raw message of the error being shown.
    std::string sMensagemTecnica;

    // The application's exception event. Never raises: whatever fails while
    // an error is shown ends up shown in this dialog.
    void Translate(ui::TObject* Sender, const std::exception& E);

    virtual void SpeedButton1Click(ui::TObject* Sender);
    virtual void Copiarinformaestcnicas1Click(ui::TObject* Sender);

private:
    void CreateComponents();
    // Shows the server's text for Mensagem (the raw text when the server
    // cannot be asked).
    void MostraMensagem(const std::string& Mensagem);
    // The "CTB_ONLINE" path: records the posting's inconsistencies, shows
    // them, and empties the table whatever happens.
    void ProcessaInconsistencias();
};

extern TF_Erro* F_Erro;
