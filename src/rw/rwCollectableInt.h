// RWCollectableInt: an int that is a collectable object.  Ordered and
// matched by value; stored as the int.
#ifndef NUV_RW_COLLECTABLEINT_H
#define NUV_RW_COLLECTABLEINT_H

#include "rwCollectable.h"

class RWCollectableInt : public RWCollectable {
public:
    explicit RWCollectableInt(int value = 0) : value_(value) {}
    ~RWCollectableInt() override;

    int value() const { return value_; }
    void value(int v) { value_ = v; }

    RWCollectable* newSpecies() const override;
    RWCollectable* copy() const override;
    RWClassID isA() const override;
    RWspace binaryStoreSize() const override;
    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;
    bool isEqual(const RWCollectable* other) const override;
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

private:
    int value_;
};

#endif  // NUV_RW_COLLECTABLEINT_H
