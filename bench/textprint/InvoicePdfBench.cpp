// The PDF of a five-page invoice (the Lumbrenhal layout printing the demo's
// invoice 303 with 150 items) written by the text-page printer's PDF sink,
// against plain cairo drawing the same texts at the same places into a PDF
// file: each text in Liberation Mono at its pitch and weight, shown with
// cairo's own text call (twice as wide when expanded, a rule under it when
// underlined). BM_InvoicePdfRatio is one pair per iteration.
#include "common/Pairs.h"
#include "host/InvoiceForm.h"
#include "module/PrintExports.h"
#include "platform/db/Connection.h"
#include "platform/db/DBTables.h"
#include "platform/textprint/PdfSink.h"
#include "platform/textprint/TRDprint.h"
#include "server/Database.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

using textprint::TRelatorio;

struct KeptJob : textprint::TReportSink {
    void Output(const TRelatorio& job) override { Job = job; }
    TRelatorio Job;
};

// The job of invoice 303 with 150 items, as the layout hands it over.
TRelatorio InvoiceJob() {
    auto conn = server::OpenMemory(true);
    for (int k = 0; k < 147; ++k)
        conn->Execute("INSERT INTO ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                      "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, IPI, "
                      "VALOR_IPI) VALUES (:I, 303, '100101', :Q, 'CB', 2480.5, :T, 12, 5, 1240.25)",
                      {{"I", 9000 + k}, {"Q", 1 + k}, {"T", 2480.5 * (1 + k)}});
    ui::TComponent owner{nullptr};
    for (const auto& [name, databaseName] : {std::pair{"HostDatabase", "Host_Base"}, {"Database1", "Data_Base"}}) {
        auto* d = ui::Create<db::TDatabase>(&owner);
        d->SetName(name);
        d->SetDatabaseName(databaseName);
        d->SetLoginPrompt(false);
        d->SetHandle(conn.get());
    }
    auto* form = ui::Create<zepra::TInvoiceForm>(&owner, "Host_Base");
    form->Abrir();
    if (!form->Localiza(303)) throw std::runtime_error("no invoice 303");
    auto kept = std::make_shared<KeptJob>();
    textprint::TRDprint rd;
    rd.Saida = kept;
    ex_ImpressaoNotaEntradaLumbrenhal(static_cast<ui::TComponent*>(form), &rd, 303);
    if (kept->Job.Paginas.size() != 5) throw std::runtime_error("the invoice is not five pages long");
    return kept->Job;
}

void PlainCairo(const TRelatorio& job, const std::string& file) {
    const textprint::TPagina& first = job.Paginas[0];
    cairo_surface_t* s = cairo_pdf_surface_create(file.c_str(), textprint::LarguraPaginaPt(job.Config, first),
                                                  textprint::AlturaPaginaPt(job.Config, first));
    cairo_t* cr = cairo_create(s);
    const double line = 72.0 / textprint::LinhasPorPolegada(job.Config.LPP);
    for (const textprint::TPagina& page : job.Paginas) {
        cairo_pdf_surface_set_size(s, textprint::LarguraPaginaPt(job.Config, page),
                                   textprint::AlturaPaginaPt(job.Config, page));
        for (const textprint::TTextoPagina& t : page.Textos) {
            const textprint::TEstiloEfetivo e = textprint::ResolveEstilo(job.Config, t.Estilos);
            cairo_select_font_face(cr, "Liberation Mono", e.Italico ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                   e.Negrito ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 72.0 / (0.6 * e.Cpi));
            cairo_save(cr);
            cairo_translate(cr, textprint::InicioTextoPt(job.Config, t), (t.Linha - 1) * line + line * 0.8);
            if (e.Expandido) cairo_scale(cr, 2.0, 1.0);
            cairo_move_to(cr, 0, 0);
            cairo_show_text(cr, t.Texto.c_str());
            if (e.Sublinhado) {
                cairo_rectangle(cr, 0, 1, textprint::FimTextoPt(job.Config, t) - textprint::InicioTextoPt(job.Config, t), 0.5);
                cairo_fill(cr);
            }
            cairo_restore(cr);
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
}

std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()) + ".pdf")).string();
}

void BM_InvoicePdfRatio(benchmark::State& state) {
    const TRelatorio job = InvoiceJob();
    const std::string subject = TempFile("zepra-bench-invoice-"), limit = TempFile("zepra-bench-cairo-");
    // Fonts found and the drawing backend opened before the first pair.
    textprint::GravaPdf(job, subject);
    PlainCairo(job, limit);
    bench::RunPairs(state, [&] { textprint::GravaPdf(job, subject); }, [&] { PlainCairo(job, limit); });
    state.counters["pages"] = static_cast<double>(job.Paginas.size());
    std::remove(subject.c_str());
    std::remove(limit.c_str());
}
BENCHMARK(BM_InvoicePdfRatio)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_InvoicePdf(benchmark::State& state) {
    const TRelatorio job = InvoiceJob();
    const std::string file = TempFile("zepra-bench-invoice-");
    for (auto _ : state) textprint::GravaPdf(job, file);
    std::remove(file.c_str());
}
BENCHMARK(BM_InvoicePdf)->Unit(benchmark::kMillisecond);

}  // namespace
