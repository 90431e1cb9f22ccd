/*
 * Keeps borrowed pointers in a std::list and matches items by pointer identity first, then
 * isEqual, so a null item can be found and removed. The iterator holds the list, a list iterator
 * and a position state: before the first item, at an item, or past the end. operator() moves
 * between these states, and remove steps back one item so that the next call continues after the
 * removed one.
 */
#include "rwDlistCollectables.h"

#include "rwDefs.h"

RWDlistCollectables::RWDlistCollectables() = default;
RWDlistCollectables::~RWDlistCollectables() = default;

RWCollectable* RWDlistCollectables::newSpecies() const { return new RWDlistCollectables; }
RWClassID RWDlistCollectables::isA() const { return RW_CLASSID_DLISTCOLLECTABLES; }

// Identity is tested first, so a null key matches a null item, and isEqual is only called when
// both pointers are non-null.
static bool same(const RWCollectable* a, const RWCollectable* b) {
    return a == b || (a && b && a->isEqual(b));
}

RWCollectable* RWDlistCollectables::find(const RWCollectable* key) const {
    for (RWCollectable* p : items_) {
        if (same(p, key)) return p;
    }
    return nullptr;
}

// Only the first match is removed; erasing from a std::list leaves the other positions valid.
RWCollectable* RWDlistCollectables::remove(const RWCollectable* key) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (same(*it, key)) {
            RWCollectable* p = *it;
            items_.erase(it);
            return p;
        }
    }
    return nullptr;
}

void RWDlistCollectables::apply(RWapplyCollectable fn, void* data) const {
    for (RWCollectable* p : items_) fn(p, data);
}

// The item is returned as given, so a null item is appended but reads as null to a caller checking
// the result.
RWCollectable* RWDlistCollectables::append(RWCollectable* item) {
    items_.push_back(item);
    return item;
}

RWCollectable* RWDlistCollectables::prepend(RWCollectable* item) {
    items_.push_front(item);
    return item;
}

RWCollectable* RWDlistCollectables::get() {
    if (items_.empty()) return nullptr;
    RWCollectable* p = items_.front();
    items_.pop_front();
    return p;
}

// The index is checked before counting down, so i = 2 gives the third item. An index past the end
// gives null, just as a stored null would.
RWCollectable* RWDlistCollectables::at(size_t i) const {
    for (RWCollectable* p : items_) {
        if (i-- == 0) return p;
    }
    return nullptr;
}

// it_ holds end only as a placeholder; it is never read while the iterator stands before the first
// item.
RWDlistCollectablesIterator::RWDlistCollectablesIterator(RWDlistCollectables& list)
    : list_(&list), it_(list.items_.end()) {}

RWDlistCollectablesIterator::~RWDlistCollectablesIterator() = default;

RWCollectable* RWDlistCollectablesIterator::operator()() {
    switch (where_) {
        case BEFORE:
            it_ = list_->items_.begin();
            break;
        case AT:
            ++it_;
            break;
        case AFTER:
            return nullptr;
    }
    // On an empty list, begin equals end, so the first call goes straight past the end.
    if (it_ == list_->items_.end()) {
        where_ = AFTER;
        return nullptr;
    }
    where_ = AT;
    return *it_;
}

RWCollectable* RWDlistCollectablesIterator::key() const { return where_ == AT ? *it_ : nullptr; }

void RWDlistCollectablesIterator::reset() {
    where_ = BEFORE;
    it_ = list_->items_.end();
}

RWCollectable* RWDlistCollectablesIterator::findNext(const RWCollectable* target) {
    for (;;) {
        RWCollectable* p = (*this)();
        // The position is tested rather than the pointer, since a stored null is a valid item.
        if (where_ != AT) return nullptr;
        if (same(p, target)) return p;
    }
}

RWCollectable* RWDlistCollectablesIterator::remove() {
    if (where_ != AT) return nullptr;
    RWCollectable* p = *it_;
    auto next = list_->items_.erase(it_);
    // Removing the first item leaves no item before it, so the iterator returns to before the
    // first item. For A, B, C: removing B leaves the iterator on A and the next call gives C;
    // removing A makes the next call give B.
    if (next == list_->items_.begin()) {
        reset();
    } else {
        it_ = std::prev(next);
        // Stand on the previous item so that operator() moves to `next`.
    }
    return p;
}
