// TCustomPageViewer: a control that shows one page of a prepared document
// at a time (the module's report viewer). The front end draws the current
// page from its PNG bytes and follows PageCount, AbsolutePageNo, the zoom
// and the scroll position; the control announces "AbsolutePageNo",
// "PageCount", "Zoom", "Scroll" and "Report" when they change.
#pragma once

#include <string>

#include "platform/ui/Controls.h"

namespace ui {

class TCustomPageViewer : public TWinControl {
public:
    using TWinControl::TWinControl;

    virtual int PageCount() const = 0;
    // The page shown, from 1; 0 without pages.
    virtual int AbsolutePageNo() const = 0;
    // Clamped to 1..PageCount.
    virtual void GotoPage(int page) = 0;
    virtual int ZoomPercentage() const = 0;
    // Scroll position inside the page, in pixels of the drawn page.
    virtual int ScrollX() const = 0;
    virtual int ScrollY() const = 0;
    virtual void ScrollBy(int dx, int dy) = 0;
    // The current page drawn at the zoom, as PNG bytes ("" without pages).
    virtual std::string CurrentPagePng() const = 0;
};

}  // namespace ui
