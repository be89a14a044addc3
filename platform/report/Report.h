// Banded reports over data pipelines: page set-up, bands (title, page
// header and footer, column header, detail, sub-detail, group header and
// footer, summary, child), groups, report events, and the output devices
// (screen preview, printer, PDF file). Prepare() lays the report out into
// pages of drawn items (Layout.cpp); Print() sends them to the device.
#pragma once

#include "platform/report/Page.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Printables.h"
#include "platform/rtl/DateTime.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace report {

enum class TBandType {
    btTitle, btPageHeader, btColumnHeader, btDetail, btSubDetail,
    btGroupHeader, btGroupFooter, btSummary, btPageFooter, btChild
};
using enum TBandType;

class TBand : public TReportComponent {
public:
    TBand(TCustomReport& report, TBandType type);
    ~TBand() override;

    TBandType BandType;
    double Height = 0;          // report units; grows when printables stretch
    bool Visible = true;
    bool Transparent = true;    // false: painted with Color
    TColor Color = clWhite;
    TFont Font;                 // given to printables added with Add/AddPrintable
    bool ForceNewPage = false;  // starts on a new page (unless the page is still empty)
    // printBand starts true; set it false (or Visible false) to skip the band.
    std::function<void(TBand&, bool& printBand)> BeforePrint;
    std::function<void(TBand&)> AfterPrint;

    // Sub-detail bands: the band they follow, and their own rows (none: the
    // band prints once each time its master is processed).
    TBand* Master = nullptr;
    TPipeline* DataPipeline = nullptr;
    TBand* HeaderBand = nullptr;   // printed before the sub-detail rows
    TBand* FooterBand = nullptr;   // printed after them
    // A child band prints right after its parent whenever the parent prints.
    TBand* ChildBand = nullptr;

    // Adds a printable at its design position (all zero until set).
    template <typename T>
    T& Add(const std::string& name = "") {
        auto p = std::make_unique<T>();
        T& ref = *p;
        Adopt(std::move(p), name);
        return ref;
    }
    // Adds a printable for a listing built at run time: placed to the right
    // of the printables already on the band, 10 units after the right-most
    // edge (at 0 on an empty band), at the top, one line of the band's font high.
    template <typename T>
    T& AddPrintable(const std::string& name = "") {
        T& ref = Add<T>(name);
        PlaceAtRight(ref);
        return ref;
    }
    // Removes and frees a printable of this band.
    void Remove(TPrintable& printable);

    const std::vector<std::unique_ptr<TPrintable>>& Printables() const { return printables_; }
    TPrintable* FindPrintable(const std::string& name) const;
    // Width available to the band (page or sub-report width), report units.
    double Width() const;
    TCustomReport& Report() const { return report_; }

private:
    void Adopt(std::unique_ptr<TPrintable> p, const std::string& name);
    void PlaceAtRight(TPrintable& p);
    TCustomReport& report_;
    std::vector<std::unique_ptr<TPrintable>> printables_;
};

// Breaks the rows of a report into groups by a field's display text (or by
// a key function): the header prints before the first row of each group,
// the footer after its last row, while that row is still current.
struct TGroup {
    std::string Name;
    std::string FieldName;
    std::function<std::string()> Key;   // used instead of the field when set
    TBand* HeaderBand = nullptr;
    TBand* FooterBand = nullptr;
    bool NewPage = false;               // each group after the first starts a page
};

class TReport;

// What reports and sub-reports share: bands, groups, the driving pipeline.
class TCustomReport : public TReportComponent {
public:
    TCustomReport();
    ~TCustomReport() override;
    TCustomReport(const TCustomReport&) = delete;
    TCustomReport& operator=(const TCustomReport&) = delete;

    TPipeline* DataPipeline = nullptr;  // the detail band prints once per row; none: once
    bool PrintIfEmpty = true;           // print the bands also when the pipeline has no rows
    int Columns = 1;                    // detail bands side by side, filled across
    double ColumnSpacing = 0;           // report units between columns
    std::function<void(TCustomReport&)> BeforePrint;
    std::function<void(TCustomReport&)> AfterPrint;

    TBand& AddBand(TBandType type, double height, const std::string& name = "");
    TBand& AddSubDetail(TBand& master, TPipeline* pipeline, double height, const std::string& name = "");
    TBand& AddChildBand(TBand& parent, double height, const std::string& name = "");
    TGroup& AddGroup(const std::string& name, const std::string& fieldName, double headerHeight, double footerHeight);

    // First band of a kind, or null.
    TBand* Band(TBandType type) const;
    const std::vector<std::unique_ptr<TBand>>& Bands() const { return bands_; }
    std::vector<TGroup>& Groups() { return groups_; }
    const std::vector<TGroup>& Groups() const { return groups_; }

    // A band, printable or sub-report body of this report or of its
    // sub-reports, by name (case-sensitive).
    TReportComponent* FindComponent(const std::string& name) const;
    template <typename T>
    T* Find(const std::string& name) const { return dynamic_cast<T*>(FindComponent(name)); }

    virtual TUnits Units() const = 0;
    // Width of the bands in report units.
    virtual double BandWidth() const = 0;
    virtual TReport& Root() = 0;

    // While the report prints: number of the page being laid out (from 1).
    int PageNo() const;

private:
    std::vector<std::unique_ptr<TBand>> bands_;
    std::vector<TGroup> groups_;
};

// The body of a sub-report: its width is the sub-report printable's width.
class TChildReport : public TCustomReport {
public:
    explicit TChildReport(TSubReport& owner);
    TUnits Units() const override;
    double BandWidth() const override;
    TReport& Root() override;
    TSubReport& Owner() const { return owner_; }

private:
    TSubReport& owner_;
};

enum class TPaperSize { psA4, psA3, psA5, psLetter, psLegal, psCustom };
enum class TOrientation { poPortrait, poLandscape };
using enum TOrientation;

struct TPageSetup {
    TPaperSize PaperSize = TPaperSize::psA4;
    TOrientation Orientation = poPortrait;
    double PaperWidth = 210;   // mm, portrait sides (psCustom only; set by the paper size otherwise)
    double PaperHeight = 297;
    double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;  // mm

    // Sides of the sheet as printed (orientation applied), in mm.
    double Width() const;
    double Height() const;
};

// Output devices, by the names the module uses.
inline constexpr const char* dtScreen = "Screen";
inline constexpr const char* dtPrinter = "Printer";
inline constexpr const char* dtPDFFile = "PDFFile";  // "PDF" is taken as the same

class TReport : public TCustomReport {
public:
    TReport();
    ~TReport() override;

    TPageSetup Page;
    TUnits ReportUnits = TUnits::utScreenPixels;
    bool FirstPageHeader = true;  // the page header prints on the first page too
    bool LastPageFooter = true;   // the page footer prints on the last page too
    std::string Title;            // title of the print job, the preview and the PDF

    std::string DeviceType = dtScreen;
    std::string TextFileName;     // the PDF file of the "PDFFile" device
    std::string PrinterName;      // empty: the default printer
    int Copies = 1;
    bool ShowPrintDialog = false;
    bool AllowPrintToFile = false;

    TUnits Units() const override { return ReportUnits; }
    double BandWidth() const override;
    TReport& Root() override { return *this; }

    // Lays the report out; events run. The pages stay available through
    // PreparedPages() until the next Prepare.
    const TPreparedReport& Prepare();
    const TPreparedReport& PreparedPages() const { return prepared_; }
    // Prepares and sends the pages to DeviceType. Returns false when the
    // print dialog was cancelled (nothing is printed then).
    bool Print();
    // Print() on the screen device.
    void Preview();
    // Sends pages already prepared to the printer (the preview's print).
    void PrintPrepared();

    // Date and time of the current (or last) preparation.
    rtl::TDateTime PrintDateTime() const { return printDateTime_; }
    int CurrentPage() const { return currentPage_; }

private:
    friend class LayoutEngine;
    TPreparedReport prepared_;
    rtl::TDateTime printDateTime_ = 0;
    int currentPage_ = 0;
};

// Hooks of the user-interface layer. The screen device hands the prepared
// report to the preview handler (the desktop shows a viewer; without a
// handler the pages just stay prepared). The print dialog handler may change
// the printer and the copies, and returns false when cancelled.
void SetScreenHandler(std::function<void(TReport&)> handler);
void SetPrintDialogHandler(std::function<bool(TReport&)> handler);

// Where a text that follows a label sized to its caption on the same line
// may start, in the report's units: past the caption's end by a space.
double AfterLabel(const TLabel& label, TUnits units);

}  // namespace report
