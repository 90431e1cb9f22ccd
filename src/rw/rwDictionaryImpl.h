// Internal: the operations that the two dictionaries share, written once
// over the standard map type each one keeps.
//
// Stored form of a dictionary: the number of pairs as an unsigned int, then
// for each pair the key and the value, each written polymorphically.
#ifndef NUV_RW_DICTIONARYIMPL_H
#define NUV_RW_DICTIONARYIMPL_H

#include <unordered_set>
#include <vector>

#include "rwCollectable.h"
#include "rwCollection.h"
#include "rwCompare.h"
#include "rwFile.h"
#include "rwVStream.h"

namespace rw_detail {

template <class Map, class K>
RWCollectable* findKeyAndValue(const Map& map, K key, RWCollectable*& value) {
    value = nullptr;
    auto it = map.find(key);
    if (it == map.end()) return nullptr;
    value = it->second;
    return it->first;
}

template <class Map, class K>
RWCollectable* removeKeyAndValue(Map& map, K key, RWCollectable*& value) {
    value = nullptr;
    auto it = map.find(key);
    if (it == map.end()) return nullptr;
    RWCollectable* k = it->first;
    value = it->second;
    map.erase(it);
    return k;
}

template <class Map>
void destroyAll(Map& map) {
    if (map.empty()) return;  // spares the bookkeeping below
    std::unordered_set<RWCollectable*> seen;
    std::vector<RWCollectable*> doomed;
    for (auto& kv : map) {
        if (kv.first && seen.insert(kv.first).second) doomed.push_back(kv.first);
        if (kv.second && seen.insert(kv.second).second) doomed.push_back(kv.second);
    }
    map.clear();
    for (RWCollectable* p : doomed) delete p;
}

inline void writeCount(RWvostream& os, size_t n) { os << static_cast<unsigned int>(n); }
inline void writeCount(RWFile& f, size_t n) { f.Write(static_cast<unsigned int>(n)); }
inline bool readCount(RWvistream& is, unsigned int& n) {
    is >> n;
    return is.good() && is.checkCount(n);
}
inline bool readCount(RWFile& f, unsigned int& n) { return f.Read(n) && f.checkCount(n); }
inline bool ok(RWvistream& is) { return is.good(); }
inline bool ok(RWFile& f) { return f.good(); }

template <class Map, class S>
void savePairs(const Map& map, S& s) {
    writeCount(s, map.size());
    for (const auto& kv : map) {
        s << static_cast<const RWCollectable*>(kv.first);
        s << static_cast<const RWCollectable*>(kv.second);
    }
}

// Reads pairs and inserts them with `insert(key, value)`, which returns null
// when it refuses the key; refused or incomplete pairs are destroyed with
// everything restored into them.
template <class S, class Insert>
void restorePairs(S& s, Insert insert) {
    unsigned int n = 0;
    if (!readCount(s, n)) return;
    for (unsigned int i = 0; i < n; ++i) {
        RWCollectable* k = nullptr;
        RWCollectable* v = nullptr;
        s >> k;
        if (ok(s)) {
            try {
                s >> v;
            } catch (...) {
                rwDestroyRestored(k);
                throw;
            }
        }
        if (!ok(s) || !k || !insert(k, v)) {
            rwDestroyRestored(k);
            rwDestroyRestored(v);
            if (!ok(s)) return;
        }
    }
}

}  // namespace rw_detail

#endif  // NUV_RW_DICTIONARYIMPL_H
