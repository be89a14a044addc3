// TF_ProdutosDetalhe (unit U_ProdutosDetalhe, caption "Detalhes Produto"):
// the modal editor of one product, on the first-generation edit base. It
// edits the current row of the product list's Q_Produto through the list's
// DSQ_Produto and holds the product's child datasets, the eight sub-forms
// that edit them, the change-notification flags and the commit hook that
// sends the product webhook, the approval lock with the permission areas,
// and the movement rules of the "Movimentação" page.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/C_DetailGrid2.h"

namespace db {
class TDataSet;
class TQuery;
class TDataSource;
class TUpdateSQL;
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
}  // namespace ui

class TF_Produtos;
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
    // Runs a label-registration call of the dialog, then raises the
    // product's revision number whatever came of it.
    void registroRotulo(const std::function<void(TF_ProdutosDetalhe_Rotulo&)>& Chamada);
    // True while a code check runs: the exits it causes by moving the focus
    // check nothing.
    bool verificando_ = false;

    // ==== Inputs tree and the sheet document (U_ProdutosDetalheInsumos.cpp)
public:

private:
    void ligaInsumos();

    // ==== Languages, nutrition, quality standards, photos (U_ProdutosDetalheIdiomas.cpp)
public:

private:
    void ligaIdiomas();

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
