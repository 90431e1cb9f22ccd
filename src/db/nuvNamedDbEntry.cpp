#include "nuvNamedDbEntry.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "nuvAssert.h"
#include "nuvDbEntryHeap.h"
#include "nuvHash.h"

NUV_DEFINE_COLLECTABLE(Nuv_NamedDbEntry, NUV_CLASSID_NAMEDDBENTRY)

// The private helpers below are defined inline: they are used in this file
// only, and calls between them then cost no call through the library's
// symbol table.

static_assert(sizeof(Nuv_NamedDbEntry) == 32,
              "the name begins in the tail of the entry's fixed fields");

namespace {
size_t roundUp8(size_t n) { return (n + 7) & ~size_t(7); }
}  // namespace

Nuv_NamedDbEntry::Nuv_NamedDbEntry(const RWCString& name, RWCollectable* object)
    : Nuv_DbEntry(object), nameCode_(0) {
    nameStart_[0] = '\0';
    setName(name.data(), name.length());
}

Nuv_NamedDbEntry::~Nuv_NamedDbEntry() { clearName(); }

void* Nuv_NamedDbEntry::operator new(size_t size) { return Nuv_DbEntryHeap::allocate(size); }
void* Nuv_NamedDbEntry::operator new(size_t, void* where) noexcept { return where; }
void Nuv_NamedDbEntry::operator delete(void* p) { Nuv_DbEntryHeap::release(p); }
void Nuv_NamedDbEntry::operator delete(void*, void*) noexcept {}

inline size_t Nuv_NamedDbEntry::inlineCapacity(size_t used) const {
    // The entry itself always holds its own size; a name that grew the
    // allocation holds it rounded up as the heap rounds it.
    size_t offset = inlineOffset();
    size_t size = roundUp8(offset + used);
    if (size < sizeof(Nuv_NamedDbEntry)) size = sizeof(Nuv_NamedDbEntry);
    return size - offset;
}

long long Nuv_NamedDbEntry::getNameWord() const {
    if (!isInline()) return block()->word;
    if (!(nameCode_ & WORD_FOLLOWS)) return 0;
    long long word;
    std::memcpy(&word, nameStart_ + (nameCode_ & ~WORD_FOLLOWS) + 1, sizeof word);
    return word;
}

inline void Nuv_NamedDbEntry::clearName() {
    if (!isInline()) std::free(block());
    nameCode_ = 0;
    nameStart_[0] = '\0';
}

inline char* Nuv_NamedDbEntry::prepareName(size_t n, long long word) {
    if (n <= MAX_INLINE_NAME) {
        const size_t wordBytes = word != 0 ? sizeof word : 0;
        const size_t used = n + 1 + wordBytes;
        // What the allocation holds for certain: after a name block only the
        // entry itself.
        size_t capacity = inlineCapacity(isInline() ? inlineUsed() : 1);
        bool fits = used <= capacity;
        if (!fits) {
            size_t offset = inlineOffset();
            fits = Nuv_DbEntryHeap::resize(this, offset + capacity, offset + used);
        }
        if (fits) {
            clearName();
            nameCode_ = static_cast<uint8_t>(n | (wordBytes ? WORD_FOLLOWS : 0));
            // The name runs on past the array into the rest of the entry's
            // allocation, so it is reached through a plain pointer.
            char* const name = nameStart_;
            name[n] = '\0';
            if (wordBytes) std::memcpy(name + n + 1, &word, sizeof word);
            return name;
        }
    }
    size_t bytes = offsetof(NameBlock, bytes) + n + 1;
    NameBlock* b = static_cast<NameBlock*>(std::malloc(bytes));
    if (!b) throw std::bad_alloc();
    b->word = word;
    b->length = n;
    b->bytes[n] = '\0';
    clearName();
    std::memcpy(nameStart_, &b, sizeof b);
    nameCode_ = NAME_BLOCK;
    return b->bytes;
}

void Nuv_NamedDbEntry::setName(const char* p, size_t n, long long word) {
    char* to = prepareName(n, word);
    if (n) std::memcpy(to, p, n);
}

int Nuv_NamedDbEntry::compareTo(const RWCollectable* other) const {
    const char* text = nullptr;
    if (other) {
        RWClassID id = other->isA();
        if (id == NUV_CLASSID_NAMEDDBENTRY || id == NUV_CLASSID_TEMPLENTRY) {
            text = static_cast<const Nuv_NamedDbEntry*>(other)->getNameData();
        } else if (id == RW_CLASSID_COLLECTABLESTRING) {
            text = static_cast<const RWCollectableString*>(other)->data();
        }
    }
    if (!text) {
        Nuv_bombText("Unknown type.", "nuvDbEntry", 467, false);
        return -1;
    }
    // strcmp orders bytes as unsigned char and stops at the first NUL.
    int c = std::strcmp(getNameData(), text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

unsigned Nuv_NamedDbEntry::hash() const { return Nuv_Hash::hash(getNameData()); }

bool Nuv_NamedDbEntry::isEqual(const RWCollectable* other) const { return compareTo(other) == 0; }

namespace {
bool readCount(RWvistream& is, unsigned int& n) {
    is >> n;
    return is.good() && is.checkCount(n);
}
bool readCount(RWFile& f, unsigned int& n) { return f.Read(n) && f.checkCount(n); }
bool readBytes(RWvistream& is, char* p, size_t n) {
    // Also for n == 0: the portable form ends every item.
    is.get(p, n);
    return is.good();
}
bool readBytes(RWFile& f, char* p, size_t n) { return f.Read(p, n); }
}  // namespace

// The stored form is RWCString's (rwCString.h): the length as an unsigned
// int, then the bytes.  The bytes are read straight into the name's place.
template <class S>
void Nuv_NamedDbEntry::restoreName(S& s) {
    clearName();
    unsigned int n = 0;
    if (!readCount(s, n)) return;
    char* to = prepareName(n, 0);
    if (!readBytes(s, to, n)) clearName();
}

void Nuv_NamedDbEntry::restoreGuts(RWvistream& is) {
    Nuv_DbEntry::restoreGuts(is);
    restoreName(is);
}

void Nuv_NamedDbEntry::restoreGuts(RWFile& f) {
    Nuv_DbEntry::restoreGuts(f);
    restoreName(f);
}

void Nuv_NamedDbEntry::saveGuts(RWvostream& os) const {
    Nuv_DbEntry::saveGuts(os);
    os << static_cast<unsigned int>(getNameLength());
    os.put(getNameData(), getNameLength());
}

void Nuv_NamedDbEntry::saveGuts(RWFile& f) const {
    Nuv_DbEntry::saveGuts(f);
    f.Write(static_cast<unsigned int>(getNameLength()));
    f.Write(getNameData(), getNameLength());
}
