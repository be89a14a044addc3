// The desktop front end on a Brazilian desktop (LANG and LC_ALL pt_BR.UTF-8
// in the environment): starting Qt puts the C library in that locale, and
// what a person types into a number edit in a window, the rtl's readers,
// the numeric edit and the database's conversions still read the numbers
// as they do anywhere else.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "forms/NumEdit.h"
#include "host/desktop/Desktop.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "tests/db/Fixture.h"
#include "tests/db/FormQuery.h"
#include "tests/desktop/DesktopSupport.h"

namespace {

using desktop_test::Add;

struct DesktopLocaleTest : ::testing::Test {
  void SetUp() override { desktop = std::make_unique<desktop::TDesktop>(); }
  void TearDown() override {
    form.reset();
    desktop.reset();
    QCoreApplication::processEvents();
  }
  void Show() {
    form->Show();
    QWidget* window = desktop->WindowOf(form.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QCoreApplication::processEvents();
  }
  QLineEdit* LineEdit(ui::TControl* control) { return qobject_cast<QLineEdit*>(desktop->WidgetOf(control)); }
  // Clicks into the edit, types over its text and presses Tab to leave it.
  void TypeInto(ui::TControl* control, const char* text) {
    QLineEdit* edit = LineEdit(control);
    ASSERT_NE(edit, nullptr) << control->Name();
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  std::unique_ptr<desktop::TDesktop> desktop;
  ui::TOwned<ui::TForm> form;
};

TEST_F(DesktopLocaleTest, QtTakesTheDesktopsLocaleAndNumbersStillReadTheSame) {
  // What Qt did at its start: the C library writes and reads a comma now.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the pt_BR.UTF-8 locale is not installed (scripts/setup generates it)";
  double value = 0;
  EXPECT_TRUE(rtl::TryStrToFloat("12,5", value));
  EXPECT_EQ(value, 12.5);
  EXPECT_EQ(rtl::FloatToStr(1234.5), "1234,5");
  EXPECT_EQ(rtl::FloatToCText(1.5), "1.5");

  auto conn = dbtest::FixtureDatabase();
  EXPECT_EQ(dbtest::Rows(*conn, "SELECT TO_NUMBER('1.5'), PESO * 2 FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 20"),
            std::vector<std::string>{"1.5|4.5"});

  form.reset(ui::Create<ui::TForm>(nullptr));
  form->SetDesignName("F_Peso");
  form->SetBounds(100, 80, 400, 200);
  auto [q, source] = dbtest::FormQuery(
      *form, *conn, "SELECT CODIGO_MATERIAL, PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10",
      "UPDATE ZEPRA_MAT.MATERIAL SET PESO = :PESO WHERE CODIGO_MATERIAL = :OLD_CODIGO_MATERIAL");
  auto* peso = Add<ui::TDBEdit>(form.get(), form.get(), "dbPesoBrt");
  peso->SetBounds(8, 8, 120, 21);
  peso->SetTabStop(true);
  peso->SetDataSource(source);
  peso->SetDataField("PESO");
  auto* num = Add<TNumEdit>(form.get(), form.get(), "NumEdit1");
  num->SetBounds(8, 40, 120, 21);
  num->SetTabStop(true);
  q->Open();
  q->FieldByName("PESO")->SetDisplayFormat("#0.000");
  Show();
  EXPECT_EQ(LineEdit(peso)->text(), "1,500");

  TypeInto(peso, "0.5");
  EXPECT_EQ(q->FieldByName("PESO")->AsFloat(), 0.5);
  TypeInto(num, "12.50");
  EXPECT_EQ(num->Text(), "12,50");
  EXPECT_EQ(num->Value(), 12.5);
  TypeInto(peso, "1,25");
  EXPECT_EQ(q->FieldByName("PESO")->AsFloat(), 1.25);
  q->Post();
  q->ApplyUpdates();
  q->CommitUpdates();
  EXPECT_EQ(dbtest::Rows(*conn, "SELECT PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"),
            std::vector<std::string>{"1.25"});
}

}  // namespace
