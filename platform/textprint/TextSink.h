// The text-page sink: each page as a grid of its columns by its lines, one
// character per cell whatever the pitch of the text. What tests and support
// read of a print, and the Texto printer model's content.
#pragma once

#include <string>
#include <vector>

#include "platform/textprint/ReportSink.h"
#include "platform/textprint/TextReport.h"

namespace textprint {

struct TPaginaTexto {
    // Line n of the page is Linhas[n - 1], padded with blanks to the page's
    // columns. A text that runs past the last column or a line below the
    // last one makes its row or the page longer: nothing placed is lost.
    // Texts overlap as they do on paper: a blank leaves the character
    // under it, a later character replaces an earlier one.
    std::vector<std::string> Linhas;

    // Line n (from 1) without its trailing blanks; empty beyond the page.
    std::string Linha(int n) const;
};

TPaginaTexto PaginaTexto(const TConfigPagina& config, const TPagina& pagina);
std::vector<TPaginaTexto> PaginasTexto(const TRelatorio& relatorio);
// The report's pages as TTextSink::Texto gives them once it has received
// the report, written straight from the texts.
std::string TextoDasPaginas(const TRelatorio& relatorio);

// Keeps the pages of every job it receives.
class TTextSink : public TReportSink {
public:
    void Output(const TRelatorio& trabalho) override;

    const std::vector<TPaginaTexto>& Paginas() const { return paginas_; }
    int Trabalhos() const { return trabalhos_; }
    // All pages, lines without trailing blanks, pages separated by a form feed.
    std::string Texto() const;
    void Limpa();

private:
    std::vector<TPaginaTexto> paginas_;
    int trabalhos_ = 0;
};

}  // namespace textprint
