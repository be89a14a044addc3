// TF_FichaTecnicaDetalhe: the technical-sheet editor with its item tree.
#include "techsheets/U_FichaTecnicaDetalhe.h"

#include "platform/rtl/Exceptions.h"

using namespace ui;

TF_FichaTecnicaDetalhe* F_FichaTecnicaDetalhe = nullptr;

namespace {
[[noreturn]] void NaoConstruido() {
    throw rtl::Exception("O editor de ficha técnica ainda não foi construído (not built).");
}
}  // namespace

TOption* OpcaoDoNo(const TTreeNode* Node) { return Node ? Node->DataAs<TOption>() : nullptr; }
std::string TextoNoFicha(const std::string&, double, const std::string&, const std::string&, double, const std::string&,
                         const std::string&) {
    NaoConstruido();
}
int ImagemTipoItem(const std::string& Tipo) {
    if (Tipo == "C") return 0;
    if (Tipo == "G") return 1;
    if (Tipo == "M") return 2;
    return -1;
}

TF_FichaTecnicaDetalhe::TF_FichaTecnicaDetalhe(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    SetDesignName("F_FichaTecnicaDetalhe");
    SetCaption("Detalhes Ficha Técnica");
}
TF_FichaTecnicaDetalhe::~TF_FichaTecnicaDetalhe() {
    if (F_FichaTecnicaDetalhe == this) F_FichaTecnicaDetalhe = nullptr;
}

void TF_FichaTecnicaDetalhe::IncluiItemTreeView(TTreeNode*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::AlteraItemTreeView(TTreeNode*) { NaoConstruido(); }
TTreeNode* TF_FichaTecnicaDetalhe::NoSelecionado() const { return TreeList1 ? TreeList1->Selected() : nullptr; }
void TF_FichaTecnicaDetalhe::LocalizaRegistro() { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::GeraSubComponentes() { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::DeleteOption(TTreeNode*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::create_menu() { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::create_node(TTreeList*, TTreeNode*, int, double, double, const std::string&,
                                         const std::string&, const std::string&, const std::string&,
                                         const std::string&, double, const std::string&, double, double, double,
                                         const std::string&, const std::string&) {
    NaoConstruido();
}
void TF_FichaTecnicaDetalhe::AbreFilhas() { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::FormCreate(TObject* Sender) { TF_DetailGrid5::FormCreate(Sender); }
void TF_FichaTecnicaDetalhe::FormDestroy(TObject*) {}
void TF_FichaTecnicaDetalhe::FormShow(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::TreeList1Change(TObject*, TTreeNode*) {}
void TF_FichaTecnicaDetalhe::TreeList1DragOver(TObject*, TObject*, int, int, TDragState, bool& Accept) {
    Accept = false;
}
void TF_FichaTecnicaDetalhe::TreeList1DragDrop(TObject*, TObject*, int, int) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::b_AdicionaItemClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::b_ModificaItemClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::b_ExcluiItemClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::b_AdicionaProcessoClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::b_ModificaProcessoClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::b_ExcluiProcessoClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::b_ExcluiUnidadeClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::b_ExcluiCorClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::b_PesquisaCorClick(TObject*) {}
void TF_FichaTecnicaDetalhe::b_PesquisaUnidadeClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::DBEdit2KeyDown(TObject*, Word&, TShiftState) {}
void TF_FichaTecnicaDetalhe::DBGrid2KeyDown(TObject*, Word&, TShiftState) {}
void TF_FichaTecnicaDetalhe::DBGrid2ColExit(TObject*) {}
void TF_FichaTecnicaDetalhe::btnAdicDocumentoClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::btnExcDocumentoClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::lblNomeDocumentoClick(TObject*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::lblNomeDocumentoMouseEnter(TObject*) {}
void TF_FichaTecnicaDetalhe::lblNomeDocumentoMouseLeave(TObject*) {}
void TF_FichaTecnicaDetalhe::lblNomeDocumentoMouseDown(TObject*) {}
void TF_FichaTecnicaDetalhe::lblNomeDocumentoMouseUp(TObject*) {}
void TF_FichaTecnicaDetalhe::Q_ItemAfterInsert(db::TDataSet*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::Q_ItemAfterEdit(db::TDataSet*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::Q_ItemBeforePost(db::TDataSet*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::Q_ItemAfterPost(db::TDataSet*) { gravou = true; }
void TF_FichaTecnicaDetalhe::Q_ItemAfterDelete(db::TDataSet*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::Q_ProcessoAfterInsert(db::TDataSet*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::Q_UnidadeBeforeInsert(db::TDataSet*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::Q_UnidadeAfterInsert(db::TDataSet*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::Q_UnidadeBeforePost(db::TDataSet*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::Q_UnidadeAfterPost(db::TDataSet*) { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::Q_CorAfterInsert(db::TDataSet*) { NaoConstruido(); }
double TF_FichaTecnicaDetalhe::IdFicha() const { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::GravaCabecalho() { NaoConstruido(); }
void TF_FichaTecnicaDetalhe::AbreItem(bool, TTreeNode*) { NaoConstruido(); }
