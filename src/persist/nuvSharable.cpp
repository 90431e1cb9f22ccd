/*
 * Gives shareable definitions an ordering, hash and equality by class identity alone, for
 * subclasses to refine, and stores nothing beyond what RWCollectable stores.
 */
#include "nuvSharable.h"

Nuv_Sharable::Nuv_Sharable() = default;
// A copy starts with no references, because the count belongs to the object that declarations use.
Nuv_Sharable::Nuv_Sharable(const Nuv_Sharable& other) : Nuv_RWCollectable(other), refCount_(0) {}
Nuv_Sharable::~Nuv_Sharable() = default;

int Nuv_Sharable::compareTo(const RWCollectable* other) const {
    // For example, identities 2 and 60 give -58.
    return static_cast<int>(static_cast<unsigned short>(isA())) -
           static_cast<int>(static_cast<unsigned short>(other->isA()));
}

unsigned Nuv_Sharable::hash() const { return isA(); }

bool Nuv_Sharable::isEqual(const RWCollectable* other) const { return compareTo(other) == 0; }

void Nuv_Sharable::restoreGuts(RWvistream& is) { RWCollectable::restoreGuts(is); }
void Nuv_Sharable::restoreGuts(RWFile& f) { RWCollectable::restoreGuts(f); }
void Nuv_Sharable::saveGuts(RWvostream& os) const { RWCollectable::saveGuts(os); }
void Nuv_Sharable::saveGuts(RWFile& f) const { RWCollectable::saveGuts(f); }
