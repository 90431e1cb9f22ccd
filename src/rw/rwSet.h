// RWSet: a hash set of collectable pointers, hashed by hash and matched by
// isEqual.  An item equal to one already held is refused (insert returns
// null).  Grows by itself like RWHashDictionary.
#ifndef NUV_RW_SET_H
#define NUV_RW_SET_H

#include <unordered_set>

#include "rwCollection.h"
#include "rwCompare.h"

class RWSet : public RWCollection {
public:
    explicit RWSet(size_t buckets = 64);
    ~RWSet() override;

    RWCollectable* newSpecies() const override;
    RWClassID isA() const override;

    size_t entries() const override { return items_.size(); }
    RWCollectable* insert(RWCollectable* item) override;
    RWCollectable* find(const RWCollectable* key) const override;
    RWCollectable* remove(const RWCollectable* key) override;
    void apply(RWapplyCollectable fn, void* data) const override;
    void clear() override { items_.clear(); }

    size_t buckets() const { return items_.bucket_count(); }
    void resize(size_t buckets) { items_.rehash(buckets); }

private:
    std::unordered_set<RWCollectable*, rw_detail::Hash, rw_detail::Equal> items_;  // borrowed
};

#endif  // NUV_RW_SET_H
