// The PDF sink's page sizes and files; the drawing (cairo and pango) is the
// backend's, libzp_textprint_cairo.so, opened on the first page drawn.
#include "platform/textprint/PdfSink.h"
#include "platform/textprint/PdfBackend.h"

#include <algorithm>

#include "platform/rtl/Backend.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text.h"

namespace textprint {

// Measures text pages in points and leaves their drawing to a backend library opened on demand. A
// text starts at a column of the default pitch but advances at its own, and the page width follows
// the furthest text end. GravaPdf and PaginaPng both reach the drawing code through PdfBackend().
double InicioTextoPt(const TConfigPagina& config, const TTextoPagina& texto) {
    return (texto.Coluna - 1) * 72.0 / CaracteresPorPolegada(config.Fonte);
}

double AvancoCaracterPt(const TConfigPagina& config, const TTextoPagina& texto) {
    const TEstiloEfetivo e = ResolveEstilo(config, texto.Estilos);
    return 72.0 / e.Cpi * (e.Expandido ? 2 : 1);
}

double FimTextoPt(const TConfigPagina& config, const TTextoPagina& texto) {
    // Counts code points, not bytes: an accented letter is two bytes in UTF-8 but one cell.
    const double caracteres = static_cast<double>(rtl::Utf8ToUtf32(texto.Texto).size());
    // At a default pitch of 10, column 11 starts at 72 pt; five characters at 12 per inch add 30,
    // so the text ends at 102.
    return InicioTextoPt(config, texto) + caracteres * AvancoCaracterPt(config, texto);
}

double LarguraPaginaPt(const TConfigPagina& config, const TPagina& pagina) {
    double largura = config.Colunas * 72.0 / CaracteresPorPolegada(config.Fonte);
    for (const TTextoPagina& t : pagina.Textos) largura = std::max(largura, FimTextoPt(config, t));
    return largura;
}

double AlturaPaginaPt(const TConfigPagina& config, const TPagina& pagina) {
    return std::max(config.Linhas, pagina.UltimaLinha()) * 72.0 / LinhasPorPolegada(config.LPP);
}

std::string PaginaPng(const TRelatorio& relatorio, int pagina, double dpi) {
    // Checked before the backend is asked for, so a bad page number opens no library.
    if (pagina < 1 || pagina > static_cast<int>(relatorio.Paginas.size()))
        throw rtl::EArgumentError("Página inexistente: " + std::to_string(pagina));
    return detail::PdfBackend().PaginaPng(relatorio, pagina, dpi);
}

void GravaPdf(const TRelatorio& trabalho, const std::string& caminho) {
    rtl::WriteFileAtomically(caminho, [&](const std::string& temporario) {
        detail::PdfBackend().GravaPdf(trabalho, temporario, caminho);
    });
}

namespace detail {

const TPdfBackend& PdfBackend() {
    // A static whose initialiser throws stays uninitialised, so a failed opening is tried again on
    // the next call.
    static const TPdfBackend* const backend = static_cast<const TPdfBackend*>(rtl::OpenBackendOrRaise<rtl::EInOutError>(
        reinterpret_cast<const void*>(&GravaPdf), "libzp_textprint_cairo.so", "zp_textprint_cairo_backend"));
    return *backend;
}

}  // namespace detail

}  // namespace textprint
