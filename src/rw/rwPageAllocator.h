// Large blocks straight from the system, and a standard allocator that
// uses them.
//
// A database keeps a few large arrays (the ordered collections of its
// shared tables, their matching slots and buckets, the table of loaded
// objects) that grow while it is built and go away with it.  Left to the
// C library, a freed block of that size raises the size from which the
// library maps blocks of their own, so the arrays of the next database
// come from the common heap and leave it fragmented when they are freed:
// a process that builds databases one after another keeps a few megabytes
// more each time.  Blocks of at least RW_PAGE_BLOCK_MIN bytes are therefore
// mapped here and unmapped when freed; smaller ones come from operator new.
// Pages of a mapped block that are never written take no memory, so the
// unused capacity of a large array costs nothing.
//
// The size given when freeing or resizing a block must be the size it was
// allocated or last resized with.
#ifndef NUV_RW_PAGEALLOCATOR_H
#define NUV_RW_PAGEALLOCATOR_H

#include <cstddef>
#include <cstdint>
#include <new>

// Blocks from this size on are mapped.
const size_t RW_PAGE_BLOCK_MIN = 64 * 1024;

// `bytes` bytes (not zeroed), aligned to 16.  Throws std::bad_alloc when
// there is no memory.
void* rwAllocateBlock(size_t bytes);
// Frees a block from rwAllocateBlock or rwResizeBlock; null does nothing.
void rwFreeBlock(void* p, size_t bytes) noexcept;
// A block of `newBytes` bytes holding the first min(oldBytes, newBytes)
// bytes of `p` (null with oldBytes 0 allocates); `p` is freed unless it is
// the result.  Throws std::bad_alloc, leaving `p` as it was, when there is
// no memory.
void* rwResizeBlock(void* p, size_t oldBytes, size_t newBytes);

// Bytes of the blocks now mapped here (whole pages); for measurements.
size_t rwMappedBlockBytes();

template <class T>
struct RWPageAllocator {
    using value_type = T;
    RWPageAllocator() noexcept = default;
    template <class U>
    RWPageAllocator(const RWPageAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(rwAllocateBlock(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { rwFreeBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RWPageAllocator<U>&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(const RWPageAllocator<U>&) const noexcept {
        return false;
    }
};

#endif  // NUV_RW_PAGEALLOCATOR_H
