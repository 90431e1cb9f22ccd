// Nuv_TemplDir: the template directory, the set of template databases a
// host application works with, and the settings that govern how template
// information is found and regenerated.
//
// There is normally one directory per process, the default directory
// (getDefaultDir), made on first use.  The directory owns its databases,
// keeps them in the order in which they were added, and is the directory
// of each of them (Nuv_TemplDb::getTemplDir).
//
// Databases of the directory:
//   - the installed libraries, connected from their database files by
//     initDefaultTemplDbs: the main library database "lib/corvane.qo_nuv_bi"
//     (shared by every HARL library of "lib/index.qo_harl_libraries") and
//     one database "lib/<name>.qo_nuv_bi" per VHDL library of
//     "lib/index.qo_vhdl_libraries", all found along ZARN_HOME.  Their
//     source file name is INSTALLED_LIBRARY_SOURCE;
//   - databases made for one per-library template-information file or one
//     source file; their source file name is the located path;
//   - the work database, which receives the templates of source files
//     named in lookups; its source file name is empty.
//
// The library map, one per process, names databases for the lookups:
// installed library names, library names given to lookups, resolved
// source paths, and "work".  It holds borrowed pointers; a directory that
// lets go of a database (removeDb, or its destruction) takes every entry
// naming that database out of the map, so the map never names a
// destroyed database.
//
// The directory's operations live in three files: the directory itself,
// its databases, the library map and the installed libraries in
// nuvTemplDir.cpp; locating sources and (re)generating and loading
// template information in nuvTemplDirGen.cpp; lookups, the lookup cache
// and argdef resolution in nuvTemplDirLookup.cpp.
//
// Failures a caller must handle are thrown as RWxmsg; internal
// inconsistencies are reported through Nuv_bomb (nuvAssert.h).
//
// One thread; the directory, the library map and the static settings are
// process-wide and unguarded.
#ifndef NUV_DIR_TEMPLDIR_H
#define NUV_DIR_TEMPLDIR_H

#include <map>
#include <ostream>
#include <string>

#include "nuvRw.h"
#include "nuvUtil.h"

class Nuv_DbBuilder;
class Nuv_NameList;
class Nuv_ParamDecl;
class Nuv_TemplDb;
class Nuv_TemplDirCache;
class Nuv_TemplEntry;
class Nuv_TemplInfo;
class Nuv_TemplSearchCriteria;

class Nuv_TemplDir {
  public:
    // The source file name of every installed library database.
    static constexpr char INSTALLED_LIBRARY_SOURCE[] = "CORVANE DB DIRECTORY";

    // An empty directory: no databases, generation policy
    // GEN_OUT_OF_DATE (5), an empty lookup cache, generator GENERATOR_HDL
    // (1).  Hosts use getDefaultDir; separate directories serve tools and
    // tests.
    Nuv_TemplDir();
    Nuv_TemplDir(const Nuv_TemplDir&) = delete;
    Nuv_TemplDir& operator=(const Nuv_TemplDir&) = delete;
    // When this is the default directory, the next getDefaultDir makes a
    // new one.  Takes every library-map entry that names one of its
    // databases out of the map, then destroys every database and the
    // cache.
    virtual ~Nuv_TemplDir();

    // ---- The default directory and the installed libraries ----

    // The default directory, made with new on the first call (and on the
    // first call after it was destroyed).
    static const Nuv_TemplDir& getDefaultDir();
    // Nothing; kept for the class-family initialisation.
    static void init();

    // Connects the installed libraries, once per process: the HARL group
    // (the main library database and the HARL index), then the VHDL index.
    // A later call does nothing once one has succeeded.  Throws RWxmsg as
    // connectTemplDbs and readLibraryIndexFile do; then the next call
    // starts again from the main library database, and the databases
    // connected before the failure stay in the directory and the map.
    void initDefaultTemplDbs() const;

    // ---- Settings ----

    // How eagerly template information is loaded and regenerated; levels
    // below GEN_LOAD load nothing.
    void setGenPolicy(Nuv::GenerationPolicy policy);
    Nuv::GenerationPolicy getGenPolicy();
    // Which compiler regenerates template information.
    void setGenerator(Nuv::NuvGenerator generator);
    Nuv::NuvGenerator getGenerator() const;
    // The host's application mode, process-wide; stored and returned only.
    static void setAppMode(Nuv::ApplicationMode mode);
    static Nuv::ApplicationMode getAppMode();
    // Where generation and loading progress is written (borrowed; null:
    // nowhere, the initial state), process-wide.
    static void setGenInfoLogStream(std::ostream* log);
    static std::ostream* getGenInfoLogStream();

    // ---- Generating template information (nuvTemplDirGen.cpp) ----

    // Regenerates the template information of `sourcePath` (with the
    // default directory's generator 1, of the design file it names) with
    // the compiler the default directory's generator chooses.  Returns
    // false when nothing needed doing, true after a successful run; throws
    // RWxmsg on failure.  `notify` asks for progress notifications to the
    // host's main interpreter.
    static bool generateTemplInfo(const char* sourcePath, bool notify);

    // ---- Lookups (nuvTemplDirLookup.cpp) ----
    //
    // Every borrowed result stays valid while its database is in the
    // directory.

    // The template named `templName`, looked up in the library
    // `libraryName` or among the templates of the source files in the Tcl
    // list `sourceFileNames` (at most one of the two; either requires
    // `policy` LOOKUP_WORK_LIBRARIES), or by `policy` alone; null when not
    // found.  Loads and generates as the generation policy asks.  Throws
    // RWxmsg for wrong arguments, libraries that are not loaded and
    // failures to load or generate.
    Nuv_TemplInfo* findTempl(const char* templName, bool notify, const char* libraryName,
                             const char* sourceFileNames, Nuv::LookupPolicy policy);
    const Nuv_TemplInfo* findTempl(const char* templName, bool notify, const char* libraryName,
                                   const char* sourceFileNames, Nuv::LookupPolicy policy) const;
    // The database that holds the templates of the source file
    // `fileName`, located along ZARN_DATA_PATH and loaded (and generated)
    // as the generation policy asks.
    const Nuv_TemplDb* getTemplsInFile(const char* fileName) const;
    // The root template of `fileName` ("<leaf>"), or null.
    const Nuv_TemplInfo* getRootTemplInFile(const char* fileName) const;
    // Loads the template information of the source files in the Tcl list
    // `sourceFileNames` into the work database, then the libraries in the
    // Tcl list `libraryNames`.
    void loadInfo(const char* sourceFileNames, const char* libraryNames, bool notify);
    // The template "<header.qsr>" of the installed libraries, or null.
    const Nuv_TemplInfo* getHarlHeaderInfo() const;
    // The names of the matching templates of the databases of `group`
    // (DBGROUP_HARL: the installed libraries; otherwise all), each once,
    // in ascending order, in a new list owned by the caller; null when
    // none match.
    Nuv_NameList* findTempls(const char* pattern, Nuv::PatternType type, Nuv::DbGroup group) const;
    Nuv_NameList* findTempls(const Nuv_TemplSearchCriteria& criteria, Nuv::DbGroup group) const;
    // The argument declaration the argdef reference `reference` names, or
    // null.
    const Nuv_ParamDecl* findArgdefArg(const char* reference) const;
    // Follows the argdef references from `param` (one only unless `all`):
    // `param` itself when it is no argdef, null when a reference does not
    // resolve.
    const Nuv_ParamDecl* resolveArgdef(const Nuv_ParamDecl& param, bool all) const;
    // Destroys every entry of the lookup cache.
    void clearUserCache();

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_TemplDirTestAccess;  // unit tests

    typedef std::map<std::string, Nuv_TemplDb*> LibraryMap;

    // ---- Databases (nuvTemplDir.cpp) ----

    // The lookup cache.
    Nuv_TemplDirCache& getCache();
    // Appends `db` (not null, not yet in the directory) to the databases;
    // the directory takes it over and becomes its directory.
    void addDb(Nuv_TemplDb* db);
    // Takes `db` out of the directory without destroying it (the caller
    // owns it from then on) and takes every library-map entry naming it
    // out of the map.  A database that is not in the directory is an
    // internal error "No such database" (reported, not thrown).
    void removeDb(Nuv_TemplDb* db);
    // Whether `db` is one of the directory's databases (by identity).
    bool containsDb(const Nuv_TemplDb* db) const;
    // A new database connected to the database file `path` of form
    // `format` (Nuv_TemplDb::connectDb) and added to the directory.  When
    // connecting throws, the new database is destroyed and the exception
    // passes on.
    Nuv_TemplDb* connectTemplDb(const char* path, Nuv::FileFormat format);
    // Connects the installed libraries of `group`: DBGROUP_HARL the main
    // library database and the HARL index, DBGROUP_ALL those and then the
    // VHDL index.  Any other group is an internal error "Invalid db type"
    // (reported, not thrown) and connects nothing.  Throws RWxmsg when a
    // file is not found along ZARN_HOME or cannot be opened or connected;
    // what was connected before stays.
    void connectTemplDbs(Nuv::DbGroup group);
    // Reads the library index file `indexName` (found along ZARN_HOME):
    // white-space-separated library names, in order.  With `db` every name
    // maps to `db`; without (the VHDL index) each name gets its own
    // installed database "lib/<name>.qo_nuv_bi", connected in form 1.
    // Throws RWxmsg when the index or a database file is not found, the
    // index cannot be opened, or a database cannot be connected; the
    // libraries registered before stay.
    void readLibraryIndexFile(const char* indexName, Nuv_TemplDb* db);

    // The process-wide library map (not a member of any directory).
    // Reading an absent key with operator[] yields null and leaves a null
    // entry behind; lookups treat a null entry as absent.
    static LibraryMap& getLibraryMap();
    // Takes every entry whose database is `db` out of the library map.
    static void forgetLibraries(const Nuv_TemplDb* db);

    // The source file name of a database: INSTALLED_LIBRARY_SOURCE, a
    // located path, or empty (the work database).
    static const char* getDbSourceFileName(const Nuv_TemplDb& db);
    static void setDbSourceFileName(Nuv_TemplDb& db, const char* name);
    // Whether `db` is an installed library database.
    static bool isInstalledLibraryDb(const Nuv_TemplDb& db);

    // ---- Generating and loading (nuvTemplDirGen.cpp) ----

    // Locates the sources of the Tcl list `sourceList` along
    // ZARN_DATA_PATH, generates what the generation policy of `dir` asks
    // for and loads all their template information into `db`, or into the
    // work database when `db` is null.
    static void loadSourceFiles(Nuv_TemplDir& dir, const char* sourceList, bool notify,
                                Nuv_TemplDb* db);
    // Reads each template-information file named in the line-separated
    // `fileList` into `db`.
    static void loadAsciiFiles(Nuv_TemplDir& dir, const char* fileList, Nuv_TemplDb* db);
    // The data-path search: `name` when it names an existing file, else
    // its first readable match along ZARN_DATA_PATH; throws RWxmsg when
    // there is none.
    static std::string locateDataPathFile(const char* name);
    // Runs the compiler for one generation (see generateTemplInfo); throws
    // RWxmsg on failure, after deleting `target`.
    static void runGenerator(const char* name, const char* leaf, const char* directory,
                             const char* target, bool notify, const char* fullPath);
    // The scan of the combined HDL tool's output: true when it shows no
    // failure.
    static bool scanHdlOutput(const char* output);
    // The work database (library map "work"), created empty, added to this
    // directory and registered on first need.
    Nuv_TemplDb* getWorkDb();

    // ---- Lookups (nuvTemplDirLookup.cpp) ----

    // The entry of `templName` (folded by Nuv::toLowerTemplName) in
    // `library` (through the cache) or, with no library, in `*db`; on
    // success `*db` is the database that holds it.  Null when not found;
    // throws RWxmsg when the library is not loaded.
    Nuv_TemplEntry* findInLibrary(const char* templName, const char* library,
                                  Nuv_TemplDb** db) const;
    // The default-database search: the main library database alone, or,
    // when there is none, every database in order.  On success `*db` is
    // the database that holds the entry.
    Nuv_TemplEntry* findInDefaultDbs(const char* templName, Nuv_TemplDb** db) const;
    // Loads the libraries of the Tcl list `libraryNames` that are not
    // registered yet from their template-information files.
    void loadLibraries(const char* libraryNames);
    // Merges the sorted name list `list` into the sorted `result` (either
    // may be null) and returns the merged list; the other is destroyed.
    static Nuv_NameList* mergeNameLists(Nuv_NameList* result, Nuv_NameList* list);

    // ---- Fields ----

    RWOrdered databases_;              // of Nuv_TemplDb, in order of addition; owned
    Nuv::GenerationPolicy genPolicy_;  // initially GEN_OUT_OF_DATE
    Nuv_TemplDirCache* cache_;         // owned
    Nuv::NuvGenerator generator_;      // initially GENERATOR_HDL

    static Nuv_TemplDir* s_dir_p;           // the default directory; owned; null until made
    static Nuv::ApplicationMode s_appMode;  // initially APPMODE_DEFAULT
    static std::ostream* s_genInfoLog_p;    // borrowed; null: no log
    static bool s_defaultsConnected;        // initDefaultTemplDbs has succeeded
    // Generation tracing (NUV_TRACE_GEN, read once) is Nuv::traceGen().
};

#endif  // NUV_DIR_TEMPLDIR_H
