// Lookups across the template directory: templates by name under the
// lookup policies, in a library or among the templates of source files,
// all templates of a source file and its root template, pattern and
// criteria searches merged over a group of databases, and the resolution
// of argdef parameters.  Lookups in a named library go through the
// directory's cache (nuvTemplDirCache.h).  See nuvTemplDir.h.
#include <tcl.h>

#include <cstring>
#include <string>
#include <vector>

#include "nuvArgdefParamDecl.h"
#include "nuvDString.h"
#include "nuvInterp.h"
#include "nuvNameList.h"
#include "nuvParamDecl.h"
#include "nuvTemplDb.h"
#include "nuvTemplDir.h"
#include "nuvTemplDirCache.h"
#include "nuvTemplEntry.h"
#include "nuvTemplInfo.h"
#include "qoSupport.h"

namespace {

// The library name of the work database in the library map.
const char WORK_LIBRARY[] = "work";
// The template-information file of a library is its name, ".", and this
// suffix (the format version followed by ".qo_nuv").
const char TEMPL_INFO_SUFFIX[] = "3.qo_nuv";
// The template that holds the HARL header of the installed libraries.
const char HARL_HEADER_TEMPL[] = "<header.qsr>";

/*
 * resolveThroughDirectory --
 *
 *	The argdef resolver of the data model: asks the template directory
 *	of the argdef's database to follow every reference.
 *
 * Results:
 *	The declaration the argdef stands for, or null when it has no
 *	database, its database belongs to no directory, or it does not
 *	resolve.
 *
 * Side effects:
 *	Those of the lookups (templates read, cache entries made).
 */
const Nuv_ParamDecl* resolveThroughDirectory(const Nuv_ArgdefParamDecl& argdef, Nuv_TemplDb* db) {
    if (db == nullptr) return nullptr;
    const Nuv_TemplDir* dir = nullptr;
    try {
        dir = &db->getTemplDir();
    } catch (const RWxmsg&) {
        return nullptr;  // a database no directory has taken in
    }
    return dir->resolveArgdef(argdef, true);
}

// Installs the resolver while the library is loaded: it serves every
// directory, each reached through the argdef's own database.
struct ResolverInstaller {
    ResolverInstaller() { Nuv_ArgdefParamDecl::setResolver(&resolveThroughDirectory); }
};
const ResolverInstaller s_resolverInstaller;

// The record of `entry` in `db`, or null for no entry.
Nuv_TemplInfo* templOf(Nuv_TemplDb* db, Nuv_TemplEntry* entry) {
    return entry ? &db->getTempl(*entry) : nullptr;
}

}  // namespace

/*
 * findTempl --
 *
 *	Looks a template up by name: among the templates of the source files
 *	`sourceFileNames` (loaded into the work database first), in the
 *	library `libraryName` (loaded first unless it is the work database),
 *	or by `policy` alone (1 and 2 the work database; 0 and 2 then the
 *	installed libraries).  A lookup in the work database that fails goes
 *	on to the installed libraries when the policy is 0 or 2; one in any
 *	other library ends there.
 *
 * Results:
 *	The template record, borrowed from its database, or null.
 *
 * Side effects:
 *	Source files and libraries may be loaded (and template information
 *	generated); the cache may gain an entry.  Throws RWxmsg for both a
 *	library and source files, for either with a policy other than 2, for
 *	a library that is not loaded, and for every failure to load.
 */
Nuv_TemplInfo* Nuv_TemplDir::findTempl(const char* templName, bool notify, const char* libraryName,
                                       const char* sourceFileNames, Nuv::LookupPolicy policy) {
    if (libraryName != nullptr && sourceFileNames != nullptr) {
        throw RWxmsg("More than one lookup argument specified ...");
    }
    if ((libraryName != nullptr || sourceFileNames != nullptr) &&
        policy != Nuv::LOOKUP_WORK_LIBRARIES) {
        throw RWxmsg(
            "Lookup policy can only be specified if libraryName and sourceFileNames are NULL");
    }
    if (templName == nullptr) return nullptr;

    const char* library = nullptr;
    if (sourceFileNames != nullptr) {
        loadSourceFiles(*this, sourceFileNames, notify, nullptr);
        library = WORK_LIBRARY;
    } else if (libraryName != nullptr) {
        // Any spelling of "work" skips loading, but only the exact one
        // names the work database below.
        if (qo_stricmp(libraryName, WORK_LIBRARY) != 0) loadLibraries(libraryName);
        library = libraryName;
    } else if (policy == Nuv::LOOKUP_WORK || policy == Nuv::LOOKUP_WORK_LIBRARIES) {
        library = WORK_LIBRARY;
    }

    if (library != nullptr) {
        Nuv_TemplDb* db = nullptr;
        if (Nuv_TemplEntry* entry = findInLibrary(templName, library, &db)) {
            return templOf(db, entry);
        }
        if (std::strcmp(library, WORK_LIBRARY) != 0) return nullptr;
    }

    if (policy == Nuv::LOOKUP_LIBRARIES || policy == Nuv::LOOKUP_WORK_LIBRARIES) {
        Nuv_TemplDb* db = nullptr;
        return templOf(db, findInDefaultDbs(templName, &db));
    }
    return nullptr;
}

// The same lookup: it may load libraries and sources into the directory,
// which a caller holding the directory const may ask for.
const Nuv_TemplInfo* Nuv_TemplDir::findTempl(const char* templName, bool notify,
                                             const char* libraryName, const char* sourceFileNames,
                                             Nuv::LookupPolicy policy) const {
    return const_cast<Nuv_TemplDir*>(this)->findTempl(templName, notify, libraryName,
                                                      sourceFileNames, policy);
}

/*
 * findInLibrary --
 *
 *	Finds the entry of `templName`, folded by Nuv::toLowerTemplName,
 *	in the library `library` or, when `library` is null, in `*db`.  A
 *	library lookup is answered from the cache when an entry made under
 *	at least the current generation policy remembers it and the library
 *	map still names the entry's database; a stale entry is destroyed.
 *	Otherwise the library's database (library map) is asked.
 *
 * Results:
 *	The entry, with `*db` set to the database that holds it, or null.
 *
 * Side effects:
 *	A library lookup that finds the template enters it into the cache.
 *	Throws RWxmsg when no database is registered under a library other
 *	than "work" ("Database for library <name> is not loaded.") and when
 *	the cache remembers a failed lookup (a copy of its error).
 */
Nuv_TemplEntry* Nuv_TemplDir::findInLibrary(const char* templName, const char* library,
                                            Nuv_TemplDb** db) const {
    Nuv_DString key(templName);
    Nuv::toLowerTemplName(&key);

    if (library != nullptr) {
        if (Nuv_TemplDirCacheEntry* cached =
                cache_->find(key.value(), library, Nuv_TemplDirCacheEntry::KIND_LOOKUP)) {
            // An entry is used only while the library map still names its
            // database: a database that left its directory is forgotten
            // by the map, and its entries must not be handed out.
            bool current = true;
            if (cached->getStatus() == Nuv_TemplDirCacheEntry::STATUS_FOUND) {
                LibraryMap::const_iterator named = getLibraryMap().find(library);
                current = named != getLibraryMap().end() && named->second == cached->getDb();
            }
            if (current && cached->getGenPolicy() >= genPolicy_) {
                switch (cached->getStatus()) {
                    case Nuv_TemplDirCacheEntry::STATUS_FOUND:
                        *db = cached->getDb();
                        return cached->getTemplEntry();
                    case Nuv_TemplDirCacheEntry::STATUS_FAILED:
                        if (cached->getError() != nullptr) throw RWxmsg(*cached->getError());
                        return nullptr;
                    case Nuv_TemplDirCacheEntry::STATUS_NOT_FOUND:
                        return nullptr;
                }
            }
            // Made under a lower policy (the library may have changed
            // since) or for a database that is gone: ask again.
            cache_->removeAndDestroy(cached);
        }
        if (*db == nullptr) {
            // find, not operator[]: an unknown name leaves no null entry.
            LibraryMap::const_iterator named = getLibraryMap().find(library);
            if (named != getLibraryMap().end()) *db = named->second;
        }
    }

    if (*db == nullptr) {
        if (library != nullptr && std::strcmp(library, WORK_LIBRARY) != 0) {
            throw RWxmsg(std::string("Database for library ") + library + " is not loaded.");
        }
        return nullptr;
    }

    Nuv_TemplEntry* entry = (*db)->findTemplEntry(key.value());
    if (library != nullptr && entry != nullptr) {
        cache_->insert(key.value(), library, Nuv_TemplDirCacheEntry::KIND_LOOKUP, entry, *db,
                       genPolicy_, Nuv_TemplDirCacheEntry::STATUS_FOUND, nullptr);
    }
    return entry;
}

/*
 * findInDefaultDbs --
 *
 *	The default-database search: the first installed library database
 *	(the main library database) alone; only when the directory has no
 *	installed library, every database in order.  The name is handed to
 *	the databases as it is; they fold it themselves.
 *
 * Results:
 *	The entry, with `*db` set to the database that holds it, or null.
 *
 * Side effects:
 *	None.
 */
Nuv_TemplEntry* Nuv_TemplDir::findInDefaultDbs(const char* templName, Nuv_TemplDb** db) const {
    const size_t n = databases_.entries();
    for (size_t i = 0; i < n; ++i) {
        Nuv_TemplDb* candidate = static_cast<Nuv_TemplDb*>(databases_.at(i));
        if (!isInstalledLibraryDb(*candidate)) continue;
        Nuv_TemplEntry* entry = candidate->findTemplEntry(templName);
        if (entry != nullptr) *db = candidate;
        return entry;
    }
    for (size_t i = 0; i < n; ++i) {
        Nuv_TemplDb* candidate = static_cast<Nuv_TemplDb*>(databases_.at(i));
        if (Nuv_TemplEntry* entry = candidate->findTemplEntry(templName)) {
            *db = candidate;
            return entry;
        }
    }
    return nullptr;
}

/*
 * loadLibraries --
 *
 *	Loads every library of the Tcl list `libraryNames` that the library
 *	map does not name yet: its template-information file
 *	"<name>.3.qo_nuv", located along ZARN_DATA_PATH, is read into a new
 *	database of the directory whose source file name is the located
 *	path, and the map names that database.
 *
 * Results:
 *	None.
 *
 * Side effects:
 *	Databases added to the directory and the library map; the cache is
 *	cleared when a library was loaded.  Throws RWxmsg when the list
 *	cannot be split ("Cannot split list elements, Tcl_SplitList
 *	failed..."), a file is not found, or reading fails; the libraries
 *	loaded before stay.
 */
void Nuv_TemplDir::loadLibraries(const char* libraryNames) {
    if (libraryNames == nullptr) return;
    int count = 0;
    const char** names = nullptr;
    if (Tcl_SplitList(Nuv_Interp::getScratchInterp(), libraryNames, &count, &names) != TCL_OK) {
        throw RWxmsg("Cannot split list elements, Tcl_SplitList failed...");
    }

    bool loaded = false;
    try {
        for (int i = 0; i < count; ++i) {
            LibraryMap& map = getLibraryMap();
            LibraryMap::const_iterator known = map.find(names[i]);
            if (known != map.end() && known->second != nullptr) continue;

            const std::string fileName = std::string(names[i]) + "." + TEMPL_INFO_SUFFIX;
            const std::string path = locateDataPathFile(fileName.c_str());
            Nuv_TemplDb* db = new Nuv_TemplDb;
            try {
                setDbSourceFileName(*db, path.c_str());
            } catch (...) {
                delete db;
                throw;
            }
            addDb(db);
            loadAsciiFiles(*this, path.c_str(), db);
            getLibraryMap()[names[i]] = db;
            loaded = true;
        }
    } catch (...) {
        Tcl_Free(reinterpret_cast<char*>(names));
        if (loaded) clearUserCache();
        throw;
    }
    Tcl_Free(reinterpret_cast<char*>(names));
    if (loaded) clearUserCache();
}

/*
 * getTemplsInFile --
 *
 *	The database of one source file: `fileName` is located along
 *	ZARN_DATA_PATH; the database the library map names under the
 *	located path, or a new one of the directory whose source file name
 *	is that path, receives the file's template information (generated
 *	as the generation policy asks).
 *
 * Results:
 *	The database, borrowed from the directory.
 *
 * Side effects:
 *	A database may be added to the directory, and is named in the
 *	library map under the located path.  Throws RWxmsg when the file is
 *	not found or its template information cannot be generated or read.
 */
const Nuv_TemplDb* Nuv_TemplDir::getTemplsInFile(const char* fileName) const {
    Nuv_TemplDir& self = *const_cast<Nuv_TemplDir*>(this);
    const std::string path = locateDataPathFile(fileName);

    LibraryMap::const_iterator named = getLibraryMap().find(path);
    Nuv_TemplDb* db = named != getLibraryMap().end() ? named->second : nullptr;
    if (db == nullptr) {
        db = new Nuv_TemplDb;
        try {
            setDbSourceFileName(*db, path.c_str());
        } catch (...) {
            delete db;
            throw;
        }
        self.addDb(db);
    }

    // The source list is a Tcl list: the path is one element of it, even
    // when it holds blanks or braces.
    Nuv_DString sourceList;
    sourceList.appendElement(path.c_str());
    loadSourceFiles(self, sourceList.value(), false, db);

    getLibraryMap()[path] = db;
    return db;
}

/*
 * getRootTemplInFile --
 *
 *	The root template of a source file: the template "<leaf>" of the
 *	file's database (getTemplsInFile), looked up there without the
 *	cache.
 *
 * Results:
 *	The template record, or null.
 *
 * Side effects:
 *	Those of getTemplsInFile.
 */
const Nuv_TemplInfo* Nuv_TemplDir::getRootTemplInFile(const char* fileName) const {
    Nuv_TemplDb* db = const_cast<Nuv_TemplDb*>(getTemplsInFile(fileName));
    Nuv_DString rootName;
    Nuv::getRootTemplName(fileName, &rootName);
    return templOf(db, findInLibrary(rootName.value(), nullptr, &db));
}

/*
 * loadInfo --
 *
 *	Loads the template information of the source files of the Tcl list
 *	`sourceFileNames` into the work database, then the libraries of the
 *	Tcl list `libraryNames` (either may be null).
 *
 * Results:
 *	None.
 *
 * Side effects:
 *	Those of loadSourceFiles and loadLibraries; throws as they do.
 */
void Nuv_TemplDir::loadInfo(const char* sourceFileNames, const char* libraryNames, bool notify) {
    loadSourceFiles(*this, sourceFileNames, notify, nullptr);
    loadLibraries(libraryNames);
}

/*
 * getHarlHeaderInfo --
 *
 * Results:
 *	The template "<header.qsr>" found by the default-database search, or
 *	null.
 *
 * Side effects:
 *	The record may be read from its database file.
 */
const Nuv_TemplInfo* Nuv_TemplDir::getHarlHeaderInfo() const {
    Nuv_TemplDb* db = nullptr;
    return templOf(db, findInDefaultDbs(HARL_HEADER_TEMPL, &db));
}

/*
 * findTempls --
 *
 *	The pattern search (Nuv_TemplDb::findTempls with `pattern` and
 *	`type`) over the databases of `group`, in collection order:
 *	DBGROUP_HARL the installed library databases, any other group every
 *	database.
 *
 * Results:
 *	A new sorted list of the matching names, each once, owned by the
 *	caller; null when nothing matches.
 *
 * Side effects:
 *	None beyond the databases' searches; an exception of one of them
 *	passes on after the names collected so far are freed.
 */
Nuv_NameList* Nuv_TemplDir::findTempls(const char* pattern, Nuv::PatternType type,
                                       Nuv::DbGroup group) const {
    Nuv_NameList* result = nullptr;
    try {
        for (size_t i = 0, n = databases_.entries(); i < n; ++i) {
            const Nuv_TemplDb* db = static_cast<const Nuv_TemplDb*>(databases_.at(i));
            if (group == Nuv::DBGROUP_HARL && !isInstalledLibraryDb(*db)) continue;
            result = mergeNameLists(result, db->findTempls(pattern, type));
        }
    } catch (...) {
        delete result;
        throw;
    }
    if (result != nullptr && result->entries() == 0) {
        delete result;
        return nullptr;
    }
    return result;
}

/*
 * findTempls --
 *
 *	The same with search criteria (Nuv_TemplDb::findTempls(criteria)).
 */
Nuv_NameList* Nuv_TemplDir::findTempls(const Nuv_TemplSearchCriteria& criteria,
                                       Nuv::DbGroup group) const {
    Nuv_NameList* result = nullptr;
    try {
        for (size_t i = 0, n = databases_.entries(); i < n; ++i) {
            const Nuv_TemplDb* db = static_cast<const Nuv_TemplDb*>(databases_.at(i));
            if (group == Nuv::DBGROUP_HARL && !isInstalledLibraryDb(*db)) continue;
            result = mergeNameLists(result, db->findTempls(criteria));
        }
    } catch (...) {
        delete result;
        throw;
    }
    if (result != nullptr && result->entries() == 0) {
        delete result;
        return nullptr;
    }
    return result;
}

/*
 * mergeNameLists --
 *
 *	Merges two name lists, each in ascending order.  The longer list is
 *	kept (`result` when both are equally long); each name of the other
 *	is inserted, in order, before the first name of the kept list that
 *	compares greater, found by a position that only moves forward, or
 *	appended at the end.  A name equal to the one at that position is
 *	destroyed.
 *
 * Results:
 *	The kept list (null when both are null).  A null or empty list
 *	contributes nothing.
 *
 * Side effects:
 *	The other list, emptied, is destroyed.
 */
Nuv_NameList* Nuv_TemplDir::mergeNameLists(Nuv_NameList* result, Nuv_NameList* list) {
    if (list == nullptr || list->entries() == 0) {
        delete list;
        return result;
    }
    if (result == nullptr) return list;
    Nuv_NameList* kept = list->entries() > result->entries() ? list : result;
    Nuv_NameList* other = kept == list ? result : list;

    // The list class inserts only at its ends: lay the kept names out,
    // merge, and put them back.
    std::vector<RWCollectable*> names;
    names.reserve(kept->entries() + other->entries());
    while (RWCollectable* name = kept->get()) names.push_back(name);

    size_t position = 0;
    while (RWCollectable* name = other->get()) {
        while (position < names.size() && names[position]->compareTo(name) < 0) ++position;
        if (position < names.size() && names[position]->compareTo(name) == 0) {
            delete name;
            continue;
        }
        names.insert(names.begin() + static_cast<std::ptrdiff_t>(position), name);
        ++position;
    }
    for (RWCollectable* name : names) kept->append(name);
    delete other;
    return kept;
}

/*
 * findArgdefArg --
 *
 *	The argument an argdef reference names: the text after the last "."
 *	is the argument name, the text before it less its last character the
 *	template name.  The template is looked up in the work database
 *	(through the cache), then by the default-database search.
 *
 * Results:
 *	The argument's declaration, borrowed from its database, or null
 *	(also for a reference without "." or without a template name).
 *
 * Side effects:
 *	Those of the lookups.
 */
const Nuv_ParamDecl* Nuv_TemplDir::findArgdefArg(const char* reference) const {
    if (reference == nullptr) return nullptr;
    const char* dot = std::strrchr(reference, '.');
    if (dot == nullptr || dot - reference < 2) return nullptr;
    const std::string templName(reference, static_cast<size_t>(dot - reference - 1));

    Nuv_TemplDb* db = nullptr;
    Nuv_TemplEntry* entry = findInLibrary(templName.c_str(), WORK_LIBRARY, &db);
    if (entry == nullptr) {
        db = nullptr;
        entry = findInDefaultDbs(templName.c_str(), &db);
    }
    if (entry == nullptr) return nullptr;
    return db->getTempl(*entry).findSimpleArg(dot + 1, nullptr);
}

/*
 * resolveArgdef --
 *
 *	Follows argdef references from `param`: while the declaration in
 *	hand is an argdef, it is replaced by the argument its reference
 *	names; with `all` false only one step is taken.  A chain that comes
 *	back to a declaration it has passed does not resolve.
 *
 * Results:
 *	The declaration reached: `param` itself when it is no argdef, null
 *	when a reference does not resolve.
 *
 * Side effects:
 *	Those of the lookups.
 */
const Nuv_ParamDecl* Nuv_TemplDir::resolveArgdef(const Nuv_ParamDecl& param, bool all) const {
    const Nuv_ParamDecl* current = &param;
    std::vector<const Nuv_ParamDecl*> passed;
    while (current != nullptr) {
        const Nuv_ArgdefParamDecl* argdef = current->asArgdef();
        if (argdef == nullptr) return current;
        for (const Nuv_ParamDecl* seen : passed) {
            if (seen == current) return nullptr;  // a cycle of references
        }
        passed.push_back(current);
        current = findArgdefArg(argdef->getRefName());
        if (!all) return current;
    }
    return nullptr;
}

/*
 * clearUserCache --
 *
 *	Destroys every entry of the lookup cache.
 */
void Nuv_TemplDir::clearUserCache() { cache_->clearAndDestroy(); }
