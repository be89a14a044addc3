// The PDF sink of the text-page printer: each page as wide as its columns at
// the default pitch and as tall as its lines at the line spacing (more where
// texts run past them), each text in Liberation Mono at its own pitch
// (expanded at double width).
// Drawn with cairo and pango by the backend of PdfBackend.h.
#pragma once

#include <string>

#include "platform/textprint/ReportSink.h"
#include "platform/textprint/TextReport.h"

namespace textprint {

// Page size in points (1/72 inch): the page set-up's columns at the default
// pitch by its lines at the line spacing. A page with texts past its last
// column or below its last line grows to hold them, so the PDF loses no
// character that the text page keeps.
double LarguraPaginaPt(const TConfigPagina& config, const TPagina& pagina);
double AlturaPaginaPt(const TConfigPagina& config, const TPagina& pagina);
// Where a text's first character begins and its last one ends, in points
// from the left edge: its column at the default pitch, then each character
// at the text's own pitch (twice as wide when expanded).
double InicioTextoPt(const TConfigPagina& config, const TTextoPagina& texto);
double AvancoCaracterPt(const TConfigPagina& config, const TTextoPagina& texto);
double FimTextoPt(const TConfigPagina& config, const TTextoPagina& texto);

// Writes the job as a PDF file (through a temporary name, so a failed run
// leaves no half-written file). EInOutError when it cannot.
void GravaPdf(const TRelatorio& trabalho, const std::string& caminho);

// One page (from 1) drawn as a PNG image at that resolution, white paper
// and black text, for a preview window. EArgumentError for a page the
// report lacks.
std::string PaginaPng(const TRelatorio& relatorio, int pagina, double dpi);

class TPdfSink : public TReportSink {
public:
    explicit TPdfSink(std::string caminho) : caminho_(std::move(caminho)) {}
    void Output(const TRelatorio& trabalho) override { GravaPdf(trabalho, caminho_); }
    const std::string& Caminho() const { return caminho_; }

private:
    std::string caminho_;
};

}  // namespace textprint
