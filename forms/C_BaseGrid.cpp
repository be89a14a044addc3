// Helpers of the list and edit bases: popup menu, listing print,
// translation component, hourglass and the query behind a grid column.
#include "forms/C_BaseGrid.h"

// TODO(shared data module): include it unconditionally once it is in.
#if __has_include("common/U_Datamodule_Library.h")
#include "common/U_Datamodule_Library.h"
#define TEM_DATAMODULE 1
#endif
#include "platform/db/DBTables.h"
#include "forms/U_Listagem.h"
#include "forms/U_Listagem5.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/cxGrid.h"

using namespace ui;

TMenuLista CriaMenuLista(TForm* Form) {
    TMenuLista m{};
    m.PopupMenu1 = new TPopupMenu(Form);
    m.PopupMenu1->SetName("PopupMenu1");
    TMenuItem* Raiz = m.PopupMenu1->Items();
    m.Novo1 = NewItem(Form, Raiz, "Novo1", "&Novo", ShortCut(VK_INSERT, 0));
    m.Altera1 = NewItem(Form, Raiz, "Altera1", "&Altera", ShortCut(VK_RETURN, ssAlt));
    m.Exclui1 = NewItem(Form, Raiz, "Exclui1", "&Exclui", ShortCut(VK_DELETE, ssCtrl));
    m.N1 = NewItem(Form, Raiz, "N1", "-");
    m.Filtro1 = NewItem(Form, Raiz, "Filtro1", "&Filtro", ShortCut('F', ssCtrl));
    m.Imprime1 = NewItem(Form, Raiz, "Imprime1", "&Imprime", ShortCut('P', ssCtrl));
    m.N2 = NewItem(Form, Raiz, "N2", "-");
    m.Sair1 = NewItem(Form, Raiz, "Sair1", "&Sair", ShortCut(VK_F4, ssAlt));
    Form->SetPopupMenu(m.PopupMenu1);
    return m;
}

namespace {

template <class T, class Fonte>
void ImprimeCom(T*& Global, Fonte* Origem, const std::string& Titulo) {
    // Owned by the application, held in its global while it prints, and
    // freed in every case.
    TOwned<T> Listagem(Create<T>(Application));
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

void ImprimeListagem(TDBGrid* Grid, TcxGridDBTableView* cxGridTV, TcxGridDBBandedTableView* cxGridBandTV,
                     bool Listagem5DaGrade, const std::string& Titulo) {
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

TsiLang* CriaTraducao(TForm* Form, const std::string& Nome) {
    auto* Traducao = new TsiLang(Form);
    Traducao->SetName(Nome);
#ifdef TEM_DATAMODULE
    if (DataModule_Library) Traducao->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
#endif
    return Traducao;
}

void ComAmpulheta(const std::function<void()>& Passo) {
    Screen->SetCursor(crHourGlass);
    try {
        Passo();
    } catch (...) {
        Screen->SetCursor(crDefault);
        throw;
    }
    Screen->SetCursor(crDefault);
}

db::TQuery* QueryDaColuna(TColumn* Column) {
    if (!Column || !Column->Grid()->DataSource()) return nullptr;
    return dynamic_cast<db::TQuery*>(Column->Grid()->DataSource()->DataSet());
}

db::TQuery* OrdenaPelaColuna(TColumn* Column,
                             const std::function<void(rtl::TStrings& SQL, const std::string& Campo)>& Ordena) {
    db::TQuery* Query = QueryDaColuna(Column);
    if (!Query) return nullptr;
    const std::string Campo = Column->FieldName();
    ComAmpulheta([&] {
        Ordena(Query->SQL(), Campo);
        Query->Open();
    });
    return Query;
}
