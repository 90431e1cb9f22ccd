// Nuv_SharedTable: the table in which a database stores each distinct
// shareable definition once (class identity 2).  A database keeps three:
// parameter types, connection-point definitions and netlists.
//
// The table hash-conses: insert() hands back the index of a stored
// definition equal to the new one (equality is the definitions' own
// isEqual and hash), or stores the new one under the next index.  Indices
// are dense, start at 0 and never change while the table exists, so they
// are written into database files in place of the definitions.
//
// The definitions live in an ordered index of entries (nuvOrderedDbIndex.h;
// this is the one place where the persistence core stands on the database
// layer), so that a table read from a file loads each definition only when
// it is first asked for.  Matching goes through a hash dictionary whose
// keys are the stored definitions themselves and whose values are their
// indices; it starts with 20 buckets, grows to four times its number of
// entries whenever it averages three or more per bucket, and after a
// restore is rebuilt only by the first insert() or findMatching(), so a
// table that is only read never builds it (nor loads its definitions for
// it).
//
// Stored form: the ordered index in its positioned form (nuvDbIndex.h).
//
// Ownership: the table owns its index, which owns its entries, each of
// which owns its definition.
#ifndef NUV_PERSIST_SHAREDTABLE_H
#define NUV_PERSIST_SHAREDTABLE_H

#include <cstddef>
#include <vector>

#include "nuvClassId.h"
#include "nuvOrderedDbIndex.h"
#include "nuvRWCollectable.h"
#include "nuvRw.h"
#include "rwPageAllocator.h"
#include "nuvSharable.h"

class Nuv_SharedTable : public Nuv_RWCollectable {
    NUV_DECLARE_COLLECTABLE(Nuv_SharedTable)
  public:
    // "No definition": the result of findMatching() without a match, and of
    // insert() when it refuses.
    static constexpr unsigned int NONE = 0xFFFFFFFFu;

    // An empty table.
    Nuv_SharedTable();
    Nuv_SharedTable(const Nuv_SharedTable&) = delete;
    Nuv_SharedTable& operator=(const Nuv_SharedTable&) = delete;
    // Deletes the dictionary's values, the dictionary, then the index with
    // its entries and definitions.
    ~Nuv_SharedTable() override;

    // The index of a stored definition equal to `definition`, or the index
    // under which `definition` itself is now stored (the table then owns
    // it).  When an equal one exists, `definition` is not stored and stays
    // the caller's.  A null definition is refused: it is reported as
    // "Attempted to insert matching defn" (nuvSharedTable line 151) without
    // throwing, and NONE is returned.
    unsigned int insert(Nuv_Sharable* definition);
    // The index of a stored definition equal to `definition`, or NONE.
    unsigned int findMatching(const Nuv_Sharable* definition) const;
    // The same for a caller that already has `hash`, which must be
    // probe.hash(); `probe` may be a temporary that borrows its contents.
    // When a match is found and `stored` is given, *stored receives it.
    unsigned int findMatching(const Nuv_Sharable& probe, unsigned hash,
                              Nuv_Sharable** stored) const;
    // Stores `definition`, whose hash() is `hash` and for which
    // findMatching() has just found no match, under the next index and
    // returns that index; the table owns it.  Spares insert()'s second
    // lookup when the caller has looked already.
    unsigned int insertUnmatched(Nuv_Sharable* definition, unsigned hash);
    // The definition with index `index`, read from the index's source first
    // when it is not in memory.  An empty slot is reported as "Attempt to
    // access non-existing type defn; index = <index>" (line 201), then as
    // "No db entry." by the index, without throwing, and gives null; so does
    // an unloaded definition without a source ("No db source.").  An index
    // at or beyond entries() throws RWxmsg, as does a stored object that is
    // not a shareable definition.
    Nuv_Sharable* get(unsigned int index) const;
    // Number of stored definitions.
    unsigned int entries() const;

    // The index of definitions: the database sets and clears its sources,
    // and loads everything through it.
    Nuv_OrderedDbIndex& getIndex() { return index_; }
    const Nuv_OrderedDbIndex& getIndex() const { return index_; }

    // For inspection: whether the matching dictionary reflects the index
    // (false from a restore until the first insert or findMatching), and
    // its current number of buckets.
    bool isDictionaryCurrent() const { return dictionaryCurrent_; }
    size_t dictionaryBuckets() const { return buckets_.size(); }

    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

  private:
    // Refusals, reported from nuvSharedTable without throwing: compareTo
    // (line 221) orders by address, isEqual (234) is identity, hash (245)
    // is 0.
    int compareTo(const RWCollectable* other) const override;
    bool isEqual(const RWCollectable* other) const override;
    unsigned hash() const override;

    // One dictionary slot per index; the definition is the index's entry
    // at the same position.  A slot that is not linked into its bucket's
    // chain is not matched.  A slot holds no pointer to its definition: a
    // database holds hundreds of thousands of definitions, and a slot is
    // followed to its definition only when the hashes agree.
    struct Slot {
        unsigned hash;  // the definition's hash()
        unsigned next;  // next slot of the chain, or NONE
    };

    // Empties the dictionary and gives it `buckets` empty buckets.
    void clearDictionary(size_t buckets) const;
    // Refills the dictionary from the index, loading every definition.
    void rebuildDictionary() const;
    // The slot index of a linked definition equal to `probe`, or NONE.
    unsigned lookup(const Nuv_Sharable& probe, unsigned hash) const;
    // The definition of a linked slot (loaded by then).
    Nuv_Sharable* linkedDefinition(unsigned index) const;
    // Records the definition stored under `index`, whose hash is `hash`,
    // and links it into its chain.
    void link(unsigned index, unsigned hash) const;
    // Spreads the linked slots over `buckets` buckets.
    void rehash(size_t buckets) const;

    Nuv_OrderedDbIndex index_;  // owned; entries own definitions
    // Large arrays are mapped (rwPageAllocator.h).
    using Buckets = std::vector<unsigned, RWPageAllocator<unsigned>>;
    mutable std::vector<Slot, RWPageAllocator<Slot>> slots_;  // slot i is index i
    mutable Buckets buckets_;                                 // first slot of each chain, or NONE
    mutable bool dictionaryCurrent_;                          // dictionary reflects index_
};

#endif  // NUV_PERSIST_SHAREDTABLE_H
