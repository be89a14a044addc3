// The product list in the desktop front end over the demo database of
// company 2: the window with the approval tabs and the banded grid of the
// approved products, blocked rows in red; kept as a screenshot under
// test-artifacts/desktop of the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QTableView>
#include <QTest>

#include "common/U_Datamodule_Library.h"
#include "host/desktop/Desktop.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/cxGrid.h"
#include "products/U_Produtos.h"
#include "server/Database.h"
#include "tests/desktop/DesktopSupport.h"

using namespace ui;

TEST(ProdutosScreenTest, TheProductListShowsItsTabsAndGridInAWindow) {
  auto folder = std::filesystem::temp_directory_path() /
                ("zepra-produtos-" + std::to_string(QCoreApplication::applicationPid()));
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
      QWidget* window = front.WindowOf(list.get());
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
      EXPECT_EQ(window->windowTitle().toStdString(), "Cadastro de Produtos");
      auto* table = front.WidgetOf(list->grdMaterial)->findChild<QTableView*>();
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(table->model()->rowCount(), list->grdMaterialDBTableView1->DataController().RowCount());
      EXPECT_GT(table->model()->rowCount(), 0);
      EXPECT_EQ(list->TabControl->Tabs().Count(), 3);
      EXPECT_FALSE(desktop_test::SaveShot(front.Grab(list.get()), "produtos-lista.png").empty());
      list->Close();
      list.reset();
      QCoreApplication::processEvents();
    }
    data->Database1->SetHandle(nullptr);
    DataModule_Library = nullptr;
  }
  connection.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
