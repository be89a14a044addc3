// The technical-sheet list, copy and mass maintenance through the form model.
#include <gtest/gtest.h>
