// The product editor on the demo database: languages, nutrition table, quality standards and photos.
#include <gtest/gtest.h>

#include "ProdutosFixture.h"
