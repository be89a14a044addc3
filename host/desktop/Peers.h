// Peers: the Qt widget that shows one control of the model. The base peer
// keeps what every control has (visibility, enabled state, bounds and
// alignment, hint, colour, font, cursor); a peer per control class adds its
// own properties and turns the widget's signals into the person's gestures.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/ui/Types.h"

class QAbstractButton;

namespace ui {
class TComponent;
class TControl;
class TFont;
class TPicture;
}  // namespace ui

namespace desktop {

class TDesktop;

// Where a key goes: to the model only, to the model and then to the
// widget's own handling (caret moves), or to the widget only (a cell editor).
enum class TKeyRoute { ModelOnly, Both, WidgetOnly };

class TPeer {
public:
  TPeer(TDesktop& desktop, ui::TControl& control, QWidget* widget);
  TPeer(const TPeer&) = delete;
  TPeer& operator=(const TPeer&) = delete;
  virtual ~TPeer();

  ui::TControl& Control() const { return control_; }
  QWidget* Widget() const { return widget_; }
  // The widget the children's widgets go into.
  virtual QWidget* Container() const { return widget_; }
  TPeer* Parent() const { return parent_; }
  const std::vector<TPeer*>& Children() const { return children_; }

  // Writes the model's state into the widget: one property, or all ("").
  virtual void Sync(std::string_view property);
  // A child peer joined (its widget is already in Container()).
  virtual void ChildAdded(TPeer& child);
  virtual void ChildRemoved(TPeer& child);
  // Places the children: aligned ones by the platform's rules, the others
  // at their scaled bounds.
  virtual void LayoutChildren();
  // False where the widget places its children itself (a page control).
  virtual bool PlacesChildren() const { return true; }
  // The part of Container() that aligned children share.
  virtual QRect ClientRect() const;
  virtual TKeyRoute KeyRoute(int qtKey, Qt::KeyboardModifiers modifiers) const;
  // The model's selection follows the widget's caret before a key is typed.
  virtual void SyncSelectionToModel() {}
  // The Delete key in a text: the character after the caret goes (after
  // the model saw the key).
  virtual void DeleteForward() {}
  // Lays out the children again when the container was resized.
  virtual void Resized() { LayoutChildren(); }
  // A component the peer watches (TDesktop::Watch) changed, or is about
  // to be freed (it is no longer watched then).
  virtual void WatchedChanged(ui::TComponent&, std::string_view) {}
  virtual void WatchedDestroying(ui::TComponent&) {}

protected:
  friend class TDesktop;
  // Runs a gesture, then writes the model's state back into the widget.
  void Gesture(const std::function<void()>& gesture);
  // The button's clicks are the person's clicks on the control.
  void ClickGesture(QAbstractButton* button);
  void ApplyFont(QWidget* widget, const ui::TFont& font) const;
  TDesktop& desktop_;
  ui::TControl& control_;
  QPointer<QWidget> widget_;
  // The context of every signal connection: gone with the peer.
  QObject guard_;
  TPeer* parent_ = nullptr;
  std::vector<TPeer*> children_;
};

// The peer of a control by its class; controls of no known class get a
// plain container that shows their children.
std::unique_ptr<TPeer> MakePeer(TDesktop& desktop, ui::TControl& control, QWidget* parent);
// The peers of the data-aware lists and the tree list; nullptr for others.
std::unique_ptr<TPeer> MakeDataPeer(TDesktop& desktop, ui::TControl& control, QWidget* parent);
// The peers of the grid pack's grid and of the page viewer; nullptr for others.
std::unique_ptr<TPeer> MakeGridPeer(TDesktop& desktop, ui::TControl& control, QWidget* parent);

// Helpers shared by the peers.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
// Whether a Sync of property ("" is all of them) concerns name.
inline bool Is(std::string_view property, std::string_view name) { return property.empty() || property == name; }
QColor ToQColor(ui::TColor color);
QFont ToQFont(const ui::TFont& font);
// A caption with the platform's accelerator marks ("&Novo") as plain text.
QString PlainCaption(const std::string& caption);
Qt::Alignment ToQAlignment(ui::TAlignment alignment);
// The picture's pixels, or a null pixmap.
QPixmap ToPixmap(const ui::TPicture& picture);
Qt::CursorShape ToQCursorShape(ui::TCursor cursor);

}  // namespace desktop
