// RWBTree: a sorted set of collectable pointers ordered by compareTo, with
// logarithmic lookup and insertion and removal that move at most one
// node's worth of pointers.  An item that compares equal to one already
// held is refused (insert returns null).  Null items are refused.
//
// Memory.  The template index of a large database lives in one of these
// while templates are added, so the set holds its pointers in nodes of up
// to NODE_CAPACITY items, kept in order in one vector: about 11 bytes an
// item once nodes have split, 8 when built by append(), against 48 for a
// node of a balanced tree per item.  A full node splits in two; a node
// left with a quarter of its capacity or less is merged with a neighbour
// when both fit one node, and an empty node is freed.
//
// Comparisons always have the stored item as their receiver, so a key of
// another class (a name looked up among named entries) works as long as
// the stored class knows how to compare itself with it.
#ifndef NUV_RW_BTREE_H
#define NUV_RW_BTREE_H

#include <cstddef>
#include <vector>

#include "rwCollection.h"

class RWBTree : public RWCollection {
  public:
    // Most items one node holds.
    static const unsigned NODE_CAPACITY = 128;

    RWBTree();
    RWBTree(const RWBTree&) = delete;
    RWBTree& operator=(const RWBTree&) = delete;
    // Frees the nodes; the items are not deleted.
    ~RWBTree() override;
    RWCollectable* newSpecies() const override;
    RWClassID isA() const override;
    size_t entries() const override { return entries_; }
    // Throws std::bad_alloc, changing nothing, when there is no memory.
    // Right after a find() that found nothing, inserting an item that
    // compares as that key did takes two comparisons instead of a search:
    // a database looks a template's name up before it adds the template.
    RWCollectable* insert(RWCollectable* item) override;
    // Inserts an item that compares above every item held, placing it last
    // without a search (one comparison); an item out of order is inserted
    // as by insert().  Building a tree from sorted items this way costs
    // linear time and fills every node.
    RWCollectable* append(RWCollectable* item);
    RWCollectable* find(const RWCollectable* key) const override;
    RWCollectable* remove(const RWCollectable* key) override;
    // In ascending order.  `fn` must not change the tree.
    void apply(RWapplyCollectable fn, void* data) const override;
    void clear() override;

  private:
    struct Node {
        unsigned count;  // 1..NODE_CAPACITY once linked into nodes_
        RWCollectable* items[NODE_CAPACITY];
    };

    // The first node whose last item does not compare below `key`, or
    // nodes_.size() when every item does.
    size_t findNode(const RWCollectable* key) const;
    // The first slot of `node` whose item does not compare below `key`
    // (node.count when every item does); *equal tells whether that item
    // compares equal.
    static unsigned findSlot(const Node& node, const RWCollectable* key, bool* equal);
    // Puts `item` into slot `slot` of nodes_[n], splitting a full node
    // first.
    void insertAt(size_t n, unsigned slot, RWCollectable* item);
    // True when `item` belongs exactly at slot `slot` of node `n`: it
    // compares above the item before that place and below the one at it.
    bool fitsAt(size_t n, unsigned slot, const RWCollectable* item) const;

    std::vector<Node*> nodes_;  // owned nodes, in order; items borrowed
    size_t entries_;
    // Where the last find() that found nothing would have put its key, when
    // nothing has changed the tree since (else missNode_ is NO_HINT); a
    // hint only, checked before use.
    static constexpr size_t NO_HINT = static_cast<size_t>(-1);
    mutable size_t missNode_;
    mutable unsigned missSlot_;
};

#endif  // NUV_RW_BTREE_H
