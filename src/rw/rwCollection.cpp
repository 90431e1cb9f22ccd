#include "rwCollection.h"

#include <unordered_set>
#include <vector>

#include "rwFile.h"
#include "rwVStream.h"

RWCollection::~RWCollection() = default;

void RWCollection::removeAndDestroy(const RWCollectable* key) { delete remove(key); }

void RWCollection::clearAndDestroy() {
    std::vector<RWCollectable*> items;
    items.reserve(entries());
    apply([](RWCollectable* item, void* d) { static_cast<std::vector<RWCollectable*>*>(d)->push_back(item); },
          &items);
    clear();
    std::unordered_set<RWCollectable*> seen;
    for (RWCollectable* p : items) {
        if (p && seen.insert(p).second) delete p;
    }
}

RWCollection& RWCollection::operator+=(const RWCollection& other) {
    if (&other == this) return *this;
    other.apply([](RWCollectable* item, void* d) { static_cast<RWCollection*>(d)->insert(item); },
                this);
    return *this;
}

void RWCollection::saveGuts(RWvostream& os) const {
    os << static_cast<unsigned int>(entries());
    apply([](RWCollectable* item, void* d) { *static_cast<RWvostream*>(d) << item; }, &os);
}

void RWCollection::saveGuts(RWFile& f) const {
    f.Write(static_cast<unsigned int>(entries()));
    apply([](RWCollectable* item, void* d) { *static_cast<RWFile*>(d) << item; }, &f);
}

void RWCollection::restoreGuts(RWvistream& is) {
    unsigned int n = 0;
    is >> n;
    if (!is.good() || !is.checkCount(n)) return;
    for (unsigned int i = 0; i < n; ++i) {
        RWCollectable* item = nullptr;
        is >> item;
        if (!is.good()) {
            delete item;
            return;
        }
        if (!insert(item)) delete item;
    }
}

void RWCollection::restoreGuts(RWFile& f) {
    unsigned int n = 0;
    if (!f.Read(n) || !f.checkCount(n)) return;
    for (unsigned int i = 0; i < n; ++i) {
        RWCollectable* item = nullptr;
        f >> item;
        if (!f.good()) {
            delete item;
            return;
        }
        if (!insert(item)) delete item;
    }
}
