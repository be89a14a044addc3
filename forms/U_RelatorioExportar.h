// TF_RelatorioExportar (unit U_RelatorioExportar): the export dialog. It
// asks for a format (Excel or PDF) and a file name and calls the export
// services of a hidden print form on the query or the report it was given.
#pragma once

#include "forms/C_Consult_Form5.h"
#include "platform/report/Report.h"
#include "platform/ui/DataLink.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"

class TF_RelatorioExportar : public TF_Consult_Form5 {
public:
    explicit TF_RelatorioExportar(ui::TComponent* AOwner);

    ui::TLabel* Label1;
    ui::TLabel* Label2;
    ui::TcxComboBox* cxComboFormaExportar;
    ui::TEdit* caminho;
    ui::TSpeedButton* b_arquivo;
    ui::TSaveDialog* SaveDialog1;

    ui::IDataSet* Q_Registro = nullptr;
    report::TReport* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormCreate(ui::TObject* Sender) override;
    void FormDestroy(ui::TObject* Sender) override;
    void FormShow(ui::TObject* Sender) override;
    virtual void b_arquivoClick(ui::TObject* Sender);
    void B_LocalizaClick(ui::TObject* Sender) override;
};

extern TF_RelatorioExportar* F_RelatorioExportar;
