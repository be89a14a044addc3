// Rendering prepared pages: the files appear whole through a temporary name;
// the drawing itself (cairo surfaces, pango text) is the drawing backend's
// (cairo/Draw.cpp).
#include "platform/report/Render.h"

#include "platform/rtl/Files.h"
#include "platform/report/Backends.h"

#include <cmath>
#include <cstdio>

namespace report {

void WriteFileAtomically(const std::string& fileName, const std::function<void(const std::string&)>& write) {
    // The report layer's callers expect its own error type when the file
    // cannot be created; errors raised by `write` pass through unchanged.
    bool writing = false;
    try {
        rtl::WriteFileAtomically(fileName, [&](const std::string& temp) {
            writing = true;
            write(temp);
            writing = false;
        });
    } catch (const rtl::EInOutError& e) {
        if (writing) throw;
        throw EReportError(e.Message);
    }
}

void RenderPdf(const TPreparedReport& report, const std::string& fileName) {
    WriteFileAtomically(fileName, [&](const std::string& temp) {
        detail::DrawBackend().WritePdfFile(report, temp);
    });
}

std::string RenderPdfToBytes(const TPreparedReport& report) {
    return detail::DrawBackend().WritePdfBytes(report);
}

int PagePixels(double points, double dpi) { return static_cast<int>(std::lround(points / PointsPerInch * dpi)); }

std::shared_ptr<TPicture> RenderPage(const TPage& page, double dpi) {
    const detail::TDrawBackend& backend = detail::DrawBackend();
    auto picture = std::make_shared<TPicture>(PagePixels(page.Width, dpi), PagePixels(page.Height, dpi));
    backend.DrawPage(page, dpi, *picture);
    return picture;
}

void RenderPng(const TPage& page, const std::string& fileName, double dpi) {
    const std::string png = RenderPage(page, dpi)->ToPng();
    WriteFileAtomically(fileName, [&](const std::string& temp) {
        FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) throw EReportError("Cannot write " + fileName);
        const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
        if (std::fclose(f) != 0 || !ok) throw EReportError("Cannot write " + fileName);
    });
}

}  // namespace report
