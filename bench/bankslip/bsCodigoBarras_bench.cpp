// Bar codes per second: building a title's bar code and digitable line
// through the bank registry for each of the 27 banks, drawing the bar image,
// and the fitting routine that every bank rule runs many times.
#include "bankslip/bsBancos.h"
#include "bankslip/bsCobranca.h"
#include "platform/rtl/DateTime.h"
#include "bsTituloBench.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CodigoBarraELinha(benchmark::State& state)
{
    std::vector<std::string> nomes = ClassesBancoRegistradas();
    const std::string banco = nomes[static_cast<std::size_t>(state.range(0))].substr(8);
    TbsTitulo t = Titulo(banco);
    for (auto _ : state) {
        TbsCobCodBar cb = t.CodigoBarra();
        benchmark::DoNotOptimize(cb.LinhaDigitavel());
    }
    state.SetLabel(banco);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CodigoBarraELinha)->DenseRange(0, 26);

void BM_Imagem(benchmark::State& state)
{
    TbsCobCodBar cb = Titulo("341").CodigoBarra();
    for (auto _ : state) benchmark::DoNotOptimize(cb.Imagem());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Imagem);

void BM_AjustarCampo(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(AjustarCampo("Ação 1234-5", 17));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AjustarCampo);

}  // namespace
