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

namespace {

TEST(DatasetControlsTest, EditsAndGridsFollowAQuery) {
    ui::TScriptedInteraction script;
    auto conn = dbtest::FixtureDatabase();
    ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
    form->SetDesignName("F_Material");
    auto* database = ui::Create<db::TDatabase>(form.get());
    database->SetDatabaseName("Data_Base");
    database->SetHandle(conn.get());
    auto* q = ui::Create<db::TQuery>(form.get());
    q->SetName("Q_Material");
    q->SetDatabaseName("Data_Base");
    q->SetCachedUpdates(true);
    auto* upd = ui::Create<db::TUpdateSQL>(form.get());
    upd->ModifySQL().SetText("UPDATE ZEPRA_MAT.MATERIAL SET NOME = :NOME, PESO = :PESO WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL");
    q->SetUpdateObject(upd);
    q->SQL().SetText("SELECT CODIGO_MATERIAL, NOME, PESO FROM ZEPRA_MAT.MATERIAL ORDER BY 1");
    auto* ds = ui::Create<db::TDataSource>(form.get());
    ds->SetDataSet(q);
    auto edit = [&](const char* name, const char* field) {
        auto* e = new ui::TDBEdit(form.get());
        e->SetName(name);
        e->SetParent(form.get());
        e->SetDataSource(ds);
        e->SetDataField(field);
        return e;
    };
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

// A row the query appends is shown by the grids over it, last, and the
// focus goes to its first cell that takes typing; once cancelled it goes.
TEST(DatasetControlsTest, GridsShowTheRowBeingAppended) {
    ui::TScriptedInteraction script;
    auto conn = dbtest::FixtureDatabase();
    ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
    form->SetDesignName("F_Material");
    auto* database = ui::Create<db::TDatabase>(form.get());
    database->SetDatabaseName("Data_Base");
    database->SetHandle(conn.get());
    auto* q = ui::Create<db::TQuery>(form.get());
    q->SetDatabaseName("Data_Base");
    q->SetCachedUpdates(true);
    q->SQL().SetText("SELECT CODIGO_MATERIAL, NOME, PESO FROM ZEPRA_MAT.MATERIAL ORDER BY 1");
    auto* ds = ui::Create<db::TDataSource>(form.get());
    ds->SetDataSet(q);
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
