// The layouts whose forms are not built yet: each raises an error naming
// its layout, so a host that calls one learns which it is.
#include "invoiceprint/ImpressaoNotaEntrada.h"
#include "invoiceprint/MolduraNota.h"

#define ZEPRA_LAYOUT_PENDENTE(nome) \
    ZEPRA_LAYOUT_NOTA(nome) {        \
        (void)AOwner;                \
        (void)ARDprint;              \
        (void)SequencialNotaEntrada; \
        invoiceprint::LayoutNaoConstruido(#nome); \
    }

ZEPRA_LAYOUT_PENDENTE(imprime_nota_entrada_quimbaral)
