// The PDF sink: page sizes from lines, columns, pitch and line spacing (read
// back with pdfinfo), pages widened by texts past their last column, the
// texts readable with pdftotext at their columns, and a failed write that
// leaves no file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/textprint/PdfSink.h"
#include "platform/textprint/TRDprint.h"
#include "tests/textprint/Command.h"
#include "tests/textprint/TestDialogs.h"

namespace textprint {
namespace {

namespace fs = std::filesystem;

using testing::RunCommand;

class PdfSinkTest : public ::testing::Test {
protected:
    PdfSinkTest() {
        char pattern[] = "/tmp/textprint-pdf-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~PdfSinkTest() override { fs::remove_all(dir); }

    // Page sizes in points, one per page, as pdfinfo reports them.
    std::vector<std::pair<double, double>> PageSizes(const fs::path& pdf) {
        std::vector<std::pair<double, double>> sizes;
        const std::string info = RunCommand("pdfinfo -f 1 -l 99 '" + pdf.string() + "'");
        static const std::regex size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
        for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it)
            sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
        return sizes;
    }

    fs::path dir;
};

TEST_F(PdfSinkTest, PageSizeFollowsLinesColumnsPitchAndSpacing) {
    struct Case {
        int linhas, colunas;
        TTamanhoLPP lpp;
        TFonteTamanho fonte;
        double largura, altura;  // points
    };
    const Case cases[] = {
        {66, 160, Seis, S20cpp, 576, 792},     // 8 x 11 inches
        {88, 160, Oito, S20cpp, 576, 792},
        {72, 83, Seis, S10cpp, 597.6, 864},
        {66, 166, Seis, S12cpp, 996, 792},
        {68, 137, Oito, S17cpp, 575.4, 612},   // condensed pica, 17.14 cpi
        {30, 40, Seis, S15cpp, 192, 360},
        {10, 20, Oito, S05cpp, 288, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.linhas << "x" << c.colunas);
        TRelatorio job;
        job.Config = TConfigPagina{c.linhas, c.colunas, c.lpp, c.fonte, {}};
        job.Paginas.push_back(TPagina{{TTextoPagina{1, 1, "x", {}}}});
        const fs::path pdf = dir / "page.pdf";
        GravaPdf(job, pdf);
        const auto sizes = PageSizes(pdf);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_NEAR(sizes[0].first, c.largura, 0.05);
        EXPECT_NEAR(sizes[0].second, c.altura, 0.05);
    }
}

TEST_F(PdfSinkTest, TextsReadBackAtTheirPlaces) {
    testing::ScriptedDialogs dialogs;
    testing::InstalledDialogs installed(dialogs);
    const fs::path pdf = dir / "nota.pdf";
    TRDprint rd;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 80;
    rd.TamanhoQteLPP = Seis;
    rd.FonteTamanhoPadrao = S10cpp;
    rd.Saida = std::make_shared<TPdfSink>(pdf.string());
    rd.Abrir();
    rd.Imp(1, 1, "NOTA FISCAL DE ENTRADA");
    rd.ImpF(1, 60, "004521", {Negrito});
    rd.Imp(3, 11, "Fornecedor: Açougue São João");
    rd.ImpF(5, 1, "ITEM EM 17 CPI", {Comp17});
    rd.ImpF(7, 1, "LARGO", {Expandido, Sublinhado, Italico});
    rd.Imp(70, 1, "ABAIXO DA PAGINA");  // the page grows to hold it
    rd.NovaPagina();
    rd.Imp(2, 41, "SEGUNDA");
    rd.Fechar();

    const auto sizes = PageSizes(pdf);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_NEAR(sizes[0].second, 70 * 12.0, 0.05);
    EXPECT_NEAR(sizes[1].second, 792, 0.05);
    EXPECT_NEAR(sizes[1].first, 576, 0.05);

    // Fixed pitch: pdftotext's layout mode puts a 10-cpi text at its column.
    const std::string texto = RunCommand("pdftotext -layout '" + pdf.string() + "' -");
    EXPECT_NE(texto.find("NOTA FISCAL DE ENTRADA"), std::string::npos) << texto;
    EXPECT_NE(texto.find("004521"), std::string::npos);
    EXPECT_NE(texto.find("          Fornecedor: Açougue São João"), std::string::npos) << texto;
    EXPECT_NE(texto.find("ITEM EM 17 CPI"), std::string::npos);
    EXPECT_NE(texto.find("LARGO"), std::string::npos);
    EXPECT_NE(texto.find("ABAIXO DA PAGINA"), std::string::npos);
    const std::size_t quebra = texto.find('\f');
    ASSERT_NE(quebra, std::string::npos);
    EXPECT_NE(texto.find("SEGUNDA", quebra), std::string::npos);
    EXPECT_LT(texto.find("004521"), quebra);
}

// Texts of the characters the font shows one glyph each and texts with a
// character outside them (Greek, a mark the font lacks, one only another
// font has) read back alike, each at its column and its line, with control
// characters as blanks.
TEST_F(PdfSinkTest, EveryKindOfTextReadsBackAtItsColumn) {
    TRelatorio job;
    job.Config = TConfigPagina{12, 80, Seis, S10cpp, {}};
    job.Paginas.push_back(TPagina{{
        TTextoPagina{1, 1, "Preço: R$ 1.234,56 ÇÃÕ àé ü", {}},
        TTextoPagina{2, 11, "Ωmega e ação", {Negrito}},
        TTextoPagina{3, 21, "conferido \u2713 ok", {}},
        TTextoPagina{4, 1, "coluna\t9\x01" "fim", {Comp12}},
        TTextoPagina{5, 31, "LARGO", {Expandido}},
        TTextoPagina{5, 1, "ação", {Sublinhado}},
    }});
    const fs::path pdf = dir / "tipos.pdf";
    GravaPdf(job, pdf);
    const std::string texto = RunCommand("pdftotext -layout '" + pdf.string() + "' -");
    std::vector<std::string> linhas;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);) linhas.push_back(l);
    ASSERT_GE(linhas.size(), 5u) << texto;
    EXPECT_EQ(linhas[0].rfind("Preço: R$ 1.234,56 ÇÃÕ àé ü", 0), 0u) << texto;
    EXPECT_EQ(linhas[1].rfind(std::string(10, ' ') + "Ωmega e ação", 0), 0u) << texto;
    EXPECT_EQ(linhas[2].rfind(std::string(20, ' ') + "conferido", 0), 0u) << texto;
    EXPECT_NE(linhas[2].find("\u2713"), std::string::npos) << texto;
    EXPECT_EQ(linhas[3].rfind("coluna 9 fim", 0), 0u) << texto;
    EXPECT_EQ(linhas[4].rfind("ação", 0), 0u) << texto;
    EXPECT_NE(linhas[4].find("LARGO"), std::string::npos) << texto;
}

// A text past the last column widens its page, so the PDF keeps every
// character the text page keeps.
TEST_F(PdfSinkTest, TextsPastTheLastColumnWidenTheirPage) {
    TRelatorio job;
    job.Config = TConfigPagina{68, 137, Oito, S17cpp, {}};
    job.Paginas.push_back(TPagina{{TTextoPagina{11, 126, "10/12/2026 14:24:00", {}}}});
    job.Paginas.push_back(TPagina{{TTextoPagina{3, 130, "4521", {Expandido}}}});
    job.Paginas.push_back(TPagina{{TTextoPagina{1, 1, "x", {}}}});
    const fs::path pdf = dir / "largo.pdf";
    GravaPdf(job, pdf);
    const double coluna = 72.0 / CaracteresPorPolegada(S17cpp);
    const auto sizes = PageSizes(pdf);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_NEAR(sizes[0].first, (125 + 19) * coluna, 0.05);
    EXPECT_NEAR(sizes[1].first, 129 * coluna + 4 * 2 * coluna, 0.05);
    EXPECT_NEAR(sizes[2].first, 137 * coluna, 0.05);
    const std::string texto = RunCommand("pdftotext '" + pdf.string() + "' -");
    EXPECT_NE(texto.find("10/12/2026 14:24:00"), std::string::npos) << texto;
    EXPECT_NE(texto.find("4521"), std::string::npos) << texto;
}

TEST_F(PdfSinkTest, FailedWriteLeavesNoFile) {
    TRelatorio job;
    job.Paginas.push_back(TPagina{{TTextoPagina{1, 1, "x", {}}}});
    const fs::path pdf = dir / "falta" / "nota.pdf";
    EXPECT_THROW(GravaPdf(job, pdf), rtl::EInOutError);
    EXPECT_TRUE(fs::is_empty(dir));

    // A good write replaces the old file whole.
    const fs::path ok = dir / "ok.pdf";
    GravaPdf(job, ok);
    GravaPdf(job, ok);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(RunCommand("head -c 5 '" + ok.string() + "'"), "%PDF-");
}

}  // namespace
}  // namespace textprint
