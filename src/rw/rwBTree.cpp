#include "rwBTree.h"

RWBTree::RWBTree() = default;
RWBTree::~RWBTree() = default;

RWCollectable* RWBTree::newSpecies() const { return new RWBTree; }
RWClassID RWBTree::isA() const { return RW_CLASSID_BTREE; }

RWCollectable* RWBTree::insert(RWCollectable* item) {
    if (!item) return nullptr;
    return items_.insert(item).second ? item : nullptr;
}

RWCollectable* RWBTree::append(RWCollectable* item) {
    if (!item) return nullptr;
    if (!items_.empty() && (*items_.rbegin())->compareTo(item) >= 0) return insert(item);
    items_.emplace_hint(items_.end(), item);
    return item;
}

RWCollectable* RWBTree::find(const RWCollectable* key) const {
    if (!key) return nullptr;
    auto it = items_.find(rw_detail::Key{key});
    return it == items_.end() ? nullptr : *it;
}

RWCollectable* RWBTree::remove(const RWCollectable* key) {
    if (!key) return nullptr;
    auto it = items_.find(rw_detail::Key{key});
    if (it == items_.end()) return nullptr;
    RWCollectable* p = *it;
    items_.erase(it);
    return p;
}

void RWBTree::apply(RWapplyCollectable fn, void* data) const {
    for (RWCollectable* p : items_) fn(p, data);
}
