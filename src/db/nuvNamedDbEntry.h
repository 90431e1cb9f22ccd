// Nuv_NamedDbEntry: an entry with a name (class identity 54), the element
// of sorted indexes.  Template entries derive from it.
//
// The entry name may hold NUL characters: everything up to the first NUL is
// the name proper, and the rest is extra data of the subclass (a template
// entry keeps part type and libraries there).  Comparison and hashing see
// the name proper only, so an entry is found by a plain name.
//
// Stored form: the entry's (nuvDbEntry.h), then the entry name as an
// RWCString (all its bytes, NULs included).
#ifndef NUV_DB_NAMEDDBENTRY_H
#define NUV_DB_NAMEDDBENTRY_H

#include "nuvDbEntry.h"

class Nuv_NamedDbEntry : public Nuv_DbEntry {
    NUV_DECLARE_COLLECTABLE(Nuv_NamedDbEntry)
  public:
    // An empty name, no object.
    Nuv_NamedDbEntry();
    // Copies `name`; takes ownership of `object` (null allowed).
    Nuv_NamedDbEntry(const RWCString& name, RWCollectable* object);
    ~Nuv_NamedDbEntry() override;

    // The whole entry name; getName().data() is the name proper.
    const RWCString& getName() const { return name_; }

    // Compares the name proper with the other object's text as
    // NUL-terminated strings, bytes taken as unsigned: -1, 0 or 1.  The
    // other's text is its entry name when it is a named entry (identity 54
    // or 55) and its string when it is an RWCollectableString.  Any other
    // object (or null) is reported as "Unknown type." from nuvDbEntry
    // without throwing, and the result is -1.
    int compareTo(const RWCollectable* other) const override;
    // Nuv_Hash::hash of the name proper.
    unsigned hash() const override;
    // compareTo(other) == 0.
    bool isEqual(const RWCollectable* other) const override;

    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

  private:
    RWCString name_;
};

#endif  // NUV_DB_NAMEDDBENTRY_H
