/*
 * Keeps entries in a Nuv_RWOrdered so each one is reached by its position. prepare creates the
 * collection on first need, append returns the new entry's position, and at checks the bounds
 * before reading.
 */
#include "nuvOrderedDbIndex.h"

#include <string>

#include "nuvRWOrdered.h"

Nuv_OrderedDbIndex::Nuv_OrderedDbIndex() : Nuv_DbIndex(NUV_CLASSID_RWORDERED, false) {}
Nuv_OrderedDbIndex::~Nuv_OrderedDbIndex() = default;

void Nuv_OrderedDbIndex::prepare() const {
    if (!collection()) replaceCollection(new Nuv_RWOrdered(0));
}

void Nuv_OrderedDbIndex::prepare(unsigned capacity) const {
    if (!collection()) replaceCollection(new Nuv_RWOrdered(capacity));
}

void Nuv_OrderedDbIndex::setCollection(RWCollection* c) {
    // dynamic_cast accepts any RWOrdered subclass, Nuv_RWOrdered included; null is passed to the
    // base unchecked.
    if (c && !dynamic_cast<RWOrdered*>(c)) {
        throw RWxmsg("An ordered index keeps an ordered collection, not one of class " +
                     std::to_string(c->isA()));
    }
    Nuv_DbIndex::setCollection(c);
}

unsigned Nuv_OrderedDbIndex::append(Nuv_DbEntry* entry) {
    prepare();
    RWOrdered* ordered = static_cast<RWOrdered*>(collection());
    ordered->append(entry);
    // Appending to an index of 3 entries makes entries() 4, so the returned position is 3.
    return static_cast<unsigned>(ordered->entries() - 1);
}

Nuv_DbEntry* Nuv_OrderedDbIndex::at(unsigned i) const {
    size_t n = entries();
    if (i >= n) {
        throw RWxmsg("Index " + std::to_string(i) + " out of range: the index holds " +
                     std::to_string(n) + " entries");
    }
    return static_cast<Nuv_DbEntry*>(static_cast<RWOrdered*>(collection())->at(i));
}
