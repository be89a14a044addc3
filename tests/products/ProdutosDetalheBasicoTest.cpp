// The product editor on the demo database: basic data, stock rows, unit conversions and supplier codes.
#include <gtest/gtest.h>

#include "ProdutosFixture.h"
