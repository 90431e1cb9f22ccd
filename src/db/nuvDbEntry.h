// Nuv_DbEntry: one entry of a database index (class identity 53).
//
// An entry owns one stored object (a template record, a shared definition
// or a whole shared table) and remembers where that object lies in the
// database file it was saved to or is read from, so that a database
// connected to a file can read its indexes alone and each object on first
// use.  The entry's own stored form holds the position only, never the
// object: the index that holds the entry writes the objects separately
// (nuvDbIndex.h).
//
// Stored form (saveGuts/restoreGuts):
//   virtual streams: the position as a long (32-bit signed);
//   RWFile:          the file offset as an int (32-bit signed).
// A restored entry holds no object and is not loaded.
//
// Entries are identified by their place in an index; they refuse to be
// compared or hashed (each refusal reports an internal error without
// throwing).  Named entries (nuvNamedDbEntry.h) compare by name.
//
// Memory.  A connected database holds one entry per template before it
// reads any record, so the fixed part of an entry is 12 bytes after the
// virtual table pointer: both positions (32 bits each, all the stored form
// allows) and the 32-bit handle of the slot of Nuv_DbObjectTable
// (nuvDbObjectTable.h) that holds the object of a loaded entry.
#ifndef NUV_DB_DBENTRY_H
#define NUV_DB_DBENTRY_H

#include <cstdint>

#include "nuvClassId.h"
#include "nuvDbObjectTable.h"
#include "nuvRWCollectable.h"
#include "nuvRw.h"

class Nuv_DbEntry : public Nuv_RWCollectable {
    NUV_DECLARE_COLLECTABLE(Nuv_DbEntry)
  public:
    // An empty entry: no object, positions 0, not loaded.
    Nuv_DbEntry() : position_(0), fileOffset_(0), handle_(0) {}
    // Takes ownership of `object` (null allowed); the entry is loaded
    // exactly when `object` is not null.  Positions 0.  Throws
    // std::bad_alloc, after destroying `object`, when there is no memory.
    explicit Nuv_DbEntry(RWCollectable* object);
    Nuv_DbEntry(const Nuv_DbEntry&) = delete;
    Nuv_DbEntry& operator=(const Nuv_DbEntry&) = delete;
    // Deletes the object.
    ~Nuv_DbEntry() override;

    // The object when it is in memory, else null.  Does not load.
    RWCollectable* getObject() const {
        return isLoaded() ? Nuv_DbObjectTable::object(handle_) : nullptr;
    }
    bool isLoaded() const { return handle_ != 0; }
    // Where the object was saved or is to be read: the position in a
    // virtual stream, and the offset in an RWFile.
    long getPosition() const { return position_; }
    int getFileOffset() const { return fileOffset_; }

    // Hands the object to the caller, who owns it from then on, and leaves
    // the entry empty and not loaded.  The positions stay.
    RWCollectable* releaseObject();

    // Makes `object` (owned from then on; null allowed) the entry's object
    // and the entry loaded, and hands the previous object (or null) to the
    // caller.  The positions stay, so that releaseObject() turns an entry
    // that was not loaded back into what it was.  Throws std::bad_alloc,
    // changing nothing, when the entry was not loaded and there is no
    // memory; a loaded entry never throws.
    RWCollectable* replaceObject(RWCollectable* object);

    // Records the current write position of `os` (rwStreamTell: `os` must
    // be registered as an output stream) as the entry's position, then
    // writes the object polymorphically.  A position that the stored form
    // cannot hold fails the stream.
    void saveObject(RWvostream& os);
    // Records f.CurOffset() as the file offset, then writes the object.  An
    // offset beyond 32 bits marks the file in error.
    void saveObject(RWFile& f);

    // Returns the object, reading it first when the entry is not loaded:
    // moves the read position to the entry's position (rwStreamSeekIn:
    // `is` must be registered as an input stream), reads the object
    // polymorphically and marks the entry loaded.  When the seek fails the
    // stream is failed; when the seek or the read fails the entry stays not
    // loaded and the result is null.  An unknown class identity in the
    // input throws RWxmsg; no memory for the loaded object's slot throws
    // std::bad_alloc after destroying the object read.  The caller checks
    // the object's class.
    RWCollectable* loadObject(RWvistream& is);
    // The same with RWFile::SeekTo(file offset).
    RWCollectable* loadObject(RWFile& f);

    // Refusals, reported from source nuvDbEntry without throwing:
    // compareTo orders by address, isEqual is identity, hash is 0.
    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;
    bool isEqual(const RWCollectable* other) const override;

    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

  private:
    // Makes `object` (owned from then on) the loaded object; the entry
    // must not be loaded.  Throws std::bad_alloc when there is no memory,
    // after destroying `object`; the entry is then unchanged.
    void setLoaded(RWCollectable* object);

    // Both positions fit the 32 bits of the stored form (saveObject refuses
    // larger ones), so they are kept in 32 bits.
    int32_t position_;    // position in a virtual stream
    int32_t fileOffset_;  // offset in an RWFile
    uint32_t handle_;     // slot of the object (owned) while loaded, else 0
};

#endif  // NUV_DB_DBENTRY_H
