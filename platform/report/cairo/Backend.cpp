// The entry point of libzp_report_cairo.so: the table of the drawing
// backend that the report layer opens on first use (see Backends.h).
#include "platform/report/Backends.h"
#include "platform/report/cairo/CairoDraw.h"
#include "platform/report/cairo/PangoText.h"

namespace report::detail {

namespace {

// Forwards the calls of the TDrawBackend interface to the free functions that do the work, text to
// the pango routines, pages and pictures to the cairo and libjpeg ones. It holds no state, so one
// static object serves every caller.
class TCairoBackend final : public TDrawBackend {
public:
    TTextExtent MeasureText(const std::string& text, const TFont& font, double widthPt, bool wordWrap) const override {
        return LayoutExtent(text, font, widthPt, wordWrap);
    }
    std::vector<std::string> BreakLines(const std::string& text, const TFont& font, double widthPt,
                                        bool wordWrap) const override {
        return LayoutLines(text, font, widthPt, wordWrap);
    }
    void WritePdfFile(const TPreparedReport& report, const std::string& fileName) const override {
        // Qualified, because the bare name would find this method and not the namespace's
        // function.
        detail::WritePdfFile(report, fileName);
    }
    std::string WritePdfBytes(const TPreparedReport& report) const override { return detail::WritePdfBytes(report); }
    void DrawPage(const TPage& page, double dpi, TPicture& target) const override { DrawPageOn(page, dpi, target); }
    std::shared_ptr<TPicture> DecodePng(const std::string& bytes) const override { return DecodePngBytes(bytes); }
    std::shared_ptr<TPicture> DecodeJpeg(const std::string& bytes) const override { return DecodeJpegBytes(bytes); }
    std::string EncodePng(const TPicture& picture) const override { return EncodePngBytes(picture); }
};

}  // namespace

}  // namespace report::detail

extern "C" __attribute__((visibility("default"))) void* zp_report_cairo_backend() {
    static report::detail::TCairoBackend backend;
    // The receiver gets a void* and can only cast it back to the type it came from, so the base
    // pointer is formed first. The object stays the library's: callers must not delete it.
    return static_cast<report::detail::TDrawBackend*>(&backend);
}
