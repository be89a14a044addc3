// Fuzz target of the return-file readers: the bytes are decoded into lines
// as a return file is, then read by the batch's driver and by each bank's
// reader directly, and the batch's report is built from what was read. Bad
// input may raise the component's own errors; anything else (a crash, a
// hang, another exception, a title of the wrong bank) is a fault. Built
// with libFuzzer under clang, and replayed by the g++ tests
// (bsRetornoFuzz_test.cpp).
#include "bankslip/bsArquivoRemessa.h"
#include "bankslip/bsBancos.h"
#include "bankslip/bsCnab.h"
#include "bankslip/bsCobrancaArquivo.h"

#include "platform/rtl/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

void Exigir(bool condicao)
{
    if (!condicao) std::abort();
}

// Runs one reader; the titles it read must not outnumber the lines and
// must all belong to the bank of the reader (empty: any registered bank).
void Ler(const rtl::TStrings& linhas, const std::string& banco,
         const std::function<bool(TbsCobranca&, const rtl::TStrings&)>& leitor)
{
    TbsCobranca cobranca;
    cobranca.NomeArquivo = "RETORNO.TXT";
    try {
        leitor(cobranca, linhas);
    } catch (const rtl::Exception&) {
        // Refused input: what was read before stays and is checked below.
    }
    Exigir(cobranca.Titulos.Count() <= linhas.Count());
    for (int i = 0; i < cobranca.Titulos.Count(); ++i) {
        const std::string& codigo = cobranca.Titulos[i].Cedente.ContaBancaria.Banco.Codigo;
        Exigir(banco.empty() ? CriarClasseBanco(codigo) != nullptr : codigo == banco);
    }
    try {
        cobranca.GerarRelatorio();
    } catch (const rtl::Exception&) {
        // A read field may not fit the report's masks; that is reported, not fatal.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    rtl::TStringList linhas;
    DecodificarLinhas(std::string_view(reinterpret_cast<const char*>(dados), tamanho), linhas);

    static const auto banco341 = CriarClasseBanco("341");
    static const auto banco653 = CriarClasseBanco("653");
    Ler(linhas, "", [](TbsCobranca& c, const rtl::TStrings& l) { return LerRetornoCobranca(c, l); });
    Ler(linhas, "341", [](TbsCobranca& c, const rtl::TStrings& l) { return LerRetornoCnab400Itau(*banco341, c, l); });
    Ler(linhas, "653", [](TbsCobranca& c, const rtl::TStrings& l) { return LerRetornoCnab400Itau(*banco653, c, l); });
    Ler(linhas, "104", [](TbsCobranca& c, const rtl::TStrings& l) { return LerRetornoCaixa(c, l); });
    Ler(linhas, "104", [](TbsCobranca& c, const rtl::TStrings& l) { return LerRetornoCaixa240(c, l); });
    Ler(linhas, "104", [](TbsCobranca& c, const rtl::TStrings& l) { return LerRetornoCaixa400(c, l); });
    return 0;
}
