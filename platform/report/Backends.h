// Inside the report layer only: what the layer asks of its two backends.
// libzp_report_cairo.so lays out text with pango and draws with cairo (PDF
// documents, raster pages, PNG and JPEG pictures); libzp_report_xlsx.so
// writes workbooks with libxlsxwriter. Each is opened on its first use, so
// a program that never measures, draws or exports maps none of them.
#pragma once

#include "platform/report/Page.h"
#include "platform/report/Spreadsheet.h"
#include "platform/report/TextMetrics.h"

#include <memory>
#include <string>
#include <vector>

namespace report::detail {

class TDrawBackend {
public:
    virtual TTextExtent MeasureText(const std::string& text, const TFont& font, double widthPt,
                                    bool wordWrap) const = 0;
    virtual std::vector<std::string> BreakLines(const std::string& text, const TFont& font, double widthPt,
                                                bool wordWrap) const = 0;
    // The document into the file as named (the caller handles the temporary
    // name), or into bytes; EReportError when cairo fails.
    virtual void WritePdfFile(const TPreparedReport& report, const std::string& fileName) const = 0;
    virtual std::string WritePdfBytes(const TPreparedReport& report) const = 0;
    // The page drawn on `target` (white ground) at dpi pixels per inch.
    virtual void DrawPage(const TPage& page, double dpi, TPicture& target) const = 0;
    virtual std::shared_ptr<TPicture> DecodePng(const std::string& bytes) const = 0;
    virtual std::shared_ptr<TPicture> DecodeJpeg(const std::string& bytes) const = 0;
    virtual std::string EncodePng(const TPicture& picture) const = 0;

protected:
    ~TDrawBackend() = default;
};

class TSpreadsheetBackend {
public:
    // The sheets as an .xlsx file written straight to fileName.
    virtual void Save(const std::vector<const TWorksheet*>& sheets, const std::string& fileName,
                      const std::string& shownName) const = 0;

protected:
    ~TSpreadsheetBackend() = default;
};

// The backends, opened on the first call (once, whatever the threads);
// EReportError naming the library when it cannot be opened, and the next
// call tries again.
const TDrawBackend& DrawBackend();
const TSpreadsheetBackend& SpreadsheetBackend();

}  // namespace report::detail
