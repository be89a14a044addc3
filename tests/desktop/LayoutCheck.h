// The layout check of the desktop front end: measures a window as drawn
// (the real widgets after layout, with the fonts they are drawn with) and
// names what a person could not read or reach: visible siblings on top of
// each other, a widget outside its parent where the parent does not scroll,
// a text wider than its control, a radio group lower than its items, a
// window larger than 1366x768 that does not scroll, and a Tab key that goes
// back against the reading order (to a control on the left of the row, or
// above without being in a column further right).
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace desktop {
class TDesktop;
}

namespace ui {
class TForm;
}

namespace desktop_test {

struct TLayoutFinding {
  std::string Kind;     // "overlap", "outside", "text", "radio", "window", "taborder"
  std::string Where;    // window and controls
  std::string Detail;   // the measures
};

// Measures the window as it is drawn now (shown widgets only).
std::vector<TLayoutFinding> MeasureWindow(desktop::TDesktop& desktop, QWidget& window);

// Measures a form in every state a person can put its tabs in: each page
// of each page control (its outer pages chosen first) and each tab of a tab
// control, through the person's gestures; the pages shown before are
// chosen again at the end. shot gets each state's name and its picture's
// window. Findings seen in an earlier state are not repeated.
class TLayoutCheck {
public:
  explicit TLayoutCheck(desktop::TDesktop& desktop) : desktop_(desktop) {}
  void SetLanguage(const std::string& language) { language_ = language; }
  // Forms are measured once per language (by design name).
  bool Measured(const ui::TForm& form) const;
  void MeasureForm(ui::TForm& form);
  // A window of Qt's own (a dialog of the front end) measured as it is.
  void MeasureQtWindow(const std::string& name, QWidget& window);
  // Called with each state's name and window (for its picture).
  std::function<void(const std::string& state, QWidget& window)> OnState;

  const std::vector<TLayoutFinding>& Findings() const { return findings_; }
  // The states measured, in order.
  const std::vector<std::string>& States() const { return states_; }
  // Counts of findings by kind.
  std::map<std::string, int> Counts() const;
  std::string Report() const;

private:
  void Record(const std::string& state, QWidget& window);
  desktop::TDesktop& desktop_;
  std::string language_ = "pt";
  std::set<std::string> measured_;
  std::set<std::string> seen_;
  std::vector<TLayoutFinding> findings_;
  std::vector<std::string> states_;
};

}  // namespace desktop_test
