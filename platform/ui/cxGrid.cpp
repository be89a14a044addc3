// The grid control, its levels and views, columns and bands, the data
// controller with its row order, filter and summaries, in-place editing
// and the person's gestures on grids.
#include "platform/ui/cxGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "platform/ui/cxLibrary.h"

namespace ui {

namespace {

// Null and Empty both count as no value here. An empty string does not, so a caller that wants it
// treated as blank has to test for it too, as TcxDataFilter::Matches does.
bool Blank(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty(); }

// Width of a text in the grid's font, an estimate for the headless model:
// an average character of the font's size.
int TextWidth(const std::string& text, const TFont& font) {
    // Adding 4 before the integer division rounds 7/8 of the font size to the nearest pixel, and
    // bold adds one more. Size 8 gives (56 + 4) / 8 = 7 per character, or 8 in bold, so a text of
    // five characters measures 35 or 40.
    int perChar = (font.Size() * 7 + 4) / 8 + ((font.Style() & fsBold) ? 1 : 0);
    return rtl::Length(text) * perChar;
}

// Order of two values: Null first, texts without regard to case, other
// values by the variant rules (texts against numbers as texts).
int CompareValues(const rtl::Variant& a, const rtl::Variant& b) {
    bool na = Blank(a), nb = Blank(b);
    // Two blanks compare equal, so the stable sort in EnsureRows leaves them in record order, or
    // passes them on to the next sort key.
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    if (a.IsStr() || b.IsStr()) {
        // Numbers are tried only when exactly one side is a text: "10" against 9 parses on both
        // sides and gives 10 > 9. Two texts skip this step, so "10" against "9" is compared as
        // texts and comes first.
        if (!(a.IsStr() && b.IsStr())) {
            double x = 0, y = 0;
            if (rtl::TryStrToFloat(rtl::VarToStr(a), x) && rtl::TryStrToFloat(rtl::VarToStr(b), y))
                return x < y ? -1 : (x > y ? 1 : 0);
        }
        return rtl::AnsiCompareText(rtl::VarToStr(a), rtl::VarToStr(b));
    }
    try {
        // A relation that is neither less, greater nor equal leaves the switch and is settled by
        // the texts below, so the caller still gets an order.
        switch (rtl::VarCompareValue(a, b)) {
        case rtl::TVariantRelationship::vrLessThan: return -1;
        case rtl::TVariantRelationship::vrGreaterThan: return 1;
        case rtl::TVariantRelationship::vrEqual: return 0;
        default: break;
        }
    } catch (const rtl::Exception&) {
        // Values of kinds that do not compare: by their texts below.
    }
    return rtl::AnsiCompareText(rtl::VarToStr(a), rtl::VarToStr(b));
}

// SQL-like pattern: % any text, _ one character.
bool LikeMatch(const std::u16string& text, const std::u16string& pattern) {
    // The last % seen is kept in star, and mark is the place in the text where its match currently
    // ends. After a mismatch the % takes one more character and matching resumes behind it. For
    // "ABCBD" against "A%BD", the first B fits but C does not fit D, so mark moves from 1 to 2 and
    // then 3, where "BD" fits.
    size_t t = 0, p = 0, star = std::u16string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            star = p++;
            mark = t;
        } else if (star != std::u16string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%') ++p;
    // The text is used up at this point. Trailing % signs may stand for nothing and were skipped,
    // so anything still left in the pattern means there is no match.
    return p == pattern.size();
}

// Kinds without a case of their own are read as texts, the same type that a column without a field
// gets in ValueType.
TcxValueType TypeOfKind(TFieldKind kind) {
    switch (kind) {
    case TFieldKind::fkInteger: return TcxValueType::Integer;
    case TFieldKind::fkFloat: return TcxValueType::Float;
    case TFieldKind::fkCurrency: return TcxValueType::Currency;
    case TFieldKind::fkBoolean: return TcxValueType::Boolean;
    case TFieldKind::fkDate:
    case TFieldKind::fkTime:
    case TFieldKind::fkDateTime: return TcxValueType::DateTime;
    default: return TcxValueType::String;
    }
}

// A value read as a column's value type; one that does not convert is Null.
rtl::Variant ConvertValue(const rtl::Variant& value, TcxValueType type) {
    // Blanks pass through unchanged, so a missing value stays missing and is not put through a
    // conversion to a number, a date or a text.
    if (Blank(value)) return value;
    try {
        switch (type) {
        case TcxValueType::String: return rtl::Variant(rtl::VarToStr(value));
        case TcxValueType::Integer: return rtl::Variant(value.AsInt64());
        case TcxValueType::Float: return rtl::Variant(value.AsFloat());
        case TcxValueType::Currency: return rtl::Variant(value.AsCurrency());
        case TcxValueType::DateTime: return rtl::Variant::FromDateTime(value.AsDateTime());
        case TcxValueType::Boolean: return rtl::Variant(value.AsBoolean());
        default: return value;
        }
    } catch (const rtl::Exception&) {
        return rtl::Null();   // the value is not of the type the column reads
    }
}

// Being noreturn lets callers such as SelectedRecords end on this call without a return statement
// of their own.
[[noreturn]] void ListError(int index) {
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

// ---- Records, cells and the canvas ---------------------------------------------------

rtl::Variant TcxCustomGridRecord::Values(int itemIndex) const {
    // A record carries two numbers: its row in the view and its record index in the data set,
    // counted from 0. Values are read by record index, which sorting and filtering do not change.
    return view_.DataController().Values(recordIndex_, itemIndex);
}

std::string TcxCustomGridRecord::DisplayTexts(int itemIndex) const {
    return view_.DataController().DisplayTexts(recordIndex_, itemIndex);
}

bool TcxCustomGridRecord::Focused() const { return view_.DataController().FocusedRecordIndex() == recordIndex_; }

// The answer comes from the view, because without an explicit selection the focused record counts
// as the selected one; see RecordSelected.
bool TcxCustomGridRecord::Selected() const { return view_.RecordSelected(recordIndex_); }

TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo(TcxCustomGridRecord& record, TcxGridColumn& column)
    : record_(record), column_(column) {}

rtl::Variant TcxGridTableDataCellViewInfo::Value() const { return record_.Values(column_.Index()); }

// DisplayText takes a row index whereas Value reads by record index. The two differ as soon as
// rows are sorted or filtered, so they must not be swapped.
std::string TcxGridTableDataCellViewInfo::Text() const { return column_.DisplayText(record_.Index()); }

// This is the selection as painted, not as kept. With HideSelection on, a selected record stops
// looking selected while the grid lacks the focus, and also when the view has no grid at all.
bool TcxGridTableDataCellViewInfo::Selected() const {
    if (!record_.Selected()) return false;
    TcxCustomGridTableView& view = record_.GridView();
    return !(view.OptionsSelection().HideSelection() && !(view.Grid() && view.Grid()->Focused()));
}

bool TcxGridTableDataCellViewInfo::Focused() const { return record_.Focused() && column_.Focused(); }

TcxRect TcxGridTableDataCellViewInfo::Bounds() const { return record_.GridView().CellBounds(record_.Index(), &column_); }

// Nothing is painted: the canvas records what a drawing handler does. CellStyle reads the filled
// mark and the gathered text back after OnCustomDrawCell.
void TcxCanvas::FillRect(const TcxRect&) { filled_ = true; }

void TcxCanvas::TextOut(int, int, const std::string& text) { drawnText_ += text; }

// ---- Column options and data binding ------------------------------------------------------

void TcxGridColumnOptions::SetEditing(bool value) {
    editing_ = value;
    column_.ColumnChanged("Options.Editing");
}

void TcxGridColumnOptions::SetFiltering(bool value) {
    filtering_ = value;
    column_.ColumnChanged("Options.Filtering");
}

void TcxGridColumnOptions::SetSorting(bool value) {
    sorting_ = value;
    column_.ColumnChanged("Options.Sorting");
}

void TcxGridColumnOptions::SetFocusing(bool value) {
    focusing_ = value;
    column_.ColumnChanged("Options.Focusing");
}

void TcxGridItemDataBinding::SetFieldName(const std::string& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    // Sorting and filtering read values through the field name, so the row order built for the old
    // field has to be dropped before the column reports its change.
    if (column_.view_) column_.view_->DataController().RowsChanged();
    column_.ColumnChanged("DataBinding.FieldName");
}

// The field is looked up afresh on each call and not stored, so it follows changes of data set.
// The result is null for a column in no view, an empty name, an inactive data set or a name the
// data set does not know.
IField* TcxGridItemDataBinding::Field() const {
    if (!column_.view_ || fieldName_.empty()) return nullptr;
    IDataSet* ds = column_.view_->DataController().DataSet();
    return ds ? ds->FindField(fieldName_) : nullptr;
}

// A type set by hand wins. Otherwise the kind of the field decides, and a column without a field
// reads as text.
TcxValueType TcxGridItemDataBinding::ValueType() const {
    if (valueType_ != TcxValueType::Default) return valueType_;
    IField* field = Field();
    return field ? TypeOfKind(field->Kind()) : TcxValueType::String;
}

void TcxGridItemDataBinding::SetValueType(TcxValueType type) {
    valueType_ = type;
    // Values are converted to the new type when they are read, which can change how rows compare
    // and which of them pass the filter, so the rows are built again.
    if (column_.view_) column_.view_->DataController().RowsChanged();
    column_.ColumnChanged("DataBinding.ValueType");
}

// ---- TcxGridColumn ----------------------------------------------------------------------

TcxGridColumn::TcxGridColumn(TComponent* AOwner) : TComponent(AOwner), binding_(*this), options_(*this) {
    // A column has edit properties from its construction on. Other methods use properties_ without
    // a null check and depend on this.
    AdoptProperties(std::make_unique<TcxTextEditProperties>());
}

TcxGridColumn::~TcxGridColumn() {
    // The view lets go of the column before its memory does. A view that is destroyed first sets
    // view_ to null, so this does not call into a dead view.
    if (view_) view_->RemoveColumn(this);
}

void TcxGridColumn::ColumnChanged(std::string_view property) {
    Changed(property);
    if (view_) view_->ViewChanged("Columns");
}

// The previous properties object is destroyed here, so pointers obtained from Properties or
// PropertiesAs before the change must not be used afterwards. The new object reports its changes
// through the hook, which holds this column and lives no longer than the object the column owns.
void TcxGridColumn::AdoptProperties(std::unique_ptr<TcxCustomEditProperties> properties) {
    properties_ = std::move(properties);
    properties_->OnPropertiesChanged = [this] { ColumnChanged("Properties"); };
    ColumnChanged("Properties");
}

void TcxGridColumn::SetPropertiesClassName(const std::string& className) {
    AdoptProperties(CreateEditProperties(className));
}

void TcxGridColumn::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    ColumnChanged("Caption");
}

void TcxGridColumn::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    // A hidden column cannot keep the focus. This runs after visible_ has changed, so handlers of
    // the focus change already see the column as hidden.
    if (!value && view_ && view_->controller_.FocusedColumn() == this) view_->controller_.SetFocusedColumn(nullptr);
    ColumnChanged("Visible");
}

// The column's own flag is enough unless it is a banded column in a view that has bands. Then it
// also needs a visible band, so a column with band index -1 disappears once the first band is
// added.
bool TcxGridColumn::ActuallyVisible() const {
    if (!visible_ || !view_) return false;
    auto* banded = dynamic_cast<const TcxGridBandedColumn*>(this);
    auto* bandedView = dynamic_cast<const TcxGridBandedTableView*>(view_);
    if (!banded || !bandedView || bandedView->Bands().Count() == 0) return true;
    TcxGridBand* band = banded->Position().Band();
    return band && band->Visible();
}

void TcxGridColumn::SetWidth(int value) {
    value = std::max(0, value);
    if (value == width_) return;
    width_ = value;
    ColumnChanged("Width");
}

// With automatic width, the visible columns share the width of the grid in proportion to their set
// widths. The set width is returned for a column that is not shown, for a view without a grid, or
// when there is nothing to share.
int TcxGridColumn::DisplayWidth() const {
    if (!view_ || !view_->OptionsView().ColumnAutoWidth() || !view_->Grid() || !ActuallyVisible()) return width_;
    auto columns = view_->VisibleColumnList();
    long total = 0, before = 0;
    for (auto* c : columns) {
        if (c == this) before = total;
        total += c->width_;
    }
    // Two pixels are kept from the grid's width, and 12 more when the indicator is shown.
    // CellBounds starts the first column at the same 12 pixels, so the two numbers must change
    // together.
    long available = view_->Grid()->Width() - 2 - (view_->OptionsView().Indicator() ? 12 : 0);
    if (total <= 0 || available <= 0) return width_;
    // Both edges are scaled and then subtracted, so rounding leaves no gap between columns and the
    // sum is exact. Three columns of 64 in 100 available pixels have edges at 0, 33, 66 and 100,
    // which gives widths of 33, 33 and 34.
    long left = before * available / total, right = (before + width_) * available / total;
    return static_cast<int>(right - left);
}

// This is the place in the view's full column list, hidden columns included. It is the item index
// that Values and DisplayTexts of the data controller take, and it is -1 for a column in no view.
int TcxGridColumn::Index() const {
    if (!view_) return -1;
    auto& list = view_->columns_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TcxGridColumn::SetIndex(int index) {
    if (!view_) return;
    auto& list = view_->columns_;
    int from = Index();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == index) return;
    // The column is removed before it is inserted, so the index means its final place. In A B C D,
    // moving A to 2 first leaves B C D and then gives B C A D.
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, this);
    ColumnChanged("Index");
}

// The visible index counts shown columns in display order, which in a banded view differs from the
// order of the column list. A hidden column gets -1.
int TcxGridColumn::VisibleIndex() const {
    if (!view_) return -1;
    auto columns = view_->VisibleColumnList();
    auto it = std::find(columns.begin(), columns.end(), this);
    return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
}

void TcxGridColumn::SetSortOrder(TcxDataSortOrder value) {
    if (value == sortOrder_) return;
    // A column gets its serial when it joins the sort, so later columns become lesser keys.
    // Changing from ascending to descending keeps the serial and with it the place among the keys.
    if (sortOrder_ == TcxDataSortOrder::soNone && view_) sortSerial_ = ++view_->sortSerial_;
    sortOrder_ = value;
    if (value == TcxDataSortOrder::soNone) sortSerial_ = 0;
    if (view_) view_->DataController().RowsChanged();
    ColumnChanged("SortOrder");
}

// The index is the number of sorted columns with a smaller serial, so 0 is the main key. Serials
// only need to rise and may have gaps.
int TcxGridColumn::SortIndex() const {
    if (sortOrder_ == TcxDataSortOrder::soNone || !view_) return -1;
    int index = 0;
    for (auto* c : view_->columns_)
        if (c != this && c->sortOrder_ != TcxDataSortOrder::soNone && c->sortSerial_ < sortSerial_) ++index;
    return index;
}

void TcxGridColumn::SetSortIndex(int index) {
    if (sortOrder_ == TcxDataSortOrder::soNone || !view_) return;
    std::vector<TcxGridColumn*> sorted;
    for (auto* c : view_->columns_)
        if (c != this && c->sortOrder_ != TcxDataSortOrder::soNone) sorted.push_back(c);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->sortSerial_ < b->sortSerial_; });
    index = std::clamp(index, 0, static_cast<int>(sorted.size()));
    sorted.insert(sorted.begin() + index, this);
    // All sorted columns get new serials in the wanted order. With serials A 1, B 2 and C 3,
    // moving C to index 0 makes the order C, A, B with serials 4, 5 and 6.
    for (auto* c : sorted) c->sortSerial_ = ++view_->sortSerial_;
    view_->DataController().RowsChanged();
    ColumnChanged("SortIndex");
}

void TcxGridColumn::SetHeaderAlignmentHorz(TAlignment value) {
    if (value == headerAlignment_) return;
    headerAlignment_ = value;
    ColumnChanged("HeaderAlignmentHorz");
}

rtl::Variant TcxGridColumn::Value(int rowIndex) const {
    if (!view_) return rtl::Null();
    // A row that does not exist gives record -1, which becomes Null here and does not raise an
    // error.
    int record = view_->DataController().RowRecordIndex(rowIndex);
    return record < 0 ? rtl::Null() : view_->DataController().Values(record, Index());
}

// The edit properties first make a text from the value and the data set's own text, then
// OnGetDisplayText may replace it. The column must be in a view, which the callers ensure. For a
// record the filter hides, rowIndex is -1.
std::string TcxGridColumn::RecordText(int recordIndex, int rowIndex) const {
    const TcxGridDataController& dc = view_->DataController();
    int item = Index();
    std::string text = properties_->DisplayText(dc.Values(recordIndex, item), dc.DisplayTexts(recordIndex, item));
    if (OnGetDisplayText && view_->EventsActive()) {
        // The record lives on the stack for the length of the handler, so a handler must not keep
        // its address.
        TcxCustomGridRecord record(*view_, rowIndex, recordIndex);
        OnGetDisplayText(const_cast<TcxGridColumn*>(this), &record, text);
    }
    return text;
}

std::string TcxGridColumn::DisplayText(int rowIndex) const {
    if (!view_) return {};
    int record = view_->DataController().RowRecordIndex(rowIndex);
    return record < 0 ? std::string() : RecordText(record, rowIndex);
}

bool TcxGridColumn::Focused() const { return view_ && view_->controller_.FocusedColumn() == this; }

void TcxGridColumn::Focus() {
    if (view_) view_->controller_.SetFocusedColumn(this);
}

// Everything must agree: an active data set, the options of view and column, the edit properties,
// the field and the data set itself. A true result also guarantees that the column has a field,
// and the ByUser methods use the field without another check on that ground.
bool TcxGridColumn::CanEdit() const {
    if (!view_) return false;
    IDataSet* ds = view_->DataController().DataSet();
    if (!ds || !view_->OptionsData().Editing() || !options_.Editing() || !options_.Focusing() ||
        properties_->ReadOnly())
        return false;
    IField* field = binding_.Field();
    if (!field || field->ReadOnly() || !ds->CanModify()) return false;
    bool allow = true;
    // The handler is asked last, when nothing else forbids editing. It runs at each call, and
    // TypeCellByUser and SetCellValue both ask, so one typed value can raise OnEditing more than
    // once.
    if (view_->EventsActive()) view_->OnEditing(view_, const_cast<TcxGridColumn*>(this), allow);
    return allow;
}

void TcxGridColumn::ApplyBestFit() {
    TFont font;
    if (view_ && view_->Grid()) font.Assign(view_->Grid()->Font());
    TFont bold;
    bold.Assign(font);
    int width = TextWidth(caption_, bold) + 8 + (sortOrder_ != TcxDataSortOrder::soNone ? 16 : 0);
    // Room beside the text is 8 pixels, with 16 more for a check box and 17 for each button. A
    // ten-character text at size 8 without either needs 70 + 8 = 78 pixels.
    int extra = 8;
    if (PropertiesAs<TcxCheckBoxProperties>()) extra += 16;
    if (auto* button = PropertiesAs<TcxButtonEditProperties>()) extra += 17 * button->ButtonCount();
    if (view_)
        for (int row = 0; row < view_->DataController().RowCount(); ++row)
            width = std::max(width, TextWidth(DisplayText(row), font) + extra);
    width = std::max(width, minWidth_);
    // The upper limit is applied after the lower one and therefore wins if they conflict: a
    // minimum of 60 with a maximum of 50 gives 50. A maximum of 0 or less means no limit.
    if (bestFitMaxWidth_ > 0) width = std::min(width, bestFitMaxWidth_);
    SetWidth(width);
}

std::vector<std::string> TcxGridColumn::FilterValues() const {
    std::vector<std::string> values;
    bool blanks = false;
    if (view_) {
        const TcxGridDataController& dc = view_->DataController();
        // The loop goes over records and not rows, so values that the current filter hides are
        // still offered and the person can switch from one to another.
        for (int record = 0; record < dc.RecordCount(); ++record) {
            std::string text = RecordText(record, dc.GetRowIndexByRecordIndex(record));
            if (text.empty())
                blanks = true;
            else
                values.push_back(text);
        }
    }
    std::sort(values.begin(), values.end(),
              [](const std::string& a, const std::string& b) { return rtl::AnsiCompareText(a, b) < 0; });
    values.erase(std::unique(values.begin(), values.end()), values.end());
    // The entry for all values comes first. The entries for blanks and non-blanks follow only if
    // some record has an empty text. FilterByUser compares the chosen text with the same resource
    // strings, so both places have to use the same ones.
    std::vector<std::string> list{cxGetResourceString(cxres::FilterBoxAllCaption)};
    if (blanks) {
        list.push_back(cxGetResourceString(cxres::FilterBoxBlanksCaption));
        list.push_back(cxGetResourceString(cxres::FilterBoxNonBlanksCaption));
    }
    list.insert(list.end(), values.begin(), values.end());
    return list;
}

// ---- Banded columns --------------------------------------------------------------------

void TcxGridBandedColumnPosition::SetBandIndex(int index) {
    if (index == bandIndex_) return;
    bandIndex_ = index;
    // A place within the old band means nothing in the new one, so it is reset to -1, which
    // ColumnOrderLess sorts behind the columns that have a place. A caller that wants to keep it
    // must save it first, as TcxGridBand::SetIndex does.
    colIndex_ = -1;
    column_.ColumnChanged("Position.BandIndex");
}

void TcxGridBandedColumnPosition::SetColIndex(int index) {
    colIndex_ = index;
    column_.ColumnChanged("Position.ColIndex");
}

void TcxGridBandedColumnPosition::SetRowIndex(int index) {
    rowIndex_ = std::max(0, index);
    column_.ColumnChanged("Position.RowIndex");
}

// A band index without a band behind it gives null and no error, so a column may hold an index
// before its band has been added.
TcxGridBand* TcxGridBandedColumnPosition::Band() const {
    auto* view = dynamic_cast<TcxGridBandedTableView*>(column_.GridView());
    if (!view || bandIndex_ < 0 || bandIndex_ >= view->Bands().Count()) return nullptr;
    return view->Bands().Items(bandIndex_);
}

// ---- Data mode, summaries and filter -------------------------------------------------------

void TcxDataModeController::SetGridMode(bool value) {
    if (value == gridMode_) return;
    gridMode_ = value;
    // Grid mode decides whether rows are ordered and filtered here or taken one to one from the
    // records, so the rows built for the other mode are dropped.
    controller_.RowsChanged();
}

TcxGridTableSummaryItem* TcxDataFooterSummaryItems::Add() {
    items_.push_back(std::make_unique<TcxGridTableSummaryItem>());
    return items_.back().get();
}

TcxGridTableSummaryItem* TcxDataFooterSummaryItems::Add(TcxGridColumn* column, TcxSummaryKind kind,
                                                        const std::string& format) {
    TcxGridTableSummaryItem* item = Add();
    item->SetColumn(column);
    item->SetKind(kind);
    item->SetFormat(format);
    return item;
}

TcxGridTableSummaryItem* TcxDataFooterSummaryItems::Items(int index) const {
    if (index < 0 || index >= Count()) ListError(index);
    return items_[static_cast<size_t>(index)].get();
}

void TcxDataFooterSummaryItems::Delete(int index) {
    // Called for its range check: a bad index raises EListError before anything is erased.
    Items(index);
    items_.erase(items_.begin() + index);
}

// Removes the summaries of a column that is leaving the view, so that no item keeps a pointer to
// it. It raises no change itself; RemoveColumn does that once it has finished.
void TcxDataFooterSummaryItems::Forget(const TcxGridColumn* column) {
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](auto& item) { return item->Column() == column; }),
                 items_.end());
}

// Summaries are computed at each call from the rows in view, so they follow the filter. An item
// reads from its column, or from its field name if it has no column in this view. A bad index
// raises EListError.
rtl::Variant TcxDataSummary::FooterSummaryValues(int index) const {
    const TcxGridTableSummaryItem* item = footer_.Items(index);
    const TcxGridDataController& dc = controller_;
    IDataSet* ds = dc.DataSet();
    TcxGridColumn* column = item->Column();
    if (column && column->GridView() != &dc.GridView()) column = nullptr;
    auto valueOf = [&](int record) -> rtl::Variant {
        if (column) return dc.Values(record, column->Index());
        // Record numbers in the data set start at 1 and record indexes here at 0, hence the added
        // one.
        if (ds && !item->FieldName().empty() && ds->FindField(item->FieldName()))
            return ds->ValueAt(record + 1, item->FieldName());
        return rtl::Null();
    };
    int rows = dc.RowCount();
    switch (item->Kind()) {
    case TcxSummaryKind::skCount: {
        int count = 0;
        // Without soNullIgnore every row counts and no value is read. With it, rows whose value is
        // blank are left out.
        for (int row = 0; row < rows; ++row)
            if (!(options_ & soNullIgnore) || !Blank(valueOf(dc.RowRecordIndex(row)))) ++count;
        return rtl::Variant(count);
    }
    case TcxSummaryKind::skSum:
    case TcxSummaryKind::skAverage: {
        double sum = 0;
        int count = 0;
        for (int row = 0; row < rows; ++row) {
            // Blank values enter neither the sum nor the count, so 10, Null and 20 average to 15
            // and not 10. The count rises only after AsFloat has succeeded, so a value that does
            // not convert leaves both untouched.
            rtl::Variant v = valueOf(dc.RowRecordIndex(row));
            if (Blank(v)) continue;
            try {
                sum += v.AsFloat();
                ++count;
            } catch (const rtl::Exception&) {
                // A value that is no number does not count.
            }
        }
        // With no number to add, the result is Null and not 0, which also avoids dividing by zero
        // for the average. FooterSummaryTexts shows it as an empty text.
        if (count == 0) return rtl::Null();
        return rtl::Variant(item->Kind() == TcxSummaryKind::skSum ? sum : sum / count);
    }
    case TcxSummaryKind::skMin:
    case TcxSummaryKind::skMax: {
        rtl::Variant best = rtl::Null();
        for (int row = 0; row < rows; ++row) {
            rtl::Variant v = valueOf(dc.RowRecordIndex(row));
            if (Blank(v)) continue;
            // The first value that is not blank becomes the best one without a comparison; the 0
            // is just a filler for that case. CompareValues puts Null before everything, so a Null
            // left in would win each minimum.
            int order = Blank(best) ? 0 : CompareValues(v, best);
            if (Blank(best) || (item->Kind() == TcxSummaryKind::skMin ? order < 0 : order > 0)) best = v;
        }
        return best;
    }
    default: return rtl::Null();
    }
}

std::string TcxDataSummary::FooterSummaryTexts(int index) const {
    rtl::Variant value = FooterSummaryValues(index);
    if (Blank(value)) return {};
    const std::string& format = footer_.Items(index)->Format();
    // Dates are handled before numbers because their format is a date format, while the numeric
    // branch passes the same property to FormatFloat.
    if (value.VarType() == rtl::varDate) {
        rtl::TDateTime date = value.AsDateTime();
        return format.empty() ? rtl::DateToStr(date) : rtl::FormatDateTime(format, date);
    }
    if (value.IsNumeric()) {
        if (!format.empty()) return rtl::FormatFloat(format, value.AsFloat());
        return value.IsFloat() ? rtl::FloatToStr(value.AsFloat()) : rtl::VarToStr(value);
    }
    return rtl::VarToStr(value);
}

void TcxDataFilter::Changed() {
    // The rows are marked as out of date first, so a handler of OnChanged already sees the rows as
    // the new filter leaves them.
    controller_.RowsChanged();
    if (controller_.GridView().EventsActive()) OnChanged(&controller_.GridView());
}

void TcxDataFilter::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    Changed();
}

void TcxDataFilter::AddItem(TcxGridColumn* column, TcxFilterOperator op, const rtl::Variant& value,
                            const std::string& displayValue) {
    // Adding an item does not switch the filter on. Until SetActive(true) is called, Matches
    // passes every record.
    items_.push_back({column, op, value, displayValue.empty() ? rtl::VarToStr(value) : displayValue});
    Changed();
}

void TcxDataFilter::RemoveItems(const TcxGridColumn* column) {
    auto end = std::remove_if(items_.begin(), items_.end(), [&](auto& item) { return item.ItemLink == column; });
    // Without an item for this column nothing has changed, so neither the rows are rebuilt nor
    // OnChanged raised.
    if (end == items_.end()) return;
    items_.erase(end, items_.end());
    Changed();
}

void TcxDataFilter::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

const TcxFilterCriteriaItem& TcxDataFilter::Items(int index) const {
    if (index < 0 || index >= Count()) ListError(index);
    return items_[static_cast<size_t>(index)];
}

// A record passes when each item that applies accepts it; the first that refuses ends the check.
// Items whose column is missing or belongs to another view are passed over.
bool TcxDataFilter::Matches(int recordIndex) const {
    if (!active_) return true;
    for (const auto& item : items_) {
        TcxGridColumn* column = item.ItemLink;
        if (!column || column->GridView() != &controller_.GridView()) continue;
        rtl::Variant v = controller_.Values(recordIndex, column->Index());
        // An empty string counts as blank here, matching the filter list, which offers the blanks
        // entry for empty texts.
        bool blank = Blank(v) || (v.IsStr() && v.AsString().empty());
        bool ok = false;
        switch (item.Operator) {
        case TcxFilterOperator::foBlanks: ok = blank; break;
        case TcxFilterOperator::foNonBlanks: ok = !blank; break;
        case TcxFilterOperator::foEqual:
        case TcxFilterOperator::foNotEqual: {
            // A filter value of Null means blank, so an empty string equals it. A blank cell does
            // not equal any real value and therefore passes foNotEqual: a blank against 5 gives
            // equal = false, and ok = (false == false) = true.
            bool equal = Blank(item.Value) ? blank : !blank && CompareValues(v, item.Value) == 0;
            ok = (item.Operator == TcxFilterOperator::foEqual) == equal;
            break;
        }
        case TcxFilterOperator::foLike:
        case TcxFilterOperator::foNotLike: {
            // Both sides are put in upper case first, which makes the pattern match without regard
            // to case.
            bool like = LikeMatch(rtl::Utf8ToUtf16(rtl::AnsiUpperCase(rtl::VarToStr(v))),
                                  rtl::Utf8ToUtf16(rtl::AnsiUpperCase(rtl::VarToStr(item.Value))));
            ok = (item.Operator == TcxFilterOperator::foLike) == like;
            break;
        }
        default: {
            // A blank has no place in an order, so it fails all four comparisons, even though
            // CompareValues would put it below every number.
            if (blank) break;
            int order = CompareValues(v, item.Value);
            switch (item.Operator) {
            case TcxFilterOperator::foLess: ok = order < 0; break;
            case TcxFilterOperator::foLessEqual: ok = order <= 0; break;
            case TcxFilterOperator::foGreater: ok = order > 0; break;
            default: ok = order >= 0; break;
            }
        }
        }
        if (!ok) return false;
    }
    return true;
}

// ---- TcxGridDataController ---------------------------------------------------------------

TcxGridDataController::TcxGridDataController(TcxCustomGridTableView& view)
    : view_(view), link_(*this), mode_(*this), summary_(*this), filter_(*this) {}

// Defaulted here in the source file, where the types of its members are complete.
TcxGridDataController::~TcxGridDataController() = default;

void TcxGridDataController::SetDataSource(TDataSourceBase* source) {
    link_.SetDataSource(source);
    view_.ViewChanged("DataController.DataSource");
}

// An inactive link counts as no data set at all, so the other methods need just one null check for
// both cases.
IDataSet* TcxGridDataController::DataSet() const { return link_.Active() ? link_.DataSet() : nullptr; }

int TcxGridDataController::RecordCount() const {
    IDataSet* ds = DataSet();
    return ds ? ds->RecordCount() : 0;
}

// Builds the row order on first use after a change: records that pass the filter, sorted by the
// sorted columns, then the appended record if there is one. RowsChanged clears rowsValid_, so
// changes cost nothing until rows are asked for again.
void TcxGridDataController::EnsureRows() const {
    if (rowsValid_) return;
    rows_.clear();
    if (mode_.GridMode()) {
        // Row i is record i: the rows are read as they are shown, and their
        // number is counted when it is asked for (RowCount).
        gridRows_ = -1;
        rowsValid_ = true;
        return;
    }
    int count = RecordCount();
    rows_.reserve(static_cast<size_t>(count) + 1);
    bool local = !mode_.GridMode();
    for (int record = 0; record < count; ++record)
        if (!local || filter_.Matches(record)) rows_.push_back(record);
    std::vector<TcxGridColumn*> sorted;
    if (local)
        for (auto* c : view_.columns_)
            if (c->SortOrder() != TcxDataSortOrder::soNone) sorted.push_back(c);
    if (!sorted.empty()) {
        // The smallest serial is the main key. Later keys decide only where the earlier ones are
        // equal.
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->sortSerial_ < b->sortSerial_; });
        // Keys read once per record.
        std::vector<std::vector<rtl::Variant>> keys(static_cast<size_t>(count));
        // Keys are stored by record index and not by place in rows_, because the comparison below
        // receives record indexes and rows_ is being rearranged meanwhile. Records that were
        // filtered out keep an empty list.
        for (int record : rows_)
            for (auto* c : sorted) keys[static_cast<size_t>(record)].push_back(Values(record, c->Index()));
        // The sort is stable, so rows that are equal in every key stay in record order. Descending
        // reverses the test for one key and does not turn the whole list round.
        std::stable_sort(rows_.begin(), rows_.end(), [&](int a, int b) {
            for (size_t k = 0; k < sorted.size(); ++k) {
                int order = CompareValues(keys[static_cast<size_t>(a)][k], keys[static_cast<size_t>(b)][k]);
                if (order != 0) return sorted[k]->SortOrder() == TcxDataSortOrder::soAscending ? order < 0 : order > 0;
            }
            return false;
        });
    }
    // The row being appended stands last, whatever the order, where it is typed.
    if (int appended = AppendedRecordIndex(); appended >= 0) rows_.push_back(appended);
    rowsValid_ = true;
}

// A new record that the data set does not yet hold among its records has the index that follows
// from its record number: with ten records held and number 11, the result is 10. In other states,
// or when the record number is already held, the result is -1.
int TcxGridDataController::AppendedRecordIndex() const {
    IDataSet* ds = DataSet();
    if (!ds || ds->State() != TDataSetState::dsInsert) return -1;
    const int recNo = ds->HeldRecNo();
    return recNo >= 1 && !ds->HasHeldRecord(recNo) ? recNo - 1 : -1;
}

// Record indexes start at 0 and the data set's numbers at 1. The appended record counts as present
// although the data set does not hold it yet, so its cells can be read while it is typed.
bool TcxGridDataController::HasRecord(int recordIndex) const {
    IDataSet* ds = DataSet();
    return ds && recordIndex >= 0 && (ds->HasHeldRecord(recordIndex + 1) || recordIndex == AppendedRecordIndex());
}

int TcxGridDataController::RowCount() const {
    EnsureRows();
    if (!mode_.GridMode()) return static_cast<int>(rows_.size());
    // A count of -1 means not counted yet. Counting waits until the number is really needed and is
    // then kept until RowsChanged.
    if (gridRows_ < 0) {
        IDataSet* ds = DataSet();
        gridRows_ = ds ? ds->CountRecords() : 0;
        if (AppendedRecordIndex() >= 0) ++gridRows_;
    }
    return gridRows_;
}

int TcxGridDataController::RowRecordIndex(int rowIndex) const {
    EnsureRows();
    // In grid mode rows and records have the same index. Asking for the single record avoids
    // counting them all.
    if (mode_.GridMode()) return HasRecord(rowIndex) ? rowIndex : -1;
    return rowIndex >= 0 && rowIndex < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(rowIndex)] : -1;
}

// The search is linear in the number of rows. A record that the filter hides gives -1, and
// FilterByUser relies on this to notice that the focused row has gone.
int TcxGridDataController::GetRowIndexByRecordIndex(int recordIndex) const {
    if (recordIndex < 0) return -1;
    EnsureRows();
    if (mode_.GridMode()) return HasRecord(recordIndex) ? recordIndex : -1;
    auto it = std::find(rows_.begin(), rows_.end(), recordIndex);
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

// The focus is not kept here: it is the data set's current record, counted from 0. An appended
// record comes first, and an empty data set gives -1.
int TcxGridDataController::FocusedRecordIndex() const {
    IDataSet* ds = DataSet();
    if (int appended = AppendedRecordIndex(); appended >= 0) return appended;
    if (!ds || ds->HeldRecNo() < 1 || !ds->HasHeldRecord(1)) return -1;
    return ds->HeldRecNo() - 1;
}

void TcxGridDataController::SetFocusedRecordIndex(int recordIndex) {
    IDataSet* ds = DataSet();
    // Moving to the record already focused is left out, so it does not reach the data set.
    // Negative indexes and records that are not held are ignored.
    if (!ds || recordIndex < 0 || !ds->HasHeldRecord(recordIndex + 1) || recordIndex == FocusedRecordIndex()) return;
    ds->SetHeldRecNo(recordIndex + 1);
}

int TcxGridDataController::FocusedRowIndex() const { return GetRowIndexByRecordIndex(FocusedRecordIndex()); }

void TcxGridDataController::SetFocusedRowIndex(int rowIndex) {
    // A row that does not exist gives -1 and leaves the focus where it is. GoToNext on the last
    // row and GoToLast on an empty view depend on that.
    int record = RowRecordIndex(rowIndex);
    if (record >= 0) SetFocusedRecordIndex(record);
}

rtl::Variant TcxGridDataController::RawValue(int recordIndex, const TcxGridColumn& column) const {
    IDataSet* ds = DataSet();
    const std::string& name = column.DataBinding().FieldName();
    // HasRecord is false without a data set, so testing it before FindField keeps the null pointer
    // from being used.
    if (name.empty() || !HasRecord(recordIndex) || !ds->FindField(name)) return rtl::Null();
    return ds->HeldValueAt(recordIndex + 1, name);
}

rtl::Variant TcxGridDataController::Values(int recordIndex, int itemIndex) const {
    // Columns checks the index, so an item index out of range raises EListError, whereas a missing
    // record or field reads as Null.
    const TcxGridColumn& column = *view_.Columns(itemIndex);
    rtl::Variant value = RawValue(recordIndex, column);
    if (column.DataBinding().ValueTypeAssigned()) value = ConvertValue(value, column.DataBinding().ValueType());
    return value;
}

std::string TcxGridDataController::DisplayTexts(int recordIndex, int itemIndex) const {
    const TcxGridColumn& column = *view_.Columns(itemIndex);
    // With an assigned type the text must come from the converted value, since the data set's
    // display text belongs to the type of the field. Otherwise the data set supplies the text.
    if (column.DataBinding().ValueTypeAssigned()) return rtl::VarToStr(Values(recordIndex, itemIndex));
    IDataSet* ds = DataSet();
    const std::string& name = column.DataBinding().FieldName();
    if (name.empty() || !HasRecord(recordIndex) || !ds->FindField(name)) return {};
    return ds->HeldDisplayTextAt(recordIndex + 1, name);
}

void TcxGridDataController::SetEditValue(int itemIndex, const rtl::Variant& value) {
    TcxGridColumn& column = *view_.Columns(itemIndex);
    IField* field = column.DataBinding().Field();
    // The field is checked before Edit, so a wrong field name does not leave the data set in edit
    // state.
    if (!field) throw rtl::EDatabaseError("Field '" + column.DataBinding().FieldName() + "' not found");
    Edit();
    field->SetValue(value);
}

bool TcxGridDataController::IsEditing() const { return link_.Editing(); }

void TcxGridDataController::Edit() {
    IDataSet* ds = DataSet();
    // A data set that is already editing or inserting stays as it is; Edit is called from browse
    // state alone.
    if (ds && ds->State() == TDataSetState::dsBrowse) ds->Edit();
}

void TcxGridDataController::Post() {
    if (IsEditing()) DataSet()->Post();
}

void TcxGridDataController::Cancel() {
    if (IsEditing()) DataSet()->Cancel();
}

void TcxGridDataController::Insert() {
    if (IDataSet* ds = DataSet()) ds->Insert();
}

void TcxGridDataController::Append() {
    if (IDataSet* ds = DataSet()) ds->Append();
}

void TcxGridDataController::DeleteFocused() {
    IDataSet* ds = DataSet();
    // The test for a first record keeps Delete from being called on an empty data set.
    if (ds && ds->HasRecord(1)) ds->Delete();
}

void TcxGridDataController::GotoFirst() {
    if (IDataSet* ds = DataSet()) ds->First();
}

void TcxGridDataController::GotoPrev() {
    if (IDataSet* ds = DataSet()) ds->Prior();
}

void TcxGridDataController::GotoNext() {
    if (IDataSet* ds = DataSet()) ds->Next();
}

void TcxGridDataController::GotoLast() {
    if (IDataSet* ds = DataSet()) ds->Last();
}

bool TcxGridDataController::IsBOF() const {
    IDataSet* ds = DataSet();
    return !ds || ds->Bof();
}

bool TcxGridDataController::IsEOF() const {
    IDataSet* ds = DataSet();
    return !ds || ds->Eof();
}

// Calls nest, and each needs its EndUpdate, also when an exception passes. While locked,
// RowsChanged still marks the rows as out of date, so reads inside the lock see current rows; only
// the message to the view waits.
void TcxGridDataController::BeginUpdate() { ++lockCount_; }

void TcxGridDataController::EndUpdate() {
    // An EndUpdate without a BeginUpdate is ignored. An inner one just lowers the count.
    if (lockCount_ == 0 || --lockCount_ > 0) return;
    if (pendingChange_) {
        pendingChange_ = false;
        view_.ViewChanged("Rows");
    }
    // DataChanged leaves out this check while locked, so a focus that moved in the meantime is
    // caught up here. It does nothing if the focused record is the same.
    view_.FocusedRecordMoved();
}

void TcxGridDataController::ClearSorting() {
    // Each SetSortOrder calls RowsChanged; the lock turns those calls into a single message to the
    // view.
    BeginUpdate();
    for (auto* c : view_.columns_) c->SetSortOrder(TcxDataSortOrder::soNone);
    EndUpdate();
}

void TcxGridDataController::RowsChanged() {
    rowsValid_ = false;
    // Records handed out by TcxGridViewData are destroyed here because their row numbers may no
    // longer hold. A pointer from Records or FocusedRecord must not be kept across a change of
    // rows.
    view_.viewData_.cache_.clear();
    if (lockCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    view_.ViewChanged("Rows");
}

void TcxGridDataController::DataChanged(bool rows) {
    if (rows)
        RowsChanged();
    else if (lockCount_ == 0)
        view_.ViewChanged("Rows");
    // A change of data may come with another current record, so the focus is compared after the
    // view has been told about the rows.
    if (lockCount_ == 0) view_.FocusedRecordMoved();
}

void TcxGridDataController::EditingChanged() { view_.ViewChanged("Editing"); }

// ---- Options and styles of a view -------------------------------------------------------

void TcxViewOptions::Set(bool& field, bool value, const char* name) {
    if (field == value) return;
    field = value;
    view_.ViewChanged(name);
}

std::string TcxGridTableOptionsView::NoDataToDisplayInfoText() const {
    return noDataText_.empty() ? cxGetResourceString(cxres::NoDataInfoText) : noDataText_;
}

TcxGridTableViewStyles::TcxGridTableViewStyles(TcxCustomGridTableView& view) : TcxTableViewStyles(view), view_(view) {}

void TcxGridTableViewStyles::SetStyleSheet(TcxGridTableViewStyleSheet* sheet) {
    sheet_ = sheet;
    // The view asks to be told when the sheet is destroyed; its Notification then calls Forget,
    // which clears the pointer.
    if (sheet) view_.FreeNotification(sheet);
    view_.ViewChanged("Styles.StyleSheet");
}

// A style set on the view itself wins over the one in the sheet. Null means neither has one, and
// CellStyle then uses the system colours.
TcxStyle* TcxGridTableViewStyles::Effective(TcxTableStyleSlot slot) const {
    if (TcxStyle* own = Get(slot)) return own;
    return sheet_ ? sheet_->Styles().Get(slot) : nullptr;
}

void TcxGridTableViewStyles::Forget(const TComponent* component) {
    TcxTableViewStyles::Forget(component);
    if (sheet_ == component) sheet_ = nullptr;
}

// ---- Controller and view data ----------------------------------------------------------------

int TcxGridTableController::FocusedRowIndex() const { return view_.DataController().FocusedRowIndex(); }

void TcxGridTableController::SetFocusedRowIndex(int rowIndex) { view_.DataController().SetFocusedRowIndex(rowIndex); }

TcxCustomGridRecord* TcxGridTableController::FocusedRecord() const {
    int row = FocusedRowIndex();
    return row < 0 ? nullptr : view_.ViewData().Records(row);
}

void TcxGridTableController::SetFocusedColumn(TcxGridColumn* column) {
    // A column of another view is refused, so focusedColumn_ is either null or a column of this
    // view. Null is accepted and takes the focus away.
    if (column == focusedColumn_ || (column && column->GridView() != &view_)) return;
    TcxGridColumn* previous = focusedColumn_;
    focusedColumn_ = column;
    view_.ViewChanged("FocusedColumn");
    if (view_.EventsActive()) view_.OnFocusedItemChanged(&view_, previous, column);
}

int TcxGridTableController::FocusedColumnIndex() const { return focusedColumn_ ? focusedColumn_->VisibleIndex() : -1; }

void TcxGridTableController::SetFocusedColumnIndex(int visibleIndex) {
    auto columns = view_.VisibleColumnList();
    if (visibleIndex >= 0 && visibleIndex < static_cast<int>(columns.size()))
        SetFocusedColumn(columns[static_cast<size_t>(visibleIndex)]);
}

void TcxGridTableController::FocusFirstEditableCell() {
    if (TcxGrid* grid = view_.Grid(); grid && grid->CanFocus()) grid->SetFocus();
    // CanEdit raises OnEditing for each column tried, so handlers take part in the choice. If no
    // column can be edited, the focused column stays.
    for (TcxGridColumn* column : view_.VisibleColumnList())
        if (column->CanEdit()) {
            SetFocusedColumn(column);
            return;
        }
}

// Selected records that the filter hides are not counted, since the loop goes over the rows in
// view.
int TcxGridTableController::SelectedRecordCount() const {
    int count = 0;
    for (int row = 0; row < view_.DataController().RowCount(); ++row)
        if (view_.RecordSelected(view_.DataController().RowRecordIndex(row))) ++count;
    return count;
}

TcxCustomGridRecord* TcxGridTableController::SelectedRecords(int index) const {
    int seen = 0;
    for (int row = 0; row < view_.DataController().RowCount(); ++row)
        if (view_.RecordSelected(view_.DataController().RowRecordIndex(row)) && seen++ == index)
            return view_.ViewData().Records(row);
    ListError(index);
}

void TcxGridTableController::ClearSelection() {
    // The list has three meanings: empty lets the focused record count as selected, a single -1
    // means nothing is selected, and otherwise it holds record indexes. The -1 matches no record
    // because RecordSelected refuses negative indexes.
    selected_.assign(1, -1);   // an explicit, empty selection
    view_.ViewChanged("Selection");
}

void TcxGridTableController::SelectAll() {
    if (!view_.OptionsSelection().MultiSelect()) return;
    selected_.clear();
    for (int row = 0; row < view_.DataController().RowCount(); ++row)
        selected_.push_back(view_.DataController().RowRecordIndex(row));
    view_.ViewChanged("Selection");
}

void TcxGridTableController::GoToFirst() { view_.DataController().SetFocusedRowIndex(0); }
void TcxGridTableController::GoToLast() { view_.DataController().SetFocusedRowIndex(view_.DataController().RowCount() - 1); }
void TcxGridTableController::GoToNext() { view_.DataController().SetFocusedRowIndex(FocusedRowIndex() + 1); }
void TcxGridTableController::GoToPrev() {
    // The test keeps row 0 from asking for row -1 and also covers a view without a focused row.
    if (FocusedRowIndex() > 0) view_.DataController().SetFocusedRowIndex(FocusedRowIndex() - 1);
}

int TcxGridViewData::RecordCount() const { return view_.DataController().RowCount(); }

TcxCustomGridRecord* TcxGridViewData::Records(int index) const {
    int record = view_.DataController().RowRecordIndex(index);
    if (record < 0) ListError(index);
    // Made as they are asked for; a change of the rows clears them (RowsChanged).
    if (cache_.size() <= static_cast<size_t>(index)) cache_.resize(static_cast<size_t>(index) + 1);
    auto& slot = cache_[static_cast<size_t>(index)];
    if (!slot) slot = std::make_unique<TcxCustomGridRecord>(view_, index, record);
    return slot.get();
}

// ---- TcxCustomGridTableView ---------------------------------------------------------------

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* AOwner)
    : TComponent(AOwner),
      dataController_(*this),
      optionsData_(*this),
      optionsView_(*this),
      optionsSelection_(*this),
      optionsBehavior_(*this),
      optionsCustomize_(*this),
      styles_(*this),
      controller_(*this),
      viewData_(*this) {}

TcxCustomGridTableView::~TcxCustomGridTableView() {
    if (level_) level_->view_ = nullptr;
    // Columns and level are separate components that may outlive the view. Clearing their pointers
    // keeps their destructors from calling back into it.
    for (auto* column : columns_) column->view_ = nullptr;
    columns_.clear();
    viewData_.cache_.clear();
}

// Handlers stay silent while the view is being loaded or destroyed, and while its grid holds back
// events. Code that raises an event asks here first.
bool TcxCustomGridTableView::EventsActive() const {
    return (ComponentState() & (csLoading | csDestroying)) == 0 && (!grid_ || grid_->EventsActive());
}

void TcxCustomGridTableView::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove) styles_.Forget(component);
}

TcxGridColumn* TcxCustomGridTableView::Columns(int index) const {
    if (index < 0 || index >= ColumnCount()) ListError(index);
    return columns_[static_cast<size_t>(index)];
}

TcxGridColumn* TcxCustomGridTableView::CreateColumn() {
    // The column belongs to the view's own owner, or to the view if it has none. The derived views
    // repeat this with their own kind of column.
    auto* column = new TcxGridColumn(Owner() ? Owner() : this);
    AddColumn(column);
    return column;
}

void TcxCustomGridTableView::AddColumn(TcxGridColumn* column) {
    if (!column || column->view_ == this) return;
    // A column is in one view at a time, so it leaves the old one first, taking its summaries and
    // filter items out of there.
    if (column->view_) column->view_->RemoveColumn(column);
    columns_.push_back(column);
    column->view_ = this;
    // A serial from another view cannot be compared with the ones used here, so a column that is
    // already sorted joins as the last key.
    if (column->sortOrder_ != TcxDataSortOrder::soNone) column->sortSerial_ = ++sortSerial_;
    dataController_.RowsChanged();
    ViewChanged("Columns");
}

void TcxCustomGridTableView::RemoveColumn(TcxGridColumn* column) {
    auto it = std::find(columns_.begin(), columns_.end(), column);
    if (it == columns_.end()) return;
    if (controller_.focusedColumn_ == column) controller_.focusedColumn_ = nullptr;
    // Focus, summaries and filter items all hold pointers to the column and are cleared while it
    // is still in the list. This matters when the call comes from the column's destructor.
    dataController_.Summary().FooterSummaryItems().Forget(column);
    dataController_.Filter().RemoveItems(column);
    columns_.erase(it);
    column->view_ = nullptr;
    dataController_.RowsChanged();
    ViewChanged("Columns");
}

void TcxCustomGridTableView::SetLevel(TcxGridLevel* level) {
    level_ = level;
    // The view keeps its own copy of the level's grid. SetLevel must therefore be called again
    // when the grid of a level changes, as TcxGridLevels::Add and the grid's destructor do.
    grid_ = level ? level->grid_ : nullptr;
}

TcxGridColumn* TcxCustomGridTableView::GetColumnByFieldName(const std::string& fieldName) const {
    for (auto* c : columns_)
        if (rtl::SameText(c->DataBinding().FieldName(), fieldName)) return c;
    return nullptr;
}

// In a plain view no column goes before another, so the stable sort in VisibleColumnList keeps the
// order of the column list. Banded views override this.
bool TcxCustomGridTableView::ColumnOrderLess(const TcxGridColumn&, const TcxGridColumn&) const { return false; }

std::vector<TcxGridColumn*> TcxCustomGridTableView::VisibleColumnList() const {
    std::vector<TcxGridColumn*> list;
    for (auto* c : columns_)
        if (c->ActuallyVisible()) list.push_back(c);
    std::stable_sort(list.begin(), list.end(), [this](auto* a, auto* b) { return ColumnOrderLess(*a, *b); });
    return list;
}

int TcxCustomGridTableView::VisibleColumnCount() const { return static_cast<int>(VisibleColumnList().size()); }

TcxGridColumn* TcxCustomGridTableView::VisibleColumns(int index) const {
    auto list = VisibleColumnList();
    if (index < 0 || index >= static_cast<int>(list.size())) ListError(index);
    return list[static_cast<size_t>(index)];
}

void TcxCustomGridTableView::ApplyBestFit(TcxGridColumn* column) {
    if (column) {
        column->ApplyBestFit();
        return;
    }
    for (auto* c : VisibleColumnList()) c->ApplyBestFit();
}

std::string TcxCustomGridTableView::CellText(int rowIndex, TcxGridColumn* column) {
    return column && column->view_ == this ? column->DisplayText(rowIndex) : std::string();
}

TcxCellStyle TcxCustomGridTableView::CellStyle(int rowIndex, TcxGridColumn* column) {
    TcxCellStyle style;
    int record = dataController_.RowRecordIndex(rowIndex);
    // A foreign column or a row that does not exist gets the default style, and no handler is
    // called.
    if (!column || column->view_ != this || record < 0) return style;
    TcxCustomGridRecord gridRecord(*this, rowIndex, record);
    TcxGridTableDataCellViewInfo info(gridRecord, *column);
    bool selected = info.Selected();

    TcxStyle* base = nullptr;
    if (selected) {
        base = styles_.Effective(TcxTableStyleSlot::Selection);
    } else {
        // Row 0 is even. The colour follows the place in the view and not the record, so sorting
        // keeps the stripes. Without a style for the stripe, the common content style is used.
        base = styles_.Effective(rowIndex % 2 == 0 ? TcxTableStyleSlot::ContentEven : TcxTableStyleSlot::ContentOdd);
        if (!base) base = styles_.Effective(TcxTableStyleSlot::Content);
    }
    TcxCanvas canvas;
    if (grid_) canvas.Font().Assign(grid_->Font());
    // Font, background and text colour are taken one by one, and just where the style has them
    // assigned. The others keep the grid's font and the system colours.
    if (base && (base->AssignedValues() & svFont)) canvas.Font().Assign(base->Font());
    canvas.Brush().SetColor(base && (base->AssignedValues() & svColor) ? base->Color()
                                                                         : (selected ? clHighlight : clWindow));
    canvas.Font().SetColor(base && (base->AssignedValues() & svTextColor) ? base->TextColor()
                                                                            : (selected ? clHighlightText : clWindowText));
    bool done = false;
    // The canvas is filled in before the handler runs, so a handler can change a single colour and
    // leave the rest. The results are read back from the canvas afterwards.
    if (EventsActive()) OnCustomDrawCell(this, &canvas, &info, done);
    style.BrushColor = canvas.Brush().Color();
    style.FontColor = canvas.Font().Color();
    style.FontStyle = canvas.Font().Style();
    style.Selected = selected;
    style.Focused = info.Focused();
    style.Filled = canvas.Filled();
    style.Done = done;
    // A handler that sets done has drawn the cell itself, so the text shown is what it wrote on
    // the canvas.
    style.Text = done ? canvas.DrawnText() : column->DisplayText(rowIndex);
    return style;
}

// The height above row 0 is 28 pixels for the group box, one row height for the headers and
// another for the band headers of a banded view, each only if shown.
int TcxCustomGridTableView::HeaderTop() const {
    int top = optionsView_.GroupByBox() ? 28 : 0;
    if (optionsView_.Header()) top += RowHeight();
    if (dynamic_cast<const TcxGridBandedTableView*>(this) && optionsView_.BandHeaders()) top += RowHeight();
    return top;
}

TcxRect TcxCustomGridTableView::CellBounds(int rowIndex, const TcxGridColumn* column) const {
    TcxRect rect;
    // With the indicator on and column widths 60 and 80, the second column runs from 12 + 60 = 72
    // to 152. A column that is not visible gets the default rectangle.
    int left = optionsView_.Indicator() ? 12 : 0;
    for (auto* c : VisibleColumnList()) {
        if (c == column) {
            rect.Left = left;
            rect.Right = left + c->DisplayWidth();
            rect.Top = HeaderTop() + rowIndex * RowHeight();
            rect.Bottom = rect.Top + RowHeight();
            return rect;
        }
        left += c->DisplayWidth();
    }
    return rect;
}

std::string TcxCustomGridTableView::FooterText(const TcxGridColumn* column) const {
    const auto& items = dataController_.Summary().FooterSummaryItems();
    // The first summary item of the column is the one shown; further items for the same column do
    // not appear here.
    for (int i = 0; i < items.Count(); ++i)
        if (items.Items(i)->Column() == column) return dataController_.Summary().FooterSummaryTexts(i);
    return {};
}

std::string TcxCustomGridTableView::GroupByBoxText() const {
    return optionsView_.GroupByBox() ? cxGetResourceString(cxres::GroupByBoxCaption) : std::string();
}

std::string TcxCustomGridTableView::NoDataText() const {
    // A first row is enough to know (in grid mode the rows are not counted for it).
    return dataController_.RowRecordIndex(0) < 0 ? optionsView_.NoDataToDisplayInfoText() : std::string();
}

bool TcxCustomGridTableView::Showing() const { return grid_ && grid_->Showing() && grid_->ActiveView() == this; }

bool TcxCustomGridTableView::RecordSelected(int recordIndex) const {
    if (recordIndex < 0) return false;
    const auto& chosen = controller_.selected_;
    // With multiple selection the list decides, and an empty list falls through to the focused
    // record. With single selection the list matters just for the -1 that ClearSelection leaves.
    if (optionsSelection_.MultiSelect() && !chosen.empty())
        return std::find(chosen.begin(), chosen.end(), recordIndex) != chosen.end();
    if (!chosen.empty() && chosen.front() == -1) return false;   // cleared
    return recordIndex == dataController_.FocusedRecordIndex();
}

void TcxCustomGridTableView::FocusedRecordMoved() {
    int now = dataController_.FocusedRecordIndex();
    // Called after many kinds of change; the comparison with the last known record keeps the event
    // from being raised when the focus has not moved.
    if (now == lastFocusedRecord_) return;
    int previous = lastFocusedRecord_;
    // Stored before anything is raised, so a handler that leads back here with the same record
    // returns at once.
    lastFocusedRecord_ = now;
    controller_.selected_.clear();
    if (editing_) CancelEditText();   // the typed text was for the row left
    ViewChanged("FocusedRecord");
    if (!EventsActive()) return;
    IDataSet* ds = dataController_.DataSet();
    // The record that was left may have been deleted meanwhile. Handlers then get null for it, and
    // likewise for the new one when nothing is focused. Both records live on the stack for the
    // length of the call.
    bool hadPrevious = previous >= 0 && ds && ds->HasHeldRecord(previous + 1);
    TcxCustomGridRecord before(*this, dataController_.GetRowIndexByRecordIndex(previous), previous);
    TcxCustomGridRecord after(*this, dataController_.GetRowIndexByRecordIndex(now), now);
    OnFocusedRecordChanged(this, hadPrevious ? &before : nullptr, now >= 0 ? &after : nullptr, false);
}

void TcxCustomGridTableView::ValueChangedEvents(TcxGridColumn& column) {
    if (!EventsActive()) return;
    column.Properties()->OnChange(&column);
    column.Properties()->OnEditValueChanged(&column);
    OnEditValueChanged(this, &column);
}

bool TcxCustomGridTableView::SetCellValue(TcxGridColumn& column, rtl::Variant value, bool asText,
                                          const std::string& text) {
    if (!column.CanEdit()) return false;
    // Editing is started through the link, so a data source that does not allow it refuses here,
    // before validation or any change to the field.
    if (!dataController_.link_.Edit()) return false;   // the data source may not edit
    IField* field = column.DataBinding().Field();
    if (!field) return false;
    TcxCustomEditProperties* properties = column.Properties();
    if (asText) value = rtl::Variant(text);
    // Validation comes before the field is touched, so an exception from it leaves the field's
    // value as it was.
    properties->Validate(&column, value);
    if (asText)
        field->SetText(rtl::VarToStr(value));
    else
        field->SetValue(value);
    ValueChangedEvents(column);
    // Posting comes after the change events, so what handlers write into the same record is posted
    // with it. The state is tested again because a handler may already have posted or cancelled.
    if (properties->ImmediatePost() && dataController_.IsEditing()) dataController_.Post();
    return true;
}

void TcxCustomGridTableView::FocusCellByUser(int rowIndex, TcxGridColumn* column, TShiftState shift) {
    // Text still being typed belongs to the cell that is left, so it is written first. If that
    // raises an exception, the focus stays there.
    PostEditText();
    // Copied before the focus moves, because FocusedRecordMoved empties the selection. The Ctrl
    // and Shift cases below start from this copy.
    auto chosen = controller_.selected_;
    int focusedBefore = dataController_.FocusedRecordIndex();
    int rowBefore = dataController_.FocusedRowIndex();
    if (rowIndex >= 0 && rowIndex < dataController_.RowCount() && rowIndex != rowBefore) {
        // Leaving a row posts what was changed in it.
        if (dataController_.IsEditing()) dataController_.Post();
        dataController_.SetFocusedRowIndex(rowIndex);
    }
    int record = dataController_.RowRecordIndex(rowIndex);
    if (optionsSelection_.MultiSelect() && record >= 0 && (shift & (ssCtrl | ssShift))) {
        // The focused record counted as selected while the list was empty, so it is written into
        // the list now. With record 3 focused, Ctrl and a click on record 7 gives {3, 7}.
        if (chosen.empty() && focusedBefore >= 0) chosen.push_back(focusedBefore);
        chosen.erase(std::remove(chosen.begin(), chosen.end(), -1), chosen.end());
        if (shift & ssShift) {
            // Shift selects from the anchor to the clicked row and leaves the anchor in place.
            // With anchor 2, a click on row 5 takes rows 2 to 5, and a following one on row 0
            // takes rows 0 to 2.
            int from = controller_.anchorRow_ >= 0 ? controller_.anchorRow_ : std::max(rowBefore, 0);
            chosen.clear();
            for (int r = std::min(from, rowIndex); r <= std::max(from, rowIndex); ++r)
                chosen.push_back(dataController_.RowRecordIndex(r));
        } else {
            auto it = std::find(chosen.begin(), chosen.end(), record);
            if (it == chosen.end())
                chosen.push_back(record);
            else
                chosen.erase(it);
            controller_.anchorRow_ = rowIndex;
        }
        // Taking the last record out with Ctrl must not leave an empty list, which would select
        // the focused record again, so -1 stands for nothing selected.
        controller_.selected_ = chosen.empty() ? std::vector<int>{-1} : chosen;
        ViewChanged("Selection");
    } else {
        controller_.anchorRow_ = rowIndex;
    }
    if (column && column->view_ == this && column->Options().Focusing() && column->ActuallyVisible())
        controller_.SetFocusedColumn(column);
    if (EventsActive() && column && column->view_ == this && record >= 0) {
        TcxCustomGridRecord gridRecord(*this, rowIndex, record);
        TcxGridTableDataCellViewInfo info(gridRecord, *column);
        bool handled = false;
        OnCellClick(this, &info, TMouseButton::mbLeft, shift, handled);
    }
}

void TcxCustomGridTableView::DblClickCellByUser(int rowIndex, TcxGridColumn* column) {
    // The first press of a double click acts as a single click, so the focus moves and OnCellClick
    // is raised before OnCellDblClick.
    FocusCellByUser(rowIndex, column);
    bool handled = false;
    int record = dataController_.RowRecordIndex(rowIndex);
    if (EventsActive() && column && column->view_ == this && record >= 0) {
        TcxCustomGridRecord gridRecord(*this, rowIndex, record);
        TcxGridTableDataCellViewInfo info(gridRecord, *column);
        OnCellDblClick(this, &info, TMouseButton::mbLeft, ssDouble, handled);
    }
    // The double click of the view as a whole follows unless the handler of the cell has marked it
    // as handled.
    if (!handled && EventsActive()) OnDblClick(this);
}

void TcxCustomGridTableView::HeaderClickByUser(TcxGridColumn* column) {
    if (!column || column->view_ != this) return;
    PostEditText();
    // The hooks see the sort as it was before the click.
    if (EventsActive()) OnColumnHeaderClick(this, column);
    // The view is compared a second time because the handler just called may have moved the column
    // to another view.
    if (!column->Options().Sorting() || !optionsCustomize_.ColumnSorting() || column->view_ != this) return;
    TcxDataSortOrder order = column->SortOrder() == TcxDataSortOrder::soAscending ? TcxDataSortOrder::soDescending
                                                                                   : TcxDataSortOrder::soAscending;
    // Clearing the other columns and setting this one would each report new rows; the lock makes
    // it one change. An ascending column turns descending, and an unsorted or descending one
    // ascending.
    dataController_.BeginUpdate();
    for (auto* c : columns_)
        if (c != column) c->SetSortOrder(TcxDataSortOrder::soNone);
    column->SetSortOrder(order);
    dataController_.EndUpdate();
}

bool TcxCustomGridTableView::TypeCellByUser(TcxGridColumn* column, const std::string& text) {
    if (!column || column->view_ != this || !column->Properties()->AcceptsText() || !column->CanEdit()) return false;
    // Text columns let their properties adjust the text and hand it to the field as text. Other
    // columns turn it into a value of the field's kind first.
    if (auto* textProperties = column->PropertiesAs<TcxTextEditProperties>())
        return SetCellValue(*column, {}, true, textProperties->AdjustText(text));
    IField* field = column->DataBinding().Field();
    return SetCellValue(*column, column->Properties()->ValueFromText(text, field->Kind()), false, {});
}

bool TcxCustomGridTableView::ToggleCellByUser(TcxGridColumn* column) {
    auto* check = column ? column->PropertiesAs<TcxCheckBoxProperties>() : nullptr;
    if (!check || column->view_ != this || !column->CanEdit()) return false;
    IField* field = column->DataBinding().Field();
    // The stored value is read as a state, moved on by one, and written back in the form that
    // suits the field's kind. The field exists because CanEdit returned true.
    TcxCheckBoxState next = check->NextState(check->State(field->Value()));
    return SetCellValue(*column, check->StoredValue(next, field->Kind()), false, {});
}

bool TcxCustomGridTableView::ChooseCellByUser(TcxGridColumn* column, const std::string& itemText) {
    if (!column || column->view_ != this || !column->CanEdit()) return false;
    IField* field = column->DataBinding().Field();
    TcxCustomEditProperties* properties = column->Properties();
    bool events = EventsActive();
    if (auto* combo = column->PropertiesAs<TcxComboBoxProperties>()) {
        // The handler runs before the item is looked up, so it can fill the list on opening.
        // OnCloseUp follows only once the value has been written.
        if (events) combo->OnInitPopup(column);
        if (combo->Items().IndexOf(itemText) < 0) return false;
        if (!SetCellValue(*column, combo->ValueFromText(itemText, field->Kind()), false, {})) return false;
        if (events) combo->OnCloseUp(column);
        return true;
    }
    if (auto* lookup = column->PropertiesAs<TcxLookupComboBoxProperties>()) {
        if (events) lookup->OnInitPopup(column);
        rtl::Variant key;
        // The person chooses the text, but the field stores the key that belongs to it. A text
        // without a key changes nothing.
        if (!lookup->KeyOfText(itemText, key)) return false;
        if (!SetCellValue(*column, key, false, {})) return false;
        if (events) lookup->OnCloseUp(column);
        return true;
    }
    if (column->PropertiesAs<TcxRadioGroupProperties>() || column->PropertiesAs<TcxDateEditProperties>())
        return SetCellValue(*column, properties->ValueFromText(itemText, field->Kind()), false, {});
    return false;
}

bool TcxCustomGridTableView::ClickCellButtonByUser(TcxGridColumn* column, int buttonIndex) {
    auto* button = column ? column->PropertiesAs<TcxButtonEditProperties>() : nullptr;
    // The column needs to accept the focus but CanEdit is not asked, so buttons also work in cells
    // that cannot be edited.
    if (!button || column->view_ != this || !column->Options().Focusing() || buttonIndex < 0 ||
        buttonIndex >= button->ButtonCount())
        return false;
    PostEditText();
    if (EventsActive()) button->OnButtonClick(column, buttonIndex);
    return true;
}

bool TcxCustomGridTableView::FilterByUser(TcxGridColumn* column, const std::string& valueText) {
    if (!column || column->view_ != this || !column->Options().Filtering() || !optionsCustomize_.ColumnFiltering())
        return false;
    PostEditText();
    TcxDataFilter& filter = dataController_.Filter();
    // Removing the old item, adding the new one and switching on the filter are three changes that
    // reach the view as one. Every way out of the try block calls EndUpdate.
    dataController_.BeginUpdate();
    try {
        if (valueText == cxGetResourceString(cxres::FilterBoxAllCaption)) {
            filter.RemoveItems(column);
        } else if (valueText == cxGetResourceString(cxres::FilterBoxBlanksCaption) ||
                   valueText == cxGetResourceString(cxres::FilterBoxNonBlanksCaption)) {
            filter.RemoveItems(column);
            bool blanks = valueText == cxGetResourceString(cxres::FilterBoxBlanksCaption);
            filter.AddItem(column, blanks ? TcxFilterOperator::foBlanks : TcxFilterOperator::foNonBlanks, rtl::Null(),
                           valueText);
        } else {
            int found = -1;
            // The chosen text is traced back to the first record that shows it, and the filter
            // then compares with that record's value and not with the text. The search covers
            // hidden records too, as FilterValues does.
            for (int record = 0; record < dataController_.RecordCount() && found < 0; ++record)
                if (column->RecordText(record, dataController_.GetRowIndexByRecordIndex(record)) == valueText)
                    found = record;
            if (found < 0) {
                dataController_.EndUpdate();
                return false;
            }
            // Removed only after a match was found, so a text that no record shows leaves the
            // earlier filter as it was.
            filter.RemoveItems(column);
            filter.AddItem(column, TcxFilterOperator::foEqual, dataController_.Values(found, column->Index()), valueText);
        }
        filter.SetActive(true);
    } catch (...) {
        dataController_.EndUpdate();
        throw;
    }
    dataController_.EndUpdate();
    // A focused row the filter hides gives the focus to the first row left.
    if (dataController_.FocusedRowIndex() < 0 && dataController_.RowCount() > 0) dataController_.SetFocusedRowIndex(0);
    return true;
}

bool TcxCustomGridTableView::WantsKey(Word key, TShiftState) const {
    // Enter and Escape are claimed just while text is being typed; otherwise they are left to
    // others, such as the form's buttons.
    if (key == VK_RETURN || key == VK_ESCAPE) return editing_;
    // The virtual key codes from VK_PRIOR to VK_DOWN are consecutive and cover the page keys, End,
    // Home and the four arrows.
    return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE;
}

void TcxCustomGridTableView::KeyDown(Word& key, TShiftState shift) {
    int row = dataController_.FocusedRowIndex();
    int rows = dataController_.RowCount();
    TcxGridColumn* column = controller_.focusedColumn_;
    auto columns = VisibleColumnList();
    auto moveColumn = [&](int delta) {
        // Columns that cannot take the focus are skipped in the direction of travel. With no
        // focused column, the index is -1 and a step of 1 starts at the first column.
        int index = column ? column->VisibleIndex() : -1;
        for (int i = index + delta; i >= 0 && i < static_cast<int>(columns.size()); i += delta)
            if (columns[static_cast<size_t>(i)]->Options().Focusing()) {
                FocusCellByUser(row, columns[static_cast<size_t>(i)]);
                return;
            }
    };
    auto moveRow = [&](int to) {
        // Rows are clamped, so Page Down with 3 rows left goes to the last one. Without a focused
        // row, row is -1 and Down goes to row 0.
        if (rows > 0) FocusCellByUser(std::clamp(to, 0, rows - 1), column);
    };
    switch (key) {
    case VK_RETURN:
        if (!editing_) return;
        PostEditText();
        break;
    case VK_ESCAPE:
        if (!editing_) return;
        CancelEditText();
        break;
    case VK_DOWN: moveRow(row + 1); break;
    case VK_UP: moveRow(row - 1); break;
    case VK_NEXT: moveRow(row + 10); break;
    case VK_PRIOR: moveRow(row - 10); break;
    case VK_HOME:
        if (shift & ssCtrl)
            moveRow(0);
        else {
            column = nullptr;
            moveColumn(1);
        }
        break;
    case VK_END:
        if (shift & ssCtrl)
            moveRow(rows - 1);
        else {
            // End turns the list round and walks forward without a current column, so it finds the
            // last column that takes the focus by the same steps as Home.
            column = nullptr;
            std::reverse(columns.begin(), columns.end());
            moveColumn(1);
        }
        break;
    case VK_LEFT: moveColumn(-1); break;
    case VK_RIGHT: moveColumn(1); break;
    case VK_INSERT:
        if (!optionsData_.Inserting() || !dataController_.DataSet()) return;
        PostEditText();
        dataController_.Insert();
        break;
    case VK_DELETE:
        if (!(shift & ssCtrl) || !optionsData_.Deleting() || rows == 0) return;
        PostEditText();
        // Any answer but Yes keeps the record, yet the key still counts as used.
        if (!optionsData_.DeletingConfirmation() ||
            MessageDlg(cxGetResourceString(cxres::DeletingFocusedConfirmationText), TMsgDlgType::mtConfirmation,
                       mbYesNo) == mrYes)
            dataController_.DeleteFocused();
        break;
    default: return;
    }
    // A key of 0 tells the caller that the key was used. The early returns above leave it
    // unchanged for others.
    key = 0;
}

void TcxCustomGridTableView::TypeChar(char16_t& key) {
    TcxGridColumn* column = controller_.focusedColumn_;
    // Escape, Enter and Tab are not text; KeyDown deals with the first two.
    if (!column || key == 27 || key == u'\r' || key == u'\t') return;
    if (key == u' ' && !editing_ && column->PropertiesAs<TcxCheckBoxProperties>()) {
        if (!ToggleCellByUser(column)) ui::Beep();
        key = 0;
        return;
    }
    if (key == 8) {
        if (editing_) {
            // The text is kept as UTF-8, so it is turned into UTF-16 units to take off the last
            // character whole, even when it consists of more than one unit or byte.
            std::u16string units = rtl::Utf8ToUtf16(editText_);
            units.resize(units.size() - TTypedUnits::LastCharUnits(units, units.size()));
            editText_ = rtl::Utf16ToUtf8(units);
            ViewChanged("EditText");
        }
        key = 0;
        return;
    }
    if (key < 32) return;
    if (!editing_) {
        if (!column->Properties()->AcceptsText() || !column->CanEdit()) {
            ui::Beep();
            key = 0;
            return;
        }
        editing_ = true;
        // Typing starts from an empty text, so the first character replaces what the cell showed
        // and does not add to it.
        editText_.clear();
    }
    editText_ += rtl::Utf16ToUtf8(typed_.Take(key));
    key = 0;
    ViewChanged("EditText");
}

void TcxCustomGridTableView::PostEditText() {
    if (!editing_) return;
    std::string text = editText_;
    // The typing state ends before the value is written, since writing raises events and may post.
    // A call that comes back here during that time finds nothing to write.
    editing_ = false;
    editText_.clear();
    ViewChanged("EditText");
    TcxGridColumn* column = controller_.focusedColumn_;
    if (!column) return;
    try {
        // A refusal only beeps and the typed text is gone, whereas an exception brings it back and
        // goes on to the caller.
        if (!TypeCellByUser(column, text)) ui::Beep();
    } catch (...) {
        // The text stays in the cell for the person to mend.
        editing_ = true;
        editText_ = text;
        throw;
    }
}

void TcxCustomGridTableView::CancelEditText() {
    if (!editing_) return;
    editing_ = false;
    editText_.clear();
    ViewChanged("EditText");
}

TcxGridColumn* TcxGridDBTableView::CreateColumn() {
    auto* column = new TcxGridDBColumn(Owner() ? Owner() : this);
    AddColumn(column);
    return column;
}

// ---- Bands ------------------------------------------------------------------------------------

void TcxGridBand::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    view_.ViewChanged("Bands");
}

void TcxGridBand::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    TcxGridColumn* focused = view_.Controller().FocusedColumn();
    // Hiding the band hides its columns, so a focused column among them loses the focus. Columns
    // in other bands keep it.
    if (focused && !focused->ActuallyVisible()) view_.Controller().SetFocusedColumn(nullptr);
    view_.ViewChanged("Bands");
}

void TcxGridBand::SetWidth(int value) {
    width_ = std::max(0, value);
    view_.ViewChanged("Bands");
}

int TcxGridBand::DisplayWidth() const {
    // A set width holds only without automatic column width; otherwise, and for a width of 0, the
    // band is as wide as its visible columns together.
    if (width_ > 0 && !view_.OptionsView().ColumnAutoWidth()) return width_;
    int width = 0;
    for (auto* c : Columns())
        if (c->ActuallyVisible()) width += c->DisplayWidth();
    return width;
}

int TcxGridBand::Index() const { return view_.Bands().IndexOf(this); }

void TcxGridBand::SetIndex(int index) {
    auto& bands = view_.Bands().bands_;
    int from = Index();
    index = std::clamp(index, 0, static_cast<int>(bands.size()) - 1);
    if (from == index) return;
    // Columns keep their band: their band indexes follow the move.
    std::vector<std::pair<TcxGridBandedColumnPosition*, TcxGridBand*>> placed;
    for (int i = 0; i < view_.ColumnCount(); ++i)
        if (auto* c = dynamic_cast<TcxGridBandedColumn*>(view_.Columns(i))) placed.push_back({&c->Position(), c->Position().Band()});
    // The band objects stay where they are in memory; just the owning pointers move, so the
    // pointers stored in placed remain valid.
    auto moving = std::move(bands[static_cast<size_t>(from)]);
    bands.erase(bands.begin() + from);
    bands.insert(bands.begin() + index, std::move(moving));
    for (auto& [position, band] : placed) {
        // SetBandIndex resets the column index, so it is saved before and put back after.
        int colIndex = position->ColIndex();
        if (band) position->SetBandIndex(band->Index());
        position->SetColIndex(colIndex);
    }
    view_.ViewChanged("Bands");
}

std::vector<TcxGridColumn*> TcxGridBand::Columns() const {
    std::vector<TcxGridColumn*> list;
    for (int i = 0; i < view_.ColumnCount(); ++i)
        if (auto* c = dynamic_cast<TcxGridBandedColumn*>(view_.Columns(i)); c && c->Position().Band() == this)
            list.push_back(c);
    const TcxCustomGridTableView& view = view_;
    // Sorted with the same rule as VisibleColumnList, so the columns of a band come in the order
    // in which the view shows them.
    std::stable_sort(list.begin(), list.end(), [&view](auto* a, auto* b) { return view.ColumnOrderLess(*a, *b); });
    return list;
}

int TcxGridBand::VisibleColumnCount() const {
    int count = 0;
    for (auto* c : Columns())
        if (c->ActuallyVisible()) ++count;
    return count;
}

TcxGridBand* TcxGridBands::Add() {
    bands_.push_back(std::make_unique<TcxGridBand>(view_));
    view_.ViewChanged("Bands");
    return bands_.back().get();
}

TcxGridBand* TcxGridBands::Items(int index) const {
    if (index < 0 || index >= Count()) ListError(index);
    return bands_[static_cast<size_t>(index)].get();
}

int TcxGridBands::IndexOf(const TcxGridBand* band) const {
    for (int i = 0; i < Count(); ++i)
        if (bands_[static_cast<size_t>(i)].get() == band) return i;
    return -1;
}

void TcxGridBands::Delete(int index) {
    // Checks the range, so a bad index raises EListError before any column is changed.
    Items(index);
    for (int i = 0; i < view_.ColumnCount(); ++i)
        if (auto* c = dynamic_cast<TcxGridBandedColumn*>(view_.Columns(i))) {
            int band = c->Position().BandIndex();
            // Columns of the deleted band end up with none. Those behind it move down by one to
            // stay with their band: deleting band 1 turns index 3 into 2.
            if (band == index)
                c->Position().SetBandIndex(-1);
            else if (band > index)
                c->Position().SetBandIndex(band - 1);
        }
    bands_.erase(bands_.begin() + index);
    view_.ViewChanged("Bands");
}

int TcxGridBands::VisibleCount() const {
    int count = 0;
    for (auto& band : bands_)
        if (band->Visible()) ++count;
    return count;
}

TcxGridColumn* TcxGridBandedTableView::CreateColumn() {
    auto* column = new TcxGridBandedColumn(Owner() ? Owner() : this);
    AddColumn(column);
    return column;
}

bool TcxGridBandedTableView::ColumnOrderLess(const TcxGridColumn& a, const TcxGridColumn& b) const {
    auto* pa = dynamic_cast<const TcxGridBandedColumn*>(&a);
    auto* pb = dynamic_cast<const TcxGridBandedColumn*>(&b);
    if (!pa || !pb) return false;
    auto key = [](const TcxGridBandedColumn& c) {
        const auto& p = c.Position();
        // Order goes by band, then row within the band, then column index, and the place in the
        // column list breaks ties. An unset column index counts as 1 << 20 = 1048576, which puts
        // it behind columns placed at 0 or 2.
        return std::tuple<int, int, int, int>(p.BandIndex(), p.RowIndex(), p.ColIndex() < 0 ? 1 << 20 : p.ColIndex(),
                                              c.Index());
    };
    return key(*pa) < key(*pb);
}

TcxGridColumn* TcxGridDBBandedTableView::CreateColumn() {
    auto* column = new TcxGridDBBandedColumn(Owner() ? Owner() : this);
    AddColumn(column);
    return column;
}

// ---- Levels and the grid ---------------------------------------------------------------------

TcxGridLevel::TcxGridLevel(TComponent* AOwner) : TComponent(AOwner) {}

TcxGridLevel::~TcxGridLevel() {
    // Taking the view off the level also clears the view's grid, since SetLevel sets both. The
    // view itself is not destroyed.
    if (view_) view_->SetLevel(nullptr);
    view_ = nullptr;
    if (grid_) {
        auto& list = grid_->levels_.levels_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (grid_->activeLevel_ == this) grid_->activeLevel_ = nullptr;
        grid_->Changed("Levels");
    }
}

void TcxGridLevel::SetGridView(TcxCustomGridTableView* view) {
    if (view == view_) return;
    if (view_) view_->SetLevel(nullptr);
    view_ = view;
    if (view) {
        // A view hangs on one level at a time. The level that had it loses its pointer, or two
        // levels would claim the same view.
        if (view->level_ && view->level_ != this) view->level_->view_ = nullptr;
        view->SetLevel(this);
    }
    Changed("GridView");
    if (grid_) grid_->Changed("ActiveView");
}

void TcxGridLevel::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed("Caption");
}

void TcxGridLevel::SetVisible(bool value) {
    if (value == visible_) return;
    visible_ = value;
    Changed("Visible");
    if (grid_) grid_->Changed("ActiveView");
}

TcxGridLevel* TcxGridLevels::Add() {
    auto* level = new TcxGridLevel(grid_.Owner() ? grid_.Owner() : &grid_);
    Add(level);
    return level;
}

void TcxGridLevels::Add(TcxGridLevel* level) {
    if (!level || level->grid_ == &grid_) return;
    if (TcxGrid* old = level->grid_) {
        // A level leaves its old grid before joining the new one, and the old grid must not go on
        // holding it as its active level.
        auto& list = old->levels_.levels_;
        list.erase(std::remove(list.begin(), list.end(), level), list.end());
        if (old->activeLevel_ == level) old->activeLevel_ = nullptr;
    }
    levels_.push_back(level);
    level->grid_ = &grid_;
    // Called again with the same level so that the view takes over the new grid.
    if (level->view_) level->view_->SetLevel(level);
    grid_.Changed("Levels");
}

TcxGridLevel* TcxGridLevels::Items(int index) const {
    if (index < 0 || index >= Count()) ListError(index);
    return levels_[static_cast<size_t>(index)];
}

TcxGrid::TcxGrid(TComponent* AOwner) : TWinControl(AOwner), levels_(*this) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 250, 200);
}

TcxGrid::~TcxGrid() {
    for (auto* level : levels_.levels_) {
        level->grid_ = nullptr;
        // The levels outlive this loop, so their views are told again and drop the pointer to the
        // grid being destroyed.
        if (level->view_) level->view_->SetLevel(level);
    }
    levels_.levels_.clear();
}

TcxGridLevel* TcxGrid::ActiveLevel() const {
    // A chosen level that is hidden is passed over but not forgotten: the first visible level
    // stands in until the chosen one is shown again.
    if (activeLevel_ && activeLevel_->Visible()) return activeLevel_;
    for (auto* level : levels_.levels_)
        if (level->Visible()) return level;
    return nullptr;
}

void TcxGrid::SetActiveLevel(TcxGridLevel* level) {
    if (level && level->grid_ != this) return;
    activeLevel_ = level;
    Changed("ActiveLevel");
}

TcxCustomGridTableView* TcxGrid::ActiveView() const {
    TcxGridLevel* level = ActiveLevel();
    return level ? level->GridView() : nullptr;
}

bool TcxGrid::WantsKey(Word key, TShiftState shift) const {
    TcxCustomGridTableView* view = ActiveView();
    return view && view->WantsKey(key, shift);
}

void TcxGrid::KeyDown(Word& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    // The inherited handling comes first, and a key it has used up does not reach the view.
    if (key == 0) return;
    if (TcxCustomGridTableView* view = ActiveView()) view->KeyDown(key, shift);
}

void TcxGrid::TypeChar(char16_t& key) {
    if (TcxCustomGridTableView* view = ActiveView()) view->TypeChar(key);
}

void TcxGrid::DoExit() {
    // What was typed into a cell is written before the focus leaves; a
    // value the field refuses keeps the focus here.
    if (TcxCustomGridTableView* view = ActiveView()) view->PostEditText();
    TWinControl::DoExit();
}

// ---- Gestures ------------------------------------------------------------------------------

namespace Person {

namespace {

// Checks what a person needs before reaching a cell: a column in a view, the view active in its
// grid, and the column visible. Each failure raises EGestureError with its own reason, before the
// focus moves or an event is raised.
TcxCustomGridTableView* ReachView(const std::string& gesture, TcxGridColumn* column) {
    if (!column) throw EGestureError("cannot " + gesture + ": no column");
    std::string name = column->Name().empty() ? column->Caption() : column->Name();
    TcxCustomGridTableView* view = column->GridView();
    if (!view) throw EGestureError("cannot " + gesture + " " + name + ": the column is in no view");
    if (!view->Grid()) throw EGestureError("cannot " + gesture + " " + name + ": its view is in no grid");
    if (view->Grid()->ActiveView() != view)
        throw EGestureError("cannot " + gesture + " " + name + ": its grid does not show its view");
    if (!column->ActuallyVisible()) throw EGestureError("cannot " + gesture + " " + name + ": it is not visible");
    return view;
}

void CheckRow(const std::string& gesture, TcxCustomGridTableView* view, int rowIndex) {
    if (rowIndex < 0 || rowIndex >= view->DataController().RowCount())
        throw EGestureError("cannot " + gesture + ": the view has no row " + std::to_string(rowIndex));
}

// Focuses the grid as the mouse press would; false when an exit handler
// kept the focus elsewhere.
bool FocusGrid(TcxGrid* grid) {
    // Moving the focus lets the control left behind run its exit handling, which may refuse. The
    // active control of the form tells whether the grid really got the focus.
    Focus(grid);
    return GetParentForm(grid)->ActiveControl() == grid;
}

}  // namespace

void ClickCell(TcxGridColumn* column, int rowIndex, TShiftState shift) {
    TcxCustomGridTableView* view = ReachView("click a cell of", column);
    CheckRow("click a cell", view, rowIndex);
    if (!FocusGrid(view->Grid())) return;
    Application->Dispatch(view->Grid(), [&] {
        view->FocusCellByUser(rowIndex, column, shift);
        // With an immediate editor a single click both focuses a check box cell and toggles it.
        // Otherwise the click just moves the focus.
        if (column->PropertiesAs<TcxCheckBoxProperties>() && view->OptionsBehavior().ImmediateEditor() &&
            column->CanEdit())
            view->ToggleCellByUser(column);
    });
}

void DblClickCell(TcxGridColumn* column, int rowIndex) {
    TcxCustomGridTableView* view = ReachView("double-click a cell of", column);
    CheckRow("double-click a cell", view, rowIndex);
    if (!FocusGrid(view->Grid())) return;
    Application->Dispatch(view->Grid(), [&] { view->DblClickCellByUser(rowIndex, column); });
}

void ClickHeader(TcxGridColumn* column) {
    TcxCustomGridTableView* view = ReachView("click the header of", column);
    if (!view->OptionsView().Header()) throw EGestureError("cannot click the header of " + column->Name() + ": headers are hidden");
    if (!FocusGrid(view->Grid())) return;
    Application->Dispatch(view->Grid(), [&] { view->HeaderClickByUser(column); });
}

void TypeCell(TcxGridColumn* column, int rowIndex, const std::string& text) {
    TcxCustomGridTableView* view = ReachView("type into a cell of", column);
    CheckRow("type into a cell", view, rowIndex);
    if (!FocusGrid(view->Grid())) return;
    Application->Dispatch(view->Grid(), [&] {
        // The text goes to the field in one piece and not character by character through TypeChar.
        // The focus moves first because the value is written to the data set's current record.
        view->FocusCellByUser(rowIndex, column);
        if (!view->TypeCellByUser(column, text)) ui::Beep();
    });
}

void ChooseCell(TcxGridColumn* column, int rowIndex, const std::string& itemText) {
    TcxCustomGridTableView* view = ReachView("choose in a cell of", column);
    CheckRow("choose in a cell", view, rowIndex);
    if (!FocusGrid(view->Grid())) return;
    Application->Dispatch(view->Grid(), [&] {
        // The row is focused first, since ChooseCellByUser writes to the data set's current
        // record.
        view->FocusCellByUser(rowIndex, column);
        if (!view->ChooseCellByUser(column, itemText)) ui::Beep();
    });
}

void ClickCellButton(TcxGridColumn* column, int rowIndex, int buttonIndex) {
    TcxCustomGridTableView* view = ReachView("click the button of a cell of", column);
    CheckRow("click the button of a cell", view, rowIndex);
    auto* button = column->PropertiesAs<TcxButtonEditProperties>();
    // The button is checked before the focus moves, so a wrong index fails as an error of the
    // gesture and leaves the grid untouched.
    if (!button || buttonIndex < 0 || buttonIndex >= button->ButtonCount())
        throw EGestureError("cannot click button " + std::to_string(buttonIndex) + " of " + column->Name() +
                            ": the column has no such button");
    if (!FocusGrid(view->Grid())) return;
    Application->Dispatch(view->Grid(), [&] {
        view->FocusCellByUser(rowIndex, column);
        view->ClickCellButtonByUser(column, buttonIndex);
    });
}

void FilterColumn(TcxGridColumn* column, const std::string& valueText) {
    TcxCustomGridTableView* view = ReachView("filter by", column);
    if (!column->Options().Filtering() || !view->OptionsCustomize().ColumnFiltering())
        throw EGestureError("cannot filter by " + column->Name() + ": its filtering is off");
    auto values = column->FilterValues();
    // The text must be in the list the person would see, which includes the entries for all values
    // and, where offered, blanks and non-blanks.
    if (std::find(values.begin(), values.end(), valueText) == values.end())
        throw EGestureError("cannot filter by " + column->Name() + ": its filter list has no \"" + valueText + "\"");
    if (!FocusGrid(view->Grid())) return;
    Application->Dispatch(view->Grid(), [&] { view->FilterByUser(column, valueText); });
}

}  // namespace Person

}  // namespace ui
