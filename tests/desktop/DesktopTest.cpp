// The desktop front end under Qt's offscreen platform: a small form of the
// model drawn by control class, the person's clicks, keys and typing in
// the Qt widgets reaching the model, the model's changes reaching the
// widgets, message boxes and modal forms answered in real windows, and a
// screenshot of a sample form kept as a test artefact.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "host/desktop/Desktop.h"
#include "host/desktop/QtInteraction.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Translation.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "tests/desktop/DesktopSupport.h"
#include "tests/ui/FakeDataSet.h"

using namespace ui;
using fake::TFakeDataSet;
using fake::TFakeDataSource;

namespace {

using desktop_test::Add;

// A small edit screen: a captioned panel on top, a product's code and
// description, a check box, a combo box, a radio group, a grid over the
// rows, a tree on a second page, and the save button.
struct TSampleForm {
  // Builds the form from the data outwards: rows, then the form and its data source, then the
  // controls bound to it. The dataset opens last, so the tests find the first row (10, CARNE
  // BOVINA) already in the bound controls.
  TSampleForm()
      : products({{"CODIGO_PRODUTO", TFieldKind::fkInteger}, {"DESCRICAO_PRODUTO"}, {"ATIVO"}}) {
    // ATIVO is a text, "1" or "0", which the check box shows as checked or unchecked. The second
    // row differs from the first in every field, so moving to it shows in each bound control.
    products.AddRow({10, "CARNE BOVINA", "1"});
    products.AddRow({20, "OSSO", "0"});
    products.AddRow({30, "PELE", "1"});
    form.reset(Create<TForm>(nullptr));
    form->SetDesignName("F_Amostra");
    form->SetCaption("Cadastro de Produtos");
    form->SetBounds(100, 80, 560, 420);
    source = new TFakeDataSource(form.get(), &products);
    top = Add<TPanel>(form.get(), form.get(), "Panel_Topo");
    top->SetAlign(TAlign::alTop);
    top->SetHeight(30);
    top->SetCaption("Produto");
    auto* label = Add<TLabel>(form.get(), form.get(), "Label1");
    // The ampersand marks the accelerator letter; the drawn label is expected to read "Descrição"
    // without it.
    label->SetCaption("&Descrição");
    label->SetBounds(8, 40, 80, 16);
    code = Add<TDBEdit>(form.get(), form.get(), "DBEdit1");
    code->SetBounds(8, 58, 60, 21);
    code->SetDataSource(source);
    code->SetDataField("CODIGO_PRODUTO");
    name = Add<TDBEdit>(form.get(), form.get(), "DBEdit2");
    name->SetBounds(76, 58, 240, 21);
    name->SetDataSource(source);
    name->SetDataField("DESCRICAO_PRODUTO");
    // Typed letters are turned to capitals by the model, not by the widget, which lets the typing
    // tests see that the widget shows the model's text and not its own.
    name->SetCharCase(TEditCharCase::ecUpperCase);
    active = Add<TDBCheckBox>(form.get(), form.get(), "DBCheckBox1");
    active->SetCaption("Ativo");
    active->SetBounds(330, 60, 80, 17);
    active->SetDataSource(source);
    active->SetDataField("ATIVO");
    kind = Add<TComboBox>(form.get(), form.get(), "ComboBox1");
    kind->SetStyle(TComboBoxStyle::csDropDownList);
    kind->SetBounds(420, 58, 120, 21);
    for (const char* item : {"Resfriado", "Congelado"}) kind->Items().Add(item);
    kind->SetItemIndex(0);
    pages = Add<TPageControl>(form.get(), form.get(), "PageControl1");
    pages->SetBounds(8, 88, 532, 250);
    auto* listPage = new TTabSheet(form.get());
    listPage->SetName("TabLista");
    listPage->SetCaption("Lista");
    // Pages take their place in the order they join: Lista is tab 0 and Itens tab 1, the numbers
    // the tests click by.
    listPage->SetPageControl(pages);
    treePage = new TTabSheet(form.get());
    treePage->SetName("TabItens");
    treePage->SetCaption("Itens");
    treePage->SetPageControl(pages);
    pages->SetActivePage(listPage);
    // The form owns the grid while the page is its parent, so the page decides where it is drawn
    // and the form how long it lives.
    grid = Add<TDBGrid>(form.get(), listPage, "DBGrid1");
    grid->SetAlign(TAlign::alClient);
    grid->SetDataSource(source);
    tree = Add<TTreeList>(form.get(), treePage, "TreeList1");
    tree->SetAlign(TAlign::alClient);
    // Three columns, matched by position with the parts of each node's text between semicolons.
    for (auto [header, width] : {std::pair{"Item", 250}, {"Consumo Previsto", 110}, {"Und", 50}}) {
      auto* column = tree->Columns().Add();
      column->SetHeader(header);
      column->SetWidth(width);
    }
    tree->Columns()[1]->SetAlignment(TAlignment::taRightJustify);
    // A node's text holds its cells separated by semicolons: "Carne bovina;1,5;KG" fills Item,
    // Consumo Previsto and Und. The comma in 1,5 is a decimal comma and splits nothing. This group
    // has a blank second cell and an empty third one.
    TTreeNode* group = tree->Items().AddChild(nullptr, "Embalagens; ;");
    tree->Items().AddChild(group, "Caixa de papelão;2;UN");
    tree->Items().AddChild(nullptr, "Carne bovina;1,5;KG");
    kinds = Add<TRadioGroup>(form.get(), form.get(), "RadioGroup1");
    kinds->SetCaption("Tipo");
    kinds->SetBounds(8, 342, 300, 40);
    kinds->SetColumns(2);
    for (const char* item : {"Produto Acabado", "Componente"}) kinds->Items().Add(item);
    kinds->SetItemIndex(0);
    save = Add<TButton>(form.get(), form.get(), "B_Grava");
    save->SetCaption("Gravar");
    save->SetBounds(460, 352, 80, 25);
    // Each click counts, but the row is posted only when it is being edited or inserted, so a
    // click on an untouched row leaves the dataset alone. The handler keeps the address of this
    // object, which therefore has to stay where it was built.
    save->OnClick = [this](TObject*) {
      ++saves;
      if (products.State() != TDataSetState::dsBrowse) products.Post();
    };
    // Opening comes after every binding, so the controls get their first values through the data
    // source as they would in a running form.
    products.Open();
  }
  // Declared before the form so that it is destroyed after it: the data source inside the form
  // holds a pointer to this dataset.
  TFakeDataSet products;
  TOwned<TForm> form;
  // This pointer and those below only refer to objects the form owns; they are valid as long as
  // the form is, and nothing here deletes them.
  TFakeDataSource* source;
  TPanel* top;
  TDBEdit* code;
  TDBEdit* name;
  TDBCheckBox* active;
  TComboBox* kind;
  TPageControl* pages;
  TTabSheet* treePage;
  TDBGrid* grid;
  TTreeList* tree;
  TRadioGroup* kinds;
  TButton* save;
  int saves = 0;
};

// Each test gets a front end of its own, made before any form so that it is there when the form is
// shown. The sample form is made only by the tests that call ShowSample, and both are taken down
// in the opposite order.
struct DesktopTest : ::testing::Test {
  void SetUp() override { desktop = std::make_unique<desktop::TDesktop>(); }
  void TearDown() override {
    // The form goes first, while the front end that drew it still exists; the events left waiting
    // are then run so that they don't reach the next test.
    sample.reset();
    desktop.reset();
    QCoreApplication::processEvents();
  }
  // Shows the sample and waits until its window can take the keys.
  void ShowSample() {
    sample = std::make_unique<TSampleForm>();
    sample->form->Show();
    QWidget* window = desktop->WindowOf(sample->form.get());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Being exposed is not enough for the keyboard: focus and key events need the active window,
    // so activation is asked for and waited for separately.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QCoreApplication::processEvents();
  }
  // Finds the Qt widget drawn for a control and checks that it is of the class asked for. A wrong
  // class or a missing widget fails the test with the control's name and returns null. The check
  // is an EXPECT because GoogleTest's ASSERT macros can't be used in a function that returns a
  // value.
  template <class W>
  W* Widget(TControl* control) {
    auto* w = qobject_cast<W*>(desktop->WidgetOf(control));
    EXPECT_NE(w, nullptr) << control->Name();
    return w;
  }
  std::unique_ptr<desktop::TDesktop> desktop;
  std::unique_ptr<TSampleForm> sample;
};

}  // namespace

// Reads the widgets back one by one against what TSampleForm set. Sizes are compared through
// Scaled, since the form's description is in its own units and not in the screen's pixels.
TEST_F(DesktopTest, DrawsTheFormByControlClassWithTheDescriptionsSizesAndTexts) {
  ShowSample();
  QWidget* window = desktop->WindowOf(sample->form.get());
  EXPECT_EQ(window->windowTitle(), "Cadastro de Produtos");
  // The description's size is the window's client area, where its controls lie.
  EXPECT_EQ(window->size(), QSize(desktop->Scaled(560), desktop->Scaled(420)));
  EXPECT_EQ(Widget<QLineEdit>(sample->code)->text(), "10");
  EXPECT_EQ(Widget<QLineEdit>(sample->name)->text(), "CARNE BOVINA");
  EXPECT_EQ(Widget<QLabel>(sample->form->Find<TLabel>("Label1"))->text(), "Descrição");
  EXPECT_EQ(Widget<QCheckBox>(sample->active)->checkState(), Qt::Checked);
  EXPECT_EQ(Widget<QComboBox>(sample->kind)->currentText(), "Resfriado");
  EXPECT_EQ(Widget<QPushButton>(sample->save)->text(), "Gravar");
  EXPECT_EQ(Widget<QPushButton>(sample->save)->geometry(),
            QRect(desktop->Scaled(460), desktop->Scaled(352), desktop->Scaled(80), desktop->Scaled(25)));
  // The panel aligned on top spans the window.
  EXPECT_EQ(desktop->WidgetOf(sample->top)->geometry(), QRect(0, 0, window->width(), desktop->Scaled(30)));
  auto* tabs = Widget<QTabWidget>(sample->pages);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1), "Itens");
  auto* table = Widget<QTableView>(sample->grid);
  ASSERT_EQ(table->model()->rowCount(), 3);
  // Model rows and columns count from 0, so (1, 1) is the second product's description.
  EXPECT_EQ(table->model()->index(1, 1).data().toString(), "OSSO");
  // The grid's columns were given no titles, so the header shows the field's name.
  EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), "DESCRICAO_PRODUTO");
  auto* group = Widget<QGroupBox>(sample->kinds);
  auto radios = group->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  EXPECT_TRUE(radios[0]->isChecked());
  // The tree widget takes the model's nodes when the event loop runs, so waiting events are
  // handled before its items are read.
  QCoreApplication::processEvents();
  auto* tree = Widget<QTreeWidget>(sample->tree);
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->headerItem()->text(1), "Consumo Previsto");
  EXPECT_EQ(tree->topLevelItem(1)->text(2), "KG");
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), "Caixa de papelão");
  // Qt keeps horizontal and vertical alignment in one value; the mask leaves the horizontal part,
  // the only one the column sets.
  EXPECT_EQ(tree->topLevelItem(1)->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// Every click goes to a Qt widget and every result is read from the model, then from the widget
// where the model has to answer back.
TEST_F(DesktopTest, ClicksInTheWidgetsReachTheModelsHandlers) {
  ShowSample();
  QTest::mouseClick(Widget<QPushButton>(sample->save), Qt::LeftButton);
  // The dataset is still browsing at this click, so the handler counts it and posts nothing.
  EXPECT_EQ(sample->saves, 1);
  EXPECT_EQ(sample->form->ActiveControl(), sample->save);   // the click focused it, as in the model
  // The check box changes only as the model decides: a click edits the row.
  QTest::mouseClick(Widget<QCheckBox>(sample->active), Qt::LeftButton);
  EXPECT_EQ(sample->products.State(), TDataSetState::dsEdit);
  // The first row starts with "1", so one click makes it "0"; the change also puts the row into
  // edit.
  EXPECT_EQ(sample->products.FindField("ATIVO")->Text(), "0");
  EXPECT_EQ(Widget<QCheckBox>(sample->active)->checkState(), Qt::Unchecked);
  auto radios = Widget<QGroupBox>(sample->kinds)->findChildren<QRadioButton*>();
  QTest::mouseClick(radios[1], Qt::LeftButton);
  EXPECT_EQ(sample->kinds->ItemIndex(), 1);
  EXPECT_TRUE(radios[1]->isChecked());
  EXPECT_FALSE(radios[0]->isChecked());
  // A tab the person picks is the model's active page.
  auto* tabs = Widget<QTabWidget>(sample->pages);
  // The tab bar gets the click, at the middle of the second tab, because the tab widget itself has
  // no clickable area for it.
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
  EXPECT_EQ(sample->pages->ActivePage(), sample->treePage);
  // A node clicked in the tree is the model's selected node.
  QCoreApplication::processEvents();
  auto* tree = Widget<QTreeWidget>(sample->tree);
  QTreeWidgetItem* item = tree->topLevelItem(1);
  // Item views take mouse events in their viewport, and visualItemRect gives its rectangle in the
  // viewport's coordinates, so the two belong together.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  ASSERT_NE(sample->tree->Selected(), nullptr);
  // The selected node gives back its whole text, semicolons included, not the single cell that was
  // clicked.
  EXPECT_EQ(sample->tree->Selected()->Text(), "Carne bovina;1,5;KG");
}

// Follows one edit from the first key to the stored row: typing, editing keys, a function key, Tab
// out of the field and the save button. Each step relies on the text and focus left by the one
// before.
TEST_F(DesktopTest, TypingAndKeysInTheWidgetsAreTheModelsGestures) {
  ShowSample();
  auto* name = Widget<QLineEdit>(sample->name);
  QTest::mouseClick(name, Qt::LeftButton);
  EXPECT_EQ(sample->form->ActiveControl(), sample->name);
  name->selectAll();
  // With all the text selected, the first letter replaces it, so nothing of CARNE BOVINA remains.
  QTest::keyClicks(name, "picanha");
  // The model's rules hold: its upper-case edit shows what it made of it.
  EXPECT_EQ(sample->name->Text(), "PICANHA");
  EXPECT_EQ(name->text(), "PICANHA");
  EXPECT_EQ(sample->products.State(), TDataSetState::dsEdit);
  QTest::keyClick(name, Qt::Key_Backspace);
  QTest::keyClick(name, Qt::Key_Home);
  QTest::keyClick(name, Qt::Key_Delete);
  // Backspace at the end turns PICANHA into PICANH, and Delete after Home takes the P, which
  // leaves ICANH.
  EXPECT_EQ(sample->name->Text(), "ICANH");
  int f3 = 0;
  // The comparison adds 1 for F3 and 0 for another key, so the count also shows that the key
  // arrived once only.
  sample->name->OnKeyDown = [&](TObject*, Word& key, TShiftState) { f3 += key == VK_F3; };
  QTest::keyClick(name, Qt::Key_F3);
  EXPECT_EQ(f3, 1);
  // Tab moves the focus in the model's tab order, and the window follows.
  QTest::keyClick(name, Qt::Key_Tab);
  // The check box was made right after this edit, so it is next in the tab order. Both the model's
  // active control and Qt's focus are checked, as they could drift apart.
  EXPECT_EQ(sample->form->ActiveControl(), sample->active);
  EXPECT_TRUE(desktop->WidgetOf(sample->active)->hasFocus());
  // Leaving the edit wrote the text into the row; the button posts it.
  QTest::mouseClick(Widget<QPushButton>(sample->save), Qt::LeftButton);
  EXPECT_EQ(sample->products.State(), TDataSetState::dsBrowse);
  // Stored counts rows from 1 while the Qt model counts from 0, so this line and the next look at
  // the same row.
  EXPECT_EQ(sample->products.Stored(1, "DESCRICAO_PRODUTO").AsString(), "ICANH");
  EXPECT_EQ(Widget<QTableView>(sample->grid)->model()->index(0, 1).data().toString(), "ICANH");
}

// A data-aware memo takes typing as a data-aware edit does: the typed
// characters appear in the widget, the row goes into edit and the field
// follows when the memo is left.
TEST_F(DesktopTest, TypingInADataAwareMemoShowsAndReachesTheField) {
  ShowSample();
  auto* memo = Add<TDBMemo>(sample->form.get(), sample->form.get(), "DBMemo1");
  memo->SetBounds(330, 8, 200, 40);
  memo->SetDataSource(sample->source);
  memo->SetDataField("DESCRICAO_PRODUTO");
  // The memo was added to a form already on screen; the waiting events are handled before its
  // widget is used.
  QCoreApplication::processEvents();
  auto* editor = Widget<QPlainTextEdit>(memo);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->toPlainText(), "CARNE BOVINA");
  // The click goes to the viewport, which is the part of a text area that takes the mouse, while
  // the keys below go to the editor itself.
  QTest::mouseClick(editor->viewport(), Qt::LeftButton);
  EXPECT_EQ(sample->form->ActiveControl(), memo);
  editor->selectAll();
  QTest::keyClicks(editor, "Sal");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClicks(editor, "grosso");
  // Return must arrive as one "\n" in both the widget and the model, between the two typed words.
  EXPECT_EQ(editor->toPlainText(), "Sal\ngrosso");
  EXPECT_EQ(memo->Text(), "Sal\ngrosso");
  EXPECT_EQ(sample->products.State(), TDataSetState::dsEdit);
  QTest::mouseClick(Widget<QPushButton>(sample->save), Qt::LeftButton);
  // The click on the button takes the focus from the memo, which writes its text into the field;
  // only then does the button's handler post the row.
  EXPECT_EQ(sample->products.Stored(1, "DESCRICAO_PRODUTO").AsString(), "Sal\ngrosso");
}

// Alt and the letter a caption marks press its button once, the letter
// drawn underlined; a disabled speed button is drawn greyed, though its
// caption has a colour of its own.
TEST_F(DesktopTest, AcceleratorsPressTheirButtonsAndDisabledButtonsLookDisabled) {
  ShowSample();
  auto* grava = Add<TSpeedButton>(sample->form.get(), sample->form.get(), "B_GravaBarra");
  grava->SetCaption("&Grava");
  grava->SetBounds(330, 8, 90, 22);
  grava->Font().SetColor(clNavy);
  grava->Font().SetStyle(fsBold);
  // The button must stop following its parent's font for the navy bold one set above to be its
  // own.
  grava->SetParentFont(false);
  auto* ok = Add<TButton>(sample->form.get(), sample->form.get(), "B_OK");
  ok->SetCaption("&OK");
  ok->SetBounds(430, 8, 75, 25);
  int gravas = 0, oks = 0;
  grava->OnClick = [&](TObject*) { ++gravas; };
  ok->OnClick = [&](TObject*) { ++oks; };
  QCoreApplication::processEvents();
  auto* tool = Widget<QToolButton>(grava);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->text(), "&Grava");   // drawn with the G underlined
  auto* name = Widget<QLineEdit>(sample->name);
  // The focus is put in a text field first, where a plain G would be typed; the accelerator has to
  // win over the edit.
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::keyClick(name, Qt::Key_G, Qt::AltModifier);
  EXPECT_EQ(gravas, 1);
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::keyClick(name, Qt::Key_O, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(oks, 1);
  // Neither Alt+G nor Alt+O may leave its letter in the field, so the text is still the row's own.
  EXPECT_EQ(sample->name->Text(), "CARNE BOVINA");
  // The enabled look is kept before the button is disabled, so the two pictures can be compared
  // below.
  QImage enabled = tool->grab().toImage();
  grava->SetEnabled(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tool->isEnabled());
  EXPECT_NE(tool->grab().toImage(), enabled);
  // Navy is the same colour as Qt's dark blue. The disabled text must not use it, or the caption's
  // own colour would hide that the button is off.
  EXPECT_NE(tool->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::darkBlue));
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::keyClick(name, Qt::Key_G, Qt::AltModifier);
  // The count stays at 1: a disabled button ignores its accelerator as well as the mouse.
  EXPECT_EQ(gravas, 1);
}

// A maximized form opens maximized.
TEST_F(DesktopTest, AMaximizedFormOpensMaximized) {
  TOwned<TForm> viewer(Create<TForm>(nullptr));
  viewer->SetDesignName("F_Preview");
  viewer->SetCaption("Visualização");
  viewer->SetBounds(0, 0, 800, 600);
  // The state is set before Show, since the test is about how the window first opens and not about
  // a later change.
  viewer->SetWindowState(TWindowState::wsMaximized);
  viewer->Show();
  QWidget* window = desktop->WindowOf(viewer.get());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_TRUE(window->isMaximized());
  viewer->Hide();
}

// A keyboard sends a character outside the Basic Multilingual Plane as one
// key whose text is a surrogate pair: the model types it whole.
TEST_F(DesktopTest, ACharacterOutsideTheBasicPlaneIsTypedWhole) {
  ShowSample();
  auto* name = Widget<QLineEdit>(sample->name);
  QTest::mouseClick(name, Qt::LeftButton);
  name->selectAll();
  QTest::keyClicks(name, "a");
  // The event has no key code, only a text, and that text is one character made of two QChar
  // units. It is sent directly because QTest's typing works key by key.
  QKeyEvent riso(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xF0\x9F\x98\x80"));
  QApplication::sendEvent(name, &riso);
  // One more letter after it shows that the cursor stands behind the whole character and not
  // between its two halves.
  QTest::keyClicks(name, "b");
  // The literal is split before the B because a hexadecimal escape takes every hex digit after it,
  // and B is one.
  EXPECT_EQ(sample->name->Text(), "A\xF0\x9F\x98\x80" "B");
  EXPECT_EQ(name->text().toStdString(), "A\xF0\x9F\x98\x80" "B");
}

// The opposite direction to the click tests: the model is changed in code and the widgets are
// read. Most of it is read at once, without running the event loop; only the tree needs that.
TEST_F(DesktopTest, TheModelsChangesReachTheWidgets) {
  ShowSample();
  sample->save->SetCaption("Salvar");
  sample->save->SetEnabled(false);
  sample->top->SetVisible(false);
  sample->kind->SetItemIndex(1);
  // Moves from the first row to the second, so one call has to change the edit (OSSO), the check
  // box (off) and the grid's current row (1, counted from 0).
  sample->products.Next();
  EXPECT_EQ(Widget<QPushButton>(sample->save)->text(), "Salvar");
  EXPECT_FALSE(desktop->WidgetOf(sample->save)->isEnabled());
  EXPECT_FALSE(desktop->WidgetOf(sample->top)->isVisible());
  EXPECT_EQ(Widget<QComboBox>(sample->kind)->currentText(), "Congelado");
  EXPECT_EQ(Widget<QLineEdit>(sample->name)->text(), "OSSO");
  EXPECT_EQ(Widget<QCheckBox>(sample->active)->checkState(), Qt::Unchecked);
  EXPECT_EQ(Widget<QTableView>(sample->grid)->currentIndex().row(), 1);
  // Controls made after the window was drawn get their widgets too.
  auto* extra = Add<TLabel>(sample->form.get(), sample->form.get(), "Label2");
  extra->SetCaption("Novo");
  EXPECT_EQ(Widget<QLabel>(extra)->text(), "Novo");
  extra->Free();
  // Once the control is freed the front end no longer has a widget under that pointer and answers
  // null.
  EXPECT_EQ(desktop->WidgetOf(extra), nullptr);
  // Tree nodes added and moved show once the loop runs.
  TTreeNode* node = sample->tree->Items().AddChild(nullptr, "Sal;0,1;KG");
  // The node is first added at the top level and then moved under Embalagens, which already holds
  // one child. It becomes the second, hence the count of 2 and the index 1 below.
  node->MoveTo(sample->tree->Items().GetFirstNode(), TNodeAttachMode::naAddChild);
  sample->tree->Items().GetFirstNode()->Expand(false);
  QCoreApplication::processEvents();
  auto* tree = Widget<QTreeWidget>(sample->tree);
  ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), "Sal");
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
  sample->form->Hide();
  // Hiding the form keeps its window, so it can still be asked for and is merely not visible.
  EXPECT_FALSE(desktop->WindowOf(sample->form.get())->isVisible());
}

TEST_F(DesktopTest, MessageBoxesAreRealDialogsWithTheModulesTexts) {
  ShowSample();
  QString title, text, yesText, noText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  // MessageDlg doesn't return until the box is answered, so the answer has to be arranged
  // beforehand: the timer fires inside the box's own event loop, reads what it shows and presses a
  // button. The other tests of modal windows work the same way.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // The texts are copied out here because the box is no longer there to ask once MessageDlg has
    // returned; the checks follow after it.
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = static_cast<int>(box->buttons().size());
    yesText = box->button(QMessageBox::Yes)->text();
    noText = box->button(QMessageBox::No)->text();
    box->button(QMessageBox::No)->click();
  });
  TModalResult answer = MessageDlg("Deseja excluir a opção selecionada?", TMsgDlgType::mtConfirmation, mbYesNo);
  EXPECT_EQ(answer, mrNo);
  EXPECT_EQ(text, "Deseja excluir a opção selecionada?");
  // The front end's own texts are Portuguese where no translation gives them.
  EXPECT_EQ(title.toStdString(), "Confirmação");
  EXPECT_EQ(yesText.toStdString(), "&Sim");
  EXPECT_EQ(noText.toStdString(), "&Não");
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(buttons, 2);
  QTimer::singleShot(0, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(Application->MessageBox("Atenção! Exclua os itens substitutos antes", "Atenção", MB_OK | MB_ICONWARNING),
            IDOK);
  // The filter is a list of name and pattern pairs split by "|". Each pair becomes "name
  // (patterns)", the semicolons between patterns become spaces, and the pairs are joined with two
  // semicolons, the form Qt expects.
  EXPECT_EQ(desktop::QtFileFilter("SomentePDF|*.pdf|Todos|*.txt;*.csv"), "SomentePDF (*.pdf);;Todos (*.txt *.csv)");

  // A translated form's box: its title and buttons in the session's language.
  TsiLang traducao(nullptr);
  // Each caption comes with one text per language, in the same language order in all three calls.
  traducao.AddMessageCaption("Yes", {"&Sim", "&Si", "&Yes"});
  traducao.AddMessageCaption("No", {"&Não", "&No", "&No"});
  traducao.AddMessageCaption("Confirm", {"Confirmação", "Confirmar", "Confirm"});
  // Languages count from 1, so 2 picks the second text of each list: "&Si", "&No" and "Confirmar".
  traducao.SetActiveLanguage(2);
  QString yes, no;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    yes = box->button(QMessageBox::Yes)->text();
    no = box->button(QMessageBox::No)->text();
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(traducao.MessageDlg("¿Desea borrar el registro?", TMsgDlgType::mtConfirmation, mbYesNo), mrYes);
  EXPECT_EQ(title, "Confirmar");
  EXPECT_EQ(yes, "&Si");
  EXPECT_EQ(no, "&No");
}

TEST_F(DesktopTest, AModalFormIsANestedLoopThatTheOtherWindowsWaitFor) {
  ShowSample();
  TOwned<TForm> dialog(Create<TForm>(nullptr));
  dialog->SetDesignName("F_Filtro");
  dialog->SetCaption("Filtro");
  dialog->SetBounds(0, 0, 300, 150);
  dialog->SetPosition(TPosition::poScreenCenter);
  auto* ok = Add<TButton>(dialog.get(), dialog.get(), "B_OK");
  ok->SetCaption("OK");
  // The button needs no click handler: its modal result alone ends ShowModal and becomes the value
  // it returns.
  ok->SetModalResult(mrOk);
  ok->SetBounds(110, 70, 75, 25);
  bool otherBlocked = false;
  // Set before ShowModal, which holds this function until the dialog closes; the lambda runs
  // within that wait and its click is what ends it.
  QTimer::singleShot(50, [&] {
    QWidget* window = desktop->WindowOf(dialog.get());
    ASSERT_NE(window, nullptr);
    // Two things are needed for the other windows to wait: the window is modal and it is the one
    // Qt treats as the active modal window.
    otherBlocked = window->isModal() && QApplication::activeModalWidget() == window;
    QTest::mouseClick(qobject_cast<QPushButton*>(desktop->WidgetOf(ok)), Qt::LeftButton);
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(otherBlocked);
  EXPECT_FALSE(desktop->WindowOf(dialog.get())->isVisible());
  // The close box asks the model: a form that refuses to close stays.
  bool canClose = false;
  // The handler reads canClose at each attempt, so the same handler first refuses and later allows
  // the closing.
  sample->form->OnCloseQuery = [&](TObject*, bool& allow) { allow = canClose; };
  // Qt's close() sends the same close event as the window's close box, so the form's OnCloseQuery
  // is asked first.
  desktop->WindowOf(sample->form.get())->close();
  EXPECT_TRUE(sample->form->Visible());
  canClose = true;
  desktop->WindowOf(sample->form.get())->close();
  EXPECT_FALSE(sample->form->Visible());
}

TEST_F(DesktopTest, ASampleFormRendersToAPicture) {
  ShowSample();
  sample->products.Edit();
  QImage picture = desktop->Grab(sample->form.get());
  ASSERT_FALSE(picture.isNull());
  // The picture is measured in device pixels and the window in logical ones: at a ratio of 2, a
  // window 560 wide gives a picture 1120 wide.
  EXPECT_EQ(picture.size(), desktop->WindowOf(sample->form.get())->size() * picture.devicePixelRatio());
  // Not one flat colour: the controls are drawn.
  QSet<QRgb> colours;
  // Every fourth pixel of every fourth line is enough to tell a drawn form from a blank one, at
  // about a sixteenth of the work.
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 8);
  std::string file = desktop_test::SaveShot(picture, "sample-form.png");
  ASSERT_FALSE(file.empty());
  // An empty or cut-off file would pass the check on the name alone, so the size is looked at too.
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
  // The second page, with the tree list expanded.
  Person::SelectTab(sample->pages, sample->treePage);
  sample->tree->FullExpand();
  // The page change and the expanded nodes have to reach the widgets before the window is grabbed,
  // or the picture would show the earlier state.
  QCoreApplication::processEvents();
  ASSERT_FALSE(desktop_test::SaveShot(desktop->Grab(sample->form.get()), "sample-form-items.png").empty());
}

TEST_F(DesktopTest, PopupShortcutsAndNodeClicksInTheTreeReachTheModel) {
  ShowSample();
  auto* popup = new TPopupMenu(sample->form.get());
  int added = 0;
  TMenuItem* add = NewItem(sample->form.get(), popup->Items(), "MenuItem1", "Adiciona", ShortCut(VK_INSERT, 0));
  add->OnClick = [&](TObject*) { ++added; };
  // The menu is never opened in this test; being attached to the tree is what lets its item's
  // shortcut answer a key pressed there.
  sample->tree->SetPopupMenu(popup);
  int opened = 0;
  sample->tree->OnDblClick = [&](TObject*) { ++opened; };
  // The tree lies on the second page, so that page has to be in front before its nodes can be
  // clicked.
  Person::SelectTab(sample->pages, sample->treePage);
  QCoreApplication::processEvents();
  auto* tree = Widget<QTreeWidget>(sample->tree);
  QTreeWidgetItem* meat = tree->topLevelItem(1);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(meat).center());
  // The shortcut below depends on the tree having the focus, so the test stops here if the click
  // didn't give it.
  ASSERT_EQ(sample->form->ActiveControl(), sample->tree);
  QTest::keyClick(tree, Qt::Key_Insert);
  EXPECT_EQ(added, 1);
  // Keys move the model's selection; a double click is the model's.
  QTest::keyClick(tree, Qt::Key_Up);
  // Embalagens is collapsed, so the row above Carne bovina is the group itself; were it open, Up
  // would land on its child.
  EXPECT_EQ(sample->tree->Selected(), sample->tree->Items().GetFirstNode());
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(1)).center());
  EXPECT_EQ(opened, 1);
  // The double click also moves the selection back to the node under the mouse.
  EXPECT_EQ(sample->tree->Selected()->Text(), "Carne bovina;1,5;KG");
}

TEST_F(DesktopTest, AFileChosenInTheFileDialogIsTheOpenDialogsAnswer) {
  ShowSample();
  TOpenDialog dialog(sample->form.get());
  dialog.Filter = "SomentePDF|*.pdf";
  dialog.Title = "Documento";
  QString title;
  QStringList filters;
  QTimer::singleShot(0, [&] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(files, nullptr);
    title = files->windowTitle();
    filters = files->nameFilters();
    // The choice is made in the dialog itself and has to come back through Execute as the model's
    // FileName.
    files->selectFile("/tmp/ficha.pdf");
    // QFileDialog's accept is protected, so it is called by name through Qt's meta-object system.
    QMetaObject::invokeMethod(files, "accept");
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "/tmp/ficha.pdf");
  EXPECT_EQ(title, "Documento");
  EXPECT_EQ(filters, QStringList{"SomentePDF (*.pdf)"});
  QTimer::singleShot(0, [] {
    if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) QMetaObject::invokeMethod(files, "reject");
  });
  // Cancelling the dialog makes Execute return false, which is how a caller tells it from a chosen
  // file.
  EXPECT_FALSE(dialog.Execute());
}
