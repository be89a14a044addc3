// Peers of the forms and the standard controls: the base peer's common
// properties and alignment layout, forms, panels, labels, edits, memos,
// buttons, check boxes, radio groups, combo and list boxes, tool bars,
// page and tab controls, pictures, progress bars and date pickers.
#include "host/desktop/Peers.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "host/desktop/Desktop.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"

namespace desktop {

// ---- Helpers ---------------------------------------------------------------

QColor ToQColor(ui::TColor color) {
  // Builds the Qt widgets that stand for the model's controls and keeps them in step. MakePeer
  // picks the peer class from the control's type; Sync then copies model properties to the widget,
  // one by name, or all of them when the name is empty. Input runs the other way: a widget signal
  // becomes a ui::Person call inside a gesture, and TPeer::Gesture then syncs again so that the
  // widget shows what the model decided. Handlers of signals that a sync can set off check Syncing
  // first, or the model's own changes would count as input. Aligned children are laid out by their
  // parent's peer.
  ui::TColor rgb = ui::ColorToRGB(color);
  // Red sits in the low byte and blue in the third, so 0x0000FF is pure red and 0xFF0000 pure
  // blue.
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Maps a model font to one of three Liberation families by looking for words in its name, ignoring
// case. A name that matches nothing gets the sans face, so the result does not depend on the named
// font being installed.
QFont ToQFont(const ui::TFont& font) {
  // Liberation's metric-compatible faces stand in for the screen fonts.
  QString name = QString::fromStdString(font.Name());
  QString lower = name.toLower();
  QString family = "Liberation Sans";
  // The fixed-width test comes first. A name with both "sans" and "serif" in it, such as "MS Sans
  // Serif", is kept out of the serif branch and stays with Liberation Sans.
  if (lower.contains("courier") || lower.contains("mono") || lower.contains("consolas")) family = "Liberation Mono";
  else if (lower.contains("times") || (lower.contains("serif") && !lower.contains("sans"))) family = "Liberation Serif";
  QFont q(family);
  // Qt rejects point sizes of zero or less, so such a size falls back to 8 points.
  q.setPointSizeF(font.Size() > 0 ? font.Size() : 8);
  q.setBold(font.Style() & ui::fsBold);
  q.setItalic(font.Style() & ui::fsItalic);
  q.setUnderline(font.Style() & ui::fsUnderline);
  q.setStrikeOut(font.Style() & ui::fsStrikeOut);
  return q;
}

// Strips the accelerator marks from a caption, for widgets and painting that would show "&"
// literally. A single "&" is dropped and a doubled one gives one "&": "&File" becomes "File" and
// "A && B" becomes "A & B". A lone "&" at the end is dropped too.
QString PlainCaption(const std::string& caption) {
  QString in = QString::fromStdString(caption), out;
  for (int i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      // The extra step of i passes over the second "&" of the pair, which would otherwise be read
      // as the start of another mark.
      if (i + 1 < in.size() && in[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += in[i];
  }
  return out;
}

// Gives the horizontal part alone; callers combine it with a vertical flag of their own.
Qt::Alignment ToQAlignment(ui::TAlignment alignment) {
  switch (alignment) {
  case ui::TAlignment::taRightJustify: return Qt::AlignRight;
  case ui::TAlignment::taCenter: return Qt::AlignHCenter;
  default: return Qt::AlignLeft;
  }
}

// Decodes the picture's stored bytes, leaving Qt to recognise the image format. An empty picture,
// or data that Qt cannot decode, gives a null pixmap, which the callers test for or show as
// nothing.
QPixmap ToPixmap(const ui::TPicture& picture) {
  QPixmap pixmap;
  if (!picture.Empty())
    pixmap.loadFromData(reinterpret_cast<const uchar*>(picture.Data().data()), static_cast<uint>(picture.Data().size()));
  return pixmap;
}

// Cursors without a counterpart in the list get the arrow. TPeer::Sync handles crDefault before
// calling this, because there the widget should inherit its parent's cursor and not be given an
// arrow of its own.
Qt::CursorShape ToQCursorShape(ui::TCursor cursor) {
  switch (cursor) {
  case ui::crHourGlass:
  case ui::crSQLWait: return Qt::WaitCursor;
  case ui::crAppStart: return Qt::BusyCursor;
  case ui::crHandPoint: return Qt::PointingHandCursor;
  case ui::crIBeam: return Qt::IBeamCursor;
  case ui::crCross: return Qt::CrossCursor;
  case ui::crNo:
  case ui::crNoDrop: return Qt::ForbiddenCursor;
  case ui::crDrag: return Qt::DragMoveCursor;
  case ui::crHelp: return Qt::WhatsThisCursor;
  case ui::crNone: return Qt::BlankCursor;
  default: return Qt::ArrowCursor;
  }
}

namespace {

// A widget whose clicks, double clicks and mouse entering and leaving are
// the person's gestures on a control that has no other way to be clicked.
template <class W>
class TMouseWidget : public W {
public:
  using W::W;
  // The callbacks are filled in by WireMouse after construction; each is tested before it is
  // called, so a widget without them behaves like its plain base class.
  std::function<void()> OnClick, OnDblClick, OnEnter, OnLeave;

protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    W::mouseReleaseEvent(event);
    // A press that is dragged off the widget and released outside is no click; the position is
    // relative to the widget, like rect().
    if (event->button() == Qt::LeftButton && this->rect().contains(event->position().toPoint()) && OnClick) OnClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    W::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
  }
  void enterEvent(QEnterEvent* event) override {
    W::enterEvent(event);
    if (OnEnter) OnEnter();
  }
  void leaveEvent(QEvent* event) override {
    W::leaveEvent(event);
    if (OnLeave) OnLeave();
  }
};

// Check boxes and radio buttons whose state only the model changes.
class TModelCheckBox : public QCheckBox {
public:
  using QCheckBox::QCheckBox;

protected:
  // Qt calls this on a click, before it emits clicked, to switch the state. Doing nothing leaves
  // the old state showing while clicked still reaches the peer; the sync after the gesture then
  // sets whatever state the model chose.
  void nextCheckState() override {}
};

// Same arrangement as TModelCheckBox: the click is reported, but the mark moves when Sync calls
// setChecked.
class TModelRadioButton : public QRadioButton {
public:
  using QRadioButton::QRadioButton;

protected:
  void nextCheckState() override {}
};

}  // namespace

// ---- TPeer -----------------------------------------------------------------

TPeer::TPeer(TDesktop& desktop, ui::TControl& control, QWidget* widget)
    : desktop_(desktop), control_(control), widget_(widget) {
  // The widget carries the control's name, so it can be found by that name among Qt's objects.
  widget->setObjectName(Q(control.Name()));
}

TPeer::~TPeer() = default;

// Runs one action of the person through the desktop and then brings the widget back in line with
// the model. Qt may already have changed the widget by itself, for example by switching a tab,
// while the model may have refused the change; the full sync makes the model's state win in both
// cases.
void TPeer::Gesture(const std::function<void()>& gesture) {
  // The desktop and the control's address are taken into locals because this peer may be gone when
  // the gesture returns. The lookup after it compares addresses and reads no member of the peer.
  TDesktop& desktop = desktop_;
  const ui::TComponent* key = &control_;
  desktop.Gesture(gesture);
  // The gesture may have freed the control and this peer with it.
  if (desktop.PeerOf(key) != this) return;
  // Setting the widget makes it emit signals; the scope marks them as coming from a sync, so that
  // handlers checking Syncing do not start another gesture.
  TDesktop::TSyncScope scope(desktop);
  Sync("");
}

// Makes a button's click the model's Click. The button may be of any kind derived from
// QAbstractButton, so push buttons, tool buttons, check boxes and radio buttons share it. With
// guard_ as the connection's context, the connection ends together with the peer.
void TPeer::ClickGesture(QAbstractButton* button) {
  QObject::connect(button, &QAbstractButton::clicked, &guard_, [this] {
    if (desktop_.Syncing()) return;
    // The action is handed the control's pointer and not the peer, so it does not rely on the peer
    // while the model's handlers run.
    ui::TControl* c = &control_;
    Gesture([c] { ui::Person::Click(c); });
  });
}

void TPeer::ApplyFont(QWidget* widget, const ui::TFont& font) const {
  widget->setFont(ToQFont(font));
  // The two standard text colours are left to Qt's own palette; any other colour is written into
  // the widget's palette.
  if (font.Color() != ui::clWindowText && font.Color() != ui::clBtnText) {
    QPalette palette = widget->palette();
    QColor color = ToQColor(font.Color());
    // Not in the disabled group: a disabled control keeps the greyed text.
    for (auto group : {QPalette::Active, QPalette::Inactive})
      for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) palette.setColor(group, role, color);
    // Three roles are set because widgets draw their text with different ones: labels with
    // WindowText, edits with Text and buttons with ButtonText.
    widget->setPalette(palette);
  }
}

// Copies the properties that controls have in common. The derived peers call it first and then add
// their own, so what they set later overrides what is set here. A named property updates that one
// alone; an empty name updates all of them.
void TPeer::Sync(std::string_view property) {
  if (!widget_) return;
  // A form's Visible is left out here, so syncing a form neither shows nor hides its window at
  // this point.
  bool isForm = dynamic_cast<ui::TForm*>(&control_) != nullptr;
  if (!isForm && Is(property, "Visible")) {
    widget_->setVisible(control_.Visible());
    // Hidden children take no room in the aligned layout, so showing or hiding one moves its
    // neighbours. In a full sync this is skipped, which avoids a new layout of the parent for each
    // child synced.
    if (!property.empty() && parent_) parent_->LayoutChildren();
  }
  if (Is(property, "Enabled")) widget_->setEnabled(control_.Enabled());
  // The widget's geometry is not set here: the parent's peer works it out from the alignment of
  // all its children, as one child's new size can move the others.
  if (!property.empty() && parent_ && (property == "Position" || property == "Size" || property == "Align"))
    parent_->LayoutChildren();
  if (Is(property, "Hint") || Is(property, "ShowHint")) widget_->setToolTip(Q(control_.Hint()));
  if (Is(property, "Color")) {
    ui::TColor color = control_.Color();
    // With the parent's colour or one of the standard face colours, the widget keeps the palette
    // it has from Qt and gets no entry of its own.
    if (!control_.ParentColor() && color != ui::clBtnFace && color != ui::clDefault) {
      QPalette palette = widget_->palette();
      palette.setColor(widget_->backgroundRole(), ToQColor(color));
      widget_->setPalette(palette);
      // A plain QWidget does not paint its palette background unless this is on, so the colour
      // would stay unseen.
      widget_->setAutoFillBackground(true);
    }
  }
  // A control that uses its parent's font gets none set, and Qt lets the widget inherit the font
  // from its parent widget.
  if (Is(property, "Font") && !control_.ParentFont()) ApplyFont(widget_, control_.Font());
  if (Is(property, "Cursor")) {
    // Unsetting the cursor lets the parent's one show through, which setting an arrow would
    // prevent.
    if (control_.Cursor() == ui::crDefault)
      widget_->unsetCursor();
    else
      widget_->setCursor(ToQCursorShape(control_.Cursor()));
  }
}

void TPeer::ChildAdded(TPeer&) {}
void TPeer::ChildRemoved(TPeer&) {}

// The area that children are laid out in. Peers with a frame, title or tab bar override it to
// leave that part out; a peer without a container has an empty area.
QRect TPeer::ClientRect() const { return Container() ? Container()->rect() : QRect(); }

// Unless a derived peer says otherwise, keys go to the model alone and the widget does not act on
// them.
TKeyRoute TPeer::KeyRoute(int, Qt::KeyboardModifiers) const { return TKeyRoute::ModelOnly; }

// Places the children by their alignment, each group cutting its strip off the area that is left.
// Take a client of 400 by 300 with a top child 30 high, a bottom child 20 high and a left child
// 100 wide: the top gets y 0 to 29, the bottom starts at 280, the left is 100 by 250 at y 30, and
// a client-aligned child gets the remaining 300 by 250 at (100, 30).
void TPeer::LayoutChildren() {
  if (!PlacesChildren()) return;
  QRect client = ClientRect();
  std::vector<TPeer*> tops, bottoms, lefts, rights, clients;
  for (TPeer* child : children_) {
    if (!child->widget_) continue;
    const ui::TControl& c = child->Control();
    switch (c.Align()) {
    case ui::TAlign::alTop: tops.push_back(child); break;
    case ui::TAlign::alBottom: bottoms.push_back(child); break;
    case ui::TAlign::alLeft: lefts.push_back(child); break;
    case ui::TAlign::alRight: rights.push_back(child); break;
    case ui::TAlign::alClient: clients.push_back(child); break;
    // Children without one of these alignments keep the position and size from the model, scaled
    // to the screen, and take nothing from the area.
    default:
      child->widget_->setGeometry(desktop_.Scaled(c.Left()), desktop_.Scaled(c.Top()), desktop_.Scaled(c.Width()),
                                  desktop_.Scaled(c.Height()));
      break;
    }
  }
  // Turns a function that reads one number from a control into a comparison of two peers, so that
  // the four sorts below differ in their key alone.
  auto by = [](auto key) {
    return [key](TPeer* a, TPeer* b) { return key(a->Control()) < key(b->Control()); };
  };
  // Children on the same edge are stacked from the edge inwards, in the order of their model
  // positions. The sort is stable, so children with equal positions keep the order in which they
  // stand in children_.
  std::stable_sort(tops.begin(), tops.end(), by([](const ui::TControl& c) { return c.Top(); }));
  // The negated key puts the child with the largest Top first, which is the one nearest the bottom
  // edge: Tops of 200 and 260 sort as 260, 200.
  std::stable_sort(bottoms.begin(), bottoms.end(), by([](const ui::TControl& c) { return -c.Top(); }));
  std::stable_sort(lefts.begin(), lefts.end(), by([](const ui::TControl& c) { return c.Left(); }));
  std::stable_sort(rights.begin(), rights.end(), by([](const ui::TControl& c) { return -c.Left(); }));
  // The order of the passes matters: top and bottom children span the full width, and left and
  // right ones fit into the height between them.
  QRect r = client;
  auto visible = [](TPeer* p) { return p->Control().Visible(); };
  for (TPeer* p : tops) {
    // Hidden children are skipped and leave no gap. Since their geometry is not updated either,
    // they need a new layout when they are shown, which TPeer::Sync asks for.
    if (!visible(p)) continue;
    int h = desktop_.Scaled(p->Control().Height());
    p->widget_->setGeometry(r.left(), r.top(), r.width(), h);
    r.setTop(r.top() + h);
  }
  for (TPeer* p : bottoms) {
    if (!visible(p)) continue;
    int h = desktop_.Scaled(p->Control().Height());
    // QRect's bottom() is the last row inside the rectangle, hence the + 1. With rows 0 to 99 and
    // a height of 20 the child starts at row 80, and the area then ends at row 79.
    p->widget_->setGeometry(r.left(), r.bottom() + 1 - h, r.width(), h);
    r.setBottom(r.bottom() - h);
  }
  for (TPeer* p : lefts) {
    if (!visible(p)) continue;
    int w = desktop_.Scaled(p->Control().Width());
    p->widget_->setGeometry(r.left(), r.top(), w, r.height());
    r.setLeft(r.left() + w);
  }
  for (TPeer* p : rights) {
    if (!visible(p)) continue;
    int w = desktop_.Scaled(p->Control().Width());
    // As at the bottom edge, right() is the last column inside, so the + 1 makes the child end
    // exactly on it.
    p->widget_->setGeometry(r.right() + 1 - w, r.top(), w, r.height());
    r.setRight(r.right() - w);
  }
  // Each visible client-aligned child gets the whole remaining area, so several of them lie on top
  // of one another.
  for (TPeer* p : clients)
    if (visible(p)) p->widget_->setGeometry(r);
}

namespace {

// ---- Forms -----------------------------------------------------------------

class TFormWindow : public QWidget {
public:
  // The window keeps references to the desktop and the form for closeEvent, the one place where it
  // turns something Qt reports into a gesture.
  TFormWindow(TDesktop& desktop, ui::TForm& form) : desktop_(desktop), form_(form) {}

protected:
  void closeEvent(QCloseEvent* event) override {
    // The close box is the person's gesture; the model decides.
    event->ignore();
    // A close during a sync does not come from the person, and a form that no longer has a peer is
    // past being asked; in both cases the event is dropped.
    if (desktop_.Syncing() || !desktop_.PeerOf(&form_)) return;
    ui::TForm* form = &form_;
    desktop_.Gesture([form] { ui::Person::CloseForm(form); });
  }

private:
  TDesktop& desktop_;
  ui::TForm& form_;
};

// Peer of a top-level window. Its widget has no parent widget, and besides the common properties
// it keeps the title, size, frame, position and window state in step with the form.
class TFormPeer : public TPeer {
public:
  TFormPeer(TDesktop& desktop, ui::TForm& form) : TPeer(desktop, form, new TFormWindow(desktop, form)), form_(form) {
    // The peer goes on using the widget after the window is closed, so Qt must not delete it then.
    widget_->setAttribute(Qt::WA_DeleteOnClose, false);
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    if (Is(property, "Text")) widget_->setWindowTitle(Q(form_.Caption()));
    if (Is(property, "Size") || Is(property, "BorderStyle")) {
      // The description's size is the window's client area: the form's
      // controls are placed in it (a frame taken off it would cover the
      // last of them).
      QSize client(desktop_.Scaled(form_.Width()), desktop_.Scaled(form_.Height()));
      // A form described with no width or height still gets a window of at least one pixel each
      // way.
      client = client.expandedTo(QSize(1, 1));
      bool fixed = form_.BorderStyle() == ui::TFormBorderStyle::bsSingle ||
                   form_.BorderStyle() == ui::TFormBorderStyle::bsDialog ||
                   form_.BorderStyle() == ui::TFormBorderStyle::bsToolWindow;
      if (fixed)
        widget_->setFixedSize(client);
      else {
        // setFixedSize works by setting the minimum and maximum to the same size. Both limits have
        // to be opened again here, or a form that changes from a fixed to a sizeable border would
        // stay fixed.
        widget_->setMinimumSize(0, 0);
        widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        widget_->resize(client);
      }
    }
    if (Is(property, "BorderStyle") || Is(property, "BorderIcons")) {
      Qt::WindowFlags flags = Qt::Window;
      if (form_.BorderStyle() == ui::TFormBorderStyle::bsNone) flags |= Qt::FramelessWindowHint;
      // This replaces the flags gathered so far instead of adding to them: a dialog is a window
      // type of its own in Qt. The title, button and stay-on-top flags are then added for either
      // type.
      if (form_.BorderStyle() == ui::TFormBorderStyle::bsDialog) flags = Qt::Dialog;
      flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
      if (form_.BorderIcons() & ui::biMinimize) flags |= Qt::WindowMinimizeButtonHint;
      if (form_.BorderIcons() & ui::biMaximize) flags |= Qt::WindowMaximizeButtonHint;
      if (form_.FormStyle() == ui::TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
      // setWindowFlags hides a window that is showing, so it is called just when the flags differ,
      // and the window is shown again if it was visible before.
      if (widget_->windowFlags() != flags) {
        bool shown = widget_->isVisible();
        widget_->setWindowFlags(flags);
        if (shown) widget_->show();
      }
    }
    if (Is(property, "Position") || property.empty()) Place();
    // showMaximized, showMinimized and showNormal also make a hidden window visible, so the state
    // is applied to a window that is already showing.
    if (Is(property, "WindowState") && widget_->isVisible()) {
      switch (form_.WindowState()) {
      case ui::TWindowState::wsMaximized: widget_->showMaximized(); break;
      case ui::TWindowState::wsMinimized: widget_->showMinimized(); break;
      default: widget_->showNormal(); break;
      }
    }
  }

private:
  // Moves the window according to the form's Position. It runs after the size has been applied,
  // because centring needs the size. Positions not named in the switch are left to the window
  // system.
  void Place() {
    // Without a primary screen, an area of 1024 by 768 is assumed so that centring still has
    // something to work with.
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                    : QRect(0, 0, 1024, 768);
    QSize size = widget_->size();
    switch (form_.Position()) {
    case ui::TPosition::poScreenCenter:
    case ui::TPosition::poDesktopCenter:
    case ui::TPosition::poMainFormCenter:
    case ui::TPosition::poOwnerFormCenter:
      // On an available area of 1920 by 1080 the centre is (959, 539), so an 800 by 600 window
      // goes to (559, 239). The four centring choices all use the primary screen.
      widget_->move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
      break;
    case ui::TPosition::poDesigned:
    case ui::TPosition::poDefaultSizeOnly:
      widget_->move(desktop_.Scaled(form_.Left()), desktop_.Scaled(form_.Top()));
      break;
    default:
      break;
    }
  }
  ui::TForm& form_;
};

// ---- Containers ------------------------------------------------------------

// A control of no known class: a plain area that shows its children.
class TContainerPeer : public TPeer {
public:
  TContainerPeer(TDesktop& desktop, ui::TControl& control, QWidget* parent)
      : TPeer(desktop, control, new QWidget(parent)) {}
};

// Frame of a panel, which paints its caption itself because QFrame has no text. Caption and
// Alignment are plain fields, so whoever changes them must call update() for the change to show;
// TPanelPeer::Sync does so.
class TPanelFrame : public TMouseWidget<QFrame> {
public:
  using TMouseWidget<QFrame>::TMouseWidget;
  QString Caption;
  Qt::Alignment Alignment = Qt::AlignCenter;

protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (Caption.isEmpty()) return;
    QPainter painter(this);
    // The text is centred vertically whatever the alignment, and the rectangle is narrowed by 2
    // pixels at either side so that the text does not touch the frame.
    painter.drawText(contentsRect().adjusted(2, 0, -2, 0), Alignment | Qt::AlignVCenter, Caption);
  }
};

// The pointer entering or leaving a control runs its handler once Qt has
// delivered the crossing to every widget under the pointer: the handler
// may free forms (their widgets with them), and a crossing comes while a
// box is being shown, in the middle of the work that shows it. A control
// gone meanwhile is told nothing.
void PostCrossing(TDesktop& desktop, QWidget* widget, ui::TControl* c, bool entering) {
  // With the widget as context, the timer's call is dropped if the widget is destroyed first. The
  // control is looked up again when the call runs, because it can go away while the call is
  // waiting.
  QTimer::singleShot(0, widget, [&desktop, c, entering] {
    if (!desktop.PeerOf(c)) return;
    ui::Application->Dispatch(c, [c, entering] {
      if (!c->EventsActive()) return;
      if (entering)
        c->OnMouseEnter(c);
      else
        c->OnMouseLeave(c);
    });
  });
}

// Fills a mouse widget's four callbacks. They hold the desktop, widget and control but no peer,
// because Mouse calls this while the peer's base class is still waiting to be constructed. Clicks
// go straight to the desktop's gesture, so no full sync of this peer follows as it does with
// TPeer::Gesture.
void WireMouse(TDesktop& desktop, ui::TControl& control, QWidget* widget, std::function<void()>& click,
               std::function<void()>& dblClick, std::function<void()>& enter, std::function<void()>& leave) {
  ui::TControl* c = &control;
  click = [&desktop, c] { desktop.Gesture([c] { ui::Person::Click(c); }); };
  dblClick = [&desktop, c] { desktop.Gesture([c] { ui::Person::DblClick(c); }); };
  enter = [&desktop, widget, c] { PostCrossing(desktop, widget, c, true); };
  leave = [&desktop, widget, c] { PostCrossing(desktop, widget, c, false); };
}

// Wires the widget and hands it back, so that a constructor can do both inside its initializer
// list. It works with any type that has the four callbacks of TMouseWidget.
template <class W>
W* Mouse(TDesktop& desktop, ui::TControl& control, W* widget) {
  WireMouse(desktop, control, widget, widget->OnClick, widget->OnDblClick, widget->OnEnter, widget->OnLeave);
  return widget;
}

class TPanelPeer : public TPeer {
public:
  TPanelPeer(TDesktop& desktop, ui::TPanel& panel, QWidget* parent)
      : TPeer(desktop, panel, Mouse(desktop, panel, new TPanelFrame(parent))), panel_(panel) {}
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* frame = static_cast<TPanelFrame*>(widget_.data());
    if (Is(property, "Text")) frame->Caption = PlainCaption(panel_.Caption());
    if (Is(property, "Alignment")) frame->Alignment = ToQAlignment(panel_.Alignment());
    if (Is(property, "BevelOuter") || Is(property, "BevelInner") || Is(property, "BevelWidth")) {
      // Qt's frame has a single edge, so the outer bevel decides and the inner one counts when
      // there is no outer. With both absent, cut is bvNone and no frame is drawn.
      ui::TBevelCut cut = panel_.BevelOuter() != ui::TBevelCut::bvNone ? panel_.BevelOuter() : panel_.BevelInner();
      frame->setFrameShape(cut == ui::TBevelCut::bvNone ? QFrame::NoFrame : QFrame::Panel);
      frame->setFrameShadow(cut == ui::TBevelCut::bvLowered ? QFrame::Sunken : QFrame::Raised);
      frame->setLineWidth(panel_.BevelWidth());
    }
    frame->update();
  }
  // Children are laid out inside the bevel, not over it.
  QRect ClientRect() const override { return static_cast<QFrame*>(widget_.data())->contentsRect(); }

private:
  ui::TPanel& panel_;
};

class TGroupBoxPeer : public TPeer {
public:
  TGroupBoxPeer(TDesktop& desktop, ui::TControl& box, QWidget* parent) : TPeer(desktop, box, new QGroupBox(parent)) {}
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    if (Is(property, "Text")) static_cast<QGroupBox*>(widget_.data())->setTitle(PlainCaption(control_.Caption()));
  }
  // The contents rectangle leaves out the title and the frame, so aligned children start below the
  // title.
  QRect ClientRect() const override { return widget_->contentsRect(); }
};

class TBevelPeer : public TPeer {
public:
  TBevelPeer(TDesktop& desktop, ui::TBevel& bevel, QWidget* parent)
      : TPeer(desktop, bevel, new QFrame(parent)), bevel_(bevel) {
    // Clicks pass through to whatever lies under the bevel, which is decoration and takes no
    // input.
    widget_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* frame = static_cast<QFrame*>(widget_.data());
    // Shape and style are set again on each sync, whatever the property, as this is cheap and
    // needs no name check. Top and bottom lines share one horizontal line, left and right ones a
    // vertical line, and the remaining shapes become a box.
    switch (bevel_.Shape()) {
    case ui::TBevelShape::bsTopLine:
    case ui::TBevelShape::bsBottomLine: frame->setFrameShape(QFrame::HLine); break;
    case ui::TBevelShape::bsLeftLine:
    case ui::TBevelShape::bsRightLine: frame->setFrameShape(QFrame::VLine); break;
    case ui::TBevelShape::bsSpacer: frame->setFrameShape(QFrame::NoFrame); break;
    default: frame->setFrameShape(QFrame::Box); break;
    }
    frame->setFrameShadow(bevel_.Style() == ui::TBevelStyle::bsLowered ? QFrame::Sunken : QFrame::Raised);
  }

private:
  ui::TBevel& bevel_;
};

// ---- Labels and pictures ---------------------------------------------------

class TLabelPeer : public TPeer {
public:
  TLabelPeer(TDesktop& desktop, ui::TControl& control, QWidget* parent)
      : TPeer(desktop, control, Mouse(desktop, control, new TMouseWidget<QLabel>(parent))) {}
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* label = static_cast<QLabel*>(widget_.data());
    // The peer serves two unrelated classes, TLabel and TDBText, and asks for the type at each
    // sync. It is their labels' text that differs most: a caption loses its accelerator marks,
    // while text from a data field is shown with any "&" it contains.
    if (auto* l = dynamic_cast<ui::TLabel*>(&control_)) {
      if (Is(property, "Text")) label->setText(PlainCaption(l->Caption()));
      if (Is(property, "Alignment") || Is(property, "Layout")) {
        Qt::Alignment v = l->Layout() == ui::TTextLayout::tlCenter   ? Qt::AlignVCenter
                          : l->Layout() == ui::TTextLayout::tlBottom ? Qt::AlignBottom
                                                                     : Qt::AlignTop;
        label->setAlignment(ToQAlignment(l->Alignment()) | v);
      }
      if (Is(property, "WordWrap")) label->setWordWrap(l->WordWrap());
    } else if (auto* t = dynamic_cast<ui::TDBText*>(&control_)) {
      if (Is(property, "Text")) label->setText(Q(t->Text()));
      label->setAlignment(ToQAlignment(t->Alignment()) | Qt::AlignTop);
    }
  }
};

class TImagePeer : public TPeer {
public:
  TImagePeer(TDesktop& desktop, ui::TControl& control, QWidget* parent)
      : TPeer(desktop, control, Mouse(desktop, control, new TMouseWidget<QLabel>(parent))) {
    // A data-bound image gets a visible frame, so that its place can be seen even when there is no
    // picture.
    if (dynamic_cast<ui::TDBImage*>(&control)) static_cast<QLabel*>(widget_.data())->setFrameShape(QFrame::StyledPanel);
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    if (Is(property, "Picture") || Is(property, "Stretch") || Is(property, "Center") || Is(property, "Proportional") ||
        Is(property, "Size"))
      Draw();
  }
  // The scaled pixmap fits one label size only, so a new size needs a new one.
  void Resized() override { Draw(); }

private:
  // Builds the shown pixmap from the model's picture each time and not from the last scaled one,
  // so repeated resizing does not blur it further. A control with no picture, or one that cannot
  // be decoded, clears the label.
  void Draw() {
    ui::TPicture* picture = nullptr;
    bool stretch = false, center = false, proportional = false;
    if (auto* image = dynamic_cast<ui::TImage*>(&control_)) {
      picture = &image->Picture();
      stretch = image->Stretch();
      center = image->Center();
      proportional = image->Proportional();
    } else if (auto* db = dynamic_cast<ui::TDBImage*>(&control_)) {
      picture = &db->Picture();
      stretch = db->Stretch();
      center = true;
    }
    auto* label = static_cast<QLabel*>(widget_.data());
    QPixmap pixmap = picture ? ToPixmap(*picture) : QPixmap();
    if (!pixmap.isNull() && (stretch || proportional))
      pixmap = pixmap.scaled(label->size(), proportional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    label->setAlignment(center || proportional ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(pixmap);
  }
};

// ---- Edits -----------------------------------------------------------------

// The caret keys move in the widget; the model sees them first.
TKeyRoute CaretKeys(int qtKey, Qt::KeyboardModifiers modifiers, bool lines) {
  // Combinations with Alt are left to the model, even for the caret keys.
  if (modifiers & Qt::AltModifier) return TKeyRoute::ModelOnly;
  switch (qtKey) {
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Home:
  case Qt::Key_End: return TKeyRoute::Both;
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_PageUp:
  // Up, Down and the page keys move a caret between lines, so the widget gets them in a memo and
  // not in a one-line edit.
  case Qt::Key_PageDown: return lines ? TKeyRoute::Both : TKeyRoute::ModelOnly;
  default: return TKeyRoute::ModelOnly;
  }
}

// Deletes the selection, or the character after the caret when nothing is selected, by selecting
// that character first. It edits the model's text, not the widget's, and the widget then follows
// through Sync.
void DeleteAfterCaret(ui::TCustomEdit& edit) {
  ui::Application->Dispatch(&edit, [&edit] {
    // Checked inside the dispatched call, so the focus and the right to edit are those at the
    // moment of the deletion.
    if (!edit.Focused() || !edit.CanEditText()) return;
    if (edit.SelLength() == 0) edit.SetSelLength(1);
    // The length is read again, so when there was nothing to select no text is replaced.
    if (edit.SelLength() > 0) edit.SetSelText("");
  });
}

// Asks the data-bound classes first, so that their own ReadOnly answers when the control is one of
// them. The peers hold such controls by a more general type, through which that answer might not
// be reached. A control that is no edit counts as writable.
bool EditReadOnly(ui::TControl& control) {
  if (auto* db = dynamic_cast<ui::TDBEdit*>(&control)) return db->ReadOnly();
  if (auto* memo = dynamic_cast<ui::TDBMemo*>(&control)) return memo->ReadOnly();
  if (auto* edit = dynamic_cast<ui::TCustomEdit*>(&control)) return edit->ReadOnly();
  return false;
}

// The widget's own editing is off: what the person types reaches the model,
// and the text shown is the model's.
void QuietEditor(QWidget* editor) {
  editor->setAttribute(Qt::WA_InputMethodEnabled, false);
  editor->setAcceptDrops(false);
}

class TEditPeer : public TPeer {
public:
  TEditPeer(TDesktop& desktop, ui::TCustomEdit& edit, QWidget* parent)
      : TPeer(desktop, edit, new QLineEdit(parent)), edit_(edit) {
    QuietEditor(widget_);
    // The selected text cannot be dragged out of the line, as that is an edit the model would not
    // hear of.
    Line()->setDragEnabled(false);
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    QLineEdit* line = Line();
    if (Is(property, "Text")) {
      QString text = Q(edit_.Text());
      // setText moves the caret to the end and drops the selection even when the text is the same,
      // so it is called for a real change only.
      if (line->text() != text) line->setText(text);
    }
    // A text change has disturbed the caret, so the selection is put back after the text, in this
    // order. Without a selection just the caret is placed.
    if (Is(property, "Text") || Is(property, "Selection")) {
      if (edit_.SelLength() > 0)
        line->setSelection(edit_.SelStart(), edit_.SelLength());
      else
        line->setCursorPosition(edit_.SelStart());
    }
    if (Is(property, "ReadOnly")) line->setReadOnly(EditReadOnly(edit_));
    if (property.empty()) line->setEchoMode(edit_.PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
    if (Is(property, "Color") && edit_.Color() == ui::clBtnFace) {
      // An edit painted in the form's colour (a read-only look).
      QPalette palette = line->palette();
      palette.setColor(QPalette::Base, ToQColor(ui::clBtnFace));
      line->setPalette(palette);
    }
  }
  // A one-line edit moves its caret for Left, Right, Home and End; the vertical keys stay with the
  // model.
  TKeyRoute KeyRoute(int qtKey, Qt::KeyboardModifiers modifiers) const override {
    return CaretKeys(qtKey, modifiers, false);
  }
  // Carries a caret move or selection made in the widget back to the model. With "ell" selected in
  // "hello" it sets a start of 1 and a length of 3.
  void SyncSelectionToModel() override {
    QLineEdit* line = Line();
    // The caret may stand at either end of a selection, depending on the direction in which it was
    // made, so the start is taken from the selection when there is one.
    int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    int length = line->hasSelectedText() ? static_cast<int>(line->selectedText().size()) : 0;
    if (start == edit_.SelStart() && length == edit_.SelLength()) return;
    // The values come from the widget, so changes reported by the model meanwhile are marked as
    // part of a sync and not as input.
    TDesktop::TSyncScope scope(desktop_);
    edit_.SetSelStart(start);
    edit_.SetSelLength(length);
  }
  void DeleteForward() override { DeleteAfterCaret(edit_); }

private:
  QLineEdit* Line() const { return static_cast<QLineEdit*>(widget_.data()); }
  ui::TCustomEdit& edit_;
};

class TMemoPeer : public TPeer {
public:
  TMemoPeer(TDesktop& desktop, ui::TMemo& memo, QWidget* parent)
      : TPeer(desktop, memo, new QPlainTextEdit(parent)), memo_(memo) {
    // In a scrolling text widget the viewport is the part that receives drops and pointer events,
    // so it is quieted as well as the widget itself.
    QuietEditor(Edit()->viewport());
    QuietEditor(widget_);
    Edit()->setContextMenuPolicy(Qt::DefaultContextMenu);
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    QPlainTextEdit* edit = Edit();
    if (Is(property, "Text")) {
      QString text = Q(memo_.Text());
      // Replacing the text resets the caret, the undo history and the scroll position, so equal
      // text is left alone.
      if (edit->toPlainText() != text) edit->setPlainText(text);
    }
    if (Is(property, "Text") || Is(property, "Selection")) {
      QTextCursor cursor = edit->textCursor();
      // Qt counts the closing paragraph mark as a character, so the last caret position is one
      // less: "abc" counts 4 and ends at 3, and an empty document counts 1 and ends at 0. Both
      // ends of the selection are held to this limit.
      int end = static_cast<int>(edit->document()->characterCount()) - 1;
      cursor.setPosition(std::min(memo_.SelStart(), end));
      // The first call set caret and anchor together; KeepAnchor moves the caret alone, and the
      // text between them is the selection.
      cursor.setPosition(std::min(memo_.SelStart() + memo_.SelLength(), end), QTextCursor::KeepAnchor);
      edit->setTextCursor(cursor);
    }
    // Asked through EditReadOnly, so that a data-bound memo answers with its own ReadOnly.
    if (Is(property, "ReadOnly")) edit->setReadOnly(EditReadOnly(memo_));
    if (Is(property, "WordWrap"))
      edit->setLineWrapMode(memo_.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    if (Is(property, "ScrollBars")) {
      auto s = memo_.ScrollBars();
      bool v = s == ui::TScrollStyle::ssVertical || s == ui::TScrollStyle::ssBoth;
      bool h = s == ui::TScrollStyle::ssHorizontal || s == ui::TScrollStyle::ssBoth;
      edit->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      edit->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
  }
  TKeyRoute KeyRoute(int qtKey, Qt::KeyboardModifiers modifiers) const override {
    return CaretKeys(qtKey, modifiers, true);
  }
  // selectionStart is the lower end whichever way the selection was made, and it equals the caret
  // when nothing is selected, which gives a length of 0.
  void SyncSelectionToModel() override {
    QTextCursor cursor = Edit()->textCursor();
    int start = cursor.selectionStart();
    int length = cursor.selectionEnd() - start;
    if (start == memo_.SelStart() && length == memo_.SelLength()) return;
    TDesktop::TSyncScope scope(desktop_);
    memo_.SetSelStart(start);
    memo_.SetSelLength(length);
  }
  void DeleteForward() override { DeleteAfterCaret(memo_); }

private:
  QPlainTextEdit* Edit() const { return static_cast<QPlainTextEdit*>(widget_.data()); }
  ui::TMemo& memo_;
};

// ---- Buttons ---------------------------------------------------------------

class TButtonPeer : public TPeer {
public:
  TButtonPeer(TDesktop& desktop, ui::TButton& button, QWidget* parent)
      : TPeer(desktop, button, new QPushButton(parent)), button_(button) {
    auto* push = static_cast<QPushButton*>(widget_.data());
    // Qt may otherwise treat a focused button in a dialog as the default one; here the model's
    // Default alone marks it.
    push->setAutoDefault(false);
    ClickGesture(push);
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* push = static_cast<QPushButton*>(widget_.data());
    // The "&" is kept, since a Qt button understands it and underlines the letter that follows.
    if (Is(property, "Text")) push->setText(Q(button_.Caption()));
    if (Is(property, "Default")) push->setDefault(button_.Default());
    // Only TBitBtn has a glyph, so a plain TButton skips this. An undecodable or missing glyph
    // clears the icon.
    if (auto* bit = dynamic_cast<ui::TBitBtn*>(&button_); bit && (Is(property, "Glyph") || Is(property, "Kind"))) {
      QPixmap glyph = ToPixmap(bit->Glyph());
      push->setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
    }
  }

private:
  ui::TButton& button_;
};

class TSpeedButtonPeer : public TPeer {
public:
  TSpeedButtonPeer(TDesktop& desktop, ui::TSpeedButton& button, QWidget* parent)
      : TPeer(desktop, button, new QToolButton(parent)), button_(button) {
    auto* tool = static_cast<QToolButton*>(widget_.data());
    // Clicking a speed button leaves the focus where it was, for example in an edit.
    tool->setFocusPolicy(Qt::NoFocus);
    tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ClickGesture(tool);
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* tool = static_cast<QToolButton*>(widget_.data());
    if (Is(property, "Text")) {
      // "&" kept: the accelerator's letter is drawn underlined.
      tool->setText(Q(button_.Caption()));
      // A new caption may need a wider button on a bar.
      if (!property.empty() && parent_) parent_->LayoutChildren();
    }
    if (Is(property, "Glyph")) {
      QPixmap glyph = ToPixmap(button_.Glyph());
      tool->setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
      bool under = button_.Layout() == ui::TButtonLayout::blGlyphTop || button_.Layout() == ui::TButtonLayout::blGlyphBottom;
      // The first matching case wins: no caption shows the icon alone, no glyph shows the text
      // alone, and with both the layout decides. Glyph above and glyph below are both shown with
      // the icon on top.
      tool->setToolButtonStyle(button_.Caption().empty() ? Qt::ToolButtonIconOnly
                               : glyph.isNull()          ? Qt::ToolButtonTextOnly
                               : under                   ? Qt::ToolButtonTextUnderIcon
                                                         : Qt::ToolButtonTextBesideIcon);
    }
    if (Is(property, "Flat")) tool->setAutoRaise(button_.Flat());
    if (Is(property, "Down")) {
      // Qt ignores setChecked on a button that is not checkable, so this comes first. A button in
      // group 0 therefore does not stay down.
      tool->setCheckable(button_.GroupIndex() != 0);
      tool->setChecked(button_.Down());
    }
  }

private:
  ui::TSpeedButton& button_;
};

class TCheckBoxPeer : public TPeer {
public:
  TCheckBoxPeer(TDesktop& desktop, ui::TCheckBox& box, QWidget* parent)
      : TPeer(desktop, box, new TModelCheckBox(parent)), box_(box) {
    ClickGesture(static_cast<QCheckBox*>(widget_.data()));
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* check = static_cast<QCheckBox*>(widget_.data());
    if (Is(property, "Text")) check->setText(Q(box_.Caption()));
    if (Is(property, "Checked")) {
      // The third state is enabled when the box allows it and also when the model is already
      // grayed, so that the state can be shown.
      check->setTristate(box_.State() == ui::TCheckBoxState::cbGrayed || box_.AllowGrayed());
      check->setCheckState(box_.State() == ui::TCheckBoxState::cbChecked   ? Qt::Checked
                           : box_.State() == ui::TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                                          : Qt::Unchecked);
    }
    if (property.empty())
      check->setLayoutDirection(box_.Alignment() == ui::TAlignment::taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
  }

private:
  ui::TCheckBox& box_;
};

class TRadioButtonPeer : public TPeer {
public:
  TRadioButtonPeer(TDesktop& desktop, ui::TRadioButton& radio, QWidget* parent)
      : TPeer(desktop, radio, new TModelRadioButton(parent)), radio_(radio) {
    auto* button = static_cast<QRadioButton*>(widget_.data());
    // Qt would otherwise treat radio buttons under one parent as a group: it would uncheck the
    // others by itself and refuse to uncheck the one that is set. Exclusion is the model's work
    // here.
    button->setAutoExclusive(false);
    ClickGesture(button);
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* button = static_cast<QRadioButton*>(widget_.data());
    if (Is(property, "Text")) button->setText(Q(radio_.Caption()));
    if (Is(property, "Checked")) button->setChecked(radio_.Checked());
  }

private:
  ui::TRadioButton& radio_;
};

// Shows the group as a box with one radio button per item. The buttons are made again when the
// captions or the number of columns change; other syncs just set their checked and enabled states.
class TRadioGroupPeer : public TPeer {
public:
  TRadioGroupPeer(TDesktop& desktop, ui::TRadioGroup& group, QWidget* parent)
      : TPeer(desktop, group, new QGroupBox(parent)), group_(group) {
    layout_ = new QGridLayout(widget_);
    layout_->setContentsMargins(6, 0, 6, 0);
    layout_->setSpacing(0);
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* box = static_cast<QGroupBox*>(widget_.data());
    if (Is(property, "Text")) box->setTitle(PlainCaption(group_.Caption()));
    if (Is(property, "Items") || Is(property, "Columns")) {
      QStringList captions;
      for (int i = 0; i < group_.Items().Count(); ++i) captions << PlainCaption(group_.Items()[i]);
      // Comparing with what was last built keeps the existing buttons, and the focus in them,
      // through the full sync that follows each selection.
      if (captions != captions_ || group_.Columns() != columns_) Rebuild(captions);
    }
    if (Is(property, "Items") || Is(property, "ItemIndex") || Is(property, "ItemEnabled")) {
      for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
        // An ItemIndex of -1 matches no button, so none is checked.
        buttons_[static_cast<size_t>(i)]->setChecked(i == group_.ItemIndex());
        buttons_[static_cast<size_t>(i)]->setEnabled(group_.ItemEnabled(i));
      }
      if (!buttons_.empty()) {
        // The group's focus goes to the chosen button, or to the first one when ItemIndex is -1.
        // The check for an empty list comes first because clamp needs an upper bound that is not
        // below the lower one.
        int focused = std::clamp(group_.ItemIndex(), 0, static_cast<int>(buttons_.size()) - 1);
        widget_->setFocusProxy(buttons_[static_cast<size_t>(focused)]);
      }
    }
  }

private:
  // Records what it builds from, so that Sync can tell later whether the buttons are still up to
  // date. The buttons are children of the group's widget, and buttons_ lists them in item order.
  void Rebuild(const QStringList& captions) {
    captions_ = captions;
    columns_ = group_.Columns();
    // The focus proxy is one of the buttons about to be deleted, so it is taken off first; Sync
    // sets it again.
    widget_->setFocusProxy(nullptr);
    for (QRadioButton* b : buttons_) delete b;
    buttons_.clear();
    int count = static_cast<int>(captions.size());
    int columns = std::max(1, columns_);
    // Rounds up, so a last column may be partly filled. A column count of 0 has been raised to 1,
    // which keeps the division valid.
    int rows = std::max(1, (count + columns - 1) / columns);
    for (int i = 0; i < count; ++i) {
      auto* button = new TModelRadioButton(captions[i], widget_);
      button->setAutoExclusive(false);
      // Items run down the columns. Five items in two columns need 3 rows, so item 2 is at row 2,
      // column 0 and item 3 at row 0, column 1.
      layout_->addWidget(button, i % rows, i / rows);
      QObject::connect(button, &QRadioButton::clicked, &guard_, [this, i] {
        if (desktop_.Syncing()) return;
        ui::TRadioGroup* g = &group_;
        Gesture([g, i] { ui::Person::Select(g, i); });
      });
      buttons_.push_back(button);
    }
  }
  ui::TRadioGroup& group_;
  QGridLayout* layout_;
  std::vector<QRadioButton*> buttons_;
  QStringList captions_;
  int columns_ = 0;
};

// ---- Lists -----------------------------------------------------------------

QStringList ItemTexts(const rtl::TStrings& items) {
  QStringList texts;
  for (int i = 0; i < items.Count(); ++i) texts << Q(items[i]);
  return texts;
}

// Reads the items back from the widget, so that Sync can compare them with the model's list before
// replacing anything.
QStringList ItemTexts(const QComboBox& combo) {
  QStringList texts;
  for (int i = 0; i < combo.count(); ++i) texts << combo.itemText(i);
  return texts;
}

class TComboBoxPeer : public TPeer {
public:
  TComboBoxPeer(TDesktop& desktop, ui::TComboBox& combo, QWidget* parent)
      : TPeer(desktop, combo, new QComboBox(parent)), combo_(combo) {
    // Qt emits activated when the person picks an item, also when it is the one already chosen,
    // and not when the index is set from code.
    QObject::connect(Combo(), &QComboBox::activated, &guard_, [this](int index) {
      if (desktop_.Syncing()) return;
      ui::TComboBox* c = &combo_;
      Gesture([c, index] { ui::Person::Select(c, index); });
    });
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    QComboBox* combo = Combo();
    if (Is(property, "Style")) {
      // Any style except csDropDownList has an edit line. Making the box editable creates that
      // line, so it is quieted here and not in the constructor.
      combo->setEditable(combo_.Style() != ui::TComboBoxStyle::csDropDownList);
      if (QLineEdit* line = combo->lineEdit()) {
        QuietEditor(line);
        // Qt's completer would add text to the line that the model knows nothing about.
        line->setCompleter(nullptr);
      }
    }
    if (Is(property, "Items")) {
      QStringList items = ItemTexts(combo_.Items());
      // Clearing and filling the box loses its current item, so this is done for a changed list
      // only; the index is set again below.
      if (items != ItemTexts(*combo)) {
        combo->clear();
        combo->addItems(items);
      }
    }
    if (Is(property, "Items") || Is(property, "ItemIndex") || Is(property, "Text")) {
      // In an editable box, setting the index also writes that item's text into the line. The
      // model's text is therefore applied afterwards, and it may differ from every item.
      combo->setCurrentIndex(combo_.ItemIndex());
      if (QLineEdit* line = combo->lineEdit(); line && line->text() != Q(combo_.Text())) line->setText(Q(combo_.Text()));
    }
  }
  TKeyRoute KeyRoute(int qtKey, Qt::KeyboardModifiers modifiers) const override {
    // Alt+Down and F4 open the list, which is the widget's business; the model does not get these
    // two.
    if ((qtKey == Qt::Key_Down && (modifiers & Qt::AltModifier)) || qtKey == Qt::Key_F4) return TKeyRoute::WidgetOnly;
    return Combo()->isEditable() ? CaretKeys(qtKey, modifiers, false) : TKeyRoute::ModelOnly;
  }

private:
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget_.data()); }
  ui::TComboBox& combo_;
};

class TListBoxPeer : public TPeer {
public:
  TListBoxPeer(TDesktop& desktop, ui::TListBox& list, QWidget* parent)
      : TPeer(desktop, list, new QListWidget(parent)), list_(list) {
    auto* widget = static_cast<QListWidget*>(widget_.data());
    QObject::connect(widget, &QListWidget::clicked, &guard_, [this](const QModelIndex& index) {
      if (desktop_.Syncing()) return;
      ui::TListBox* l = &list_;
      // The row is read at once, because the index belongs to the widget's list and that list may
      // be filled anew while the model's handlers run.
      int row = index.row();
      Gesture([l, row] { ui::Person::Select(l, row); });
    });
    QObject::connect(widget, &QListWidget::doubleClicked, &guard_, [this] {
      ui::TControl* c = &control_;
      Gesture([c] { ui::Person::DblClick(c); });
    });
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* widget = static_cast<QListWidget*>(widget_.data());
    if (Is(property, "Items")) {
      QStringList items = ItemTexts(list_.Items());
      QStringList shown;
      for (int i = 0; i < widget->count(); ++i) shown << widget->item(i)->text();
      // An unchanged list is left alone, which keeps the scroll position.
      if (items != shown) {
        widget->clear();
        widget->addItems(items);
      }
    }
    // Refilling drops the current row, so it is set after the items. An ItemIndex of -1 leaves no
    // row current.
    if (Is(property, "Items") || Is(property, "ItemIndex") || Is(property, "Selected"))
      widget->setCurrentRow(list_.ItemIndex());
  }

private:
  ui::TListBox& list_;
};

// ---- Tool bars, page and tab controls --------------------------------------

class TToolBarPeer : public TPeer {
public:
  TToolBarPeer(TDesktop& desktop, ui::TToolBar& bar, QWidget* parent)
      : TPeer(desktop, bar, new QFrame(parent)), bar_(bar) {}
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    if (property == "ButtonWidth" || property == "ButtonHeight" || property == "ShowCaptions" || property == "Images") {
      // The buttons read captions and images from their bar, so they are synced before the layout,
      // which measures them by the text and icon they then have.
      for (TPeer* child : children_) child->Sync("");
      LayoutChildren();
    }
  }
  // Buttons side by side in the order of their positions.
  void LayoutChildren() override {
    // A copy is sorted, so the peer's own list of children keeps its order.
    std::vector<TPeer*> order(children_);
    std::stable_sort(order.begin(), order.end(),
                     [](TPeer* a, TPeer* b) { return a->Control().Left() < b->Control().Left(); });
    int x = desktop_.Scaled(bar_.Indent());
    int height = desktop_.Scaled(bar_.ButtonHeight());
    // The bar's own height holds its buttons (2 pixels above and below).
    int room = std::max(1, widget_->height() - 4);
    for (TPeer* p : order) {
      if (!p->Widget() || !p->Control().Visible()) continue;
      auto* tool = dynamic_cast<ui::TToolButton*>(&p->Control());
      // Tool buttons take the bar's common width; separators and other controls on the bar keep
      // their own.
      int width = desktop_.Scaled(tool && !tool->IsSeparator() ? bar_.ButtonWidth() : p->Control().Width());
      // A button showing its caption is as wide as the caption needs.
      auto* button = qobject_cast<QAbstractButton*>(p->Widget());
      int h = std::min(room, tool ? height : desktop_.Scaled(p->Control().Height()));
      // A caption under its picture that the bar is too low for goes beside it.
      if (auto* q = qobject_cast<QToolButton*>(p->Widget());
          q && q->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && q->sizeHint().height() > h)
        q->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      auto* shown = qobject_cast<QToolButton*>(p->Widget());
      bool captioned =
          button && !button->text().isEmpty() && (!shown || shown->toolButtonStyle() != Qt::ToolButtonIconOnly);
      // Measured after the style has been settled, as text beside the icon needs more width than
      // text below it. A button width of 23 with a caption that needs 60 gives 60, and the next
      // control starts 60 further on.
      if (captioned && (!tool || !tool->IsSeparator()))
        width = std::max(width, p->Widget()->sizeHint().width());
      p->Widget()->setGeometry(x, 2, width, h);
      x += width;
    }
  }

private:
  ui::TToolBar& bar_;
};

class TToolButtonPeer : public TPeer {
public:
  TToolButtonPeer(TDesktop& desktop, ui::TToolButton& button, QWidget* parent)
      : TPeer(desktop, button, new QToolButton(parent)), button_(button) {
    auto* tool = static_cast<QToolButton*>(widget_.data());
    tool->setFocusPolicy(Qt::NoFocus);
    tool->setAutoRaise(true);
    ClickGesture(tool);
  }
  // Looks at no property name beyond the base class: caption, icon and style depend on one another
  // and on the bar, so all are set each time.
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* tool = static_cast<QToolButton*>(widget_.data());
    auto* bar = dynamic_cast<ui::TToolBar*>(button_.Parent());
    // Outside a tool bar there is no ShowCaptions to ask, and captions are shown.
    bool captions = !bar || bar->ShowCaptions();
    tool->setText(button_.IsSeparator() ? QString() : Q(button_.Caption()));
    QPixmap icon;
    // An index outside the image list, such as -1, leaves the button without an icon.
    if (bar && bar->Images() && button_.ImageIndex() >= 0 && button_.ImageIndex() < bar->Images()->Count())
      icon = ToPixmap(bar->Images()->Images(button_.ImageIndex()));
    tool->setIcon(icon.isNull() ? QIcon() : QIcon(icon));
    // Without an icon the text is shown even when the bar hides captions, or the button would be
    // blank.
    tool->setToolButtonStyle(icon.isNull()  ? Qt::ToolButtonTextOnly
                             : captions     ? Qt::ToolButtonTextUnderIcon
                                            : Qt::ToolButtonIconOnly);
    // Replaces the enabled state set by the base sync: a separator is a disabled button without
    // text and cannot be clicked.
    tool->setEnabled(button_.Enabled() && !button_.IsSeparator());
    tool->setCheckable(button_.Style() == ui::TToolButtonStyle::tbsCheck);
    tool->setChecked(button_.Down());
  }

private:
  ui::TToolButton& button_;
};

// Shows the model's pages in a QTabWidget. Tabs are matched to sheets through the widget each one
// holds and not by index, since a sheet without a peer has no tab and the two counts can differ.
class TPageControlPeer : public TPeer {
public:
  TPageControlPeer(TDesktop& desktop, ui::TPageControl& pages, QWidget* parent)
      : TPeer(desktop, pages, new QTabWidget(parent)), pages_(pages) {
    QObject::connect(Tabs(), &QTabWidget::currentChanged, &guard_, [this](int index) {
      // The index is -1 when the last tab has gone, which is no choice of the person.
      if (desktop_.Syncing() || index < 0) return;
      TPeer* peer = desktop_.PeerAt(Tabs()->widget(index));
      auto* sheet = peer ? dynamic_cast<ui::TTabSheet*>(&peer->Control()) : nullptr;
      // Qt has already switched the tab when this runs. If the model stays on its old page, the
      // sync after the gesture switches the widget back.
      if (!sheet || sheet == pages_.ActivePage()) return;
      ui::TPageControl* p = &pages_;
      Gesture([p, sheet] { ui::Person::SelectTab(p, sheet); });
    });
  }
  QWidget* Container() const override { return widget_; }
  // The tab widget sizes its pages itself, so the aligned layout of TPeer must keep out.
  bool PlacesChildren() const override { return false; }
  void ChildAdded(TPeer&) override { Rebuild(); }
  void ChildRemoved(TPeer&) override { Rebuild(); }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    if (Is(property, "Pages")) Rebuild();
    if (Is(property, "ActivePage") || Is(property, "Pages")) {
      if (TPeer* peer = desktop_.PeerOf(pages_.ActivePage()))
        Tabs()->setCurrentWidget(peer->Widget());
    }
  }
  // Removes all tabs and adds them again in the model's page order. It runs when pages come or go,
  // and TTabSheetPeer calls it when a sheet's caption, visibility or enabled state changes,
  // because those belong to the tab and not to the page.
  void Rebuild() {
    // Removing and adding tabs changes the current one and emits currentChanged; the scope keeps
    // the handler from taking that for the person's choice. removeTab leaves the page widget
    // itself alive.
    TDesktop::TSyncScope scope(desktop_);
    QTabWidget* tabs = Tabs();
    while (tabs->count() > 0) tabs->removeTab(0);
    for (int i = 0; i < pages_.PageCount(); ++i) {
      ui::TTabSheet* sheet = pages_.Pages(i);
      TPeer* peer = desktop_.PeerOf(sheet);
      // A sheet whose peer does not exist yet is left out; ChildAdded rebuilds the tabs when the
      // peer arrives.
      if (!peer || !peer->Widget()) continue;
      // The returned position is used below in place of i, which is larger once a sheet has been
      // left out.
      int at = tabs->addTab(peer->Widget(), PlainCaption(sheet->Caption()));
      tabs->setTabVisible(at, sheet->TabVisible());
      tabs->setTabEnabled(at, sheet->Enabled());
    }
    // Adding the first tab made it current, so the model's active page is selected last.
    if (TPeer* peer = desktop_.PeerOf(pages_.ActivePage())) tabs->setCurrentWidget(peer->Widget());
  }

private:
  QTabWidget* Tabs() const { return static_cast<QTabWidget*>(widget_.data()); }
  ui::TPageControl& pages_;
};

class TTabSheetPeer : public TPeer {
public:
  TTabSheetPeer(TDesktop& desktop, ui::TTabSheet& sheet, QWidget* parent)
      : TPeer(desktop, sheet, new QWidget(parent)), sheet_(sheet) {}
  void Sync(std::string_view property) override {
    // The page control shows the active sheet; the sheet's own Visible
    // follows it in the model.
    if (property == "Visible") return;
    TPeer::Sync(property);
    if (!property.empty() && (property == "Text" || property == "TabVisible" || property == "Enabled"))
      if (auto* pages = dynamic_cast<TPageControlPeer*>(parent_)) pages->Rebuild();
  }

private:
  ui::TTabSheet& sheet_;
};

// A tab bar above one common area: unlike a page control, it has a single set of children for all
// tabs, and choosing a tab just tells the model the new index.
class TTabControlPeer : public TPeer {
public:
  TTabControlPeer(TDesktop& desktop, ui::TTabControl& tabs, QWidget* parent)
      : TPeer(desktop, tabs, new QFrame(parent)), tabs_(tabs) {
    bar_ = new QTabBar(widget_);
    bar_->setExpanding(false);
    static_cast<QFrame*>(widget_.data())->setFrameShape(QFrame::StyledPanel);
    QObject::connect(bar_, &QTabBar::currentChanged, &guard_, [this](int index) {
      // A change to the index the model already has needs no gesture.
      if (desktop_.Syncing() || index < 0 || index == tabs_.TabIndex()) return;
      ui::TTabControl* t = &tabs_;
      Gesture([t, index] { ui::Person::SelectTab(t, index); });
    });
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    if (Is(property, "Tabs")) {
      while (bar_->count() > 0) bar_->removeTab(0);
      for (int i = 0; i < tabs_.Tabs().Count(); ++i) bar_->addTab(PlainCaption(tabs_.Tabs()[i]));
      // The bar's height follows its tabs (none: no height), and the
      // children move below it.
      Resized();
    }
    // Filling the bar selected a tab by itself, so the model's index is set after the tabs.
    if (Is(property, "Tabs") || Is(property, "TabIndex")) bar_->setCurrentIndex(tabs_.TabIndex());
  }
  // Stretches the bar over the full width, raises it above the children and lays them out again.
  // Sync calls it too, since the bar's height decides where the children start.
  void Resized() override {
    bar_->setGeometry(0, 0, widget_->width(), bar_->sizeHint().height());
    bar_->raise();
    LayoutChildren();
  }
  // Leaves 2 pixels at the edges and below the bar. A control of 200 by 100 with a bar 24 high
  // gives its children 196 by 72, starting at (2, 26).
  QRect ClientRect() const override { return widget_->rect().adjusted(2, bar_->sizeHint().height() + 2, -2, -2); }

private:
  ui::TTabControl& tabs_;
  QTabBar* bar_;
};

// ---- Progress bars and date pickers ----------------------------------------

class TProgressBarPeer : public TPeer {
public:
  TProgressBarPeer(TDesktop& desktop, ui::TProgressBar& bar, QWidget* parent)
      : TPeer(desktop, bar, new QProgressBar(parent)), bar_(bar) {}
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* progress = static_cast<QProgressBar*>(widget_.data());
    // The range comes before the value, because Qt ignores a value outside the range in force.
    progress->setRange(bar_.Min(), bar_.Max());
    progress->setValue(bar_.Position());
  }

private:
  ui::TProgressBar& bar_;
};

// Splits the model's value into its date and time parts and builds the Qt value from them, down to
// the millisecond. FromQDateTime is the way back, adding the two encoded parts into one value.
QDateTime ToQDateTime(rtl::TDateTime value) {
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  rtl::DecodeDate(value, y, m, d);
  rtl::DecodeTime(value, h, n, s, ms);
  return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}

rtl::TDateTime FromQDateTime(const QDateTime& value) {
  QDate d = value.date();
  QTime t = value.time();
  return rtl::EncodeDate(d.year(), d.month(), d.day()) + rtl::EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

// Unlike the edits, the picker lets Qt do the editing. The widget's own keys change its value, and
// the model hears of the result through dateTimeChanged.
class TDateTimePickerPeer : public TPeer {
public:
  TDateTimePickerPeer(TDesktop& desktop, ui::TDateTimePicker& picker, QWidget* parent)
      : TPeer(desktop, picker, new QDateTimeEdit(parent)), picker_(picker) {
    auto* edit = static_cast<QDateTimeEdit*>(widget_.data());
    edit->setCalendarPopup(true);
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, &guard_, [this](const QDateTime& value) {
      if (desktop_.Syncing()) return;
      ui::TDateTimePicker* p = &picker_;
      rtl::TDateTime chosen = FromQDateTime(value);
      // A value equal to the model's is no choice and starts no gesture.
      if (chosen == p->DateTime()) return;
      Gesture([p, chosen] { ui::Person::ChooseDate(p, chosen); });
    });
  }
  void Sync(std::string_view property) override {
    TPeer::Sync(property);
    auto* edit = static_cast<QDateTimeEdit*>(widget_.data());
    if (Is(property, "Kind"))
      edit->setDisplayFormat(picker_.Kind() == ui::TDateTimeKind::dtkDate ? "dd/MM/yyyy" : "HH:mm:ss");
    if (Is(property, "DateTime")) edit->setDateTime(ToQDateTime(picker_.DateTime()));
  }
  // Digits, arrows and other plain keys go to the widget alone. The model keeps what concerns the
  // whole form: Ctrl and Alt combinations, Enter, Escape, Tab and F1 to F12.
  TKeyRoute KeyRoute(int qtKey, Qt::KeyboardModifiers modifiers) const override {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return TKeyRoute::ModelOnly;
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return TKeyRoute::ModelOnly;
    default: return qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12 ? TKeyRoute::ModelOnly : TKeyRoute::WidgetOnly;
    }
  }

private:
  ui::TDateTimePicker& picker_;
};

}  // namespace

// Chooses the peer by testing the control's type, and the caller owns the result. The first match
// wins, so a derived class must be tested before its base, and a new peer class has to be put in
// with that in mind.
std::unique_ptr<TPeer> MakePeer(TDesktop& desktop, ui::TControl& control, QWidget* parent) {
  if (auto peer = MakeDataPeer(desktop, control, parent)) return peer;
  // A form is a window of its own, so the parent widget is not passed on.
  if (auto* form = dynamic_cast<ui::TForm*>(&control)) return std::make_unique<TFormPeer>(desktop, *form);
  // A memo is also a TCustomEdit, so it must be caught before the next test, which would give it a
  // one-line edit.
  if (auto* memo = dynamic_cast<ui::TMemo*>(&control)) return std::make_unique<TMemoPeer>(desktop, *memo, parent);
  if (auto* edit = dynamic_cast<ui::TCustomEdit*>(&control)) return std::make_unique<TEditPeer>(desktop, *edit, parent);
  // Catches TBitBtn as well; TButtonPeer looks for the glyph itself.
  if (auto* button = dynamic_cast<ui::TButton*>(&control))
    return std::make_unique<TButtonPeer>(desktop, *button, parent);
  if (auto* speed = dynamic_cast<ui::TSpeedButton*>(&control))
    return std::make_unique<TSpeedButtonPeer>(desktop, *speed, parent);
  if (auto* box = dynamic_cast<ui::TCheckBox*>(&control)) return std::make_unique<TCheckBoxPeer>(desktop, *box, parent);
  if (auto* radio = dynamic_cast<ui::TRadioButton*>(&control))
    return std::make_unique<TRadioButtonPeer>(desktop, *radio, parent);
  if (auto* group = dynamic_cast<ui::TRadioGroup*>(&control))
    return std::make_unique<TRadioGroupPeer>(desktop, *group, parent);
  if (auto* combo = dynamic_cast<ui::TComboBox*>(&control))
    return std::make_unique<TComboBoxPeer>(desktop, *combo, parent);
  if (auto* list = dynamic_cast<ui::TListBox*>(&control)) return std::make_unique<TListBoxPeer>(desktop, *list, parent);
  if (auto* panel = dynamic_cast<ui::TPanel*>(&control)) return std::make_unique<TPanelPeer>(desktop, *panel, parent);
  if (dynamic_cast<ui::TGroupBox*>(&control)) return std::make_unique<TGroupBoxPeer>(desktop, control, parent);
  if (auto* bevel = dynamic_cast<ui::TBevel*>(&control)) return std::make_unique<TBevelPeer>(desktop, *bevel, parent);
  if (dynamic_cast<ui::TLabel*>(&control) || dynamic_cast<ui::TDBText*>(&control))
    return std::make_unique<TLabelPeer>(desktop, control, parent);
  if (dynamic_cast<ui::TImage*>(&control) || dynamic_cast<ui::TDBImage*>(&control))
    return std::make_unique<TImagePeer>(desktop, control, parent);
  if (auto* bar = dynamic_cast<ui::TToolBar*>(&control)) return std::make_unique<TToolBarPeer>(desktop, *bar, parent);
  if (auto* tool = dynamic_cast<ui::TToolButton*>(&control))
    return std::make_unique<TToolButtonPeer>(desktop, *tool, parent);
  if (auto* pages = dynamic_cast<ui::TPageControl*>(&control))
    return std::make_unique<TPageControlPeer>(desktop, *pages, parent);
  if (auto* sheet = dynamic_cast<ui::TTabSheet*>(&control))
    return std::make_unique<TTabSheetPeer>(desktop, *sheet, parent);
  if (auto* tabs = dynamic_cast<ui::TTabControl*>(&control))
    return std::make_unique<TTabControlPeer>(desktop, *tabs, parent);
  if (auto* progress = dynamic_cast<ui::TProgressBar*>(&control))
    return std::make_unique<TProgressBarPeer>(desktop, *progress, parent);
  if (auto* picker = dynamic_cast<ui::TDateTimePicker*>(&control))
    return std::make_unique<TDateTimePickerPeer>(desktop, *picker, parent);
  // A control of any other type still gets a widget, so that its children have something to be
  // shown in.
  return std::make_unique<TContainerPeer>(desktop, control, parent);
}

}  // namespace desktop
