// The walk-script runner (see Walk.h).
#include "host/Walk.h"
#include "host/WalkServer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/Connection.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/net/Shell.h"
#include "platform/report/Devices.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "platform/ui/cxGrid.h"

namespace zepra {

using namespace ui;

namespace {

// The words of a line: bare words and quoted texts ("\n" and "\"" inside).
std::vector<std::string> Words(const std::string& line, bool& ok) {
    // The words read so far come back even when ok turns false, which happens when a quoted text
    // reaches the end of the line still open, so the caller tests ok before using them. The line:
    // type F.Name "a b" gives three words: type, F.Name and a b.
    std::vector<std::string> words;
    ok = true;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        // A quote opens a quoted text only as the first character of a word; inside a bare word it
        // is an ordinary character. An empty pair of quotes still gives a word, an empty one,
        // which lets a script type or expect an empty text.
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // The backslash takes the next character with it, so an escaped quote does not end
                // the text. Characters other than n and t stand for themselves, and a doubled
                // backslash gives one.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    w += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    w += c;
                }
            }
            if (!closed) ok = false;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
        }
        words.push_back(w);
    }
    return words;
}

// An empty text gives no parts at all, and nothing is added after a separator at the very end:
// "a.b." gives a and b, while "a..b" gives a, an empty part and b. Callers that use the first or
// last part test for an empty list first.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::stringstream s(text);
    std::string p;
    while (std::getline(s, p, sep)) parts.push_back(p);
    return parts;
}

const char* AnswerText(TModalResult r) {
    switch (r) {
    case mrOk: return "ok";
    case mrYes: return "yes";
    case mrNo: return "no";
    case mrCancel: return "cancel";
    case mrAbort: return "abort";
    case mrRetry: return "retry";
    case mrIgnore: return "ignore";
    default: return "none";
    }
}

// A key name: F1..F12, Enter, Esc, Ins, Del, Tab, Up, Down, Home, End,
// letters and digits, with Ctrl+, Shift+ and Alt+ in front.
bool ParseKey(const std::string& text, Word& key, TShiftState& shift) {
    // key is written only on success, but shift may hold some modifiers after a refusal.
    // "Ctrl+Shift+F5" splits into three parts: the first two set their bits in shift, the last one
    // names the key.
    shift = 0;
    auto parts = Split(text, '+');
    if (parts.empty()) return false;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "Ctrl") shift |= ssCtrl;
        else if (parts[i] == "Shift") shift |= ssShift;
        else if (parts[i] == "Alt") shift |= ssAlt;
        else return false;
    }
    const std::string& k = parts.back();
    static const std::pair<const char*, Word> named[] = {
        {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE}, {"Ins", VK_INSERT}, {"Del", VK_DELETE}, {"Tab", VK_TAB},
        {"Up", VK_UP},        {"Down", VK_DOWN},  {"Home", VK_HOME},  {"End", VK_END},    {"Backspace", VK_BACK},
    };
    // The names are compared as written, case included: "Enter" is a key, "enter" is not.
    for (auto [n, v] : named)
        if (k == n) {
            key = v;
            return true;
        }
    // At least two characters are asked for, so that a plain "F" falls through to the letters
    // below. The codes of F1 to F12 follow one another: "F5" gives VK_F1 + 4.
    if (k.size() >= 2 && k[0] == 'F' && std::isdigit(static_cast<unsigned char>(k[1]))) {
        int n = std::stoi(k.substr(1));
        if (n < 1 || n > 12) return false;
        key = static_cast<Word>(VK_F1 + n - 1);
        return true;
    }
    // The key code of a letter is its capital, so "s" and "S" name the same key. A capital does
    // not add Shift; the script has to write Shift+ for that.
    if (k.size() == 1 && std::isalnum(static_cast<unsigned char>(k[0]))) {
        key = static_cast<Word>(std::toupper(static_cast<unsigned char>(k[0])));
        return true;
    }
    return false;
}

// The header and the rows go through the same list of visible columns, so a hidden column is
// missing from both and the texts stay under their captions.
std::string ViewTsv(TcxCustomGridTableView& view) {
    std::string out;
    auto columns = view.VisibleColumnList();
    for (size_t c = 0; c < columns.size(); ++c) out += (c ? "\t" : "") + columns[c]->Caption();
    out += "\n";
    for (int r = 0; r < view.DataController().RowCount(); ++r) {
        for (size_t c = 0; c < columns.size(); ++c) out += (c ? "\t" : "") + columns[c]->DisplayText(r);
        out += "\n";
    }
    return out;
}

std::string DataSetTsv(db::TDataSet& data) {
    std::string out;
    if (!data.Active()) return "(closed)\n";
    for (int i = 0; i < data.FieldCount(); ++i) out += (i ? "\t" : "") + data.Fields(i)->FieldName();
    out += "\n";
    // The rows are read by moving the dataset's own cursor, the one the screens work with, so its
    // place is marked first; otherwise a print line would change the current record for the lines
    // after it.
    db::TBookmark mark = data.GetBookmark();
    for (data.First(); !data.Eof(); data.Next()) {
        for (int i = 0; i < data.FieldCount(); ++i) out += (i ? "\t" : "") + data.Fields(i)->DisplayText();
        out += "\n";
    }
    // When the mark does not hold, the cursor stays at the end, where the loop left it.
    if (data.BookmarkValid(mark)) data.GotoBookmark(mark);
    return out;
}

// A tree's nodes, one a line, two blanks of indent per level.
std::string TreeText(TTreeList& tree) {
    std::string out;
    // Whether a node is expanded is not asked: each one in Items is written, also those below a
    // closed parent.
    for (int i = 0; i < tree.Items().Count(); ++i) {
        TTreeNode* node = tree.Items()[i];
        out += std::string(static_cast<size_t>(node->Level()) * 2, ' ') + node->Text() + "\n";
    }
    return out;
}

// The node whose texts (the whole text or its first column) follow the
// path "A > B > C" from the top; nullptr when there is none.
TTreeNode* NodeByPath(TTreeList& tree, const std::string& path) {
    std::vector<std::string> steps;
    size_t start = 0;
    for (;;) {
        // The separator is the sign with a blank on both sides, three characters in all, so a ">"
        // without blanks stays part of a node's text.
        size_t sep = path.find(" > ", start);
        steps.push_back(path.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) break;
        start = sep + 3;
    }
    // The columns of a node's text are separated by semicolons: "Steel;12;kg" is matched by
    // "Steel" or by the whole text. Without a semicolon both comparisons are the same.
    auto matches = [](TTreeNode* node, const std::string& text) {
        return node->Text() == text || node->Text().substr(0, node->Text().find(';')) == text;
    };
    TTreeNode* found = nullptr;
    for (int i = 0; i < tree.Items().Count(); ++i) {
        TTreeNode* node = tree.Items()[i];
        // A path of three steps can only end at level 2, as the top level is 0. Testing the level
        // and the last step first spares the climb for the other nodes.
        if (node->Level() != static_cast<int>(steps.size()) - 1 || !matches(node, steps.back())) continue;
        TTreeNode* up = node;
        bool ok = true;
        // k and up move together from the found node to the top, so "A > B > C" compares C, then
        // B, then A. A parent that is missing too early makes the match fail. The first full match
        // in the order of Items is taken.
        for (int k = static_cast<int>(steps.size()) - 1; k >= 0 && ok; --k, up = up ? up->Parent() : nullptr)
            ok = up && matches(up, steps[static_cast<size_t>(k)]);
        if (ok) {
            found = node;
            break;
        }
    }
    return found;
}

// A spooled PDF of this process: "<title>-<stamp>-<pid>-<sequence>.pdf".
struct TSpooled {
    std::string Path;
    std::string Title;
    // Kept as a number because the files are sorted by it: as text, 10 would come before 9.
    long long Sequence = 0;
};

std::vector<TSpooled> SpooledByThisProcess() {
    std::vector<TSpooled> found;
    std::error_code ec;
    const std::string pid = std::to_string(getpid());
    // With ec a missing or unreadable folder gives an empty range instead of an exception from the
    // iterator's constructor.
    for (const auto& entry : std::filesystem::directory_iterator(report::SpoolFolder(), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".pdf") continue;
        // The name is read from its end because the title may hold hyphens itself.
        // "Price-list-20-4711-3.pdf" gives five parts: 3 is the sequence, 4711 the process, 20 the
        // stamp, and the first two are joined again to the title "Price-list".
        auto parts = Split(name.substr(0, name.size() - 4), '-');
        if (parts.size() < 4 || parts[parts.size() - 2] != pid) continue;
        TSpooled s;
        s.Path = entry.path().string();
        // A file whose last part is not a number was not named by this pattern and is passed over,
        // not reported.
        try {
            s.Sequence = std::stoll(parts.back());
        } catch (const std::exception&) {
            continue;
        }
        for (size_t i = 0; i + 3 < parts.size(); ++i) s.Title += (i ? "-" : "") + parts[i];
        found.push_back(s);
    }
    // A folder is listed in no particular order, while the spool line pairs its texts with the
    // files by position.
    std::sort(found.begin(), found.end(), [](const TSpooled& a, const TSpooled& b) { return a.Sequence < b.Sequence; });
    return found;
}

// Runs a program directly (no shell; a name without a slash is looked up
// in PATH) and reads what it writes on its standard output; false when it
// cannot be run or does not end with exit 0.
bool RunProgram(const std::vector<std::string>& args, std::string& output) {
    // The pointers lead into args, which must stay unchanged until the child has started its
    // program. execvp finds the end of the list by the null pointer added last.
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        // Only the standard output goes to the pipe; the child shares the standard error of this
        // process, so its messages appear there and not in output.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        // execvp returns only when the program could not be started. _exit then ends the child
        // without running this program's exit handlers or writing out its copied stream buffers a
        // second time; 127 makes the parent return false.
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // The parent has to give up its own writing end: while one is open, read does not report the
    // end and the loop below would wait for ever.
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    // The child is waited for only after its output is read to the end, since a child that fills
    // the pipe stops until someone reads. The wait also collects its exit status; a child ended by
    // a signal counts as a failure. Output read so far stays in output either way.
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The text of a PDF as pdftotext reads it; false when it cannot be run or fails.
bool PdfText(const std::string& path, std::string& text) {
    // The last "-" makes pdftotext write to its standard output, where RunProgram reads it.
    return RunProgram({"pdftotext", "-enc", "UTF-8", path, "-"}, text);
}

}  // namespace

// From here to the destructor the application brings its modal forms, dialogs, input boxes and
// file and printer choices to this object. Walks that overlap must end in the reverse order of
// their making, because each puts back the interaction it found. driver may be null: the gestures
// are then carried out on the model itself.
TWalk::TWalk(const std::string& script, db::Connection& connection, std::ostream& out, TWalkDriver* driver)
    : lines_(Split(script, '\n')), connection_(connection), out_(out), driver_(driver) {
    previous_ = &Application->Interaction();
    Application->SetInteraction(this);
    // A walk's prints never reach a real printer: they are spooled as PDF
    // files, where the spool line reads them.
    usedCups_ = report::PrinterSettings().UseCups;
    report::PrinterSettings().UseCups = false;
    // Files an earlier process of the same number left are not this run's.
    try {
        // Process numbers are used again, so such files can carry this one's number. Noting them
        // now keeps the first spool line from counting them as new.
        for (const TSpooled& s : SpooledByThisProcess()) spooled_.push_back(s.Path);
    } catch (const std::exception&) {
        // No spool folder yet: the first print makes it.
    }
}

// Undoes the constructor's two changes to the whole process, also when a failed walk unwinds the
// stack; a later print or dialog would otherwise still meet the walk's settings.
TWalk::~TWalk() {
    report::PrinterSettings().UseCups = usedCups_;
    Application->SetInteraction(previous_);
}

void TWalk::Fail(const std::string& message) const {
    if (driver_) driver_->Abort("line " + std::to_string(current_ + 1) + ": " + message);
    throw EWalkFailure("line " + std::to_string(current_ + 1) + ": " + message);
}

// Between two gestures the application handles what was posted to it (a
// close a form posted while it was created, a release), as its message loop
// would before the person can act again.
void TWalk::Settle() {
    if (Application->PendingMessages() > 0) Application->ProcessMessages();
}

void TWalk::Run() {
    if (driver_) {
        driver_->Run(*this);
        return;
    }
    // What was posted while the screens were being opened is handled before the first line, just
    // as after each later one.
    Settle();
    // next_ is shared with RunModal: a line that opens a modal form comes back with the form's
    // lines already used up, and this loop goes on behind them.
    while (next_ < lines_.size()) {
        Step();
        Settle();
    }
}

void TWalk::Step() {
    // next_ moves on before the line runs. The line may open a modal form, whose loop starts at
    // next_ while this call is still waiting; moved afterwards, the same line would run again
    // inside the form.
    current_ = next_++;
    RunLine(lines_[current_]);
}

void TWalk::RunModal(TForm& form) {
    out_ << "modal " << form.Name() << " \"" << form.Caption() << "\"\n";
    if (driver_) {
        driver_->RunModal(*this, form);
        return;
    }
    // A form may have posted its own close while it was created; handled here, that close ends the
    // loop before the form takes a line of the script.
    Settle();
    while (next_ < lines_.size() && form.ModalResult() == mrNone && !form.ModalDone()) {
        Step();
        Settle();
    }
    // Reached with the form still open only when the script has run out of lines.
    if (form.ModalResult() == mrNone && !form.ModalDone()) EndInModal(form);
}

// The script ended with the form open: the person goes away. A form that
// refuses to close (a failing save behind its close question) ends the
// walk instead of asking again for ever.
void TWalk::EndInModal(TForm& form) {
    // insert reports false when the form is already in the set. The first call for a form
    // therefore asks it to cancel, and a second call, for a form that stayed open, fails the walk.
    if (!abandoned_.insert(&form).second) Fail("the script ended with " + form.Name() + " open and it does not close");
    form.SetModalResult(mrCancel);
}

// Answers are queued by answer lines, which must stand before the gesture that raises the dialog,
// and are used up in that order. With the queue empty the dialog gets its default button.
TModalResult TWalk::ShowDialog(const TDialogRequest& request) {
    TModalResult answer = request.DefaultButton;
    if (!answers_.empty()) {
        TAnswer a = answers_.front();
        answers_.pop_front();
        // For a dialog the answer's text is a check: it must occur somewhere in the dialog's text.
        // InputQuery uses the same member as the text to type.
        if (!a.TextPart.empty() && request.Text.find(a.TextPart) == std::string::npos)
            Fail("expected a dialog containing \"" + a.TextPart + "\", got \"" + request.Text + "\"");
        answer = a.Result;
    }
    // The driver is handed the wanted answer, but what it returns is what the caller and the
    // transcript get.
    if (driver_) answer = driver_->Answer(request, answer);
    out_ << "dialog " << request.Caption << " | " << request.Text << " | " << AnswerText(answer) << "\n";
    return answer;
}

// An input box takes the next answer: ok with a text types that text
// (ok alone keeps the box's value), cancel cancels; without one it is
// cancelled.
bool TWalk::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    bool ok = false, typing = false;
    std::string text;
    if (!answers_.empty()) {
        TAnswer a = answers_.front();
        answers_.pop_front();
        if (a.Result != mrOk && a.Result != mrCancel) Fail("an input box is answered with ok or cancel");
        ok = a.Result == mrOk;
        // HasText tells an answer of ok with an empty text, which empties the box, from ok alone,
        // which leaves its value as it is; TextPart is empty in both cases.
        typing = ok && a.HasText;
        text = a.TextPart;
        // With a driver the value is not set here: the driver gets the text to type along with the
        // box's value.
        if (typing && !driver_) value = text;
    }
    if (driver_) ok = driver_->AnswerInput(caption, prompt, value, ok, typing, text);
    out_ << "input " << caption << " | " << prompt << " | " << (ok ? "ok \"" + value + "\"" : "cancel") << "\n";
    return ok;
}

// Each file line queues a pair: whether a file is chosen, and its path as written in the script.
// Without a queued pair the dialog is cancelled.
bool TWalk::ChooseFile(TFileRequest& request) {
    if (files_.empty()) {
        if (driver_) driver_->AnswerFile(request, false, {});
        out_ << "file " << request.Title << " | cancel\n";
        return false;
    }
    auto f = files_.front();
    files_.pop_front();
    if (driver_) {
        // Typed in full: the dialog's folder need not be the walk's.
        const std::string path = f.first ? std::filesystem::absolute(f.second).string() : std::string();
        // The result has to agree with the script in both directions: a choice that ends as a
        // cancel fails the walk, and so does a cancel that ends as a choice.
        if (driver_->AnswerFile(request, f.first, path) != f.first) Fail("the file dialog did not take the answer");
    } else if (f.first) {
        request.FileName = f.second;
    }
    // The path is written as the script has it, not in its full form, so the transcript reads the
    // same with and without a driver.
    out_ << "file " << request.Title << " | " << (f.first ? f.second : std::string("cancel")) << "\n";
    return f.first;
}

// No command queues an answer for this choice, so it is cancelled, with or without a driver, and
// the transcript only notes that it came up.
bool TWalk::ChoosePrinter(TPrintRequest&) {
    out_ << "printer | cancel\n";
    return false;
}

// Nothing is started: the file is noted in the transcript, and true tells the caller that it was
// opened.
bool TWalk::ShellExecute(const std::string&, const std::string& file, const std::string&, const std::string&) {
    // A file of the temporary folder is printed under "$TMPDIR/", so the
    // transcript does not depend on where that folder is.
    const std::string temp = net::TempFolder();
    // rfind from position 0 can match only at the start, so this asks whether the name begins with
    // the folder. With the folder "/tmp/w/" the file "/tmp/w/a.html" is written as "open
    // $TMPDIR/a.html".
    if (file.rfind(temp, 0) == 0) out_ << "open $TMPDIR/" << file.substr(temp.size()) << "\n";
    else out_ << "open " << file << "\n";
    return true;
}

// A gesture: the driver's input on the desktop, else the model's gesture.
void TWalk::Perform(const TWalkGesture& g) {
    if (driver_) {
        driver_->Perform(g);
        return;
    }
    using K = TWalkGesture::TKind;
    // The static casts below rest on RunLine, which finds out the control's type before it picks
    // the kind. A new kind or a new caller has to keep to that.
    switch (g.Kind) {
    case K::Click: Person::Click(g.Control); break;
    case K::DblClick: Person::DblClick(g.Control); break;
    case K::Menu: Person::ChooseMenu(g.Menu); break;
    case K::Cell:
        if (g.Twice) Person::DblClickCell(g.Column, g.Index);
        else Person::ClickCell(g.Column, g.Index);
        break;
    // Index counts from 1 here, while for Cell it counts from 0; RunLine fills it to suit each.
    case K::GridCell: Person::SelectCell(static_cast<TDBGrid*>(g.Control), g.Index, 0); break;
    case K::Type:
        if (auto* f = dynamic_cast<TForm*>(g.Control)) Person::TypeText(f, g.Text);
        else Person::Type(static_cast<TWinControl*>(g.Control), g.Text);
        break;
    case K::Key:
        if (auto* f = dynamic_cast<TForm*>(g.Control)) Person::PressKey(f, g.Key, g.Shift);
        else Person::PressKey(static_cast<TWinControl*>(g.Control), g.Key, g.Shift);
        break;
    case K::Item:
        // Both kinds of combo box go by the text and the other two by the index, so RunLine must
        // fill the member that fits the control.
        if (auto* combo = dynamic_cast<TComboBox*>(g.Control)) Person::Select(combo, g.Text);
        else if (auto* list = dynamic_cast<TListBox*>(g.Control)) Person::Select(list, g.Index);
        else if (auto* group = dynamic_cast<TRadioGroup*>(g.Control)) Person::Select(group, g.Index);
        else if (auto* lookup = dynamic_cast<TDBLookupComboBox*>(g.Control)) Person::Select(lookup, g.Text);
        break;
    case K::Page: Person::SelectTab(static_cast<TPageControl*>(g.Control), g.Page); break;
    case K::Tab: Person::SelectTab(static_cast<TTabControl*>(g.Control), g.Index); break;
    case K::Check: Person::Check(static_cast<TCheckBox*>(g.Control), g.On); break;
    case K::Node: {
        // The person opens the nodes above it first.
        std::vector<TTreeNode*> above;
        // The climb meets the nearest parent first; inserting at the front turns the order round.
        // For C in "A > B > C" the list is A, B, so A is opened before B, which is not shown until
        // then.
        for (TTreeNode* up = g.Node->Parent(); up; up = up->Parent()) above.insert(above.begin(), up);
        for (TTreeNode* up : above)
            if (!up->Expanded()) Person::Expand(up, true);
        Person::Click(g.Node);
        break;
    }
    case K::Close: Person::CloseForm(static_cast<TForm*>(g.Control)); break;
    }
}

// Carries out one line: splits it into words, finds what its name stands for and makes a gesture,
// queues an answer or writes to the transcript. Whatever cannot be done ends in Fail, so a walk
// stops at its first wrong line. A gesture that opens a modal form returns only after further
// lines have run inside it.
void TWalk::RunLine(const std::string& raw) {
    std::string line = raw;
    size_t a = line.find_first_not_of(" \t\r");
    // Blank lines and remarks leave no trace in the transcript, but they count in the line numbers
    // of the messages.
    if (a == std::string::npos || line[a] == '#') return;
    line = line.substr(a);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    bool ok = true;
    auto w = Words(line, ok);
    if (!ok) Fail("a quoted text is not closed");
    // Written before the command runs, so that the dialogs, modal forms and output it causes
    // follow it in the transcript.
    out_ << "> " << line << "\n";
    const std::string& cmd = w[0];
    // n counts the command word too: need(3) asks for two arguments, and the message says 2.
    auto need = [&](size_t n) {
        if (w.size() != n) Fail(cmd + " takes " + std::to_string(n - 1) + " argument(s)");
    };

    // Names: FORM, FORM.COMPONENT, FORM.DATASET.FIELD.
    auto form = [&](const std::string& name) -> TForm* {
        // Only forms that exist at this moment are found. When two carry the same name, the first
        // in the Screen's list is taken.
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->Name() == name) return Screen->Forms(i);
        Fail("unknown form " + name);
    };
    // With a form's name alone, Component is the form itself. With three parts Component is the
    // dataset and Field is set as well, so users of the result look at Field first.
    struct TName {
        TForm* Form = nullptr;
        TComponent* Component = nullptr;
        db::TField* Field = nullptr;
        std::string Property;
    };
    auto resolve = [&](const std::string& name, bool withProperty) {
        TName r;
        auto parts = Split(name, '.');
        static const char* const properties[] = {"Enabled", "Visible", "Checked", "ReadOnly", "Text"};
        // Only expect asks for a property. "Main.Save.Enabled" then gives the property Enabled and
        // the name Main.Save; for the other commands the last part would be looked up as a field
        // of a dataset.
        if (withProperty && parts.size() >= 2)
            for (const char* p : properties)
                if (parts.back() == p) {
                    r.Property = p;
                    parts.pop_back();
                }
        if (parts.empty()) Fail("no name");
        r.Form = form(parts[0]);
        r.Component = r.Form;
        if (parts.size() >= 2) {
            r.Component = r.Form->FindComponent(parts[1]);
            if (!r.Component) Fail("unknown name " + parts[0] + "." + parts[1]);
        }
        if (parts.size() == 3) {
            auto* data = dynamic_cast<db::TDataSet*>(r.Component);
            if (!data) Fail(parts[0] + "." + parts[1] + " is not a dataset");
            r.Field = data->FindField(parts[2]);
            if (!r.Field) Fail("unknown field " + name);
        }
        if (parts.size() > 3) Fail("unknown name " + name);
        return r;
    };
    // This and winControl never return null, so their results are used without a test. Menu items,
    // datasets and grid views are no controls and have to be handled before control is called.
    auto control = [&](const std::string& name) {
        TName n = resolve(name, false);
        auto* c = dynamic_cast<TControl*>(n.Component);
        if (!c) Fail(name + " is not a control");
        return c;
    };
    auto winControl = [&](const std::string& name) {
        auto* c = dynamic_cast<TWinControl*>(control(name));
        if (!c) Fail(name + " cannot take the focus");
        return c;
    };
    using K = TWalkGesture::TKind;
    auto gesture = [&](K kind, TControl* target, const std::function<void(TWalkGesture&)>& fill = nullptr) {
        TWalkGesture g;
        g.Kind = kind;
        g.Control = target;
        if (fill) fill(g);
        // A failure raised by a line inside a modal form comes up through the gesture that opened
        // it and passes on unchanged, with its own line number. Only a gesture that the model or
        // the driver refuses is turned into a failure here.
        try {
            Perform(g);
        } catch (const EWalkFailure&) {
            throw;
        } catch (const EGestureError& e) {
            Fail(std::string("impossible gesture: ") + e.what());
        }
    };

    if (cmd == "answer") {
        if (w.size() < 2 || w.size() > 3) Fail("answer ok|yes|no|cancel [\"TEXT\"]");
        // mrNone serves as the mark of an unknown word, as no answer line can ask for it.
        TModalResult r = w[1] == "ok" ? mrOk : w[1] == "yes" ? mrYes : w[1] == "no" ? mrNo : w[1] == "cancel" ? mrCancel : mrNone;
        if (r == mrNone) Fail("unknown answer " + w[1]);
        answers_.push_back({r, w.size() == 3 ? w[2] : std::string(), w.size() == 3});
    } else if (cmd == "file") {
        need(2);
        // Any word but cancel is a path, so a file of that name has to be written with a folder,
        // such as ./cancel.
        files_.emplace_back(w[1] != "cancel", w[1]);
    } else if (cmd == "click") {
        need(2);
        TName n = resolve(w[1], false);
        // A menu item is tried first because control would refuse it.
        if (auto* item = dynamic_cast<TMenuItem*>(n.Component))
            gesture(K::Menu, nullptr, [&](TWalkGesture& g) { g.Menu = item; });
        else
            gesture(K::Click, control(w[1]));
    } else if (cmd == "dblclick") {
        need(2);
        TName n = resolve(w[1], false);
        if (auto* view = dynamic_cast<TcxCustomGridTableView*>(n.Component)) {
            auto columns = view->VisibleColumnList();
            // Tested here because the first column is used below without a further look.
            if (columns.empty() || view->DataController().RowCount() == 0) Fail(w[1] + " has no cell to double-click");
            // A negative index means that no row has the focus; the first row is then taken.
            int row = std::max(0, view->DataController().FocusedRowIndex());
            gesture(K::Cell, nullptr, [&](TWalkGesture& g) {
                g.Column = columns[0];
                g.Index = row;
                g.Twice = true;
            });
        } else {
            gesture(K::DblClick, control(w[1]));
        }
    } else if (cmd == "type") {
        need(3);
        // A form's name types into whatever control of it has the focus.
        TName n = resolve(w[1], false);
        // Anything but a form must be able to take the focus itself.
        TControl* target = dynamic_cast<TForm*>(n.Component) ? static_cast<TControl*>(control(w[1])) : winControl(w[1]);
        gesture(K::Type, target, [&](TWalkGesture& g) { g.Text = w[2]; });
    } else if (cmd == "key") {
        need(3);
        Word key = 0;
        TShiftState shift = 0;
        if (!ParseKey(w[2], key, shift)) Fail("unknown key " + w[2]);
        TName n = resolve(w[1], false);
        TControl* target = dynamic_cast<TForm*>(n.Component) ? static_cast<TControl*>(control(w[1])) : winControl(w[1]);
        gesture(K::Key, target, [&](TWalkGesture& g) {
            g.Key = key;
            g.Shift = shift;
        });
    } else if (cmd == "select") {
        need(3);
        TControl* c = control(w[1]);
        auto item = [&](int index) { gesture(K::Item, c, [&](TWalkGesture& g) { g.Index = index; }); };
        if (auto* combo = dynamic_cast<TComboBox*>(c)) {
            gesture(K::Item, c, [&](TWalkGesture& g) {
                // A text that is not in the list gives -1 and does not fail here, unlike the tabs
                // and lists below, since the model's gesture goes by the text.
                g.Index = combo->Items().IndexOf(w[2]);
                g.Text = w[2];
            });
        } else if (auto* tabs = dynamic_cast<TTabControl*>(c)) {
            int index = tabs->Tabs().IndexOf(w[2]);
            if (index < 0) Fail(w[1] + " has no tab \"" + w[2] + "\"");
            gesture(K::Tab, tabs, [&](TWalkGesture& g) { g.Index = index; });
        } else if (auto* pages = dynamic_cast<TPageControl*>(c)) {
            TTabSheet* page = nullptr;
            // The search does not stop at a match, so of two pages with the same caption the last
            // one is selected.
            for (int i = 0; i < pages->PageCount(); ++i)
                if (pages->Pages(i)->Caption() == w[2]) page = pages->Pages(i);
            if (!page) Fail(w[1] + " has no page \"" + w[2] + "\"");
            gesture(K::Page, pages, [&](TWalkGesture& g) { g.Page = page; });
        } else if (dynamic_cast<TDBLookupComboBox*>(c)) {
            gesture(K::Item, c, [&](TWalkGesture& g) {
                g.Index = -1;
                g.Text = w[2];
            });
        } else if (auto* list = dynamic_cast<TListBox*>(c)) {
            int index = list->Items().IndexOf(w[2]);
            if (index < 0) Fail(w[1] + " has no item \"" + w[2] + "\"");
            item(index);
        } else if (auto* group = dynamic_cast<TRadioGroup*>(c)) {
            // An option by its caption, without the blanks around it.
            int index = -1;
            for (int i = 0; i < group->Items().Count() && index < 0; ++i) {
                const std::string& item = group->Items()[i];
                // For the option "  Cash " b is 2 and e is 5, so four characters from position 2
                // are compared: "Cash". An option of blanks alone has no b and cannot be chosen.
                size_t b = item.find_first_not_of(' '), e = item.find_last_not_of(' ');
                if (b != std::string::npos && item.substr(b, e - b + 1) == w[2]) index = i;
            }
            if (index < 0) Fail(w[1] + " has no option \"" + w[2] + "\"");
            item(index);
        } else {
            Fail(w[1] + " has nothing to select");
        }
    } else if (cmd == "check") {
        need(3);
        auto* box = dynamic_cast<TCheckBox*>(control(w[1]));
        if (!box || (w[2] != "on" && w[2] != "off")) Fail("check takes a check box and on|off");
        gesture(K::Check, box, [&](TWalkGesture& g) { g.On = w[2] == "on"; });
    } else if (cmd == "row") {
        need(3);
        // Rows count from 1 in scripts for all three kinds. A view counts from 0, so row 3 becomes
        // index 2; a TDBGrid and a dataset take the number as it is.
        int k = 0;
        try {
            k = std::stoi(w[2]);
        } catch (const std::exception&) {
            Fail("row takes a row number from 1");
        }
        TName n = resolve(w[1], false);
        if (auto* view = dynamic_cast<TcxCustomGridTableView*>(n.Component)) {
            auto columns = view->VisibleColumnList();
            if (k < 1 || k > view->DataController().RowCount() || columns.empty()) Fail(w[1] + " has no row " + w[2]);
            gesture(K::Cell, nullptr, [&](TWalkGesture& g) {
                g.Column = columns[0];
                g.Index = k - 1;
            });
        } else if (auto* grid = dynamic_cast<TDBGrid*>(n.Component)) {
            gesture(K::GridCell, grid, [&](TWalkGesture& g) { g.Index = k; });
        } else if (auto* data = dynamic_cast<db::TDataSet*>(n.Component)) {
            if (k < 1 || k > data->RecordCount()) Fail(w[1] + " has no row " + w[2]);
            // A dataset has nothing to click, so its cursor is moved directly, with a driver too.
            data->SetRecNo(k);
        } else {
            Fail(w[1] + " has no rows");
        }
    } else if (cmd == "node") {
        need(3);
        auto* tree = dynamic_cast<TTreeList*>(control(w[1]));
        if (!tree) Fail(w[1] + " is not a tree");
        TTreeNode* node = NodeByPath(*tree, w[2]);
        if (!node) Fail(w[1] + " has no node \"" + w[2] + "\"");
        gesture(K::Node, tree, [&](TWalkGesture& g) { g.Node = node; });
    } else if (cmd == "print") {
        need(2);
        TName n = resolve(w[1], false);
        // The order of the tests matters: a field's name also carries its dataset in Component,
        // which would print the whole table, and the general control, which prints only its text,
        // comes after the grid and the tree.
        if (n.Field) out_ << n.Field->DisplayText() << "\n";
        else if (auto* view = dynamic_cast<TcxCustomGridTableView*>(n.Component)) out_ << ViewTsv(*view);
        else if (auto* grid = dynamic_cast<TcxGrid*>(n.Component)) {
            // A grid shows its focused view: that is what its name prints.
            if (!grid->FocusedView()) Fail(w[1] + " shows no view");
            out_ << ViewTsv(*grid->FocusedView());
        } else if (auto* tree = dynamic_cast<TTreeList*>(n.Component)) out_ << TreeText(*tree);
        else if (auto* data = dynamic_cast<db::TDataSet*>(n.Component)) out_ << DataSetTsv(*data);
        else if (auto* c = dynamic_cast<TControl*>(n.Component)) out_ << c->Text() << "\n";
        else Fail(w[1] + " cannot be printed");
    } else if (cmd == "expect") {
        need(3);
        TName n = resolve(w[1], true);
        std::string actual;
        auto yes = [](bool b) { return std::string(b ? "true" : "false"); };
        if (n.Field) {
            actual = n.Field->DisplayText();
        } else if (auto* item = dynamic_cast<TMenuItem*>(n.Component)) {
            // Without Enabled or Visible behind the name, the item's caption is compared.
            actual = n.Property == "Enabled" ? yes(item->Enabled()) : n.Property == "Visible" ? yes(item->Visible()) : item->Caption();
        } else if (auto* c = dynamic_cast<TControl*>(n.Component)) {
            if (n.Property == "Enabled") actual = yes(c->Enabled());
            else if (n.Property == "Visible") actual = yes(c->Visible());
            else if (n.Property == "Checked") {
                auto* box = dynamic_cast<TCheckBox*>(c);
                if (!box) Fail(w[1] + " has no Checked");
                actual = yes(box->Checked());
            } else if (n.Property == "ReadOnly") {
                auto* edit = dynamic_cast<TCustomEdit*>(c);
                if (!edit) Fail(w[1] + " has no ReadOnly");
                actual = yes(edit->ReadOnly());
            } else {
                actual = c->Text();
            }
        } else {
            Fail(w[1] + " has no value to expect");
        }
        // The comparison is exact and between texts, so states are written as true or false in the
        // script.
        if (actual != w[2]) Fail("expected " + w[1] + " \"" + w[2] + "\", found \"" + actual + "\"");
    } else if (cmd == "sql") {
        need(2);
        try {
            // A query writes a line of column names and then its rows, separated by tabs; other
            // statements write nothing. Database errors become failures of this line.
            auto st = connection_.Prepare(w[1]);
            st->Execute();
            if (st->IsQuery()) {
                for (int i = 0; i < st->ColumnCount(); ++i) out_ << (i ? "\t" : "") << st->Column(i).Name;
                out_ << "\n";
                while (st->Next()) {
                    for (int i = 0; i < st->ColumnCount(); ++i) out_ << (i ? "\t" : "") << st->PlainText(i);
                    out_ << "\n";
                }
            }
        } catch (const std::exception& e) {
            Fail(std::string("sql: ") + e.what());
        }
    } else if (cmd == "company") {
        need(2);
        int company = 0;
        try {
            company = std::stoi(w[1]);
        } catch (const std::exception&) {
            Fail("company takes a company number");
        }
        try {
            connection_.Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:EMPRESA); END;", {{"EMPRESA", company}});
        } catch (const std::exception& e) {
            Fail(std::string("company: ") + e.what());
        }
    } else if (cmd == "webhook-server") {
        need(1);
        // The demo's webhook service, pointed at a listener of the walk's own.
        try {
            // The listener is made by the first such line and kept for the rest of the walk; a
            // later one only sets the address again, and the requests received so far stay.
            if (!server_) server_ = std::make_unique<TWalkServer>();
            connection_.Execute("UPDATE ZEPRA_MAT.INTEGRACAO_API SET URL = :URL WHERE NOME = 'TorvanelWebhooks'",
                                {{"URL", server_->Url()}});
        } catch (const std::exception& e) {
            Fail(std::string("webhook-server: ") + e.what());
        }
    } else if (cmd == "webhooks") {
        need(1);
        if (!server_) Fail("no webhook-server");
        // Each request the service got: method, path and the envelope's fields.
        for (const TWalkRequest& r : server_->Requests()) {
            out_ << r.Method << " " << r.Target;
            for (const char* key : {"documento", "operacao", "id_integracao"}) {
                // The body is searched as text, not parsed. From {"documento":"15","operacao":"I"}
                // the line gets documento=15 and operacao=I: each value runs to the next comma or
                // brace and then loses its quotes and blanks. A field that is not there is left
                // out.
                const std::string tag = std::string("\"") + key + "\":";
                size_t at = r.Body.find(tag);
                if (at == std::string::npos) continue;
                at += tag.size();
                size_t end = r.Body.find_first_of(",}", at);
                std::string value = r.Body.substr(at, end == std::string::npos ? std::string::npos : end - at);
                value.erase(0, value.find_first_not_of(" \""));
                while (!value.empty() && (value.back() == '"' || value.back() == ' ')) value.pop_back();
                out_ << " " << key << "=" << value;
            }
            out_ << "\n";
        }
    } else if (cmd == "host") {
        if (w.size() < 2) Fail("host takes a walk script");
        // Another workstation on the same database: this program once more,
        // in a process of its own, running that walk headless.
        std::vector<std::string> args = {"/proc/self/exe", "products", "--db", connection_.Options().Path, "--headless",
                                         "--script", w[1]};
        // Words after the script's name are handed on to the other process as further arguments.
        args.insert(args.end(), w.begin() + 2, w.end());
        std::string transcript;
        // This walk stands still until the other one has ended, so what that one commits is there
        // for the next line.
        const bool ended = RunProgram(args, transcript);
        std::istringstream lines(transcript);
        // The other transcript is copied with a mark in front of each line, and before the result
        // is tested, so that a failed walk still shows how far it came.
        for (std::string line; std::getline(lines, line);) out_ << "| " << line << "\n";
        if (!ended) Fail("the other host's walk " + w[1] + " failed");
    } else if (cmd == "open") {
        need(2);
        auto screen = screens_.find(w[1]);
        if (screen == screens_.end()) Fail("unknown screen " + w[1]);
        // The screen's function runs directly, not as a gesture. If it shows a modal form, the
        // next lines run inside this call.
        screen->second();
    } else if (cmd == "spool") {
        if (w.size() < 2) Fail("spool takes one or more texts");
        // New are the files not noted by the constructor or by an earlier spool line. After two
        // prints the line must give two texts, the first for the earlier print.
        std::vector<TSpooled> fresh;
        for (const TSpooled& s : SpooledByThisProcess())
            if (std::find(spooled_.begin(), spooled_.end(), s.Path) == spooled_.end()) fresh.push_back(s);
        for (const TSpooled& s : fresh) spooled_.push_back(s.Path);
        // The number must agree exactly, so a print too many fails the walk just as a missing one
        // does.
        if (fresh.size() != w.size() - 1)
            Fail("expected " + std::to_string(w.size() - 1) + " spooled PDF(s), found " + std::to_string(fresh.size()));
        for (size_t k = 0; k < fresh.size(); ++k) {
            std::string text;
            if (!PdfText(fresh[k].Path, text)) Fail("cannot read " + fresh[k].Path + " with pdftotext");
            // Looked for as one piece in what pdftotext wrote, so a text that is broken over two
            // lines there is not found.
            if (text.find(w[k + 1]) == std::string::npos)
                Fail("the spooled PDF " + std::to_string(k + 1) + " does not hold \"" + w[k + 1] + "\"");
            out_ << "spool " << k + 1 << " | " << fresh[k].Title << " | holds \"" << w[k + 1] << "\"\n";
        }
    } else if (cmd == "close") {
        need(2);
        TForm* f = form(w[1]);
        // An answer to a question the form asks on closing must already be queued. f is not used
        // afterwards, since closing may free the form.
        gesture(K::Close, f);
    } else {
        Fail("unknown command " + cmd);
    }
}

}  // namespace zepra
