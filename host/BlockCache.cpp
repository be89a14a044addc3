// The host program's operator new and delete: small blocks the program frees
// are kept per thread by size class and given again to the next requests of
// that class, ahead of malloc. A print makes and frees the same few thousand
// small blocks (fields, their names, statement lines, page texts) for every
// invoice; malloc's own per-thread cache keeps seven blocks a size and sends
// the rest through its bins. Every block comes from malloc and goes back to
// it: the lists are bounded, and a thread's lists are freed when it ends.
// Not in the sanitizer build, whose runtime tracks every block itself.
#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

// malloc's usable sizes are 24, 40, 56, ... (16 k + 8): class k holds the
// blocks of usable size 16 k + 8, which serve any request up to that size.
constexpr std::size_t kLargestKept = 1032;
constexpr std::size_t kClasses = kLargestKept / 16 + 1;
constexpr unsigned kKeptPerClass = 256;

// Trivially destructible (no guard on each call); the Reaper, made with the
// first block kept, frees the blocks at the thread's end and marks them gone.
struct TLists {
    void* Head[kClasses];
    unsigned Count[kClasses];
    bool Armed;
    bool Gone;
};
thread_local TLists lists;

struct TReaper {
    ~TReaper() {
        TLists& l = lists;
        l.Gone = true;
        for (std::size_t k = 0; k < kClasses; ++k) {
            while (void* p = l.Head[k]) {
                l.Head[k] = *static_cast<void**>(p);
                std::free(p);
            }
            l.Count[k] = 0;
        }
    }
};

// The class of the block malloc gives for a request of size bytes.
inline std::size_t ClassOfRequest(std::size_t size) {
    const std::size_t chunk = size + 8 < 32 ? 32 : (size + 8 + 15) & ~std::size_t{15};
    return (chunk - 8) / 16;
}

inline void* Take(std::size_t size) {
    if (size <= kLargestKept) {
        TLists& l = lists;
        const std::size_t k = ClassOfRequest(size);
        if (void* p = l.Head[k]) {
            l.Head[k] = *static_cast<void**>(p);
            --l.Count[k];
            return p;
        }
    }
    return nullptr;
}

void* Allocate(std::size_t size) {
    if (size == 0) size = 1;
    if (void* p = Take(size)) return p;
    for (;;) {
        if (void* p = std::malloc(size)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateNoThrow(std::size_t size) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        // The nothrow forms answer a failure with nullptr.
        return nullptr;
    }
}

void Release(void* p) noexcept {
    if (!p) return;
    // The largest class the block's usable size serves (malloc's own blocks
    // are of one class exactly; another malloc's may be of any size).
    const std::size_t usable = malloc_usable_size(p);
    if (usable >= 24 && usable <= kLargestKept) {
        TLists& l = lists;
        const std::size_t k = (usable - 8) / 16;
        if (!l.Gone && l.Count[k] < kKeptPerClass) {
            if (!l.Armed) [[unlikely]] {
                l.Armed = true;
                thread_local TReaper reaper;
                (void)reaper;
            }
            *static_cast<void**>(p) = l.Head[k];
            l.Head[k] = p;
            ++l.Count[k];
            return;
        }
    }
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

#endif
