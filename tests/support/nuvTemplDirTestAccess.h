// Test access to the template directory's private operations and its
// database collection.
#ifndef NUV_TESTS_TEMPLDIRTESTACCESS_H
#define NUV_TESTS_TEMPLDIRTESTACCESS_H

#include <cstddef>

#include "nuv.h"

class Nuv_TemplDirTestAccess {
  public:
    static void addDb(Nuv_TemplDir& dir, Nuv_TemplDb* db) { dir.addDb(db); }
    static bool containsDb(const Nuv_TemplDir& dir, const Nuv_TemplDb* db) {
        return dir.containsDb(db);
    }
    static size_t numDbs(const Nuv_TemplDir& dir) { return dir.databases_.entries(); }
    // The database added `i`-th, or null.
    static const RWCollectable* dbAt(const Nuv_TemplDir& dir, size_t i) {
        return dir.databases_.at(i);
    }
};

#endif  // NUV_TESTS_TEMPLDIRTESTACCESS_H
