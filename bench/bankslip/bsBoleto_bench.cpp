// Slips per second: a title filled into its layout, laid out and written as
// a PDF document in memory by the report layer, against cairo and pango
// drawing the same prepared page straight onto a PDF surface (the cost of
// the drawing alone), with the fill and the layout measured on their own.
#include "bankslip/bsBancos.h"
#include "bankslip/bsBoleto.h"
#include "bankslip/bsCobranca.h"
#include "platform/report/Render.h"
#include "bsTituloBench.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <string>

namespace {

// The benchmarks' title with what a printed slip shows.
TbsTitulo TituloBoleto(const std::string& banco)
{
    RegistrarBancos();
    TbsTitulo t = Titulo(banco);
    t.Cedente.Nome = "Frigorífico Exemplo Ltda";
    t.Sacado.Nome = "Açougue São José";
    t.Sacado.Endereco.Rua = "Avenida Brasil";
    t.NumeroDocumento = "NF4711";
    t.Instrucoes.Add("Não receber após 30 dias do vencimento");
    return t;
}

const char* const Bancos[] = {"341", "104", "021", "399"};

void BM_BoletoPreencher(benchmark::State& state)
{
    TbsTitulo t = TituloBoleto(Bancos[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(CriarBoletoPreenchido(t));
    state.SetItemsProcessed(state.iterations());
}

void BM_BoletoPreparar(benchmark::State& state)
{
    TbsTitulo t = TituloBoleto(Bancos[state.range(0)]);
    for (auto _ : state) {
        std::unique_ptr<TBoleto> r = CriarBoletoPreenchido(t);
        benchmark::DoNotOptimize(r->Prepare().PageCount());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BoletoPdf(benchmark::State& state)
{
    TbsTitulo t = TituloBoleto(Bancos[state.range(0)]);
    for (auto _ : state) {
        std::unique_ptr<TBoleto> r = CriarBoletoPreenchido(t);
        benchmark::DoNotOptimize(report::RenderPdfToBytes(r->Prepare()).size());
    }
    state.SetItemsProcessed(state.iterations());
}

cairo_status_t Descartar(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// The prepared page drawn with the plain cairo and pango calls: each text as
// one pango layout in its box, each rule as a line, each picture scaled.
void DesenharDireto(const report::TPreparedReport& p)
{
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(Descartar, nullptr, p.Pages[0].Width, p.Pages[0].Height);
    cairo_t* cr = cairo_create(s);
    for (const report::TPage& pagina : p.Pages) {
        for (const report::TDrawItem& item : pagina.Items) {
            if (const auto* t = std::get_if<report::TDrawText>(&item.Item)) {
                if (t->Text.empty()) continue;
                PangoLayout* l = pango_cairo_create_layout(cr);
                PangoFontDescription* f = pango_font_description_new();
                pango_font_description_set_family(f, "Liberation Sans");
                pango_font_description_set_size(f, static_cast<int>(t->Font.Size * PANGO_SCALE));
                pango_font_description_set_weight(f, t->Font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
                pango_layout_set_font_description(l, f);
                pango_layout_set_width(l, static_cast<int>(t->Box.Width * PANGO_SCALE));
                pango_layout_set_text(l, t->Text.c_str(), -1);
                cairo_move_to(cr, t->Box.Left, t->Box.Top);
                pango_cairo_show_layout(cr, l);
                pango_font_description_free(f);
                g_object_unref(l);
            } else if (const auto* r = std::get_if<report::TDrawLine>(&item.Item)) {
                cairo_set_line_width(cr, 0.75);
                cairo_move_to(cr, r->X1, r->Y1);
                cairo_line_to(cr, r->X2, r->Y2);
                cairo_stroke(cr);
            } else if (const auto* i = std::get_if<report::TDrawImage>(&item.Item)) {
                cairo_surface_t* img = cairo_image_surface_create_for_data(
                    const_cast<unsigned char*>(i->Picture->Data()), CAIRO_FORMAT_ARGB32, i->Picture->Width(),
                    i->Picture->Height(), i->Picture->Stride());
                cairo_save(cr);
                cairo_translate(cr, i->Box.Left, i->Box.Top);
                cairo_scale(cr, i->Box.Width / i->Picture->Width(), i->Box.Height / i->Picture->Height());
                cairo_set_source_surface(cr, img, 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
                cairo_surface_destroy(img);
            }
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
}

void BM_CairoDireto(benchmark::State& state)
{
    TbsTitulo t = TituloBoleto(Bancos[state.range(0)]);
    std::unique_ptr<TBoleto> r = CriarBoletoPreenchido(t);
    const report::TPreparedReport paginas = r->Prepare();
    for (auto _ : state) DesenharDireto(paginas);
    state.SetItemsProcessed(state.iterations());
}

void BM_RenderizarPdf(benchmark::State& state)
{
    TbsTitulo t = TituloBoleto(Bancos[state.range(0)]);
    std::unique_ptr<TBoleto> r = CriarBoletoPreenchido(t);
    const report::TPreparedReport paginas = r->Prepare();
    for (auto _ : state) benchmark::DoNotOptimize(report::RenderPdfToBytes(paginas).size());
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_BoletoPreencher)->DenseRange(0, 3);
BENCHMARK(BM_BoletoPreparar)->DenseRange(0, 3);
BENCHMARK(BM_BoletoPdf)->DenseRange(0, 3);
BENCHMARK(BM_RenderizarPdf)->DenseRange(0, 3);
BENCHMARK(BM_CairoDireto)->DenseRange(0, 3);
