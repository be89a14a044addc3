// The report object model: ownership of bands and printables, look-up by
// name, page sizes, and the device dispatch of Print(). The layout itself is
// in Layout.cpp, the printer and spool folder in Devices.cpp.
#include "platform/report/Report.h"
#include "platform/report/Devices.h"
#include "platform/report/Render.h"
#include "platform/report/TextMetrics.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace report {

// Bands own their printables and reports own their bands through unique_ptr; the links between
// them (region, shift target, master, child band) are plain pointers that Remove and the Add
// methods keep in step. A sub-report holds a child report that asks its owner, then the owner's
// band, for units and root, so those answers reach up to the outermost report. Print() picks the
// device by name and runs Prepare() before handing the pages on, while PrintPrepared() sends
// whatever the last preparation left.
TReportComponent::~TReportComponent() = default;
TPrintable::~TPrintable() = default;

void TPrintable::SetBounds(double left, double top, double width, double height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

void TImage::LoadFromFile(const std::string& path) { Picture = TPicture::FromFile(path); }

void TImage::LoadFromBytes(const std::string& bytes) { Picture = TPicture::FromBytes(bytes); }

// A printable sits in one region at a time: it leaves its old region first, so adding it twice to
// the same region moves it to the end of the list instead of listing it twice. The band still owns
// it.
void TRegion::Add(TPrintable& printable) {
    if (&printable == this) throw EReportError("A region cannot hold itself");
    if (printable.region_) {
        auto& old = printable.region_->children_;
        old.erase(std::remove(old.begin(), old.end(), &printable), old.end());
    }
    printable.region_ = this;
    children_.push_back(&printable);
}

TSubReport::TSubReport() : report_(std::make_unique<TChildReport>(*this)) {}
TSubReport::~TSubReport() = default;

// ---- bands

TBand::TBand(TCustomReport& report, TBandType type) : BandType(type), report_(report) {}
TBand::~TBand() = default;

// The font is copied at this moment, so changing the band's font later leaves printables already
// added as they were.
void TBand::Adopt(std::unique_ptr<TPrintable> p, const std::string& name) {
    p->Name = name;
    p->Font = Font;
    p->band_ = this;
    printables_.push_back(std::move(p));
}

// The new printable is already in the list, hence the skip. With boxes at 0 wide 50 and at 60 wide
// 40, the right edge is 100 and the new Left is 110; -1 marks a band with no others.
void TBand::PlaceAtRight(TPrintable& p) {
    double right = -1;
    for (const auto& other : printables_)
        if (other.get() != &p) right = std::max(right, other->Left + other->Width);
    p.Left = right < 0 ? 0 : right + 10;
    p.Top = 0;
    const double line = FromPoints(LineHeight(p.Font), report_.Units());
    p.Height = std::ceil(line);
}

void TBand::Remove(TPrintable& printable) {
    auto it = std::find_if(printables_.begin(), printables_.end(), [&](const auto& p) { return p.get() == &printable; });
    if (it == printables_.end()) throw EReportError("The printable " + printable.Name + " is not on band " + Name);
    for (const auto& other : printables_) {
        // Followers are handed to the removed printable's own target: if C follows B and B follows
        // A, removing B leaves C following A.
        if (other->ShiftRelativeTo == &printable) other->ShiftRelativeTo = printable.ShiftRelativeTo;
        if (auto* region = dynamic_cast<TRegion*>(other.get())) {
            auto& c = region->children_;
            c.erase(std::remove(c.begin(), c.end(), &printable), c.end());
        }
        // When the removed printable is a region, its children stay on the band without one.
        if (other->region_ == &printable) other->region_ = nullptr;
    }
    // Erasing frees the printable, so this must come after the links to it are cleared; the
    // caller's reference is dead from here on.
    printables_.erase(it);
}

TPrintable* TBand::FindPrintable(const std::string& name) const {
    for (const auto& p : printables_)
        if (p->Name == name) return p.get();
    return nullptr;
}

double TBand::Width() const { return report_.BandWidth(); }

// ---- reports

TCustomReport::TCustomReport() = default;
TCustomReport::~TCustomReport() = default;

TBand& TCustomReport::AddBand(TBandType type, double height, const std::string& name) {
    bands_.push_back(std::make_unique<TBand>(*this, type));
    TBand& b = *bands_.back();
    b.Name = name;
    b.Height = height;
    return b;
}

TBand& TCustomReport::AddSubDetail(TBand& master, TPipeline* pipeline, double height, const std::string& name) {
    TBand& b = AddBand(btSubDetail, height, name);
    b.Master = &master;
    b.DataPipeline = pipeline;
    return b;
}

TBand& TCustomReport::AddChildBand(TBand& parent, double height, const std::string& name) {
    TBand& b = AddBand(btChild, height, name);
    // The new band goes to the end of the chain: adding X and then Y to the same parent links
    // parent, X, Y, and Y's Master is X, not the parent.
    TBand* last = &parent;
    while (last->ChildBand) last = last->ChildBand;
    last->ChildBand = &b;
    b.Master = last;
    return b;
}

TGroup& TCustomReport::AddGroup(const std::string& name, const std::string& fieldName, double headerHeight,
                                double footerHeight) {
    TGroup g;
    g.Name = name;
    g.FieldName = fieldName;
    // A negative height means no such band and leaves the pointer null; a height of 0 still
    // creates one.
    if (headerHeight >= 0) g.HeaderBand = &AddBand(btGroupHeader, headerHeight, name + "Header");
    if (footerHeight >= 0) g.FooterBand = &AddBand(btGroupFooter, footerHeight, name + "Footer");
    groups_.push_back(std::move(g));
    // The reference points into a vector, so it holds only until the next AddGroup; bands are
    // allocated singly and keep their addresses.
    return groups_.back();
}

TBand* TCustomReport::Band(TBandType type) const {
    for (const auto& b : bands_)
        if (b->BandType == type) return b.get();
    return nullptr;
}

// Searches depth first in the order of adding, entering a sub-report before moving to the next
// printable, so the first of several equal names wins.
TReportComponent* TCustomReport::FindComponent(const std::string& name) const {
    if (Name == name && !name.empty()) return const_cast<TCustomReport*>(this);
    for (const auto& b : bands_) {
        if (b->Name == name) return b.get();
        for (const auto& p : b->Printables()) {
            if (p->Name == name) return p.get();
            if (auto* sub = dynamic_cast<TSubReport*>(p.get()))
                if (TReportComponent* found = sub->Report().FindComponent(name)) return found;
        }
    }
    return nullptr;
}

int TCustomReport::PageNo() const { return const_cast<TCustomReport*>(this)->Root().CurrentPage(); }

TChildReport::TChildReport(TSubReport& owner) : owner_(owner) { PrintIfEmpty = false; }

// Screen pixels stand in until the sub-report has been put on a band.
TUnits TChildReport::Units() const {
    TBand* band = owner_.Band();
    return band ? band->Report().Units() : TUnits::utScreenPixels;
}

double TChildReport::BandWidth() const { return owner_.Width; }

TReport& TChildReport::Root() {
    TBand* band = owner_.Band();
    if (!band) throw EReportError("Sub-report " + owner_.Name + " is on no band");
    return band->Report().Root();
}

namespace {

void PaperSides(const TPageSetup& p, double& w, double& h) {
    switch (p.PaperSize) {
    case TPaperSize::psA4: w = 210; h = 297; break;
    case TPaperSize::psA3: w = 297; h = 420; break;
    case TPaperSize::psA5: w = 148; h = 210; break;
    case TPaperSize::psLetter: w = 215.9; h = 279.4; break;
    case TPaperSize::psLegal: w = 215.9; h = 355.6; break;
    case TPaperSize::psCustom: w = p.PaperWidth; h = p.PaperHeight; break;
    }
}

bool SameText(const std::string& a, const char* b) {
    std::string x = a, y = b;
    // toupper needs a value in the unsigned char range, so bytes above 127 must not arrive as
    // negative chars.
    auto up = [](std::string& s) { std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); }); };
    up(x);
    up(y);
    return x == y;
}

// A static inside a function is built on first use, so a handler can be set even during start-up
// of other static objects.
std::function<void(TReport&)>& ScreenHandler() {
    static std::function<void(TReport&)> handler;
    return handler;
}

std::function<bool(TReport&)>& PrintDialogHandler() {
    static std::function<bool(TReport&)> handler;
    return handler;
}

}  // namespace

// A4 gives 210 in portrait and 297 in landscape; Height() swaps the opposite way.
double TPageSetup::Width() const {
    double w = 0, h = 0;
    PaperSides(*this, w, h);
    return Orientation == poPortrait ? w : h;
}

double TPageSetup::Height() const {
    double w = 0, h = 0;
    PaperSides(*this, w, h);
    return Orientation == poPortrait ? h : w;
}

TReport::TReport() = default;
TReport::~TReport() = default;

double TReport::BandWidth() const {
    return FromPoints(MmToPoints(Page.Width() - Page.LeftMargin - Page.RightMargin), ReportUnits);
}

void SetScreenHandler(std::function<void(TReport&)> handler) { ScreenHandler() = std::move(handler); }

void SetPrintDialogHandler(std::function<bool(TReport&)> handler) { PrintDialogHandler() = std::move(handler); }

bool TReport::Print() {
    const bool toPrinter = SameText(DeviceType, dtPrinter);
    // Asked before the layout, so cancelling runs no report events, and a printer or copy count
    // chosen in the dialog is in place when PrintPrepared() reads it.
    if (ShowPrintDialog && toPrinter && PrintDialogHandler() && !PrintDialogHandler()(*this)) return false;
    if (SameText(DeviceType, dtScreen)) {
        Prepare();
        if (ScreenHandler()) ScreenHandler()(*this);
        return true;
    }
    if (SameText(DeviceType, dtPDFFile) || SameText(DeviceType, "PDF")) {
        // Checked before Prepare(), so a missing name fails without running the report's events.
        if (TextFileName.empty()) throw EReportError("No file name for the PDF device");
        // A report that printed no page (empty, not printed when empty)
        // writes no file.
        if (Prepare().Pages.empty()) return false;
        RenderPdf(prepared_, TextFileName);
        return true;
    }
    if (toPrinter) {
        if (Prepare().Pages.empty()) return false;
        PrintPrepared();
        return true;
    }
    throw EReportError("Unknown report device: " + DeviceType);
}

void TReport::Preview() {
    const std::string device = DeviceType;
    DeviceType = dtScreen;
    try {
        Print();
    } catch (...) {
        // The caller's device is put back on both ways out, since layout events and the screen
        // handler may throw.
        DeviceType = device;
        throw;
    }
    DeviceType = device;
}

void TReport::PrintPrepared() { SendToPrinter(prepared_, PrinterName, Copies); }

double AfterLabel(const TLabel& label, TUnits units) {
    // The gap is one space in the label's own font, added in points before converting: a 40 point
    // caption with a 3 point space starts the next text 43 points after Left.
    const double gap = MeasureText(" ", label.Font, -1, false).Width;
    return label.Left + FromPoints(MeasureText(label.Caption, label.Font, -1, false).Width + gap, units);
}

}  // namespace report
