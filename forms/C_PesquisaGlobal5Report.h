// TF_PesquisaGlobal5Report: the lookup dialog of report parameters. It
// lists the rows of the caller's SQL, searches them by field, operator,
// letter case and value, filters them by an active/inactive flag column
// when the result has one, and in multiple selection lets the person tick
// several rows. The caller fills parametrosPesquisa before each Open;
// every parameter returns to its default after each use. Created once at
// library load (F_PesquisaGlobal5Report).
#pragma once

#include <memory>
#include <string>

#include "forms/C_PesquisaBase.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/cxGrid.h"

struct TParametrosPesquisa {
    // The caller's SELECT; in multiple selection its first column is the
    // tick column SEL (1 or 0).
    std::string Sql;
    // Column whose value is returned: 1-based among the columns of Sql in
    // single selection, counted after SEL in multiple selection.
    rtl::Variant ResultField = 1;
    // 1-based positions of the preselected search field and operator.
    rtl::Variant DefaultField = 2;
    rtl::Variant DefaultOperator = 3;
    // The active-flag column (1 active, 0 inactive), in capitals; empty: none.
    std::string nomeCampoAtivo;
    // The search panel is always shown.
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaCampos {
public:
    explicit TF_PesquisaGlobal5Report(ui::TComponent* AOwner);

    ui::TPanel* pnlAtivo;
    ui::TCheckBox* chkAtivos;
    ui::TCheckBox* chkInativos;
    ui::TPanel* pnlMultiplasSelecao;
    ui::TSpeedButton* b_SelecionarTodos;
    ui::TSpeedButton* b_DesmarcarTodos;
    ui::TSpeedButton* b_InverterSelecao;
    ui::TcxGrid* cxGrid1;
    ui::TcxGridLevel* cxGrid1Level1;
    ui::TcxGridDBTableView* cxGrid1DBTableView1;
    ui::TcxGridColumn* grdColunSelecionado;
    ui::TcxGridColumn* cxGrid1DBTableView1Column2;
    ui::TcxGridColumn* cxGrid1DBTableView1Column3;
    ui::TcxGridColumn* cxGrid1DBTableView1Column4;
    ui::TcxGridColumn* cxGrid1DBTableView1Column5;
    ui::TcxGridColumn* cxGrid1DBTableView1Column6;
    ui::TcxGridColumn* cxGrid1DBTableView1Column7;
    ui::TcxGridColumn* cxGrid1DBTableView1Column8;
    ui::TcxGridColumn* cxGrid1DBTableView1Column9;
    ui::TcxGridColumn* cxGrid1DBTableView1Column10;
    ui::TcxGridColumn* grdAtivo;
    db::TUpdateSQL* UPD_Query;

    TParametrosPesquisa parametrosPesquisa;

    // The chosen values as texts (the caller owns the list), or nothing
    // when the person cancels. The parameters are back at their defaults
    // afterwards; a failure returns no list and reaches the caller.
    std::unique_ptr<rtl::TStringList> Open();

    virtual void FormCreate(ui::TObject* Sender);
    virtual void FormShow(ui::TObject* Sender);
    virtual void FormCloseQuery(ui::TObject* Sender, bool& CanClose);
    virtual void chkAtivosClick(ui::TObject* Sender);
    virtual void chkInativosClick(ui::TObject* Sender);
    virtual void b_SelecionarTodosClick(ui::TObject* Sender);
    virtual void b_DesmarcarTodosClick(ui::TObject* Sender);
    virtual void b_InverterSelecaoClick(ui::TObject* Sender);
    virtual void cxGrid1DBTableView1DblClick(ui::TObject* Sender);
    virtual void cxGrid1DBTableView1CustomDrawCell(ui::TcxCustomGridTableView* Sender, ui::TcxCanvas* ACanvas,
                                                   ui::TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);

protected:
    void Pesquisa() override;
    ui::TWinControl* Grade() const override { return cxGrid1; }

private:
    // Back to the defaults of TParametrosPesquisa.
    void ReiniciaParametros();
    // The caller's SQL wrapped between the markers; opened with Abre.
    void MontaConsulta(bool Abre);
    // The search; PeloCampo false leaves out the condition of the search
    // field (the active-flag filter still applies).
    void PesquisaCom(bool PeloCampo);
    // Binds the grid's columns to the query's fields and fills the field list.
    void PreparaColunas();
    std::unique_ptr<rtl::TStringList> ValoresEscolhidos();
    // Sets SEL of every row, in the grid's order, to Novo(old value).
    void MarcaTodos(int (*Novo)(int));
    bool Multipla() const { return Pedido.utilizaMultiplasSelecao; }

    // The request of the Open running now (parametrosPesquisa as the
    // caller left it, with the active-flag column found).
    TParametrosPesquisa Pedido;

    // The person sees the dialog: a search that finds one row chooses it.
    bool Exibindo = false;
    // The check boxes are being set by code: their clicks do not search.
    bool AjustandoSituacao = false;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
