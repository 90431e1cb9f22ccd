// Nuv_RWCollectable: the base of every persistent class of nuv.
//
// It adds no data.  Saving and restoring are left to each class; the
// operations that nuv's classes must not be asked for unless they define
// them (copy, comparison, hashing, store sizes) are refused: each reports
// an internal error (without throwing) and answers null or 0.
#ifndef NUV_PERSIST_RWCOLLECTABLE_H
#define NUV_PERSIST_RWCOLLECTABLE_H

#include "nuvClassId.h"
#include "nuvRw.h"

class Nuv_RWCollectable : public RWCollectable {
public:
    Nuv_RWCollectable() = default;
    Nuv_RWCollectable(const Nuv_RWCollectable&);
    ~Nuv_RWCollectable() override;

    RWCollectable* newSpecies() const override = 0;
    void restoreGuts(RWvistream&) override = 0;
    void restoreGuts(RWFile&) override = 0;
    void saveGuts(RWvostream&) const override = 0;
    void saveGuts(RWFile&) const override = 0;

private:
    RWCollectable* copy() const override;
    RWspace binaryStoreSize() const override;
    int compareTo(const RWCollectable*) const override;
    unsigned hash() const override;
    bool isEqual(const RWCollectable*) const override;
    RWspace recursiveStoreSize() const;
};

#endif  // NUV_PERSIST_RWCOLLECTABLE_H
