#include "nuvDbIndex.h"

#include <memory>
#include <string>

#include "nuvAssert.h"
#include "nuvNamedDbEntry.h"
#include "nuvRWSortedVector.h"
#include "nuvRwStreamOps.h"

namespace {
// The placeholder written over the header of a positioned index on a
// virtual stream; with its terminator it takes exactly HEADER_SIZE bytes in
// every stream form.
const char HEADER_PLACEHOLDER[] = "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@";
const long HEADER_SIZE = 32;
static_assert(sizeof(HEADER_PLACEHOLDER) == HEADER_SIZE, "placeholder is 31 '@' and a terminator");

struct ApplyAdaptor {
    Nuv_DbEntryApplyFunc fn;
    void* data;
};

void applyEntry(RWCollectable* item, void* data) {
    ApplyAdaptor* a = static_cast<ApplyAdaptor*>(data);
    a->fn(static_cast<Nuv_DbEntry*>(item), a->data);
}

void destroyCollection(RWCollection* c) {
    if (!c) return;
    c->clearAndDestroy();
    delete c;
}

bool isNamedEntry(const RWCollectable* item) {
    return dynamic_cast<const Nuv_NamedDbEntry*>(item) != nullptr;
}
bool isEntry(const RWCollectable* item) {
    return dynamic_cast<const Nuv_DbEntry*>(item) != nullptr;
}

using namespace nuvStreamOps;

template <class S>
void saveEntryObject(RWCollectable* item, void* data) {
    S& s = *static_cast<S*>(data);
    // An empty slot has nothing to write; the collection stores it as null.
    if (item && good(s)) static_cast<Nuv_DbEntry*>(item)->saveObject(s);
}

template <class S>
void savePositioned(const Nuv_DbIndex& index, S& s) {
    index.loadAll();
    if (!index.isAllLoaded()) {
        // Writing an entry without its object would lose it.
        fail(s);
        return;
    }
    index.prepare(0);
    RWCollection* c = index.collection();

    long header = tellOut(s);
    writePlaceholder(s, HEADER_PLACEHOLDER);
    if (!good(s) || !seekOut(s, header + HEADER_SIZE)) {
        fail(s);
        return;
    }
    c->apply(&saveEntryObject<S>, &s);
    long collectionPosition = tellOut(s);
    s << static_cast<const RWCollectable*>(c);
    long end = tellOut(s);
    if (!good(s) || !seekOut(s, header)) {
        fail(s);
        return;
    }
    writeLong(s, collectionPosition);
    if (!seekOut(s, end)) fail(s);
}
}  // namespace

Nuv_DbIndex::Nuv_DbIndex(RWClassID storedClass, bool namedEntries)
    : allLoaded_(true),
      streamSource_(nullptr),
      fileSource_(nullptr),
      collection_(nullptr),
      storedClass_(storedClass),
      namedEntries_(namedEntries),
      entryClass_(0) {}

Nuv_DbIndex::~Nuv_DbIndex() { destroyCollection(collection_); }

void Nuv_DbIndex::setCollection(RWCollection* c) {
    if (c == collection_) return;
    destroyCollection(collection_);
    collection_ = c;
}

size_t Nuv_DbIndex::entries() const { return collection_ ? collection_->entries() : 0; }

void Nuv_DbIndex::apply(Nuv_DbEntryApplyFunc fn, void* data) const {
    if (!collection_) return;
    ApplyAdaptor a{fn, data};
    collection_->apply(&applyEntry, &a);
}

Nuv_DbEntry* Nuv_DbIndex::find(const RWCollectable* key) const {
    if (!collection_ || !key) return nullptr;
    return static_cast<Nuv_DbEntry*>(collection_->find(key));
}

Nuv_DbEntry* Nuv_DbIndex::insert(Nuv_DbEntry* entry) {
    if (!entry) return nullptr;
    prepare();
    return collection_->insert(entry) ? entry : nullptr;
}

Nuv_DbEntry* Nuv_DbIndex::remove(const Nuv_DbEntry* entry) {
    if (!collection_) Nuv_bomb(nullptr, "nuvDbIndex", 618, true);
    prepare();
    return static_cast<Nuv_DbEntry*>(collection_->remove(entry));
}

void Nuv_DbIndex::removeAndDestroy(const RWCollectable* key) {
    if (!collection_) Nuv_bomb(nullptr, "nuvDbIndex", 595, true);
    prepare();
    delete collection_->remove(key);
}

RWCollectable* Nuv_DbIndex::getObject(const Nuv_DbEntry* entry) const {
    if (!entry) {
        Nuv_bombText("No db entry.", "nuvDbIndex", 73, false);
        return nullptr;
    }
    if (entry->isLoaded()) return entry->getObject();
    // Reading the object fills the entry in; the entry's value (its stored
    // object) does not change, so this is allowed through a const index.
    Nuv_DbEntry* e = const_cast<Nuv_DbEntry*>(entry);
    if (streamSource_) return e->loadObject(*streamSource_);
    if (fileSource_) return e->loadObject(*fileSource_);
    Nuv_bombText("No db source.", "nuvDbIndex", 90, false);
    return nullptr;
}

void Nuv_DbIndex::loadAll() const {
    if (allLoaded_) return;
    struct Walk {
        const Nuv_DbIndex* index;
        bool complete;
    } walk{this, true};
    if (!streamSource_ && !fileSource_) {
        // Without a source the index is complete only if nothing is missing.
        apply(
            [](Nuv_DbEntry* e, void* d) {
                if (e && !e->isLoaded()) static_cast<Walk*>(d)->complete = false;
            },
            &walk);
        if (!walk.complete) {
            Nuv_bombText("No input object", "nuvDbIndex", 383, false);
            return;
        }
    } else {
        apply(
            [](Nuv_DbEntry* e, void* d) {
                Walk* w = static_cast<Walk*>(d);
                if (!e || e->isLoaded() || !w->complete) return;
                if (!w->index->getObject(e) && !e->isLoaded()) w->complete = false;
            },
            &walk);
        if (!walk.complete) return;
    }
    allLoaded_ = true;
}

void Nuv_DbIndex::saveGuts(RWvostream& os) const { savePositioned(*this, os); }
void Nuv_DbIndex::saveGuts(RWFile& f) const { savePositioned(*this, f); }

void Nuv_DbIndex::checkRestored(RWCollection* c) const {
    std::string problem;
    if (c->isA() != storedClass_) {
        problem = "an entry collection of class " + std::to_string(c->isA()) + " where class " +
                  std::to_string(storedClass_) + " was expected";
    } else {
        struct Check {
            bool named;
            RWClassID entryClass;
            bool ok;
        } check{namedEntries_, entryClass_, true};
        c->apply(
            [](RWCollectable* item, void* d) {
                Check* k = static_cast<Check*>(d);
                if (!item) {
                    if (k->named || k->entryClass) k->ok = false;
                } else if (k->entryClass) {
                    if (item->isA() != k->entryClass) k->ok = false;
                } else if (!(k->named ? isNamedEntry(item) : isEntry(item))) {
                    k->ok = false;
                }
            },
            &check);
        if (!check.ok) problem = "an entry collection holding objects that are not index entries";
    }
    if (problem.empty()) return;
    // What is not an entry may be a collection holding more objects.
    rwDestroyRestored(c);
    throw RWxmsg("Corrupt database index: " + problem);
}

namespace {
// Where the next item begins, and going back there.
long long here(RWvistream& is) { return is.tell(); }
long long here(RWFile& f) { return f.CurOffset(); }
bool goBack(RWvistream& is, long long at) { return is.seek(at); }
bool goBack(RWFile& f, long long at) { return f.SeekTo(static_cast<long>(at)); }
bool readTag(RWvistream& is, unsigned char& tag, RWClassID& id) {
    is >> tag;
    if (is.good() && tag == 1) is >> id;
    return is.good();
}
bool readTag(RWFile& f, unsigned char& tag, RWClassID& id) {
    return f.Read(tag) && (tag != 1 || f.Read(id));
}
bool readCount(RWvistream& is, unsigned int& n) {
    is >> n;
    return is.good() && is.checkCount(n);
}
bool readCount(RWFile& f, unsigned int& n) { return f.Read(n) && f.checkCount(n); }

// The tags of the polymorphic stored form (rwCollectable.h).
const unsigned char TAG_NULL = 0;
const unsigned char TAG_OBJECT = 1;

// Reads the stored entry collection of an index whose entries are all of
// class `entryClass` into `c`, item for item as the polymorphic restore of
// a Nuv_RWSortedVector reads it (the count twice, then each entry with its
// tag and class identity), but with each entry of that class created and
// restored directly.  The result is the same in every case: an element of
// another class is restored polymorphically (and refused afterwards by
// checkRestored), a null element is dropped, a failed read leaves nothing
// and the input failed, an unknown class throws.  Returns false, with the
// input where it was, when the collection is not a sorted vector; the
// caller then restores it polymorphically.
template <class S>
bool readSortedEntries(S& s, RWClassID entryClass, RWCollection*& c, bool& mixed) {
    c = nullptr;
    mixed = false;
    const long long start = here(s);
    unsigned char tag = 0;
    RWClassID id = 0;
    if (!readTag(s, tag, id)) return true;
    if (tag == TAG_NULL) return true;
    if (tag != TAG_OBJECT) {
        fail(s);
        return true;
    }
    if (id != NUV_CLASSID_RWSORTEDVECTOR) {
        if (!goBack(s, start)) fail(s);
        return !good(s);
    }
    std::unique_ptr<Nuv_RWSortedVector> vector(new Nuv_RWSortedVector(0));
    unsigned int capacity = 0, n = 0;
    if (!readCount(s, capacity)) return true;
    vector->resize(capacity);
    if (!readCount(s, n)) return true;
    struct Owned {
        Nuv_RWSortedVector* vector;
        ~Owned() {
            if (vector) rwDestroyRestored(vector);
        }
    } owned{vector.release()};
    for (unsigned int i = 0; i < n; ++i) {
        RWCollectable* item = nullptr;
        const long long at = here(s);
        if (!readTag(s, tag, id)) return true;
        if (tag == TAG_NULL) continue;
        if (tag == TAG_OBJECT && id == entryClass) {
            item = rwCreateFromFactory(id);
            if (!item) throw RWxmsg("Unknown class identity " + std::to_string(id) + " in input");
            try {
                item->restoreGuts(s);
            } catch (...) {
                rwDestroyRestored(item);
                throw;
            }
            if (!good(s)) {
                rwDestroyRestored(item);
                return true;
            }
        } else {
            // Anything else as the polymorphic restore reads it.
            if (!goBack(s, at)) {
                fail(s);
                return true;
            }
            s >> item;
            if (!good(s)) {
                delete item;
                return true;
            }
            mixed = true;
        }
        if (!owned.vector->insert(item)) rwDestroyRestored(item);
    }
    c = owned.vector;
    owned.vector = nullptr;
    return true;
}
}  // namespace

template <class S>
void Nuv_DbIndex::restoreFrom(S& s) {
    allLoaded_ = false;
    long position = 0;
    readLong(s, position);
    if (!good(s)) return;
    if (!seekIn(s, position)) {
        fail(s);
        return;
    }
    RWCollection* c = nullptr;
    bool mixed = true;
    // The template index (one entry per template) is read directly;
    // everything else polymorphically.
    bool direct = storedClass_ == NUV_CLASSID_RWSORTEDVECTOR && entryClass_ != 0 &&
                  readSortedEntries(s, entryClass_, c, mixed);
    if (!direct) s >> c;
    if (!good(s)) {
        destroyCollection(c);
        return;
    }
    // What the direct reader read whole needs no second look; everything
    // read polymorphically does.
    if (c && (mixed || !direct)) checkRestored(c);
    setCollection(c);
}

void Nuv_DbIndex::restoreGuts(RWvistream& is) { restoreFrom(is); }
void Nuv_DbIndex::restoreGuts(RWFile& f) { restoreFrom(f); }
