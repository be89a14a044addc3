// Inside the drawing backend only: the pango layout that both the measuring
// routines and the renderers build for a text, from one shared context with
// fixed font options, so that measurement and drawing break lines alike.
#pragma once

#include "platform/report/Graphics.h"
#include "platform/report/TextMetrics.h"

#include <pango/pangocairo.h>

#include <string>
#include <utility>

namespace report::detail {

struct TextStyle {
    const TFont* Font = nullptr;
    double WidthPt = -1;   // <= 0: no width, no wrapping
    bool WordWrap = false;
    TAlignment Alignment = taLeftJustify;
    bool Justify = false;
};

// A new layout (the caller unrefs it) on the thread's shared context.
PangoLayout* MakeLayout(const std::string& text, const TextStyle& style);

// A counted reference to a layout.
class TLayoutRef {
public:
    explicit TLayoutRef(PangoLayout* adopted) : layout_(adopted) {}
    TLayoutRef(const TLayoutRef& o) : layout_(o.layout_) { if (layout_) g_object_ref(layout_); }
    TLayoutRef& operator=(TLayoutRef o) { std::swap(layout_, o.layout_); return *this; }
    ~TLayoutRef() { if (layout_) g_object_unref(layout_); }
    PangoLayout* get() const { return layout_; }
private:
    PangoLayout* layout_;
};

// The layout of a text in a style, shaped once: the measuring routines and
// the renderers of the thread share the layouts of the texts they handled
// last, so that a text measured while laying out a page is not shaped again
// when the page is drawn. The layout must not be changed.
TLayoutRef SharedLayout(const std::string& text, const TextStyle& style);

// Line breaks "\r\n" and "\r" as "\n".
std::string NormalizeLineBreaks(const std::string& text);

// What MeasureText and BreakLines of TextMetrics.h answer.
TTextExtent LayoutExtent(const std::string& text, const TFont& font, double widthPt, bool wordWrap);
std::vector<std::string> LayoutLines(const std::string& text, const TFont& font, double widthPt, bool wordWrap);

}  // namespace report::detail
