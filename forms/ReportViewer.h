// TReportViewer: the report viewer control of the module's preview window.
// It holds the preview model of the report layer (prepared pages, current
// page, zoom, scrolling) as a control of the form model, announcing page
// and status changes to the form's handlers and to the front end, which
// draws Model().RenderCurrentPage().
#pragma once

#include "platform/report/Preview.h"
#include "platform/ui/PageViewer.h"

class TReportViewer : public ui::TCustomPageViewer {
public:
    explicit TReportViewer(ui::TComponent* AOwner);

    report::TPreviewModel& Model() { return model_; }
    const report::TPreviewModel& Model() const { return model_; }

    report::TReport* Report() const { return model_.Report(); }
    // Binds a report without laying it out; PrintToScreen produces the pages.
    void SetReport(report::TReport* report);
    void PrintToScreen();
    bool Prepared() const { return model_.Prepared(); }

    int AbsolutePageNo() const override { return model_.AbsolutePageNo(); }
    int PageCount() const override { return model_.PageCount(); }
    void FirstPage() { model_.FirstPage(); }
    void PriorPage() { model_.PriorPage(); }
    void NextPage() { model_.NextPage(); }
    void LastPage() { model_.LastPage(); }
    void GotoPage(int page) override { model_.GotoPage(page); }

    report::TZoomSetting ZoomSetting() const { return model_.ZoomSetting(); }
    void SetZoomSetting(report::TZoomSetting zoom);
    int ZoomPercentage() const override { return model_.ZoomPercentage(); }
    void SetZoomPercentage(int percent);

    // Scrolling inside the page, by steps of the model.
    void ScrollBy(int dx, int dy) override;
    int ScrollX() const override { return model_.ScrollX(); }
    int ScrollY() const override { return model_.ScrollY(); }
    bool AtTop() const { return model_.AtTop(); }
    bool AtBottom() const { return model_.AtBottom(); }

    std::string CurrentPagePng() const override;

    // The viewport of the pages follows the control's size.
    void SetBounds(int left, int top, int width, int height) override;

    // Prints the prepared pages on the report's printer.
    void Print();
    std::string Status() const { return model_.StatusText(); }

    ui::TNotifyEvent OnPageChange;
    ui::TNotifyEvent OnStatusChange;

private:
    report::TPreviewModel model_;
};
