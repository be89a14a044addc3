// The invariant check as debug and sanitizer builds have it (forced on
// here, whatever this build's type): a condition that holds is evaluated
// once and lets the code go on; one that fails names the file, what was to
// hold and the condition, then aborts.
#define ZEPRA_INVARIANTS 1
#include "platform/rtl/Invariant.h"

#include <gtest/gtest.h>

namespace {

TEST(Invariant, HoldingConditionIsEvaluatedOnce) {
    int evaluated = 0;
    ZP_INVARIANT(++evaluated == 1, "counted once");
    EXPECT_EQ(evaluated, 1);
}

TEST(InvariantDeathTest, BrokenConditionAbortsNamingIt) {
    const int made = 2, given = 3;
    EXPECT_DEATH(ZP_INVARIANT(given <= made, "no more given back than made"),
                 "InvariantTest\\.cpp:[0-9]+: invariant broken: no more given back than made \\(given <= made\\)");
}

}  // namespace
