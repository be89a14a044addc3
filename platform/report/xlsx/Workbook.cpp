// The spreadsheet backend (libzp_report_xlsx.so): a workbook's sheets
// written with libxlsxwriter to the file the report layer names.
#include "platform/report/Backends.h"
#include "platform/report/Graphics.h"

#include <xlsxwriter.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"

#include <clocale>
#include <cmath>
#include <locale.h>
#include <string>

namespace report {

namespace {

// The spreadsheet's serial of a date-time. Its day numbers count from 31
// December 1899 and take 1900 for a leap year, so from 1 March 1900 on they
// are the date-time's own; before that day they are one less. A time alone
// (day 0) stays as it is.
// 1 January 1900 as a date-time: the first day the spreadsheet has a
// serial for.
constexpr double PrimeiroDiaPlanilha = 2;

double SerialPlanilha(double dateTime) {
    return dateTime >= 1 && dateTime < 61 ? dateTime - 1 : dateTime;
}

// libxlsxwriter writes its numbers (values, widths, margins) with printf,
// which follows the process's locale: under a Brazilian desktop's it wrote
// "12,5", which no spreadsheet reads. The writing thread takes the C
// numbers while it writes; the process's locale is not touched.
class TCNumbersScope {
public:
    TCNumbersScope() {
        if (locale_t base = duplocale(uselocale(static_cast<locale_t>(0)))) {
            c_ = newlocale(LC_NUMERIC_MASK, "C", base);
            if (!c_) freelocale(base);
        }
        if (c_) previous_ = uselocale(c_);
    }
    ~TCNumbersScope() {
        if (!c_) return;
        uselocale(previous_);
        freelocale(c_);
    }
    TCNumbersScope(const TCNumbersScope&) = delete;
    TCNumbersScope& operator=(const TCNumbersScope&) = delete;

private:
    locale_t c_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
};

// Writes the sheets to `temp`; messages name the file as the caller knows it.
void Save(const std::vector<const TWorksheet*>& sheets, const std::string& temp, const std::string& fileName) {
    const TCNumbersScope cNumbers;
    lxw_workbook* wb = workbook_new(temp.c_str());
    if (!wb) throw EReportError("Cannot create the spreadsheet " + fileName);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    std::string failure;
    int n = 0;
    for (const TWorksheet* sheet : sheets) {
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
                if (cell.Number < PrimeiroDiaPlanilha) {
                    // Before the spreadsheet's first day no serial shows the
                    // date: it goes as its text, in the column's format.
                    const std::string text =
                        rtl::FormatDateTime(hasTime ? "dd/mm/yyyy hh:nn:ss" : "dd/mm/yyyy", cell.Number);
                    e = worksheet_write_string(ws, row, col, text.c_str(), nullptr);
                } else {
                    e = worksheet_write_number(ws, row, col, SerialPlanilha(cell.Number), hasTime ? dateTime : date);
                }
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
}

class TXlsxBackend final : public detail::TSpreadsheetBackend {
public:
    void Save(const std::vector<const TWorksheet*>& sheets, const std::string& fileName,
              const std::string& shownName) const override {
        report::Save(sheets, fileName, shownName);
    }
};

}  // namespace

}  // namespace report

// The entry point of libzp_report_xlsx.so (see Backends.h).
extern "C" __attribute__((visibility("default"))) void* zp_report_xlsx_backend() {
    static report::TXlsxBackend backend;
    return static_cast<report::detail::TSpreadsheetBackend*>(&backend);
}
