// The module's own screens in the desktop front end, over the demo
// database: each window drawn with its description's size and captions,
// its grid showing the query's rows, the person's typing and clicks
// changing the dataset as the model's gestures do. Every screen is kept
// as a screenshot under test-artifacts/desktop of the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "forms/C_DetailGrid2.h"
#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/U_Erro.h"
#include "forms/U_Listagem5.h"
#include "forms/U_Preview.h"
#include "host/desktop/Desktop.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Text.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "platform/ui/cxGrid.h"
#include "server/Database.h"
#include "tests/desktop/DemoDesktop.h"
#include "tests/desktop/DesktopSupport.h"

using namespace ui;

namespace {

struct ScreensTest : desktop_test::TDemoDesktop {
  // Runs step once the modal form's window is up (the window, its
  // picture), while code outside waits in the modal show.
  // A step that leaves the form open a while on purpose gives the time
  // after which it counts as left open (closingAfter, in milliseconds).
  void WhenShown(const std::string& designName, std::function<void(TForm&, QWidget&)> step, int closingAfter = 200) {
    QTimer::singleShot(0, timers.get(),
                       [this, designName, step, closingAfter] { Poll(designName, step, 200, closingAfter); });
  }
  void Poll(const std::string& designName, const std::function<void(TForm&, QWidget&)>& step, int tries,
            int closingAfter) {
    TForm* found = nullptr;
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i)->Visible() && Screen->Forms(i)->Name() == designName) found = Screen->Forms(i);
    QWidget* window = found ? desktop->WindowOf(found) : nullptr;
    if (!window || !window->isVisible()) {
      if (tries > 0)
        QTimer::singleShot(20, timers.get(), [this, designName, step, tries, closingAfter] {
          Poll(designName, step, tries - 1, closingAfter);
        });
      else
        ADD_FAILURE() << designName << " was not shown";
      return;
    }
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    step(*found, *window);
    // A step that failed half-way leaves the form open: it is closed, so
    // the modal show returns.
    QTimer::singleShot(closingAfter, timers.get(), [designName] {
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (TForm* f = Screen->Forms(i); f->Visible() && f->Name() == designName && f->ModalResult() == mrNone) {
          ADD_FAILURE() << designName << " is still open";
          f->SetModalResult(mrCancel);
        }
    });
  }
  // The caller's list of an edit base: the companies with cached updates
  // and their update object, open.
  db::TQuery* Empresas() {
    db::TQuery* empresas =
        Query("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM ZEPRA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
    empresas->SetCachedUpdates(true);
    auto* update = Create<db::TUpdateSQL>(&owner);
    update->ModifySQL().SetText(
        "UPDATE ZEPRA_FIS.EMPRESA SET RAZAO_SOCIAL = :RAZAO_SOCIAL WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
    empresas->SetUpdateObject(update);
    empresas->Open();
    return empresas;
  }
  // The window's client area of the description's size; a maximized form
  // (the report viewer) opens maximized.
  void ExpectDescriptionSize(const TForm& form, const QWidget& window) {
    if (form.WindowState() == TWindowState::wsMaximized)
      EXPECT_TRUE(window.isMaximized()) << form.Name();
    else
      EXPECT_EQ(window.size(), QSize(desktop->Scaled(form.Width()), desktop->Scaled(form.Height()))) << form.Name();
    EXPECT_EQ(window.windowTitle().toStdString(), form.Caption());
  }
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

TEST_F(ScreensTest, ALookupDialogSearchesAsThePersonTypesAndReturnsTheChosenRow) {
  auto* lookup = Create<TF_PesquisaGlobal>(&owner);
  lookup->Query->SQL().Clear();
  lookup->Query->SQL().Add("SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM ZEPRA_FIS.EMPRESA "
                           "WHERE Upper(RAZAO_SOCIAL) LIKE :WordSearch ORDER BY CODIGO_EMPRESA");
  lookup->ResultField = 1;
  lookup->WordSearch = true;
  bool shown = false;
  WhenShown("F_PesquisaGlobal", [&](TForm& form, QWidget& window) {
    ExpectDescriptionSize(form, window);
    auto* grid = qobject_cast<QTableView*>(desktop->WidgetOf(lookup->DBGrid1));
    auto* search = qobject_cast<QLineEdit*>(desktop->WidgetOf(lookup->Word_Search));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Razão Social");
    // Typed into the search box, Enter searches: the grid shows the rows found.
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, "vale verde");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(lookup->Word_Search->Text(), "vale verde");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "Vale Verde Alimentos - Filial Cascavel");
    EXPECT_FALSE(desktop_test::SaveShot(desktop->Grab(&form), "lookup-dialog.png").empty());
    shown = true;
    // A double click: the press and release, then the second press.
    QPoint row = grid->visualRect(grid->model()->index(1, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row);
  });
  rtl::Variant chosen = lookup->Open();
  EXPECT_TRUE(shown);
  EXPECT_EQ(chosen.AsInteger(), 2);
  EXPECT_EQ(lookup->GetResults(2).AsString(), "Vale Verde Alimentos - Filial Cascavel");
}

namespace {

// An edit screen on an edit base, as the module derives them: the
// company's code, name and logo on the caller's data source.
template <class Base>
class TEmpresaDetalhe : public Base {
public:
  TEmpresaDetalhe(TComponent* owner, TDataSourceBase* source) : Base(owner) {
    this->SetDesignName("F_EmpresaDetalhe");
    this->SetCaption("Detalhe Empresa");
    this->SetBounds(0, 0, 480, 260);
    auto label = [this](const std::string& name, const std::string& caption, int top) {
      auto* l = desktop_test::Add<TLabel>(this, this, name);
      l->SetCaption(caption);
      l->SetBounds(12, top, 80, 13);
    };
    label("Label1", "Código", 60);
    label("Label2", "Razão Social", 100);
    DBEdit1 = desktop_test::Add<TDBEdit>(this, this, "DBEdit1");
    DBEdit1->SetBounds(12, 74, 60, 21);
    DBEdit1->SetDataSource(source);
    DBEdit1->SetDataField("CODIGO_EMPRESA");
    DBEdit1->SetReadOnly(true);
    DBEdit2 = desktop_test::Add<TDBEdit>(this, this, "DBEdit2");
    DBEdit2->SetBounds(12, 114, 300, 21);
    DBEdit2->SetDataSource(source);
    DBEdit2->SetDataField("RAZAO_SOCIAL");
    DBEdit2->SetTabStop(true);
    DBImage1 = desktop_test::Add<TDBImage>(this, this, "DBImage1");
    DBImage1->SetBounds(330, 60, 130, 60);
    DBImage1->SetDataSource(source);
    DBImage1->SetDataField("LOGOTIPO");
    this->SetActiveControl(DBEdit2);
    this->FirstTabField = DBEdit2;
  }
  TDBEdit* DBEdit1;
  TDBEdit* DBEdit2;
  TDBImage* DBImage1;
};
using TF_EmpresaDetalhe = TEmpresaDetalhe<TF_DetailGrid5>;

}  // namespace

TEST_F(ScreensTest, AnEditBaseSavesWhatThePersonTypedIntoTheRow) {
  db::TQuery* empresas = Empresas();
  auto* source = Create<db::TDataSource>(&owner);
  source->SetDataSet(empresas);
  auto form = MakeOwned<TF_EmpresaDetalhe>(nullptr, source);
  bool shown = false;
  WhenShown("F_EmpresaDetalhe", [&](TForm& shownForm, QWidget& window) {
    ExpectDescriptionSize(shownForm, window);
    auto* name = qobject_cast<QLineEdit*>(desktop->WidgetOf(form->DBEdit2));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Frigorífico Vale Verde Ltda");
    EXPECT_TRUE(name->hasFocus());
    // The person types over the name and saves with the toolbar's button.
    name->selectAll();
    desktop_test::TypeInto(name, QString::fromUtf8("Frigorífico Vale Verde S.A."));
    EXPECT_EQ(empresas->State(), db::dsEdit);
    EXPECT_FALSE(desktop_test::SaveShot(desktop->Grab(&shownForm), "edit-base.png").empty());
    shown = true;
    QTest::mouseClick(desktop->WidgetOf(form->B_Grava), Qt::LeftButton);
  });
  form->AlteraRegistro(empresas);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(form->Visible());
  db::TQuery* saved = Query("SELECT RAZAO_SOCIAL FROM ZEPRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
  saved->Open();
  EXPECT_EQ(saved->FieldByName("RAZAO_SOCIAL")->AsString(), "Frigorífico Vale Verde S.A.");
}

// First generation: the name typed and not yet left counts as a change;
// Sair asks the closing question over the edit form, and Yes saves it.
TEST_F(ScreensTest, ClosingAnEditBaseAfterTypingAsksAndYesSaves) {
  db::TQuery* empresas = Empresas();
  auto* source = Create<db::TDataSource>(&owner);
  source->SetDataSet(empresas);
  auto form = MakeOwned<TEmpresaDetalhe<TF_DetailGrid2>>(nullptr, source);
  QString question;
  std::function<void(int)> answer = [&](int tries) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (tries > 0) QTimer::singleShot(20, timers.get(), [&answer, tries] { answer(tries - 1); });
      else ADD_FAILURE() << "no closing question";
      return;
    }
    question = box->text();
    // The question drawn over the edit form, as the person sees it.
    QWidget* window = desktop->WindowOf(form.get());
    QImage picture = desktop->Grab(form.get());
    QImage dialog = box->grab().toImage();
    QPainter painter(&picture);
    QPoint at = box->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    if (!picture.rect().contains(QRect(at, dialog.size())))
      at = QPoint((picture.width() - dialog.width()) / 2, (picture.height() - dialog.height()) / 2);
    painter.drawImage(at, dialog);
    painter.end();
    EXPECT_FALSE(desktop_test::SaveShot(picture, "edit-base-closing-question.png").empty());
    box->button(QMessageBox::Yes)->click();
  };
  WhenShown("F_EmpresaDetalhe", [&](TForm&, QWidget&) {
    auto* name = qobject_cast<QLineEdit*>(desktop->WidgetOf(form->DBEdit2));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->hasFocus());
    name->selectAll();
    desktop_test::TypeInto(name, QString::fromUtf8("Frigorífico Vale Verde Nobre"));
    QTimer::singleShot(0, timers.get(), [&answer] { answer(100); });
    QTest::mouseClick(desktop->WidgetOf(form->B_Sair), Qt::LeftButton);
  });
  form->AlteraRegistro(empresas);
  EXPECT_EQ(question.toStdString(), "Dados alterados. Deseja gravar o registro?");
  EXPECT_FALSE(form->Visible());
  db::TQuery* saved = Query("SELECT RAZAO_SOCIAL FROM ZEPRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
  saved->Open();
  EXPECT_EQ(saved->FieldByName("RAZAO_SOCIAL")->AsString(), "Frigorífico Vale Verde Nobre");
}

// Cancel on the closing question keeps the edit form open with what was
// typed and asks nothing more, whichever way the person closes it (the
// button, Esc, the close box), on both generations of the edit base.
TEST_F(ScreensTest, CancelOnTheClosingQuestionKeepsTheFormWithTheEdit) {
  enum class TGesture { Button, Escape, CloseBox };
  auto check = [&](auto form, const char* generation, TGesture gesture) {
    SCOPED_TRACE(std::string(generation) + " gesture " + std::to_string(static_cast<int>(gesture)));
    std::vector<QMessageBox::StandardButton> answers = {QMessageBox::Cancel, QMessageBox::No};
    int questions = 0;
    auto done = std::make_shared<bool>(false);
    bool checked = false;
    // Every question that comes up is counted and answered with the next
    // answer (the last one for any further question).
    QPointer<QMessageBox> answered;
    std::function<void()> watch = [&, done] {
      if (*done) return;
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box && box->isVisible() && box != answered) {
        answered = box;
        EXPECT_EQ(box->text().toStdString(), "Dados alterados. Deseja gravar o registro?");
        QAbstractButton* button = box->button(answers[std::min<size_t>(questions, answers.size() - 1)]);
        ++questions;
        if (button) button->click();
      }
      QTimer::singleShot(20, timers.get(), [&watch, done] { if (!*done) watch(); });
    };
    WhenShown("F_EmpresaDetalhe", [&, done](TForm&, QWidget& window) {
      auto* name = qobject_cast<QLineEdit*>(desktop->WidgetOf(form->DBEdit2));
      ASSERT_NE(name, nullptr);
      name->selectAll();
      desktop_test::TypeInto(name, QString::fromUtf8("Frigorífico Vale Verde Cancelado"));
      QTimer::singleShot(0, timers.get(), [&watch] { watch(); });
      // The gesture once the form's modal loop runs, as a person makes it.
      QWidget* shown = &window;
      QTimer::singleShot(50, timers.get(), [&, done, name, shown] {
        if (*done) return;
        switch (gesture) {
        case TGesture::Button: QTest::mouseClick(desktop->WidgetOf(form->B_Sair), Qt::LeftButton); break;
        case TGesture::Escape: QTest::keyClick(name, Qt::Key_Escape); break;
        case TGesture::CloseBox: shown->close(); break;
        }
      });
      // Once the loops have run: still open, with the edit, one question.
      QTimer::singleShot(400, timers.get(), [&, done, name] {
        if (*done) return;
        checked = true;
        EXPECT_TRUE(form->Visible());
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()), nullptr);
        EXPECT_EQ(name->text().toStdString(), "Frigorífico Vale Verde Cancelado");
        EXPECT_EQ(form->DBEdit2->Text(), "Frigorífico Vale Verde Cancelado");
        // Closed for good: No throws the edit away.
        QTest::mouseClick(desktop->WidgetOf(form->B_Sair), Qt::LeftButton);
      });
    }, 3000);
    db::TQuery* empresas = Empresas();
    auto* source = Create<db::TDataSource>(&owner);
    source->SetDataSet(empresas);
    auto shown = MakeOwned<std::remove_pointer_t<decltype(form)>>(nullptr, source);
    form = shown.get();
    form->AlteraRegistro(empresas);
    *done = true;
    EXPECT_TRUE(checked);
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(form->Visible());
  };
  for (TGesture gesture : {TGesture::Button, TGesture::Escape, TGesture::CloseBox}) {
    check(static_cast<TEmpresaDetalhe<TF_DetailGrid2>*>(nullptr), "first generation", gesture);
    check(static_cast<TEmpresaDetalhe<TF_DetailGrid5>*>(nullptr), "second generation", gesture);
  }
}

namespace {

// A list screen on the second-generation base, as the module derives
// them: the demo companies in a banded view of the grid pack, code and
// name in one band and whether the company has a logo in the other, the
// companies without one in red, a count in the footer; a header click
// sorts through the base.
class TF_ListaEmpresas : public TF_EntryGrid5 {
public:
  explicit TF_ListaEmpresas(TComponent* owner) : TF_EntryGrid5(owner) {
    SetDesignName("F_ListaEmpresas");
    SetCaption("Empresas");
    SetBounds(0, 0, 640, 400);
    MainTable->SQL().SetText(
        "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, DECODE(LOGOTIPO, NULL, 0, 1) TEM_LOGOTIPO FROM ZEPRA_FIS.EMPRESA");
    grdEmpresa = desktop_test::Add<TcxGrid>(this, this, "grdEmpresa");
    grdEmpresa->SetAlign(TAlign::alClient);
    auto* level = grdEmpresa->Levels().Add();
    level->SetName("grdEmpresaLevel1");
    View = grdEmpresa->CreateView<TcxGridDBBandedTableView>();
    View->SetName("grdEmpresaDBTableView1");
    level->SetGridView(View);
    View->DataController().SetDataSource(DS_MainTable);
    View->OptionsView().SetGroupByBox(false);
    View->OptionsView().SetFooter(true);
    View->OptionsData().SetEditing(false);
    View->Bands().Add()->SetCaption("Empresa");
    View->Bands().Add()->SetCaption("Relatórios");
    Codigo = Column("Codigo", "Código", "CODIGO_EMPRESA", 0, 60);
    Razao = Column("Razao", "Razão Social", "RAZAO_SOCIAL", 0, 360);
    Logo = Column("Logo", "Logotipo", "TEM_LOGOTIPO", 1, 80);
    Logo->SetProperties<TcxCheckBoxProperties>();
    View->DataController().Summary().FooterSummaryItems().Add(Codigo, TcxSummaryKind::skCount, "Total:,0");
    View->OnCustomDrawCell = [this](TcxCustomGridTableView*, TcxCanvas* canvas, TcxGridTableDataCellViewInfo* info,
                                    bool&) {
      if (!info->Selected() && rtl::VarToStr(info->GridRecord()->Values(Logo->Index())) == "0")
        canvas->Font().SetColor(clRed);
    };
    View->OnColumnHeaderClick = [this](TcxCustomGridTableView*, TcxGridColumn* c) { CliqueTituloCxGrid(View, c); };
    cxGridBandTV = View;
  }
  TcxGridDBBandedColumn* Column(const std::string& name, const std::string& caption, const std::string& field,
                                int band, int width) {
    auto* c = static_cast<TcxGridDBBandedColumn*>(View->CreateColumn());
    c->SetName("grdEmpresaDBTableView1" + name);
    c->SetCaption(caption);
    c->DataBinding().SetFieldName(field);
    c->Position().SetBandIndex(band);
    c->SetWidth(width);
    return c;
  }
  TcxGrid* grdEmpresa;
  TcxGridDBBandedTableView* View;
  TcxGridDBBandedColumn *Codigo, *Razao, *Logo;
};

}  // namespace

TEST_F(ScreensTest, AListBaseShowsTheDemoQueryInItsGridSortsItAndPrintsItsListing) {
  auto list = MakeOwned<TF_ListaEmpresas>(nullptr);
  list->Show();
  QWidget* window = desktop->WindowOf(list.get());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ExpectDescriptionSize(*list, *window);
  auto* table = desktop->WidgetOf(list->grdEmpresa)->findChild<QTableView*>();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->model()->rowCount(), 5);
  EXPECT_EQ(table->model()->index(0, 1).data().toString(), "Frigorífico Vale Verde Ltda");
  EXPECT_EQ(table->model()->index(2, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_EQ(table->model()->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(table->model()->headerData(2, Qt::Horizontal, Qt::UserRole + 1).toString(), "Relatórios");
  EXPECT_EQ(desktop->WidgetOf(list->grdEmpresa)->findChild<QWidget*>("Footer")->property("footerTexts").toStringList().value(0),
            "Total:5");
  EXPECT_TRUE(desktop->WidgetOf(list->B_Print)->isEnabled());
  // A click on the name's header sorts the query through the base.
  auto* header = table->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(1) + 20, header->height() * 3 / 4));
  EXPECT_TRUE(rtl::EndsStr("ORDER BY \"RAZAO_SOCIAL\" ASC\n", list->MainTable->SQL().Text())) << list->MainTable->SQL().Text();
  EXPECT_EQ(table->model()->index(0, 1).data().toString(), "Charqueada Serra Alta S.A.");
  EXPECT_FALSE(desktop_test::SaveShot(desktop->Grab(list.get()), "list-base.png").empty());
  // The print button shows the listing of the view in the report viewer.
  bool previewed = false;
  WhenShown("F_Preview", [&](TForm& form, QWidget& preview) {
    ExpectDescriptionSize(form, preview);
    auto& viewer = dynamic_cast<TF_Preview&>(form);
    EXPECT_EQ(viewer.ppViewer1->PageCount(), 1);
    EXPECT_EQ(desktop->WidgetOf(viewer.ppViewer1)->property("pageNo").toInt(), 1);
    EXPECT_FALSE(desktop_test::SaveShot(desktop->Grab(&form), "list-base-listing.png").empty());
    previewed = true;
    QTest::mouseClick(desktop->WidgetOf(viewer.B_Sair), Qt::LeftButton);
  });
  QTest::mouseClick(desktop->WidgetOf(list->B_Print), Qt::LeftButton);
  EXPECT_TRUE(previewed);
  list->Close();
}

TEST_F(ScreensTest, TheErrorDialogShowsTheServersTextAndCopiesTheTechnicalOne) {
  auto* erro = Create<TF_Erro>(&owner);
  const std::string raw = "ORA-02292: integrity constraint (ZEPRA_VEN.FK_PRODUTO_FAMILIA) violated - child record found";
  bool shown = false;
  WhenShown("F_Erro", [&](TForm& form, QWidget& window) {
    ExpectDescriptionSize(form, window);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    auto* memo = qobject_cast<QPlainTextEdit*>(desktop->WidgetOf(erro->Memo1));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText().toStdString(), erro->Memo1->Text());
    EXPECT_FALSE(memo->toPlainText().isEmpty());
    EXPECT_FALSE(desktop_test::SaveShot(desktop->Grab(&form), "error-dialog.png").empty());
    // The memo's popup menu copies both texts to the clipboard.
    QTimer::singleShot(50, timers.get(), [] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* action : menu->actions())
        if (action->text() == "Copiar informações técnicas") menu->setActiveAction(action);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QPoint at = memo->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo->viewport()->mapToGlobal(at));
    QApplication::sendEvent(memo->viewport(), &event);
    QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains("****** Mensagem Técnica ******")) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QString::fromStdString(raw))) << copied.toStdString();
    shown = true;
    QTest::mouseClick(desktop->WidgetOf(erro->SpeedButton1), Qt::LeftButton);
  });
  erro->Translate(nullptr, rtl::EDatabaseError(raw));
  EXPECT_TRUE(shown);
  EXPECT_FALSE(erro->Visible());
  EXPECT_EQ(erro->sMensagemTecnica, raw);
}
