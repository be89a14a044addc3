// Peers of the data-aware lists and of the tree list: the grid as a table
// view over the grid's rows and columns, the lookup combo box, the
// navigator's buttons, and the tree list with its columns, images, node
// clicks and drag and drop.
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "host/desktop/Desktop.h"
#include "host/desktop/Peers.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Person.h"
#include "platform/ui/TreeList.h"

namespace desktop {

namespace {

// ---- Grid ------------------------------------------------------------------

// The grid's visible columns and its dataset's rows, as Qt's table model.
class TGridTableModel : public QAbstractTableModel {
public:
  // The model keeps no cell texts: it asks the grid at each call and holds only the visible
  // columns and the row count. Edits leave through typed, with the record counted from 1 and the
  // grid's own column index.
  TGridTableModel(ui::TDBGrid& grid, std::function<void(int, int, const std::string&)> typed)
      : grid_(grid), typed_(std::move(typed)) {
    Refresh();
  }
  // The grid's column of a view column.
  int GridColumn(int viewColumn) const {
    return viewColumn >= 0 && viewColumn < static_cast<int>(columns_.size()) ? columns_[static_cast<size_t>(viewColumn)]
                                                                             : -1;
  }
  // The reverse of GridColumn. With grid columns 0, 1, 2 and column 1 hidden, columns_ is {0, 2}:
  // view column 1 is grid column 2, ViewColumn(2) is 1, and ViewColumn(1) is -1.
  int ViewColumn(int gridColumn) const {
    auto it = std::find(columns_.begin(), columns_.end(), gridColumn);
    return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
  }
  // The view is reset only when its shape changed: a reset ends what the
  // person is doing in it (a double click under way).
  void Refresh() {
    std::vector<int> columns;
    for (int i = 0; i < grid_.Columns().Count(); ++i)
      if (grid_.Columns()[i]->Visible()) columns.push_back(i);
    if (columns != columns_ || grid_.RowCount() != rows_) {
      // Qt requires the shape to change between the begin and end calls, so columns_ and rows_ are
      // assigned only inside them.
      beginResetModel();
      columns_ = std::move(columns);
      rows_ = grid_.RowCount();
      endResetModel();
    } else {
      AllChanged();
    }
  }
  void RowsChanged() {
    if (grid_.RowCount() != rows_) {
      beginResetModel();
      rows_ = grid_.RowCount();
      endResetModel();
    } else {
      AllChanged();
    }
  }
  // The vertical header shows which record is current and whether it is being edited, so moving or
  // changing state needs only this header redrawn, not the cells.
  void CurrentChanged() { emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1)); }

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    int column = GridColumn(index.column());
    // Rows may have gone before the grid said so.
    if (column < 0 || index.row() >= grid_.RowCount()) return {};
    ui::TColumn* c = grid_.Columns()[column];
    switch (role) {
    case Qt::DisplayRole:
    // Qt counts rows from 0 and the grid's records from 1: view row 2 is record 3.
    case Qt::EditRole: return Q(grid_.CellText(index.row() + 1, column));
    case Qt::TextAlignmentRole: return QVariant::fromValue(ToQAlignment(c->Alignment()) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      return c->Color() == ui::clWindow ? QVariant() : QVariant(ToQColor(c->Color()));
    default: return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Vertical) {
      if (role != Qt::DisplayRole) return {};
      ui::IDataSet* ds = grid_.DataSet();
      // Only the current record gets a mark. An insert shows a star, an edit an I, any other state
      // the arrow.
      if (!ds || ds->RecNo() != section + 1) return QString();
      switch (ds->State()) {
      case ui::TDataSetState::dsInsert: return QStringLiteral("*");
      case ui::TDataSetState::dsEdit: return QStringLiteral("I");
      default: return QStringLiteral("\u25B6");
      }
    }
    int column = GridColumn(section);
    if (column < 0) return {};
    ui::TColumn* c = grid_.Columns()[column];
    if (role == Qt::DisplayRole) {
      std::string caption = c->Title().Caption();
      // A column without a caption of its own takes its field's label, or the bare field name
      // while no field is bound to it.
      if (caption.empty()) caption = c->Field() ? c->Field()->DisplayLabel() : c->FieldName();
      return Q(caption);
    }
    if (role == Qt::TextAlignmentRole)
      return QVariant::fromValue(ToQAlignment(c->Title().Alignment()) | Qt::AlignVCenter);
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    int column = GridColumn(index.column());
    // A cell opens an editor only if the grid's options allow editing and neither the grid nor the
    // column is read-only.
    if (column >= 0 && (grid_.Options() & ui::dgEditing) && !grid_.ReadOnly() && !grid_.Columns()[column]->ReadOnly())
      flags |= Qt::ItemIsEditable;
    return flags;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole) return false;
    // Nothing is stored here. The text is handed on as a gesture, and the view reads the cell
    // again from the grid, so a value that the model's handlers change or refuse shows as they
    // left it.
    typed_(index.row() + 1, GridColumn(index.column()), value.toString().toStdString());
    return true;
  }

private:
  void AllChanged() {
    // With no rows or no columns there is no valid corner index to report, so only the headers are
    // announced.
    if (rows_ > 0 && !columns_.empty()) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
    CurrentChanged();
  }
  ui::TDBGrid& grid_;
  std::function<void(int, int, const std::string&)> typed_;
  std::vector<int> columns_;
  // The row count last announced to Qt. It may differ from grid_.RowCount() until RowsChanged or
  // Refresh runs, which is why data() checks the grid's own count too.
  int rows_ = 0;
};

class TDBGridPeer : public TPeer {
public:
  TDBGridPeer(TDesktop& desktop, ui::TDBGrid& grid, QWidget* parent)
      : TPeer(desktop, grid, new QTableView(parent)), grid_(grid) {
    QTableView* view = View();
    model_ = new TGridTableModel(grid, [this](int recNo, int column, const std::string& text) {
      // Qt calls setData while the cell's editor is still committing. The zero timer lets that
      // finish before the gesture runs, since its handlers may reset the model. With guard_ as its
      // context, the call is dropped if guard_ has gone by then.
      ui::TDBGrid* g = &grid_;
      // Typing into a cell is the model's gesture; the view shows its result.
      QTimer::singleShot(0, &guard_, [this, g, recNo, column, text] {
        Gesture([g, recNo, column, text] {
          ui::Person::SelectCell(g, recNo, column);
          ui::Person::TypeCell(g, text);
        });
      });
    });
    // The view becomes the model's owner and deletes it; model_ is a plain pointer that is valid
    // as long as the view is.
    model_->setParent(view);
    view->setModel(model_);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the triggers, so it opens no cell editor and remains a gesture
    // for the grid's handlers.
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    view->horizontalHeader()->setSectionsClickable(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->verticalHeader()->setDefaultSectionSize(desktop.Scaled(18));
    view->verticalHeader()->setFixedWidth(desktop.Scaled(14));
    QObject::connect(view, &QTableView::pressed, &guard_, [this](const QModelIndex& index) {
      if (desktop_.Syncing()) return;
      ui::TDBGrid* g = &grid_;
      // Row and column are turned into the grid's numbers at once and captured by value, so the
      // gesture doesn't depend on a Qt index that a model reset would invalidate.
      int recNo = index.row() + 1, column = model_->GridColumn(index.column());
      Gesture([g, recNo, column] { ui::Person::SelectCell(g, recNo, column); });
    });
    QObject::connect(view, &QTableView::doubleClicked, &guard_, [this] {
      ui::TControl* c = &control_;
      // The gesture names only the grid, not a cell: the press that comes before a double click
      // has already sent SelectCell for it.
      Gesture([c] { ui::Person::DblClick(c); });
    });
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, &guard_, [this](int section) {
      ui::TDBGrid* g = &grid_;
      int column = model_->GridColumn(section);
      Gesture([g, column] { ui::Person::TitleClick(g, column); });
    });
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    QTableView* view = View();
    if (Is(property, "Columns") || Is(property, "Options")) {
      // The columns are refreshed before anything else, because the widths here and the selection
      // further down are both looked up through the model's list of visible columns.
      model_->Refresh();
      for (int i = 0; i < model_->columnCount(); ++i) view->setColumnWidth(i, ColumnWidth(*grid_.Columns()[model_->GridColumn(i)]));
      ui::TDBGridOptions options = grid_.Options();
      // Qt's table has one switch for its grid lines, so either line option turns on both
      // directions.
      view->setShowGrid(options & (ui::dgColLines | ui::dgRowLines));
      view->horizontalHeader()->setVisible(options & ui::dgTitles);
      view->verticalHeader()->setVisible(options & ui::dgIndicator);
      view->setSelectionBehavior((options & ui::dgRowSelect) ? QAbstractItemView::SelectRows
                                                             : QAbstractItemView::SelectItems);
    } else if (property == "Rows") {
      model_->RowsChanged();
    } else if (property == "Editing") {
      model_->CurrentChanged();
    }
    if (Is(property, "Rows") || Is(property, "Row") || Is(property, "Columns") || Is(property, "SelectedIndex")) {
      ui::IDataSet* ds = grid_.DataSet();
      // RecNo counts from 1, so record 3 is row 2. Without a dataset the row is -1, and like a row
      // past the model's count it clears the selection instead of making an invalid index.
      int row = ds ? ds->RecNo() - 1 : -1;
      // A selected column that is hidden maps to -1 and is taken as the first visible one, so that
      // the row can still be marked.
      int column = std::max(0, model_->ViewColumn(grid_.SelectedIndex()));
      if (row >= 0 && row < model_->rowCount()) {
        QModelIndex index = model_->index(row, column);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(index);
      } else {
        view->selectionModel()->clearSelection();
      }
      model_->CurrentChanged();
    }
  }
  TKeyRoute KeyRoute(int qtKey, Qt::KeyboardModifiers modifiers) const override {
    // A cell editor of the view types the cell itself.
    QWidget* focus = QApplication::focusWidget();
    // The view's editor is a child widget that has the focus while a cell is edited; its keys must
    // not also reach the model, or Enter or Esc would act twice.
    if (focus && focus != View() && View()->isAncestorOf(focus)) return TKeyRoute::WidgetOnly;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return TKeyRoute::ModelOnly;
    // Keys that type a character, and F2, go to the view to open its cell editor. Qt's codes for
    // arrows, Enter, Esc or Ins lie far above this range and fall through to the model, so the
    // dataset moves first and Sync moves the view after it. Shift isn't tested above, so capitals
    // still type.
    if (qtKey == Qt::Key_F2 || (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_ydiaeresis)) return TKeyRoute::WidgetOnly;
    return TKeyRoute::ModelOnly;
  }

private:
  QTableView* View() const { return static_cast<QTableView*>(widget_.data()); }
  // A column the grid made from a field is as wide as the field's text
  // (its size in digits of the grid's font, ten for numbers) and its title;
  // a column of the grid's own has its width.
  int ColumnWidth(const ui::TColumn& column) const {
    ui::IField* field = column.Field();
    // Only the column's own width is scaled; the widths measured below from the widgets' fonts are
    // already in their pixels.
    if (!grid_.Columns().DefaultColumns() || !field) return desktop_.Scaled(column.Width());
    QFontMetrics metrics(View()->font());
    int characters = field->Size() > 0 ? field->Size() : 10;
    // With digits 7 pixels wide, a field of size 20 needs 20 * 7 + 4 = 144 and one without a size
    // 10 * 7 + 4 = 74. A title 80 pixels wide needs 88, so the first column gets 144 and the
    // second 88.
    int text = characters * metrics.horizontalAdvance(QLatin1Char('0')) + 4;
    int title = QFontMetrics(View()->horizontalHeader()->font()).horizontalAdvance(Q(column.Title().Caption())) + 8;
    return std::max(text, title);
  }
  ui::TDBGrid& grid_;
  TGridTableModel* model_;
};

// ---- Lookup combo box and navigator ----------------------------------------

class TLookupCombo : public QComboBox {
public:
  using QComboBox::QComboBox;
  // Called just before the list drops down; it may be empty, in which case the popup opens with
  // the items it has.
  std::function<void()> BeforePopup;

protected:
  void showPopup() override {
    if (BeforePopup) BeforePopup();
    QComboBox::showPopup();
  }
};

class TDBLookupComboBoxPeer : public TPeer {
public:
  TDBLookupComboBoxPeer(TDesktop& desktop, ui::TDBLookupComboBox& lookup, QWidget* parent)
      : TPeer(desktop, lookup, new TLookupCombo(parent)), lookup_(lookup) {
    auto* combo = static_cast<TLookupCombo*>(widget_.data());
    // The list is filled anew at each opening, so it shows the rows the lookup offers now and not
    // those of the last Sync. The scope marks the changes as the peer's own, which the handlers
    // check through Syncing().
    combo->BeforePopup = [this] {
      TDesktop::TSyncScope scope(desktop_);
      Sync("Text");
    };
    // Qt emits activated only for a person's choice, even of the item already shown; filling the
    // combo in Sync doesn't emit it.
    QObject::connect(combo, &QComboBox::activated, &guard_, [this](int index) {
      if (desktop_.Syncing()) return;
      ui::TDBLookupComboBox* l = &lookup_;
      // The text is copied out before the gesture, because a Sync that follows may clear the combo
      // and leave the index pointing at another item.
      std::string text = static_cast<QComboBox*>(widget_.data())->itemText(index).toStdString();
      Gesture([l, text] { ui::Person::Select(l, text); });
    });
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    if (!Is(property, "Text") && !Is(property, "KeyValue")) return;
    auto* combo = static_cast<QComboBox*>(widget_.data());
    combo->clear();
    for (const std::string& item : lookup_.ListItems()) combo->addItem(Q(item));
    // A text that isn't in the list gives -1, which leaves the combo without a choice; of equal
    // texts the first is taken.
    combo->setCurrentIndex(combo->findText(Q(lookup_.Text())));
  }

private:
  ui::TDBLookupComboBox& lookup_;
};

class TDBNavigatorPeer : public TPeer {
public:
  TDBNavigatorPeer(TDesktop& desktop, ui::TDBNavigator& navigator, QWidget* parent)
      : TPeer(desktop, navigator, new QWidget(parent)), navigator_(navigator) {
    // The order of this table is the order of the buttons from left to right.
    static const struct {
      ui::TNavigateBtn Button;
      const char* Text;
    } kButtons[] = {{ui::TNavigateBtn::nbFirst, "|\u25C0"}, {ui::TNavigateBtn::nbPrior, "\u25C0"},
                    {ui::TNavigateBtn::nbNext, "\u25B6"},   {ui::TNavigateBtn::nbLast, "\u25B6|"},
                    {ui::TNavigateBtn::nbInsert, "+"},      {ui::TNavigateBtn::nbDelete, "\u2212"},
                    {ui::TNavigateBtn::nbEdit, "\u25B2"},   {ui::TNavigateBtn::nbPost, "\u2713"},
                    {ui::TNavigateBtn::nbCancel, "\u2717"}, {ui::TNavigateBtn::nbRefresh, "\u21BB"}};
    auto* layout = new QHBoxLayout(widget_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& b : kButtons) {
      auto* tool = new QToolButton(widget_);
      tool->setText(QString::fromUtf8(b.Text));
      // Without this a click could take the keyboard focus from the control the person is working
      // in, and the focus change would come before the navigator's own action.
      tool->setFocusPolicy(Qt::NoFocus);
      tool->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      layout->addWidget(tool);
      ui::TNavigateBtn button = b.Button;
      buttons_.push_back({button, tool});
      QObject::connect(tool, &QToolButton::clicked, &guard_, [this, button] {
        ui::TDBNavigator* n = &navigator_;
        Gesture([n, button] { ui::Person::Navigate(n, button); });
      });
    }
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    // The property is not looked at: which buttons show and which are enabled is asked of the
    // navigator afresh on each call, so buttons_ holds no state that could go stale.
    for (auto& [button, tool] : buttons_) {
      tool->setVisible(navigator_.ButtonVisible(button));
      tool->setEnabled(navigator_.ButtonEnabled(button));
    }
  }

private:
  ui::TDBNavigator& navigator_;
  std::vector<std::pair<ui::TNavigateBtn, QToolButton*>> buttons_;
};

// ---- Tree list -------------------------------------------------------------

constexpr int kNodeRole = Qt::UserRole + 1;

// The item carries a bare pointer, set in Rebuild, that doesn't know when its node is deleted.
// Handlers therefore call Current() before they use the node.
ui::TTreeNode* NodeOf(const QTreeWidgetItem* item) {
  return item ? static_cast<ui::TTreeNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

// A tree whose drops are the person's drag gesture on the model; the
// model's handlers decide and move the nodes.
class TTreeWidget : public QTreeWidget {
public:
  using QTreeWidget::QTreeWidget;
  std::function<void(QTreeWidgetItem* source, QTreeWidgetItem* target)> OnDrop;

protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    // Only drags that began in this same tree are taken, since the drop is read as one of its
    // nodes moved onto another.
    if (event->source() == this) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    // Empty space below the nodes is refused, so the cursor shows that a drop there does nothing.
    if (event->source() == this && itemAt(event->position().toPoint()))
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dropEvent(QDropEvent* event) override {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The dragged node is taken to be the current item, which the press that began the drag
    // selected; the event's data is not read.
    QTreeWidgetItem* source = currentItem();
    // Nothing moves in the view itself.
    event->setDropAction(Qt::IgnoreAction);
    // The base class's dropEvent is not called, as it would insert items of its own that no node
    // stands behind. The new order arrives later through Sync, once the model has moved the node.
    event->accept();
    if (source && target && OnDrop) OnDrop(source, target);
  }
};

class TTreeListPeer : public TPeer {
public:
  TTreeListPeer(TDesktop& desktop, ui::TTreeList& tree, QWidget* parent)
      : TPeer(desktop, tree, new TTreeWidget(parent)), tree_(tree) {
    TTreeWidget* view = View();
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setRootIsDecorated(true);
    view->setUniformRowHeights(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    // After a move Qt would remove the dragged rows from the view by itself; copying leaves the
    // items alone until the model reports a change.
    view->setDefaultDropAction(Qt::CopyAction);
    QObject::connect(view, &QTreeWidget::itemPressed, &guard_, [this](QTreeWidgetItem* item) {
      // Current() has to come before NodeOf: on stale items it rebuilds the tree, which deletes
      // the very item passed in, so a false result must end the handler here.
      if (desktop_.Syncing() || !Current()) return;
      ui::TTreeNode* node = NodeOf(item);
      Gesture([node] { ui::Person::Click(node); });
    });
    QObject::connect(view, &QTreeWidget::itemDoubleClicked, &guard_, [this](QTreeWidgetItem* item) {
      if (desktop_.Syncing() || !Current()) return;
      ui::TTreeNode* node = NodeOf(item);
      Gesture([node] { ui::Person::DblClick(node); });
    });
    auto expand = [this](QTreeWidgetItem* item, bool expanded) {
      if (desktop_.Syncing() || !Current()) return;
      ui::TTreeNode* node = NodeOf(item);
      // If the node is already in this state, the signal only echoes what the model did, and a
      // gesture would run its handlers a second time.
      if (node->Expanded() == expanded) return;
      Gesture([node, expanded] { ui::Person::Expand(node, expanded); });
    };
    QObject::connect(view, &QTreeWidget::itemExpanded, &guard_, [expand](QTreeWidgetItem* i) { expand(i, true); });
    QObject::connect(view, &QTreeWidget::itemCollapsed, &guard_, [expand](QTreeWidgetItem* i) { expand(i, false); });
    view->OnDrop = [this](QTreeWidgetItem* source, QTreeWidgetItem* target) {
      if (!Current()) return;
      ui::TTreeNode* node = NodeOf(source);
      ui::TTreeNode* onto = NodeOf(target);
      // After the drag's own event loop has ended.
      QTimer::singleShot(0, &guard_, [this, node, onto] {
        // The second check is for the time between the drop and this call: if the items went stale
        // meanwhile, the two captured nodes may be deleted, and the drop is given up.
        if (!Current()) return;
        Gesture([node, onto] { ui::Person::DragDrop(node, onto); });
      });
    };
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    if (Is(property, "Columns")) SyncColumns();
    if (Is(property, "DragMode"))
      View()->setDragEnabled(tree_.DragMode() == ui::TDragMode::dmAutomatic);
    if (Is(property, "ItemHeight")) View()->setIconSize(QSize(desktop_.Scaled(16), desktop_.Scaled(16)));
    // A full sync of a tree whose items are still valid only refreshes what is expanded and
    // selected; the items are not built again.
    if (property.empty() && valid_) {
      SyncState();
    } else if (property.empty() || property == "Items" || property == "Images" || property == "Separator" ||
               property == "Columns") {
      // Nodes may be gone already: the items are rebuilt before anything
      // reads them again, and at once when the loop next runs.
      valid_ = false;
      // Several changes in a row share one timer: a handler that adds ten nodes marks the items
      // stale ten times, and they are rebuilt once.
      if (!pending_) {
        pending_ = true;
        QTimer::singleShot(0, &guard_, [this] { Current(); });
      }
    } else if (property == "Selected" || property == "Expanded") {
      // Stale items are left alone, because Rebuild ends with SyncState and will pick up the
      // selection and expansion of that moment.
      if (valid_) SyncState();
    }
  }
  // Rebuilt items of the model's nodes; false when they were stale (the
  // widget's gesture that asked is dropped).
  bool Current() {
    // A gesture may get here before the queued timer does. The timer still fires later, finds
    // valid_ true and does nothing.
    pending_ = false;
    if (valid_) return true;
    Rebuild();
    return false;
  }

private:
  TTreeWidget* View() const { return static_cast<TTreeWidget*>(widget_.data()); }
  void SyncColumns() {
    TTreeWidget* view = View();
    // The view needs a column to show its nodes in, so a tree without columns gets one, with the
    // header hidden.
    int count = std::max(1, tree_.Columns().Count());
    view->setColumnCount(count);
    view->setHeaderHidden(tree_.Columns().Count() == 0);
    QStringList headers;
    for (int i = 0; i < tree_.Columns().Count(); ++i) headers << Q(tree_.Columns()[i]->Header());
    if (!headers.isEmpty()) view->setHeaderLabels(headers);
    for (int i = 0; i < tree_.Columns().Count(); ++i) {
      view->setColumnWidth(i, desktop_.Scaled(tree_.Columns()[i]->Width()));
      view->headerItem()->setTextAlignment(i, ToQAlignment(tree_.Columns()[i]->HeaderAlignment()) | Qt::AlignVCenter);
    }
  }
  QIcon IconOf(int index) const {
    ui::TImageList* images = tree_.Images();
    // A node may have no image (-1) or an index past the end of the list; both give an empty icon.
    if (!images || index < 0 || index >= images->Count()) return {};
    QPixmap pixmap = ToPixmap(images->Images(index));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
  }
  void Rebuild() {
    TDesktop::TSyncScope scope(desktop_);
    TTreeWidget* view = View();
    view->clear();
    // view->clear() has deleted the items, so the map's pointers are dropped with them before
    // anything can look them up.
    items_.clear();
    std::vector<Qt::Alignment> alignments;
    for (int i = 0; i < tree_.Columns().Count(); ++i)
      alignments.push_back(ToQAlignment(tree_.Columns()[i]->Alignment()) | Qt::AlignVCenter);
    for (ui::TTreeNode* node : tree_.Items()) {
      // This relies on tree_.Items() giving a parent before its children: the parent's item must
      // already be in items_, or the lookup would add a null entry and the new item would hang
      // nowhere in the view.
      QTreeWidgetItem* item = node->Parent() ? new QTreeWidgetItem(items_[node->Parent()]) : new QTreeWidgetItem(view);
      auto texts = tree_.CellTexts(node);
      int columns = std::max(1, tree_.Columns().Count());
      // A node may have fewer texts than the tree has columns, or more; the surplus on either side
      // is ignored.
      for (int c = 0; c < columns && c < static_cast<int>(texts.size()); ++c) {
        item->setText(c, Q(texts[static_cast<size_t>(c)]));
        if (c < static_cast<int>(alignments.size())) item->setTextAlignment(c, alignments[static_cast<size_t>(c)]);
      }
      item->setIcon(0, IconOf(node->ImageIndex()));
      item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
      items_[node] = item;
    }
    valid_ = true;
    SyncState();
  }
  void SyncState() {
    TDesktop::TSyncScope scope(desktop_);
    // setExpanded makes Qt emit the same signals as a person's click, so the scope above is what
    // keeps these changes from returning as gestures.
    for (auto& [node, item] : items_) item->setExpanded(node->Expanded());
    auto it = items_.find(tree_.Selected());
    // With nothing selected, or a selected node that has no item, the current item is cleared
    // rather than left on the old one.
    View()->setCurrentItem(it == items_.end() ? nullptr : it->second);
    if (it != items_.end()) {
      ui::TTreeNode* node = it->first;
      if (node->SelectedIndex() >= 0 && node->SelectedIndex() != node->ImageIndex())
        it->second->setIcon(0, IconOf(node->SelectedIndex()));
    }
  }
  ui::TTreeList& tree_;
  // The items belong to the view; this map only finds them by node and is to be read only while
  // valid_ is true.
  std::unordered_map<ui::TTreeNode*, QTreeWidgetItem*> items_;
  bool valid_ = false;
  bool pending_ = false;
};

}  // namespace

// The first type that matches decides the peer, and a control that is none of these four is passed
// on to MakeGridPeer. The peers made here keep references to the desktop and the control, so both
// must outlive them.
std::unique_ptr<TPeer> MakeDataPeer(TDesktop& desktop, ui::TControl& control, QWidget* parent) {
  if (auto* grid = dynamic_cast<ui::TDBGrid*>(&control)) return std::make_unique<TDBGridPeer>(desktop, *grid, parent);
  if (auto* lookup = dynamic_cast<ui::TDBLookupComboBox*>(&control))
    return std::make_unique<TDBLookupComboBoxPeer>(desktop, *lookup, parent);
  if (auto* navigator = dynamic_cast<ui::TDBNavigator*>(&control))
    return std::make_unique<TDBNavigatorPeer>(desktop, *navigator, parent);
  if (auto* tree = dynamic_cast<ui::TTreeList*>(&control))
    return std::make_unique<TTreeListPeer>(desktop, *tree, parent);
  return MakeGridPeer(desktop, control, parent);
}

}  // namespace desktop
