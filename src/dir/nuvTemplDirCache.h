// Nuv_TemplDirCache: the template directory's lookup cache, a hash set of
// cache entries (Nuv_TemplDirCacheEntry) made with 100 buckets.  The cache
// owns its entries: destroying it destroys them.
//
// The directory makes one cache per directory and destroys it with the
// directory; the lookups of nuvTemplDirLookup.cpp fill and clear it, and
// the cache's lookup operations (find, insert, remove one, clear all)
// belong with them.
//
// One thread; nothing is locked.
#ifndef NUV_DIR_TEMPLDIRCACHE_H
#define NUV_DIR_TEMPLDIRCACHE_H

#include "nuvRw.h"

class Nuv_TemplDirCache {
  public:
    // An empty cache of 100 buckets.
    Nuv_TemplDirCache() : entries_(100) {}
    Nuv_TemplDirCache(const Nuv_TemplDirCache&) = delete;
    Nuv_TemplDirCache& operator=(const Nuv_TemplDirCache&) = delete;
    // Destroys every entry.
    virtual ~Nuv_TemplDirCache() { entries_.clearAndDestroy(); }

  private:
    friend class Nuv_TemplDir;
    friend class Nuv_TemplDirTestAccess;  // unit tests

    RWSet entries_;  // of Nuv_TemplDirCacheEntry; owned
};

#endif  // NUV_DIR_TEMPLDIRCACHE_H
