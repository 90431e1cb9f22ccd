#include "nuvSharedTable.h"

#include <sstream>
#include <string>

#include "nuvAssert.h"

NUV_DEFINE_COLLECTABLE(Nuv_SharedTable, NUV_CLASSID_SHAREDTABLE)

namespace {
const size_t INITIAL_BUCKETS = 20;

void deleteValue(RWCollectable*, RWCollectable*& value, void*) {
    delete value;
    value = nullptr;
}
}  // namespace

Nuv_SharedTable::Nuv_SharedTable() : dictionary_(INITIAL_BUCKETS), dictionaryCurrent_(true) {}

Nuv_SharedTable::~Nuv_SharedTable() { clearDictionary(); }

void Nuv_SharedTable::clearDictionary() const {
    dictionary_.applyToKeyAndValue(&deleteValue, nullptr);
    dictionary_.clear();
}

void Nuv_SharedTable::rebuildDictionary() const {
    clearDictionary();
    unsigned int n = entries();
    dictionary_.resize(n);
    for (unsigned int i = 0; i < n; ++i) {
        Nuv_Sharable* definition = get(i);
        if (!definition) continue;  // already reported by get()
        RWCollectableInt* value = new RWCollectableInt(static_cast<int>(i));
        if (!dictionary_.insertKeyAndValue(definition, value)) {
            // Two stored definitions match: the later one stays reachable by
            // its index but not by matching.
            delete value;
            Nuv_bombText("Attempted to insert matching defn", "nuvSharedTable", 186, false);
        }
    }
    dictionaryCurrent_ = true;
}

unsigned int Nuv_SharedTable::insert(Nuv_Sharable* definition) {
    if (!dictionaryCurrent_) rebuildDictionary();
    if (definition) {
        RWCollectable* found = dictionary_.findValue(definition);
        if (found) return static_cast<unsigned int>(static_cast<RWCollectableInt*>(found)->value());
    }
    unsigned int index = entries();
    RWCollectableInt* value = new RWCollectableInt(static_cast<int>(index));
    if (!dictionary_.insertKeyAndValue(definition, value)) {
        delete value;
        Nuv_bombText("Attempted to insert matching defn", "nuvSharedTable", 151, false);
        return NONE;
    }
    size_t n = dictionary_.entries();
    if (n / dictionary_.buckets() >= 3) dictionary_.resize(4 * n);
    index_.append(new Nuv_DbEntry(definition));
    return index;
}

unsigned int Nuv_SharedTable::findMatching(const Nuv_Sharable* definition) const {
    if (!dictionaryCurrent_) rebuildDictionary();
    RWCollectable* found = definition ? dictionary_.findValue(definition) : nullptr;
    return found ? static_cast<unsigned int>(static_cast<RWCollectableInt*>(found)->value()) : NONE;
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
    Nuv_Sharable* definition = dynamic_cast<Nuv_Sharable*>(object);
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
    clearDictionary();
    dictionaryCurrent_ = false;
    index_.restoreGuts(is);
}

void Nuv_SharedTable::restoreGuts(RWFile& f) {
    RWCollectable::restoreGuts(f);
    clearDictionary();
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
