// The host's entry to the screens. Headless the code runs alone; with a
// display the desktop front end (libzepra-desktop.so, beside the module
// library) is loaded and runs it inside a Qt application. Qt is therefore
// loaded only by runs that draw windows.
#include "host/Screens.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/rtl/Files.h"

namespace desktop {

namespace {

using TRunScreens = int (*)(int*, char**, const std::function<void()>*);
using TRunPrint = int (*)(int*, char**, const std::function<int(bool)>*);
using TRunWalk = int (*)(int*, char**, const std::function<void(zepra::TWalkDriver&)>*);

// The front end's entry named Name, or null (with the reason on stderr):
// the run then goes on headless. The library stays loaded until the
// process ends; Qt does not support being unloaded.
void* FrontEndEntry(const char* Name) {
  static void* handle = nullptr;
  if (!handle) {
    const std::filesystem::path path =
        std::filesystem::path(rtl::ExecutableFolder()).parent_path() / "lib" / "libzepra-desktop.so";
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      std::fprintf(stderr, "zepra-host: the desktop front end could not be loaded (%s)\n", dlerror());
      return nullptr;
    }
  }
  void* entry = dlsym(handle, Name);
  if (!entry) std::fprintf(stderr, "zepra-host: the desktop front end lacks %s\n", Name);
  return entry;
}

}  // namespace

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
  if (!headless) {
    if (auto run = reinterpret_cast<TRunScreens>(FrontEndEntry("zepra_desktop_run_screens")))
      return run(&argc, argv, &open);
    std::fprintf(stderr, "zepra-host: the screens run headless\n");
  }
  open();
  return 0;
}

void RunWalk(int& argc, char** argv, const std::function<void(zepra::TWalkDriver& driver)>& walk) {
  auto run = reinterpret_cast<TRunWalk>(FrontEndEntry("zepra_desktop_run_walk"));
  if (!run) throw std::runtime_error("the walk cannot run in windows without the desktop front end");
  run(&argc, argv, &walk);
}

int RunPrint(int& argc, char** argv, bool headless, const std::function<int(bool headless)>& print) {
  if (!headless && !DisplayAvailable()) {
    std::fprintf(stderr, "zepra-host: no display; the print runs headless\n");
    headless = true;
  }
  if (!headless) {
    if (auto run = reinterpret_cast<TRunPrint>(FrontEndEntry("zepra_desktop_run_print")))
      return run(&argc, argv, &print);
    std::fprintf(stderr, "zepra-host: the print runs headless\n");
  }
  return print(true);
}

}  // namespace desktop
