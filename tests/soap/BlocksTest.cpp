// The free blocks that message objects' memory comes from: a block freed is
// given to the next object of its size on the thread, constructed afresh;
// sizes keep to their own lists; what a thread keeps stays under its bound;
// a block freed on another thread is that thread's to keep.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/rtl/Blocks.h"
#include "platform/soap/Remotable.h"
#include "services/sample/sample.h"

namespace {

using namespace services::sample;
using rtl::KeptBlocks;
using rtl::TKeptBlocks;

// What a block kept for an object of that size counts: malloc's usable size
// of its block (24, 40, 56 ... bytes).
std::size_t Rounded(std::size_t size) { return (size + 8 < 32 ? 32 : (size + 8 + 15) / 16 * 16) - 8; }

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kKept = false;  // the sanitizers' builds keep no block
#else
constexpr bool kKept = true;
#endif

// Runs Body on a thread of its own, which keeps no block yet.
template <class Body>
void OnFreshThread(Body body) {
    if (!kKept) GTEST_SKIP();
    std::thread([&] {
        ASSERT_EQ(KeptBlocks().Blocks, 0u);
        body();
    }).join();
}

TEST(RemotableBlocks, FreedBlockIsGivenToTheNextObjectOfItsSize) {
    OnFreshThread([] {
        auto first = std::make_unique<Pessoa>();
        first->AssignNome("usada");
        first->FFilhos.push_back(std::make_unique<Pessoa>());
        const void* where = first.get();
        const TKeptBlocks before = KeptBlocks();
        first.reset();
        const TKeptBlocks kept = KeptBlocks();
        // The child and its parent are both kept, the parent last.
        EXPECT_EQ(kept.Blocks, before.Blocks + 2);
        EXPECT_EQ(kept.Bytes, before.Bytes + 2 * Rounded(sizeof(Pessoa)));

        auto again = std::make_unique<Pessoa>();
        EXPECT_EQ(static_cast<const void*>(again.get()), where);
        EXPECT_TRUE(again->FNome.empty());
        EXPECT_TRUE(again->FFilhos.empty());
        EXPECT_FALSE(again->FNome_Specified);
        EXPECT_EQ(KeptBlocks().Blocks, kept.Blocks - 1);
    });
}

TEST(RemotableBlocks, SizesKeepToTheirOwnLists) {
    OnFreshThread([] {
        ASSERT_NE(Rounded(sizeof(Item)), Rounded(sizeof(Pedido)));
        auto item = std::make_unique<Item>();
        const void* where = item.get();
        item.reset();
        const TKeptBlocks kept = KeptBlocks();
        auto pedido = std::make_unique<Pedido>();
        EXPECT_NE(static_cast<const void*>(pedido.get()), where);
        EXPECT_EQ(KeptBlocks().Blocks, kept.Blocks);
        auto item2 = std::make_unique<Item>();
        EXPECT_EQ(static_cast<const void*>(item2.get()), where);
    });
}

TEST(RemotableBlocks, WhatAThreadKeepsStaysUnderItsBound) {
    if (!kKept) GTEST_SKIP();
    const std::size_t count = rtl::kMostKeptBytes / Rounded(sizeof(Pedido)) + 100;
    std::vector<std::unique_ptr<Pedido>> many;
    for (std::size_t i = 0; i < count; ++i) many.push_back(std::make_unique<Pedido>());
    many.clear();
    const TKeptBlocks kept = KeptBlocks();
    EXPECT_LE(kept.Bytes, rtl::kMostKeptBytes);
    EXPECT_GT(kept.Bytes, rtl::kMostKeptBytes - Rounded(sizeof(Pedido)));
    // Taken again and freed again, the count stays where it was.
    for (std::size_t i = 0; i < count; ++i) many.push_back(std::make_unique<Pedido>());
    many.clear();
    EXPECT_EQ(KeptBlocks().Bytes, kept.Bytes);
}

TEST(RemotableBlocks, ABlockFreedOnAnotherThreadIsThatThreadsToKeep) {
    if (!kKept) GTEST_SKIP();
    auto item = std::make_unique<Item>();
    const TKeptBlocks here = KeptBlocks();
    TKeptBlocks there, after;
    std::thread([&] {
        there = KeptBlocks();
        item.reset();
        after = KeptBlocks();
        // Made again on this thread, the object takes the block it freed.
        auto again = std::make_unique<Item>();
        EXPECT_EQ(KeptBlocks().Blocks, there.Blocks);
    }).join();
    EXPECT_EQ(there.Blocks, 0u);
    EXPECT_EQ(after.Blocks, 1u);
    EXPECT_EQ(KeptBlocks().Blocks, here.Blocks);
}

}  // namespace
