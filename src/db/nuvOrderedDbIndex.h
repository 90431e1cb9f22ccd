// Nuv_OrderedDbIndex: an index of entries kept in insertion order in a
// Nuv_RWOrdered, so that an entry's position is a stable number; the index
// of a shared table, where the position is the definition's index.
//
// Stored collection: a Nuv_RWOrdered of entries (a null element is
// accepted and stays an empty slot).
#ifndef NUV_DB_ORDEREDDBINDEX_H
#define NUV_DB_ORDEREDDBINDEX_H

#include "nuvDbIndex.h"

class Nuv_OrderedDbIndex : public Nuv_DbIndex {
  public:
    Nuv_OrderedDbIndex();
    ~Nuv_OrderedDbIndex() override;

    // A Nuv_RWOrdered of capacity 0 when there is no collection.
    void prepare() const override;
    // A Nuv_RWOrdered of `capacity` when there is no collection.
    void prepare(unsigned capacity) const override;

    // Accepts an RWOrdered (the index takes ownership); any other
    // collection throws RWxmsg and is not taken.
    void setCollection(RWCollection* c) override;

    // prepare(), then appends `entry` (now owned by the index); returns its
    // position, the number of entries minus one.
    unsigned append(Nuv_DbEntry* entry);
    // The entry at position `i`; null for an empty slot.  A position at or
    // beyond the number of entries throws RWxmsg.
    Nuv_DbEntry* at(unsigned i) const;
};

#endif  // NUV_DB_ORDEREDDBINDEX_H
