// A walk script run in the desktop's real windows. Each gesture becomes
// input sent through the X server (XTest): the pointer moves onto the
// widget that shows the named control (its cell, tab, list item, check
// box) and clicks it, keys are pressed into the widget that has the focus
// then, a window is closed through the window manager's close request.
// Dialogs are answered by clicking their buttons. The next line runs once
// the input has reached the program and its handlers have run.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "host/Walk.h"

class QObject;
class QPoint;
class QEventLoop;

namespace desktop {

class TDesktop;
class TQtInteraction;
class TXInput;

class TDesktopWalk : public zepra::TWalkDriver {
public:
  // Needs the desktop front end installed (its Interaction the Qt one).
  explicit TDesktopWalk(TDesktop& desktop);
  ~TDesktopWalk() override;

  void Perform(const zepra::TWalkGesture& gesture) override;
  void RunModal(zepra::TWalkScript& script, ui::TForm& form) override;
  ui::TModalResult Answer(const ui::TDialogRequest& request, ui::TModalResult answer) override;
  bool AnswerInput(const std::string& caption, const std::string& prompt, std::string& value, bool ok, bool typing,
                   const std::string& text) override;
  bool AnswerFile(ui::TFileRequest& request, bool ok, const std::string& path) override;
  void Run(zepra::TWalkScript& script) override;
  [[noreturn]] void Abort(const std::string& message) override { Fail(message); }

  // The marker key came through (called by the native event filter).
  void MarkerSeen();

private:
  // A step of input: false while what it needs is not there yet (a popup
  // still opening); it is tried again until a time limit.
  using TAction = std::function<bool()>;
  void Then(TAction action) { actions_.push_back(std::move(action)); }
  void Schedule(int milliseconds = 0);
  void Tick();
  bool AnswerDialog();
  [[noreturn]] void Fail(const std::string& message);

  // Input helpers, queued as actions.
  void ClickAt(const std::function<QWidget*()>& widget, const std::function<bool(QWidget*, QPoint&)>& where,
               int clicks = 1);
  void ClickCentre(QWidget* widget, int clicks = 1);
  void TypeText(const std::string& text);
  void PressKey(ui::Word key, ui::TShiftState shift);
  void SelectAllIn(QWidget* widget);
  bool KeyWindowActive();
  void FocusFirst(QWidget* widget);
  // The form's window made the one keys go to, as a person brings it to
  // the front; AVerb names the gesture in the refusal when it is not shown.
  void KeysToWindowOf(ui::TForm* form, const char* verb);
  void ChooseMenu(ui::TMenuItem* item);
  void FocusCell(ui::TControl* grid, QWidget* widget);
  QWidget* Reach(ui::TControl* control) const;

  TDesktop& desktop_;
  TQtInteraction* qt_ = nullptr;
  std::unique_ptr<TXInput> x_;
  std::unique_ptr<QObject> context_;
  std::unique_ptr<class TMarkerFilter> filter_;
  zepra::TWalkScript* script_ = nullptr;
  std::deque<TAction> actions_;
  std::chrono::steady_clock::time_point actionSince_{};
  bool actionWaiting_ = false;
  bool awaiting_ = false;
  std::chrono::steady_clock::time_point sentAt_{};
  int settle_ = 0;
  bool scheduled_ = false;
  bool done_ = false;
  struct TDialog {
    enum class TKind { Message, Input, File } Kind = TKind::Message;
    ui::TModalResult Answer = ui::mrNone;
    bool Typing = false;
    std::string Text;
    bool Answered = false;
    std::chrono::steady_clock::time_point Since{};
  };
  std::vector<TDialog> dialogs_;
  std::vector<ui::TForm*> modals_;
  // The window the person last clicked into (or pressed a key in).
  QPointer<QWidget> keyWindow_;
  QEventLoop* loop_ = nullptr;
};

}  // namespace desktop
