// Nuv_DbEntryHeap: the memory of named database entries.
//
// A database connected to a file restores one named entry per template at
// once, and keeps them while it stays connected.  Taken from the general
// heap, each entry would pay a block header and size rounding, and its name
// a second block.  Named entries are therefore carved from slabs instead:
// an allocation moves the top of the current slab (8-byte granularity, no
// header), and the most recent allocation can grow or shrink in place, so
// that an entry restored from a file keeps its name directly behind its
// fixed fields (nuvNamedDbEntry.h).
//
// Every slab counts its live allocations.  A slab whose last allocation is
// freed goes back to the system (the current slab is reused instead), so
// the memory of an index returns when its database is destroyed.  The
// space of a single freed allocation is not reused before its whole slab is
// free: the pattern this serves is many entries made together and freed
// together.
//
// Not thread-safe: like the rest of the library it serves one thread.
#ifndef NUV_DB_DBENTRYHEAP_H
#define NUV_DB_DBENTRYHEAP_H

#include <cstddef>

class Nuv_DbEntryHeap {
  public:
    Nuv_DbEntryHeap() = delete;

    // Largest allocation the heap serves.
    static const size_t MAX_ALLOCATION = 4096;

    // Returns `size` bytes (at most MAX_ALLOCATION), aligned to 8 bytes.
    // Throws std::bad_alloc when the system has no memory left.
    static void* allocate(size_t size);

    // Frees `p`, which allocate returned; a null pointer does nothing.
    static void release(void* p);

    // Changes the size of the allocation `p`, made with `oldSize` bytes (or
    // last resized to them), to `newSize` bytes in place.  Succeeds (true)
    // only when `p` is the most recent allocation of the current slab and
    // the slab has room; otherwise returns false and changes nothing.  Any
    // pointer may be passed: one that the heap did not hand out simply
    // fails.
    static bool resize(void* p, size_t oldSize, size_t newSize);
};

#endif  // NUV_DB_DBENTRYHEAP_H
