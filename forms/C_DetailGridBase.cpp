// TF_DetailGridBase: the shared description of the edit forms (toolbar and
// menus), the calls shared by both generations, the read-only mode, the
// pending exit handler and the closing question.
#include "forms/C_DetailGridBase.h"

#include "common/U_ZEPRA.h"
#include "forms/C_BaseGrid.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"

using namespace ui;

TF_DetailGridBase::TF_DetailGridBase(TComponent* AOwner, const TVariante& Variante) : TForm(AOwner) {
    SetDesignName(Variante.Nome);
    SetBorderIcons(biSystemMenu | biMinimize);
    if (Variante.Geracao5) SetBorderStyle(TFormBorderStyle::bsSingle);
    SetKeyPreview(true);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 640, 480);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    Novo1 = NewItem(this, PopupMenu1->Items(), "Novo1", "&Novo", ShortCut(VK_INSERT, 0));
    Novo1->OnClick = UI_METHOD(Novo1Click);
    Grava1 = NewItem(this, PopupMenu1->Items(), "Grava1", "&Grava", ShortCut('S', ssCtrl));
    Grava1->OnClick = UI_METHOD(Grava1Click);
    N1 = NewItem(this, PopupMenu1->Items(), "N1", "-");
    Sair1 = NewItem(this, PopupMenu1->Items(), "Sair1", "&Sair", ShortCut(VK_ESCAPE, 0));
    Sair1->OnClick = UI_METHOD(Sair1Click);
    SetPopupMenu(PopupMenu1);

    // The descendant sets this menu on an inner grid and binds the items.
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName("PopupMenu2");
    Adiciona1 = NewItem(this, PopupMenu2->Items(), "Adiciona1", "&Adiciona", ShortCut(VK_INSERT, 0));
    Modifica1 = NewItem(this, PopupMenu2->Items(), "Modifica1", "&Modifica", Variante.AtalhoModifica);
    Exclui1 = NewItem(this, PopupMenu2->Items(), "Exclui1", "&Exclui", ShortCut(VK_DELETE, ssCtrl));

    CriaBarraFerramentas(this, Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel);
    if (Variante.Geracao5) {
        ToolBar1->SetButtonWidth(70);
        Template_Separator1 = CriaSeparadorBarra(this, ToolBar1, "Template_Separator1", 5);
    }
    B_Novo = CriaBotaoBarra(this, ToolBar1, "B_Novo", "&Novo", Variante.HintNovo);
    B_Novo->OnClick = UI_METHOD(B_NovoClick);
    B_Grava = CriaBotaoBarra(this, ToolBar1, "B_Grava", "&Grava", Variante.HintGrava);
    B_Grava->OnClick = UI_METHOD(B_GravaClick);
    if (Variante.Geracao5) Template_Separator2 = CriaDivisorBarra(this, ToolBar1, "Template_Separator2");
    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", Variante.HintSair);
    B_Sair->OnClick = UI_METHOD(B_SairClick);
    if (Variante.Geracao5)
        for (TSpeedButton* b : {B_Novo, B_Grava, B_Sair}) b->SetWidth(65);

    OnActivate = UI_METHOD(FormActivate);
    OnClose = UI_METHOD(FormClose);
    OnCreate = UI_METHOD(FormCreate);
    OnKeyPress = UI_METHOD(FormKeyPress);
    OnShow = UI_METHOD(FormShow);
}

// ---- The calls ---------------------------------------------------------------------

void TF_DetailGridBase::LePermissoes() {
    LePermissoesUsuario(NO_Insert, NO_Update, NO_Delete);
}

void TF_DetailGridBase::AlteraRegistro(db::TQuery* MTable) {
    MainTable = MTable;
    LePermissoes();
    if (NO_Update) {
        // A read-only show after another keeps what the first one kept;
        // only the OnShow handler it detached comes back for this show.
        if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
    } else {
        // An editable show starts from the states an earlier read-only
        // show kept.
        RestauraEstadosSalvos();
    }
    SaveObjectsNow = NO_Update;
    Altera();
    ShowModal();
    CancelaPendente();
}

void TF_DetailGridBase::ConsultaRegistro(db::TQuery* MTable) {
    MainTable = MTable;
    struct TEstado {
        TSpeedButton* Botao;
        TMenuItem* Item;
        bool Botao0, Item0;
    };
    TEstado Estados[] = {{B_Grava, Grava1, B_Grava->Enabled(), Grava1->Enabled()},
                         {B_Novo, Novo1, B_Novo->Enabled(), Novo1->Enabled()}};
    auto Devolve = [&] {
        for (const TEstado& e : Estados) {
            e.Botao->SetEnabled(e.Botao0);
            e.Item->SetEnabled(e.Item0);
        }
    };
    for (const TEstado& e : Estados) {
        e.Botao->SetEnabled(false);
        e.Item->SetEnabled(false);
    }
    try {
        ShowModal();
    } catch (...) {
        Devolve();
        throw;
    }
    Devolve();
}

void TF_DetailGridBase::Altera() { MainTable->Edit(); }

void TF_DetailGridBase::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGridBase::CancelaPendente() {
    if (MainTable && (MainTable->State() == TDataSetState::dsEdit || MainTable->State() == TDataSetState::dsInsert))
        MainTable->Cancel();
}

void TF_DetailGridBase::GravaNaTransacao() {
    if (!MainTable) return;
    GravaEmTransacao(
        *MainTable, [this] { MainTable->Post(); }, OnCommit, false, [this] { Altera(); });
}

void TF_DetailGridBase::ExcluiNaTransacao() {
    // A failed delete takes back only the deletion: the row comes back and
    // the person's other pending changes stay to be saved.
    db::TDeletion Exclusao;
    GravaEmTransacao(
        *MainTable, [&] { Exclusao = MainTable->DeleteNoting(); }, OnCommit, true,
        [&] { MainTable->RevertDeletion(Exclusao); });
}

void TF_DetailGridBase::ExecutaOnExit() {
    auto* Edit = dynamic_cast<TDBEdit*>(ActiveControl());
    if (!Edit) return;
    TNotifyEvent Handler = Edit->OnExit;
    Edit->OnExit.Clear();
    auto Repoe = [&] {
        Edit->OnExit = Handler;
        if (Edit->CanFocus()) Edit->SetFocus();
    };
    try {
        // Leaving the edit writes its text into its field.
        SetActiveControl(nullptr);
        Handler(Edit);
    } catch (...) {
        Repoe();
        throw;
    }
    Repoe();
}

// ---- Read-only mode --------------------------------------------------------------

void TF_DetailGridBase::Guarda(TComponent* Objeto, bool Enabled, bool ReadOnly) {
    for (int i = 1; i < SavedObjectsCount; ++i)
        if (SavedObjects[static_cast<size_t>(i)].SavedObject == Objeto) return;
    TSavedObject s;
    s.SavedObject = Objeto;
    s.SavedClass = Objeto->ClassName();
    s.Enabled = Enabled;
    s.ReadOnly = ReadOnly;
    SavedObjects.push_back(std::move(s));
    ++SavedObjectsCount;
}

void TF_DetailGridBase::FormActivate(TObject*) {
    if (!SaveObjectsNow) return;
    Show();
    // States kept by an earlier read-only show that no editable show has
    // given back yet are the true ones: they are never saved over.
    if (SavedObjectsCount == 0) {
        SavedObjects.assign(1, TSavedObject{});
        SavedObjects[0].OnShow = OnShow;
        SavedObjectsCount = 1;
    }
    OnShow.Clear();
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (c == B_Sair || c == Sair1) continue;
        if (auto* Botao = dynamic_cast<TSpeedButton*>(c)) {
            Guarda(c, Botao->Enabled(), false);
            Botao->SetEnabled(false);
        } else if (auto* Item = dynamic_cast<TMenuItem*>(c)) {
            Guarda(c, Item->Enabled(), false);
            Item->SetEnabled(false);
        } else if (auto* Grade = dynamic_cast<TDBGrid*>(c)) {
            Guarda(c, false, Grade->ReadOnly());
            Grade->SetReadOnly(true);
        }
    }
    SaveObjectsNow = false;
}

void TF_DetailGridBase::RestauraEstadosSalvos() {
    for (int i = 0; i < SavedObjectsCount; ++i) {
        const TSavedObject& s = SavedObjects[static_cast<size_t>(i)];
        if (i == 0) {
            OnShow = s.OnShow;
            continue;
        }
        if (auto* Botao = dynamic_cast<TSpeedButton*>(s.SavedObject))
            Botao->SetEnabled(s.Enabled);
        else if (auto* Item = dynamic_cast<TMenuItem*>(s.SavedObject))
            Item->SetEnabled(s.Enabled);
        else if (auto* Grade = dynamic_cast<TDBGrid*>(s.SavedObject))
            Grade->SetReadOnly(s.ReadOnly);
    }
    SavedObjects.clear();
    SavedObjectsCount = 0;
}

void TF_DetailGridBase::Notification(TComponent* AComponent, TOperation Operation) {
    TForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    // A control freed while its state is kept has nothing to get back.
    for (TSavedObject& s : SavedObjects)
        if (s.SavedObject == AComponent) s.SavedObject = nullptr;
}

// ---- Handlers -----------------------------------------------------------------------

void TF_DetailGridBase::FormCreate(TObject*) {
    OnCommit = [](bool) {};
    OnCancel = [] {};
    SavedObjectsCount = 0;
}

void TF_DetailGridBase::FormKeyPress(TObject*, char16_t& Key) { TrataTeclaEnter(*this, Key, TModoEnter::ExcetoMemo); }

void TF_DetailGridBase::B_SairClick(TObject*) { Close(); }

void TF_DetailGridBase::Novo1Click(TObject*) { B_Novo->Click(); }

void TF_DetailGridBase::Grava1Click(TObject*) { B_Grava->Click(); }

void TF_DetailGridBase::Sair1Click(TObject*) { B_Sair->Click(); }

void TF_DetailGridBase::PerguntaAoFechar(const std::string& Pergunta, TCloseAction& Action) {
    if (!MainTable || NO_Update) return;
    // Text typed and not yet written to its field is a change too.
    if (MainTable->State() == TDataSetState::dsEdit || MainTable->State() == TDataSetState::dsInsert) ExecutaOnExit();
    if (!MainTable->CachedUpdates()) return;
    if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable)) return;
    switch (MessageDlg(Pergunta, TMsgDlgType::mtConfirmation, mbYesNoCancel)) {
    case mrYes:
        // What the save button does: the screen's checks, then the save. A
        // refused check or a failed save raises, and the close is abandoned
        // with the values kept; the button's own Close inside this close
        // changes nothing.
        B_GravaClick(B_Grava);
        break;
    case mrNo: Cancela(); break;
    default: Action = TCloseAction::caNone; break;
    }
}
