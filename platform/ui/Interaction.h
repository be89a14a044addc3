// The one service through which the model reaches a person: message boxes,
// modal shows, file and printer choices, the clipboard, the shell and the
// bell. A desktop front end answers with real windows; tests install a
// TScriptedInteraction; without either, THeadlessInteraction answers as a
// person who is not there would (default buttons, cancelled choices).
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "platform/ui/Types.h"

namespace ui {

class TForm;

// Raised by an interaction that cannot answer (a test script meeting a
// dialog it did not expect). Not an rtl::Exception: the application's
// handler lets it pass, so it ends the test with its text.
class EInteractionFailure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Message-dialog buttons: a set of these bits.
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16,
                         mbRetry = 32, mbIgnore = 64, mbAll = 128, mbNoToAll = 256,
                         mbYesToAll = 512, mbHelp = 1024, mbClose = 2048;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel,
                         mbOKCancel = mbOK | mbCancel,
                         mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// The default button of a message dialog (the first button when none).
enum class TMsgDlgBtnDefault { First, Yes, No, OK, Cancel, Abort, Retry, Ignore, All, NoToAll, YesToAll, Close };

enum class TDialogKind { MessageDlg, MessageBox, ShowMessage, ShowException };

struct TDialogRequest {
    TDialogKind Kind = TDialogKind::MessageDlg;
    std::string Caption;
    std::string Text;
    TMsgDlgType Type = TMsgDlgType::mtCustom;   // the icon
    TMsgDlgButtons Buttons = mbOK;
    TModalResult DefaultButton = mrOk;
    // Captions of the buttons in the session's language, by the result each
    // gives; a button not named keeps the front end's own caption.
    std::map<TModalResult, std::string> ButtonCaptions;
};

// An open or save dialog: the answer fills FileName (and FilterIndex).
struct TFileRequest {
    bool Save = false;
    std::string Title;
    std::string Filter;        // "Texto|*.txt|Todos|*.*"
    int FilterIndex = 1;
    std::string DefaultExt;
    std::string InitialDir;
    std::string FileName;
    bool OverwritePrompt = false;
};

// A print dialog or printer set-up: the answer may change the fields.
struct TPrintRequest {
    bool Setup = false;
    std::string PrinterName;
    int Copies = 1;
    bool PageRange = false;
    int FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
};

// "Yes/No/Cancel", "OK" ...; "Warning", "Error", "Information",
// "Confirmation", "" for a custom dialog.
std::string ButtonsText(TMsgDlgButtons buttons);
std::string DialogTypeText(TMsgDlgType type);

class TInteraction {
public:
    virtual ~TInteraction() = default;
    // A message box of any kind; returns the button chosen.
    virtual TModalResult ShowDialog(const TDialogRequest& request) = 0;
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    // Lets the person work with a form being shown modally; returns when
    // the form's ModalResult is set or when no more can happen.
    virtual void RunModal(TForm& form) = 0;
    virtual bool ChooseFile(TFileRequest& request) = 0;
    virtual bool ChoosePrinter(TPrintRequest& request) = 0;
    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual bool ShellExecute(const std::string& operation, const std::string& file,
                              const std::string& parameters, const std::string& directory) = 0;
    virtual void Beep() = 0;
    // Lets a front end paint and handle its own events (ProcessMessages).
    virtual void ProcessEvents() {}
};

class THeadlessInteraction : public TInteraction {
public:
    TModalResult ShowDialog(const TDialogRequest& request) override;
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    void RunModal(TForm& form) override;
    bool ChooseFile(TFileRequest&) override { return false; }
    bool ChoosePrinter(TPrintRequest&) override { return false; }
    std::string ClipboardText() override { return clipboard_; }
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    bool ShellExecute(const std::string&, const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    void Beep() override {}

private:
    std::string clipboard_;
};

}  // namespace ui
