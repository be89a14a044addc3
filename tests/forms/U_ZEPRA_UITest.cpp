// The user-interface routines of the common module: the required-fields
// check, finding a field's control and label, focusing behind tabs and
// laying a toolbar out by tag.
#include <gtest/gtest.h>

#include "common/U_ZEPRA_UI.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedInteraction.h"
#include "tests/ui/FakeDataSet.h"

using namespace ui;

namespace {

// Builds a form whose only data control sits inside a group box on the second tab, so reaching it
// takes a nested search and a change of page.
struct U_ZEPRA_UITest : ::testing::Test {
    U_ZEPRA_UITest() : dados({{"CODIGO"}, {"DESCRICAO"}, {"OBS"}}) {
        // The row holds one filled field, one null and one empty string, the states the
        // required-fields check has to tell apart.
        dados.AddRow({"1", rtl::Null(), ""});
        form.reset(Create<TForm>(nullptr));
        fonte = new fake::TFakeDataSource(form.get(), &dados);
        paginas = Add<TPageControl>("PageControl1", form.get());
        aba1 = Sheet("TabSheet1");
        aba2 = Sheet("TabSheet2");
        grupo = Add<TGroupBox>("GroupBox1", aba2);
        descricao = Add<TDBEdit>("DBEdit2", grupo);
        descricao->SetDataSource(fonte);
        descricao->SetDataField("DESCRICAO");
        rotulo = Add<TLabel>("Label2", grupo);
        rotulo->SetCaption("Descrição");
        // This link, not the label's position, ties the caption to the edit.
        rotulo->SetFocusControl(descricao);
        form->Show();
    }
    // The form is the owner of every control made here, while the parent varies, so the fixture
    // keeps plain pointers.
    template <class T>
    T* Add(const std::string& name, TWinControl* parent) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(parent);
        return c;
    }
    TTabSheet* Sheet(const std::string& name) {
        auto* s = new TTabSheet(form.get());
        s->SetName(name);
        s->SetPageControl(paginas);
        return s;
    }
    TScriptedInteraction script;
    fake::TFakeDataSet dados;
    // Declared after the data set, so the form is destroyed first and its data source does not
    // outlive the data it points to.
    TOwned<TForm> form;
    fake::TFakeDataSource* fonte;
    TPageControl* paginas;
    TTabSheet *aba1, *aba2;
    TGroupBox* grupo;
    TDBEdit* descricao;
    TLabel* rotulo;
};

}  // namespace

TEST_F(U_ZEPRA_UITest, MissingFieldShowsItsLabelFocusesItAndAbortsSilently) {
    EXPECT_EQ(paginas->ActivePage(), aba1);
    script.Expect("");
    // DESCRICAO and OBS are both missing, yet one dialog is expected: the check stops at the first
    // missing field in list order.
    EXPECT_THROW(ValidaCamposObrigatorios(&dados, {"CODIGO", "DESCRICAO", "OBS"}, form.get()), rtl::EAbort);
    ASSERT_EQ(script.Dialogs().size(), 1u);
    EXPECT_EQ(script.Dialogs()[0].Request.Text, "Atenção! O Campo Descrição deve ser preenchido. Por favor verifique!");
    EXPECT_EQ(script.Dialogs()[0].Request.Type, TMsgDlgType::mtError);
    EXPECT_EQ(paginas->ActivePage(), aba2);   // the enclosing tab came to the front
    EXPECT_EQ(form->ActiveControl(), descricao);
}

TEST_F(U_ZEPRA_UITest, FieldWithoutControlIsNamedAndFilledFieldsPass) {
    // An empty string counts as missing just as null does. OBS has no control and hence no label,
    // so the message falls back to the field name.
    script.Expect("O Campo OBS deve");
    EXPECT_THROW(ValidaCamposObrigatorios(&dados, {"CODIGO", "OBS"}, form.get()), rtl::EAbort);
    EXPECT_NO_THROW(ValidaCamposObrigatorios(&dados, {"CODIGO"}, form.get()));
}

TEST_F(U_ZEPRA_UITest, ControlAndLabelAreFoundDepthFirst) {
    EXPECT_EQ(LocalizaControleCampo(form.get(), "DESCRICAO"), descricao);
    EXPECT_EQ(LocalizaControleCampo(form.get(), "descricao"), nullptr);   // names match exactly
    EXPECT_EQ(LocalizaRotulo(form.get(), descricao), rotulo);
    // The search covers only what lies below the given control, and the label is on the other tab.
    EXPECT_EQ(LocalizaRotulo(aba1, descricao), nullptr);
}

TEST_F(U_ZEPRA_UITest, ToolbarIsLaidOutByTagAndHiddenButtonsTakeNoRoom) {
    auto* barra = Add<TToolBar>("ToolBar1", form.get());
    const struct {
        int Tag, Width;
        bool Visible;
    } botoes[] = {{0, 10, true}, {2, 20, true}, {1, 30, true}, {3, 40, false}, {9, 50, true}};
    std::vector<TSpeedButton*> b;
    for (const auto& d : botoes) {
        auto* botao = Add<TSpeedButton>("B" + std::to_string(b.size()), barra);
        botao->SetTag(d.Tag);
        // All buttons start at 500, so one that the layout skips is recognised by its unchanged
        // position.
        botao->SetBounds(500, 0, d.Width, 26);
        botao->SetVisible(d.Visible);
        b.push_back(botao);
    }
    OrganizaBarraFerramentas(barra);
    // Positions add up the widths in tag order, not creation order: tag 0 starts at 0, tag 1 at
    // 10, and tag 2 at 10 + 30 = 40.
    EXPECT_EQ(b[0]->Left(), 0);
    EXPECT_EQ(b[2]->Left(), 10);
    EXPECT_EQ(b[1]->Left(), 40);
    EXPECT_EQ(b[3]->Left(), 500);   // hidden: not moved
    EXPECT_EQ(b[4]->Left(), 500);   // tag outside 0..count-1
}
