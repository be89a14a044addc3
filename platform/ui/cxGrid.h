// The pack's data grid: TcxGrid (a control) shows the view of its active
// level; a table view (TcxGridDBTableView) or banded table view
// (TcxGridDBBandedTableView, columns placed in bands) shows the rows of its
// DataController, which is bound to a data source. Views, levels and
// columns are components of the form, found by name. The view keeps rows
// in its own order (column sorting and filtering, except in grid mode,
// where rows stay in the dataset's order), its focused row follows the
// dataset's current row, cells are edited in place through the dataset,
// footer summaries follow the rows, and OnCustomDrawCell gives the style a
// front end draws a cell with (CellStyle).
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/rtl/Variant.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataLink.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxStyles.h"

namespace ui {

class TcxGrid;
class TcxGridLevel;
class TcxCustomGridTableView;
class TcxGridTableView;
class TcxGridBandedTableView;
class TcxGridColumn;
class TcxGridBand;
class TcxGridDataController;

using TcxCustomGridColumn = TcxGridColumn;
using TcxCustomGridTableItem = TcxGridColumn;

enum class TcxDataSortOrder { soNone, soAscending, soDescending };
enum class TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
// The type a column's values are read as; Default is the field's own.
enum class TcxValueType { Default, String, Integer, Float, Currency, DateTime, Boolean };
enum class TcxFilterOperator { foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual,
                               foLike, foNotLike, foBlanks, foNonBlanks };

struct TcxRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// ---- Records and cells ----------------------------------------------------------------

// One row of a view: a record of the data controller (RecordIndex, from 0:
// the dataset's row RecNo - 1) at a place among the view's rows (Index).
class TcxCustomGridRecord {
public:
    TcxCustomGridRecord(TcxCustomGridTableView& view, int rowIndex, int recordIndex)
        : view_(view), rowIndex_(rowIndex), recordIndex_(recordIndex) {}
    TcxCustomGridTableView& GridView() const { return view_; }
    int Index() const { return rowIndex_; }
    int RecordIndex() const { return recordIndex_; }
    // The value and shown text of the column at that index of the view.
    rtl::Variant Values(int itemIndex) const;
    std::string DisplayTexts(int itemIndex) const;
    bool Focused() const;
    bool Selected() const;
    bool IsData() const { return true; }

private:
    TcxCustomGridTableView& view_;
    int rowIndex_;
    int recordIndex_;
};

// What OnCustomDrawCell, OnCellClick and OnCellDblClick are told of a cell.
class TcxGridTableDataCellViewInfo {
public:
    TcxGridTableDataCellViewInfo(TcxCustomGridRecord& record, TcxGridColumn& column);
    TcxCustomGridRecord* GridRecord() const { return &record_; }
    TcxGridColumn* Item() const { return &column_; }
    rtl::Variant Value() const;
    std::string Text() const;
    // The cell's record is selected (the focused row, or one of the rows
    // chosen in a multi-select view); HideSelection hides it while the
    // grid has no focus.
    bool Selected() const;
    // The focused cell: focused row and focused column.
    bool Focused() const;
    TcxRect Bounds() const;

private:
    TcxCustomGridRecord& record_;
    TcxGridColumn& column_;
};

// The canvas a custom-draw handler paints on: the brush and font start at
// the cell's style; what the handler leaves is the cell's computed style.
class TcxCanvas {
public:
    class TBrush {
    public:
        TColor Color() const { return color_; }
        void SetColor(TColor value) { color_ = value; }

    private:
        TColor color_ = clWindow;
    };
    TBrush& Brush() { return brush_; }
    TFont& Font() { return font_; }
    void FillRect(const TcxRect& rect);
    bool Filled() const { return filled_; }
    // Text drawn by the handler itself (ADone then says the grid draws none).
    void TextOut(int x, int y, const std::string& text);
    const std::string& DrawnText() const { return drawnText_; }

private:
    TBrush brush_;
    TFont font_;
    bool filled_ = false;
    std::string drawnText_;
};

// The style a front end draws a cell with.
struct TcxCellStyle {
    TColor BrushColor = clWindow;
    TColor FontColor = clWindowText;
    TFontStyles FontStyle = 0;
    bool Selected = false;
    bool Focused = false;
    bool Filled = false;   // the handler filled the cell with the brush
    bool Done = false;     // the handler drew the cell itself
    std::string Text;      // what the grid draws (the cell's text)
};

// ---- Events ---------------------------------------------------------------------------

using TcxGridCellClickEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                                          TMouseButton AButton, TShiftState AShift, bool& AHandled)>;
using TcxGridCustomDrawCellEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                                               TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridFocusedRecordChangedEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
using TcxGridFocusedItemChangedEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxGridColumn* APrevFocusedItem, TcxGridColumn* AFocusedItem)>;
using TcxGridEditValueChangedEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxGridColumn* AItem)>;
using TcxGridEditingEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxGridColumn* AItem, bool& AAllow)>;
using TcxGridColumnEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxGridColumn* AColumn)>;
using TcxGridGetDisplayTextEvent =
    TEvent<void(TcxGridColumn* Sender, TcxCustomGridRecord* ARecord, std::string& AText)>;

// ---- Columns ---------------------------------------------------------------------------

class TcxGridColumnOptions {
public:
    explicit TcxGridColumnOptions(TcxGridColumn& column) : column_(column) {}
    bool Editing() const { return editing_; }
    void SetEditing(bool value);
    bool Filtering() const { return filtering_; }
    void SetFiltering(bool value);
    bool Sorting() const { return sorting_; }
    void SetSorting(bool value);
    bool Focusing() const { return focusing_; }
    void SetFocusing(bool value);
    bool Moving() const { return moving_; }
    void SetMoving(bool value) { moving_ = value; }
    bool Grouping() const { return grouping_; }
    void SetGrouping(bool value) { grouping_ = value; }
    bool HorzSizing() const { return horzSizing_; }
    void SetHorzSizing(bool value) { horzSizing_ = value; }

private:
    TcxGridColumn& column_;
    bool editing_ = true, filtering_ = true, sorting_ = true, focusing_ = true, moving_ = true, grouping_ = true,
         horzSizing_ = true;
};

class TcxGridItemDataBinding {
public:
    explicit TcxGridItemDataBinding(TcxGridColumn& column) : column_(column) {}
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name);
    // The bound field of the view's open dataset, or nullptr.
    IField* Field() const;
    // The type values are read as: the one set, else the field's.
    TcxValueType ValueType() const;
    // Set at run time: values are read (shown, sorted, summed) as this type;
    // Default gives back the field's.
    void SetValueType(TcxValueType type);
    bool ValueTypeAssigned() const { return valueType_ != TcxValueType::Default; }

private:
    TcxGridColumn& column_;
    std::string fieldName_;
    TcxValueType valueType_ = TcxValueType::Default;
};

class TcxGridColumn : public TComponent {
public:
    explicit TcxGridColumn(TComponent* AOwner);
    ~TcxGridColumn() override;

    // The view holding the column (set by the view's CreateColumn/AddColumn).
    TcxCustomGridTableView* GridView() const { return view_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TcxGridItemDataBinding& DataBinding() { return binding_; }
    const TcxGridItemDataBinding& DataBinding() const { return binding_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // Shown in the view: visible, and in a banded view its band visible.
    bool ActuallyVisible() const;
    int Width() const { return width_; }
    void SetWidth(int value);
    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int value) { minWidth_ = std::max(0, value); }
    int BestFitMaxWidth() const { return bestFitMaxWidth_; }
    void SetBestFitMaxWidth(int value) { bestFitMaxWidth_ = std::max(0, value); }
    // The width shown: Width, or its share of the grid with column auto width.
    int DisplayWidth() const;
    // Position among the view's columns.
    int Index() const;
    void SetIndex(int index);
    // Position among the visible columns, -1 when hidden.
    int VisibleIndex() const;
    TcxDataSortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(TcxDataSortOrder value);
    // Order among the sorted columns, -1 when not sorted.
    int SortIndex() const;
    void SetSortIndex(int index);
    TAlignment HeaderAlignmentHorz() const { return headerAlignment_; }
    void SetHeaderAlignmentHorz(TAlignment value);
    TcxGridColumnOptions& Options() { return options_; }
    const TcxGridColumnOptions& Options() const { return options_; }

    // Edit properties: text unless set. The typed forms return nullptr for
    // properties of another kind.
    TcxCustomEditProperties* Properties() const { return properties_.get(); }
    template <class T>
    T* PropertiesAs() const { return dynamic_cast<T*>(properties_.get()); }
    template <class T>
    T* SetProperties() {
        auto p = std::make_unique<T>();
        T* raw = p.get();
        AdoptProperties(std::move(p));
        return raw;
    }
    // "TcxCheckBoxProperties" ...; raises rtl::EArgumentError for another name.
    void SetPropertiesClassName(const std::string& className);
    std::string PropertiesClassName() const { return properties_->ClassName(); }

    // The cell of a view row: its value and the text it shows.
    rtl::Variant Value(int rowIndex) const;
    std::string DisplayText(int rowIndex) const;
    // The focused column of its view.
    bool Focused() const;
    void Focus();
    // Whether the person may edit the column's cell of the focused row now.
    bool CanEdit() const;
    // Fits Width to the caption and the texts of the rows.
    void ApplyBestFit();
    // The texts offered in the header's filter list: "(All)", "(Blanks)"
    // and the column's distinct texts, sorted.
    std::vector<std::string> FilterValues() const;

    TcxGridGetDisplayTextEvent OnGetDisplayText;

    // Announces a change of the column (and of its view's columns).
    void ColumnChanged(std::string_view property);

private:
    friend class TcxCustomGridTableView;
    friend class TcxGridDataController;
    friend class TcxGridItemDataBinding;
    friend class TcxGridColumnOptions;
    void AdoptProperties(std::unique_ptr<TcxCustomEditProperties> properties);
    std::string RecordText(int recordIndex, int rowIndex) const;
    TcxCustomGridTableView* view_ = nullptr;
    std::string caption_;
    TcxGridItemDataBinding binding_;
    TcxGridColumnOptions options_;
    std::unique_ptr<TcxCustomEditProperties> properties_;
    bool visible_ = true;
    int width_ = 64, minWidth_ = 20, bestFitMaxWidth_ = 0;
    TcxDataSortOrder sortOrder_ = TcxDataSortOrder::soNone;
    int sortSerial_ = 0;
    TAlignment headerAlignment_ = TAlignment::taLeftJustify;
};

class TcxGridDBColumn : public TcxGridColumn {
public:
    using TcxGridColumn::TcxGridColumn;
};

// Where a column of a banded view stands: its band, and its place in the
// band's rows.
class TcxGridBandedColumnPosition {
public:
    explicit TcxGridBandedColumnPosition(TcxGridColumn& column) : column_(column) {}
    int BandIndex() const { return bandIndex_; }
    void SetBandIndex(int index);
    int ColIndex() const { return colIndex_; }
    void SetColIndex(int index);
    int RowIndex() const { return rowIndex_; }
    void SetRowIndex(int index);
    int LineCount() const { return lineCount_; }
    void SetLineCount(int value) { lineCount_ = std::max(1, value); }
    TcxGridBand* Band() const;

private:
    TcxGridColumn& column_;
    int bandIndex_ = 0, colIndex_ = -1, rowIndex_ = 0, lineCount_ = 1;
};

class TcxGridBandedColumn : public TcxGridColumn {
public:
    explicit TcxGridBandedColumn(TComponent* AOwner) : TcxGridColumn(AOwner), position_(*this) {}
    TcxGridBandedColumnPosition& Position() { return position_; }
    const TcxGridBandedColumnPosition& Position() const { return position_; }

private:
    TcxGridBandedColumnPosition position_;
};

class TcxGridDBBandedColumn : public TcxGridBandedColumn {
public:
    using TcxGridBandedColumn::TcxGridBandedColumn;
};

// ---- Data controller -----------------------------------------------------------------

class TcxDataModeController {
public:
    explicit TcxDataModeController(TcxGridDataController& controller) : controller_(controller) {}
    // Rows are read from the dataset as they are shown, in its order:
    // sorting and filtering are left to the dataset (the view keeps the
    // columns' sort state for the code that re-queries).
    bool GridMode() const { return gridMode_; }
    void SetGridMode(bool value);
    int GridModeBufferCount() const { return bufferCount_; }
    void SetGridModeBufferCount(int value) { bufferCount_ = std::max(0, value); }
    bool SmartRefresh() const { return smartRefresh_; }
    void SetSmartRefresh(bool value) { smartRefresh_ = value; }

private:
    TcxGridDataController& controller_;
    bool gridMode_ = false;
    int bufferCount_ = 0;
    bool smartRefresh_ = false;
};

class TcxGridTableSummaryItem {
public:
    TcxGridColumn* Column() const { return column_; }
    void SetColumn(TcxGridColumn* column) { column_ = column; }
    // A field of the dataset summed without a column.
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name) { fieldName_ = name; }
    TcxSummaryKind Kind() const { return kind_; }
    void SetKind(TcxSummaryKind kind) { kind_ = kind; }
    // FormatFloat mask such as "Total:,0"; empty gives the plain number.
    const std::string& Format() const { return format_; }
    void SetFormat(const std::string& format) { format_ = format; }

private:
    TcxGridColumn* column_ = nullptr;
    std::string fieldName_;
    TcxSummaryKind kind_ = TcxSummaryKind::skNone;
    std::string format_;
};

class TcxDataFooterSummaryItems {
public:
    TcxGridTableSummaryItem* Add();
    TcxGridTableSummaryItem* Add(TcxGridColumn* column, TcxSummaryKind kind, const std::string& format = {});
    int Count() const { return static_cast<int>(items_.size()); }
    TcxGridTableSummaryItem* Items(int index) const;
    TcxGridTableSummaryItem* operator[](int index) const { return Items(index); }
    void Delete(int index);
    void Clear() { items_.clear(); }
    // Items of a column that leaves the view.
    void Forget(const TcxGridColumn* column);

private:
    std::vector<std::unique_ptr<TcxGridTableSummaryItem>> items_;
};

// Summary options: a set of these bits.
using TcxSummaryOptions = unsigned;
constexpr TcxSummaryOptions soNullIgnore = 1;

class TcxDataSummary {
public:
    explicit TcxDataSummary(TcxGridDataController& controller) : controller_(controller) {}
    TcxDataFooterSummaryItems& FooterSummaryItems() { return footer_; }
    const TcxDataFooterSummaryItems& FooterSummaryItems() const { return footer_; }
    // With soNullIgnore a count leaves out rows whose value is Null.
    TcxSummaryOptions Options() const { return options_; }
    void SetOptions(TcxSummaryOptions value) { options_ = value; }
    // Computed over the view's rows now (Null when there is nothing to sum).
    rtl::Variant FooterSummaryValues(int index) const;
    std::string FooterSummaryTexts(int index) const;

private:
    TcxGridDataController& controller_;
    TcxDataFooterSummaryItems footer_;
    TcxSummaryOptions options_ = 0;
};

struct TcxFilterCriteriaItem {
    TcxGridColumn* ItemLink = nullptr;
    TcxFilterOperator Operator = TcxFilterOperator::foEqual;
    rtl::Variant Value;
    std::string DisplayValue;
};

// Conditions on the columns' values, all of which a row must meet.
// Like patterns use % (any text) and _ (one character), without regard to
// case.
class TcxDataFilter {
public:
    explicit TcxDataFilter(TcxGridDataController& controller) : controller_(controller) {}
    bool Active() const { return active_; }
    void SetActive(bool value);
    void AddItem(TcxGridColumn* column, TcxFilterOperator op, const rtl::Variant& value,
                 const std::string& displayValue = {});
    void RemoveItems(const TcxGridColumn* column);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    const TcxFilterCriteriaItem& Items(int index) const;
    bool Matches(int recordIndex) const;
    TNotifyEvent OnChanged;

private:
    void Changed();
    TcxGridDataController& controller_;
    std::vector<TcxFilterCriteriaItem> items_;
    bool active_ = false;
};

class TcxGridDataController {
public:
    explicit TcxGridDataController(TcxCustomGridTableView& view);
    TcxGridDataController(const TcxGridDataController&) = delete;
    TcxGridDataController& operator=(const TcxGridDataController&) = delete;
    ~TcxGridDataController();

    TcxCustomGridTableView& GridView() const { return view_; }
    TDataSourceBase* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSourceBase* source);
    // The data source's open dataset, or nullptr.
    IDataSet* DataSet() const;
    const std::string& KeyFieldNames() const { return keyFieldNames_; }
    void SetKeyFieldNames(const std::string& names) { keyFieldNames_ = names; }
    TcxDataModeController& DataModeController() { return mode_; }
    const TcxDataModeController& DataModeController() const { return mode_; }
    bool IsGridMode() const { return mode_.GridMode(); }

    // Records of the dataset and rows of the view (records that pass the
    // filter, in the view's order).
    int RecordCount() const;
    int RowCount() const;
    int RowRecordIndex(int rowIndex) const;
    // The row the dataset is appending after its last (a record of the
    // view, shown last until it is posted or cancelled), -1 when none.
    int AppendedRecordIndex() const;
    // The row showing the record, -1 when none does.
    int GetRowIndexByRecordIndex(int recordIndex) const;
    // The dataset's current row, -1 when none.
    int FocusedRecordIndex() const;
    void SetFocusedRecordIndex(int recordIndex);
    int FocusedRowIndex() const;
    void SetFocusedRowIndex(int rowIndex);

    // Value and shown text of a record for the column at that index.
    rtl::Variant Values(int recordIndex, int itemIndex) const;
    std::string DisplayTexts(int recordIndex, int itemIndex) const;
    // Writes the focused record's field of the column (editing it first).
    void SetEditValue(int itemIndex, const rtl::Variant& value);

    bool IsEditing() const;
    void Edit();
    void Post();
    void Cancel();
    void Insert();
    void Append();
    void DeleteFocused();
    void GotoFirst();
    void GotoPrev();
    void GotoNext();
    void GotoLast();
    bool IsBOF() const;
    bool IsEOF() const;

    // Between BeginUpdate and EndUpdate the view is not told of changes.
    void BeginUpdate();
    void EndUpdate();
    int LockCount() const { return lockCount_; }
    // Clears the sort of every column.
    void ClearSorting();

    TcxDataSummary& Summary() { return summary_; }
    const TcxDataSummary& Summary() const { return summary_; }
    TcxDataFilter& Filter() { return filter_; }
    const TcxDataFilter& Filter() const { return filter_; }

    // The rows are to be ordered and filtered again.
    void RowsChanged();

private:
    friend class TcxCustomGridTableView;
    class TLink : public TDataLink {
    public:
        explicit TLink(TcxGridDataController& owner) : owner_(owner) {}

    protected:
        void ActiveChanged() override { owner_.DataChanged(true); }
        void LayoutChanged() override { owner_.DataChanged(true); }
        void DataSetChanged() override { owner_.DataChanged(true); }
        void DataSetScrolled() override { owner_.DataChanged(false); }
        void RecordChanged(const std::string&) override { owner_.DataChanged(false); }
        void EditingChanged() override { owner_.EditingChanged(); }

    private:
        TcxGridDataController& owner_;
    };
    void DataChanged(bool rows);
    void EditingChanged();
    void EnsureRows() const;
    // A stored record (read up to it, no further) or the one being appended.
    bool HasRecord(int recordIndex) const;
    rtl::Variant RawValue(int recordIndex, const TcxGridColumn& column) const;

    TcxCustomGridTableView& view_;
    TLink link_;
    std::string keyFieldNames_;
    TcxDataModeController mode_;
    TcxDataSummary summary_;
    TcxDataFilter filter_;
    int lockCount_ = 0;
    bool pendingChange_ = false;
    mutable bool rowsValid_ = false;
    mutable std::vector<int> rows_;   // record index of each row (not in grid mode)
    mutable int gridRows_ = -1;       // in grid mode: the dataset's rows, -1 until counted
};

// ---- Options of a view ------------------------------------------------------------------

// A view's options: each setter announces the option on the view.
class TcxViewOptions {
public:
    explicit TcxViewOptions(TcxCustomGridTableView& view) : view_(view) {}

protected:
    void Set(bool& field, bool value, const char* name);
    TcxCustomGridTableView& view_;
};

class TcxGridTableOptionsData : public TcxViewOptions {
public:
    using TcxViewOptions::TcxViewOptions;
    bool Editing() const { return editing_; }
    void SetEditing(bool v) { Set(editing_, v, "OptionsData.Editing"); }
    bool Inserting() const { return inserting_; }
    void SetInserting(bool v) { Set(inserting_, v, "OptionsData.Inserting"); }
    bool Deleting() const { return deleting_; }
    void SetDeleting(bool v) { Set(deleting_, v, "OptionsData.Deleting"); }
    bool DeletingConfirmation() const { return deletingConfirmation_; }
    void SetDeletingConfirmation(bool v) { Set(deletingConfirmation_, v, "OptionsData.DeletingConfirmation"); }
    bool Appending() const { return appending_; }
    void SetAppending(bool v) { Set(appending_, v, "OptionsData.Appending"); }
    bool CancelOnExit() const { return cancelOnExit_; }
    void SetCancelOnExit(bool v) { Set(cancelOnExit_, v, "OptionsData.CancelOnExit"); }

private:
    bool editing_ = true, inserting_ = true, deleting_ = true, deletingConfirmation_ = true, appending_ = false,
         cancelOnExit_ = true;
};

class TcxGridTableOptionsView : public TcxViewOptions {
public:
    using TcxViewOptions::TcxViewOptions;
    bool GroupByBox() const { return groupByBox_; }
    void SetGroupByBox(bool v) { Set(groupByBox_, v, "OptionsView.GroupByBox"); }
    bool ColumnAutoWidth() const { return columnAutoWidth_; }
    void SetColumnAutoWidth(bool v) { Set(columnAutoWidth_, v, "OptionsView.ColumnAutoWidth"); }
    bool Footer() const { return footer_; }
    void SetFooter(bool v) { Set(footer_, v, "OptionsView.Footer"); }
    bool Header() const { return header_; }
    void SetHeader(bool v) { Set(header_, v, "OptionsView.Header"); }
    bool Indicator() const { return indicator_; }
    void SetIndicator(bool v) { Set(indicator_, v, "OptionsView.Indicator"); }
    bool CellAutoHeight() const { return cellAutoHeight_; }
    void SetCellAutoHeight(bool v) { Set(cellAutoHeight_, v, "OptionsView.CellAutoHeight"); }
    bool BandHeaders() const { return bandHeaders_; }
    void SetBandHeaders(bool v) { Set(bandHeaders_, v, "OptionsView.BandHeaders"); }
    // The text of an empty view; the pack's text unless set.
    std::string NoDataToDisplayInfoText() const;
    void SetNoDataToDisplayInfoText(const std::string& text) { noDataText_ = text; }

private:
    bool groupByBox_ = true, columnAutoWidth_ = false, footer_ = false, header_ = true, indicator_ = false,
         cellAutoHeight_ = false, bandHeaders_ = true;
    std::string noDataText_;
};

class TcxGridTableOptionsSelection : public TcxViewOptions {
public:
    using TcxViewOptions::TcxViewOptions;
    bool CellSelect() const { return cellSelect_; }
    void SetCellSelect(bool v) { Set(cellSelect_, v, "OptionsSelection.CellSelect"); }
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v) { Set(multiSelect_, v, "OptionsSelection.MultiSelect"); }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool v) { Set(hideSelection_, v, "OptionsSelection.HideSelection"); }
    bool InvertSelect() const { return invertSelect_; }
    void SetInvertSelect(bool v) { Set(invertSelect_, v, "OptionsSelection.InvertSelect"); }
    bool HideFocusRectOnExit() const { return hideFocusRect_; }
    void SetHideFocusRectOnExit(bool v) { Set(hideFocusRect_, v, "OptionsSelection.HideFocusRectOnExit"); }

private:
    bool cellSelect_ = true, multiSelect_ = false, hideSelection_ = false, invertSelect_ = true,
         hideFocusRect_ = true;
};

class TcxGridTableOptionsBehavior : public TcxViewOptions {
public:
    using TcxViewOptions::TcxViewOptions;
    bool ImmediateEditor() const { return immediateEditor_; }
    void SetImmediateEditor(bool v) { Set(immediateEditor_, v, "OptionsBehavior.ImmediateEditor"); }
    bool GoToNextCellOnEnter() const { return nextCellOnEnter_; }
    void SetGoToNextCellOnEnter(bool v) { Set(nextCellOnEnter_, v, "OptionsBehavior.GoToNextCellOnEnter"); }
    bool FocusCellOnTab() const { return focusCellOnTab_; }
    void SetFocusCellOnTab(bool v) { Set(focusCellOnTab_, v, "OptionsBehavior.FocusCellOnTab"); }
    bool IncSearch() const { return incSearch_; }
    void SetIncSearch(bool v) { Set(incSearch_, v, "OptionsBehavior.IncSearch"); }

private:
    bool immediateEditor_ = true, nextCellOnEnter_ = false, focusCellOnTab_ = false, incSearch_ = false;
};

class TcxGridTableOptionsCustomize : public TcxViewOptions {
public:
    using TcxViewOptions::TcxViewOptions;
    bool ColumnFiltering() const { return columnFiltering_; }
    void SetColumnFiltering(bool v) { Set(columnFiltering_, v, "OptionsCustomize.ColumnFiltering"); }
    bool ColumnSorting() const { return columnSorting_; }
    void SetColumnSorting(bool v) { Set(columnSorting_, v, "OptionsCustomize.ColumnSorting"); }
    bool ColumnMoving() const { return columnMoving_; }
    void SetColumnMoving(bool v) { Set(columnMoving_, v, "OptionsCustomize.ColumnMoving"); }
    bool ColumnGrouping() const { return columnGrouping_; }
    void SetColumnGrouping(bool v) { Set(columnGrouping_, v, "OptionsCustomize.ColumnGrouping"); }
    bool ColumnHorzSizing() const { return columnHorzSizing_; }
    void SetColumnHorzSizing(bool v) { Set(columnHorzSizing_, v, "OptionsCustomize.ColumnHorzSizing"); }

private:
    bool columnFiltering_ = true, columnSorting_ = true, columnMoving_ = true, columnGrouping_ = true,
         columnHorzSizing_ = true;
};

// The view's style slots and the style sheet it falls back on.
class TcxGridTableViewStyles : public TcxTableViewStyles {
public:
    explicit TcxGridTableViewStyles(TcxCustomGridTableView& view);
    TcxGridTableViewStyleSheet* StyleSheet() const { return sheet_; }
    void SetStyleSheet(TcxGridTableViewStyleSheet* sheet);
    // The slot's style: the view's own, else the sheet's, else nullptr.
    TcxStyle* Effective(TcxTableStyleSlot slot) const;
    void Forget(const TComponent* component);

private:
    TcxCustomGridTableView& view_;
    TcxGridTableViewStyleSheet* sheet_ = nullptr;
};

// Focus and selection of a view.
class TcxGridTableController {
public:
    explicit TcxGridTableController(TcxCustomGridTableView& view) : view_(view) {}
    int FocusedRowIndex() const;
    void SetFocusedRowIndex(int rowIndex);
    // The focused row's record, nullptr when none.
    TcxCustomGridRecord* FocusedRecord() const;
    TcxGridColumn* FocusedColumn() const { return focusedColumn_; }
    void SetFocusedColumn(TcxGridColumn* column);
    TcxGridColumn* FocusedItem() const { return focusedColumn_; }
    // Among the visible columns, -1 when none.
    int FocusedColumnIndex() const;
    void SetFocusedColumnIndex(int visibleIndex);
    // Puts the focus in the focused row's first cell that takes typing: the
    // grid takes the focus (when it can) and that column is focused. For a
    // row just appended to be typed in.
    void FocusFirstEditableCell();
    int SelectedRecordCount() const;
    TcxCustomGridRecord* SelectedRecords(int index) const;
    int SelectedRowCount() const { return SelectedRecordCount(); }
    TcxCustomGridRecord* SelectedRows(int index) const { return SelectedRecords(index); }
    void ClearSelection();
    void SelectAll();
    void GoToFirst();
    void GoToLast();
    void GoToNext();
    void GoToPrev();

private:
    friend class TcxCustomGridTableView;
    TcxCustomGridTableView& view_;
    TcxGridColumn* focusedColumn_ = nullptr;
    std::vector<int> selected_;   // record indexes chosen in a multi-select view
    int anchorRow_ = -1;
};

// The rows of a view as records.
class TcxGridViewData {
public:
    explicit TcxGridViewData(TcxCustomGridTableView& view) : view_(view) {}
    int RecordCount() const;
    TcxCustomGridRecord* Records(int index) const;
    int RowCount() const { return RecordCount(); }
    TcxCustomGridRecord* Rows(int index) const { return Records(index); }

private:
    friend class TcxCustomGridTableView;
    friend class TcxGridDataController;
    TcxCustomGridTableView& view_;
    mutable std::vector<std::unique_ptr<TcxCustomGridRecord>> cache_;
};

// ---- Views -------------------------------------------------------------------------------

class TcxCustomGridTableView : public TComponent {
public:
    explicit TcxCustomGridTableView(TComponent* AOwner);
    ~TcxCustomGridTableView() override;

    TcxGrid* Grid() const { return grid_; }
    TcxGridLevel* Level() const { return level_; }
    TcxGridDataController& DataController() { return dataController_; }
    const TcxGridDataController& DataController() const { return dataController_; }

    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TcxGridColumn* Columns(int index) const;
    int ItemCount() const { return ColumnCount(); }
    TcxGridColumn* Items(int index) const { return Columns(index); }
    // A new column of the view's kind, owned by the view's owner.
    virtual TcxGridColumn* CreateColumn();
    // Puts a column made elsewhere into the view (at the end).
    void AddColumn(TcxGridColumn* column);
    TcxGridColumn* GetColumnByFieldName(const std::string& fieldName) const;
    // The shown columns, in the order they stand.
    int VisibleColumnCount() const;
    TcxGridColumn* VisibleColumns(int index) const;
    std::vector<TcxGridColumn*> VisibleColumnList() const;

    TcxGridTableOptionsData& OptionsData() { return optionsData_; }
    TcxGridTableOptionsView& OptionsView() { return optionsView_; }
    TcxGridTableOptionsSelection& OptionsSelection() { return optionsSelection_; }
    TcxGridTableOptionsBehavior& OptionsBehavior() { return optionsBehavior_; }
    TcxGridTableOptionsCustomize& OptionsCustomize() { return optionsCustomize_; }
    const TcxGridTableOptionsData& OptionsData() const { return optionsData_; }
    const TcxGridTableOptionsView& OptionsView() const { return optionsView_; }
    const TcxGridTableOptionsSelection& OptionsSelection() const { return optionsSelection_; }
    const TcxGridTableOptionsBehavior& OptionsBehavior() const { return optionsBehavior_; }
    const TcxGridTableOptionsCustomize& OptionsCustomize() const { return optionsCustomize_; }
    TcxGridTableViewStyles& Styles() { return styles_; }
    const TcxGridTableViewStyles& Styles() const { return styles_; }
    TcxGridTableController& Controller() { return controller_; }
    const TcxGridTableController& Controller() const { return controller_; }
    TcxGridViewData& ViewData() { return viewData_; }
    const TcxGridViewData& ViewData() const { return viewData_; }

    // Fits every visible column (or the one given) to its texts.
    void ApplyBestFit(TcxGridColumn* column = nullptr);

    // What a front end draws.
    std::string CellText(int rowIndex, TcxGridColumn* column);
    // Runs OnCustomDrawCell on a canvas that starts at the cell's style.
    TcxCellStyle CellStyle(int rowIndex, TcxGridColumn* column);
    TcxRect CellBounds(int rowIndex, const TcxGridColumn* column) const;
    // The footer text under a column ("" when it has no summary).
    std::string FooterText(const TcxGridColumn* column) const;
    // The group-by box text when the box is shown, else "".
    std::string GroupByBoxText() const;
    // The text of an empty view ("" when it has rows).
    std::string NoDataText() const;
    // Whether the view is shown by its grid now.
    bool Showing() const;

    // Gesture support (Person:: calls these through the grid).
    void FocusCellByUser(int rowIndex, TcxGridColumn* column, TShiftState shift = 0);
    void DblClickCellByUser(int rowIndex, TcxGridColumn* column);
    void HeaderClickByUser(TcxGridColumn* column);
    bool TypeCellByUser(TcxGridColumn* column, const std::string& text);
    bool ToggleCellByUser(TcxGridColumn* column);
    bool ChooseCellByUser(TcxGridColumn* column, const std::string& itemText);
    bool ClickCellButtonByUser(TcxGridColumn* column, int buttonIndex);
    bool FilterByUser(TcxGridColumn* column, const std::string& valueText);
    // The person's keys while the grid has the focus.
    bool WantsKey(Word key, TShiftState shift) const;
    void KeyDown(Word& key, TShiftState shift);
    void TypeChar(char16_t& key);
    // Text typed into the focused cell and not yet written.
    bool EditingCell() const { return editing_; }
    const std::string& EditText() const { return editText_; }
    // Writes the typed text (the grid calls it when the focus leaves).
    void PostEditText();
    void CancelEditText();

    TNotifyEvent OnDblClick;
    TcxGridCellClickEvent OnCellClick;
    TcxGridCellClickEvent OnCellDblClick;
    TcxGridCustomDrawCellEvent OnCustomDrawCell;
    TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
    TcxGridFocusedItemChangedEvent OnFocusedItemChanged;
    TcxGridEditValueChangedEvent OnEditValueChanged;
    TcxGridEditingEvent OnEditing;
    TcxGridColumnEvent OnColumnHeaderClick;

    bool EventsActive() const;
    // Announces a change of the view to the model's observers.
    void ViewChanged(std::string_view property) { Changed(property); }

protected:
    void Notification(TComponent* component, TOperation operation) override;
    virtual bool ColumnOrderLess(const TcxGridColumn& a, const TcxGridColumn& b) const;

private:
    friend class TcxGridColumn;
    friend class TcxCustomGridRecord;
    friend class TcxGrid;
    friend class TcxGridLevel;
    friend class TcxGridLevels;
    friend class TcxGridDataController;
    friend class TcxGridTableController;
    friend class TcxGridBand;
    friend class TcxGridBands;
    void RemoveColumn(TcxGridColumn* column);
    void SetLevel(TcxGridLevel* level);
    void FocusedRecordMoved();
    bool SetCellValue(TcxGridColumn& column, rtl::Variant value, bool asText, const std::string& text);
    void ValueChangedEvents(TcxGridColumn& column);
    bool RecordSelected(int recordIndex) const;
    int RowHeight() const { return 19; }
    int HeaderTop() const;

    TcxGrid* grid_ = nullptr;
    TcxGridLevel* level_ = nullptr;
    std::vector<TcxGridColumn*> columns_;
    TcxGridDataController dataController_;
    TcxGridTableOptionsData optionsData_;
    TcxGridTableOptionsView optionsView_;
    TcxGridTableOptionsSelection optionsSelection_;
    TcxGridTableOptionsBehavior optionsBehavior_;
    TcxGridTableOptionsCustomize optionsCustomize_;
    TcxGridTableViewStyles styles_;
    TcxGridTableController controller_;
    TcxGridViewData viewData_;
    int lastFocusedRecord_ = -1;
    bool editing_ = false;
    std::string editText_;
    TTypedUnits typed_;
    int sortSerial_ = 0;
};

class TcxGridTableView : public TcxCustomGridTableView {
public:
    using TcxCustomGridTableView::TcxCustomGridTableView;
};

class TcxGridDBTableView : public TcxGridTableView {
public:
    using TcxGridTableView::TcxGridTableView;
    TcxGridColumn* CreateColumn() override;
};

// A band of a banded view: a caption over the columns placed in it.
class TcxGridBand {
public:
    explicit TcxGridBand(TcxGridBandedTableView& view) : view_(view) {}
    TcxGridBandedTableView& GridView() const { return view_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    // 0: as wide as its visible columns.
    int Width() const { return width_; }
    void SetWidth(int value);
    int DisplayWidth() const;
    int Index() const;
    void SetIndex(int index);
    TAlignment HeaderAlignmentHorz() const { return alignment_; }
    void SetHeaderAlignmentHorz(TAlignment value) { alignment_ = value; }
    // The columns placed in the band, visible or not, in place order.
    std::vector<TcxGridColumn*> Columns() const;
    int ColumnCount() const { return static_cast<int>(Columns().size()); }
    int VisibleColumnCount() const;

private:
    TcxGridBandedTableView& view_;
    std::string caption_;
    bool visible_ = true;
    int width_ = 0;
    TAlignment alignment_ = TAlignment::taCenter;
};

class TcxGridBands {
public:
    explicit TcxGridBands(TcxGridBandedTableView& view) : view_(view) {}
    TcxGridBand* Add();
    int Count() const { return static_cast<int>(bands_.size()); }
    TcxGridBand* Items(int index) const;
    TcxGridBand* operator[](int index) const { return Items(index); }
    int IndexOf(const TcxGridBand* band) const;
    void Delete(int index);
    int VisibleCount() const;

private:
    friend class TcxGridBand;
    TcxGridBandedTableView& view_;
    std::vector<std::unique_ptr<TcxGridBand>> bands_;
};

class TcxGridBandedTableView : public TcxGridTableView {
public:
    explicit TcxGridBandedTableView(TComponent* AOwner) : TcxGridTableView(AOwner), bands_(*this) {}
    TcxGridBands& Bands() { return bands_; }
    const TcxGridBands& Bands() const { return bands_; }
    TcxGridColumn* CreateColumn() override;

protected:
    bool ColumnOrderLess(const TcxGridColumn& a, const TcxGridColumn& b) const override;

private:
    TcxGridBands bands_;
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
public:
    using TcxGridBandedTableView::TcxGridBandedTableView;
    TcxGridColumn* CreateColumn() override;
};

// ---- Levels and the grid control ---------------------------------------------------------

class TcxGridLevel : public TComponent {
public:
    explicit TcxGridLevel(TComponent* AOwner);
    ~TcxGridLevel() override;
    TcxGrid* Grid() const { return grid_; }
    TcxCustomGridTableView* GridView() const { return view_; }
    void SetGridView(TcxCustomGridTableView* view);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

private:
    friend class TcxGrid;
    friend class TcxGridLevels;
    friend class TcxCustomGridTableView;
    TcxGrid* grid_ = nullptr;
    TcxCustomGridTableView* view_ = nullptr;
    std::string caption_;
    bool visible_ = true;
};

class TcxGridLevels {
public:
    explicit TcxGridLevels(TcxGrid& grid) : grid_(grid) {}
    // A new level of the grid, owned by the grid's owner.
    TcxGridLevel* Add();
    // Puts a level made elsewhere into the grid.
    void Add(TcxGridLevel* level);
    int Count() const { return static_cast<int>(levels_.size()); }
    TcxGridLevel* Items(int index) const;
    TcxGridLevel* operator[](int index) const { return Items(index); }

private:
    friend class TcxGrid;
    friend class TcxGridLevel;
    TcxGrid& grid_;
    std::vector<TcxGridLevel*> levels_;
};

class TcxGrid : public TWinControl {
public:
    explicit TcxGrid(TComponent* AOwner);
    ~TcxGrid() override;
    TcxGridLevels& Levels() { return levels_; }
    const TcxGridLevels& Levels() const { return levels_; }
    // The level shown (the first visible one unless set).
    TcxGridLevel* ActiveLevel() const;
    void SetActiveLevel(TcxGridLevel* level);
    // The view of the active level.
    TcxCustomGridTableView* ActiveView() const;
    TcxCustomGridTableView* FocusedView() const { return ActiveView(); }
    // A new view of that kind owned by the grid's owner (put it in a level).
    template <class V>
    V* CreateView() { return new V(Owner()); }

    bool WantsKey(Word key, TShiftState shift) const override;
    void KeyDown(Word& key, TShiftState shift) override;
    void DoExit() override;

protected:
    void TypeChar(char16_t& key) override;

private:
    friend class TcxGridLevel;
    friend class TcxGridLevels;
    TcxGridLevels levels_;
    TcxGridLevel* activeLevel_ = nullptr;
};

// ---- The person's gestures on grids ----------------------------------------------------

namespace Person {
// Each focuses the grid first (its form's exit and enter steps run) and
// refuses a view its grid does not show. Rows are the view's, from 0.
void ClickCell(TcxGridColumn* column, int rowIndex, TShiftState shift = 0);   // focuses; toggles a check box
void DblClickCell(TcxGridColumn* column, int rowIndex);
void ClickHeader(TcxGridColumn* column);
void TypeCell(TcxGridColumn* column, int rowIndex, const std::string& text);
void ChooseCell(TcxGridColumn* column, int rowIndex, const std::string& itemText);
void ClickCellButton(TcxGridColumn* column, int rowIndex, int buttonIndex = 0);
// Chooses a text of the column header's filter list ("(All)" clears it).
void FilterColumn(TcxGridColumn* column, const std::string& valueText);
}  // namespace Person

}  // namespace ui
