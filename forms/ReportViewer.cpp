// The report viewer control (see ReportViewer.h).
#include "forms/ReportViewer.h"

// Presents the report preview model as a control of the form. The setters pass their value to the
// model and then call Changed with the name of the affected property. Page and status changes come
// the other way: the model's callbacks, hooked up in the constructor, call Changed first and then
// the form's handler.
TReportViewer::TReportViewer(ui::TComponent* AOwner) : ui::TCustomPageViewer(AOwner) {
    SetTabStop(true);
    model_.OnPageChange = [this] {
        Changed("AbsolutePageNo");
        OnPageChange(this);
    };
    model_.OnStatusChange = [this] {
        Changed("Status");
        OnStatusChange(this);
    };
}

void TReportViewer::SetReport(report::TReport* report) {
    model_.SetReport(report, false);
    Changed("Report");
}

void TReportViewer::PrintToScreen() {
    model_.PrintToScreen();
    Changed("PageCount");
}

void TReportViewer::SetZoomSetting(report::TZoomSetting zoom) {
    model_.SetZoomSetting(zoom);
    Changed("Zoom");
}

void TReportViewer::SetZoomPercentage(int percent) {
    model_.SetZoomPercentage(percent);
    Changed("Zoom");
}

void TReportViewer::ScrollBy(int dx, int dy) {
    model_.ScrollBy(dx, dy);
    Changed("Scroll");
}

std::string TReportViewer::CurrentPagePng() const {
    auto page = model_.RenderCurrentPage();
    // No rendered page gives an empty string instead of an image.
    return page ? page->ToPng() : std::string();
}

void TReportViewer::SetBounds(int left, int top, int width, int height) {
    // The control takes its new bounds first; the model needs only the size, not the position.
    ui::TWinControl::SetBounds(left, top, width, height);
    model_.SetViewport(width, height);
}

void TReportViewer::Print() { model_.Print(); }
