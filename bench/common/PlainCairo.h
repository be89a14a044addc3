// The limit of the PDF benchmarks: prepared pages drawn with the plain cairo
// and pango calls, each text as one pango layout in its box, each rule as a
// line, each picture scaled, onto a PDF surface that discards its output.
#pragma once

#include "platform/report/Page.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

namespace bench {

// Reporting success for each chunk keeps the surface out of its error state, so cairo goes on to
// generate the whole PDF.
inline cairo_status_t DiscardPdf(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// Needs at least one page, since the first one gives the surface its size in points. Items are
// painted in list order, so later ones cover earlier ones.
inline void DrawPlainCairo(const report::TPreparedReport& p) {
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(DiscardPdf, nullptr, p.Pages[0].Width, p.Pages[0].Height);
    cairo_t* cr = cairo_create(s);
    for (const report::TPage& pagina : p.Pages) {
        for (const report::TDrawItem& item : pagina.Items) {
            if (const auto* t = std::get_if<report::TDrawText>(&item.Item)) {
                if (t->Text.empty()) continue;
                PangoLayout* l = pango_cairo_create_layout(cr);
                PangoFontDescription* f = pango_font_description_new();
                pango_font_description_set_family(f, "Liberation Sans");
                // Pango counts in 1/PANGO_SCALE of a point, and PANGO_SCALE is 1024: size 7.5
                // becomes 7680.
                pango_font_description_set_size(f, static_cast<int>(t->Font.Size * PANGO_SCALE));
                pango_font_description_set_weight(f, t->Font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
                pango_layout_set_font_description(l, f);
                // The width makes pango wrap the text; no height is set, so long text may run
                // below the box.
                pango_layout_set_width(l, static_cast<int>(t->Box.Width * PANGO_SCALE));
                pango_layout_set_text(l, t->Text.c_str(), -1);
                cairo_move_to(cr, t->Box.Left, t->Box.Top);
                pango_cairo_show_layout(cr, l);
                pango_font_description_free(f);
                g_object_unref(l);
            } else if (const auto* r = std::get_if<report::TDrawLine>(&item.Item)) {
                cairo_set_line_width(cr, 0.75);
                cairo_move_to(cr, r->X1, r->Y1);
                cairo_line_to(cr, r->X2, r->Y2);
                cairo_stroke(cr);
            } else if (const auto* i = std::get_if<report::TDrawImage>(&item.Item)) {
                // The surface borrows the picture's pixels without copying them. The const_cast
                // only satisfies cairo's signature, as the surface serves solely as a source.
                cairo_surface_t* img = cairo_image_surface_create_for_data(
                    const_cast<unsigned char*>(i->Picture->Data()), CAIRO_FORMAT_ARGB32, i->Picture->Width(),
                    i->Picture->Height(), i->Picture->Stride());
                cairo_save(cr);
                cairo_translate(cr, i->Box.Left, i->Box.Top);
                // Scaling after the translation leaves the box offset in points. A 200-pixel-wide
                // picture in a 50-point box gets a factor of 0.25.
                cairo_scale(cr, i->Box.Width / i->Picture->Width(), i->Box.Height / i->Picture->Height());
                cairo_set_source_surface(cr, img, 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
                cairo_surface_destroy(img);
            }
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes out what remains of the document through DiscardPdf, so that work belongs
    // to this call too.
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
}

}  // namespace bench
