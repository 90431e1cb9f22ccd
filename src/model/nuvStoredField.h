// Nuv_StoredField: the stored encodings that the classes of the template
// data model share, each written once here for the virtual streams and for
// RWFile alike.
//
// Nullable string: a missing string is the int 0; a present one is the
// unsigned count (length + 1) followed by that many characters, the
// terminating NUL included.
//
// Optional array definition: the int 0 for none; otherwise the int 1
// followed by the Nuv_ArrayDefn's own fields (Nuv_ArrayDefn::saveGuts).
//
// Everything read is outside input.  A count is checked against what is
// left of the input before anything is allocated for it: a negative or
// impossible count fails the stream (RWvistream failbit, RWFile::SetError)
// and nothing is allocated.  Every restore operation does nothing and
// returns none when the stream is not good on entry, so a failed stream
// stays failed and the caller sees it with good().
#ifndef NUV_MODEL_STOREDFIELD_H
#define NUV_MODEL_STOREDFIELD_H

#include "nuvRw.h"

class Nuv_ArrayDefn;

class Nuv_StoredField {
  public:
    Nuv_StoredField() = delete;

    // --- Nullable strings ---

    static void saveString(RWvostream& os, const char* text);
    static void saveString(RWFile& f, const char* text);
    // A new text (delete[] by the caller), or null for a missing string and
    // for a stream that fails.  A stored text whose last character is not
    // NUL is corrupt: the stream fails.
    static char* restoreString(RWvistream& is);
    static char* restoreString(RWFile& f);

    // --- Counts ---

    // Reads an int count of items that each take at least `minBytes` bytes
    // of input.  Returns the count, or -1 (with the stream failed) when it
    // cannot be read, is negative or exceeds what is left of the input.
    static int restoreCount(RWvistream& is, unsigned minBytes = 1);
    static int restoreCount(RWFile& f, unsigned minBytes = 1);

    // --- Optional array definitions ---

    static void saveArrayDefn(RWvostream& os, const Nuv_ArrayDefn* defn);
    static void saveArrayDefn(RWFile& f, const Nuv_ArrayDefn* defn);
    // A new Nuv_ArrayDefn owned by the caller, or null when none is stored
    // or the stream fails (whatever was read is then freed).  A marker other
    // than 0 or 1 fails the stream.
    static Nuv_ArrayDefn* restoreArrayDefn(RWvistream& is);
    static Nuv_ArrayDefn* restoreArrayDefn(RWFile& f);

    // --- Stored objects of an expected class ---

    // Restores one stored object (RWCollectable::tryRecursiveRestore) into
    // `out`, which the caller owns afterwards; a stored null gives null.
    // The object must be a `T`: otherwise it is deleted and RWxmsg is
    // thrown naming `expected`.  When restoring the object's contents
    // throws, `out` keeps the partly restored object when it is a `T` (and
    // it is deleted otherwise), and the exception passes on.
    template <class T, class S>
    static void restoreObject(S& s, T*& out, const char* expected);

    // As restoreObject, for a class known only by its identity (the class
    // need not be complete where this is used for a check).  `T` must be
    // the class registered under `id`.
    template <class T, class S>
    static void restoreObjectById(S& s, T*& out, RWClassID id, const char* expected);

  private:
    [[noreturn]] static void throwWrongClass(RWClassID found, const char* expected);
};

template <class T, class S>
void Nuv_StoredField::restoreObject(S& s, T*& out, const char* expected) {
    out = nullptr;
    RWCollectable* obj = nullptr;
    try {
        RWCollectable::tryRecursiveRestore(s, obj);
    } catch (...) {
        out = dynamic_cast<T*>(obj);
        if (!out) rwDestroyRestored(obj);
        throw;
    }
    if (!obj) return;
    out = dynamic_cast<T*>(obj);
    if (!out) {
        RWClassID found = obj->isA();
        rwDestroyRestored(obj);
        throwWrongClass(found, expected);
    }
}

template <class T, class S>
void Nuv_StoredField::restoreObjectById(S& s, T*& out, RWClassID id, const char* expected) {
    out = nullptr;
    RWCollectable* obj = nullptr;
    try {
        RWCollectable::tryRecursiveRestore(s, obj);
    } catch (...) {
        if (obj && obj->isA() == id) {
            out = static_cast<T*>(obj);
        } else {
            rwDestroyRestored(obj);
        }
        throw;
    }
    if (!obj) return;
    if (obj->isA() != id) {
        RWClassID found = obj->isA();
        rwDestroyRestored(obj);
        throwWrongClass(found, expected);
    }
    out = static_cast<T*>(obj);
}

#endif  // NUV_MODEL_STOREDFIELD_H
