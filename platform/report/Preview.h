// The preview model: the prepared pages of a report, the current page, the
// zoom (page width, whole page, or a percentage) over a viewport, and the
// scroll position inside the page. A front end draws RenderCurrentPage()
// and forwards the user's buttons and keys to these operations.
#pragma once

#include "platform/report/Report.h"

#include <functional>
#include <memory>
#include <string>

namespace report {

enum class TZoomSetting { zsPageWidth, zsWholePage, zsPercentage };
using enum TZoomSetting;

class TPreviewModel {
public:
    TPreviewModel() = default;

    // Shows a report: lays it out when prepare is set (else shows the pages
    // it already has) and goes to the first page.
    void SetReport(TReport* report, bool prepare = true);
    TReport* Report() const { return report_; }
    // Lays the report out again (the pages of the viewer are produced).
    void PrintToScreen();
    bool Prepared() const { return report_ && report_->PreparedPages().PageCount() > 0; }

    int PageCount() const;
    int AbsolutePageNo() const { return page_; }  // from 1; 0 without pages
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void GotoPage(int page);  // clamped to 1..PageCount

    TZoomSetting ZoomSetting() const { return zoomSetting_; }
    void SetZoomSetting(TZoomSetting zoom);
    int ZoomPercentage() const { return zoomPercentage_; }
    void SetZoomPercentage(int percent);  // also sets zsPercentage
    // Viewport in screen pixels; the zoom of page width and whole page
    // follows it.
    void SetViewport(int width, int height);
    int ViewportWidth() const { return viewportW_; }
    int ViewportHeight() const { return viewportH_; }
    // Screen pixels per point of the page at the current zoom.
    double Scale() const;
    // Size of the current page at the zoom, in screen pixels.
    int PageWidthPixels() const;
    int PageHeightPixels() const;

    // Scrolling inside the page, in screen pixels (0 = top/left).
    int ScrollY() const { return scrollY_; }
    int ScrollX() const { return scrollX_; }
    int VertStep() const { return 16; }
    int HorzStep() const { return 16; }
    bool AtTop() const { return scrollY_ <= 0; }
    bool AtBottom() const { return scrollY_ >= MaxScrollY(); }
    void ScrollBy(int dx, int dy);
    void ScrollToTop() { ScrollBy(0, -scrollY_); }
    void ScrollToBottom() { ScrollBy(0, MaxScrollY() - scrollY_); }

    // The current page drawn at the zoom (screen pixels).
    std::shared_ptr<TPicture> RenderCurrentPage() const;
    // Sends the prepared pages to the report's printer.
    void Print();

    std::string StatusText() const { return status_; }
    std::function<void()> OnPageChange;
    std::function<void()> OnStatusChange;

private:
    int MaxScrollY() const;
    int MaxScrollX() const;
    void SetPage(int page);
    void SetStatus(const std::string& text);
    const TPage* CurrentPage() const;

    TReport* report_ = nullptr;
    int page_ = 0;
    TZoomSetting zoomSetting_ = zsPageWidth;
    int zoomPercentage_ = 100;
    int viewportW_ = 800, viewportH_ = 600;
    int scrollX_ = 0, scrollY_ = 0;
    std::string status_;
};

}  // namespace report
