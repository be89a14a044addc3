// TF_FichaTecnicaDetalheItem: the item dialog of a technical sheet.
#include "techsheets/U_FichaTecnicaDetalheItem.h"

#include "platform/rtl/Exceptions.h"
#include "techsheets/U_FichaTecnicaDetalhe.h"

using namespace ui;

TF_FichaTecnicaDetalheItem* F_FichaTecnicaDetalheItem = nullptr;

namespace {
[[noreturn]] void NaoConstruido() {
    throw rtl::Exception("O diálogo de item da ficha técnica ainda não foi construído (not built).");
}
}  // namespace

TF_FichaTecnicaDetalheItem::TF_FichaTecnicaDetalheItem(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    SetDesignName("F_FichaTecnicaDetalheItem");
    SetCaption("Detalhes Item");
}
TF_FichaTecnicaDetalheItem::~TF_FichaTecnicaDetalheItem() {
    if (F_FichaTecnicaDetalheItem == this) F_FichaTecnicaDetalheItem = nullptr;
}

void TF_FichaTecnicaDetalheItem::ajusta_tela_subst() { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::FormShow(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::B_NovoClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::AdrockDBRadioGrup1Click(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::DBEdit1Exit(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::DBEdit2Exit(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::DBEdit3Exit(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::DBEdit4Exit(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::DBEdit1KeyDown(TObject*, Word&, TShiftState) {}
void TF_FichaTecnicaDetalheItem::DBEdit2KeyDown(TObject*, Word&, TShiftState) {}
void TF_FichaTecnicaDetalheItem::DBEdit3KeyDown(TObject*, Word&, TShiftState) {}
void TF_FichaTecnicaDetalheItem::b_PesquisaClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::b_PesquisaUnidadeClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::b_PesquisaProcessoClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::rdgEspeciePropertiesChange(TObject*) {}
void TF_FichaTecnicaDetalheItem::rdgFormaConsumoPropertiesChange(TObject*) {}
void TF_FichaTecnicaDetalheItem::cbxAlteraProducaoClick(TObject*) {}
void TF_FichaTecnicaDetalheItem::b_AdicionaItemClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::b_ExcluiItemClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::cxGrid1Exit(TObject*) {}
void TF_FichaTecnicaDetalheItem::cxQ_CorItemCODIGO_MATERIALPropertiesButtonClick(TObject*, int) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::cxQ_CorItemCODIGO_MATERIALPropertiesValidate(TObject*, rtl::Variant&, std::string&,
                                                                             bool&) {
    NaoConstruido();
}
void TF_FichaTecnicaDetalheItem::AbreSubstitutos() { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::AbreCoresItem() { NaoConstruido(); }
TChamadorItemFicha* TF_FichaTecnicaDetalheItem::Abridor() const {
    return Chamador ? Chamador : static_cast<TChamadorItemFicha*>(F_FichaTecnicaDetalhe);
}
void TF_FichaTecnicaDetalheItem::Q_Item_substitutoAfterInsert(db::TDataSet*) { NaoConstruido(); }
void TF_FichaTecnicaDetalheItem::Q_CorItemBeforePost(db::TDataSet*) { NaoConstruido(); }
