// RWCollectableString: an RWCString that is also a collectable object
// (class identity 32779).  Ordered byte-wise, hashed and matched by its
// text; stored as the string's stored form.
#ifndef NUV_RW_COLLECTABLESTRING_H
#define NUV_RW_COLLECTABLESTRING_H

#include "rwCString.h"
#include "rwCollectable.h"

class RWCollectableString : public RWCollectable, public RWCString {
public:
    RWCollectableString() = default;
    RWCollectableString(const char* text) : RWCString(text) {}  // NOLINT
    RWCollectableString(const char* p, size_t n) : RWCString(p, n) {}
    RWCollectableString(const RWCString& s) : RWCString(s) {}  // NOLINT
    ~RWCollectableString() override;

    RWCollectable* newSpecies() const override;
    RWCollectable* copy() const override;
    RWClassID isA() const override;
    RWspace binaryStoreSize() const override;
    // Against another collectable string: byte-wise; against any other
    // class: by class identity.
    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;
    bool isEqual(const RWCollectable* other) const override;
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;
};

#endif  // NUV_RW_COLLECTABLESTRING_H
