// TF_PesquisaGlobal2: form description, Open over the wrapped SQL, the
// search by field and the title-click sort.
#include "forms/C_PesquisaGlobal2.h"

using namespace ui;
using namespace rtl;

// Searches a caller's SQL by field, operator and value, and returns one column of the chosen row.
// Open wraps the text as a subquery, prepares the search panel and shows the dialog; Pesquisa then
// writes the condition and reopens the query, in that order. A double click or Enter on the grid
// closes with mrOk, which accepts the current row.
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(TComponent* AOwner) : TF_PesquisaCampos(AOwner) {
    SetDesignName("F_PesquisaGlobal2");
    SetKeyPreview(true);
    CriaBarra("ToolButton1");
    AcabaBarra();
    CriaControlesPesquisa(OperadoresPesquisa2(), "&Localizar");
    B_Pesquisa = CriaControle<TSpeedButton>(this, Panel1, "B_Pesquisa", 456, 30, 90, 25);
    B_Pesquisa->SetCaption("&Pesquisar");
    B_Pesquisa->OnClick = UI_METHOD(B_PesquisaClick);

    CriaMenu("&Pesquisar", true);
    DBGrid1 = CriaGrade();
    DBGrid1->OnDblClick = UI_METHOD(DBGrid1DblClick);
    DBGrid1->OnKeyDown = UI_METHOD(DBGrid1KeyDown);
    DBGrid1->OnTitleClick = UI_METHOD(DBGrid1TitleClick);

    OnShow = UI_METHOD(FormShow);
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const ValoresCondicao& Valores) {
    AbreComMarcadores("SELECT * FROM (", SQL, ")", {}, Valores);
    MostraPesquisa(Style == pgWordSearch, B_Pesquisa);
    // The lists are filled first, since the defaults are positions in them. Without the search
    // panel neither step is needed.
    if (Style == pgWordSearch) {
        PreencheCampos();
        SelecionaPadroes(DefaultField, DefaultOperator);
    }
    return EscolheLinha(ResultField);
}

void TF_PesquisaGlobal2::FormShow(TObject*) {
    // Without the search panel the box cannot take the focus, and forcing it there would raise an
    // error.
    if (Word_Search->CanFocus()) FocusControl(Word_Search);
}

void TF_PesquisaGlobal2::Pesquisa() {
    TCursorAmpulheta Ampulheta;
    EscreveCondicao();
    AbreQuery();
}

void TF_PesquisaGlobal2::B_PesquisaClick(TObject*) { Pesquisa(); }
void TF_PesquisaGlobal2::DBGrid1DblClick(TObject*) { SetModalResult(mrOk); }

void TF_PesquisaGlobal2::DBGrid1KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) SetModalResult(mrOk);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(TColumn* Column) { OrdenaPorCampo(Column->FieldName()); }
