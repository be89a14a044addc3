// TF_Print_Form5 and TF_RelatorioExportar: the guard against a second click
// on Visualiza/Imprime, the descendant's handlers captured at creation, the
// export services (spreadsheet, PDF, the export dialog) and the preview.
#include "common/U_Datamodule_Library.h"
#include "forms/C_Print_Form5.h"
#include "forms/NumEdit.h"
#include "forms/U_Preview.h"
#include "forms/U_RelatorioExportar.h"

#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"

#include "tests/forms/MemoryDataSet.h"
#include "tests/report/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ui;

namespace {

// A report screen as the module writes them: its own Visualiza handler,
// and Imprime bound to the same handler by its description.
class TF_RelatorioTeste : public TF_Print_Form5 {
public:
    explicit TF_RelatorioTeste(TComponent* owner) : TF_Print_Form5(owner) {
        SetDesignName("F_RelatorioTeste");
        B_Imprime->OnClick = UI_METHOD(B_VisualizaClick);
        Limite = new TNumEdit(this);
        Limite->SetName("Limite");
        Limite->SetParent(this);
        Limite->SetTabStop(true);
        Limite->SetMinValue(1);
        Limite->SetMaxValue(10);
        Limite->SetValue(5);
    }
    void B_VisualizaClick(TObject*) override {
        ++runs;
        if (onRun) onRun();
    }
    TNumEdit* Limite;
    int runs = 0;
    std::function<void()> onRun;
};

struct PrintFormTest : ::testing::Test {
    TScriptedInteraction script;
    reporttest::ScratchDir dir;
};

// A one-page report with a title.
struct SmallReport {
    report::TReport r;
    SmallReport() {
        r.Title = "Teste";
        r.AddBand(report::btTitle, 30).Add<report::TLabel>("t").Caption = "Relatório de Teste";
    }
};

}  // namespace

TEST_F(PrintFormTest, SecondClickWhileTheActionRunsDoesNothing) {
    auto form = MakeOwned<TF_RelatorioTeste>(nullptr);
    form->Show();
    // A click during the action (a long action processing messages).
    form->onRun = [&] {
        Person::Click(form->B_Visualiza);
        Person::Click(form->B_Imprime);
    };
    Person::Click(form->B_Visualiza);
    EXPECT_EQ(form->runs, 1);
    EXPECT_FALSE(form->BotaoClicado);
    // After the action the buttons work again; Imprime runs the same handler.
    form->onRun = nullptr;
    Person::Click(form->B_Imprime);
    Person::Click(form->B_Visualiza);
    EXPECT_EQ(form->runs, 3);
    // An action showing a modal window: clicking again after it closed works.
    auto other = MakeOwned<TF_Preview>(nullptr);
    for (int i = 0; i < 2; ++i) script.OnModal("F_Preview", [&](TForm& f) { f.SetModalResult(mrOk); });
    form->onRun = [&] { other->ShowModal(); };
    Person::Click(form->B_Visualiza);
    Person::Click(form->B_Visualiza);
    EXPECT_EQ(form->runs, 5);
    // A failing action releases the guard.
    form->onRun = [] { throw rtl::Exception("falhou"); };
    script.AnswerUnscriptedWithDefault(true);
    Person::Click(form->B_Visualiza);
    EXPECT_FALSE(form->BotaoClicado);
    form->onRun = nullptr;
    Person::Click(form->B_Visualiza);
    EXPECT_EQ(form->runs, 7);
}

TEST_F(PrintFormTest, PendingExitOfTheEditedControlRunsFirst) {
    auto form = MakeOwned<TF_RelatorioTeste>(nullptr);
    form->Show();
    Person::Type(form->Limite, "50");
    form->Limite->OnOutOfRange = [](TObject*) {};
    // Visualiza is a speed button: it takes no focus, the guard leaves the edit.
    Person::Click(form->B_Visualiza);
    EXPECT_EQ(form->runs, 0);
    EXPECT_EQ(form->ActiveControl(), form->Limite);
    Person::Type(form->Limite, "7");
    Person::Click(form->B_Visualiza);
    EXPECT_EQ(form->runs, 1);
}

TEST_F(PrintFormTest, SpreadsheetExportWritesHeaderAndTypedCells) {
    auto form = MakeOwned<TF_Print_Form5>(nullptr);
    memtest::TMemoryDataSet empty({{"CODIGO", TFieldKind::fkInteger, "Código"}, {"NOME", TFieldKind::fkString, "Nome"}});
    const std::string file = dir.Path("vazio.xlsx");
    script.Answer(mrNo, "Exportação concluída!");
    form->exportar_excel2(&empty, file);
    std::string sheet = reporttest::ZipMember(file, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("r=\"A1\""), std::string::npos);
    EXPECT_EQ(sheet.find("r=\"A2\""), std::string::npos) << sheet;
    EXPECT_NE(reporttest::ZipMember(file, "xl/workbook.xml").find("name=\"Relatório\""), std::string::npos);

    memtest::TMemoryDataSet rows({{"CODIGO", TFieldKind::fkInteger, "Código"},
                                  {"PRECO", TFieldKind::fkFloat, "Preço"},
                                  {"DATA", TFieldKind::fkDate, "Data"},
                                  {"NOME", TFieldKind::fkString, "Nome"}});
    rows.AddRow({7, 12.5, rtl::Variant::FromDateTime(45000), "Alcatra"});
    rows.AddRow({8, rtl::Null(), rtl::Variant::FromDateTime(45001), "Picanha"});
    const std::string full = dir.Path("dados.xlsx");
    // Yes asks the desktop's opener to show the file.
    script.Answer(mrYes, "Deseja visualizar a planilha?");
    form->exportar_excel2(&rows, full);
    ASSERT_EQ(script.ShellCalls().size(), 1u);
    EXPECT_EQ(script.ShellCalls()[0], "open " + full);
    sheet = reporttest::ZipMember(full, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<c r=\"A2\"><v>7</v></c>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"B2\"><v>12.5</v></c>"), std::string::npos);
    EXPECT_NE(sheet.find("<c r=\"C2\" s=\"1\"><v>45000</v></c>"), std::string::npos);
    EXPECT_EQ(sheet.find("r=\"B3\""), std::string::npos);  // a null stays empty
    const std::string strings = reporttest::ZipMember(full, "xl/sharedStrings.xml");
    for (const char* s : {"Código", "Preço", "Alcatra", "Picanha"}) EXPECT_NE(strings.find(s), std::string::npos) << s;
    EXPECT_EQ(script.Pending(), 0);

    // Only when the opener cannot show it does the warning appear.
    script.SetShellAnswer(false);
    script.Answer(mrYes, "Deseja visualizar a planilha?").Expect("Não foi possível iniciar o Microsoft Excel");
    form->exportar_excel2(&rows, full);
    EXPECT_EQ(script.Dialogs().back().Request.Caption, ".:: Advertência ::.");
    EXPECT_EQ(script.Pending(), 0);

    // A file that cannot be written: the export's own message, no exception.
    script.Expect("Erro ao Gerar Arquivo!");
    EXPECT_NO_THROW(form->exportar_excel2(&rows, dir.Path("falta/dados.xlsx")));
    EXPECT_EQ(script.Pending(), 0);
}

TEST_F(PrintFormTest, PdfExportAsksBeforeReplacingAFile) {
    auto form = MakeOwned<TF_Print_Form5>(nullptr);
    SmallReport rep;
    const std::string file = dir.Path("relatorio.pdf");
    reporttest::WriteFile(file, "antigo");
    script.Answer(mrNo, "Deseja sobrescrever o arquivo existente?");
    form->exportar_pdf(rep.r, file);
    EXPECT_EQ(reporttest::ReadFile(file), "antigo");
    script.Answer(mrYes, "O Arquivo informado já existe.").Expect("Relatório exportado com sucesso");
    form->exportar_pdf(rep.r, file);
    EXPECT_NE(reporttest::PdfText(file).find("Relatório de Teste"), std::string::npos);
    EXPECT_EQ(rep.r.DeviceType, report::dtPDFFile);
    EXPECT_EQ(script.Pending(), 0);
}

// The rows' texts decide the cells' types; the column count limits the
// columns; each column is as wide as its name + 3, or its longest value + 10.
TEST_F(PrintFormTest, ExcelExportWritesTheWorkbookTypedByTheValuesTexts) {
    auto form = MakeOwned<TF_Print_Form5>(nullptr);
    memtest::TMemoryDataSet rows({{"NOME", TFieldKind::fkString, "Nome"},
                                  {"PRECO", TFieldKind::fkString, "Preço"},
                                  {"DATA", TFieldKind::fkString, "Data"},
                                  {"OBS", TFieldKind::fkString, "Obs"}});
    rows.AddRow({"Alcatra", "12,5", "15/03/2023", "fora"});
    rows.AddRow({"Picanha nobre maturada", rtl::Null(), "-", "fora"});
    const std::string file = dir.Path("excel.xlsx");
    reporttest::WriteFile(file, "antigo");
    script.Answer(mrNo, "Deseja sobrescrever o arquivo existente?");
    form->exportar_excel(&rows, file, 3);
    EXPECT_EQ(reporttest::ReadFile(file), "antigo");

    script.Answer(mrYes, "Deseja sobrescrever").Expect("Relatório exportado com sucesso");
    form->exportar_excel(&rows, file, 3);
    EXPECT_EQ(script.Pending(), 0);
    // A workbook of a single worksheet.
    const std::string workbook = reporttest::ZipMember(file, "xl/workbook.xml");
    EXPECT_NE(workbook.find("<sheet "), std::string::npos) << workbook;
    EXPECT_EQ(workbook.find("<sheet ", workbook.find("<sheet ") + 1), std::string::npos) << workbook;
    const std::string sheet = reporttest::ZipMember(file, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<c r=\"A2\" t=\"s\">"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"B2\"><v>12.5</v></c>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"C2\" s=\"1\"><v>45000</v></c>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"C3\" t=\"s\">"), std::string::npos) << sheet;  // "-" is text
    EXPECT_EQ(sheet.find("r=\"B3\""), std::string::npos);                          // a null stays empty
    EXPECT_EQ(sheet.find("r=\"D1\""), std::string::npos);                          // three columns only
    const std::string strings = reporttest::ZipMember(file, "xl/sharedStrings.xml");
    for (const char* s : {"Nome", "Preço", "Data", "Alcatra", "Picanha nobre maturada"})
        EXPECT_NE(strings.find(s), std::string::npos) << s;
    EXPECT_EQ(strings.find("fora"), std::string::npos);
    // Widths: "Nome" + 3 widened to the 22 characters of the long name + 10;
    // "Preço" + 3 (its value is shorter); "Data" widened to 10 + 10.
    EXPECT_DOUBLE_EQ(form->XLS.Sheet(0).ColumnWidth(0), 32);
    EXPECT_DOUBLE_EQ(form->XLS.Sheet(0).ColumnWidth(1), 8);
    EXPECT_DOUBLE_EQ(form->XLS.Sheet(0).ColumnWidth(2), 20);
    EXPECT_NE(sheet.find("<col min=\"1\" max=\"1\" width=\"32"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<col min=\"3\" max=\"3\" width=\"20"), std::string::npos) << sheet;

    // A file that cannot be written passes on to the error dialog.
    EXPECT_THROW(form->exportar_excel(&rows, dir.Path("falta/excel.xlsx"), 0), report::EReportError);
}

// An English session: the form's message boxes carry English titles and
// button captions; a Portuguese one its own.
TEST_F(PrintFormTest, MessageBoxesCarryTheSessionLanguagesCaptions) {
    auto form = MakeOwned<TF_Print_Form5>(nullptr);
    SmallReport rep;
    const std::string file = dir.Path("idioma.pdf");
    reporttest::WriteFile(file, "antigo");
    form->siLang_F_Print_Form5->SetActiveLanguage(3);
    script.Answer(mrNo, "Deseja sobrescrever");
    form->exportar_pdf(rep.r, file);
    form->siLang_F_Print_Form5->SetActiveLanguage(1);
    script.Answer(mrNo, "Deseja sobrescrever");
    form->exportar_pdf(rep.r, file);
    ASSERT_EQ(script.Dialogs().size(), 2u);
    const TDialogRequest& en = script.Dialogs()[0].Request;
    EXPECT_EQ(en.Caption, "Warning");
    EXPECT_EQ(en.ButtonCaptions.at(mrYes), "&Yes");
    EXPECT_EQ(en.ButtonCaptions.at(mrNo), "&No");
    const TDialogRequest& pt = script.Dialogs()[1].Request;
    EXPECT_EQ(pt.Caption, "Aviso");
    EXPECT_EQ(pt.ButtonCaptions.at(mrYes), "&Sim");
    EXPECT_EQ(pt.ButtonCaptions.at(mrNo), "&Não");
}

TEST_F(PrintFormTest, ExportDialogWritesThePdfOrTheSpreadsheetItWasAskedFor) {
    auto form = MakeOwned<TF_Print_Form5>(nullptr);
    SmallReport rep;
    memtest::TMemoryDataSet rows({{"NOME", TFieldKind::fkString, "Nome"}});
    rows.AddRow({"Fraldinha"});
    const std::string base = dir.Path("relatorio");
    // PDF: the name gets ".pdf".
    script.OnModal("F_RelatorioExportar", [&](TForm& f) {
        auto& d = dynamic_cast<TF_RelatorioExportar&>(f);
        EXPECT_EQ(d.cxComboFormaExportar->Text(), "Excel");
        Person::Click(d.B_Localiza);  // no path yet
        EXPECT_EQ(d.ActiveControl(), d.caminho);
        Person::Type(d.caminho, base);
        Person::Select(d.cxComboFormaExportar, "PDF");
        Person::Click(d.B_Localiza);
        Person::Click(d.B_Sair);
    });
    script.Expect("Não foi informado o caminho").Expect("Relatório exportado com sucesso");
    form->exportar_relatorio(&rows, rep.r, 0);
    EXPECT_TRUE(std::filesystem::exists(base + ".pdf"));
    EXPECT_EQ(F_RelatorioExportar, nullptr);
    EXPECT_EQ(F_Print_Form5, nullptr);
    // Excel: the path as typed; the save dialog gives the file name.
    const std::string xlsx = dir.Path("planilha.xlsx");
    script.OnModal("F_RelatorioExportar", [&](TForm& f) {
        auto& d = dynamic_cast<TF_RelatorioExportar&>(f);
        Person::Click(d.b_arquivo);
        EXPECT_EQ(d.caminho->Text(), xlsx);
        Person::Click(d.B_Localiza);
        Person::Click(d.B_Sair);
    });
    script.ChooseFile(xlsx).Answer(mrNo, "Exportação concluída!");
    form->exportar_relatorio(&rows, rep.r, 0);
    EXPECT_NE(reporttest::ZipMember(xlsx, "xl/sharedStrings.xml").find("Fraldinha"), std::string::npos);
    EXPECT_EQ(script.FileRequests().back().DefaultExt, "xlsx");
    EXPECT_EQ(script.Pending(), 0);
}

TEST_F(PrintFormTest, PreviewShowsTheReportAndFreesTheViewer) {
    auto form = MakeOwned<TF_Print_Form5>(nullptr);
    SmallReport rep;
    int shown = 0;
    script.OnModal("F_Preview", [&](TForm& f) {
        auto& v = dynamic_cast<TF_Preview&>(f);
        EXPECT_EQ(v.ppViewer1->PageCount(), 1);
        EXPECT_EQ(v.AdrockComboBox1->Text(), "Largura da Página");
        ++shown;
        Person::Click(v.B_Sair);
    });
    form->Preview(form.get(), rep.r);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(F_Preview, nullptr);
}

TEST_F(PrintFormTest, TranslationsOfTheForm) {
    // The form's texts follow the shared data module's language dispatcher.
    auto dataModule = MakeOwned<TDataModule_Library>(nullptr);
    DataModule_Library = dataModule.get();
    TsiLangDispatcher& idiomas = *DataModule_Library->siLangDispatcher_Main;
    auto form = MakeOwned<TF_Print_Form5>(nullptr);
    idiomas.SetActiveLanguage(3);
    EXPECT_EQ(form->Caption(), "Report");
    EXPECT_EQ(form->B_Sair->Caption(), "E&xit");
    EXPECT_EQ(form->B_Visualiza->Hint(), "View the report on video");
    EXPECT_EQ(form->B_Exportar->Caption(), "E&xportar");
    idiomas.SetActiveLanguage(2);
    EXPECT_EQ(form->B_Visualiza->Caption(), "&Ver");
    // A report screen keeps its own caption; the base's buttons switch.
    auto screen = MakeOwned<TF_RelatorioTeste>(nullptr);
    screen->SetCaption("Relatório de Teste");
    EXPECT_EQ(screen->B_Imprime->Caption(), "&Imprime");
    idiomas.SetActiveLanguage(3);
    EXPECT_EQ(screen->Caption(), "Relatório de Teste");
    EXPECT_EQ(screen->B_Imprime->Caption(), "&Print");
    idiomas.SetActiveLanguage(1);
    EXPECT_EQ(form->Caption(), "Relatorio");
    EXPECT_EQ(screen->B_Sair->Caption(), "&Sair");
    DataModule_Library = nullptr;
}
