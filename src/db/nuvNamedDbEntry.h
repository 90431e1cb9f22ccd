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
//
// Memory.  A connected database holds one entry per template whether or not
// it reads any record, so the entry is kept small: the name begins 13 bytes
// after the virtual table pointer, behind one byte that holds its length
// (up to 126 bytes inline) and whether a word follows it (the template
// entry's modification time: 8 bytes right after the name's NUL).  Named entries made with
// new come from Nuv_DbEntryHeap, and the name is kept right behind the fixed
// fields, in the same allocation, which grows in place as the name is set
// (by a constructor or a restore) while the entry is the heap's most recent
// allocation.  Where that is not possible (an entry on the stack or in
// another object, a name set later, a very long name) the name goes to a
// block of its own.  Either way the name is followed by a NUL.  Subclasses
// must not add data members, since the name continues where they would
// begin.
#ifndef NUV_DB_NAMEDDBENTRY_H
#define NUV_DB_NAMEDDBENTRY_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "nuvDbEntry.h"

class Nuv_NamedDbEntry : public Nuv_DbEntry {
    NUV_DECLARE_COLLECTABLE(Nuv_NamedDbEntry)
  public:
    // An empty name, no object.
    Nuv_NamedDbEntry() : nameCode_(0) { nameStart_[0] = '\0'; }
    // Copies `name`; takes ownership of `object` (null allowed).
    Nuv_NamedDbEntry(const RWCString& name, RWCollectable* object);
    // Frees a separately kept name.
    ~Nuv_NamedDbEntry() override;

    // Named entries (and template entries) made with new come from
    // Nuv_DbEntryHeap; placement new constructs in memory the caller
    // provides.
    static void* operator new(size_t size);
    static void* operator new(size_t size, void* where) noexcept;
    static void operator delete(void* p);
    static void operator delete(void* p, void* where) noexcept;

    // The whole entry name, NUL-terminated after its getNameLength() bytes;
    // as a C string it is the name proper.  Valid until the name changes or
    // the entry is destroyed.
    const char* getNameData() const { return isInline() ? nameStart_ : block()->bytes; }
    size_t getNameLength() const {
        return isInline() ? (nameCode_ & ~WORD_FOLLOWS) : block()->length;
    }
    // A copy of the whole entry name.
    RWCString getName() const { return RWCString(getNameData(), getNameLength()); }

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

    // The name is read from the input; on bad input the stream or file
    // fails and the name is left empty.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

  protected:
    // Replaces the name by the `n` bytes at `p` (which must not point into
    // the current name).  A nonzero `word` is kept with the name and
    // returned by getNameWord() until the name changes; the template entry
    // keeps its modification time there.
    void setName(const char* p, size_t n, long long word = 0);
    // The word given with the current name, or 0.
    long long getNameWord() const;

  private:
    // A name kept in a block of its own.
    struct NameBlock {
        long long word;
        size_t length;
        char bytes[1];  // the name and its NUL; the block is made long enough
    };
    // nameCode_ holds the length of an inline name, with WORD_FOLLOWS set
    // when a word is kept after its NUL, or NAME_BLOCK.
    enum : uint8_t { NAME_BLOCK = 255, WORD_FOLLOWS = 128, MAX_INLINE_NAME = 126 };
    static_assert((MAX_INLINE_NAME | WORD_FOLLOWS) < NAME_BLOCK,
                  "no inline name code may read as a name block");
    bool isInline() const { return nameCode_ != NAME_BLOCK; }

    // The helpers below are defined (inline) in nuvNamedDbEntry.cpp, their
    // only user.
    // Makes room for a name of `n` bytes (and its NUL) with `word`, frees
    // the old name, records the length and returns where the bytes go.
    inline char* prepareName(size_t n, long long word);
    // Frees a name block, leaving an empty inline name.
    inline void clearName();
    // Where the inline name begins, counted from the start of the entry.
    size_t inlineOffset() const {
        return static_cast<size_t>(nameStart_ - reinterpret_cast<const char*>(this));
    }
    // Bytes from nameStart_ on that the allocation holds when `used` of
    // them are in use.
    inline size_t inlineCapacity(size_t used) const;
    // Bytes from nameStart_ on that the current name uses: the name, its
    // NUL and any word.  0 for a name block.
    size_t inlineUsed() const {
        if (!isInline()) return 0;
        return (nameCode_ & ~WORD_FOLLOWS) + 1 +
               ((nameCode_ & WORD_FOLLOWS) ? sizeof(long long) : 0);
    }
    NameBlock* block() const {
        NameBlock* b;
        std::memcpy(&b, nameStart_, sizeof b);
        return b;
    }
    template <class S>
    void restoreName(S& s);

    // Both begin in the tail of the entry's fixed fields.
    uint8_t nameCode_;    // the inline name's length and WORD_FOLLOWS, or NAME_BLOCK
    char nameStart_[11];  // inline: the name's first bytes (it continues
                          // past the entry when the allocation grew);
                          // block: the NameBlock pointer (owned)
};

#endif  // NUV_DB_NAMEDDBENTRY_H
