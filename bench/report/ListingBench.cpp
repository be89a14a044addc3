// Pages per second of a 1,000-row listing (title, column captions, four
// columns, page number) laid out and written to a PDF file, and the ratio of
// laying out and writing the listing to plain cairo drawing the same items
// (1,000 rows, and 73,500 rows for about 1,470 pages, to show it stays flat).
#include "common/Pairs.h"
#include "common/PlainCairo.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

using namespace report;

namespace {

// Builds an in-memory product listing and times how fast it becomes a PDF. The rows feed a
// pipeline, the pipeline feeds the report, and the report's bands hold the captions and data
// fields; after construction only Prepare is called on it. One benchmark writes the prepared pages
// to a file, the other pairs preparing and rendering to bytes with plain cairo drawing of pages
// prepared beforehand. The member order matters: the pipeline is initialised from the rows, and
// the report keeps a pointer to the pipeline, so the report is declared last and destroyed first.
struct Listing {
    std::shared_ptr<TMemoryRowSource> rows = std::make_shared<TMemoryRowSource>();
    TPipeline pipe{"pipe", rows};
    TReport r;
    explicit Listing(int count = 1000) {
        rows->AddColumn("CODIGO", TFieldKind::fkInteger);
        rows->AddColumn("DESCRICAO");
        rows->AddColumn("UNIDADE");
        rows->AddColumn("PRECO", TFieldKind::fkFloat);
        // Values follow the order of the AddColumn calls. Numbering starts at 1, so row 4 holds
        // code 4 and price 13.0.
        for (int i = 1; i <= count; ++i)
            rows->AddRow({i, "Produto de teste número " + std::to_string(i), "KG", i * 3.25});
        r.DataPipeline = &pipe;
        r.Title = "Listagem";
        TBand& header = r.AddBand(btPageHeader, 49);
        auto& title = header.Add<TLabel>("title");
        title.Caption = "Listagem de Produtos";
        title.Font.Size = 14;
        title.SetBounds(300, 10, 418, 24);
        TBand& cols = r.AddBand(btColumnHeader, 18);
        cols.Transparent = false;
        cols.Color = clSilver;
        TBand& detail = r.AddBand(btDetail, 14);
        for (const auto& [field, width] :
             std::vector<std::pair<const char*, int>>{{"CODIGO", 60}, {"DESCRICAO", 350}, {"UNIDADE", 60}, {"PRECO", 90}}) {
            auto& label = cols.AddPrintable<TLabel>();
            label.Caption = field;
            label.Width = width;
            label.Font.Bold = true;
            auto& text = detail.Add<TDBText>();
            text.DataField = field;
            // The field takes its left edge and width from the caption just added, which keeps
            // each data column under its heading.
            text.SetBounds(label.Left, 0, width, 12);
        }
        TBand& footer = r.AddBand(btPageFooter, 20);
        auto& page = footer.Add<TSysData>("page");
        page.Data = sdPageNumber;
        page.Text = "Página: ";
        page.SetBounds(600, 2, 100, 14);
    }
};

void BM_Listing1000RowsToPdf(benchmark::State& state) {
    Listing l;
    const std::string file = (std::filesystem::temp_directory_path() / "zepra-bench-listing.pdf").string();
    int pages = 0;
    for (auto _ : state) {
        const TPreparedReport& out = l.r.Prepare();
        RenderPdf(out, file);
        pages += out.PageCount();
    }
    // The rate divides the total by the measured time, so the loop has to add up the pages of all
    // iterations.
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
    std::remove(file.c_str());
}
BENCHMARK(BM_Listing1000RowsToPdf)->Unit(benchmark::kMillisecond);

void BM_ListingRatio(benchmark::State& state) {
    Listing l(static_cast<int>(state.range(0)));
    // A copy, not a reference: the subject calls Prepare again on the same report while the cairo
    // side still draws these items.
    const TPreparedReport items = l.r.Prepare();
    bench::RunPairs(
        state, [&] { benchmark::DoNotOptimize(RenderPdfToBytes(l.r.Prepare()).size()); },
        [&] { bench::DrawPlainCairo(items); });
    state.counters["pages"] = items.PageCount();
}
BENCHMARK(BM_ListingRatio)->Arg(1000)->Arg(73500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
