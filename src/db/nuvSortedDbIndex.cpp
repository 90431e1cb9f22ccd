/*
 * Moves Nuv_SortedDbIndex between an RWBTree and a Nuv_RWSortedVector on demand. Each conversion
 * walks the old collection with apply, which feeds every entry to appendToTree or appendToVector,
 * then deletes the old container. setCollection admits only these two classes.
 */
#include "nuvSortedDbIndex.h"

#include <string>

#include "nuvRWSortedVector.h"

namespace {
// Both conversions walk the old representation in ascending order and put
// each entry last in the new one: no search.
void appendToTree(RWCollectable* item, void* tree) { static_cast<RWBTree*>(tree)->append(item); }
void appendToVector(RWCollectable* item, void* vector) {
    static_cast<Nuv_RWSortedVector*>(vector)->insert(item);
}
}  // namespace

Nuv_SortedDbIndex::Nuv_SortedDbIndex() : Nuv_DbIndex(NUV_CLASSID_RWSORTEDVECTOR, true) {}
Nuv_SortedDbIndex::~Nuv_SortedDbIndex() = default;

bool Nuv_SortedDbIndex::isBTree() const {
    return collection() && collection()->isA() == RW_CLASSID_BTREE;
}

bool Nuv_SortedDbIndex::isSortedVector() const {
    return collection() && collection()->isA() == NUV_CLASSID_RWSORTEDVECTOR;
}

void Nuv_SortedDbIndex::prepare() const {
    RWCollection* old = collection();
    // A tree already in place needs no work; any other state, a missing collection included, gets
    // a new tree.
    if (isBTree()) return;
    RWBTree* tree = new RWBTree;
    if (old) {
        old->apply(&appendToTree, tree);
        delete old;  // the entries now belong to the tree
    }
    replaceCollection(tree);
}

void Nuv_SortedDbIndex::prepare(unsigned capacity) const {
    RWCollection* old = collection();
    if (isSortedVector()) return;
    // The argument matters only when there is no collection; a tree of 500 entries becomes a
    // vector of capacity 500 whatever `capacity` is.
    Nuv_RWSortedVector* vector = new Nuv_RWSortedVector(old ? old->entries() : capacity);
    if (old) {
        old->apply(&appendToVector, vector);
        // Only the container is deleted; its entries now belong to the vector.
        delete old;
    }
    replaceCollection(vector);
}

void Nuv_SortedDbIndex::setCollection(RWCollection* c) {
    // Classes are compared exactly, so a subclass of either class is refused, unlike the ordered
    // index's dynamic_cast check.
    if (c && c->isA() != RW_CLASSID_BTREE && c->isA() != NUV_CLASSID_RWSORTEDVECTOR) {
        throw RWxmsg(
            "A sorted index keeps a B-tree or a sorted vector, not a collection of class " +
            std::to_string(c->isA()));
    }
    Nuv_DbIndex::setCollection(c);
}
