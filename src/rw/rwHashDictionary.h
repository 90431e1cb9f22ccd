// RWHashDictionary: keys hashed by hash and matched by isEqual, each with a
// value.  A key equal to one already held is refused.  The table grows by
// itself so that lookups stay constant time; buckets() reports its current
// size and resize() makes it at least that large.  Items are the keys;
// clearAndDestroy deletes keys and values.
#ifndef NUV_RW_HASHDICTIONARY_H
#define NUV_RW_HASHDICTIONARY_H

#include <unordered_map>

#include "rwCollection.h"
#include "rwCompare.h"

class RWHashDictionary : public RWCollection {
public:
    explicit RWHashDictionary(size_t buckets = 64);
    ~RWHashDictionary() override;

    RWCollectable* newSpecies() const override;
    RWClassID isA() const override;

    size_t entries() const override { return map_.size(); }
    RWCollectable* insert(RWCollectable* key) override { return insertKeyAndValue(key, nullptr); }
    RWCollectable* find(const RWCollectable* key) const override;
    RWCollectable* remove(const RWCollectable* key) override;
    void apply(RWapplyCollectable fn, void* data) const override;
    void clear() override { map_.clear(); }
    void clearAndDestroy() override;

    RWCollectable* insertKeyAndValue(RWCollectable* key, RWCollectable* value);
    RWCollectable* findValue(const RWCollectable* key) const;
    RWCollectable* findKeyAndValue(const RWCollectable* key, RWCollectable*& value) const;
    RWCollectable* removeKeyAndValue(const RWCollectable* key, RWCollectable*& value);
    void applyToKeyAndValue(RWapplyKeyAndValue fn, void* data);

    size_t buckets() const { return map_.bucket_count(); }
    void resize(size_t buckets) { map_.rehash(buckets); }

    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;

private:
    std::unordered_map<RWCollectable*, RWCollectable*, rw_detail::Hash, rw_detail::Equal> map_;
};

#endif  // NUV_RW_HASHDICTIONARY_H
