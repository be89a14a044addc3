// Peers of the grid pack's grid and of the page viewer. The grid shows the
// view of its active level as a table over the view's rows: cells drawn
// with the computed style of the view's custom-draw rules, bands as a row
// of grouped headers, check-box, button and drop-down cells, the typed
// text of the in-place editor, footer summaries, the group-by box and the
// empty view's text; clicks become the grid's gestures. The page viewer
// shows the rendered current page with the model's zoom and scrolling.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "host/desktop/Desktop.h"
#include "host/desktop/Peers.h"
#include "platform/ui/DataLink.h"
#include "platform/ui/PageViewer.h"
#include "platform/ui/Person.h"
#include "platform/ui/cxGrid.h"

namespace desktop {

namespace {

// ---- Cells ---------------------------------------------------------------------

// How a column's cells are drawn and clicked.
enum class TCellKind { Text, Check, Button, DropDown };

// Tests the column's properties in a fixed order, and the first match wins; a column with none of
// these kinds of properties is plain text. Painting, the model's data, mouse presses and key
// routing ask here, so a new kind has to be handled in each of them.
TCellKind KindOf(const ui::TcxGridColumn& column) {
  if (column.PropertiesAs<ui::TcxCheckBoxProperties>()) return TCellKind::Check;
  if (column.PropertiesAs<ui::TcxButtonEditProperties>()) return TCellKind::Button;
  if (column.PropertiesAs<ui::TcxComboBoxProperties>() || column.PropertiesAs<ui::TcxLookupComboBoxProperties>() ||
      column.PropertiesAs<ui::TcxRadioGroupProperties>())
    return TCellKind::DropDown;
  return TCellKind::Text;
}

// The texts a drop-down cell offers.
QStringList ChoicesOf(const ui::TcxGridColumn& column) {
  // A column that is not a drop-down yields an empty list, and DropDown then opens no menu.
  QStringList choices;
  if (auto* combo = column.PropertiesAs<ui::TcxComboBoxProperties>())
    for (int i = 0; i < combo->Items().Count(); ++i) choices << Q(combo->Items()[i]);
  if (auto* lookup = column.PropertiesAs<ui::TcxLookupComboBoxProperties>())
    for (const std::string& text : lookup->ListItems()) choices << Q(text);
  if (auto* radio = column.PropertiesAs<ui::TcxRadioGroupProperties>())
    for (int i = 0; i < radio->Items().Count(); ++i) choices << Q(radio->Items()[i].Caption());
  return choices;
}

// The column must have check-box properties, since the pointer is used without a test. Both
// callers make sure with KindOf first.
Qt::CheckState CheckStateOf(const ui::TcxGridColumn& column, int row) {
  auto* check = column.PropertiesAs<ui::TcxCheckBoxProperties>();
  switch (check->State(column.Value(row))) {
  case ui::TcxCheckBoxState::Checked: return Qt::Checked;
  case ui::TcxCheckBoxState::Unchecked: return Qt::Unchecked;
  // Whatever is neither checked nor unchecked shows as Qt's third state.
  default: return Qt::PartiallyChecked;
  }
}

// The band over a column of a banded view, or nullptr.
ui::TcxGridBand* BandOf(const ui::TcxGridColumn* column) {
  // The cast gives nullptr for a null column as well as for a column of an unbanded view, so
  // callers may pass the result of Column() straight in.
  auto* banded = dynamic_cast<const ui::TcxGridBandedColumn*>(column);
  return banded ? banded->Position().Band() : nullptr;
}

// The view's visible columns and rows as Qt's table model. The view reads
// the rows; this model only says how many there are and what they show.
class TViewModel : public QAbstractTableModel {
public:
  // A role of the peer's own, above the range Qt keeps for itself. headerData answers it with the
  // band's caption; the header's painting goes to BandOf directly.
  static constexpr int kBandRole = Qt::UserRole + 1;

  ui::TcxCustomGridTableView* View() const { return view_; }
  const std::vector<ui::TcxGridColumn*>& Columns() const { return columns_; }
  // Sections outside the list, such as the -1 of an invalid index, give nullptr instead of reading
  // past the vector.
  ui::TcxGridColumn* Column(int section) const {
    return section >= 0 && section < static_cast<int>(columns_.size()) ? columns_[static_cast<size_t>(section)]
                                                                       : nullptr;
  }
  // Compares pointers and does not look inside the column, so it can be asked about a column that
  // may have gone while a menu was open. The answer is then -1.
  int SectionOf(const ui::TcxGridColumn* column) const {
    auto it = std::find(columns_.begin(), columns_.end(), column);
    return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
  }
  // Three things must hold: a banded view, at least one band, and band headers switched on. The
  // result decides the header's height, how it is painted and which part of it takes clicks.
  bool Banded() const {
    auto* banded = dynamic_cast<ui::TcxGridBandedTableView*>(view_);
    return banded && banded->Bands().Count() > 0 && banded->OptionsView().BandHeaders();
  }
  // A row the view has now (it may have changed before it was announced).
  bool HasRow(int row) const { return view_ && row >= 0 && row < view_->DataController().RowCount(); }

  // Refreshes even when the view is the same, because Rebuild uses this call to read changed
  // columns again. A null view leaves an empty table.
  void SetView(ui::TcxCustomGridTableView* view) {
    view_ = view;
    Refresh();
  }
  void Refresh() {
    // The reset pair tells the attached Qt views to drop their indexes. Columns and row count must
    // change between the two calls, or the table would work with indexes of the old shape.
    beginResetModel();
    columns_ = view_ ? view_->VisibleColumnList() : std::vector<ui::TcxGridColumn*>{};
    // rows_ is the count Qt has been told, which can lag behind the view's own count. HasRow asks
    // the view itself for that reason.
    rows_ = view_ ? view_->DataController().RowCount() : 0;
    endResetModel();
  }
  // Compares the view's count with the one Qt knows. Going from 10 to 11 rows resets the model;
  // staying at 10 keeps the indexes and reports cells (0,0) to (9, last column) as changed.
  void RowsChanged() {
    int rows = view_ ? view_->DataController().RowCount() : 0;
    if (rows != rows_) {
      beginResetModel();
      rows_ = rows;
      endResetModel();
    } else if (rows > 0 && !columns_.empty()) {
      // Without rows or columns there is no valid corner index to report, hence the test before
      // this.
      emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
    // The indicator column depends on the focused row and the data set's state, which can change
    // while the count stays the same. The max keeps the last section at 0 rather than -1 for an
    // empty view.
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rows - 1));
  }
  // Focus shows in the vertical header through headerData, so that header is told here; the cells
  // are repainted by WatchedChanged.
  void FocusChanged() { emit headerDataChanged(Qt::Vertical, 0, std::max(0, rows_ - 1)); }

  // A table has no child rows, so a valid parent gets 0, as Qt expects of a flat model.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
  }
  // The delegate paints from the view's CellStyle and does not fetch its text here. What this
  // returns must still agree with the picture, including the text being typed.
  QVariant data(const QModelIndex& index, int role) const override {
    ui::TcxGridColumn* column = Column(index.column());
    int row = index.row();
    if (!column || !HasRow(row)) return {};
    switch (role) {
    case Qt::DisplayRole:
      // The cell under edit is known by three facts together: the view is editing, this column has
      // the focus and this is the focused row. It answers with the typed text instead of the
      // stored one.
      if (view_->EditingCell() && column->Focused() && view_->Controller().FocusedRowIndex() == row)
        return Q(view_->EditText());
      return Q(view_->CellText(row, column));
    case Qt::CheckStateRole:
      // Other kinds return an empty value, which in Qt means that the cell has no check box.
      if (KindOf(*column) == TCellKind::Check) return CheckStateOf(*column, row);
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(ToQAlignment(column->Properties()->Alignment()) | Qt::AlignVCenter);
    default: return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (!view_) return {};
    if (orientation == Qt::Vertical) {
      // The vertical header is the row indicator: rows other than the focused one stay blank.
      if (role != Qt::DisplayRole || section != view_->Controller().FocusedRowIndex()) return {};
      // A view may have no data set. It then gets the plain triangle, as does a data set that is
      // neither inserting nor editing.
      ui::IDataSet* ds = view_->DataController().DataSet();
      if (ds && ds->State() == ui::TDataSetState::dsInsert) return QStringLiteral("*");
      if (ds && ds->State() == ui::TDataSetState::dsEdit) return QStringLiteral("I");
      return QStringLiteral("\u25B6");
    }
    ui::TcxGridColumn* column = Column(section);
    if (!column) return {};
    switch (role) {
    case Qt::DisplayRole: return Q(column->Caption());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(ToQAlignment(column->HeaderAlignmentHorz()) | Qt::AlignVCenter);
    case kBandRole:
      if (ui::TcxGridBand* band = BandOf(column)) return Q(band->Caption());
      return {};
    default: return {};
    }
  }
  // Enabled but neither selectable, editable nor checkable, so Qt does not select, edit or toggle
  // cells by itself; those changes come from the grid's view.
  Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled; }

private:
  ui::TcxCustomGridTableView* view_ = nullptr;
  std::vector<ui::TcxGridColumn*> columns_;
  int rows_ = 0;
};

// Where the buttons of a button cell and the arrow of a drop-down cell sit.
QRect ButtonRect(const QRect& cell, int index, int count, int width) {
  // Buttons are packed against the right edge, index 0 leftmost. With cell.right() 99, two buttons
  // and width 16, button 0 covers 68 to 83 and button 1 covers 84 to 99. Painting and Press share
  // this, so what is drawn is what can be hit.
  int right = cell.right() - (count - 1 - index) * width;
  return QRect(right - width + 1, cell.top() + 1, width, cell.height() - 2);
}

// Draws the cells as the view's CellStyle says: the brush and font colours
// and font style the custom-draw rules left, the selection, the focused
// cell, and what the in-place editor holds.
class TCellDelegate : public QStyledItemDelegate {
public:
  // The button width must be the one Press uses, Scaled(16), or clicks would miss the drawn
  // buttons.
  TCellDelegate(TViewModel& model, int buttonWidth, QObject* parent)
      : QStyledItemDelegate(parent), model_(model), buttonWidth_(buttonWidth) {}

  // Paints in layers: the background, then the check box or the buttons and text, then the focus
  // frame, and last the grid lines, so that they stay on top. The font is set before the text is
  // measured and drawn.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ui::TcxCustomGridTableView* view = model_.View();
    ui::TcxGridColumn* column = model_.Column(index.column());
    // Qt may ask for a row that the view has already lost, before the model was told.
    if (!view || !column || !model_.HasRow(index.row())) return;
    int row = index.row();
    ui::TcxCellStyle style;
    try {
      style = view->CellStyle(row, column);
    } catch (const std::exception&) {
      // A drawing rule that fails leaves the cell in its plain style.
      style.Text = view->CellText(row, column);
    }
    const QWidget* widget = option.widget;
    QStyle* qstyle = widget ? widget->style() : QApplication::style();
    QRect cell = option.rect;
    // The painter is shared with the cells painted after this one, so its font and pen are put
    // back at the end.
    painter->save();
    painter->fillRect(cell, ToQColor(style.BrushColor));
    QFont font = option.font;
    font.setBold(style.FontStyle & ui::fsBold);
    font.setItalic(style.FontStyle & ui::fsItalic);
    font.setUnderline(style.FontStyle & ui::fsUnderline);
    font.setStrikeOut(style.FontStyle & ui::fsStrikeOut);
    painter->setFont(font);
    QColor text = ToQColor(style.FontColor);
    TCellKind kind = KindOf(*column);
    // The in-place editor is painted, not a widget: the focused cell draws the typed text itself
    // while the view is editing.
    bool editing = style.Focused && view->EditingCell();
    QRect textRect = cell.adjusted(3, 0, -3, 0);
    // When the style's Done is set, a check-box cell takes the other branch and shows the style's
    // text instead of the box.
    if (kind == TCellKind::Check && !style.Done) {
      QStyleOptionButton box;
      box.initFrom(widget);
      // The indicator's width serves for both sides, giving a square around the cell's centre.
      // With centre x 50 and size 13 the box starts at 50 - 6 = 44.
      int size = qstyle->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget);
      box.rect = QRect(cell.center().x() - size / 2, cell.center().y() - size / 2, size, size);
      Qt::CheckState state = CheckStateOf(*column, row);
      box.state = QStyle::State_Enabled | (state == Qt::Checked     ? QStyle::State_On
                                           : state == Qt::Unchecked ? QStyle::State_Off
                                                                    : QStyle::State_NoChange);
      qstyle->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    } else {
      if (kind == TCellKind::Button) {
        int count = column->PropertiesAs<ui::TcxButtonEditProperties>()->ButtonCount();
        for (int i = 0; i < count; ++i) {
          QStyleOptionButton button;
          button.initFrom(widget);
          button.rect = ButtonRect(cell, i, count, buttonWidth_);
          button.text = QStringLiteral("\u2026");
          button.state = QStyle::State_Enabled | QStyle::State_Raised;
          qstyle->drawControl(QStyle::CE_PushButton, &button, painter, widget);
        }
        // Keeps the text clear of the buttons. With cell.right() 99 and two buttons of 16, the
        // text ends at 65 and the first button starts at 68.
        textRect.setRight(cell.right() - count * buttonWidth_ - 2);
      } else if (kind == TCellKind::DropDown && style.Focused) {
        // The arrow takes the place of a single button, so ButtonRect is asked for one. The bevel
        // is drawn first and the arrow, shrunk by 3 pixels on each side, over it.
        QStyleOption arrow;
        arrow.initFrom(widget);
        arrow.rect = ButtonRect(cell, 0, 1, buttonWidth_);
        QStyleOptionButton button;
        button.initFrom(widget);
        button.rect = arrow.rect;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        qstyle->drawControl(QStyle::CE_PushButtonBevel, &button, painter, widget);
        arrow.rect = arrow.rect.adjusted(3, 3, -3, -3);
        qstyle->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
        textRect.setRight(cell.right() - buttonWidth_ - 2);
      }
      QString shown = Q(style.Text);
      if (editing) {
        // The in-place editor: the typed text with its caret.
        painter->fillRect(textRect.adjusted(-2, 1, 1, -1), Qt::white);
        painter->setPen(Qt::black);
        // Typed text is drawn from the left whatever the column's alignment, because the caret's
        // place is worked out from the left edge.
        shown = Q(view->EditText());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
        // The caret stands after the last typed character: with the text starting at 3 and 40
        // pixels wide, it is drawn at 44. The width must be measured with the same font the text
        // was drawn in.
        int caret = textRect.left() + QFontMetrics(font).horizontalAdvance(shown) + 1;
        painter->drawLine(caret, textRect.top() + 3, caret, textRect.bottom() - 3);
      } else {
        painter->setPen(text);
        // The text is shortened with an ellipsis to the room left beside the buttons. In a very
        // narrow column that room can be negative, so the width is held at 0 or more.
        Qt::Alignment alignment = ToQAlignment(column->Properties()->Alignment()) | Qt::AlignVCenter;
        painter->drawText(textRect, alignment,
                          QFontMetrics(font).elidedText(shown, Qt::ElideRight, std::max(0, textRect.width())));
      }
    }
    // The frame is left out while editing, when the white field and the caret mark the cell.
    if (style.Focused && !editing) {
      QStyleOptionFocusRect focus;
      focus.initFrom(widget);
      focus.rect = cell.adjusted(1, 1, -1, -1);
      focus.backgroundColor = ToQColor(style.BrushColor);
      qstyle->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    // The grid's lines.
    painter->setPen(QColor(208, 208, 208));
    // Drawing just the bottom and right edges gives single lines between neighbouring cells. The
    // table's own grid is switched off in the peer, or there would be two sets of lines.
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->restore();
  }

private:
  TViewModel& model_;
  int buttonWidth_;
};

// ---- Headers, footer, table ------------------------------------------------------

// The column headers, with the bands over them as a second row of grouped
// headers, the sort arrows of sorted columns and the filter buttons.
class TGridHeader : public QHeaderView {
public:
  TGridHeader(TViewModel& model, int filterWidth, QWidget* parent)
      : QHeaderView(Qt::Horizontal, parent), model_(model), filterWidth_(filterWidth) {
    // A header made by hand does not report clicks until this is set, and the peer sorts from
    // sectionClicked.
    setSectionsClickable(true);
    setHighlightSections(false);
    // People cannot drag the widths; ApplyWidths sets them from code, which the fixed mode allows.
    setSectionResizeMode(QHeaderView::Fixed);
  }
  // Called on a press of the filter button, in place of the normal header press, so opening the
  // filter list does not count as a click on the header.
  std::function<void(int section)> OnFilterButton;

  QSize sizeHint() const override {
    QSize size = QHeaderView::sizeHint();
    // The hint covers the band row. Rebuild doubles the fixed height in the same way, and both
    // must agree with the halves used in painting and clicking.
    if (model_.Banded()) size.setHeight(size.height() * 2);
    return size;
  }
  // Filtering must be allowed by the column and by the view. Painting and pressing both ask here,
  // so a button that is not shown cannot be pressed.
  bool Filterable(const ui::TcxGridColumn* column) const {
    return column && column->Options().Filtering() && model_.View() &&
           model_.View()->OptionsCustomize().ColumnFiltering();
  }
  QRect FilterRect(int section, const QRect& columnRect) const {
    (void)section;
    // With columnRect.right() 99 and a filter width of 14 the button covers 85 to 96, leaving a
    // small margin at the right edge.
    return QRect(columnRect.right() - filterWidth_, columnRect.top() + 2, filterWidth_ - 2, columnRect.height() - 4);
  }
  // The part of a section that shows the column (below its band).
  QRect ColumnRect(int section) const {
    // In a banded header 38 pixels high the column part starts at 19 and is 19 high; without bands
    // it takes the full height.
    int top = model_.Banded() ? height() / 2 : 0;
    return QRect(sectionViewportPosition(section), top, sectionSize(section), height() - top);
  }

protected:
  void paintSection(QPainter* painter, const QRect& rect, int section) const override {
    ui::TcxGridColumn* column = model_.Column(section);
    if (!column) return;
    QRect columnRect = rect;
    if (model_.Banded()) {
      // Integer halving must give the same split as ColumnRect, which uses the header's whole
      // height, so that the painted filter button and its click area coincide.
      int half = rect.height() / 2;
      columnRect.setTop(rect.top() + half);
      // The band's header spans its columns; each section draws its part.
      ui::TcxGridBand* band = BandOf(column);
      // Widens from this section to neighbours under the same band. With bands A A B B B, section
      // 3 gets first 2 and last 4. Columns without a band group together too, since their nullptr
      // values are equal, and a band interrupted by another one shows as two headers.
      int first = section, last = section;
      while (first > 0 && BandOf(model_.Column(first - 1)) == band) --first;
      while (last + 1 < count() && BandOf(model_.Column(last + 1)) == band) ++last;
      QRect bandRect(sectionViewportPosition(first), rect.top(),
                     sectionViewportPosition(last) + sectionSize(last) - sectionViewportPosition(first), half);
      painter->save();
      // The whole band header is drawn for each of its sections but clipped to that section's
      // slice. The slices join into one header whose caption is placed over the full width.
      painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
      QStyleOptionHeader option;
      initStyleOption(&option);
      option.rect = bandRect;
      option.section = section;
      option.text = band ? Q(band->Caption()) : QString();
      option.textAlignment = ToQAlignment(band ? band->HeaderAlignmentHorz() : ui::TAlignment::taCenter) |
                             Qt::AlignVCenter;
      option.position = QStyleOptionHeader::Middle;
      style()->drawControl(QStyle::CE_Header, &option, painter, this);
      painter->restore();
    }
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = columnRect;
    option.section = section;
    option.text = Q(column->Caption());
    option.textAlignment = ToQAlignment(column->HeaderAlignmentHorz()) | Qt::AlignVCenter;
    option.position = QStyleOptionHeader::Middle;
    // The arrow comes from the column's own sort order, not from Qt's sort indicator, which is not
    // used here.
    switch (column->SortOrder()) {
    case ui::TcxDataSortOrder::soAscending: option.sortIndicator = QStyleOptionHeader::SortUp; break;
    case ui::TcxDataSortOrder::soDescending: option.sortIndicator = QStyleOptionHeader::SortDown; break;
    default: option.sortIndicator = QStyleOptionHeader::None; break;
    }
    painter->save();
    // Keeps the column's header out of the band row above and out of neighbouring sections.
    painter->setClipRect(columnRect);
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    if (Filterable(column)) {
      // The filter button; a filtered column's is drawn in the highlight.
      bool filtered = false;
      // A column counts as filtered when at least one item of the view's filter is linked to it.
      const auto& filter = model_.View()->DataController().Filter();
      for (int i = 0; i < filter.Count(); ++i) filtered |= filter.Items(i).ItemLink == column;
      QStyleOption arrow;
      arrow.initFrom(this);
      arrow.rect = FilterRect(section, columnRect).adjusted(2, 4, -2, -4);
      if (filtered) arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Highlight));
      style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
    }
    painter->restore();
  }
  void mousePressEvent(QMouseEvent* event) override {
    QPoint at = event->position().toPoint();
    // The section is looked up first, but a press in the band half returns before reaching Qt, so
    // no sectionClicked follows from it.
    int section = logicalIndexAt(at);
    // The band row takes no clicks.
    if (model_.Banded() && at.y() < height() / 2) return;
    if (section >= 0 && event->button() == Qt::LeftButton && Filterable(model_.Column(section)) &&
        FilterRect(section, ColumnRect(section)).contains(at)) {
      if (OnFilterButton) OnFilterButton(section);
      return;
    }
    // Presses that were not on a filter button go on to Qt, which emits sectionClicked after the
    // release; the peer turns that into a header click.
    QHeaderView::mousePressEvent(event);
  }

private:
  TViewModel& model_;
  int filterWidth_;
};

// The summaries under the columns.
class TGridFooter : public QWidget {
public:
  TGridFooter(QTableView& table, QWidget* parent) : QWidget(parent), table_(table) { setObjectName("Footer"); }
  // The texts must be in section order, one for each visible column, because painting uses a
  // text's position as its section number. The copy in the footerTexts property lets the texts be
  // read without painting.
  void SetTexts(const std::vector<std::pair<QString, Qt::Alignment>>& texts) {
    texts_ = texts;
    QStringList list;
    for (const auto& [text, alignment] : texts_) list << text;
    setProperty("footerTexts", list);
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    QHeaderView* header = table_.horizontalHeader();
    // Shifts from the table viewport's coordinates to the footer's. With the table at x 1, its
    // viewport 12 further in behind the indicator and the footer at x 1, left is 12. The section
    // positions already include horizontal scrolling.
    int left = table_.x() + table_.viewport()->x() - x();
    for (size_t i = 0; i < texts_.size(); ++i) {
      int section = static_cast<int>(i);
      QRect cell(left + header->sectionViewportPosition(section), 2, header->sectionSize(section), height() - 4);
      // A column without a summary gets no box.
      if (texts_[i].first.isEmpty()) continue;
      QRect box = cell.adjusted(1, 0, -1, 0);
      painter.fillRect(box, palette().color(QPalette::Base));
      painter.setPen(palette().color(QPalette::Mid));
      // A rectangle outline is drawn one pixel beyond its width and height, so it is made smaller
      // by one to stay inside the filled box.
      painter.drawRect(box.adjusted(0, 0, -1, -1));
      painter.setPen(palette().color(QPalette::Text));
      painter.drawText(box.adjusted(3, 0, -3, 0), texts_[i].second | Qt::AlignVCenter, texts_[i].first);
    }
  }

private:
  QTableView& table_;
  std::vector<std::pair<QString, Qt::Alignment>> texts_;
};

// The table: its mouse is the grid's gestures (the view keeps focus and
// selection), and an empty view shows its text.
class TGridTable : public QTableView {
public:
  using QTableView::QTableView;
  // Called for left presses, also those beside the cells; the index is then invalid and Press just
  // gives the grid the focus.
  std::function<void(const QModelIndex&, QPoint, Qt::KeyboardModifiers)> OnPress;
  std::function<void(const QModelIndex&)> OnDoubleClick;
  std::function<void()> OnDropDownKey;
  // The cells' area changed its size (the grid's own layout placed it).
  std::function<void()> OnViewportResized;
  QString NoDataText;
  // Makes Qt's protected geometry update callable from the peer, which needs it after changing the
  // headers.
  void Relayout() { updateGeometries(); }

protected:
  bool viewportEvent(QEvent* event) override {
    // Qt handles the event first, so that the callback runs after the table's own reaction to the
    // new size.
    bool handled = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize && OnViewportResized) OnViewportResized();
    return handled;
  }
  // Does not pass the press to QTableView, which would move the current cell by itself and get
  // ahead of the view.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    QPoint at = event->position().toPoint();
    if (OnPress) OnPress(indexAt(at), at, event->modifiers());
  }
  // Left empty so that dragging over the cells does not reach Qt's own handling.
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  // Qt sends this in place of the second press, so a double click gives one OnPress followed by
  // one OnDoubleClick.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && OnDoubleClick) OnDoubleClick(index);
  }
  void keyPressEvent(QKeyEvent* event) override {
    // Only the drop-down keys are the table's; the model has all others.
    bool dropKey = event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (dropKey && OnDropDownKey) OnDropDownKey();
    // Accepting the key stops it from travelling on to the parent widgets.
    event->accept();
  }
  void paintEvent(QPaintEvent* event) override {
    QTableView::paintEvent(event);
    // The base class has finished its own painting by now, so a new painter may be opened on the
    // viewport and the text lies on top.
    if (model() && model()->rowCount() == 0 && !NoDataText.isEmpty()) {
      QPainter painter(viewport());
      painter.setPen(palette().color(QPalette::PlaceholderText));
      painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, NoDataText);
    }
  }
};

// ---- Grid ----------------------------------------------------------------------

class TcxGridPeer : public TPeer {
public:
  TcxGridPeer(TDesktop& desktop, ui::TcxGrid& grid, QWidget* parent)
      : TPeer(desktop, grid, new QFrame(parent)), grid_(grid) {
    // The cast is sound because the constructor has just handed this very QFrame to the base
    // class.
    auto* frame = static_cast<QFrame*>(widget_.data());
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    groupByBox_ = new QLabel(frame);
    groupByBox_->setObjectName("GroupByBox");
    groupByBox_->setFixedHeight(desktop.Scaled(28));
    groupByBox_->setIndent(desktop.Scaled(8));
    groupByBox_->setAutoFillBackground(true);
    QPalette boxPalette = groupByBox_->palette();
    boxPalette.setColor(QPalette::Window, QColor(128, 128, 128));
    boxPalette.setColor(QPalette::WindowText, QColor(224, 224, 224));
    groupByBox_->setPalette(boxPalette);
    table_ = new TGridTable(frame);
    model_ = new TViewModel();
    // setModel does not take ownership, so the model is given to the table as a child. The
    // delegate gets the table as its parent for the same reason.
    model_->setParent(table_);
    header_ = new TGridHeader(*model_, desktop.Scaled(14), table_);
    table_->setHorizontalHeader(header_);
    table_->setModel(model_);
    table_->setItemDelegate(new TCellDelegate(*model_, desktop.Scaled(16), table_));
    // Selection and editing belong to the grid's view and are painted by the delegate, so Qt's own
    // versions are switched off.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(false);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setFocusPolicy(Qt::StrongFocus);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(desktop.Scaled(19));
    table_->verticalHeader()->setFixedWidth(desktop.Scaled(12));
    table_->horizontalHeader()->setFixedHeight(desktop.Scaled(19));
    footer_ = new TGridFooter(*table_, frame);
    footer_->setFixedHeight(desktop.Scaled(23));
    layout->addWidget(groupByBox_);
    layout->addWidget(table_, 1);
    layout->addWidget(footer_);
    // Focus given to the frame goes to the table, which is the part that receives keys.
    frame->setFocusProxy(table_);
    // The footer is a separate widget that does not scroll with the table, so it is repainted at
    // the new section positions.
    QObject::connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_,
                     [this] { footer_->update(); });

    table_->OnPress = [this](const QModelIndex& index, QPoint at, Qt::KeyboardModifiers modifiers) {
      Press(index, at, modifiers);
    };
    // The column and row are read from the index before the gesture, because the gesture may reset
    // the model and make the index useless.
    table_->OnDoubleClick = [this](const QModelIndex& index) {
      ui::TcxGridColumn* column = model_->Column(index.column());
      int row = index.row();
      GridGesture([column, row] { ui::Person::DblClickCell(column, row); });
    };
    // Column auto width shares out the cells' area as it is after layout.
    table_->OnViewportResized = [this] {
      // Described widths do not depend on the viewport, so they are worked out again here only
      // when shared out.
      if (view_ && view_->OptionsView().ColumnAutoWidth()) ApplyWidths();
    };
    table_->OnDropDownKey = [this] {
      ui::TcxCustomGridTableView* view = model_->View();
      if (!view) return;
      ui::TcxGridColumn* column = view->Controller().FocusedColumn();
      int row = view->Controller().FocusedRowIndex();
      if (column && row >= 0) DropDown(column, row);
    };
    // The connection is bound to guard_ and ends when that object does.
    QObject::connect(header_, &QHeaderView::sectionClicked, &guard_, [this](int section) {
      ui::TcxGridColumn* column = model_->Column(section);
      if (column) GridGesture([column] { ui::Person::ClickHeader(column); });
    });
    header_->OnFilterButton = [this](int section) { FilterMenu(section); };
    // Comes last, since showing a view touches the header, the table, the footer and the group-by
    // box.
    SetView(grid_.ActiveView());
  }
  ~TcxGridPeer() override {
    // Ends the watch so that the view does not report to a peer that is gone. view_ is already
    // null if the view was destroyed first.
    if (view_) desktop_.Unwatch(view_, this);
  }

  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    if (Is(property, "ActiveView") || Is(property, "Levels") || Is(property, "ActiveLevel")) {
      // An unchanged active view is left alone, but an empty property name rebuilds even then.
      if (grid_.ActiveView() != view_ || property.empty())
        SetView(grid_.ActiveView());
    }
  }
  // Does as little as the change needs: new rows update the model and the parts around it, changed
  // columns, bands or options rebuild the layout, focus and editing repaint and scroll, and any
  // other property just repaints cells and header.
  void WatchedChanged(ui::TComponent&, std::string_view property) override {
    if (property == "Rows" || property == "DataController.DataSource") {
      // The model must learn the new row count before ScrollToFocused, which gives up on a row
      // beyond that count.
      model_->RowsChanged();
      SyncParts();
      ScrollToFocused();
    } else if (property == "Columns" || property == "Bands" || property.substr(0, 7) == "Options") {
      Rebuild();
    } else if (property == "FocusedRecord" || property == "FocusedColumn" || property == "Selection" ||
               property == "EditText" || property == "Editing") {
      model_->FocusChanged();
      table_->viewport()->update();
      ScrollToFocused();
    } else {
      table_->viewport()->update();
      header_->viewport()->update();
    }
  }
  void WatchedDestroying(ui::TComponent& component) override {
    // Clears the peer's and the model's pointers before the view goes, so that later painting
    // finds no view. SyncParts then hides the footer and the group-by box.
    if (&component == view_) {
      view_ = nullptr;
      model_->SetView(nullptr);
      SyncParts();
    }
  }
  void Resized() override {
    TPeer::Resized();
    ApplyWidths();
  }
  TKeyRoute KeyRoute(int qtKey, Qt::KeyboardModifiers modifiers) const override {
    ui::TcxCustomGridTableView* view = model_->View();
    ui::TcxGridColumn* focused = view ? view->Controller().FocusedColumn() : nullptr;
    // The same key test as in the table's keyPressEvent; the two must stay alike, or a key sent to
    // the widget would do nothing there.
    bool dropKey = qtKey == Qt::Key_F4 || (qtKey == Qt::Key_Down && (modifiers & Qt::AltModifier));
    // F4 or Alt+Down stays with the widget when the focused cell is a drop-down. In any other cell
    // the same key goes to the model.
    if (dropKey && focused && KindOf(*focused) == TCellKind::DropDown) return TKeyRoute::WidgetOnly;
    return TKeyRoute::ModelOnly;
  }

private:
  // Gestures on the grid; the view announces what they changed. False
  // when the gesture let the grid go (this peer with it).
  bool GridGesture(const std::function<void()>& gesture) {
    // The gesture may destroy this peer, so what is needed afterwards is copied to locals first.
    // After the call this is merely compared as a pointer. A caller that gets false must not touch
    // members any more.
    TDesktop& desktop = desktop_;
    const ui::TComponent* key = &grid_;
    desktop.Gesture(gesture);
    return desktop.PeerOf(key) == this;
  }
  void SetView(ui::TcxCustomGridTableView* view) {
    // The watch moves when the view differs, old one released before the new one is taken. The
    // rebuild below runs in both cases.
    if (view_ != view) {
      if (view_) desktop_.Unwatch(view_, this);
      view_ = view;
      if (view_) desktop_.Watch(view_, this);
    }
    Rebuild();
  }
  void Rebuild() {
    TDesktop::TSyncScope scope(desktop_);
    // Comes first, because Banded and the column list used below are read from the model.
    model_->SetView(view_);
    bool banded = model_->Banded();
    header_->setFixedHeight(desktop_.Scaled(19) * (banded ? 2 : 1));
    // Without a view the header stays visible, while the indicator beside the rows is hidden.
    header_->setVisible(!view_ || view_->OptionsView().Header());
    table_->verticalHeader()->setVisible(view_ && view_->OptionsView().Indicator());
    ApplyWidths();
    // Header height and visibility have changed by now, so the table's geometry is brought up to
    // date before scrolling to the focused cell relies on it.
    table_->Relayout();
    SyncParts();
    ScrollToFocused();
    header_->viewport()->update();
  }
  // Widths of the description, shared out over the table with column
  // auto width.
  void ApplyWidths() {
    const auto& columns = model_->Columns();
    if (columns.empty()) return;
    std::vector<int> widths;
    // Starts from the described widths scaled to the desktop; without column auto width these are
    // used as they are.
    for (auto* c : columns) widths.push_back(desktop_.Scaled(c->DisplayWidth()));
    if (view_ && view_->OptionsView().ColumnAutoWidth()) {
      int total = 0;
      for (int w : widths) total += w;
      int available = table_->viewport()->width();
      // With no usable area yet, as before the first layout, the described widths stay. This also
      // keeps the division below away from a zero total.
      if (total > 0 && available > 0) {
        int used = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
          // Each column gets its proportion rounded, and the last takes the remainder so that
          // rounding leaves no gap. Three widths of 50 over 200 pixels become 67, 67 and 66.
          int share = i + 1 == widths.size() ? available - used
                                             : static_cast<int>(std::lround(double(widths[i]) * available / total));
          // A column keeps at least one pixel, even if the earlier ones have used up the area.
          widths[i] = std::max(1, share);
          used += widths[i];
        }
      }
    }
    for (size_t i = 0; i < widths.size(); ++i) table_->setColumnWidth(static_cast<int>(i), widths[i]);
    footer_->update();
  }
  // The group-by box, the footer and the empty view's text.
  void SyncParts() {
    // An empty text hides the group-by box, so the view controls whether it shows through the text
    // alone.
    std::string box = view_ ? view_->GroupByBoxText() : std::string();
    groupByBox_->setText(Q(box));
    groupByBox_->setVisible(!box.empty());
    footer_->setVisible(view_ && view_->OptionsView().Footer());
    // Built in the order of the model's columns, which is the section order the footer counts on.
    // Without a view the list stays empty and clears old summaries.
    std::vector<std::pair<QString, Qt::Alignment>> texts;
    if (view_)
      for (auto* c : model_->Columns())
        texts.emplace_back(Q(view_->FooterText(c)), ToQAlignment(c->Properties()->Alignment()));
    footer_->SetTexts(texts);
    table_->NoDataText = view_ ? Q(view_->NoDataText()) : QString();
    table_->setProperty("noDataText", table_->NoDataText);
    table_->viewport()->update();
  }
  void ScrollToFocused() {
    if (!view_) return;
    int row = view_->Controller().FocusedRowIndex();
    // With no focused column, or one that is not visible, the scroll still follows the row and
    // uses the first section.
    int section = std::max(0, model_->SectionOf(view_->Controller().FocusedColumn()));
    // The view's focus can run ahead of the row count the model knows, so a row outside it is
    // skipped until the rows are announced.
    if (row < 0 || row >= model_->rowCount() || model_->columnCount() == 0) return;
    QModelIndex index = model_->index(row, section);
    // Moves Qt's current cell along with the view's focus; NoUpdate leaves Qt's selection
    // untouched.
    table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    table_->scrollTo(index);
  }
  void Press(const QModelIndex& index, QPoint at, Qt::KeyboardModifiers modifiers) {
    if (!index.isValid()) {
      ui::TcxGrid* grid = &grid_;
      GridGesture([grid] { ui::Person::Focus(grid); });
      return;
    }
    ui::TcxGridColumn* column = model_->Column(index.column());
    int row = index.row();
    if (!column) return;
    // Taken in viewport coordinates, the same as the press position, so ButtonRect can be tested
    // against it.
    QRect cell = table_->visualRect(index);
    int buttonWidth = desktop_.Scaled(16);
    switch (KindOf(*column)) {
    case TCellKind::Button: {
      // A press beside the buttons leaves the loop and counts as a normal click on the cell.
      int count = column->PropertiesAs<ui::TcxButtonEditProperties>()->ButtonCount();
      for (int i = 0; i < count; ++i)
        if (ButtonRect(cell, i, count, buttonWidth).contains(at)) {
          GridGesture([column, row, i] { ui::Person::ClickCellButton(column, row, i); });
          return;
        }
      break;
    }
    case TCellKind::DropDown:
      if (ButtonRect(cell, 0, 1, buttonWidth).contains(at)) {
        // The click comes first because DropDown requires the cell to have the focus. The result
        // is checked since the click may have removed this peer.
        if (GridGesture([column, row] { ui::Person::ClickCell(column, row); })) DropDown(column, row);
        return;
      }
      break;
    default: break;
    }
    // Shift and Ctrl are passed on so that the view can apply them to the click. Check-box cells
    // come this way too.
    ui::TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ui::ssShift;
    if (modifiers & Qt::ControlModifier) shift |= ui::ssCtrl;
    GridGesture([column, row, shift] { ui::Person::ClickCell(column, row, shift); });
  }
  // The drop-down list of a cell; the chosen text is the person's choice.
  void DropDown(ui::TcxGridColumn* column, int row) {
    // The click before may not have moved the focus here, or may have changed the view. The list
    // opens just for the cell that has the focus in the view now shown.
    if (!view_ || column->GridView() != view_ || view_->Controller().FocusedColumn() != column ||
        view_->Controller().FocusedRowIndex() != row)
      return;
    int section = model_->SectionOf(column);
    if (section < 0) return;
    // No parent: the menu's own event loop may let the grid go.
    QMenu menu;
    // Each action is kept with its text, so the choice is found by pointer and two equal texts
    // cause no mix-up.
    std::vector<std::pair<QAction*, std::string>> actions;
    for (const QString& choice : ChoicesOf(*column)) actions.emplace_back(menu.addAction(choice), choice.toStdString());
    if (actions.empty()) return;
    QRect cell = table_->visualRect(model_->index(row, section));
    // Kept in locals because the menu runs its own event loop, during which this peer may be
    // destroyed.
    TDesktop& desktop = desktop_;
    const ui::TComponent* key = &grid_;
    QAction* chosen = menu.exec(table_->viewport()->mapToGlobal(cell.bottomLeft()));
    // The order matters: the peer is checked before model_ is read. After that the column must
    // still be among the visible ones. A dismissed menu gives a null action, which matches no
    // entry below.
    if (desktop.PeerOf(key) != this || model_->SectionOf(column) < 0) return;
    for (auto& [action, text] : actions)
      if (action == chosen) {
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        std::string item = text;
        GridGesture([column, row, item] { ui::Person::ChooseCell(column, row, item); });
        return;
      }
  }
  // The header's filter list; the chosen text filters the column.
  void FilterMenu(int section) {
    ui::TcxGridColumn* column = model_->Column(section);
    if (!column) return;
    QMenu menu;
    std::vector<std::pair<QAction*, std::string>> actions;
    for (const std::string& value : column->FilterValues()) actions.emplace_back(menu.addAction(Q(value)), value);
    // The column's part of the header, so that the list opens directly under it.
    QRect rect = header_->ColumnRect(section);
    TDesktop& desktop = desktop_;
    const ui::TComponent* key = &grid_;
    QAction* chosen = menu.exec(header_->mapToGlobal(rect.bottomLeft()));
    // The same check as after the drop-down list: first that this peer is still there, then that
    // the column is still shown.
    if (desktop.PeerOf(key) != this || model_->SectionOf(column) < 0) return;
    for (auto& [action, text] : actions)
      if (action == chosen) {
        std::string value = text;
        GridGesture([column, value] { ui::Person::FilterColumn(column, value); });
        return;
      }
  }

  ui::TcxGrid& grid_;
  // The view being watched, or null. It changes in SetView, together with the watch, and when the
  // view is destroyed.
  ui::TcxCustomGridTableView* view_ = nullptr;
  // This and the pointers below are owned through Qt's parent chain under the frame, so the peer
  // does not delete them.
  QLabel* groupByBox_;
  TGridTable* table_;
  TViewModel* model_;
  TGridHeader* header_;
  TGridFooter* footer_;
};

// ---- Page viewer -------------------------------------------------------------------

// The current page over a grey desk, moved by the model's scroll position,
// with scroll bars over its right and bottom edges.
class TPageArea : public QWidget {
public:
  explicit TPageArea(QWidget* parent) : QWidget(parent) {
    setObjectName("PageArea");
    setFocusPolicy(Qt::StrongFocus);
    vertical = new QScrollBar(Qt::Vertical, this);
    horizontal = new QScrollBar(Qt::Horizontal, this);
  }
  // The page already scaled to the desktop, or null when there is nothing to show.
  QPixmap Page;
  // The model's scroll position in scaled pixels, as SyncScroll sets it.
  QPoint Scroll;
  QScrollBar* vertical;
  QScrollBar* horizontal;
  std::function<void(QWheelEvent*)> OnWheel;

  void Place() {
    int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Each bar gives up its end when the other is visible, so they do not overlap in the corner.
    // The result depends on their visibility, so that has to be set first.
    vertical->setGeometry(width() - extent, 0, extent, height() - (horizontal->isVisible() ? extent : 0));
    horizontal->setGeometry(0, height() - extent, width() - (vertical->isVisible() ? extent : 0), extent);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(128, 128, 128));
    if (Page.isNull()) return;
    QSize size = Page.size() / Page.devicePixelRatio();
    // Each direction is decided by itself: a page of 600 in an area of 800 is centred at 100,
    // while one of 1000 scrolled by 50 is drawn at -50.
    int x = size.width() < width() ? (width() - size.width()) / 2 : -Scroll.x();
    int y = size.height() < height() ? (height() - size.height()) / 2 : -Scroll.y();
    painter.drawPixmap(x, y, Page);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    Place();
  }
  void wheelEvent(QWheelEvent* event) override {
    if (OnWheel) OnWheel(event);
    // Stops the wheel from also scrolling a parent widget.
    event->accept();
  }
};

// Ties the page area to the viewer's model. Scroll bars and wheel become gestures on the viewer,
// and the viewer's changes come back through Sync, which either renders the page again or just
// moves it.
class TPageViewerPeer : public TPeer {
public:
  TPageViewerPeer(TDesktop& desktop, ui::TCustomPageViewer& viewer, QWidget* parent)
      : TPeer(desktop, viewer, new TPageArea(parent)), viewer_(viewer) {
    TPageArea* area = Area();
    auto scrolled = [this](bool verticalBar, int value) {
      // SyncScroll sets the bars from the model; without this test those changes would be sent
      // back as if a person had scrolled.
      if (desktop_.Syncing()) return;
      int now = verticalBar ? viewer_.ScrollY() : viewer_.ScrollX();
      // Turns the bar's movement into the model's units. At scale 1.5 a model position of 100 is
      // 150 on the bar, so a value of 180 gives 30 / 1.5 = 20.
      int delta = static_cast<int>(std::lround((value - desktop_.Scaled(now)) / desktop_.Scale()));
      // Movements that round to less than one unit start no gesture.
      if (delta == 0) return;
      ui::TCustomPageViewer* v = &viewer_;
      desktop_.Gesture([v, verticalBar, delta] { verticalBar ? v->ScrollBy(0, delta) : v->ScrollBy(delta, 0); });
    };
    QObject::connect(area->vertical, &QScrollBar::valueChanged, &guard_, [scrolled](int v) { scrolled(true, v); });
    QObject::connect(area->horizontal, &QScrollBar::valueChanged, &guard_, [scrolled](int v) { scrolled(false, v); });
    area->OnWheel = [this](QWheelEvent* event) { Wheel(event); };
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    // These change the picture itself, so the page is drawn again. A scroll alone moves the pixmap
    // already there and avoids that work.
    if (Is(property, "AbsolutePageNo") || Is(property, "PageCount") || Is(property, "Zoom") ||
        Is(property, "Report") || Is(property, "Size"))
      Render();
    else if (property == "Scroll")
      SyncScroll();
  }
  // The model's viewport is the control's size: it follows the widget's,
  // as an aligned control's bounds follow its parent.
  void Resized() override {
    QSize size = widget_->size();
    // Widget pixels go back to model units: 900 pixels at scale 1.5 are 600.
    int width = static_cast<int>(std::lround(size.width() / desktop_.Scale()));
    int height = static_cast<int>(std::lround(size.height() / desktop_.Scale()));
    // Empty and unchanged sizes are not passed on, so the model is not told of a resize that did
    // not happen.
    if (width > 0 && height > 0 && (width != viewer_.Width() || height != viewer_.Height()))
      viewer_.SetBounds(viewer_.Left(), viewer_.Top(), width, height);
    LayoutChildren();
  }

private:
  TPageArea* Area() const { return static_cast<TPageArea*>(widget_.data()); }
  void Render() {
    TPageArea* area = Area();
    // Stays empty if rendering throws, which leads to a null pixmap below and clears the page
    // shown before.
    std::string png;
    try {
      png = viewer_.CurrentPagePng();
    } catch (const std::exception& e) {
      // A page that cannot be drawn leaves the desk empty; the reason is
      // reported as for a refused gesture.
      std::fprintf(stderr, "zepra desktop: %s\n", e.what());
    }
    QPixmap page;
    if (!png.empty()) page.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<uint>(png.size()));
    if (!page.isNull() && desktop_.Scale() != 1.0)
      page = page.scaled(page.size() * desktop_.Scale(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    area->Page = page;
    area->setProperty("pageNo", viewer_.AbsolutePageNo());
    area->setProperty("pageSize", page.size());
    // Last, because the scroll ranges are computed from the new page's size.
    SyncScroll();
  }
  void SyncScroll() {
    TPageArea* area = Area();
    // Covers the whole method, so the valueChanged signals caused by the calls below are
    // recognised as coming from the model.
    TDesktop::TSyncScope scope(desktop_);
    QSize page = area->Page.size();
    // The part of the page that does not fit. A page of 1500 pixels with a viewer height of 900
    // scaled pixels can scroll by 600; a page that fits gives 0 and hides the bar.
    int maxY = std::max(0, page.height() - desktop_.Scaled(viewer_.Height()));
    int maxX = std::max(0, page.width() - desktop_.Scaled(viewer_.Width()));
    area->Scroll = QPoint(desktop_.Scaled(viewer_.ScrollX()), desktop_.Scaled(viewer_.ScrollY()));
    area->vertical->setVisible(maxY > 0);
    area->horizontal->setVisible(maxX > 0);
    // The range goes before the value, because a scroll bar limits its value to the range it has
    // at that moment.
    area->vertical->setRange(0, maxY);
    area->vertical->setPageStep(std::max(1, area->height()));
    area->vertical->setSingleStep(desktop_.Scaled(16));
    area->vertical->setValue(area->Scroll.y());
    area->horizontal->setRange(0, maxX);
    area->horizontal->setPageStep(std::max(1, area->width()));
    area->horizontal->setSingleStep(desktop_.Scaled(16));
    area->horizontal->setValue(area->Scroll.x());
    // Follows the visibility changes, on which the length of each bar depends.
    area->Place();
    area->update();
  }
  // The wheel scrolls the page; past its end it turns to the next page
  // (at its top), before its start to the previous one (at its bottom).
  void Wheel(QWheelEvent* event) {
    // One notch of a common wheel is 120, positive when turned away from the person. Smaller
    // movements divide to 0 and are ignored. One notch towards the person gives -1, which scrolls
    // the page down by 48 units.
    int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    ui::TCustomPageViewer* v = &viewer_;
    int page = v->AbsolutePageNo();
    bool atTop = v->ScrollY() == 0;
    // A hidden bar means the whole page fits, which counts as being at its end. isHidden tells
    // whether the bar itself was hidden, whatever the state of its parents.
    bool atBottom = Area()->vertical->isHidden() || Area()->vertical->value() >= Area()->vertical->maximum();
    // Turning needs a page to turn to: at the end of the last page, or the start of the first, the
    // wheel falls through to the ordinary scroll.
    if (steps < 0 && atBottom && page < v->PageCount())
      desktop_.Gesture([v, page] {
        v->GotoPage(page + 1);
        // Scrolling is relative, so subtracting the current position brings the new page to its
        // top.
        v->ScrollBy(0, -v->ScrollY());
      });
    else if (steps > 0 && atTop && page > 1)
      desktop_.Gesture([v, page] {
        v->GotoPage(page - 1);
        // 1 << 20 is 1048576 units, far more than a page's height, so the scroll goes as far down
        // as ScrollBy lets it.
        v->ScrollBy(0, 1 << 20);
      });
    else
      desktop_.Gesture([v, steps] { v->ScrollBy(0, -steps * 3 * 16); });
  }
  ui::TCustomPageViewer& viewer_;
};

}  // namespace

// Derived classes are matched too, since the casts test the control's real type. A control that is
// neither a grid nor a page viewer gives nullptr, so the caller must check the result.
std::unique_ptr<TPeer> MakeGridPeer(TDesktop& desktop, ui::TControl& control, QWidget* parent) {
  if (auto* grid = dynamic_cast<ui::TcxGrid*>(&control)) return std::make_unique<TcxGridPeer>(desktop, *grid, parent);
  if (auto* viewer = dynamic_cast<ui::TCustomPageViewer*>(&control))
    return std::make_unique<TPageViewerPeer>(desktop, *viewer, parent);
  return nullptr;
}

}  // namespace desktop
