// The product editor on the demo database: composition, traceability, GTIN codes and similar products.
#include <gtest/gtest.h>

#include "ProdutosFixture.h"
