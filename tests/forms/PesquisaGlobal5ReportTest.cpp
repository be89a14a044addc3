// The multi-select lookup dialog on an in-memory database: the active and
// inactive filter (only over a result that has the flag column), the
// ticked values returned in the query's order, select all, none and
// invert, the single row chosen even unticked, the parameters back at
// their defaults after every use, failures that return no list, nine data
// columns at most, and the row colours.
#include <gtest/gtest.h>

#include "forms/C_PesquisaGlobal5Report.h"
#include "platform/ui/Person.h"
#include "tests/forms/PesquisaFixture.h"

using namespace ui;

namespace {

using Textos = std::vector<std::string>;

// Each test fills F->parametrosPesquisa, queues the person's steps and then calls Open. The base
// fixture's TearDown expects an empty script, so steps queued for a dialog that never shows fail
// the test.
class PesquisaGlobal5ReportTest : public pesquisatest::PesquisaFixture {
protected:
    // The steps are queued before Open because they run inside its modal show. They receive F
    // itself, typed as the report dialog, instead of the plain TForm the script hands over.
    std::unique_ptr<rtl::TStringList> Abre(std::function<void(TF_PesquisaGlobal5Report&)> passos) {
        NoDialogo("F_PesquisaGlobal5Report", [this, passos](TForm&) { passos(*F); });
        return F->Open();
    }
    // A null list becomes "(nada)", so a lookup that returned nothing can't be mistaken for one
    // that returned an empty list.
    static Textos Lista(const std::unique_ptr<rtl::TStringList>& l) { return l ? l->ToVector() : Textos{"(nada)"}; }
    static void ExpectDefaults(const TParametrosPesquisa& p) {
        EXPECT_EQ(p.Sql, "");
        EXPECT_EQ(p.ResultField.AsInteger(), 1);
        EXPECT_EQ(p.DefaultField.AsInteger(), 2);
        EXPECT_EQ(p.DefaultOperator.AsInteger(), 3);
        EXPECT_EQ(p.nomeCampoAtivo, "");
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }
    // The codes the grid shows, in its order.
    Textos Codigos() {
        // Reads the grid's displayed text, not the query, so a filter counts only once the person
        // would see it. The SQL must select CODIGO.
        Textos r;
        TcxGridColumn* c = F->cxGrid1DBTableView1->GetColumnByFieldName("CODIGO");
        for (int i = 0; i < F->cxGrid1DBTableView1->DataController().RowCount(); ++i) r.push_back(c->DisplayText(i));
        return r;
    }
    // Has to be called again before each multi-select Open, since Open puts the parameters back at
    // their defaults. resultField does not count SEL: with ComSelecao, 1 is CODIGO and 2 is NOME.
    void Multipla(const std::string& sql, int resultField = 1) {
        F->parametrosPesquisa.Sql = sql;
        F->parametrosPesquisa.ResultField = resultField;
        F->parametrosPesquisa.utilizaMultiplasSelecao = true;
    }
    // The base constructor runs before this initializer, so "Data_Base" is already bound when the
    // dialog is created.
    TF_PesquisaGlobal5Report* F = ui::Create<TF_PesquisaGlobal5Report>(&owner_);
};

// SEL holds the tick and starts at 0 on every row; ATIVO is the flag the active and inactive boxes
// filter on. The ORDER BY fixes the row positions that the tests click.
const char* const ComSelecao = "SELECT 0 SEL, CODIGO, NOME, ATIVO FROM ZEPRA_FIN.CLIENTE ORDER BY CODIGO";

TEST_F(PesquisaGlobal5ReportTest, OnlyActiveRowsAtFirstAndTheTickedValuesComeBackInOrder) {
    Multipla(ComSelecao);
    auto l = Abre([&](TF_PesquisaGlobal5Report& f) {
        EXPECT_TRUE(f.pnlAtivo->Visible());
        EXPECT_TRUE(f.pnlMultiplasSelecao->Visible());
        EXPECT_TRUE(f.chkAtivos->Checked());
        EXPECT_FALSE(f.chkInativos->Checked());
        EXPECT_EQ(f.ComboBox1->Items().ToVector(), (Textos{"CODIGO", "NOME"}));
        // Default field 2 is counted in this list, which leaves out SEL and ATIVO, so it lands on
        // NOME.
        EXPECT_EQ(f.ComboBox1->Text(), "NOME");
        EXPECT_EQ(f.ComboBox2->Text(), "Contendo");
        EXPECT_EQ(Codigos(), (Textos{"1", "2", "4"}));
        Person::Check(f.chkInativos, true);
        EXPECT_EQ(Codigos(), (Textos{"1", "2", "3", "4", "5"}));
        // Cell rows count from 0 over the rows shown: with inactive rows included, row 2 is code
        // 3. Ticking it before row 0 shows that the result follows the query's order, not the
        // order of the clicks.
        Person::ClickCell(f.grdColunSelecionado, 2);  // PEDRO
        Person::ClickCell(f.grdColunSelecionado, 0);  // JOAO
        Person::Click(f.B_OK);
    });
    EXPECT_EQ(Lista(l), (Textos{"1", "3"}));
    ExpectDefaults(F->parametrosPesquisa);
    EXPECT_FALSE(F->Query->Active());
}

// The opening search shows every row, also one whose search field (NOME)
// is null; a search typed afterwards compares that field.
TEST_F(PesquisaGlobal5ReportTest, TheOpeningSearchShowsRowsWhoseSearchFieldIsNull) {
    // A LIKE on a null NOME is never true, even with the pattern "%", so this row would vanish if
    // the opening search compared the field.
    conn_->Execute("INSERT INTO ZEPRA_FIN.CLIENTE VALUES (6, NULL, 'BAGE', 1)");
    Multipla(ComSelecao);
    auto l = Abre([&](TF_PesquisaGlobal5Report& f) {
        EXPECT_EQ(f.ComboBox1->Text(), "NOME");
        EXPECT_EQ(Codigos(), (Textos{"1", "2", "4", "6"}));
        Person::Type(f.Word_Search, "silva");
        Person::Click(f.B_Localiza);
        EXPECT_EQ(f.ModalResult(), mrOk);  // MARIA SILVA, the one active row
    });
    EXPECT_EQ(Lista(l), (Textos{"2"}));
}

TEST_F(PesquisaGlobal5ReportTest, SelectAllNoneAndInvertWalkEveryRow) {
    Multipla(ComSelecao, 2);
    auto l = Abre([&](TF_PesquisaGlobal5Report& f) {
        Person::Check(f.chkInativos, true);
        // Selecting all has to visit every row, so a row in the middle is made current first to
        // show that the position is restored.
        f.Query->Locate("CODIGO", 3);
        Person::Click(f.b_SelecionarTodos);
        EXPECT_EQ(f.Query->FieldByName("CODIGO")->AsInteger(), 3) << "back on the row that was current";
        // ValueAt counts rows from 1, unlike ClickCell, which counts from 0.
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(f.Query->ValueAt(i, "SEL").AsInteger(), 1);
        Person::Click(f.b_DesmarcarTodos);
        for (int i = 1; i <= 5; ++i) EXPECT_EQ(f.Query->ValueAt(i, "SEL").AsInteger(), 0);
        // Rows 1 and 4 are codes 2 and 5, so inverting leaves 1, 3 and 4 ticked.
        Person::ClickCell(f.grdColunSelecionado, 1);
        Person::ClickCell(f.grdColunSelecionado, 4);
        Person::Click(f.b_InverterSelecao);
        Person::Click(f.B_OK);
    });
    EXPECT_EQ(Lista(l), (Textos{"JOAO D'AVILA", "PEDRO SILVA", "ANA SOUZA"}));
}

TEST_F(PesquisaGlobal5ReportTest, ASearchLeavingOneRowChoosesItEvenUnticked) {
    Multipla(ComSelecao, 2);
    auto l = Abre([&](TF_PesquisaGlobal5Report& f) {
        Person::Type(f.Word_Search, "d'avila");
        Person::Click(f.B_Localiza);
        EXPECT_EQ(f.ModalResult(), mrOk);
    });
    // SEL is still 0 on this row; the list holds it because it was the single match.
    EXPECT_EQ(Lista(l), (Textos{"JOAO D'AVILA"}));
    ExpectDefaults(F->parametrosPesquisa);
}

TEST_F(PesquisaGlobal5ReportTest, OneMatchingRowWhenTheDialogOpensIsOnlyShown) {
    F->parametrosPesquisa.Sql = "SELECT CODIGO, NOME FROM ZEPRA_FIN.CLIENTE WHERE CODIGO = 4";
    F->parametrosPesquisa.ResultField = 2;
    auto l = Abre([&](TF_PesquisaGlobal5Report& f) {
        // The automatic choice belongs to a search the person makes, so a single row at the
        // opening leaves the dialog waiting.
        EXPECT_EQ(f.ModalResult(), mrNone);
        EXPECT_FALSE(f.pnlAtivo->Visible());
        EXPECT_FALSE(f.pnlMultiplasSelecao->Visible());
        EXPECT_FALSE(f.grdColunSelecionado->Visible());
        Person::DblClickCell(f.cxGrid1DBTableView1Column2, 0);
    });
    EXPECT_EQ(Lista(l), (Textos{"ANA SOUZA"}));
}

TEST_F(PesquisaGlobal5ReportTest, BothSituationsUntickedRefuseTheSearchAndKeepTheList) {
    Multipla(ComSelecao);
    auto l = Abre([&](TF_PesquisaGlobal5Report& f) {
        // The message appears during the untick on the next line, so its answer must be scripted
        // first.
        script_.Expect("Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
        Person::Check(f.chkAtivos, false);
        EXPECT_EQ(Codigos(), (Textos{"1", "2", "4"}));
        Person::Check(f.chkInativos, true);
        EXPECT_EQ(Codigos(), (Textos{"3", "5"}));
        Person::Click(f.B_Cancela);
    });
    // Cancelling gives a null list, not an empty one.
    EXPECT_EQ(l, nullptr);
    ExpectDefaults(F->parametrosPesquisa);
}

TEST_F(PesquisaGlobal5ReportTest, TheWordAtivoWithoutSuchAColumnFiltersNothing) {
    // The word stands in a literal and in the WHERE clause, but no result column is named ATIVO,
    // so the filter panel must stay hidden.
    F->parametrosPesquisa.Sql =
        "SELECT CODIGO, NOME, 'INATIVO' SITUACAO_TEXTO FROM ZEPRA_FIN.CLIENTE WHERE ATIVO IN (0, 1)";
    auto l = Abre([&](TF_PesquisaGlobal5Report& f) {
        EXPECT_FALSE(f.pnlAtivo->Visible());
        EXPECT_EQ(Codigos(), (Textos{"1", "2", "3", "4", "5"}));
        Person::Click(f.B_OK);
    });
    // Without multiple selection, OK returns the current row, here the first.
    EXPECT_EQ(Lista(l), (Textos{"1"}));
}

TEST_F(PesquisaGlobal5ReportTest, AFailureReturnsNoListAndResetsTheParameters) {
    Multipla("SELECT 0 SEL, CODIGO FROM ZEPRA_FIN.NAO_EXISTE");
    F->parametrosPesquisa.nomeCampoAtivo = "ATIVO";
    // No modal step is queued, because the missing table makes Open fail before the dialog shows.
    EXPECT_ANY_THROW(F->Open());
    ExpectDefaults(F->parametrosPesquisa);
    EXPECT_FALSE(F->Query->Active());

    // A result column that does not exist fails after the choice: no partial list.
    Multipla(ComSelecao, 7);
    // Queued directly instead of through Abre, so that the Open call itself can sit inside
    // EXPECT_ANY_THROW.
    NoDialogo("F_PesquisaGlobal5Report", [&](TForm&) {
        Person::Click(F->b_SelecionarTodos);
        Person::Click(F->B_OK);
    });
    EXPECT_ANY_THROW(F->Open());
    ExpectDefaults(F->parametrosPesquisa);
}

TEST_F(PesquisaGlobal5ReportTest, AtMostNineDataColumnsShow) {
    F->parametrosPesquisa.Sql =
        "SELECT CODIGO C1, NOME C2, CIDADE C3, CODIGO C4, NOME C5, CIDADE C6, CODIGO C7, NOME C8, CIDADE C9, "
        "CODIGO C10 FROM ZEPRA_FIN.CLIENTE";
    // Column 10 is not shown in the grid, yet it can still supply the result: C10 repeats CODIGO,
    // hence "1".
    F->parametrosPesquisa.ResultField = 10;
    auto l = Abre([&](TF_PesquisaGlobal5Report& f) {
        std::vector<std::string> vistas;
        for (TcxGridColumn* c : f.cxGrid1DBTableView1->VisibleColumnList()) vistas.push_back(c->DataBinding().FieldName());
        EXPECT_EQ(vistas, (Textos{"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9"}));
        EXPECT_FALSE(f.cxGrid1DBTableView1->OptionsView().ColumnAutoWidth());
        Person::Click(f.B_OK);
    });
    EXPECT_EQ(Lista(l), (Textos{"1"}));
}

TEST_F(PesquisaGlobal5ReportTest, InactiveRowsAreRedAndTheSelectedRowIsWhiteOnDarkBlue) {
    F->parametrosPesquisa.Sql = "SELECT CODIGO, NOME, ATIVO FROM ZEPRA_FIN.CLIENTE ORDER BY CODIGO";
    auto l = Abre([&](TF_PesquisaGlobal5Report& f) {
        Person::Check(f.chkInativos, true);
        TcxGridDBTableView* v = f.cxGrid1DBTableView1;
        EXPECT_TRUE(v->OptionsView().ColumnAutoWidth());
        // The selected row's colours override its own, so the selection is put on row 0 before
        // rows 1, 2 and 4 are checked. Rows 2 and 4 are the inactive codes 3 and 5.
        f.Query->First();
        TcxCellStyle selecionada = v->CellStyle(0, f.cxGrid1DBTableView1Column3);
        EXPECT_EQ(selecionada.BrushColor, 6956042);
        EXPECT_EQ(selecionada.FontColor, clWhite);
        EXPECT_EQ(v->CellStyle(1, f.cxGrid1DBTableView1Column3).FontColor, clBlack);
        EXPECT_EQ(v->CellStyle(2, f.cxGrid1DBTableView1Column3).FontColor, clRed);
        EXPECT_EQ(v->CellStyle(4, f.cxGrid1DBTableView1Column2).FontColor, clRed);
        Person::Click(f.B_Cancela);
    });
    EXPECT_EQ(l, nullptr);
}

}  // namespace
