// Dialog functions and components: requests handed to the Interaction.
#include "platform/ui/Dialogs.h"

#include "platform/ui/Forms.h"

namespace ui {

namespace {

// Each dialog is described by a request or plain arguments, handed to Application->Interaction(),
// and answered by what that call returns or writes back; Application must therefore exist first.
// This table ties button bits to modal results and texts, and its order matters: it sets the order
// of names in ButtonsText and which button becomes the fallback default. MessageDlg takes its
// request from MessageDlgRequest, while ShowMessage fills in its own. The file and printer
// components copy their properties into a request and copy answers back only on success, so a
// cancelled dialog leaves them unchanged.
const struct {
    TMsgDlgButtons Button;
    // mbHelp carries mrNone, which the lookups treat as no result: Help is not chosen as the
    // default, and ButtonName(mrNone) gives an empty text.
    TModalResult Result;
    const char* Text;
} kButtons[] = {{mbYes, mrYes, "Yes"},         {mbNo, mrNo, "No"},         {mbOK, mrOk, "OK"},
                {mbCancel, mrCancel, "Cancel"}, {mbAbort, mrAbort, "Abort"}, {mbRetry, mrRetry, "Retry"},
                {mbIgnore, mrIgnore, "Ignore"}, {mbAll, mrAll, "All"},       {mbNoToAll, mrNoToAll, "No to All"},
                {mbYesToAll, mrYesToAll, "Yes to All"}, {mbHelp, mrNone, "Help"}, {mbClose, mrClose, "Close"}};

std::string DefaultCaption(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning: return "Warning";
    case TMsgDlgType::mtError: return "Error";
    case TMsgDlgType::mtInformation: return "Information";
    case TMsgDlgType::mtConfirmation: return "Confirm";
    // Types without a caption of their own, such as mtCustom, show the application's title.
    default: return Application->Title();
    }
}

}  // namespace

std::string ButtonsText(TMsgDlgButtons buttons) {
    std::string text;
    // Names come out in table order however the bits were combined: mbCancel | mbNo | mbYes gives
    // "Yes/No/Cancel".
    for (const auto& b : kButtons)
        if (buttons & b.Button) text += (text.empty() ? "" : "/") + std::string(b.Text);
    return text;
}

// Unlike DefaultCaption, this spells out "Confirmation" and gives an empty text, not the
// application's title, for other types.
std::string DialogTypeText(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning: return "Warning";
    case TMsgDlgType::mtError: return "Error";
    case TMsgDlgType::mtInformation: return "Information";
    case TMsgDlgType::mtConfirmation: return "Confirmation";
    default: return "";
    }
}

TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
    return MessageDlg(message, type, buttons, helpContext, TMsgDlgBtnDefault::First);
}

TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int,
                        TMsgDlgBtnDefault defaultButton) {
    return Application->Interaction().ShowDialog(MessageDlgRequest(message, type, buttons, defaultButton));
}

TDialogRequest MessageDlgRequest(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
                                 TMsgDlgBtnDefault defaultButton) {
    TDialogRequest request;
    request.Kind = TDialogKind::MessageDlg;
    request.Caption = DefaultCaption(type);
    request.Text = message;
    request.Type = type;
    // An empty set becomes OK, which is why the steps below test request.Buttons and not the
    // parameter.
    request.Buttons = buttons ? buttons : mbOK;
    request.DefaultButton = mrNone;
    if (defaultButton != TMsgDlgBtnDefault::First) {
        // The enumerator's number is the index into this array, so the entries must keep the
        // enum's order and a new enumerator needs its own slot.
        static const TMsgDlgButtons order[] = {0, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry,
                                              mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbClose};
        TMsgDlgButtons wanted = order[static_cast<int>(defaultButton)];
        for (const auto& b : kButtons)
            if (b.Button == wanted && (request.Buttons & wanted)) request.DefaultButton = b.Result;
    }
    // Reached with mrNone when no default was asked for or the wanted button is not offered. The
    // first offered button with a result then wins: mbNo | mbCancel with Yes wanted gives mrNo. A
    // set of only mbHelp keeps mrNone.
    if (request.DefaultButton == mrNone)
        for (const auto& b : kButtons)
            if ((request.Buttons & b.Button) && b.Result != mrNone) {
                request.DefaultButton = b.Result;
                break;
            }
    return request;
}

const char* ButtonName(TModalResult result) {
    for (const auto& b : kButtons)
        if (b.Result == result && b.Result != mrNone) return b.Text;
    return "";
}

void ShowMessage(const std::string& message) {
    TDialogRequest request;
    request.Kind = TDialogKind::ShowMessage;
    request.Caption = Application->Title();
    request.Text = message;
    request.Type = TMsgDlgType::mtCustom;
    request.Buttons = mbOK;
    request.DefaultButton = mrOk;
    Application->Interaction().ShowDialog(request);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
    std::string value = defaultValue;
    // Returns the untouched default and not value, which the call could have written to before
    // reporting a cancel.
    if (!InputQuery(caption, prompt, value)) return defaultValue;
    return value;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    return Application->Interaction().InputQuery(caption, prompt, value);
}

void Beep() { Application->Interaction().Beep(); }

std::string TClipboard::AsText() const { return Application->Interaction().ClipboardText(); }
void TClipboard::SetAsText(const std::string& text) { Application->Interaction().SetClipboardText(text); }

TClipboard* Clipboard() {
    // Built on the first call and shared by all callers, who must not delete the returned pointer.
    static TClipboard clipboard;
    return &clipboard;
}

bool ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters,
                  const std::string& directory) {
    return Application->Interaction().ShellExecute(operation, file, parameters, directory);
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TOpenDialog::Execute() {
    // The request works both ways: ChooseFile receives it filled with the properties and leaves
    // the chosen name and filter index in it.
    TFileRequest request;
    request.Save = save_;
    request.Title = Title;
    request.Filter = Filter;
    request.FilterIndex = FilterIndex;
    request.DefaultExt = DefaultExt;
    request.InitialDir = InitialDir;
    request.FileName = FileName;
    request.OverwritePrompt = OverwritePrompt;
    if (!Application->Interaction().ChooseFile(request)) return false;
    FileName = request.FileName;
    // A name typed without extension gets the default one.
    if (!DefaultExt.empty() && !FileName.empty()) {
        auto slash = FileName.find_last_of("/\\");
        auto dot = FileName.rfind('.');
        // A dot before the last slash belongs to a folder, not to an extension. With DefaultExt
        // "txt", "/docs.old/report" has its dot at 5 and its slash at 9, so it becomes
        // "/docs.old/report.txt"; "report.csv" stays as it is. A leading dot in DefaultExt is
        // dropped, so ".txt" gives the same name.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            FileName += "." + (DefaultExt[0] == '.' ? DefaultExt.substr(1) : DefaultExt);
    }
    FilterIndex = request.FilterIndex;
    return true;
}

// save_ is the only difference from the open dialog; the inherited Execute passes it on as
// request.Save.
TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) { save_ = true; }

TPrintDialog::TPrintDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TPrintDialog::Execute() {
    TPrintRequest request;
    request.Setup = false;
    request.PrinterName = PrinterName;
    request.Copies = Copies;
    request.PageRange = PageRange;
    request.FromPage = FromPage;
    request.ToPage = ToPage;
    // MinPage and MaxPage only go out with the request; unlike the other values they are not read
    // back after the choice.
    request.MinPage = MinPage;
    request.MaxPage = MaxPage;
    if (!Application->Interaction().ChoosePrinter(request)) return false;
    PrinterName = request.PrinterName;
    Copies = request.Copies;
    PageRange = request.PageRange;
    FromPage = request.FromPage;
    ToPage = request.ToPage;
    return true;
}

TPrinterSetupDialog::TPrinterSetupDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TPrinterSetupDialog::Execute() {
    TPrintRequest request;
    // Setup is what tells this request from TPrintDialog's, as both go to ChoosePrinter. Only the
    // printer name is exchanged here; copies and pages are left at the request's own defaults.
    request.Setup = true;
    request.PrinterName = PrinterName;
    if (!Application->Interaction().ChoosePrinter(request)) return false;
    PrinterName = request.PrinterName;
    return true;
}

}  // namespace ui
