// TF_ProcessarContabilizacaoInconsistencia: the accounting inconsistencies
// that a failed online posting left in ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO,
// in a grid with a count footer and in a printable report. The error dialog
// creates it per "CTB_ONLINE" error and releases it afterwards.
#pragma once

#include <memory>
#include <string>

#include "forms/C_Form5.h"
#include "forms/ReportDataSet.h"
#include "platform/db/DBTables.h"
#include "platform/report/Report.h"
#include "platform/ui/cxGrid.h"

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(ui::TComponent* AOwner);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    db::TQuery* Q_Inconsistencia;
    db::TDataSource* DS_Inconsistencia;
    ui::TcxGrid* cxGrid1;
    ui::TcxGridLevel* cxGrid1Level1;
    ui::TcxGridDBTableView* cxGrid1DBTableView1;
    ui::TcxGridDBColumn* cxGrid1DBTableView1CODIGO_EMPRESA;
    ui::TcxGridDBColumn* cxGrid1DBTableView1DATA;
    ui::TcxGridDBColumn* cxGrid1DBTableView1CHAVE;
    ui::TcxGridDBColumn* cxGrid1DBTableView1ESPECIE;
    ui::TcxGridDBColumn* cxGrid1DBTableView1DOCUMENTO;
    ui::TcxGridDBColumn* cxGrid1DBTableView1DESCRICAO;
    ui::TSpeedButton* B_Imprime;

    // The report over the rows of DS_Inconsistencia.
    TDataSetRowSource Q_RelatorioDados;
    report::TPipeline Q_Relatorio;
    report::TReport Relatorio;
    report::TLabel* pplbEmpresa;
    report::TLabel* pplbPeriodo;

    // Company name and period shown in the report's header.
    std::string sEmpresaContabil;
    std::string sPeriodoContabil;

    void FormCreate(ui::TObject* Sender) override;
    void FormShow(ui::TObject* Sender) override;
    virtual void B_ImprimeClick(ui::TObject* Sender);
    virtual void RelatorioBeforePrint(report::TCustomReport& Sender);

private:
    void CreateComponents();
    void CreateReport();
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
