// The interaction tests install: it records every dialog shown (kind,
// caption, text, icon, buttons, answer) and answers from a script of
// queued answers; callbacks run when a given form is shown modally, so a
// test can fill the form and click OK. A dialog, modal show, file or
// printer choice the script did not expect ends the test with its text.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Interaction.h"

namespace ui {

class TScriptedInteraction : public TInteraction {
public:
    struct TShownDialog {
        TDialogRequest Request;
        TModalResult Answer;
    };

    // Installs itself as Application's interaction; the destructor puts
    // back the one that was there.
    TScriptedInteraction();
    ~TScriptedInteraction() override;

    // The next dialog gets this answer; with textPart, its text must
    // contain textPart.
    TScriptedInteraction& Answer(TModalResult answer, const std::string& textPart = {});
    // Shorthand: the next dialog must contain textPart and is answered OK.
    TScriptedInteraction& Expect(const std::string& textPart) { return Answer(mrOk, textPart); }
    TScriptedInteraction& AnswerInput(const std::string& value);
    TScriptedInteraction& CancelInput();
    // Runs steps the next time a form of that Name or class name is shown
    // modally; the steps must close it (set its modal result).
    TScriptedInteraction& OnModal(const std::string& formNameOrClass, std::function<void(TForm&)> steps);
    TScriptedInteraction& ChooseFile(const std::string& fileName);
    TScriptedInteraction& CancelFile();
    TScriptedInteraction& ChoosePrinter(bool accept = true);
    // Lets a dialog that is not scripted be answered with its default
    // button instead of failing (for tests that only look at the record).
    void AnswerUnscriptedWithDefault(bool value) { lenient_ = value; }

    const std::vector<TShownDialog>& Dialogs() const { return dialogs_; }
    // The texts of the dialogs shown, in order.
    std::vector<std::string> DialogTexts() const;
    const std::vector<std::string>& ModalShows() const { return modalShows_; }
    const std::vector<TFileRequest>& FileRequests() const { return fileRequests_; }
    const std::vector<std::string>& ShellCalls() const { return shellCalls_; }
    // What ShellExecute answers (true at start: the desktop opened it).
    void SetShellAnswer(bool opened) { shellAnswer_ = opened; }
    int Beeps() const { return beeps_; }
    const std::vector<std::string>& Failures() const { return failures_; }
    // Answers and callbacks queued but not used yet.
    int Pending() const;
    void Clear();

    TModalResult ShowDialog(const TDialogRequest& request) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    void RunModal(TForm& form) override;
    bool ChooseFile(TFileRequest& request) override;
    bool ChoosePrinter(TPrintRequest& request) override;
    std::string ClipboardText() override { return clipboard_; }
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    bool ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters,
                      const std::string& directory) override;
    void Beep() override { ++beeps_; }

private:
    [[noreturn]] void Fail(const std::string& text);
    struct TAnswer {
        TModalResult Result;
        std::string TextPart;
    };
    struct TModalStep {
        std::string Form;
        std::function<void(TForm&)> Steps;
    };
    TInteraction* previous_ = nullptr;
    bool shellAnswer_ = true;
    std::deque<TAnswer> answers_;
    std::deque<std::pair<bool, std::string>> inputs_;
    std::deque<TModalStep> modals_;
    std::deque<std::pair<bool, std::string>> files_;
    std::deque<bool> printers_;
    std::vector<TShownDialog> dialogs_;
    std::vector<std::string> modalShows_;
    std::vector<TFileRequest> fileRequests_;
    std::vector<std::string> shellCalls_;
    std::vector<std::string> failures_;
    std::string clipboard_;
    int beeps_ = 0;
    bool lenient_ = false;
};

}  // namespace ui
