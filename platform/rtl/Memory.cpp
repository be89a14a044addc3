// Heap pages faulted in ahead of use (see Memory.h).
#include "platform/rtl/Memory.h"

#include <atomic>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace rtl {

void FaultInHeap() noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::uintptr_t kPage = 4096;
    // The break as far as faulted in (lowered when the heap shrinks); the
    // first call only records it (what lies below was written already).
    static std::atomic<std::uintptr_t> faulted{0};
    const auto brk = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kPage - 1);
    std::uintptr_t from = faulted.load(std::memory_order_relaxed);
    if (brk == from) return;
    if (!faulted.compare_exchange_strong(from, brk, std::memory_order_relaxed)) return;
    // Pages in use already stay as they are; a range the heap has given back
    // meanwhile fails, which changes nothing.
    if (from && brk > from) madvise(reinterpret_cast<void*>(from), brk - from, MADV_POPULATE_WRITE);
#endif
}

}  // namespace rtl
