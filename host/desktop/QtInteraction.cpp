// Dialogs of the desktop front end.
#include "host/desktop/QtInteraction.h"

#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

#include "host/desktop/Desktop.h"
#include "platform/ui/Forms.h"

namespace desktop {

namespace {

// The buttons with the front end's own captions, in Portuguese (a form's
// translation component gives those of the session's language).
const struct {
  // A bit of the request's button set, tested with &, so one request can ask for several rows of
  // the table.
  ui::TMsgDlgButtons Button;
  QMessageBox::StandardButton Qt;
  // Also the key under which a request may carry its own caption for the button.
  ui::TModalResult Result;
  // UTF-8 text, used when the request has no caption for this result.
  const char* Caption;
} kButtons[] = {
    {ui::mbYes, QMessageBox::Yes, ui::mrYes, "&Sim"},
    {ui::mbNo, QMessageBox::No, ui::mrNo, "&Não"},
    {ui::mbOK, QMessageBox::Ok, ui::mrOk, "OK"},
    {ui::mbCancel, QMessageBox::Cancel, ui::mrCancel, "Cancelar"},
    {ui::mbAbort, QMessageBox::Abort, ui::mrAbort, "&Abortar"},
    {ui::mbRetry, QMessageBox::Retry, ui::mrRetry, "&Repetir"},
    {ui::mbIgnore, QMessageBox::Ignore, ui::mrIgnore, "&Ignorar"},
    {ui::mbYesToAll, QMessageBox::YesToAll, ui::mrYesToAll, "Sim para T&odos"},
    {ui::mbNoToAll, QMessageBox::NoToAll, ui::mrNoToAll, "Não para Tod&os"},
    {ui::mbClose, QMessageBox::Close, ui::mrClose, "&Fechar"},
    {ui::mbHelp, QMessageBox::Help, ui::mrNone, "Aj&uda"},
};

// A box's caption that the module left to the dialog's type, in Portuguese.
QString BoxCaption(const std::string& caption) {
  // The match is exact: "Error" becomes "Erro", while a caption such as "Error 5" passes through
  // unchanged.
  static const std::pair<const char*, const char*> kCaptions[] = {
      {"Confirm", "Confirmação"}, {"Warning", "Aviso"}, {"Error", "Erro"}, {"Information", "Informação"}};
  for (auto [english, portuguese] : kCaptions)
    if (caption == english) return QString::fromUtf8(portuguese);
  return QString::fromStdString(caption);
}

QMessageBox::Icon IconOf(ui::TMsgDlgType type) {
  switch (type) {
  case ui::TMsgDlgType::mtWarning: return QMessageBox::Warning;
  case ui::TMsgDlgType::mtError: return QMessageBox::Critical;
  case ui::TMsgDlgType::mtInformation: return QMessageBox::Information;
  case ui::TMsgDlgType::mtConfirmation: return QMessageBox::Question;
  default: return QMessageBox::NoIcon;
  }
}

}  // namespace

// A button without a standard code is told apart by its role alone: the accept role means All, any
// other role means no answer. Standard buttons are looked up in kButtons. The walk driver uses the
// same mapping to find the button it has to click.
ui::TModalResult QtButtonResult(QMessageBox::StandardButton button, QMessageBox::ButtonRole role) {
  if (button == QMessageBox::NoButton) return role == QMessageBox::AcceptRole ? ui::mrAll : ui::mrNone;
  for (const auto& b : kButtons)
    if (b.Qt == button) return b.Result;
  return ui::mrNone;
}

std::string QtFileFilter(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  // Takes the parts in pairs of label and patterns; a last label without patterns is dropped.
  // "Imagens|*.bmp;*.jpg" becomes "Imagens (*.bmp *.jpg)", since Qt separates patterns with
  // spaces. An empty filter splits into a single part and so gives an empty result.
  for (int i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return filters.join(";;").toStdString();
}

QWidget* TQtInteraction::DialogParent() const {
  // A hidden window is passed over, and the application's active window is taken instead. That one
  // may be null, which leaves the dialog without a parent.
  if (ui::TForm* form = ui::Screen->ActiveForm())
    if (QWidget* window = desktop_.WindowOf(form); window && window->isVisible()) return window;
  return QApplication::activeWindow();
}

ui::TModalResult TQtInteraction::ShowDialog(const ui::TDialogRequest& request) {
  // An empty caption falls back to the application's title; either one then goes through
  // BoxCaption.
  std::string caption = request.Caption.empty() ? ui::Application->Title() : request.Caption;
  QMessageBox box(IconOf(request.Type), BoxCaption(caption), QString::fromStdString(request.Text),
                  QMessageBox::NoButton, DialogParent());
  box.setWindowModality(Qt::ApplicationModal);
  QAbstractButton* all = nullptr;
  QAbstractButton* defaultButton = nullptr;
  // Buttons are added in table order, but Qt places them by their roles according to the
  // platform's style.
  for (const auto& b : kButtons)
    if (request.Buttons & b.Button) {
      QPushButton* button = box.addButton(b.Qt);
      // The captions of the session's language, when the form gave them.
      auto caption = request.ButtonCaptions.find(b.Result);
      button->setText(caption != request.ButtonCaptions.end() ? QString::fromStdString(caption->second)
                                                              : QString::fromUtf8(b.Caption));
      if (b.Result == request.DefaultButton) defaultButton = button;
    }
  // Qt has no standard button for All, so it is added as a custom one with the accept role, and
  // its pointer is kept to recognise the click.
  if (request.Buttons & ui::mbAll) {
    auto caption = request.ButtonCaptions.find(ui::mrAll);
    all = box.addButton(caption != request.ButtonCaptions.end() ? QString::fromStdString(caption->second)
                                                                 : QString::fromUtf8("&Todos"),
                        QMessageBox::AcceptRole);
    if (request.DefaultButton == ui::mrAll) defaultButton = all;
  }
  if (auto* push = qobject_cast<QPushButton*>(defaultButton)) box.setDefaultButton(push);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // This must come before the lookup below, where a custom button has no standard code and would
  // end up as Cancel.
  if (clicked && clicked == all) return ui::mrAll;
  // The invalid role makes a missing button yield mrNone, which the last line turns into Cancel.
  ui::TModalResult chosen = QtButtonResult(box.standardButton(clicked), QMessageBox::InvalidRole);
  // Closed without a button: the window's close box answers Cancel.
  return chosen != ui::mrNone ? chosen : ui::mrCancel;
}

bool TQtInteraction::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  bool ok = false;
  QString text = QInputDialog::getText(DialogParent(), QString::fromStdString(caption), QString::fromStdString(prompt),
                                       QLineEdit::Normal, QString::fromStdString(value), &ok);
  // On cancel the caller's value keeps its old text.
  if (ok) value = text.toStdString();
  return ok;
}

void TQtInteraction::RunModal(ui::TForm& form) { desktop_.RunModal(form); }

bool TQtInteraction::ChooseFile(ui::TFileRequest& request) {
  QFileDialog dialog(DialogParent(), QString::fromStdString(request.Title), QString::fromStdString(request.InitialDir));
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The module checks itself that a chosen file exists.
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt asks before overwriting by default, so the option is the negation of the request's flag.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.OverwritePrompt);
  QStringList filters = QString::fromStdString(QtFileFilter(request.Filter)).split(";;", Qt::SkipEmptyParts);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1: 2 selects filters[1], and both 0 and 1 select the first.
    dialog.selectNameFilter(filters.value(std::max(0, request.FilterIndex - 1)));
  }
  if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
  if (!request.FileName.empty()) dialog.selectFile(QString::fromStdString(request.FileName));
  // The request is changed only past this point, so a cancelled dialog leaves it as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  request.FileName = dialog.selectedFiles().first().toStdString();
  // Back to counting from 1; a filter not found in the list gives -1 + 1 = 0.
  if (!filters.isEmpty()) request.FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return true;
}

bool TQtInteraction::ChoosePrinter(ui::TPrintRequest& request) {
  // Starts as the default printer; the request's name, when there is one, replaces it. The printer
  // object carries the settings into the dialog and the person's choices back out.
  QPrinter printer;
  if (!request.PrinterName.empty()) printer.setPrinterName(QString::fromStdString(request.PrinterName));
  printer.setCopyCount(request.Copies);
  QPrintDialog dialog(&printer, DialogParent());
  // A set-up request only configures the printer, so choosing a page range is switched off.
  if (request.Setup) dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  // Without a maximum no limits are set; a minimum below 1 is raised to 1.
  if (request.MaxPage > 0) dialog.setMinMax(std::max(1, request.MinPage), request.MaxPage);
  if (request.PageRange) printer.setFromTo(request.FromPage, request.ToPage);
  if (dialog.exec() != QDialog::Accepted) return false;
  request.PrinterName = printer.printerName().toStdString();
  request.Copies = printer.copyCount();
  request.PageRange = printer.printRange() == QPrinter::PageRange;
  // The page numbers are copied back only for a chosen range; otherwise the request keeps its
  // former ones and PageRange is false.
  if (request.PageRange) {
    request.FromPage = printer.fromPage();
    request.ToPage = printer.toPage();
  }
  return true;
}

std::string TQtInteraction::ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

void TQtInteraction::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

bool TQtInteraction::ShellExecute(const std::string& operation, const std::string& file, const std::string&,
                                  const std::string& directory) {
  // An empty verb counts as "open"; any other is refused before the target is looked at.
  if (!operation.empty() && operation != "open") return false;
  QString target = QString::fromStdString(file);
  QUrl url(target);
  if (url.scheme() == "http" || url.scheme() == "https" || url.scheme() == "mailto")
    return QDesktopServices::openUrl(url);
  // A path: a document, relative to the directory given.
  QDir dir(QString::fromStdString(directory));
  // absoluteFilePath leaves an absolute path alone and puts the directory before a relative one.
  // With no directory the path is passed on as it is.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(directory.empty() ? target : dir.absoluteFilePath(target)));
}

void TQtInteraction::Beep() { QApplication::beep(); }

void TQtInteraction::ProcessEvents() {
  // A counter instead of a flag, so that a nested call does not clear the mark while the outer one
  // is still running. The walk driver reads it through InModelEvents and sends nothing meanwhile.
  ++inModelEvents_;
  // Excluded input is not lost: it stays queued and is delivered by a later pass that accepts it.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  --inModelEvents_;
}

}  // namespace desktop
