// The spreadsheet writer: cells are kept in memory and written in one go, by
// the spreadsheet backend (xlsx/Workbook.cpp), to a temporary file that is
// then renamed.
#include "platform/report/Spreadsheet.h"
#include "platform/report/Backends.h"
#include "platform/report/Render.h"

namespace report {

// Fills worksheets in memory and hands a whole workbook to the spreadsheet backend. The Write
// methods go through At, which checks the position and creates the cell on first use, so a second
// write to a position replaces kind, text and number together. Cells are keyed (row, col), so the
// map runs from top to bottom and along each row. The disk is not touched before SaveToFile.
TCell& TWorksheet::At(int col, int row) {
    if (col < 0 || row < 0 || col >= 16384 || row >= 1048576) throw EReportError("Cell out of the sheet");
    return cells_[{row, col}];
}

void TWorksheet::WriteText(int col, int row, const std::string& text) {
    TCell& c = At(col, row);
    c = TCell{TCellKind::ckText, text, 0};
}

void TWorksheet::WriteNumber(int col, int row, double value) { At(col, row) = TCell{TCellKind::ckNumber, "", value}; }

void TWorksheet::WriteInteger(int col, int row, std::int64_t value) {
    // A double holds integers exactly up to 2^53, about 9.007e15.
    At(col, row) = TCell{TCellKind::ckInteger, "", static_cast<double>(value)};
}

void TWorksheet::WriteDateTime(int col, int row, rtl::TDateTime value) {
    At(col, row) = TCell{TCellKind::ckDateTime, "", value};
}

void TWorksheet::SetColumnWidth(int col, double width) {
    if (col < 0 || col >= 16384) throw EReportError("Column out of the sheet");
    widths_[col] = width;
}

double TWorksheet::ColumnWidth(int col) const {
    auto it = widths_.find(col);
    return it == widths_.end() ? 0 : it->second;
}

void TWorksheet::Clear() {
    cells_.clear();
    widths_.clear();
}

const TCell* TWorksheet::Cell(int col, int row) const {
    auto it = cells_.find({row, col});
    return it == cells_.end() ? nullptr : &it->second;
}

// Rows sort first, so the last key has the highest row: cells in rows 0 and 4 give 5.
int TWorksheet::RowCount() const { return cells_.empty() ? 0 : cells_.rbegin()->first.first + 1; }

TWorksheet& TWorkbook::AddSheet(const std::string& name) {
    // Each sheet has its own allocation, so the reference returned stays valid when later calls
    // grow the vector; Clear ends it.
    sheets_.push_back(std::make_unique<TWorksheet>(name));
    return *sheets_.back();
}

TWorksheet& TWorkbook::Sheet(int index) {
    if (index < 0 || index >= SheetCount()) throw EReportError("Sheet index out of bounds");
    return *sheets_[static_cast<size_t>(index)];
}

void TWorkbook::SaveToFile(const std::string& fileName) const {
    std::vector<const TWorksheet*> sheets;
    for (const auto& sheet : sheets_) sheets.push_back(sheet.get());
    WriteFileAtomically(fileName, [&](const std::string& temp) {
        detail::SpreadsheetBackend().Save(sheets, temp, fileName);
    });
}

}  // namespace report
