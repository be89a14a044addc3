// The desktop front end: draws every form of the headless model in a Qt
// window, generically by control class (one peer widget per control),
// follows the model's change notifications, and turns the person's mouse
// and keys into the model's gestures (ui::Person). It is also the model's
// Interaction: message boxes, modal shows, file and printer dialogs, the
// clipboard and the desktop's opener, answered with real windows.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QObject>
#include <QPointer>

#include "platform/ui/Component.h"

class QEvent;
class QEventLoop;
class QKeyEvent;
class QWidget;

namespace ui {
class TControl;
class TForm;
class TInteraction;
}  // namespace ui

namespace desktop {

class TPeer;
class TQtInteraction;

class TDesktop : public ui::IModelObserver {
public:
  // Needs a QApplication. Installs itself as the application's Interaction
  // and observes the model; forms already visible get their windows.
  TDesktop();
  TDesktop(const TDesktop&) = delete;
  TDesktop& operator=(const TDesktop&) = delete;
  ~TDesktop() override;

  // Positions and sizes of the form descriptions are pixels at 96 dpi.
  double Scale() const { return scale_; }
  int Scaled(int pixels) const;

  TPeer* PeerOf(const ui::TComponent* component) const;
  // The peer of a widget, or of the nearest widget above it that has one.
  TPeer* PeerAt(const QObject* object) const;
  QWidget* WidgetOf(const ui::TControl* control) const;
  QWidget* WindowOf(const ui::TForm* form) const;

  // Runs Qt's event loop until no form of the model is visible.
  int Run();
  // The person works in a modal form: a nested event loop that ends when
  // the form's modal result is set or the form goes away.
  void RunModal(ui::TForm& form);
  // The form's window as a picture (for screenshots).
  QImage Grab(const ui::TForm* form);

  // Runs a gesture of the person. A gesture the model refuses (the control
  // cannot be reached) is reported on standard error; the widgets are set
  // back to what the model shows.
  void Gesture(const std::function<void()>& gesture);
  // True while a peer writes the model's state into its widget: the
  // widget's own signals then are no gestures.
  bool Syncing() const { return syncing_ > 0; }
  struct TSyncScope {
    explicit TSyncScope(TDesktop& d) : Desktop(d) { ++d.syncing_; }
    ~TSyncScope() { --Desktop.syncing_; }
    TDesktop& Desktop;
  };

  // Bookkeeping of peers, called by the peers.
  void MapWidget(QObject* widget, TPeer* peer);
  void UnmapWidget(QObject* widget);
  // Builds the peers of control and of the controls it shows.
  TPeer* CreatePeers(ui::TControl& control, TPeer* parent);
  void DestroyPeers(TPeer* peer);
  // A peer that shows components besides its control (a grid's view) is
  // told of their changes (TPeer::WatchedChanged) until it stops watching
  // or they go.
  void Watch(ui::TComponent* component, TPeer* peer);
  void Unwatch(ui::TComponent* component, TPeer* peer);
  // The focus of the form's window follows the model's active control.
  void SyncFocus(ui::TForm& form);

  void PropertyChanged(ui::TComponent& sender, std::string_view property) override;
  void StructureChanged(ui::TComponent& container, ui::TComponent& item, ui::TStructureChange change) override;

  // The Qt event filter's work (keys, focus, context menus, mouse on
  // graphic controls, resizing); true when the event was taken.
  bool FilterEvent(QObject* object, QEvent* event);

private:
  void ShowForm(ui::TForm& form);
  void HideForm(ui::TForm& form);
  bool RouteKey(TPeer& peer, QKeyEvent& event);
  void ProcessPosted();
  bool AnyFormVisible() const;

  double scale_ = 1.0;
  int syncing_ = 0;
  std::unordered_map<const ui::TComponent*, std::unique_ptr<TPeer>> peers_;
  std::unordered_map<const QObject*, TPeer*> widgets_;
  std::unordered_multimap<const ui::TComponent*, TPeer*> watchers_;
  std::unique_ptr<TQtInteraction> interaction_;
  ui::TInteraction* previousInteraction_ = nullptr;
  std::unique_ptr<QObject> filter_;
  std::unique_ptr<QObject> timer_;
  struct TModalLoop {
    ui::TForm* Form;
    QEventLoop* Loop;
    // Ended by a modal result, which the form's close question may take back.
    bool ByResult = false;
  };
  std::vector<TModalLoop> modalLoops_;
  bool running_ = false;
  bool overrideCursor_ = false;
};

}  // namespace desktop
