// Inside the report layer only: the pango layout that both the measuring
// routines and the renderers build for a text, from one shared context with
// fixed font options, so that measurement and drawing break lines alike.
#pragma once

#include "platform/report/Graphics.h"

#include <pango/pangocairo.h>

#include <string>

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

// Line breaks "\r\n" and "\r" as "\n".
std::string NormalizeLineBreaks(const std::string& text);

}  // namespace report::detail
