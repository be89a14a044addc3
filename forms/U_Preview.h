// TF_Preview (unit U_Preview): the report viewer window. It shows a report
// page by page with a zoom list, page buttons, a page-number field, keys
// for moving through the pages, and printing. Callers create it, call
// Execute with the report and free it.
#pragma once

#include "forms/NumEdit.h"
#include "forms/ReportViewer.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace report { class TReport; }

class TF_Preview : public ui::TForm {
public:
    explicit TF_Preview(ui::TComponent* AOwner);

    // Binds the report to the viewer and shows the window modally.
    void Execute(report::TReport& report);

    TReportViewer* ppViewer1;
    ui::TPanel* Panel_ToolBar;
    ui::TPanel* Panel_Status;
    ui::TLabel* L_Status;
    ui::TSpeedButton* B_Sair;
    ui::TSpeedButton* B_Imprime;
    ui::TGroupBox* GroupBox_Paginacao;
    ui::TSpeedButton* SpeedButton3;
    ui::TSpeedButton* SpeedButton4;
    ui::TSpeedButton* SpeedButton5;
    ui::TSpeedButton* SpeedButton6;
    TNumEdit* NumEdit1;
    ui::TGroupBox* GroupBox_Zoom;
    ui::TComboBox* AdrockComboBox1;
    ui::TPopupMenu* PopupMenu1;
    ui::TMenuItem* Imprime1;
    ui::TMenuItem* N1;
    ui::TMenuItem* Irparapgina1;
    ui::TMenuItem* Zoom1;
    ui::TMenuItem* N2;
    ui::TMenuItem* Sair1;

    bool Executed = false;

    virtual void FormShow(ui::TObject* Sender);
    virtual void AdrockComboBox1Change(ui::TObject* Sender);
    virtual void SpeedButton1Click(ui::TObject* Sender);
    virtual void SpeedButton2Click(ui::TObject* Sender);
    virtual void SpeedButton3Click(ui::TObject* Sender);
    virtual void SpeedButton4Click(ui::TObject* Sender);
    virtual void SpeedButton5Click(ui::TObject* Sender);
    virtual void SpeedButton6Click(ui::TObject* Sender);
    virtual void B_SairClick(ui::TObject* Sender);
    virtual void B_ImprimeClick(ui::TObject* Sender);
    virtual void Imprime1Click(ui::TObject* Sender);
    virtual void Irparapgina1Click(ui::TObject* Sender);
    virtual void Zoom1Click(ui::TObject* Sender);
    virtual void Sair1Click(ui::TObject* Sender);
    virtual void ppViewer1PageChange(ui::TObject* Sender);
    virtual void ppViewer1StatusChange(ui::TObject* Sender);
    virtual void NumEdit1Enter(ui::TObject* Sender);
    virtual void NumEdit1Exit(ui::TObject* Sender);
    virtual void NumEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

private:
    void CreateComponents();
};

extern TF_Preview* F_Preview;

// Creates F_Preview, shows the report in it and frees the viewer
// afterwards, also on failure.
void VisualizaRelatorio(report::TReport& report);
