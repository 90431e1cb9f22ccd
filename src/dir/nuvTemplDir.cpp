// Nuv_TemplDir: see nuvTemplDir.h.
#include "nuvTemplDir.h"

#include "nuvTemplDb.h"

Nuv_TemplDir::Nuv_TemplDir() {}

Nuv_TemplDir::~Nuv_TemplDir() { databases_.clearAndDestroy(); }

void Nuv_TemplDir::addDb(Nuv_TemplDb* db) {
    databases_.append(db);
    db->setTemplDir(this);
}

// Databases compare by identity, but the walk compares pointers directly so
// that the answer does not rest on that.
bool Nuv_TemplDir::containsDb(const Nuv_TemplDb* db) const {
    for (size_t i = 0, n = databases_.entries(); i < n; ++i) {
        if (databases_.at(i) == db) return true;
    }
    return false;
}
