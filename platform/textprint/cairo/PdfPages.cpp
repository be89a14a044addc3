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
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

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
    void operator()(PangoFont* f) const { g_object_unref(f); }
    void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
    void operator()(PangoAttrList* a) const { pango_attr_list_unref(a); }
};
template <typename T>
using Ptr = std::unique_ptr<T, CairoDeleter>;

// The characters a text may hold to be drawn from its characters' glyphs:
// those below the combining marks (U+0300), one or two bytes of UTF-8, each
// one glyph and one advance in a monospaced font whatever stands beside it.
constexpr char32_t LimiteDireto = 0x300;

// The texts of a report's pages drawn on one cairo context. Each style
// (pitch, weight, slant) has its font description and, once met, its font
// and every character it has drawn, shaped once by pango on its own: a text
// of such characters is neither parsed into a font nor shaped again, its
// glyphs go advance after advance in pango units, where pango's layout of
// the whole text puts them. A text with a character past that range, one
// the style's font lacks (another font would show it), or underlined, is
// laid out whole by pango.
class TDesenhista {
public:
    // glifosDiretos: draw the texts that allow it from their glyphs (the PDF,
    // whose advances are unhinted); else every text through pango.
    TDesenhista(cairo_t* cr, const TConfigPagina& config, bool glifosDiretos)
        : cr_(cr), config_(config), diretos_(glifosDiretos), layout_(pango_cairo_create_layout(cr)),
          linha_(72.0 / LinhasPorPolegada(config.LPP)) {}

    PangoLayout* Layout() const { return layout_.get(); }

    void Desenha(const TTextoPagina& t) {
        const TEstiloEfetivo e = ResolveEstilo(config_, t.Estilos);
        TEstilo& estilo = Estilo(e);
        // The baseline sits where the glyph body of the line's cell ends.
        const double base = (t.Linha - 1) * linha_ + linha_ * 0.8;
        if (diretos_ && !e.Sublinhado && Glifos(estilo, t.Texto)) {
            cairo_save(cr_);
            cairo_translate(cr_, InicioTextoPt(config_, t), base);
            if (e.Expandido) cairo_scale(cr_, 2.0, 1.0);
            cairo_set_scaled_font(cr_, estilo.Fonte);
            cairo_show_text_glyphs(cr_, texto_.data(), static_cast<int>(texto_.size()), glifos_.data(),
                                   static_cast<int>(glifos_.size()), grupos_.data(), static_cast<int>(grupos_.size()),
                                   cairo_text_cluster_flags_t{});
            cairo_restore(cr_);
            return;
        }
        PangoLayout* layout = layout_.get();
        pango_layout_set_font_description(layout, estilo.Descricao.get());
        pango_layout_set_attributes(layout, e.Sublinhado ? sublinhado_.get() : nullptr);
        // Control characters would break the line: they print as blanks.
        std::string texto = t.Texto;
        std::replace_if(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
        pango_layout_set_text(layout, texto.c_str(), -1);
        cairo_save(cr_);
        cairo_translate(cr_, InicioTextoPt(config_, t), base - pango_layout_get_baseline(layout) / double(PANGO_SCALE));
        if (e.Expandido) cairo_scale(cr_, 2.0, 1.0);
        pango_cairo_show_layout(cr_, layout);
        cairo_restore(cr_);
    }

private:
    struct TGlifo {
        bool Visto = false;
        unsigned long Indice = 0;  // 0: not drawn from its glyph
        int Avanco = 0;            // pango units
    };
    struct TEstilo {
        Ptr<PangoFontDescription> Descricao;
        Ptr<PangoFont> Carregada;
        cairo_scaled_font_t* Fonte = nullptr;  // Carregada's, null until first drawn from glyphs
        bool SemFonte = false;                 // no font to draw glyphs from: pango lays every text out
        std::array<TGlifo, LimiteDireto> Glifos{};
    };

    TEstilo& Estilo(const TEstiloEfetivo& e) {
        const unsigned chave = static_cast<unsigned>(e.Passo) << 3 | (e.Negrito ? 1u : 0u) | (e.Italico ? 2u : 0u);
        for (auto& [k, estilo] : estilos_)
            if (k == chave) return *estilo;
        auto estilo = std::make_unique<TEstilo>();
        estilo->Descricao.reset(pango_font_description_from_string("Liberation Mono"));
        pango_font_description_set_absolute_size(estilo->Descricao.get(), 72.0 / (AvancoEm * e.Cpi) * PANGO_SCALE);
        pango_font_description_set_weight(estilo->Descricao.get(), e.Negrito ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(estilo->Descricao.get(), e.Italico ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        estilos_.emplace_back(chave, std::move(estilo));
        return *estilos_.back().second;
    }

    // The glyphs of the text in the style's font into glifos_ (placed from
    // the text's start on its baseline), its bytes into texto_ and one
    // cluster a character into grupos_; false when the text is not one to
    // draw that way.
    bool Glifos(TEstilo& estilo, const std::string& t) {
        if (!estilo.Fonte) {
            if (estilo.SemFonte) return false;
            // The font pango lays the style's texts out in.
            estilo.Carregada.reset(pango_context_load_font(pango_layout_get_context(layout_.get()), estilo.Descricao.get()));
            cairo_scaled_font_t* fonte =
                estilo.Carregada && PANGO_IS_CAIRO_FONT(estilo.Carregada.get())
                    ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(estilo.Carregada.get()))
                    : nullptr;
            estilo.SemFonte = !fonte || cairo_scaled_font_status(fonte) != CAIRO_STATUS_SUCCESS;
            if (estilo.SemFonte) return false;
            estilo.Fonte = fonte;
        }
        texto_.assign(t);
        glifos_.clear();
        grupos_.clear();
        int x = 0;  // pango units, as pango adds the advances up
        for (std::size_t i = 0; i < texto_.size();) {
            const unsigned char b = static_cast<unsigned char>(texto_[i]);
            char32_t c;
            int bytes;
            if (b < 0x80) {
                // Control characters would break the line: they print as blanks.
                if (b < 0x20) texto_[i] = ' ';
                c = b < 0x20 ? U' ' : b;
                bytes = 1;
            } else if (b >= 0xC2 && i + 1 < texto_.size() && (static_cast<unsigned char>(texto_[i + 1]) & 0xC0) == 0x80) {
                c = static_cast<char32_t>((b & 0x1F) << 6 | (static_cast<unsigned char>(texto_[i + 1]) & 0x3F));
                bytes = 2;
            } else {
                return false;
            }
            // C1 controls and the soft hyphen: pango's handling of the text.
            if (c >= LimiteDireto || (c >= 0x7F && c < 0xA0) || c == 0xAD) return false;
            const TGlifo& g = Glifo(estilo, c, texto_.data() + i, bytes);
            if (g.Indice == 0) return false;
            glifos_.push_back(cairo_glyph_t{g.Indice, static_cast<double>(x) / PANGO_SCALE, 0});
            grupos_.push_back(cairo_text_cluster_t{bytes, 1});
            x += g.Avanco;
            i += static_cast<std::size_t>(bytes);
        }
        return true;
    }

    // The character shaped alone, as pango shapes it in a text: its glyph
    // and advance (whole pango units, as pango places it), when the style's
    // own font has it and gives it one glyph.
    const TGlifo& Glifo(TEstilo& estilo, char32_t c, const char* utf8, int bytes) {
        TGlifo& g = estilo.Glifos[c];
        if (g.Visto) return g;
        g.Visto = true;
        PangoContext* contexto = pango_layout_get_context(layout_.get());
        Ptr<PangoAttrList> fonte(pango_attr_list_new());
        pango_attr_list_insert(fonte.get(), pango_attr_font_desc_new(estilo.Descricao.get()));
        GList* partes = pango_itemize(contexto, utf8, 0, bytes, fonte.get(), nullptr);
        if (partes && !partes->next) {
            auto* parte = static_cast<PangoItem*>(partes->data);
            PangoGlyphString* forma = pango_glyph_string_new();
            pango_shape_with_flags(utf8, bytes, utf8, bytes, &parte->analysis, forma, PANGO_SHAPE_NONE);
            const PangoGlyphInfo* info = forma->num_glyphs == 1 ? &forma->glyphs[0] : nullptr;
            if (info && parte->analysis.font && PANGO_IS_CAIRO_FONT(parte->analysis.font) &&
                pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(parte->analysis.font)) == estilo.Fonte &&
                info->glyph != PANGO_GLYPH_EMPTY && !(info->glyph & PANGO_GLYPH_UNKNOWN_FLAG) &&
                info->geometry.x_offset == 0 && info->geometry.y_offset == 0) {
                g.Indice = info->glyph;
                g.Avanco = info->geometry.width;
            }
            pango_glyph_string_free(forma);
        }
        g_list_free_full(partes, [](gpointer parte) { pango_item_free(static_cast<PangoItem*>(parte)); });
        return g;
    }

    cairo_t* cr_;
    const TConfigPagina& config_;
    bool diretos_;
    Ptr<PangoLayout> layout_;
    double linha_;
    Ptr<PangoAttrList> sublinhado_{[] {
        PangoAttrList* a = pango_attr_list_new();
        pango_attr_list_insert(a, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        return a;
    }()};
    std::vector<std::pair<unsigned, std::unique_ptr<TEstilo>>> estilos_;
    std::string texto_;
    std::vector<cairo_glyph_t> glifos_;
    std::vector<cairo_text_cluster_t> grupos_;
};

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
    TDesenhista desenhista(cr.get(), relatorio.Config, false);
    for (const TTextoPagina& t : p.Textos) desenhista.Desenha(t);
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
        TDesenhista desenhista(cr.get(), trabalho.Config, true);
        // Exact advances: no rounding of glyph positions to device units.
        cairo_font_options_t* opcoes = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(opcoes, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(opcoes, CAIRO_HINT_STYLE_NONE);
        PangoContext* contexto = pango_layout_get_context(desenhista.Layout());
        pango_cairo_context_set_font_options(contexto, opcoes);
        cairo_font_options_destroy(opcoes);
        pango_context_set_round_glyph_positions(contexto, FALSE);
        pango_layout_context_changed(desenhista.Layout());

        for (const TPagina& pagina : trabalho.Paginas) {
            cairo_pdf_surface_set_size(superficie.get(), LarguraPaginaPt(trabalho.Config, pagina),
                                       AlturaPaginaPt(trabalho.Config, pagina));
            cairo_set_source_rgb(cr.get(), 0, 0, 0);
            for (const TTextoPagina& t : pagina.Textos) desenhista.Desenha(t);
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
