#include "nuvSharedTable.h"

#include <new>
#include <sstream>
#include <string>

#include "nuvAssert.h"
#include "rwCast.h"

NUV_DEFINE_COLLECTABLE(Nuv_SharedTable, NUV_CLASSID_SHAREDTABLE)

namespace {
const size_t INITIAL_BUCKETS = 20;
}  // namespace

Nuv_SharedTable::Nuv_SharedTable() : dictionaryCurrent_(true) { clearDictionary(INITIAL_BUCKETS); }

Nuv_SharedTable::~Nuv_SharedTable() = default;

void Nuv_SharedTable::clearDictionary(size_t buckets) const {
    slots_.clear();
    buckets_.assign(buckets ? buckets : 1, NONE);
}

// A slot is linked only once its definition is in memory and known to be
// a shareable definition (insertUnmatched, rebuildDictionary), so the
// entry's object is taken as it stands; get() covers an entry that has
// since let its object go.
Nuv_Sharable* Nuv_SharedTable::linkedDefinition(unsigned index) const {
    // An ordered index keeps an RWOrdered, and a linked slot's position is
    // within it.
    const RWOrdered* ordered = static_cast<const RWOrdered*>(index_.collection());
    const Nuv_DbEntry* entry = static_cast<const Nuv_DbEntry*>(ordered->at(index));
    RWCollectable* object = entry ? entry->getObject() : nullptr;
    return object ? static_cast<Nuv_Sharable*>(object) : get(index);
}

unsigned Nuv_SharedTable::lookup(const Nuv_Sharable& probe, unsigned hash) const {
    for (unsigned i = buckets_[hash % buckets_.size()]; i != NONE; i = slots_[i].next) {
        if (slots_[i].hash != hash) continue;
        const Nuv_Sharable* stored = linkedDefinition(i);
        if (stored && (stored == &probe || probe.isEqual(stored))) return i;
    }
    return NONE;
}

void Nuv_SharedTable::link(unsigned index, unsigned hash) const {
    if (slots_.size() <= index) slots_.resize(index + 1, Slot{0, NONE});
    unsigned& head = buckets_[hash % buckets_.size()];
    slots_[index] = Slot{hash, head};
    head = index;
}

void Nuv_SharedTable::rehash(size_t buckets) const {
    // Both vectors are made before anything changes, so running out of
    // memory leaves the dictionary as it was.  Relinking in index order
    // puts the newest first in each chain, as link() does.
    Buckets fresh(buckets ? buckets : 1, NONE);
    std::vector<bool> linked(slots_.size(), false);
    for (unsigned b = 0; b < buckets_.size(); ++b)
        for (unsigned i = buckets_[b]; i != NONE; i = slots_[i].next) linked[i] = true;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!linked[i]) continue;
        unsigned& head = fresh[slots_[i].hash % fresh.size()];
        slots_[i].next = head;
        head = static_cast<unsigned>(i);
    }
    buckets_.swap(fresh);
}

void Nuv_SharedTable::rebuildDictionary() const {
    unsigned int n = entries();
    clearDictionary(n);
    slots_.reserve(n);
    for (unsigned int i = 0; i < n; ++i) {
        Nuv_Sharable* definition = get(i);
        if (!definition) continue;  // already reported by get()
        unsigned hash = definition->hash();
        if (lookup(*definition, hash) != NONE) {
            // Two stored definitions match: the later one stays reachable by
            // its index but not by matching.
            Nuv_bombText("Attempted to insert matching defn", "nuvSharedTable", 186, false);
            continue;
        }
        link(i, hash);
    }
    dictionaryCurrent_ = true;
}

unsigned int Nuv_SharedTable::insert(Nuv_Sharable* definition) {
    if (!dictionaryCurrent_) rebuildDictionary();
    if (!definition) {
        Nuv_bombText("Attempted to insert matching defn", "nuvSharedTable", 151, false);
        return NONE;
    }
    unsigned hash = definition->hash();
    unsigned found = lookup(*definition, hash);
    if (found != NONE) return found;
    return insertUnmatched(definition, hash);
}

// Nothing after the append may throw: from there on the table owns the
// definition, and a caller that sees an exception frees it.  The slot is
// made first, and a regrowth that runs out of memory leaves the chains as
// they are (longer, still correct).
unsigned int Nuv_SharedTable::insertUnmatched(Nuv_Sharable* definition, unsigned hash) {
    if (!dictionaryCurrent_) rebuildDictionary();
    unsigned int index = entries();
    if (slots_.size() <= index) slots_.resize(index + 1, Slot{0, NONE});
    index_.append(new Nuv_DbEntry(definition));
    link(index, hash);
    size_t n = slots_.size();
    if (n / buckets_.size() >= 3) {
        try {
            rehash(4 * n);
        } catch (const std::bad_alloc&) {
        }
    }
    return index;
}

unsigned int Nuv_SharedTable::findMatching(const Nuv_Sharable* definition) const {
    if (!definition) {
        if (!dictionaryCurrent_) rebuildDictionary();
        return NONE;
    }
    return findMatching(*definition, definition->hash(), nullptr);
}

unsigned int Nuv_SharedTable::findMatching(const Nuv_Sharable& probe, unsigned hash,
                                           Nuv_Sharable** stored) const {
    if (!dictionaryCurrent_) rebuildDictionary();
    unsigned found = lookup(probe, hash);
    if (found != NONE && stored) *stored = linkedDefinition(found);
    return found;
}

Nuv_Sharable* Nuv_SharedTable::get(unsigned int index) const {
    Nuv_DbEntry* entry = index_.at(index);  // throws beyond the last entry
    if (!entry) {
        std::ostringstream message;
        message << "Attempt to access non-existing type defn; index = " << index;
        Nuv_bomb(message, "nuvSharedTable", 201, false);
    }
    RWCollectable* object = index_.getObject(entry);
    if (!object) return nullptr;
    Nuv_Sharable* definition = rwCast<Nuv_Sharable>(object);
    if (!definition) {
        throw RWxmsg("Corrupt shared table: definition " + std::to_string(index) +
                     " is an object of class " + std::to_string(object->isA()));
    }
    return definition;
}

unsigned int Nuv_SharedTable::entries() const {
    return static_cast<unsigned int>(index_.entries());
}

// The line numbers below are those that the refusal reports carry.
int Nuv_SharedTable::compareTo(const RWCollectable* other) const {
    Nuv_bombText("Nuv_SharedTable::compareTo() called.", "nuvSharedTable", 221, false);
    if (this == other) return 0;
    return this < other ? -1 : 1;
}

bool Nuv_SharedTable::isEqual(const RWCollectable* other) const {
    Nuv_bombText("Nuv_SharedTable::isEqual() called.", "nuvSharedTable", 234, false);
    return this == other;
}

unsigned Nuv_SharedTable::hash() const {
    Nuv_bombText("Nuv_SharedTable::hash() called.", "nuvSharedTable", 245, false);
    return 0;
}

void Nuv_SharedTable::restoreGuts(RWvistream& is) {
    RWCollectable::restoreGuts(is);
    clearDictionary(INITIAL_BUCKETS);
    dictionaryCurrent_ = false;
    index_.restoreGuts(is);
}

void Nuv_SharedTable::restoreGuts(RWFile& f) {
    RWCollectable::restoreGuts(f);
    clearDictionary(INITIAL_BUCKETS);
    dictionaryCurrent_ = false;
    index_.restoreGuts(f);
}

void Nuv_SharedTable::saveGuts(RWvostream& os) const {
    RWCollectable::saveGuts(os);
    index_.saveGuts(os);
}

void Nuv_SharedTable::saveGuts(RWFile& f) const {
    RWCollectable::saveGuts(f);
    index_.saveGuts(f);
}
