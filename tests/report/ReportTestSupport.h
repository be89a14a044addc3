// Helpers shared by the report tests: a scratch folder, reading a PDF back
// as text with pdftotext (and its fonts with pdffonts), reading a zip member (spreadsheets) with zlib,
// and small in-memory row sources.
#pragma once

#include "platform/report/Pipeline.h"

#include <filesystem>
#include <memory>
#include <string>

namespace reporttest {

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// Text of a PDF file through pdftotext (layout kept); "" when it fails.
std::string PdfText(const std::string& pdfPath);
// The fonts table of pdffonts; "" when it fails.
std::string PdfFonts(const std::string& pdfPath);
// Page count through pdfinfo; -1 when it fails.
int PdfPages(const std::string& pdfPath);
// One member of a zip archive, inflated; raises std::runtime_error.
std::string ZipMember(const std::string& zipPath, const std::string& member);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);

// The faults of the words of a PDF as `pdftotext -bbox` reads them back,
// one line each ("page P: ..."): a word over another, a word that leaves
// the page's printable area (the margins given in points), and a label's
// colon run into what follows it ("Emissão:18/12/2026", two texts drawn
// against each other). Empty when the pages are clean.
std::string PdfLayoutFaults(const std::string& pdfPath, double marginPt);

// CODIGO (integer), NOME (text), VALOR (float) rows "Produto n" with value n * 1.5.
std::shared_ptr<report::TMemoryRowSource> ProductRows(int count);

}  // namespace reporttest
