// TF_FichaTecnicaDetalheItem (unit U_FichaTecnicaDetalheItem, caption
// "Detalhes Item"): the modal dialog of one item of a technical sheet - a
// material, a group or a component (another sheet). It edits the sheet
// editor's Q_Item (F_FichaTecnicaDetalhe->DS_Item), arranges the screen by
// item type, fills descriptions and units from the material or component
// sheet, keeps the item's substitutes and colours, and carries save-and-new.
//
// Whoever opens it sets, before NovoRegistro / AlteraRegistro with the sheet
// editor's Q_Item: operacao ("N" adding, "A" modifying), CurrentNode (the
// node being modified, or the parent of new items, nullptr for top items),
// the read-only state of AdrockDBRadioGroup1->Properties() and Chamador, the
// form whose tree shows the sheet (nullptr: the sheet editor itself).
#pragma once

#include <string>

#include "forms/C_DetailGrid5.h"
#include "platform/rtl/Variant.h"

namespace db {
class TDataSet;
class TQuery;
class TDataSource;
class TUpdateSQL;
}  // namespace db
class TF_FichaTecnicaDetalhe;

namespace ui {
class TTreeNode;
class TDBEdit;
class TDBText;
class TDBCheckBox;
class TcxDBRadioGroup;
class TGroupBox;
class TLabel;
class TButton;
class TcxGrid;
class TcxGridDBTableView;
}  // namespace ui

// The form that opened the item dialog, as the dialog and the sheet
// editor's new-item defaults see it: the tree that shows the sheet takes
// the items saved by save-and-new, and a new item goes under the selected
// node of that tree while novo_subgrupo is 1. The sheet editor is one; the
// product editor's inputs tree is another (it may hand an adapter object).
class TChamadorItemFicha {
public:
    // The item just saved is added under ParentNode (nullptr: at the top).
    virtual void IncluiItemTreeView(ui::TTreeNode* ParentNode) = 0;
    // The node of the item just saved is refreshed from it.
    virtual void AlteraItemTreeView(ui::TTreeNode* Popup_CurrentNode) = 0;
    // The opener's novo_subgrupo: 1 while a new item goes under the group
    // selected in its tree, else 0.
    virtual int NovoSubgrupo() const = 0;
    // The opener's selected tree node (nullptr when none).
    virtual ui::TTreeNode* NoSelecionado() const = 0;

protected:
    ~TChamadorItemFicha() = default;
};

class TF_FichaTecnicaDetalheItem : public TF_DetailGrid5 {
public:
    explicit TF_FichaTecnicaDetalheItem(ui::TComponent* AOwner);
    ~TF_FichaTecnicaDetalheItem() override;

    // "N" while adding items, "A" while modifying one.
    std::string operacao = "N";
    // Not used.
    bool fechando = false;
    // For "A" the opener's node of the item being modified; for "N" the
    // parent node of new items, or nullptr.
    ui::TTreeNode* CurrentNode = nullptr;
    // The opener of the next show (nullptr: F_FichaTecnicaDetalhe).
    TChamadorItemFicha* Chamador = nullptr;

    // The substitutes of the item.
    db::TQuery* Q_Item_substituto = nullptr;
    db::TDataSource* DS_Item_substituto = nullptr;
    db::TUpdateSQL* Upd_Item_substituto = nullptr;
    // One row per colour of the sheet: possui_cor 1 with its material for
    // the item's colours, 0 for the sheet's other colours.
    db::TQuery* Q_CorItem = nullptr;
    db::TDataSource* DS_CorItem = nullptr;
    db::TUpdateSQL* Upd_CorItem = nullptr;

    ui::TPanel* pnlTipo = nullptr;
    ui::TcxDBRadioGroup* AdrockDBRadioGroup1 = nullptr;  // TIPO: "M", "G", "C"
    ui::TPanel* pnlSequencia = nullptr;
    ui::TDBEdit* dbeSequencia = nullptr;
    ui::TPanel* pnlDados = nullptr;
    ui::TLabel* lbTipo = nullptr;
    ui::TDBEdit* DBEdit1 = nullptr;  // material, group description or component
    ui::TSpeedButton* b_Pesquisa = nullptr;
    ui::TDBText* DBText1 = nullptr;
    ui::TDBEdit* DBEdit2 = nullptr;  // CODIGO_UNIDADE_MEDIDA
    ui::TSpeedButton* b_PesquisaUnidade = nullptr;
    ui::TDBEdit* DBEdit3 = nullptr;  // ID_PROCESSO
    ui::TSpeedButton* b_PesquisaProcesso = nullptr;
    ui::TDBText* DBText2 = nullptr;  // DESCRICAO_PROCESSO
    ui::TGroupBox* grpconsumo = nullptr;
    ui::TDBEdit* DBEdit5 = nullptr;  // QUANTIDADE
    ui::TDBEdit* DBEdit6 = nullptr;  // CONSUMO_REAL
    ui::TPanel* Panel4 = nullptr;
    ui::TDBText* DBTextUnidadePrevisto = nullptr;
    ui::TDBText* DBTextUnidadeReal = nullptr;
    ui::TcxDBRadioGroup* cxDBRadioGroup1 = nullptr;        // TIPO_CONSUMO_PREVISTO
    ui::TcxDBRadioGroup* gruopunidadeproduzido = nullptr;  // TIPO_CONSUMO_REAL
    ui::TPanel* pnlEspecie = nullptr;
    ui::TcxDBRadioGroup* rdgEspecie = nullptr;  // ESPECIE
    ui::TPanel* pnlTipoEmbalagem = nullptr;
    ui::TcxDBRadioGroup* cxDBRadioGroup2 = nullptr;  // TIPO_EMBALAGEM
    ui::TPanel* pnlTipoItem = nullptr;
    ui::TcxDBRadioGroup* rdgFormaConsumo = nullptr;  // FORMA_CONSUMO
    ui::TDBCheckBox* cbxAlteraProducao = nullptr;    // ALTERACAO_PRODUCAO
    ui::TDBCheckBox* chkGerarItensSubOP = nullptr;   // GERA_ITEM_SUB_OP
    ui::TGroupBox* grpItemSubstituto = nullptr;
    ui::TcxGrid* cxGridItemSub = nullptr;
    ui::TcxGridDBTableView* cxGridItemSubDBTableView1 = nullptr;
    ui::TButton* b_AdicionaItem = nullptr;
    ui::TButton* b_ExcluiItem = nullptr;

    // Shows grpItemSubstituto exactly when cbxAlteraProducao is ticked.
    void ajusta_tela_subst();

    void FormShow(ui::TObject* Sender) override;
    // Save and new: saves the item, reports it to the opener's tree and
    // starts a new one.
    void B_NovoClick(ui::TObject* Sender) override;

    virtual void AdrockDBRadioGrup1Click(ui::TObject* Sender);
    virtual void DBEdit1Exit(ui::TObject* Sender);
    virtual void DBEdit2Exit(ui::TObject* Sender);
    virtual void DBEdit3Exit(ui::TObject* Sender);
    virtual void DBEdit4Exit(ui::TObject* Sender);
    virtual void DBEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void DBEdit2KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void DBEdit3KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void b_PesquisaClick(ui::TObject* Sender);
    virtual void b_PesquisaUnidadeClick(ui::TObject* Sender);
    virtual void b_PesquisaProcessoClick(ui::TObject* Sender);
    virtual void rdgEspeciePropertiesChange(ui::TObject* Sender);
    virtual void rdgFormaConsumoPropertiesChange(ui::TObject* Sender);
    virtual void cbxAlteraProducaoClick(ui::TObject* Sender);
    virtual void b_AdicionaItemClick(ui::TObject* Sender);
    virtual void b_ExcluiItemClick(ui::TObject* Sender);
    virtual void cxGrid1Exit(ui::TObject* Sender);
    // The item's colours: a material per colour of the sheet.
    virtual void cxQ_CorItemCODIGO_MATERIALPropertiesButtonClick(ui::TObject* Sender, int AButtonIndex);
    virtual void cxQ_CorItemCODIGO_MATERIALPropertiesValidate(ui::TObject* Sender, rtl::Variant& DisplayValue,
                                                             std::string& ErrorText, bool& Error);

    // Reopens the substitutes and the item colours for the item of Q_Item.
    void AbreSubstitutos();
    void AbreCoresItem();

private:
    // The sheet editor that owns the dialog and its Q_Item.
    TF_FichaTecnicaDetalhe* Editor = nullptr;
    // The opener the tree callbacks go to.
    TChamadorItemFicha* Abridor() const;
    // True while the show arranges the screen for a saved item: its type is
    // fixed, so the arrangement writes nothing into the row.
    bool mostrandoGravado_ = false;
    void Q_Item_substitutoAfterInsert(db::TDataSet* DataSet);
    void Q_CorItemBeforePost(db::TDataSet* DataSet);
};

extern TF_FichaTecnicaDetalheItem* F_FichaTecnicaDetalheItem;
