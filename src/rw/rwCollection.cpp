/*
 * Provides the shared behaviour of every collection on top of its pure operations: deleting all
 * items, merging, and saving and restoring. The stored form is the count, then each item through
 * the polymorphic operators. Restoring inserts each item as it is read, and rwDestroyRestored
 * frees any item the collection refuses. rwDestroyRestored takes apart a restored tree with a work
 * list, queuing a collection's items or a dictionary's keys and values before deleting each object
 * once.
 */
#include "rwCollection.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "rwBTreeDictionary.h"
#include "rwFile.h"
#include "rwHashDictionary.h"
#include "rwVStream.h"

RWCollection::~RWCollection() = default;

// remove gives null for a missing key, and deleting null does nothing, so a missing key leaves the
// collection as it was.
void RWCollection::removeAndDestroy(const RWCollectable* key) { delete remove(key); }

void RWCollection::clearAndDestroy() {
    // The pointers are gathered and the collection cleared before any delete, so the collection
    // never holds a pointer to a deleted object.
    std::vector<RWCollectable*> items;
    items.reserve(entries());
    apply([](RWCollectable* item,
             void* d) { static_cast<std::vector<RWCollectable*>*>(d)->push_back(item); },
          &items);
    clear();
    // An object held twice is deleted once.  Telling whether any is held
    // twice by sorting a copy of the pointers costs far less than a hash
    // set of them, and the objects are still deleted in the collection's
    // order.
    std::vector<RWCollectable*> sorted(items);
    // Nulls are dropped so that two null items don't look like a shared object.
    sorted.erase(std::remove(sorted.begin(), sorted.end(), nullptr), sorted.end());
    std::sort(sorted.begin(), sorted.end());
    // After sorting, a pointer held twice sits next to itself: {A, B, A} sorts to {A, A, B}.
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) {
        sorted.clear();
        sorted.shrink_to_fit();
        for (RWCollectable* p : items) delete p;
        return;
    }
    // Only the first occurrence of each pointer is deleted, and the deletes still follow the
    // collection's order.
    std::unordered_set<RWCollectable*> seen;
    for (RWCollectable* p : items) {
        if (p && seen.insert(p).second) delete p;
    }
}

RWCollection& RWCollection::operator+=(const RWCollection& other) {
    // Adding a collection to itself would insert into the very collection that apply is walking,
    // so it returns at once.
    if (&other == this) return *this;
    // The same pointers end up in both collections, and items that insert refuses are simply left
    // out.
    other.apply([](RWCollectable* item, void* d) { static_cast<RWCollection*>(d)->insert(item); },
                this);
    return *this;
}

void RWCollection::saveGuts(RWvostream& os) const {
    os << static_cast<unsigned int>(entries());
    apply([](RWCollectable* item, void* d) { *static_cast<RWvostream*>(d) << item; }, &os);
}

void RWCollection::saveGuts(RWFile& f) const {
    f.Write(static_cast<unsigned int>(entries()));
    apply([](RWCollectable* item, void* d) { *static_cast<RWFile*>(d) << item; }, &f);
}

void RWCollection::restoreGuts(RWvistream& is) {
    unsigned int n = 0;
    is >> n;
    // Nothing is inserted when the count can't be read or is larger than the input can hold.
    if (!is.good() || !is.checkCount(n)) return;
    for (unsigned int i = 0; i < n; ++i) {
        RWCollectable* item = nullptr;
        is >> item;
        // Restoring stops at the first failure; items already inserted stay in the collection.
        if (!is.good()) {
            delete item;
            return;
        }
        // A refused item belongs to no one, so it is freed here along with everything restored
        // into it.
        if (!insert(item)) rwDestroyRestored(item);
    }
}

void RWCollection::restoreGuts(RWFile& f) {
    unsigned int n = 0;
    if (!f.Read(n) || !f.checkCount(n)) return;
    for (unsigned int i = 0; i < n; ++i) {
        RWCollectable* item = nullptr;
        f >> item;
        if (!f.good()) {
            delete item;
            return;
        }
        if (!insert(item)) rwDestroyRestored(item);
    }
}

void rwDestroyRestored(RWCollectable* obj) {
    // A work list rather than recursion: the tree may be as deep as the
    // restore allowed.
    std::vector<RWCollectable*> work;
    std::unordered_set<RWCollectable*> seen;
    auto push = [](RWCollectable* item, void* d) {
        static_cast<std::vector<RWCollectable*>*>(d)->push_back(item);
    };
    auto pushPair = [](RWCollectable* key, RWCollectable*& value, void* d) {
        static_cast<std::vector<RWCollectable*>*>(d)->push_back(key);
        static_cast<std::vector<RWCollectable*>*>(d)->push_back(value);
    };
    work.push_back(obj);
    while (!work.empty()) {
        RWCollectable* p = work.back();
        work.pop_back();
        // The seen set skips null and any pointer already deleted, which guards against the same
        // object appearing twice in the tree.
        if (!p || !seen.insert(p).second) continue;
        // For the two dictionaries, both the key and the value of every pair are queued.
        if (auto* d = dynamic_cast<RWHashDictionary*>(p)) {
            d->applyToKeyAndValue(pushPair, &work);
            // The container forgets its children before it is deleted, so the children are deleted
            // only through the work list.
            d->clear();
        } else if (auto* b = dynamic_cast<RWBTreeDictionary*>(p)) {
            b->applyToKeyAndValue(pushPair, &work);
            b->clear();
        } else if (auto* c = dynamic_cast<RWCollection*>(p)) {
            c->apply(push, &work);
            c->clear();
        }
        delete p;
    }
}
