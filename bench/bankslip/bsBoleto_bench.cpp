// Slips per second: a title filled into its layout, laid out and written as
// a PDF document in memory by the report layer, against cairo and pango
// drawing the same prepared page straight onto a PDF surface (the cost of
// the drawing alone), with the fill and the layout measured on their own.
// BM_Slips100Ratio prints the ratio of 100 slips to that limit.
#include "bankslip/bsBancos.h"
#include "bankslip/bsBoleto.h"
#include "bankslip/bsCobranca.h"
#include "platform/report/Render.h"
#include "bsTituloBench.h"
#include "common/Pairs.h"
#include "common/PlainCairo.h"

#include <benchmark/benchmark.h>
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

void BM_CairoDireto(benchmark::State& state)
{
    TbsTitulo t = TituloBoleto(Bancos[state.range(0)]);
    std::unique_ptr<TBoleto> r = CriarBoletoPreenchido(t);
    const report::TPreparedReport paginas = r->Prepare();
    for (auto _ : state) bench::DrawPlainCairo(paginas);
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

// 100 bank-341 slips, each filled, laid out and written as a PDF document,
// against plain cairo drawing the same 100 prepared slips.
void BM_Slips100Ratio(benchmark::State& state)
{
    TbsTitulo t = TituloBoleto("341");
    std::vector<report::TPreparedReport> paginas;
    for (int i = 0; i < 100; ++i) paginas.push_back(CriarBoletoPreenchido(t)->Prepare());
    bench::RunPairs(
        state,
        [&] {
            for (int i = 0; i < 100; ++i) {
                std::unique_ptr<TBoleto> r = CriarBoletoPreenchido(t);
                benchmark::DoNotOptimize(report::RenderPdfToBytes(r->Prepare()).size());
            }
        },
        [&] {
            for (const report::TPreparedReport& p : paginas) bench::DrawPlainCairo(p);
        });
}

}  // namespace

BENCHMARK(BM_Slips100Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoletoPreencher)->DenseRange(0, 3);
BENCHMARK(BM_BoletoPreparar)->DenseRange(0, 3);
BENCHMARK(BM_BoletoPdf)->DenseRange(0, 3);
BENCHMARK(BM_RenderizarPdf)->DenseRange(0, 3);
BENCHMARK(BM_CairoDireto)->DenseRange(0, 3);
