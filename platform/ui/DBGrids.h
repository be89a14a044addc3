// TDBGrid: a grid of the data source's rows with columns bound to fields.
// Without columns of its own it shows every field. The selected column
// moves with SelectedIndex (OnColExit / OnColEnter); the current row is
// the dataset's; typing into a cell edits the dataset (AutoEdit) and
// writes the field.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DataLink.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

class TDBGrid;

class TColumnTitle {
public:
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption) { caption_ = caption; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    TFont& Font() { return font_; }
    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }

private:
    std::string caption_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    TFont font_;
    TColor color_ = clBtnFace;
};

class TColumn {
public:
    explicit TColumn(TDBGrid& grid) : grid_(grid) {}
    TDBGrid* Grid() const { return &grid_; }
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name);
    // The bound field of the grid's open dataset, or nullptr.
    IField* Field() const;
    TColumnTitle& Title() { return title_; }
    const TColumnTitle& Title() const { return title_; }
    int Width() const { return width_; }
    void SetWidth(int value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }
    TFont& Font() { return font_; }
    int Index() const;

private:
    TDBGrid& grid_;
    std::string fieldName_;
    TColumnTitle title_;
    int width_ = 64;
    bool visible_ = true;
    bool readOnly_ = false;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    TColor color_ = clWindow;
    TFont font_;
};

class TDBGridColumns {
public:
    explicit TDBGridColumns(TDBGrid& grid) : grid_(grid) {}
    int Count() const { return static_cast<int>(columns_.size()); }
    TColumn* Items(int index) const;
    TColumn* operator[](int index) const { return Items(index); }
    TColumn* Add();
    void Delete(int index);
    void Clear();
    // Columns made by the grid from the fields (no columns of its own).
    bool DefaultColumns() const { return default_; }

private:
    friend class TDBGrid;
    TDBGrid& grid_;
    std::vector<std::unique_ptr<TColumn>> columns_;
    bool default_ = true;
};

// Grid options: a set of these bits.
using TDBGridOptions = unsigned;
constexpr TDBGridOptions dgEditing = 1, dgAlwaysShowEditor = 2, dgTitles = 4, dgIndicator = 8,
                         dgColumnResize = 16, dgColLines = 32, dgRowLines = 64, dgTabs = 128,
                         dgRowSelect = 256, dgAlwaysShowSelection = 512, dgConfirmDelete = 1024,
                         dgCancelOnExit = 2048, dgMultiSelect = 4096;

class TDBGrid : public TWinControl {
public:
    explicit TDBGrid(TComponent* AOwner);
    ~TDBGrid() override;

    TDataSourceBase* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSourceBase* dataSource) { link_.SetDataSource(dataSource); }
    IDataSet* DataSet() const { return link_.Active() ? link_.DataSet() : nullptr; }
    TDBGridColumns& Columns() { return columns_; }
    const TDBGridColumns& Columns() const { return columns_; }
    TDBGridOptions Options() const { return options_; }
    void SetOptions(TDBGridOptions value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TFont& TitleFont() { return titleFont_; }

    // Index of the selected column; setting it runs OnColExit and OnColEnter.
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    // Puts the focus in the current row's first cell that takes typing (for
    // a row just appended to be typed in).
    void FocusFirstEditableCell();
    IField* SelectedField() const;
    // The shown text of a cell (row as RecNo, column index).
    std::string CellText(int recNo, int column) const;
    int RowCount() const;

    // The person's gestures on the grid.
    void TitleClickByUser(int column);
    void CellClickByUser(int recNo, int column);
    // Typing a value into the selected cell of the current row.
    bool TypeByUser(const std::string& text);

    bool WantsKey(Word key, TShiftState shift) const override;
    void KeyDown(Word& key, TShiftState shift) override;

    TDBGridClickEvent OnTitleClick;
    TDBGridClickEvent OnCellClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    // Layout of columns changed (default columns rebuilt).
    void LayoutChanged();

private:
    friend class TColumn;
    friend class TDBGridColumns;
    class TGridLink : public TDataLink {
    public:
        explicit TGridLink(TDBGrid& grid) : grid_(grid) {}

    protected:
        void ActiveChanged() override { grid_.LayoutChanged(); }
        void LayoutChanged() override { grid_.LayoutChanged(); }
        void DataSetChanged() override { grid_.Changed("Rows"); }
        void DataSetScrolled() override { grid_.Changed("Row"); }
        void RecordChanged(const std::string&) override { grid_.Changed("Rows"); }
        void EditingChanged() override { grid_.Changed("Editing"); }

    private:
        TDBGrid& grid_;
    };
    TGridLink link_;
    TDBGridColumns columns_;
    TDBGridOptions options_ = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                              dgTabs | dgConfirmDelete | dgCancelOnExit;
    bool readOnly_ = false;
    int selectedIndex_ = 0;
    TFont titleFont_;
};

}  // namespace ui
