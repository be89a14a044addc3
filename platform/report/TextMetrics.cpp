// Text metrics come from the drawing backend, which lays texts out with the
// same pango layouts it draws (see cairo/TextLayout.cpp).
#include "platform/report/TextMetrics.h"

#include "platform/report/Backends.h"

namespace report {

TTextExtent MeasureText(const std::string& text, const TFont& font, double widthPt, bool wordWrap) {
    return detail::DrawBackend().MeasureText(text, font, widthPt, wordWrap);
}

double LineHeight(const TFont& font) { return MeasureText("Xg", font, -1, false).Height; }

std::vector<std::string> BreakLines(const std::string& text, const TFont& font, double widthPt, bool wordWrap) {
    return detail::DrawBackend().BreakLines(text, font, widthPt, wordWrap);
}

}  // namespace report
