// The object heap hands out blocks of size classes from slabs, reuses freed
// blocks and returns a slab once all its blocks are freed.  Blocks of every
// size, freed in any order, must never overlap one another, and everything
// must go back when all is freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "nuvObjectHeap.h"

namespace {

struct Block {
    unsigned char* p;
    size_t size;
    unsigned char mark;
};

void fill(const Block& b) { std::memset(b.p, b.mark, b.size); }

bool intact(const Block& b) {
    for (size_t i = 0; i < b.size; ++i)
        if (b.p[i] != b.mark) return false;
    return true;
}

TEST(ObjectHeap, BlocksOfEverySizeStayApartAndAllMemoryReturns) {
    const size_t before = Nuv_ObjectHeap::mappedBytes();
    std::vector<Block> blocks;
    size_t peak = 0;
    // Sizes across every class and beyond the largest (general heap).
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < 60000; ++i) {
            size_t size = (i * 37) % (Nuv_ObjectHeap::MAX_SIZE + 40);
            Block b{static_cast<unsigned char*>(Nuv_ObjectHeap::allocate(size)), size,
                    static_cast<unsigned char>(i * 13 + round)};
            ASSERT_NE(b.p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(b.p) % 8, 0u) << size;
            fill(b);
            blocks.push_back(b);
        }
        peak = std::max(peak, Nuv_ObjectHeap::mappedBytes());
        // Free every other third in a scrambled order, so that slabs end up
        // partly free and their blocks are reused by the next round.
        for (size_t k = 0; k < blocks.size(); ++k) {
            size_t i = (k * 7919) % blocks.size();
            if (blocks[i].p && i % 3 == static_cast<size_t>(round)) {
                ASSERT_TRUE(intact(blocks[i])) << i;
                Nuv_ObjectHeap::release(blocks[i].p, blocks[i].size);
                blocks[i].p = nullptr;
            }
        }
    }
    for (const Block& b : blocks) {
        if (!b.p) continue;
        ASSERT_TRUE(intact(b));
        Nuv_ObjectHeap::release(b.p, b.size);
    }
    // Each class keeps the slab it allocates from; every other slab is gone.
    const size_t kept = before + (Nuv_ObjectHeap::MAX_SIZE / 8 + 1) * Nuv_ObjectHeap::SLAB_SIZE;
    EXPECT_LE(Nuv_ObjectHeap::mappedBytes(), kept);
    if (peak != 0) {
        EXPECT_GT(peak, kept);  // slabs were mapped (not under ASan) and went back
    }
    Nuv_ObjectHeap::release(nullptr, 8);  // does nothing
}

}  // namespace
