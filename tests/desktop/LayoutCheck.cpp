// The layout check: the peers' widgets of a window measured after layout.
#include "tests/desktop/LayoutCheck.h"

#include <algorithm>
#include <sstream>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolButton>

#include "host/desktop/Desktop.h"
#include "host/desktop/Peers.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"

namespace desktop_test {

namespace {

// The outer frame a framed window gets around its client area.
constexpr int kFrameWidth = 16, kFrameHeight = 39;
constexpr int kScreenWidth = 1366, kScreenHeight = 768;

std::string Name(const QWidget* w) {
  std::string name = w->objectName().toStdString();
  if (name.empty()) name = std::string("<") + w->metaObject()->className() + ">";
  return name;
}

std::string Rect(const QRect& r) {
  std::ostringstream s;
  s << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  return s.str();
}

// Shown as far as its window goes (a page not chosen is not shown).
bool Shown(const QWidget* w, const QWidget& window) { return w->isVisibleTo(&window) || w == &window; }

// Whether children may lie beyond the widget: it is a scrolled area.
bool Scrolls(const QWidget* container) {
  for (const QWidget* w = container; w; w = w->parentWidget()) {
    if (qobject_cast<const QScrollArea*>(w)) return true;
    if (w->isWindow()) break;
  }
  return false;
}

// The width a one-line text needs in the widget's font.
int TextWidth(const QWidget* w, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split('\n')) widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
  return widest;
}

// A control the Tab key reaches, itself or inside it.
bool Tabbable(const ui::TWinControl& control) {
  if (!control.Visible()) return false;
  if (control.TabStop()) return true;
  for (int i = 0; i < control.ControlCount(); ++i)
    if (auto* child = dynamic_cast<const ui::TWinControl*>(control.Controls(i)); child && Tabbable(*child)) return true;
  return false;
}

// Whether b, reached by Tab right after a, stands before a in reading
// order: on a's row to its left, or above it without being in a column
// to its right (columns are read top to bottom, one after the other).
bool ReadBefore(const QRect& a, const QRect& b) {
  int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
  bool row = shared * 2 > std::min(a.height(), b.height());
  if (row) return b.left() < a.left();
  return b.top() < a.top() && b.left() <= a.right();
}

class TMeasure {
public:
  TMeasure(desktop::TDesktop& desktop, QWidget& window) : desktop_(desktop), window_(window) {}
  std::vector<TLayoutFinding> Run() {
    std::string title = Name(&window_);
    QSize outer = window_.size();
    if (!(window_.windowFlags() & Qt::FramelessWindowHint)) outer += QSize(kFrameWidth, kFrameHeight);
    // A maximized window takes the screen, whatever its size.
    bool large = outer.width() > kScreenWidth || outer.height() > kScreenHeight;
    bool scrolls = Scrolls(&window_) || window_.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window_.isMaximized() && large && !scrolls)
      Add("window", title, "outer size " + std::to_string(outer.width()) + "x" + std::to_string(outer.height()) +
                               " larger than 1366x768, not scrolling");
    if (desktop::TPeer* peer = desktop_.PeerAt(&window_); peer && peer->Widget() == &window_) Structure(*peer);
    Texts();
    return std::move(found_);
  }

private:
  void Add(const std::string& kind, const std::string& where, const std::string& detail) {
    found_.push_back({kind, Name(&window_) + ": " + where, detail});
  }

  // Siblings over each other and children outside their parent, by peer.
  void Structure(desktop::TPeer& peer) {
    QWidget* container = peer.Container();
    if (!container || !Shown(container, window_)) return;
    std::vector<desktop::TPeer*> shown;
    for (desktop::TPeer* child : peer.Children())
      if (child->Widget() && Shown(child->Widget(), window_)) shown.push_back(child);
    // A page control places its pages itself, one at a time.
    bool pages = dynamic_cast<ui::TPageControl*>(&peer.Control()) != nullptr;
    if (!pages) {
      QRect inside = container->rect();
      bool scrolls = Scrolls(container);
      for (desktop::TPeer* child : shown) {
        QWidget* w = child->Widget();
        if (w->parentWidget() != container) continue;
        if (!scrolls && !inside.contains(w->geometry()))
          Add("outside", Name(container) + " > " + Name(w),
              Rect(w->geometry()) + " outside " + Rect(inside));
      }
      // A bevel is drawn around or under its group; a picture that holds
      // the other control whole is its background.
      // An empty label shows nothing.
      auto empty = [](desktop::TPeer* p) {
        auto* label = qobject_cast<QLabel*>(p->Widget());
        return label && label->text().isEmpty() && label->pixmap().isNull();
      };
      auto background = [](desktop::TPeer* under, desktop::TPeer* over) {
        return dynamic_cast<ui::TImage*>(&under->Control()) &&
               under->Widget()->geometry().contains(over->Widget()->geometry());
      };
      // The Tab key goes through the controls as they are read.
      std::vector<std::pair<int, desktop::TPeer*>> tabbed;
      for (desktop::TPeer* child : shown)
        if (auto* c = dynamic_cast<ui::TWinControl*>(&child->Control());
            c && child->Widget()->parentWidget() == container && Tabbable(*c))
          tabbed.emplace_back(c->TabOrder(), child);
      std::sort(tabbed.begin(), tabbed.end(), [](auto& x, auto& y) { return x.first < y.first; });
      for (size_t i = 1; i < tabbed.size(); ++i) {
        QWidget* a = tabbed[i - 1].second->Widget();
        QWidget* b = tabbed[i].second->Widget();
        if (ReadBefore(a->geometry(), b->geometry()))
          Add("taborder", Name(container) + " > " + Name(a) + " then " + Name(b),
              Rect(a->geometry()) + " then " + Rect(b->geometry()));
      }
      for (size_t i = 0; i < shown.size(); ++i) {
        if (dynamic_cast<ui::TBevel*>(&shown[i]->Control())) continue;
        for (size_t j = i + 1; j < shown.size(); ++j) {
          if (dynamic_cast<ui::TBevel*>(&shown[j]->Control())) continue;
          if (background(shown[i], shown[j]) || background(shown[j], shown[i])) continue;
          if (empty(shown[i]) || empty(shown[j])) continue;
          QWidget* a = shown[i]->Widget();
          QWidget* b = shown[j]->Widget();
          if (a->parentWidget() != b->parentWidget()) continue;
          QRect both = a->geometry().intersected(b->geometry());
          if (!both.isEmpty())
            Add("overlap", Name(container) + " > " + Name(a) + " / " + Name(b),
                Rect(a->geometry()) + " and " + Rect(b->geometry()));
        }
      }
    }
    for (desktop::TPeer* child : shown) Structure(*child);
  }

  // Texts wider than their control, radio groups lower than their items.
  void Texts() {
    QStyle* style = window_.style();
    for (QWidget* w : window_.findChildren<QWidget*>()) {
      if (!Shown(w, window_) || w->width() <= 0) continue;
      std::string where = w->parentWidget() ? Name(w->parentWidget()) + " > " + Name(w) : Name(w);
      if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull()) continue;
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) continue;
        int need = TextWidth(label, label->text());
        int room = label->contentsRect().width();
        if (need > room)
          Add("text", where, "\"" + label->text().toStdString() + "\" needs " + std::to_string(need) + " in " +
                                 std::to_string(room));
        continue;
      }
      if (auto* box = qobject_cast<QGroupBox*>(w)) {
        int need = box->minimumSizeHint().height();
        bool radios = !box->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
        if (radios && box->layout() && need > box->height())
          Add("radio", where, "items need " + std::to_string(need) + " in " + std::to_string(box->height()));
        if (!box->title().isEmpty()) {
          int title = TextWidth(box, box->title()) + 16;
          if (title > box->width())
            Add("text", where, "title \"" + box->title().toStdString() + "\" needs " + std::to_string(title) +
                                   " in " + std::to_string(box->width()));
        }
        continue;
      }
      auto* button = qobject_cast<QAbstractButton*>(w);
      if (!button || button->text().isEmpty()) continue;
      // Parts of composite widgets (a spin box's arrows, a tab bar's
      // scroll buttons) are not the module's buttons.
      if (!desktop_.PeerAt(w) && !qobject_cast<QRadioButton*>(w) && !qobject_cast<QPushButton*>(w) &&
          !qobject_cast<QCheckBox*>(w))
        continue;
      int need = 0;
      int text = TextWidth(button, button->text());
      if (qobject_cast<QCheckBox*>(button)) {
        need = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
               style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button) + text;
      } else if (qobject_cast<QRadioButton*>(button)) {
        need = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
               style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button) + text;
      } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
        // The caption and the picture, as the button's style places them,
        // with 2 pixels of bevel on each side.
        int line = tool->fontMetrics().height();
        QSize icon = tool->icon().isNull() || tool->toolButtonStyle() == Qt::ToolButtonTextOnly ? QSize()
                                                                                                 : tool->iconSize();
        int tall = line + 4;
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
          need = std::max(text, icon.width()) + 4;
          tall = line + icon.height() + 4;
        } else {
          need = text + (icon.isValid() ? icon.width() + 4 : 0) + 4;
          tall = std::max(line, icon.height()) + 4;
        }
        if (tall > tool->height())
          Add("text", where, "\"" + button->text().toStdString() + "\" needs height " + std::to_string(tall) +
                                 " in " + std::to_string(tool->height()));
      } else {
        // A push button: the text, its icon and the bevel's margins.
        need = text + 6;
        if (!button->icon().isNull()) need += button->iconSize().width() + 4;
      }
      if (need > button->width())
        Add("text", where, "\"" + button->text().toStdString() + "\" needs " + std::to_string(need) + " in " +
                               std::to_string(button->width()));
    }
  }

  desktop::TDesktop& desktop_;
  QWidget& window_;
  std::vector<TLayoutFinding> found_;
};

// The page controls and tab controls of the form, outer ones first.
void Collect(ui::TWinControl& control, std::vector<ui::TWinControl*>& tabbed) {
  for (int i = 0; i < control.ControlCount(); ++i) {
    auto* child = dynamic_cast<ui::TWinControl*>(control.Controls(i));
    if (!child) continue;
    if (dynamic_cast<ui::TPageControl*>(child) || dynamic_cast<ui::TTabControl*>(child)) tabbed.push_back(child);
    Collect(*child, tabbed);
  }
}

// The page the control lies on (nullptr: on no page).
ui::TTabSheet* PageOf(ui::TControl* control) {
  for (ui::TControl* c = control ? control->Parent() : nullptr; c; c = c->Parent())
    if (auto* sheet = dynamic_cast<ui::TTabSheet*>(c)) return sheet;
  return nullptr;
}

void Choose(ui::TPageControl* pages, ui::TTabSheet* sheet) {
  if (pages->ActivePage() == sheet) return;
  try {
    ui::Person::SelectTab(pages, sheet);
  } catch (const std::exception&) {
    // A page the person cannot choose now is not shown.
  }
}

// Shows the page, its outer pages first.
bool ShowPage(ui::TTabSheet* sheet) {
  if (ui::TTabSheet* outer = PageOf(sheet->PageControl()))
    if (!ShowPage(outer)) return false;
  Choose(sheet->PageControl(), sheet);
  return sheet->PageControl()->ActivePage() == sheet;
}

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

std::string Path(ui::TTabSheet* sheet) {
  std::string path;
  for (ui::TTabSheet* s = sheet; s; s = PageOf(s->PageControl()))
    path = s->Name() + (path.empty() ? "" : "." + path);
  return path;
}

}  // namespace

std::vector<TLayoutFinding> MeasureWindow(desktop::TDesktop& desktop, QWidget& window) {
  return TMeasure(desktop, window).Run();
}

bool TLayoutCheck::Measured(const ui::TForm& form) const {
  return measured_.count(language_ + "/" + form.Name()) > 0;
}

void TLayoutCheck::Record(const std::string& state, QWidget& window) {
  states_.push_back(state);
  for (TLayoutFinding& f : MeasureWindow(desktop_, window)) {
    std::string key = f.Kind + "|" + f.Where + "|" + f.Detail;
    if (!seen_.insert(key).second) continue;
    f.Where = language_ + " " + state + ": " + f.Where;
    findings_.push_back(std::move(f));
  }
  if (OnState) OnState(state, window);
}

void TLayoutCheck::MeasureForm(ui::TForm& form) {
  measured_.insert(language_ + "/" + form.Name());
  QWidget* window = desktop_.WindowOf(&form);
  if (!window) return;
  Settle();
  std::string name = language_ + "-" + form.Name();
  Record(name, *window);
  std::vector<ui::TWinControl*> tabbed;
  Collect(form, tabbed);
  std::vector<std::pair<ui::TPageControl*, ui::TTabSheet*>> before;
  for (ui::TWinControl* c : tabbed)
    if (auto* pages = dynamic_cast<ui::TPageControl*>(c)) before.emplace_back(pages, pages->ActivePage());
  for (ui::TWinControl* c : tabbed) {
    if (auto* pages = dynamic_cast<ui::TPageControl*>(c)) {
      for (int i = 0; i < pages->PageCount(); ++i) {
        ui::TTabSheet* sheet = pages->Pages(i);
        if (!sheet->TabVisible() || !form.Visible()) continue;
        if (!ShowPage(sheet)) continue;
        Settle();
        Record(name + "-" + Path(sheet), *window);
      }
    } else if (auto* tabs = dynamic_cast<ui::TTabControl*>(c)) {
      int was = tabs->TabIndex();
      if (ui::TTabSheet* outer = PageOf(tabs); outer && !ShowPage(outer)) continue;
      for (int i = 0; i < tabs->Tabs().Count(); ++i) {
        if (i == was || !form.Visible()) continue;
        try {
          ui::Person::SelectTab(tabs, i);
        } catch (const std::exception&) {
          continue;
        }
        Settle();
        Record(name + "-" + tabs->Name() + std::to_string(i), *window);
      }
      if (was >= 0 && form.Visible() && tabs->TabIndex() != was) {
        try {
          ui::Person::SelectTab(tabs, was);
        } catch (const std::exception&) {
        }
      }
    }
  }
  // Back to the pages shown before, inner ones last.
  for (auto& [pages, sheet] : before)
    if (sheet && form.Visible()) ShowPage(sheet);
  Settle();
}

void TLayoutCheck::MeasureQtWindow(const std::string& name, QWidget& window) {
  Settle();
  Record(language_ + "-" + name, window);
}

std::map<std::string, int> TLayoutCheck::Counts() const {
  std::map<std::string, int> counts;
  for (const TLayoutFinding& f : findings_) ++counts[f.Kind];
  return counts;
}

std::string TLayoutCheck::Report() const {
  std::ostringstream out;
  for (const TLayoutFinding& f : findings_) out << f.Kind << "  " << f.Where << "  " << f.Detail << "\n";
  out << states_.size() << " states, " << findings_.size() << " findings:";
  for (auto& [kind, count] : Counts()) out << " " << kind << " " << count;
  out << "\n";
  return out.str();
}

}  // namespace desktop_test
