// Message dialogs, input boxes and the file, print and printer set-up
// dialogs. Every one of them asks the application's Interaction, so a
// front end shows a window and a test answers from its script.
#pragma once

#include <string>

#include "platform/rtl/Strings.h"
#include "platform/ui/Component.h"
#include "platform/ui/Interaction.h"

namespace ui {

// Returns the button chosen (mrYes, mrNo, mrOk, mrCancel ...).
TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
// As MessageDlg with the default button given.
TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                        TMsgDlgBtnDefault defaultButton);
// The request MessageDlg hands to the Interaction (caption by type,
// buttons, default button), for callers that change its texts first.
TDialogRequest MessageDlgRequest(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
                                 TMsgDlgBtnDefault defaultButton = TMsgDlgBtnDefault::First);
// "Yes", "No", "OK", "Cancel" ... of a modal result ("" for none).
const char* ButtonName(TModalResult result);
void ShowMessage(const std::string& message);
// The typed text, or the default when cancelled.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
void Beep();

// Plain-text clipboard.
class TClipboard {
public:
    std::string AsText() const;
    void SetAsText(const std::string& text);
    void Clear() { SetAsText(""); }
    bool HasText() const { return !AsText().empty(); }
};
TClipboard* Clipboard();

// Opens a document or address with the desktop's program; false when
// nothing could open it.
bool ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters = {},
                  const std::string& directory = {});

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);
    // True when the person chose a file (FileName holds it).
    virtual bool Execute();
    std::string Filter;
    int FilterIndex = 1;
    std::string DefaultExt;
    std::string FileName;
    std::string InitialDir;
    std::string Title;
    bool OverwritePrompt = false;

protected:
    bool save_ = false;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner);
};

class TPrintDialog : public TComponent {
public:
    explicit TPrintDialog(TComponent* AOwner);
    bool Execute();
    int Copies = 1;
    bool PageRange = false;
    int FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
    std::string PrinterName;
};

class TPrinterSetupDialog : public TComponent {
public:
    explicit TPrinterSetupDialog(TComponent* AOwner);
    bool Execute();
    std::string PrinterName;
};

}  // namespace ui
