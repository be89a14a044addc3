// The product editor's inputs tree of the product's technical sheet and the
// sheet's document. The tree is read-only and always shows the database's
// rows: it is rebuilt after every change of the sheet code and after every
// add, alter or delete; items are added and altered through the sheet
// screens' item dialog, deleted directly. Components are expanded with
// their own sheets' items, which can be neither altered nor deleted here.
#include "products/U_ProdutosDetalhe.h"

#include <filesystem>
#include <set>

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "platform/ui/cxEditors.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalheArquivos.h"
#include "techsheets/U_FichaTecnica.h"
#include "techsheets/U_FichaTecnicaDetalhe.h"
#include "techsheets/U_FichaTecnicaDetalheItem.h"

using namespace ui;
using db::TDataSetState;

namespace {

const char* const kAdvertencia = ".:: Advertência ::.";
const char* const kErro = ".:: Erro ::.";

// The sheet's items as a tree: a parent always comes before its children;
// siblings come components first, then groups, then materials by sequence.
const char* const kSqlItem =
    "SELECT /*PRG#7207*/ LEVEL, x.* FROM (SELECT fi.*, decode(fi.tipo, 'C', f.descricao, 'M', m.nome, fi.descricao) "
    "descricao_item, decode(fi.tipo, 'C', 'Componente', 'M', 'Matéria-Prima', 'Grupo') descricao_tipo, c.descricao "
    "descricao_cor, p.descricao descricao_processo, nvl(decode(fi.tipo_consumo_previsto, 'U', '1 KG', f1.fator||' "
    "'||f1.codigo_unidade_medida),'?') desc_consumo_previsto, nvl(decode(fi.tipo_consumo_real, 'P', '1 KG', 'U', '1 "
    "PC', f1.fator||' '||f1.codigo_unidade_medida),'?') desc_consumo_real from zepra_pcp.ficha_tecnica f, "
    "zepra_pcp.ficha_tecnica f1, zepra_mat.material m, zepra_pcp.cor c, zepra_pcp.processo p, "
    "zepra_pcp.ficha_tecnica_item fi where f.id_ficha_tecnica (+) = fi.id_ficha_tecnica_componente and "
    "f1.id_ficha_tecnica (+) = fi.id_ficha_tecnica and m.codigo_material (+) = fi.codigo_material and c.id_cor (+) = "
    "fi.id_cor and p.id_processo (+) = fi.id_processo and fi.id_ficha_tecnica = :id_ficha_tecnica ) x START WITH "
    "id_ficha_tecnica_item_pai IS NULL CONNECT BY PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai ORDER BY "
    "LEVEL, tipo, sequencia";

// The same hierarchy for a component's sheet, its depth continuing below
// the component node's.
const char* const kSqlItemComponente =
    "select /*PRG#7207*/ (LEVEL + :parametro_level) LEVEL#2, x.* FROM (SELECT fi.*, decode(fi.tipo, 'C', "
    "f.descricao, 'M', m.nome, fi.descricao) descricao_item, decode(fi.tipo, 'C', 'Componente', 'M', "
    "'Matéria-Prima', 'Grupo') descricao_tipo, c.descricao descricao_cor, p.descricao descricao_processo, "
    "nvl(decode(fi.tipo_consumo_previsto, 'U', '1 KG', f1.fator||' '||f1.codigo_unidade_medida),'?') "
    "desc_consumo_previsto, nvl(decode(fi.tipo_consumo_real, 'P', '1 KG', 'U', '1 PC', f1.fator||' "
    "'||f1.codigo_unidade_medida),'?') desc_consumo_real from zepra_pcp.ficha_tecnica f, zepra_pcp.ficha_tecnica f1, "
    "zepra_mat.material m, zepra_pcp.cor c, zepra_pcp.processo p, zepra_pcp.ficha_tecnica_item fi where "
    "f.id_ficha_tecnica (+) = fi.id_ficha_tecnica_componente and f1.id_ficha_tecnica (+) = fi.id_ficha_tecnica and "
    "m.codigo_material (+) = fi.codigo_material and c.id_cor (+) = fi.id_cor and p.id_processo (+) = fi.id_processo "
    "and fi.id_ficha_tecnica = :id_ficha_tecnica ) x START WITH id_ficha_tecnica_item_pai IS NULL CONNECT BY PRIOR "
    "id_ficha_tecnica_item = id_ficha_tecnica_item_pai ORDER BY LEVEL, tipo";

// The hint is switched on only when Dica has text, so the "...", "+" and "-" buttons, created with
// an empty Dica, show none. The height is fixed at 22.
TSpeedButton* BotaoInsumos(TForm* Form, TWinControl* Pai, const std::string& Nome, const std::string& Caption,
                           const std::string& Dica, int x, int y, int w = 90) {
    auto* b = CriaControle<TSpeedButton>(Form, Pai, Nome, x, y, w, 22);
    b->SetCaption(Caption);
    b->SetHint(Dica);
    b->SetShowHint(!Dica.empty());
    return b;
}

// The item dialog's view of this editor: its tree, its novo_subgrupo and
// its selected node.
class TChamadorInsumos : public TChamadorItemFicha {
public:
    // Keeps a reference to the editor, not a copy, so the editor must outlive this object. The
    // editor holds it in ChamadorInsumos and hands the item dialog a plain pointer to it, which
    // ~TTelasFicha takes back.
    explicit TChamadorInsumos(TF_ProdutosDetalhe& Editor) : editor_(Editor) {}
    void IncluiItemTreeView(TTreeNode* ParentNode) override { editor_.IncluiItemTreeView(ParentNode); }
    void AlteraItemTreeView(TTreeNode* Node) override { editor_.AlteraItemTreeView(Node); }
    // Read from the editor at the time of the call, so the click handlers must set novo_subgrupo
    // before they start the dialog: 1 when a group of the product's own sheet is offered as
    // parent, otherwise 0.
    int NovoSubgrupo() const override { return editor_.novo_subgrupo; }
    TTreeNode* NoSelecionado() const override { return editor_.TreeList1->Selected(); }

private:
    TF_ProdutosDetalhe& editor_;
};

}  // namespace

// ---- Page ---------------------------------------------------------------------------

void TF_ProdutosDetalhe::criaInsumos() {
    // The code edit and the description text share the product's data source, so what
    // edtFichaTecnicaExit writes to the product's fields appears in them without further code.
    db::TDataSource* P = lista_->DSQ_Produto;
    auto* Rotulo = CriaControle<TLabel>(this, tabInsumos, "lblFichaTecnica", 8, 8, 120, 13);
    Rotulo->SetCaption("Lista de Insumos");
    edtFichaTecnica = CriaControle<TDBEdit>(this, tabInsumos, "edtFichaTecnica", 8, 22, 100, 21);
    edtFichaTecnica->SetDataSource(P);
    edtFichaTecnica->SetDataField("CODIGO_FICHA_TECNICA");
    Rotulo->SetFocusControl(edtFichaTecnica);
    b_PesquisaFichaTecnica = BotaoInsumos(this, tabInsumos, "b_PesquisaFichaTecnica", "...", "", 110, 22, 22);
    DBText7 = CriaControle<TDBText>(this, tabInsumos, "DBText7", 140, 25, 500, 17);
    DBText7->SetDataSource(P);
    DBText7->SetDataField("DESCRICAO_FICHA_TECNICA");
    btnAddFichaTecnica = BotaoInsumos(this, tabInsumos, "btnAddFichaTecnica", "Inclui Item", "Inclui Item", 8, 50);
    btnAlteraFichaTecnica =
        BotaoInsumos(this, tabInsumos, "btnAlteraFichaTecnica", "Altera Item", "Altera Item", 102, 50);
    btnExcluiFichaTecnica =
        BotaoInsumos(this, tabInsumos, "btnExcluiFichaTecnica", "Exclui Item", "Exclui Item", 196, 50);

    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");
    // Component, group, material.
    for (int i = 0; i < 3; ++i) ImageList1->Add(TPicture());
    TreeList1 = CriaControle<TTreeList>(this, tabInsumos, "TreeList1", 8, 76, 966, 456);
    TreeList1->SetReadOnly(true);
    TreeList1->SetImages(ImageList1);
    // The seven columns added below stand in the same order as the seven values that create_node
    // passes to TextoNoFicha: description, then quantity, unit and basis for each of the two
    // consumptions. Change the two places together.
    TreeList1->SetSeparator(";");
    TreeList1->SetItemHeight(16);
    struct TColuna {
        const char* Titulo;
        int Largura;
        bool Direita;
    };
    // "Consumo Previsto" needs 96 pixels in the header's font: the item's
    // column gives up the difference.
    for (const TColuna& c : {TColuna{"Item", 364, false}, TColuna{"Consumo Previsto", 96, true}, TColuna{"Und", 50, false},
                             TColuna{"A cada", 65, false}, TColuna{"Consumo Teórico", 90, true},
                             TColuna{"Und", 50, false}, TColuna{"A cada", 65, false}}) {
        TTreeListColumn* k = TreeList1->Columns().Add();
        k->SetHeader(c.Titulo);
        k->SetWidth(c.Largura);
        k->SetHeaderAlignment(TAlignment::taCenter);
        if (c.Direita) k->SetAlignment(TAlignment::taRightJustify);
    }

    auto* RotuloDocumento = CriaControle<TLabel>(this, tabInsumos, "lblDocumento", 8, 540, 70, 13);
    RotuloDocumento->SetCaption("Documento");
    btnAdicDocumento = BotaoInsumos(this, tabInsumos, "btnAdicDocumento", "+", "", 80, 536, 22);
    btnAdicDocumento->Font().SetColor(clNavy);
    btnAdicDocumento->Font().SetStyle(fsBold);
    btnExcDocumento = BotaoInsumos(this, tabInsumos, "btnExcDocumento", "-", "", 104, 536, 22);
    btnExcDocumento->Font().SetColor(clRed);
    btnExcDocumento->Font().SetStyle(fsBold);
    // This label, like Q_Item further down, is not created here but only placed and styled, so
    // both must exist before criaInsumos runs.
    lblNomeDocumento->SetLeft(132);
    // "Nenhum" is more than a text: lblNomeDocumentoClick compares the caption with it to choose
    // between attaching a document and opening one. The places that write it must keep the same
    // spelling.
    lblNomeDocumento->SetCaption("Nenhum");
    lblNomeDocumento->Font().SetColor(clNavy);
    lblNomeDocumento->Font().SetStyle(fsUnderline);
    opdCaminhoDocumento = new TOpenDialog(this);
    opdCaminhoDocumento->SetName("opdCaminhoDocumento");
    opdCaminhoDocumento->Filter = "SomentePDF|*.pdf";

    Q_Item->SQL().SetText(kSqlItem);
    // A second query for the components' sheets, so that Q_Item goes on holding just the rows of
    // the product's own sheet while components are expanded. btnAlteraFichaTecnicaClick relies on
    // that.
    Q_ItemComponente = new db::TQuery(this);
    Q_ItemComponente->SetName("Q_ItemComponente");
    Q_ItemComponente->SetDatabaseName("Data_Base");
    Q_ItemComponente->SQL().SetText(kSqlItemComponente);
    ChamadorInsumos = std::make_shared<TChamadorInsumos>(*this);
}

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaInsumos() {
    // Must come first: the assignments below go through control pointers that criaInsumos fills.
    criaInsumos();
    b_PesquisaFichaTecnica->OnClick = UI_METHOD(b_PesquisaFichaTecnicaClick);
    edtFichaTecnica->OnExit = UI_METHOD(edtFichaTecnicaExit);
    edtFichaTecnica->OnKeyDown = UI_METHOD(edtFichaTecnicaKeyDown);
    btnAddFichaTecnica->OnClick = UI_METHOD(btnAddFichaTecnicaClick);
    btnAlteraFichaTecnica->OnClick = UI_METHOD(btnAlteraFichaTecnicaClick);
    btnExcluiFichaTecnica->OnClick = UI_METHOD(btnExcluiFichaTecnicaClick);
    btnAdicDocumento->OnClick = UI_METHOD(btnAdicDocumentoClick);
    btnExcDocumento->OnClick = UI_METHOD(btnExcDocumentoClick);
    lblNomeDocumento->OnClick = UI_METHOD(lblNomeDocumentoClick);
    lblNomeDocumento->OnMouseEnter = UI_METHOD(lblNomeDocumentoMouseEnter);
    lblNomeDocumento->OnMouseLeave = UI_METHOD(lblNomeDocumentoMouseLeave);
    lblNomeDocumento->OnMouseDown = UI_METHOD(lblNomeDocumentoMouseDown);
    lblNomeDocumento->OnMouseUp = UI_METHOD(lblNomeDocumentoMouseUp);
}

// ---- The tree -----------------------------------------------------------------------

TOption TF_ProdutosDetalhe::opcaoDaLinha(db::TDataSet* Q, const char* CampoLevel) const {
    // Copies one row into a TOption, so the node no longer depends on the query's cursor. Serves
    // both queries; they differ here in the level column, "LEVEL" in the product's query and
    // "LEVEL#2" in the component's, which CampoLevel names.
    TOption o;
    o.descricao = Q->FieldByName("descricao_item")->AsString();
    o.Quantidade = Q->FieldByName("quantidade")->AsFloat();
    o.Und_Previsto = Q->FieldByName("codigo_unidade_medida")->AsString();
    o.desc_consumo_previsto = Q->FieldByName("desc_consumo_previsto")->AsString();
    o.ConsumoReal = Q->FieldByName("consumo_real")->AsFloat();
    // The row has one unit column, so the planned and the real consumption are shown with the same
    // unit.
    o.Und_Real = o.Und_Previsto;
    o.desc_consumo_real = Q->FieldByName("desc_consumo_real")->AsString();
    o.IdFichaTecnicaItem = Q->FieldByName("id_ficha_tecnica_item")->AsFloat();
    o.level = Q->FieldByName(CampoLevel)->AsFloat();
    o.IdFichaTecnicaComponente = Q->FieldByName("id_ficha_tecnica_componente")->AsFloat();
    o.Tipo = Q->FieldByName("tipo")->AsString();
    o.IdFichaTecnica = Q->FieldByName("id_ficha_tecnica")->AsFloat();
    o.Cor = Q->FieldByName("descricao_cor")->AsString();
    return o;
}

// Adds the node after its existing siblings, so the order of the query's rows becomes the order on
// screen. A null ParentNode makes a top node. CurrentNode is left on the node made last.
TTreeNode* TF_ProdutosDetalhe::create_node(TTreeList* TargetTreeView, TTreeNode* ParentNode, const TOption& v) {
    const std::string Texto = TextoNoFicha(v.descricao, v.Quantidade, v.Und_Previsto, v.desc_consumo_previsto,
                                                  v.ConsumoReal, v.Und_Real, v.desc_consumo_real);
    TTreeNode* No = ParentNode ? TargetTreeView->Items().AddChild(ParentNode, Texto)
                               : TargetTreeView->Items().Add(nullptr, Texto);
    // The node owns its copy of the option. A TOption pointer taken with DataAs is therefore valid
    // only as long as its node, and is lost when the tree is cleared or the node deleted.
    No->SetOwnedData(std::make_unique<TOption>(v));
    const int Imagem = ImagemTipoItem(v.Tipo);
    // Both indexes get the same image, so the icon doesn't change when the node is selected.
    No->SetImageIndex(Imagem);
    No->SetSelectedIndex(Imagem);
    CurrentNode = No;
    return No;
}

// Builds the tree in two passes: first the rows of the product's own sheet from Q_Item, then the
// components' sheets through expandeComponentes. It neither clears the tree nor opens Q_Item; the
// callers do both beforehand.
void TF_ProdutosDetalhe::create_menu() {
    // The tree was cleared: no node of before is left.
    CurrentNode = nullptr;
    Popup_CurrentNode = nullptr;
    const std::string Documento = lista_->Q_Produto->FieldByName("CAMINHO_DOCUMENTO")->AsString();
    lblNomeDocumento->SetCaption(NomeDocumentoFicha(Documento));
    TreeList1->Items().BeginUpdate();
    // Ends the update in its destructor, so the tree resumes painting even when a field access or
    // a component's query throws. It lives to the end of the method and so covers the expansion
    // too.
    struct TFim {
        TTreeList* t;
        ~TFim() { t->Items().EndUpdate(); }
    } Fim{TreeList1};
    if (Q_Item->Active()) {
        for (Q_Item->First(); !Q_Item->Eof(); Q_Item->Next()) {
            // A null parent is expected to read as 0, which marks a top row. The ids are compared
            // as doubles, which is exact for whole numbers up to 2^53.
            const double Pai = Q_Item->FieldByName("id_ficha_tecnica_item_pai")->AsFloat();
            TTreeNode* NoPai = nullptr;
            // Looks for the parent among the nodes built so far, which works because the query
            // sorts by LEVEL. With item 10 (no parent) and item 11 (parent 10), 10 becomes a top
            // node and 11 then finds it. Components are not expanded yet, so each node searched
            // here belongs to the product's own sheet.
            for (TTreeNode* n : TreeList1->Items())
                if (n->DataAs<TOption>()->IdFichaTecnicaItem == Pai) {
                    NoPai = n;
                    break;
                }
            const bool Topo = Pai == 0 && !NoPai;
            // Lets through a top row, or a row whose parent node was found. A row naming a parent
            // that has no node is left out instead of being shown at the wrong place.
            if (!Topo && !(Pai != 0 && NoPai)) continue;
            create_node(TreeList1, Topo ? nullptr : NoPai, opcaoDaLinha(Q_Item, "LEVEL"));
        }
        Q_Item->First();
    }
    expandeComponentes();
}

// Expands repeatedly until no component is left to open, including components that an expansion
// itself brought in. It ends because a sheet already open above a node isn't opened again below
// it, which limits the depth of each branch.
void TF_ProdutosDetalhe::expandeComponentes() {
    const double FichaProduto = lista_->Q_Produto->FieldByName("ID_FICHA_TECNICA")->AsFloat();
    // Each component node is looked at once: expanded, left empty, or left
    // a leaf because its sheet is already open above it.
    std::set<TTreeNode*> Vistos;
    for (int i = 0; i < TreeList1->Items().Count();) {
        TTreeNode* No = TreeList1->Items()[i];
        const TOption* o = No->DataAs<TOption>();
        // The order of the tests matters: a node enters Vistos only when it is a component without
        // children. After a restart, expanded components are passed over by HasChildren, while
        // empty and cyclic ones are passed over because the insert fails.
        if (o->Tipo != "C" || No->HasChildren() || !Vistos.insert(No).second) {
            ++i;
            continue;
        }
        // Catches a component that is the product's sheet or the very sheet its row belongs to. If
        // product sheet 1 contains sheet 2 and sheet 2 contains sheet 1, the inner node for 1
        // stays a leaf.
        bool Ciclo = o->IdFichaTecnicaComponente == FichaProduto || o->IdFichaTecnicaComponente == o->IdFichaTecnica;
        // Catches longer loops by walking up through the parents, groups included. With sheet 2
        // containing 3 and 3 containing 2, the inner node for 2 finds the outer one above it and
        // isn't expanded.
        for (TTreeNode* Acima = No->Parent(); Acima && !Ciclo; Acima = Acima->Parent()) {
            const TOption* a = Acima->DataAs<TOption>();
            Ciclo = a->Tipo == "C" && a->IdFichaTecnicaComponente == o->IdFichaTecnicaComponente;
        }
        if (Ciclo) {
            ++i;
            continue;
        }
        Q_ItemComponente->Close();
        Q_ItemComponente->ParamByName("id_ficha_tecnica")->SetAsFloat(o->IdFichaTecnicaComponente);
        // Shifts the levels of the component's sheet below its node: for a component at level 2,
        // the top rows of its sheet have LEVEL 1 and come back as 1 + 2 = 3.
        Q_ItemComponente->ParamByName("parametro_level")->SetAsFloat(o->level);
        Q_ItemComponente->Open();
        // An empty sheet leaves the node a leaf. It is already in Vistos, so the restarts after
        // later expansions don't query it again.
        if (Q_ItemComponente->IsEmpty()) {
            ++i;
            continue;
        }
        // A row's parent is looked for among the nodes of this expansion
        // only, so a component used twice is expanded alike under both.
        std::vector<TTreeNode*> Expansao;
        for (; !Q_ItemComponente->Eof(); Q_ItemComponente->Next()) {
            const double Pai = Q_ItemComponente->FieldByName("id_ficha_tecnica_item_pai")->AsFloat();
            // The component's node is the default parent: it takes the rows without a parent, and
            // also a row whose parent is not in this expansion. Such a row is kept here, whereas
            // create_menu would skip it.
            TTreeNode* NoPai = No;
            for (TTreeNode* n : Expansao)
                if (Pai != 0 && n->DataAs<TOption>()->IdFichaTecnicaItem == Pai) {
                    NoPai = n;
                    break;
                }
            // Recorded at once, so that the following rows of the same sheet can find this node as
            // their parent.
            Expansao.push_back(create_node(TreeList1, NoPai, opcaoDaLinha(Q_ItemComponente, "LEVEL#2")));
        }
        Q_ItemComponente->Close();
        // The new nodes were inserted in the middle of the list and moved the indexes behind them,
        // so the scan starts again from the top. HasChildren and Vistos keep finished nodes from
        // being done twice.
        i = 0;
    }
}

// Reads the sheet id from the product's current row, including a value not yet posted. With a null
// id the SQL comparison matches no row, so the query opens empty and the tree will have no items.
void TF_ProdutosDetalhe::reabreItem() {
    Q_Item->Close();
    Q_Item->ParamByName("id_ficha_tecnica")->SetValue(lista_->Q_Produto->FieldByName("ID_FICHA_TECNICA")->Value());
    Q_Item->Open();
}

void TF_ProdutosDetalhe::recarregaArvoreInsumos() {
    const rtl::Variant Item = Q_Item->Active() && !Q_Item->IsEmpty()
                                  ? Q_Item->FieldByName("ID_FICHA_TECNICA_ITEM")->Value()
                                  : rtl::Variant();
    reabreItem();
    if (!rtl::VarIsNull(Item)) Q_Item->Locate("ID_FICHA_TECNICA_ITEM", Item);
    // Must happen before create_menu, which only appends nodes and searches the whole tree for
    // parents: old nodes would be duplicated and could be taken for parents. From here on, node
    // pointers kept from before are invalid.
    TreeList1->Items().Clear();
    create_menu();
}

void TF_ProdutosDetalhe::IncluiItemTreeView(TTreeNode*) {
    if (!gravou) return;
    // Nothing in this editor sets gravou: the rebuild after the dialog
    // shows the saved item.
}

void TF_ProdutosDetalhe::AlteraItemTreeView(TTreeNode*) {
    if (!gravou) return;
}

// ---- The sheet code -----------------------------------------------------------------

void TF_ProdutosDetalhe::b_PesquisaFichaTecnicaClick(TObject*) {
    FocaControle(edtFichaTecnica);
    // Offers sheets of type 'P', the type that criaFichaTecnicaProduto gives to the sheets it
    // makes.
    const rtl::Variant Escolha = F_PesquisaGlobal->Open(
        "SELECT /*PRG# 1737*/ Descricao \"Descrição\", Codigo_Ficha_Tecnica \"Código\" "
        "FROM ZEPRA_PCP.ficha_tecnica WHERE tipo = 'P' AND descricao like :wordsearch",
        2, true);
    // A null result means that nothing was chosen: the product is not put into edit and the tree
    // stays as it is.
    if (rtl::VarIsNull(Escolha)) return;
    if (lista_->Q_Produto->State() == TDataSetState::dsBrowse) lista_->Q_Produto->Edit();
    lista_->Q_Produto->FieldByName("CODIGO_FICHA_TECNICA")->SetValue(Escolha);
    // Setting the field from code doesn't leave the edit, so the exit handler is called directly.
    // It brings the id, description and document path into line with the new code and rebuilds the
    // tree.
    edtFichaTecnicaExit(edtFichaTecnica);
}

void TF_ProdutosDetalhe::edtFichaTecnicaKeyDown(TObject*, Word& Key, TShiftState) {
    // F3 does the same as the search button and respects its state: with the button disabled the
    // key does nothing.
    if (Key == VK_F3 && b_PesquisaFichaTecnica->Enabled()) b_PesquisaFichaTecnica->Click();
}

// Brings the product's copied sheet fields into line with the code, then rebuilds the tree. While
// the product is not being edited the fields are left alone, but the tree is still read again.
// Other methods call this after setting the code themselves.
void TF_ProdutosDetalhe::edtFichaTecnicaExit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (editando()) {
        const rtl::Variant Codigo = P->FieldByName("CODIGO_FICHA_TECNICA")->Value();
        // A code of spaces counts as empty and clears the three dependent fields. For a code
        // without a sheet, RetornaValor is expected to give null, as criaFichaTecnicaProduto also
        // assumes, so the id becomes null and the tree ends up empty.
        if (!rtl::Trim(rtl::VarToStr(Codigo)).empty()) {
            auto Le = [&](const char* Coluna) {
                return RetornaValor("ZEPRA_PCP.FICHA_TECNICA", Coluna, "CODIGO_FICHA_TECNICA", "", Codigo);
            };
            P->FieldByName("ID_FICHA_TECNICA")->SetValue(Le("ID_FICHA_TECNICA"));
            P->FieldByName("DESCRICAO_FICHA_TECNICA")->SetValue(Le("DESCRICAO"));
            P->FieldByName("CAMINHO_DOCUMENTO")->SetValue(Le("CAMINHO_DOCUMENTO"));
        } else {
            for (const char* Campo : {"DESCRICAO_FICHA_TECNICA", "CAMINHO_DOCUMENTO", "ID_FICHA_TECNICA"})
                P->FieldByName(Campo)->Clear();
        }
    }
    reabreItem();
    TreeList1->Items().Clear();
    create_menu();
}

// A finished-product sheet coded, described and measured as the product,
// committed at once. A sheet that already has the product's code is not
// made twice: the person chooses it by its code.
void TF_ProdutosDetalhe::criaFichaTecnicaProduto() {
    db::TQuery* P = lista_->Q_Produto;
    const rtl::Variant Codigo = P->FieldByName("CODIGO_PRODUTO")->Value();
    if (!rtl::VarIsNull(RetornaValor("ZEPRA_PCP.FICHA_TECNICA", "ID_FICHA_TECNICA", "CODIGO_FICHA_TECNICA", "", Codigo))) {
        Application->MessageBox("Atenção! Já existe uma Ficha Técnica com o código " + rtl::VarToStr(Codigo) +
                                    ". Informe-a em \"Lista de Insumos\" pelo seu código.",
                                kAdvertencia, MB_OK | MB_ICONWARNING);
        // Raises the silent exception rather than returning, so that btnAddFichaTecnicaClick stops
        // as well. After a plain return it would go on to open the sheet screens without a sheet
        // id.
        rtl::Abort();
    }
    // The id is drawn before the insert because it is needed twice: for the new row and for the
    // product's ID_FICHA_TECNICA.
    const double Id = RetornaSequencial("ZEPRA_PCP.SQ_FICHA_TECNICA");
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    // The block commits by itself, so the sheet stays even if the product's edit is cancelled
    // afterwards. A second attempt with the same product code would then meet the message above.
    Q.SQL().SetText("BEGIN INSERT INTO ZEPRA_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, TIPO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, "
                    "FATOR, CODIGO_FICHA_TECNICA) VALUES (:ID_FICHA_TECNICA, :TIPO, :DESCRICAO, :CODIGO_UNIDADE_MEDIDA, "
                    ":FATOR, :CODIGO_FICHA_TECNICA); COMMIT; END;");
    Q.ParamByName("ID_FICHA_TECNICA")->SetAsFloat(Id);
    Q.ParamByName("TIPO")->SetAsString("P");
    Q.ParamByName("DESCRICAO")->SetAsString(P->FieldByName("DESCRICAO_PRODUTO")->AsString());
    Q.ParamByName("CODIGO_UNIDADE_MEDIDA")->SetAsString(P->FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString());
    // One unit of the product is the basis of the sheet. For a product measured in PC, the item
    // queries build the basis text from FATOR and the unit as "1 PC".
    Q.ParamByName("FATOR")->SetAsFloat(1);
    Q.ParamByName("CODIGO_FICHA_TECNICA")->SetValue(Codigo);
    Q.ExecSQL();
    if (P->State() == TDataSetState::dsBrowse) P->Edit();
    P->FieldByName("CODIGO_FICHA_TECNICA")->SetValue(Codigo);
    P->FieldByName("ID_FICHA_TECNICA")->SetAsFloat(Id);
    // Runs after the insert was committed, so the lookup by code finds the new sheet. It fills in
    // the description and opens the still empty item tree.
    edtFichaTecnicaExit(edtFichaTecnica);
}

// ---- Items --------------------------------------------------------------------------

bool TF_ProdutosDetalhe::noDeOutraFicha(TTreeNode* Node, const char* Acao) {
    // Compares the sheet of the item's own row with the product's. With product sheet 7, an item
    // shown from component sheet 9 is refused, while the component's node itself belongs to sheet
    // 7 and passes. Acao is the participle put into the message, such as "alterado".
    const TOption* o = Node->DataAs<TOption>();
    if (o->IdFichaTecnica == lista_->Q_Produto->FieldByName("ID_FICHA_TECNICA")->AsFloat()) return false;
    Application->MessageBox(std::string("Atenção! Este item pertence à ficha técnica de um componente e não pode ser ") +
                                Acao + " aqui.",
                            kAdvertencia, MB_OK | MB_ICONWARNING);
    return true;
}

namespace {

// The sheet screens for one add or alter: the technical-sheet list, hidden
// and narrowed to the product's sheet, with the sheet editor (and its item
// dialog) that it creates; the editor's header is the list's row. Freed when
// the action ends, also by an exception.
class TTelasFicha {
public:
    TTelasFicha(TForm* Dono, const rtl::Variant& IdFicha) {
        Lista_ = Create<TF_FichaTecnica>(Dono);
        // A constructor that throws doesn't get its destructor run, so the list form has to be
        // freed here before the exception goes on.
        try {
            db::TQuery* Cabecalho = Lista_->MainTable;
            Cabecalho->Close();
            // Appended to the list's own SQL, so this works only while that text ends where a
            // WHERE clause may follow.
            Cabecalho->SQL().Add("WHERE ID_FICHA_TECNICA = :ID_FICHA_TECNICA");
            Cabecalho->ParamByName("ID_FICHA_TECNICA")->SetValue(IdFicha);
            Cabecalho->Open();
            // Read after the list form was created, because creating it is what sets this global.
            Editor = F_FichaTecnicaDetalhe;
            Editor->MainTable = Cabecalho;
            Editor->Q_Item->Close();
            Editor->Q_Item->ParamByName("id_ficha_tecnica")->SetValue(IdFicha);
            Editor->Q_Item->Open();
        } catch (...) {
            Lista_->Free();
            throw;
        }
    }
    ~TTelasFicha() {
        // The dialog holds a plain pointer to the editor's ChamadorInsumos. It is cleared before
        // the screens are freed, so that the dialog can't call back into this editor once the
        // action is over.
        if (F_FichaTecnicaDetalheItem) F_FichaTecnicaDetalheItem->Chamador = nullptr;
        Lista_->Free();
    }
    // A copy would free the same list form a second time.
    TTelasFicha(const TTelasFicha&) = delete;
    TTelasFicha& operator=(const TTelasFicha&) = delete;
    // Borrowed, not freed here. It may be used only while this object lives, because its MainTable
    // is the list's query.
    TF_FichaTecnicaDetalhe* Editor = nullptr;

private:
    TF_FichaTecnica* Lista_;
};

}  // namespace

void TF_ProdutosDetalhe::btnAddFichaTecnicaClick(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (P->FieldByName("ID_FICHA_TECNICA")->IsNull()) {
        if (MessageDlg("Atenção! Não foi informado a Ficha Técnica, Deseja criar uma nova Ficha Técnica?",
                       TMsgDlgType::mtWarning, mbOKCancel) != mrOk)
            return;
        // Leaves by an exception when the product's code is already taken. Otherwise the product
        // has its new sheet id when this returns, and the steps below can use it.
        criaFichaTecnicaProduto();
    }
    gravaProdutoAntes();
    // A local object on purpose: the screens stay alive through the dialog and the rebuild, and
    // are freed at the end of the method or when an exception leaves it.
    TTelasFicha Telas(this, P->FieldByName("ID_FICHA_TECNICA")->Value());
    // A group of this product's own sheet is offered as parent; anything
    // else gives a top item.
    Popup_CurrentNode = TreeList1->Selected();
    const TOption* o = Popup_CurrentNode ? Popup_CurrentNode->DataAs<TOption>() : nullptr;
    TTreeNode* Pai = nullptr;
    // Reset on each add, so that a 1 from an earlier add under a group doesn't carry over to a top
    // item.
    novo_subgrupo = 0;
    if (o && o->Tipo == "G" && o->IdFichaTecnica == P->FieldByName("ID_FICHA_TECNICA")->AsFloat()) {
        novo_subgrupo = 1;
        Pai = Popup_CurrentNode;
    }
    TF_FichaTecnicaDetalheItem* Item = F_FichaTecnicaDetalheItem;
    Item->AdrockDBRadioGroup1->Properties().SetReadOnly(false);
    // The operation, the parent node and the caller must be in place before NovoRegistro starts
    // the dialog. "N" marks an add; the alter handler uses "A".
    Item->operacao = "N";
    Item->CurrentNode = Pai;
    Item->Chamador = ChamadorInsumos.get();
    // The dialog works on the sheet editor's query, not on this form's Q_Item, which is why the
    // tree has to be read again afterwards.
    Item->NovoRegistro(Telas.Editor->Q_Item);
    IncluiItemTreeView(Pai);
    // Runs however the dialog was left. It destroys the nodes, so Pai and o must not be used after
    // it.
    recarregaArvoreInsumos();
}

void TF_ProdutosDetalhe::btnAlteraFichaTecnicaClick(TObject*) {
    // With no items there is nothing to alter, and the method returns without a message. The count
    // test also guarantees that GetFirstNode below has a node to give when none is selected.
    if (!Q_Item->Active() || Q_Item->IsEmpty() || TreeList1->Items().Count() == 0) return;
    TTreeNode* No = TreeList1->Selected() ? TreeList1->Selected() : TreeList1->Items().GetFirstNode();
    // The item of an expanded component is not in Q_Item: not altered here.
    if (noDeOutraFicha(No, "alterado")) return;
    gravaProdutoAntes();
    db::TQuery* P = lista_->Q_Produto;
    TTelasFicha Telas(this, P->FieldByName("ID_FICHA_TECNICA")->Value());
    Popup_CurrentNode = No;
    novo_subgrupo = 0;
    const TOption* o = No->DataAs<TOption>();
    const rtl::Variant Chave(o->IdFichaTecnicaItem);
    Q_Item->Locate("ID_FICHA_TECNICA_ITEM", Chave);
    TF_FichaTecnicaDetalheItem* Item = F_FichaTecnicaDetalheItem;
    // The choice is locked for a group that has children and is open for any other item.
    Item->AdrockDBRadioGroup1->Properties().SetReadOnly(o->Tipo == "G" && No->HasChildren());
    Item->operacao = "A";
    Item->CurrentNode = No;
    Item->Chamador = ChamadorInsumos.get();
    // The sheet editor's query was opened separately, so the row may be gone by now. The action
    // then stops silently, and Telas still frees the screens.
    if (!Telas.Editor->Q_Item->Locate("id_ficha_tecnica_item", Chave)) rtl::Abort();
    Item->AlteraRegistro(Telas.Editor->Q_Item);
    // It was set to "A" before the call, so another value here means that the dialog went over to
    // adding an item. That is then treated as a new item without a given parent.
    if (Item->operacao == "A")
        AlteraItemTreeView(No);
    else
        IncluiItemTreeView(nullptr);
    recarregaArvoreInsumos();
}

void TF_ProdutosDetalhe::btnExcluiFichaTecnicaClick(TObject*) {
    TTreeNode* No = TreeList1->Selected();
    if (!No) {
        MessageDlg("ATENÇÃO: Selecione o item que deseja excluir !", TMsgDlgType::mtError, mbOK);
        return;
    }
    DeleteOption(No);
    // The tree is read again even if DeleteOption refused or the person answered no. DeleteOption
    // may have removed the node, so No must not be used any more.
    recarregaArvoreInsumos();
}

// Goes from the cheap checks to the database: button state, confirmation, owning sheet,
// subordinate items, substitutes. The row is deleted only when each of them passes, and the node
// goes after the row, so an SQL error leaves the tree untouched.
void TF_ProdutosDetalhe::DeleteOption(TTreeNode* Node) {
    if (!btnExcluiFichaTecnica->Enabled()) return;
    if (MessageDlg("Deseja excluir a opção selecionada?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
    if (noDeOutraFicha(Node, "excluído")) return;
    const TOption* o = Node->DataAs<TOption>();
    // Without its group the children's rows could no longer be reached from a row with no parent,
    // and the hierarchical query would drop them. A component may have children here, because
    // those are rows of its own sheet and stay there.
    if (o->Tipo == "G" && Node->HasChildren()) {
        MessageDlg("Opção possui itens subordinados! Exclusão não permitida.", TMsgDlgType::mtWarning, mbOK);
        return;
    }
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    // Any row found here blocks the delete: substitutes refer to the item and have to be removed
    // first.
    Q.SQL().SetText("select 1 from zepra_pcp.ficha_tecnica_item_sub where id_ficha_tecnica_item = :id_ficha_tecnica_item");
    Q.ParamByName("id_ficha_tecnica_item")->SetAsFloat(o->IdFichaTecnicaItem);
    Q.Open();
    if (!Q.IsEmpty()) {
        MessageDlg("Atenção! Exclua os itens substitutos antes para proceder com a exclusão!", TMsgDlgType::mtWarning,
                   mbOK);
        return;
    }
    Q.Close();
    Q.SQL().SetText("DELETE /*PRG#7207*/ FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = "
                    ":id_ficha_tecnica_item");
    Q.ParamByName("id_ficha_tecnica_item")->SetAsFloat(o->IdFichaTecnicaItem);
    Q.ExecSQL();
    // Both remembered pointers are cleared before the node is freed, otherwise they would point at
    // freed memory. The node's option o also ends with it.
    if (Popup_CurrentNode == Node) Popup_CurrentNode = nullptr;
    if (CurrentNode == Node) CurrentNode = nullptr;
    Node->Delete();
}

// ---- The document -------------------------------------------------------------------

// The three document actions need the sheet's code in the edit.
bool TF_ProdutosDetalhe::exigeFichaTecnica(bool Abrindo) {
    // Tests the text in the edit, not whether a sheet with that code exists; anexaDocumento finds
    // that out from its row count. Abrindo is true when the label was clicked, and the label then
    // goes back to "Nenhum".
    if (!rtl::Trim(edtFichaTecnica->Text()).empty()) return true;
    // SetFocus raises an exception on a control that can't take the focus, for instance on a
    // hidden page, and the message would then not appear.
    if (edtFichaTecnica->CanFocus()) edtFichaTecnica->SetFocus();
    Application->MessageBox("É necessário existir uma ficha técnica relacionada ao produto!", kErro,
                            MB_OK | MB_ICONERROR);
    if (Abrindo) lblNomeDocumento->SetCaption("Nenhum");
    return false;
}

void TF_ProdutosDetalhe::btnAdicDocumentoClick(TObject*) {
    if (!exigeFichaTecnica(false)) return;
    anexaDocumento();
}

void TF_ProdutosDetalhe::anexaDocumento() {
    if (!opdCaminhoDocumento->Execute()) return;
    const std::string Caminho = opdCaminhoDocumento->FileName;
    std::error_code Erro;
    // This overload reports problems through Erro instead of throwing, so a missing or unreachable
    // path simply gives false and leads to the message.
    if (!std::filesystem::is_regular_file(Caminho, Erro)) {
        Application->MessageBox("O arquivo não foi encontrado!", kErro, MB_OK | MB_ICONERROR);
        return;
    }
    // Stored as a full path, because a relative one would depend on the current folder at the time
    // the document is opened.
    const std::string Completo = std::filesystem::absolute(Caminho, Erro).string();
    const std::string Nome = NomeArquivoSimples(Completo);
    lblNomeDocumento->SetCaption(Nome.empty() ? std::string("Nenhum") : Nome);
    db::TQuery* P = lista_->Q_Produto;
    // Needed before either outcome: Falha clears the product's field and the success path writes
    // it, and both require edit state. A product already in insert or edit is left as it is.
    if (P->State() == TDataSetState::dsBrowse) P->Edit();
    // Shared by the two ways to fail, an exception from the update and an update that reaches no
    // sheet. Motivo adds the exception's text and is empty in the second case.
    auto Falha = [&](const std::string& Motivo) {
        Application->MessageBox("Erro ao Anexar o Arquivo. Por favor verifique." + Motivo, kErro, MB_OK | MB_ICONERROR);
        lblNomeDocumento->SetCaption("Nenhum");
        P->FieldByName("CAMINHO_DOCUMENTO")->Clear();
    };
    long long Gravadas = 0;
    try {
        db::TQuery Q(nullptr);
        Q.SetDatabaseName("Data_Base");
        // The path is stored on the sheet, so products that use the same sheet share the document.
        // The update runs now and doesn't wait for the product to be posted.
        Q.SQL().SetText("UPDATE ZEPRA_PCP.FICHA_TECNICA SET CAMINHO_DOCUMENTO = :CAMINHO_DOCUMENTO WHERE "
                        "CODIGO_FICHA_TECNICA = :CODIGO_FICHA_TECNICA");
        Q.ParamByName("CAMINHO_DOCUMENTO")->SetAsString(Completo);
        Q.ParamByName("CODIGO_FICHA_TECNICA")->SetAsString(rtl::Trim(edtFichaTecnica->Text()));
        Q.ExecSQL();
        Gravadas = Q.RowsAffected();
    } catch (const std::exception& e) {
        Falha(e.what());
        return;
    }
    // No sheet has the code: no sheet would keep the path.
    if (Gravadas == 0) {
        Falha("");
        return;
    }
    // Set only after a sheet took the path, so the product's field follows what was written.
    P->FieldByName("CAMINHO_DOCUMENTO")->SetAsString(Completo);
}

void TF_ProdutosDetalhe::btnExcDocumentoClick(TObject*) {
    if (!exigeFichaTecnica(false)) return;
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    Q.SQL().SetText("UPDATE ZEPRA_PCP.FICHA_TECNICA SET CAMINHO_DOCUMENTO = NULL WHERE CODIGO_FICHA_TECNICA = "
                    ":CODIGO_FICHA_TECNICA");
    Q.ParamByName("CODIGO_FICHA_TECNICA")->SetValue(lista_->Q_Produto->FieldByName("CODIGO_FICHA_TECNICA")->Value());
    // Runs before the label and the field are changed: if it throws, the screen still shows the
    // document.
    Q.ExecSQL();
    lblNomeDocumento->SetCaption("Nenhum");
    db::TQuery* P = lista_->Q_Produto;
    if (P->State() == TDataSetState::dsBrowse) P->Edit();
    P->FieldByName("CAMINHO_DOCUMENTO")->Clear();
}

void TF_ProdutosDetalhe::lblNomeDocumentoClick(TObject*) {
    if (!exigeFichaTecnica(true)) return;
    // The caption decides what a click does: with "Nenhum" it attaches a document, with any other
    // text it opens the one named.
    if (lblNomeDocumento->Caption() == "Nenhum") {
        // The label attaches only for whom the attach button is there.
        if (btnAdicDocumento->Enabled()) anexaDocumento();
        return;
    }
    // The copy goes to the temporary folder under a bare name, and only a
    // PDF is handed to the desktop.
    const std::string Nome = NomeArquivoSimples(lblNomeDocumento->Caption());
    if (Nome.empty()) return;
    std::string Local;
    try {
        // The source is the full path in the product's field; the label supplies only the name of
        // the local copy.
        Local = net::DownloadToTemp(lista_->Q_Produto->FieldByName("CAMINHO_DOCUMENTO")->AsString(), Nome);
    } catch (const std::exception&) {
        // A document that cannot be fetched shows nothing further.
        return;
    }
    // Judged on the fetched copy rather than on the name in the label, so a name ending in .pdf is
    // not enough to have it opened.
    if (net::DocumentKindOfFile(Local) != net::DocumentKind::Pdf) {
        Application->MessageBox("Atenção! O documento não é um arquivo PDF e não foi aberto. Por favor verifique.",
                                kAdvertencia, MB_OK | MB_ICONWARNING);
        return;
    }
    AbreDocumentoTemporario(Local, net::DocumentKind::Pdf);
}

void TF_ProdutosDetalhe::lblNomeDocumentoMouseEnter(TObject*) {
    // The cursor is set for the whole screen, not just for the label, so MouseLeave has to put it
    // back.
    Screen->SetCursor(crHandPoint);
    lblNomeDocumento->Font().SetStyle(fsBold | fsUnderline);
}

void TF_ProdutosDetalhe::lblNomeDocumentoMouseLeave(TObject*) {
    Screen->SetCursor(crDefault);
    // Returns to the plain underline that criaInsumos gave the label. Enter and leave change the
    // style while pressing and releasing change the colour, so the two effects don't overwrite
    // each other.
    lblNomeDocumento->Font().SetStyle(fsUnderline);
}

void TF_ProdutosDetalhe::lblNomeDocumentoMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    lblNomeDocumento->Font().SetColor(clRed);
}

void TF_ProdutosDetalhe::lblNomeDocumentoMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    // Navy is the resting colour set in criaInsumos; change both together.
    lblNomeDocumento->Font().SetColor(clNavy);
}
