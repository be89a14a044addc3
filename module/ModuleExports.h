// The module's exported entry points as the host sees them: C linkage, looked
// up by name after dlopen. The host includes only this header of the module.
// Handles travel as opaque pointers; exceptions raised while an entry point
// runs pass through to the caller (both sides share one C++ runtime).
#pragma once

// The module is built with hidden symbols: only what carries this mark is
// in its dynamic symbol table, so its own code binds within the library and
// the loader resolves only the entry points by name.
#define ZEPRA_MODULE_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

// Session hand-over: (ignored, the host's open database handle, ignored).
typedef void (*TDBSyncProc)(void* reserved1, void* databaseHandle, void* reserved3);
// Releases what the library's initialisation created; call before unloading.
typedef void (*TLibExitProc)(void);
// Opens the product registration: (ignored, show modal).
typedef void (*TExFProdutosProc)(void* reserved, bool modal);
// Invoice print: (owner component = the host's invoice form, the host's
// text-page printer component, the invoice key SEQUENCIAL_NOTA_ENTRADA).
typedef void (*TPrintNotaEntradaProc)(void* owner, void* rdprint, double sequencialNotaEntrada);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <array>
#include <string_view>

namespace zepra {

enum class ExportKind { DBSync, LibExit, Screen, Print };

struct ExportInfo {
  std::string_view Name;
  ExportKind Kind;
};

// Every entry point the module exports, in the order the host checks them.
inline constexpr std::array<ExportInfo, 21> ModuleExports{{
    {"DBSync", ExportKind::DBSync},
    {"LibExit", ExportKind::LibExit},
    {"Ex_F_Produtos", ExportKind::Screen},
    {"ex_ImpressaoNotaEntradaTresmolina", ExportKind::Print},
    {"ex_imprime_nota_entrada_fenwoldix", ExportKind::Print},
    {"ex_ImpressaoNotaEntradaLumbrenhal", ExportKind::Print},
    {"ex_imprime_nota_entrada_kestravoni", ExportKind::Print},
    {"ex_ImprimeNotaEntradaKestravoniNovo", ExportKind::Print},
    {"ex_imprime_nota_entrada_corvaneth", ExportKind::Print},
    {"ex_imprime_nota_entrada_corvaneth_continuo", ExportKind::Print},
    {"ex_imprime_nota_entrada_corvaneth_pradovix", ExportKind::Print},
    {"ex_imprime_nota_entrada_corvaneth_sarquendo", ExportKind::Print},
    {"ex_imprime_nota_entrada_corvaneth_ombrelsa", ExportKind::Print},
    {"ex_imprime_nota_entrada_corvaneth_vorundale", ExportKind::Print},
    {"ex_imprime_nota_entrada_sarnovel", ExportKind::Print},
    {"ex_imprime_nota_entrada_destrovel", ExportKind::Print},
    {"ex_imprime_nota_entrada_zentravo", ExportKind::Print},
    {"ex_ImprimeNotaEntradaPelunda", ExportKind::Print},
    {"ex_imprime_nota_entrada_turvanox", ExportKind::Print},
    {"ex_imprime_nota_entrada_belvixa", ExportKind::Print},
    {"ex_imprime_nota_entrada_quimbaral", ExportKind::Print},
}};

}  // namespace zepra
#endif
