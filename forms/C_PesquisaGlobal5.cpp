// TF_PesquisaGlobal5: form description, Open over the wrapped SQL with its
// initial sort, the hidden ROWID column, the search that chooses a single
// match by itself, and the title-click sort.
#include "forms/C_PesquisaGlobal5.h"

#include "platform/rtl/Text.h"

using namespace ui;
using namespace rtl;

// Looks up a row in a caller's SQL and closes by itself when a search leaves a single match. Open
// wraps the text, prepares the panel and the focus flag, and only then shows the dialog, where
// FormShow reads that flag. Each opening of the query hides the ROWID column again through
// QueryAfterOpen.
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {
const char* const CampoRowid = "ROWID";
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(TComponent* AOwner) : TF_PesquisaCampos(AOwner) {
    SetDesignName("F_PesquisaGlobal5");
    SetPosition(TPosition::poDefault);
    CriaBarraLocaliza();
    CriaMenu("&Localizar", true);
    DBGrid1 = CriaGrade();
    DBGrid1->OnDblClick = UI_METHOD(DBGrid1DblClick);
    DBGrid1->OnTitleClick = UI_METHOD(DBGrid1TitleClick);
    Query->AfterOpen = UI_METHOD(QueryAfterOpen);

    OnShow = UI_METHOD(FormShow);
}

Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const std::string& OrderField, const ValoresCondicao& Valores) {
    AbreComMarcadores("SELECT * FROM (", SQL, ")", OrderField, Valores);
    MostraPesquisa(Style == pgWordSearch, B_Localiza);
    if (Style == pgWordSearch) {
        PreencheCampos();
        SelecionaPadroes(DefaultField, DefaultOperator);
        // ROWID leaves the field list after the defaults are selected, so DefaultField counts
        // positions in the list that still has it.
        RemoveCampo(CampoRowid);
    }
    FocoNaPesquisa = Style == pgWordSearch;
    B_Localiza->SetEnabled(!Word_Search->Text().empty());
    return EscolheLinha(ResultField);
}

void TF_PesquisaGlobal5::FormShow(TObject*) {
    if (FocoNaPesquisa) {
        FocusControl(Word_Search);
        Word_Search->SelectAll();
    } else {
        FocusControl(DBGrid1);
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::TDataSet*) {
    // Done after every opening, because the grid's columns are rebuilt when the query closes and a
    // hidden one would come back visible.
    for (int i = 0; i < DBGrid1->Columns().Count(); ++i)
        if (SameText(DBGrid1->Columns()[i]->FieldName(), CampoRowid)) DBGrid1->Columns()[i]->SetVisible(false);
}

void TF_PesquisaGlobal5::Pesquisa() {
    TCursorAmpulheta Ampulheta;
    EscreveCondicao();
    AbreQuery();
    // One row accepts the dialog at once, and several put the cursor on the first. With none the
    // dialog stays open over an empty grid, ready for another search.
    if (Query->RecordCount() == 1)
        SetModalResult(mrOk);
    else if (Query->RecordCount() > 1)
        Query->First();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(TObject*) { SetModalResult(mrOk); }
void TF_PesquisaGlobal5::DBGrid1TitleClick(TColumn* Column) { OrdenaPorCampo(Column->FieldName()); }
