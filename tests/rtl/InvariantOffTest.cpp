// The invariant check as release builds have it (forced off here): the
// condition still compiles but is never evaluated, so a check costs nothing
// and its side effects never happen.
#define ZEPRA_INVARIANTS 0
#include "platform/rtl/Invariant.h"

#include <gtest/gtest.h>

namespace {

TEST(InvariantOff, ConditionIsNotEvaluated) {
    int evaluated = 0;
    ZP_INVARIANT(++evaluated == 5, "never checked");
    EXPECT_EQ(evaluated, 0);
}

}  // namespace
