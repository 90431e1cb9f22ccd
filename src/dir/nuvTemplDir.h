// Nuv_TemplDir: the template directory, the set of template databases a
// host application works with.
//
// The directory owns its databases, keeps them in the order in which they
// were added, and is the directory of each of them
// (Nuv_TemplDb::getTemplDir).  Databases enter it through the database
// builder, which adds the database it fills unless the directory holds it
// already.
//
// This file holds the directory's database collection and the operations
// by which databases enter it.  The settings (generation policy, generator,
// application mode, generation log), the lookup cache, the default
// directory, the library index files and the installed libraries, source
// lookups and the regeneration of template information arrive with the
// rest of the directory work, in the field order: databases, generation
// policy, cache, generator.
//
// One thread; nothing is locked.
#ifndef NUV_DIR_TEMPLDIR_H
#define NUV_DIR_TEMPLDIR_H

#include "nuvRw.h"

class Nuv_DbBuilder;
class Nuv_TemplDb;

class Nuv_TemplDir {
  public:
    // An empty directory.
    Nuv_TemplDir();
    Nuv_TemplDir(const Nuv_TemplDir&) = delete;
    Nuv_TemplDir& operator=(const Nuv_TemplDir&) = delete;
    // Destroys every database of the directory.
    virtual ~Nuv_TemplDir();

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_TemplDirTestAccess;  // unit tests

    // Appends `db` (not null, not yet in the directory) to the databases;
    // the directory takes it over and becomes its directory.
    void addDb(Nuv_TemplDb* db);
    // Whether `db` is one of the directory's databases (by identity).
    bool containsDb(const Nuv_TemplDb* db) const;

    RWOrdered databases_;  // of Nuv_TemplDb, in order of addition; owned
};

#endif  // NUV_DIR_TEMPLDIR_H
