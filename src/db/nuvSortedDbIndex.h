// Nuv_SortedDbIndex: an index of named entries kept in order of their
// names proper (nuvNamedDbEntry.h); the template index of a database.
//
// It keeps one of two representations and changes on demand: an RWBTree
// while entries are inserted and removed (prepare()), a Nuv_RWSortedVector
// to save and restore (prepare(capacity)).  Either conversion walks the old
// representation in order and appends to the new one, so it costs no
// search.  Lookups (find) work in whichever representation is current, so
// a database that is only read never builds the tree.
//
// Stored collection: a Nuv_RWSortedVector of named entries.
#ifndef NUV_DB_SORTEDDBINDEX_H
#define NUV_DB_SORTEDDBINDEX_H

#include "nuvDbIndex.h"

class Nuv_SortedDbIndex : public Nuv_DbIndex {
  public:
    Nuv_SortedDbIndex();
    ~Nuv_SortedDbIndex() override;

    // To a B-tree (created empty when there is no collection).
    void prepare() const override;
    // To a sorted vector, created with `capacity` when there is no
    // collection, else sized to the number of entries.
    void prepare(unsigned capacity) const override;

    // Accepts a B-tree or a sorted vector of named entries (the index takes
    // ownership); any other collection throws RWxmsg and is not taken.
    void setCollection(RWCollection* c) override;

    // The current representation.
    bool isBTree() const;
    bool isSortedVector() const;
};

#endif  // NUV_DB_SORTEDDBINDEX_H
