// The desktop front end's core: the peers of visible forms, the model's
// change notifications, key and focus routing from Qt to the model's
// gestures, popup menus, cursors, modal loops and posted messages.
#include "host/desktop/Desktop.h"

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "host/desktop/Keys.h"
#include "host/desktop/Peers.h"
#include "host/desktop/QtInteraction.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"

namespace desktop {

namespace {

// A QObject that can be installed on qApp, which TDesktop itself cannot be because it is only a
// model observer. It hands the events it sees to TDesktop::FilterEvent, and a true result keeps
// the event from its receiver.
class TEventFilter : public QObject {
public:
  explicit TEventFilter(TDesktop& desktop) : desktop_(desktop) {}
  bool eventFilter(QObject* object, QEvent* event) override { return desktop_.FilterEvent(object, event); }

private:
  TDesktop& desktop_;
};

// The popup menu's items as Qt actions; a chosen item is returned.
void FillMenu(QMenu& menu, ui::TMenuItem& parent, std::vector<std::pair<QAction*, ui::TMenuItem*>>& actions) {
  for (int i = 0; i < parent.Count(); ++i) {
    ui::TMenuItem* item = parent.Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      menu.addSeparator();
      continue;
    }
    if (item->Count() > 0) {
      QMenu* sub = menu.addMenu(PlainCaption(item->Caption()));
      sub->setEnabled(item->Enabled());
      FillMenu(*sub, *item, actions);
      continue;
    }
    QString text = PlainCaption(item->Caption());
    // Qt shows what follows the tab in the menu's shortcut column, so this text is a label and
    // registers no shortcut.
    if (item->ShortCut() != 0) text += "\t" + QString::fromStdString(ui::ShortCutToText(item->ShortCut()));
    QAction* action = menu.addAction(text);
    action->setEnabled(item->Enabled());
    // Only a checked item is made checkable, so an unchecked one gets no check box.
    action->setCheckable(item->Checked());
    action->setChecked(item->Checked());
    actions.emplace_back(action, item);
  }
}

}  // namespace

TDesktop::TDesktop() {
  if (!qApp) throw rtl::EInvalidOperation("The desktop front end needs a QApplication");
  // The scale is relative to 96 dpi and has a floor of one half: 144 dpi gives 1.5, while 30 dpi
  // would give 0.31 and is raised to 0.5. Without a screen it stays at 1.0.
  if (QScreen* screen = QGuiApplication::primaryScreen()) scale_ = std::max(0.5, screen->logicalDotsPerInch() / 96.0);
  ui::TFont defaultFont;
  QApplication::setFont(ToQFont(defaultFont));
  interaction_ = std::make_unique<TQtInteraction>(*this);
  // Kept so that the destructor can put it back.
  previousInteraction_ = &ui::Application->Interaction();
  ui::Application->SetInteraction(interaction_.get());
  filter_ = std::make_unique<TEventFilter>(*this);
  qApp->installEventFilter(filter_.get());
  ui::AddObserver(this);
  // Qt stacks override cursors. The flag keeps at most one entry of ours on that stack: the first
  // special cursor pushes it, later ones replace it, and crDefault pops it. Pushing each time
  // would leave old cursors behind after a single restore.
  ui::Screen->OnCursorChange = [this](ui::TCursor cursor) {
    if (cursor == ui::crDefault) {
      if (overrideCursor_) QApplication::restoreOverrideCursor();
      overrideCursor_ = false;
    } else if (overrideCursor_) {
      QApplication::changeOverrideCursor(QCursor(ToQCursorShape(cursor)));
    } else {
      QApplication::setOverrideCursor(QCursor(ToQCursorShape(cursor)));
      overrideCursor_ = true;
    }
  };
  // Messages the model posts outside a gesture (a form released by code)
  // run soon after, as the platform's message loop ran them.
  auto* timer = new QTimer();
  timer->setInterval(25);
  QObject::connect(timer, &QTimer::timeout, [this] { ProcessPosted(); });
  timer->start();
  timer_.reset(timer);
  // ShowForm raises the window it shows, so counting down leaves the form at index 0 raised last,
  // above the others.
  for (int i = ui::Screen->FormCount() - 1; i >= 0; --i)
    if (ui::TForm* form = ui::Screen->Forms(i); form->Visible()) ShowForm(*form);
}

// The observer, event filter and cursor callback are taken off first, so that tearing down the
// widgets does not call back into a half-destroyed desktop.
TDesktop::~TDesktop() {
  ui::RemoveObserver(this);
  qApp->removeEventFilter(filter_.get());
  ui::Screen->OnCursorChange = nullptr;
  if (overrideCursor_) QApplication::restoreOverrideCursor();
  // Restored only while ours is still installed; an interaction somebody else has set since then
  // is left in place.
  if (&ui::Application->Interaction() == interaction_.get()) ui::Application->SetInteraction(previousInteraction_);
  for (auto& loop : modalLoops_) loop.Loop->quit();
  // The top windows are gathered first because DestroyPeers erases from peers_, which would
  // invalidate the iterators of a loop over it.
  std::vector<TPeer*> windows;
  for (auto& [component, peer] : peers_)
    if (!peer->Parent()) windows.push_back(peer.get());
  for (TPeer* window : windows) {
    // The widget pointer is read before DestroyPeers, which frees the peer. The explicit delete
    // then does not wait for an event loop to carry out the deleteLater issued there; Qt drops
    // that pending request with the object.
    QWidget* widget = window->Widget();
    DestroyPeers(window);
    delete widget;
  }
}

// Rounds to the nearest pixel, with halves going away from zero, so that x and -x stay symmetric:
// at scale 1.5, 5 becomes 7.5 + 0.5 = 8 and -5 becomes -8. The cast alone would cut 7.5 to 7.
int TDesktop::Scaled(int pixels) const { return static_cast<int>(pixels * scale_ + (pixels >= 0 ? 0.5 : -0.5)); }

TPeer* TDesktop::PeerOf(const ui::TComponent* component) const {
  auto it = peers_.find(component);
  return it == peers_.end() ? nullptr : it->second.get();
}

TPeer* TDesktop::PeerAt(const QObject* object) const {
  for (const QObject* o = object; o; o = o->parent()) {
    auto it = widgets_.find(o);
    if (it != widgets_.end()) return it->second;
    // The climb ends at a window after that window itself has been looked up, so a dialog or popup
    // parented to a form's window is not taken for part of the form.
    if (auto* w = qobject_cast<const QWidget*>(o); w && w->isWindow()) break;
  }
  return nullptr;
}

QWidget* TDesktop::WidgetOf(const ui::TControl* control) const {
  TPeer* peer = PeerOf(control);
  return peer ? peer->Widget() : nullptr;
}

QWidget* TDesktop::WindowOf(const ui::TForm* form) const { return WidgetOf(form); }

void TDesktop::MapWidget(QObject* widget, TPeer* peer) { widgets_[widget] = peer; }

void TDesktop::UnmapWidget(QObject* widget) { widgets_.erase(widget); }

// Builds a subtree from the top down: the peer is registered and linked to its parent before its
// children are made, since they need its container. The first Sync and the layout follow once the
// children exist. The caller must check that the control has no peer yet, because a second one
// would replace and free the first in peers_.
TPeer* TDesktop::CreatePeers(ui::TControl& control, TPeer* parent) {
  std::unique_ptr<TPeer> made = MakePeer(*this, control, parent ? parent->Container() : nullptr);
  TPeer* peer = made.get();
  peers_[&control] = std::move(made);
  MapWidget(peer->Widget(), peer);
  peer->parent_ = parent;
  if (parent) {
    parent->children_.push_back(peer);
    parent->ChildAdded(*peer);
  }
  if (auto* win = dynamic_cast<ui::TWinControl*>(&control))
    for (int i = 0; i < win->ControlCount(); ++i) CreatePeers(*win->Controls(i), peer);
  {
    TSyncScope scope(*this);
    peer->Sync("");
  }
  peer->LayoutChildren();
  return peer;
}

// Takes a subtree apart, children first, and frees the peer itself, so the pointer is dead on
// return. It runs on a copy of the child list, because each child removes itself from the
// original.
void TDesktop::DestroyPeers(TPeer* peer) {
  auto children = peer->children_;
  for (TPeer* child : children) {
    // The children's widgets go with this one's.
    child->widget_ = nullptr;
    DestroyPeers(child);
  }
  if (peer->parent_) {
    auto& list = peer->parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), peer), list.end());
    // A parent that goes too is told nothing.
    if (peer->parent_->widget_) peer->parent_->ChildRemoved(*peer);
  }
  // A modal loop must not outlive its form's window. ByResult is left as it is here, so a loop
  // that no result has ended is not started again by RunModal.
  for (auto& loop : modalLoops_)
    if (loop.Form == &peer->Control()) loop.Loop->quit();
  if (QWidget* widget = peer->widget_) {
    UnmapWidget(widget);
    // Not at once: the widget may be emitting the signal that led here.
    widget->hide();
    widget->deleteLater();
  }
  // A peer may have mapped further widgets besides its main one, and a child's main widget was
  // cleared above. Sweeping by value removes those entries too, which would otherwise point to a
  // freed peer.
  for (auto it = widgets_.begin(); it != widgets_.end();)
    it = it->second == peer ? widgets_.erase(it) : std::next(it);
  for (auto it = watchers_.begin(); it != watchers_.end();)
    it = it->second == peer ? watchers_.erase(it) : std::next(it);
  // This erases the owning pointer and so destroys the peer; nothing may use it afterwards.
  peers_.erase(&peer->Control());
}

// Watching the same component twice has no effect, so a peer is notified once per change and a
// single Unwatch is enough. A null component is ignored.
void TDesktop::Watch(ui::TComponent* component, TPeer* peer) {
  if (!component) return;
  auto range = watchers_.equal_range(component);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == peer) return;
  watchers_.emplace(component, peer);
}

void TDesktop::Unwatch(ui::TComponent* component, TPeer* peer) {
  auto range = watchers_.equal_range(component);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == peer) {
      watchers_.erase(it);
      return;
    }
}

// Peers are made on the first show and reused later, since HideForm only hides the window.
void TDesktop::ShowForm(ui::TForm& form) {
  TPeer* peer = PeerOf(&form);
  if (!peer) peer = CreatePeers(form, nullptr);
  QWidget* window = peer->Widget();
  {
    TSyncScope scope(*this);
    // Qt applies a change of modality only when a window is next shown, so it is set while the
    // window is still hidden.
    if (!window->isVisible()) window->setWindowModality(form.Modal() ? Qt::ApplicationModal : Qt::NonModal);
    // Shown in the form's window state (a maximized form opens maximized).
    switch (form.WindowState()) {
    case ui::TWindowState::wsMaximized: window->showMaximized(); break;
    case ui::TWindowState::wsMinimized: window->showMinimized(); break;
    default: window->show(); break;
    }
    window->raise();
    window->activateWindow();
  }
  peer->LayoutChildren();
  SyncFocus(form);
}

void TDesktop::HideForm(ui::TForm& form) {
  if (TPeer* peer = PeerOf(&form)) {
    TSyncScope scope(*this);
    peer->Widget()->hide();
  }
  for (auto& loop : modalLoops_)
    if (loop.Form == &form) loop.Loop->quit();
  // Only a running Run is ended, and only when the last visible form has gone; hiding one of
  // several forms keeps the application going.
  if (running_ && !AnyFormVisible()) QCoreApplication::quit();
}

bool TDesktop::AnyFormVisible() const {
  for (int i = 0; i < ui::Screen->FormCount(); ++i)
    if (ui::Screen->Forms(i)->Visible()) return true;
  return false;
}

// Moves Qt's focus to the model's active control. It does nothing when that control has no visible
// widget or the form is not the active one, so it may be called freely after changes.
void TDesktop::SyncFocus(ui::TForm& form) {
  ui::TWinControl* active = form.ActiveControl();
  QWidget* widget = active ? WidgetOf(active) : nullptr;
  if (!widget || !widget->isVisible() || !form.Active()) return;
  // A widget with a focus proxy passes the focus on, so the proxy is the one to ask whether it has
  // the focus already.
  QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
  if (target->hasFocus()) return;
  // setFocus delivers FocusIn at once; the scope makes FilterEvent ignore it, or the model's own
  // change would come back as a gesture of the person.
  TSyncScope scope(*this);
  target->setFocus(Qt::OtherFocusReason);
}

// Form changes that concern windows, modal loops or focus are dealt with first, and some return
// there. What remains goes to the sender's own peer and then to the peers watching it.
void TDesktop::PropertyChanged(ui::TComponent& sender, std::string_view property) {
  if (auto* form = dynamic_cast<ui::TForm*>(&sender)) {
    if (property == "ModalResult" || property == "Visible")
      for (auto& loop : modalLoops_)
        if (loop.Form == form && (form->ModalResult() != ui::mrNone || !form->Visible())) {
          // Tells RunModal why the loop ended. With the form still visible, a modal result ended
          // it and may yet be withdrawn, so the loop may have to resume; a hidden form is
          // finished.
          loop.ByResult = form->Visible();
          loop.Loop->quit();
        }
    if (property == "Visible") {
      if (form->Visible())
        ShowForm(*form);
      else
        HideForm(*form);
      return;
    }
    if (property == "ActiveControl" || property == "Active") {
      if (property == "Active" && form->Active())
        if (QWidget* window = WindowOf(form); window && window->isVisible() && !window->isActiveWindow()) {
          TSyncScope scope(*this);
          window->raise();
          window->activateWindow();
        }
      SyncFocus(*form);
      return;
    }
  }
  if (TPeer* peer = PeerOf(&sender)) {
    TSyncScope scope(*this);
    peer->Sync(property);
  }
  if (watchers_.count(&sender) == 0) return;
  // Copied out first, because a peer that calls Watch or Unwatch in its callback would change the
  // map while it is being walked.
  std::vector<TPeer*> watching;
  auto range = watchers_.equal_range(&sender);
  for (auto it = range.first; it != range.second; ++it) watching.push_back(it->second);
  TSyncScope scope(*this);
  for (TPeer* peer : watching) peer->WatchedChanged(sender, property);
}

void TDesktop::StructureChanged(ui::TComponent& container, ui::TComponent& item, ui::TStructureChange change) {
  switch (change) {
  case ui::TStructureChange::ControlInserted:
    // A control whose container has no peer is skipped: it gets its own when CreatePeers walks the
    // container. One that has a peer already is not built twice.
    if (TPeer* parent = PeerOf(&container); parent && !PeerOf(&item))
      if (auto* control = dynamic_cast<ui::TControl*>(&item)) {
        CreatePeers(*control, parent);
        parent->LayoutChildren();
      }
    break;
  case ui::TStructureChange::ControlRemoved:
  case ui::TStructureChange::Destroying:
    if (change == ui::TStructureChange::Destroying && watchers_.count(&item) > 0) {
      std::vector<TPeer*> watching;
      auto range = watchers_.equal_range(&item);
      for (auto it = range.first; it != range.second; ++it) watching.push_back(it->second);
      // Erased before the callbacks, so the dying component is no longer a key in the map and an
      // Unwatch from within a callback finds nothing to do.
      watchers_.erase(&item);
      TSyncScope scope(*this);
      for (TPeer* peer : watching) peer->WatchedDestroying(item);
    }
    if (TPeer* peer = PeerOf(&item)) {
      TPeer* parent = peer->Parent();
      DestroyPeers(peer);
      // The parent's layout is redone only after a plain removal, not when the item is being
      // destroyed. The parent pointer was read beforehand, as DestroyPeers frees the peer.
      if (parent && change == ui::TStructureChange::ControlRemoved) parent->LayoutChildren();
    }
    break;
  default:
    break;
  }
}

// Exceptions derived from std::exception stop here, since Qt's event handlers, from which gestures
// are called, are not meant to be left by one. The focus is then aligned with the model whether
// the gesture succeeded or not.
void TDesktop::Gesture(const std::function<void()>& gesture) {
  try {
    gesture();
  } catch (const ui::EGestureError& e) {
    std::fprintf(stderr, "zepra desktop: %s\n", e.what());
  } catch (const std::exception& e) {
    // The application's handler let it pass (a fault of the front end or
    // of the model's own bookkeeping): report it and keep the window.
    std::fprintf(stderr, "zepra desktop: %s\n", e.what());
  }
  // The active form is asked for only now, because the gesture may have opened, closed or switched
  // forms.
  if (ui::TForm* form = ui::Screen->ActiveForm()) SyncFocus(*form);
}

void TDesktop::RunModal(ui::TForm& form) {
  if (!PeerOf(&form) && form.ModalResult() == ui::mrNone && !form.ModalDone() && form.Visible()) ShowForm(form);
  // A close sets a modal result, which ends the loop; when the form's
  // question took the close back (Cancel) the result is cleared again and
  // the form goes on as it was, asking nothing more.
  bool again = true;
  // The order of the tests matters: after a loop that ended because the form went away, again is
  // false and the form is not touched any more.
  while (again && form.ModalResult() == ui::mrNone && !form.ModalDone() && form.Visible() &&
         !ui::Application->Terminated()) {
    QEventLoop loop;
    modalLoops_.push_back({&form, &loop});
    loop.exec();
    // Looked up by the loop's address, as modal forms opened inside exec() add and remove entries
    // and may move the vector's storage.
    auto mine = std::find_if(modalLoops_.begin(), modalLoops_.end(),
                             [&](const TModalLoop& l) { return l.Loop == &loop; });
    again = mine != modalLoops_.end() && mine->ByResult;
    if (mine != modalLoops_.end()) modalLoops_.erase(mine);
  }
}

int TDesktop::Run() {
  // With no visible form there would be no later hide to end the event loop, so it is not entered.
  if (!AnyFormVisible()) return 0;
  running_ = true;
  int result = QApplication::exec();
  running_ = false;
  return result;
}

QImage TDesktop::Grab(const ui::TForm* form) {
  QWidget* window = WindowOf(form);
  if (!window) return {};
  // Lets pending layout and resize events take effect before the picture is taken.
  QCoreApplication::processEvents();
  return window->grab().toImage();
}

void TDesktop::ProcessPosted() {
  // The timer comes by every 25 ms, so the common case of no pending messages leaves at once.
  if (interaction_->InModelEvents() || ui::Application->PendingMessages() == 0) return;
  // The gesture itself is empty; the call is made for the sake of the messages waiting to be
  // dispatched.
  ui::Application->Dispatch(ui::Application, [] {});
}

// Sees the events of the whole application, so those of objects without a peer have to pass
// through untouched. False lets Qt deliver the event as usual.
bool TDesktop::FilterEvent(QObject* object, QEvent* event) {
  switch (event->type()) {
  case QEvent::KeyPress: {
    auto* key = static_cast<QKeyEvent*>(event);
    // A key the focused widget let pass goes on to its parents: it was
    // routed there already.
    QWidget* focus = QApplication::focusWidget();
    if (auto* widget = qobject_cast<QWidget*>(object); focus && widget && widget != focus && widget->isAncestorOf(focus))
      return false;
    TPeer* peer = PeerAt(object);
    if (!peer) return false;
    return RouteKey(*peer, *key);
  }
  case QEvent::ShortcutOverride: {
    // Alt and a letter is the model's accelerator (the button whose caption
    // carries it): the key goes on to the model, not to Qt's own shortcuts
    // of the captions drawn with their letter underlined.
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift and the keypad flag are masked out: Alt+Shift+S still counts as an accelerator,
    // Ctrl+Alt+S does not.
    const auto modifiers = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    const bool accelerator = modifiers == Qt::AltModifier && ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) ||
                                                              (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9));
    if (!accelerator || !PeerAt(object)) return false;
    // An accepted ShortcutOverride makes Qt send the key as an ordinary KeyPress, which then
    // reaches RouteKey.
    event->accept();
    return true;
  }
  case QEvent::FocusIn: {
    // Focus moved by SyncFocus or by showing a window comes from the model and must not be
    // reported back to it.
    if (Syncing()) return false;
    auto reason = static_cast<QFocusEvent*>(event)->reason();
    TPeer* peer = PeerAt(object);
    if (!peer || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason) return false;
    ui::TForm* form = ui::GetParentForm(&peer->Control());
    auto* control = dynamic_cast<ui::TWinControl*>(&peer->Control());
    if (!form || !control || control == form) return false;
    // When a window is activated, Qt merely gives the focus back to the widget that had it, so
    // this is no move by the person. A control that is already active needs no gesture either.
    if (reason != Qt::ActiveWindowFocusReason && form->ActiveControl() != control)
      Gesture([&] { ui::Person::Focus(control); });
    // Where the model keeps the focus, the window shows it.
    QTimer::singleShot(0, filter_.get(), [this, form] {
      if (PeerOf(form)) SyncFocus(*form);
    });
    return false;
  }
  case QEvent::ContextMenu: {
    TPeer* peer = PeerAt(object);
    if (!peer) return false;
    // The nearest control up the parent chain that has a popup menu supplies it, so a panel's menu
    // also serves the controls on it that have none.
    ui::TControl* owner = &peer->Control();
    while (owner && !owner->PopupMenu()) owner = owner->Parent();
    if (!owner) return false;
    ui::TPopupMenu* popup = owner->PopupMenu();
    QMenu menu;
    std::vector<std::pair<QAction*, ui::TMenuItem*>> actions;
    FillMenu(menu, *popup->Items(), actions);
    QAction* chosen = menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
    // A menu dismissed without a choice returns null, which matches no entry.
    for (auto& [action, item] : actions)
      if (action == chosen) {
        ui::TMenuItem* picked = item;
        Gesture([&] { ui::Person::ChooseMenu(picked); });
      }
    return true;
  }
  case QEvent::Resize: {
    TPeer* peer = PeerAt(object);
    // PeerAt also answers for inner widgets, such as a scroll bar, whose resizing says nothing
    // about the peer's own area.
    if (peer && (object == peer->Container() || object == peer->Widget())) peer->Resized();
    return false;
  }
  default:
    return false;
  }
}

// Turns one key press into one model gesture: a key press, or typed text when the character is not
// what the key code alone would give. True keeps the key from the widget; with TKeyRoute::Both the
// widget gets it as well.
bool TDesktop::RouteKey(TPeer& peer, QKeyEvent& event) {
  ui::TForm* form = ui::GetParentForm(&peer.Control());
  if (!form || !form->Visible()) return false;
  TKeyRoute route = peer.KeyRoute(event.key(), event.modifiers());
  if (route == TKeyRoute::WidgetOnly) return false;
  ui::Word vk = VirtualKey(event.key());
  ui::TShiftState shift = ShiftState(event.modifiers());
  // Qt reports Shift+Tab as a key of its own, so Shift is added for the model to see it.
  if (event.key() == Qt::Key_Backtab) shift |= ui::ssShift;
  QString text = event.text();
  bool modified = (shift & (ui::ssCtrl | ui::ssAlt)) != 0;
  // A character outside the Basic Multilingual Plane is a surrogate pair
  // in the text: printable as the whole character.
  const char32_t first = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()
                             ? QChar::surrogateToUcs4(text.at(0), text.at(1))
                             : (text.isEmpty() ? 0 : text.at(0).unicode());
  // Enter and Escape carry control characters and combinations with Ctrl or Alt count as modified,
  // so both are sent by key code below.
  bool printable = !text.isEmpty() && QChar::isPrint(first) && !modified;
  if (printable) {
    // The key's own code when it gives the character the model would make
    // of it (so OnKeyDown sees it too); else the character alone.
    char16_t expected = 0;
    // Example: A without Shift expects 'a'. With Caps Lock on the text is "A", which differs, so
    // it is sent as typed text and keeps its case.
    if (vk >= 'A' && vk <= 'Z') expected = (shift & ui::ssShift) ? vk : static_cast<char16_t>(vk - 'A' + 'a');
    if ((vk >= '0' && vk <= '9') || vk == ui::VK_SPACE) expected = vk;
    peer.SyncSelectionToModel();
    std::string typed = text.toStdString();
    if (expected != 0 && text.size() == 1 && text.at(0).unicode() == expected)
      Gesture([&] { ui::Person::PressKey(form, vk, shift); });
    else
      Gesture([&] { ui::Person::TypeText(form, typed); });
    return route != TKeyRoute::Both;
  }
  // A key with neither printable text nor a virtual code means nothing to the model and is left to
  // the widget.
  if (vk == 0) return false;
  peer.SyncSelectionToModel();
  Gesture([&] { ui::Person::PressKey(form, vk, shift); });
  if (vk == ui::VK_DELETE && !modified) peer.DeleteForward();
  return route != TKeyRoute::Both;
}

}  // namespace desktop
