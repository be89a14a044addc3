// TF_EntryGrid2: form description, permissions at show, the filter through
// the expression builder, the title-click sorts, the row refresh and the
// listing print.
#include "forms/C_EntryGrid2.h"

#include "common/U_ZEPRA.h"
#include "forms/C_BaseGrid.h"
#include "forms/C_FiltroGlobal.h"
#include "forms/SqlMarkers.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Text.h"
#include "platform/ui/DBGrids.h"

using namespace ui;

TF_EntryGrid2::TF_EntryGrid2(TComponent* AOwner) : TF_EntryGridBase(AOwner, "F_EntryGrid2") {
    SetKeyPreview(true);
    CriaBotoesRegistro();
    ToolButton5 = CriaDivisorBarra(this, ToolBar1, "ToolButton5");
    CriaBotoesFiltroImpressao();
    // Enabled by the descendant that prints.
    B_Print->SetEnabled(false);
    ToolButton6 = CriaDivisorBarra(this, ToolBar1, "ToolButton6");
    CriaBotaoSair("Fechar a tela");

    N3 = NewItem(this, PopupMenu1->Items(), "N3", "-");
    Permisses1 = NewItem(this, PopupMenu1->Items(), "Permisses1", "Permissões");

    OnCreate = UI_METHOD(FormCreate);
    OnDestroy = UI_METHOD(FormDestroy);
    OnKeyPress = UI_METHOD(FormKeyPress);
    OnShow = UI_METHOD(FormShow);
}

// ---- Fields --------------------------------------------------------------------

void TF_EntryGrid2::SetMaintableFiltro(db::TQuery* Query) { MainTableFiltro = Query; }

std::string TF_EntryGrid2::GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }

std::string TF_EntryGrid2::GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

// ---- Form ----------------------------------------------------------------------

void TF_EntryGrid2::FormCreate(TObject*) {
    FlagInicio1 = true;
    FlagInicio2 = true;
}

void TF_EntryGrid2::FormShow(TObject*) {
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
    NomeFormAtual = Name();
    Application->ProcessMessages();

    LePermissoes();
    B_Novo->SetEnabled(!NO_Insert);
    // The button stays enabled: the edit form shows read-only.
    B_Altera->SetCaption(NO_Update ? "&Visualiza" : "&Altera");
    B_Exclui->SetEnabled(!NO_Delete);
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());

    if (MainTable) MainTable->Open();
}

void TF_EntryGrid2::FormDestroy(TObject*) {
    if (MainTable) MainTable->Close();
    NomeFormAtual.clear();
}

void TF_EntryGrid2::FormKeyPress(TObject*, char16_t& Key) {
    // Enter moves on from every control here, grids and memos included.
    if (Key != u'\r') return;
    Key = 0;
    SelectNext(ActiveControl(), true, true);
}

// ---- Filter --------------------------------------------------------------------

void TF_EntryGrid2::B_FiltroClick(TObject*) { Filtra(false, ULTIMA_CONDICAO_EXTRA); }

void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao) { Filtra(true, Condicao); }

void TF_EntryGrid2::Filtra(bool Oculto, const std::string& CondicaoExtra) {
    const std::string Anterior = MainTableFiltro->SQL().Text();

    std::string Novo, Criterio, Ordem;
    std::vector<TParametroSalvo> Parametros;
    {
        TOwned<TF_FiltroGlobal> Dialogo(Create<TF_FiltroGlobal>(Application));
        F_FiltroGlobal = Dialogo.get();
        try {
            Dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
            Dialogo->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
            Dialogo->CONDICAO_EXTRA = CondicaoExtra;
            Dialogo->ListFieldOrderSelect->Items().SetCommaText(ULTIMO_ORDER_BY_Filtro);
            Novo = Dialogo->Filtro(MainTableFiltro, Oculto);
            Parametros = Dialogo->ParametersValues;
            Criterio = Dialogo->MemoWhere->Text();
            Ordem = Dialogo->ListFieldOrderSelect->Items().CommaText();
        } catch (...) {
            F_FiltroGlobal = nullptr;
            throw;
        }
        F_FiltroGlobal = nullptr;
    }

    // Compared exactly: a criterion that differs only in the case of a text
    // value is a new filter.
    if (Novo == Anterior) return;
    // A filter the list cannot run leaves the list and the remembered
    // filter as they were, and shows the error.
    ComAmpulheta([&] {
        ReabreComNovoSQL(*MainTableFiltro, [&] {
            MainTableFiltro->SQL().SetText(Novo);
            for (const TParametroSalvo& p : Parametros)
                if (db::TParam* Parametro = MainTableFiltro->Params().FindParam(p.Nome)) {
                    Parametro->SetDataType(p.Tipo);
                    Parametro->SetValue(p.Valor);
                }
        });
    });
    ULTIMO_CRITERIO_Filtro = Criterio;
    ULTIMO_ORDER_BY_Filtro = Ordem;
    if (Oculto) ULTIMA_CONDICAO_EXTRA = CondicaoExtra;
}

// ---- Sorts ---------------------------------------------------------------------

void TF_EntryGrid2::OnCliqueTitulo(TColumn* Column) {
    const std::string Campo = Column ? Column->FieldName() : std::string();
    db::TQuery* Query = OrdenaPelaColuna(
        Column, [](rtl::TStrings& SQL, const std::string& c) { OrdenaSQLEnvolvendo(SQL, c, true); });
    // A later filter keeps this sort (ascending).
    if (auto* Lista = Query ? dynamic_cast<TF_EntryGrid2*>(Query->Owner()) : nullptr; Lista && Lista->MainTableFiltro == Query)
        Lista->ULTIMO_ORDER_BY_Filtro = CampoEntreAspas(Campo);
}

void OrdenaGridPorColuna(TDBGrid*, TColumn* Column) {
    OrdenaPelaColuna(Column, [](rtl::TStrings& SQL, const std::string& c) { OrdenaSQLEnvolvendo(SQL, c, false); });
}

// ---- Row refresh ---------------------------------------------------------------

void TF_EntryGrid2::AtualizaValueFields(const std::string& pChaveUnica) {
    // The refresh goes through the cache (an edit applied with a statement
    // that writes nothing, then confirmed); other pending changes would be
    // confirmed with it without reaching the database.
    if (!MainTable || !MainTable->Active() || MainTable->UpdatesPending()) return;
    db::TUpdateSQL* Upd = MainTable->UpdateObject();
    const std::string ModifyAnterior = Upd ? Upd->ModifySQL().Text() : std::string();
    auto Q = std::make_unique<db::TQuery>(nullptr);
    auto Restaura = [&] {
        if (Upd) Upd->ModifySQL().SetText(ModifyAnterior);
    };
    try {
        Q->SetDatabaseName("Data_Base");
        Q->SQL().Add("SELECT * FROM ( " + SQL_INICIAL_Filtro + " )");
        Q->SQL().Add(" WHERE " + pChaveUnica + " = :pChaveUnica");
        for (int i = 0; i < Q->Params().Count(); ++i) {
            db::TParam* p = Q->Params().Items(i);
            if (rtl::SameText(p->Name(), "pChaveUnica")) {
                db::TField* Chave = MainTable->FieldByName(pChaveUnica);
                p->SetDataType(Chave->DataType());
                p->SetValue(Chave->Value());
            } else if (i < MainTable->Params().Count()) {
                p->SetDataType(MainTable->Params().Items(i)->DataType());
                p->SetValue(MainTable->Params().Items(i)->Value());
            }
        }
        Q->Open();
        if (!Q->IsEmpty() && Upd) {
            Upd->ModifySQL().SetText("UPDATE DUAL SET DUMMY = DUMMY");
            try {
                MainTable->Edit();
                for (int i = 0; i < MainTable->FieldCount() && i < Q->FieldCount(); ++i)
                    MainTable->Fields(i)->SetValue(Q->Fields(i)->Value());
                MainTable->Post();
                MainTable->ApplyUpdates();
                MainTable->CommitUpdates();
            } catch (...) {
                // Nothing was pending before: dropping the cache gives the
                // row back as it was.
                if (MainTable->State() == TDataSetState::dsEdit) MainTable->Cancel();
                MainTable->CancelUpdates();
                throw;
            }
        }
    } catch (...) {
        Restaura();
        throw;
    }
    Restaura();
}

// ---- Listing -------------------------------------------------------------------

void TF_EntryGrid2::B_PrintClick(TObject*) { ImprimeListagem(false, "Listagem " + Caption()); }
