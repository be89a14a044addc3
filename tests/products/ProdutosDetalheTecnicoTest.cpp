// The product editor on the demo database: technical data and label registrations.
#include <gtest/gtest.h>

#include "ProdutosFixture.h"
