// Nuv_ObjectHeap: the memory of nuv's persistent objects.
//
// A database read from template information holds millions of small
// objects (declarations, values, lists, definitions), made together and
// mostly freed together.  From the general heap each pays a block header
// and rounding to 16 bytes, and the allocator's bookkeeping is the largest
// cost of reading.  Objects of up to MAX_SIZE bytes therefore come from
// slabs of one size class each (8-byte steps, no header): allocation pops
// a free block of the slab in use or moves its top; freeing pushes the
// block onto its slab's free list.  A slab whose last block is freed goes
// back to the system, so the memory of a database returns when it is
// destroyed.  Larger objects go to the general heap.
//
// In builds with AddressSanitizer every object comes from the general heap,
// so that the leak checker sees each one.
//
// Not thread-safe: like the rest of the library it serves one thread.
#ifndef NUV_UTIL_OBJECTHEAP_H
#define NUV_UTIL_OBJECTHEAP_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

class Nuv_ObjectHeap {
  public:
    Nuv_ObjectHeap() = delete;

    // Largest object served from slabs.
    static const size_t MAX_SIZE = 256;
    // Size of a slab; each size class keeps the slab it allocates from.
    static const size_t SLAB_SIZE = 256 * 1024;

    // Returns `size` bytes aligned to 8 (16 when the general heap serves
    // them).  Throws std::bad_alloc when there is no memory.
    static void* allocate(size_t size);

    // Frees `p`, which allocate(size) returned, with the same `size`.  A
    // null pointer does nothing.  A size of another class than the block's
    // is reported on standard error and aborts the process, since going on
    // would corrupt memory.
    static void release(void* p, size_t size) noexcept;

    // Bytes of the slabs now mapped (0 when the general heap serves every
    // object); for measurements.
    static size_t mappedBytes();

    // An array of `n` null pointers (or zeros) of type T, for an object
    // that keeps it to itself and frees it with deleteArray(p, n).  Throws
    // std::bad_alloc when there is no memory.
    template <class T>
    static T* newArray(size_t n) {
        static_assert(std::is_trivially_copyable<T>::value, "plain data only");
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        T* p = static_cast<T*>(allocate(n * sizeof(T)));
        std::fill_n(p, n, T());
        return p;
    }
    // A copy of the NUL-terminated `text` (not null), for an object that
    // keeps it to itself and frees it with deleteText.  Throws
    // std::bad_alloc when there is no memory.
    static char* copyText(const char* text) {
        const size_t n = std::strlen(text) + 1;
        char* p = static_cast<char*>(allocate(n));
        std::memcpy(p, text, n);
        return p;
    }
    // Frees a text that copyText made; null does nothing.
    static void deleteText(char* text) noexcept {
        if (text) release(text, std::strlen(text) + 1);
    }
    // Frees an array that newArray<T>(n) made; null does nothing.
    template <class T>
    static void deleteArray(T* p, size_t n) noexcept {
        release(p, n * sizeof(T));
    }

    // Maps `size` bytes (a power of two, a multiple of the page size) of
    // fresh zeroed memory aligned to `size`, to be freed with munmap; the
    // heaps find a block's slab by masking its address.  Throws
    // std::bad_alloc when the system refuses.
    static void* mapAligned(size_t size);
};

#endif  // NUV_UTIL_OBJECTHEAP_H
