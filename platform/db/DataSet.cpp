// TDataSet and TDataSource (see DataSet.h). visible_ is the list navigation
// works on; a row deleted in the cache stays in all_, marked, until the
// cache is confirmed or cancelled (Rows(): every row in order).
#include "platform/db/DataSet.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>

#include "platform/rtl/Format.h"
#include "platform/rtl/Invariant.h"
#include "platform/rtl/Memory.h"
#include "platform/rtl/Text.h"

namespace db {

using rtl::Variant;
using ui::TDataEvent;

void DatabaseError(const std::string& message, const ui::TComponent* component) {
    if (component && !component->Name().empty()) throw rtl::EDatabaseError(component->Name() + ": " + message);
    throw rtl::EDatabaseError(message);
}

namespace {

// Sets a member for the length of a scope.
template <class T>
class TScopedSet {
public:
    TScopedSet(T& target, T value) : target_(target), saved_(target) { target_ = value; }
    ~TScopedSet() { target_ = saved_; }
    TScopedSet(const TScopedSet&) = delete;
    TScopedSet& operator=(const TScopedSet&) = delete;

private:
    T& target_;
    T saved_;
};

bool IsNullValue(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : names) {
        if (c == ';' || c == ',') {
            if (!rtl::Trim(cur).empty()) out.push_back(rtl::Trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!rtl::Trim(cur).empty()) out.push_back(rtl::Trim(cur));
    return out;
}

}  // namespace

// Inline in Close: every close clears the rows.
[[gnu::always_inline]] inline void TDataSet::ClearDataInline() {
    all_.clear();
    split_ = false;
    // A store that handed out no record since it was last cleared (a
    // closed dataset opening again) holds nothing to give back. It keeps
    // its width: the next rows of the same fields take it as it is.
    if (!store_.Empty()) [[likely]] store_.Clear(store_.Width());
    visible_.clear();
    if (!buffer_.empty()) [[unlikely]] buffer_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    statusMarked_ = false;
    applyNew_ = applyOld_ = {};
    fetching_ = false;
    passed_ = 0;
    passedAssumed_ = false;
    firstId_ = nextId_;
    dataClear_ = true;
}

void TDataSet::ClearData() { ClearDataInline(); }

// ------------------------------------------------------------- lifetime

TDataSet::TDataSet(ui::TComponent* AOwner) : ui::TComponent(AOwner) {}

TDataSet::~TDataSet() {
    // Freed components close without events.
    state_ = dsInactive;
    ClearData();
    auto sources = sources_;
    sources_.clear();
    NoteObservers();
    for (TDataSource* s : sources) {
        s->dataSet_ = nullptr;
        s->NotifyLinks(TDataEvent::StateChange);
        s->NotifyLinks(TDataEvent::DataSetChange);
    }
}

void TDataSet::CheckActive() const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckInactive() const {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
}

Variant TCell::ToVariant() const {
    switch (Type) {
    case rtl::varEmpty: case rtl::varNull: return rtl::Null();
    case rtl::varDouble: return Variant(D);
    case rtl::varDate: return Variant::FromDateTime(D);
    case rtl::varInteger: return Variant(static_cast<std::int32_t>(I));
    case rtl::varSmallint: return Variant(static_cast<std::int16_t>(I));
    case rtl::varWord: return Variant(static_cast<std::uint16_t>(I));
    case rtl::varInt64: return Variant(static_cast<std::int64_t>(I));
    case rtl::varCurrency: return Variant(rtl::Currency::FromRaw(I));
    case rtl::varBoolean: return Variant(I != 0);
    default: return Variant(std::string(S, Length));
    }
}

bool TCell::HasText() const {
    switch (Type) {
    case rtl::varEmpty: case rtl::varNull: case rtl::varDouble: case rtl::varDate: case rtl::varInteger:
    case rtl::varSmallint: case rtl::varWord: case rtl::varInt64: case rtl::varCurrency: case rtl::varBoolean: return false;
    default: return true;
    }
}

bool TRowRef::IsNull(int slot) const {
    if (Values) return Values[slot].IsNull() || Values[slot].IsEmpty();
    return !Cells || Cells.IsNull(static_cast<size_t>(slot));
}

Variant TRowRef::Get(int slot) const {
    if (Values) return Values[slot].IsEmpty() ? rtl::Null() : Values[slot];
    return Cells ? Cells[static_cast<size_t>(slot)].ToVariant() : rtl::Null();
}

TRowRef TDataSet::TRecord::Old() const {
    if (Status == usInserted) return {};
    if (Original()) return TRowRef{Original()->data(), nullptr};
    // Changed in the cache without a copy: the values before the change are the cells.
    if (Status != usUnmodified) return TRowRef{nullptr, Cells()};
    return Current();
}

namespace {

// Blocks and regions that stores gave back, for the next stores (up to a
// limit), so that a result read again in the process takes memory whose
// pages are already there. Kept regions are marked free to the kernel,
// which takes their pages back only when it runs short of memory.
//
// While a large result is read, a helper thread keeps a few fresh regions
// ready in the pool with their pages already faulted in: the kernel clears
// a fresh page as it is first written, which costs about as much as reading
// the rows, and so it is done beside the reading instead of in it. Once it
// runs, it also takes the regions a store gives back (kept or freed, which
// for a large result costs the kernel about as much again), and the files
// of stores that spilled (their pages dropped and their mappings undone,
// which for a result of a million rows costs tens of milliseconds).
struct TChunkPool {
    std::mutex Mutex;
    std::vector<std::byte*> Blocks;  // single blocks (each its own mapping)
    std::vector<void*> Regions;
    std::vector<void*> Returned;  // given back, for the helper to keep or free (usable as they are)
    // Given up, for the helper to free with their function (nothing uses them any more).
    struct TGone {
        void* What;
        void (*Free)(void*) noexcept;
    };
    std::vector<TGone> Gone;
    static constexpr size_t kMaxBlocks = 512;   // 32 MB of rows and texts
    static constexpr size_t kMaxRegions = 32;   // 64 MB
    // Regions kept ready while a store takes regions: one, as each is 2 MB
    // written (new memory, which costs the most of a large read) whether or
    // not rows come to fill it.
    static constexpr size_t kAhead = 1;
    std::condition_variable Wake;
    std::condition_variable Made;  // the helper made a region (or failed to)
    size_t Wanted = 0;    // regions the helper is to make ready
    size_t Making = 0;    // regions it is making now
    bool Helper = false;  // the helper runs
    bool Stop = false;    // the library is going: the helper ends
    std::thread Thread;
    // Asks for regions up to kAhead ready (under the mutex).
    void Ahead();
};

TChunkPool& Pool() {
    static TChunkPool* pool = new TChunkPool();  // lives as long as the process
    return *pool;
}

constexpr size_t kPoolRegion = 2 * 1024 * 1024;  // the size of a region of the pool

// A mapping of its own of size bytes (a power of two) aligned to its size,
// never the allocator's memory, so that giving it back (from the helper too)
// takes no lock of the allocator's and trims no heap under the threads that
// allocate meanwhile.
void* MapAligned(size_t size) {
    void* p = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto from = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t at = (from + size - 1) & ~(size - 1);
    if (at > from) munmap(p, at - from);
    if (from + 2 * size > at + size) munmap(reinterpret_cast<void*>(at + size), from + size - at);
    return reinterpret_cast<void*>(at);
}

// A region of kPoolRegion, backed by a huge page where the system has them.
void* AllocateRegion() {
    void* at = MapAligned(kPoolRegion);
#ifdef MADV_HUGEPAGE
    madvise(at, kPoolRegion, MADV_HUGEPAGE);
#endif
    return at;
}

void FreeRegion(void* region) noexcept { munmap(region, kPoolRegion); }

void KeepOrFreeRegion(void* region) noexcept;

void MakeRegionsReady() {
    TChunkPool& pool = Pool();
    std::unique_lock<std::mutex> lock(pool.Mutex);
    for (;;) {
        pool.Wake.wait(lock, [&] { return pool.Wanted > 0 || !pool.Returned.empty() || !pool.Gone.empty() || pool.Stop; });
        if (pool.Stop) return;
        if (!pool.Returned.empty()) {
            void* region = pool.Returned.back();
            pool.Returned.pop_back();
            lock.unlock();
            KeepOrFreeRegion(region);
            lock.lock();
            continue;
        }
        // Regions asked for come before what was given up: a read under way waits for them.
        if (pool.Wanted == 0) {
            const TChunkPool::TGone gone = pool.Gone.back();
            pool.Gone.pop_back();
            lock.unlock();
            gone.Free(gone.What);
            lock.lock();
            continue;
        }
        ZP_INVARIANT(pool.Wanted > 0, "the helper makes only the regions asked for");
        --pool.Wanted;
        ++pool.Making;
        lock.unlock();
        void* region = nullptr;
        try {
            region = AllocateRegion();
            // A write to each page faults it in (a huge page takes one).
            for (size_t at = 0; at < kPoolRegion; at += 4096) static_cast<volatile char*>(region)[at] = 0;
        } catch (...) {
            // Without memory now the store allocates its own as it needs it.
        }
        lock.lock();
        ZP_INVARIANT(pool.Making > 0, "a region being made is counted as such");
        --pool.Making;
        if (region && pool.Regions.size() < TChunkPool::kMaxRegions) {
            pool.Regions.push_back(region);
            region = nullptr;
        }
        pool.Made.notify_all();
        if (region) FreeRegion(region);
    }
}

void TChunkPool::Ahead() {
    const size_t have = Regions.size() + Making + Wanted;
    if (have >= kAhead || Stop) return;
    if (!Helper) {
        static std::once_flag forkHandlers;
        std::call_once(forkHandlers, [] {
            // A child of fork has no helper (nor a pool lock held by one): it starts its own.
            pthread_atfork([] { Pool().Mutex.lock(); }, [] { Pool().Mutex.unlock(); },
                           [] {
                               TChunkPool& p = Pool();
                               p.Helper = false;
                               p.Wanted = p.Making = 0;
                               new (&p.Wake) std::condition_variable();  // no waiter of the parent's
                               new (&p.Made) std::condition_variable();
                               new (&p.Thread) std::thread();            // the parent's thread is not here
                               p.Mutex.unlock();
                           });
        });
        try {
            Thread = std::thread(MakeRegionsReady);
            Helper = true;
        } catch (...) {
            return;  // no thread: regions are made as they are needed
        }
    }
    Wanted += kAhead - have;
    Wake.notify_one();
}

// The helper runs this library's code: it is stopped and joined before the
// library goes (at exit, or when the host unloads the module that loaded it).
struct THelperStop {
    ~THelperStop() {
        TChunkPool& pool = Pool();
        std::thread helper;
        {
            std::lock_guard<std::mutex> lock(pool.Mutex);
            pool.Stop = true;
            helper = std::move(pool.Thread);
            pool.Helper = false;
        }
        pool.Wake.notify_all();
        pool.Made.notify_all();
        if (helper.joinable()) helper.join();
        std::lock_guard<std::mutex> lock(pool.Mutex);
        for (void* region : pool.Returned) FreeRegion(region);
        pool.Returned.clear();
        for (const TChunkPool::TGone& gone : pool.Gone) gone.Free(gone.What);
        pool.Gone.clear();
    }
} helperStop;

// A ready region of the pool (nullptr when it has none; more are asked for), and one given back.
// With wait, one the helper is making is waited for: it started earlier, so
// it is nearer ready than a fresh one the caller would make, and a fresh one
// would cost one huge page more (a fresh huge page can take milliseconds on
// a virtual machine).
void* TakeRegion(bool wait) {
    TChunkPool& pool = Pool();
    std::unique_lock<std::mutex> lock(pool.Mutex);
    void* region = nullptr;
    if (wait && pool.Helper)
        pool.Made.wait(lock, [&] {
            return !pool.Regions.empty() || !pool.Returned.empty() || (pool.Making == 0 && pool.Wanted == 0) || pool.Stop;
        });
    if (!pool.Regions.empty()) {
        region = pool.Regions.back();
        pool.Regions.pop_back();
    } else if (!pool.Returned.empty()) {
        region = pool.Returned.back();
        pool.Returned.pop_back();
    }
    pool.Ahead();
    return region;
}

// What free(what) frees, freed by the helper where it runs, else here.
void GiveUp(void* what, void (*free)(void*) noexcept) noexcept {
    TChunkPool& pool = Pool();
    {
        std::lock_guard<std::mutex> lock(pool.Mutex);
        if (pool.Helper && !pool.Stop) {
            try {
                pool.Gone.push_back({what, free});
                pool.Wake.notify_one();
                return;
            } catch (...) {
                // No room: freed here.
            }
        }
    }
    free(what);
}

void GiveRegion(void* region) noexcept {
    TChunkPool& pool = Pool();
    {
        std::lock_guard<std::mutex> lock(pool.Mutex);
        if (pool.Helper && !pool.Stop) {
            try {
                pool.Returned.push_back(region);
                pool.Wake.notify_one();
                return;
            } catch (...) {
                // No room: kept or freed here.
            }
        }
    }
    KeepOrFreeRegion(region);
}

void KeepOrFreeRegion(void* region) noexcept {
    TChunkPool& pool = Pool();
#ifdef MADV_FREE
    madvise(region, kPoolRegion, MADV_FREE);
#endif
    {
        std::lock_guard<std::mutex> lock(pool.Mutex);
        if (pool.Regions.size() < TChunkPool::kMaxRegions) {
            try {
                pool.Regions.push_back(region);
                pool.Made.notify_all();  // a reader waiting for a region takes this one
                return;
            } catch (...) {
                // No room: freed below.
            }
        }
    }
    FreeRegion(region);
}

// A ready region of the pool, nullptr when it has none; no more are made
// ready (a store that spills its rows reuses the pages of its own).
void* TakeReadyRegion() {
    TChunkPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.Mutex);
    pool.Wanted = 0;
    if (pool.Regions.empty()) return nullptr;
    void* region = pool.Regions.back();
    pool.Regions.pop_back();
    return region;
}

// A region of kPoolRegion mapped on its own, aligned to its size, its pages faulted in.
void* MapRegion() {
    void* at = AllocateRegion();
    rtl::FaultIn(at, kPoolRegion);
    return at;
}

// An unlinked file of the user's only, in TMPDIR (else /tmp); -1 when none can be made.
int OpenSpillFile() noexcept {
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
#ifdef O_TMPFILE
    int fd = open(dir, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
#endif
    try {
        std::string path = std::string(dir) + "/zepra-rows-XXXXXX";
        fd = mkostemp(path.data(), O_CLOEXEC);
        if (fd >= 0) unlink(path.c_str());
        return fd;
    } catch (...) {
        return -1;
    }
}

bool WriteAll(int fd, const std::byte* p, size_t size, off_t at) noexcept {
    while (size > 0) {
        const ssize_t n = pwrite(fd, p, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

}  // namespace

struct TDataSet::TRowStore::TSpill {
    int Fd = -1;
    off_t Size = 0;                  // bytes written to the file
    std::vector<void*> Own;          // regions the store mapped itself
    std::vector<void*> FromPool;     // pool regions now mapped from the file
    bool Off = false;                // the file failed: regions stay in memory
    ~TSpill() {
        // Every region the store had from the file is a mapping of its own (see AllocateRegion).
        for (void* region : Own) munmap(region, kRegion);
        for (void* region : FromPool) munmap(region, kRegion);
        if (Fd >= 0) close(Fd);
    }
};

void TDataSet::TRowStore::ReleaseSpill(TSpill* spill) noexcept {
    // Nothing reads its regions any more: the file and the mappings go beside the caller's work.
    GiveUp(spill, [](void* p) noexcept { delete static_cast<TSpill*>(p); });
}

bool TDataSet::TRowStore::Spill(std::byte* region) noexcept {
    if (!spill_) {
        spill_ = new (std::nothrow) TSpill();
        if (!spill_) return false;
    }
    TSpill& s = *spill_;
    if (s.Off) return false;
    try {
        s.FromPool.reserve(s.FromPool.size() + 1);
    } catch (...) {
        return false;
    }
    if (s.Fd < 0 && (s.Fd = OpenSpillFile()) < 0) {
        s.Off = true;
        return false;
    }
    // The region's bytes to the file, then the file's mapping put in the
    // region's place in one step (its memory goes); a failure leaves the region as it was.
    void* file = MAP_FAILED;
    if (WriteAll(s.Fd, region, kRegion, s.Size))
        file = mmap(nullptr, kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE, s.Fd, s.Size);
    if (file == MAP_FAILED || mremap(file, kRegion, kRegion, MREMAP_MAYMOVE | MREMAP_FIXED, region) == MAP_FAILED) {
        if (file != MAP_FAILED) munmap(file, kRegion);
        s.Off = true;
        return false;
    }
    s.Size += static_cast<off_t>(kRegion);
    const auto pooled = std::find(blockRegions_.begin(), blockRegions_.end(), region);
    if (pooled != blockRegions_.end()) {
        blockRegions_.erase(pooled);
        s.FromPool.push_back(region);
    }
    return true;
}

std::byte* TDataSet::TRowStore::SpillingRegion() {
    // One the pool has ready (none is made ready for a store that spills),
    // else one of the store's own.
    spill_->Own.reserve(spill_->Own.size() + 1);
    blockRegions_.reserve(blockRegions_.size() + 1);
    if (void* ready = TakeReadyRegion()) {
        blockRegions_.push_back(ready);
        return static_cast<std::byte*>(ready);
    }
    void* own = MapRegion();
    spill_->Own.push_back(own);
    return static_cast<std::byte*>(own);
}

TDataSet::TRowStore& TDataSet::TRowStore::operator=(TRowStore&& other) noexcept {
    if (this == &other) return *this;
    Release();
    width_ = other.width_;
    count_ = other.count_;
    home_ = std::move(other.home_);
    block_ = other.block_;
    blockUsed_ = other.blockUsed_;
    blockTop_ = other.blockTop_;
    regionNext_ = other.regionNext_;
    regionEnd_ = other.regionEnd_;
    blocks_ = std::move(other.blocks_);
    blockRegions_ = std::move(other.blockRegions_);
    large_ = std::move(other.large_);
    spill_ = other.spill_;
    order_ = std::move(other.order_);
    spilled_ = other.spilled_;
    other.spill_ = nullptr;
    other.order_.clear();
    other.spilled_ = 0;
    row_ = other.row_;
    codes_ = std::move(other.codes_);
    relearn_ = other.relearn_;
    typesVersion_ = std::max(typesVersion_, other.typesVersion_) + 1;
    other.row_ = nullptr;
    other.codes_.clear();
    other.blocks_.clear();
    other.blockRegions_.clear();
    other.large_.clear();
    other.count_ = 0;
    other.block_ = nullptr;
    other.blockUsed_ = other.blockTop_ = 0;
    other.regionNext_ = other.regionEnd_ = nullptr;
    return *this;
}

void TDataSet::TRowStore::TFree::operator()(std::byte* p) const noexcept { munmap(p, kBlock); }

void TDataSet::TRowStore::Release() noexcept {
    // Records are trivially destroyed: their changes and types go with the home.
    static_assert(std::is_trivially_destructible_v<TRecord>, "records are never destroyed one by one");
    large_.clear();
    if (home_) {
        home_->Changes.clear();
        home_->Shape.clear();
    }
    ++typesVersion_;
    if (!blocks_.empty() || !blockRegions_.empty()) {
        TChunkPool& pool = Pool();
        try {
            std::lock_guard<std::mutex> lock(pool.Mutex);
            pool.Blocks.reserve(TChunkPool::kMaxBlocks);
            for (auto& block : blocks_) {
                if (pool.Blocks.size() >= TChunkPool::kMaxBlocks) break;
                pool.Blocks.push_back(block.release());
            }
        } catch (...) {
            // Without room in the pool the blocks are simply freed below.
        }
        for (void* region : blockRegions_) GiveRegion(region);
        blockRegions_.clear();
        blocks_.clear();
    }
    if (spill_) ReleaseSpill(spill_);
    spill_ = nullptr;
    order_.clear();
    spilled_ = 0;
    count_ = 0;
    block_ = nullptr;
    faulted_ = false;
    blockUsed_ = blockTop_ = 0;
    regionNext_ = regionEnd_ = nullptr;
}

void TDataSet::TRowStore::FaultInBlock() noexcept {
    rtl::FaultIn(block_ + blockUsed_, blockTop_ - blockUsed_);
    faulted_ = true;
}

void TDataSet::TRowStore::ClearBlocks(size_t width) noexcept {
    TBlock firstBlock;
    if (!blocks_.empty()) {
        firstBlock = std::move(blocks_.front());
        blocks_.erase(blocks_.begin());
    }
    Release();
    width_ = width;
    if (firstBlock) {
        block_ = firstBlock.get();
        *reinterpret_cast<THome**>(block_) = home_.get();
        blockUsed_ = kHeader;
        blockTop_ = kBlock;
        blocks_.push_back(std::move(firstBlock));
    }
}

namespace {

// A row keeps a short text as its address and length in 8 bytes: every
// block and large text must lie below 2^48 (checked once as it is taken,
// not for each text).
void CheckRowAddress(const void* p, size_t size) {
    if ((reinterpret_cast<std::uintptr_t>(p) + size) >> 48) throw rtl::EDatabaseError("A text lies outside the addresses a row can keep");
}

}  // namespace

void* TDataSet::TRowStore::AllocateLarge(size_t size) {
    large_.reserve(large_.size() + 1);
    large_.push_back(std::unique_ptr<std::byte[]>(new std::byte[size]));
    CheckRowAddress(large_.back().get(), size);
    return large_.back().get();
}

void TDataSet::TRowStore::NextBlock(size_t size) {
    // Records grow from a block's start, texts from its end: they never meet.
    ZP_INVARIANT(blockUsed_ <= blockTop_ && blockTop_ <= kBlock, "a block's records and texts never overlap");
    if (size > kBlock - kHeader) throw rtl::EDatabaseError("A row has too many values to keep");
    if (!home_) home_ = std::make_unique<THome>();
    std::byte* next = nullptr;
    if (regionNext_ && regionNext_ < regionEnd_) {
        next = regionNext_;
    } else if (blocks_.size() >= kSmall) {
        static_assert(kRegion == kPoolRegion, "a store's regions are the pool's");
        order_.reserve(order_.size() + 1);
        // The region in use is full: once kKeptRegions are in memory, the
        // ones before it go to the file (and from then on each as the next fills).
        if (regionEnd_ && (spilled_ > 0 || order_.size() >= kKeptRegions))
            while (spilled_ + 1 < order_.size() && Spill(order_[spilled_])) ++spilled_;
        std::byte* region = nullptr;
        if (spilled_ > 0) {
            region = SpillingRegion();
        } else {
            blockRegions_.reserve(blockRegions_.size() + 1);
            region = static_cast<std::byte*>(TakeRegion(true));
            if (!region) region = static_cast<std::byte*>(AllocateRegion());
            blockRegions_.push_back(region);
        }
        order_.push_back(region);
        next = region;
        regionEnd_ = region + kRegion;
        faulted_ = true;  // a region's pages are in, or come a huge page at a time
    } else {
        TBlock block;
        {
            TChunkPool& pool = Pool();
            std::lock_guard<std::mutex> lock(pool.Mutex);
            if (!pool.Blocks.empty()) {
                block.reset(pool.Blocks.back());
                pool.Blocks.pop_back();
            }
            // A result of many rows this large is likely to go on into
            // regions: they are made ready from here. A wide one whose first
            // block holds a screen or two of rows (a list a person looks at)
            // asks once it has read as many rows, or takes its first region.
            if (blocks_.size() >= kSmall / 4 && count_ >= kAheadRows) pool.Ahead();
        }
        faulted_ = false;
        if (!block) {
            // A mapping of its own: the allocator's headers beside an aligned
            // block would fault pages of their own. A result's first block is
            // faulted in as its rows are written, or once they are many
            // (ExpectRows): most results are a few rows, which touch a page
            // or two of it.
            block.reset(static_cast<std::byte*>(MapAligned(kBlock)));
            if (!blocks_.empty()) {
                rtl::FaultIn(block.get(), kBlock);
                faulted_ = true;
            }
        }
        blocks_.reserve(blocks_.size() + 1);
        next = block.get();
        blocks_.push_back(std::move(block));
    }
    regionNext_ = regionEnd_ && next >= regionEnd_ - kRegion && next < regionEnd_ ? next + kBlock : nullptr;
    CheckRowAddress(next, kBlock);
    block_ = next;
    *reinterpret_cast<THome**>(block_) = home_.get();
    blockUsed_ = kHeader;
    blockTop_ = kBlock;
}

TDataSet::TRecord* TDataSet::TRowStore::NewEmpty() {
    static_assert(sizeof(TRecord) == 8, "a row's record stays compact");
    auto* r = new (AllocateRecord(sizeof(TRecord))) TRecord();
    ++count_;
    return r;
}

TDataSet::TRecord* TDataSet::TRowStore::New(const TCell* cells) {
    PrepareRows();
    TRowWriter row = BeginRow();
    try {
        for (size_t i = 0; i < width_; ++i) {
            const std::uint8_t code = TCellRow::CodeOf(cells[i]);
            row.Set(static_cast<std::ptrdiff_t>(i), TCellRow::Bits(cells[i], code), code);
        }
    } catch (...) {
        DropRow();
        throw;
    }
    return EndRow(row.Differs());
}

[[gnu::hot]] void TDataSet::TRowStore::PrepareRows() {
    if (!home_) home_ = std::make_unique<THome>();
    const size_t types = (width_ + 7) & ~size_t(7);
    // The columns' types, learnt from the rows: a column's type is the
    // first type other than null a row shows in it.
    // (Learnt afresh after every Clear, unless KeepTypes kept them.)
    if (home_->Shape.size() == types && codes_.size() == types) {
        if (relearn_) {
            std::fill(home_->Shape.end() - static_cast<std::ptrdiff_t>(width_), home_->Shape.end(), TCellRow::kUnknown);
            ++typesVersion_;
        }
        relearn_ = false;
        ResetCodes();  // whatever set the types since, the next row's codes start as them
        return;
    }
    relearn_ = false;
    ++typesVersion_;
    home_->Shape.assign(types, TCellRow::kUnknown);
    std::fill(home_->Shape.begin(), home_->Shape.begin() + static_cast<std::ptrdiff_t>(types - width_), TCellRow::kNull);
    // The codes hold the columns' types at the start of every row (a value
    // of its column's type may leave its code as it is: TRowWriter::SetSame).
    codes_ = home_->Shape;
}

TDataSet::TRecord* TDataSet::TRowStore::EndOwnRow(std::uint64_t id) {
    // However it ends, the codes hold the columns' types again for the next row.
    struct TReset {
        TRowStore& Store;
        ~TReset() { Store.ResetCodes(); }
    } reset{*this};
    const size_t n = width_;
    const size_t types = codes_.size();
    std::uint8_t* shape = home_->Shape.data() + types;
    const std::uint8_t* codes = codes_.data() + types;
    bool own = false;
    for (size_t i = 0; i < n; ++i) {
        const std::uint8_t code = codes[-1 - static_cast<std::ptrdiff_t>(i)];
        std::uint8_t& column = shape[-1 - static_cast<std::ptrdiff_t>(i)];
        if (column == code) continue;
        // No row shares a type still unknown, so a column may learn it from any row.
        if (column == TCellRow::kUnknown && code != TCellRow::kNull) {
            column = code;
            ++typesVersion_;
        } else {
            own = true;
        }
    }
    if (!own) {
        auto* r = new (row_) TRecord();
        r->Id = id;
        r->HasCells = true;
        ++count_;
        return r;
    }
    // Moved to memory with room for its own types before it; the memory it
    // had is given back when it is the last of its block (texts come from its end).
    const size_t bytes = sizeof(TRecord) + n * 8;
    std::byte* from = row_;
    if (from + bytes == block_ + blockUsed_) blockUsed_ = static_cast<size_t>(from - block_);
    std::byte* at = static_cast<std::byte*>(AllocateRecord(types + bytes)) + types;
    std::memmove(at + sizeof(TRecord), from + sizeof(TRecord), n * 8);
    std::memcpy(at - types, codes_.data(), types);
    auto* r = new (at) TRecord();
    r->Id = id;
    r->HasCells = true;
    r->OwnTypes = true;
    ++count_;
    return r;
}

void TDataSet::TRowStore::DropRow() noexcept {
    if (row_ && row_ + sizeof(TRecord) + width_ * 8 == block_ + blockUsed_) blockUsed_ = static_cast<size_t>(row_ - block_);
    if (row_) ResetCodes();
    row_ = nullptr;
}

TDataSet::TChange& TDataSet::TRowStore::Change(TRecord& r) {
    if (r.HasChange) return *r.Change();
    auto change = std::make_unique<TChange>();
    TChange* c = change.get();
    const_cast<THome&>(r.Home()).Changes.emplace(&r, std::move(change));
    r.HasChange = true;
    return *c;
}

const char* TDataSet::TRowStore::LongText(const char* data, size_t size) {
    char* at = static_cast<char*>(AllocateLarge(size + 8));
    const std::uint64_t length = size;
    std::memcpy(at, &length, 8);
    std::copy(data, data + size, at + 8);
    return at + 8;
}

[[gnu::hot]] void TDataSet::BeginRows(size_t expected) {
    if (store_.Width() != fields_.size()) FitStore();
    store_.PrepareRows();
    store_.ExpectRows(expected);
}

void TDataSet::FitStore() {
    if (store_.Width() == fields_.size()) return;
    // The fields are those of the rows to come; rows kept so far keep their store.
    if (!store_.Empty() && !Rows().empty()) DatabaseError("The fields changed while rows were kept", this);
    store_.Clear(fields_.size());
}

// ------------------------------------------------------------- row lists

namespace {

// Lists of this size or more live in their own mappings (or a region of the pool).
constexpr size_t kMappedList = 1024 * 1024;
constexpr size_t kListRegionFrom = 128 * 1024;  // lists from this size take a ready region when there is one
constexpr size_t kListFaultInFrom = 16 * 1024;  // heap of lists from this size is faulted in at once

}  // namespace

TDataSet::TRowList& TDataSet::TRowList::operator=(const TRowList& other) {
    if (this == &other) return *this;
    n_ = 0;
    if (cap_ < other.n_) Grow(other.n_);
    if (other.n_) std::memcpy(p_, other.p_, other.n_ * sizeof(TRecord*));
    n_ = other.n_;
    return *this;
}

TDataSet::TRowList& TDataSet::TRowList::operator=(TRowList&& other) noexcept {
    if (this == &other) return *this;
    Free();
    p_ = other.p_;
    n_ = other.n_;
    cap_ = other.cap_;
    region_ = other.region_;
    other.p_ = nullptr;
    other.n_ = other.cap_ = 0;
    other.region_ = false;
    return *this;
}

void TDataSet::TRowList::Grow(size_t least) {
    size_t cap = std::max<size_t>(cap_ ? cap_ * 2 : 64, least);
    const size_t bytes = cap * sizeof(TRecord*);
    void* p;
    if (!region_ && cap_ * sizeof(TRecord*) < kMappedList && bytes >= kListRegionFrom && bytes <= kPoolRegion) {
        // A list growing past 128 KB takes a ready region of the pool (its
        // pages already faulted in) instead of fresh heap it would copy into
        // as it doubles; it does not wait for one (the heap serves as well).
        if (void* region = TakeRegion(false)) {
            if (n_) std::memcpy(region, p_, n_ * sizeof(TRecord*));
            std::free(p_);
            p_ = static_cast<TRecord**>(region);
            cap_ = kPoolRegion / sizeof(TRecord*);
            region_ = true;
            return;
        }
    }
    if (bytes < kListFaultInFrom) {
        p = std::realloc(p_, bytes);
        if (!p) throw std::bad_alloc();
    } else if (bytes < kMappedList) {
        // Fresh heap, its pages faulted in before the copy writes into them.
        p = std::malloc(bytes);
        if (!p) throw std::bad_alloc();
        rtl::FaultIn(p, bytes);
        if (n_) std::memcpy(p, p_, n_ * sizeof(TRecord*));
        std::free(p_);
    } else {
        const size_t page = 2 * 1024 * 1024;
        const size_t mapped = (bytes + page - 1) & ~(page - 1);
        cap = mapped / sizeof(TRecord*);
        const size_t old = cap_ * sizeof(TRecord*);
        if (old >= kMappedList && !region_) {
            // The pages written so far move to the larger mapping.
            p = mremap(p_, old, mapped, MREMAP_MAYMOVE);
            if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            madvise(p, mapped, MADV_HUGEPAGE);
#endif
        } else {
            // A mapping of its own, marked for huge pages before the copy
            // writes into it (else the copy faults in every 4 KB page of it).
            p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            madvise(p, mapped, MADV_HUGEPAGE);
#endif
            if (n_) std::memcpy(p, p_, n_ * sizeof(TRecord*));
            if (region_) {
                // Outgrowing the region: it goes back to the pool.
                GiveRegion(p_);
                region_ = false;
            } else {
                std::free(p_);
            }
        }
    }
    p_ = static_cast<TRecord**>(p);
    cap_ = cap;
}

void TDataSet::TRowList::Free() noexcept {
    if (region_) GiveRegion(p_);
    else if (cap_ * sizeof(TRecord*) >= kMappedList) munmap(p_, cap_ * sizeof(TRecord*));
    else std::free(p_);
    region_ = false;
    p_ = nullptr;
    n_ = cap_ = 0;
}

TDataSet::TRowList::iterator TDataSet::TRowList::insert(const_iterator at, TRecord* r) {
    const size_t i = static_cast<size_t>(at - p_);
    if (n_ == cap_) Grow(n_ + 1);
    std::memmove(p_ + i + 1, p_ + i, (n_ - i) * sizeof(TRecord*));
    p_[i] = r;
    ++n_;
    return p_ + i;
}

TDataSet::TRowList::iterator TDataSet::TRowList::erase(const_iterator first, const_iterator last) {
    const size_t i = static_cast<size_t>(first - p_), j = static_cast<size_t>(last - p_);
    std::memmove(p_ + i, p_ + j, (n_ - j) * sizeof(TRecord*));
    n_ -= j - i;
    return p_ + i;
}

TDataSet::TRecord* TDataSet::NewRecord(const TCell* cells) {
    if (store_.Width() != fields_.size()) FitStore();
    TRecord* r = cells ? store_.New(cells) : store_.NewEmpty();
    r->Id = nextId_++;
    return r;
}

[[gnu::hot]] void TDataSet::Open() {
    if (Active()) return;
    BeforeOpen(this);
    try {
        // A dataset closed since its last open was cleared then and took no
        // rows while inactive: the open starts from it as it is.
        if (!dataClear_) [[unlikely]] ClearData();
        dataClear_ = false;
        InternalOpen(true);
        if (OnCalcFields && HasCalcFields()) [[unlikely]] CalculateAllRows();
    } catch (...) {
        ClearData();
        InternalClose();
        throw;
    }
    state_ = dsBrowse;
    if (visible_.empty()) [[unlikely]] {
        cur_ = -1;
    } else {
        // The first row's cells are ready for the fields' reads, as the
        // first read would make them.
        cur_ = 0;
        RenewRowCache(false);
    }
    bof_ = true;
    eof_ = visible_.empty();
    fieldsModified_ = true;
    StateAndDataEvents();
    if (AfterOpen) {
        // A handler that sets the fields' formats refreshes the controls
        // once (an open inside it tells them with this one's end).
        const bool holds = heldFieldEvent_ < 0;
        if (holds) heldFieldEvent_ = 0;
        try {
            AfterOpen(this);
        } catch (...) {
            if (holds) ReleaseFieldEvents();
            throw;
        }
        if (holds) ReleaseFieldEvents();
    }
    // IsEmpty reads a row when none is read yet.
    if (!visible_.empty() || !IsEmpty()) AfterScroll(this);
}

void TDataSet::ReleaseFieldEvents() {
    const int held = heldFieldEvent_;
    heldFieldEvent_ = -1;
    if (held > 0 && Active()) DataEvent(held == 2 ? ui::TDataEvent::LayoutChange : ui::TDataEvent::DataSetChange);
}

void TDataSet::CalculateAllRows() {
    // Calculated rows are made as before: all rows read at the open.
    FetchAll();
    for (TRecord* r : Rows()) CalculateFields(Materialize(*r).data());
}

[[gnu::hot]] void TDataSet::Close() {
    if (!Active()) return;
    BeforeClose(this);
    state_ = dsInactive;
    ClearDataInline();
    InternalClose();
    // Dynamic fields go; they come back (the same objects) when the next
    // open has a column of the same name and type: with no persistent field
    // and none retired, the two lists change places (no allocation).
    if (!anyPersistent_ && retired_.empty()) [[likely]] fields_.swap(retired_);
    else RetireFields();
    StateAndDataEvents();
    AfterClose(this);
}

void TDataSet::RetireFields() {
    bool persistent = false;
    if (anyPersistent_)
        for (const auto& f : fields_) persistent = persistent || f->persistent_;
    if (!persistent && retired_.empty()) {
        // Every field retires: the two lists change places (no allocation).
        fields_.swap(retired_);
    } else {
        std::vector<std::unique_ptr<TField>> keep;
        for (auto& f : fields_) {
            if (f->persistent_) keep.push_back(std::move(f));
            else retired_.push_back(std::move(f));
        }
        fields_ = std::move(keep);
        Renumber();
    }
}

int TDataSet::RecordCount() const {
    SettleSkipped();
    FetchAll();
    return static_cast<int>(passed_ + visible_.size());
}

bool TDataSet::HasHeldRecord(int recNo) const {
    if (recNo < 1) return false;
    // Rows a forward-only dataset passed are counted, as RecordCount does.
    if (static_cast<size_t>(recNo) <= passed_) return true;
    const size_t row = static_cast<size_t>(recNo) - passed_;
    EnsureRows(row);
    return row <= visible_.size();
}

[[gnu::hot]] bool TDataSet::IsEmpty() const {
    EnsureRows(1);
    return visible_.empty() && state_ != dsInsert;
}

bool TDataSet::CanModify() const { return Active() && !uniDirectional_ && (cachedUpdates_ || CanWriteDirectly()); }

void TDataSet::CheckCanModify() const {
    CheckBiDirectional();
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", this);
}

void TDataSet::SetUniDirectional(bool value) {
    if (value == uniDirectional_) return;
    CheckInactive();
    uniDirectional_ = value;
}

void TDataSet::CheckBiDirectional() const {
    if (uniDirectional_) DatabaseError("Operation not allowed on a unidirectional dataset", this);
}

size_t TDataSet::ReadOn(size_t keepFrom, size_t count) {
    constexpr size_t kAll = static_cast<size_t>(-1);
    constexpr size_t kStep = 256;  // rows read between checks of the store
    size_t gone = 0;
    while (fetching_ && visible_.size() < count) {
        if (uniDirectional_ && store_.Outgrown() && !visible_.empty()) {
            const size_t n = std::min(keepFrom, visible_.size() - 1);
            if (n > 0) {
                ForgetRows(n);
                gone += n;
                if (keepFrom != kAll) keepFrom -= n;
                if (count != kAll) count -= n;
            }
        }
        const size_t before = visible_.size();
        FetchRows(std::min(count, before + kStep));
        if (visible_.size() == before) break;  // nothing read: a read of this dataset is under way
    }
    return gone;
}

void TDataSet::ForgetRows(size_t count) {
    // The rows that stay are few (the current row and the one read after
    // it): copied out, the store cleared down to its first chunk and block,
    // and copied back with their ids (bookmarks) and any change.
    struct TKept {
        std::uint64_t Id;
        TUpdateStatus Status;
        bool HasChange;
        TChange Change;
        std::vector<TCell> Cells;
        std::vector<std::string> Texts;
    };
    const size_t width = store_.Width();
    DropRowCache();  // the rows kept move to new records
    std::vector<TKept> kept;
    for (size_t i = count; i < visible_.size(); ++i) {
        TRecord& r = *visible_[i];
        TKept k{r.Id, r.Status, r.HasChange, {}, {}, {}};
        if (TChange* c = r.Change()) {
            k.Change.Values = std::move(c->Values);
            k.Change.Original = std::move(c->Original);
            k.Change.ChangeSeq = c->ChangeSeq;
        }
        const TCellRow cells = r.Cells();
        for (size_t c = 0; cells && c < width; ++c) {
            const TCell cell = cells[c];
            k.Cells.push_back(cell);
            k.Texts.push_back(cell.HasText() ? std::string(cell.S, cell.Length) : std::string());
        }
        kept.push_back(std::move(k));
    }
    all_.clear();
    visible_.clear();
    store_.Clear(width);
    for (TKept& k : kept) {
        for (size_t c = 0; c < k.Cells.size(); ++c)
            if (k.Cells[c].HasText()) SetCellText(k.Cells[c], k.Texts[c].data(), k.Texts[c].size());
        TRecord* r = k.Cells.empty() ? store_.NewEmpty() : store_.New(k.Cells.data());
        r->Id = k.Id;
        r->Status = k.Status;
        if (k.Status != usUnmodified) statusMarked_ = true;
        if (k.HasChange) {
            TChange& c = store_.Change(*r);
            c.Values = std::move(k.Change.Values);
            c.Original = std::move(k.Change.Original);
            c.ChangeSeq = k.Change.ChangeSeq;
        }
        if (split_) all_.push_back(r);
        visible_.push_back(r);
    }
    passed_ += count;
    cur_ = std::max(cur_ - static_cast<int>(count), 0);
}

void TDataSet::PrependSkipped(const std::function<void()>& read) {
    // Read forwards, the rows are turned round here for PrependLastSkipped
    // to turn them back; none remain before them.
    PrependLastSkipped([&] {
        read();
        std::reverse(visible_.begin(), visible_.end());
        if (split_) std::reverse(all_.begin(), all_.end());
        return false;
    });
}

void TDataSet::PrependLastSkipped(const std::function<bool()>& read) {
    const size_t count = passed_;
    const bool assumed = passedAssumed_;
    if (count == 0) return;
    DropRowCache();
    TRowList kept = std::move(visible_), keptAll = std::move(all_);
    visible_ = TRowList();
    all_ = TRowList();
    passed_ = 0;
    passedAssumed_ = false;
    bool more;
    try {
        more = read();
    } catch (...) {
        // The rows kept stay as they were, the skipped ones still counted.
        visible_ = std::move(kept);
        all_ = std::move(keptAll);
        passed_ = count;
        passedAssumed_ = assumed;
        throw;
    }
    // The rows kept follow the ones read, however many there are now.
    const size_t read_ = visible_.size();
    std::reverse(visible_.begin(), visible_.end());
    for (TRecord* r : kept) visible_.push_back(r);
    if (split_) {
        std::reverse(all_.begin(), all_.end());
        for (TRecord* r : keptAll) all_.push_back(r);
    }
    if (cur_ >= 0) cur_ = cur_ + static_cast<int>(read_);
    insertAt_ += static_cast<int>(read_);
    if (more) {
        // Rows remain before: as many as counted less those read; when the
        // count falls short (rows came meanwhile) one is assumed, and the
        // next exact number counts them.
        passed_ = count > read_ ? count - read_ : 1;
        passedAssumed_ = assumed || count <= read_;
    }
}

void TDataSet::RecallTo(size_t recNo) {
    // A screen's worth before the row, read backwards from the rows kept;
    // all of them when that is most of them (or their number is only
    // assumed and may be smaller).
    constexpr size_t kBefore = 64;
    const size_t wanted = passed_ - recNo + 1 + kBefore;
    if (wanted >= passed_ || !RecallLastRows(wanted)) RecallRows();
}


// -------------------------------------------------------------- fields

void TDataSet::FieldIndexOutOfRange(int index) const {
    DatabaseError("Field index out of range (" + std::to_string(index) + ")", this);
}

namespace {

// Eight bytes with their ASCII lower-case letters in upper case (SameText's
// rule), all at once: a byte below 0x80 from 'a' to 'z' loses 0x20.
uint64_t UpperEight(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
    const uint64_t low7 = w & ~high;
    const uint64_t fromA = low7 + (0x80 - 'a') * ones;      // high bit: at least 'a'
    const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * ones;  // high bit: past 'z'
    const uint64_t lower = fromA & ~pastZ & ~w & high;
    return w - (lower >> 2);
}

// A hash of the name as SameText compares it: names SameText finds equal
// hash alike. Eight bytes at a time, a name's end padded with zeros.
uint64_t FoldedHash(std::string_view name) {
    uint64_t h = 14695981039346656037ull ^ name.size();
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, name.data() + i, 8);
        h = (h ^ UpperEight(w)) * 1099511628211ull;
        h ^= h >> 29;
    }
    if (i < name.size()) {
        // The last one to seven bytes, read four, two and one at a time.
        uint64_t w = 0;
        const std::size_t rest = name.size() - i;
        int shift = 0;
        if (rest & 4) {
            uint32_t four;
            std::memcpy(&four, name.data() + i, 4);
            w = four;
            i += 4;
            shift = 32;
        }
        if (rest & 2) {
            uint16_t two;
            std::memcpy(&two, name.data() + i, 2);
            w |= static_cast<uint64_t>(two) << shift;
            i += 2;
            shift += 16;
        }
        if (rest & 1) w |= static_cast<uint64_t>(static_cast<unsigned char>(name[i])) << shift;
        h = (h ^ UpperEight(w)) * 1099511628211ull;
        h ^= h >> 29;
    }
    return h;
}

}  // namespace

TField* TDataSet::FindField(const std::string& name) {
    // A few fields are searched faster than hashed.
    if (fields_.size() > 8) {
        const uint64_t h = FoldedHash(name);
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The index covers the places 0 .. size-1; fields added at the end join it.
            if (nameIndex_.size() > fields_.size()) nameIndex_.clear();
            while (nameIndex_.size() < fields_.size()) {
                const auto e = std::make_pair(FoldedHash(fields_[nameIndex_.size()]->fieldName_),
                                              static_cast<uint32_t>(nameIndex_.size()));
                nameIndex_.insert(std::upper_bound(nameIndex_.begin(), nameIndex_.end(), e), e);
            }
            bool stale = false;
            auto it = std::lower_bound(nameIndex_.begin(), nameIndex_.end(), std::make_pair(h, uint32_t{0}));
            for (; it != nameIndex_.end() && it->first == h; ++it) {
                TField* f = it->second < fields_.size() ? fields_[it->second].get() : nullptr;
                if (f && rtl::SameText(f->fieldName_, name)) return f;
                if (!f || FoldedHash(f->fieldName_) != h) stale = true;
            }
            if (!stale) break;
            nameIndex_.clear();
        }
    }
    for (auto& f : fields_)
        if (rtl::SameText(f->fieldName_, name)) return f.get();
    return nullptr;
}

const TField* TDataSet::FindField(const std::string& name) const { return const_cast<TDataSet*>(this)->FindField(name); }

TField* TDataSet::FieldByName(const std::string& name) {
    TField* f = FindField(name);
    if (!f) DatabaseError("Field '" + name + "' not found", this);
    return f;
}

void TDataSet::GetFieldNames(rtl::TStrings& list) const {
    list.Clear();
    for (const auto& f : fields_) list.Add(f->fieldName_);
}

TField* TDataSet::AddField(const std::string& name, TFieldType type, int size, TFieldKind kind) {
    auto f = CreateField(this, name, type, size, kind);
    TField* raw = f.get();
    AdoptField(std::move(f));
    return raw;
}

void TDataSet::AdoptField(std::unique_ptr<TField> field) {
    CheckInactive();
    if (FindField(field->fieldName_)) DatabaseError("Duplicate field name '" + field->fieldName_ + "'", this);
    field->persistent_ = true;
    anyPersistent_ = true;
    field->dataSet_ = this;
    fieldsReusable_ = false;
    fields_.push_back(std::move(field));
    Renumber();
}

void TDataSet::ReplaceField(int index, std::unique_ptr<TField> field) {
    field->dataSet_ = this;
    fieldsReusable_ = false;
    field->persistent_ = fields_[static_cast<size_t>(index)]->persistent_;
    fieldsModified_ = true;
    fields_[static_cast<size_t>(index)] = std::move(field);
    Renumber();
}

void TDataSet::SetFieldType(const std::string& name, TFieldType type, int size) {
    typeOverrides_[rtl::UpperCase(name)] = {type, size};
    fieldsReusable_ = false;
}

void TDataSet::Renumber() {
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->slot_ = static_cast<int>(i);
}

bool TDataSet::HasCalcFields() const {
    for (const auto& f : fields_)
        if (f->fieldKind_ == fkCalculated) return true;
    return false;
}

std::vector<int> TDataSet::DefineFields(const std::vector<TColumnDef>& columns) {
    fieldsReusable_ = false;
    std::vector<int> map(columns.size(), -1);
    bool persistent = false;
    for (const auto& f : fields_) persistent = persistent || f->persistent_;
    if (persistent) {
        std::vector<bool> bound(fields_.size(), false);
        for (size_t c = 0; c < columns.size(); ++c) {
            for (size_t i = 0; i < fields_.size(); ++i) {
                TField& f = *fields_[i];
                if (f.fieldKind_ == fkData && !bound[i] && rtl::SameText(f.fieldName_, columns[c].Name)) {
                    map[c] = static_cast<int>(i);
                    bound[i] = true;
                    if (f.origin_.empty()) f.origin_ = columns[c].Origin;
                    break;
                }
            }
        }
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i]->fieldKind_ == fkData && !bound[i])
                DatabaseError("Field '" + fields_[i]->fieldName_ + "' not found", this);
        return map;
    }
    std::vector<std::unique_ptr<TField>> old = std::move(retired_);
    retired_.clear();
    fields_.clear();
    // The folded hashes of the names given so far: a name whose hash is not
    // among them is no second one, and needs no search of the fields.
    std::vector<uint64_t> given;
    given.reserve(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        const TColumnDef& col = columns[c];
        // A second column of the same name gets "_1", "_2" ... as the platform named it.
        std::string renamed;
        uint64_t h = FoldedHash(col.Name);
        if (std::find(given.begin(), given.end(), h) != given.end() && FindField(col.Name)) {
            renamed = col.Name;
            for (int n = 1; FindField(renamed); ++n) renamed = col.Name + "_" + std::to_string(n);
            h = FoldedHash(renamed);
        }
        const std::string& name = renamed.empty() ? col.Name : renamed;
        given.push_back(h);
        TFieldType type = col.Type;
        int size = col.Size;
        auto o = typeOverrides_.empty() ? typeOverrides_.end() : typeOverrides_.find(rtl::UpperCase(name));
        if (o != typeOverrides_.end()) {
            type = o->second.first;
            if (o->second.second >= 0) size = o->second.second;
        }
        std::unique_ptr<TField> f;
        for (auto& r : old) {
            if (r && r->dataType_ == type && rtl::SameText(r->fieldName_, name)) {
                f = std::move(r);
                break;
            }
        }
        if (!f) f = CreateField(this, name, type, size);
        f->size_ = size;
        f->origin_ = col.Origin;
        map[c] = static_cast<int>(fields_.size());
        fields_.push_back(std::move(f));
    }
    Renumber();
    // FindField's index of the names, from the hashes at hand.
    nameIndex_.clear();
    for (size_t i = 0; i < given.size(); ++i) nameIndex_.emplace_back(given[i], static_cast<uint32_t>(i));
    std::sort(nameIndex_.begin(), nameIndex_.end());
    fieldsReusable_ = typeOverrides_.empty();
    return map;
}

void TDataSet::AppendRow(const TCell* cells) {
    TRecord* r = NewRecord(cells);
    if (split_) all_.push_back(r);
    visible_.push_back(r);
}

void TDataSet::SetCellText(TCell& cell, const char* data, size_t size) {
    if (store_.Width() != fields_.size()) FitStore();
    cell.Type = rtl::varUString;
    cell.Length = static_cast<std::uint32_t>(size);
    cell.S = store_.Text(data, size);
}

Variant TDataSet::StoredValue(int row, int slot) const { return visible_[static_cast<size_t>(row)]->Current().Get(slot); }

std::vector<Variant> TDataSet::ValuesOf(TRowRef row) const {
    std::vector<Variant> out(fields_.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = row.Get(static_cast<int>(i));
    return out;
}

std::vector<Variant>& TDataSet::Materialize(TRecord& r) {
    if (!r.Values()) Changed(r).Values = std::make_unique<std::vector<Variant>>(ValuesOf(r.Current()));
    return *r.Values();
}

TRowRef TDataSet::OldRowOfActive() const {
    if (applyNew_) return applyOld_;
    if (peek_ || calc_ || state_ == dsInsert || state_ == dsInactive) return {};
    if (cur_ < 0 || cur_ >= static_cast<int>(visible_.size())) return {};
    return visible_[cur_]->Old();
}

void TDataSet::SetFieldData(TField& field, Variant value) {
    if (calc_) {
        if (field.fieldKind_ != fkCalculated) DatabaseError("Dataset not in edit or insert mode", this);
        calc_[field.slot_] = std::move(value);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    if (field.readOnly_) DatabaseError("Field '" + field.DisplayName() + "' cannot be modified", this);
    Variant& slot = buffer_[static_cast<size_t>(field.slot_)];
    if (field.OnValidate) {
        // OnValidate sees the new value; when it raises, the old one stays.
        Variant old = slot;
        slot = std::move(value);
        try {
            field.OnValidate(&field);
        } catch (...) {
            buffer_[static_cast<size_t>(field.slot_)] = std::move(old);
            throw;
        }
    } else {
        slot = std::move(value);
    }
    modified_ = true;
    if (field.IsBlob()) field.modified_ = fieldsModified_ = true;
    if (autoCalcFields_ && field.fieldKind_ == fkData && HasCalcFields()) CalculateFields(buffer_.data());
    field.OnChange(&field);
    DataEvent(TDataEvent::FieldChange, field.fieldName_);
}

void TDataSet::CalculateFields(Variant* values) {
    if (!OnCalcFields || !HasCalcFields()) return;
    for (const auto& f : fields_)
        if (f->fieldKind_ == fkCalculated) values[static_cast<size_t>(f->slot_)] = rtl::Null();
    TScopedSet<Variant*> scope(calc_, values);
    DropRowCache();
    OnCalcFields(this);
}

void TDataSet::CheckRequiredFields() {
    for (const auto& f : fields_)
        if (f->required_ && !f->readOnly_ && f->fieldKind_ == fkData && IsNullValue(buffer_[static_cast<size_t>(f->slot_)]))
            DatabaseError("Field '" + f->DisplayName() + "' must have a value");
}

// ---------------------------------------------------------- navigation

void TDataSet::SettleSkippedCount() {
    try {
        SetSkippedCount(CountSkipped());
    } catch (...) {
        // Rows that cannot be counted are read, which numbers them too.
        RecallRows();
        if (passedAssumed_) throw;
    }
}

int TDataSet::HeldRecNo() const {
    if (state_ == dsInsert) return static_cast<int>(passed_) + insertAt_ + 1;
    return cur_ < 0 ? 0 : static_cast<int>(passed_) + cur_ + 1;
}

void TDataSet::ScrollTo(int index) {
    BeforeScroll(this);
    cur_ = index;
    bof_ = eof_ = false;
    for (auto& f : fields_) f->modified_ = false;
    DataEvent(TDataEvent::Scroll);
    AfterScroll(this);
}

void TDataSet::SetHeldRecNo(int recNo) {
    CheckActive();
    CheckBrowseMode();
    if (recNo < 1 || recNo == HeldRecNo()) return;
    if (uniDirectional_) {
        // Forward only: as far as the rows go, like MoveBy.
        if (recNo < HeldRecNo()) CheckBiDirectional();
        MoveBy(recNo - HeldRecNo());
        return;
    }
    RecallSkippedTo(recNo);
    const size_t row = static_cast<size_t>(recNo) - passed_;
    EnsureRows(row);
    if (row > visible_.size()) return;
    ScrollTo(static_cast<int>(row) - 1);
}

void TDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    if (!AtFirstRow()) CheckBiDirectional();
    RecallSkipped();
    BeforeScroll(this);
    cur_ = visible_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.empty();
    DataEvent(TDataEvent::Scroll);
    AfterScroll(this);
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    BeforeScroll(this);
    if (uniDirectional_) ReadOn(static_cast<size_t>(-1), static_cast<size_t>(-1));
    else FetchAll();
    cur_ = static_cast<int>(visible_.size()) - 1;
    eof_ = true;
    bof_ = visible_.empty();
    DataEvent(TDataEvent::Scroll);
    AfterScroll(this);
}

void TDataSet::Next() {
    // Browsing onto a row already read with nothing to tell (no scroll
    // handlers, no source showing the dataset, no events held back): what
    // MoveBy(1) does there, without its checks. The row after the current
    // one is read, so no row is fetched and Eof stays false.
    // The row cache set tells that the dataset browses its current row (so
    // cur_ >= 0) with no written, peeked or calculated row standing in for
    // it: the next row's cells become the cache straight when they are
    // plainly its values (the long way takes the other rows).
    const size_t next = static_cast<size_t>(cur_) + 1;
    if (rowCache_ && !eof_ && next < visible_.size() && unobserved_ && !fieldsModified_ && !BeforeScroll && !AfterScroll) {
        const TRecord* r = visible_[next];
        if (r->Plain()) {
            bof_ = false;
            cur_.Set(static_cast<int>(next), r->PlainCells());
            return;
        }
    }
    NextOtherwise();
}

void TDataSet::NextOtherwise() {
    if (state_ == dsBrowse && !eof_ && cur_ >= 0 && static_cast<size_t>(cur_) + 1 < visible_.size() &&
        unobserved_ && !BeforeScroll && !AfterScroll) {
        const bool cached = static_cast<bool>(rowCache_);
        ++cur_;
        bof_ = false;
        if (fieldsModified_) {
            for (auto& f : fields_) f->modified_ = false;
            fieldsModified_ = false;
        }
        RenewRowCache(cached);
        return;
    }
    MoveBy(1);
}

int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    if (distance < 0) CheckBiDirectional();
    BeforeScroll(this);
    if ((distance > 0 && eof_) || (distance < 0 && bof_) || distance == 0) return 0;
    // The row moved to and the one after it, to tell whether it is the last.
    // A forward-only dataset forgets the rows before the one it leaves
    // (before the target's predecessor on a longer move) as it reads on.
    if (distance < 0 && cur_ + distance < 0) RecallSkippedTo(std::max<int>(static_cast<int>(passed_) + cur_ + distance + 1, 1));
    int from = cur_;
    if (distance > 0) {
        const size_t count = static_cast<size_t>(std::max<int>(cur_, 0)) + static_cast<size_t>(distance) + 1;
        if (uniDirectional_) from -= static_cast<int>(ReadOn(count - 2, count));
        else EnsureRows(count);
    }
    int n = static_cast<int>(visible_.size());
    bof_ = eof_ = false;
    if (n == 0) {
        bof_ = eof_ = true;
        return 0;
    }
    int target = from + distance;
    if (target >= n) {
        target = n - 1;
        eof_ = true;
    } else if (target < 0) {
        target = 0;
        bof_ = true;
    }
    int moved = target - from;
    cur_ = target;
    for (auto& f : fields_) f->modified_ = false;
    DataEvent(TDataEvent::Scroll);
    AfterScroll(this);
    return moved;
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) {
        UpdateRecord();
        if (modified_) Post();
        else Cancel();
    }
}

void TDataSet::UpdateRecord() {
    if (state_ != dsEdit && state_ != dsInsert) DatabaseError("Dataset not in edit or insert mode", this);
    DataEvent(TDataEvent::UpdateRecord);
}

// ------------------------------------------------------------- editing

void TDataSet::Insert() { DoInsert(false); }

void TDataSet::Append() { DoInsert(true); }

void TDataSet::DoInsert(bool append) {
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    // A row placed after the last row read goes after every row of the result.
    if (append || static_cast<size_t>(std::max<int>(cur_, 0)) >= visible_.size()) FetchAll();
    BeforeInsert(this);
    BeforeScroll(this);
    buffer_.assign(fields_.size(), Variant());
    insertAt_ = append || visible_.empty() ? static_cast<int>(visible_.size()) : std::max<int>(cur_, 0);
    state_ = dsInsert;
    bof_ = eof_ = false;
    for (auto& f : fields_) f->modified_ = false;
    DataEvent(TDataEvent::StateChange);
    try {
        OnNewRecord(this);
    } catch (...) {
        EndEdit();
        DataEvent(TDataEvent::StateChange);
        throw;
    }
    modified_ = false;
    CalculateFields(buffer_.data());
    DataEvent(TDataEvent::DataSetChange);
    AfterInsert(this);
    AfterScroll(this);
}

void TDataSet::Edit() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    EnsureRows(1);
    if (visible_.empty()) {
        Insert();
        return;
    }
    CheckCanModify();
    BeforeEdit(this);
    buffer_ = ValuesOf(visible_[cur_]->Current());
    state_ = dsEdit;
    modified_ = false;
    for (auto& f : fields_) f->modified_ = false;
    DataEvent(TDataEvent::StateChange);
    DataEvent(TDataEvent::FieldChange);
    AfterEdit(this);
}

void TDataSet::EndEdit() {
    buffer_.clear();
    state_ = dsBrowse;
    modified_ = false;
    for (auto& f : fields_) f->modified_ = false;
    if (cur_ >= static_cast<int>(visible_.size())) cur_ = static_cast<int>(visible_.size()) - 1;
    if (cur_ < 0 && !visible_.empty()) cur_ = 0;
}

void TDataSet::MarkChanged(TRecord& r) {
    // The values before the first change: a copy of them, or the cells the row was read with.
    if (r.Status == usUnmodified && r.Values()) Changed(r).Original = std::make_unique<std::vector<Variant>>(*r.Values());
    if (r.Status == usUnmodified) r.Status = usModified;
    statusMarked_ = true;
    if (r.ChangeSeq() == 0) Changed(r).ChangeSeq = nextSeq_++;
}

void TDataSet::Post() {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) return;
    UpdateRecord();
    // An exception here (the silent abort included) refuses the post; the row stays in edit.
    BeforePost(this);
    CheckRequiredFields();
    CalculateFields(buffer_.data());
    if (state_ == dsInsert) {
        if (!cachedUpdates_) WriteDirectly(ukInsert, TRowRef{buffer_.data(), nullptr}, {});
        TRecord* r = NewRecord();
        Changed(*r).Values = std::make_unique<std::vector<Variant>>(std::move(buffer_));
        if (cachedUpdates_) {
            r->Status = usInserted;
            statusMarked_ = true;
            Changed(*r).ChangeSeq = nextSeq_++;
        }
        int at = std::min(insertAt_, static_cast<int>(visible_.size()));
        size_t storage = at < static_cast<int>(visible_.size()) ? static_cast<size_t>(StorageIndexOf(visible_[at])) : Rows().size();
        Rows().insert(Rows().begin() + static_cast<std::ptrdiff_t>(storage), r);
        RebuildVisible();
        cur_ = at;
    } else {
        TRecord& r = *visible_[cur_];
        if (cachedUpdates_) {
            MarkChanged(r);
        } else {
            WriteDirectly(ukModify, TRowRef{buffer_.data(), nullptr}, r.Current());
        }
        Changed(r).Values = std::make_unique<std::vector<Variant>>(std::move(buffer_));
    }
    EndEdit();
    bof_ = eof_ = false;
    DataEvent(TDataEvent::StateChange);
    DataEvent(TDataEvent::DataSetChange);
    AfterPost(this);
}

void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    BeforeCancel(this);
    EndEdit();
    bof_ = eof_ = visible_.empty();
    DataEvent(TDataEvent::StateChange);
    DataEvent(TDataEvent::DataSetChange);
    AfterCancel(this);
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (visible_.empty()) DatabaseError("Cannot perform this operation on an empty dataset", this);
    CheckCanModify();
    BeforeDelete(this);
    BeforeScroll(this);
    bool wasEdit = state_ == dsEdit;
    TRecord* r = visible_[cur_];
    if (cachedUpdates_) {
        if (r->Status == usInserted) {
            Rows().erase(Rows().begin() + StorageIndexOf(r));
        } else {
            MarkChanged(*r);
            Split();
            r->Status = usDeleted;
            statusMarked_ = true;
        }
    } else {
        WriteDirectly(ukDelete, r->Current(), r->Old());
        Rows().erase(Rows().begin() + StorageIndexOf(r));
    }
    if (wasEdit) {
        buffer_.clear();
        state_ = dsBrowse;
        modified_ = false;
    }
    RebuildVisible();
    EnsureRows(static_cast<size_t>(cur_) + 1);
    bool wasLast = cur_ >= static_cast<int>(visible_.size());
    if (wasLast) cur_ = static_cast<int>(visible_.size()) - 1;
    bof_ = visible_.empty();
    eof_ = visible_.empty() || wasLast;
    if (wasEdit) DataEvent(TDataEvent::StateChange);
    DataEvent(TDataEvent::DataSetChange);
    AfterDelete(this);
    AfterScroll(this);
}

void TDataSet::WriteDirectly(TUpdateKind kind, TRowRef values, TRowRef old) {
    TScopedSet<TRowRef> n(applyNew_, values);
    TScopedSet<TRowRef> o(applyOld_, kind == ukInsert ? TRowRef{} : old);
    DropRowCache();
    BeginApply();
    try {
        ApplyRecord(kind);
    } catch (...) {
        EndApply(false);
        throw;
    }
    EndApply(true);
}

void TDataSet::ApplyRecord(TUpdateKind) {
    DatabaseError("The dataset has nothing to write its changes with", this);
}

void TDataSet::Refresh() {
    CheckActive();
    CheckBrowseMode();
    CheckBiDirectional();
    if (UpdatesPending()) DatabaseError("Cannot refresh a dataset with pending cached updates", this);
    BeforeRefresh(this);
    // The rows are read again whole; those still to come are read first so
    // that a failed refresh leaves the dataset as it was.
    FetchAll();
    std::uint64_t currentId = cur_ >= 0 ? visible_[cur_]->Id : 0;
    int oldCur = cur_;
    Unsplit();  // nothing is pending: no row is deleted
    auto old = std::move(visible_);
    TRowStore oldStore = std::move(store_);
    visible_.clear();
    store_ = TRowStore();
    DropRowCache();
    try {
        InternalOpen(false);
        if (HasCalcFields() && OnCalcFields)
            for (TRecord* r : Rows()) CalculateFields(Materialize(*r).data());
    } catch (...) {
        visible_ = std::move(old);
        store_ = std::move(oldStore);
        DropRowCache();
        throw;
    }
    // A row read again with the same values keeps its identity (and so its bookmarks).
    auto keyOf = [&](const TRecord& r) {
        std::string key;
        for (const auto& f : fields_) {
            if (f->fieldKind_ != fkData) continue;
            Variant v = r.Current().Get(f->slot_);
            key += std::to_string(v.VarType());
            key += '\x1f';
            if (!IsNullValue(v)) key += v.AsString();
            key += '\x1e';
        }
        return key;
    };
    std::unordered_multimap<std::string, std::uint64_t> ids;
    for (const TRecord* r : old) ids.emplace(keyOf(*r), static_cast<std::uint64_t>(r->Id));
    for (TRecord* r : Rows()) {
        auto it = ids.find(keyOf(*r));
        if (it != ids.end()) {
            r->Id = it->second;
            ids.erase(it);
        }
    }
    int n = static_cast<int>(visible_.size());
    cur_ = VisibleIndexOfId(currentId);
    if (cur_ < 0) cur_ = n == 0 ? -1 : std::clamp(oldCur, 0, n - 1);
    bof_ = eof_ = n == 0;
    DataEvent(TDataEvent::DataSetChange);
    AfterRefresh(this);
}

void TDataSet::RebuildVisible() {
    DropRowCache();  // a row may have gone from the list or changed place
    if (!split_) return;  // visible_ is every row
    visible_.clear();
    for (TRecord* r : all_)
        if (r->Status != usDeleted) visible_.push_back(r);
}

void TDataSet::Split() {
    if (split_) return;
    all_ = visible_;
    split_ = true;
}

void TDataSet::Unsplit() {
    if (!split_) return;
    for (const TRecord* r : all_)
        if (r->Status == usDeleted) return;
    all_.clear();
    all_.shrink_to_fit();
    split_ = false;
}

int TDataSet::StorageIndexOf(const TRecord* record) const {
    const TRowList& rows = Rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == record) return static_cast<int>(i);
    return -1;
}

int TDataSet::VisibleIndexOfId(std::uint64_t id) const {
    if (id == 0) return -1;
    for (size_t i = 0; i < visible_.size(); ++i)
        if (visible_[i]->Id == id) return static_cast<int>(i);
    return -1;
}

// --------------------------------------------------------- other rows

Variant TDataSet::HeldValueAt(int recNo, const std::string& fieldName) const {
    const TField* f = FindField(fieldName);
    if (!f || !Active()) return rtl::Null();
    if (recNo == HeldRecNo() && (state_ == dsEdit || state_ == dsInsert)) return f->Value();
    RecallSkippedTo(recNo);
    const int row = recNo - 1 - static_cast<int>(passed_);  // rows a forward-only dataset forgot read as none
    if (row >= 0) EnsureRows(static_cast<size_t>(row) + 1);
    if (row < 0 || row >= static_cast<int>(visible_.size())) return rtl::Null();
    return visible_[static_cast<size_t>(row)]->Current().Get(f->slot_);
}

std::string TDataSet::HeldDisplayTextAt(int recNo, const std::string& fieldName) const {
    const TField* f = FindField(fieldName);
    if (!f || !Active()) return {};
    if (recNo == HeldRecNo() && (state_ == dsEdit || state_ == dsInsert)) return f->DisplayText();
    RecallSkippedTo(recNo);
    const int row = recNo - 1 - static_cast<int>(passed_);
    if (row >= 0) EnsureRows(static_cast<size_t>(row) + 1);
    if (row < 0 || row >= static_cast<int>(visible_.size())) return {};
    TScopedSet<TRowRef> scope(peek_, visible_[static_cast<size_t>(row)]->Current());
    DropRowCache();
    return f->DisplayText();
}

// ----------------------------------------------------------- bookmarks

TBookmark TDataSet::GetBookmark() const {
    if (!Active() || state_ == dsInsert || cur_ < 0) return {};
    return TBookmark{visible_[cur_]->Id};
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckActive();
    CheckBrowseMode();
    int i = VisibleIndexOfId(bookmark.Id);
    // A row of this open that is no longer kept was passed by a forward-only dataset.
    if (i >= 0 ? i < cur_ : bookmark.Id >= firstId_ && bookmark.Id < nextId_) CheckBiDirectional();
    if (i < 0) DatabaseError("Record not found", this);
    ScrollTo(i);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const { return Active() && VisibleIndexOfId(bookmark.Id) >= 0; }

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    int ia = VisibleIndexOfId(a.Id), ib = VisibleIndexOfId(b.Id);
    return ia < ib ? -1 : ia > ib ? 1 : 0;
}

// ----------------------------------------------------------- searching

std::vector<int> TDataSet::KeyFieldIndexes(const std::string& keyFields) const {
    std::vector<int> keys;
    for (const std::string& name : SplitNames(keyFields)) {
        const TField* f = FindField(name);
        if (!f) DatabaseError("Field '" + name + "' not found", this);
        keys.push_back(f->slot_);
    }
    return keys;
}

int TDataSet::FindRow(const std::vector<int>& keys, const std::vector<Variant>& values, TLocateOptions options) const {
    if (keys.size() != values.size()) DatabaseError("The number of key values does not match the key fields", this);
    bool ci = (options & loCaseInsensitive) != 0, partial = (options & loPartialKey) != 0;
    auto match = [&](const TField& f, const Variant& stored, const Variant& key) {
        if (IsNullValue(stored)) return IsNullValue(key);
        if (IsNullValue(key)) return false;
        try {
            if (IsStringType(f.dataType_) || f.dataType_ == ftMemo || f.dataType_ == ftWideMemo || partial) {
                std::string s = f.PlainText(stored), k = rtl::VarToStr(key);
                if (partial) return ci ? rtl::StartsText(k, s) : rtl::StartsStr(k, s);
                return ci ? rtl::AnsiSameText(s, k) : s == k;
            }
            if (f.dataType_ == ftBoolean) return stored.AsBoolean() == key.AsBoolean();
            if (IsNumericType(f.dataType_)) return stored.AsFloat() == key.AsFloat();
            ui::TFieldKind kind = f.Kind();
            if (kind == ui::TFieldKind::fkDate || kind == ui::TFieldKind::fkTime || kind == ui::TFieldKind::fkDateTime)
                return stored.AsDateTime() == key.AsDateTime();
            return rtl::VarCompareValue(stored, key) == rtl::TVariantRelationship::vrEqual;
        } catch (const rtl::Exception&) {
            // A key value that does not convert to the field's type matches no row.
            return false;
        }
    };
    RecallSkipped();
    // Rows still to come are read as the search reaches them.
    for (size_t i = 0;; ++i) {
        if (i >= visible_.size()) {
            EnsureRows(i + 1);
            if (i >= visible_.size()) break;
        }
        bool all = true;
        for (size_t k = 0; k < keys.size() && all; ++k) {
            const TField& f = *fields_[static_cast<size_t>(keys[k])];
            all = match(f, visible_[i]->Current().Get(keys[k]), values[k]);
        }
        if (all) return static_cast<int>(i);
    }
    return -1;
}

bool TDataSet::Locate(const std::string& keyFields, const Variant& keyValue, TLocateOptions options) {
    return Locate(keyFields, std::vector<Variant>{keyValue}, options);
}

bool TDataSet::Locate(const std::string& keyFields, const std::vector<Variant>& keyValues, TLocateOptions options) {
    CheckActive();
    CheckBrowseMode();
    // The search starts at the first row.
    if (!AtFirstRow()) CheckBiDirectional();
    int i = FindRow(KeyFieldIndexes(keyFields), keyValues, options);
    if (i < 0) return false;
    ScrollTo(i);
    return true;
}

Variant TDataSet::Lookup(const std::string& keyFields, const Variant& keyValue, const std::string& resultField) {
    return Lookup(keyFields, std::vector<Variant>{keyValue}, resultField);
}

Variant TDataSet::Lookup(const std::string& keyFields, const std::vector<Variant>& keyValues, const std::string& resultField) {
    auto values = LookupValues(keyFields, keyValues, resultField);
    return values.empty() ? rtl::Null() : values.front();
}

std::vector<Variant> TDataSet::LookupValues(const std::string& keyFields, const std::vector<Variant>& keyValues,
                                            const std::string& resultFields) {
    CheckActive();
    CheckBrowseMode();
    if (!AtFirstRow()) CheckBiDirectional();
    std::vector<int> results = KeyFieldIndexes(resultFields);
    int i = FindRow(KeyFieldIndexes(keyFields), keyValues, 0);
    std::vector<Variant> out;
    for (int slot : results) {
        if (i < 0) {
            out.push_back(rtl::Null());
            continue;
        }
        out.push_back(visible_[static_cast<size_t>(i)]->Current().Get(slot));
    }
    return out;
}

// ------------------------------------------------------------ controls

void TDataSet::NotifySources(TDataEvent event) { NotifySources(event, {}); }

void TDataSet::NotifyStateAndData() {
    NotifySources(TDataEvent::StateChange);
    // A control told of the state may have let the dataset go.
    if (!unobserved_) NotifySources(TDataEvent::DataSetChange);
}

void TDataSet::NotifySources(TDataEvent event, const std::string& fieldName) {
    if (disableCount_ > 0) {
        pendingEvent_ = true;
        return;
    }
    if (sources_.empty()) return;
    auto sources = sources_;
    for (TDataSource* s : sources)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->Notify(event, fieldName);
}

void TDataSet::DisableControls() {
    if (disableCount_++ == 0) pendingEvent_ = false;
    NoteObservers();
}

void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    const bool enabled = --disableCount_ == 0;
    NoteObservers();
    if (enabled && pendingEvent_) {
        pendingEvent_ = false;
        DataEvent(TDataEvent::StateChange);
        DataEvent(TDataEvent::DataSetChange);
    }
}

void TDataSet::AddSource(TDataSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
    NoteObservers();
}

void TDataSet::RemoveSource(TDataSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
    NoteObservers();
}

void TDataSet::NoteObservers() { unobserved_ = sources_.empty() && disableCount_ == 0; }

// ------------------------------------------------------- cached updates

void TDataSet::SetCachedUpdates(bool value) {
    if (value == cachedUpdates_) return;
    if (!value && Active()) CancelUpdates();
    cachedUpdates_ = value;
}

bool TDataSet::UpdatesPending() const {
    // No row was given a status since the rows were read or last found
    // unchanged: none is pending, however many were read.
    if (!statusMarked_) return false;
    for (const TRecord* r : Rows())
        if (r->Status != usUnmodified) return true;
    statusMarked_ = false;
    return false;
}

TUpdateStatus TDataSet::UpdateStatus() const {
    if (state_ == dsInsert) return usInserted;
    if (cur_ < 0 || cur_ >= static_cast<int>(visible_.size())) return usUnmodified;
    return visible_[cur_]->Status;
}

void TDataSet::ApplyUpdates() {
    CheckActive();
    if (!cachedUpdates_) DatabaseError("Not in cached update mode", this);
    if (state_ == dsEdit || state_ == dsInsert) Post();
    FetchAll();
    std::vector<TRecord*> pending;
    for (TRecord* r : Rows())
        if (r->Status != usUnmodified) pending.push_back(r);
    if (pending.empty()) return;
    std::stable_sort(pending.begin(), pending.end(),
                     [](const TRecord* a, const TRecord* b) { return a->ChangeSeq() < b->ChangeSeq(); });
    BeginApply();
    try {
        for (TRecord* r : pending) ApplyOne(*r);
    } catch (...) {
        applyNew_ = applyOld_ = {};
        EndApply(false);
        throw;
    }
    applyNew_ = applyOld_ = {};
    EndApply(true);
}

void TDataSet::ApplyOne(TRecord& r) {
    TUpdateKind kind = r.Status == usInserted ? ukInsert : r.Status == usDeleted ? ukDelete : ukModify;
    applyNew_ = r.Current();
    applyOld_ = r.Old();
    DropRowCache();
    for (;;) {
        try {
            if (!OnUpdateRecord) {
                ApplyRecord(kind);
                return;
            }
            TUpdateAction action = uaFail;
            OnUpdateRecord(this, kind, action);
            switch (action) {
            case uaApplied:
            case uaSkip: return;
            case uaRetry: continue;
            case uaAbort: rtl::Abort();
            case uaFail: DatabaseError("Update failed", this);
            }
            return;
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const rtl::EDatabaseError& e) {
            if (!OnUpdateError) throw;
            TUpdateAction action = uaFail;
            OnUpdateError(this, e, kind, action);
            switch (action) {
            case uaRetry: continue;
            case uaSkip:
            case uaApplied: return;
            case uaAbort: rtl::Abort();
            case uaFail: throw;
            }
            throw;
        }
    }
}

void TDataSet::CommitUpdates() {
    if (!Active()) return;
    TRowList& rows = Rows();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const TRecord* r) { return r->Status == usDeleted; }), rows.end());
    for (TRecord* r : rows) {
        if (TChange* c = r->Change()) {
            c->Original.reset();
            c->ChangeSeq = 0;
        }
        r->Status = usUnmodified;
    }
    RebuildVisible();
    Unsplit();
}

void TDataSet::CancelUpdates() {
    if (!Active()) return;
    if (state_ == dsEdit || state_ == dsInsert) Cancel();
    std::uint64_t currentId = cur_ >= 0 ? visible_[cur_]->Id : 0;
    TRowList& rows = Rows();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const TRecord* r) { return r->Status == usInserted; }), rows.end());
    for (TRecord* r : rows) {
        TChange* c = r->Change();
        if (r->Status != usUnmodified && c) {
            if (c->Original) c->Values = std::move(c->Original);
            else c->Values.reset();  // back to the cells it was read with
        }
        if (TChange* c = r->Change()) {
            c->Original.reset();
            c->ChangeSeq = 0;
        }
        r->Status = usUnmodified;
    }
    RebuildVisible();
    Unsplit();
    int n = static_cast<int>(visible_.size());
    int i = VisibleIndexOfId(currentId);
    cur_ = i >= 0 ? i : (n == 0 ? -1 : std::clamp<int>(cur_, 0, n - 1));
    bof_ = eof_ = n == 0;
    DataEvent(TDataEvent::DataSetChange);
}

void TDataSet::RevertRecord() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) Cancel();
    if (cur_ < 0) return;
    TRecord* r = visible_[cur_];
    if (r->Status == usInserted) {
        Rows().erase(Rows().begin() + StorageIndexOf(r));
        RebuildVisible();
        int n = static_cast<int>(visible_.size());
        if (cur_ >= n) cur_ = n - 1;
        bof_ = eof_ = n == 0;
    } else if (r->Status == usModified) {
        TChange& c = Changed(*r);
        if (c.Original) c.Values = std::move(c.Original);
        else c.Values.reset();
        c.Original.reset();
        c.ChangeSeq = 0;
        r->Status = usUnmodified;
    }
    DataEvent(TDataEvent::DataSetChange);
}

TDeletion TDataSet::DeleteNoting() {
    TDeletion d;
    if (cachedUpdates_ && Active() && state_ != dsInsert && cur_ >= 0) {
        const TRecord* r = visible_[cur_];
        d.id_ = r->Id;
        d.firstId_ = firstId_;
        d.status_ = r->Status;
        d.changeSeq_ = r->ChangeSeq();
        d.storage_ = static_cast<size_t>(StorageIndexOf(r));
        if (r->Status == usInserted) d.values_ = ValuesOf(r->Current());
    }
    Delete();
    return d;
}

void TDataSet::RevertDeletion(const TDeletion& d) {
    if (!d || !Active() || !cachedUpdates_ || d.firstId_ != firstId_) return;
    if (state_ == dsEdit || state_ == dsInsert) Cancel();
    TRowList& rows = Rows();
    TRecord* r = nullptr;
    for (TRecord* x : rows)
        if (x->Id == d.id_) r = x;
    if (d.status_ == usInserted) {
        // A row inserted in the cache leaves it when deleted: it comes back
        // as the same pending insert.
        if (r) return;
        r = NewRecord();
        r->Id = d.id_;
        Changed(*r).Values = std::make_unique<std::vector<Variant>>(d.values_);
        Changed(*r).ChangeSeq = d.changeSeq_;
        r->Status = usInserted;
        statusMarked_ = true;
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(d.storage_, rows.size())), r);
    } else {
        if (!r || r->Status != usDeleted) return;
        r->Status = d.status_;
        if (d.status_ != usUnmodified) statusMarked_ = true;
        TChange& c = Changed(*r);
        c.ChangeSeq = d.changeSeq_;
        // An unchanged row's copy of its values, taken by the delete, goes.
        if (d.status_ == usUnmodified) c.Original.reset();
    }
    RebuildVisible();
    Unsplit();
    cur_ = VisibleIndexOfId(d.id_);
    bof_ = eof_ = false;
    DataEvent(TDataEvent::DataSetChange);
}

Variant TDataSet::SetStoredValue(const std::string& fieldName, const Variant& value) {
    CheckActive();
    if (state_ == dsInsert || cur_ < 0) DatabaseError("No stored row to set '" + fieldName + "' on", this);
    TField* field = FieldByName(fieldName);
    const size_t slot = static_cast<size_t>(field->slot_);
    TRecord* r = visible_[static_cast<size_t>(cur_)];
    if (r->Status == usInserted) DatabaseError("No stored row to set '" + fieldName + "' on", this);
    // A changed row without a copy of its old values has them in its cells.
    if (r->Status != usUnmodified && !r->Original())
        Changed(*r).Original = std::make_unique<std::vector<Variant>>(ValuesOf(TRowRef{nullptr, r->Cells()}));
    Variant anterior = r->Old().Get(static_cast<int>(slot));
    Materialize(*r)[slot] = value;
    if (r->Original()) (*r->Original())[slot] = value;
    if (state_ == dsEdit) buffer_[slot] = value;
    DataEvent(TDataEvent::FieldChange, field->FieldName());
    return anterior;
}

// ----------------------------------------------------------- TDataSource

TDataSource::TDataSource(ui::TComponent* AOwner) : ui::TComponent(AOwner) {}

TDataSource::~TDataSource() {
    DetachLinks();
    if (dataSet_) dataSet_->RemoveSource(this);
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_) dataSet_->RemoveSource(this);
    dataSet_ = dataSet;
    if (dataSet_) dataSet_->AddSource(this);
    NotifyLinks(TDataEvent::LayoutChange);
    NotifyLinks(TDataEvent::DataSetChange);
}

void TDataSource::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    NotifyLinks(TDataEvent::StateChange);
    NotifyLinks(TDataEvent::DataSetChange);
}

void TDataSource::Notify(TDataEvent event, const std::string& fieldName) {
    if (!enabled_) return;
    NotifyLinks(event, fieldName);
    switch (event) {
    case TDataEvent::StateChange: OnStateChange(this); break;
    case TDataEvent::UpdateRecord: OnUpdateData(this); break;
    case TDataEvent::FieldChange:
        OnDataChange(this, fieldName.empty() || !dataSet_ ? nullptr : dataSet_->FindField(fieldName));
        break;
    case TDataEvent::DataSetChange:
    case TDataEvent::Scroll:
    case TDataEvent::LayoutChange: OnDataChange(this, nullptr); break;
    }
}

}  // namespace db
