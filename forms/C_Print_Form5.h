// TF_Print_Form5 (unit C_Print_Form5): the base of the module's report
// screens. Its "Visualiza" and "Imprime" buttons run the descendant's own
// handlers under a guard against a second click; it offers the export
// services (query rows into a spreadsheet, a report into a PDF file, the
// export dialog) and the preview of a report.
#pragma once

#include "forms/C_Global_Form5.h"
#include "platform/report/Office.h"
#include "platform/report/Report.h"
#include "platform/report/Spreadsheet.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DataLink.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Translation.h"

#include <string>

class TF_Print_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Print_Form5(ui::TComponent* AOwner);

    ui::TSpeedButton* B_Visualiza;
    ui::TSpeedButton* B_Imprime;
    ui::TSpeedButton* B_Exportar;
    ui::TSpeedButton* B_Envia;
    ui::TSpeedButton* B_Sair;
    ui::TPrintDialog* PrintDialog1;

    report::TWorkbook XLS;          // the spreadsheet writer (Excel 2007 files)
    ui::IDataSet* MainTable = nullptr;  // the descendant's main dataset
    report::TReport ppRelatorio;    // the descendant's report

    int QuantidadeColunas = 0;
    std::string forma_exportar;
    std::string caminho;

    // Texts of the form in Portuguese, Spanish and English (language 1, 2, 3).
    ui::TsiLang* siLang_F_Print_Form5;

    virtual void FormCreate(ui::TObject* Sender);
    virtual void FormShow(ui::TObject* Sender);
    virtual void FormKeyPress(ui::TObject* Sender, char16_t& Key);
    virtual void B_VisualizaClick(ui::TObject* Sender);
    virtual void B_ImprimeClick(ui::TObject* Sender);
    virtual void B_SairClick(ui::TObject* Sender);
    virtual void ToolButton6Click(ui::TObject* Sender);
    virtual void B_ConfiguraClick(ui::TObject* Sender);

    // Shows the report in the viewer window.
    void Preview(ui::TObject* Sender, report::TReport& report);
    // The first numeroColunas fields (0: all) of the rows into a workbook
    // saved under fileName, after asking before replacing a file; values
    // typed by their text. Failures pass on to the error dialog.
    void exportar_excel(ui::IDataSet* query, const std::string& fileName, int numeroColunas);
    // Rows into a spreadsheet file through XLS; reports any failure with a
    // message and never raises.
    void exportar_excel2(ui::IDataSet* query, const std::string& fileName);
    // The report into a PDF file.
    void exportar_pdf(report::TReport& report, const std::string& fileName);
    // Opens the export dialog for the query and the report.
    void exportar_relatorio(ui::IDataSet* query, report::TReport& report, int numeroColunas);

    // The form's message dialogs carry its translation component's captions;
    // a descendant's unqualified MessageDlg is this one.
    ui::TModalResult MessageDlg(const std::string& Texto, ui::TMsgDlgType Tipo, ui::TMsgDlgButtons Botoes,
                                int HelpCtx = 0, ui::TMsgDlgBtnDefault Padrao = ui::TMsgDlgBtnDefault::First) const;

    bool BotaoClicado = false;
    ui::TNotifyEvent EventoVisualizaFilho;
    ui::TNotifyEvent EventoImprimeFilho;

private:
    void CreateComponents();
    void ExecutaVisualizaFilho(ui::TObject* Sender);
    void ExecutaImprimeFilho(ui::TObject* Sender);
    void ExecutaGuardado(ui::TObject* Sender, const ui::TNotifyEvent& handler);
    bool ConfirmaSobrescrever(const std::string& fileName);
    void AbrePlanilha(const std::string& fileName);
    void EscrevePlanilha(ui::IDataSet* query, int numeroColunas, bool PorTexto);
    // Application->MessageBox with the translation component's captions.
    int CaixaMensagem(const std::string& Texto, const std::string& Titulo, int Opcoes);

    report::TOleObject ExcelApp, OpenOffice, OpenDesktop, DocOpenOffice;
};

extern TF_Print_Form5* F_Print_Form5;
