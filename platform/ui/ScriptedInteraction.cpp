// Scripted answers for tests, and the record of what was shown.
#include "platform/ui/ScriptedInteraction.h"

#include "platform/ui/Forms.h"

namespace ui {

namespace {

// An empty type text drops the leading word, so the message starts with "dialog" and not with a
// space.
std::string DialogText(const TDialogRequest& request) {
    std::string type = DialogTypeText(request.Type);
    return (type.empty() ? std::string() : type + " ") + "dialog \"" + request.Text + "\" (caption \"" +
           request.Caption + "\", buttons " + ButtonsText(request.Buttons) + ")";
}

}  // namespace

TScriptedInteraction::TScriptedInteraction() {
    // Read before the swap on the next line; afterwards Interaction() would give back this object.
    previous_ = &Application->Interaction();
    Application->SetInteraction(this);
}

TScriptedInteraction::~TScriptedInteraction() {
    // Restores only while this object is still the installed one, so an interaction installed
    // later stays in place. Application may already be gone when the destructor runs.
    if (Application && &Application->Interaction() == this)
        Application->SetInteraction(previous_ && previous_ != this ? previous_ : nullptr);
}

void TScriptedInteraction::Fail(const std::string& text) {
    // Recorded before the throw, so Failures() still holds the text when the exception is caught
    // on its way to the test.
    failures_.push_back(text);
    throw EInteractionFailure(text);
}

TScriptedInteraction& TScriptedInteraction::Answer(TModalResult answer, const std::string& textPart) {
    answers_.push_back({answer, textPart});
    return *this;
}
TScriptedInteraction& TScriptedInteraction::AnswerInput(const std::string& value) {
    // The flag tells a typed value (true) from a cancelled box (false); files_ uses the same
    // pairing.
    inputs_.push_back({true, value});
    return *this;
}
TScriptedInteraction& TScriptedInteraction::CancelInput() {
    inputs_.push_back({false, {}});
    return *this;
}
TScriptedInteraction& TScriptedInteraction::OnModal(const std::string& formNameOrClass,
                                                    std::function<void(TForm&)> steps) {
    modals_.push_back({formNameOrClass, std::move(steps)});
    return *this;
}
TScriptedInteraction& TScriptedInteraction::ChooseFile(const std::string& fileName) {
    files_.push_back({true, fileName});
    return *this;
}
TScriptedInteraction& TScriptedInteraction::CancelFile() {
    files_.push_back({false, {}});
    return *this;
}
TScriptedInteraction& TScriptedInteraction::ChoosePrinter(bool accept) {
    printers_.push_back(accept);
    return *this;
}

std::vector<std::string> TScriptedInteraction::DialogTexts() const {
    std::vector<std::string> texts;
    for (const auto& d : dialogs_) texts.push_back(d.Request.Text);
    return texts;
}

int TScriptedInteraction::Pending() const {
    // Counts the script queues, not the records of what was shown. A test can expect 0 at its end
    // to prove that its whole script was used.
    return static_cast<int>(answers_.size() + inputs_.size() + modals_.size() + files_.size() + printers_.size());
}

// Empties both the script and the records. The lenient setting, the shell answer, the clipboard
// text and the installation in Application stay as they are.
void TScriptedInteraction::Clear() {
    answers_.clear();
    inputs_.clear();
    modals_.clear();
    files_.clear();
    printers_.clear();
    dialogs_.clear();
    modalShows_.clear();
    fileRequests_.clear();
    shellCalls_.clear();
    failures_.clear();
    beeps_ = 0;
}

TModalResult TScriptedInteraction::ShowDialog(const TDialogRequest& request) {
    // With nothing queued, Fail throws, so front() below does not run on an empty queue; in
    // lenient mode the default button is recorded and returned instead.
    if (answers_.empty()) {
        if (lenient_) {
            dialogs_.push_back({request, request.DefaultButton});
            return request.DefaultButton;
        }
        Fail("Unexpected " + DialogText(request));
    }
    TAnswer answer = answers_.front();
    // Taken off the queue before the text is compared, so a mismatch uses up the answer too. The
    // dialog then appears in Failures() and not in Dialogs().
    answers_.pop_front();
    if (!answer.TextPart.empty() && request.Text.find(answer.TextPart) == std::string::npos)
        Fail("Expected a dialog containing \"" + answer.TextPart + "\", got " + DialogText(request));
    dialogs_.push_back({request, answer.Result});
    return answer.Result;
}

bool TScriptedInteraction::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    if (inputs_.empty()) Fail("Unexpected input box \"" + prompt + "\" (caption \"" + caption + "\")");
    auto input = inputs_.front();
    inputs_.pop_front();
    // A cancelled box leaves the caller's value untouched.
    if (input.first) value = input.second;
    return input.first;
}

void TScriptedInteraction::RunModal(TForm& form) {
    std::string label = form.Name().empty() ? form.ClassName() : form.Name();
    // Takes the first entry that matches by name or class name and passes over the others. Scripts
    // for different forms may therefore be used out of order, those for the same form in the order
    // queued.
    for (auto it = modals_.begin(); it != modals_.end(); ++it) {
        if (it->Form != form.Name() && it->Form != form.ClassName()) continue;
        // Steps are moved out and the entry erased before they run, because they may show another
        // modal form or queue more entries, and either would invalidate the iterator.
        auto steps = std::move(it->Steps);
        modals_.erase(it);
        // Recorded before the steps run, so a form opened by them comes after this one in
        // ModalShows().
        modalShows_.push_back(label);
        steps(form);
        if (form.ModalResult() == mrNone && !form.ModalDone())
            Fail("The script left the modal form " + label + " (\"" + form.Caption() + "\") open");
        return;
    }
    Fail("Unexpected modal form " + label + " (\"" + form.Caption() + "\")");
}

bool TScriptedInteraction::ChooseFile(TFileRequest& request) {
    // Copied before an answer is applied: the record holds the file name the program proposed, not
    // the chosen one, and an unexpected request is recorded as well.
    fileRequests_.push_back(request);
    if (files_.empty())
        Fail(std::string("Unexpected ") + (request.Save ? "save" : "open") + " dialog \"" + request.Title +
             "\" (filter \"" + request.Filter + "\")");
    auto file = files_.front();
    files_.pop_front();
    if (file.first) request.FileName = file.second;
    return file.first;
}

bool TScriptedInteraction::ChoosePrinter(TPrintRequest& request) {
    if (printers_.empty()) Fail(request.Setup ? "Unexpected printer set-up dialog" : "Unexpected print dialog");
    bool accept = printers_.front();
    printers_.pop_front();
    return accept;
}

bool TScriptedInteraction::ShellExecute(const std::string& operation, const std::string& file,
                                        const std::string& parameters, const std::string&) {
    // One string per call, for example "open report.txt" without parameters and "open report.txt
    // /p" with them. The directory is not recorded.
    shellCalls_.push_back(operation + " " + file + (parameters.empty() ? "" : " " + parameters));
    return shellAnswer_;
}

}  // namespace ui
