/*
 * Keeps the items_ inherited from RWOrdered sorted, comparing by calling compareTo on the stored
 * item with the key. Two binary searches do the work: insert goes after all equal items, and
 * index, find and remove go to the first equal one.
 */
#include "rwSortedVector.h"

#include "rwDefs.h"

RWSortedVector::RWSortedVector(size_t capacity) : RWOrdered(capacity) {}
RWSortedVector::~RWSortedVector() = default;

RWCollectable* RWSortedVector::newSpecies() const { return new RWSortedVector; }
RWClassID RWSortedVector::isA() const { return RW_CLASSID_SORTEDVECTOR; }

size_t RWSortedVector::lowerBound(const RWCollectable* key) const {
    size_t lo = 0, hi = items_.size();
    while (lo < hi) {
        // Written this way so lo + hi cannot overflow.
        size_t mid = lo + (hi - lo) / 2;
        if (items_[mid]->compareTo(key) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // E.g. items keyed 1, 2, 2, 3 with key 2: lowerBound gives 1 and upperBound gives 3.
    return lo;
}

size_t RWSortedVector::upperBound(const RWCollectable* key) const {
    size_t lo = 0, hi = items_.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (items_[mid]->compareTo(key) <= 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

RWCollectable* RWSortedVector::insert(RWCollectable* item) {
    if (!item) return nullptr;
    // Placing after existing equal items keeps equal items in insertion order.
    size_t at = upperBound(item);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), item);
    return item;
}

size_t RWSortedVector::index(const RWCollectable* key) const {
    if (!key) return RW_NPOS;
    size_t i = lowerBound(key);
    // lowerBound only rules out smaller items, so equality is checked here; a match is the first
    // of its run.
    if (i < items_.size() && items_[i]->compareTo(key) == 0) return i;
    return RW_NPOS;
}

RWCollectable* RWSortedVector::find(const RWCollectable* key) const {
    size_t i = index(key);
    return i == RW_NPOS ? nullptr : items_[i];
}

RWCollectable* RWSortedVector::remove(const RWCollectable* key) {
    size_t i = index(key);
    return i == RW_NPOS ? nullptr : removeAt(i);
}
