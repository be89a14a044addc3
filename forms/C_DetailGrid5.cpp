// TF_DetailGrid5: form description with its translations, the calls, the
// save and the handlers of the second generation.
#include "forms/C_DetailGrid5.h"

#include "forms/C_BaseGrid.h"
#include "forms/SqlMarkers.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

using namespace ui;

namespace {

// Drives a modal edit form over the caller's query: a call stores it in MainTable, puts it in
// insert state and shows the form, whose buttons save through the base's transaction. This
// constant selects the base's second-generation layout and supplies its hints and the Enter
// shortcut of Modifica1. Questions come from the translation component, which the constructor
// fills after the base has built the controls.
const TF_DetailGridBase::TVariante Geracao5 = {
    "F_DetailGrid5", "Gravar e inserir um registro", "Gravar e fechar a tela", "Fechar a janela",
    ShortCut(VK_RETURN, 0), true};

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(TComponent* AOwner) : TF_DetailGridBase(AOwner, Geracao5) {
    siLang_F_DetailGrid5 = CriaTraducao(this, "siLang_F_DetailGrid5");
    TsiLang& t = *siLang_F_DetailGrid5;
    // The toolbar button and the menu item of the same action are separate components, so each
    // needs its own entry under its own name.
    for (const char* Nome : {"B_Novo", "Novo1"}) t.AddCaption(Nome, {"&Novo", "&Nuevo", "&New"});
    for (const char* Nome : {"B_Sair", "Sair1"}) t.AddCaption(Nome, {"&Sair", "&Salir", "E&xit"});
    t.AddCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
    t.AddCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
    t.AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
    t.AddString("IDS_1", {"Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?", "Do you save record?"});
}

void TF_DetailGrid5::NovoRegistro(db::TQuery* MTable) {
    MainTable = MTable;
    LePermissoes();
    RestauraEstadosSalvos();
    // Keeps FormActivate from locking the controls, as it does for a read-only show; the line
    // before has already undone an earlier lock. Both must come before ShowModal.
    SaveObjectsNow = false;
    Novo();
    ShowModal();
    // Reached once the form closes: a row still in insert or edit state is cancelled.
    CancelaPendente();
}

void TF_DetailGrid5::ExcluiRegistro(db::TQuery* MTable, bool Pergunta, int Retorno) {
    if (Pergunta)
        Retorno = MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault("IDS_0"), TMsgDlgType::mtConfirmation, mbYesNo);
    // With Pergunta false and Retorno mrYes the row goes without a question; with another Retorno
    // nothing happens, and MainTable keeps its former query.
    if (Retorno != mrYes) return;
    MainTable = MTable;
    ExcluiNaTransacao();
}

void TF_DetailGrid5::CliqueTitulo(TColumn* Column) {
    OrdenaPelaColuna(Column, [](rtl::TStrings& SQL, const std::string& Campo) { OrdenaSQLPorCampo(SQL, Campo); });
}

void TF_DetailGrid5::Novo() { MainTable->Insert(); }

void TF_DetailGrid5::Grava() { GravaNaTransacao(); }

void TF_DetailGrid5::B_NovoClick(TObject* Sender) {
    // Must precede Grava: leaving the focused edit writes its text into the field, so the save
    // includes it. If the exit handler raises, neither the save nor the new row follows.
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow(Sender);
}

void TF_DetailGrid5::B_GravaClick(TObject*) {
    ExecutaOnExit();
    Grava();
    // Reached only when the save did not raise, so a failed save leaves the form open.
    Close();
}

void TF_DetailGrid5::FormCreate(TObject* Sender) {
    // The base resets OnCommit and OnCancel to empty functions here, so a descendant must set its
    // own hooks after this call.
    TF_DetailGridBase::FormCreate(Sender);
    // The control the descendant's description made active.
    FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(TObject*) {
    if (FirstTabField && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormClose(TObject*, TCloseAction& Action) {
    // Answering yes runs B_GravaClick, so a descendant's override of it also applies when closing.
    PerguntaAoFechar(siLang_F_DetailGrid5->GetTextOrDefault("IDS_1"), Action);
}
