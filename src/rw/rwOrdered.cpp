/*
 * Implements a collection of collectable pointers held in a vector in insertion order. Lookups
 * scan linearly through index, which matches a slot when the pointer is identical or when both are
 * non-null and isEqual holds. find and remove build on index. Checked access goes through
 * checkIndex to indexError, which throws RWxmsg.
 */
#include "rwOrdered.h"

#include <string>

#include "rwDefs.h"
#include "rwXmsg.h"

RWOrdered::RWOrdered(size_t capacity) { items_.reserve(capacity); }
RWOrdered::~RWOrdered() = default;

RWCollectable* RWOrdered::newSpecies() const { return new RWOrdered; }
RWClassID RWOrdered::isA() const { return RW_CLASSID_ORDERED; }

bool RWOrdered::isEqual(const RWCollectable* other) const {
    if (!other || other->isA() != isA()) return false;
    // The isA match means other is an RWOrdered, which the static_cast relies on.
    return *this == static_cast<const RWOrdered&>(*other);
}

bool RWOrdered::operator==(const RWOrdered& other) const {
    if (items_.size() != other.items_.size()) return false;
    for (size_t i = 0; i < items_.size(); ++i) {
        const RWCollectable* a = items_[i];
        const RWCollectable* b = other.items_[i];
        // Identical pointers, two nulls included, match without a call; a null against a non-null
        // fails.
        if (a == b) continue;
        if (!a || !b || !a->isEqual(b)) return false;
    }
    return true;
}

RWCollectable* RWOrdered::insert(RWCollectable* item) {
    items_.push_back(item);
    return item;
}

RWCollectable* RWOrdered::insertAt(size_t i, RWCollectable* item) {
    // i == entries() is accepted and appends; e.g. three items accept 0..3.
    if (i > items_.size()) return nullptr;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), item);
    return item;
}

size_t RWOrdered::index(const RWCollectable* key) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        const RWCollectable* p = items_[i];
        if (p == key || (p && key && p->isEqual(key))) return i;
    }
    return RW_NPOS;
}

RWCollectable* RWOrdered::find(const RWCollectable* key) const {
    size_t i = index(key);
    return i == RW_NPOS ? nullptr : items_[i];
}

RWCollectable* RWOrdered::remove(const RWCollectable* key) {
    size_t i = index(key);
    // Only the first equal item is removed.
    return i == RW_NPOS ? nullptr : removeAt(i);
}

RWCollectable* RWOrdered::removeAt(size_t i) {
    if (i >= items_.size()) return nullptr;
    RWCollectable* p = items_[i];
    // Later items shift one place left, so each of their indices drops by one.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    return p;
}

void RWOrdered::apply(RWapplyCollectable fn, void* data) const {
    for (RWCollectable* p : items_) fn(p, data);
}

void RWOrdered::resize(size_t n) {
    // Capacity only grows; a smaller n leaves storage and items untouched.
    if (n > items_.capacity()) items_.reserve(n);
}

void RWOrdered::indexError(size_t i) const {
    // The message names the bad index and the current count.
    throw RWxmsg("Index " + std::to_string(i) + " out of range: the collection holds " +
                 std::to_string(items_.size()) + " items");
}
