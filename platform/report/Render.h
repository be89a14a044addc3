// Renderers of prepared pages: a PDF document (cairo PDF surface, pango text
// with embedded Liberation fonts) and raster pages (cairo image surface) at
// a chosen resolution, as PNG files or in memory for previews and pictures.
// Files appear whole or not at all: written under a temporary name beside
// the target, then renamed over it.
#pragma once

#include "platform/report/Page.h"

#include <functional>
#include <memory>
#include <string>

namespace report {

// Raises EReportError when the file cannot be written; the target is then
// left as it was.
void RenderPdf(const TPreparedReport& report, const std::string& fileName);
std::string RenderPdfToBytes(const TPreparedReport& report);

// One page as a picture of round(width in inches * dpi) by
// round(height in inches * dpi) pixels on a white ground.
std::shared_ptr<TPicture> RenderPage(const TPage& page, double dpi = ScreenPixelsPerInch);
void RenderPng(const TPage& page, const std::string& fileName, double dpi = ScreenPixelsPerInch);

// Size in pixels a page takes at a resolution.
int PagePixels(double points, double dpi);

// Writes a file through a temporary name in the same folder and renames it
// over fileName once write() returned; on any failure the temporary file is
// removed and the exception passes on.
void WriteFileAtomically(const std::string& fileName, const std::function<void(const std::string& tempName)>& write);

}  // namespace report
