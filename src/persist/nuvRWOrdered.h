// Nuv_RWOrdered: the ordered collection that nuv stores (class identity 60).
//
// Stored form: the number of items (unsigned int), then the collection's
// own stored form.  Restoring reads the count, checks it against the input,
// sizes the array for that many items and then reads them.
#ifndef NUV_PERSIST_RWORDERED_H
#define NUV_PERSIST_RWORDERED_H

#include "nuvClassId.h"
#include "nuvRw.h"

class Nuv_RWOrdered : public RWOrdered {
    NUV_DECLARE_COLLECTABLE(Nuv_RWOrdered)
public:
    explicit Nuv_RWOrdered(size_t capacity = 0);
    ~Nuv_RWOrdered() override;

    // Equal only to another Nuv_RWOrdered with element-wise equal items.
    bool isEqual(const RWCollectable* other) const override;
    // Forgets the items without deleting them.
    void clear() override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
};

#endif  // NUV_PERSIST_RWORDERED_H
