/*
 * Gives the collectable base its default behaviour, keeps the class factory, and writes and reads
 * polymorphic objects. The factory maps class identities to creation functions and optional string
 * names, fronted by a small cache of recent lookups that every registration change empties. An
 * object is written as a tag byte, its class identity and then its saveGuts output. Reading takes
 * the tag and identity, creates the object through the factory and calls restoreGuts, which may
 * read nested objects through the same functions. A process-wide depth counter bounds that
 * nesting, and an object whose restore throws or fails is destroyed rather than handed back.
 */
#include "rwCollectable.h"

#include <map>
#include <string>
#include <utility>

#include "rwBStream.h"
#include "rwCollection.h"
#include "rwFile.h"
#include "rwVStream.h"
#include "rwXmsg.h"

// ------------------------------------------------------------ base class

static int morphologySaving = 1;

RWCollectable::RWCollectable(const RWCollectable&) = default;
RWCollectable& RWCollectable::operator=(const RWCollectable&) = default;
RWCollectable::~RWCollectable() = default;

RWCollectable* RWCollectable::newSpecies() const { return new RWCollectable; }
// Returns a new object of the same class without copying any state.
RWCollectable* RWCollectable::copy() const { return newSpecies(); }
RWClassID RWCollectable::isA() const { return RW_CLASSID_COLLECTABLE; }
RWspace RWCollectable::binaryStoreSize() const { return 0; }

// Orders by address: consistent for the life of the objects, but not across runs.
int RWCollectable::compareTo(const RWCollectable* other) const {
    if (this == other) return 0;
    return this < other ? -1 : 1;
}

unsigned RWCollectable::hash() const {
    // Drops the low three address bits, which aligned objects tend to share.
    return static_cast<unsigned>(reinterpret_cast<unsigned long>(this) >> 3);
}

bool RWCollectable::isEqual(const RWCollectable* other) const { return this == other; }
void RWCollectable::restoreGuts(RWvistream&) {}
void RWCollectable::restoreGuts(RWFile&) {}
void RWCollectable::saveGuts(RWvostream&) const {}
void RWCollectable::saveGuts(RWFile&) const {}

// The flag is process-wide; here it is only stored and returned.
void RWCollectable::qo_SetMorphologySaving(int on) { morphologySaving = on; }
int RWCollectable::qo_GetMorphologySaving() { return morphologySaving; }

namespace {
// A stream buffer that only counts what is written to it.
class CountingBuf : public std::streambuf {
  public:
    std::streamsize count = 0;

  protected:
    // Counts the bytes without keeping them.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += n;
        return n;
    }
    int_type overflow(int_type c) override {
        ++count;
        // not_eof keeps an end-of-file argument from being read as a write failure.
        return traits_type::not_eof(c);
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        // Only the current-position query is answered, so a stream can ask how much it has
        // written; any other seek fails.
        if (dir == std::ios_base::cur && off == 0) return pos_type(count);
        return pos_type(off_type(-1));
    }
};
}  // namespace

RWspace RWCollectable::recursiveStoreSize() const {
    CountingBuf counter;
    {
        RWbostream os(&counter);
        os << this;
        os.flush();
    }
    return static_cast<RWspace>(counter.count);
}

// --------------------------------------------------------------- factory

namespace {
struct Registration {
    RWuserCreator creator;
    std::string stringId;
};

struct Factory {
    std::map<RWClassID, Registration> byId;
    std::map<std::string, RWClassID> byName;
};

// Never destroyed: static registration objects remove themselves from it
// while the process unloads, in no particular order.
Factory& factory() {
    static Factory* f = new Factory;
    return *f;
}

// Creation functions recently looked up, by identity, so that restoring
// many objects of a few classes (the entries of an index) does not search
// the map each time.  Slot id % CACHE_SIZE; emptied by every change of the
// registrations.
const unsigned CACHE_SIZE = 64;
struct CacheSlot {
    RWClassID id;
    RWuserCreator creator;  // null: slot empty
};
CacheSlot creatorCache[CACHE_SIZE];

void forgetCreators() {
    for (CacheSlot& slot : creatorCache) slot = CacheSlot{0, nullptr};
}
}  // namespace

// Registering an identity again succeeds only with the same creator and name, and changes nothing;
// a name already used by another identity is refused.
bool rwAddToFactory(RWuserCreator creator, RWClassID id, const char* stringId) {
    Factory& f = factory();
    std::string name = stringId ? stringId : "";
    auto it = f.byId.find(id);
    if (it != f.byId.end()) {
        return it->second.creator == creator && it->second.stringId == name;
    }
    if (!name.empty() && f.byName.count(name)) return false;
    // The cache is cleared before the maps change, so no cached creator outlives its registration.
    forgetCreators();
    f.byId[id] = Registration{creator, name};
    // An empty name is not indexed, so any number of classes may have none.
    if (!name.empty()) f.byName[name] = id;
    return true;
}

void rwRemoveFromFactory(RWClassID id) {
    Factory& f = factory();
    auto it = f.byId.find(id);
    if (it == f.byId.end()) return;
    forgetCreators();
    // The name is erased while it->second is still valid, before the entry holding it.
    if (!it->second.stringId.empty()) f.byName.erase(it->second.stringId);
    f.byId.erase(it);
}

void rwRemoveFromFactory(const char* stringId) {
    if (!stringId) return;
    Factory& f = factory();
    auto it = f.byName.find(stringId);
    if (it == f.byName.end()) return;
    forgetCreators();
    // The identity is read through it before it is erased from byName.
    f.byId.erase(it->second);
    f.byName.erase(it);
}

RWCollectable* rwCreateFromFactory(RWClassID id) {
    // Identities with the same remainder share a slot, for example 3 and 67; a miss overwrites the
    // slot with the newly found creator.
    CacheSlot& slot = creatorCache[id % CACHE_SIZE];
    if (slot.creator && slot.id == id) return slot.creator();
    Factory& f = factory();
    auto it = f.byId.find(id);
    // An unknown identity or a null creator gives null and leaves the cache as it was.
    if (it == f.byId.end() || !it->second.creator) return nullptr;
    slot = CacheSlot{id, it->second.creator};
    return it->second.creator();
}

RWCollectable* rwCreateFromFactory(const char* stringId) {
    RWClassID id = rwClassIDFromString(stringId);
    // 0xFFFF is what rwClassIDFromString returns for an unknown or null name.
    return id == 0xFFFF ? nullptr : rwCreateFromFactory(id);
}

RWClassID rwClassIDFromString(const char* stringId) {
    if (!stringId) return 0xFFFF;
    Factory& f = factory();
    auto it = f.byName.find(stringId);
    return it == f.byName.end() ? RWClassID(0xFFFF) : it->second;
}

const char* rwStringIDFromClassID(RWClassID id) {
    Factory& f = factory();
    auto it = f.byId.find(id);
    // The pointer refers to the stored name and stays valid only while that identity remains
    // registered.
    return it == f.byId.end() ? nullptr : it->second.stringId.c_str();
}

RWFactoryRegistration::RWFactoryRegistration(RWuserCreator creator, RWClassID id,
                                             const char* stringId)
    : id_(id) {
    // Construction registers and destruction unregisters by identity, so a static instance keeps
    // the class available while it lives.
    rwAddToFactory(creator, id, stringId);
}

RWFactoryRegistration::~RWFactoryRegistration() { rwRemoveFromFactory(id_); }

// ---------------------------------------------------- polymorphic streams

namespace {
const unsigned char TAG_NULL = 0;
const unsigned char TAG_OBJECT = 1;

// Current nesting of restores, shared by every stream in the process.
int restoreDepth = 0;

// Counts the nesting of restores; too deep a nesting is a corrupt input.
class DepthGuard {
  public:
    DepthGuard() {
        // The counter is undone before throwing, since a constructor that throws gets no
        // destructor call.
        if (++restoreDepth > RW_MAX_RESTORE_DEPTH) {
            --restoreDepth;
            throw RWxmsg("Corrupt input: objects nested more than " +
                         std::to_string(RW_MAX_RESTORE_DEPTH) + " deep");
        }
    }
    ~DepthGuard() { --restoreDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

RWCollectable* create(RWClassID id) {
    RWCollectable* obj = rwCreateFromFactory(id);
    // An unregistered identity cannot be read past, so it aborts the restore with RWxmsg.
    if (!obj) throw RWxmsg("Unknown class identity " + std::to_string(id) + " in input");
    return obj;
}

bool streamOk(RWvistream& is) { return is.good(); }
bool streamOk(RWFile& f) { return f.good(); }
void markBad(RWvistream& is) { is.setstate(RWvios::failbit); }
void markBad(RWFile& f) { f.SetError(); }

bool readHeader(RWvistream& is, RWClassID& id) {
    unsigned char tag = 0;
    is >> tag;
    if (!is.good()) return false;
    // A null tag is a valid null object: false is returned with the stream still good.
    if (tag == TAG_NULL) return false;
    if (tag != TAG_OBJECT) {
        // Any other tag is corrupt input and fails the stream.
        markBad(is);
        return false;
    }
    is >> id;
    return is.good();
}

bool readHeader(RWFile& f, RWClassID& id) {
    unsigned char tag = 0;
    if (!f.Read(tag) || tag == TAG_NULL) return false;
    if (tag != TAG_OBJECT) {
        markBad(f);
        return false;
    }
    return f.Read(id);
}

// Reads one object into `obj`.  With `keep`, `obj` holds the object while
// its contents are read, so a throw leaves it with the caller.
template <class S>
void restore(S& s, RWCollectable*& obj, bool keep) {
    // obj is null on every early return, including a null tag and a failed header.
    obj = nullptr;
    // The guard spans restoreGuts, so each object read through these functions during it counts
    // one level deeper.
    DepthGuard guard;
    RWClassID id = 0;
    if (!readHeader(s, id)) return;
    RWCollectable* p = create(id);
    // With keep, obj is set before the contents are read and is not destroyed on a throw or a
    // failed stream; the caller owns it.
    if (keep) {
        obj = p;
        p->restoreGuts(s);
        return;
    }
    // Without keep, a throwing restore destroys the half-read object and rethrows.
    try {
        p->restoreGuts(s);
    } catch (...) {
        rwDestroyRestored(p);
        throw;
    }
    // A stream that failed while the contents were read also discards the object, leaving obj
    // null.
    if (!streamOk(s)) {
        rwDestroyRestored(p);
        return;
    }
    obj = p;
}
}  // namespace

RWvostream& operator<<(RWvostream& os, const RWCollectable* obj) {
    if (!obj) {
        os << TAG_NULL;
        return os;
    }
    // Tag, then identity, then contents: the order that readHeader and restore expect.
    os << TAG_OBJECT << obj->isA();
    obj->saveGuts(os);
    return os;
}

RWvostream& operator<<(RWvostream& os, const RWCollectable& obj) { return os << &obj; }

RWFile& operator<<(RWFile& f, const RWCollectable* obj) {
    if (!obj) {
        f.Write(TAG_NULL);
        return f;
    }
    f.Write(TAG_OBJECT);
    f.Write(obj->isA());
    obj->saveGuts(f);
    return f;
}

RWFile& operator<<(RWFile& f, const RWCollectable& obj) { return f << &obj; }

RWvistream& operator>>(RWvistream& is, RWCollectable*& obj) {
    restore(is, obj, false);
    return is;
}

RWFile& operator>>(RWFile& f, RWCollectable*& obj) {
    restore(f, obj, false);
    return f;
}

template <class S>
static S& restoreCollection(S& s, RWCollection*& obj) {
    RWCollectable* p = nullptr;
    restore(s, p, false);
    obj = nullptr;
    if (!p) return s;
    // A restored object that is not a collection is destroyed and reported as corrupt input.
    obj = dynamic_cast<RWCollection*>(p);
    if (!obj) {
        // The identity is taken before the object is destroyed, for use in the message.
        RWClassID id = p->isA();
        rwDestroyRestored(p);
        throw RWxmsg("Corrupt input: object of class " + std::to_string(id) +
                     " found where a collection was expected");
    }
    return s;
}

RWvistream& operator>>(RWvistream& is, RWCollection*& obj) { return restoreCollection(is, obj); }
RWFile& operator>>(RWFile& f, RWCollection*& obj) { return restoreCollection(f, obj); }

// The keeping form of restore: obj may hold a partly read object after a throw or a failed stream.
void RWCollectable::tryRecursiveRestore(RWvistream& is, RWCollectable*& obj) {
    restore(is, obj, true);
}

void RWCollectable::tryRecursiveRestore(RWFile& f, RWCollectable*& obj) { restore(f, obj, true); }
