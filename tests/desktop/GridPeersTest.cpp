// The grid pack's grid and the page viewer in the desktop front end: a
// banded list drawn with its bands, check-box, button and drop-down cells,
// custom-drawn colours and footer summary; clicks, typing, header clicks,
// filter and drop-down lists as the grid's gestures; the view's changes
// reaching the table; a page viewer showing its pages as it scrolls and
// turns them.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "host/desktop/Desktop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageViewer.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"
#include "tests/desktop/DesktopSupport.h"
#include "tests/ui/FakeDataSet.h"

using namespace ui;
using desktop_test::Add;
using fake::TFakeDataSet;
using fake::TFakeDataSource;

namespace {

// A list screen with a banded grid of products: code and description in
// the first band, the print check box, a note with a button and the
// approval in a drop-down in the second; a footer count; blocked products
// on yellow, the selected row dark blue.
struct TListForm {
  explicit TListForm(TFakeDataSet& products) {
    form.reset(Create<TForm>(nullptr));
    form->SetDesignName("F_Lista");
    form->SetCaption("Produtos");
    form->SetBounds(60, 40, 760, 360);
    search = Add<TEdit>(form.get(), form.get(), "Word_Search");
    search->SetBounds(8, 8, 200, 21);
    source = new TFakeDataSource(form.get(), &products);
    grid = Add<TcxGrid>(form.get(), form.get(), "grdMaterial");
    grid->SetBounds(8, 40, 730, 270);
    auto* level = grid->Levels().Add();
    view = grid->CreateView<TcxGridDBBandedTableView>();
    view->SetName("grdMaterialDBTableView1");
    level->SetGridView(view);
    view->DataController().SetDataSource(source);
    view->OptionsView().SetGroupByBox(false);
    view->OptionsView().SetFooter(true);
    view->Bands().Add()->SetCaption("Produto");
    view->Bands().Add()->SetCaption("Aprovação");
    codigo = Column("Codigo", "Código", "CODIGO_PRODUTO", 0, 60);
    descricao = Column("Descricao", "Descrição", "DESCRICAO_PRODUTO", 0, 250);
    tipo = Column("Tipo", "", "ATIVO", 0, 40);
    tipo->SetVisible(false);
    imprimir = Column("Imprimir", "Imprimir", "IMPRIMIR", 1, 60);
    imprimir->SetProperties<TcxCheckBoxProperties>();
    obs = Column("Obs", "Observação", "OBS", 1, 150);
    auto* button = obs->SetProperties<TcxButtonEditProperties>();
    button->OnButtonClick = [this](TObject*, int index) { buttons.push_back(index); };
    situacao = Column("Situacao", "Situação", "SITUACAO", 1, 120);
    auto* combo = situacao->SetProperties<TcxComboBoxProperties>();
    for (const char* item : {"Aprovado", "Pendente", "Reprovado"}) combo->Items().Add(item);
    codigo->Options().SetEditing(false);
    view->DataController().Summary().FooterSummaryItems().Add(codigo, TcxSummaryKind::skCount, "Total:,0");
    view->OnCustomDrawCell = [this](TcxCustomGridTableView*, TcxCanvas* canvas, TcxGridTableDataCellViewInfo* info,
                                    bool&) {
      if (info->Selected()) {
        canvas->Font().SetColor(clWhite);
        canvas->Brush().SetColor(6956042);
      } else if (rtl::VarToStr(info->GridRecord()->Values(tipo->Index())) == "B") {
        canvas->Brush().SetColor(clYellow);
        canvas->Font().SetColor(clRed);
      }
    };
    view->OnDblClick = [this](TObject*) { ++doubleClicks; };
    view->OnColumnHeaderClick = [this](TcxCustomGridTableView*, TcxGridColumn* c) { headerClicks.push_back(c); };
  }
  TcxGridDBBandedColumn* Column(const std::string& name, const std::string& caption, const std::string& field,
                                int band, int width) {
    auto* c = static_cast<TcxGridDBBandedColumn*>(view->CreateColumn());
    c->SetName("grdMaterialDBTableView1" + name);
    c->SetCaption(caption);
    c->DataBinding().SetFieldName(field);
    c->Position().SetBandIndex(band);
    c->SetWidth(width);
    return c;
  }
  TOwned<TForm> form;
  TEdit* search;
  TFakeDataSource* source;
  TcxGrid* grid;
  TcxGridDBBandedTableView* view;
  TcxGridDBBandedColumn *codigo, *descricao, *tipo, *imprimir, *obs, *situacao;
  int doubleClicks = 0;
  std::vector<int> buttons;
  std::vector<TcxGridColumn*> headerClicks;
};

// Sections of the table: the visible columns in band order.
enum { kCodigo, kDescricao, kImprimir, kObs, kSituacao };

struct GridPeerTest : ::testing::Test {
  GridPeerTest()
      : products({{"CODIGO_PRODUTO", TFieldKind::fkInteger},
                  {"DESCRICAO_PRODUTO"},
                  {"ATIVO"},
                  {"IMPRIMIR", TFieldKind::fkInteger},
                  {"OBS"},
                  {"SITUACAO"}}) {
    products.AddRow({30, "PICANHA", "D", 0, "", "Aprovado"});
    products.AddRow({10, "ALCATRA", "B", 1, "", "Pendente"});
    products.AddRow({20, "MAMINHA", "D", 0, "", "Aprovado"});
  }
  void SetUp() override {
    desktop = std::make_unique<desktop::TDesktop>();
    list = std::make_unique<TListForm>(products);
    list->form->Show();
    QWidget* window = desktop->WindowOf(list->form.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QCoreApplication::processEvents();
    table = desktop->WidgetOf(list->grid)->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
  }
  void TearDown() override {
    list.reset();
    desktop.reset();
    QCoreApplication::processEvents();
  }
  QString Text(int row, int section) const { return table->model()->index(row, section).data().toString(); }
  QRect Cell(int row, int section) const { return table->visualRect(table->model()->index(row, section)); }
  void ClickCell(int row, int section, QPoint offset = {-1, -1}) {
    QRect cell = Cell(row, section);
    QPoint at = offset.x() < 0 ? cell.center() : cell.topLeft() + offset;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  }
  // Picks an entry of the popup menu that the next step opens.
  static void PickFromNextMenu(const QString& text, QStringList* offered = nullptr, int tries = 50) {
    QTimer::singleShot(10, [text, offered, tries] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) {
        ASSERT_GT(tries, 0) << "no menu opened";
        PickFromNextMenu(text, offered, tries - 1);
        return;
      }
      for (QAction* action : menu->actions()) {
        if (offered) *offered << action->text();
        if (action->text() == text) menu->setActiveAction(action);
      }
      QTest::keyClick(menu, Qt::Key_Return);
    });
  }
  QColor PixelAt(const QImage& image, QPoint at) const { return QColor(image.pixel(at * image.devicePixelRatio())); }

  TFakeDataSet products;
  std::unique_ptr<desktop::TDesktop> desktop;
  std::unique_ptr<TListForm> list;
  QTableView* table = nullptr;
};

}  // namespace

TEST_F(GridPeerTest, DrawsTheViewsRowsBandsCellsAndSummaries) {
  ASSERT_EQ(table->model()->rowCount(), 3);
  ASSERT_EQ(table->model()->columnCount(), 5);
  EXPECT_EQ(Text(0, kCodigo), "30");
  EXPECT_EQ(Text(1, kDescricao), "ALCATRA");
  EXPECT_EQ(Text(2, kSituacao), "Aprovado");
  EXPECT_EQ(table->model()->headerData(kDescricao, Qt::Horizontal).toString(), "Descrição");
  // Bands: a second row of headers over their columns.
  EXPECT_EQ(table->model()->headerData(kDescricao, Qt::Horizontal, Qt::UserRole + 1).toString(), "Produto");
  EXPECT_EQ(table->model()->headerData(kSituacao, Qt::Horizontal, Qt::UserRole + 1).toString(), "Aprovação");
  EXPECT_EQ(table->horizontalHeader()->height(), 2 * desktop->Scaled(19));
  EXPECT_EQ(table->columnWidth(kDescricao), desktop->Scaled(250));
  EXPECT_EQ(table->model()->index(1, kImprimir).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(table->model()->index(0, kImprimir).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  auto* footer = desktop->WidgetOf(list->grid)->findChild<QWidget*>("Footer");
  ASSERT_NE(footer, nullptr);
  EXPECT_TRUE(footer->isVisible());
  EXPECT_EQ(footer->property("footerTexts").toStringList(), (QStringList{"Total:3", "", "", "", ""}));
  auto* box = desktop->WidgetOf(list->grid)->findChild<QLabel*>("GroupByBox");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isVisible());
  // The custom-draw rules' colours: the focused row dark blue, the blocked
  // product yellow, the others the window's colour.
  QImage picture = table->grab().toImage();
  auto background = [&](int row) {
    QRect cell = Cell(row, kImprimir).translated(table->viewport()->pos());
    return PixelAt(picture, QPoint(cell.left() + 3, cell.center().y()));
  };
  EXPECT_EQ(background(0), QColor(10, 36, 106));
  EXPECT_EQ(background(1), QColor(255, 255, 0));
  EXPECT_EQ(background(2), QColor(255, 255, 255));
  list->view->OptionsView().SetGroupByBox(true);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text().toStdString(), list->view->GroupByBoxText());
  ASSERT_FALSE(desktop_test::SaveShot(desktop->Grab(list->form.get()), "grid-banded.png").empty());
}

TEST_F(GridPeerTest, ClicksAndTypingInTheTableAreTheGridsGestures) {
  ClickCell(2, kDescricao);
  EXPECT_EQ(list->form->ActiveControl(), list->grid);
  EXPECT_EQ(products.RecNo(), 3);
  EXPECT_EQ(list->view->Controller().FocusedColumn(), list->descricao);
  EXPECT_EQ(table->currentIndex().row(), 2);
  // The check box of a cell: a click stores its other value.
  ClickCell(2, kImprimir);
  EXPECT_EQ(products.FindField("IMPRIMIR")->Value().AsInteger(), 1);
  EXPECT_EQ(table->model()->index(2, kImprimir).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  // Typed text goes into the cell's editor, Enter writes it.
  ClickCell(1, kDescricao);
  EXPECT_EQ(products.Stored(3, "IMPRIMIR").AsInteger(), 1);   // leaving the row posted it
  QTest::keyClicks(table, "FRALDINHA");
  EXPECT_TRUE(list->view->EditingCell());
  EXPECT_EQ(Text(1, kDescricao), "FRALDINHA");
  QTest::keyClick(table, Qt::Key_Return);
  EXPECT_FALSE(list->view->EditingCell());
  EXPECT_EQ(products.FindField("DESCRICAO_PRODUTO")->Text(), "FRALDINHA");
  QTest::keyClick(table, Qt::Key_Down);
  EXPECT_EQ(products.RecNo(), 3);
  EXPECT_EQ(products.Stored(2, "DESCRICAO_PRODUTO").AsString(), "FRALDINHA");
  // The button of a button cell, a double click, a header click.
  QRect obs = Cell(0, kObs);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(obs.right() - 4, obs.center().y()));
  EXPECT_EQ(list->buttons, std::vector<int>{0});
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, Cell(0, kCodigo).center());
  EXPECT_EQ(list->doubleClicks, 1);
  auto* header = table->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(kCodigo) + 10, header->height() * 3 / 4));
  ASSERT_EQ(list->headerClicks.size(), 1u);
  EXPECT_EQ(list->headerClicks[0], list->codigo);
  EXPECT_EQ(list->codigo->SortOrder(), TcxDataSortOrder::soAscending);
  EXPECT_EQ(Text(0, kCodigo), "10");
  // A click on the band row sorts nothing.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(kCodigo) + 10, header->height() / 4));
  EXPECT_EQ(list->headerClicks.size(), 1u);
}

TEST_F(GridPeerTest, DropDownAndFilterListsAreTheGridsChoices) {
  // F4 on a drop-down cell lists its items; the chosen one is stored.
  ClickCell(0, kSituacao, {4, 4});
  ASSERT_EQ(list->view->Controller().FocusedColumn(), list->situacao);
  QStringList offered;
  PickFromNextMenu("Reprovado", &offered);
  QTest::keyClick(table, Qt::Key_F4);
  EXPECT_EQ(offered, (QStringList{"Aprovado", "Pendente", "Reprovado"}));
  EXPECT_EQ(products.FindField("SITUACAO")->Text(), "Reprovado");
  EXPECT_EQ(Text(0, kSituacao), "Reprovado");
  // The arrow of the focused drop-down cell opens the list too.
  PickFromNextMenu("Pendente");
  QRect cell = Cell(0, kSituacao);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
  EXPECT_EQ(products.FindField("SITUACAO")->Text(), "Pendente");
  // The filter button of a header lists the column's texts.
  auto* header = table->horizontalHeader();
  offered.clear();
  PickFromNextMenu("ALCATRA", &offered);
  int right = header->sectionViewportPosition(kDescricao) + header->sectionSize(kDescricao);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(right - desktop->Scaled(7), header->height() * 3 / 4));
  EXPECT_TRUE(offered.contains("(All)"));
  EXPECT_TRUE(offered.contains("PICANHA"));
  ASSERT_EQ(table->model()->rowCount(), 1);
  EXPECT_EQ(Text(0, kDescricao), "ALCATRA");
  EXPECT_TRUE(list->headerClicks.empty());
}

TEST_F(GridPeerTest, TheViewsChangesReachTheTable) {
  products.Next();
  EXPECT_EQ(table->currentIndex().row(), 1);
  list->descricao->SetCaption("Produto");
  EXPECT_EQ(table->model()->headerData(kDescricao, Qt::Horizontal).toString(), "Produto");
  list->imprimir->SetVisible(false);
  EXPECT_EQ(table->model()->columnCount(), 4);
  list->view->OptionsView().SetFooter(false);
  EXPECT_FALSE(desktop->WidgetOf(list->grid)->findChild<QWidget*>("Footer")->isVisible());
  products.AddRow({40, "CUPIM", "D", 0, "", "Aprovado"});
  products.Refresh();
  EXPECT_EQ(table->model()->rowCount(), 4);
  EXPECT_EQ(table->property("noDataText").toString(), "");
  // Another view in the level: the table shows it, and follows it.
  auto* other = list->grid->CreateView<TcxGridDBTableView>();
  other->DataController().SetDataSource(list->source);
  auto* only = other->CreateColumn();
  only->DataBinding().SetFieldName("DESCRICAO_PRODUTO");
  only->SetCaption("Nome");
  list->grid->Levels()[0]->SetGridView(other);
  ASSERT_EQ(table->model()->columnCount(), 1);
  EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), "Nome");
  EXPECT_EQ(table->horizontalHeader()->height(), desktop->Scaled(19));
  other->DataController().Filter().AddItem(only, TcxFilterOperator::foEqual, "NADA");
  other->DataController().Filter().SetActive(true);
  EXPECT_EQ(table->model()->rowCount(), 0);
  EXPECT_EQ(table->property("noDataText").toString().toStdString(), other->NoDataText());
  // The view goes before the grid (as a form frees them): nothing is left pointing at it.
  other->Free();
  QCoreApplication::processEvents();
  EXPECT_EQ(table->model()->columnCount(), 0);
}

// A grid that fills its window and shares its width among its columns gets
// its columns' widths from the cells' area as the window's layout leaves it,
// not from the size it had when it was made.
TEST_F(GridPeerTest, AnAutoWidthGridFillingItsWindowSharesTheWindowsWidth) {
  TOwned<TForm> form(Create<TForm>(nullptr));
  form->SetDesignName("F_Fichas");
  form->SetBounds(0, 0, 640, 300);
  auto* grid = Add<TcxGrid>(form.get(), form.get(), "cxGrid1");
  grid->SetBounds(0, 0, 100, 100);
  grid->SetAlign(TAlign::alClient);
  auto* view = grid->CreateView<TcxGridDBTableView>();
  grid->Levels().Add()->SetGridView(view);
  view->DataController().SetDataSource(list->source);
  view->OptionsView().SetGroupByBox(false);
  view->OptionsView().SetColumnAutoWidth(true);
  for (auto [field, width] : {std::pair{"CODIGO_PRODUTO", 90}, {"DESCRICAO_PRODUTO", 330}}) {
    auto* c = view->CreateColumn();
    c->DataBinding().SetFieldName(field);
    c->SetWidth(width);
  }
  form->Show();
  QWidget* window = desktop->WindowOf(form.get());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QCoreApplication::processEvents();
  auto* cells = desktop->WidgetOf(grid)->findChild<QTableView*>();
  ASSERT_NE(cells, nullptr);
  EXPECT_GT(cells->viewport()->width(), desktop->Scaled(500));
  EXPECT_EQ(cells->columnWidth(0) + cells->columnWidth(1), cells->viewport()->width());
  EXPECT_NEAR(cells->columnWidth(1), cells->columnWidth(0) * 330 / 90, 2);
}

namespace {

// A viewer of pages of one colour each, 200 x 280 pixels at 100%.
class TColourPages : public TCustomPageViewer {
public:
  explicit TColourPages(TComponent* owner) : TCustomPageViewer(owner) {}
  std::vector<QColor> Pages{Qt::red, Qt::green, Qt::blue};
  int page = 1, scrollY = 0, zoom = 100;

  int PageCount() const override { return static_cast<int>(Pages.size()); }
  int AbsolutePageNo() const override { return page; }
  void GotoPage(int to) override {
    to = std::clamp(to, 1, PageCount());
    if (to == page) return;
    page = to;
    scrollY = std::min(scrollY, MaxScroll());
    Changed("AbsolutePageNo");
  }
  int ZoomPercentage() const override { return zoom; }
  void SetZoom(int percent) {
    zoom = percent;
    scrollY = std::min(scrollY, MaxScroll());
    Changed("Zoom");
  }
  int ScrollX() const override { return 0; }
  int ScrollY() const override { return scrollY; }
  void ScrollBy(int, int dy) override {
    scrollY = std::clamp(scrollY + dy, 0, MaxScroll());
    Changed("Scroll");
  }
  std::string CurrentPagePng() const override {
    QImage image(200 * zoom / 100, 280 * zoom / 100, QImage::Format_RGB32);
    image.fill(Pages[static_cast<size_t>(page - 1)]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
  }
  int MaxScroll() const { return std::max(0, 280 * zoom / 100 - Height()); }
};

}  // namespace

TEST(PageViewerPeerTest, ShowsTheCurrentPageAndTurnsAndScrollsItAsTheModelDoes) {
  desktop::TDesktop desktop;
  TOwned<TForm> form(Create<TForm>(nullptr));
  form->SetCaption("Visualização");
  form->SetBounds(0, 0, 400, 300);
  auto* viewer = Add<TColourPages>(form.get(), form.get(), "ppViewer1");
  viewer->SetAlign(TAlign::alClient);
  form->Show();
  QWidget* area = desktop.WidgetOf(viewer);
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(area->window()));
  // The control's size follows its aligned widget: the model's viewport.
  EXPECT_EQ(desktop.Scaled(viewer->Height()), area->height());
  auto centre = [&] {
    QImage picture = area->grab().toImage();
    return QColor(picture.pixel(picture.width() / 2, picture.height() / 2));
  };
  EXPECT_EQ(area->property("pageNo").toInt(), 1);
  EXPECT_EQ(centre(), QColor(Qt::red));
  viewer->GotoPage(2);
  EXPECT_EQ(area->property("pageNo").toInt(), 2);
  EXPECT_EQ(centre(), QColor(Qt::green));
  // Zoomed in, the page is taller than the window: its scroll bar is the model's.
  viewer->SetZoom(200);
  auto* bar = area->findChildren<QScrollBar*>().value(0);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->orientation(), Qt::Vertical);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->maximum(), desktop.Scaled(viewer->MaxScroll()));
  bar->setValue(bar->maximum() / 2);
  EXPECT_NEAR(viewer->ScrollY(), viewer->MaxScroll() / 2, 1);
  viewer->ScrollBy(0, 1000);
  EXPECT_EQ(bar->value(), bar->maximum());
  // The wheel past the page's end turns to the next page, at its top.
  QWheelEvent wheel(QPointF(50, 50), area->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area, &wheel);
  EXPECT_EQ(viewer->AbsolutePageNo(), 3);
  EXPECT_EQ(viewer->ScrollY(), 0);
  EXPECT_EQ(centre(), QColor(Qt::blue));
}
