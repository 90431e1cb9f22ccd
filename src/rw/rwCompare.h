// Internal comparison and hashing adaptors that let standard containers
// hold collectable pointers ordered by compareTo or hashed by hash and
// isEqual.  The stored item is always the receiver of compareTo, so a key
// of another class (a string looked up among named entries) works as long
// as the stored class knows how to compare itself with it.
#ifndef NUV_RW_COMPARE_H
#define NUV_RW_COMPARE_H

#include <cstddef>

#include "rwCollectable.h"

namespace rw_detail {

// A lookup key: wraps a pointer so the comparator knows which side is the
// stored item.
struct Key {
    const RWCollectable* p;
};

struct Less {
    using is_transparent = void;
    bool operator()(const RWCollectable* a, const RWCollectable* b) const {
        return a->compareTo(b) < 0;
    }
    bool operator()(const RWCollectable* stored, Key k) const { return stored->compareTo(k.p) < 0; }
    bool operator()(Key k, const RWCollectable* stored) const { return stored->compareTo(k.p) > 0; }
};

struct Hash {
    size_t operator()(const RWCollectable* p) const { return p->hash(); }
};

struct Equal {
    bool operator()(const RWCollectable* a, const RWCollectable* b) const {
        return a == b || a->isEqual(b);
    }
};

}  // namespace rw_detail

#endif  // NUV_RW_COMPARE_H
