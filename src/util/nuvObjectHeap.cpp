#include "nuvObjectHeap.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NUV_OBJECTS_ON_GENERAL_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUV_OBJECTS_ON_GENERAL_HEAP 1
#endif
#endif

void* Nuv_ObjectHeap::mapAligned(size_t size) {
    // Map twice the size and unmap the unaligned ends.
    void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = (start + size - 1) & ~uintptr_t(size - 1);
    if (aligned > start) munmap(raw, aligned - start);
    uintptr_t tail = aligned + size;
    uintptr_t rawEnd = start + 2 * size;
    if (rawEnd > tail) munmap(reinterpret_cast<void*>(tail), rawEnd - tail);
    return reinterpret_cast<void*>(aligned);
}

#ifdef NUV_OBJECTS_ON_GENERAL_HEAP

void* Nuv_ObjectHeap::allocate(size_t size) { return ::operator new(size); }
void Nuv_ObjectHeap::release(void* p, size_t) noexcept { ::operator delete(p); }
size_t Nuv_ObjectHeap::mappedBytes() { return 0; }

#else

namespace {

// Slabs are aligned to their size, so that the slab of a block is found by
// masking its address.
const size_t SLAB_SIZE = Nuv_ObjectHeap::SLAB_SIZE;
const size_t CLASSES = Nuv_ObjectHeap::MAX_SIZE / 8 + 1;  // class c: 8c bytes

struct FreeBlock {
    FreeBlock* next;
};

struct Slab {
    FreeBlock* free;  // freed blocks of this slab
    char* top;        // first never-used byte
    char* end;        // end of the slab
    Slab* prev;       // neighbours in the class's partial list
    Slab* next;
    uint32_t sizeClass;
    uint32_t live;  // blocks handed out and not freed
    bool listed;    // in the class's partial list
};

const size_t HEADER_SIZE = (sizeof(Slab) + 15) & ~size_t(15);

// Per class: the slab allocations come from, and the other slabs that
// have free blocks.  A full slab other than the current one is in no list.
Slab* current[CLASSES];
Slab* partial[CLASSES];
size_t slabsMapped = 0;

Slab* slabOf(const void* p) {
    return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(SLAB_SIZE - 1));
}

// Maps a fresh slab aligned to SLAB_SIZE; throws std::bad_alloc.
Slab* newSlab(size_t sizeClass) {
    uintptr_t aligned = reinterpret_cast<uintptr_t>(Nuv_ObjectHeap::mapAligned(SLAB_SIZE));
    // Pages are left to fault in as the top moves: a class with few objects
    // then costs a page, not the slab.
    Slab* slab = reinterpret_cast<Slab*>(aligned);
    slab->free = nullptr;
    slab->top = reinterpret_cast<char*>(aligned) + HEADER_SIZE;
    slab->end = reinterpret_cast<char*>(aligned) + SLAB_SIZE;
    slab->prev = slab->next = nullptr;
    slab->sizeClass = static_cast<uint32_t>(sizeClass);
    slab->live = 0;
    slab->listed = false;
    ++slabsMapped;
    return slab;
}

void unlink(Slab* slab) {
    Slab*& head = partial[slab->sizeClass];
    if (slab->prev) slab->prev->next = slab->next;
    if (slab->next) slab->next->prev = slab->prev;
    if (head == slab) head = slab->next;
    slab->prev = slab->next = nullptr;
    slab->listed = false;
}

void link(Slab* slab) {
    Slab*& head = partial[slab->sizeClass];
    slab->prev = nullptr;
    slab->next = head;
    if (head) head->prev = slab;
    head = slab;
    slab->listed = true;
}

}  // namespace

void* Nuv_ObjectHeap::allocate(size_t size) {
    if (size > MAX_SIZE) return ::operator new(size);
    const size_t c = size == 0 ? 1 : (size + 7) / 8;
    const size_t bytes = 8 * c;
    Slab* slab = current[c];
    for (;;) {
        if (slab) {
            if (FreeBlock* block = slab->free) {
                slab->free = block->next;
                ++slab->live;
                return block;
            }
            if (static_cast<size_t>(slab->end - slab->top) >= bytes) {
                void* p = slab->top;
                slab->top += bytes;
                ++slab->live;
                return p;
            }
        }
        // The current slab is full: it leaves the class (a block freed in
        // it later lists it again); the next is a partial one or a new one.
        if (partial[c]) {
            slab = partial[c];
            unlink(slab);
        } else {
            slab = newSlab(c);
        }
        current[c] = slab;
    }
}

void Nuv_ObjectHeap::release(void* p, size_t size) noexcept {
    if (!p) return;
    if (size > MAX_SIZE) {
        ::operator delete(p);
        return;
    }
    Slab* slab = slabOf(p);
    // A size other than the one allocated would put the block on the wrong
    // free list and corrupt memory later; stop here instead.
    if (slab->sizeClass != (size == 0 ? 1 : (size + 7) / 8)) {
        std::fprintf(stderr, "Nuv_ObjectHeap: block of %zu bytes freed as %zu bytes\n",
                     size_t(slab->sizeClass) * 8, size);
        std::abort();
    }
    FreeBlock* block = static_cast<FreeBlock*>(p);
    block->next = slab->free;
    slab->free = block;
    --slab->live;
    if (slab == current[slab->sizeClass]) return;
    if (slab->live == 0) {
        if (slab->listed) unlink(slab);
        munmap(slab, SLAB_SIZE);
        --slabsMapped;
    } else if (!slab->listed) {
        link(slab);
    }
}

size_t Nuv_ObjectHeap::mappedBytes() { return slabsMapped * SLAB_SIZE; }

#endif
