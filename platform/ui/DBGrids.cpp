// Data grid: columns, selection, cell text and the person's gestures.
#include "platform/ui/DBGrids.h"

#include <algorithm>

#include "platform/ui/Forms.h"

namespace ui {

// Keeps a grid's columns, its selected column and the row and cell gestures in step with a
// dataset. While default_ is set, LayoutChanged builds one column per dataset field, and the first
// Add replaces these with columns chosen by code. Row movement goes to the dataset, while the
// selected column lives in selectedIndex_, which clicks and keys change through SetSelectedIndex.
// Typed text goes from TypeByUser straight into the selected column's field once the link allows
// editing.
void TColumn::SetFieldName(const std::string& name) {
    fieldName_ = name;
    grid_.Changed("Columns");
}

// The field is looked up by name on each call rather than stored, so it follows a change of
// dataset. An empty or unknown name, or no dataset, gives null.
IField* TColumn::Field() const {
    IDataSet* ds = grid_.DataSet();
    return ds && !fieldName_.empty() ? ds->FindField(fieldName_) : nullptr;
}

void TColumn::SetWidth(int value) {
    width_ = value;
    grid_.Changed("Columns");
}

void TColumn::SetVisible(bool value) {
    visible_ = value;
    grid_.Changed("Columns");
}

int TColumn::Index() const {
    for (int i = 0; i < grid_.Columns().Count(); ++i)
        if (grid_.Columns().Items(i) == this) return i;
    return -1;
}

TColumn* TDBGridColumns::Items(int index) const {
    if (index < 0 || index >= Count())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return columns_[static_cast<size_t>(index)].get();
}

TColumn* TDBGridColumns::Add() {
    // Generated and explicit columns are not mixed: the first explicit Add destroys the generated
    // ones, so TColumn pointers taken before it are no longer valid.
    if (default_) {
        columns_.clear();
        default_ = false;
    }
    columns_.push_back(std::make_unique<TColumn>(grid_));
    grid_.Changed("Columns");
    return columns_.back().get();
}

void TDBGridColumns::Delete(int index) {
    // Called only for its bounds check, which throws EListError before erase could be given a bad
    // iterator.
    Items(index);
    columns_.erase(columns_.begin() + index);
    grid_.Changed("Columns");
}

void TDBGridColumns::Clear() {
    columns_.clear();
    // The flag must be set before LayoutChanged, which rebuilds the columns from the dataset's
    // fields only when it is on.
    default_ = true;
    grid_.LayoutChanged();
}

TDBGrid::TDBGrid(TComponent* AOwner) : TWinControl(AOwner), link_(*this), columns_(*this) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 320, 120);
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::LayoutChanged() {
    if (columns_.default_) {
        columns_.columns_.clear();
        if (IDataSet* ds = DataSet())
            for (int i = 0; i < ds->FieldCount(); ++i) {
                IField* field = ds->Fields(i);
                auto column = std::make_unique<TColumn>(*this);
                column->SetFieldName(field->FieldName());
                column->Title().SetCaption(field->DisplayLabel());
                // The column is appended directly because Add() would clear the flag and discard
                // the columns generated so far.
                columns_.columns_.push_back(std::move(column));
            }
    }
    // If 5 columns shrink to 3, a selection at 4 moves to 2. With no columns it rests at 0, which
    // is why readers still check it against the count.
    if (selectedIndex_ >= columns_.Count()) selectedIndex_ = std::max(0, columns_.Count() - 1);
    Changed("Columns");
}

void TDBGrid::SetOptions(TDBGridOptions value) {
    if (value == options_) return;
    options_ = value;
    Changed("Options");
}

void TDBGrid::SetReadOnly(bool value) {
    if (value == readOnly_) return;
    readOnly_ = value;
    Changed("ReadOnly");
}

void TDBGrid::SetSelectedIndex(int index) {
    if (columns_.Count() == 0) return;
    // Clamping lets callers pass one step too far: the arrow keys send -1 or Count() at the edges,
    // which ends on the current column and raises no events. OnColExit sees the old index and
    // OnColEnter the new one.
    index = std::clamp(index, 0, columns_.Count() - 1);
    if (index == selectedIndex_) return;
    if (EventsActive()) OnColExit(this);
    selectedIndex_ = index;
    Changed("SelectedIndex");
    if (EventsActive()) OnColEnter(this);
}

void TDBGrid::FocusFirstEditableCell() {
    if (CanFocus()) SetFocus();
    // The first visible column that is writable in both the grid and its field is selected. If
    // there is none, the selection stays as it was.
    for (int i = 0; i < columns_.Count(); ++i) {
        TColumn* column = columns_.Items(i);
        IField* field = column->Field();
        if (column->Visible() && !column->ReadOnly() && field && !field->ReadOnly()) {
            SetSelectedIndex(i);
            return;
        }
    }
}

IField* TDBGrid::SelectedField() const {
    if (selectedIndex_ < 0 || selectedIndex_ >= columns_.Count()) return nullptr;
    return columns_.Items(selectedIndex_)->Field();
}

int TDBGrid::RowCount() const {
    IDataSet* ds = DataSet();
    if (!ds) return 0;
    // The row being appended after the last is shown too, where it is typed.
    const int count = ds->RecordCount();
    // With 10 records, an insert at position 11 gives 11 rows, while one at position 4 still gives
    // 10.
    return ds->State() == TDataSetState::dsInsert && ds->RecNo() > count ? count + 1 : count;
}

std::string TDBGrid::CellText(int recNo, int column) const {
    IDataSet* ds = DataSet();
    if (!ds || column < 0 || column >= columns_.Count()) return {};
    const std::string& name = columns_.Items(column)->FieldName();
    if (name.empty() || !ds->FindField(name)) return {};
    return ds->DisplayTextAt(recNo, name);
}

void TDBGrid::TitleClickByUser(int column) {
    if (column < 0 || column >= columns_.Count()) return;
    if (EventsActive()) OnTitleClick(columns_.Items(column));
}

void TDBGrid::CellClickByUser(int recNo, int column) {
    IDataSet* ds = DataSet();
    // The dataset moves only for a different, existing record, so a click in the current row or in
    // a row being appended leaves it in place.
    if (ds && recNo >= 1 && recNo <= ds->RecordCount() && recNo != ds->RecNo()) ds->SetRecNo(recNo);
    SetSelectedIndex(column);
    if (EventsActive() && column >= 0 && column < columns_.Count()) OnCellClick(columns_.Items(column));
}

bool TDBGrid::TypeByUser(const std::string& text) {
    // All plain checks come before link_.Edit(), so text that would be refused anyway does not
    // start an edit. Row selection rules out typing even when dgEditing is set.
    if (readOnly_ || !(options_ & dgEditing) || (options_ & dgRowSelect)) return false;
    if (selectedIndex_ < 0 || selectedIndex_ >= columns_.Count() || columns_.Items(selectedIndex_)->ReadOnly())
        return false;
    IField* field = SelectedField();
    IDataSet* ds = DataSet();
    if (!field || field->ReadOnly() || !ds->CanModify()) return false;
    if (!link_.Edit()) return false;
    field->SetText(text);
    return true;
}

bool TDBGrid::WantsKey(Word key, TShiftState shift) const {
    if (key == VK_TAB) return (options_ & dgTabs) && !(shift & ssCtrl);
    return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE;
}

void TDBGrid::KeyDown(Word& key, TShiftState shift) {
    // The base runs first, and a key it has set to 0 is already handled and must not also move the
    // grid.
    TWinControl::KeyDown(key, shift);
    if (key == 0) return;
    IDataSet* ds = DataSet();
    switch (key) {
    case VK_DOWN:
        if (ds) ds->Next();
        break;
    case VK_UP:
        if (ds) ds->Prior();
        break;
    case VK_HOME:
        if (shift & ssCtrl) {
            if (ds) ds->First();
        } else {
            SetSelectedIndex(0);
        }
        break;
    case VK_END:
        if (shift & ssCtrl) {
            if (ds) ds->Last();
        } else {
            SetSelectedIndex(columns_.Count() - 1);
        }
        break;
    case VK_LEFT: SetSelectedIndex(selectedIndex_ - 1); break;
    case VK_RIGHT: SetSelectedIndex(selectedIndex_ + 1); break;
    case VK_TAB:
        if (options_ & dgTabs) SetSelectedIndex(selectedIndex_ + ((shift & ssShift) ? -1 : 1));
        break;
    default:
        // Returning here leaves the key set for others to handle, while the cases above fall out
        // to key = 0.
        return;
    }
    key = 0;
}

}  // namespace ui
