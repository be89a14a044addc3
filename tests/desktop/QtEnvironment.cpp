// Registers the one QApplication of the desktop front end's tests.
#include "tests/desktop/DesktopSupport.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new desktop_test::TQtEnvironment);

}  // namespace
