/*
 * Holds borrowed collectable pointers in an unordered_set whose hashing and equality come from
 * rw_detail, so lookups match items by value rather than by address.
 */
#include "rwSet.h"

// A zero bucket count becomes one.
RWSet::RWSet(size_t buckets) : items_(buckets ? buckets : 1) {}
RWSet::~RWSet() = default;

RWCollectable* RWSet::newSpecies() const { return new RWSet; }
RWClassID RWSet::isA() const { return RW_CLASSID_SET; }

RWCollectable* RWSet::insert(RWCollectable* item) {
    if (!item) return nullptr;
    return items_.insert(item).second ? item : nullptr;
}

RWCollectable* RWSet::find(const RWCollectable* key) const {
    if (!key) return nullptr;
    // The cast only matches the set's key type; find does not change the item.
    auto it = items_.find(const_cast<RWCollectable*>(key));
    return it == items_.end() ? nullptr : *it;
}

RWCollectable* RWSet::remove(const RWCollectable* key) {
    if (!key) return nullptr;
    auto it = items_.find(const_cast<RWCollectable*>(key));
    if (it == items_.end()) return nullptr;
    // Returns the stored item, which can be a different object from key.
    RWCollectable* p = *it;
    items_.erase(it);
    return p;
}

void RWSet::apply(RWapplyCollectable fn, void* data) const {
    // Visits items in hash order.
    for (RWCollectable* p : items_) fn(p, data);
}
