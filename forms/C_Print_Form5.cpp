// TF_Print_Form5: form description, the capture of the descendant's
// buttons and their guarded calls, Enter handling, preview and the export
// services.
#include "forms/C_Print_Form5.h"

#include "forms/C_Base.h"
#include "forms/C_BaseGrid.h"

#include "forms/U_Preview.h"
#include "forms/U_RelatorioExportar.h"
#include "platform/rtl/Format.h"

#include <filesystem>

using namespace rtl;

TF_Print_Form5* F_Print_Form5 = nullptr;

TF_Print_Form5::TF_Print_Form5(ui::TComponent* AOwner) : TF_Global_Form5(AOwner) { CreateComponents(); }

// The toolbar frame comes from the root template.
void TF_Print_Form5::CreateComponents() {
    SetDesignName("F_Print_Form5");
    SetCaption("Relatorio");
    SetBorderIcons(ui::biSystemMenu);
    SetKeyPreview(true);
    SetBounds(0, 0, 450, 200);

    B_Visualiza = CriaBotaoBarra(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo");
    B_Visualiza->OnClick = UI_METHOD(B_VisualizaClick);
    B_Imprime = CriaBotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório");
    B_Imprime->OnClick = UI_METHOD(B_ImprimeClick);
    B_Exportar = CriaBotaoBarra(this, ToolBar1, "B_Exportar", "E&xportar", "Exportar");
    B_Exportar->SetVisible(false);
    B_Envia = CriaBotaoBarra(this, ToolBar1, "B_Envia", "&Envia", "Enviar E-mail");
    B_Envia->SetVisible(false);
    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");
    B_Sair->OnClick = UI_METHOD(B_SairClick);

    PrintDialog1 = new ui::TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");
    PrintDialog1->PageRange = true;

    // The form's own texts switch; a descendant's caption stays its own.
    siLang_F_Print_Form5 = CriaTraducao(this, "siLang_F_Print_Form5");
    siLang_F_Print_Form5->AddCaption("F_Print_Form5", {"Relatorio", "Reporte", "Report"});
    siLang_F_Print_Form5->AddCaption("B_Visualiza", {"&Visualiza", "&Ver", "&View"});
    siLang_F_Print_Form5->AddCaption("B_Imprime", {"&Imprime", "&Imprime", "&Print"});
    siLang_F_Print_Form5->AddCaption("B_Envia", {"&Envia", "&Envia", "&Send"});
    siLang_F_Print_Form5->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
    siLang_F_Print_Form5->AddHint("B_Visualiza", {"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"});
    siLang_F_Print_Form5->AddHint("B_Imprime", {"Imprimir o relatório", "Imprimir el informe", "Print the report"});
    siLang_F_Print_Form5->AddHint("B_Envia", {"Enviar E-mail", "Enviar correo", "Send E-mail"});
    siLang_F_Print_Form5->AddHint("B_Sair", {"Fechar a janela", "Cierre la ventana", "Close the window"});

    ppRelatorio.Name = "ppRelatorio";
    ppRelatorio.Page.PaperSize = report::TPaperSize::psA4;

    OnCreate = UI_METHOD(FormCreate);
    OnKeyPress = UI_METHOD(FormKeyPress);
    OnShow = UI_METHOD(FormShow);
}

// The descendant's description has bound its own handlers to the two
// buttons by now; they run from here on under the guard.
void TF_Print_Form5::FormCreate(ui::TObject*) {
    ui::Application->ProcessMessages();
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = UI_METHOD(ExecutaVisualizaFilho);
    B_Imprime->OnClick = UI_METHOD(ExecutaImprimeFilho);
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(ui::TObject*) {}
void TF_Print_Form5::B_VisualizaClick(ui::TObject*) {}
void TF_Print_Form5::B_ImprimeClick(ui::TObject*) {}

void TF_Print_Form5::ExecutaVisualizaFilho(ui::TObject* Sender) { ExecutaGuardado(Sender, EventoVisualizaFilho); }
void TF_Print_Form5::ExecutaImprimeFilho(ui::TObject* Sender) { ExecutaGuardado(Sender, EventoImprimeFilho); }

void TF_Print_Form5::ExecutaGuardado(ui::TObject* Sender, const ui::TNotifyEvent& handler) {
    // Leaving the control being edited runs its exit handler first.
    SetActiveControl(nullptr);
    if (BotaoClicado) Abort();
    BotaoClicado = true;
    try {
        handler(Sender);
    } catch (...) {
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

void TF_Print_Form5::B_SairClick(ui::TObject*) { Close(); }
void TF_Print_Form5::ToolButton6Click(ui::TObject*) { Close(); }
void TF_Print_Form5::B_ConfiguraClick(ui::TObject*) { PrintDialog1->Execute(); }

// Enter moves to the next control; in a data grid to the next column; a
// memo keeps it.
void TF_Print_Form5::FormKeyPress(ui::TObject*, char16_t& Key) { TrataTeclaEnter(*this, Key, TModoEnter::ExcetoMemo); }

void TF_Print_Form5::Preview(ui::TObject*, report::TReport& report) { VisualizaRelatorio(report); }

bool TF_Print_Form5::ConfirmaSobrescrever(const std::string& fileName) {
    if (!std::filesystem::exists(fileName)) return true;
    return ui::MessageDlg("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?",
                          ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbNo) == ui::mrYes;
}

void TF_Print_Form5::exportar_excel(ui::IDataSet*, const std::string& fileName, int) {
    if (!ConfirmaSobrescrever(fileName)) return;
    // A new Excel instance; automation does not exist here, so this raises
    // and the error reaches the application's error dialog.
    ExcelApp = report::CreateOleObject("Excel.Application");
}

void TF_Print_Form5::exportar_excel2(ui::IDataSet* query, const std::string& fileName) {
    try {
        XLS.Clear();
        XLS.AddSheet();
        XLS.AddSheet();
        report::TWorksheet& sheet = XLS.Sheet(0);
        sheet.Name = "Relatório";
        if (!query || !query->Active()) throw Exception("Consulta fechada");
        const int fields = query->FieldCount();
        for (int c = 0; c < fields; ++c) sheet.WriteText(c, 0, query->Fields(c)->DisplayLabel());
        int row = 1;
        for (query->First(); !query->Eof(); query->Next(), ++row) {
            for (int c = 0; c < fields; ++c) {
                ui::IField* f = query->Fields(c);
                if (f->IsNull()) continue;
                switch (f->Kind()) {
                case ui::TFieldKind::fkFloat:
                case ui::TFieldKind::fkCurrency: sheet.WriteNumber(c, row, f->Value().AsFloat()); break;
                case ui::TFieldKind::fkInteger: sheet.WriteInteger(c, row, f->Value().AsInt64()); break;
                case ui::TFieldKind::fkDate:
                case ui::TFieldKind::fkDateTime: sheet.WriteDateTime(c, row, f->Value().AsDateTime()); break;
                default: sheet.WriteText(c, row, f->DisplayText()); break;
                }
            }
        }
        XLS.SaveToFile(fileName);
        if (ui::Application->MessageBox("Exportação concluída! \nDeseja visualizar a planilha?",
                                        ".:: Processo Concluído ::.", ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
            AbrePlanilha(fileName);
    } catch (const rtl::EAbort&) {
        throw;  // the silent abort ends the action as always
    } catch (const std::exception&) {
        // Reported here, as the export's own message; the export never raises.
        ui::MessageDlg("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
                       ui::TMsgDlgType::mtInformation, ui::mbOK);
    }
}

void TF_Print_Form5::exportar_pdf(report::TReport& report, const std::string& fileName) {
    if (!ConfirmaSobrescrever(fileName)) return;
    report.DeviceType = report::dtPDFFile;
    report.TextFileName = fileName;
    report.ShowPrintDialog = false;
    if (report.Print()) ui::MessageDlg("Relatório exportado com sucesso", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TF_Print_Form5::exportar_relatorio(ui::IDataSet* query, report::TReport& report, int numeroColunas) {
    F_RelatorioExportar = ui::Create<TF_RelatorioExportar>(ui::Application);
    try {
        F_RelatorioExportar->Q_Registro = query;
        F_RelatorioExportar->ppRelatorio = &report;
        F_RelatorioExportar->NumeroTotalColunas = numeroColunas;
        F_RelatorioExportar->ShowModal();
    } catch (...) {
        F_RelatorioExportar->Free();
        F_RelatorioExportar = nullptr;
        throw;
    }
    F_RelatorioExportar->Free();
    F_RelatorioExportar = nullptr;
}

// Excel first (the running one, else a new one), then the office suite;
// neither exists on this platform, so the warning for a missing office
// program is shown.
void TF_Print_Form5::AbrePlanilha(const std::string&) {
    auto reach = [](const char* progId, report::TOleObject& object) {
        try {
            object = report::GetActiveOleObject(progId);
            return true;
        } catch (const report::EOleError&) {
            // not running: start one below
        }
        try {
            object = report::CreateOleObject(progId);
            return true;
        } catch (const report::EOleError&) {
            return false;
        }
    };
    if (reach("Excel.Application", ExcelApp)) return;
    if (reach("com.sun.star.ServiceManager", OpenOffice) && reach("com.sun.star.frame.Desktop", OpenDesktop)) return;
    ui::Application->MessageBox(
        "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes softwares estão instalado!",
        ".:: Advertência ::.", ui::MB_OK | ui::MB_ICONWARNING);
}
