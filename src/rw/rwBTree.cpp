/*
 * Keeps a sorted set of borrowed collectable pointers in a vector of fixed-size nodes. Each node
 * is sorted, and every item of one node is below every item of the next. A lookup searches twice:
 * findNode binary-searches the nodes by their last item, then findSlot binary-searches inside that
 * node. insert and append place items through insertAt, which splits a full node, and remove
 * merges a thinned node into a neighbour. find records in mutable missNode_ and missSlot_ where a
 * missing key would go; insert tries that place first through fitsAt, while insert, append, remove
 * and clear each drop the hint.
 */
#include "rwBTree.h"

#include <cstring>
#include <memory>

// missSlot_ is read only while missNode_ holds a node index, so its start value does not matter.
RWBTree::RWBTree() : entries_(0), missNode_(NO_HINT), missSlot_(0) {}

RWBTree::~RWBTree() { clear(); }

RWCollectable* RWBTree::newSpecies() const { return new RWBTree; }
RWClassID RWBTree::isA() const { return RW_CLASSID_BTREE; }

void RWBTree::clear() {
    // Only the nodes are freed; the items are borrowed and stay with their owners.
    for (Node* node : nodes_) delete node;
    nodes_.clear();
    entries_ = 0;
    missNode_ = NO_HINT;
}

// Needs every linked node to hold at least one item, since each probe reads node.count - 1.
// Example: last items 10, 20, 30 and key 15: mid 1 (20 is not below 15) sets hi to 1, mid 0 (10 is
// below) sets lo to 1, so node 1 is returned; key 35 gives 3.
size_t RWBTree::findNode(const RWCollectable* key) const {
    size_t lo = 0;
    size_t hi = nodes_.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const Node& node = *nodes_[mid];
        if (node.items[node.count - 1]->compareTo(key) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// Example: items 3, 5, 7 and key 5: mid 1 compares equal, so hi is 1 and atHi is 0; mid 0 is
// below, so lo is 1; slot 1 is returned with *equal true.
unsigned RWBTree::findSlot(const Node& node, const RWCollectable* key, bool* equal) {
    unsigned lo = 0;
    unsigned hi = node.count;
    // The search ends on the item that last moved `hi`, so its comparison
    // tells whether the key is held, without comparing again.
    int atHi = 1;
    while (lo < hi) {
        const unsigned mid = lo + (hi - lo) / 2;
        const int c = node.items[mid]->compareTo(key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
            atHi = c;
        }
    }
    *equal = lo < node.count && atHi == 0;
    return lo;
}

// Expects slot to be at most the node's count.
void RWBTree::insertAt(size_t n, unsigned slot, RWCollectable* item) {
    Node* node = nodes_[n];
    if (node->count == NODE_CAPACITY) {
        // Split: the upper half moves to a new node after this one.
        std::unique_ptr<Node> upper(new Node);
        // The new node is linked before any item moves, so if the vector cannot grow, the
        // unique_ptr frees it and the old node is untouched.
        nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(n) + 1, upper.get());
        // A full node of 128 keeps 64 items and hands the other 64 on.
        const unsigned keep = NODE_CAPACITY / 2;
        upper->count = NODE_CAPACITY - keep;
        std::memcpy(upper->items, node->items + keep, upper->count * sizeof(RWCollectable*));
        node->count = keep;
        // A slot equal to keep stays as the end of the lower node; a larger slot moves over, so
        // slot 100 becomes slot 36 of the upper node.
        if (slot > keep) {
            slot -= keep;
            node = upper.get();
        }
        // The vector now owns the node.
        upper.release();
    }
    // Shifts the items from slot upward by one; the node has room, since it was below capacity or
    // has just been halved.
    std::memmove(node->items + slot + 1, node->items + slot,
                 (node->count - slot) * sizeof(RWCollectable*));
    node->items[slot] = item;
    ++node->count;
    ++entries_;
}

bool RWBTree::fitsAt(size_t n, unsigned slot, const RWCollectable* item) const {
    // A hint of NO_HINT or one past the nodes fails here, as does a slot past the node's end.
    if (n >= nodes_.size() || slot > nodes_[n]->count) return false;
    const Node& node = *nodes_[n];
    // The neighbours are compared with the stored item as the receiver.
    const RWCollectable* before = slot > 0 ? node.items[slot - 1]
                                  : n > 0  ? nodes_[n - 1]->items[nodes_[n - 1]->count - 1]
                                           : nullptr;
    const RWCollectable* after = slot < node.count       ? node.items[slot]
                                 : n + 1 < nodes_.size() ? nodes_[n + 1]->items[0]
                                                         : nullptr;
    // Both comparisons are strict, so an item equal to a neighbour never fits and goes to the full
    // search, which refuses it.
    return (!before || before->compareTo(item) < 0) && (!after || after->compareTo(item) > 0);
}

RWCollectable* RWBTree::insert(RWCollectable* item) {
    if (!item) return nullptr;
    // The searches below need at least one node; append makes the first.
    if (nodes_.empty()) return append(item);
    const size_t hint = missNode_;
    // The hint is used at most once, whether or not it fits.
    missNode_ = NO_HINT;
    if (fitsAt(hint, missSlot_, item)) {
        insertAt(hint, missSlot_, item);
        return item;
    }
    size_t n = findNode(item);
    if (n == nodes_.size()) {
        // Beyond every item: it goes last in the last node.
        --n;
        // Every item compares below the new one, so no duplicate can exist here.
        insertAt(n, nodes_[n]->count, item);
        return item;
    }
    bool equal;
    const unsigned slot = findSlot(*nodes_[n], item, &equal);
    // An equal item is already held, so the tree is left as it was.
    if (equal) return nullptr;
    insertAt(n, slot, item);
    return item;
}

RWCollectable* RWBTree::append(RWCollectable* item) {
    if (!item) return nullptr;
    missNode_ = NO_HINT;
    if (!nodes_.empty()) {
        const Node& last = *nodes_.back();
        // An item not above the last one, equal included, takes the general path; the hint is
        // already cleared, so insert searches.
        if (last.items[last.count - 1]->compareTo(item) >= 0) return insert(item);
    }
    // A new node is made only when the last is full, so items appended in order fill every node to
    // capacity.
    if (nodes_.empty() || nodes_.back()->count == NODE_CAPACITY) {
        std::unique_ptr<Node> node(new Node);
        // The node holds no item only until the lines after this block fill it.
        node->count = 0;
        nodes_.push_back(node.get());
        node.release();
    }
    Node& last = *nodes_.back();
    last.items[last.count++] = item;
    ++entries_;
    return item;
}

// Though const, it writes the mutable hint fields on a miss.
RWCollectable* RWBTree::find(const RWCollectable* key) const {
    if (!key) return nullptr;
    const size_t n = findNode(key);
    if (n == nodes_.size()) {
        if (n > 0) {
            // A key above every item would go after the last item; on an empty tree no hint is
            // set.
            missNode_ = n - 1;
            missSlot_ = nodes_[n - 1]->count;
        }
        return nullptr;
    }
    bool equal;
    const unsigned slot = findSlot(*nodes_[n], key, &equal);
    if (equal) return nodes_[n]->items[slot];
    // The slot where the search stopped is where insertAt would put the key.
    missNode_ = n;
    missSlot_ = slot;
    return nullptr;
}

RWCollectable* RWBTree::remove(const RWCollectable* key) {
    // Any removal attempt, found or not, drops the hint.
    missNode_ = NO_HINT;
    if (!key) return nullptr;
    const size_t n = findNode(key);
    if (n == nodes_.size()) return nullptr;
    Node* node = nodes_[n];
    bool equal;
    const unsigned slot = findSlot(*node, key, &equal);
    if (!equal) return nullptr;
    RWCollectable* removed = node->items[slot];
    --node->count;
    // After the decrement, count - slot is the number of items after the removed one: count 5 and
    // slot 1 leave 4 and move items 2..4 down to 1..3.
    std::memmove(node->items + slot, node->items + slot + 1,
                 (node->count - slot) * sizeof(RWCollectable*));
    --entries_;
    // With a capacity of 128, a node of 32 items or fewer is considered for merging.
    if (node->count <= NODE_CAPACITY / 4) {
        // Merge into the smaller neighbour when both fit one node, so that
        // many removals cannot leave many nearly empty nodes.
        Node* left = n > 0 ? nodes_[n - 1] : nullptr;
        Node* right = n + 1 < nodes_.size() ? nodes_[n + 1] : nullptr;
        if (left && left->count + node->count > NODE_CAPACITY) left = nullptr;
        if (right && right->count + node->count > NODE_CAPACITY) right = nullptr;
        // When both neighbours fit, the larger is dropped; on equal counts the left one is kept.
        if (left && right) (left->count <= right->count ? right : left) = nullptr;
        if (left) {
            // The left node precedes this one, so this node's items go after its own.
            std::memcpy(left->items + left->count, node->items,
                        node->count * sizeof(RWCollectable*));
            left->count += node->count;
        } else if (right) {
            // Makes room at the front of the right node, then copies this node's items in ahead of
            // its own.
            std::memmove(right->items + node->count, right->items,
                         right->count * sizeof(RWCollectable*));
            std::memcpy(right->items, node->items, node->count * sizeof(RWCollectable*));
            right->count += node->count;
        }
        // A node that was merged or left empty is unlinked, keeping every linked node non-empty as
        // findNode needs; a small node with no neighbour that fits stays.
        if (left || right || node->count == 0) {
            nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(n));
            delete node;
        }
    }
    return removed;
}

void RWBTree::apply(RWapplyCollectable fn, void* data) const {
    // Walking nodes in vector order and slots in node order gives the items in ascending order.
    for (const Node* node : nodes_) {
        for (unsigned i = 0; i < node->count; ++i) fn(node->items[i], data);
    }
}
