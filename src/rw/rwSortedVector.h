// RWSortedVector: an RWOrdered kept in ascending compareTo order.  Items
// that compare equal keep their insertion order.  Lookups use binary search
// with compareTo (an item is found when its compareTo with the key is 0,
// the stored item being the receiver).  Null items are refused.
#ifndef NUV_RW_SORTEDVECTOR_H
#define NUV_RW_SORTEDVECTOR_H

#include "rwOrdered.h"

class RWSortedVector : public RWOrdered {
public:
    explicit RWSortedVector(size_t capacity = 16);
    ~RWSortedVector() override;

    RWCollectable* newSpecies() const override;
    RWClassID isA() const override;

    // Inserts at the place that keeps the order (after equal items).
    RWCollectable* insert(RWCollectable* item) override;
    RWCollectable* find(const RWCollectable* key) const override;
    size_t index(const RWCollectable* key) const override;
    RWCollectable* remove(const RWCollectable* key) override;

protected:
    // First position whose item does not compare below `key`.
    size_t lowerBound(const RWCollectable* key) const;
    // First position whose item compares above `key`.
    size_t upperBound(const RWCollectable* key) const;
};

#endif  // NUV_RW_SORTEDVECTOR_H
