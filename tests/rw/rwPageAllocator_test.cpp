// Large blocks are mapped and small ones come from operator new
// (rwPageAllocator.h): resizing must keep the contents across both kinds,
// and every mapped byte must be given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "rwPageAllocator.h"

namespace {

void fill(void* p, size_t bytes, unsigned seed) {
    unsigned char* b = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < bytes; ++i) b[i] = static_cast<unsigned char>(i * 31 + seed);
}

bool holds(const void* p, size_t bytes, unsigned seed) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < bytes; ++i) {
        if (b[i] != static_cast<unsigned char>(i * 31 + seed)) return false;
    }
    return true;
}

TEST(PageAllocator, ResizingKeepsTheContentsAndGivesEveryPageBack) {
    const size_t before = rwMappedBlockBytes();
    const size_t small = RW_PAGE_BLOCK_MIN / 4;
    const size_t large = RW_PAGE_BLOCK_MIN + 5;
    // Each step: the new size, and how much of the old contents survives.
    const size_t sizes[] = {small, large, 3 * large, 10 * large, large, small - 1, 7 * large, 1};
    size_t size = 16;
    void* p = rwAllocateBlock(size);
    fill(p, size, 1);
    for (size_t next : sizes) {
        p = rwResizeBlock(p, size, next);
        const size_t kept = size < next ? size : next;
        ASSERT_TRUE(holds(p, kept, 1)) << size << " -> " << next;
        fill(p, next, 1);
        EXPECT_EQ(before + (next >= RW_PAGE_BLOCK_MIN ? ((next + 4095) / 4096) * 4096 : 0),
                  rwMappedBlockBytes())
            << next;
        size = next;
    }
    rwFreeBlock(p, size);
    EXPECT_EQ(before, rwMappedBlockBytes());
    rwFreeBlock(nullptr, large);  // does nothing
    EXPECT_EQ(before, rwMappedBlockBytes());
}

TEST(PageAllocator, AVectorGrowsThroughBothKindsOfBlock) {
    const size_t before = rwMappedBlockBytes();
    {
        std::vector<uint32_t, RWPageAllocator<uint32_t>> v;
        for (uint32_t i = 0; i < 200000; ++i) v.push_back(i * 7u);
        EXPECT_GT(rwMappedBlockBytes(), before);
        for (uint32_t i = 0; i < 200000; ++i) ASSERT_EQ(i * 7u, v[i]);
        v.erase(v.begin(), v.begin() + 199990);
        v.shrink_to_fit();
        EXPECT_EQ(before, rwMappedBlockBytes());
        EXPECT_EQ(199990u * 7u, v[0]);
    }
    EXPECT_EQ(before, rwMappedBlockBytes());
}

}  // namespace
