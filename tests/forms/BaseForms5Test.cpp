// The plain base forms: close button and Esc, NomeFormAtual, Enter in its
// two flavours, the parameter dialogs' results, the consult form's search
// button and the title-click rewrite of the SQL.
#include <gtest/gtest.h>

#include "common/U_ZEPRA_UI.h"
#include "forms/C_Consult_Form5.h"
#include "forms/C_Filter.h"
#include "forms/C_Filter5.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "tests/ui/FakeDataSet.h"

using namespace ui;

namespace {

// A parameter dialog as the screens build them: two fields and a memo.
template <class Base>
class TDialogo : public Base {
public:
    // The order of the Add calls matters: the Enter tests expect focus to walk from Edit1 to Memo1
    // and from Memo1 to Edit2, so a control added in between changes their results.
    explicit TDialogo(TComponent* owner) : Base(owner) {
        Edit1 = Add<TEdit>("Edit1");
        Memo1 = Add<TMemo>("Memo1");
        Edit2 = Add<TEdit>("Edit2");
    }
    // The dialog is both owner and parent of the new control, and nothing here deletes it, so use
    // the returned pointer only while the dialog lives.
    template <class T>
    T* Add(const std::string& name) {
        auto* c = new T(this);
        c->SetName(name);
        c->SetParent(this);
        return c;
    }
    TEdit* Edit1;
    TMemo* Memo1;
    TEdit* Edit2;
};

// A reason dialog whose OK checks and then sets OK.
class TMotivo : public TDialogo<TFilter> {
public:
    using TDialogo::TDialogo;
    // Abort leaves before the base handler and before the modal result is set, so an empty Edit1
    // keeps the dialog open. mrOk has to come after the base call, because the base click on its
    // own ends the dialog with mrCancel.
    void B_OKClick(TObject* Sender) override {
        if (Edit1->Text().empty()) {
            MessageDlg("Informe o motivo!", TMsgDlgType::mtWarning, mbOK);
            rtl::Abort();
        }
        TFilter::B_OKClick(Sender);
        SetModalResult(mrOk);
    }
};

class TTela : public TF_Single_Form5 {
public:
    using TF_Single_Form5::TF_Single_Form5;
    // Counts before calling the base, so a test can tell that Esc reached this override and not
    // just the base handler.
    void B_SairClick(TObject* Sender) override {
        ++saidas;
        TF_Single_Form5::B_SairClick(Sender);
    }
    int saidas = 0;
};

// googletest builds a new fixture for each test, so no modal step or expected message carries over
// from one test to the next.
struct BaseForms5Test : ::testing::Test {
    TScriptedInteraction script;
};

}  // namespace

TEST_F(BaseForms5Test, SingleFormCloseButtonEscAndScreenName) {
    auto tela = MakeOwned<TTela>(nullptr);
    EXPECT_TRUE(FlagInicio1);
    EXPECT_EQ(tela->Caption(), "<Inserir um Título>");
    EXPECT_EQ(tela->ToolBar1->Controls(0), tela->Panel_Separator_1);
    // The name must be set before Show, since the next check expects the shown form's design name
    // in NomeFormAtual.
    tela->SetDesignName("F_Tela");
    tela->Show();
    EXPECT_EQ(NomeFormAtual, "F_Tela");
    Person::PressKey(tela.get(), VK_ESCAPE);   // Sair1 clicks B_Sair: the descendant's handler runs
    EXPECT_EQ(tela->saidas, 1);
    EXPECT_FALSE(tela->Visible());
    // Esc only hid the form; NomeFormAtual is checked for empty once the object itself is
    // destroyed.
    tela.reset();
    EXPECT_EQ(NomeFormAtual, "");
}

TEST_F(BaseForms5Test, FilterOkAloneClosesWithCancel) {
    auto dialogo = MakeOwned<TDialogo<TFilter>>(nullptr);
    // The step is registered before ShowModal because it has to run while the dialog is open;
    // ShowModal returns only after the click has closed it.
    script.OnModal("Filter", [&](TForm&) { Person::Click(dialogo->B_OK); });
    EXPECT_EQ(dialogo->ShowModal(), mrCancel);
}

TEST_F(BaseForms5Test, FilterDescendantRefusesThenAccepts) {
    auto dialogo = MakeOwned<TMotivo>(nullptr);
    script.OnModal("Filter", [&](TForm& f) {
        // Expect comes before the click, since the message box opens inside the click handler.
        script.Expect("Informe o motivo!");
        Person::Click(dialogo->B_OK);
        EXPECT_TRUE(f.Visible());
        Person::Type(dialogo->Edit1, "Produto vencido");
        Person::Click(dialogo->B_OK);
    });
    EXPECT_EQ(dialogo->ShowModal(), mrOk);
    // The same dialog object is shown again, which checks that the mrOk of the first showing does
    // not survive into a cancelled one.
    script.OnModal("Filter", [&](TForm&) { Person::Click(dialogo->B_Cancela); });
    EXPECT_EQ(dialogo->ShowModal(), mrCancel);
}

TEST_F(BaseForms5Test, EnterInAMemoStartsALineInTFilterButMovesOnInTFilter5) {
    auto filtro = MakeOwned<TDialogo<TFilter>>(nullptr);
    filtro->Show();
    // The line break stands for Enter: in an edit it moves the focus on, while in the memo below
    // it splits x and y into two lines.
    Person::Type(filtro->Edit1, "a\n");
    EXPECT_EQ(filtro->ActiveControl(), filtro->Memo1);
    Person::Type(filtro->Memo1, "x\ny");
    EXPECT_EQ(filtro->ActiveControl(), filtro->Memo1);
    EXPECT_EQ(filtro->Memo1->Lines().Count(), 2);
    filtro->Hide();

    auto filtro5 = MakeOwned<TDialogo<TFilter5>>(nullptr);
    filtro5->Show();
    // Under TFilter5 the same key leaves the memo, so its text stays x with no line break added.
    Person::Type(filtro5->Memo1, "x\n");
    EXPECT_EQ(filtro5->ActiveControl(), filtro5->Edit2);
    EXPECT_EQ(filtro5->Memo1->Text(), "x");
    // Without a focused control Enter does nothing.
    filtro5->SetActiveControl(nullptr);
    Person::PressKey(filtro5.get(), VK_RETURN);
    EXPECT_EQ(filtro5->ActiveControl(), nullptr);
}

TEST_F(BaseForms5Test, Filter5ButtonsRunThePendingExitFirst) {
    auto dialogo = MakeOwned<TDialogo<TFilter5>>(nullptr);
    int saidas = 0;
    // Clicking a speed button moves no focus, so the edit would not lose it by itself. The count
    // of 1 shows that the button's click ran the exit handler, and ran it once.
    dialogo->Edit1->OnExit = [&](TObject*) { ++saidas; };
    script.OnModal("Filter5", [&](TForm&) {
        Person::Type(dialogo->Edit1, "7");
        Person::Click(dialogo->SpeedButton2);   // a speed button takes no focus
    });
    EXPECT_EQ(dialogo->ShowModal(), mrOk);
    EXPECT_EQ(saidas, 1);
    script.OnModal("Filter5", [&](TForm&) { Person::Click(dialogo->SpeedButton1); });
    EXPECT_EQ(dialogo->ShowModal(), mrCancel);
}

TEST_F(BaseForms5Test, EnterInAGridMovesItsColumnAndWrapsToTheFirst) {
    // The data set is declared before the form, so it is destroyed after the form that owns the
    // data source pointing at it.
    fake::TFakeDataSet dados({{"A"}, {"B"}});
    dados.AddRow({"1", "2"});
    auto tela = MakeOwned<TF_Single_Form5>(nullptr);
    auto* fonte = new fake::TFakeDataSource(tela.get(), &dados);
    auto* grade = new TDBGrid(tela.get());
    grade->SetParent(tela.get());
    grade->SetDataSource(fonte);
    tela->Show();
    Person::Focus(grade);
    // With two columns, the first Enter goes from index 0 to 1 and the second wraps back to 0. The
    // focus stays in the grid instead of passing to another control.
    Person::PressKey(tela.get(), VK_RETURN);
    EXPECT_EQ(grade->SelectedIndex(), 1);
    Person::PressKey(tela.get(), VK_RETURN);
    EXPECT_EQ(grade->SelectedIndex(), 0);
    EXPECT_EQ(tela->ActiveControl(), grade);
}

TEST_F(BaseForms5Test, ConsultFormButtonsAndSearchRunsTheExit) {
    auto consulta = MakeOwned<TF_Consult_Form5>(nullptr);
    EXPECT_EQ(consulta->B_Sair->Hint(), "Fechar a janela");
    EXPECT_FALSE(consulta->b_grafico->Visible());
    EXPECT_TRUE(consulta->ToolButton1->IsSeparator());
    auto* edit = new TEdit(consulta.get());
    edit->SetParent(consulta.get());
    int saidas = 0;
    edit->OnExit = [&](TObject*) { ++saidas; };
    consulta->Show();
    // No control is focused by hand: the edit's exit count of 1 shows that it was active after
    // Show. The search click runs that exit and leaves the form with no active control.
    Person::Click(consulta->B_Localiza);
    EXPECT_EQ(saidas, 1);
    EXPECT_EQ(consulta->ActiveControl(), nullptr);
}

// The first call adds both marker lines and an ORDER BY on CODIGO_PRODUTO. The second must replace
// that ordering instead of appending another, so only the last field remains. The quote inside the
// field name is doubled, turning DESCRI"CAO into "DESCRI""CAO".
TEST(OrdenaSQLPorCampoTest, TwoClicksLeaveOneMarkerAndOneOrderBy) {
    rtl::TStringList sql;
    sql.SetText("SELECT * FROM ZEPRA_VEN.PRODUTO\nWHERE ATIVO = 'S'");
    OrdenaSQLPorCampo(sql, "CODIGO_PRODUTO");
    OrdenaSQLPorCampo(sql, "DESCRI\"CAO");
    EXPECT_EQ(sql.ToVector(), (std::vector<std::string>{"SELECT * FROM ZEPRA_VEN.PRODUTO", "WHERE ATIVO = 'S'",
                                                        "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                                        "ORDER BY \"DESCRI\"\"CAO\""}));
}
