// The host's loader: finds the module built beside it, resolves entry points
// by name and reports a missing library or entry point by name; and the
// host's own process settings.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/HostSession.h"
#include "host/ModuleLoader.h"

using zepra::ModuleLoader;
using zepra::ModuleLoadError;

namespace {
std::filesystem::path BuiltModule() { return std::filesystem::path(ZEPRA_BINARY_DIR) / "lib" / "libzepra.so"; }
}  // namespace

TEST(ModuleLoader, LoadsTheBuiltModule) {
  ModuleLoader module(BuiltModule());
  EXPECT_EQ(module.Find("NoSuchEntryPoint"), nullptr);
}

TEST(ModuleLoader, MissingEntryPointIsNamed) {
  ModuleLoader module(BuiltModule());
  try {
    module.Require("NoSuchEntryPoint");
    FAIL() << "expected an error";
  } catch (const ModuleLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Entry point NoSuchEntryPoint not found in"), std::string::npos);
  }
}

TEST(ModuleLoader, MissingLibraryIsNamed) {
  try {
    ModuleLoader module("/nonexistent/libzepra.so");
    FAIL() << "expected an error";
  } catch (const ModuleLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/libzepra.so"), std::string::npos);
  }
}

// The host switches core dumps off for itself, unless ZEPRA_CORE_DUMPS=1
// asks for them; each case runs in a child process with dumps on.
TEST(HostCoreDumps, SwitchedOffUnlessASettingAsksForThem) {
  for (const char* asked : {static_cast<const char*>(nullptr), "0", "1"}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      struct rlimit limit {};
      getrlimit(RLIMIT_CORE, &limit);
      limit.rlim_cur = limit.rlim_max;
      setrlimit(RLIMIT_CORE, &limit);
      prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
      if (asked) setenv("ZEPRA_CORE_DUMPS", asked, 1);
      else unsetenv("ZEPRA_CORE_DUMPS");
      zepra::SwitchCoreDumpsOff();
      getrlimit(RLIMIT_CORE, &limit);
      const bool dumps = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 1 && limit.rlim_cur == limit.rlim_max;
      const bool off = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 && limit.rlim_cur == 0;
      _exit(dumps ? 1 : off ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), asked && std::string(asked) == "1" ? 1 : 0) << (asked ? asked : "unset");
  }
}
