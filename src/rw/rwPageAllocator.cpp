/*
 * Blocks below RW_PAGE_BLOCK_MIN go to operator new, while larger ones are mapped as private
 * anonymous pages, each rounded up to whole 4096-byte pages. mappedBytes adds and subtracts those
 * rounded sizes, so the free and resize calls depend on getting the size the block was made with.
 */
#include "rwPageAllocator.h"

#include <sys/mman.h>

#include <cstring>

namespace {

size_t mappedBytes = 0;

// Rounds up to a multiple of 4096, e.g. 65537 bytes gives 69632 (17 pages).
size_t pageRound(size_t bytes) {
    const size_t page = 4096;
    return (bytes + page - 1) & ~(page - 1);
}

void* mapBlock(size_t bytes) {
    // Keeps bytes + 4095 in pageRound from wrapping around.
    if (bytes > SIZE_MAX - 4096) throw std::bad_alloc();
    void* p =
        mmap(nullptr, pageRound(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    mappedBytes += pageRound(bytes);
    return p;
}

}  // namespace

size_t rwMappedBlockBytes() { return mappedBytes; }

void* rwAllocateBlock(size_t bytes) {
    // A zero-byte request still gets a distinct one-byte block.
    if (bytes < RW_PAGE_BLOCK_MIN) return ::operator new(bytes == 0 ? 1 : bytes);
    return mapBlock(bytes);
}

void rwFreeBlock(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes < RW_PAGE_BLOCK_MIN) {
        ::operator delete(p);
    } else {
        munmap(p, pageRound(bytes));
        mappedBytes -= pageRound(bytes);
    }
}

void* rwResizeBlock(void* p, size_t oldBytes, size_t newBytes) {
    if (!p) return rwAllocateBlock(newBytes);
#ifdef MREMAP_MAYMOVE
    // When both sizes are mapped, mremap grows or moves the pages without copying; mixed sizes
    // take the copy path below.
    if (oldBytes >= RW_PAGE_BLOCK_MIN && newBytes >= RW_PAGE_BLOCK_MIN) {
        if (newBytes > SIZE_MAX - 4096) throw std::bad_alloc();
        void* q = mremap(p, pageRound(oldBytes), pageRound(newBytes), MREMAP_MAYMOVE);
        if (q == MAP_FAILED) throw std::bad_alloc();
        mappedBytes += pageRound(newBytes) - pageRound(oldBytes);
        return q;
    }
#endif
    // The new block is made first, so if this throws, p is untouched.
    void* q = rwAllocateBlock(newBytes);
    std::memcpy(q, p, oldBytes < newBytes ? oldBytes : newBytes);
    rwFreeBlock(p, oldBytes);
    return q;
}
