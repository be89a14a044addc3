// How the host shows the module's screens: in real windows through the
// desktop front end, or headless (--headless, or when no display is
// there) with the model's default answers, for batch use.
#pragma once

#include <functional>

namespace zepra {
class TWalkDriver;
}

namespace desktop {

// Whether Qt has somewhere to draw: an X or Wayland display, or a platform
// chosen through QT_QPA_PLATFORM.
bool DisplayAvailable();

// Runs open, which shows screens of the model, then lets the person work
// in them until the last window closes. Headless, open runs alone.
// Returns the program's exit code.
int RunScreens(int& argc, char** argv, bool headless, const std::function<void()>& open);

// Runs walk in the desktop's windows with the driver that sends its
// gestures to them as input. Raises std::runtime_error when the front end
// cannot be loaded (a walk meant for windows does not go headless).
void RunWalk(int& argc, char** argv, const std::function<void(zepra::TWalkDriver& driver)>& walk);

// Runs print, which prints through the text-page printer: on the desktop
// with the printer's set-up dialog and preview window installed, the model's
// dialogs in windows too, and no event loop after it returns. Headless (or
// without a display) print runs alone and gets true (it answers the dialogs
// itself). Returns print's result.
int RunPrint(int& argc, char** argv, bool headless, const std::function<int(bool headless)>& print);

}  // namespace desktop
