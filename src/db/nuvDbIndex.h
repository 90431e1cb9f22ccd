// Nuv_DbIndex: the common part of the indexes of database entries (an
// abstract class; not a collectable: its owner saves and restores it by
// calling saveGuts and restoreGuts directly).
//
// An index owns a collection of Nuv_DbEntry objects, and each entry owns its
// object.  While its database is connected to a file the index also knows
// the file as its source (a virtual input stream or an RWFile, both
// borrowed), and reads an entry's object from there the first time it is
// asked for (getObject).  Subclasses fix the collection: Nuv_SortedDbIndex
// (by name) and Nuv_OrderedDbIndex (by insertion).
//
// Positioned form, written by saveGuts and read by restoreGuts:
//   a header of 32 bytes whose first item is the position (a long) of the
//     entry collection; on a virtual stream it is first filled with a text
//     of 31 '@', on an RWFile it is skipped;
//   every entry's object, in collection order (each entry records where);
//   the entry collection, written polymorphically (positions and names).
// Restoring reads only the header and the collection: the entries then
// hold positions but no objects, and the input stands after the collection.
//
// Positions on virtual streams are taken and sought through the stream
// registry (nuvRw.h), so the stream must be registered with its kind.
//
// Every report goes through Nuv_bomb, from source nuvDbIndex.
#ifndef NUV_DB_DBINDEX_H
#define NUV_DB_DBINDEX_H

#include <cstddef>

#include "nuvDbEntry.h"
#include "nuvRw.h"

// Called for each entry of an index, in collection order.
typedef void (*Nuv_DbEntryApplyFunc)(Nuv_DbEntry* entry, void* data);

class Nuv_DbIndex {
  public:
    Nuv_DbIndex(const Nuv_DbIndex&) = delete;
    Nuv_DbIndex& operator=(const Nuv_DbIndex&) = delete;
    // Deletes every entry (and so every object), then the collection.
    virtual ~Nuv_DbIndex();

    // Makes the collection ready for insertion and lookup, creating it if
    // absent.  Changing the representation does not change the entries, so
    // it is allowed on a const index.
    virtual void prepare() const = 0;
    // Makes the collection ready for saving; `capacity` sizes a collection
    // that has to be created.
    virtual void prepare(unsigned capacity) const = 0;
    // The collection in its current representation; null until first
    // needed.  The index keeps ownership.
    virtual RWCollection* collection() const { return collection_; }
    // Replaces the collection (the index takes ownership of `c`; the old
    // collection and its entries are deleted unless `c` is the same).
    virtual void setCollection(RWCollection* c);

    // Number of entries.
    size_t entries() const;
    // True when every entry's object is in memory (see loadAll).
    bool isAllLoaded() const { return allLoaded_; }

    // The sources the index reads objects from; the database sets them while
    // it is connected to a file and clears them (null) when it lets go.
    // Both are borrowed and must outlive their use here.
    void setStreamSource(RWvistream* is) { streamSource_ = is; }
    void setFileSource(RWFile* f) { fileSource_ = f; }
    RWvistream* getStreamSource() const { return streamSource_; }
    RWFile* getFileSource() const { return fileSource_; }
    void clearSources() {
        streamSource_ = nullptr;
        fileSource_ = nullptr;
    }

    // Calls fn(entry, data) for every entry in collection order (an empty
    // slot of an ordered index as null); nothing when there is no
    // collection.  `fn` must not change the index.
    void apply(Nuv_DbEntryApplyFunc fn, void* data) const;
    // The entry equal to `key` (an entry, or an RWCollectableString holding
    // a name for a sorted index) in the current representation; null when
    // there is none or no collection.
    Nuv_DbEntry* find(const RWCollectable* key) const;
    // prepare(), then the collection's insertion.  Returns `entry`, now owned
    // by the index, or null when the collection refused it (a sorted index
    // refuses a name it already holds); a refused entry stays the caller's.
    Nuv_DbEntry* insert(Nuv_DbEntry* entry);
    // prepare(), then removes the element equal to `entry` without deleting
    // it.  Returns the removed element, which the caller owns from then on,
    // or null when nothing matched.  Without a collection: a plain report
    // (line 618), thrown.
    Nuv_DbEntry* remove(const Nuv_DbEntry* entry);
    // prepare(), then removes and deletes the element equal to `key` (with
    // its object); nothing when none matches.  Without a collection: a
    // plain report (line 595), thrown.
    void removeAndDestroy(const RWCollectable* key);

    // The entry's object, reading it first when needed from the stream
    // source, or else from the file source.  Reports without throwing and
    // returns null: "No db entry." (line 73) for a null entry, "No db
    // source." (line 90) for an unloaded entry when the index has no
    // source.  A read that fails gives null (see Nuv_DbEntry::loadObject).
    RWCollectable* getObject(const Nuv_DbEntry* entry) const;
    // When the index is not all-loaded, reads every entry's object that is
    // not in memory from the stream source (or else the file source) and
    // then marks the index all-loaded.  Without a source the index is
    // all-loaded only when no entry lacks its object; otherwise "No input
    // object" (line 383) is reported without throwing and it stays not
    // all-loaded.  A read that fails leaves it not all-loaded.
    void loadAll() const;

    // Writes the positioned form (see above) after loadAll() and
    // prepare(0).  `os` must be registered as an output stream.  When not
    // every object is in memory, or a position cannot be taken or sought,
    // the stream is failed (and nothing half-positioned is claimed good).
    void saveGuts(RWvostream& os) const;
    // The same on an RWFile (the file is marked in error instead).
    void saveGuts(RWFile& f) const;
    // Makes restoreGuts accept only entries whose class identity is exactly
    // `id` (and no empty slots); 0, the default, accepts any entry of the
    // index's kind.  The owner of an index that casts its entries to one
    // class sets it.  A sorted index with an entry class reads its stored
    // entries of that class directly instead of each through the
    // polymorphic restore: same input, same result, less work per entry
    // when a large index is connected.
    void setEntryClass(RWClassID id) { entryClass_ = id; }

    // Reads the positioned form, replacing the collection; the index is then
    // not all-loaded.  `is` must be registered as an input stream; a seek
    // that fails fails the stream.  A collection of the wrong class, or an
    // element that is not an entry of this index's kind (or of the class set
    // with setEntryClass), throws RWxmsg (nothing of it is kept).  The
    // sources are not set here.
    void restoreGuts(RWvistream& is);
    void restoreGuts(RWFile& f);

  protected:
    // `storedClass` is the class identity of the collection in the stored
    // form; `namedEntries` requires every element to be a named entry (else
    // any entry, or a null element, is accepted).
    Nuv_DbIndex(RWClassID storedClass, bool namedEntries);

    // Changes the collection without deleting the old one (for subclasses
    // that convert the representation).
    void replaceCollection(RWCollection* c) const { collection_ = c; }

  private:
    template <class S>
    void restoreFrom(S& s);
    void checkRestored(RWCollection* c) const;

    mutable bool allLoaded_;            // every object is in memory
    RWvistream* streamSource_;          // borrowed
    RWFile* fileSource_;                // borrowed
    mutable RWCollection* collection_;  // owned, with its entries
    const RWClassID storedClass_;
    const bool namedEntries_;
    RWClassID entryClass_;  // 0: any entry of the index's kind
};

#endif  // NUV_DB_DBINDEX_H
