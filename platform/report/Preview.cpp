// Preview model (see Preview.h): page navigation, zoom and scrolling over
// the prepared pages of a report.
#include "platform/report/Preview.h"
#include "platform/report/Render.h"

#include <algorithm>
#include <cmath>

namespace report {

// Keeps the state of a preview over a report's prepared pages: current page, zoom, viewport and
// scroll offsets. Pages count from 1, and 0 means there is none. Navigation goes through SetPage,
// which limits the number and notifies the listeners. The scale follows from page, zoom and
// viewport, and the scroll limits follow from the scale, so a change to any of these clamps the
// offsets again.
void TPreviewModel::SetReport(TReport* report, bool prepare) {
    report_ = report;
    page_ = 0;
    scrollX_ = scrollY_ = 0;
    if (report_ && prepare) PrintToScreen();
    else if (report_) SetPage(PageCount() > 0 ? 1 : 0);
}

void TPreviewModel::PrintToScreen() {
    if (!report_) return;
    SetStatus("Gerando páginas...");
    report_->Prepare();
    SetStatus("");
    SetPage(PageCount() > 0 ? 1 : 0);
}

int TPreviewModel::PageCount() const { return report_ ? report_->PreparedPages().PageCount() : 0; }

const TPage* TPreviewModel::CurrentPage() const {
    // The range is checked on each call because preparing the report again can change the number
    // of pages.
    if (!report_ || page_ < 1 || page_ > PageCount()) return nullptr;
    return &report_->PreparedPages().Pages[static_cast<size_t>(page_ - 1)];
}

void TPreviewModel::SetStatus(const std::string& text) {
    status_ = text;
    if (OnStatusChange) OnStatusChange();
}

void TPreviewModel::SetPage(int page) {
    const int count = PageCount();
    // Zero pages need their own case, since std::clamp requires its lower bound not to exceed the
    // upper. Otherwise, on page 5 of 5, NextPage asks for 6 and stays on 5.
    page = count == 0 ? 0 : std::clamp(page, 1, count);
    const bool changed = page != page_;
    // Must precede the scroll limits, which are computed from the current page's size.
    page_ = page;
    scrollX_ = std::min(scrollX_, MaxScrollX());
    scrollY_ = std::min(scrollY_, MaxScrollY());
    if (count > 0) SetStatus("Página " + std::to_string(page_) + " de " + std::to_string(count));
    if (changed && OnPageChange) OnPageChange();
}

void TPreviewModel::FirstPage() { SetPage(1); }
void TPreviewModel::PriorPage() { SetPage(page_ - 1); }
void TPreviewModel::NextPage() { SetPage(page_ + 1); }
void TPreviewModel::LastPage() { SetPage(PageCount()); }
void TPreviewModel::GotoPage(int page) { SetPage(page); }

void TPreviewModel::SetZoomSetting(TZoomSetting zoom) {
    zoomSetting_ = zoom;
    // A move by zero only brings the offsets back within the new limits.
    ScrollBy(0, 0);
}

void TPreviewModel::SetZoomPercentage(int percent) {
    zoomPercentage_ = std::clamp(percent, 1, 1000);
    zoomSetting_ = zsPercentage;
    ScrollBy(0, 0);
}

void TPreviewModel::SetViewport(int width, int height) {
    // At least one pixel, so the fitted scales stay above zero.
    viewportW_ = std::max(1, width);
    viewportH_ = std::max(1, height);
    ScrollBy(0, 0);
}

double TPreviewModel::Scale() const {
    const TPage* p = CurrentPage();
    const double natural = ScreenPixelsPerInch / PointsPerInch;
    // Pixels per point. Without a page size there is nothing to fit, and dividing by it would
    // fail, so the percentage applies.
    if (!p || p->Width <= 0 || p->Height <= 0) return natural * zoomPercentage_ / 100.0;
    switch (zoomSetting_) {
    case zsPageWidth: return viewportW_ / p->Width;
    // The smaller ratio lets both sides fit: a 600 by 800 point page in a 300 by 200 viewport
    // gives 0.5 and 0.25, so 0.25.
    case zsWholePage: return std::min(viewportW_ / p->Width, viewportH_ / p->Height);
    case zsPercentage: break;
    }
    return natural * zoomPercentage_ / 100.0;
}

int TPreviewModel::PageWidthPixels() const {
    const TPage* p = CurrentPage();
    return p ? static_cast<int>(std::lround(p->Width * Scale())) : 0;
}

int TPreviewModel::PageHeightPixels() const {
    const TPage* p = CurrentPage();
    return p ? static_cast<int>(std::lround(p->Height * Scale())) : 0;
}

// A page 1000 pixels high in a 400 pixel viewport scrolls to 600 at most; a smaller page gives 0,
// never a negative bound for ScrollBy.
int TPreviewModel::MaxScrollY() const { return std::max(0, PageHeightPixels() - viewportH_); }
int TPreviewModel::MaxScrollX() const { return std::max(0, PageWidthPixels() - viewportW_); }

void TPreviewModel::ScrollBy(int dx, int dy) {
    scrollX_ = std::clamp(scrollX_ + dx, 0, MaxScrollX());
    scrollY_ = std::clamp(scrollY_ + dy, 0, MaxScrollY());
}

std::shared_ptr<TPicture> TPreviewModel::RenderCurrentPage() const {
    const TPage* p = CurrentPage();
    if (!p) return nullptr;
    // Pixels per point times points per inch gives the resolution in pixels per inch.
    return RenderPage(*p, Scale() * PointsPerInch);
}

void TPreviewModel::Print() {
    if (!report_) return;
    // Pages already prepared are printed as they are.
    if (report_->PreparedPages().PageCount() == 0) report_->Prepare();
    // A report that printed no page (empty, not printed when empty) sends
    // nothing to the printer, as its own Print does.
    if (report_->PreparedPages().PageCount() == 0) return;
    report_->PrintPrepared();
}

}  // namespace report
