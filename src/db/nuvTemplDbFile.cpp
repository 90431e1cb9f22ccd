// The database file of Nuv_TemplDb: its stored form, connecting to a file
// with lazy reading, writing and saving with rotation, loading everything,
// and the text dump of a whole database.  docs/file-format.md describes
// the layout.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "nuvAssert.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvRwStreamOps.h"
#include "nuvTemplDb.h"
#include "nuvTemplEntry.h"
#include "nuvTemplInfo.h"

namespace {

const int FORMAT_VERSION = 5;

// The placeholder over the header of the table section on a virtual stream;
// with its terminator (binary forms) or its line end (portable form) it
// takes exactly TABLE_HEADER_SIZE bytes.
const char TABLE_PLACEHOLDER[] = "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@";
const long TABLE_HEADER_SIZE = 64;
static_assert(sizeof(TABLE_PLACEHOLDER) == TABLE_HEADER_SIZE, "63 '@' and a terminator");

// The ".new" and ".bak" names were once composed in 1024-byte buffers; the
// limit is kept so that every database path works with every version.
const size_t MAX_SAVE_PATH = 1019;

std::string errorText(int error) { return std::strerror(error); }

// The error number of a failure that has just been seen.  A failure that
// the system did not cause (a position beyond what the file can hold)
// leaves errno 0; it is reported as an I/O error rather than "Success".
int failureErrno() { return errno ? errno : EIO; }

std::string quoted(const char* path) { return std::string("\"") + path + "\""; }

bool isKnownForm(int format) { return format >= Nuv::FILE_RWFILE && format <= Nuv::FILE_PORTABLE; }

// Reports an unknown file form through Nuv_bomb without throwing.
void reportUnknownForm(int format, int line) {
    std::ostringstream message;
    message << "Unknown file format " << format;
    Nuv_bomb(message, "nuvTemplDb", line, false);
}

using namespace nuvStreamOps;

// Unregisters a stream when it goes out of scope, also on a throw.
class Registration {
  public:
    Registration(const void* stream, int kind, Nuv_TemplDb* db) : stream_(stream) {
        rwStreamRegister(stream, kind, db);
    }
    ~Registration() { rwStreamUnregister(stream_); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

  private:
    const void* stream_;
};

// fsync() of the file or directory at `path`; the error number, or 0.  A
// file system that cannot sync a directory (EINVAL) counts as success.
int syncPath(const char* path, bool directory) {
    int fd = ::open(path, O_RDONLY | (directory ? O_DIRECTORY : 0));
    if (fd < 0) return errno;
    int error = 0;
    if (::fsync(fd) != 0 && !(directory && errno == EINVAL)) error = errno;
    ::close(fd);
    return error;
}

// The directory part of `path` ("." when it has none).
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A record read from a file is used as one only when it is one.
Nuv_TemplInfo* asTemplInfo(RWCollectable* object) {
    if (!object || object->isA() != NUV_CLASSID_TEMPLINFO) return nullptr;
    return static_cast<Nuv_TemplInfo*>(object);
}

}  // namespace

// --------------------------------------------------------------- stored form

template <class S>
void Nuv_TemplDb::saveTo(S& s) const {
    writeInt(s, FORMAT_VERSION);
    // Loads every record first; the index fails the output if it cannot.
    templIndex_->saveGuts(s);
    if (!good(s)) return;
    loadAllData();

    long header = tellOut(s);
    writePlaceholder(s, TABLE_PLACEHOLDER);
    if (!good(s) || !seekOut(s, header + TABLE_HEADER_SIZE)) {
        fail(s);
        return;
    }
    Nuv_DbEntry* const holders[] = {paramTableHolder_, npVarsTableHolder_, netlistTableHolder_};
    for (Nuv_DbEntry* holder : holders) {
        if (good(s)) holder->saveObject(s);
    }
    long holdersPosition = tellOut(s);
    for (Nuv_DbEntry* holder : holders) s << static_cast<const RWCollectable*>(holder);
    long end = tellOut(s);
    if (!good(s) || !seekOut(s, header)) {
        fail(s);
        return;
    }
    writeLong(s, holdersPosition);
    if (!seekOut(s, end)) fail(s);
}

template <class S>
void Nuv_TemplDb::restoreDb(S& s) {
    int version = 0;
    readInt(s, version);
    if (!good(s)) return;  // the caller reports the bad read
    if (version != FORMAT_VERSION) {
        throw RWxmsg("Database format version " + std::to_string(version) +
                     " does not match supported version of " + std::to_string(FORMAT_VERSION));
    }

    // The entries, with positions and keys but no records.  The template
    // operations take them for template entries, so the index accepts
    // nothing else.
    templIndex_->setEntryClass(NUV_CLASSID_TEMPLENTRY);
    templIndex_->restoreGuts(s);
    if (!good(s)) return;

    // The three holders, with the positions of their tables; the tables
    // themselves are read on first use.
    long position = 0;
    readLong(s, position);
    if (!good(s)) return;
    if (!seekIn(s, position)) {
        fail(s);
        return;
    }
    Nuv_DbEntry** const holders[] = {&paramTableHolder_, &npVarsTableHolder_, &netlistTableHolder_};
    for (Nuv_DbEntry** holder : holders) {
        RWCollectable* object = nullptr;
        s >> object;
        if (!good(s)) {
            delete object;
            return;
        }
        if (!object || object->isA() != NUV_CLASSID_DBENTRY) {
            std::string found =
                object ? "an object of class " + std::to_string(object->isA()) : "nothing";
            // A wrong object may be a collection holding more of them.
            rwDestroyRestored(object);
            throw RWxmsg("Corrupt database: " + found + " where a shared-table holder belongs");
        }
        delete *holder;
        *holder = static_cast<Nuv_DbEntry*>(object);
    }
}

void Nuv_TemplDb::saveGuts(RWvostream& os) const {
    RWCollectable::saveGuts(os);
    saveTo(os);
}

void Nuv_TemplDb::saveGuts(RWFile& f) const {
    RWCollectable::saveGuts(f);
    saveTo(f);
}

void Nuv_TemplDb::restoreGuts(RWvistream& is) {
    RWCollectable::restoreGuts(is);
    restoreDb(is);
}

void Nuv_TemplDb::restoreGuts(RWFile& f) {
    RWCollectable::restoreGuts(f);
    restoreDb(f);
}

// ---------------------------------------------------------------- connecting

void Nuv_TemplDb::connectDb(const char* path, Nuv::FileFormat format) {
    if (!isKnownForm(format)) {
        reportUnknownForm(format, 1343);
        return;
    }
    if (dbSourceStream_ || dbSourceFile_) {
        throw RWxmsg("Database is already connected to " + quoted(dbSourceFileName_.data()));
    }
    try {
        if (format == Nuv::FILE_RWFILE) {
            dbSourceFile_ = new RWFile(path, "rb");
            if (!dbSourceFile_->good()) {
                int error = errno;
                delete dbSourceFile_;
                dbSourceFile_ = nullptr;
                throw RWxmsg("Bad rwfile open on " + quoted(path) + ": " + errorText(error));
            }
            dbSourceFileName_ = path;
            rwStreamRegister(dbSourceFile_, NUV_RWSTREAM_FILE_IN, this);
            restoreGuts(*dbSourceFile_);
            if (!dbSourceFile_->good()) throw RWxmsg("Bad read on " + quoted(path));
            templIndex_->setFileSource(dbSourceFile_);
            return;
        }

        dbSourceFileStream_ = new std::ifstream(path, std::ios::in | std::ios::binary);
        if (!dbSourceFileStream_->is_open()) {
            int error = errno;
            delete dbSourceFileStream_;
            dbSourceFileStream_ = nullptr;
            throw RWxmsg("Bad ifstream open on " + quoted(path) + ": " + errorText(error));
        }
        dbSourceFileName_ = path;
        int kind = NUV_RWSTREAM_BINARY_IN;
        if (format == Nuv::FILE_BINARY) {
            dbSourceStream_ = new RWbistream(*dbSourceFileStream_);
        } else if (format == Nuv::FILE_ENDIAN) {
            // The reader takes the byte-order mark as it is made.
            try {
                dbSourceStream_ = new RWeistream(*dbSourceFileStream_);
            } catch (const RWxmsg&) {
                throw;
            } catch (...) {
                throw RWxmsg("Untyped exception caught at \"nuvTemplDb\" line 1327");
            }
        } else {
            dbSourceStream_ = new RWpistream(*dbSourceFileStream_);
            kind = NUV_RWSTREAM_PORTABLE_IN;
        }
        rwStreamRegister(static_cast<RWvistream*>(dbSourceStream_), kind, this);
        restoreGuts(*dbSourceStream_);
        if (!dbSourceStream_->good()) throw RWxmsg("Bad read on " + quoted(path));
        templIndex_->setStreamSource(dbSourceStream_);
    } catch (...) {
        // Nothing half-read stays: the database is empty and unconnected.
        releaseDbSource();
        templIndex_->setCollection(nullptr);
        for (Nuv_DbEntry** holder :
             {&paramTableHolder_, &npVarsTableHolder_, &netlistTableHolder_}) {
            delete *holder;
            *holder = nullptr;
        }
        throw;
    }
}

// ------------------------------------------------------------ loading, release

void Nuv_TemplDb::loadAllData() const {
    templIndex_->loadAll();
    struct Walk {
        const Nuv_TemplDb* db;
        const char* problem;
    } walk{this, nullptr};
    templIndex_->apply(
        [](Nuv_DbEntry* entry, void* data) {
            Walk* w = static_cast<Walk*>(data);
            if (w->problem) return;
            if (!entry || !entry->isLoaded()) {
                w->problem = "a template record cannot be read";
                return;
            }
            Nuv_TemplInfo* record = asTemplInfo(entry->getObject());
            if (!record) {
                w->problem = "a template entry holds an object that is not a template record";
                return;
            }
            record->setDb(w->db);
        },
        &walk);
    if (walk.problem) {
        throw RWxmsg(std::string("Corrupt database ") + quoted(dbSourceFileName_.data()) + ": " +
                     walk.problem);
    }

    for (Nuv_DbEntry** holder : {&paramTableHolder_, &npVarsTableHolder_, &netlistTableHolder_}) {
        const Nuv_SharedTable& table = getSharedTable(*holder);
        const Nuv_OrderedDbIndex& index = table.getIndex();
        index.loadAll();
        struct Check {
            bool ok = true;
        } check;
        index.apply(
            [](Nuv_DbEntry* entry, void* data) {
                if (!entry || !entry->isLoaded() ||
                    !dynamic_cast<Nuv_Sharable*>(entry->getObject())) {
                    static_cast<Check*>(data)->ok = false;
                }
            },
            &check);
        if (!check.ok || !index.isAllLoaded()) {
            throw RWxmsg(std::string("Corrupt database ") + quoted(dbSourceFileName_.data()) +
                         ": a shared definition cannot be read");
        }
    }
}

// ------------------------------------------------------------------- writing

void Nuv_TemplDb::writeToFile(const char* path, Nuv::FileFormat format) const {
    if (!isKnownForm(format)) {
        reportUnknownForm(format, 1532);
        return;
    }
    bool created = false;
    writeDbFile(path, format, &created);
}

void Nuv_TemplDb::writeDbFile(const char* path, Nuv::FileFormat format, bool* created) const {
    *created = false;
    // Everything is read before the output is opened: the output may be the
    // very file this database is connected to.
    loadAllData();

    if (format == Nuv::FILE_RWFILE) {
        RWFile f(path, "wb");
        if (!f.good()) {
            throw RWxmsg("Bad rwfile open on " + quoted(path) + ": " + errorText(errno));
        }
        *created = true;
        errno = 0;
        saveGuts(f);
        // The data must be on disk before anybody renames the file into place.
        bool written = f.good() && f.Sync();
        if (!written) {
            int error = failureErrno();
            f.Close();
            throw RWxmsg("Rwfile write failed on " + quoted(path) + ": " + errorText(error));
        }
        if (!f.Close()) {
            throw RWxmsg("Rwfile write failed on " + quoted(path) + ": " +
                         errorText(failureErrno()));
        }
        return;
    }

    std::ofstream ofs(path, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!ofs.is_open()) {
        throw RWxmsg("Bad ofstream open on " + quoted(path) + ": " + errorText(errno));
    }
    *created = true;
    std::unique_ptr<RWvostream> vs;
    int kind = NUV_RWSTREAM_BINARY_OUT;
    if (format == Nuv::FILE_BINARY) {
        vs.reset(new RWbostream(ofs));
    } else if (format == Nuv::FILE_ENDIAN) {
        vs.reset(new RWeostream(ofs, RWeostream::HostEndian));
    } else {
        vs.reset(new RWpostream(ofs));
        kind = NUV_RWSTREAM_PORTABLE_OUT;
    }
    int error = 0;
    errno = 0;
    {
        Registration registration(vs.get(), kind, const_cast<Nuv_TemplDb*>(this));
        saveGuts(*vs);
        vs->flush();  // through the file buffer to the system
        if (!vs->good()) error = failureErrno();
    }
    vs.reset();
    if (!error) {
        ofs.close();
        if (ofs.fail()) error = failureErrno();
    }
    if (!error) error = syncPath(path, false);
    if (error) {
        throw RWxmsg("Bad vstream write on " + quoted(path) + ": " + errorText(error));
    }
}

void Nuv_TemplDb::saveDb(const char* path, Nuv::FileFormat format) const {
    // A form that cannot be written must not go on to the rotation, which
    // would put an empty file in place of the database.
    if (!isKnownForm(format)) {
        reportUnknownForm(format, 1532);
        throw RWxmsg("Unknown file format " + std::to_string(static_cast<int>(format)));
    }
    size_t length = std::strlen(path);
    if (length > MAX_SAVE_PATH) {
        throw RWxmsg("Cannot save a database under a path of " + std::to_string(length) +
                     " characters: at most " + std::to_string(MAX_SAVE_PATH) + " are allowed");
    }
    const std::string target(path);
    const std::string newPath = target + ".new";
    const std::string bakPath = target + ".bak";

    // Entirely in memory, with the old file closed so that it can be moved.
    loadAllData();
    const_cast<Nuv_TemplDb*>(this)->releaseDbSource();

    bool created = false;
    try {
        writeDbFile(newPath.c_str(), format, &created);
    } catch (...) {
        // A partial new file is never left to be taken for a database.
        if (created) std::remove(newPath.c_str());
        throw;
    }

    if (exists(target)) {
        std::remove(bakPath.c_str());  // may not exist
        if (std::rename(target.c_str(), bakPath.c_str()) != 0) {
            throw RWxmsg("Rename " + quoted(path) + " to " + quoted(bakPath.c_str()) +
                         " failed: " + errorText(errno));
        }
    }
    if (exists(target)) {
        std::cerr << quoted(path) << " still exists" << std::endl;
        return;
    }
    if (std::rename(newPath.c_str(), target.c_str()) != 0) {
        throw RWxmsg("Rename " + quoted(newPath.c_str()) + " to " + quoted(path) +
                     " failed: " + errorText(errno));
    }
    // The renames themselves reach the disk with the directory.
    syncPath(directoryOf(target).c_str(), true);
}

// ----------------------------------------------------------------- text dump

namespace {
struct DumpContext {
    std::ostream* os;
    Nuv_OstreamIndent* indent;
    const Nuv_OutputFormat* format;
};

// Writes the record of one template entry; loadAllData has read and checked
// every record.
void writeTemplEntry(Nuv_DbEntry* entry, void* data) {
    DumpContext& c = *static_cast<DumpContext*>(data);
    std::ostream& os = *c.os;
    Nuv_OstreamIndent& indent = *c.indent;
    const Nuv_TemplInfo& record = *asTemplInfo(entry->getObject());
    if (c.format->format() == Nuv_OutputFormat::TclListFormat) {
        os << indent << "{\n";
        ++indent;
        os << indent << static_cast<Nuv_TemplEntry*>(entry)->getTemplName() << "\n";
        record.write(os, indent, *c.format);
        --indent;
        os << indent << "}\n";
    } else {
        record.write(os, indent, *c.format);
    }
}
}  // namespace

std::ostream& Nuv_TemplDb::write(std::ostream& os, Nuv_OstreamIndent& indent,
                                 const Nuv_OutputFormat& format) const {
    loadAllData();
    writeSharedTables(os, indent, format);
    const bool tcl = format.format() == Nuv_OutputFormat::TclListFormat;
    if (templIndex_->entries() > 0) {
        if (tcl) {
            os << indent << "{\n";
            ++indent;
        }
        DumpContext context{&os, &indent, &format};
        templIndex_->apply(&writeTemplEntry, &context);
        if (tcl) {
            --indent;
            os << indent << "}" << std::endl;
        }
    } else if (tcl) {
        os << indent << "{}" << std::endl;
    } else if (format.isKnown()) {
        os << indent << "(no templates)" << std::endl;
    } else {
        Nuv_bombText("Unknown format", "nuvTemplDb", 806, false);
        os << std::endl;
    }
    return os;
}

std::ostream& Nuv_TemplDb::writeSharedTables(std::ostream& os, Nuv_OstreamIndent& indent,
                                             const Nuv_OutputFormat& format) const {
    loadAllData();
    if (format.format() != Nuv_OutputFormat::ReferenceTextFormat &&
        format.format() != Nuv_OutputFormat::DebugTextFormat) {
        return os;
    }
    struct Section {
        const char* heading;
        const Nuv_SharedTable& table;
    } const sections[] = {
        {"# Parameter type definitions...", getParamSharedTable()},
        {"# NPVar sharable definitions...", getNPVarsTable()},
        {"# Netlist sharable definitions...", getNetlistTable()},
    };
    for (const Section& section : sections) {
        os << section.heading << "\n";
        unsigned int n = section.table.entries();
        if (n == 0) os << "(none)\n";
        for (unsigned int i = 0; i < n; ++i) section.table.get(i)->write(os, indent, format);
    }
    os << "\n";
    return os;
}
