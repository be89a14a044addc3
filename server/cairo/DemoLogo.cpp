// The demo logos' backend (libzp_server_cairo.so): each drawn with cairo and
// kept as PNG bytes.
#include "server/DemoLogo.h"

#include <cairo.h>

namespace server::detail {

namespace {

// Renders a demo logo as PNG bytes held in a std::string. LogoPng draws on an in-memory cairo
// surface and hands it to cairo's PNG writer, which calls AppendPng once per chunk with the target
// string as closure. The exported C function returns the library's single backend object, through
// which the logos are requested.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

class TCairoLogo final : public TLogoBackend {
public:
    std::string LogoPng(const std::string& sigla, double r, double g, double b) const override {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 80);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // A 4-pixel margin on each side of the 240 by 80 surface: 4 + 232 = 236 and 4 + 72 = 76.
        const double x = 4, y = 4, w = 232, h = 72, rad = 14;
        cairo_new_sub_path(cr);
        // Four quarter circles, clockwise from the top right corner; cairo_arc joins each to the
        // end of the one before with a straight line, which gives the box its sides.
        cairo_arc(cr, x + w - rad, y + rad, rad, -1.5708, 0);
        cairo_arc(cr, x + w - rad, y + h - rad, rad, 0, 1.5708);
        cairo_arc(cr, x + rad, y + h - rad, rad, 1.5708, 3.14159);
        cairo_arc(cr, x + rad, y + rad, rad, 3.14159, 4.71239);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_fill(cr);
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 44);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, sigla.c_str(), &ext);
        // Centres the drawn ink, not the text origin. With width 100 and x_bearing 2 the origin is
        // 120 - 50 - 2 = 68, so the ink runs from 70 to 170.
        cairo_move_to(cr, 120 - ext.width / 2 - ext.x_bearing, 40 - ext.height / 2 - ext.y_bearing);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_show_text(cr, sigla.c_str());
        std::string png;
        const cairo_status_t status = cairo_surface_write_to_png_stream(surface, AppendPng, &png);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        // A failed write may have left some chunks in the string; the caller gets an empty string
        // instead of a truncated picture.
        if (status != CAIRO_STATUS_SUCCESS) png.clear();
        return png;
    }
};

}  // namespace

}  // namespace server::detail

extern "C" __attribute__((visibility("default"))) void* zp_server_cairo_backend() {
    static server::detail::TCairoLogo backend;
    // Converted to the base class before it becomes void*, so that casting the result back to
    // TLogoBackend* is valid.
    return static_cast<server::detail::TLogoBackend*>(&backend);
}
