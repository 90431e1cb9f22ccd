#include "nuvDbEntryHeap.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "nuvObjectHeap.h"

// Under AddressSanitizer the leak checker must look into the slabs: the
// records and tables of entries living there are reachable only through
// them, and mapped memory is not scanned unless registered.
#if defined(__SANITIZE_ADDRESS__)
#define NUV_SCAN_SLABS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUV_SCAN_SLABS 1
#endif
#endif
#ifdef NUV_SCAN_SLABS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Slabs are aligned to their size, so that the slab of an allocation is
// found by masking its address.
const size_t SLAB_SIZE = 128 * 1024;

// Room left behind a new allocation so that it can usually grow in place
// (by the name of an entry being restored): a slab with less free space
// than this after the allocation is left for a new one.
const size_t GROWTH_ROOM = 512;

struct Slab {
    char* top;    // next free byte
    char* end;    // end of the slab
    size_t live;  // allocations not yet released
};

// The header takes the first bytes of the slab, rounded up so that
// allocations stay 16-byte aligned at the start.
const size_t HEADER_SIZE = (sizeof(Slab) + 15) & ~size_t(15);

Slab* current = nullptr;  // the slab allocations come from; owned

size_t roundUp(size_t n) { return (n + 7) & ~size_t(7); }

// Unmaps a slab that holds no live allocation.
void unmapSlab(void* slab) {
#ifdef NUV_SCAN_SLABS
    __lsan_unregister_root_region(slab, SLAB_SIZE);
#endif
    munmap(slab, SLAB_SIZE);
}

Slab* slabOf(const void* p) {
    return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(SLAB_SIZE - 1));
}

// Maps a fresh slab aligned to SLAB_SIZE; throws std::bad_alloc.
Slab* newSlab() {
    uintptr_t aligned = reinterpret_cast<uintptr_t>(Nuv_ObjectHeap::mapAligned(SLAB_SIZE));
#ifdef MADV_POPULATE_WRITE
    // The slab is about to be filled: one call maps its pages instead of a
    // fault per page.  A kernel without it faults them in as they come.
    madvise(reinterpret_cast<void*>(aligned), SLAB_SIZE, MADV_POPULATE_WRITE);
#endif
    Slab* slab = reinterpret_cast<Slab*>(aligned);
#ifdef NUV_SCAN_SLABS
    __lsan_register_root_region(slab, SLAB_SIZE);
#endif
    slab->top = reinterpret_cast<char*>(aligned) + HEADER_SIZE;
    slab->end = reinterpret_cast<char*>(aligned) + SLAB_SIZE;
    slab->live = 0;
    return slab;
}

}  // namespace

void* Nuv_DbEntryHeap::allocate(size_t size) {
    if (size > MAX_ALLOCATION) throw std::bad_alloc();
    size = roundUp(size == 0 ? 1 : size);
    if (!current || static_cast<size_t>(current->end - current->top) < size + GROWTH_ROOM) {
        Slab* slab = newSlab();
        // The old slab stays mapped while it has live allocations; an empty
        // one is not needed any more.
        if (current && current->live == 0) unmapSlab(current);
        current = slab;
    }
    char* p = current->top;
    current->top += size;
    ++current->live;
    return p;
}

void Nuv_DbEntryHeap::release(void* p) {
    if (!p) return;
    Slab* slab = slabOf(p);
    if (--slab->live != 0) return;
    if (slab == current) {
        slab->top = reinterpret_cast<char*>(slab) + HEADER_SIZE;
    } else {
        unmapSlab(slab);
    }
}

bool Nuv_DbEntryHeap::resize(void* p, size_t oldSize, size_t newSize) {
    if (!current || newSize > MAX_ALLOCATION) return false;
    // Addresses are compared as numbers: `p` need not point into a slab.
    uintptr_t start = reinterpret_cast<uintptr_t>(p);
    if (slabOf(p) != current ||
        reinterpret_cast<uintptr_t>(current->top) != start + roundUp(oldSize)) {
        return false;
    }
    size_t size = roundUp(newSize == 0 ? 1 : newSize);
    if (size > reinterpret_cast<uintptr_t>(current->end) - start) return false;
    current->top = static_cast<char*>(p) + size;
    return true;
}
