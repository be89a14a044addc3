// The host's loader: finds the module built beside it, resolves entry points
// by name and reports a missing library or entry point by name.
#include <gtest/gtest.h>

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
