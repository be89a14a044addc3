// TF_FichaTecnica (unit U_FichaTecnica, caption "Ficha Técnica"): the list
// of technical sheets. Its MainTable is also the header dataset of the sheet
// editor F_FichaTecnicaDetalhe, which the list creates in FormCreate and
// frees in FormDestroy. Rows carry a print flag IMPRIMIR that lives only in
// the dataset; the print lists the flagged sheets with their products and
// whole item trees. The product editor creates the list hidden, narrows
// MainTable to its product's sheet and uses the editor's datasets.
#pragma once

#include <string>

#include "forms/C_EntryGrid5.h"
#include "forms/ReportDataSet.h"
#include "platform/report/Report.h"

#include <memory>
#include <vector>

namespace db {
class TDataSet;
class TQuery;
}  // namespace db
namespace ui {
class TButton;
class TProgressBar;
class TcxGrid;
class TcxGridLevel;
class TcxGridDBTableView;
class TcxGridColumn;
}  // namespace ui

class TF_FichaTecnica : public TF_EntryGrid5 {
public:
    explicit TF_FichaTecnica(ui::TComponent* AOwner);
    ~TF_FichaTecnica() override;

    ui::TcxGrid* cxGrid1;
    ui::TcxGridLevel* cxGrid1Level1;
    ui::TcxGridDBTableView* DBTVFichaTecnica;
    ui::TcxGridColumn* DBTVFichaTecnicaCODIGO_FICHA_TECNICA;
    ui::TcxGridColumn* DBTVFichaTecnicaDESCRICAO;
    ui::TcxGridColumn* DBTVFichaTecnicaCODIGO_UNIDADE_MEDIDA;
    ui::TcxGridColumn* DBTVFichaTecnicaFATOR;
    ui::TcxGridColumn* DBTVFichaTecnicaDESCRICAO_TIPO;
    ui::TcxGridColumn* DBTVFichaTecnicaIMPRIMIR;
    ui::TcxGridColumn* DBTVFichaTecnicaID_FICHA_TECNICA;
    ui::TSpeedButton* btnManutencao;
    ui::TPanel* Panel6;
    ui::TProgressBar* ProgressBarSelecao;
    ui::TButton* b_SelecionarTodos;
    ui::TButton* b_DesmarcarTodos;
    ui::TButton* b_InverterSelecao;

    // The print: the flagged sheets (IN-list key 1), the products of the
    // current sheet, and its item tree as listed under IN-list key 2.
    db::TQuery* Q_Relatorio;
    db::TQuery* Q_RelatorioProdutos;
    db::TQuery* Q_RelatorioItens;
    report::TReport ppReport1;

    // Fills IN-list key 2 with the item tree of the sheet, in tree order:
    // numero = the item's key, caracter = the level as "0000" followed by
    // the node's position (from 0).
    void FiltraItensTreeView(double vIdFichaTecnica);

    void FormCreate(ui::TObject* Sender) override;
    void FormDestroy(ui::TObject* Sender) override;
    virtual void B_NovoClick(ui::TObject* Sender);
    void B_AlteraClick(ui::TObject* Sender) override;
    void B_ExcluiClick(ui::TObject* Sender) override;
    void B_PrintClick(ui::TObject* Sender) override;
    virtual void B_Pesquisa_PrincipalClick(ui::TObject* Sender);
    virtual void btnManutencaoClick(ui::TObject* Sender);
    virtual void DBTVFichaTecnicaDblClick(ui::TObject* Sender);
    virtual void cxGrid1DBTableView1IMPRIMIRPropertiesEditValueChanged(ui::TObject* Sender);
    virtual void b_SelecionarTodosClick(ui::TObject* Sender);
    virtual void b_DesmarcarTodosClick(ui::TObject* Sender);
    virtual void b_InverterSelecaoClick(ui::TObject* Sender);
    void MainTableAfterOpen(db::TDataSet* DataSet) override;
    virtual void MainTableAfterInsert(db::TDataSet* DataSet);
    virtual void MainTableBeforePost(db::TDataSet* DataSet);
    virtual void Q_RelatorioAfterOpen(db::TDataSet* DataSet);

private:
    void CriaRelatorio();
    // Every row of the view gets the flag, the progress bar following.
    void MarcaTodos(int Valor);
    // The products and the item tree of the current sheet of Q_Relatorio.
    void AbreItensRelatorio();

    std::vector<std::unique_ptr<TDataSetRowSource>> fontes_;
    std::vector<std::unique_ptr<report::TPipeline>> pipes_;
    report::TPipeline* Pipe(db::TQuery* Q, const std::string& Nome);
    report::TImage* ppImage1 = nullptr;
    report::TImage* ppImage2 = nullptr;
};

// The sheet list in use: the one whose MainTable the sheet editor shows.
extern TF_FichaTecnica* F_FichaTecnica;
