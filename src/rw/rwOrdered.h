// RWOrdered: a growable array of collectable pointers kept in insertion
// order.  Null items are allowed.  Lookups (find, index, remove) compare
// with the items' isEqual.
#ifndef NUV_RW_ORDERED_H
#define NUV_RW_ORDERED_H

#include <vector>

#include "rwCollection.h"
#include "rwPageAllocator.h"

class RWOrdered : public RWCollection {
  public:
    explicit RWOrdered(size_t capacity = 16);
    ~RWOrdered() override;

    RWCollectable* newSpecies() const override;
    RWClassID isA() const override;
    // Element-wise isEqual of two ordered collections of the same length.
    bool isEqual(const RWCollectable* other) const override;

    size_t entries() const override { return items_.size(); }
    // Appends `item`.
    RWCollectable* insert(RWCollectable* item) override;
    RWCollectable* find(const RWCollectable* key) const override;
    RWCollectable* remove(const RWCollectable* key) override;
    void apply(RWapplyCollectable fn, void* data) const override;
    void clear() override { items_.clear(); }

    RWCollectable* append(RWCollectable* item) { return insert(item); }
    RWCollectable* prepend(RWCollectable* item) { return insertAt(0, item); }
    // Inserts before position `i` (0 .. entries()); returns the item, or null
    // when `i` is out of range.
    RWCollectable* insertAt(size_t i, RWCollectable* item);
    // The item at `i`; null when out of range.
    RWCollectable* at(size_t i) const { return i < items_.size() ? items_[i] : nullptr; }
    // The item at `i`; an index at or past entries() throws RWxmsg.
    RWCollectable*& operator[](size_t i) {
        checkIndex(i);
        return items_[i];
    }
    RWCollectable* operator[](size_t i) const {
        checkIndex(i);
        return items_[i];
    }
    RWCollectable* first() const { return items_.empty() ? nullptr : items_.front(); }
    RWCollectable* last() const { return items_.empty() ? nullptr : items_.back(); }
    // Position of the first item equal to `key`, or RW_NPOS.
    virtual size_t index(const RWCollectable* key) const;
    RWCollectable* removeAt(size_t i);
    RWCollectable* removeFirst() { return removeAt(0); }
    RWCollectable* removeLast() { return items_.empty() ? nullptr : removeAt(items_.size() - 1); }
    // Makes room for at least `n` items (never drops items).
    void resize(size_t n);
    size_t capacity() const { return items_.capacity(); }
    // Element-wise isEqual.
    bool operator==(const RWOrdered& other) const;

  protected:
    // Throws RWxmsg unless `i` < entries().
    void checkIndex(size_t i) const {
        if (i >= items_.size()) indexError(i);
    }
    [[noreturn]] void indexError(size_t i) const;

    // Borrowed pointers; a large array is mapped (rwPageAllocator.h).
    std::vector<RWCollectable*, RWPageAllocator<RWCollectable*>> items_;
};

#endif  // NUV_RW_ORDERED_H
