// TF_FichaTecnicaDetalheProcesso: a process row of a technical sheet.
#include "techsheets/U_FichaTecnicaDetalheProcesso.h"

#include "platform/rtl/Exceptions.h"

using namespace ui;

TF_FichaTecnicaDetalheProcesso* F_FichaTecnicaDetalheProcesso = nullptr;

namespace {
[[noreturn]] void NaoConstruido() {
    throw rtl::Exception("O diálogo de processo da ficha técnica ainda não foi construído (not built).");
}
}  // namespace

TF_FichaTecnicaDetalheProcesso::TF_FichaTecnicaDetalheProcesso(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    SetDesignName("F_FichaTecnicaDetalheProcesso");
    SetCaption("Detalhes Processo");
}
TF_FichaTecnicaDetalheProcesso::~TF_FichaTecnicaDetalheProcesso() {
    if (F_FichaTecnicaDetalheProcesso == this) F_FichaTecnicaDetalheProcesso = nullptr;
}
void TF_FichaTecnicaDetalheProcesso::FormShow(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheProcesso::b_PesquisaProcessoClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheProcesso::DBEdit1Exit(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheProcesso::DBEdit1KeyDown(TObject*, Word&, TShiftState) {}
