// The desktop front end's side of the host's screens: a Qt application with
// the front end around the code that shows them. The host loads this
// library only when it draws windows, so a headless run never loads Qt.
#include <functional>

#include <QApplication>

#include "host/desktop/Desktop.h"
#include "host/desktop/PrinterWindows.h"
#include "host/desktop/WalkDriver.h"
#include "platform/textprint/PrinterDialogs.h"

extern "C" {

// Runs *open, then the event loop until the last window closes.
__attribute__((visibility("default"))) int zepra_desktop_run_screens(int* argc, char** argv,
                                                                     const std::function<void()>* open) {
  QApplication app(*argc, argv);
  QApplication::setApplicationName("zepra-host");
  desktop::TDesktop front;
  (*open)();
  return front.Run();
}

// Runs *walk with a driver that sends the walk's gestures to the windows.
__attribute__((visibility("default"))) int zepra_desktop_run_walk(int* argc, char** argv,
                                                                  const std::function<void(zepra::TWalkDriver&)>* walk) {
  QApplication app(*argc, argv);
  QApplication::setApplicationName("zepra-host");
  desktop::TDesktop front;
  desktop::TDesktopWalk driver(front);
  (*walk)(driver);
  return 0;
}

// Runs *print with the printer's set-up dialog and preview window installed.
__attribute__((visibility("default"))) int zepra_desktop_run_print(int* argc, char** argv,
                                                                   const std::function<int(bool)>* print) {
  QApplication app(*argc, argv);
  QApplication::setApplicationName("zepra-host");
  desktop::TDesktop front;
  desktop::TQtPrinterDialogs windows;
  textprint::SetPrinterDialogs(&windows);
  struct TRestaura {
    ~TRestaura() { textprint::SetPrinterDialogs(nullptr); }
  } restaura;
  return (*print)(false);
}

}  // extern "C"
