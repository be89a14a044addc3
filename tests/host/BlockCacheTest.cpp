// The host's operator new and delete keep small freed blocks per thread and
// give them again: a block serves only requests it has room for, blocks in
// use are never given twice, and blocks cross threads and outlive a thread.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCached = false;  // the sanitizers' runtime has new and delete
#else
constexpr bool kCached = true;
#endif

// Called directly: the compiler may leave out a new-expression's pair.
void* New(std::size_t n) { return ::operator new(n); }
void Delete(void* p) { ::operator delete(p); }

TEST(BlockCache, AFreedBlockServesTheNextRequestOfItsClass) {
    if (!kCached) GTEST_SKIP();
    for (std::size_t n : {1, 8, 24, 25, 40, 100, 517, 1000, 1032}) {
        void* p = New(n);
        Delete(p);
        void* q = New(n);
        EXPECT_EQ(q, p) << n << " bytes";
        Delete(q);
    }
}

TEST(BlockCache, ABlockIsNeverGivenForMoreThanItHolds) {
    // Blocks of every size freed, then asked for from the largest down and
    // from the smallest up.
    for (bool downwards : {true, false}) {
        std::vector<void*> freed;
        for (std::size_t n = 1; n <= 1100; n += 7) freed.push_back(New(n));
        for (void* p : freed) Delete(p);
        std::vector<void*> again;
        for (std::size_t k = 0; k < freed.size(); ++k) {
            const std::size_t n = downwards ? 1100 - 7 * k : 1 + 7 * k;
            void* p = New(n);
            EXPECT_GE(malloc_usable_size(p), n);
            std::memset(p, 0x5a, n);
            again.push_back(p);
        }
        for (void* p : again) Delete(p);
    }
}

TEST(BlockCache, BlocksInUseKeepTheirBytes) {
    // Mixed sizes made and freed at random; each block live holds its own byte.
    struct Block {
        unsigned char* P;
        std::size_t Size;
        unsigned char Mark;
    };
    std::vector<Block> live;
    unsigned seed = 7;
    auto intact = [](const Block& b) {
        return std::all_of(b.P, b.P + b.Size, [&](unsigned char c) { return c == b.Mark; });
    };
    for (int round = 0; round < 20000; ++round) {
        seed = seed * 1103515245u + 12345u;
        if (!live.empty() && (seed >> 8) % 3 == 0) {
            const std::size_t i = (seed >> 4) % live.size();
            ASSERT_TRUE(intact(live[i])) << "block of " << live[i].Size << " bytes";
            Delete(live[i].P);
            live[i] = live.back();
            live.pop_back();
        } else {
            const std::size_t n = 1 + (seed >> 6) % 1200;
            Block b{static_cast<unsigned char*>(New(n)), n, static_cast<unsigned char>(round)};
            std::memset(b.P, b.Mark, n);
            live.push_back(b);
        }
    }
    for (const Block& b : live) {
        EXPECT_TRUE(intact(b)) << "block of " << b.Size << " bytes";
        Delete(b.P);
    }
}

TEST(BlockCache, BlocksCrossThreadsAndOutliveThem) {
    std::vector<void*> made;
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) made.push_back(New(64));
        // Blocks the thread keeps, freed at its end.
        std::vector<void*> own;
        for (int i = 0; i < 300; ++i) own.push_back(New(48));
        for (void* p : own) Delete(p);
    });
    worker.join();
    for (void* p : made) {
        std::memset(p, 1, 64);
        Delete(p);
    }
    void* p = New(64);
    if (kCached) {
        EXPECT_NE(std::find(made.begin(), made.end(), p), made.end());
    }
    Delete(p);
}

}  // namespace
