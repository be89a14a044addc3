// TF_Produtos (unit U_Produtos, caption "Cadastro de Produtos"): the
// product list that Ex_F_Produtos opens. A search bar (field, operator,
// text, situation), tabs by approval situation when the company uses the
// approval workflow, a banded grid of products, and the toolbar of the
// first-generation list base with blocking, copy and refresh.
//
// Its dataset Q_Produto is also the product record that the editor
// F_ProdutosDetalhe edits: the record's query and statements (Upd_Produto),
// the defaults of a new product (Q_ProdutoAfterInsert), the checks of every
// save (Q_ProdutoBeforePost) and the public validation routines live here.
#pragma once

#include <string>

#include "forms/C_EntryGrid2.h"
#include "platform/db/DBTables.h"

namespace ui {
class TcxGrid;
class TcxGridLevel;
class TcxGridDBBandedTableView;
class TcxGridDBBandedColumn;
class TcxCustomGridTableView;
class TcxCanvas;
class TcxGridTableDataCellViewInfo;
class TcxComboBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TCheckBox;
class TTabControl;
class TProgressBar;
}  // namespace ui

class TF_ProdutosDetalhe;

class TF_Produtos : public TF_EntryGrid2 {
public:
    explicit TF_Produtos(ui::TComponent* AOwner);

    db::TQuery* Q_Produto;
    db::TDataSource* DSQ_Produto;
    db::TUpdateSQL* Upd_Produto;
    db::TQuery* Q_PermissaoProduto;
    db::TQuery* Q_ParametroMaterial;
    db::TQuery* Q_Bloquear;
    db::TQuery* Q_AlteraProdutos;
    db::TQuery* Q_VerificaEstoqueAlmoxarifado;
    db::TTable* TB_Unidade_Medida;
    db::TDataSource* DS_Unidade_Medida;

    ui::TGroupBox* GroupBox2;
    ui::TLabel* Label1;
    ui::TComboBox* ComboBox1;
    ui::TLabel* Label2;
    ui::TComboBox* ComboBox2;
    ui::TLabel* Label3;
    ui::TEdit* Word_Search;
    ui::TLabel* lblSituacao;
    ui::TcxComboBox* cmbSituacao;
    ui::TCheckBox* ckbFiltrosDinamicos;
    ui::TTabControl* TabControl;
    ui::TcxGrid* grdMaterial;
    ui::TcxGridLevel* grdMaterialLevel1;
    ui::TcxGridDBBandedTableView* grdMaterialDBTableView1;
    ui::TcxGridDBBandedColumn* grdMaterialDBTableView1Column15;  // "Solicitação"
    ui::TcxGridDBBandedColumn* grdMaterialDBTableView1Tipo;      // ATIVO, hidden
    ui::TPanel* pnlAguarde;
    ui::TLabel* lblAguarde;
    ui::TProgressBar* ProgressBar1;
    ui::TSpeedButton* b_bloquear;
    ui::TSpeedButton* btnCopiar;
    ui::TSpeedButton* btnLocalizar;
    ui::TMenuItem* MudarFoco1;
    ui::TMenuItem* Bloquear1;
    ui::TMenuItem* Copiar1;

    // Public fields read by the editor and the record's checks.
    bool ValidarTabelasFilhasProduto = false;
    std::string v_RamoAtividade;
    double cod_almoxarifado = 0;
    bool vAtivaCadProdutoSuprimento = false;
    bool vPermissaoProdutoPD = false;
    bool vPermissaoProdutoFISCAL = false;
    bool vUtilizaAprovacaoWorkflow = false;

    // The editor: one for the list's life, made the first time it is
    // needed, released with the list (none while the registration is off).
    TF_ProdutosDetalhe* ProdutosDetalhe();

    // ---- record (save checks and routines the editor calls) ----
    // True when the code is free; otherwise the message, the editor's old
    // code back into the row, focus on the code edit and the silent abort.
    bool validaCodigoProduto(double ACodigoProduto, double ASequencialProduto);
    // The product has a language description and a GTIN (when asked).
    void validaTabelasFilhasProduto();
    // Labels of the current product in stock; sets cod_almoxarifado.
    bool validarEstoqueProduto();
    // Advances the technical-sheet revision on the server and shows it in
    // the current row. Without ConfirmaSessao the advance stays in the
    // session's open transaction (the blocking action commits it with the
    // history row and its documents).
    void atualizaNumeroRevisaoFichaTecnica(double SequencialProduto, bool ConfirmaSessao = true);
    // ---- approval ----
    std::string retornaSituacaoAprovacao(int codigoMaterial);
    std::string setorAlteracao(double CodigoMaterial);
    // ---- list ----
    void localizaProdutoInsercao(int sequencialProduto, const std::string& situacaoAprovacao);
    std::string NomeCampo(const std::string& campo);
    // The predicate after the column: " LIKE :PESQUISA" or "= :PESQUISA" ...
    // The value (trimmed, with the LIKE pattern) is what PESQUISA binds.
    std::string Predicado(const std::string& operador, const std::string& valor);
    // The value that the last Predicado call asks to bind as PESQUISA.
    const std::string& ValorPesquisa() const { return valorPesquisa_; }

    void FormCreate(ui::TObject* Sender) override;
    void FormShow(ui::TObject* Sender) override;
    void FormDestroy(ui::TObject* Sender) override;
    virtual void B_NovoClick(ui::TObject* Sender);
    void B_AlteraClick(ui::TObject* Sender) override;
    void B_ExcluiClick(ui::TObject* Sender) override;
    void B_PrintClick(ui::TObject* Sender) override;
    virtual void b_bloquearClick(ui::TObject* Sender);
    virtual void Bloquear1Click(ui::TObject* Sender);
    virtual void btnCopiarClick(ui::TObject* Sender);
    virtual void Copiar1Click(ui::TObject* Sender);
    virtual void btnLocalizarClick(ui::TObject* Sender);
    virtual void Word_SearchEnter(ui::TObject* Sender);
    virtual void cmbSituacaoPropertiesCloseUp(ui::TObject* Sender);
    virtual void TabControlChange(ui::TObject* Sender);
    virtual void grdMaterialDBTableView1DblClick(ui::TObject* Sender);
    virtual void grdMaterialDBTableView1CustomDrawCell(ui::TcxCustomGridTableView* Sender, ui::TcxCanvas* ACanvas,
                                                       ui::TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);
    virtual void MudarFoco1Click(ui::TObject* Sender);
    virtual void Q_ProdutoBeforeOpen(db::TDataSet* DataSet);
    virtual void Q_ProdutoAfterOpen(db::TDataSet* DataSet);
    virtual void Q_ProdutoAfterScroll(db::TDataSet* DataSet);
    virtual void Q_ProdutoAfterInsert(db::TDataSet* DataSet);
    virtual void Q_ProdutoBeforePost(db::TDataSet* DataSet);

protected:
    // Writes the technical-sheet document of the approving sector ('P'
    // research and development, else fiscal) to a PDF file; its name, or
    // empty when there is no document.
    virtual std::string GeraPDFAnexo(int SequencialProduto, const std::string& Setor);

private:
    void CriaComponentes();
    void CriaGrade();
    void CarregaProdutos(bool keepFilterState);
    bool FiltrosDinamicosMarcados();
    bool HabilitaFiltrosColunas(bool Value);
    void ReabreProdutos();
    double GeraCodigoProduto();
    void SemPermissao(const std::string& Acao);
    // Returns when an unblock request may be made; else the reason and the silent abort.
    void ValidaSolicitacaoDesbloqueio(int codigoMaterial);
    // Renders the sector's document and stores it with the history row.
    void GravaAnexoFichaTecnica(int SequencialProduto, int IdHistorico, const std::string& Setor);
    // The history row, the revision and the documents as one unit.
    void GravaBloqueio(const std::string& Tipo, double Motivo, const std::string& Situacao, const std::string& Setor);
    void VoltaAoProduto();

    std::string SQLProduto;
    bool filtrosDinamicosAtivos = false;
    std::string valorPesquisa_;
    TF_ProdutosDetalhe* detalhe_ = nullptr;
};

// The product list of the latest Ex_F_Produtos call.
extern TF_Produtos* F_Produtos;
