// Nuv_RWCollectable: the base of every persistent class of nuv.
//
// It adds no data.  Objects of nuv's classes made with new come from
// Nuv_ObjectHeap (nuvObjectHeap.h); delete returns them there (the virtual
// destructor hands the object's own size over).  Saving and restoring are
// left to each class; the
// operations that nuv's classes must not be asked for unless they define
// them (copy, comparison, hashing, store sizes) are refused: each reports
// an internal error (without throwing) and answers null or 0.
#ifndef NUV_PERSIST_RWCOLLECTABLE_H
#define NUV_PERSIST_RWCOLLECTABLE_H

#include <cstddef>

#include "nuvClassId.h"
#include "nuvObjectHeap.h"
#include "nuvRw.h"

class Nuv_RWCollectable : public RWCollectable {
public:
    Nuv_RWCollectable() = default;
    Nuv_RWCollectable(const Nuv_RWCollectable&);
    ~Nuv_RWCollectable() override;

    static void* operator new(size_t size) { return Nuv_ObjectHeap::allocate(size); }
    static void operator delete(void* p, size_t size) noexcept {
        Nuv_ObjectHeap::release(p, size);
    }
    // Placement forms construct in memory the caller provides.
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    RWCollectable* newSpecies() const override = 0;
    void restoreGuts(RWvistream&) override = 0;
    void restoreGuts(RWFile&) override = 0;
    void saveGuts(RWvostream&) const override = 0;
    void saveGuts(RWFile&) const override = 0;

private:
    RWCollectable* copy() const override;
    RWspace binaryStoreSize() const override;
    int compareTo(const RWCollectable*) const override;
    unsigned hash() const override;
    bool isEqual(const RWCollectable*) const override;
    RWspace recursiveStoreSize() const;
};

#endif  // NUV_PERSIST_RWCOLLECTABLE_H
