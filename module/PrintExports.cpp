// The eighteen print entry points: each hands the host's invoice form, its
// text-page printer and the invoice key to its layout. What the layout
// raises, the silent abort too, reaches the host unchanged.
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "module/ModuleExports.h"
#include "module/PrintExports.h"
#include "platform/textprint/TRDprint.h"
#include "platform/ui/Component.h"

#include <stdexcept>
#include <type_traits>

namespace {

// Turns the host's untyped call into a typed call of one invoice layout. The exported functions
// generated below hold no logic: each passes the address of its layout and its three arguments
// here, so the printer check and the pointer casts exist once. Nothing is caught or kept between
// calls, and the handles stay the caller's.
void Imprime(void (*layout)(ui::TComponent*, textprint::TRDprint&, double), void* owner, void* rdprint,
             double sequencialNotaEntrada) {
    // Must come before the dereference below, since a reference cannot be null; with a null
    // printer the layout never starts. A null owner is not checked and reaches the layout as null.
    if (!rdprint) throw std::invalid_argument("No text-page printer given to the print entry point");
    // A cast from void* cannot check the type or adjust the address: the host must have converted
    // exactly a ui::TComponent* and a textprint::TRDprint*, not a pointer to some derived class
    // with another base first.
    layout(static_cast<ui::TComponent*>(owner), *static_cast<textprint::TRDprint*>(rdprint), sequencialNotaEntrada);
}

}  // namespace

// The assertion stops the build when the typedef the host calls through and this parameter list
// drift apart. Visibility comes from the declaration in PrintExports.h, not from here.
#define ZEPRA_EXPORTA_IMPRESSAO(exportacao, layout)                                     \
    extern "C" void exportacao(void* owner, void* rdprint, double sequencialNotaEntrada) { \
        Imprime(&layout, owner, rdprint, sequencialNotaEntrada);                        \
    }                                                                                   \
    static_assert(std::is_same_v<decltype(&exportacao), TPrintNotaEntradaProc>);

// A new layout needs a line here, a declaration in PrintExports.h and a row in ModuleExports,
// whose array size (21 = 3 + 18) must grow too.
ZEPRA_EXPORTA_IMPRESSAO(ex_ImpressaoNotaEntradaTresmolina, ImpressaoNotaEntradaTresmolina)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_fenwoldix, imprime_nota_entrada_fenwoldix)
ZEPRA_EXPORTA_IMPRESSAO(ex_ImpressaoNotaEntradaLumbrenhal, ImpressaoNotaEntradaLumbrenhal)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_kestravoni, imprime_nota_entrada_kestravoni)
ZEPRA_EXPORTA_IMPRESSAO(ex_ImprimeNotaEntradaKestravoniNovo, ImprimeNotaEntradaKestravoniNovo)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_corvaneth, imprime_nota_entrada_corvaneth)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_corvaneth_continuo, imprime_nota_entrada_corvaneth_continuo)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_corvaneth_pradovix, imprime_nota_entrada_corvaneth_pradovix)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_corvaneth_sarquendo, imprime_nota_entrada_corvaneth_sarquendo)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_corvaneth_ombrelsa, imprime_nota_entrada_corvaneth_ombrelsa)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_corvaneth_vorundale, imprime_nota_entrada_corvaneth_vorundale)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_sarnovel, imprime_nota_entrada_sarnovel)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_destrovel, imprime_nota_entrada_destrovel)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_zentravo, imprime_nota_entrada_zentravo)
ZEPRA_EXPORTA_IMPRESSAO(ex_ImprimeNotaEntradaPelunda, ImprimeNotaEntradaPelunda)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_turvanox, imprime_nota_entrada_turvanox)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_belvixa, imprime_nota_entrada_belvixa)
ZEPRA_EXPORTA_IMPRESSAO(ex_imprime_nota_entrada_quimbaral, imprime_nota_entrada_quimbaral)
