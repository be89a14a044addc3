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
class TDataSet;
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
class TcxDateEdit;
class TcxGrid;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
class TSpeedButton;
class TcxGrid;
class TcxGridDBTableView;
class TcxGridDBColumn;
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
class TF_ProdutosDetalhe_Rotulo;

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

    ui::TPageControl* PageControl2;  // the editor's tabs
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
    ui::TPageControl* pgFichaTecnica;  // inside TabFichaTecnica
    ui::TTabSheet* TabGeral;
    ui::TTabSheet* tabInsumos;
    ui::TTabSheet* TabIdiomas;
    ui::TPageControl* pgMovimentacao;  // inside TabGeral
    ui::TTabSheet* tabMovimentacao;
    ui::TPageControl* pgProdutosComercial;  // inside TabComercial
    ui::TTabSheet* tabExpedicao;
    ui::TTabSheet* tabGtin;
    ui::TPageControl* PageControl1;  // inside tabFiscal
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
    // The code edits of the tab with their lookup buttons.
    ui::TDBEdit* edtFamilia;
    ui::TDBEdit* edtGrupoProduto;
    ui::TDBEdit* edtIdentificacao;
    ui::TDBEdit* edtMarca;
    ui::TDBEdit* edtLinha;
    ui::TDBEdit* edtUnidadeVenda;
    ui::TDBEdit* edtAlmoxarifado;
    ui::TDBEdit* edtGrupoSeparacao;
    ui::TSpeedButton* b_familia;
    ui::TSpeedButton* b_grupo;
    ui::TSpeedButton* b_identificacao;
    ui::TSpeedButton* b_marca;
    ui::TSpeedButton* b_linha;
    ui::TSpeedButton* b_und;
    ui::TSpeedButton* b_almoxarifado;
    ui::TSpeedButton* b_GrupoSeparacao;
    // The stock, unit-conversion and supplier buttons.
    ui::TSpeedButton* btnAdicionaAlmoxarifado;
    ui::TSpeedButton* btnModificaAlmoxarifado;
    ui::TSpeedButton* btnExcluiAlmoxarifado;
    ui::TSpeedButton* btnAdicionaConversaoUnidades;
    ui::TSpeedButton* btnModificaConversaoUnidades;
    ui::TSpeedButton* btnExcluiConversaoUnidades;
    ui::TSpeedButton* btnAdicionaMaterialFornecedor;
    ui::TSpeedButton* btnAlterarMaterialFornecedor;
    ui::TSpeedButton* btnExcluirMaterialFornecedor;
    ui::TcxDBRadioGroup* DBRadioGroup3;  // FORMA_COMPRA

    void edtFamiliaExit(ui::TObject* Sender);
    void edtFamiliaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void b_familiaClick(ui::TObject* Sender);
    void edtGrupoProdutoExit(ui::TObject* Sender);
    void edtGrupoProdutoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void b_grupoClick(ui::TObject* Sender);
    void edtIdentificacaoExit(ui::TObject* Sender);
    void edtIdentificacaoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void b_identificacaoClick(ui::TObject* Sender);
    void edtMarcaExit(ui::TObject* Sender);
    void edtMarcaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void b_marcaClick(ui::TObject* Sender);
    void edtLinhaExit(ui::TObject* Sender);
    void edtLinhaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void b_linhaClick(ui::TObject* Sender);
    void edtUnidadeVendaExit(ui::TObject* Sender);
    void edtUnidadeVendaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void b_undClick(ui::TObject* Sender);
    void DBEdit3Exit(ui::TObject* Sender);
    void DBEdit3KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void b_unid_pesoClick(ui::TObject* Sender);
    void edtAlmoxarifadoExit(ui::TObject* Sender);
    void edtAlmoxarifadoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void b_almoxarifadoClick(ui::TObject* Sender);
    void edtGrupoSeparacaoExit(ui::TObject* Sender);
    void edtGrupoSeparacaoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void b_GrupoSeparacaoClick(ui::TObject* Sender);
    void DBRGTipoClassificacaoPropertiesChange(ui::TObject* Sender);
    void pgEstoqueChange(ui::TObject* Sender);
    void btnAdicionaAlmoxarifadoClick(ui::TObject* Sender);
    void btnModificaAlmoxarifadoClick(ui::TObject* Sender);
    void btnExcluiAlmoxarifadoClick(ui::TObject* Sender);
    void btnAdicionaConversaoUnidadesClick(ui::TObject* Sender);
    void btnModificaConversaoUnidadesClick(ui::TObject* Sender);
    void btnExcluiConversaoUnidadesClick(ui::TObject* Sender);
    void btnAdicionaMaterialFornecedorClick(ui::TObject* Sender);
    void btnAlterarMaterialFornecedorClick(ui::TObject* Sender);
    void btnExcluirMaterialFornecedorClick(ui::TObject* Sender);
    void Q_EnderecamentoAfterInsert(db::TDataSet* DataSet);
    void Q_EnderecamentoAfterOpen(db::TDataSet* DataSet);
    void Q_EnderecamentoAfterScroll(db::TDataSet* DataSet);
    void Q_EnderecamentoBeforePost(db::TDataSet* DataSet);
    void Q_Conversao_UnidadeAfterInsert(db::TDataSet* DataSet);
    void Q_Conversao_UnidadeAfterOpen(db::TDataSet* DataSet);
    void Q_Conversao_UnidadeBeforePost(db::TDataSet* DataSet);
    void Q_FornecimentoAfterInsert(db::TDataSet* DataSet);
    void Q_FornecimentoBeforePost(db::TDataSet* DataSet);



private:
    void ligaBasico();
    void criaBasico();
    // The shape of the nine stock, conversion and supplier buttons.
    void acaoEstoque(ui::TSpeedButton* Botao, const std::function<void()>& Acao);

    // ==== Commercial: composition, GTIN codes, similar products (U_ProdutosDetalheComercial.cpp)
public:
    // The product's own EAN-13 from its contract range (run by the exit of
    // the product-code edit).
    void GeraCodigoBarras();

    // Shipping options (tabExpedicao).
    ui::TDBEdit* DBEdit9;   // DESCRICAO_EXPORTACAO
    ui::TDBEdit* DBEdit14;  // PERCENTUAL_LIMITE_PESO
    ui::TcxDBRadioGroup* grbQntdSercundaria;
    ui::TDBCheckBox* dbckbxEmitirEtiqueta;
    ui::TDBCheckBox* DBChkExigeLeituraTodasEtiquetas;
    ui::TDBCheckBox* DBCheckBox8;
    ui::TcxDBRadioGroup* cxDBRadioGroup2;
    ui::TDBCheckBox* chkInfPesoBrutoFechaRomaneio;
    ui::TDBCheckBox* chkMultiplasEtiquetas;
    ui::TDBCheckBox* chkMultiplasEtiquetasImrprime;
    ui::TDBCheckBox* chkValidarFaixaPeso;
    ui::TcxDBRadioGroup* rdgTipoLimitePeso;
    ui::TPanel* pnlMinMax;
    ui::TDBEdit* dbePesoMinimoExped;
    ui::TDBEdit* dbePesoMaximoExped;
    ui::TDBCheckBox* DBCheckBox14;
    ui::TcxDBRadioGroup* AdrockDBRadioGroup3;  // CONVERTE_CAIXA

    // Composition and its traceability (tabComposicao).
    ui::TTabSheet* tabComposicao;
    ui::TcxGrid* grdComposicao;
    ui::TcxGridDBTableView* grdComposicaoDBTableView1;
    ui::TSpeedButton* b_add_composicao;
    ui::TSpeedButton* b_modifica_composicao;
    ui::TSpeedButton* b_exclui_composicao;
    ui::TcxGrid* grdComposicaoRastreabilidade;
    ui::TcxGridDBTableView* grdComposicaoRastreabilidadeDBTableView1;
    ui::TSpeedButton* btnAddComposicaoRast;
    ui::TSpeedButton* btnExcluiComposicaoRast;

    // GTIN codes (tabGtin).
    ui::TcxGrid* grdGTIN;
    ui::TcxGridDBTableView* grdGTINDBTableView1;
    ui::TSpeedButton* btnAddGtin;
    ui::TSpeedButton* btnAlteraGtin;
    ui::TSpeedButton* btnExcluiGtin;

    // Similar and pallet-similar products (tabSimilares).
    ui::TTabSheet* tabSimilares;
    ui::TcxGrid* grdSimilares;
    ui::TcxGridDBTableView* cxGridDBTableViewSimilares;
    ui::TcxGridDBColumn* cxGridDBColumn5;  // "Produto"
    ui::TSpeedButton* b_add_grupo;
    ui::TSpeedButton* b_exclui_grupo;
    ui::TcxGrid* grdSimilaresPallet;
    ui::TcxGridDBTableView* grdSimilaresPalletDBTableView1;
    ui::TSpeedButton* btnAddSimilaresPallet;
    ui::TSpeedButton* btnExcluiSimilaresPallet;

    void b_add_composicao_Click(ui::TObject* Sender);
    void b_modifica_composicao_Click(ui::TObject* Sender);
    void b_exclui_composicao_Click(ui::TObject* Sender);
    void Q_ComposicaoAfterInsert(db::TDataSet* DataSet);
    void Q_ComposicaoAfterOpen(db::TDataSet* DataSet);
    void Q_ComposicaoBeforePost(db::TDataSet* DataSet);
    void Q_ComposicaoAfterPost(db::TDataSet* DataSet);
    void Q_ComposicaoAfterDelete(db::TDataSet* DataSet);
    void Q_ComposicaoAfterScroll(db::TDataSet* DataSet);
    void btnAddComposicaoRastClick(ui::TObject* Sender);
    void btnExcluiComposicaoRastClick(ui::TObject* Sender);
    void Q_ComposicaoRastreabilidadeAfterInsert(db::TDataSet* DataSet);
    void btnAddGtinClick(ui::TObject* Sender);
    void btnAlteraGtinClick(ui::TObject* Sender);
    void btnExcluiGtinClick(ui::TObject* Sender);
    void Q_EAN13AfterInsert(db::TDataSet* DataSet);
    void Q_EAN13BeforePost(db::TDataSet* DataSet);
    void b_add_grupo_Click(ui::TObject* Sender);
    void b_exclui_grupo_Click(ui::TObject* Sender);
    void cxGridDBColumn5PropertiesButtonClick(ui::TObject* Sender, int AButtonIndex);
    void Q_Grupo_ProdutoAfterInsert(db::TDataSet* DataSet);
    void Q_Grupo_ProdutoBeforePost(db::TDataSet* DataSet);
    void Q_Grupo_ProdutoAfterPost(db::TDataSet* DataSet);
    void btnAddSimilaresPalletClick(ui::TObject* Sender);
    void btnExcluiSimilaresPalletClick(ui::TObject* Sender);
    void AdrockDBRadioGroup3Click(ui::TObject* Sender);
    void DBCheckBox1Click(ui::TObject* Sender);
    void chkValidarFaixaPesoClick(ui::TObject* Sender);
    void chkMultiplasEtiquetasClick(ui::TObject* Sender);

private:
    void ligaComercial();
    void criaComercial();
    void controlaComposicaoSimilares();
    void controlaMultiplasEtiquetas();
    bool existePedidoExpedido(double Empresa, double SequencialProduto);
    bool temComposicao();
    void desmarcaPorComposicao();
    double sequencialProduto() const;

    // ==== Fiscal data and histories (U_ProdutosDetalheFiscal.cpp)
public:
    // Fiscal header.
    ui::TPanel* Panel14;
    ui::TSpeedButton* B_Classificacao;
    ui::TDBText* DBText3;          // DESCRICAO_CLASSIFICACAO
    ui::TDBText* DBText11;         // CODIGO_NCM
    ui::TDBCheckBox* DBCheckBox2;  // DESTACA_IPI_BASE_CALCULO_ICMS
    ui::TSpeedButton* B_ICMS;
    ui::TDBCheckBox* DBCheckBox5;  // DESCONTA_DIFERENCA_ICMS
    // Invoicing, EFD, certificate and fuel pages.
    ui::TDBLookupComboBox* cmbTipoPeca;  // TIPO_PECA
    ui::TDBEdit* edtEFDTipo;
    ui::TSpeedButton* btnEFDTipo;
    ui::TDBText* txtEFDTipo;
    ui::TDBEdit* edtEFDGenero;
    ui::TSpeedButton* btnEFDGenero;
    ui::TDBText* txtEFDGenero;
    ui::TDBEdit* edtEFDClassificacao;
    ui::TSpeedButton* btnEFDClassificacao;
    ui::TDBText* txtEFDClassificacao;
    ui::TTabSheet* tabCertificado;
    ui::TTabSheet* tabCombustivel;
    ui::TPanel* Panel4;      // the certificate description
    ui::TDBEdit* DBEdit27;   // DESCRICAO_CERTIFICADO
    ui::TcxGrid* cxGridCertificado;
    ui::TcxGridDBTableView* cxGridCertificadoDBTableView1;
    ui::TSpeedButton* btnAddCertificado;
    ui::TSpeedButton* btnAlteraCertificado;
    ui::TSpeedButton* btnExcluiCertificado;
    // Change history: the period (FormShow fills it) and the search.
    ui::TcxDateEdit* dedtDataInicial;
    ui::TcxDateEdit* dedtDataFinal;
    ui::TSpeedButton* b_executa;
    ui::TcxGrid* grdHistorico;
    ui::TcxGridDBTableView* grdHistoricoDBTableView1;
    // Blocking history; its second band holds the approval columns.
    ui::TcxGrid* cxGridBloqueio;
    ui::TcxGridDBBandedTableView* cxGridBloqueioDBBTV;

    // Fiscal lookups: the F3 key clicks the button, the button asks the
    // lookup dialog, the exit writes the description and the key (an
    // unknown code leaves them null; nothing is refused).
    void DBEdit16Exit(ui::TObject* Sender);
    void DBEdit16KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void B_ClassificacaoClick(ui::TObject* Sender);
    void dbGrpICMSExit(ui::TObject* Sender);
    void dbGrpICMSKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void B_ICMSClick(ui::TObject* Sender);
    void edtEFDTipoExit(ui::TObject* Sender);
    void edtEFDTipoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void btnEFDTipoClick(ui::TObject* Sender);
    void edtEFDGeneroExit(ui::TObject* Sender);
    void edtEFDGeneroKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void btnEFDGeneroClick(ui::TObject* Sender);
    void edtEFDClassificacaoExit(ui::TObject* Sender);
    void edtEFDClassificacaoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void btnEFDClassificacaoClick(ui::TObject* Sender);
    // The retention fields show while "Sustituição Tributária Retenção " is checked.
    void DBCheckBox4Click(ui::TObject* Sender);
    // Certificate composition.
    void btnAddCertificadoClick(ui::TObject* Sender);
    void btnAlteraCertificadoClick(ui::TObject* Sender);
    void btnExcluiCertificadoClick(ui::TObject* Sender);
    void Q_Composicao_CertificadoAfterOpen(db::TDataSet* DataSet);
    void Q_Composicao_CertificadoAfterInsert(db::TDataSet* DataSet);
    void Q_Composicao_CertificadoBeforePost(db::TDataSet* DataSet);
    // Change history search.
    void b_executaClick(ui::TObject* Sender);
    // The approval situation in pnlSituacao (run on each opening of Q_Bloqueio).
    void Q_BloqueioAfterOpen(db::TDataSet* DataSet);

private:
    void ligaFiscal();
    void criaFiscal();
    void criaHistoricos();
    // Shows or hides the retention fields by DBCheckBox4.
    void mostraRetencao();

    // ==== Technical data and label registrations (U_ProdutosDetalheTecnico.cpp)
public:
    // The controls of the "Geral" panel and of its pages that the rules
    // drive (the rest are found by name).
    ui::TDBEdit* DBEdit25;  // CODIGO_INSPECAO
    ui::TSpeedButton* btnGrupoSIF;
    ui::TSpeedButton* btnCategoriaSIF;
    ui::TDBLookupComboBox* DBLookupComboBoxtipolinha;  // TIPO_LINHA
    ui::TDBCheckBox* DBCheckBox13;                     // UTILIZA_PRE_PESAGEM
    ui::TDBCheckBox* chkUtilizaRecipienteIndustrial;
    ui::TDBLookupComboBox* cmbTipoEmbalagem;  // ID_TIPO_EMBALAGEM_PRIMARIA
    ui::TDBEdit* DBEdit15;                    // PESO_PECA_MINIMO
    ui::TDBCheckBox* cbxPesoPadrao;
    ui::TcxDBRadioGroup* cxgTipoPeso;
    ui::TDBEdit* dbeVariacaoMin;
    ui::TDBEdit* dbeVariacaoMax;
    ui::TDBEdit* EdtID_LAYOUT_ETQ_INTERNA;
    ui::TDBEdit* edtTesteiraPadrao;
    ui::TDBEdit* edtTesteiraSecundaria;
    ui::TDBEdit* edtInternaSecundaria;
    ui::TDBEdit* edtEtiquetaPallet;
    ui::TDBEdit* edtIdioma;
    ui::TDBCheckBox* chkEnderecar;
    ui::TSpeedButton* btnCamara;
    ui::TDBEdit* edtEnderecoAlmoxarifado;  // CODIGO_ENDERECO
    ui::TSpeedButton* btnEnderecoAlmoxarifado;
    ui::TDBEdit* DBEdit37;  // CODIGO_GRUPO_RENDIMENTO
    ui::TSpeedButton* SpeedButton12;
    ui::TDBCheckBox* dbCkRendComposto;
    ui::TDBEdit* DBEdit4;  // REGISTRO_ROTULO
    ui::TcxGrid* cxgRegistroRotulo;
    ui::TcxGridDBTableView* cxgRegistroRotuloDBTableView1;
    ui::TSpeedButton* pbtNovoRotulo;
    ui::TSpeedButton* sbtnAlteraRotulo;
    ui::TSpeedButton* sbtnExcluiRotulo;
    db::TDataSource* DS_Registro_Rotulo;

    // Guard of the composite-yield rule.
    bool alterandoRendimentoComposicao = false;

    // A code edit of these pages: looks its code up, fills the description
    // (and key) and refuses as the edit's rule says. Bound to each edit's
    // OnExit; the lookup buttons run it after a choice.
    void verificaCodigo(ui::TDBEdit* Edit);
    // The lookup of a code edit's button (bound to each button's OnClick).
    void pesquisaCodigo(ui::TObject* Sender);
    // F3 in a code edit clicks its button.
    void codigoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

    void chkEnderecarClick(ui::TObject* Sender);
    void dbCkGancheiraClick(ui::TObject* Sender);
    void habilitaTaraGancheira();
    void DBEdit15Exit(ui::TObject* Sender);
    void DBEdit17Exit(ui::TObject* Sender);
    void cbxPesoPadraoClick(ui::TObject* Sender);
    void cxgTipoPesoClick(ui::TObject* Sender);
    void rgApuracaoExpedicaoClick(ui::TObject* Sender);
    void dbCkRendCompostoClick(ui::TObject* Sender);
    void pbtNovoRotuloClick(ui::TObject* Sender);
    void sbtnAlteraRotuloClick(ui::TObject* Sender);
    void sbtnExcluiRotuloClick(ui::TObject* Sender);
    void Q_RegistroRotuloBeforeOpen(db::TDataSet* DataSet);
    void Q_RegistroRotuloAfterInsert(db::TDataSet* DataSet);

private:
    void ligaTecnico();
    void criaTecnico();
    // Runs a label-registration call of the dialog, then raises the
    // product's revision number whatever came of it.
    void registroRotulo(const std::function<void(TF_ProdutosDetalhe_Rotulo&)>& Chamada);
    // True while a code check runs: the exits it causes by moving the focus
    // check nothing.
    bool verificando_ = false;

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
    // photo pages (pgFichaTecnica of this form).
    void pgFichaTecnicaChange(ui::TObject* Sender);

private:
    void ligaIdiomas();
    void criaIdiomas();
    void focaGradeFotos();
    // "PNG", "JPEG", "BMP" by the file's first bytes, else the extension in
    // upper case; "" for an empty file or one too short to be an image.
    std::string retornaTipoImagem(const std::string& Caminho);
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
public:
    // Before a child row is written: a product being edited or inserted is
    // saved (with its commit hook) and put back into editing, so the row
    // it refers to exists.
    void gravaProdutoAntes();

protected:
    void Notification(ui::TComponent* AComponent, ui::TOperation Operation) override;

private:
    std::vector<ui::TComponent*> SubFormularios() const;
    void aplicaSituacaoAprovacao();
    void habilitaPorPermissao();
    void trancaTudo();
    // After the show's last rules: the lock and the permission areas again.
    void reaplicaBloqueios();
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
    // The tabs' popup menus: each item clicks its button; attached to the
    // grids the tabs made.
    void criaMenus();

    TF_Produtos* lista_;
    // True while FormShow runs: rules then change controls, never the row.
    bool exibindo_ = false;
    // True while a movement rule writes its values.
    bool escrevendoRegra_ = false;
};

// The check digit of a bar code body of the given GTIN type, as the
// database's ZEPRA.GERA_DIGITO_BARCODE returns it (U_ProdutosDetalheComercial.cpp).
std::string RetornaDigitoBarcode(int Tipo, const std::string& Barcode);
