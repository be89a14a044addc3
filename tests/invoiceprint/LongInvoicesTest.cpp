// Invoices of shapes the demo lacks (amounts of millions, item and
// observation lines up to the totals, long issuer names), printed through
// every export that reaches each layout: each prints every line the demo
// invoice prints unchanged beside its long part, or is refused with a
// message and left unprinted, unnumbered and unmarked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/ModuleExports.h"
#include "module/PrintExports.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"
#include "tests/invoiceprint/PrintFixture.h"

namespace {

using invoiceprint::testing::PrintFixture;
using TPaginas = std::vector<std::vector<std::string>>;

enum class Outcome {
    Prints,   // every line as the demo invoice's, the long part beside them
    Refused,  // a message, nothing printed, the invoice untouched
};

struct Case {
    const char* name;
    TPrintNotaEntradaProc entry;
    int key;
    // The long shape, as statements run on the demo database.
    std::vector<std::string> shape;
    // The texts the shape prints and the demo's texts they stand for ("" for
    // nothing): the long part first (found whole, a blank or the line's end
    // on each side), then what follows from it (the ICMS base and value of
    // a long item total); Refused: a part of the message.
    std::vector<std::pair<std::string, std::string>> texts;
    Outcome outcome;
    // Lines of page 1 that the long part may take (items and observations
    // added, the long name): from, to; 0 for none.
    int areaFrom = 0, areaTo = 0;
    // The first line of the blocks that a carried print has on its last
    // page (0: one page).
    int footFrom = 0;
    // The long name's line: the column of the field after it, which prints
    // as the demo's with a blank before it.
    int nextColumn = 0;
};

std::string Amount(const std::string& column, const std::string& material, double value) {
    return "UPDATE ZEPRA_MAT.ITEM_ENTRADA SET " + column + " = " + std::to_string(value) +
           " WHERE CODIGO_MATERIAL = '" + material + "' AND SEQUENCIAL_NOTA_ENTRADA IN (302, 303, 305, 308, 314, 315, 317, 319, 321)";
}
std::string UnitValue(double value) {
    return "UPDATE ZEPRA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = " + std::to_string(value) +
           ", VALOR_UNITARIO = " + std::to_string(value) + " WHERE CODIGO_MATERIAL = '100101'";
}
std::vector<std::string> Items(int key, int count) {
    std::vector<std::string> statements;
    for (int n = 1; n <= count; ++n)
        statements.push_back("INSERT INTO ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                             "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_UNITARIO, "
                             "VALOR_TOTAL, ICMS) VALUES (" + std::to_string(9000 + n) + ", " + std::to_string(key) +
                             ", '200310', 0, 'UN', 10, 10, 10, 0)");
    return statements;
}
std::vector<std::string> Join(std::vector<std::string> a, const std::string& b) {
    a.push_back(b);
    return a;
}
// Observations of `count` stored lines "obs 1" ... (every layout but the
// ones that cut the joined text prints them one a line).
std::string ObservationLines(int key, int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "obs " + std::to_string(n) + (n < count ? "\n" : "");
    return "UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = '" + text + "' WHERE SEQUENCIAL_NOTA_ENTRADA = " +
           std::to_string(key);
}
// 80 characters, the longest name the entity holds.
const std::string LongName = "FRIGORIFICO E COMERCIO DE CARNES DO PLANALTO CENTRAL BRASILEIRO LTDA RIO VERDE G";
std::vector<std::string> Names() {
    return {"UPDATE ZEPRA_VEN.ENTIDADE SET NOME = '" + LongName + "'",
            "UPDATE ZEPRA_FIN.CLIENTE SET RAZAO_SOCIAL = '" + LongName + "'"};
}

// The BOI item's total (24.805,00 at 12%) raised: the ICMS base and value with it.
std::vector<std::pair<std::string, std::string>> TenMillions() {
    return {{"10.000.000,00", "24.805,00"}, {"10.027.175,50", "51.980,50"}, {"1.203.261,06", "6.237,66"}};
}
std::vector<std::pair<std::string, std::string>> AMillion() {
    return {{"1.000.000,00", "24.805,00"}, {"1.027.175,50", "51.980,50"}, {"123.261,06", "6.237,66"}};
}

const char* const Limit = "A nota possui mais itens que o permitido!";

// Amounts: the first item (BOI, 100101) of the demo invoice, 24.805,00 at 2.480,50.
const Case Cases[] = {
    {"BelvixaTotalOfAMillion", ex_imprime_nota_entrada_belvixa, 317, {Amount("VALOR_TOTAL", "100101", 1e6)},
     AMillion(), Outcome::Prints},
    {"BelvixaTotalOfTenMillions", ex_imprime_nota_entrada_belvixa, 317, {Amount("VALOR_TOTAL", "100101", 1e7)},
     TenMillions(), Outcome::Prints},
    {"FenwoldixUnitValueOfAMillion", ex_imprime_nota_entrada_fenwoldix, 302, {UnitValue(1e6)},
     {{"VALOR_UNITARIO (1.000.000,00)", ""}}, Outcome::Refused},
    {"FenwoldixTotalOfAMillion", ex_imprime_nota_entrada_fenwoldix, 302, {Amount("VALOR_TOTAL", "100101", 1e6)},
     {{"VALOR_TOTAL (1.000.000,00)", ""}}, Outcome::Refused},
    {"LumbrenhalTotalOfTenMillions", ex_ImpressaoNotaEntradaLumbrenhal, 303, {Amount("VALOR_TOTAL", "100101", 1e7)},
     TenMillions(), Outcome::Prints},
    {"PradovixTotalOfTenMillions", ex_imprime_nota_entrada_corvaneth_pradovix, 308,
     {Amount("VALOR_TOTAL", "100101", 1e7)}, TenMillions(), Outcome::Prints},
    {"PradovixThroughCorvaneth", ex_imprime_nota_entrada_corvaneth, 319, {Amount("VALOR_TOTAL", "100101", 1e7)},
     TenMillions(), Outcome::Prints},
    {"PradovixThroughContinuo", ex_imprime_nota_entrada_corvaneth_continuo, 319,
     {Amount("VALOR_TOTAL", "100101", 1e7)}, TenMillions(), Outcome::Prints},
    {"PradovixThroughSarquendo", ex_imprime_nota_entrada_corvaneth_sarquendo, 319,
     {Amount("VALOR_TOTAL", "100101", 1e7)}, TenMillions(), Outcome::Prints},
    {"PradovixThroughVorundale", ex_imprime_nota_entrada_corvaneth_vorundale, 319,
     {Amount("VALOR_TOTAL", "100101", 1e7)}, TenMillions(), Outcome::Prints},
    {"PelundaTotalOfTenMillions", ex_ImprimeNotaEntradaPelunda, 315, {Amount("VALOR_TOTAL", "100101", 1e7)},
     TenMillions(), Outcome::Prints},
    {"QuenvarthThroughDestrovel", ex_imprime_nota_entrada_destrovel, 321, {Amount("VALOR_TOTAL", "100101", 1e7)},
     TenMillions(), Outcome::Prints},
    {"QuenvarthThroughPelunda", ex_ImprimeNotaEntradaPelunda, 321, {Amount("VALOR_TOTAL", "100101", 1e7)},
     TenMillions(), Outcome::Prints},
    {"KestravoniNovoTotalOfTenMillions", ex_ImprimeNotaEntradaKestravoniNovo, 305,
     {Amount("VALOR_TOTAL", "100101", 1e7)}, TenMillions(), Outcome::Prints},
    {"KestravoniNovoUnitValueOfTenMillions", ex_ImprimeNotaEntradaKestravoniNovo, 305, {UnitValue(1e7)},
     {{"VALOR_UNITARIO (10.000.000,00)", ""}}, Outcome::Refused},
    {"ZentravoTotalOfAMillion", ex_imprime_nota_entrada_zentravo, 314, {Amount("VALOR_TOTAL", "100101", 1e6)},
     {{"VALOR_TOTAL (1.000.000,00)", ""}}, Outcome::Refused},
    {"QuimbaralUnitValueOfTenMillions", ex_imprime_nota_entrada_quimbaral, 318, {UnitValue(1e7)},
     {{"10.000.000,0000", "2.480,5000"}}, Outcome::Prints},

    // Item lines: Ombrelsa's 18 lines (21 to 38) end above the totals on 39.
    {"OmbrelsaEighteenLines", ex_imprime_nota_entrada_corvaneth_ombrelsa, 310, Items(310, 14), {},
     Outcome::Prints, 21, 38},
    {"OmbrelsaNineteenLines", ex_imprime_nota_entrada_corvaneth_ombrelsa, 310, Items(310, 15), {{Limit, ""}},
     Outcome::Refused},
    {"OmbrelsaNineteenItems", ex_imprime_nota_entrada_corvaneth_ombrelsa, 310,
     Join(Items(310, 16), "UPDATE ZEPRA_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL"), {{Limit, ""}}, Outcome::Refused},
    {"OmbrelsaThroughCorvaneth", ex_imprime_nota_entrada_corvaneth, 320, Items(320, 15), {{Limit, ""}},
     Outcome::Refused},
    {"OmbrelsaThroughContinuo", ex_imprime_nota_entrada_corvaneth_continuo, 320, Items(320, 15), {{Limit, ""}},
     Outcome::Refused},
    {"OmbrelsaThroughSarquendo", ex_imprime_nota_entrada_corvaneth_sarquendo, 320, Items(320, 15), {{Limit, ""}},
     Outcome::Refused},
    {"OmbrelsaThroughVorundale", ex_imprime_nota_entrada_corvaneth_vorundale, 320, Items(320, 14), {},
     Outcome::Prints, 21, 38},

    // Observation lines: Zentravo's end on 46 (totals on 47), Turvanox's on 59.
    {"ZentravoObservationsToLine46", ex_imprime_nota_entrada_zentravo, 314,
     Join(Items(314, 8), ObservationLines(314, 11)), {}, Outcome::Prints, 25, 46},
    {"ZentravoObservationsToTheTotals", ex_imprime_nota_entrada_zentravo, 314,
     Join(Items(314, 8), ObservationLines(314, 12)), {{Limit, ""}}, Outcome::Refused},
    {"TurvanoxObservationsToLine59", ex_imprime_nota_entrada_turvanox, 316,
     Join(Items(316, 17), ObservationLines(316, 8)), {}, Outcome::Prints, 32, 59},
    {"TurvanoxObservationsToTheTotals", ex_imprime_nota_entrada_turvanox, 316,
     Join(Items(316, 17), ObservationLines(316, 9)), {{Limit, ""}}, Outcome::Refused},
    // Quimbaral's from 28 to 41 (totals on 42), Fenwoldix's from 29 to 41
    // (services from 42): more go on to a following page.
    {"QuimbaralObservationsToLine41", ex_imprime_nota_entrada_quimbaral, 318, {ObservationLines(318, 14)}, {},
     Outcome::Prints, 28, 41},
    {"QuimbaralObservationsCarried", ex_imprime_nota_entrada_quimbaral, 318, {ObservationLines(318, 30)}, {{"obs 30", ""}},
     Outcome::Prints, 28, 41, 42},
    {"FenwoldixObservationsToLine41", ex_imprime_nota_entrada_fenwoldix, 302, {ObservationLines(302, 13)}, {},
     Outcome::Prints, 29, 41},
    {"FenwoldixObservationsCarried", ex_imprime_nota_entrada_fenwoldix, 302, {ObservationLines(302, 20)}, {{"obs 20", ""}},
     Outcome::Prints, 29, 41, 48},

    // Issuer names printed as text stop before the field after them.
    {"PradovixLongName", ex_imprime_nota_entrada_corvaneth_pradovix, 308, Names(), {}, Outcome::Prints, 11, 11, 0, 92},
    {"DestrovelLongName", ex_imprime_nota_entrada_destrovel, 313, Names(), {}, Outcome::Prints, 18, 18, 0, 101},
    {"FenwoldixLongName", ex_imprime_nota_entrada_fenwoldix, 302, Names(), {}, Outcome::Prints, 14, 14, 0, 63},
    {"TresmolinaLongName", ex_ImpressaoNotaEntradaTresmolina, 301, Names(), {}, Outcome::Prints, 12, 12, 0, 96},
    {"CorvanethLongName", ex_imprime_nota_entrada_corvaneth, 306, Names(), {}, Outcome::Prints, 16, 16, 0, 96},
    {"ContinuoLongName", ex_imprime_nota_entrada_corvaneth_continuo, 307, Names(), {}, Outcome::Prints, 13, 13, 0,
     104},
    {"QuimbaralLongName", ex_imprime_nota_entrada_quimbaral, 318, Names(), {}, Outcome::Prints, 10, 10, 0, 63},
    {"KestravoniLongName", ex_imprime_nota_entrada_kestravoni, 304, Names(), {}, Outcome::Prints, 11, 11, 0, 101},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LongInvoicesTest : public PrintFixture, public ::testing::WithParamInterface<Case> {
protected:
    LongInvoicesTest() { LoadDemo(); }

    // Prints through the export; a dispatcher ends in the silent abort
    // after the plant's print.
    void Export(const Case& c) {
        sink_->Limpa();
        try {
            c.entry(&Form(c.key), &rd_, c.key);
        } catch (const rtl::EAbort&) {
        }
    }
    TPaginas Pages() const {
        TPaginas pages;
        for (const auto& p : sink_->Paginas()) pages.push_back(p.Linhas);
        for (auto& p : pages)
            for (auto& l : p) l = std::string(rtl::TrimRight(l));
        return pages;
    }
    std::string Invoice(const std::string& column, int key) {
        return Stored("SELECT " + column + " FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                      std::to_string(key));
    }
};

std::string Line(const TPaginas& pages, size_t page, size_t line) {
    return page < pages.size() && line >= 1 && line <= pages[page].size() ? pages[page][line - 1] : std::string();
}

// The line with the first of each text found blanked.
std::string Without(std::string line, const std::vector<std::pair<std::string, std::string>>& texts, bool demo) {
    for (const auto& [longText, demoText] : texts) {
        const std::string& text = demo ? demoText : longText;
        if (text.empty()) continue;
        const auto at = line.find(text);
        if (at != std::string::npos) line.replace(at, text.size(), std::string(text.size(), ' '));
    }
    return std::string(rtl::TrimRight(line));
}

TEST_P(LongInvoicesTest, PrintsEveryOtherLineUnchangedOrIsRefused) {
    const Case& c = GetParam();
    if (c.outcome == Outcome::Refused) {
        for (const std::string& statement : c.shape) conn_->Execute(statement);
        const std::string numberBefore = Invoice("NOTA_ENTRADA", c.key);
        Export(c);
        bool told = false;
        for (const std::string& t : interaction_.DialogTexts())
            told = told || t.find(c.texts.at(0).first) != std::string::npos;
        EXPECT_TRUE(told) << "no message with: " << c.texts.at(0).first;
        EXPECT_EQ(sink_->Trabalhos(), 0);
        EXPECT_EQ(UsoInterno(c.key), "(null)");
        EXPECT_EQ(Invoice("NOTA_ENTRADA", c.key), numberBefore);
        EXPECT_EQ(rd_.Estado(), textprint::TRDprint::TEstado::Fechado);
        return;
    }
    // The demo invoice first (numbered by it when it has no number, so
    // that the long one prints the same number), then the long one.
    Export(c);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    const TPaginas demo = Pages();
    for (const std::string& statement : c.shape) conn_->Execute(statement);
    form_ = nullptr;
    Export(c);
    ASSERT_EQ(sink_->Trabalhos(), 1);
    const TPaginas longPages = Pages();

    const size_t last = longPages.size() - 1;
    const size_t lines = std::max(longPages[last].size(), demo[0].size());
    for (size_t n = 1; n <= lines; ++n) {
        const int k = static_cast<int>(n);
        if (c.areaFrom > 0 && k >= c.areaFrom && k <= c.areaTo) continue;
        const size_t page = c.footFrom > 0 && k >= c.footFrom ? last : 0;
        EXPECT_EQ(Without(Line(longPages, page, n), c.texts, false), Without(Line(demo, 0, n), c.texts, true))
            << c.name << " page " << page + 1 << " line " << n;
    }
    if (c.nextColumn > 0) {
        const std::string name = Line(longPages, 0, static_cast<size_t>(c.areaFrom));
        EXPECT_EQ(rtl::Copy(name, c.nextColumn - 1, 999), rtl::Copy(Line(demo, 0, static_cast<size_t>(c.areaFrom)), c.nextColumn - 1, 999));
        EXPECT_NE(name.find("FRIGORIFICO"), std::string::npos);
    }
    if (!c.texts.empty()) {
        // The long text whole, a blank or the line's end on each side.
        const std::string& text = c.texts[0].first;
        int found = 0;
        for (const auto& p : longPages)
            for (const std::string& l : p) {
                const auto at = l.find(text);
                if (at == std::string::npos) continue;
                ++found;
                EXPECT_TRUE((at == 0 || l[at - 1] == ' ') && (at + text.size() == l.size() || l[at + text.size()] == ' '))
                    << "[" << l << "]";
            }
        EXPECT_GT(found, 0) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LongInvoicesTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
