// TF_EntryGridBase: the popup menu and toolbar of the list screens, the
// permission flags and the listing print.
#include "forms/C_EntryGridBase.h"

#include "forms/C_Gravacao.h"
#include "forms/U_Listagem.h"
#include "forms/U_Listagem5.h"
#include "platform/ui/cxGrid.h"

using namespace ui;

// Supplies the popup menu, the toolbar frame and the listing print that both generations of list
// screens share. This constructor makes the menu and an empty toolbar; the derived constructor
// then adds the buttons through the Cria methods. Menu handlers forward to the matching button's
// Click, so a handler bound to the button serves both. All the buttons must therefore exist before
// a menu item is used.
TF_EntryGridBase::TF_EntryGridBase(TComponent* AOwner, const char* Nome) : TForm(AOwner) {
    SetDesignName(Nome);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 640, 480);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    TMenuItem* Raiz = PopupMenu1->Items();
    Novo1 = NewItem(this, Raiz, "Novo1", "&Novo", ShortCut(VK_INSERT, 0));
    Novo1->OnClick = UI_METHOD(Novo1Click);
    Altera1 = NewItem(this, Raiz, "Altera1", "&Altera", ShortCut(VK_RETURN, ssAlt));
    Altera1->OnClick = UI_METHOD(Altera1Click);
    Exclui1 = NewItem(this, Raiz, "Exclui1", "&Exclui", ShortCut(VK_DELETE, ssCtrl));
    Exclui1->OnClick = UI_METHOD(Exclui1Click);
    N1 = NewItem(this, Raiz, "N1", "-");
    Filtro1 = NewItem(this, Raiz, "Filtro1", "&Filtro", ShortCut('F', ssCtrl));
    Filtro1->OnClick = UI_METHOD(Filtro1Click);
    Imprime1 = NewItem(this, Raiz, "Imprime1", "&Imprime", ShortCut('P', ssCtrl));
    Imprime1->OnClick = UI_METHOD(Imprime1Click);
    N2 = NewItem(this, Raiz, "N2", "-");
    Sair1 = NewItem(this, Raiz, "Sair1", "&Sair", ShortCut(VK_F4, ssAlt));
    Sair1->OnClick = UI_METHOD(Sair1Click);
    SetPopupMenu(PopupMenu1);

    CriaBarraFerramentas(this, Panel_ToolBar, Panel_TopToolBar, ToolBar1, Bevel_Panel);
}

// The buttons come in three groups so that each generation can place its own separators between
// the calls. B_Novo gets no OnClick here, unlike the other two; the descendant has to bind it.
void TF_EntryGridBase::CriaBotoesRegistro() {
    B_Novo = CriaBotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
    B_Altera = CriaBotaoBarra(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente");
    B_Altera->OnClick = UI_METHOD(B_AlteraClick);
    B_Exclui = CriaBotaoBarra(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente");
    B_Exclui->OnClick = UI_METHOD(B_ExcluiClick);
}

void TF_EntryGridBase::CriaBotoesFiltroImpressao() {
    B_Filtro = CriaBotaoBarra(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados");
    B_Filtro->OnClick = UI_METHOD(B_FiltroClick);
    B_Print = CriaBotaoBarra(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência");
    B_Print->OnClick = UI_METHOD(B_PrintClick);
}

void TF_EntryGridBase::CriaBotaoSair(const char* Hint) {
    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", Hint);
    B_Sair->OnClick = UI_METHOD(B_SairClick);
}

// Only fills the flags. The derived FormShow calls it and then applies them to the buttons, so a
// changed permission shows at the next show.
void TF_EntryGridBase::LePermissoes() {
    LePermissoesUsuario(NO_Insert, NO_Update, NO_Delete);
}

void TF_EntryGridBase::B_SairClick(TObject*) { Close(); }

// Does nothing by itself: the button is bound to it, and the edit comes from the descendant.
void TF_EntryGridBase::B_AlteraClick(TObject*) {}

void TF_EntryGridBase::B_ExcluiClick(TObject*) {}

void TF_EntryGridBase::Novo1Click(TObject*) { B_Novo->Click(); }

void TF_EntryGridBase::Altera1Click(TObject*) { B_Altera->Click(); }

void TF_EntryGridBase::Exclui1Click(TObject*) { B_Exclui->Click(); }

void TF_EntryGridBase::Filtro1Click(TObject*) { B_Filtro->Click(); }

void TF_EntryGridBase::Imprime1Click(TObject*) { B_Print->Click(); }

void TF_EntryGridBase::Sair1Click(TObject*) { B_Sair->Click(); }

// ---- Listing -------------------------------------------------------------------

namespace {

template <class T, class Fonte>
void ImprimeCom(T*& Global, Fonte* Origem, const std::string& Titulo) {
    // Owned by the application, held in its global while it prints, and
    // freed in every case.
    TOwned<T> Listagem(Create<T>(Application));
    // The global points to the listing only while it is being built and previewed. Both exits
    // clear it before the TOwned holder frees the form, so it is never left pointing to a freed
    // object.
    Global = Listagem.get();
    try {
        Listagem->CriaRelatorio(Origem);
        Listagem->QRLabel1->Caption = Titulo;
        Listagem->Preview();
    } catch (...) {
        Global = nullptr;
        throw;
    }
    Global = nullptr;
}

}  // namespace

// The first grid that is set wins, in the order Grid, cxGridTV, cxGridBandTV; with none set
// nothing prints. The flag matters only for Grid: true picks F_Listagem5 and false F_Listagem,
// while the two cxGrid views go to F_Listagem5 either way.
void TF_EntryGridBase::ImprimeListagem(bool Listagem5DaGrade, const std::string& Titulo) {
    if (Grid) {
        if (Listagem5DaGrade)
            ImprimeCom(F_Listagem5, Grid, Titulo);
        else
            ImprimeCom(F_Listagem, Grid, Titulo);
    } else if (cxGridTV) {
        ImprimeCom(F_Listagem5, cxGridTV, Titulo);
    } else if (cxGridBandTV) {
        ImprimeCom(F_Listagem5, cxGridBandTV, Titulo);
    }
}
