// Nuv_TemplDirCache: the template directory's memory of lookups made in a
// named library, and Nuv_TemplDirCacheEntry (class identity 62), one
// remembered lookup.
//
// An entry is keyed by the lower-cased template name, the library name and
// a kind byte (every lookup of the directory uses kind 1).  It remembers
// the template entry found, the database that holds it, the directory's
// generation policy when the lookup was made, the outcome (not found, found,
// failed) and, for a failed lookup, the error to raise again.  The template
// entry and the database are borrowed: the cache must be cleared whenever
// a database it may name leaves the directory or is refilled (the directory
// does so when it loads libraries or regenerates template information).
//
// Entries live in memory only.  Asking for one to be created empty
// (newSpecies and the default constructor it uses), stored or restored
// throws RWxmsg "Unexpected call to nuvTemplDirCache, line N".
//
// The directory makes one cache per directory and destroys it with the
// directory; its lookups (nuvTemplDirLookup.cpp) fill and clear it.  The
// cache owns its entries: destroying it destroys them.  One thread;
// nothing is locked.
#ifndef NUV_DIR_TEMPLDIRCACHE_H
#define NUV_DIR_TEMPLDIRCACHE_H

#include <cstddef>

#include "nuvRWCollectable.h"
#include "nuvRw.h"
#include "nuvUtil.h"

class Nuv_TemplDb;
class Nuv_TemplEntry;

class Nuv_TemplDirCacheEntry : public Nuv_RWCollectable {
    NUV_DECLARE_COLLECTABLE(Nuv_TemplDirCacheEntry)
  public:
    // The outcome of a remembered lookup.
    enum Status {
        STATUS_NOT_FOUND = 0,
        STATUS_FOUND = 1,
        STATUS_FAILED = 2  // getError() holds the error
    };

    // The key byte of every lookup the directory makes.
    enum { KIND_LOOKUP = 1 };

    // Refused: throws RWxmsg "Unexpected call to nuvTemplDirCache, line
    // 178".  Entries are made only from their contents.
    Nuv_TemplDirCacheEntry();
    // An entry with the key (templName, libName, kind) and the given
    // contents.  Both names are copied (null becomes empty); `entry` and
    // `db` are borrowed; `error` (may be null) is taken over.
    Nuv_TemplDirCacheEntry(const char* templName, const char* libName, unsigned char kind,
                           Nuv_TemplEntry* entry, Nuv_TemplDb* db, Nuv::GenerationPolicy policy,
                           Status status, RWxmsg* error);
    Nuv_TemplDirCacheEntry(const Nuv_TemplDirCacheEntry&) = delete;
    Nuv_TemplDirCacheEntry& operator=(const Nuv_TemplDirCacheEntry&) = delete;
    // Frees both names and deletes the error.
    ~Nuv_TemplDirCacheEntry() override;

    const char* getTemplName() const { return templName_; }
    const char* getLibName() const { return libName_; }
    unsigned char getKind() const { return kind_; }
    Nuv_TemplEntry* getTemplEntry() const { return entry_; }
    Nuv_TemplDb* getDb() const { return db_; }
    Nuv::GenerationPolicy getGenPolicy() const { return genPolicy_; }
    Status getStatus() const { return status_; }
    // The stored error of a failed lookup, or null; stays the entry's.
    const RWxmsg* getError() const { return error_; }

    // The key: template names byte-wise, then library names byte-wise, then
    // the difference of the kinds.  isEqual: compareTo gives 0.  hash: the
    // hashes of both names and the kind, exclusive-ored.
    int compareTo(const RWCollectable* other) const override;
    bool isEqual(const RWCollectable* other) const override;
    unsigned hash() const override;

    // Refused: each throws RWxmsg "Unexpected call to nuvTemplDirCache,
    // line N" (N 258, 253, 248 and 243 in this order).
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

  private:
    char* templName_;  // owned (delete[]), never null
    char* libName_;    // owned (delete[]), never null
    unsigned char kind_;
    Nuv_TemplEntry* entry_;  // borrowed
    Nuv_TemplDb* db_;        // borrowed
    Nuv::GenerationPolicy genPolicy_;
    Status status_;
    RWxmsg* error_;  // owned, or null
};

class Nuv_TemplDirCache {
  public:
    // An empty cache over a hash set of 100 buckets.
    Nuv_TemplDirCache();
    Nuv_TemplDirCache(const Nuv_TemplDirCache&) = delete;
    Nuv_TemplDirCache& operator=(const Nuv_TemplDirCache&) = delete;
    // Destroys every entry.
    virtual ~Nuv_TemplDirCache();

    // The entry with the key (templName, libName, kind), or null.  The
    // entry stays the cache's.
    Nuv_TemplDirCacheEntry* find(const char* templName, const char* libName,
                                 unsigned char kind) const;

    // Enters a new entry made from the eight fields (see
    // Nuv_TemplDirCacheEntry; `error` is taken over in every case) and
    // returns it.  A key already present is an internal error reported
    // from nuvTemplDirCache line 82 and thrown ("Insert into cache
    // encountered duplicate."); the new entry is then destroyed and the
    // cache stays as it was.  When the entries reach three per bucket the
    // set is given twice as many buckets as entries.
    Nuv_TemplDirCacheEntry* insert(const char* templName, const char* libName, unsigned char kind,
                                   Nuv_TemplEntry* entry, Nuv_TemplDb* db,
                                   Nuv::GenerationPolicy policy,
                                   Nuv_TemplDirCacheEntry::Status status, RWxmsg* error);

    // Takes `entry`, an entry of this cache, out and destroys it.
    void removeAndDestroy(Nuv_TemplDirCacheEntry* entry);
    // Destroys every entry.
    void clearAndDestroy();

    size_t entries() const { return entries_.entries(); }
    size_t buckets() const { return entries_.buckets(); }

  private:
    friend class Nuv_TemplDir;
    friend class Nuv_TemplDirTestAccess;  // unit tests

    RWSet entries_;  // of Nuv_TemplDirCacheEntry; owned
};

#endif  // NUV_DIR_TEMPLDIRCACHE_H
