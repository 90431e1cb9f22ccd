// Nuv_TemplEntry: the entry of one template in a database's template index
// (class identity 55).
//
// The entry name is the template key, which carries besides the template
// name the template's part type and the libraries it declares, so that
// searches can test them from the index alone, without reading the
// template record from the database file:
//
//   template name, NUL, part type, NUL, then each library name and a NUL
//
// Comparison sees the name proper only (nuvNamedDbEntry.h), so the entry is
// found by the plain template name.
//
// The key is derived from the record when the entry is built:
//   part type  the value of the simple argument "part_type" when it is a
//              string value; empty otherwise;
//   libraries  the enumerator names of the array value of the local
//              structure member "mfr_info->libs", in order; none otherwise.
// Values of an unexpected class produce a line beginning "Warning: " on
// standard error and contribute nothing; they never stop the insertion.
//
// Stored form: the named entry's (position and key).  The offsets of part
// type and libraries are derived from the key.  The modification time lives
// in memory only: a restored entry has 0.
#ifndef NUV_DB_TEMPLENTRY_H
#define NUV_DB_TEMPLENTRY_H

#include <cstdint>

#include "nuvNamedDbEntry.h"

class Nuv_TemplDb;
class Nuv_TemplInfo;

class Nuv_TemplEntry : public Nuv_NamedDbEntry {
    NUV_DECLARE_COLLECTABLE(Nuv_TemplEntry)
  public:
    // An empty key, no record, time 0; to restore into.
    Nuv_TemplEntry() = default;
    // Builds the key from `templ` (see above), takes ownership of `templ`
    // as the entry's object and keeps `mtime`.  `templ` must not be null
    // and should already name `db` as its database (the database's
    // addTempl and replaceTempl see to it), since its arguments and locals
    // are looked up through the database's shared tables.
    Nuv_TemplEntry(const Nuv_TemplDb& db, Nuv_TemplInfo* templ, long long mtime);
    ~Nuv_TemplEntry() override;

    // The template name (the key up to its first NUL).
    const char* getTemplName() const { return getNameData(); }
    // The part type text; empty when the template has none.
    const char* getPartType() const { return getNameData() + getPartTypeOffset(); }
    // The libraries: a run of NUL-terminated names ended by an empty text
    // (so an entry without libraries gives the empty text at once).
    const char* getLibs() const { return getNameData() + getLibsOffset(); }
    // Offsets of the part type and of the first library within the key.  A
    // key without its NULs (a corrupt file) gives offsets at the end of the
    // key, that is empty texts.
    uint32_t getPartTypeOffset() const;
    uint32_t getLibsOffset() const;

    // The modification time given when the template was added or replaced;
    // 0 for a restored entry.
    long long getMtime() const { return getNameWord(); }

    // The named entry's stored form; the time is 0 afterwards.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;

  private:
    // The database rebuilds an entry in place (replaceObject, then setKey)
    // from a key it has built first.
    friend class Nuv_TemplDb;

    // Replaces the key and the time.  Throws std::bad_alloc, changing
    // nothing, when there is no memory.
    void setKey(const RWCString& key, long long mtime) { setName(key.data(), key.length(), mtime); }

    // An entry with the key `key` (built by buildKey) for `templ` (owned).
    Nuv_TemplEntry(const RWCString& key, Nuv_TemplInfo* templ, long long mtime);

    // The key of `templ`, writing the warnings described above.
    static RWCString buildKey(const Nuv_TemplInfo& templ);

    // No data members of its own (nuvNamedDbEntry.h): the offsets are found
    // in the key when asked for (the key is short and they are asked for by
    // searches only), and the time is kept with the key, which keeps the
    // entries of a restored index, whose time is 0, at their smallest.
};

#endif  // NUV_DB_TEMPLENTRY_H
