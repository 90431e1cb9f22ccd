// Nuv_RWSortedVector: the sorted collection that nuv stores (class identity
// 59).  Its insertion appends without searching when items arrive in
// order, so building it from a sorted source costs no comparisons beyond
// one per item.  Stored form as Nuv_RWOrdered.
#ifndef NUV_PERSIST_RWSORTEDVECTOR_H
#define NUV_PERSIST_RWSORTEDVECTOR_H

#include "nuvClassId.h"
#include "nuvRw.h"

class Nuv_RWSortedVector : public RWSortedVector {
    NUV_DECLARE_COLLECTABLE(Nuv_RWSortedVector)
public:
    explicit Nuv_RWSortedVector(size_t capacity = 0);
    ~Nuv_RWSortedVector() override;

    // Appends when the vector is empty or its last item compares below
    // `item`; otherwise places it by the sorted insertion.
    RWCollectable* insert(RWCollectable* item) override;
    bool isEqual(const RWCollectable* other) const override;
    void clear() override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
};

#endif  // NUV_PERSIST_RWSORTEDVECTOR_H
