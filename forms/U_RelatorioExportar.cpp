// TF_RelatorioExportar: form description, then the handlers of the dialog.
#include "forms/U_RelatorioExportar.h"

#include "forms/C_Print_Form5.h"

using namespace ui;

// Runs a small dialog that saves a query as an Excel file or a report as a PDF. The caller sets
// Q_Registro or ppRelatorio, the user picks a path and a format, and the save button passes them
// to the print form held in F_Print_Form5. That form is created in FormCreate and freed in
// FormDestroy, so exports work only between the two.
TF_RelatorioExportar* F_RelatorioExportar = nullptr;

// The base form's buttons are reused: B_Localiza becomes the save button, and the detail and print
// buttons are hidden.
TF_RelatorioExportar::TF_RelatorioExportar(TComponent* AOwner) : TF_Consult_Form5(AOwner) {
    SetDesignName("F_RelatorioExportar");
    SetCaption("Exportar");
    SetBounds(0, 0, 420, 150);
    B_Localiza->SetCaption("&Salvar");
    B_Localiza->SetHint("Salvar");
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);

    Label1 = new TLabel(this);
    Label1->SetName("Label1");
    Label1->SetParent(this);
    Label1->SetBounds(8, 52, 60, 13);
    Label1->SetCaption("Caminho");
    caminho = new TEdit(this);
    caminho->SetName("caminho");
    caminho->SetParent(this);
    caminho->SetBounds(8, 68, 370, 21);
    caminho->SetTabStop(true);
    caminho->SetText("");
    b_arquivo = new TSpeedButton(this);
    b_arquivo->SetName("b_arquivo");
    b_arquivo->SetParent(this);
    b_arquivo->SetBounds(382, 67, 23, 22);
    b_arquivo->SetFlat(true);
    b_arquivo->OnClick = UI_METHOD(b_arquivoClick);
    Label2 = new TLabel(this);
    Label2->SetName("Label2");
    Label2->SetParent(this);
    Label2->SetBounds(8, 94, 60, 13);
    Label2->SetCaption("Formato");
    cxComboFormaExportar = new TcxComboBox(this);
    cxComboFormaExportar->SetName("cxComboFormaExportar");
    cxComboFormaExportar->SetParent(this);
    cxComboFormaExportar->SetBounds(8, 110, 120, 21);
    // With a fixed list the user cannot type a format. The item texts also act as keys in FormShow
    // and B_LocalizaClick, so a changed caption must be changed there too.
    cxComboFormaExportar->Properties().SetDropDownListStyle(TcxDropDownListStyle::lsFixedList);
    cxComboFormaExportar->SetTabStop(true);
    cxComboFormaExportar->Items().Add("Excel");
    cxComboFormaExportar->Items().Add("PDF");

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->DefaultExt = "xlsx";
}

void TF_RelatorioExportar::FormCreate(TObject* Sender) {
    // The print form is owned by Application, not by this dialog, so FormDestroy has to free it.
    TF_Consult_Form5::FormCreate(Sender);
    // A hidden print form lends its export services.
    F_Print_Form5 = Create<TF_Print_Form5>(Application);
}

void TF_RelatorioExportar::FormDestroy(TObject* Sender) {
    TF_Consult_Form5::FormDestroy(Sender);
    if (F_Print_Form5) F_Print_Form5->Free();
    // Clearing the global keeps later code from using the freed form.
    F_Print_Form5 = nullptr;
}

void TF_RelatorioExportar::FormShow(TObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    // The item is looked up by its text, so the default survives a reordering of the list. Each
    // showing goes back to Excel.
    cxComboFormaExportar->SetItemIndex(cxComboFormaExportar->Items().IndexOf("Excel"));
}

void TF_RelatorioExportar::b_arquivoClick(TObject*) {
    // Cancelling the file dialog leaves the path already typed as it was.
    if (SaveDialog1->Execute()) caminho->SetText(SaveDialog1->FileName);
}

// An empty path stops the export with a message and puts the focus back on the field; the dialog's
// input stays as it is.
void TF_RelatorioExportar::B_LocalizaClick(TObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->Text().empty()) {
        MessageDlg("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!",
                   TMsgDlgType::mtInformation, mbOK);
        caminho->SetFocus();
        return;
    }
    if (cxComboFormaExportar->Text() == "PDF") {
        // The extension is added to the path as given: "vendas" becomes "vendas.pdf". Without a
        // report nothing is exported.
        if (ppRelatorio) F_Print_Form5->exportar_pdf(*ppRelatorio, caminho->Text() + ".pdf");
    } else if (cxComboFormaExportar->Text() == "Excel") {
        // The query and path are passed on unchanged, a null Q_Registro included.
        F_Print_Form5->exportar_excel2(Q_Registro, caminho->Text());
    }
}
