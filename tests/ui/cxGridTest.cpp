// The pack's grid against an in-memory dataset: banded and table views
// showing rows and bands, the focused row following the dataset, check-box
// cells writing their stored values, custom-drawn row colours, footer
// summaries, header-click sorting, column filters, grid mode, in-place
// editing through the dataset, lookup and button columns.
#include <gtest/gtest.h>

#include "platform/rtl/Format.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/cxGrid.h"
#include "tests/ui/FakeDataSet.h"

using namespace ui;
using fake::TFakeDataSet;
using fake::TFakeDataSource;

namespace {

// A list screen: a banded grid of products in two bands, as the product
// list lays it out, and a search edit to take the focus elsewhere.
class TF_Lista : public TForm {
public:
    // Builds the screen in code, in the order the parts depend on each other: data source, grid,
    // level, view, bands, columns, summary and last the handlers. The dataset is only pointed at,
    // so the caller must keep it alive longer than the form.
    explicit TF_Lista(TComponent* AOwner, TFakeDataSet* products) : TForm(AOwner) {
        SetDesignName("F_Lista");
        SetBounds(0, 0, 800, 500);
        Word_Search = new TEdit(this);
        Word_Search->SetName("Word_Search");
        Word_Search->SetParent(this);
        DSQ_Produto = new TFakeDataSource(this, products);
        DSQ_Produto->SetName("DSQ_Produto");
        grdMaterial = new TcxGrid(this);
        grdMaterial->SetName("grdMaterial");
        grdMaterial->SetParent(this);
        grdMaterial->SetBounds(0, 40, 600, 300);
        grdMaterialLevel1 = grdMaterial->Levels().Add();
        grdMaterialLevel1->SetName("grdMaterialLevel1");
        // The view is created by the grid apart from the level. Setting it as the level's grid
        // view links the two, and it then is the grid's active view.
        View = grdMaterial->CreateView<TcxGridDBBandedTableView>();
        View->SetName("grdMaterialDBTableView1");
        grdMaterialLevel1->SetGridView(View);
        View->DataController().SetDataSource(DSQ_Produto);
        View->OptionsView().SetGroupByBox(false);
        View->OptionsView().SetFooter(true);
        // Both bands are added before any column, because AddColumn places columns by band index:
        // 0 for the plain band and 1 for the approval band.
        View->Bands().Add();
        View->Bands().Add()->SetCaption("Aprovação");
        Codigo = AddColumn("grdMaterialDBTableView1Codigo", "Código", "CODIGO_PRODUTO", 0, 60);
        Descricao = AddColumn("grdMaterialDBTableView1Descricao", "Descrição", "DESCRICAO_PRODUTO", 0, 437);
        Tipo = AddColumn("grdMaterialDBTableView1Tipo", "", "ATIVO", 0, 95);
        // Hidden, yet needed: the custom draw reads ATIVO through this column to find blocked
        // products, so removing it would break the row colours.
        Tipo->SetVisible(false);
        Imprimir = AddColumn("grdMaterialDBTableView1Imprimir", "Imprimir", "IMPRIMIR", 0, 50);
        // SetProperties gives the column its kind of editor and returns it typed for further
        // settings. The stored values are given as text although IMPRIMIR is an integer field; the
        // write converts them to a number.
        auto* check = Imprimir->SetProperties<TcxCheckBoxProperties>();
        check->SetValueChecked("1");
        check->SetValueUnchecked("0");
        Situacao = AddColumn("grdMaterialDBTableView1Situacao", "Situação", "DESCRICAO_SITUACAO_APROVACAO", 1, 71);
        // These three columns start out not editable. Tests that type into Descricao or Codigo
        // must first turn editing on for that column.
        for (auto* c : {Codigo, Descricao, Situacao}) c->Options().SetEditing(false);
        // The text before the number format is printed as it stands and ,0 groups thousands
        // without decimals, so 1004 rows give Total:1.004. This is summary item 0; items added by
        // a test follow from 1.
        View->DataController().Summary().FooterSummaryItems().Add(Codigo, TcxSummaryKind::skCount, "Total:,0");
        View->OnCustomDrawCell = UI_METHOD(grdMaterialDBTableView1CustomDrawCell);
        View->OnDblClick = UI_METHOD(grdMaterialDBTableView1DblClick);
        View->OnFocusedRecordChanged = UI_METHOD(grdMaterialDBTableView1FocusedRecordChanged);
        View->OnColumnHeaderClick = UI_METHOD(grdMaterialDBTableView1ColumnHeaderClick);
    }

    // Adds a column at the end of the given band, so the order of calls is the order shown within
    // it. View must already be set and be a banded view, as the cast relies on it.
    TcxGridDBBandedColumn* AddColumn(const std::string& name, const std::string& caption, const std::string& field,
                                     int band, int width) {
        auto* c = static_cast<TcxGridDBBandedColumn*>(View->CreateColumn());
        c->SetName(name);
        c->SetCaption(caption);
        c->DataBinding().SetFieldName(field);
        c->Position().SetBandIndex(band);
        c->SetWidth(width);
        c->SetHeaderAlignmentHorz(TAlignment::taCenter);
        return c;
    }

    // Rows of blocked products in red, the selected row white on dark blue.
    virtual void grdMaterialDBTableView1CustomDrawCell(TcxCustomGridTableView*, TcxCanvas* ACanvas,
                                                       TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
        // Selection is tested first, so a blocked row that is also selected is drawn white on blue
        // and not in red.
        if (AViewInfo->Selected()) {
            ACanvas->Font().SetColor(clWhite);
            ACanvas->Brush().SetColor(6956042);
        } else if (rtl::VarToStr(AViewInfo->GridRecord()->Values(Tipo->Index())) == "B") {
            ACanvas->Font().SetColor(clRed);
        } else {
            ACanvas->Font().SetColor(clBlack);
        }
        // Filling comes last because it uses the brush set above. Only the selected branch sets a
        // brush colour; other rows keep the one the canvas came with.
        ACanvas->FillRect(AViewInfo->Bounds());
    }
    virtual void grdMaterialDBTableView1DblClick(TObject*) { ++doubleClicks; }
    virtual void grdMaterialDBTableView1FocusedRecordChanged(TcxCustomGridTableView*, TcxCustomGridRecord* APrev,
                                                             TcxCustomGridRecord* AFocused, bool) {
        // Either record can be null, and -1 is noted in its place. The numbers are record indexes
        // counted from 0, so a move from the first row to the third is noted as 0, 2.
        focusMoves.push_back({APrev ? APrev->RecordIndex() : -1, AFocused ? AFocused->RecordIndex() : -1});
    }
    // The sort hook of the list bases reads the order before the click.
    virtual void grdMaterialDBTableView1ColumnHeaderClick(TcxCustomGridTableView*, TcxGridColumn* AColumn) {
        // Notes the direction that the click is about to give: DESC if the column is ascending
        // now, ASC if it is descending or unsorted. This holds only while the grid calls the hook
        // before it changes the sort order.
        headerClicks.push_back(AColumn->SortOrder() == TcxDataSortOrder::soAscending ? "DESC" : "ASC");
    }

    TEdit* Word_Search;
    TFakeDataSource* DSQ_Produto;
    TcxGrid* grdMaterial;
    TcxGridLevel* grdMaterialLevel1;
    TcxGridDBBandedTableView* View;
    TcxGridDBBandedColumn *Codigo, *Descricao, *Tipo, *Imprimir, *Situacao;
    int doubleClicks = 0;
    std::vector<std::pair<int, int>> focusMoves;
    std::vector<std::string> headerClicks;
};

// Each grid test starts with three products and the list form already shown, with the first row
// focused. The rows stand in neither code nor name order, so a sort by either one is visible in
// the result.
struct CxGridTest : ::testing::Test {
    CxGridTest()
        : products({{"CODIGO_PRODUTO", TFieldKind::fkInteger},
                    {"DESCRICAO_PRODUTO"},
                    {"ATIVO"},
                    {"IMPRIMIR", TFieldKind::fkInteger},
                    {"DESCRICAO_SITUACAO_APROVACAO"}}) {
        products.AddRow({30, "PICANHA", "D", 0, "Aprovado"});
        products.AddRow({10, "ALCATRA", "B", 1, "Pendente"});
        // The null approval state matters to two tests: it is the blank entry in the column
        // filter, and it is left out of the count that ignores nulls.
        products.AddRow({20, "MAMINHA", "D", 0, rtl::Null()});
        form.reset(Create<TF_Lista>(nullptr, &products));
        form->Show();
    }
    TcxGridDBBandedTableView& view() { return *form->View; }
    // Collects a column's texts row by row as the grid shows them, after sorting and filtering. It
    // goes by RowCount, so rows filtered out are missing; RecordCount would be the number of
    // records read.
    std::vector<std::string> Column(TcxGridColumn* c) {
        std::vector<std::string> texts;
        for (int row = 0; row < view().DataController().RowCount(); ++row) texts.push_back(c->DisplayText(row));
        return texts;
    }

    TScriptedInteraction script;
    TFakeDataSet products;
    // Declared after the script and the dataset, so the form is destroyed first while both still
    // exist.
    TOwned<TF_Lista> form;
};

using Texts = std::vector<std::string>;

}  // namespace

TEST_F(CxGridTest, BandedViewShowsItsRowsInItsBandsAndFindsItsPartsByName) {
    EXPECT_EQ(form->Find<TcxGridDBBandedTableView>("grdMaterialDBTableView1"), form->View);
    // Columns are found by name through the form as the view is, and asking for the base column
    // type works for a banded column.
    EXPECT_EQ(form->Find<TcxGridColumn>("grdMaterialDBTableView1Tipo"), form->Tipo);
    EXPECT_EQ(form->grdMaterial->ActiveView(), form->View);
    EXPECT_EQ(view().DataController().RecordCount(), 3);
    EXPECT_EQ(Column(form->Descricao), (Texts{"PICANHA", "ALCATRA", "MAMINHA"}));
    EXPECT_EQ(view().Bands().Count(), 2);
    EXPECT_EQ(view().Bands()[1]->Caption(), "Aprovação");
    // The plain band holds Codigo, Descricao, Tipo and Imprimir. ColumnCount includes hidden
    // columns and VisibleColumnCount leaves Tipo out.
    EXPECT_EQ(view().Bands()[0]->ColumnCount(), 4);
    EXPECT_EQ(view().Bands()[0]->VisibleColumnCount(), 3);   // the hidden ATIVO column
    EXPECT_EQ(form->Situacao->Position().Band(), view().Bands()[1]);

    // Reads the visible columns anew at each call, so the same lambda shows the effect of every
    // change to the bands below.
    auto captions = [&] {
        Texts list;
        for (auto* c : view().VisibleColumnList()) list.push_back(c->Caption());
        return list;
    };
    EXPECT_EQ(captions(), (Texts{"Código", "Descrição", "Imprimir", "Situação"}));
    // Hiding the approval band hides its columns, as the list does without workflow.
    view().Bands()[1]->SetVisible(false);
    EXPECT_EQ(captions(), (Texts{"Código", "Descrição", "Imprimir"}));
    // ActuallyVisible takes the band into account, while Visible is the column's own setting. The
    // setting is left alone, so the column comes back when its band is shown again.
    EXPECT_FALSE(form->Situacao->ActuallyVisible());
    EXPECT_TRUE(form->Situacao->Visible());
    // A band placed first moves its columns with it.
    view().Bands()[1]->SetVisible(true);
    // From here on index 0 is the approval band and index 1 the plain one; band indexes follow the
    // position, not the order of creation.
    view().Bands()[1]->SetIndex(0);
    EXPECT_EQ(captions(), (Texts{"Situação", "Código", "Descrição", "Imprimir"}));
    // The hidden column still gives the custom draw its value.
    EXPECT_EQ(rtl::VarToStr(view().ViewData().Records(1)->Values(form->Tipo->Index())), "B");
}

TEST_F(CxGridTest, FocusedRowFollowsTheDatasetAndThePersonsClicks) {
    EXPECT_EQ(view().Controller().FocusedRowIndex(), 0);
    // The dataset moves without the grid being touched, and the focused row has to follow.
    products.Last();
    EXPECT_EQ(view().Controller().FocusedRowIndex(), 2);
    Person::ClickCell(form->Descricao, 1);
    // RecNo counts from 1 and grid rows from 0, so a click on row 1 gives record 2.
    EXPECT_EQ(products.RecNo(), 2);
    EXPECT_TRUE(form->grdMaterial->Focused());
    EXPECT_EQ(view().Controller().FocusedColumn(), form->Descricao);
    // Exactly two moves, one caused by the dataset and one by the click, each reported once. The
    // first focus on opening the form is not reported.
    EXPECT_EQ(form->focusMoves, (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}}));
    Person::PressKey(form->grdMaterial, VK_DOWN);
    EXPECT_EQ(products.RecNo(), 3);
    // Ctrl with Home goes to the first row.
    Person::PressKey(form->grdMaterial, VK_HOME, ssCtrl);
    EXPECT_EQ(products.RecNo(), 1);
    Person::DblClickCell(form->Codigo, 2);
    EXPECT_EQ(form->doubleClicks, 1);
    // The double click also moves the focus, so a handler for it finds the dataset on the row that
    // was clicked.
    EXPECT_EQ(products.RecNo(), 3);
    // A hidden column cannot be clicked.
    EXPECT_THROW(Person::ClickCell(form->Tipo, 0), EGestureError);
}

TEST_F(CxGridTest, CheckBoxCellWritesItsStoredValuesThroughTheDataset) {
    int changes = 0;
    // For an editor inside a grid the sender is the column, not a control, so shared handlers
    // cannot cast it to an edit.
    form->Imprimir->Properties()->OnEditValueChanged = [&](TObject* sender) {
        EXPECT_EQ(sender, form->Imprimir);
        ++changes;
    };
    // The field's integer 0 is recognised as the unchecked value although that was given as the
    // text 0.
    EXPECT_EQ(form->Imprimir->PropertiesAs<TcxCheckBoxProperties>()->State(form->Imprimir->Value(0)),
              TcxCheckBoxState::Unchecked);
    // A single click on the cell both focuses it and changes the tick, which puts the dataset into
    // edit state.
    Person::ClickCell(form->Imprimir, 0);
    EXPECT_EQ(products.State(), TDataSetState::dsEdit);
    EXPECT_EQ(products.FindField("IMPRIMIR")->Value().AsInteger(), 1);
    EXPECT_EQ(products.FindField("IMPRIMIR")->Value().VarType(), rtl::varInt64);   // a number for a numeric field
    // Leaving the row posts it.
    Person::ClickCell(form->Descricao, 1);
    EXPECT_EQ(products.posts, 1);
    // Stored counts rows from 1 and reads what has been posted, whereas FindField reads the
    // current row, including an edit not yet posted.
    EXPECT_EQ(products.Stored(1, "IMPRIMIR").AsInteger(), 1);
    Person::ClickCell(form->Imprimir, 1);   // ALCATRA was ticked
    EXPECT_EQ(products.FindField("IMPRIMIR")->Value().AsInteger(), 0);
    // One event for each tick changed; the post between the two clicks adds none.
    EXPECT_EQ(changes, 2);
    // Space on a focused check-box cell ticks it again; ImmediatePost posts at once.
    form->Imprimir->Properties()->SetImmediatePost(true);
    // The cell on the second row still has the focus from the last click. Space turns its 0 back
    // into 1, and the browse state shows that the edit was posted without leaving the row.
    Person::PressKey(form->grdMaterial, VK_SPACE);
    EXPECT_EQ(products.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(products.Stored(2, "IMPRIMIR").AsInteger(), 1);
    // A read-only column is not changed.
    form->Imprimir->Options().SetEditing(false);
    // The click still moves to the third row, but its 0 stays.
    Person::ClickCell(form->Imprimir, 2);
    EXPECT_EQ(products.Stored(3, "IMPRIMIR").AsInteger(), 0);
}

TEST_F(CxGridTest, CustomDrawRuleColoursTheRowsItShould) {
    // Row 0 focused (selected), row 1 blocked, row 2 plain.
    TcxCellStyle selected = view().CellStyle(0, form->Descricao);
    EXPECT_TRUE(selected.Selected);
    EXPECT_EQ(selected.BrushColor, 6956042);
    EXPECT_EQ(selected.FontColor, clWhite);
    EXPECT_TRUE(selected.Filled);
    EXPECT_EQ(selected.Text, "PICANHA");
    EXPECT_EQ(view().CellStyle(1, form->Descricao).FontColor, clRed);
    // The rule for blocked rows changes the font only, so the background stays the window colour.
    EXPECT_EQ(view().CellStyle(1, form->Descricao).BrushColor, clWindow);
    EXPECT_EQ(view().CellStyle(2, form->Codigo).FontColor, clBlack);
    // The focus moving changes which row is drawn selected.
    products.SetRecNo(2);
    // Row 1 is the blocked product, red until now. Being selected wins over being blocked, and row
    // 0 falls back to black since its ATIVO is D.
    EXPECT_EQ(view().CellStyle(1, form->Codigo).FontColor, clWhite);
    EXPECT_EQ(view().CellStyle(0, form->Codigo).FontColor, clBlack);
}

TEST_F(CxGridTest, FooterCountFollowsTheRows) {
    EXPECT_EQ(view().FooterText(form->Codigo), "Total:3");
    products.AddRow({40, "FRALDINHA", "D", 0, "Aprovado"});
    products.Refresh();
    EXPECT_EQ(view().FooterText(form->Codigo), "Total:4");
    for (int i = 0; i < 1000; ++i) products.AddRow({100 + i, "X", "D", 0, rtl::Null()});
    products.Refresh();
    // The three rows of the fixture, FRALDINHA and the thousand added here make 1004.
    EXPECT_EQ(view().FooterText(form->Codigo), "Total:1.004");   // module's thousands separator
    products.Last();
    products.Delete();
    // A delete through the dataset reaches the footer without a call to Refresh.
    EXPECT_EQ(view().FooterText(form->Codigo), "Total:1.003");
    EXPECT_EQ(view().FooterText(form->Descricao), "");

    auto& items = view().DataController().Summary().FooterSummaryItems();
    // These become items 1 and 2, after the count that the form adds as item 0. The second of them
    // on Codigo shows that one column can have several summaries.
    items.Add(form->Codigo, TcxSummaryKind::skSum, ",0");
    items.Add(form->Situacao, TcxSummaryKind::skCount);
    view().DataController().Summary().SetOptions(soNullIgnore);
    // 30 + 10 + 20 + 40 and 100 to 1098 (the last row was deleted)
    EXPECT_EQ(view().DataController().Summary().FooterSummaryTexts(1), "598.501");
    // PICANHA, ALCATRA and FRALDINHA have an approval state; MAMINHA and the added rows have none.
    EXPECT_EQ(view().DataController().Summary().FooterSummaryTexts(2), "3");   // nulls left out
}

TEST_F(CxGridTest, HeaderClicksCallTheSortHookBeforeTheyToggleTheLocalSort) {
    // The hook sees no sort order yet and notes ASC; only then does the column become ascending.
    // At the second click it sees ascending and notes DESC, then the order turns.
    Person::ClickHeader(form->Codigo);
    EXPECT_EQ(form->Codigo->SortOrder(), TcxDataSortOrder::soAscending);
    EXPECT_EQ(Column(form->Codigo), (Texts{"10", "20", "30"}));
    Person::ClickHeader(form->Codigo);
    EXPECT_EQ(Column(form->Codigo), (Texts{"30", "20", "10"}));
    Person::ClickHeader(form->Descricao);   // sorting by another column drops the first
    EXPECT_EQ(form->Codigo->SortOrder(), TcxDataSortOrder::soNone);
    EXPECT_EQ(Column(form->Descricao), (Texts{"ALCATRA", "MAMINHA", "PICANHA"}));
    EXPECT_EQ(form->headerClicks, (Texts{"ASC", "DESC", "ASC"}));

    // The focused row keeps its record; the dataset keeps its order.
    products.First();   // PICANHA
    // PICANHA is the first record but the last name in order, so the dataset's first record is
    // shown in row 2.
    EXPECT_EQ(view().Controller().FocusedRowIndex(), 2);
    Person::ClickCell(form->Descricao, 0);
    // The way back works too: a click on the first row shown goes to ALCATRA, the second record,
    // and not to the first record.
    EXPECT_EQ(products.FindField("DESCRICAO_PRODUTO")->Text(), "ALCATRA");

    // Sorting off (the list turns it off with its dynamic filters): the
    // hook still runs, the order stays.
    form->Descricao->Options().SetSorting(false);
    Person::ClickHeader(form->Descricao);
    // The order left by the earlier click stays ascending, while the hook still notes DESC. A
    // handler that sorts in its own way can therefore go on working with local sorting off.
    EXPECT_EQ(form->Descricao->SortOrder(), TcxDataSortOrder::soAscending);
    EXPECT_EQ(form->headerClicks.back(), "DESC");
}

TEST_F(CxGridTest, GridModeKeepsTheDatasetsOrderAndColumnFiltersWorkOutsideIt) {
    form->Codigo->SetSortOrder(TcxDataSortOrder::soAscending);
    EXPECT_EQ(Column(form->Codigo), (Texts{"10", "20", "30"}));
    // In grid mode the rows come in the dataset's own order, 30, 10, 20, although the column still
    // has a sort order set.
    view().DataController().DataModeController().SetGridMode(true);
    EXPECT_EQ(Column(form->Codigo), (Texts{"30", "10", "20"}));

    view().DataController().DataModeController().SetGridMode(false);
    // The list starts with three fixed entries, followed by each value found in the column, in
    // order. The null of MAMINHA has no value entry of its own and is reached through the blanks
    // entry.
    EXPECT_EQ(form->Situacao->FilterValues(), (Texts{"(All)", "(Blanks)", "(NonBlanks)", "Aprovado", "Pendente"}));
    Person::FilterColumn(form->Situacao, "Pendente");
    EXPECT_EQ(Column(form->Descricao), (Texts{"ALCATRA"}));
    // The footer counts the rows left by the filter, not all records.
    EXPECT_EQ(view().FooterText(form->Codigo), "Total:1");
    EXPECT_EQ(products.RecNo(), 2);   // the focus went to the row left
    Person::FilterColumn(form->Situacao, "(Blanks)");
    EXPECT_EQ(Column(form->Descricao), (Texts{"MAMINHA"}));
    // Choosing all removes the column's filter and brings back the three rows.
    Person::FilterColumn(form->Situacao, "(All)");
    EXPECT_EQ(view().DataController().RowCount(), 3);

    // The percent signs stand for any text, and case does not matter: nh is found in MAMINHA and
    // PICANHA but not in ALCATRA.
    view().DataController().Filter().AddItem(form->Descricao, TcxFilterOperator::foLike, rtl::Variant("%nh%"));
    EXPECT_EQ(Column(form->Descricao), (Texts{"MAMINHA", "PICANHA"}));
    EXPECT_EQ(view().NoDataText(), "");
    // Filter items add up, and a row must meet both. The two rows left have codes 20 and 30,
    // neither above 50, so none remains and the text for an empty view appears.
    view().DataController().Filter().AddItem(form->Codigo, TcxFilterOperator::foGreater, rtl::Variant(50));
    EXPECT_EQ(view().DataController().RowCount(), 0);
    EXPECT_EQ(view().NoDataText(), "<No data to display>");

    // Filtering switched off for the column: the person cannot open its list.
    form->Situacao->Options().SetFiltering(false);
    EXPECT_THROW(Person::FilterColumn(form->Situacao, "(All)"), EGestureError);
}

TEST_F(CxGridTest, TypingIntoACellEditsTheDatasetAndEditingCanBeSwitchedOff) {
    auto* view2 = form->View;
    // The form's constructor turned editing off for this column, so the test has to turn it on
    // before typing.
    form->Descricao->Options().SetEditing(true);
    std::vector<std::string> edited;
    view2->OnEditValueChanged = [&](TcxCustomGridTableView*, TcxGridColumn* item) { edited.push_back(item->Name()); };
    // TypeCell goes to the cell, replaces its text and writes it to the field, which raises the
    // view's event once.
    Person::TypeCell(form->Descricao, 1, "CUPIM");
    EXPECT_EQ(products.FindField("DESCRICAO_PRODUTO")->Text(), "CUPIM");
    EXPECT_EQ(edited, (Texts{"grdMaterialDBTableView1Descricao"}));

    // Keys: the characters go into the cell; Enter writes them.
    Person::TypeText(form.get(), "BOI");
    EXPECT_TRUE(view2->EditingCell());
    EXPECT_EQ(products.FindField("DESCRICAO_PRODUTO")->Text(), "CUPIM");
    Person::PressKey(form.get(), VK_RETURN);
    EXPECT_EQ(products.FindField("DESCRICAO_PRODUTO")->Text(), "BOI");
    // Typed text not yet written goes in when the focus leaves the grid.
    Person::TypeText(form.get(), "OSSO");
    Person::Focus(form->Word_Search);
    EXPECT_EQ(products.FindField("DESCRICAO_PRODUTO")->Text(), "OSSO");
    // Esc drops what was typed.
    Person::ClickCell(form->Descricao, 1);
    Person::TypeText(form.get(), "XX");
    Person::PressKey(form.get(), VK_ESCAPE);
    EXPECT_FALSE(view2->EditingCell());
    // Only the text being typed is dropped; OSSO, already written to the field, survives the Esc.
    EXPECT_EQ(products.FindField("DESCRICAO_PRODUTO")->Text(), "OSSO");

    // Editing switched off at run time: typing changes nothing.
    products.Post();
    view2->OptionsData().SetEditing(false);
    // Typing where editing is off raises no exception. The person hears one beep and the stored
    // name stays.
    Person::TypeCell(form->Descricao, 0, "NADA");
    EXPECT_EQ(products.Stored(1, "DESCRICAO_PRODUTO").AsString(), "PICANHA");
    EXPECT_EQ(script.Beeps(), 1);
    // The column's own setting is still on from the start of this test, but the view's setting is
    // off, and a cell can be edited only if both allow it.
    EXPECT_FALSE(form->Descricao->CanEdit());
    // A number column refuses text that is no number with an error the application shows.
    view2->OptionsData().SetEditing(true);
    form->Codigo->Options().SetEditing(true);
    // The spin edit properties convert the typed text to a number, and that conversion is what
    // refuses abc.
    form->Codigo->SetProperties<TcxSpinEditProperties>();
    script.AnswerUnscriptedWithDefault(true);
    Person::TypeCell(form->Codigo, 0, "abc");
    // Asserted, so the test stops here if the error did not produce exactly one dialog. The field
    // then still holds 30, and the cell can be edited again with a proper number.
    ASSERT_EQ(script.Dialogs().size(), 1u);
    EXPECT_EQ(products.FindField("CODIGO_PRODUTO")->Value().AsInteger(), 30);
    Person::TypeCell(form->Codigo, 0, "35");
    EXPECT_EQ(products.FindField("CODIGO_PRODUTO")->Value().AsInteger(), 35);
}

TEST_F(CxGridTest, LookupComboAndButtonColumnsAndValueTypes) {
    // This dataset and its source are local and have no owner, so they are gone before the fixture
    // destroys the form whose column refers to them. The source is declared second and so is freed
    // before its dataset.
    TFakeDataSet situations({{"CODIGO"}, {"DESCRICAO"}});
    situations.AddRow({"D", "Desbloqueado"});
    situations.AddRow({"B", "Bloqueado"});
    TFakeDataSource source(nullptr, &situations);
    form->Tipo->SetVisible(true);
    auto* lookup = form->Tipo->SetProperties<TcxLookupComboBoxProperties>();
    lookup->SetListSource(&source);
    // The cell's value is looked up among the key field's values and the list field of that row is
    // shown: D in ATIVO finds CODIGO D and shows Desbloqueado.
    lookup->SetKeyFieldNames("CODIGO");
    lookup->SetListFieldNames("DESCRICAO");
    EXPECT_EQ(Column(form->Tipo), (Texts{"Desbloqueado", "Bloqueado", "Desbloqueado"}));
    int popups = 0;
    lookup->OnInitPopup = [&](TObject*) { ++popups; };
    // The person chooses by the text shown and the field receives the key, B.
    Person::ChooseCell(form->Tipo, 0, "Bloqueado");
    EXPECT_EQ(products.FindField("ATIVO")->Text(), "B");
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(form->Tipo->DisplayText(0), "Bloqueado");

    auto* button = form->Descricao->SetProperties<TcxButtonEditProperties>();
    std::vector<int> clicks;
    button->OnButtonClick = [&](TObject* sender, int index) {
        EXPECT_EQ(sender, form->Descricao);
        // Packs row and button into one number: record 3 and button 0 give 30. It also proves that
        // the clicked row is already current in the dataset when the handler runs.
        clicks.push_back(products.RecNo() * 10 + index);
    };
    Person::ClickCellButton(form->Descricao, 2);
    EXPECT_EQ(clicks, (std::vector<int>{30}));
    // The editor has a single button with index 0, so a click on index 1 is a gesture that cannot
    // be made.
    EXPECT_THROW(Person::ClickCellButton(form->Descricao, 2, 1), EGestureError);

    // A value type set at run time reads the values as text: sorted as text.
    form->Codigo->DataBinding().SetValueType(TcxValueType::String);
    products.AddRow({5, "ACEM", "D", 0, rtl::Null()});
    products.Refresh();
    form->Codigo->SetSortOrder(TcxDataSortOrder::soAscending);
    // Compared as text, 5 comes after 30 because the first characters decide.
    EXPECT_EQ(Column(form->Codigo), (Texts{"10", "20", "30", "5"}));
    // The default type goes back to that of the field, and the rows are put in number order
    // without the sort being set again.
    form->Codigo->DataBinding().SetValueType(TcxValueType::Default);
    EXPECT_EQ(Column(form->Codigo), (Texts{"5", "10", "20", "30"}));
}

TEST_F(CxGridTest, BestFitAndAutoWidthSizeTheColumns) {
    // Best fit measures the texts of the column and narrows it from the 437 set by the form. The
    // lower bound checked is 49, seven for each of the seven letters of PICANHA.
    form->Descricao->ApplyBestFit();
    int fitted = form->Descricao->Width();
    EXPECT_LT(fitted, 437);
    EXPECT_GE(fitted, 7 * 7);   // the longest text, "PICANHA"
    // The maximum caps the next best fit, even if texts are then cut off.
    form->Descricao->SetBestFitMaxWidth(30);
    form->Descricao->ApplyBestFit();
    EXPECT_EQ(form->Descricao->Width(), 30);

    view().OptionsView().SetColumnAutoWidth(true);
    int total = 0;
    for (auto* c : view().VisibleColumnList()) total += c->DisplayWidth();
    // With automatic width the visible columns share the grid's width: 600 - 2 = 598. DisplayWidth
    // is the width as drawn, which may differ from the Width set on the column.
    EXPECT_EQ(total, form->grdMaterial->Width() - 2);
    EXPECT_EQ(view().Bands()[0]->DisplayWidth() + view().Bands()[1]->DisplayWidth(), total);
    // Cells stand side by side in the order shown.
    TcxRect a = view().CellBounds(1, form->Codigo), b = view().CellBounds(1, form->Descricao);
    // The right edge of one cell equals the left edge of the next, so there is neither a gap nor
    // an overlap between them.
    EXPECT_EQ(a.Right, b.Left);
    EXPECT_EQ(a.Top, b.Top);
}

TEST_F(CxGridTest, SelectionStylesAndDeletingTheFocusedRow) {
    // Styles: the view's own slot, else its style sheet's.
    form->View->OnCustomDrawCell.Clear();
    auto* repository = new TcxStyleRepository(form.get());
    TcxStyle* blue = repository->CreateStyle("cxStyle1");
    blue->SetColor(clNavy);
    TcxGridTableViewStyleSheet* sheet = repository->CreateStyleSheet("Default");
    sheet->SetCaption("Windows Standard");
    sheet->Styles().SetSelection(blue);
    view().Styles().SetStyleSheet(sheet);
    // Row 0 is the focused row and takes the sheet's selection style; the other rows keep the
    // window colour.
    EXPECT_EQ(view().CellStyle(0, form->Codigo).BrushColor, clNavy);
    EXPECT_EQ(view().CellStyle(1, form->Codigo).BrushColor, clWindow);
    blue->Free();   // a freed style leaves the sheet
    // With the style gone from the sheet, the selection is drawn in the system highlight colour
    // and no freed object is used.
    EXPECT_EQ(view().CellStyle(0, form->Codigo).BrushColor, clHighlight);

    // Several rows chosen with Ctrl in a multi-select view.
    view().OptionsSelection().SetMultiSelect(true);
    Person::ClickCell(form->Codigo, 0);
    // A plain click selects one row only, and Ctrl adds to it. With Ctrl on a row already chosen,
    // that row is taken out, which leaves record 2 alone.
    Person::ClickCell(form->Codigo, 2, ssCtrl);
    EXPECT_EQ(view().Controller().SelectedRecordCount(), 2);
    EXPECT_TRUE(view().CellStyle(2, form->Codigo).Selected);
    EXPECT_FALSE(view().CellStyle(1, form->Codigo).Selected);
    Person::ClickCell(form->Codigo, 0, ssCtrl);   // chosen again: left out
    EXPECT_EQ(view().Controller().SelectedRecords(0)->RecordIndex(), 2);
    Person::ClickCell(form->Codigo, 1);
    // A click without Ctrl drops the earlier selection and starts again with this row.
    EXPECT_EQ(view().Controller().SelectedRecordCount(), 1);

    // Ctrl+Del asks first; No keeps the row.
    script.Answer(mrNo, "Delete record?");
    Person::PressKey(form->grdMaterial, VK_DELETE, ssCtrl);
    EXPECT_EQ(products.RecordCount(), 3);
    script.Answer(mrYes, "Delete record?");
    Person::PressKey(form->grdMaterial, VK_DELETE, ssCtrl);
    // The row deleted is the one clicked last, ALCATRA, and the footer follows at once.
    EXPECT_EQ(products.RecordCount(), 2);
    EXPECT_EQ(view().FooterText(form->Codigo), "Total:2");
    view().OptionsData().SetDeleting(false);
    // With deleting off the key does nothing, and no answer to a question is prepared for it.
    Person::PressKey(form->grdMaterial, VK_DELETE, ssCtrl);
    EXPECT_EQ(products.RecordCount(), 2);
}

TEST(CxGridLifetime, PartsFreedInAnyOrderLeaveNoDanglingLinks) {
    TFakeDataSet rows({{"A"}});
    rows.AddRow({"x"});
    // Held by its own pointer and not owned by the form, so that the test can free it while the
    // view still refers to it.
    auto source = std::make_unique<TFakeDataSource>(nullptr, &rows);
    TOwned<TForm> form(Create<TForm>(nullptr));
    auto* grid = new TcxGrid(form.get());
    grid->SetParent(form.get());
    auto* level = grid->Levels().Add();
    auto* view = grid->CreateView<TcxGridDBTableView>();
    level->SetGridView(view);
    view->DataController().SetDataSource(source.get());
    auto* column = view->CreateColumn();
    column->DataBinding().SetFieldName("A");
    view->DataController().Summary().FooterSummaryItems().Add(column, TcxSummaryKind::skCount);
    EXPECT_EQ(view->FooterText(column), "1");
    // Freeing a column takes it out of the view and also removes the summary item that pointed to
    // it.
    column->Free();
    EXPECT_EQ(view->ColumnCount(), 0);
    EXPECT_EQ(view->DataController().Summary().FooterSummaryItems().Count(), 0);
    source.reset();   // the data source goes before the view
    // The view notices that its data source is gone and is left empty, with no records to read.
    EXPECT_EQ(view->DataController().RecordCount(), 0);
    // Level and view both outlive the grid and have their link to it cleared. Freeing the level
    // afterwards clears the view's link in the same way, so each part can be asked for its
    // neighbours at any stage.
    grid->Free();
    EXPECT_EQ(level->Grid(), nullptr);
    EXPECT_EQ(view->Grid(), nullptr);
    level->Free();
    EXPECT_EQ(view->Level(), nullptr);
}
