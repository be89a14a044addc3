// Walk scripts: a person's session with the module's screens written as
// text, run headless by the host, with a transcript of what the person saw.
//
// One command a line; "#" starts a comment; names are FORM.COMPONENT (or
// FORM.DATASET.FIELD); texts are quoted ("\n" is Enter, "\"" a quote):
//   answer ok|yes|no|cancel ["TEXT"]   the next dialog's answer (its text must contain TEXT);
//                                      for an input box, ok "TEXT" types TEXT (ok alone keeps
//                                      its value), cancel cancels; unanswered it is cancelled
//   file "PATH"|cancel                 the next file dialog's answer
//   click N / dblclick N               a control, menu item, or grid view (its focused row)
//   type N "TEXT"                      focuses, selects and types over ("" clears the text)
//   type FORM "TEXT"                   types into the form's focused control, where it is
//   key N F3|Enter|Esc|Ins|Del|Tab|Ctrl+Del|Alt+F4 ...
//   select N "TEXT"                    a combo item, a page or tab caption, a radio
//                                      group's option, a lookup combo's list row
//   check N on|off
//   row N K                            the K-th row (from 1) of a grid view, a grid or a dataset
//   node N "A > B"                     a tree node by its path (the nodes above are opened)
//   print N                            a view (or a grid's focused view) or dataset as TSV (header
//                                      first), a field, a control's text
//   expect N[.Enabled|.Visible|.Checked|.ReadOnly|.Text] "V"
//   sql "STATEMENT"                    on the host's session; rows as zsql prints them
//   spool "TEXT" ...                   the PDFs this run printed (a walk always prints to the
//                                      spool folder, never to a CUPS printer) since the
//                                      last spool line, in print order: one per TEXT, the K-th
//                                      holding the K-th TEXT (read with pdftotext)
//   close FORM
//   company N                          the host's session goes on in company N (screens
//                                      already shown keep what they read when shown)
//   open SCREEN                        the host opens a screen again (the host names them:
//                                      zepra-host products offers "products")
//   webhook-server                     the demo's webhook service points at a listener on
//                                      127.0.0.1 that answers every request with "OK"
//   webhooks                           the requests it got: method, path, envelope fields
//   host "WALK" [ARG]...               another host on the same database, a process of its
//                                      own, runs WALK headless (zepra-host products with the
//                                      ARGs); its transcript, each line after "| "
// Lines after a command that shows a form modally act in that form until it
// closes. Printed: every command ("> ..."), each dialog as
// "dialog CAPTION | TEXT | ANSWER" (unscripted: its default button), each
// document the shell opens ("open PATH", "$TMPDIR/NAME" for a file of the
// temporary folder), each print.
//
// Headless, a gesture is the model's (ui::Person). On the desktop a driver
// (TWalkDriver) turns each gesture into input to the real widgets and runs
// the lines from the window system's event loop; the transcript is the same.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Interaction.h"

namespace db {
class Connection;
}

namespace ui {
class TControl;
class TcxGridColumn;
class TMenuItem;
class TTabSheet;
class TTreeNode;
}  // namespace ui

namespace zepra {

class TWalkServer;

// A failed walk: an unmet expect, an impossible gesture, an unknown name.
class EWalkFailure : public ui::EInteractionFailure {
public:
    using ui::EInteractionFailure::EInteractionFailure;
};

// One gesture of a line, on the model's objects it names.
struct TWalkGesture {
    enum class TKind {
        Click,       // Control
        DblClick,    // Control
        Menu,        // Menu
        Cell,        // Column, Index (a row of its view, from 0); Twice for a double click
        GridCell,    // Control (a grid), Index (its record, from 1)
        Type,        // Control, Text
        Key,         // Control (a form: its focused control), Key, Shift
        Item,        // Control (a combo, list box or radio group), Index (-1: none); a combo and a
                     // lookup combo the Text too
        Page,        // Control (a page control), Page
        Tab,         // Control (a tab control), Index
        Check,       // Control, On
        Node,        // Control (a tree), Node, with the nodes above it opened first
        Close,       // Control (a form)
    };
    TKind Kind = TKind::Click;
    ui::TControl* Control = nullptr;
    ui::TMenuItem* Menu = nullptr;
    ui::TcxGridColumn* Column = nullptr;
    ui::TTabSheet* Page = nullptr;
    ui::TTreeNode* Node = nullptr;
    int Index = 0;
    bool Twice = false;
    bool On = false;
    std::string Text;
    ui::Word Key = 0;
    ui::TShiftState Shift = 0;
};

// The walk as a driver sees it.
class TWalkScript {
public:
    virtual ~TWalkScript() = default;
    virtual bool Finished() const = 0;
    // Runs the next line; raises EWalkFailure naming it.
    virtual void Step() = 0;
    // The script ended while form is shown modally: the person goes away
    // (the form is cancelled); raises EWalkFailure the second time.
    virtual void EndInModal(ui::TForm& form) = 0;
    // "line N", the line run last.
    virtual std::string Where() const = 0;
};

// Runs a walk on the desktop: gestures become input events, dialogs are
// answered in their windows, modal forms run in nested event loops.
class TWalkDriver {
public:
    virtual ~TWalkDriver() = default;
    // Sends the gesture's input; the next line runs once it was handled.
    // Raises EWalkFailure (via ui::EGestureError) when it cannot be made.
    virtual void Perform(const TWalkGesture& gesture) = 0;
    // The form's modal loop; the script's lines go on inside it.
    virtual void RunModal(TWalkScript& script, ui::TForm& form) = 0;
    // Shows the dialog and presses its button of answer; what it returned.
    virtual ui::TModalResult Answer(const ui::TDialogRequest& request, ui::TModalResult answer) = 0;
    // Shows the input box, types text into it when typing, and presses OK
    // (ok) or Cancel; whether it was accepted, value what it held.
    virtual bool AnswerInput(const std::string& caption, const std::string& prompt, std::string& value, bool ok,
                             bool typing, const std::string& text) = 0;
    // Shows the file dialog and, with ok, types path into its name field and
    // presses Enter, else presses Cancel; whether a file was chosen.
    virtual bool AnswerFile(ui::TFileRequest& request, bool ok, const std::string& path) = 0;
    // Runs script until its end: its lines from the event loop.
    virtual void Run(TWalkScript& script) = 0;
    // Ends the walk with the failure (it may be raised inside the module's
    // handlers, which would take it for an error of their own).
    [[noreturn]] virtual void Abort(const std::string& message) = 0;
};

class TWalk : public ui::TInteraction, public TWalkScript {
public:
    // Installs itself as the application's interaction until destroyed.
    // With a driver, gestures go through it (the desktop), else they are
    // the model's own.
    TWalk(const std::string& script, db::Connection& connection, std::ostream& out, TWalkDriver* driver = nullptr);
    ~TWalk() override;

    // Runs the lines not run yet (those after the modal shows they opened
    // ran inside them). Raises EWalkFailure naming the line.
    void Run();
    bool Finished() const override { return next_ >= lines_.size(); }
    void Step() override;
    void EndInModal(ui::TForm& form) override;
    std::string Where() const override { return "line " + std::to_string(current_ + 1); }
    // A screen the script may open with "open NAME".
    void AddScreen(const std::string& name, std::function<void()> open) { screens_[name] = std::move(open); }

    ui::TModalResult ShowDialog(const ui::TDialogRequest& request) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
    void RunModal(ui::TForm& form) override;
    bool ChooseFile(ui::TFileRequest& request) override;
    bool ChoosePrinter(ui::TPrintRequest& request) override;
    std::string ClipboardText() override { return clipboard_; }
    void SetClipboardText(const std::string& text) override { clipboard_ = text; }
    bool ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters,
                      const std::string& directory) override;
    void Beep() override {}

private:
    struct TAnswer {
        ui::TModalResult Result;
        std::string TextPart;  // a dialog's text must hold it; an input box takes it
        bool HasText = false;
    };
    void RunLine(const std::string& line);
    void Perform(const TWalkGesture& gesture);
    void Settle();
    [[noreturn]] void Fail(const std::string& message) const;

    std::vector<std::string> lines_;
    size_t next_ = 0;
    size_t current_ = 0;
    db::Connection& connection_;
    std::ostream& out_;
    std::deque<TAnswer> answers_;
    std::deque<std::pair<bool, std::string>> files_;
    std::string clipboard_;
    ui::TInteraction* previous_ = nullptr;
    std::map<std::string, std::function<void()>> screens_;
    std::set<const ui::TForm*> abandoned_;
    std::unique_ptr<TWalkServer> server_;
    // Spooled files already reported.
    std::vector<std::string> spooled_;
    // The printer setting the walk turned off (prints go to the spool).
    bool usedCups_ = true;
    TWalkDriver* driver_ = nullptr;
};

}  // namespace zepra
