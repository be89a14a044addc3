// Blocking and unblocking products from the list: the state table, the
// history rows and the stored documents.
#include <gtest/gtest.h>
