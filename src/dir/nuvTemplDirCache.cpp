// Nuv_TemplDirCache and Nuv_TemplDirCacheEntry: see nuvTemplDirCache.h.
#include "nuvTemplDirCache.h"

#include <cstring>

#include "nuvAssert.h"
#include "nuvHash.h"

NUV_DEFINE_COLLECTABLE(Nuv_TemplDirCacheEntry, NUV_CLASSID_TEMPLDIRCACHEENTRY)

namespace {
// The source named in the cache's reports.
const char SOURCE[] = "nuvTemplDirCache";

// Throws the refusal of an operation cache entries do not support.
[[noreturn]] void refuse(int line) {
    throw RWxmsg(std::string("Unexpected call to ") + SOURCE + ", line " + std::to_string(line));
}

// The number of buckets a new cache starts with.
const size_t INITIAL_BUCKETS = 100;
// Entries per bucket at which the set is widened.
const size_t MAX_LOAD = 3;
}  // namespace

// ---- Nuv_TemplDirCacheEntry ----------------------------------------------

Nuv_TemplDirCacheEntry::Nuv_TemplDirCacheEntry()
    : templName_(nullptr),
      libName_(nullptr),
      kind_(0),
      entry_(nullptr),
      db_(nullptr),
      genPolicy_(Nuv::GEN_OUT_OF_DATE),
      status_(STATUS_NOT_FOUND),
      error_(nullptr) {
    refuse(178);
}

Nuv_TemplDirCacheEntry::Nuv_TemplDirCacheEntry(const char* templName, const char* libName,
                                               unsigned char kind, Nuv_TemplEntry* entry,
                                               Nuv_TemplDb* db, Nuv::GenerationPolicy policy,
                                               Status status, RWxmsg* error)
    : templName_(nullptr),
      libName_(nullptr),
      kind_(kind),
      entry_(entry),
      db_(db),
      genPolicy_(policy),
      status_(status),
      error_(error) {
    // The error is the entry's from here on, also if a copy below fails.
    try {
        templName_ = Nuv::copyString(templName, false, true);
        libName_ = Nuv::copyString(libName, false, true);
    } catch (...) {
        delete[] templName_;
        delete error_;
        throw;
    }
}

Nuv_TemplDirCacheEntry::~Nuv_TemplDirCacheEntry() {
    delete[] templName_;
    delete[] libName_;
    delete error_;
}

int Nuv_TemplDirCacheEntry::compareTo(const RWCollectable* other) const {
    const Nuv_TemplDirCacheEntry* that = static_cast<const Nuv_TemplDirCacheEntry*>(other);
    int c = std::strcmp(templName_, that->templName_);
    if (c != 0) return c;
    c = std::strcmp(libName_, that->libName_);
    if (c != 0) return c;
    return static_cast<int>(kind_) - static_cast<int>(that->kind_);
}

bool Nuv_TemplDirCacheEntry::isEqual(const RWCollectable* other) const {
    return compareTo(other) == 0;
}

unsigned Nuv_TemplDirCacheEntry::hash() const {
    return Nuv_Hash(templName_).mixIn(libName_).mixIn(static_cast<unsigned int>(kind_)).val();
}

void Nuv_TemplDirCacheEntry::restoreGuts(RWvistream&) { refuse(258); }
void Nuv_TemplDirCacheEntry::restoreGuts(RWFile&) { refuse(253); }
void Nuv_TemplDirCacheEntry::saveGuts(RWvostream&) const { refuse(248); }
void Nuv_TemplDirCacheEntry::saveGuts(RWFile&) const { refuse(243); }

// ---- Nuv_TemplDirCache ---------------------------------------------------

Nuv_TemplDirCache::Nuv_TemplDirCache() : entries_(INITIAL_BUCKETS) {}

Nuv_TemplDirCache::~Nuv_TemplDirCache() { entries_.clearAndDestroy(); }

Nuv_TemplDirCacheEntry* Nuv_TemplDirCache::find(const char* templName, const char* libName,
                                                unsigned char kind) const {
    const Nuv_TemplDirCacheEntry key(templName, libName, kind, nullptr, nullptr,
                                     Nuv::GEN_OUT_OF_DATE, Nuv_TemplDirCacheEntry::STATUS_NOT_FOUND,
                                     nullptr);
    return static_cast<Nuv_TemplDirCacheEntry*>(entries_.find(&key));
}

Nuv_TemplDirCacheEntry* Nuv_TemplDirCache::insert(const char* templName, const char* libName,
                                                  unsigned char kind, Nuv_TemplEntry* entry,
                                                  Nuv_TemplDb* db, Nuv::GenerationPolicy policy,
                                                  Nuv_TemplDirCacheEntry::Status status,
                                                  RWxmsg* error) {
    Nuv_TemplDirCacheEntry* created =
        new Nuv_TemplDirCacheEntry(templName, libName, kind, entry, db, policy, status, error);
    // The set refuses an equal key (insert gives null) and keeps the entry
    // it holds; the refused one must not leak.
    if (entries_.insert(created) != created) {
        delete created;
        Nuv_bombText("Insert into cache encountered duplicate.", SOURCE, 82, true);
        return nullptr;  // only when the report neither throws nor aborts
    }
    if (entries_.entries() / entries_.buckets() >= MAX_LOAD)
        entries_.resize(2 * entries_.entries());
    return created;
}

void Nuv_TemplDirCache::removeAndDestroy(Nuv_TemplDirCacheEntry* entry) {
    if (entry == nullptr) return;
    // Only an entry this cache holds is destroyed: a key equal to one of
    // them but a different object stays the caller's.
    if (entries_.find(entry) != entry) return;
    entries_.remove(entry);
    delete entry;
}

void Nuv_TemplDirCache::clearAndDestroy() { entries_.clearAndDestroy(); }
