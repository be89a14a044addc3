// Inside the text-page printer only: its drawing backend
// (libzp_textprint_cairo.so, cairo and pango), opened on the first PDF file
// or page picture, so that a program that never draws a text page maps no
// cairo or pango.
#pragma once

#include <string>

#include "platform/textprint/TextReport.h"

namespace textprint::detail {

class TPdfBackend {
public:
    // The job drawn into `temporario` (named `caminho` in messages);
    // EInOutError when cairo fails.
    virtual void GravaPdf(const TRelatorio& trabalho, const std::string& temporario,
                          const std::string& caminho) const = 0;
    // Page `pagina` (from 1, checked by the caller) as PNG bytes.
    virtual std::string PaginaPng(const TRelatorio& relatorio, int pagina, double dpi) const = 0;

protected:
    ~TPdfBackend() = default;
};

// Opened once on the first call; EInOutError naming the library when it
// cannot be, and the next call tries again.
const TPdfBackend& PdfBackend();

}  // namespace textprint::detail
