// The module's own screens in the desktop front end, over the demo
// database: each window drawn with its description's size and captions,
// its grid showing the query's rows, the person's typing and clicks
// changing the dataset as the model's gestures do. Every screen is kept
// as a screenshot under test-artifacts/desktop of the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "forms/U_Listagem5.h"
#include "forms/U_Preview.h"
#include "host/desktop/Desktop.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "server/Database.h"
#include "tests/desktop/DesktopSupport.h"

using namespace ui;

namespace {

struct ScreensTest : ::testing::Test {
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("zepra-screens-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string path = (folder / "demo.db").string();
    server::CreateDatabase(path, true);
    connection = server::Open(path);
    database = Create<db::TDatabase>(&owner);
    database->SetDatabaseName("Data_Base");
    database->SetHandle(connection.get());
    desktop = std::make_unique<desktop::TDesktop>();
  }
  void TearDown() override {
    desktop.reset();
    QCoreApplication::processEvents();
    std::error_code ignored;   // a folder left behind in the temporary folder harms nothing
    std::filesystem::remove_all(folder, ignored);
  }
  db::TQuery* Query(const std::string& sql) {
    auto* q = Create<db::TQuery>(&owner);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(sql);
    return q;
  }
  // Runs step once the modal form's window is up (the window, its
  // picture), while code outside waits in the modal show.
  void WhenShown(const std::string& designName, std::function<void(TForm&, QWidget&)> step) {
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [this, designName, step, poll](int tries) {
      TForm* found = nullptr;
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Visible() && Screen->Forms(i)->Name() == designName) found = Screen->Forms(i);
      QWidget* window = found ? desktop->WindowOf(found) : nullptr;
      if (!window || !window->isVisible()) {
        if (tries > 0) QTimer::singleShot(20, [poll, tries] { (*poll)(tries - 1); });
        else ADD_FAILURE() << designName << " was not shown";
        return;
      }
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
      QCoreApplication::processEvents();
      step(*found, *window);
    };
    QTimer::singleShot(0, [poll] { (*poll)(200); });
  }
  // The window of the description's size (outer size of a framed window).
  void ExpectDescriptionSize(const TForm& form, const QWidget& window) {
    bool framed = form.BorderStyle() != TFormBorderStyle::bsNone;
    EXPECT_EQ(window.size(), QSize(desktop->Scaled(form.Width() - (framed ? 16 : 0)),
                                   desktop->Scaled(form.Height() - (framed ? 39 : 0))))
        << form.Name();
    EXPECT_EQ(window.windowTitle().toStdString(), form.Caption());
  }

  std::filesystem::path folder;
  TComponent owner{nullptr};
  std::shared_ptr<db::Connection> connection;
  db::TDatabase* database = nullptr;
  std::unique_ptr<desktop::TDesktop> desktop;
};

}  // namespace

TEST_F(ScreensTest, TheReportViewerShowsARenderedListingPageByPage) {
  db::TQuery* empresas = Query("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM ZEPRA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
  empresas->Open();
  auto listagem = MakeOwned<TF_Listagem5>(nullptr);
  listagem->CriaRelatorio(empresas,
                          {{"Código", "CODIGO_EMPRESA", 60, report::taLeftJustify, report::taRightJustify},
                           {"Razão Social", "RAZAO_SOCIAL", 300}},
                          true);
  listagem->QRLabel1->Caption = "Listagem de Empresas";
  bool shown = false;
  WhenShown("F_Preview", [&](TForm& form, QWidget& window) {
    auto& preview = dynamic_cast<TF_Preview&>(form);
    ExpectDescriptionSize(form, window);
    QWidget* page = desktop->WidgetOf(preview.ppViewer1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->property("pageNo").toInt(), 1);
    // A page of the listing: white paper with dark print on the grey desk.
    QImage picture = page->grab().toImage();
    QSize drawn = page->property("pageSize").toSize();
    EXPECT_GT(drawn.width(), page->width() / 2);
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
      for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
    EXPECT_EQ(preview.L_Status->Caption(), "Página 1 de 1");
    EXPECT_EQ(desktop->WidgetOf(preview.L_Status)->property("text").toString(), "Página 1 de 1");
    EXPECT_FALSE(desktop_test::SaveShot(desktop->Grab(&form), "report-viewer-listing.png").empty());
    shown = true;
    QTest::mouseClick(desktop->WidgetOf(preview.B_Sair), Qt::LeftButton);
  });
  VisualizaRelatorio(listagem->QuickRep);
  EXPECT_TRUE(shown);
  EXPECT_EQ(F_Preview, nullptr);
}
