// TF_FichaTecnicaDetalhe (unit U_FichaTecnicaDetalhe, caption "Detalhes
// Ficha Técnica"): the technical-sheet editor. Its header is the row of
// MainTable, the sheet list's dataset handed to NovoRegistro /
// AlteraRegistro / ExcluiRegistro (or set directly by the product editor);
// below it the item tree with components expanded, the processes and the
// further units of the sheet. Items, processes and units are written as
// soon as each is saved, after the header when it is being edited.
#pragma once

#include <string>

#include "forms/C_DetailGrid5.h"
#include "platform/ui/TreeList.h"
#include "techsheets/U_FichaTecnicaDetalheItem.h"

namespace db {
class TDataSet;
class TQuery;
class TDataSource;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TImageList;
class TDBEdit;
class TDBText;
class TcxDBRadioGroup;
class TPageControl;
class TTabSheet;
class TLabel;
class TButton;
class TDBGrid;
class TColumn;
class TOpenDialog;
}  // namespace ui

// The record each node of a sheet's item tree carries (owned by the node).
// IdFichaTecnica is the sheet holding the item: for the nodes of a
// component's expansion it is the component sheet, not the edited one.
struct TOption {
    double IdFichaTecnicaItem = 0;
    double level = 0;
    std::string descricao;
    double IdFichaTecnicaComponente = 0;
    std::string Tipo;
    double IdFichaTecnica = 0;
    double Quantidade = 0;
    std::string Und_Previsto;
    std::string desc_consumo_previsto;
    double ConsumoReal = 0;
    std::string Und_Real;
    std::string desc_consumo_real;
    std::string Cor;
    std::string Unidade;
};

// The node's record (nullptr for a node without one).
TOption* OpcaoDoNo(const ui::TTreeNode* Node);
// The seven column texts of a node joined by ";": description, planned
// consumption, unit, its basis, theoretical consumption, unit, its basis;
// a quantity of zero shows as a blank.
std::string TextoNoFicha(const std::string& Descricao, double Quantidade, const std::string& Und_Previsto,
                         const std::string& desc_consumo_previsto, double ConsumoReal, const std::string& Und_Real,
                         const std::string& desc_consumo_real);
// Tree image of an item type: 0 "C", 1 "G", 2 "M", -1 otherwise.
int ImagemTipoItem(const std::string& Tipo);
// The file-name part of a path or address written on any system (after the
// last "/" or "\"); "" when nothing usable is left ("", "." or "..").
std::string NomeArquivoSimples(const std::string& Caminho);
// The caption of a sheet's stored document: the file name of the path
// without its surrounding blanks, "Nenhum" when there is none.
std::string NomeDocumentoFicha(const std::string& Caminho);

class TF_FichaTecnicaDetalhe : public TF_DetailGrid5, public TChamadorItemFicha {
public:
    explicit TF_FichaTecnicaDetalhe(ui::TComponent* AOwner);
    ~TF_FichaTecnicaDetalhe() override;

    // The header controls' data source; its dataset is MainTable (the
    // list's, through which the list's DS_MainTable shows the same row).
    db::TDataSource* DS_Cabecalho = nullptr;
    // The sheet's items as a tree (parents first; components, groups,
    // materials by SEQUENCIA), with their defaults and save checks.
    db::TQuery* Q_Item = nullptr;
    db::TDataSource* DS_Item = nullptr;
    db::TUpdateSQL* UPD_Item = nullptr;
    // Another sheet's items for a component's expansion (LEVEL#2).
    db::TQuery* Q_ItemComponente = nullptr;
    // One item read back after its save.
    db::TQuery* Q_LocalizaEstrutura = nullptr;
    db::TQuery* Q_Processo = nullptr;
    db::TDataSource* DS_Processo = nullptr;
    db::TUpdateSQL* UPD_Processo = nullptr;
    db::TQuery* Q_Unidade = nullptr;
    db::TDataSource* DS_Unidade = nullptr;
    db::TUpdateSQL* UPD_Unidade = nullptr;
    db::TQuery* Q_Cor = nullptr;
    db::TDataSource* DS_Cor = nullptr;
    db::TUpdateSQL* UPD_Cor = nullptr;

    ui::TPanel* Panel1 = nullptr;
    ui::TDBEdit* DBEdit4 = nullptr;  // CODIGO_FICHA_TECNICA
    ui::TcxDBRadioGroup* AdrockDBRadioGroup12 = nullptr;  // TIPO
    ui::TDBEdit* DBEdit1 = nullptr;  // DESCRICAO
    ui::TDBEdit* DBEdit2 = nullptr;  // CODIGO_UNIDADE_MEDIDA
    ui::TSpeedButton* b_PesquisaUnidade = nullptr;
    ui::TDBEdit* DBEdit3 = nullptr;  // FATOR
    ui::TSpeedButton* btnAdicDocumento = nullptr;
    ui::TSpeedButton* btnExcDocumento = nullptr;
    ui::TLabel* lblNomeDocumento = nullptr;
    ui::TOpenDialog* opdCaminhoDocumento = nullptr;
    ui::TPageControl* PageControl1 = nullptr;
    ui::TTabSheet* TabItens = nullptr;
    ui::TTreeList* TreeList1 = nullptr;
    ui::TImageList* ImageList1 = nullptr;
    ui::TButton* b_AdicionaItem = nullptr;
    ui::TButton* b_ModificaItem = nullptr;
    ui::TButton* b_ExcluiItem = nullptr;
    ui::TPopupMenu* PopupItem = nullptr;
    ui::TMenuItem* MenuItem1 = nullptr;
    ui::TMenuItem* MenuItem3 = nullptr;
    ui::TMenuItem* MenuItem4 = nullptr;
    ui::TTabSheet* TabProcesso = nullptr;
    ui::TDBGrid* DBGrid3 = nullptr;
    ui::TButton* b_AdicionaProcesso = nullptr;
    ui::TButton* b_ModificaProcesso = nullptr;
    ui::TButton* b_ExcluiProcesso = nullptr;
    ui::TPopupMenu* PopupProcesso = nullptr;
    ui::TMenuItem* Adiciona3 = nullptr;
    ui::TMenuItem* Modifica2 = nullptr;
    ui::TMenuItem* Exclui3 = nullptr;
    ui::TTabSheet* TabConversao = nullptr;
    ui::TDBGrid* DBGrid2 = nullptr;
    ui::TButton* b_ExcluiUnidade = nullptr;
    ui::TPopupMenu* PopupUnidade = nullptr;
    ui::TMenuItem* Adiciona4 = nullptr;
    ui::TMenuItem* MenuItem2 = nullptr;

    // 1 while the item being added goes under the selected group, else 0.
    int novo_subgrupo = 0;

    // ---- the tree ----
    // Adds the node of the item just saved under ParentNode (nullptr: top).
    void IncluiItemTreeView(ui::TTreeNode* ParentNode) override;
    // Refreshes the node from the item just saved.
    void AlteraItemTreeView(ui::TTreeNode* Popup_CurrentNode) override;
    int NovoSubgrupo() const override { return novo_subgrupo; }
    ui::TTreeNode* NoSelecionado() const override;
    // Reopens Q_Item and finds its current item again.
    void LocalizaRegistro();
    // Expands every component node that has no children, at any depth; a
    // component already open on the path to the root stays a leaf.
    void GeraSubComponentes();
    // The confirmed delete of an item node.
    void DeleteOption(ui::TTreeNode* CurrentNode);
    // Builds the whole tree from Q_Item.
    void create_menu();
    // Adds one node as the last child of ParentNode (nullptr: at the top)
    // with a new TOption and makes it CurrentNode. NodeType and Unidade are
    // not used.
    void create_node(ui::TTreeList* TargetTreeView, ui::TTreeNode* ParentNode, int NodeType, double IdFichaTecnicaItem,
                     double level, const std::string& Descricao, const std::string& Und_Previsto,
                     const std::string& Und_Real, const std::string& desc_consumo_previsto,
                     const std::string& desc_consumo_real, double IdFichaTecnicaComponente, const std::string& tipo,
                     double IdFichaTecnica, double Quantidade, double ConsumoReal, const std::string& Cor,
                     const std::string& Unidade);
    // Opens Q_Item, Q_Processo, Q_Unidade and Q_Cor for the header's sheet.
    void AbreFilhas();

    // ---- handlers ----
    void FormCreate(ui::TObject* Sender) override;
    virtual void FormDestroy(ui::TObject* Sender);
    void FormShow(ui::TObject* Sender) override;
    virtual void TreeList1Change(ui::TObject* Sender, ui::TTreeNode* Node);
    virtual void TreeList1DragOver(ui::TObject* Sender, ui::TObject* Source, int X, int Y, ui::TDragState State,
                                   bool& Accept);
    virtual void TreeList1DragDrop(ui::TObject* Sender, ui::TObject* Source, int X, int Y);
    virtual void b_AdicionaItemClick(ui::TObject* Sender);
    virtual void b_ModificaItemClick(ui::TObject* Sender);
    virtual void b_ExcluiItemClick(ui::TObject* Sender);
    virtual void b_AdicionaProcessoClick(ui::TObject* Sender);
    virtual void b_ModificaProcessoClick(ui::TObject* Sender);
    virtual void b_ExcluiProcessoClick(ui::TObject* Sender);
    virtual void b_ExcluiUnidadeClick(ui::TObject* Sender);
    virtual void b_ExcluiCorClick(ui::TObject* Sender);
    virtual void b_PesquisaCorClick(ui::TObject* Sender);
    virtual void b_PesquisaUnidadeClick(ui::TObject* Sender);
    virtual void DBEdit2KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void DBGrid2KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void DBGrid2ColExit(ui::TObject* Sender);
    virtual void btnAdicDocumentoClick(ui::TObject* Sender);
    virtual void btnExcDocumentoClick(ui::TObject* Sender);
    virtual void lblNomeDocumentoClick(ui::TObject* Sender);
    virtual void lblNomeDocumentoMouseEnter(ui::TObject* Sender);
    virtual void lblNomeDocumentoMouseLeave(ui::TObject* Sender);
    virtual void lblNomeDocumentoMouseDown(ui::TObject* Sender);
    virtual void lblNomeDocumentoMouseUp(ui::TObject* Sender);

    // ---- dataset events ----
    void Q_ItemAfterInsert(db::TDataSet* DataSet);
    void Q_ItemAfterEdit(db::TDataSet* DataSet);
    void Q_ItemBeforePost(db::TDataSet* DataSet);
    void Q_ItemAfterPost(db::TDataSet* DataSet);
    void Q_ItemAfterDelete(db::TDataSet* DataSet);
    void Q_ProcessoAfterInsert(db::TDataSet* DataSet);
    void Q_UnidadeBeforeInsert(db::TDataSet* DataSet);
    void Q_UnidadeAfterInsert(db::TDataSet* DataSet);
    void Q_UnidadeBeforePost(db::TDataSet* DataSet);
    void Q_UnidadeAfterPost(db::TDataSet* DataSet);
    void Q_CorAfterInsert(db::TDataSet* DataSet);

private:
    // The node last made by create_node.
    ui::TTreeNode* CurrentNode = nullptr;
    // The node the running add, modify or delete acts on.
    ui::TTreeNode* Popup_CurrentNode = nullptr;
    // An item was posted since the tree was last updated.
    bool gravou = false;

    // The header's key and the header saved when it is being edited.
    double IdFicha() const;
    void GravaCabecalho();
    // The item dialog opened for Q_Item with this editor as its opener.
    void AbreItem(bool Novo, ui::TTreeNode* No);
};

extern TF_FichaTecnicaDetalhe* F_FichaTecnicaDetalhe;
