// The host's entry to the screens: a Qt application with the desktop
// front end around the code that shows them.
#include "host/desktop/Screens.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "host/desktop/Desktop.h"
#include "host/desktop/PrinterWindows.h"
#include "platform/textprint/PrinterDialogs.h"

namespace desktop {

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

int RunScreens(int& argc, char** argv, bool headless, const std::function<void()>& open) {
  if (!headless && !DisplayAvailable()) {
    std::fprintf(stderr, "zepra-host: no display; the screens run headless\n");
    headless = true;
  }
  if (headless) {
    open();
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("zepra-host");
  TDesktop front;
  open();
  return front.Run();
}

int RunPrint(int& argc, char** argv, bool headless, const std::function<int(bool headless)>& print) {
  if (!headless && !DisplayAvailable()) {
    std::fprintf(stderr, "zepra-host: no display; the print runs headless\n");
    headless = true;
  }
  if (headless) return print(true);
  QApplication app(argc, argv);
  QApplication::setApplicationName("zepra-host");
  TDesktop front;
  TQtPrinterDialogs windows;
  textprint::SetPrinterDialogs(&windows);
  int result = print(false);
  textprint::SetPrinterDialogs(nullptr);
  return result;
}

}  // namespace desktop
