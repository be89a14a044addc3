// The technical-sheet editor, its item tree and the item and process dialogs.
#include <gtest/gtest.h>
