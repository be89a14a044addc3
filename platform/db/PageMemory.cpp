// SQLite's memory functions for this process (see PageMemory.h). Each page
// a connection caches is an allocation of the page size plus SQLite's header
// for it; on the heap every such allocation lands on fresh 4 KB pages the
// first time a file is read, and on this kind of machine a fault costs about
// as much as reading the page. Here those allocations take slots of one
// reserved range: its first 256 KB (what opening a file and reading its
// schema take) is faulted in 64 KB at a time by one call each, the rest is
// marked for huge pages (a fault brings in 2 MB at once). A slot given back
// is taken again by the next page. Other sizes, and pages once the range is
// used up, go to the heap.
#include "platform/db/PageMemory.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/rtl/Invariant.h"
#include "platform/rtl/Memory.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace db {

#if defined(__linux__) && defined(__GLIBC__)

namespace {

constexpr size_t kHuge = 2 * 1024 * 1024;
constexpr size_t kHead = 256 * 1024;             // the part below the huge pages
constexpr size_t kStep = 64 * 1024;              // the head is faulted in this much at a time
constexpr size_t kReserve = 256 * 1024 * 1024;  // address space only: pages come as slots are written
constexpr int kPage = 4096;                      // the page size of the engine's files

// The slots' lock is taken only inside SQLite's own memory lock (held around
// every call of these functions while its memory statistics are on, as
// UsePageMemory keeps them), so a fork that finds it held finds SQLite's held
// too: it needs no fork handler of its own.
struct TPageSlots {
    std::mutex Mutex;
    std::byte* Begin = nullptr;  // the reserved range (immutable once set)
    std::byte* End = nullptr;
    std::byte* Huge = nullptr;   // where the part marked for huge pages starts
    std::byte* Next = nullptr;   // slots below have been handed out at least once
    std::byte* Ready = nullptr;  // the head is faulted in below this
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
    if (s.Next > s.Ready && s.Ready < s.Huge) {
        // One call faults in the next step of the head.
        std::byte* to = s.Ready + kStep;
        while (to < s.Next) to += kStep;
        if (to > s.Huge) to = s.Huge;
        rtl::FaultIn(s.Ready, static_cast<size_t>(to - s.Ready));
        s.Ready = to;
    }
    ZP_INVARIANT(s.Next <= s.End && s.Ready <= s.Huge, "slots are handed out inside the range, the head faulted in below the huge pages");
    return p;
}

void GiveSlot(TPageSlots& s, void* p) {
    std::lock_guard<std::mutex> lock(s.Mutex);
    ZP_INVARIANT(static_cast<std::byte*>(p) < s.Next && static_cast<size_t>(static_cast<std::byte*>(p) - s.Begin) % s.Slot == 0,
                 "a slot given back is one that was handed out");
    std::memcpy(p, &s.Free, sizeof(void*));
    s.Free = p;
}

void* PageMalloc(int n) {
    TPageSlots& s = Slots();
    if (n >= kPage && static_cast<size_t>(n) <= s.Slot)
        if (void* p = TakeSlot(s)) return p;
    void* p = std::malloc(static_cast<size_t>(n));
    // A statement's prepare makes thousands of small blocks: where the heap
    // grew for this one, the rest of its growth is faulted in at once.
    rtl::FaultInHeap();
    return p;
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
    // Memory statistics on (SQLite's default): SQLite then calls these
    // functions under its memory lock, which the slots' lock relies on.
    if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 1) != SQLITE_OK) return;
    const size_t mapped = kHead + kReserve + kHuge;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) return;
    // The huge part aligned to 2 MB, so that every 2 MB of it can be one huge
    // page; the head just below it. What lies outside goes back.
    auto* base = static_cast<std::byte*>(p);
    auto* huge = reinterpret_cast<std::byte*>((reinterpret_cast<std::uintptr_t>(base) + kHead + kHuge - 1) & ~std::uintptr_t(kHuge - 1));
    std::byte* begin = huge - kHead;
    std::byte* end = begin + kReserve;
    if (begin > base) munmap(base, static_cast<size_t>(begin - base));
    if (end < base + mapped) munmap(end, static_cast<size_t>(base + mapped - end));
#ifdef MADV_HUGEPAGE
    madvise(huge, static_cast<size_t>(end - huge), MADV_HUGEPAGE);
#endif
    static const sqlite3_mem_methods methods = {PageMalloc, PageFree, PageRealloc, PageSize, PageRoundup,
                                                PageInit, PageShutdown, nullptr};
    TPageSlots& s = Slots();
    s.Begin = s.Next = s.Ready = begin;
    s.Huge = huge;
    s.End = end;
    s.Slot = (static_cast<size_t>(kPage + header) + 15) & ~size_t(15);
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) {
        // SQLite was initialised already and keeps its own functions.
        s.Begin = s.End = s.Huge = s.Next = s.Ready = nullptr;
        munmap(begin, kReserve);
        return;
    }
}

#else

void UsePageMemory() {}

#endif

}  // namespace db
