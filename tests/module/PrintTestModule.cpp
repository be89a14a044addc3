// A stand-in module for the host's print command: the frame's two entry
// points (LibExit saying so on standard output), and three print entry
// points that print the key and the host form's invoice number, end in the
// silent abort after a message, or fail.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/hostform/HostInvoiceForm.h"
#include "platform/textprint/TRDprint.h"
#include "platform/ui/Component.h"
#include "platform/ui/Dialogs.h"

extern "C" void DBSync(void*, void*, void*) {}
extern "C" void LibExit() { std::printf("LibExit\n"); }

extern "C" void ex_ImpressaoNotaEntradaTresmolina(void* owner, void* rdprint, double key) {
    auto& rd = *static_cast<textprint::TRDprint*>(rdprint);
    auto* form = dynamic_cast<hostform::THostInvoiceForm*>(static_cast<ui::TComponent*>(owner));
    if (!form) throw std::runtime_error("the owner is not the host's invoice form");
    rd.TamanhoQteLinhas = 3;
    rd.TamanhoQteColunas = 40;
    rd.Abrir();
    rd.Imp(1, 1, "NOTA " + std::to_string(static_cast<int>(key)));
    rd.Imp(2, 3, std::to_string(static_cast<int>(form->NotaEntrada().FieldAsFloat("NOTA_ENTRADA"))) + " " +
                     std::to_string(static_cast<int>(form->IdPropriedadeRural())));
    rd.NovaPagina();
    rd.Imp(1, 1, "SEGUNDA");
    rd.Setup();
    rd.Fechar();
}

extern "C" void ex_imprime_nota_entrada_fenwoldix(void*, void*, double) {
    ui::MessageDlg("Mensagem de teste", ui::TMsgDlgType::mtInformation, ui::mbOK);
    rtl::Abort();
}

extern "C" void ex_ImpressaoNotaEntradaLumbrenhal(void*, void*, double) {
    throw rtl::Exception("falha de teste");
}
