// RWBTreeDictionary: keys ordered by compareTo, each with a value.  A key
// equal to one already held is refused.  The collection's items are its
// keys (apply, find, remove work on keys); clearAndDestroy deletes keys and
// values.
#ifndef NUV_RW_BTREEDICTIONARY_H
#define NUV_RW_BTREEDICTIONARY_H

#include <map>

#include "rwCollection.h"
#include "rwCompare.h"

class RWBTreeDictionary : public RWCollection {
public:
    RWBTreeDictionary();
    ~RWBTreeDictionary() override;

    RWCollectable* newSpecies() const override;
    RWClassID isA() const override;

    size_t entries() const override { return map_.size(); }
    // Inserts `key` with a null value.
    RWCollectable* insert(RWCollectable* key) override { return insertKeyAndValue(key, nullptr); }
    RWCollectable* find(const RWCollectable* key) const override;
    RWCollectable* remove(const RWCollectable* key) override;
    void apply(RWapplyCollectable fn, void* data) const override;
    void clear() override { map_.clear(); }
    void clearAndDestroy() override;

    // Returns `key`, or null when an equal key is already held.
    RWCollectable* insertKeyAndValue(RWCollectable* key, RWCollectable* value);
    // The value of the key equal to `key`, or null.
    RWCollectable* findValue(const RWCollectable* key) const;
    // As findValue, also handing back the stored key.
    RWCollectable* findKeyAndValue(const RWCollectable* key, RWCollectable*& value) const;
    // Removes the key equal to `key`; hands back its value; returns the key.
    RWCollectable* removeKeyAndValue(const RWCollectable* key, RWCollectable*& value);
    void applyToKeyAndValue(RWapplyKeyAndValue fn, void* data);

    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;

private:
    std::map<RWCollectable*, RWCollectable*, rw_detail::Less> map_;  // borrowed
};

#endif  // NUV_RW_BTREEDICTIONARY_H
