// The product editor on the demo database: fiscal data, certificate composition and histories.
#include <gtest/gtest.h>

#include "ProdutosFixture.h"
