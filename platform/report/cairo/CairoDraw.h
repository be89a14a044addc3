// Inside the drawing backend only: its routines behind the TDrawBackend table
// (Backend.cpp hands them to the report layer).
#pragma once

#include "platform/report/Page.h"

#include <memory>
#include <string>

namespace report::detail {

void WritePdfFile(const TPreparedReport& report, const std::string& fileName);
std::string WritePdfBytes(const TPreparedReport& report);
void DrawPageOn(const TPage& page, double dpi, TPicture& picture);

std::shared_ptr<TPicture> DecodePngBytes(const std::string& bytes);
std::shared_ptr<TPicture> DecodeJpegBytes(const std::string& bytes);
std::string EncodePngBytes(const TPicture& picture);

}  // namespace report::detail
