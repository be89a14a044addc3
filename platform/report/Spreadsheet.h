// Spreadsheet writer: workbooks of named sheets whose cells (column, row,
// from 0) hold text, numbers, integers or date-times, with column widths,
// saved as an .xlsx file through libxlsxwriter. The file appears whole or
// not at all.
#pragma once

#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace report {

enum class TCellKind { ckText, ckNumber, ckInteger, ckDateTime };

struct TCell {
    TCellKind Kind = TCellKind::ckText;
    std::string Text;
    double Number = 0;  // numbers, integers and date-times
};

class TWorksheet {
public:
    explicit TWorksheet(std::string name = "") : Name(std::move(name)) {}
    std::string Name;

    void WriteText(int col, int row, const std::string& text);
    void WriteNumber(int col, int row, double value);
    void WriteInteger(int col, int row, std::int64_t value);
    void WriteDateTime(int col, int row, rtl::TDateTime value);  // shown dd/mm/yyyy [hh:mm:ss]
    void SetColumnWidth(int col, double width);  // in characters
    double ColumnWidth(int col) const;           // 0 when not set
    void Clear();

    const TCell* Cell(int col, int row) const;
    int RowCount() const;  // highest row used + 1
    const std::map<std::pair<int, int>, TCell>& Cells() const { return cells_; }  // keyed (row, col)
    const std::map<int, double>& ColumnWidths() const { return widths_; }

private:
    TCell& At(int col, int row);
    std::map<std::pair<int, int>, TCell> cells_;
    std::map<int, double> widths_;
};

class TWorkbook {
public:
    TWorksheet& AddSheet(const std::string& name = "");
    TWorksheet& Sheet(int index);
    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    void Clear() { sheets_.clear(); }
    // Raises EReportError when the file cannot be written (an unnamed sheet
    // is called "PlanilhaN"; names must be valid sheet names).
    void SaveToFile(const std::string& fileName) const;

private:
    std::vector<std::unique_ptr<TWorksheet>> sheets_;
};

}  // namespace report
