// Prepared pages: what the layout engine produces and the renderers draw.
// A page is its size and a list of drawn items placed in points from the
// page's top-left corner; each item remembers the printable it came from.
#pragma once

#include "platform/report/Graphics.h"

#include <string>
#include <variant>
#include <vector>

namespace report {

struct TRectF {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }
};

struct TDrawText {
    TRectF Box;
    std::string Text;
    TFont Font;
    TAlignment Alignment = taLeftJustify;
    bool WordWrap = false;
    bool Justify = false;          // both margins, wrapped lines but the last
    bool Transparent = true;       // false: the box is filled with Color first
    TColor Color = clWhite;
    TFrame Frame;
};

struct TDrawLine {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    TPen Pen;
};

enum class TShapeKind { skRectangle, skEllipse };

struct TDrawShape {
    TRectF Box;
    TShapeKind Kind = TShapeKind::skRectangle;
    TPen Pen;
    TBrush Brush;
};

struct TDrawImage {
    TRectF Box;        // where the picture is drawn (its own size when not stretched)
    TRectF Clip;       // the printable's box: nothing is drawn outside it
    TPictureRef Picture;
    bool Smooth = true;  // false: nearest pixel when scaled (bar codes)
};

using TDrawItemKind = std::variant<TDrawText, TDrawLine, TDrawShape, TDrawImage>;

struct TDrawItem {
    std::string Source;  // name of the printable or band that produced it
    TDrawItemKind Item;
};

struct TPage {
    double Width = 0;    // points
    double Height = 0;
    std::vector<TDrawItem> Items;

    // Items of one printable, in drawing order.
    std::vector<const TDrawItem*> ItemsOf(const std::string& source) const;
    // Texts of the page in drawing order, one per text item.
    std::vector<std::string> Texts() const;
};

struct TPreparedReport {
    std::string Title;
    std::vector<TPage> Pages;
    int PageCount() const { return static_cast<int>(Pages.size()); }
};

}  // namespace report
