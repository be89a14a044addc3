// Heap pages faulted in ahead of use (see Memory.h).
#include "platform/rtl/Memory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rtl {

namespace {
constexpr std::uintptr_t kPage = 4096;
}  // namespace

void FaultIn(void* p, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + size) & ~(kPage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)size;
#endif
}

void FaultInHeap() noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // The break as far as faulted in (lowered when the heap shrinks).
    static std::atomic<std::uintptr_t> faulted{0};
    const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kPage - 1);
    std::uintptr_t from = faulted.load(std::memory_order_relaxed);
    if (brk == from) return;
    if (!faulted.compare_exchange_strong(from, brk, std::memory_order_relaxed)) return;
#if defined(__GLIBC__)
    if (!from) {
        // The first call: below the break, the heap's free top (what the
        // allocator has taken but not yet handed out, up to kFirstTop) is
        // still unwritten.
        constexpr std::uintptr_t kFirstTop = 256 * 1024;
        const std::uintptr_t top = std::min<std::uintptr_t>(mallinfo2().keepcost, kFirstTop);
        from = (brk - std::min(top, brk)) & ~(kPage - 1);
    }
#endif
    // Pages in use already stay as they are; a range the heap has given back
    // meanwhile fails, which changes nothing.
    if (from && brk > from) FaultIn(reinterpret_cast<void*>(from), brk - from);
#endif
}

}  // namespace rtl
