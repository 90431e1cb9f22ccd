// RWDlistCollectables: a doubly linked list of collectable pointers, and
// its iterator.  Lookups compare with isEqual.  Null items are allowed.
#ifndef NUV_RW_DLISTCOLLECTABLES_H
#define NUV_RW_DLISTCOLLECTABLES_H

#include <list>

#include "rwCollection.h"

class RWDlistCollectablesIterator;

class RWDlistCollectables : public RWCollection {
public:
    RWDlistCollectables();
    ~RWDlistCollectables() override;

    RWCollectable* newSpecies() const override;
    RWClassID isA() const override;

    size_t entries() const override { return items_.size(); }
    // Appends.
    RWCollectable* insert(RWCollectable* item) override { return append(item); }
    RWCollectable* find(const RWCollectable* key) const override;
    RWCollectable* remove(const RWCollectable* key) override;
    void apply(RWapplyCollectable fn, void* data) const override;
    void clear() override { items_.clear(); }

    RWCollectable* append(RWCollectable* item);
    RWCollectable* prepend(RWCollectable* item);
    RWCollectable* first() const { return items_.empty() ? nullptr : items_.front(); }
    RWCollectable* last() const { return items_.empty() ? nullptr : items_.back(); }
    // Removes and returns the first item (null when empty).
    RWCollectable* get();
    RWCollectable* at(size_t i) const;

private:
    friend class RWDlistCollectablesIterator;
    std::list<RWCollectable*> items_;  // borrowed pointers
};

// Walks a list.  A new or reset iterator stands before the first item;
// operator() advances and returns the item there, or null at the end (and
// then stays past the end until reset).  Removing items from the list other
// than through the iterator invalidates it.
class RWDlistCollectablesIterator {
public:
    explicit RWDlistCollectablesIterator(RWDlistCollectables& list);
    virtual ~RWDlistCollectablesIterator();

    RWCollectable* operator()();
    // The item at the current position, or null before the first or past
    // the last.
    RWCollectable* key() const;
    void reset();
    // Advances to the next item equal to `target` (isEqual) and returns it,
    // or null when there is none.
    RWCollectable* findNext(const RWCollectable* target);
    // Removes the current item and returns it.  The iterator then stands on
    // the item before it (key() gives that item; before the first item when
    // the first was removed), so operator() moves on to the following one.
    RWCollectable* remove();

private:
    RWDlistCollectables* list_;  // borrowed
    std::list<RWCollectable*>::iterator it_;
    enum { BEFORE, AT, AFTER } where_ = BEFORE;
};

#endif  // NUV_RW_DLISTCOLLECTABLES_H
