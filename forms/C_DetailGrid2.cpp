// TF_DetailGrid2: form description, the four calls, the save and the
// handlers of the first generation.
#include "forms/C_DetailGrid2.h"

#include "forms/C_BaseGrid.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Dialogs.h"

using namespace ui;

namespace {

const TF_DetailGridBase::TVariante Geracao2 = {
    "F_DetailGrid2", "Grava e insere um novo registro", "Grava e fecha a tela", "Fechar a tela",
    ShortCut(VK_RETURN, ssAlt), false};

}  // namespace

TF_DetailGrid2::TF_DetailGrid2(TComponent* AOwner) : TF_DetailGridBase(AOwner, Geracao2) {
    siLang_F_DetailGrid2 = CriaTraducao(this, "siLang_F_DetailGrid2");
    siLang_F_DetailGrid2->AddCaption("Novo1", {"&Novo", "&Nuevo", "&New"});
    siLang_F_DetailGrid2->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
    siLang_F_DetailGrid2->AddCaption("Adiciona1", {"&Adiciona", "&Añade", "&Adds"});
    siLang_F_DetailGrid2->AddCaption("Exclui1", {"&Exclui", "&Borra", "&Delete"});
}

void TF_DetailGrid2::NovoRegistro(db::TQuery* MTable) {
    LePermissoes();
    RestauraEstadosSalvos();
    MainTable = MTable;
    SaveObjectsNow = false;
    Novo();
    ShowModal();
    CancelaPendente();
}

void TF_DetailGrid2::ExcluiRegistro(db::TQuery* MTable) {
    if (MessageDlg("Deseja excluir registro?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
    MainTable = MTable;
    ExcluiNaTransacao();
}

void TF_DetailGrid2::Novo() { MainTable->Insert(); }

void TF_DetailGrid2::Grava() {
    ExecutaOnExit();
    GravaNaTransacao();
}

void TF_DetailGrid2::B_NovoClick(TObject* Sender) {
    Grava();
    Novo();
    // The descendant's start-up of a fresh row runs again.
    if (OnShow) OnShow(Sender);
}

void TF_DetailGrid2::B_GravaClick(TObject*) {
    Grava();
    Close();
}

void TF_DetailGrid2::FormShow(TObject*) {
    try {
        if (FirstTabField && FirstTabField->Enabled() && FirstTabField->CanFocus()) FirstTabField->SetFocus();
    } catch (const std::exception&) {
        // The first field is a convenience: a form whose field cannot take
        // the focus still opens.
    }
}

void TF_DetailGrid2::FormClose(TObject*, TCloseAction& Action) {
    PerguntaAoFechar("Dados alterados. Deseja gravar o registro?", Action);
}
