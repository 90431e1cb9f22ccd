/*
 * Defines the operations that the persistent base refuses: copy, compareTo, isEqual, hash and both
 * store sizes. Each one reports an internal error through Nuv_bombText and then returns null, 0 or
 * false. The copy constructor and destructor are defaulted here.
 */
#include "nuvRWCollectable.h"

#include "nuvAssert.h"

Nuv_RWCollectable::Nuv_RWCollectable(const Nuv_RWCollectable&) = default;
Nuv_RWCollectable::~Nuv_RWCollectable() = default;

// The line numbers below are those that the refusal reports carry.
RWCollectable* Nuv_RWCollectable::copy() const {
    // Passing false makes the report non-throwing, so control reaches the placeholder return
    // value.
    Nuv_bombText("Unexpected call to Nuv_RWCollectable::copy()", "nuvCollect", 41, false);
    return nullptr;
}

int Nuv_RWCollectable::compareTo(const RWCollectable*) const {
    Nuv_bombText("Unexpected call to Nuv_RWCollectable::compareTo()", "nuvCollect", 48, false);
    return 0;
}

bool Nuv_RWCollectable::isEqual(const RWCollectable*) const {
    Nuv_bombText("Unexpected call to Nuv_RWCollectable::isEqual()", "nuvCollect", 55, false);
    return false;
}

unsigned Nuv_RWCollectable::hash() const {
    Nuv_bombText("Unexpected call to Nuv_RWCollectable::hash()", "nuvCollect", 62, false);
    return 0;
}

RWspace Nuv_RWCollectable::binaryStoreSize() const {
    Nuv_bombText("Nuv_RWCollectable::binaryStoreSize() not implemented.", "nuvCollect", 69, false);
    return 0;
}

RWspace Nuv_RWCollectable::recursiveStoreSize() const {
    Nuv_bombText("Nuv_RWCollectable::recursiveStoreSize() not implemented.", "nuvCollect", 75, false);
    return 0;
}
