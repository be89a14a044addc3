// Freed small blocks kept per thread (see Blocks.h).
#include "platform/rtl/Blocks.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace rtl {

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

// malloc's usable sizes are 24, 40, 56, ... (16 k + 8): class k holds the
// blocks of usable size 16 k + 8, which serve any request up to that size.
constexpr std::size_t kClasses = kLargestKeptBlock / 16 + 1;

// Trivially destructible (no guard on each call); the reaper, made with the
// first block kept, frees the blocks at the thread's end and marks them gone.
struct TLists {
    void* Head[kClasses];
    std::size_t Bytes, Blocks;
    bool Armed, Gone;
};
thread_local TLists lists;

struct TReaper {
    ~TReaper() {
        TLists& l = lists;
        l.Gone = true;
        for (void*& head : l.Head) {
            while (void* p = head) {
                head = *static_cast<void**>(p);
                std::free(p);
            }
        }
        l.Bytes = l.Blocks = 0;
    }
};

// The class of the block malloc gives for a request of size bytes.
inline std::size_t ClassOfRequest(std::size_t size) {
    const std::size_t chunk = size + 8 < 32 ? 32 : (size + 8 + 15) & ~std::size_t{15};
    return (chunk - 8) / 16;
}

}  // namespace

void* TakeBlock(std::size_t size) {
    if (size == 0) size = 1;
    if (size <= kLargestKeptBlock) {
        TLists& l = lists;
        const std::size_t k = ClassOfRequest(size);
        if (void* p = l.Head[k]) {
            l.Head[k] = *static_cast<void**>(p);
            l.Bytes -= 16 * k + 8;
            --l.Blocks;
            return p;
        }
    }
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void GiveBlock(void* p) noexcept {
    if (!p) return;
    // The largest class the block's usable size serves (malloc's own blocks
    // are of one class exactly; another malloc's may be of any size).
    const std::size_t usable = malloc_usable_size(p);
    if (usable >= 24 && usable <= kLargestKeptBlock) {
        TLists& l = lists;
        const std::size_t k = (usable - 8) / 16;
        const std::size_t bytes = 16 * k + 8;
        if (!l.Gone && l.Bytes + bytes <= kMostKeptBytes) {
            if (!l.Armed) [[unlikely]] {
                l.Armed = true;
                thread_local TReaper reaper;
                (void)reaper;
            }
            *static_cast<void**>(p) = l.Head[k];
            l.Head[k] = p;
            l.Bytes += bytes;
            ++l.Blocks;
            return;
        }
    }
    std::free(p);
}

TKeptBlocks KeptBlocks() noexcept { return TKeptBlocks{lists.Bytes, lists.Blocks}; }

#else

void* TakeBlock(std::size_t size) {
    for (;;) {
        if (void* p = std::malloc(size ? size : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}
void GiveBlock(void* p) noexcept { std::free(p); }
TKeptBlocks KeptBlocks() noexcept { return {}; }

#endif

}  // namespace rtl
