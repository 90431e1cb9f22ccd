// Nuv_RWOrdered and Nuv_RWSortedVector share their stored form; it is
// written once here.
#include "nuvRWOrdered.h"

#include "nuvRWSortedVector.h"

// Each expansion defines the identity methods and a static registration object, so both classes
// are in the factory under their class names once the library loads.
NUV_DEFINE_COLLECTABLE(Nuv_RWOrdered, NUV_CLASSID_RWORDERED)
NUV_DEFINE_COLLECTABLE(Nuv_RWSortedVector, NUV_CLASSID_RWSORTEDVECTOR)

namespace {
// A null pointer or a different isA() gives false. A Nuv_RWOrdered therefore never equals a
// Nuv_RWSortedVector holding the same items.
bool sameClassEqual(const RWOrdered& self, const RWCollectable* other) {
    if (!other || other->isA() != self.isA()) return false;
    return self == static_cast<const RWOrdered&>(*other);
}

template <class C>
void saveCounted(const C& c, RWvostream& os) {
    // The stored form is the item count as an unsigned int, followed by RWCollection's item data.
    // restoreCounted reads them back in that order.
    os << static_cast<unsigned int>(c.entries());
    c.RWCollection::saveGuts(os);
}

template <class C>
void saveCounted(const C& c, RWFile& f) {
    f.Write(static_cast<unsigned int>(c.entries()));
    c.RWCollection::saveGuts(f);
}

// The array is sized before the items are read; the count is first checked
// against the input so that a corrupt count cannot size it.
template <class C>
void restoreCounted(C& c, RWvistream& is) {
    unsigned int n = 0;
    is >> n;
    // If the count cannot be read or is rejected, this returns before resizing and reads no items,
    // so the collection keeps its previous contents.
    if (!is.good() || !is.checkCount(n)) return;
    c.resize(n);
    c.RWCollection::restoreGuts(is);
}

template <class C>
void restoreCounted(C& c, RWFile& f) {
    unsigned int n = 0;
    // A failed Read, a set error flag or a rejected count ends the restore, with no resize and no
    // items read.
    if (!f.Read(n) || f.Error() || !f.checkCount(n)) return;
    c.resize(n);
    c.RWCollection::restoreGuts(f);
}
}  // namespace

Nuv_RWOrdered::Nuv_RWOrdered(size_t capacity) : RWOrdered(capacity) {}
Nuv_RWOrdered::~Nuv_RWOrdered() = default;
bool Nuv_RWOrdered::isEqual(const RWCollectable* other) const { return sameClassEqual(*this, other); }
void Nuv_RWOrdered::clear() { items_.clear(); }
void Nuv_RWOrdered::saveGuts(RWvostream& os) const { saveCounted(*this, os); }
void Nuv_RWOrdered::saveGuts(RWFile& f) const { saveCounted(*this, f); }
void Nuv_RWOrdered::restoreGuts(RWvistream& is) { restoreCounted(*this, is); }
void Nuv_RWOrdered::restoreGuts(RWFile& f) { restoreCounted(*this, f); }

Nuv_RWSortedVector::Nuv_RWSortedVector(size_t capacity) : RWSortedVector(capacity) {}
Nuv_RWSortedVector::~Nuv_RWSortedVector() = default;

RWCollectable* Nuv_RWSortedVector::insert(RWCollectable* item) {
    // A null item is neither inserted nor looked up, and null is returned.
    if (!item) return nullptr;
    // The fast path appends when the vector is empty or the last item compares below the new one,
    // so inserting 1, 2, 3 in order costs no search. An item that compares equal to or below the
    // last goes through RWSortedVector::insert.
    if (items_.empty() || items_.back()->compareTo(item) < 0) {
        items_.push_back(item);
        return item;
    }
    return RWSortedVector::insert(item);
}

bool Nuv_RWSortedVector::isEqual(const RWCollectable* other) const {
    return sameClassEqual(*this, other);
}
void Nuv_RWSortedVector::clear() { items_.clear(); }
void Nuv_RWSortedVector::saveGuts(RWvostream& os) const { saveCounted(*this, os); }
void Nuv_RWSortedVector::saveGuts(RWFile& f) const { saveCounted(*this, f); }
void Nuv_RWSortedVector::restoreGuts(RWvistream& is) { restoreCounted(*this, is); }
void Nuv_RWSortedVector::restoreGuts(RWFile& f) { restoreCounted(*this, f); }
