// The PDF sink's page sizes and files; the drawing (cairo and pango) is the
// backend's, libzp_textprint_cairo.so, opened on the first page drawn.
#include "platform/textprint/PdfSink.h"
#include "platform/textprint/PdfBackend.h"

#include <algorithm>

#include "platform/rtl/Backend.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

namespace textprint {

double LarguraPaginaPt(const TConfigPagina& config) {
    return config.Colunas * 72.0 / CaracteresPorPolegada(config.Fonte);
}

double AlturaPaginaPt(const TConfigPagina& config, const TPagina& pagina) {
    return std::max(config.Linhas, pagina.UltimaLinha()) * 72.0 / LinhasPorPolegada(config.LPP);
}

std::string PaginaPng(const TRelatorio& relatorio, int pagina, double dpi) {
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
    static const TPdfBackend* const backend = static_cast<const TPdfBackend*>(rtl::OpenBackendOrRaise<rtl::EInOutError>(
        reinterpret_cast<const void*>(&GravaPdf), "libzp_textprint_cairo.so", "zp_textprint_cairo_backend"));
    return *backend;
}

}  // namespace detail

}  // namespace textprint
