// SQLite's memory functions for this process (see PageMemory.h). Each page
// a connection caches is an allocation of the page size plus SQLite's header
// for it; on the heap every such allocation lands on fresh 4 KB pages the
// first time a file is read, and on this kind of machine a fault costs about
// as much as reading the page. Here those allocations take slots of one
// reserved range marked for huge pages (a fault brings in 2 MB at once); a
// slot given back is taken again by the next page. Other sizes, and pages
// once the range is used up, go to the heap.
#include "platform/db/PageMemory.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#endif

namespace db {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr size_t kHuge = 2 * 1024 * 1024;
constexpr size_t kReserve = 256 * 1024 * 1024;  // address space only: pages come as slots are written
constexpr int kPage = 4096;                      // the page size of the engine's files

struct TPageSlots {
    std::mutex Mutex;
    std::byte* Begin = nullptr;  // the reserved range (immutable once set)
    std::byte* End = nullptr;
    std::byte* Next = nullptr;   // slots below have been handed out at least once
    void* Free = nullptr;        // slots given back, each holding the next one's address
    size_t Slot = 0;             // a page and SQLite's header for it, rounded up to 16
};

// Lives as long as the process: SQLite may free pages after static destructors ran.
TPageSlots& Slots() {
    static TPageSlots* slots = new TPageSlots();
    return *slots;
}

bool InSlots(const TPageSlots& s, const void* p) {
    return static_cast<const std::byte*>(p) >= s.Begin && static_cast<const std::byte*>(p) < s.End;
}

void* TakeSlot(TPageSlots& s) {
    std::lock_guard<std::mutex> lock(s.Mutex);
    if (void* p = s.Free) {
        std::memcpy(&s.Free, p, sizeof(void*));
        return p;
    }
    if (static_cast<size_t>(s.End - s.Next) < s.Slot) return nullptr;
    void* p = s.Next;
    s.Next += s.Slot;
    return p;
}

void GiveSlot(TPageSlots& s, void* p) {
    std::lock_guard<std::mutex> lock(s.Mutex);
    std::memcpy(p, &s.Free, sizeof(void*));
    s.Free = p;
}

void* PageMalloc(int n) {
    TPageSlots& s = Slots();
    if (n >= kPage && static_cast<size_t>(n) <= s.Slot)
        if (void* p = TakeSlot(s)) return p;
    return std::malloc(static_cast<size_t>(n));
}

void PageFree(void* p) {
    TPageSlots& s = Slots();
    if (InSlots(s, p)) GiveSlot(s, p);
    else std::free(p);
}

int PageSize(void* p) {
    TPageSlots& s = Slots();
    if (!p) return 0;
    if (InSlots(s, p)) return static_cast<int>(s.Slot);
    return static_cast<int>(malloc_usable_size(p));
}

void* PageRealloc(void* p, int n) {
    TPageSlots& s = Slots();
    if (!InSlots(s, p)) return std::realloc(p, static_cast<size_t>(n));
    if (static_cast<size_t>(n) <= s.Slot) return p;
    void* q = std::malloc(static_cast<size_t>(n));
    if (!q) return nullptr;  // SQLite keeps the old block
    std::memcpy(q, p, s.Slot);
    GiveSlot(s, p);
    return q;
}

int PageRoundup(int n) { return (n + 7) & ~7; }
int PageInit(void*) { return SQLITE_OK; }
void PageShutdown(void*) {}

}  // namespace

void UsePageMemory() {
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK || header <= 0) return;
    void* p = mmap(nullptr, kReserve + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return;
    // Aligned to 2 MB, so that every 2 MB of slots can be one huge page.
    auto* base = static_cast<std::byte*>(p);
    auto* begin = reinterpret_cast<std::byte*>((reinterpret_cast<std::uintptr_t>(base) + kHuge - 1) & ~std::uintptr_t(kHuge - 1));
    if (begin > base) munmap(base, static_cast<size_t>(begin - base));
    if (begin + kReserve < base + kReserve + kHuge)
        munmap(begin + kReserve, static_cast<size_t>(base + kReserve + kHuge - (begin + kReserve)));
#ifdef MADV_HUGEPAGE
    madvise(begin, kReserve, MADV_HUGEPAGE);
#endif
    static const sqlite3_mem_methods methods = {PageMalloc, PageFree, PageRealloc, PageSize, PageRoundup,
                                                PageInit, PageShutdown, nullptr};
    TPageSlots& s = Slots();
    s.Begin = s.Next = begin;
    s.End = begin + kReserve;
    s.Slot = (static_cast<size_t>(kPage + header) + 15) & ~size_t(15);
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) {
        // SQLite was initialised already and keeps its own functions.
        s.Begin = s.End = s.Next = nullptr;
        munmap(begin, kReserve);
        return;
    }
    // A child of fork must not find the slots locked by a thread it does not have.
    pthread_atfork([] { Slots().Mutex.lock(); }, [] { Slots().Mutex.unlock(); }, [] { Slots().Mutex.unlock(); });
}

#else

void UsePageMemory() {}

#endif

}  // namespace db
