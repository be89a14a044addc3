// TF_EntryGrid5: form description with its translations, the button states,
// the filter through the criteria grid, the title and header sorts and the
// listing print.
#include "forms/C_EntryGrid5.h"

#include "common/U_ZEPRA.h"
#include "forms/C_BaseGrid.h"
#include "forms/C_FiltroGlobal2.h"
#include "forms/SqlMarkers.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/cxGrid.h"

using namespace ui;

// Builds a list screen around a query it owns and keeps the buttons matched to the user's
// permissions and the list's contents. The constructor wires the query, data source and update
// object together, adds the toolbar and registers captions in three languages. At show the
// criteria query opens first, then the permissions are read and the list opens. After that, each
// open, post or delete of the list refreshes the buttons through its event. The filter dialog
// works on a copy of the remembered criteria, and the sorts rewrite the order in the query's SQL
// text.
TF_EntryGrid5::TF_EntryGrid5(TComponent* AOwner) : TF_EntryGridBase(AOwner, "F_EntryGrid5") {
    MainTable = new db::TQuery(this);
    MainTable->SetName("MainTable");
    MainTable->SetDatabaseName("Data_Base");
    // Posted edits stay in the query's cache until they are applied through UPD_MainTable, so a
    // post alone does not write to the database.
    MainTable->SetCachedUpdates(true);
    MainTable->AfterOpen = UI_METHOD(MainTableAfterOpen);
    MainTable->AfterPost = UI_METHOD(MainTableAfterPost);
    MainTable->AfterDelete = UI_METHOD(MainTableAfterDelete);
    DS_MainTable = new db::TDataSource(this);
    DS_MainTable->SetName("DS_MainTable");
    DS_MainTable->SetDataSet(MainTable);
    UPD_MainTable = new db::TUpdateSQL(this);
    UPD_MainTable->SetName("UPD_MainTable");
    MainTable->SetUpdateObject(UPD_MainTable);

    Q_Criterio_Filtro2 = new db::TQuery(this);
    Q_Criterio_Filtro2->SetName("Q_Criterio_Filtro2");
    Q_Criterio_Filtro2->SetDatabaseName("Data_Base");
    Upd_Criterio = new db::TUpdateSQL(this);
    Upd_Criterio->SetName("Upd_Criterio");
    PreparaCriterios(Q_Criterio_Filtro2, Upd_Criterio);

    Template_Panel1 = new TPanel(this);
    Template_Panel1->SetName("Template_Panel1");
    Template_Panel1->SetParent(this);
    Template_Panel1->SetAlign(TAlign::alTop);
    Template_Panel1->SetHeight(37);
    Template_Panel1->SetBevelOuter(TBevelCut::bvNone);
    Template_Panel1->SetCaption("");
    // The base constructor has already built this panel; here it only moves into the top panel.
    Panel_ToolBar->SetParent(Template_Panel1);
    ToolBar1->SetButtonWidth(70);

    Template_Separator1 = CriaSeparadorBarra(this, ToolBar1, "Template_Separator1", 5);
    CriaBotoesRegistro();
    Template_Separator2 = CriaDivisorBarra(this, ToolBar1, "Template_Separator2");
    B_Localiza = CriaBotaoBarra(this, ToolBar1, "B_Localiza", "&Localiza", "Localiza um registro");
    B_Localiza->OnClick = UI_METHOD(B_LocalizaClick);
    B_Pesquisa_Principal = CriaBotaoBarra(this, ToolBar1, "B_Pesquisa_Principal", "&Pesquisa", "Localiza um registro");
    // Starts hidden and without an OnClick, and Ativa_Desativa_Botoes never touches it, so a
    // descendant that shows it must also bind and enable it as needed.
    B_Pesquisa_Principal->SetVisible(false);
    CriaBotoesFiltroImpressao();
    Template_Separator3 = CriaDivisorBarra(this, ToolBar1, "Template_Separator3");
    CriaBotaoSair("Fechar a janela");

    siLang_F_EntryGrid5 = CriaTraducao(this, "siLang_F_EntryGrid5");
    TsiLang& t = *siLang_F_EntryGrid5;
    // Captions are registered by component name, so a button and its menu item each need an entry;
    // the texts run Portuguese, Spanish, English.
    for (const char* Nome : {"B_Novo", "Novo1"}) t.AddCaption(Nome, {"&Novo", "&Nuevo", "&New"});
    for (const char* Nome : {"B_Altera", "Altera1"}) t.AddCaption(Nome, {"&Altera", "&Edita", "&Edit"});
    for (const char* Nome : {"B_Exclui", "Exclui1"}) t.AddCaption(Nome, {"&Exclui", "&Borra", "&Delete"});
    t.AddCaption("B_Localiza", {"&Localiza", "En&contra", "&Find"});
    for (const char* Nome : {"B_Filtro", "Filtro1"}) t.AddCaption(Nome, {"&Filtro", "&Filtro", "&Filter"});
    for (const char* Nome : {"B_Print", "Imprime1"}) t.AddCaption(Nome, {"&Imprime", "&Imprime", "&Print"});
    for (const char* Nome : {"B_Sair", "Sair1"}) t.AddCaption(Nome, {"&Sair", "&Salir", "E&xit"});
    t.AddString("IDS_0", {"Listagem ", "Listado", "Report"});
    AdicionaLegendasMensagens(t);

    OnClose = UI_METHOD(FormClose);
    OnCreate = UI_METHOD(FormCreate);
    OnDestroy = UI_METHOD(FormDestroy);
    OnKeyPress = UI_METHOD(FormKeyPress);
    OnShow = UI_METHOD(FormShow);
}

// ---- Form ----------------------------------------------------------------------

void TF_EntryGrid5::FormCreate(TObject*) { FlagInicio2 = true; }

// LePermissoes must come before the list opens, because the AfterOpen handler already sets the
// buttons from the flags. The last call repeats that work for a list whose opening here raised no
// AfterOpen event.
void TF_EntryGrid5::FormShow(TObject*) {
    NomeFormAtual = Name();
    Q_Criterio_Filtro2->Open();
    Application->ProcessMessages();
    LePermissoes();
    MainTable->Open();
    Ativa_Desativa_Botoes();
}

// The remembered criteria end with the form.
void TF_EntryGrid5::FormClose(TObject*, TCloseAction&) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::FormDestroy(TObject*) { MainTable->Close(); }

void TF_EntryGrid5::FormKeyPress(TObject*, char16_t& Key) { TrataTeclaEnter(*this, Key, TModoEnter::TodosControles); }

// NO_Update is not consulted: edit needs only a current row, since the edit form turns read-only
// for a user who may not update. With an empty list and no denials, new is enabled while edit,
// delete and print are disabled.
void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    const bool TemRegistro = MainTable->Active() && !MainTable->IsEmpty();
    auto Ajusta = [](TSpeedButton* Botao, bool Ativo) {
        // A hidden button keeps its Enabled as it was, and the menu lines below still copy that
        // value to its menu item.
        if (Botao->Visible()) Botao->SetEnabled(Ativo);
    };
    Ajusta(B_Novo, !NO_Insert);
    Ajusta(B_Altera, TemRegistro);
    Ajusta(B_Print, TemRegistro);
    Ajusta(B_Exclui, TemRegistro && !NO_Delete);
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());
    Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::MainTableAfterOpen(db::TDataSet*) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::MainTableAfterPost(db::TDataSet*) { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::MainTableAfterDelete(db::TDataSet*) { Ativa_Desativa_Botoes(); }

// The exit handler of the control being edited runs; the descendant then
// searches.
void TF_EntryGrid5::B_LocalizaClick(TObject*) { SetActiveControl(nullptr); }

// ---- Filter --------------------------------------------------------------------

void CopiaCriterios(db::TQuery* Destino, db::TQuery* Origem) {
    // Origem must be open. Reopening drops the rows appended by an earlier copy, so an Origem
    // without rows leaves Destino with none from before.
    Destino->Close();
    Destino->Open();
    // The walk moves Origem's own cursor and leaves it past the last row.
    for (Origem->First(); !Origem->Eof(); Origem->Next()) {
        Destino->Append();
        // The shorter field list sets the limit: with 5 fields in one query and 4 in the other,
        // fields 0 to 3 are copied.
        for (int i = 0; i < Destino->FieldCount() && i < Origem->FieldCount(); ++i)
            Destino->Fields(i)->SetValue(Origem->Fields(i)->Value());
        Destino->Post();
    }
}

// The dialog starts from the criteria last accepted. They are copied back only when OK is set, so
// leaving the dialog otherwise, or an exception from Filtro, keeps the remembered ones.
void TF_EntryGrid5::B_FiltroClick(TObject*) {
    F_FiltroGlobal2 = Create<TF_FiltroGlobal2>(this);
    // Runs on both the normal and the failing path. Release puts off the destruction until the
    // form's pending messages are handled, and the pointer is cleared at once so that it does not
    // outlive the dialog.
    auto Libera = [this] {
        F_FiltroGlobal2->Release();
        F_FiltroGlobal2 = nullptr;
    };
    try {
        CopiaCriterios(F_FiltroGlobal2->Q_Criterio, Q_Criterio_Filtro2);
        F_FiltroGlobal2->Filtro(MainTable);
        if (F_FiltroGlobal2->OK) CopiaCriterios(Q_Criterio_Filtro2, F_FiltroGlobal2->Q_Criterio);
    } catch (...) {
        Libera();
        throw;
    }
    Libera();
}

// ---- Sorts ---------------------------------------------------------------------

void TF_EntryGrid5::CliqueTitulo(TColumn* Column) {
    // No direction is passed, unlike in CliqueTituloCxGrid, so a second click on the same title
    // does not reverse the order.
    OrdenaPelaColuna(Column, [](rtl::TStrings& SQL, const std::string& Campo) { OrdenaSQLPorCampo5(SQL, Campo); });
}

// Goes from the view's name to the view found on this form, then to its data source and query; a
// missing link or a null column ends the click without any change. A column sorted ascending gets
// DESC, while an unsorted or descending one gets ASC.
void TF_EntryGrid5::CliqueTituloCxGrid(TcxGridTableView* pGrid, TcxGridColumn* Column) {
    ComAmpulheta([&] {
        auto* Visao = pGrid ? Find<TcxCustomGridTableView>(pGrid->Name()) : nullptr;
        TDataSourceBase* Fonte = Visao ? Visao->DataController().DataSource() : nullptr;
        auto* Query = Fonte ? dynamic_cast<db::TQuery*>(Fonte->DataSet()) : nullptr;
        if (!Query || !Column) return;
        // The view's sort as it is before the click decides the direction.
        const char* Direcao = Column->SortOrder() == TcxDataSortOrder::soAscending ? "DESC" : "ASC";
        const std::string Campo = Column->DataBinding().FieldName();
        OrdenaSQLPorCampo5(Query->SQL(), Campo, Direcao);
        // The grid shows the new order only after the query has run again with the changed text.
        Query->Open();
    });
}

// ---- Listing -------------------------------------------------------------------

void TF_EntryGrid5::B_PrintClick(TObject*) {
    // The true flag selects the second-generation listing for a TDBGrid too. With the Portuguese
    // text and a form captioned Clientes, the title reads "Listagem Clientes".
    ImprimeListagem(true, siLang_F_EntryGrid5->GetTextOrDefault("IDS_0") + Caption());
}
