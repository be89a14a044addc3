// The desktop's walk driver (see WalkDriver.h).
#include "host/desktop/WalkDriver.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <QAbstractItemView>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "host/desktop/Desktop.h"
#include "host/desktop/Peers.h"
#include "host/desktop/QtInteraction.h"
#include "host/desktop/XInput.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "platform/ui/cxGrid.h"

namespace desktop {

using Clock = std::chrono::steady_clock;
using zepra::TWalkGesture;

namespace {

// How long input may take to come through, and a step to find what it needs.
constexpr auto kDeliveryLimit = std::chrono::seconds(30);
// This limit covers waiting for a target or dialog to appear; kDeliveryLimit covers sent input and
// the closing of an answered dialog. Running out of either ends the process through Fail.
constexpr auto kActionLimit = std::chrono::seconds(10);
// A combo box's list takes no click for a double-click time after it opened.
std::chrono::milliseconds PopupPause() { return std::chrono::milliseconds(QApplication::doubleClickInterval() + 50); }

// X key symbols of the keys a walk names.
unsigned long KeySymOf(ui::Word key) {
  switch (key) {
  case ui::VK_RETURN: return 0xff0d;
  case ui::VK_ESCAPE: return 0xff1b;
  case ui::VK_INSERT: return 0xff63;
  case ui::VK_DELETE: return 0xffff;
  case ui::VK_TAB: return 0xff09;
  case ui::VK_UP: return 0xff52;
  case ui::VK_DOWN: return 0xff54;
  case ui::VK_LEFT: return 0xff51;
  case ui::VK_RIGHT: return 0xff53;
  case ui::VK_HOME: return 0xff50;
  case ui::VK_END: return 0xff57;
  case ui::VK_BACK: return 0xff08;
  case ui::VK_SPACE: return 0x20;
  default: break;
  }
  // The function keys are consecutive in both sets: F5 is VK_F1 + 4 and gives 0xffbe + 4 = 0xffc2.
  if (key >= ui::VK_F1 && key <= ui::VK_F1 + 11) return 0xffbe + (key - ui::VK_F1);
  // Letters give the lower-case symbol; Shift is passed separately when the key is pressed.
  if (key >= 'A' && key <= 'Z') return 'a' + (key - 'A');
  if (key >= '0' && key <= '9') return key;
  // Zero means the key has no symbol here, and PressKey refuses it.
  return 0;
}

// Reports a gesture that a person could not make. Thrown inside a queued action, it is caught in
// Tick, which ends the walk with the message.
[[noreturn]] void Refuse(const std::string& what) { throw ui::EGestureError(what); }

std::string NameOf(const ui::TComponent* c) {
  if (!c) return "?";
  // Only controls have a parent form. A control on a form reads as "Form.Control", a form as its
  // own name, and a null component as "?".
  const ui::TForm* form = dynamic_cast<const ui::TControl*>(c) ? ui::GetParentForm(const_cast<ui::TControl*>(
                                                                     static_cast<const ui::TControl*>(c)))
                                                               : nullptr;
  return form && form != c ? form->Name() + "." + c->Name() : c->Name();
}

// The window of widget is the active one. The virtual X server has no
// window manager, which activates a window when the person clicks into it
// (before the click reaches it) and the window below when a dialog closes:
// the window is activated here as it would have done, and is not ready
// until the activation has come through. Popups take no activation.
bool Activated(QWidget* widget) {
  QWidget* window = widget->window();
  if (window->windowType() == Qt::Popup || QApplication::activeWindow() == window) return true;
  window->activateWindow();
  return false;
}

// Visible is not enough: the window must also be exposed, meaning the X server has it on screen,
// before a click at its coordinates can reach it. A null widget counts as not exposed.
bool Exposed(QWidget* widget) {
  QWidget* window = widget ? widget->window() : nullptr;
  return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
         widget->isVisible();
}

// The centre of a check box's or radio button's box: where a click lands.
QPoint IndicatorCentre(QAbstractButton* button) {
  // Asks the style where it draws the indicator, because a check box may be much wider than its
  // box and text, and its centre could lie on empty space. The whole button's centre is the
  // fallback.
  QStyleOptionButton option;
  option.initFrom(button);
  bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
  QRect r = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                            &option, button);
  return r.isValid() ? r.center() : button->rect().center();
}

}  // namespace

// Watches the X events for the marker key; it never reaches the widgets.
class TMarkerFilter : public QAbstractNativeEventFilter {
public:
  TMarkerFilter(TDesktopWalk& walk, unsigned keycode) : walk_(walk), keycode_(keycode) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off to compare the
    // bare event type.
    const uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    // Press and release events share one layout, so the press type serves to read the key code of
    // both.
    if (reinterpret_cast<xcb_key_press_event_t*>(event)->detail != keycode_) return false;
    // The release is the last event of the marker, so the walk goes on only then. Both events are
    // swallowed by returning true.
    if (kind == XCB_KEY_RELEASE) walk_.MarkerSeen();
    return true;
  }

private:
  TDesktopWalk& walk_;
  unsigned keycode_;
};

// Needs the desktop front end already installed as the application's interaction, because message,
// input and file dialogs are shown through it. It also needs the X11 platform: the gestures are
// sent as X input and the filter reads xcb events. The filter goes in last, once the key code of
// the marker is known.
TDesktopWalk::TDesktopWalk(TDesktop& desktop) : desktop_(desktop), context_(std::make_unique<QObject>()) {
  qt_ = dynamic_cast<TQtInteraction*>(&ui::Application->Interaction());
  if (!qt_) throw std::runtime_error("the desktop front end is not installed");
  if (QGuiApplication::platformName() != "xcb")
    throw std::runtime_error("a walk in windows needs Qt's X11 platform (xcb), not " +
                             QGuiApplication::platformName().toStdString());
  x_ = std::make_unique<TXInput>();
  filter_ = std::make_unique<TMarkerFilter>(*this, x_->MarkerKeycode());
  qApp->installNativeEventFilter(filter_.get());
}

// Runs before the members are destroyed, so no event can reach the filter once it is gone.
TDesktopWalk::~TDesktopWalk() { qApp->removeNativeEventFilter(filter_.get()); }

void TDesktopWalk::Fail(const std::string& message) {
  // The walk ends here: the loops of the windows still open cannot be
  // unwound through the module's code that runs them.
  std::cout.flush();
  std::fprintf(stderr, "zepra-host: products: %s\n", message.c_str());
  std::fflush(stderr);
  // Ends at once, without destructors or exit handlers. It does not flush streams either, which is
  // why both are flushed above.
  std::_Exit(1);
}

void TDesktopWalk::MarkerSeen() {
  // A marker that nobody waits for changes nothing.
  if (!awaiting_) return;
  awaiting_ = false;
  // What the input queued (focus changes, the views' updates) runs first.
  settle_ = 3;
  Schedule();
}

void TDesktopWalk::Schedule(int milliseconds) {
  // At most one tick is pending. A second request is dropped even if it asks for a shorter delay,
  // and after the walk is done no more ticks are set.
  if (scheduled_ || done_) return;
  scheduled_ = true;
  // With context_ as the receiver, a tick still pending is cancelled when the driver is destroyed.
  QTimer::singleShot(milliseconds, context_.get(), [this] { Tick(); });
}

// Drives the whole script from ticks inside its own event loop. Step runs within Tick, and the
// loop ends when Tick finds the script finished with no modal form open.
void TDesktopWalk::Run(zepra::TWalkScript& script) {
  script_ = &script;
  QEventLoop loop;
  loop_ = &loop;
  Schedule();
  loop.exec();
  loop_ = nullptr;
}

// The form's event loop blocks here, so the tick set beforehand is what carries the script on
// inside it. The stack holds the open modal forms, innermost last, so that Tick knows which one to
// end when the script runs out. The tick set afterwards resumes the work outside the form.
void TDesktopWalk::RunModal(zepra::TWalkScript& script, ui::TForm& form) {
  script_ = &script;
  modals_.push_back(&form);
  Schedule();
  desktop_.RunModal(form);
  modals_.pop_back();
  Schedule();
}

// Records the wanted answer before the box opens, because ShowDialog returns only after the box is
// closed. Ticks in the box's event loop find the record on top of the stack and click the button.
// The returned result comes from the real box, not from the record.
ui::TModalResult TDesktopWalk::Answer(const ui::TDialogRequest& request, ui::TModalResult answer) {
  dialogs_.push_back({TDialog::TKind::Message, answer, false, {}, false, Clock::now()});
  Schedule();
  ui::TModalResult result = qt_->ShowDialog(request);
  dialogs_.pop_back();
  Schedule();
  return result;
}

// Works as Answer does, with the text to type. Typing and the final button are independent: with
// typing on and ok off, the text is typed and Cancel is clicked.
bool TDesktopWalk::AnswerInput(const std::string& caption, const std::string& prompt, std::string& value, bool ok,
                               bool typing, const std::string& text) {
  dialogs_.push_back({TDialog::TKind::Input, ok ? ui::mrOk : ui::mrCancel, typing, text, false, Clock::now()});
  Schedule();
  bool accepted = qt_->InputQuery(caption, prompt, value);
  dialogs_.pop_back();
  Schedule();
  return accepted;
}

// The path is typed only when the dialog is to be accepted, so ok serves as the typing flag too.
bool TDesktopWalk::AnswerFile(ui::TFileRequest& request, bool ok, const std::string& path) {
  dialogs_.push_back({TDialog::TKind::File, ok ? ui::mrOk : ui::mrCancel, ok, path, false, Clock::now()});
  Schedule();
  bool chosen = qt_->ChooseFile(request);
  dialogs_.pop_back();
  Schedule();
  return chosen;
}

// One small step of the walk, run from a timer. The checks come in a fixed order: model at work,
// input under way, settling, posted messages, open dialog, queued actions, and last the script's
// next step. Each one returns and sets another tick, so nothing is sent until what came before has
// taken effect. The script never steps while a dialog is up: it is either being answered or
// awaited until it closes.
void TDesktopWalk::Tick() {
  // Cleared first, so that a nested event loop started further down can set ticks of its own.
  scheduled_ = false;
  if (done_) return;
  // The model is at work (it lets the windows paint): the person waits.
  if (qt_->InModelEvents()) return Schedule(5);
  if (awaiting_) {
    if (Clock::now() - sentAt_ > kDeliveryLimit) Fail(script_->Where() + ": the input did not reach the windows");
    return Schedule(5);
  }
  // Each count costs one more trip through the event loop: set to 3, it gives three empty ticks
  // before the walk goes on.
  if (settle_ > 0) {
    --settle_;
    return Schedule();
  }
  // What the model posted runs on the desktop's own timer.
  if (ui::Application->PendingMessages() > 0) return Schedule(5);
  try {
    if (!dialogs_.empty() && !dialogs_.back().Answered) {
      // The dialog's answer comes before the rest of the gesture that
      // brought it up (the keys still to be typed after a click).
      std::deque<TAction> rest;
      // The queue is emptied so that the answer's clicks and keys enter it first; the set-aside
      // actions are put back behind them. If the dialog is not ready, nothing was queued and the
      // old order returns unchanged.
      rest.swap(actions_);
      bool answered = AnswerDialog();
      for (TAction& action : rest) actions_.push_back(std::move(action));
      if (!answered) {
        if (Clock::now() - dialogs_.back().Since > kActionLimit) Fail(script_->Where() + ": the dialog did not show");
        return Schedule(10);
      }
    } else if (!dialogs_.empty() && actions_.empty()) {
      // Answered: it closes, or the person's click went nowhere.
      if (Clock::now() - dialogs_.back().Since > kDeliveryLimit) Fail(script_->Where() + ": the dialog did not close");
      return Schedule(10);
    }
    if (!actions_.empty()) {
      // The clock starts at an action's first attempt and is not reset by retries, which come
      // every 10 ms.
      if (!actionWaiting_) actionSince_ = Clock::now();
      bool sent = false;
      try {
        // False means that the target is not ready, and the action stays at the head of the queue.
        // It may thus run many times, so it must return false before it sends any input.
        sent = actions_.front()();
      } catch (const ui::EGestureError& e) {
        Fail(script_->Where() + ": impossible gesture: " + e.what());
      }
      if (!sent) {
        actionWaiting_ = true;
        if (Clock::now() - actionSince_ > kActionLimit)
          Fail(script_->Where() + ": impossible gesture: what it points at did not show");
        return Schedule(10);
      }
      actionWaiting_ = false;
      actions_.pop_front();
      // The marker key is sent after the action's input. X delivers events in order, so its
      // arrival shows that the input has come through. An action that only activates a window
      // waits for it in the same way.
      awaiting_ = true;
      sentAt_ = Clock::now();
      x_->Marker();
      return Schedule(5);
    }
    // Without a script there is nothing to step and no new tick is set; Run and RunModal set one
    // when they bring a script.
    if (!script_) return;
    if (script_->Finished()) {
      // A script that ends inside a modal form must leave that form first. The innermost one is
      // ended, and ticks go on until none is left.
      if (!modals_.empty()) {
        script_->EndInModal(*modals_.back());
        return Schedule();
      }
      // Blocks all later ticks. loop_ is null when the walk was entered other than through Run.
      done_ = true;
      if (loop_) loop_->quit();
      return;
    }
    // Everything sent earlier has settled by now and no dialog is open, so the script sees the
    // windows at rest.
    script_->Step();
  } catch (const std::exception& e) {
    // An exception must not travel through Qt's event loop, which does not support it, so it ends
    // the walk here.
    Fail(e.what());
  }
  Schedule();
}

// The dialog in front gets its answer clicked; false while it is not shown.
bool TDesktopWalk::AnswerDialog() {
  TDialog& dialog = dialogs_.back();
  QWidget* modal = QApplication::activeModalWidget();
  // Returning false before anything is queued lets Tick try again every 10 ms. The same holds
  // below when the modal window in front is of another kind than the one expected.
  if (!modal || !Exposed(modal)) return false;
  if (dialog.Kind == TDialog::TKind::File) {
    auto* box = qobject_cast<QFileDialog*>(modal);
    if (!box) return false;
    // These are the object names inside Qt's own widget-based file dialog; the lookup depends on
    // them.
    auto* line = box->findChild<QLineEdit*>("fileNameEdit");
    auto* buttons = box->findChild<QDialogButtonBox*>("buttonBox");
    if (!line || !buttons) Fail(script_->Where() + ": the file dialog has no name field or buttons");
    if (dialog.Typing) {
      // These calls only queue actions. They run one by one in later ticks, each after the input
      // of the one before has come through.
      ClickCentre(line);
      SelectAllIn(line);
      TypeText(dialog.Text);
      // Enter also closes the list of names the field offers while typing.
      PressKey(ui::VK_RETURN, 0);
    } else {
      ClickCentre(buttons->button(QDialogButtonBox::Cancel));
    }
  } else if (dialog.Kind == TDialog::TKind::Input) {
    auto* box = qobject_cast<QInputDialog*>(modal);
    if (!box) return false;
    auto* line = box->findChild<QLineEdit*>();
    auto* buttons = box->findChild<QDialogButtonBox*>();
    if (!line || !buttons) Fail(script_->Where() + ": the input box has no field or buttons");
    QAbstractButton* button = buttons->button(dialog.Answer == ui::mrOk ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    if (!button) Fail(script_->Where() + ": the input box has no such button");
    if (dialog.Typing) {
      ClickCentre(line);
      SelectAllIn(line);
      TypeText(dialog.Text);
    }
    ClickCentre(button);
  } else {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return false;
    QAbstractButton* target = nullptr;
    // Compares by result and not by caption, so translated captions don't matter. The All button
    // is recognised by its role.
    for (QAbstractButton* b : box->buttons())
      if (QtButtonResult(box->standardButton(b), box->buttonRole(b)) == dialog.Answer) target = b;
    if (!target)
      Fail(script_->Where() + ": the dialog \"" + box->text().toStdString() + "\" has no button for the answer");
    ClickCentre(target);
  }
  // Set as soon as the clicks are queued, so the answer is not given twice. The time restarts here
  // and now measures how long the dialog takes to close.
  dialog.Answered = true;
  dialog.Since = Clock::now();
  return true;
}

// ---- Input -------------------------------------------------------------------

QWidget* TDesktopWalk::Reach(ui::TControl* control) const {
  // Checks what a person could reach at this moment and refuses the rest. It does not ask whether
  // the window is exposed or active; the queued actions wait for that themselves.
  QWidget* widget = desktop_.WidgetOf(control);
  if (!widget) Refuse("cannot reach " + NameOf(control) + ": it has no window");
  if (!widget->isVisible()) Refuse("cannot reach " + NameOf(control) + ": it is not visible");
  if (!widget->isEnabled()) Refuse("cannot reach " + NameOf(control) + ": it is disabled");
  QWidget* modal = QApplication::activeModalWidget();
  // Only the modal window itself takes input while it is in front, so controls on any other window
  // are refused.
  if (modal && modal != widget->window()) Refuse("cannot reach " + NameOf(control) + ": a modal window is in front");
  return widget;
}

// Queues a left click. Both functions run when the click is about to be sent and not now, so the
// widget may still be missing when the gesture is planned. The position function may also scroll,
// and it returns false to be asked again. Coordinates are those of the widget that the first
// function returns.
void TDesktopWalk::ClickAt(const std::function<QWidget*()>& widget, const std::function<bool(QWidget*, QPoint&)>& where,
                           int clicks) {
  Then([this, widget, where, clicks] {
    QWidget* w = widget();
    if (!w || !Exposed(w) || !Activated(w)) return false;
    QPoint at;
    if (!where(w, at)) return false;
    // Remembers the window to get the focus back later. Popups are left out, since they close and
    // take no activation.
    if (w->window()->windowType() != Qt::Popup) keyWindow_ = w->window();
    QPoint global = w->mapToGlobal(at);
    x_->MoveTo(global.x(), global.y());
    // For a double click both pairs are sent at once, well inside the double-click interval.
    for (int i = 0; i < clicks; ++i) {
      x_->Button(1, true);
      x_->Button(1, false);
    }
    return true;
  });
}

void TDesktopWalk::ClickCentre(QWidget* widget, int clicks) {
  // The widget may be deleted before its turn comes; the guarded pointer then turns null, and
  // ClickAt retries until the limit ends the walk.
  QPointer<QWidget> guarded(widget);
  ClickAt([guarded] { return guarded.data(); },
          [](QWidget* w, QPoint& at) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            at = button && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) ? IndicatorCentre(button)
                                                                                          : w->rect().center();
            return true;
          },
          clicks);
}

// Keys go to the window with the keyboard focus. When a dialog closed and
// left none active, a window manager gives the focus back to the window
// in front: the modal one, else the one the person last clicked into.
bool TDesktopWalk::KeyWindowActive() {
  if (QApplication::activeWindow()) return true;
  // Asking for activation takes effect only later, so false is returned and the keys wait for the
  // next try.
  QWidget* window = QApplication::activeModalWidget();
  if (!window) window = keyWindow_.data();
  if (window && window->isVisible()) window->activateWindow();
  return false;
}

// The whole text is one action followed by one marker. It is split into code points, so a
// character outside the basic plane is sent as one. Newline and tab go as the Return and Tab keys.
void TDesktopWalk::TypeText(const std::string& text) {
  Then([this, text] {
    if (!KeyWindowActive()) return false;
    for (char32_t c : QString::fromStdString(text).toUcs4()) {
      if (c == '\n') x_->Key(KeySymOf(ui::VK_RETURN), false, false, false);
      else if (c == '\t') x_->Key(KeySymOf(ui::VK_TAB), false, false, false);
      else x_->Char(c);
    }
    return true;
  });
}

void TDesktopWalk::PressKey(ui::Word key, ui::TShiftState shift) {
  unsigned long keysym = KeySymOf(key);
  // Checked while the gesture is planned, before anything of this key press is queued.
  if (!keysym) Refuse("the key cannot be pressed in windows");
  Then([this, keysym, shift] {
    if (!KeyWindowActive()) return false;
    x_->Key(keysym, shift & ui::ssCtrl, shift & ui::ssShift, shift & ui::ssAlt);
    return true;
  });
}

// The whole text of the field is selected from the keyboard: the caret to
// the end, then Shift with the way back to the start.
void TDesktopWalk::SelectAllIn(QWidget* widget) {
  // In a field of several lines Home and End stay within the line, so Ctrl is needed to reach the
  // ends of the text.
  if (qobject_cast<QPlainTextEdit*>(widget)) {
    PressKey(ui::VK_END, ui::ssCtrl);
    PressKey(ui::VK_HOME, ui::ssCtrl | ui::ssShift);
  } else {
    PressKey(ui::VK_END, 0);
    PressKey(ui::VK_HOME, ui::ssShift);
  }
}

// A click gives the widget the focus when it has not got it.
void TDesktopWalk::KeysToWindowOf(ui::TForm* form, const char* verb) {
  QWidget* window = desktop_.WindowOf(form);
  if (!window || !window->isVisible()) Refuse(std::string("cannot ") + verb + " " + form->Name() + ": it is not shown");
  QPointer<QWidget> w(window);
  // Sends no input: it waits for the window to become active and remembers it, so that the keys
  // queued next arrive there.
  Then([this, w] {
    if (!w || !Exposed(w) || !Activated(w)) return false;
    keyWindow_ = w;
    return true;
  });
}

void TDesktopWalk::FocusFirst(QWidget* widget) {
  // The focus is judged now, while planning. A click on a widget that already has it could move
  // the caret or the selection, so in that case only its window is activated.
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == widget || widget->isAncestorOf(focus))) {
    // Its window takes the keys once it is the active one.
    QPointer<QWidget> w(widget);
    Then([this, w] {
      if (!w || !Exposed(w) || !Activated(w)) return false;
      keyWindow_ = w->window();
      return true;
    });
    return;
  }
  // A click on an editable combo box's text field gives the focus without opening the list.
  if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit()) widget = combo->lineEdit();
  ClickCentre(widget);
}

// A grid gets the focus with a click on its focused cell (its current
// record's, for a data grid), or its centre when it shows none.
void TDesktopWalk::FocusCell(ui::TControl* grid, QWidget* widget) {
  QWidget* focus = QApplication::focusWidget();
  if (focus && (focus == widget || widget->isAncestorOf(focus))) {
    FocusFirst(widget);
    return;
  }
  auto* table = qobject_cast<QTableView*>(widget);
  // The grid's widget may only contain the table and not be one itself, so the table is searched
  // for among its children.
  if (!table) table = widget->findChild<QTableView*>();
  if (!table) {
    ClickCentre(widget);
    return;
  }
  // Row -1 stays when no cell is focused; the model then gives an invalid index and the click goes
  // to the centre of the view.
  int row = -1, column = 0;
  if (auto* cx = dynamic_cast<ui::TcxGrid*>(grid); cx && cx->ActiveView()) {
    row = cx->ActiveView()->Controller().FocusedRowIndex();
    // No focused column is reported as a negative index, and the first column is taken instead.
    column = std::max(0, cx->ActiveView()->Controller().FocusedColumnIndex());
  } else if (table->currentIndex().isValid()) {
    row = table->currentIndex().row();
    column = table->currentIndex().column();
  }
  QPointer<QTableView> t(table);
  ClickAt([t]() -> QWidget* { return t ? t->viewport() : nullptr; },
          [t, row, column](QWidget* viewport, QPoint& at) {
            QModelIndex index = t->model()->index(row, column);
            if (!index.isValid()) {
              at = viewport->rect().center();
              return true;
            }
            // Scrolling comes first, since visualRect depends on the scroll position and the cell
            // must be in view to be clicked.
            t->scrollTo(index);
            at = t->visualRect(index).center();
            return true;
          });
}

// A popup menu's item: a right click on the control that carries the menu
// opens it, the pointer rests on each submenu above the item, then clicks it.
void TDesktopWalk::ChooseMenu(ui::TMenuItem* item) {
  ui::TPopupMenu* menu = item ? item->Menu() : nullptr;
  if (!menu) Refuse("cannot choose " + NameOf(item) + ": it is in no popup menu");
  if (!item->VisibleInChain() || !item->EnabledInChain())
    Refuse("cannot choose " + item->Name() + ": it is hidden or disabled");
  // The control that carries the menu, on the form in front.
  ui::TControl* owner = nullptr;
  // Searches depth first and stops at the first control that carries the menu. A control that is
  // not showing ends its branch, so nothing inside a hidden panel is found.
  std::function<void(ui::TControl*)> find = [&](ui::TControl* c) {
    if (owner || !c->Showing()) return;
    if (c->PopupMenu() == menu) owner = c;
    if (auto* win = dynamic_cast<ui::TWinControl*>(c))
      for (int i = 0; i < win->ControlCount() && !owner; ++i) find(win->Controls(i));
  };
  for (int i = 0; i < ui::Screen->FormCount() && !owner; ++i)
    if (ui::Screen->Forms(i)->Visible()) find(ui::Screen->Forms(i));
  if (!owner) Refuse("cannot choose " + item->Name() + ": no control shown carries its menu");
  QPointer<QWidget> widget(Reach(owner));
  Then([this, widget] {
    if (!widget || !Exposed(widget) || !Activated(widget)) return false;
    QPoint global = widget->mapToGlobal(widget->rect().center());
    x_->MoveTo(global.x(), global.y());
    x_->Button(3, true);
    x_->Button(3, false);
    return true;
  });
  std::vector<ui::TMenuItem*> path;
  // Climbs to the root, which has no parent and is left out, and inserts at the front to get the
  // order from outside in. An item "B" in a submenu "A" gives the path A, B with depths 0 and 1.
  for (ui::TMenuItem* up = item; up && up->Parent(); up = up->Parent()) path.insert(path.begin(), up);
  for (size_t k = 0; k < path.size(); ++k) {
    const QString caption = PlainCaption(path[k]->Caption());
    const bool last = k + 1 == path.size();
    const int depth = static_cast<int>(k);
    Then([this, caption, last, depth] {
      // The menu open at this depth: the innermost popup.
      auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!open || !Exposed(open)) return false;
      int level = 0;
      // Counts the menus above the open one: 0 for the popup itself, 1 for its submenu. A mismatch
      // means the submenu has not opened yet, and the action is tried again.
      for (QWidget* w = open; (w = qobject_cast<QMenu*>(w->parentWidget())); ) ++level;
      if (level != depth) return false;
      for (QAction* action : open->actions()) {
        // Qt keeps the shortcut text behind a tab within the action's text, so only the part
        // before it is compared.
        if (action->isSeparator() || action->text().section('\t', 0, 0) != caption) continue;
        QPoint global = open->mapToGlobal(open->actionGeometry(action).center());
        x_->MoveTo(global.x(), global.y());
        // Above the last level the pointer only rests on the item, which makes Qt open its
        // submenu; the next action waits for that.
        if (last) {
          x_->Button(1, true);
          x_->Button(1, false);
        }
        return true;
      }
      // The menu is open at the right depth but lacks the item, so waiting would not help.
      Refuse("the menu does not show \"" + caption.toStdString() + "\"");
    });
  }
}

// Turns one gesture into queued actions. What can be judged now, such as a hidden or disabled
// control, is refused at once. What depends on earlier input, such as a row or a list that has yet
// to appear, is looked up when the action runs. Nothing has reached the windows when this returns.
void TDesktopWalk::Perform(const TWalkGesture& g) {
  using K = TWalkGesture::TKind;
  switch (g.Kind) {
  case K::Click: ClickCentre(Reach(g.Control)); break;
  case K::DblClick: ClickCentre(Reach(g.Control), 2); break;
  case K::Menu: ChooseMenu(g.Menu); break;
  case K::Cell: {
    ui::TcxCustomGridTableView* view = g.Column->GridView();
    ui::TcxGrid* grid = view ? view->Grid() : nullptr;
    if (!grid || grid->ActiveView() != view) Refuse("cannot reach a cell of " + NameOf(view) + ": its grid does not show it");
    auto* table = Reach(grid)->findChild<QTableView*>();
    auto columns = view->VisibleColumnList();
    // The position among the visible columns is the table's column. A column that is not visible
    // gives the size of the list and is refused below.
    int column = static_cast<int>(std::find(columns.begin(), columns.end(), g.Column) - columns.begin());
    if (!table || column >= static_cast<int>(columns.size())) Refuse("cannot reach a cell of " + NameOf(view));
    QPointer<QTableView> t(table);
    int row = g.Index;
    ClickAt([t]() -> QWidget* { return t ? t->viewport() : nullptr; },
            [t, row, column](QWidget*, QPoint& at) {
              QModelIndex index = t->model()->index(row, column);
              // Unlike in FocusCell, a missing row is waited for, because the grid may still be
              // filling.
              if (!index.isValid()) return false;
              t->scrollTo(index);
              at = t->visualRect(index).center();
              return true;
            },
            g.Twice ? 2 : 1);
    break;
  }
  case K::GridCell: {
    auto* table = qobject_cast<QTableView*>(Reach(g.Control));
    if (!table) Refuse("cannot reach a cell of " + NameOf(g.Control));
    QPointer<QTableView> t(table);
    // This gesture counts rows from 1 and the model from 0: index 1 is row 0. The Cell gesture
    // above passes its index on as it is.
    int row = g.Index - 1;
    ClickAt([t]() -> QWidget* { return t ? t->viewport() : nullptr; },
            [t, row](QWidget*, QPoint& at) {
              QModelIndex index = t->model()->index(row, 0);
              if (!index.isValid()) return false;
              t->scrollTo(index);
              at = t->visualRect(index).center();
              return true;
            });
    break;
  }
  case K::Type: {
    if (auto* form = dynamic_cast<ui::TForm*>(g.Control)) {
      // Into whatever has the focus in the form's window, as keys typed
      // without a click first go.
      KeysToWindowOf(form, "type into");
      if (!g.Text.empty()) TypeText(g.Text);
      break;
    }
    QWidget* widget = Reach(g.Control);
    if (dynamic_cast<ui::TcxGrid*>(g.Control) || dynamic_cast<ui::TDBGrid*>(g.Control)) {
      // Into a grid's focused cell: a click there first when the grid has
      // not the focus (one elsewhere would pick another row).
      FocusCell(g.Control, widget);
      if (!g.Text.empty()) TypeText(g.Text);
      break;
    }
    QWidget* field = widget;
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit()) field = combo->lineEdit();
    ClickCentre(field);
    if (auto* combo = dynamic_cast<ui::TComboBox*>(g.Control); combo && field != widget) {
      // Over a combo box's text: the caret to its end, then its characters go.
      PressKey(ui::VK_END, 0);
      // One Backspace for each unit of the present text: "Abc" takes three. The count is taken
      // while planning, and each press is an action of its own.
      for (int n = static_cast<int>(QString::fromStdString(combo->Text()).size()); n > 0; --n) PressKey(ui::VK_BACK, 0);
    } else if (qobject_cast<QLineEdit*>(field) || qobject_cast<QPlainTextEdit*>(field)) {
      SelectAllIn(field);
      auto* edit = dynamic_cast<ui::TCustomEdit*>(g.Control);
      // Typing replaces the selected text by itself. With nothing to type, the selection has to be
      // deleted with a key, unless the field is already empty.
      if (g.Text.empty() && edit && !edit->Text().empty()) PressKey(ui::VK_BACK, 0);
    }
    if (!g.Text.empty()) TypeText(g.Text);
    break;
  }
  case K::Key: {
    if (auto* form = dynamic_cast<ui::TForm*>(g.Control)) {
      KeysToWindowOf(form, "press a key on");
    } else {
      // Clicks only when the control has not got the focus, so the key acts on the present caret
      // or row.
      FocusFirst(Reach(g.Control));
    }
    PressKey(g.Key, g.Shift);
    break;
  }
  case K::Item: {
    QWidget* widget = Reach(g.Control);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      QPointer<QComboBox> c(combo);
      // A click opens its list (an editable one's on the arrow), then one on the item.
      ClickAt([c]() -> QWidget* { return c.data(); },
              [](QWidget* w, QPoint& at) {
                auto* box = static_cast<QComboBox*>(w);
                at = box->rect().center();
                if (box->isEditable()) {
                  QStyleOptionComboBox option;
                  option.initFrom(box);
                  option.editable = true;
                  at = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).center();
                }
                return true;
              });
      // Shared through a pointer, because the position function is called again on each retry and
      // must remember when it first saw the list open.
      auto opened = std::make_shared<Clock::time_point>();
      int index = g.Index;
      QString text = QString::fromStdString(g.Text);
      bool byText = dynamic_cast<ui::TDBLookupComboBox*>(g.Control) != nullptr;
      ClickAt([c]() -> QWidget* { return c && c->view() && c->view()->isVisible() ? c->view()->viewport() : nullptr; },
              [c, opened, index, text, byText](QWidget*, QPoint& at) {
                if (*opened == Clock::time_point{}) *opened = Clock::now();
                // The pause is the double-click interval plus 50 ms: with an interval of 400 ms
                // the item is clicked after 450 ms at the earliest, far below the 10 seconds an
                // action may take.
                if (Clock::now() - *opened < PopupPause()) return false;
                // A lookup combo box is searched by its text, other ones use the index of the
                // gesture. A text not found gives -1, an invalid item and thus a refusal.
                int row = byText ? c->findText(text) : index;
                QModelIndex item = c->view()->model()->index(row, c->modelColumn());
                if (!item.isValid()) Refuse("cannot select \"" + text.toStdString() + "\": the list does not hold it");
                c->view()->scrollTo(item);
                at = c->view()->visualRect(item).center();
                return true;
              });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
      QPointer<QListWidget> l(list);
      int index = g.Index;
      ClickAt([l]() -> QWidget* { return l ? l->viewport() : nullptr; },
              [l, index](QWidget*, QPoint& at) {
                QListWidgetItem* item = l->item(index);
                if (!item) return false;
                l->scrollToItem(item);
                at = l->visualItemRect(item).center();
                return true;
              });
    } else {
      // What is neither a combo box nor a list is taken as a group of radio buttons, chosen by
      // their order among the widget's children.
      auto buttons = widget->findChildren<QRadioButton*>();
      if (g.Index < 0 || g.Index >= buttons.size()) Refuse("cannot select in " + NameOf(g.Control) + ": no such option");
      ClickCentre(buttons[g.Index]);
    }
    break;
  }
  case K::Page: {
    auto* tabs = qobject_cast<QTabWidget*>(Reach(g.Control));
    QWidget* page = desktop_.WidgetOf(g.Page);
    int index = tabs && page ? tabs->indexOf(page) : -1;
    // The tab index comes from the page's widget, so hidden tabs before it do not shift the count.
    if (index < 0 || !tabs->isTabVisible(index)) Refuse("cannot select the tab of " + NameOf(g.Page) + ": it is not shown");
    QPointer<QTabBar> bar(tabs->tabBar());
    ClickAt([bar]() -> QWidget* { return bar.data(); },
            [bar, index](QWidget*, QPoint& at) {
              at = bar->tabRect(index).center();
              // A tab scrolled out of the bar has its centre outside it. No click is sent then,
              // and the action is retried until its limit.
              return bar->rect().contains(at);
            });
    break;
  }
  case K::Tab: {
    auto* bar = Reach(g.Control)->findChild<QTabBar*>();
    if (!bar) Refuse("cannot select a tab of " + NameOf(g.Control));
    QPointer<QTabBar> b(bar);
    int index = g.Index;
    ClickAt([b]() -> QWidget* { return b.data(); },
            [b, index](QWidget*, QPoint& at) {
              at = b->tabRect(index).center();
              return b->rect().contains(at);
            });
    break;
  }
  case K::Check: {
    QWidget* widget = Reach(g.Control);
    // A click toggles, so it is made only when the box is not yet in the wanted state.
    if (static_cast<ui::TCheckBox*>(g.Control)->Checked() != g.On) ClickCentre(widget);
    break;
  }
  case K::Node: {
    auto* tree = qobject_cast<QTreeWidget*>(Reach(g.Control));
    if (!tree) Refuse("cannot reach the nodes of " + NameOf(g.Control));
    QPointer<QTreeWidget> t(tree);
    // The item of a node, found again at each step (the view rebuilds them).
    auto itemOf = [t](ui::TTreeNode* node) -> QTreeWidgetItem* {
      for (QTreeWidgetItemIterator it(t); *it; ++it)
        if ((*it)->data(0, Qt::UserRole + 1).value<void*>() == node) return *it;
      return nullptr;
    };
    std::vector<ui::TTreeNode*> above;
    // Inserting at the front puts the outermost ancestor first. A node can be shown only after
    // those above it are open.
    for (ui::TTreeNode* up = g.Node->Parent(); up; up = up->Parent()) above.insert(above.begin(), up);
    auto viewport = [t]() -> QWidget* { return t ? t->viewport() : nullptr; };
    for (ui::TTreeNode* up : above) {
      // Ancestors already open are skipped, since a click on their expand button would close them.
      if (up->Expanded()) continue;
      // The person opens a closed node with its expand button.
      ClickAt(viewport, [t, up, itemOf](QWidget*, QPoint& at) {
        QTreeWidgetItem* item = itemOf(up);
        if (!item) return false;
        t->scrollToItem(item);
        QRect r = t->visualItemRect(item);
        // The button lies in the indentation before the item: with a left edge at 40 and an
        // indentation of 20, the click lands at x = 30.
        at = QPoint(r.left() - t->indentation() / 2, r.center().y());
        return true;
      });
    }
    ui::TTreeNode* node = g.Node;
    ClickAt(viewport, [t, node, itemOf](QWidget*, QPoint& at) {
      QTreeWidgetItem* item = itemOf(node);
      if (!item) return false;
      t->scrollToItem(item);
      QRect r = t->visualItemRect(item);
      // Stays near the start of the item but inside it: 20 in for a width of 100, 15 for a width
      // of 30.
      at = QPoint(r.left() + std::min(20, r.width() / 2), r.center().y());
      return true;
    });
    break;
  }
  case K::Close: {
    QWidget* window = desktop_.WindowOf(static_cast<ui::TForm*>(g.Control));
    if (!window || !window->isVisible()) Refuse("cannot close " + NameOf(g.Control) + ": it is not shown");
    QPointer<QWidget> w(window);
    // Waits for exposure but not for activation, because the request is addressed to the window by
    // its X id and needs neither pointer nor focus.
    Then([this, w] {
      if (!w || !Exposed(w)) return false;
      x_->Close(static_cast<unsigned long>(w->winId()));
      return true;
    });
    break;
  }
  }
}

}  // namespace desktop
