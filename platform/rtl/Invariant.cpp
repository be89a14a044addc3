// The report of a broken invariant (see Invariant.h): one line on standard
// error, then abort, so a debugger or the sanitizer's report shows the stack.
#include "platform/rtl/Invariant.h"

#include <cstdio>
#include <cstdlib>

namespace rtl {

void InvariantBroken(const char* file, int line, const char* condition, const char* what) noexcept {
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, what, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace rtl
