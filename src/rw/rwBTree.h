// RWBTree: a sorted set of collectable pointers ordered by compareTo, with
// logarithmic insertion, lookup and removal.  An item that compares equal
// to one already held is refused (insert returns null).  Null items are
// refused.
#ifndef NUV_RW_BTREE_H
#define NUV_RW_BTREE_H

#include <set>

#include "rwCollection.h"
#include "rwCompare.h"

class RWBTree : public RWCollection {
public:
    RWBTree();
    ~RWBTree() override;

    RWCollectable* newSpecies() const override;
    RWClassID isA() const override;

    size_t entries() const override { return items_.size(); }
    RWCollectable* insert(RWCollectable* item) override;
    // Inserts an item that compares above every item held, placing it last
    // without a search (one comparison); an item out of order is inserted
    // as by insert().  Building a tree from sorted items this way costs
    // linear time.
    RWCollectable* append(RWCollectable* item);
    RWCollectable* find(const RWCollectable* key) const override;
    RWCollectable* remove(const RWCollectable* key) override;
    // In ascending order.
    void apply(RWapplyCollectable fn, void* data) const override;
    void clear() override { items_.clear(); }

private:
    std::set<RWCollectable*, rw_detail::Less> items_;  // borrowed pointers
};

#endif  // NUV_RW_BTREE_H
