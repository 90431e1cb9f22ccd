/*
 * Implements a dictionary over an unordered_map from key pointers to value pointers, hashed and
 * matched by rw_detail::Hash and Equal. The key-only calls insert, find and remove go through the
 * key-and-value forms. Those forms zero the value out-parameter first and return null for a null
 * key. Restoring reads pairs through rw_detail and adds each one with insertKeyAndValue.
 */
#include "rwHashDictionary.h"

#include "rwDictionaryImpl.h"


// A bucket count of zero is raised to one.
RWHashDictionary::RWHashDictionary(size_t buckets) : map_(buckets ? buckets : 1) {}
RWHashDictionary::~RWHashDictionary() = default;

RWCollectable* RWHashDictionary::newSpecies() const { return new RWHashDictionary; }
RWClassID RWHashDictionary::isA() const { return RW_CLASSID_HASHDICTIONARY; }

RWCollectable* RWHashDictionary::insertKeyAndValue(RWCollectable* key, RWCollectable* value) {
    if (!key) return nullptr;
    // emplace leaves the map unchanged when an equal key is present, so a duplicate returns null
    // and the stored pair is kept.
    return map_.emplace(key, value).second ? key : nullptr;
}

RWCollectable* RWHashDictionary::find(const RWCollectable* key) const {
    RWCollectable* v;
    // Only the matched key is returned; the value is dropped.
    return findKeyAndValue(key, v);
}

RWCollectable* RWHashDictionary::findValue(const RWCollectable* key) const {
    RWCollectable* v;
    findKeyAndValue(key, v);
    // For a null key, v stays null because findKeyAndValue zeroes it first.
    return v;
}

RWCollectable* RWHashDictionary::findKeyAndValue(const RWCollectable* key,
                                                  RWCollectable*& value) const {
    value = nullptr;
    // The map's key type is a non-const pointer, so the const key must be cast to look it up.
    return key ? rw_detail::findKeyAndValue(map_, const_cast<RWCollectable*>(key), value) : nullptr;
}

RWCollectable* RWHashDictionary::remove(const RWCollectable* key) {
    RWCollectable* v;
    return removeKeyAndValue(key, v);
}

RWCollectable* RWHashDictionary::removeKeyAndValue(const RWCollectable* key,
                                                    RWCollectable*& value) {
    value = nullptr;
    return key ? rw_detail::removeKeyAndValue(map_, const_cast<RWCollectable*>(key), value) : nullptr;
}

void RWHashDictionary::apply(RWapplyCollectable fn, void* data) const {
    // Only keys are passed; values are reached through applyToKeyAndValue. The order is the hash
    // table's order.
    for (const auto& kv : map_) fn(kv.first, data);
}

void RWHashDictionary::applyToKeyAndValue(RWapplyKeyAndValue fn, void* data) {
    for (auto& kv : map_) fn(kv.first, kv.second, data);
}

void RWHashDictionary::clearAndDestroy() { rw_detail::destroyAll(map_); }

void RWHashDictionary::saveGuts(RWvostream& os) const { rw_detail::savePairs(map_, os); }
void RWHashDictionary::saveGuts(RWFile& f) const { rw_detail::savePairs(map_, f); }

void RWHashDictionary::restoreGuts(RWvistream& is) {
    // Tells restorePairs whether each pair was accepted; the result is false for a null or
    // duplicate key.
    rw_detail::restorePairs(is, [this](RWCollectable* k, RWCollectable* v) {
        return insertKeyAndValue(k, v) != nullptr;
    });
}

void RWHashDictionary::restoreGuts(RWFile& f) {
    rw_detail::restorePairs(f, [this](RWCollectable* k, RWCollectable* v) {
        return insertKeyAndValue(k, v) != nullptr;
    });
}
