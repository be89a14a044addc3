// The model's Interaction answered with real windows: message boxes with
// the module's captions, icons and buttons, input boxes, modal shows as
// nested event loops, file and print dialogs, the clipboard and the
// desktop's opener for documents and addresses.
#pragma once

#include <string>

#include <QMessageBox>

#include "platform/ui/Interaction.h"

class QWidget;

namespace desktop {

class TDesktop;

class TQtInteraction : public ui::TInteraction {
public:
  explicit TQtInteraction(TDesktop& desktop) : desktop_(desktop) {}

  ui::TModalResult ShowDialog(const ui::TDialogRequest& request) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
  void RunModal(ui::TForm& form) override;
  bool ChooseFile(ui::TFileRequest& request) override;
  bool ChoosePrinter(ui::TPrintRequest& request) override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  // Opens a document or an address with the desktop's opener; programs
  // are never started, and no verb but "open" is done.
  bool ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters,
                    const std::string& directory) override;
  void Beep() override;
  // Paints and runs timers while the model works; the person's input
  // waits for the model to finish.
  void ProcessEvents() override;
  bool InModelEvents() const { return inModelEvents_ > 0; }

private:
  // The window the dialogs belong to: the active form's.
  QWidget* DialogParent() const;
  TDesktop& desktop_;
  int inModelEvents_ = 0;
};

// The model's answer of a message box's button (its "All" button has the
// accept role and no standard button); mrNone for none.
ui::TModalResult QtButtonResult(QMessageBox::StandardButton button, QMessageBox::ButtonRole role);

// "Texto|*.txt|Todos|*.*" as Qt's "Texto (*.txt);;Todos (*.*)".
std::string QtFileFilter(const std::string& filter);

}  // namespace desktop
