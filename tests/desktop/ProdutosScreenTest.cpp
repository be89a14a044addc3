// The product list in the desktop front end over the demo database of
// company 2: the window with the approval tabs and the banded grid of the
// approved products, blocked rows in red; kept as a screenshot under
// test-artifacts/desktop of the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include <functional>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "common/U_Datamodule_Library.h"
#include "host/desktop/Desktop.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "platform/ui/cxGrid.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalhe.h"
#include "server/Database.h"
#include "tests/desktop/DesktopSupport.h"

using namespace ui;

// The row count of the Qt table model is compared with that of the grid's data controller, so the
// test checks that the window draws what the form holds. Objects are torn down from the inside
// out: list, front end, data module, connection, then the folder.
TEST(ProdutosScreenTest, TheProductListShowsItsTabsAndGridInAWindow) {
  // The process id keeps runs going on at the same time in separate folders. A folder left by an
  // earlier process with the same id is removed before the database is created.
  auto folder = std::filesystem::temp_directory_path() /
                ("zepra-produtos-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "demo.db").string();
  server::CreateDatabase(path, true);
  auto connection = server::Open(path);
  // The company is set on the same connection that Database1 is given below, and before the list
  // is shown.
  connection->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(2); END;");
  {
    auto data = MakeOwned<TDataModule_Library>(nullptr);
    DataModule_Library = data.get();
    // Database1 gets a raw pointer while connection keeps the ownership, so the handle is taken
    // back before connection is reset.
    data->Database1->SetHandle(connection.get());
    {
      desktop::TDesktop front;
      auto list = MakeOwned<TF_Produtos>(nullptr);
      list->Show();
      QWidget* window = front.WindowOf(list.get());
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
      EXPECT_EQ(window->windowTitle().toStdString(), "Cadastro de Produtos");
      auto* table = front.WidgetOf(list->grdMaterial)->findChild<QTableView*>();
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(table->model()->rowCount(), list->grdMaterialDBTableView1->DataController().RowCount());
      // Equal counts would also hold for two empty grids; this rules that out.
      EXPECT_GT(table->model()->rowCount(), 0);
      EXPECT_EQ(list->TabControl->Tabs().Count(), 3);
      EXPECT_FALSE(desktop_test::SaveShot(front.Grab(list.get()), "produtos-lista.png").empty());
      list->Close();
      list.reset();
      // Events queued by closing the list are handled while front still exists.
      QCoreApplication::processEvents();
    }
    data->Database1->SetHandle(nullptr);
    DataModule_Library = nullptr;
  }
  connection.reset();
  // With an error_code, a folder that cannot be removed does not throw and so does not fail the
  // test.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

// Product 1001 in the editor, with the keyboard and the mouse: what is
// typed into a memo of the technical sheet appears there and is saved;
// "Adiciona" on the microbiological standards shows the new row and puts
// the focus in it, so what is typed next is the standard, not the
// product's description.
TEST(ProdutosScreenTest, TypingInTheEditorsMemosAndNewRowsReachesTheirFields) {
  // The prefix differs from the first test's, so both can run in one process without sharing a
  // database file.
  auto folder = std::filesystem::temp_directory_path() /
                ("zepra-produtos-editor-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "demo.db").string();
  server::CreateDatabase(path, true);
  auto connection = server::Open(path);
  connection->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(2); END;");
  {
    auto data = MakeOwned<TDataModule_Library>(nullptr);
    DataModule_Library = data.get();
    data->Database1->SetHandle(connection.get());
    {
      desktop::TDesktop front;
      auto list = MakeOwned<TF_Produtos>(nullptr);
      list->Show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(front.WindowOf(list.get())));
      Person::Select(list->ComboBox1, "Código Produto");
      Person::Select(list->ComboBox2, "=");
      Person::Type(list->Word_Search, "1001");
      Person::Click(list->btnLocalizar);
      bool steps = false;
      // The double click below does not return while the editor is shown modally, so the steps
      // inside it run from a timer. Each call looks for a visible editor with a visible window
      // and, if there is none, books the next call with one try less. poll is captured by
      // reference and must outlive its timers.
      std::function<void(int)> poll = [&](int tries) {
        TF_ProdutosDetalhe* editor = nullptr;
        for (int i = 0; i < Screen->FormCount(); ++i)
          if (auto* f = dynamic_cast<TF_ProdutosDetalhe*>(Screen->Forms(i)); f && f->Visible()) editor = f;
        QWidget* window = editor ? front.WindowOf(editor) : nullptr;
        if (!window || !window->isVisible()) {
          // From 200 tries, 20 ms apart, the wait is about 4 seconds before the failure is added.
          if (tries > 0) QTimer::singleShot(20, [&poll, tries] { poll(tries - 1); });
          else ADD_FAILURE() << "the editor was not shown";
          return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        steps = true;
        // Kept to prove later that typing in the grid left this edit alone.
        const std::string descricao = editor->DBEdit8->Text();
        Person::SelectTab(editor->PageControl2, editor->TabFichaTecnica);
        Person::SelectTab(editor->pgFichaTecnica, editor->TabGeral);
        QCoreApplication::processEvents();
        auto* memo = qobject_cast<QPlainTextEdit*>(
            front.WidgetOf(static_cast<TDBMemo*>(editor->FindComponent("edtInformacoesAdicionais"))));
        ASSERT_NE(memo, nullptr);
        // A QPlainTextEdit takes mouse events on its viewport, so the click goes there; the keys
        // go to the memo itself.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        memo->selectAll();
        QTest::keyClicks(memo, "MANTER REFRIGERADO");
        EXPECT_EQ(memo->toPlainText().toStdString(), "MANTER REFRIGERADO");

        Person::SelectTab(editor->pgFichaTecnica, static_cast<TTabSheet*>(editor->FindComponent("tabPadraoMicrobiologico")));
        QCoreApplication::processEvents();
        auto* table = front.WidgetOf(editor->cxGridMicrobiologico)->findChild<QTableView*>();
        ASSERT_NE(table, nullptr);
        // The count before the click is also the index of the row to be added: with 3 rows, the
        // new one is row 3 and the count becomes 4.
        const int rows = table->model()->rowCount();
        QTest::mouseClick(front.WidgetOf(editor->btnAddMicrobiologico), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(table->model()->rowCount(), rows + 1);
        EXPECT_EQ(editor->ActiveControl(), editor->cxGridMicrobiologico);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Focus may be on the table or on a cell editor inside it; both count.
        EXPECT_TRUE(focus == table || table->isAncestorOf(focus));
        QTest::keyClicks(focus, "E. COLI");
        // Leaves the typed cell before the model and the field are read.
        QTest::keyClick(focus, Qt::Key_Down);
        EXPECT_EQ(editor->DBEdit8->Text(), descricao);
        EXPECT_EQ(table->model()->index(rows, 0).data().toString().toStdString(), "E. COLI");
        EXPECT_EQ(editor->Q_PadraoProduto->FieldByName("DESCRICAO")->AsString(), "E. COLI");
        QTest::mouseClick(front.WidgetOf(editor->B_Grava), Qt::LeftButton);
        // If saving left the editor open, this ends its modal run so that the double click can
        // return.
        if (editor->Visible()) editor->SetModalResult(mrCancel);
      };
      // Booked before the double click, since nothing after that call runs until the editor
      // closes.
      QTimer::singleShot(0, [&poll] { poll(200); });
      // A negative focused index, meaning no focused row, becomes row 0.
      Person::DblClickCell(list->grdMaterialDBTableView1->VisibleColumns(0),
                           std::max(0, list->grdMaterialDBTableView1->DataController().FocusedRowIndex()));
      // Fails if the editor never came up and the steps were skipped.
      EXPECT_TRUE(steps);
      auto stored = [&](const std::string& sql) {
        auto q = MakeOwned<db::TQuery>(nullptr);
        q->SetDatabaseName("Data_Base");
        q->SQL().SetText(sql);
        q->Open();
        return q->IsEmpty() ? std::string("<none>") : q->Fields(0)->AsString();
      };
      EXPECT_EQ(stored("SELECT INF_ADICIONAIS_FICHA FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"),
                "MANTER REFRIGERADO");
      EXPECT_NE(stored("SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"), "E. COLI");
      list->Close();
      list.reset();
      QCoreApplication::processEvents();
    }
    data->Database1->SetHandle(nullptr);
    DataModule_Library = nullptr;
  }
  // The database is closed before its folder is removed.
  connection.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
