// The PDF of a print against its text page: every layout prints its demo
// invoice (and the invoices of the kinds that once went wrong: many items
// with observations, a time of day on the dates) once; the job is drawn as a
// PDF and read back with `pdftotext -bbox`, and every non-blank character of
// the text page must stand in the PDF on its line, where its text puts it
// (its first character at its column, the others at the text's own pitch).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "module/PrintExports.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"
#include "platform/textprint/PdfSink.h"
#include "tests/invoiceprint/PrintFixture.h"
#include "tests/textprint/Command.h"

namespace {

namespace fs = std::filesystem;
using invoiceprint::testing::PrintFixture;
using textprint::TConfigPagina;
using textprint::TPagina;
using textprint::TRelatorio;

using textprint::testing::RunCommand;

std::string Unescape(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::string(from).size(), to);
    return s;
}

struct Glyph {
    char32_t ch;
    double x, y;  // centre, in points
};

// The glyphs of each page as pdftotext reads them: each word's width shared
// evenly by its characters (the font has one advance).
std::vector<std::vector<Glyph>> PdfGlyphs(const fs::path& pdf) {
    const std::string xml = RunCommand("pdftotext -bbox '" + pdf.string() + "' -");
    static const std::regex word(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    std::vector<std::vector<Glyph>> pages;
    std::istringstream in(xml);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) pages.emplace_back();
        std::smatch m;
        if (pages.empty() || !std::regex_search(line, m, word)) continue;
        const double x0 = std::stod(m[1]), y0 = std::stod(m[2]), x1 = std::stod(m[3]), y1 = std::stod(m[4]);
        const std::u32string text = rtl::Utf8ToUtf32(Unescape(m[5]));
        const double advance = (x1 - x0) / static_cast<double>(text.size());
        for (std::size_t k = 0; k < text.size(); ++k)
            pages.back().push_back(Glyph{text[k], x0 + (static_cast<double>(k) + 0.5) * advance, (y0 + y1) / 2});
    }
    return pages;
}

// The characters of the text page that the PDF lacks, one line each:
// "page P line L column C 'x'".
std::string Missing(const TRelatorio& job, const std::vector<std::vector<Glyph>>& glyphs) {
    std::ostringstream out;
    const std::vector<textprint::TPaginaTexto> texto = textprint::PaginasTexto(job);
    if (glyphs.size() != job.Paginas.size()) out << "pages: " << job.Paginas.size() << " vs PDF " << glyphs.size() << "\n";
    const double altura = 72.0 / textprint::LinhasPorPolegada(job.Config.LPP);
    for (std::size_t p = 0; p < job.Paginas.size() && p < glyphs.size(); ++p) {
        // Where each cell's character lands on the paper: placed by the last
        // text that prints a character in it.
        std::map<std::pair<int, int>, double> centro;
        for (const textprint::TTextoPagina& t : job.Paginas[p].Textos) {
            const std::u32string u = rtl::Utf8ToUtf32(t.Texto);
            const double x0 = textprint::InicioTextoPt(job.Config, t), avanco = textprint::AvancoCaracterPt(job.Config, t);
            for (std::size_t k = 0; k < u.size(); ++k)
                if (u[k] > U' ') centro[{t.Linha, t.Coluna + static_cast<int>(k)}] = x0 + (static_cast<double>(k) + 0.5) * avanco;
        }
        for (std::size_t n = 0; n < texto[p].Linhas.size(); ++n) {
            const std::u32string linha = rtl::Utf8ToUtf32(texto[p].Linhas[n]);
            const int numero = static_cast<int>(n) + 1;
            for (std::size_t c = 0; c < linha.size(); ++c) {
                if (linha[c] == U' ') continue;
                const int coluna = static_cast<int>(c) + 1;
                auto it = centro.find({numero, coluna});
                bool achou = false;
                if (it != centro.end())
                    for (const Glyph& g : glyphs[p])
                        achou = achou || (g.ch == linha[c] && std::fabs(g.x - it->second) < 1.0 &&
                                          g.y > (numero - 1) * altura && g.y < numero * altura);
                if (!achou)
                    out << "page " << p + 1 << " line " << numero << " column " << coluna << " '"
                        << rtl::Utf32ToUtf8(std::u32string(1, linha[c])) << "'\n";
            }
        }
    }
    return out.str();
}

// Keeps each job as the printer hands it to its output.
struct KeptJobs : textprint::TReportSink {
    void Output(const TRelatorio& job) override { Jobs.push_back(job); }
    std::vector<TRelatorio> Jobs;
};

class PaperTest : public PrintFixture {
protected:
    PaperTest() {
        LoadDemo();
        rd_.Saida = kept_;
        char pattern[] = "/tmp/zepra-paper-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    ~PaperTest() override { fs::remove_all(dir_); }

    std::shared_ptr<KeptJobs> kept_ = std::make_shared<KeptJobs>();
    fs::path dir_;
};

TEST_F(PaperTest, EveryCharacterOfTheTextPageStandsInThePdf) {
    struct Case {
        const char* name;
        TPrintNotaEntradaProc entry;
        double key;
        std::function<void()> fixture;  // none: the demo invoice as it is
    };
    // KestravoniNovo's invoice with a time of day on both dates, 20 items
    // and 250 characters of observations.
    auto timesAndItems = [&] {
        conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET DATA_EMISSAO = DATA_EMISSAO + 0.6, "
                       "DATA_ENTRADA = DATA_ENTRADA + 0.25, OBSERVACOES = :O WHERE SEQUENCIAL_NOTA_ENTRADA = 305",
                       {{"O", "Lote conferido na descarga " + std::string(223, 'z')}});
        for (int k = 0; k < 17; ++k)
            conn_->Execute("INSERT INTO ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                           "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, IPI, "
                           "VALOR_IPI) VALUES (:I, 305, '100101', 10, 'CB', 2480.5, 24805, 12, 5, 1240.25)",
                           {{"I", 9000 + k}});
    };
    const Case table[] = {
        {"Tresmolina", ex_ImpressaoNotaEntradaTresmolina, 301, {}},
        {"Fenwoldix", ex_imprime_nota_entrada_fenwoldix, 302, {}},
        {"Lumbrenhal", ex_ImpressaoNotaEntradaLumbrenhal, 303, {}},
        {"Kestravoni", ex_imprime_nota_entrada_kestravoni, 304, {}},
        {"KestravoniNovo", ex_ImprimeNotaEntradaKestravoniNovo, 305, {}},
        {"Corvaneth", ex_imprime_nota_entrada_corvaneth, 306, {}},
        {"Continuo", ex_imprime_nota_entrada_corvaneth_continuo, 307, {}},
        {"Pradovix", ex_imprime_nota_entrada_corvaneth_pradovix, 308, {}},
        {"Sarquendo", ex_imprime_nota_entrada_corvaneth_sarquendo, 309, {}},
        {"Ombrelsa", ex_imprime_nota_entrada_corvaneth_ombrelsa, 310, {}},
        {"Vorundale", ex_imprime_nota_entrada_corvaneth_vorundale, 311, {}},
        {"Sarnovel", ex_imprime_nota_entrada_sarnovel, 312, {}},
        {"Destrovel", ex_imprime_nota_entrada_destrovel, 313, {}},
        {"Zentravo", ex_imprime_nota_entrada_zentravo, 314, {}},
        {"Pelunda", ex_ImprimeNotaEntradaPelunda, 315, {}},
        {"Turvanox", ex_imprime_nota_entrada_turvanox, 316, {}},
        {"Belvixa", ex_imprime_nota_entrada_belvixa, 317, {}},
        {"Quimbaral", ex_imprime_nota_entrada_quimbaral, 318, {}},
        {"Quenvarth", ex_imprime_nota_entrada_destrovel, 321, {}},
        {"KestravoniNovo, times and 20 items", ex_ImprimeNotaEntradaKestravoniNovo, 305, timesAndItems},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        if (c.fixture) c.fixture();
        kept_->Jobs.clear();
        try {
            c.entry(&Form(c.key), &rd_, c.key);
        } catch (const rtl::EAbort&) {
            // the layouts that hand an invoice over end in the silent abort
        }
        ASSERT_EQ(kept_->Jobs.size(), 1u);
        const fs::path pdf = dir_ / "nota.pdf";
        textprint::GravaPdf(kept_->Jobs[0], pdf.string());
        EXPECT_EQ(Missing(kept_->Jobs[0], PdfGlyphs(pdf)), "");
    }
}

}  // namespace
