// Heap pages faulted in ahead of use keep what the blocks on them hold,
// while the heap grows, shrinks and grows again.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/rtl/Memory.h"

TEST(FaultInHeap, BlocksKeepTheirBytesAsTheHeapGrowsAndShrinks) {
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    auto fill = [](unsigned char* p, size_t n, size_t i) {
        for (size_t k = 0; k < n; ++k) p[k] = static_cast<unsigned char>((i * 31 + k) & 0xff);
    };
    auto same = [](const unsigned char* p, size_t n, size_t i) {
        for (size_t k = 0; k < n; ++k)
            if (p[k] != static_cast<unsigned char>((i * 31 + k) & 0xff)) return false;
        return true;
    };
    constexpr size_t kSize = 3000;  // below the size malloc maps on its own
    // Blocks written before the first call (which faults in the heap's free
    // top), some of them freed so that the top holds freed bytes too.
    for (size_t i = 0; i < 60; ++i) {
        blocks.emplace_back(new unsigned char[kSize]);
        fill(blocks.back().get(), kSize, i);
    }
    for (size_t i = 40; i < 60; ++i) blocks[i].reset();
    blocks.resize(40);
    rtl::FaultInHeap();
    for (size_t i = 0; i < blocks.size(); ++i) ASSERT_TRUE(same(blocks[i].get(), kSize, i)) << "before the first call " << i;
    blocks.clear();
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < 2000; ++i) {
            blocks.emplace_back(new unsigned char[kSize]);
            fill(blocks.back().get(), kSize, i);
            if (i % 7 == 0) rtl::FaultInHeap();
        }
        for (size_t i = 0; i < blocks.size(); ++i) ASSERT_TRUE(same(blocks[i].get(), kSize, i)) << round << " " << i;
        // The heap given back and grown again.
        blocks.resize(100);
        malloc_trim(0);
        rtl::FaultInHeap();
        for (size_t i = 0; i < blocks.size(); ++i) ASSERT_TRUE(same(blocks[i].get(), kSize, i)) << round << " " << i;
        blocks.clear();
    }
}
