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

namespace zepra {

class TWalkServer;

// A failed walk: an unmet expect, an impossible gesture, an unknown name.
class EWalkFailure : public ui::EInteractionFailure {
public:
    using ui::EInteractionFailure::EInteractionFailure;
};

class TWalk : public ui::TInteraction {
public:
    // Installs itself as the application's interaction until destroyed.
    TWalk(const std::string& script, db::Connection& connection, std::ostream& out);
    ~TWalk() override;

    // Runs the lines not run yet (those after the modal shows they opened
    // ran inside them). Raises EWalkFailure naming the line.
    void Run();
    bool Finished() const { return next_ >= lines_.size(); }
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
};

}  // namespace zepra
