#include "nuvNamedDbEntry.h"

#include <cstring>

#include "nuvAssert.h"
#include "nuvHash.h"

NUV_DEFINE_COLLECTABLE(Nuv_NamedDbEntry, NUV_CLASSID_NAMEDDBENTRY)

Nuv_NamedDbEntry::Nuv_NamedDbEntry() = default;

Nuv_NamedDbEntry::Nuv_NamedDbEntry(const RWCString& name, RWCollectable* object)
    : Nuv_DbEntry(object), name_(name) {}

Nuv_NamedDbEntry::~Nuv_NamedDbEntry() = default;

int Nuv_NamedDbEntry::compareTo(const RWCollectable* other) const {
    const char* text = nullptr;
    if (other) {
        RWClassID id = other->isA();
        if (id == NUV_CLASSID_NAMEDDBENTRY || id == NUV_CLASSID_TEMPLENTRY) {
            text = static_cast<const Nuv_NamedDbEntry*>(other)->name_.data();
        } else if (id == RW_CLASSID_COLLECTABLESTRING) {
            text = static_cast<const RWCollectableString*>(other)->data();
        }
    }
    if (!text) {
        Nuv_bombText("Unknown type.", "nuvDbEntry", 467, false);
        return -1;
    }
    // strcmp orders bytes as unsigned char and stops at the first NUL.
    int c = std::strcmp(name_.data(), text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

unsigned Nuv_NamedDbEntry::hash() const { return Nuv_Hash::hash(name_.data()); }

bool Nuv_NamedDbEntry::isEqual(const RWCollectable* other) const { return compareTo(other) == 0; }

void Nuv_NamedDbEntry::restoreGuts(RWvistream& is) {
    Nuv_DbEntry::restoreGuts(is);
    name_.restoreFrom(is);
}

void Nuv_NamedDbEntry::restoreGuts(RWFile& f) {
    Nuv_DbEntry::restoreGuts(f);
    name_.restoreFrom(f);
}

void Nuv_NamedDbEntry::saveGuts(RWvostream& os) const {
    Nuv_DbEntry::saveGuts(os);
    name_.saveOn(os);
}

void Nuv_NamedDbEntry::saveGuts(RWFile& f) const {
    Nuv_DbEntry::saveGuts(f);
    name_.saveOn(f);
}
