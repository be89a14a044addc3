// The product editor on the demo database: inputs tree and the sheet document.
#include <gtest/gtest.h>

#include "ProdutosFixture.h"
