// Test access to the template directory's private operations, its
// database collection, the library map and the class-wide settings.
#ifndef NUV_TESTS_TEMPLDIRTESTACCESS_H
#define NUV_TESTS_TEMPLDIRTESTACCESS_H

#include <cstddef>
#include <map>
#include <string>

#include "nuv.h"

// Each static method forwards to one member of Nuv_TemplDir or reads one of its fields, and adds
// no checks of its own.
class Nuv_TemplDirTestAccess {
  public:
    static void addDb(Nuv_TemplDir& dir, Nuv_TemplDb* db) { dir.addDb(db); }
    static void removeDb(Nuv_TemplDir& dir, Nuv_TemplDb* db) { dir.removeDb(db); }
    static bool containsDb(const Nuv_TemplDir& dir, const Nuv_TemplDb* db) {
        return dir.containsDb(db);
    }
    // Counts the same collection that dbAt and templDbAt index, so the indexes that name a
    // database run from 0 to numDbs() - 1.
    static size_t numDbs(const Nuv_TemplDir& dir) { return dir.databases_.entries(); }
    // The database added `i`-th, or null.
    static const RWCollectable* dbAt(const Nuv_TemplDir& dir, size_t i) {
        return dir.databases_.at(i);
    }
    static const Nuv_TemplDb* templDbAt(const Nuv_TemplDir& dir, size_t i) {
        // The static_cast checks nothing. Use this only where the i-th entry is known to be a
        // Nuv_TemplDb, and use dbAt for the untyped entry otherwise.
        return static_cast<const Nuv_TemplDb*>(dir.databases_.at(i));
    }

    static Nuv_TemplDb* connectTemplDb(Nuv_TemplDir& dir, const char* path,
                                       Nuv::FileFormat format) {
        return dir.connectTemplDb(path, format);
    }
    static void connectTemplDbs(Nuv_TemplDir& dir, Nuv::DbGroup group) {
        dir.connectTemplDbs(group);
    }
    static void readLibraryIndexFile(Nuv_TemplDir& dir, const char* indexName, Nuv_TemplDb* db) {
        dir.readLibraryIndexFile(indexName, db);
    }

    // A copy of the library map.
    static std::map<std::string, Nuv_TemplDb*> libraryMap() {
        // Later changes made through setLibrary do not show in a copy taken earlier, so take a new
        // copy after each change.
        return Nuv_TemplDir::getLibraryMap();
    }
    // Names `db` `name` in the library map.
    static void setLibrary(const std::string& name, Nuv_TemplDb* db) {
        // operator[] adds the name when it is absent and otherwise replaces its database. The map
        // is reached through the class, not through any one directory.
        Nuv_TemplDir::getLibraryMap()[name] = db;
    }
    static const char* sourceFileName(const Nuv_TemplDb& db) {
        return Nuv_TemplDir::getDbSourceFileName(db);
    }
    static bool defaultsConnected() { return Nuv_TemplDir::s_defaultsConnected; }
    // The flag is a static member, so a value set here carries over to later tests in the same
    // process until it is set back.
    static void setDefaultsConnected(bool connected) {
        Nuv_TemplDir::s_defaultsConnected = connected;
    }
    static const Nuv_TemplDirCache* cache(const Nuv_TemplDir& dir) { return dir.cache_; }

    // Generating and loading template information.
    static void loadSourceFiles(Nuv_TemplDir& dir, const char* sourceList, bool notify,
                                Nuv_TemplDb* db) {
        Nuv_TemplDir::loadSourceFiles(dir, sourceList, notify, db);
    }
    static void loadAsciiFiles(Nuv_TemplDir& dir, const char* fileList, Nuv_TemplDb* db) {
        Nuv_TemplDir::loadAsciiFiles(dir, fileList, db);
    }
    static std::string locateDataPathFile(const char* name) {
        return Nuv_TemplDir::locateDataPathFile(name);
    }
    // The entries of the directory's lookup cache.
    static RWSet& cacheEntries(Nuv_TemplDir& dir) { return dir.cache_->entries_; }
};

#endif  // NUV_TESTS_TEMPLDIRTESTACCESS_H
