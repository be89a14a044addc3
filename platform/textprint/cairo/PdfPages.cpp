// The text-page printer's drawing backend (libzp_textprint_cairo.so): the
// pages of a text-page report drawn into a PDF file or a PNG picture with
// cairo and pango: columns and lines become points from the pitch and line
// spacing, and every text is laid out in Liberation Mono sized to its pitch.
#include "platform/textprint/PdfSink.h"
#include "platform/textprint/PdfBackend.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/rtl/Exceptions.h"

namespace textprint {

namespace {

// Liberation Mono advances 0.6 em per character, so a pitch of c characters
// per inch is a font of 72 / (0.6 c) points.
constexpr double AvancoEm = 1229.0 / 2048.0;

struct CairoDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(PangoLayout* l) const { g_object_unref(l); }
    void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};
template <typename T>
using Ptr = std::unique_ptr<T, CairoDeleter>;

void DesenhaTexto(cairo_t* cr, PangoLayout* layout, const TConfigPagina& config, const TTextoPagina& t) {
    const TEstiloEfetivo e = ResolveEstilo(config, t.Estilos);
    const double linha = 72.0 / LinhasPorPolegada(config.LPP);

    Ptr<PangoFontDescription> fonte(pango_font_description_from_string("Liberation Mono"));
    pango_font_description_set_absolute_size(fonte.get(), 72.0 / (AvancoEm * e.Cpi) * PANGO_SCALE);
    pango_font_description_set_weight(fonte.get(), e.Negrito ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(fonte.get(), e.Italico ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, fonte.get());
    PangoAttrList* atributos = pango_attr_list_new();
    if (e.Sublinhado) pango_attr_list_insert(atributos, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, atributos);
    pango_attr_list_unref(atributos);

    // Control characters would break the line: they print as blanks.
    std::string texto = t.Texto;
    std::replace_if(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    pango_layout_set_text(layout, texto.c_str(), -1);

    // The baseline sits where the glyph body of the line's cell ends.
    const double base = (t.Linha - 1) * linha + linha * 0.8;
    cairo_save(cr);
    cairo_translate(cr, InicioTextoPt(config, t), base - pango_layout_get_baseline(layout) / double(PANGO_SCALE));
    if (e.Expandido) cairo_scale(cr, 2.0, 1.0);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

cairo_status_t JuntaPng(void* destino, const unsigned char* dados, unsigned int tamanho) {
    static_cast<std::string*>(destino)->append(reinterpret_cast<const char*>(dados), tamanho);
    return CAIRO_STATUS_SUCCESS;
}

std::string DesenhaPng(const TRelatorio& relatorio, int pagina, double dpi) {
    const TPagina& p = relatorio.Paginas[static_cast<std::size_t>(pagina - 1)];
    const double escala = dpi / 72.0;
    const int largura = std::max(1, static_cast<int>(LarguraPaginaPt(relatorio.Config, p) * escala + 0.5));
    const int altura = std::max(1, static_cast<int>(AlturaPaginaPt(relatorio.Config, p) * escala + 0.5));
    Ptr<cairo_surface_t> superficie(cairo_image_surface_create(CAIRO_FORMAT_RGB24, largura, altura));
    Ptr<cairo_t> cr(cairo_create(superficie.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_scale(cr.get(), escala, escala);
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    Ptr<PangoLayout> layout(pango_cairo_create_layout(cr.get()));
    for (const TTextoPagina& t : p.Textos) DesenhaTexto(cr.get(), layout.get(), relatorio.Config, t);
    cairo_surface_flush(superficie.get());
    std::string png;
    if (cairo_surface_write_to_png_stream(superficie.get(), JuntaPng, &png) != CAIRO_STATUS_SUCCESS)
        throw rtl::EInOutError("Não foi possível desenhar a página " + std::to_string(pagina));
    return png;
}

void DesenhaPdf(const TRelatorio& trabalho, const std::string& temporario, const std::string& caminho) {
    cairo_status_t status;
    {
        const TPagina vazia;
        const TPagina& primeira = trabalho.Paginas.empty() ? vazia : trabalho.Paginas[0];
        Ptr<cairo_surface_t> superficie(cairo_pdf_surface_create(temporario.c_str(),
                                                                 LarguraPaginaPt(trabalho.Config, primeira),
                                                                 AlturaPaginaPt(trabalho.Config, primeira)));
        Ptr<cairo_t> cr(cairo_create(superficie.get()));
        Ptr<PangoLayout> layout(pango_cairo_create_layout(cr.get()));
        // Exact advances: no rounding of glyph positions to device units.
        cairo_font_options_t* opcoes = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(opcoes, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(opcoes, CAIRO_HINT_STYLE_NONE);
        PangoContext* contexto = pango_layout_get_context(layout.get());
        pango_cairo_context_set_font_options(contexto, opcoes);
        cairo_font_options_destroy(opcoes);
        pango_context_set_round_glyph_positions(contexto, FALSE);
        pango_layout_context_changed(layout.get());

        for (const TPagina& pagina : trabalho.Paginas) {
            cairo_pdf_surface_set_size(superficie.get(), LarguraPaginaPt(trabalho.Config, pagina),
                                       AlturaPaginaPt(trabalho.Config, pagina));
            cairo_set_source_rgb(cr.get(), 0, 0, 0);
            for (const TTextoPagina& t : pagina.Textos) DesenhaTexto(cr.get(), layout.get(), trabalho.Config, t);
            cairo_show_page(cr.get());
        }
        cairo_surface_finish(superficie.get());
        status = cairo_surface_status(superficie.get());
    }
    if (status != CAIRO_STATUS_SUCCESS)
        throw rtl::EInOutError("Não foi possível gravar o PDF " + caminho + ": " + cairo_status_to_string(status));
}

class TCairoPaginas final : public detail::TPdfBackend {
public:
    void GravaPdf(const TRelatorio& trabalho, const std::string& temporario,
                  const std::string& caminho) const override {
        DesenhaPdf(trabalho, temporario, caminho);
    }
    std::string PaginaPng(const TRelatorio& relatorio, int pagina, double dpi) const override {
        return DesenhaPng(relatorio, pagina, dpi);
    }
};

}  // namespace

}  // namespace textprint

extern "C" __attribute__((visibility("default"))) void* zp_textprint_cairo_backend() {
    static textprint::TCairoPaginas backend;
    return static_cast<textprint::detail::TPdfBackend*>(&backend);
}
