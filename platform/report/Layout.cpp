// The layout engine: walks a report's bands over its pipelines and produces
// pages of drawn items. A band is first resolved (events run, texts are
// read and measured, stretching applied), then placed: as a whole when it
// holds no sub-report (a band that does not fit goes to a new page), or piece
// by piece when sub-reports flow inside it across pages.
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace report {

namespace {

// Turns a report and its data into finished pages. Prepare creates a LayoutEngine, and Run opens
// the first page and sends the body through PrintBody, PrintRecords and PrintBand, with
// sub-reports re-entering PrintBody from inside a band. Everything shares one print position,
// page_ and y_, which Place moves forward and NewPage resets, so the order of calls decides where
// things land. Measure runs the same placement code dry to learn a height before anything is
// drawn. Page totals are unknown until the end, so Run fills them into items already emitted.
constexpr double Eps = 0.01;

struct Cursor {
    int page = 0;
    double y = 0;
};

// Orders positions by page, then by height. Differences within Eps count as equal, so rounding in
// unit conversions does not look like movement.
bool Before(const Cursor& a, const Cursor& b) { return a.page < b.page || (a.page == b.page && a.y < b.y - Eps); }

// A printable of a band as it prints this time.
struct Piece {
    // Not owned; the band keeps the printable, and a piece lasts only for one printing of the
    // band.
    TPrintable* p = nullptr;
    double left = 0, top = 0, width = 0, height = 0;  // points, band-relative
    // Stays at the converted design value when height grows, so that the gaps of the design can
    // still be worked out.
    double designHeight = 0;                           // before stretching
    bool stretched = false;                            // a stretching text grew
    std::string text;
    bool isText = false;
    TPictureRef picture;
    // Set only when the sub-report is visible, so a hidden one neither flows nor sets hasSub.
    TSubReport* sub = nullptr;
    TRegion* region = nullptr;
    bool visible = true;
    // placement
    int state = 0;  // 0 not placed, 1 placing, 2 placed
    // After Measure these are relative to the band's top; after real placement they are page
    // positions.
    Cursor start, end;
    int regionItem = -1;  // drawn item of a region (its height grows with the children)
    bool checked = false;  // a data tick box whose field holds its true value
};

struct ResolvedBand {
    TBand* band = nullptr;
    std::vector<Piece> pieces;
    double height = 0;  // design height in points
    bool hasSub = false;
};

// A column header in force, with the left edge of the body it belongs to, so that a header inside
// a sub-report repeats at the sub-report's own x.
struct ColumnHeader {
    TBand* band;
    double x;
};

std::string JoinLines(const rtl::TStrings& lines) {
    std::string out;
    for (int i = 0; i < lines.Count(); ++i) {
        // Separators go between lines only, so the text has no trailing newline that would measure
        // as an extra line.
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace

// Holds the state of one run. Run moves the pages out at its end, so an engine serves for a single
// call, as Prepare uses it.
class LayoutEngine {
public:
    explicit LayoutEngine(TReport& r) : r_(r) {}
    TPreparedReport Run();

private:
    // geometry
    double Pt(double v) const { return ToPoints(v, r_.ReportUnits); }
    double PageBottom() const { return pageH_ - MmToPoints(r_.Page.BottomMargin); }
    // Lowest y that body bands may reach: the bottom margin less the room kept for the page
    // footer.
    double BodyBottom() const { return PageBottom() - footerH_; }
    // The reference points into a vector that StartPage appends to, so it must not be kept across
    // a page break.
    TPage& Page(int i) { return out_.Pages[static_cast<size_t>(i)]; }

    void StartPage();
    void EndPage();
    void NewPage();
    void Emit(int page, const std::string& source, TDrawItemKind item);

    void PrintBody(TCustomReport& body, double x0);
    void PrintRecords(TCustomReport& body, TBand* detail, double x0);
    void PrintDetail(TCustomReport& body, TBand& detail, double x0);
    void PrintFollowers(TCustomReport& body, TBand& master, double x0);
    void PrintSubDetail(TCustomReport& body, TBand& band, double x0);
    // Prints a band (and its child bands) at the cursor; false when skipped.
    bool PrintBand(TBand& band, double x0, bool mayBreak = true);
    bool Resolve(TBand& band, ResolvedBand& out);
    double Measure(ResolvedBand& rb);
    void Place(ResolvedBand& rb, double x0, bool mayBreak, bool dry);
    void PlacePiece(ResolvedBand& rb, Piece& pc, const Cursor& bandStart, double x0, bool mayBreak, bool dry,
                    std::map<TPrintable*, Piece*>& index);
    void EmitPiece(Piece& pc, int page, double x, double y);
    void EmitSplitText(Piece& pc, double x, Cursor& at);
    void FlowSubReport(Piece& pc, double x);

    std::string TextOf(TCustomText& t);
    TPictureRef PictureOf(TCustomImage& img);
    bool CheckedOf(TDBCheckBox& box);
    TPipeline* PipelineOf(TPipeline* own, TPrintable& p);

    TReport& r_;
    TPreparedReport out_;
    double pageW_ = 0, pageH_ = 0, left_ = 0, top_ = 0, footerH_ = 0;
    // Index of the page being filled; -1 before the first page and while Measure runs.
    int page_ = -1;
    double y_ = 0;
    double bodyTop_ = 0;    // y below the page header and column headers
    bool inFrame_ = false;  // printing a page header, footer or repeated column header
    std::vector<ColumnHeader> columnHeaders_;
    // Runs parallel to out_.Pages and tells whether anything besides headers and footers was drawn
    // on each page. The forced breaks and the dropping of an empty last page rely on it.
    std::vector<bool> pageHasBody_;
    std::vector<std::pair<int, size_t>> footerItems_;  // first footer item per page
    // A text whose page count is not known yet. It is found again by its index, so nothing may be
    // inserted or removed before it in the page's items.
    struct PendingCount {
        int page;
        size_t item;
        std::string prefix;
        TSysDataKind kind;
    };
    std::vector<PendingCount> pendingCounts_;
};

// ---- pages

void LayoutEngine::Emit(int page, const std::string& source, TDrawItemKind item) {
    Page(page).Items.push_back(TDrawItem{source, std::move(item)});
    // Headers and footers do not count as content; a page that holds nothing else is still treated
    // as empty.
    if (!inFrame_) pageHasBody_[static_cast<size_t>(page)] = true;
}

// Appends a page and prints its header and the column headers in force. These bands are printed
// with mayBreak off, since a break from here would start another page and print the same headers
// again.
void LayoutEngine::StartPage() {
    TPage p;
    p.Width = pageW_;
    p.Height = pageH_;
    out_.Pages.push_back(std::move(p));
    pageHasBody_.push_back(false);
    page_ = static_cast<int>(out_.Pages.size()) - 1;
    r_.currentPage_ = page_ + 1;
    y_ = top_;
    inFrame_ = true;
    if (TBand* header = r_.Band(btPageHeader); header && (page_ > 0 || r_.FirstPageHeader)) PrintBand(*header, left_, false);
    for (const ColumnHeader& ch : columnHeaders_) PrintBand(*ch.band, ch.x, false);
    inFrame_ = false;
    // Breaks are made only when y_ is below this mark. Without that test, a band taller than the
    // page would open new pages endlessly.
    bodyTop_ = y_;
}

void LayoutEngine::EndPage() {
    // Remembers where the footer's items begin, so that Run can take them off again if this turns
    // out to be the last page.
    footerItems_.emplace_back(page_, Page(page_).Items.size());
    if (TBand* footer = r_.Band(btPageFooter)) {
        inFrame_ = true;
        ResolvedBand rb;
        if (Resolve(*footer, rb)) {
            const double h = Measure(rb);
            // The footer is measured first and placed upwards from the bottom margin, so its lower
            // edge is fixed whatever its height.
            y_ = PageBottom() - h;
            Place(rb, left_, false, false);
        }
        inFrame_ = false;
    }
}

void LayoutEngine::NewPage() {
    EndPage();
    StartPage();
}

// ---- report structure

TPreparedReport LayoutEngine::Run() {
    out_.Title = r_.Title;
    pageW_ = MmToPoints(r_.Page.Width());
    pageH_ = MmToPoints(r_.Page.Height());
    left_ = MmToPoints(r_.Page.LeftMargin);
    top_ = MmToPoints(r_.Page.TopMargin);
    TBand* footer = r_.Band(btPageFooter);
    // Must be known before the first page starts, because BodyBottom uses it for each break
    // decision.
    footerH_ = footer && footer->Visible ? Pt(footer->Height) : 0;
    if (r_.BeforePrint) r_.BeforePrint(r_);
    // With PrintIfEmpty off and an active but empty pipeline, the result has no pages at all,
    // though both report events still run.
    if (!r_.PrintIfEmpty && r_.DataPipeline && r_.DataPipeline->Active()) {
        r_.DataPipeline->First();
        if (r_.DataPipeline->Eof()) {
            if (r_.AfterPrint) r_.AfterPrint(r_);
            return std::move(out_);
        }
    }
    StartPage();
    PrintBody(r_, left_);
    // A page opened by a last page break but left empty is dropped.
    if (out_.Pages.size() > 1 && !pageHasBody_.back()) {
        out_.Pages.pop_back();
        pageHasBody_.pop_back();
        page_ = static_cast<int>(out_.Pages.size()) - 1;
        r_.currentPage_ = page_ + 1;
        // its footer was printed by the break: remove it and print it last
        auto it = std::find_if(footerItems_.begin(), footerItems_.end(), [&](auto& f) { return f.first == page_; });
        if (it != footerItems_.end()) {
            auto& items = Page(page_).Items;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(it->second), items.end());
            // Counts noted in that footer refer to items that have just been erased. EndPage notes
            // them again if it prints the footer anew.
            std::erase_if(pendingCounts_, [&](const PendingCount& c) { return c.page == page_ && c.item >= it->second; });
            footerItems_.erase(it);
        }
    }
    // A report of one page gets its footer even when LastPageFooter is off.
    if (r_.LastPageFooter || out_.Pages.size() == 1) EndPage();
    else footerItems_.emplace_back(page_, Page(page_).Items.size());
    const int count = out_.PageCount();
    // Replaces the placeholder texts now that the total is known; on the third of 12 pages,
    // sdPageOfPages becomes the prefix followed by "3 de 12".
    for (const PendingCount& c : pendingCounts_) {
        auto& t = std::get<TDrawText>(Page(c.page).Items[c.item].Item);
        t.Text = c.prefix + (c.kind == sdPageCount ? std::to_string(count)
                                                   : std::to_string(c.page + 1) + " de " + std::to_string(count));
    }
    if (r_.AfterPrint) r_.AfterPrint(r_);
    return std::move(out_);
}

void LayoutEngine::PrintBody(TCustomReport& body, double x0) {
    // The main report's own events are fired by Run, so only sub-reports fire them here.
    if (&body != &r_ && body.BeforePrint) body.BeforePrint(body);
    TPipeline* pipe = body.DataPipeline && body.DataPipeline->Active() ? body.DataPipeline : nullptr;
    bool empty = false;
    if (pipe) {
        pipe->First();
        empty = pipe->Eof();
    }
    // An empty sub-report prints nothing, not even its title. With PrintIfEmpty on, titles, column
    // header and summaries print, but no details.
    if (empty && !body.PrintIfEmpty) {
        if (&body != &r_ && body.AfterPrint) body.AfterPrint(body);
        return;
    }
    for (const auto& b : body.Bands())
        if (b->BandType == btTitle) {
            PrintBand(*b, x0);
            PrintFollowers(body, *b, x0);
        }
    TBand* columnHeader = body.Band(btColumnHeader);
    if (columnHeader) PrintBand(*columnHeader, x0);
    // Registered only after its first printing; if that printing itself breaks the page, StartPage
    // would otherwise print the header a second time.
    if (columnHeader) columnHeaders_.push_back({columnHeader, x0});
    TBand* detail = body.Band(btDetail);
    if (pipe) {
        if (!empty) PrintRecords(body, detail, x0);
    } else if (detail) {
        // Without an active pipeline the detail band prints exactly once, as a static band.
        PrintDetail(body, *detail, x0);
    }
    // Removed before the summaries, so pages opened by a summary do not repeat the column header.
    if (columnHeader) columnHeaders_.pop_back();
    for (const auto& b : body.Bands())
        if (b->BandType == btSummary) {
            PrintBand(*b, x0);
            PrintFollowers(body, *b, x0);
        }
    if (&body != &r_ && body.AfterPrint) body.AfterPrint(body);
}

// Prints one body's rows with their group headers and footers. When there are groups the pipeline
// is walked twice, first for the keys and then for printing, so it must be able to rewind and give
// the same rows in the same order.
void LayoutEngine::PrintRecords(TCustomReport& body, TBand* detail, double x0) {
    TPipeline& pipe = *body.DataPipeline;
    auto& groups = body.Groups();
    // The group keys of every row are read first, so that a group's footer
    // prints while the group's last row is still current.
    std::vector<std::vector<std::string>> keys;
    if (!groups.empty()) {
        for (pipe.First(); !pipe.Eof(); pipe.Next()) {
            std::vector<std::string> k;
            for (const TGroup& g : groups) k.push_back(g.Key ? g.Key() : pipe.DisplayText(g.FieldName));
            keys.push_back(std::move(k));
        }
    }
    // Gives the outermost group whose key differs between two rows, or the group count when none
    // does. A change in an outer group thereby restarts the groups inside it as well.
    auto changedLevel = [&](size_t a, size_t b) {
        for (size_t g = 0; g < groups.size(); ++g)
            if (keys[a][g] != keys[b][g]) return g;
        return groups.size();
    };
    // Columns: details side by side, rows of them down the page.
    const int columns = std::max(1, body.Columns);
    // The spacing is added once because the last column needs none after it: a 190 wide band with
    // spacing 10 and 2 columns steps by 100, which leaves 90 for each column.
    const double colStep = columns > 1 ? (Pt(body.BandWidth()) + Pt(body.ColumnSpacing)) / columns : 0;
    int col = 0;
    Cursor rowTop;
    double rowBottom = 0;
    size_t i = 0;
    for (pipe.First(); !pipe.Eof(); pipe.Next(), ++i) {
        // The first row counts as a change at level 0, so each group header opens before it.
        const size_t level = i == 0 || keys.empty() ? 0 : changedLevel(i - 1, i);
        for (size_t g = level; g < groups.size() && !keys.empty(); ++g) {
            // The content test avoids a blank page when the previous group ended exactly at a
            // break.
            if (groups[g].NewPage && i > 0 && pageHasBody_[static_cast<size_t>(page_)]) NewPage();
            if (groups[g].HeaderBand) PrintBand(*groups[g].HeaderBand, x0);
            // A group header ends the current row of columns, so the next detail starts again at
            // the left.
            col = 0;
        }
        if (detail && columns > 1) {
            ResolvedBand rb;
            if (Resolve(*detail, rb)) {
                const double h = Measure(rb);
                // If the page changed since this row of columns began, its top belongs to an
                // earlier page, so a new row is started.
                if (col > 0 && rowTop.page != page_) col = 0;
                if (col > 0) {
                    y_ = rowTop.y;
                    // The details of a row share one top. One that is too tall for the space left
                    // there starts a new row below the tallest detail so far, and the next test
                    // then decides on a page break.
                    if (y_ + h > BodyBottom() + Eps) {
                        col = 0;
                        y_ = rowBottom;
                    }
                }
                if (col == 0 && y_ + h > BodyBottom() + Eps && y_ > bodyTop_ + Eps) NewPage();
                if (col == 0) {
                    rowTop = {page_, y_};
                    rowBottom = y_;
                }
                Place(rb, x0 + col * colStep, false, false);
                if (rb.band->AfterPrint) rb.band->AfterPrint(*rb.band);
                // The row is as high as its tallest detail. With details of 30 and 50 points side
                // by side, the next row starts 50 below the row's top.
                rowBottom = std::max(rowBottom, y_);
                y_ = rowBottom;
                col = (col + 1) % columns;
            }
            PrintFollowers(body, *detail, x0);
        } else if (detail) {
            PrintDetail(body, *detail, x0);
        }
        // For the last row this is 0, which closes all groups.
        const size_t next = i + 1 < keys.size() ? changedLevel(i, i + 1) : 0;
        // Footers print from the innermost group outwards, while the pipeline still stands on the
        // group's last row. With three groups and a change at level 1, footers 2 and then 1 print.
        for (size_t g = groups.size(); g-- > next && !keys.empty();)
            if (groups[g].FooterBand) {
                PrintBand(*groups[g].FooterBand, x0);
                col = 0;
            }
    }
}

// Sub-detail rows come back through here too, so a sub-detail band can itself be the master of
// further bands.
void LayoutEngine::PrintDetail(TCustomReport& body, TBand& detail, double x0) {
    PrintBand(detail, x0);
    PrintFollowers(body, detail, x0);
}

// Sub-detail bands that follow a master band, in the order they were added.
void LayoutEngine::PrintFollowers(TCustomReport& body, TBand& master, double x0) {
    for (const auto& b : body.Bands())
        if (b->BandType == btSubDetail && b->Master == &master) PrintSubDetail(body, *b, x0);
}

// Prints one sub-detail block for the current master row. The pipeline is rewound on each call;
// with no rows, its header and footer bands are left out too, and without an active pipeline the
// band prints once.
void LayoutEngine::PrintSubDetail(TCustomReport& body, TBand& band, double x0) {
    TPipeline* pipe = band.DataPipeline && band.DataPipeline->Active() ? band.DataPipeline : nullptr;
    if (!pipe) {
        PrintDetail(body, band, x0);
        return;
    }
    pipe->First();
    if (pipe->Eof()) return;
    if (band.HeaderBand) PrintBand(*band.HeaderBand, x0);
    for (; !pipe->Eof(); pipe->Next()) PrintDetail(body, band, x0);
    if (band.FooterBand) PrintBand(*band.FooterBand, x0);
}

// ---- bands

bool LayoutEngine::PrintBand(TBand& band, double x0, bool mayBreak) {
    ResolvedBand rb;
    // A skipped band also skips its AfterPrint event and its child band.
    if (!Resolve(band, rb)) return false;
    if (mayBreak) {
        if (band.ForceNewPage && pageHasBody_[static_cast<size_t>(page_)]) NewPage();
        // The part that must fit: the whole band, or what lies above its
        // first sub-report (the sub-report's rows break pages themselves).
        double need = Measure(rb);
        // Measure has left each piece's start relative to the band's top, so this must come after
        // it. A band 200 high whose sub-report starts at 40 needs only 40 points free.
        if (rb.hasSub)
            for (const Piece& pc : rb.pieces)
                if (pc.sub && pc.visible) need = std::min(need, pc.start.y);
        if (y_ + need > BodyBottom() + Eps && y_ > bodyTop_ + Eps) NewPage();
    }
    Place(rb, x0, mayBreak, false);
    if (band.AfterPrint) band.AfterPrint(band);
    // The child is measured and broken on its own, so it can land on the page after its parent.
    if (band.ChildBand) PrintBand(*band.ChildBand, x0, mayBreak);
    return true;
}

// Chooses the data source: the printable's own pipeline, then its band's, then that of the report
// the band belongs to. Null means none is set at any level.
TPipeline* LayoutEngine::PipelineOf(TPipeline* own, TPrintable& p) {
    if (own) return own;
    TPipeline* bandPipe = p.Band() ? p.Band()->DataPipeline : nullptr;
    if (bandPipe) return bandPipe;
    return p.Band() ? p.Band()->Report().DataPipeline : nullptr;
}

std::string LayoutEngine::TextOf(TCustomText& t) {
    if (auto* l = dynamic_cast<TLabel*>(&t)) return l->Caption;
    if (auto* m = dynamic_cast<TMemo*>(&t)) return JoinLines(m->Lines);
    if (auto* d = dynamic_cast<TDBText*>(&t)) {
        TPipeline* pipe = PipelineOf(d->DataPipeline, t);
        if (!pipe) throw EReportError("Data text " + t.Name + " has no pipeline");
        // Past the last row or without a field name the text is empty; only a missing pipeline
        // raises.
        if (!pipe->Active() || pipe->Eof() || d->DataField.empty()) return "";
        if (d->DisplayFormat.empty()) return pipe->DisplayText(d->DataField);
        const rtl::Variant v = pipe->Value(d->DataField);
        if (v.IsNull() || v.IsEmpty()) return "";
        // The value's own type is checked beside the field kind, so a date or number still takes
        // the format when the kind does not say so.
        const TFieldKind kind = pipe->FieldKind(d->DataField);
        if (kind == TFieldKind::fkDate || kind == TFieldKind::fkTime || kind == TFieldKind::fkDateTime ||
            v.VarType() == rtl::varDate)
            return rtl::FormatDateTime(d->DisplayFormat, v.AsDateTime());
        if (IsNumericKind(kind) || v.IsNumeric()) return rtl::FormatFloat(d->DisplayFormat, v.AsFloat());
        return pipe->DisplayText(d->DataField);
    }
    if (auto* m = dynamic_cast<TDBMemo*>(&t)) {
        TPipeline* pipe = PipelineOf(m->DataPipeline, t);
        if (!pipe) throw EReportError("Data memo " + t.Name + " has no pipeline");
        if (!pipe->Active() || pipe->Eof() || m->DataField.empty()) return "";
        return rtl::VarToStr(pipe->Value(m->DataField));
    }
    if (auto* s = dynamic_cast<TSysData*>(&t)) {
        // Set once in Prepare, so the date and time texts agree on all pages however long the
        // layout takes.
        const rtl::TDateTime now = r_.PrintDateTime();
        switch (s->Data) {
        case sdDate: return s->Text + (s->DisplayFormat.empty() ? rtl::DateToStr(now) : rtl::FormatDateTime(s->DisplayFormat, now));
        case sdTime: return s->Text + (s->DisplayFormat.empty() ? rtl::TimeToStr(now) : rtl::FormatDateTime(s->DisplayFormat, now));
        case sdDateTime:
            return s->Text + (s->DisplayFormat.empty() ? rtl::DateTimeToStr(now) : rtl::FormatDateTime(s->DisplayFormat, now));
        case sdPageNumber: return s->Text + std::to_string(page_ + 1);
        case sdPageCount: return s->Text + "999";  // placeholder of the width; the count is written at the end
        case sdPageOfPages: return s->Text + std::to_string(page_ + 1) + " de 999";
        case sdReportTitle: return s->Text + r_.Title;
        }
    }
    return "";
}

TPictureRef LayoutEngine::PictureOf(TCustomImage& img) {
    if (auto* i = dynamic_cast<TImage*>(&img)) return i->Picture;
    if (auto* d = dynamic_cast<TDBImage*>(&img)) {
        TPipeline* pipe = PipelineOf(d->DataPipeline, img);
        if (!pipe || !pipe->Active() || pipe->Eof() || d->DataField.empty()) return nullptr;
        const std::string bytes = pipe->BlobData(d->DataField);
        const std::string kind = PictureFormat(bytes);
        // Unrecognised bytes and GIF data leave the picture out instead of stopping the report;
        // FromBytes would raise for them. Damaged data with a known signature still raises.
        if (kind != "PNG" && kind != "JPEG" && kind != "BMP") return nullptr;
        return TPicture::FromBytes(bytes);
    }
    return nullptr;
}

bool LayoutEngine::CheckedOf(TDBCheckBox& box) {
    TPipeline* pipe = PipelineOf(box.DataPipeline, box);
    if (!pipe) throw EReportError("Data check box " + box.Name + " has no pipeline");
    if (!pipe->Active() || pipe->Eof() || box.DataField.empty()) return false;
    const rtl::Variant v = pipe->Value(box.DataField);
    if (v.IsNull() || v.IsEmpty()) return false;
    // Compares text exactly, so the stored value must be spelled as in BooleanTrue, including
    // case.
    return rtl::VarToStr(v) == box.BooleanTrue;
}

// Takes a snapshot of the band and its printables for this one printing. The events run before the
// values they may change are read, so positions, sizes and texts set in BeforePrint or OnPrint
// take effect at once.
bool LayoutEngine::Resolve(TBand& band, ResolvedBand& rb) {
    bool print = band.Visible;
    if (band.BeforePrint) band.BeforePrint(band, print);
    if (!print || !band.Visible) return false;
    rb.band = &band;
    rb.height = Pt(band.Height);
    rb.pieces.reserve(band.Printables().size());
    std::set<TRegion*> hiddenRegions;
    for (const auto& up : band.Printables()) {
        TPrintable& p = *up;
        bool regionShown = true;
        // A region hides its members at any depth, so the whole chain of enclosing regions is
        // checked.
        for (TRegion* reg = p.Region(); reg; reg = reg->Region()) regionShown = regionShown && reg->Visible;
        // Runs for hidden printables as well, as long as their regions show, so the handler can
        // turn one visible for this row.
        if (regionShown && p.OnPrint) p.OnPrint(p);
        Piece pc;
        pc.p = &p;
        pc.region = p.Region();
        pc.visible = regionShown && p.Visible;
        pc.left = Pt(p.Left);
        pc.top = Pt(p.Top);
        pc.width = Pt(p.Width);
        pc.height = Pt(p.Height);
        pc.designHeight = pc.height;
        if (pc.visible) {
            if (auto* t = dynamic_cast<TCustomText*>(&p)) {
                pc.isText = true;
                pc.text = TextOf(*t);
                // The handler sees the text already read from the data and can replace it before
                // measuring.
                if (t->OnGetText) t->OnGetText(*t, pc.text);
                if (t->AutoSize) {
                    // Sized to the text: the aligned edge stays, the whole text shows.
                    const TTextExtent e = MeasureText(pc.text, t->Font, -1, false);
                    // A text 60 wide in a box of 100 moves right by 40 when right-aligned and by
                    // 20 when centred.
                    if (t->Alignment == taRightJustify) pc.left += pc.width - e.Width;
                    else if (t->Alignment == taCenter) pc.left += (pc.width - e.Width) / 2;
                    pc.width = e.Width;
                    pc.height = std::max(pc.height, e.Height);
                } else if (t->Stretch) {
                    pc.height = std::max(pc.height, MeasureText(pc.text, t->Font, pc.width, t->WordWrap).Height);
                    // Only real growth is marked; Place uses the mark to push the band's bottom
                    // down.
                    pc.stretched = pc.height > pc.designHeight + Eps;
                }
            } else if (auto* img = dynamic_cast<TCustomImage*>(&p)) {
                pc.picture = PictureOf(*img);
            } else if (auto* box = dynamic_cast<TDBCheckBox*>(&p)) {
                pc.checked = CheckedOf(*box);
            } else if (auto* sub = dynamic_cast<TSubReport*>(&p)) {
                pc.sub = sub;
                rb.hasSub = true;
            }
        }
        rb.pieces.push_back(std::move(pc));
    }
    return true;
}

// Height of the band if it were placed now (sub-reports at their design
// height): a dry placement.
double LayoutEngine::Measure(ResolvedBand& rb) {
    // States are cleared before the dry run so that each piece is placed, and again after it so
    // that the real placement starts afresh.
    for (Piece& pc : rb.pieces) pc.state = 0;
    const double savedY = y_;
    const int savedPage = page_;
    y_ = 0;
    page_ = -1;
    Place(rb, 0, false, true);
    const double h = y_;
    page_ = savedPage;
    y_ = savedY;
    for (Piece& pc : rb.pieces) pc.state = 0;
    return h;
}

// Places the pieces of a resolved band at the cursor and moves the cursor to the band's end. In a
// dry run nothing is drawn, no page is opened, and only y_ carries the result back to Measure.
void LayoutEngine::Place(ResolvedBand& rb, double x0, bool mayBreak, bool dry) {
    const Cursor bandStart{page_, y_};
    int background = -1;
    if (!dry && !rb.band->Transparent) {
        // The background is emitted first so that it lies under the contents. Its index is kept
        // because the final height is known only after the pieces are placed.
        background = static_cast<int>(Page(page_).Items.size());
        TDrawShape s;
        s.Box = {x0, y_, Pt(rb.band->Width()), rb.height};
        s.Pen.Style = psClear;
        s.Brush = {rb.band->Color, bsSolid};
        Emit(page_, rb.band->Name, s);
    }
    std::map<TPrintable*, Piece*> index;
    for (Piece& pc : rb.pieces) index[pc.p] = &pc;
    // Top-level printables in order of their tops; region members and
    // shifted printables are reached through what they depend on.
    std::vector<Piece*> order;
    for (Piece& pc : rb.pieces) order.push_back(&pc);
    std::stable_sort(order.begin(), order.end(), [](const Piece* a, const Piece* b) { return a->top < b->top - Eps; });
    // Members of a region in this band are left out, since placing the region places them.
    for (Piece* pc : order)
        if (!pc->region || !index.count(pc->region)) PlacePiece(rb, *pc, bandStart, x0, mayBreak, dry, index);
    Cursor end{bandStart.page, bandStart.y + rb.height};
    for (const Piece& pc : rb.pieces) {
        if (!pc.visible || pc.state != 2) continue;
        // A printable that moved or grew keeps the space the design left
        // below it in the band.
        // (A label that only sized itself to its text does not push the band.)
        const double designBottom = pc.top + pc.designHeight;
        // With a band 100 high, a text at top 10 and height 20 that grew to 50 ends at 60. The
        // design left 70 below it, so the band ends at 130 and grows by the same 30 as the text.
        Cursor e = pc.end;
        const bool moved = pc.start.page != bandStart.page || std::abs(pc.start.y - (bandStart.y + pc.top)) > Eps;
        const bool grew = pc.sub || pc.stretched || dynamic_cast<TRegion*>(pc.p);
        if ((moved || grew) &&
            (pc.end.page != bandStart.page || std::abs(pc.end.y - (bandStart.y + designBottom)) > Eps))
            e.y += std::max(0.0, rb.height - designBottom);
        if (Before(end, e)) end = e;
    }
    // The background is stretched only when the band ends on the page it began on; otherwise it
    // keeps the design height.
    if (!dry && background >= 0 && end.page == bandStart.page)
        std::get<TDrawShape>(Page(bandStart.page).Items[static_cast<size_t>(background)].Item).Box.Height =
            end.y - bandStart.y;
    if (dry) {
        y_ = end.y;
        return;
    }
    page_ = std::max(page_, end.page);
    y_ = end.page == page_ ? end.y : y_;
}

// Finds where one piece goes, draws it unless dry, and records its start and end. What the piece
// depends on is placed first by recursion, and state 1 marks a piece in progress, so a ring of
// relative positions ends instead of recursing forever.
void LayoutEngine::PlacePiece(ResolvedBand& rb, Piece& pc, const Cursor& bandStart, double x0, bool mayBreak, bool dry,
                              std::map<TPrintable*, Piece*>& index) {
    if (pc.state != 0) return;  // placed, or a cycle of relative positions
    pc.state = 1;
    Cursor start;
    Piece* rel = nullptr;
    if (pc.p->ShiftRelativeTo) {
        // A reference to a printable outside this band is not found and is ignored.
        auto it = index.find(pc.p->ShiftRelativeTo);
        if (it != index.end()) rel = it->second;
    }
    Piece* region = pc.region && index.count(pc.region) ? index[pc.region] : nullptr;
    if (rel && rel->state == 0) PlacePiece(rb, *rel, bandStart, x0, mayBreak, dry, index);
    if (rel && rel->state == 2) {
        // Keeps the design gap. A text designed at 10 to 30 that now ends at 60 moves a piece from
        // top 35 to 65.
        if (rel->visible) start = {rel->end.page, rel->end.y + (pc.top - (rel->top + rel->designHeight))};
        else start = rel->start;
    } else if (region && region->state >= 1) {
        start = {region->start.page, region->start.y + (pc.top - region->top)};
    } else {
        start = {bandStart.page, bandStart.y + pc.top};
    }
    pc.start = start;
    if (!pc.visible) {
        pc.end = start;
        pc.state = 2;
        // Hidden members are marked as placed here, because Place does not visit the members of a
        // region itself.
        if (auto* reg = dynamic_cast<TRegion*>(pc.p))
            for (TPrintable* child : reg->Children())
                if (index.count(child)) {
                    Piece& c = *index[child];
                    c.visible = false;
                    c.start = c.end = start;
                    c.state = 2;
                }
        return;
    }
    const double x = x0 + pc.left;
    if (pc.sub) {
        if (dry) {
            pc.end = {start.page, start.y + pc.height};
        } else {
            if (start.page == page_) y_ = start.y;
            // With less than about a point left on the page, the sub-report starts on the next
            // one, unless the page body is still unused.
            if (y_ > BodyBottom() - 1 && y_ > bodyTop_ + Eps) NewPage();
            pc.start = {page_, y_};
            FlowSubReport(pc, x);
            // The flow may have crossed pages, so the end is read from the cursor, not from the
            // design height.
            pc.end = {page_, y_};
        }
        pc.state = 2;
        return;
    }
    if (!dry && mayBreak) {
        if (start.page == page_ && start.y + pc.height > BodyBottom() + Eps) {
            const double room = BodyBottom() - bodyTop_;
            // Only a stretching text taller than a whole page body is split; a shorter one fits on
            // a fresh page and moves there in one piece.
            if (pc.isText && pc.height > room && dynamic_cast<TCustomText*>(pc.p)->Stretch) {
                pc.start = start;
                EmitSplitText(pc, x, start);
                pc.end = start;
                pc.state = 2;
                return;
            }
            if (start.y > bodyTop_ + Eps) {
                NewPage();
                start = {page_, y_};
            }
        }
    }
    pc.start = start;
    pc.end = {start.page, start.y + pc.height};
    // The page is passed explicitly because a piece can belong to an earlier page than page_, when
    // a neighbour in the same band has already opened a new one.
    if (!dry) EmitPiece(pc, start.page, x, start.y);
    if (auto* reg = dynamic_cast<TRegion*>(pc.p)) {
        // The region's members follow it; the region grows to hold them.
        std::vector<Piece*> members;
        for (TPrintable* child : reg->Children())
            if (index.count(child)) members.push_back(index[child]);
        std::stable_sort(members.begin(), members.end(), [](const Piece* a, const Piece* b) { return a->top < b->top - Eps; });
        for (Piece* m : members) PlacePiece(rb, *m, bandStart, x0, mayBreak, dry, index);
        for (Piece* m : members)
            if (m->visible && Before(pc.end, m->end)) {
                // A member pushed down keeps the space below it. In a region 50 high, a member at
                // 20 and 20 high that is shifted to 45 ends at 65; the 10 points below it make the
                // region end at 75.
                const double pad = std::max(0.0, (pc.top + pc.height) - (m->top + m->height));
                if (m->end.page != pc.end.page || m->end.y + pad > pc.end.y) pc.end = {m->end.page, m->end.y + pad};
            }
        // The region's shape was emitted before its members and is resized now. It keeps its first
        // height when the members run on to another page.
        if (!dry && pc.regionItem >= 0 && pc.end.page == pc.start.page)
            std::get<TDrawShape>(Page(pc.start.page).Items[static_cast<size_t>(pc.regionItem)].Item).Box.Height =
                pc.end.y - pc.start.y;
    }
    pc.state = 2;
}

// Draws a long text in chunks of whole lines, one chunk a page, starting in the space left on the
// current page. On return, at stands just below the last chunk, which the caller takes as the
// piece's end.
void LayoutEngine::EmitSplitText(Piece& pc, double x, Cursor& at) {
    auto& t = dynamic_cast<TCustomText&>(*pc.p);
    const std::vector<std::string> lines = BreakLines(pc.text, t.Font, pc.width, t.WordWrap);
    const double line = LineHeight(t.Font);
    size_t i = 0;
    while (i < lines.size()) {
        // With 50 points left and lines of 12, four lines fit. At least one line is always taken,
        // so the loop advances even where there is no room.
        size_t fit = static_cast<size_t>(std::max(1.0, std::floor((BodyBottom() - at.y + Eps) / line)));
        fit = std::min(fit, lines.size() - i);
        std::string chunk;
        for (size_t k = 0; k < fit; ++k) chunk += (k ? "\n" : "") + lines[i + k];
        Piece part = pc;
        part.text = chunk;
        part.height = line * static_cast<double>(fit);
        EmitPiece(part, at.page, x, at.y);
        at.y += part.height;
        i += fit;
        if (i < lines.size()) {
            NewPage();
            at = {page_, y_};
        }
    }
}

// Turns a placed piece into drawing items. Later items of a page belong to later pieces, so their
// indexes stay valid for patching as long as items are only appended.
void LayoutEngine::EmitPiece(Piece& pc, int page, double x, double y) {
    TPrintable& p = *pc.p;
    const TRectF box{x, y, pc.width, pc.height};
    if (pc.isText) {
        auto& t = dynamic_cast<TCustomText&>(p);
        TDrawText d;
        d.Box = box;
        d.Text = pc.text;
        d.Font = t.Font;
        d.Alignment = t.Alignment;
        // An auto-sized text was measured without wrapping, so wrapping it in its own exact width
        // could break the line by a rounding difference.
        d.WordWrap = t.WordWrap && !t.AutoSize;
        d.Justify = t.Justify;
        d.Transparent = t.Transparent;
        d.Color = t.Color;
        d.Frame = t.Frame;
        Emit(page, p.Name, d);
        // Must follow the Emit directly, as the count refers to the last item of the page.
        if (auto* s = dynamic_cast<TSysData*>(&p); s && (s->Data == sdPageCount || s->Data == sdPageOfPages))
            pendingCounts_.push_back({page, Page(page).Items.size() - 1, s->Text, s->Data});
        return;
    }
    // Draws the frame and fill of a printable without text as an empty text item, and emits
    // nothing when there is neither.
    auto frameOnly = [&] {
        if (!p.Frame.Any() && p.Transparent) return;
        TDrawText f;
        f.Box = box;
        f.Transparent = p.Transparent;
        f.Color = p.Color;
        f.Frame = p.Frame;
        Emit(page, p.Name, f);
    };
    if (auto* s = dynamic_cast<TShape*>(&p)) {
        // Half the pen width in points, 0.375 for a pen of 1. Edge lines are moved inwards by it
        // so that their full thickness stays inside the box.
        const double half = s->Pen.Width * PointsPerInch / ScreenPixelsPerInch / 2;
        TDrawLine l;
        l.Pen = s->Pen;
        switch (s->Shape) {
        case stRectangle:
        case stEllipse: {
            TDrawShape d;
            d.Box = box;
            d.Kind = s->Shape == stEllipse ? TShapeKind::skEllipse : TShapeKind::skRectangle;
            d.Pen = s->Pen;
            d.Brush = s->Brush;
            Emit(page, p.Name, d);
            return;
        }
        case stHorLine: l = {x, y + pc.height / 2, x + pc.width, y + pc.height / 2, s->Pen}; break;
        case stVertLine: l = {x + pc.width / 2, y, x + pc.width / 2, y + pc.height, s->Pen}; break;
        case stTopLine: l = {x, y + half, x + pc.width, y + half, s->Pen}; break;
        case stBottomLine: l = {x, y + pc.height - half, x + pc.width, y + pc.height - half, s->Pen}; break;
        case stLeftLine: l = {x + half, y, x + half, y + pc.height, s->Pen}; break;
        case stRightLine: l = {x + pc.width - half, y, x + pc.width - half, y + pc.height, s->Pen}; break;
        }
        Emit(page, p.Name, l);
        return;
    }
    if (auto* img = dynamic_cast<TCustomImage*>(&p)) {
        if (pc.picture && pc.picture->Width() > 0) {
            // Pixels count as 1/96 inch, so a picture 192 pixels wide prints at 144 points unless
            // stretched.
            const double pw = pc.picture->Width() * PointsPerInch / ScreenPixelsPerInch;
            const double ph = pc.picture->Height() * PointsPerInch / ScreenPixelsPerInch;
            double dw = pw, dh = ph;
            if (img->Stretch) {
                dw = pc.width;
                dh = pc.height;
                if (img->MaintainAspectRatio) {
                    // The smaller ratio makes both sides fit: a 144 by 72 picture in a 72 by 72
                    // box scales by 0.5 to 72 by 36, and centring then leaves 18 above and below.
                    const double scale = std::min(pc.width / pw, pc.height / ph);
                    dw = pw * scale;
                    dh = ph * scale;
                }
            }
            TDrawImage d;
            d.Clip = box;
            d.Box = {x, y, dw, dh};
            if (img->Center) d.Box = {x + (pc.width - dw) / 2, y + (pc.height - dh) / 2, dw, dh};
            d.Picture = pc.picture;
            d.Smooth = img->Smooth;
            Emit(page, p.Name, d);
        }
        frameOnly();
        return;
    }
    if (auto* cb = dynamic_cast<TDBCheckBox*>(&p)) {
        // A square at the left of the box, vertically centred; the tick runs
        // from the left middle down to the bottom third and up to the top right.
        const double side = std::min(pc.width, pc.height);
        const double sx = x, sy = y + (pc.height - side) / 2;
        TDrawShape sq;
        sq.Box = {sx, sy, side, side};
        sq.Pen = cb->Pen;
        sq.Brush.Style = bsClear;
        Emit(page, p.Name, sq);
        if (pc.checked) {
            TPen tick = cb->Pen;
            // A thin outline pen still gives a tick of at least 2 design pixels.
            tick.Width = std::max(tick.Width, 2.0);
            Emit(page, p.Name, TDrawLine{sx + side * 0.2, sy + side * 0.5, sx + side * 0.42, sy + side * 0.78, tick});
            Emit(page, p.Name, TDrawLine{sx + side * 0.42, sy + side * 0.78, sx + side * 0.82, sy + side * 0.2, tick});
        }
        return;
    }
    if (auto* reg = dynamic_cast<TRegion*>(&p)) {
        if (reg->Pen.Style != psClear || reg->Brush.Style != bsClear) {
            TDrawShape d;
            d.Box = box;
            d.Pen = reg->Pen;
            d.Brush = reg->Brush;
            // Taken before the Emit, so it is the index the new shape will get. PlacePiece uses it
            // to grow the shape; it stays -1 for a region that draws nothing.
            pc.regionItem = static_cast<int>(Page(page).Items.size());
            Emit(page, p.Name, d);
        }
        return;
    }
    frameOnly();
}

// Prints the sub-report at the cursor and leaves the cursor behind it. A section gets pages of its
// own: it breaks first if the page already has content, and breaks again after its last band so
// that what follows starts on a new page.
void LayoutEngine::FlowSubReport(Piece& pc, double x) {
    TSubReport& sub = *pc.sub;
    if (sub.SubReportType == srSection) {
        if (pageHasBody_[static_cast<size_t>(page_)]) NewPage();
        PrintBody(sub.Report(), x);
        NewPage();
        return;
    }
    PrintBody(sub.Report(), x);
}

const TPreparedReport& TReport::Prepare() {
    // Fixed before the run because date and time texts read it during layout.
    printDateTime_ = rtl::Now();
    currentPage_ = 0;
    LayoutEngine engine(*this);
    // Assigned only when the run has finished, so an exception leaves the previous result in
    // place. The returned reference is to this member, and the next Prepare replaces its contents.
    prepared_ = engine.Run();
    return prepared_;
}

}  // namespace report
