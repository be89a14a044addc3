// What the two generations of modal edit forms share (TF_DetailGrid2 and
// TF_DetailGrid5 derive from it): the toolbar with new, save and close and
// the two popup menus, the contract with the caller's dataset (AlteraRegistro,
// ConsultaRegistro; the generations add NovoRegistro and ExcluiRegistro),
// the read-only mode for a user without update permission, the pending exit
// handler of a data-aware edit, Enter as a move to the next field and the
// question on closing with unsaved changes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/C_Base.h"
#include "forms/C_Gravacao.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Translation.h"

namespace db {
class TQuery;
}

// One control state kept by the read-only mode. Entry 0 of the table keeps
// the form's OnShow handler; every later entry one control: a speed button
// or menu item with its Enabled, a TDBGrid with its ReadOnly.
struct TSavedObject {
    ui::TComponent* SavedObject = nullptr;
    std::string SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    ui::TNotifyEvent OnShow;
    ui::TNotifyEvent OnEnter;
    ui::TNotifyEvent OnExit;
    ui::TKeyEvent OnKeyDown;
};
// Grows with the form: every control a read-only show meets is kept.
using TSavedObjects = std::vector<TSavedObject>;

class TF_DetailGridBase : public ui::TForm {
public:
    // The design values in which the generations differ.
    struct TVariante {
        const char* Nome;
        const char* HintNovo;
        const char* HintGrava;
        const char* HintSair;
        ui::TShortCut AtalhoModifica;
        // Second generation: 70-wide toolbar buttons with the separator
        // Template_Separator1 before B_Novo and the divider
        // Template_Separator2 before B_Sair, and a single border.
        bool Geracao5;
    };
    ui::TPopupMenu* PopupMenu1;
    ui::TMenuItem* Novo1;
    ui::TMenuItem* Grava1;
    ui::TMenuItem* N1;
    ui::TMenuItem* Sair1;
    ui::TPopupMenu* PopupMenu2;
    ui::TMenuItem* Adiciona1;
    ui::TMenuItem* Modifica1;
    ui::TMenuItem* Exclui1;
    ui::TPanel* Panel_ToolBar;
    ui::TPanel* Panel_TopToolBar;
    ui::TToolBar* ToolBar1;
    ui::TSpeedButton* B_Novo;
    ui::TSpeedButton* B_Grava;
    ui::TSpeedButton* B_Sair;
    ui::TBevel* Bevel_Panel;
    // Second generation only (nullptr in the first).
    ui::TToolButton* Template_Separator1 = nullptr;
    ui::TToolButton* Template_Separator2 = nullptr;

    // The dataset being edited: the caller's, set by the calls.
    db::TQuery* MainTable = nullptr;
    // Not used by the base.
    ui::TModalResult ButtonResult = ui::mrNone;
    // The control that FormShow focuses.
    ui::TWinControl* FirstTabField = nullptr;
    // Called inside the save and delete transactions.
    TOnCommitProc OnCommit;
    // Installed with a procedure that does nothing; never called.
    TOnCancelProc OnCancel;
    // The user's permissions, true when denied; refreshed by NovoRegistro
    // and AlteraRegistro.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // Shows the form modally to edit the current row of MTable, read-only
    // when the user may not update; a row left editing is cancelled after.
    void AlteraRegistro(db::TQuery* MTable);
    // Shows the form modally with saving and inserting disabled; the four
    // controls get back the states they had.
    void ConsultaRegistro(db::TQuery* MTable);
    // MainTable into edit state.
    void Altera();
    // Discards every cached change of MainTable.
    void Cancela();
    // Runs the pending exit handler of the focused data-aware edit, so the
    // value being typed and its checks are in the row.
    void ExecutaOnExit();

    virtual void B_NovoClick(ui::TObject* Sender) = 0;
    virtual void B_GravaClick(ui::TObject* Sender) = 0;
    virtual void B_SairClick(ui::TObject* Sender);
    virtual void Novo1Click(ui::TObject* Sender);
    virtual void Grava1Click(ui::TObject* Sender);
    virtual void Sair1Click(ui::TObject* Sender);
    virtual void FormCreate(ui::TObject* Sender);
    virtual void FormShow(ui::TObject* Sender) = 0;
    virtual void FormActivate(ui::TObject* Sender);
    virtual void FormKeyPress(ui::TObject* Sender, char16_t& Key);
    virtual void FormClose(ui::TObject* Sender, ui::TCloseAction& Action) = 0;

protected:
    TF_DetailGridBase(ui::TComponent* AOwner, const TVariante& Variante);

    // The permission query into NO_Insert, NO_Update and NO_Delete.
    void LePermissoes();
    // Gives back every state a read-only show kept and forgets them.
    void RestauraEstadosSalvos();
    // The save and the delete in their transaction.
    void GravaNaTransacao();
    void ExcluiNaTransacao();
    // Cancels a row of MainTable left in edit or insert state.
    void CancelaPendente();
    // The closing question: the pending exit of the edit being typed in
    // runs first; asked when MainTable is set, the user may update, it
    // works with cached updates and has pending updates or a changed
    // current row. Yes clicks the save button's handler (the screen's
    // checks and the save), No runs Cancela, Cancel keeps the form open.
    void PerguntaAoFechar(const std::string& Pergunta, ui::TCloseAction& Action);

    void Notification(ui::TComponent* AComponent, ui::TOperation Operation) override;

    // Set by AlteraRegistro to ask for the read-only mode; consumed by the
    // next FormActivate.
    bool SaveObjectsNow = false;

private:
    void Guarda(ui::TComponent* Objeto, bool Enabled, bool ReadOnly);

    std::string LogZepra;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
};
