/*
 * Stores key-value pairs of borrowed collectable pointers in a std::map ordered by
 * rw_detail::Less, with lookup, removal, destruction and streaming handed to the
 * rwDictionaryImpl.h helpers. The key-and-value methods clear the out value and refuse a null key
 * before calling them; find and remove forward to those forms and drop the value.
 */
#include "rwBTreeDictionary.h"

#include "rwDictionaryImpl.h"

using rw_detail::Key;

RWBTreeDictionary::RWBTreeDictionary() = default;
RWBTreeDictionary::~RWBTreeDictionary() = default;

RWCollectable* RWBTreeDictionary::newSpecies() const { return new RWBTreeDictionary; }
RWClassID RWBTreeDictionary::isA() const { return RW_CLASSID_BTREEDICTIONARY; }

RWCollectable* RWBTreeDictionary::insertKeyAndValue(RWCollectable* key, RWCollectable* value) {
    if (!key) return nullptr;
    // emplace leaves an existing entry alone, so an equal key keeps its old value and null is
    // returned.
    return map_.emplace(key, value).second ? key : nullptr;
}

RWCollectable* RWBTreeDictionary::find(const RWCollectable* key) const {
    RWCollectable* v;
    return findKeyAndValue(key, v);
}

RWCollectable* RWBTreeDictionary::findValue(const RWCollectable* key) const {
    RWCollectable* v;
    // findKeyAndValue clears v first, so a miss or a null key yields a null value.
    findKeyAndValue(key, v);
    return v;
}

RWCollectable* RWBTreeDictionary::findKeyAndValue(const RWCollectable* key,
                                                  RWCollectable*& value) const {
    // Cleared before the null-key check so that no path leaves the caller's old value in place.
    value = nullptr;
    return key ? rw_detail::findKeyAndValue(map_, Key{key}, value) : nullptr;
}

RWCollectable* RWBTreeDictionary::remove(const RWCollectable* key) {
    RWCollectable* v;
    return removeKeyAndValue(key, v);
}

RWCollectable* RWBTreeDictionary::removeKeyAndValue(const RWCollectable* key,
                                                    RWCollectable*& value) {
    value = nullptr;
    return key ? rw_detail::removeKeyAndValue(map_, Key{key}, value) : nullptr;
}

void RWBTreeDictionary::apply(RWapplyCollectable fn, void* data) const {
    // Only keys are passed, in the map's ascending order.
    for (const auto& kv : map_) fn(kv.first, data);
}

void RWBTreeDictionary::applyToKeyAndValue(RWapplyKeyAndValue fn, void* data) {
    for (auto& kv : map_) fn(kv.first, kv.second, data);
}

void RWBTreeDictionary::clearAndDestroy() { rw_detail::destroyAll(map_); }

void RWBTreeDictionary::saveGuts(RWvostream& os) const { rw_detail::savePairs(map_, os); }
void RWBTreeDictionary::saveGuts(RWFile& f) const { rw_detail::savePairs(map_, f); }

void RWBTreeDictionary::restoreGuts(RWvistream& is) {
    // Each restored pair is inserted; the callback reports false when its key was refused.
    rw_detail::restorePairs(is, [this](RWCollectable* k, RWCollectable* v) {
        return insertKeyAndValue(k, v) != nullptr;
    });
}

void RWBTreeDictionary::restoreGuts(RWFile& f) {
    rw_detail::restorePairs(f, [this](RWCollectable* k, RWCollectable* v) {
        return insertKeyAndValue(k, v) != nullptr;
    });
}
