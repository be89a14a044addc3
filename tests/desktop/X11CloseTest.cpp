// An edit form closed in a real X11 window (a virtual X server with a
// pointer): the person types over a field, moves the pointer onto Sair and
// clicks it. The closing question's box takes the pointer from the toolbar
// under it, whose mouse-leave handlers run while the close still asks; the
// question is asked once, and each answer does what it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "forms/C_DetailGrid2.h"
#include "host/desktop/Desktop.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "server/Database.h"
#include "tests/desktop/DemoDesktop.h"
#include "tests/desktop/DesktopSupport.h"

using namespace ui;

namespace {

class TF_EmpresaNome : public TF_DetailGrid2 {
public:
  TF_EmpresaNome(TComponent* owner, TDataSourceBase* source) : TF_DetailGrid2(owner) {
    SetDesignName("F_EmpresaNome");
    SetCaption("Empresa");
    SetBounds(0, 0, 420, 200);
    auto* label = desktop_test::Add<TLabel>(this, this, "Label1");
    label->SetCaption("Razão Social");
    label->SetBounds(12, 60, 80, 13);
    DBEdit1 = desktop_test::Add<TDBEdit>(this, this, "DBEdit1");
    DBEdit1->SetBounds(12, 76, 300, 21);
    DBEdit1->SetDataSource(source);
    DBEdit1->SetDataField("RAZAO_SOCIAL");
    SetActiveControl(DBEdit1);
    FirstTabField = DBEdit1;
  }
  TDBEdit* DBEdit1;
};

struct X11CloseTest : desktop_test::TDemoDesktop {
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under tests/desktop/under-xvfb";
    TDemoDesktop::SetUp();
  }
  std::string SavedName() {
    db::TQuery* q = Query("SELECT RAZAO_SOCIAL FROM ZEPRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    q->Open();
    return q->FieldByName("RAZAO_SOCIAL")->AsString();
  }
  // Clicks Sair with the pointer on it, as a person does.
  void ClickSair(TF_EmpresaNome& form) {
    QWidget* sair = desktop->WidgetOf(form.B_Sair);
    ASSERT_NE(sair, nullptr);
    QPoint centre = sair->rect().center();
    QCursor::setPos(sair->mapToGlobal(centre));
    QTest::mouseMove(sair, centre);
    QCoreApplication::processEvents();
    QTest::mouseClick(sair, Qt::LeftButton, {}, centre);
  }
  // Answers each closing question with the next of answers, counting them.
  void AnswerQuestions(std::vector<QMessageBox::StandardButton> answers) {
    pending = std::move(answers);
    Watch(500);
  }
  void Watch(int tries) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box->isVisible() && !pending.empty() && box != answered) {
      answered = box;
      questions.push_back(box->text().toStdString());
      QAbstractButton* button = box->button(pending.front());
      pending.erase(pending.begin());
      if (button) button->click();
    }
    if (!pending.empty() && tries > 0)
      QTimer::singleShot(20, timers.get(), [this, tries] { Watch(tries - 1); });
  }

  std::vector<QMessageBox::StandardButton> pending;
  // The box answered last (gone with the box: the next box is a new question).
  QPointer<QMessageBox> answered;
  std::vector<std::string> questions;
};

}  // namespace

TEST_F(X11CloseTest, ClosingWithPendingChangesAsksOnceAndEachAnswerHolds) {
  const std::string before = "Frigorífico Vale Verde Ltda";
  const struct {
    const char* Name;
    std::vector<QMessageBox::StandardButton> Answers;
    const char* Saved;
  } cases[] = {
      {"Yes", {QMessageBox::Yes}, "Frigorífico Vale Verde Sim"},
      {"No", {QMessageBox::No}, nullptr},
      // Cancel keeps the form and its change; the next Sair asks again.
      {"Cancel", {QMessageBox::Cancel, QMessageBox::No}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    db::TQuery* empresas = Query("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM ZEPRA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
    empresas->SetCachedUpdates(true);
    auto* update = Create<db::TUpdateSQL>(&owner);
    update->ModifySQL().SetText(
        "UPDATE ZEPRA_FIS.EMPRESA SET RAZAO_SOCIAL = :RAZAO_SOCIAL WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
    empresas->SetUpdateObject(update);
    empresas->Open();
    auto* source = Create<db::TDataSource>(&owner);
    source->SetDataSet(empresas);
    auto form = MakeOwned<TF_EmpresaNome>(nullptr, source);
    questions.clear();
    answered = nullptr;
    bool stillOpenAfterCancel = false;
    QTimer::singleShot(0, timers.get(), [&] {
      QWidget* window = desktop->WindowOf(form.get());
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
      auto* name = qobject_cast<QLineEdit*>(desktop->WidgetOf(form->DBEdit1));
      ASSERT_NE(name, nullptr);
      name->setFocus();
      name->selectAll();
      desktop_test::TypeInto(name, QString::fromUtf8("Frigorífico Vale Verde Sim"));
      ASSERT_EQ(empresas->State(), db::dsEdit);
      AnswerQuestions(c.Answers);
      ClickSair(*form);
      if (c.Answers.size() > 1) {
        stillOpenAfterCancel = form->Visible() && window->isVisible();
        ClickSair(*form);
      }
    });
    form->AlteraRegistro(empresas);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(questions.size(), c.Answers.size());
    for (const std::string& q : questions) EXPECT_EQ(q, "Dados alterados. Deseja gravar o registro?");
    if (c.Answers.size() > 1) {
      EXPECT_TRUE(stillOpenAfterCancel);
    }
    EXPECT_EQ(SavedName(), c.Saved ? c.Saved : before);
    if (c.Saved) {
      // Back as it was for the next case.
      connection->Execute("UPDATE ZEPRA_FIS.EMPRESA SET RAZAO_SOCIAL = '" + before + "' WHERE CODIGO_EMPRESA = 1");
    }
    form.reset();
    QCoreApplication::processEvents();
  }
}
