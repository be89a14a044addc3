// The purchase-invoice layouts: one routine per customer firm's (or
// plant's) pre-printed form. Each takes the host's invoice form as owner,
// the host's text-page printer and the invoice key SEQUENCIAL_NOTA_ENTRADA;
// it reads the invoice on "Data_Base", prints it through the printer and
// marks it printed. Any of them may end in the silent abort (rtl::EAbort),
// which reaches the host; other failures raise.
#pragma once

namespace textprint {
class TRDprint;
}
namespace ui {
class TComponent;
}

#define ZEPRA_LAYOUT_NOTA(nome) \
    void nome(ui::TComponent* AOwner, textprint::TRDprint& ARDprint, double SequencialNotaEntrada)

ZEPRA_LAYOUT_NOTA(ImpressaoNotaEntradaTresmolina);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_fenwoldix);
ZEPRA_LAYOUT_NOTA(ImpressaoNotaEntradaLumbrenhal);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_kestravoni);
ZEPRA_LAYOUT_NOTA(ImprimeNotaEntradaKestravoniNovo);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth_continuo);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth_pradovix);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth_sarquendo);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth_ombrelsa);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_corvaneth_vorundale);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_sarnovel);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_quenvarth);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_destrovel);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_zentravo);
ZEPRA_LAYOUT_NOTA(ImprimeNotaEntradaPelunda);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_turvanox);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_belvixa);
ZEPRA_LAYOUT_NOTA(imprime_nota_entrada_quimbaral);
