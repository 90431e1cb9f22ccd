// RWCollection: the abstract base of the collections of collectable
// pointers.  Collections never own their items implicitly: clear() forgets
// them, clearAndDestroy() deletes them.
//
// Stored form (saveGuts): the number of items as an unsigned int, then each
// item written polymorphically, in the collection's order.  restoreGuts
// inserts the restored items with insert(); a count larger than the input
// can hold fails the stream before anything is allocated.
#ifndef NUV_RW_COLLECTION_H
#define NUV_RW_COLLECTION_H

#include <cstddef>

#include "rwCollectable.h"

typedef void (*RWapplyCollectable)(RWCollectable* item, void* data);
typedef void (*RWapplyKeyAndValue)(RWCollectable* key, RWCollectable*& value, void* data);

class RWCollection : public RWCollectable {
  public:
    RWCollection() = default;
    ~RWCollection() override;

    virtual size_t entries() const = 0;
    bool isEmpty() const { return entries() == 0; }
    // Adds `item`; returns it, or null when the collection refused it.
    virtual RWCollectable* insert(RWCollectable* item) = 0;
    // The first item equal to `key` (by the collection's own rule), or null.
    virtual RWCollectable* find(const RWCollectable* key) const = 0;
    bool contains(const RWCollectable* key) const { return find(key) != nullptr; }
    // Removes the first item equal to `key` and returns it (not deleted).
    virtual RWCollectable* remove(const RWCollectable* key) = 0;
    // Removes and deletes the first item equal to `key`.
    virtual void removeAndDestroy(const RWCollectable* key);
    // Calls `fn(item, data)` for every item in the collection's order.
    virtual void apply(RWapplyCollectable fn, void* data) const = 0;
    // Forgets every item.
    virtual void clear() = 0;
    // Deletes every item (each distinct pointer once) and forgets them.
    virtual void clearAndDestroy();

    // Inserts every item of `other`.
    RWCollection& operator+=(const RWCollection& other);

    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;
};

// Deletes `obj`, an object that a restore created, together with
// everything restored into it: a collection's items and, for the two
// dictionaries, their values, recursively (each distinct pointer once).
// Restored objects are never shared with anything outside the restored
// tree, so this is how a failed or refused restore gives its memory back.
// A null `obj` does nothing.
void rwDestroyRestored(RWCollectable* obj);

#endif  // NUV_RW_COLLECTION_H
