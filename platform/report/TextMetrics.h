// Text measured with the fonts the renderers draw with (pango over the
// Liberation families, no hinting, 72 units per inch), so that what the
// layout engine reserves for a text is what the PDF and PNG pages show.
#pragma once

#include "platform/report/Graphics.h"

#include <string>
#include <vector>

namespace report {

struct TTextExtent {
    double Width = 0;    // points: the widest line
    double Height = 0;   // points: all lines
    int LineCount = 0;
};

// Text laid out in a box of widthPt points when wordWrap is set (broken at
// spaces, a word longer than the box broken where it must), on one line per
// line break otherwise. An empty text has one empty line.
TTextExtent MeasureText(const std::string& text, const TFont& font, double widthPt, bool wordWrap);

// The height of one line of the font, in points.
double LineHeight(const TFont& font);

// The lines as the layout breaks them (without their line-break characters).
std::vector<std::string> BreakLines(const std::string& text, const TFont& font, double widthPt, bool wordWrap);

}  // namespace report
