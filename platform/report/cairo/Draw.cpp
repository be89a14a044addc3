// Draws prepared pages with cairo (in the drawing backend): onto PDF
// surfaces (one PDF page per prepared page, each with its own size) and onto
// image surfaces for PNG pages and previews. Text goes through the same
// pango layouts that the layout engine measured.
#include "platform/report/cairo/CairoDraw.h"

#include "platform/report/cairo/PangoText.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>

namespace report::detail {

namespace {

// Turns the items of prepared pages into cairo calls, for PDF and image output alike. DrawPage
// takes the items in order and lets the variant's type pick the Draw overload, so later items
// paint over earlier ones. Boxes are in points, while pen and frame widths are in screen pixels
// and pass through PixelToPoint. WritePdf emits one PDF page per prepared page; DrawPageOn scales
// points to the resolution asked for and paints straight into the picture's memory.
constexpr double PixelToPoint = PointsPerInch / ScreenPixelsPerInch;

void SetColor(cairo_t* cr, TColor c) {
    // Colours are read as 0xRRGGBB: 0xFF8000 gives 1, 0.502 and 0.
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

// Returns false, with the context untouched, for a clear pen or a width of zero or less; the line
// and shape routines then skip their stroke.
bool ApplyPen(cairo_t* cr, const TPen& pen) {
    if (pen.Style == psClear || pen.Width <= 0) return false;
    SetColor(cr, pen.Color);
    const double w = pen.Width * PixelToPoint;
    cairo_set_line_width(cr, w);
    if (pen.Style == psDot) {
        // The pattern grows with the pen: at a width of 0.5 points, dots are 0.5 long with gaps of
        // 1, and dashes 2 long with gaps of 1.
        const double dash[] = {w, w * 2};
        cairo_set_dash(cr, dash, 2, 0);
    } else if (pen.Style == psDash) {
        const double dash[] = {w * 4, w * 2};
        cairo_set_dash(cr, dash, 2, 0);
    } else {
        // Resets the pattern, or a dashed pen set earlier on this context would carry over to a
        // solid one.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    return true;
}

void DrawFrame(cairo_t* cr, const TRectF& b, const TFrame& f) {
    if (!f.Any()) return;
    TPen pen{f.Color, f.Width, psSolid};
    ApplyPen(cr, pen);
    const double h = f.Width * PixelToPoint / 2;  // keep the line inside the box
    if (f.DrawTop) { cairo_move_to(cr, b.Left, b.Top + h); cairo_line_to(cr, b.Right(), b.Top + h); }
    if (f.DrawBottom) { cairo_move_to(cr, b.Left, b.Bottom() - h); cairo_line_to(cr, b.Right(), b.Bottom() - h); }
    if (f.DrawLeft) { cairo_move_to(cr, b.Left + h, b.Top); cairo_line_to(cr, b.Left + h, b.Bottom()); }
    if (f.DrawRight) { cairo_move_to(cr, b.Right() - h, b.Top); cairo_line_to(cr, b.Right() - h, b.Bottom()); }
    cairo_stroke(cr);
}

void Draw(cairo_t* cr, const TDrawText& t) {
    if (!t.Transparent) {
        SetColor(cr, t.Color);
        cairo_rectangle(cr, t.Box.Left, t.Box.Top, t.Box.Width, t.Box.Height);
        cairo_fill(cr);
    }
    if (!t.Text.empty()) {
        TextStyle style{&t.Font, t.Box.Width, t.WordWrap, t.Alignment, t.Justify};
        TLayoutRef layout = SharedLayout(t.Text, style);
        PangoRectangle ink, logical;
        // The logical rectangle is the space the text takes and serves to place it; the ink
        // rectangle is the marks themselves, which can reach beyond it, and decides on clipping.
        pango_layout_get_extents(layout.get(), &ink, &logical);
        double x = t.Box.Left;
        // A wrapped layout carries the box width, so pango aligns its lines. Without a width pango
        // aligns the lines only among themselves, and the block is placed here: a text 40 wide in
        // a box of 100 moves by 60 when right-aligned and by 30 when centred.
        if (!t.WordWrap) {
            const double lx = static_cast<double>(logical.x) / PANGO_SCALE;
            const double lw = static_cast<double>(logical.width) / PANGO_SCALE;
            x -= lx;
            // A text wider than its box keeps its start whatever its
            // alignment: what the box cuts is its end.
            if (lw <= t.Box.Width) {
                if (t.Alignment == taRightJustify) x += t.Box.Width - lw;
                else if (t.Alignment == taCenter) x += (t.Box.Width - lw) / 2;
            }
        }
        // Only a text whose ink leaves its box is clipped to it: clipping the
        // others draws the same marks at a cost in every PDF page.
        const double il = x + static_cast<double>(ink.x) / PANGO_SCALE;
        const double it = t.Box.Top + static_cast<double>(ink.y) / PANGO_SCALE;
        const bool fits = il >= t.Box.Left && it >= t.Box.Top &&
                          il + static_cast<double>(ink.width) / PANGO_SCALE <= t.Box.Right() &&
                          it + static_cast<double>(ink.height) / PANGO_SCALE <= t.Box.Bottom();
        if (!fits) {
            cairo_save(cr);
            cairo_rectangle(cr, t.Box.Left, t.Box.Top, t.Box.Width, t.Box.Height);
            cairo_clip(cr);
        }
        SetColor(cr, t.Font.Color);
        cairo_move_to(cr, x, t.Box.Top);
        pango_cairo_show_layout(cr, layout.get());
        if (!fits) cairo_restore(cr);
    }
    if (t.Frame.Any()) {
        // Keeps the frame's line width and dash pattern from reaching the items drawn next.
        cairo_save(cr);
        DrawFrame(cr, t.Box, t.Frame);
        cairo_restore(cr);
    }
}

void Draw(cairo_t* cr, const TDrawLine& l) {
    cairo_save(cr);
    if (ApplyPen(cr, l.Pen)) {
        cairo_move_to(cr, l.X1, l.Y1);
        cairo_line_to(cr, l.X2, l.Y2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Draw(cairo_t* cr, const TDrawShape& s) {
    cairo_save(cr);
    const TRectF& b = s.Box;
    // A stroke is centred on its path, so drawing half a pen width inside keeps its outer edge on
    // the box. A clear pen has no outline, and the fill takes the whole box.
    const double inset = s.Pen.Style == psClear ? 0 : s.Pen.Width * PixelToPoint / 2;
    // Built anew for the fill and for the stroke, since each of them consumes the current path.
    auto path = [&] {
        if (s.Kind == TShapeKind::skEllipse) {
            cairo_save(cr);
            cairo_translate(cr, b.Left + b.Width / 2, b.Top + b.Height / 2);
            // A unit circle stretched to the box. The floor of 0.01 matters because a zero scale
            // cannot be inverted and would put the context in an error state, which stops all
            // further drawing on it.
            cairo_scale(cr, std::max(b.Width / 2 - inset, 0.01), std::max(b.Height / 2 - inset, 0.01));
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            // The path survives the restore, as it is not part of the saved state. Stroking under
            // the stretched scale would make the line thicker along the longer axis.
            cairo_restore(cr);
        } else {
            cairo_rectangle(cr, b.Left + inset, b.Top + inset, std::max(b.Width - 2 * inset, 0.0),
                            std::max(b.Height - 2 * inset, 0.0));
        }
    };
    if (s.Brush.Style == bsSolid) {
        SetColor(cr, s.Brush.Color);
        path();
        cairo_fill(cr);
    }
    if (ApplyPen(cr, s.Pen)) {
        path();
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void Draw(cairo_t* cr, const TDrawImage& i) {
    if (!i.Picture || i.Picture->Width() == 0 || i.Box.Width <= 0 || i.Box.Height <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, i.Clip.Left, i.Clip.Top, i.Clip.Width, i.Clip.Height);
    cairo_clip(cr);
    // The surface borrows the picture's pixels without copying them, so the picture must live
    // until the painting is done.
    cairo_surface_t* src = cairo_image_surface_create_for_data(const_cast<unsigned char*>(i.Picture->Data()),
                                                               CAIRO_FORMAT_ARGB32, i.Picture->Width(),
                                                               i.Picture->Height(), i.Picture->Stride());
    cairo_translate(cr, i.Box.Left, i.Box.Top);
    // Source pixels to points: a picture 200 pixels wide in a box of 50 points is scaled by 0.25.
    cairo_scale(cr, i.Box.Width / i.Picture->Width(), i.Box.Height / i.Picture->Height());
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), i.Smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(src);
}

void DrawPage(cairo_t* cr, const TPage& page) {
    for (const TDrawItem& item : page.Items)
        std::visit([cr](const auto& x) { Draw(cr, x); }, item.Item);
}

cairo_status_t AppendStream(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Takes over the surface and destroys it before reporting a failure, so callers pass a new one and
// do not keep it.
void WritePdf(const TPreparedReport& report, cairo_surface_t* surface) {
    if (!report.Title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, report.Title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Zepra");
    cairo_t* cr = cairo_create(surface);
    for (const TPage& page : report.Pages) {
        // The size has to be set before anything is drawn on the page it is meant for.
        cairo_pdf_surface_set_size(surface, page.Width, page.Height);
        DrawPage(cr, page);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes out the rest of the document, so a failed write may show only now; the
    // status is read after it and before the surface goes.
    cairo_surface_finish(surface);
    const cairo_status_t st = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (st != CAIRO_STATUS_SUCCESS) throw EReportError(std::string("Cannot write the PDF document: ") + cairo_status_to_string(st));
}

// The surface needs a size before WritePdf sets that of the first page; a report without pages
// falls back to A4 portrait.
double FirstWidth(const TPreparedReport& r) { return r.Pages.empty() ? MmToPoints(210) : r.Pages.front().Width; }
double FirstHeight(const TPreparedReport& r) { return r.Pages.empty() ? MmToPoints(297) : r.Pages.front().Height; }

}  // namespace

void WritePdfFile(const TPreparedReport& report, const std::string& fileName) {
    WritePdf(report, cairo_pdf_surface_create(fileName.c_str(), FirstWidth(report), FirstHeight(report)));
}

std::string WritePdfBytes(const TPreparedReport& report) {
    std::string out;
    WritePdf(report, cairo_pdf_surface_create_for_stream(AppendStream, &out, FirstWidth(report), FirstHeight(report)));
    return out;
}

void DrawPageOn(const TPage& page, double dpi, TPicture& picture) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(picture.Bits(), CAIRO_FORMAT_ARGB32, picture.Width(),
                                                             picture.Height(), picture.Stride());
    cairo_t* cr = cairo_create(s);
    // White is painted before scaling, over the whole picture and whatever it held.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // From here one unit is a point: at 144 dpi the scale is 2, and a page 595 points wide covers
    // 1190 pixels.
    cairo_scale(cr, dpi / PointsPerInch, dpi / PointsPerInch);
    DrawPage(cr, page);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
}

}  // namespace report::detail
