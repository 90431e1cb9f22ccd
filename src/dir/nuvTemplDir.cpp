// Nuv_TemplDir: the directory itself, its databases, the library map and
// the installed libraries.  See nuvTemplDir.h.
#include "nuvTemplDir.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "nuvAssert.h"
#include "nuvInterp.h"
#include "nuvTemplDb.h"
#include "nuvTemplDirCache.h"
#include "qelScript.h"

static const char* const kSourceName = "nuvTemplDir";

// The installed library files, found along ZARN_HOME.
static const char* const kHomeVar = "ZARN_HOME";
static const char* const kMainLibraryDb = "lib/corvane.qo_nuv_bi";
static const char* const kHarlIndex = "lib/index.qo_harl_libraries";
static const char* const kVhdlIndex = "lib/index.qo_vhdl_libraries";

Nuv_TemplDir* Nuv_TemplDir::s_dir_p = nullptr;
Nuv::ApplicationMode Nuv_TemplDir::s_appMode = Nuv::APPMODE_DEFAULT;
std::ostream* Nuv_TemplDir::s_genInfoLog_p = nullptr;
bool Nuv_TemplDir::s_defaultsConnected = false;

// The library map is made when the library is loaded and emptied at exit.
// It lives in a function so that directories destroyed by other static
// destructors still find it.
static const bool s_libraryMapMade = (Nuv_TemplDir::init(), true);

// ------------------------------------------------------------------ the object

Nuv_TemplDir::Nuv_TemplDir()
    : genPolicy_(Nuv::GEN_OUT_OF_DATE),
      cache_(new Nuv_TemplDirCache),
      generator_(Nuv::GENERATOR_HDL) {}

// The map entries go first: a later lookup must not reach a database
// destroyed here.  When the installed libraries go with them, the next
// initDefaultTemplDbs connects them again.
Nuv_TemplDir::~Nuv_TemplDir() {
    if (s_dir_p == this) s_dir_p = nullptr;
    std::unordered_set<const Nuv_TemplDb*> own;
    bool installed = false;
    for (size_t i = 0, n = databases_.entries(); i < n; ++i) {
        const Nuv_TemplDb* db = static_cast<const Nuv_TemplDb*>(databases_.at(i));
        own.insert(db);
        if (isInstalledLibraryDb(*db)) installed = true;
    }
    LibraryMap& map = getLibraryMap();
    for (LibraryMap::iterator it = map.begin(); it != map.end();) {
        if (own.count(it->second)) {
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    if (installed) s_defaultsConnected = false;
    databases_.clearAndDestroy();
    delete cache_;
}

const Nuv_TemplDir& Nuv_TemplDir::getDefaultDir() {
    if (!s_dir_p) s_dir_p = new Nuv_TemplDir;
    return *s_dir_p;
}

// Makes the library map; everything else of the directory is made on
// first use.
void Nuv_TemplDir::init() { (void)getLibraryMap(); }

// ------------------------------------------------------------------ settings

void Nuv_TemplDir::setGenPolicy(Nuv::GenerationPolicy policy) { genPolicy_ = policy; }

Nuv::GenerationPolicy Nuv_TemplDir::getGenPolicy() { return genPolicy_; }

void Nuv_TemplDir::setGenerator(Nuv::NuvGenerator generator) { generator_ = generator; }

Nuv::NuvGenerator Nuv_TemplDir::getGenerator() const { return generator_; }

void Nuv_TemplDir::setAppMode(Nuv::ApplicationMode mode) { s_appMode = mode; }

Nuv::ApplicationMode Nuv_TemplDir::getAppMode() { return s_appMode; }

void Nuv_TemplDir::setGenInfoLogStream(std::ostream* log) { s_genInfoLog_p = log; }

std::ostream* Nuv_TemplDir::getGenInfoLogStream() { return s_genInfoLog_p; }

// ------------------------------------------------------------------ databases

Nuv_TemplDirCache& Nuv_TemplDir::getCache() { return *cache_; }

void Nuv_TemplDir::addDb(Nuv_TemplDb* db) {
    databases_.append(db);
    db->setTemplDir(this);
}

// The database keeps its directory back-pointer: its templates stay usable
// by the caller that now owns it.
void Nuv_TemplDir::removeDb(Nuv_TemplDb* db) {
    for (size_t i = 0, n = databases_.entries(); i < n; ++i) {
        if (databases_.at(i) == db) {
            databases_.removeAt(i);
            forgetLibraries(db);
            return;
        }
    }
    Nuv_bomb("No such database", kSourceName, 332, false);
}

// Databases compare by identity, but the walk compares pointers directly so
// that the answer does not rest on that.
bool Nuv_TemplDir::containsDb(const Nuv_TemplDb* db) const {
    for (size_t i = 0, n = databases_.entries(); i < n; ++i) {
        if (databases_.at(i) == db) return true;
    }
    return false;
}

Nuv_TemplDb* Nuv_TemplDir::connectTemplDb(const char* path, Nuv::FileFormat format) {
    Nuv_TemplDb* db = new Nuv_TemplDb;
    try {
        db->connectDb(path, format);
    } catch (...) {
        delete db;
        throw;
    }
    addDb(db);
    return db;
}

// ------------------------------------------------------------------ library map

Nuv_TemplDir::LibraryMap& Nuv_TemplDir::getLibraryMap() {
    static LibraryMap map;
    return map;
}

void Nuv_TemplDir::forgetLibraries(const Nuv_TemplDb* db) {
    LibraryMap& map = getLibraryMap();
    for (LibraryMap::iterator it = map.begin(); it != map.end();) {
        if (it->second == db) {
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

// The database layer keeps the name of the file a database is connected to
// in the same field; the directory's name replaces it once the database is
// the directory's.
const char* Nuv_TemplDir::getDbSourceFileName(const Nuv_TemplDb& db) {
    return db.dbSourceFileName_.data();
}

void Nuv_TemplDir::setDbSourceFileName(Nuv_TemplDb& db, const char* name) {
    db.dbSourceFileName_ = name;
}

bool Nuv_TemplDir::isInstalledLibraryDb(const Nuv_TemplDb& db) {
    return std::strcmp(getDbSourceFileName(db), INSTALLED_LIBRARY_SOURCE) == 0;
}

// ------------------------------------------------------------------ installed libraries

// Throws the error for a file not found along ZARN_HOME.
[[noreturn]] static void throwNotFound(const char* name) {
    throw RWxmsg(std::string("Cannot find file \"") + name +
                 "\" using path defined in environment variable " + "\"ZARN_HOME\".");
}

// The path of `name` along ZARN_HOME, or an empty text (the explanation is
// then the scratch interpreter's result).
static std::string findAlongHome(Tcl_Interp* interp, const char* name) {
    const char* found = Qel_Spath(interp, name, kHomeVar, "r", 2);
    return found ? std::string(found) : std::string();
}

// Opens the index file `path` for reading.  A directory cannot be read as
// an index, so it counts as a file that cannot be opened.  Throws the
// opening error.
static FILE* openIndexFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    int error = file ? 0 : errno;
    if (file) {
        struct stat status;
        if (fstat(fileno(file), &status) != 0) {
            error = errno;
        } else if (S_ISDIR(status.st_mode)) {
            error = EISDIR;
        }
        if (error) std::fclose(file);
    }
    if (error) {
        throw RWxmsg("Error opening file \"" + path + "\": " + std::strerror(error));
    }
    return file;
}

// Reads the next white-space-separated word of `file` into `word`; false
// at the end of the file.  Throws when reading fails, so that a damaged
// index is not taken for a short one.
static bool readWord(FILE* file, const std::string& path, std::string* word) {
    word->clear();
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word->empty()) return true;
        } else {
            word->push_back(static_cast<char>(c));
        }
    }
    if (std::ferror(file)) {
        int error = errno;
        throw RWxmsg("Error reading file \"" + path + "\": " + std::strerror(error));
    }
    return !word->empty();
}

void Nuv_TemplDir::readLibraryIndexFile(const char* indexName, Nuv_TemplDb* db) {
    Tcl_Interp* interp = Nuv_Interp::getScratchInterp();
    std::string indexPath = findAlongHome(interp, indexName);
    if (indexPath.empty()) throwNotFound(indexName);

    FILE* file = openIndexFile(indexPath);
    try {
        LibraryMap& map = getLibraryMap();
        std::string word;
        while (readWord(file, indexPath, &word)) {
            Nuv_TemplDb* libraryDb = db;
            if (!libraryDb) {
                std::string name = "lib/" + word + ".qo_nuv_bi";
                std::string path = findAlongHome(interp, name.c_str());
                if (path.empty()) throwNotFound(name.c_str());
                libraryDb = connectTemplDb(path.c_str(), Nuv::FILE_RWFILE);
                setDbSourceFileName(*libraryDb, INSTALLED_LIBRARY_SOURCE);
            }
            map[word] = libraryDb;
        }
    } catch (...) {
        std::fclose(file);
        throw;
    }
    std::fclose(file);
}

void Nuv_TemplDir::connectTemplDbs(Nuv::DbGroup group) {
    switch (group) {
        case Nuv::DBGROUP_HARL: {
            Tcl_Interp* interp = Nuv_Interp::getScratchInterp();
            std::string path = findAlongHome(interp, kMainLibraryDb);
            if (path.empty()) throw RWxmsg(Tcl_GetStringResult(interp));
            Nuv_TemplDb* db = connectTemplDb(path.c_str(), Nuv::FILE_RWFILE);
            setDbSourceFileName(*db, INSTALLED_LIBRARY_SOURCE);
            readLibraryIndexFile(kHarlIndex, db);
            return;
        }
        case Nuv::DBGROUP_ALL:
            connectTemplDbs(Nuv::DBGROUP_HARL);
            readLibraryIndexFile(kVhdlIndex, nullptr);
            return;
    }
    Nuv_bomb("Invalid db type", kSourceName, 452, false);
}

// No directory is ever defined const (the default one is made with new), so
// the directory may change itself here.
void Nuv_TemplDir::initDefaultTemplDbs() const {
    if (s_defaultsConnected) return;
    Nuv_TemplDir* self = const_cast<Nuv_TemplDir*>(this);
    self->connectTemplDbs(Nuv::DBGROUP_HARL);
    self->readLibraryIndexFile(kVhdlIndex, nullptr);
    s_defaultsConnected = true;
}
