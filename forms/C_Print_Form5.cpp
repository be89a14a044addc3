// TF_Print_Form5: form description, the capture of the descendant's
// buttons and their guarded calls, Enter handling, preview and the export
// services.
#include "forms/C_Print_Form5.h"

#include "forms/C_Base.h"
#include "forms/C_BaseGrid.h"

#include "forms/U_Preview.h"
#include "forms/U_RelatorioExportar.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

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
    AdicionaLegendasMensagens(*siLang_F_Print_Form5);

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
    return MessageDlg("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?",
                       ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbNo) == ui::mrYes;
}

// One writer for both exports: the display names in the first row, the
// rows below it, each column at least as wide as its name + 3 and widened
// to a value's length + 10 when that is longer. PorTexto: a value is a
// number when its text reads as one, else a date when it reads as one,
// else text; otherwise by the field's kind. Null fields stay empty.
void TF_Print_Form5::EscrevePlanilha(ui::IDataSet* query, int numeroColunas, bool PorTexto) {
    XLS.Clear();
    report::TWorksheet& sheet = XLS.AddSheet();
    // The workbook of the first export has its single worksheet under the
    // default name; the second's writer adds a sheet and names the first.
    if (!PorTexto) {
        XLS.AddSheet();
        sheet.Name = "Relatório";
    }
    if (!query || !query->Active()) throw Exception("Consulta fechada");
    int colunas = query->FieldCount();
    if (numeroColunas > 0 && numeroColunas < colunas) colunas = numeroColunas;
    auto alarga = [&](int c, double largura) {
        if (sheet.ColumnWidth(c) < largura) sheet.SetColumnWidth(c, largura);
    };
    for (int c = 0; c < colunas; ++c) {
        const std::string nome = query->Fields(c)->DisplayLabel();
        alarga(c, static_cast<double>(rtl::Length(nome)) + 3);
        sheet.WriteText(c, 0, nome);
    }
    int row = 1;
    for (query->First(); !query->Eof(); query->Next(), ++row) {
        for (int c = 0; c < colunas; ++c) {
            ui::IField* f = query->Fields(c);
            if (f->IsNull()) continue;
            const std::string texto = f->DisplayText();
            const double comprimento = static_cast<double>(rtl::Length(texto));
            if (sheet.ColumnWidth(c) < comprimento) sheet.SetColumnWidth(c, comprimento + 10);
            if (PorTexto) {
                double numero = 0;
                TDateTime data;
                if (TryStrToFloat(texto, numero))
                    sheet.WriteNumber(c, row, numero);
                else if (TryStrToDateTime(texto, data))
                    sheet.WriteDateTime(c, row, data);
                else
                    sheet.WriteText(c, row, texto);
                continue;
            }
            switch (f->Kind()) {
            case ui::TFieldKind::fkFloat:
            case ui::TFieldKind::fkCurrency: sheet.WriteNumber(c, row, f->Value().AsFloat()); break;
            case ui::TFieldKind::fkInteger: sheet.WriteInteger(c, row, f->Value().AsInt64()); break;
            case ui::TFieldKind::fkDate:
            case ui::TFieldKind::fkDateTime: sheet.WriteDateTime(c, row, f->Value().AsDateTime()); break;
            default: sheet.WriteText(c, row, texto); break;
            }
        }
    }
}

// Office automation does not exist here: the workbook is written directly.
// Failures pass on to the error dialog.
void TF_Print_Form5::exportar_excel(ui::IDataSet* query, const std::string& fileName, int numeroColunas) {
    if (!ConfirmaSobrescrever(fileName)) return;
    ComAmpulheta([&] { EscrevePlanilha(query, numeroColunas, true); }, ui::crSQLWait);
    XLS.SaveToFile(fileName);
    MessageDlg("Relatório exportado com sucesso", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TF_Print_Form5::exportar_excel2(ui::IDataSet* query, const std::string& fileName) {
    try {
        EscrevePlanilha(query, 0, false);
        XLS.SaveToFile(fileName);
        if (CaixaMensagem("Exportação concluída! \nDeseja visualizar a planilha?", ".:: Processo Concluído ::.",
                          ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
            AbrePlanilha(fileName);
    } catch (const rtl::EAbort&) {
        throw;  // the silent abort ends the action as always
    } catch (const std::exception&) {
        // Reported here, as the export's own message; the export never raises.
        MessageDlg("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.",
                    ui::TMsgDlgType::mtInformation, ui::mbOK);
    }
}

void TF_Print_Form5::exportar_pdf(report::TReport& report, const std::string& fileName) {
    if (!ConfirmaSobrescrever(fileName)) return;
    report.DeviceType = report::dtPDFFile;
    report.TextFileName = fileName;
    report.ShowPrintDialog = false;
    if (report.Print()) MessageDlg("Relatório exportado com sucesso", ui::TMsgDlgType::mtInformation, ui::mbOK);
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

// The desktop's opener shows the file in the program registered for
// spreadsheets; only when it cannot is the warning shown.
void TF_Print_Form5::AbrePlanilha(const std::string& fileName) {
    if (ui::ShellExecute("open", fileName)) return;
    CaixaMensagem(
        "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes softwares estão instalado!",
        ".:: Advertência ::.", ui::MB_OK | ui::MB_ICONWARNING);
}

ui::TModalResult TF_Print_Form5::MessageDlg(const std::string& Texto, ui::TMsgDlgType Tipo, ui::TMsgDlgButtons Botoes,
                                            int, ui::TMsgDlgBtnDefault Padrao) const {
    return siLang_F_Print_Form5->MessageDlg(Texto, Tipo, Botoes, Padrao);
}

int TF_Print_Form5::CaixaMensagem(const std::string& Texto, const std::string& Titulo, int Opcoes) {
    return siLang_F_Print_Form5->MessageBox(Texto, Titulo, Opcoes);
}
