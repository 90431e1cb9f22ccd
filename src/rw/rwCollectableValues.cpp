// The collectable string and int, and the factory registrations of every
// concrete class of the layer.
#include "rwBTree.h"
#include "rwBTreeDictionary.h"
#include "rwCollectableInt.h"
#include "rwCollectableString.h"
#include "rwDlistCollectables.h"
#include "rwFile.h"
#include "rwHashDictionary.h"
#include "rwOrdered.h"
#include "rwSet.h"
#include "rwSortedVector.h"
#include "rwVStream.h"

RWCollectableString::~RWCollectableString() = default;
RWCollectable* RWCollectableString::newSpecies() const { return new RWCollectableString; }
RWCollectable* RWCollectableString::copy() const { return new RWCollectableString(*this); }
RWClassID RWCollectableString::isA() const { return RW_CLASSID_COLLECTABLESTRING; }
// The size counts four bytes on top of the text's length, so "abc" gives 7.
RWspace RWCollectableString::binaryStoreSize() const { return 4 + length(); }

// Any string orders above null. Against another class, the difference of class identities decides,
// so a string (32779) against a collectable int (32771) gives 8. Between two strings, the
// byte-wise result is reduced to -1, 0 or 1.
int RWCollectableString::compareTo(const RWCollectable* other) const {
    if (!other) return 1;
    if (other->isA() != RW_CLASSID_COLLECTABLESTRING) {
        return static_cast<int>(isA()) - static_cast<int>(other->isA());
    }
    int c = RWCString::compareTo(*static_cast<const RWCollectableString*>(other));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

unsigned RWCollectableString::hash() const { return RWCString::hash(); }

// Null and other classes are never equal; two strings are equal when their texts compare equal.
bool RWCollectableString::isEqual(const RWCollectable* other) const {
    return other && other->isA() == RW_CLASSID_COLLECTABLESTRING && compareTo(other) == 0;
}

// Saving and restoring go straight to the string part, so the collectable adds nothing to the
// string's own stored form.
void RWCollectableString::restoreGuts(RWvistream& is) { restoreFrom(is); }
void RWCollectableString::restoreGuts(RWFile& f) { restoreFrom(f); }
void RWCollectableString::saveGuts(RWvostream& os) const { saveOn(os); }
void RWCollectableString::saveGuts(RWFile& f) const { saveOn(f); }

RWCollectableInt::~RWCollectableInt() = default;
RWCollectable* RWCollectableInt::newSpecies() const { return new RWCollectableInt; }
// copy keeps the value, whereas newSpecies above gives an object holding 0.
RWCollectable* RWCollectableInt::copy() const { return new RWCollectableInt(value_); }
RWClassID RWCollectableInt::isA() const { return RW_CLASSID_COLLECTABLEINT; }
RWspace RWCollectableInt::binaryStoreSize() const { return 4; }

// Values are compared rather than subtracted, because a difference such as INT_MIN minus 1 would
// overflow. Other classes are ordered by class identity, as for strings.
int RWCollectableInt::compareTo(const RWCollectable* other) const {
    if (!other) return 1;
    if (other->isA() != RW_CLASSID_COLLECTABLEINT) {
        return static_cast<int>(isA()) - static_cast<int>(other->isA());
    }
    int o = static_cast<const RWCollectableInt*>(other)->value_;
    return value_ < o ? -1 : (value_ > o ? 1 : 0);
}

// The hash is the value's bits unchanged, so -1 hashes to the largest unsigned value.
unsigned RWCollectableInt::hash() const { return static_cast<unsigned>(value_); }

bool RWCollectableInt::isEqual(const RWCollectable* other) const {
    return other && other->isA() == RW_CLASSID_COLLECTABLEINT && compareTo(other) == 0;
}

void RWCollectableInt::restoreGuts(RWvistream& is) { is >> value_; }
void RWCollectableInt::restoreGuts(RWFile& f) { f.Read(value_); }
void RWCollectableInt::saveGuts(RWvostream& os) const { os << value_; }
void RWCollectableInt::saveGuts(RWFile& f) const { f.Write(value_); }

// ------------------------------------------------------- registrations

namespace {
// One creator per class, matching RWuserCreator: it takes no arguments and returns a new
// default-constructed object.
template <class T>
RWCollectable* make() {
    return new T;
}

// Each element registers its class as static objects are constructed, which lets operator>>
// recreate any of these classes from the identity it reads. The plain RWCollectable is registered
// too, so a stored base object restores as an empty one.
const RWFactoryRegistration regs[] = {
    {make<RWCollectable>, RW_CLASSID_COLLECTABLE, "RWCollectable"},
    {make<RWBTree>, RW_CLASSID_BTREE, "RWBTree"},
    {make<RWBTreeDictionary>, RW_CLASSID_BTREEDICTIONARY, "RWBTreeDictionary"},
    {make<RWCollectableInt>, RW_CLASSID_COLLECTABLEINT, "RWCollectableInt"},
    {make<RWDlistCollectables>, RW_CLASSID_DLISTCOLLECTABLES, "RWDlistCollectables"},
    {make<RWHashDictionary>, RW_CLASSID_HASHDICTIONARY, "RWHashDictionary"},
    {make<RWOrdered>, RW_CLASSID_ORDERED, "RWOrdered"},
    {make<RWSet>, RW_CLASSID_SET, "RWSet"},
    {make<RWSortedVector>, RW_CLASSID_SORTEDVECTOR, "RWSortedVector"},
    {make<RWCollectableString>, RW_CLASSID_COLLECTABLESTRING, "RWCollectableString"},
};
}  // namespace
