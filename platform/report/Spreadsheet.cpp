// The spreadsheet writer over libxlsxwriter: cells are kept in memory and
// written in one go to a temporary file that is then renamed.
#include "platform/report/Spreadsheet.h"
#include "platform/report/Graphics.h"
#include "platform/report/Render.h"

#include <xlsxwriter.h>

#include <cmath>

namespace report {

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

int TWorksheet::RowCount() const { return cells_.empty() ? 0 : cells_.rbegin()->first.first + 1; }

TWorksheet& TWorkbook::AddSheet(const std::string& name) {
    sheets_.push_back(std::make_unique<TWorksheet>(name));
    return *sheets_.back();
}

TWorksheet& TWorkbook::Sheet(int index) {
    if (index < 0 || index >= SheetCount()) throw EReportError("Sheet index out of bounds");
    return *sheets_[static_cast<size_t>(index)];
}

void TWorkbook::SaveToFile(const std::string& fileName) const {
    WriteFileAtomically(fileName, [&](const std::string& temp) {
        lxw_workbook* wb = workbook_new(temp.c_str());
        if (!wb) throw EReportError("Cannot create the spreadsheet " + fileName);
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "dd/mm/yyyy");
        lxw_format* dateTime = workbook_add_format(wb);
        format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
        std::string failure;
        int n = 0;
        for (const auto& sheet : sheets_) {
            ++n;
            const std::string name = sheet->Name.empty() ? "Planilha" + std::to_string(n) : sheet->Name;
            if (workbook_validate_sheet_name(wb, name.c_str()) != LXW_NO_ERROR) {
                failure = "Invalid sheet name: " + name;
                break;
            }
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
            for (const auto& [col, width] : sheet->ColumnWidths())
                worksheet_set_column(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width, nullptr);
            for (const auto& [key, cell] : sheet->Cells()) {
                const auto row = static_cast<lxw_row_t>(key.first);
                const auto col = static_cast<lxw_col_t>(key.second);
                lxw_error e = LXW_NO_ERROR;
                switch (cell.Kind) {
                case TCellKind::ckText: e = worksheet_write_string(ws, row, col, cell.Text.c_str(), nullptr); break;
                case TCellKind::ckNumber:
                case TCellKind::ckInteger: e = worksheet_write_number(ws, row, col, cell.Number, nullptr); break;
                case TCellKind::ckDateTime: {
                    const bool hasTime = std::abs(cell.Number - std::floor(cell.Number)) > 1e-9;
                    e = worksheet_write_number(ws, row, col, cell.Number, hasTime ? dateTime : date);
                    break;
                }
                }
                if (e != LXW_NO_ERROR && failure.empty()) failure = lxw_strerror(e);
            }
        }
        const lxw_error closed = workbook_close(wb);
        if (!failure.empty()) throw EReportError("Cannot write the spreadsheet " + fileName + ": " + failure);
        if (closed != LXW_NO_ERROR)
            throw EReportError("Cannot write the spreadsheet " + fileName + ": " + lxw_strerror(closed));
    });
}

}  // namespace report
