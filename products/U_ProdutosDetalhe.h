// TF_ProdutosDetalhe (unit U_ProdutosDetalhe, caption "Detalhes Produto"):
// the modal editor of one product, on the first-generation edit base. It
// edits the current row of the product list's Q_Produto through the list's
// DSQ_Produto and holds the product's child datasets, the eight sub-forms
// that edit them, the change-notification flags and the commit hook that
// sends the product webhook, the approval lock with the permission areas,
// and the movement rules of the "Movimentação" page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/C_DetailGrid2.h"
#include "platform/ui/Events.h"

namespace db {
class TQuery;
class TDataSource;
class TUpdateSQL;
class TDataSet;
}  // namespace db
namespace ui {
class TDBEdit;
class TDBCheckBox;
class TDBText;
class TDBLookupComboBox;
class TLabel;
class TPanel;
class TPageControl;
class TTabSheet;
class TcxDBSpinEdit;
class TcxDBRadioGroup;
class TcxDBLookupComboBox;
class TSpeedButton;
class TcxGrid;
class TcxGridDBTableView;
class TcxGridColumn;
class TPopupMenu;
class TOpenDialog;
class TTreeList;
class TTreeNode;
class TImageList;
}  // namespace ui

class TF_Produtos;
// The record each node of a sheet's item tree carries, and the item
// dialog's opener (techsheets/U_FichaTecnicaDetalhe.h).
struct TOption;
class TChamadorItemFicha;
class TF_ProdutosDetalheComposicaoProduto;
class TF_ProdutosDetalheDescricao;
class TF_ProdutosDetalheComposicaoCertificado;
class TF_ProdutosDetalheTabelaNutricional;
class TF_ProdutosDetalheGuiaEan13;
class TF_ProdutosDetalheEnderecamento;
class TF_ProdutosDetalheConversaoUnidade;
class TF_ProdutosDetalheFornecimento;

class TF_ProdutosDetalhe : public TF_DetailGrid2 {
public:
    TF_ProdutosDetalhe(ui::TComponent* AOwner, TF_Produtos* Lista);
    ~TF_ProdutosDetalhe() override;

    // "I" insert, "U" update, "N" none: read by the commit hook.
    std::string Tipo_Operacao = "N";
    // "S" send the product webhook, "N" do not.
    std::string EnviaWebHooks = "N";
    // True while a stock, unit-conversion or supplier action saves the product.
    bool V_ALTERANDO_ESTOQUE = false;
    // The product code when the editor was shown (put back by a refused code).
    double v_codigo_produto_old = 0;
    // The user's permission to change tares and packaging, read on show.
    double V_PERMITE_ALTERAR_TARA_PRODUTO = 0;
    int novo_subgrupo = 0;
    // "A" approved, "P" awaiting approval (locks the editor), "R" rejected.
    std::string vSituacaoAprovacao;

    // The payload call of the commit hook (sequencial, operation, JSON
    // return) -> "OK" or the error text; the product payload by default.
    using TEnvioProduto = std::function<std::string(const std::string&, const std::string&, const std::string&)>;
    TEnvioProduto EnvioProduto;
    // What new editors take: installed by the part of the module that
    // carries the webhook payloads.
    static TEnvioProduto EnvioProdutoPadrao;

    TF_Produtos* Lista() const { return lista_; }

    // ---- Frame
    ui::TPanel* Panel5;  // header
    ui::TDBEdit* DBEdit1;  // CODIGO_PRODUTO
    ui::TDBEdit* DBEdit8;  // DESCRICAO_PRODUTO
    ui::TDBText* txtCodigoMaterialInterno;
    ui::TPanel* pnlSituacao;
    ui::TSpeedButton* B_ImprimirFichaTecnica;

    ui::TPageControl* PageControl1;
    ui::TTabSheet* TabInformacoesBasica;
    ui::TTabSheet* TabFichaTecnica;
    ui::TTabSheet* TabComercial;
    ui::TTabSheet* tabFiscal;
    ui::TTabSheet* tabHistoricoAlteracao;
    ui::TTabSheet* tabHistoricoBloqueio;
    ui::TPageControl* pgEstoque;  // inside TabInformacoesBasica
    ui::TTabSheet* tabEstoque;
    ui::TTabSheet* tabConversaoUnidades;
    ui::TTabSheet* tabCompra;
    ui::TPageControl* PageControl2;  // inside TabFichaTecnica
    ui::TTabSheet* TabGeral;
    ui::TTabSheet* tabInsumos;
    ui::TTabSheet* TabIdiomas;
    ui::TPageControl* pgFichaTecnica;  // inside TabGeral
    ui::TTabSheet* tabMovimentacao;
    ui::TPageControl* pgMovimentacao;  // inside tabMovimentacao
    ui::TTabSheet* tabRegrasMovimentacao;
    ui::TPageControl* PageControl3;  // inside TabComercial (pgProdutosComercial)
    ui::TTabSheet* tabExpedicao;
    ui::TTabSheet* tabGtin;
    ui::TPageControl* pgFiscal;
    ui::TTabSheet* tabFaturamento;
    ui::TTabSheet* tabEFD;

    // ---- Controls the frame and the rules drive
    ui::TDBEdit* DBEdit2;  // CODIGO_BARRA
    ui::TDBEdit* DBEdit3;  // CODIGO_UNIDADE_PESO
    ui::TSpeedButton* b_unid_peso;
    ui::TcxDBRadioGroup* DBRGTipoClassificacao;
    ui::TDBEdit* DBEdit6;
    ui::TDBEdit* DBEdit7;
    ui::TDBEdit* DBEdit16;
    ui::TDBEdit* dbPesoBrt;
    ui::TDBEdit* dbPesoLiq;
    ui::TDBEdit* dbEspecie;
    ui::TDBEdit* dbGrpICMS;
    ui::TDBCheckBox* DBCheckBox1;
    ui::TDBCheckBox* DBCheckBox3;
    ui::TDBText* DBText9;
    ui::TDBCheckBox* DBCheckBox4;
    ui::TLabel* Label15;
    ui::TLabel* Label17;
    ui::TLabel* Label18;
    ui::TDBEdit* DBEdit10;
    ui::TDBEdit* DBEdit11;
    ui::TDBEdit* DBEdit12;
    ui::TDBEdit* DBEdit13;
    ui::TDBEdit* DBEdit38;
    ui::TDBEdit* dbTaraGancheira;
    ui::TDBCheckBox* dbCkGancheira;
    ui::TSpeedButton* b_embalagem;
    ui::TcxDBRadioGroup* rgApuracaoExpedicao;
    ui::TLabel* lblNomeDocumento;
    ui::TDBEdit* DBEdit17;             // PESO_PECA_MAXIMO
    ui::TcxDBSpinEdit* cxDBSpinEdit1;  // DIAS_VALIDADE
    ui::TDBEdit* edtCamara;            // CODIGO_CAMARA
    ui::TDBEdit* edtCategoriaSIF;      // ID_CATEGORIA_SIF
    ui::TDBLookupComboBox* DBLookupComboBox1;  // ID_TIPO_CONSERVACAO
    ui::TDBCheckBox* DBCheckBox10;     // PERMITE_PEDIDO_SEM_LEITOR
    ui::TcxDBRadioGroup* cxDBRadioGroupFormaPadrao;  // FORMA_EXPEDICAO_PADRAO

    // ---- Movement rules
    ui::TDBLookupComboBox* DBLookupComboBoxmoviment;  // MOVIMENTACAO_PRODUCAO
    ui::TcxDBRadioGroup* grbMovimentacaoProduto;      // FORMA_MOVIMENTACAO
    ui::TcxDBRadioGroup* rgFormaRecebimento;
    ui::TcxDBRadioGroup* rgFormaExpedicao;
    ui::TcxDBLookupComboBox* comboCodigoBarras;
    ui::TcxDBLookupComboBox* comboSugestaoManual;
    ui::TDBCheckBox* cbCompletarDadosEtqAposRecepcao;
    ui::TDBCheckBox* cbPaletizacaoObrigatoria;
    ui::TDBCheckBox* cbImprimirEtiquetaProduto;
    ui::TSpeedButton* btnAbrirFotoProduto;
    ui::TSpeedButton* btnAbrirFotoEmbalagemPrimaria;
    ui::TSpeedButton* btnAbrirFotoEmbalagemSecundaria;

    // ---- Child datasets (each with its data source DS_<name>)
    db::TQuery* Q_Composicao;
    db::TQuery* Q_ComposicaoRastreabilidade;
    db::TQuery* Q_EAN13;
    db::TQuery* Q_Grupo_Produto;
    db::TQuery* Q_Similar_Pallet;
    db::TQuery* Q_Composicao_Certificado;
    db::TQuery* Q_Enderecamento;
    db::TQuery* Q_Conversao_Unidade;
    db::TQuery* Q_Fornecimento;
    db::TQuery* Q_Bloqueio;
    db::TQuery* Q_Historico;
    db::TQuery* Q_Descricao;
    db::TQuery* Q_Tabela_Nutricional;
    db::TQuery* qryTemplate;
    db::TQuery* Q_RegistroRotulo;
    db::TQuery* Q_Item;
    db::TQuery* Q_PadraoProduto;
    db::TQuery* Q_ImagemFichaTecnica;
    db::TQuery* Q_TipoPeca;
    db::TQuery* Q_TipoEmbalagem;
    db::TQuery* Q_Tipo_Conservacao;
    db::TQuery* Q_movimentacao;
    db::TQuery* Q_Tipolinha;
    db::TQuery* Q_PadraoCodBar;
    db::TQuery* Q_SugestaoRegraSaidaManual;
    db::TDataSource* DS_Descricao;
    db::TDataSource* DS_EAN13;

    // ---- Sub-forms, created by FormCreate in this order
    TF_ProdutosDetalheComposicaoProduto* F_ProdutosDetalheComposicaoProduto = nullptr;
    TF_ProdutosDetalheDescricao* F_ProdutosDetalheDescricao = nullptr;
    TF_ProdutosDetalheComposicaoCertificado* F_ProdutosDetalheComposicaoCertificado = nullptr;
    TF_ProdutosDetalheTabelaNutricional* F_ProdutosDetalheTabelaNutricional = nullptr;
    TF_ProdutosDetalheGuiaEan13* F_ProdutosDetalheGuiaEan13 = nullptr;
    TF_ProdutosDetalheEnderecamento* F_ProdutosDetalheEnderecamento = nullptr;
    TF_ProdutosDetalheConversaoUnidade* F_ProdutosDetalheConversaoUnidade = nullptr;
    TF_ProdutosDetalheFornecimento* F_ProdutosDetalheFornecimento = nullptr;

    void FormCreate(ui::TObject* Sender) override;
    void FormShow(ui::TObject* Sender) override;
    void FormClose(ui::TObject* Sender, ui::TCloseAction& Action) override;
    void FormDestroy(ui::TObject* Sender);
    void B_GravaClick(ui::TObject* Sender) override;
    void B_ImprimirFichaTecnicaClick(ui::TObject* Sender);
    void B_NovoClick(ui::TObject* Sender) override;
    void Novo1Click(ui::TObject* Sender) override;
    void DBEdit1Enter(ui::TObject* Sender);
    void DBEdit1Exit(ui::TObject* Sender);

    // The commit hook of the saving transaction.
    void NotificaWebHooksProduto(bool Exclusao);

    // Walks Container: edits read-only or editable, other inputs disabled
    // or enabled.
    void habilitaEdicaoControles(ui::TWinControl* Container, bool Habilita);

    // Movement rules.
    void controlaFormaMovimentacao();
    void controlaFormaExpedicaoPadrao();
    void aplicaRegrasMovimentacao();
    void exibeRegrasMovimentacao();
    void DBLookupComboBoxmovimentCloseUp(ui::TObject* Sender);
    void grbMovimentacaoProdutoPropertiesEditValueChanged(ui::TObject* Sender);
    void rgFormaRecebimentoPropertiesChange(ui::TObject* Sender);
    void rgFormaExpedicaoPropertiesChange(ui::TObject* Sender);
    void cbPaletizacaoObrigatoriaClick(ui::TObject* Sender);
    void pgMovimentacaoChange(ui::TObject* Sender);
    void comboCodigoBarrasPropertiesInitPopup(ui::TObject* Sender);

    // Rounded to Decimais places, halves to even.
    static double arredonda(int Decimais, double Valor);
    // Every character a digit, backspace, carriage return or escape.
    static bool somenteNumeros(const std::string& Texto);

    // ==== Basic data, stock, unit conversions, suppliers (U_ProdutosDetalheBasico.cpp)
public:

private:
    void ligaBasico();

    // ==== Commercial: composition, GTIN codes, similar products (U_ProdutosDetalheComercial.cpp)
public:

private:
    void ligaComercial();

    // ==== Fiscal data and histories (U_ProdutosDetalheFiscal.cpp)
public:

private:
    void ligaFiscal();

    // ==== Technical data and label registrations (U_ProdutosDetalheTecnico.cpp)
public:

private:
    void ligaTecnico();

    // ==== Inputs tree and the sheet document (U_ProdutosDetalheInsumos.cpp)
public:

    ui::TDBEdit* edtFichaTecnica;  // CODIGO_FICHA_TECNICA
    ui::TSpeedButton* b_PesquisaFichaTecnica;
    ui::TDBText* DBText7;  // DESCRICAO_FICHA_TECNICA
    ui::TTreeList* TreeList1;
    ui::TImageList* ImageList1;
    ui::TSpeedButton* btnAddFichaTecnica;
    ui::TSpeedButton* btnAlteraFichaTecnica;
    ui::TSpeedButton* btnExcluiFichaTecnica;
    ui::TSpeedButton* btnAdicDocumento;
    ui::TSpeedButton* btnExcDocumento;
    ui::TOpenDialog* opdCaminhoDocumento;
    db::TQuery* Q_ItemComponente;

    // The node create_node made last, and the node an action works on.
    ui::TTreeNode* CurrentNode = nullptr;
    ui::TTreeNode* Popup_CurrentNode = nullptr;
    // Lets the item dialog's callbacks change single nodes; nothing here
    // sets it, so the tree changes only by being rebuilt.
    bool gravou = false;
    // What the item dialog calls back: this editor's tree (an adapter).
    std::shared_ptr<TChamadorItemFicha> ChamadorInsumos;

    void b_PesquisaFichaTecnicaClick(ui::TObject* Sender);
    void edtFichaTecnicaExit(ui::TObject* Sender);
    void edtFichaTecnicaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void btnAddFichaTecnicaClick(ui::TObject* Sender);
    void btnAlteraFichaTecnicaClick(ui::TObject* Sender);
    void btnExcluiFichaTecnicaClick(ui::TObject* Sender);
    void btnAdicDocumentoClick(ui::TObject* Sender);
    void btnExcDocumentoClick(ui::TObject* Sender);
    void lblNomeDocumentoClick(ui::TObject* Sender);
    void lblNomeDocumentoMouseEnter(ui::TObject* Sender);
    void lblNomeDocumentoMouseLeave(ui::TObject* Sender);
    void lblNomeDocumentoMouseDown(ui::TObject* Sender, ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);
    void lblNomeDocumentoMouseUp(ui::TObject* Sender, ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y);

    // Builds the tree from Q_Item (and sets the document label).
    void create_menu();
    // Adds a node as the last child of ParentNode (a top node without one)
    // and makes it CurrentNode.
    ui::TTreeNode* create_node(ui::TTreeList* TargetTreeView, ui::TTreeNode* ParentNode, const TOption& Valores);
    // Expands every component node with its sheet's items, at any depth; a
    // component already open on the path to the root stays a leaf.
    void expandeComponentes();
    void recarregaArvoreInsumos();
    void criaFichaTecnicaProduto();
    void DeleteOption(ui::TTreeNode* Node);
    // The item dialog's reports of a saved item: no effect while gravou is
    // false.
    void IncluiItemTreeView(ui::TTreeNode* ParentNode);
    void AlteraItemTreeView(ui::TTreeNode* Node);

private:
    void ligaInsumos();
    void criaInsumos();
    // The node's values from the current row of an item query.
    TOption opcaoDaLinha(db::TDataSet* Q, const char* CampoLevel) const;
    bool exigeFichaTecnica(bool Abrindo);
    void reabreItem();
    void anexaDocumento();
    // Refuses a node of an expanded component (another product's sheet).
    bool noDeOutraFicha(ui::TTreeNode* Node, const char* Acao);

    // ==== Languages, nutrition, quality standards, photos (U_ProdutosDetalheIdiomas.cpp)
public:
    // Full path of the image file chosen for the current photo row.
    std::string caminhoFisicoImagem;
    // A new file was chosen for the current photo row and must be stored.
    bool alterouImagem = false;

    ui::TcxGrid* cxGridIdiomas;
    ui::TcxGridDBTableView* cxGridDBTableViewIdiomas;
    ui::TSpeedButton* B_AdicionaDescricao;
    ui::TSpeedButton* B_ModificaDescricao;
    ui::TSpeedButton* B_ExcluiDescricao;
    ui::TPopupMenu* PopupMenu5;

    ui::TcxGrid* cxGridTabelaNutricional;
    ui::TcxGridDBTableView* cxGridDBTableViewTabelaNutricional;
    ui::TSpeedButton* b_adiciona_tabela;
    ui::TSpeedButton* b_Modifica_tabela;
    ui::TSpeedButton* b_Exclui_tabela;
    ui::TSpeedButton* b_copiar;
    ui::TPopupMenu* PopupMenu8;

    db::TUpdateSQL* UPD_PadraoProduto;
    ui::TcxGrid* cxGridMicrobiologico;
    ui::TcxGridDBTableView* cxGridDBTableViewMicrobiologico;
    ui::TcxGrid* cxGridCaracteristicasQualidade;
    ui::TcxGridDBTableView* cxGridDBTableViewCaracteristicasQualidade;
    ui::TSpeedButton* btnAddMicrobiologico;
    ui::TSpeedButton* btnAlteraMicrobiologico;
    ui::TSpeedButton* btnExcluiMicrobiologico;
    ui::TSpeedButton* btnCopiaMicrobiologico;
    ui::TSpeedButton* btnAddCaracteristicasQualidade;
    ui::TSpeedButton* btnAlteraCaracteristicasQualidade;
    ui::TSpeedButton* btnExcluiCaracteristicasQualidade;
    ui::TSpeedButton* btnCopiaCaracteristicasQualidade;
    ui::TPopupMenu* PopupMenu10;

    db::TUpdateSQL* UPD_ImagemFichaTecnica;
    ui::TcxGrid* grdFotos;
    ui::TcxGridDBTableView* cxGridDBTableViewFotos;
    ui::TcxGrid* grdEmbalensFoto;
    ui::TcxGridDBTableView* cxGridDBTableViewEmbalagensFoto;
    ui::TcxGrid* cxGridEmbalagemSecundaria;
    ui::TcxGridDBTableView* cxGridEmbalagemSecundariaDBTV;
    // The "Nome Arquivo" columns of the three photo grids.
    ui::TcxGridColumn* cxGridDBColumn23;
    ui::TcxGridColumn* cxGridDBColumnArquivoPrimaria;
    ui::TcxGridColumn* cxGridDBColumnArquivoSecundaria;
    ui::TSpeedButton* btnAdicionarFotoProduto;
    ui::TSpeedButton* btnAlterarFotoProduto;
    ui::TSpeedButton* btnExcluirFotoProduto;
    ui::TSpeedButton* btnAddEmbalagensFoto;
    ui::TSpeedButton* btnAlteraEmbalagensFoto;
    ui::TSpeedButton* btnExcluiEmbalagensFoto;
    ui::TSpeedButton* SpeedButton6;
    ui::TSpeedButton* SpeedButton7;
    ui::TSpeedButton* SpeedButton9;
    ui::TPopupMenu* PopupMenu6;
    ui::TOpenDialog* opdImagem;

    void B_AdicionaDescricao_Click(ui::TObject* Sender);
    void B_ModificaDescricaoClick(ui::TObject* Sender);
    void B_ExcluiDescricaoClick(ui::TObject* Sender);
    void cxGridDBTableViewIdiomasDblClick(ui::TObject* Sender);
    void Q_DescricaoAfterInsert(db::TDataSet* DataSet);
    void Q_DescricaoBeforePost(db::TDataSet* DataSet);
    void b_adiciona_tabela_Click(ui::TObject* Sender);
    void b_Modifica_tabela_Click(ui::TObject* Sender);
    void b_Exclui_tabela_Click(ui::TObject* Sender);
    void b_copiar_Click(ui::TObject* Sender);
    void cxGridDBTableViewTabelaNutricionalDblClick(ui::TObject* Sender);
    void Q_Tabela_NutricionalAfterInsert(db::TDataSet* DataSet);
    void btnAddMicrobiologicoClick(ui::TObject* Sender);
    void btnAlteraMicrobiologicoClick(ui::TObject* Sender);
    void btnExcluiMicrobiologicoClick(ui::TObject* Sender);
    void btnCopiaMicrobiologicoClick(ui::TObject* Sender);
    void btnAddCaracteristicasQualidadeClick(ui::TObject* Sender);
    void btnAlteraCaracteristicasQualidadeClick(ui::TObject* Sender);
    void btnExcluiCaracteristicasQualidadeClick(ui::TObject* Sender);
    void Q_PadraoProdutoAfterInsert(db::TDataSet* DataSet);
    void Q_PadraoProdutoAfterPost(db::TDataSet* DataSet);
    void btnAdicionarFotoProdutoClick(ui::TObject* Sender);
    void btnAlterarFotoProdutoClick(ui::TObject* Sender);
    void btnExcluirFotoProdutoClick(ui::TObject* Sender);
    void btnAbrirFotoProdutoClick(ui::TObject* Sender);
    void cxGridDBColumn23PropertiesButtonClick(ui::TObject* Sender, int AButtonIndex);
    void grdFotosExit(ui::TObject* Sender);
    void grdEmbalensFotoExit(ui::TObject* Sender);
    void cxGridEmbalagemSecundariaExit(ui::TObject* Sender);
    void Q_ImagemFichaTecnicaAfterInsert(db::TDataSet* DataSet);
    void Q_ImagemFichaTecnicaBeforePost(db::TDataSet* DataSet);
    void Q_ImagemFichaTecnicaAfterPost(db::TDataSet* DataSet);
    // The page control that holds the language, nutrition, standard and
    // photo pages (PageControl2 of this form).
    void pgFichaTecnicaChange(ui::TObject* Sender);

private:
    void ligaIdiomas();
    void criaIdiomas();
    void focaGradeFotos();
    // "PNG", "JPEG", "BMP" by the file's first bytes, else the extension in
    // upper case; "" for an empty file or one too short to be an image.
    std::string retornaTipoImagem(const std::string& Caminho);
    // Saves a product being edited or inserted and puts it back into edit.
    void gravaProdutoAntes();
    void gravaProdutoSemIdiomas();
    // The standard type of the page shown: "Q" on the quality page, else "M".
    std::string tipoPadraoAtual() const;
    std::string tipoImagemAtual() const;
    void reabrePadraoProduto();
    void reabreImagens();
    void postaFotoPendente();
    void excluiLinhaAplicando(db::TQuery* Q);
    ui::TTabSheet* tabPadraoMicrobiologico_ = nullptr;
    ui::TTabSheet* tabCaracteristicasQualidade_ = nullptr;
    ui::TTabSheet* TabSheet19_ = nullptr;
    ui::TTabSheet* tabCaracteristicasProduto_ = nullptr;
    ui::TTabSheet* tabFichaEmbalagemPrimaria_ = nullptr;
    ui::TTabSheet* tabFichaEmbalagemSecundaria_ = nullptr;

    // ==== Frame
protected:
    void Notification(ui::TComponent* AComponent, ui::TOperation Operation) override;

private:
    std::vector<ui::TComponent*> SubFormularios() const;
    void aplicaSituacaoAprovacao();
    void habilitaPorPermissao();
    void trancaTudo();
    db::TQuery* Filha(const std::string& Nome, const std::string& Sql, bool Cache = true);
    db::TUpdateSQL* Atualizacao(db::TQuery* Q, const std::string& Tabela, const std::string& Chaves,
                                const std::string& Colunas, const char* Etiqueta);
    void criaDescricao();
    void reabreFilhas();
    bool editando() const;
    // The movement-rule helpers.
    std::string casoMovimentacao() const;
    bool tendal() const;
    std::string recebimento() const;
    std::string expedicao() const;
    void itemRecebimento(const char* Valor, bool Habilita);
    void itemExpedicao(const char* Valor, bool Habilita);
    void todosItens(bool Habilita);
    void marca(ui::TDBCheckBox* Caixa, bool Marcada);
    void escolhe(ui::TcxDBRadioGroup* Grupo, const char* Valor);
    void regraCombos();
    void reabrePadraoCodBar();
    void tabelaEtiquetas();
    void seteControles(bool Habilita);

    TF_Produtos* lista_;
    // True while FormShow runs: rules then change controls, never the row.
    bool exibindo_ = false;
};
