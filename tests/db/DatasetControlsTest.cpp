// Data-aware controls over a real query: an edit shows the current row's
// field, typing edits the dataset through the data source, leaving the
// edit writes the text into the field, Post saves it to the cache, and a
// grid shows every row with the fields' display formats.
#include <gtest/gtest.h>

#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/cxGrid.h"
#include "tests/db/Fixture.h"
#include "tests/db/FormQuery.h"
#include "tests/rtl/BrazilianLocale.h"

namespace {

TEST(DatasetControlsTest, EditsAndGridsFollowAQuery) {
    ui::TScriptedInteraction script;
    auto conn = dbtest::FixtureDatabase();
    ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
    form->SetDesignName("F_Material");
    auto [q, ds] = dbtest::FormQuery(
        *form, *conn, "SELECT CODIGO_MATERIAL, NOME, PESO FROM ZEPRA_MAT.MATERIAL ORDER BY 1",
        "UPDATE ZEPRA_MAT.MATERIAL SET NOME = :NOME, PESO = :PESO WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL");
    auto edit = [&](const char* name, const char* field) { return dbtest::DataEdit(*form, ds, name, field); };
    auto* nome = edit("DBEdit1", "NOME");
    auto* peso = edit("DBEdit2", "PESO");
    auto* grid = new ui::TDBGrid(form.get());
    grid->SetParent(form.get());
    grid->SetDataSource(ds);
    q->Open();
    q->FieldByName("PESO")->SetDisplayFormat("0.00");
    form->Show();
    EXPECT_EQ(nome->Text(), "Picanha");
    EXPECT_EQ(nome->MaxLength(), 60);
    EXPECT_EQ(peso->Text(), "1,50");
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->CellText(2, 2), "2,25");

    ui::Person::Type(nome, "Picanha Fatiada");
    EXPECT_EQ(q->State(), db::dsEdit);
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Picanha");  // written when the edit is left
    ui::Person::Type(peso, "1,75");
    EXPECT_EQ(q->FieldByName("NOME")->AsString(), "Picanha Fatiada");
    q->Post();  // the text still being typed goes in first
    EXPECT_DOUBLE_EQ(q->FieldByName("PESO")->AsFloat(), 1.75);
    EXPECT_EQ(q->UpdateStatus(), db::usModified);
    q->Next();
    EXPECT_EQ(nome->Text(), "Costela");
    EXPECT_EQ(grid->CellText(1, 1), "Picanha Fatiada");
    q->ApplyUpdates();
    q->CommitUpdates();
    EXPECT_EQ(dbtest::Rows(*conn, "SELECT NOME, PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"),
              std::vector<std::string>{"Picanha Fatiada|1.75"});
}

// A weight edit as the product editor's "Peso Bruto": a NUMBER(15,3) field
// shown with "#0.000", typed into key by key.
class NumberEditTest : public ::testing::Test {
protected:
    ui::TScriptedInteraction script;
    std::shared_ptr<db::Connection> conn = dbtest::FixtureDatabase();
    ui::TOwned<ui::TForm> form{ui::Create<ui::TForm>(nullptr)};
    db::TQuery* q = nullptr;
    ui::TDBEdit* peso = nullptr;
    ui::TDBEdit* nome = nullptr;

    void SetUp() override {
        form->SetDesignName("F_Peso");
        const dbtest::TFormQuery f = dbtest::FormQuery(
            *form, *conn, "SELECT CODIGO_MATERIAL, NOME, PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10",
            "UPDATE ZEPRA_MAT.MATERIAL SET PESO = :PESO WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL");
        q = f.Query;
        auto edit = [&](const char* name, const char* field) { return dbtest::DataEdit(*form, f.Source, name, field); };
        nome = edit("DBEdit1", "NOME");
        peso = edit("dbPesoBrt", "PESO");
        q->Open();
        q->FieldByName("PESO")->SetDisplayFormat("#0.000");
        q->FieldByName("PESO")->SetDisplayLabel("Peso Bruto");
        form->Show();
    }
    // Types the text over the edit's and leaves it; the edit's text then.
    std::string TypeAndLeave(const std::string& text) {
        ui::Person::Type(peso, text);
        const std::string typed = peso->Text();
        ui::Person::Focus(nome);
        return typed;
    }
    std::string Stored() {
        q->Post();
        q->ApplyUpdates();
        q->CommitUpdates();
        return dbtest::Rows(*conn, "SELECT PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10").at(0);
    }
};

// A comma or a full stop is the decimal separator; the display's thousands
// separator may group the whole part; the field takes only what a number
// is written with, and stores the number shown.
TEST_F(NumberEditTest, TypedNumbersAreStoredAsShown) {
    struct Case {
        const char* typed;
        const char* shown;   // the edit's text as typed (a refused key left out)
        const char* stored;
        const char* display; // the edit's text once left
    } cases[] = {
        {"0.5", "0.5", "0.5", "0,500"},
        {"31.02", "31.02", "31.02", "31,020"},
        {"12,5", "12,5", "12.5", "12,500"},
        {"1.234,5", "1.234,5", "1234.5", "1234,500"},
        {"1.234.567", "1.234.567", "1234567", "1234567,000"},
        {",75", ",75", "0.75", "0,750"},
        {"-2.5", "-2.5", "-2.5", "-2,500"},
        {"0x5", "05", "5", "5,000"},
        {"7 kg", "7", "7", "7,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TypeAndLeave(c.typed), c.shown);
        EXPECT_TRUE(script.DialogTexts().empty());
        EXPECT_EQ(peso->Text(), c.display);
        EXPECT_EQ(Stored(), c.stored);
    }
}

// A text that is no one number is refused with the field's message; the
// focus stays in the edit and the field keeps its value.
TEST_F(NumberEditTest, AmbiguousNumbersAreRefusedWithTheFieldsMessage) {
    for (const char* typed : {"1.2.3", "1,2,3", "1.234,5.6", "1,234.5", "12.34,5", ".", "-"}) {
        SCOPED_TRACE(typed);
        script.Expect(std::string("'") + typed + "' is not a valid floating point value for field 'Peso Bruto'");
        TypeAndLeave(typed);
        EXPECT_EQ(script.Pending(), 0);
        EXPECT_EQ(form->ActiveControl(), peso);
        EXPECT_DOUBLE_EQ(q->FieldByName("PESO")->AsFloat(), 1.5);
        q->Cancel();
        ui::Person::Focus(nome);
    }
    EXPECT_EQ(dbtest::Rows(*conn, "SELECT PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"),
              std::vector<std::string>{"1.5"});
}

// A Brazilian desktop's C locale changes nothing of what a field reads
// and shows.
TEST_F(NumberEditTest, FieldsReadAndShowTheSameUnderABrazilianDesktopLocale) {
    test_support::TBrazilianLocale brazil;
    ASSERT_TRUE(brazil.Active()) << test_support::TBrazilianLocale::kMissing;
    db::TField* field = q->FieldByName("PESO");
    EXPECT_EQ(field->DisplayText(), "1,500");
    q->Edit();
    field->SetText("1,5");
    EXPECT_EQ(field->AsFloat(), 1.5);
    field->SetAsString("2,25");
    EXPECT_EQ(field->AsFloat(), 2.25);
    field->SetValue(rtl::Variant(std::string("0,125")));
    EXPECT_EQ(field->AsFloat(), 0.125);
    EXPECT_EQ(TypeAndLeave("12,5"), "12,5");
    EXPECT_EQ(Stored(), "12.5");
    q->Close();
    q->Open();
    EXPECT_EQ(q->FieldByName("PESO")->AsFloat(), 12.5);
    EXPECT_EQ(q->FieldByName("PESO")->AsString(), "12,5");
}

// A row the query appends is shown by the grids over it, last, and the
// focus goes to its first cell that takes typing; once cancelled it goes.
TEST(DatasetControlsTest, GridsShowTheRowBeingAppended) {
    ui::TScriptedInteraction script;
    auto conn = dbtest::FixtureDatabase();
    ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
    form->SetDesignName("F_Material");
    auto [q, ds] = dbtest::FormQuery(*form, *conn, "SELECT CODIGO_MATERIAL, NOME, PESO FROM ZEPRA_MAT.MATERIAL ORDER BY 1",
                                     "", "");
    auto* grid = new ui::TDBGrid(form.get());
    grid->SetParent(form.get());
    grid->SetDataSource(ds);
    auto* cx = new ui::TcxGrid(form.get());
    cx->SetParent(form.get());
    auto* view = cx->CreateView<ui::TcxGridDBTableView>();
    cx->Levels().Add()->SetGridView(view);
    view->DataController().SetDataSource(ds);
    for (const char* field : {"CODIGO_MATERIAL", "NOME", "PESO"}) {
        auto* column = view->CreateColumn();
        column->DataBinding().SetFieldName(field);
    }
    q->Open();
    q->FieldByName("CODIGO_MATERIAL")->SetReadOnly(true);
    form->Show();
    ASSERT_EQ(grid->RowCount(), 4);
    ASSERT_EQ(view->DataController().RowCount(), 4);

    q->Append();
    q->FieldByName("NOME")->SetValue("Fraldinha");
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->CellText(5, 1), "Fraldinha");
    EXPECT_EQ(view->DataController().RowCount(), 5);
    EXPECT_EQ(view->DataController().FocusedRowIndex(), 4);
    EXPECT_EQ(view->CellText(4, view->Columns(1)), "Fraldinha");
    EXPECT_EQ(view->CellText(3, view->Columns(1)), q->ValueAt(4, "NOME").AsString());
    view->Controller().FocusFirstEditableCell();
    EXPECT_EQ(form->ActiveControl(), cx);
    EXPECT_EQ(view->Controller().FocusedColumn(), view->Columns(1));
    grid->FocusFirstEditableCell();
    EXPECT_EQ(form->ActiveControl(), grid);
    EXPECT_EQ(grid->SelectedIndex(), 1);

    q->Cancel();
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(view->DataController().RowCount(), 4);
}

}  // namespace
