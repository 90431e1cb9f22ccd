// Nuv_TemplDb: one database of templates (class identity 61, registered as
// "Nuv_TemplDb").
//
// A database holds an index of template entries sorted by name, and three
// shared tables in which the shareable definitions of all its templates
// are stored once: parameter types (enumeration and composite
// definitions), connection-point definitions (their types and lists), and
// netlists (netlists, library and use clauses).  Templates and shared
// definitions refer to one another only by table index, so every object
// the database hands out is valid while the database lives and stays
// connected.
//
// Each table is held by a Nuv_DbEntry (its holder).  A table is created
// empty on first use; in a database connected to a file, a holder that is
// not yet loaded reads its table from the database source at the holder's
// recorded position on first use, and the table's index then reads its
// definitions from the same source one at a time.
//
// Templates are held by Nuv_TemplEntry objects (nuvTemplEntry.h) in the
// template index, each owning its Nuv_TemplInfo record.  Lookups fold the
// searched name with Nuv::toLowerTemplName (root template names "<...>"
// and names beginning with '@' stay as written), while entries keep the
// name exactly as the record holds it: a template stored as "Amp" is not
// found by any spelling.  In a database connected to a file a record is
// read from the file the first time it is asked for, and every record
// handed out names this database as its database (Nuv_TemplInfo::getDb).
//
// The template operations are defined in nuvTemplDbTempl.cpp, the shared
// tables in nuvTemplDb.cpp, the database file (connecting, saving,
// loading everything, the stored form and the text dump) in
// nuvTemplDbFile.cpp (docs/database-file.md describes the file layout),
// and searches by criteria in nuvTemplDbSearch.cpp.
//
// Comparison is by identity: two databases are equal only when they are the
// same object.
#ifndef NUV_DB_TEMPLDB_H
#define NUV_DB_TEMPLDB_H

#include <iosfwd>

#include "nuvClassId.h"
#include "nuvDbEntry.h"
#include "nuvRWCollectable.h"
#include "nuvRw.h"
#include "nuvSharable.h"
#include "nuvSharedTable.h"
#include "nuvSortedDbIndex.h"
#include "nuvTypeDefn.h"
#include "nuvUtil.h"

class Nuv_NameList;
class Nuv_Netlist;
class Nuv_OstreamIndent;
class Nuv_OutputFormat;
class Nuv_TemplDir;
class Nuv_TemplEntry;
class Nuv_TemplInfo;
class Nuv_TemplSearchCriteria;

class Nuv_TemplDb : public Nuv_RWCollectable {
    NUV_DECLARE_COLLECTABLE(Nuv_TemplDb)
  public:
    // An empty database: empty template index, no tables, no directory, no
    // source.
    Nuv_TemplDb();
    Nuv_TemplDb(const Nuv_TemplDb&) = delete;
    Nuv_TemplDb& operator=(const Nuv_TemplDb&) = delete;
    // Lets go of the source, then destroys the index with its entries and
    // records, and the three holders with their tables.
    ~Nuv_TemplDb() override;

    // Registers the entry classes (Nuv_DbEntry, Nuv_NamedDbEntry and the
    // template entry) with the factory and switches the persistence layer's
    // morphology saving off.  Called by Nuv::init.
    static void init();

    // Identity: compareTo is the other's address minus this one's (as a
    // sign), hash the address, isEqual same object.
    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;
    bool isEqual(const RWCollectable* other) const override;

    // The directory that holds the database; throws RWxmsg when no
    // directory has taken it in yet.
    Nuv_TemplDir& getTemplDir();
    const Nuv_TemplDir& getTemplDir() const;

    // --- Templates ---

    // The entry of the template named `name` (case folded as described
    // above), or null (also for a null name).  The entry stays the
    // database's.
    Nuv_TemplEntry* findTemplEntry(const char* name);
    const Nuv_TemplEntry* findTemplEntry(const char* name) const;
    // The record of the template named `name`, read from the database file
    // if needed, or null when there is no such template or its record
    // cannot be had (reported as an internal error, not thrown).  The
    // record stays the database's.
    Nuv_TemplInfo* findTempl(const char* name);
    const Nuv_TemplInfo* findTempl(const char* name) const;
    // Whether the database has an entry for `name`; reads nothing.
    bool templExists(const char* name) const;
    // The record of `entry`, an entry of this database, read if needed.
    // When there is no record to give (no source to read it from, a failed
    // read, an object that is not a template record) the problem is
    // reported as an internal error and RWxmsg is thrown.
    Nuv_TemplInfo& getTempl(const Nuv_DbEntry& entry) const;

    // Adds `info` (owned by the database from then on) under a new entry
    // with the modification time `mtime`, and makes this database the
    // record's database.  The caller has made sure that the name is new; a
    // name the index already holds throws RWxmsg and `info` stays the
    // caller's.
    void addTempl(Nuv_TemplInfo* info, long long mtime);
    // Makes `info` (owned by the database from then on) the record of the
    // template its name finds, with the time `mtime`.  The entry object
    // stays the same and keeps its place in the index; its key is rebuilt
    // from `info`.  The old record is not destroyed when it is `info`
    // itself (the builder rebuilds records in place); any other old record
    // is deleted.  When the record's name differs from the entry's (in
    // letter case only, since the lookup folds case) the entry moves to
    // the new name's place; a new name that another entry holds already
    // throws RWxmsg.  No such template: RWxmsg "Internal error at
    // nuvTemplDb line 270".  When it throws, the database is unchanged and
    // `info` stays the caller's.
    void replaceTempl(Nuv_TemplInfo* info, long long mtime);
    // Takes the template named `name` out of the database and hands its
    // record (read first if needed, naming this database) and, through
    // `entry`, its entry to the caller, who owns both from then on,
    // separately: the entry no longer holds the record.  A null `entry`
    // lets the database destroy the entry.  An unknown name, or a record
    // that cannot be had, is an internal error, thrown; nothing changes.
    Nuv_TemplInfo* removeTempl(const RWCString& name, Nuv_TemplEntry** entry);
    // Takes the template named `name` out of the database and destroys its
    // entry and record.  An unknown name is an internal error, thrown.
    void deleteTempl(const RWCString& name);

    // Calls fn(record, data) for every template in index order, reading
    // records as needed (all of them first when `loadFirst`), until `fn`
    // returns false.  A record that cannot be had is reported and skipped.
    // `fn` must not add or remove templates.
    void applyToTempls(bool (*fn)(const Nuv_TemplInfo&, void*), void* data, bool loadFirst) const;
    // Calls fn(database, entry, data) for every entry in index order until
    // it returns false; reads no record.
    void applyToTemplEntries(bool (*fn)(const Nuv_TemplDb&, const Nuv_TemplEntry&, void*),
                             void* data) const;
    // Reads every record not yet in memory and makes this database the
    // database of every record.
    void loadTempls();
    // Nothing: the index is read when the database is connected.
    void loadTemplIndex();

    // The names of the templates that match `pattern`, in index order, in a
    // new list owned by the caller; null when none matches.  A pattern of
    // letters, digits and underscores only is taken as a name and looked up
    // (case folded) without matching.  Otherwise `type` PATTERN_GLOB
    // matches with Tcl_StringMatch, PATTERN_REGEXP matches the regular
    // expression against the whole name; any other type is an internal
    // error, thrown.
    Nuv_NameList* findTempls(const char* pattern, Nuv::PatternType type) const;
    // The names of the templates that `criteria` accepts, in index order,
    // in a new list owned by the caller; null when none is accepted.  The
    // entries are walked with Nuv_TemplSearchCriteria::templSearchFunc:
    // criteria on name, part type and libraries read no record, criteria
    // on the template read the records they test (nuvTemplDbSearch.cpp).
    // An RWxmsg thrown by the criteria (a record that cannot be read)
    // passes through and nothing is returned.
    Nuv_NameList* findTempls(const Nuv_TemplSearchCriteria& criteria) const;

    // --- Database files ---
    //
    // A database file is written in one of four forms (Nuv::FileFormat):
    // FILE_RWFILE, FILE_BINARY, FILE_ENDIAN or FILE_PORTABLE.  Every failure
    // a caller must handle is thrown as RWxmsg; the messages name the path
    // in double quotes and end with the system's error text where there is
    // one.

    // Connects this database, which must be empty and unconnected, to the
    // database file `path` of form `format`: reads the format version, the
    // template index (entries with positions, no records) and the three
    // table holders (no tables).  Records and tables are read from the file
    // on first use while the database stays connected; the file stays open
    // until the database is saved or destroyed.  Throws RWxmsg when the
    // file cannot be opened or read, when its version is not 5, and when
    // it is damaged (an object of an unexpected class, an impossible count
    // or position); the database must then not be used.  A form outside 1
    // to 4 is reported as "Unknown file format <n>" (not thrown) and leaves
    // the database unconnected.
    void connectDb(const char* path, Nuv::FileFormat format);
    // Saves the whole database under `path` without ever leaving a partial
    // file there: loads everything, lets go of the source, writes
    // `path`.new and syncs it to disk, moves an existing `path` to
    // `path`.bak (replacing an older one), renames `path`.new to `path` and
    // syncs the directory.  A failure before the renames throws RWxmsg and
    // leaves `path` and `path`.bak as they were (a partial `path`.new is
    // removed); a form outside 1 to 4 is refused first ("Unknown file
    // format <n>", reported and thrown), and so is a path longer than 1019
    // characters.  When `path` still exists after the backup rename, the
    // line ""<path>" still exists" goes to standard error and the new
    // file keeps its .new name.  The database stays usable, in memory.
    void saveDb(const char* path, Nuv::FileFormat format) const;
    // Writes the whole database to `path` in form `format` (loading every
    // record and table first) and flushes it to disk.  Throws RWxmsg when
    // the file cannot be opened or written.  A form outside 1 to 4 is
    // reported as "Unknown file format <n>" (not thrown) and writes
    // nothing.
    void writeToFile(const char* path, Nuv::FileFormat format) const;
    // Reads every template record and every shared table with all its
    // definitions into memory (creating missing tables empty), and makes
    // this database the database of every record.  Throws RWxmsg when
    // something cannot be read.
    void loadAllData() const;

    // The text dump of the whole database in the formats of
    // Nuv_OutputFormat (after loadAllData): the shared tables, then every
    // template in name order.  Returns `os`.
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                        const Nuv_OutputFormat& format) const;
    // The text dump of the three shared tables; formats 2 and 3 only, the
    // others write nothing.  Returns `os`.
    std::ostream& writeSharedTables(std::ostream& os, Nuv_OstreamIndent& indent,
                                    const Nuv_OutputFormat& format) const;

    // --- Shared tables ---
    //
    // For the database builder and the data-model classes.  Each returns
    // the table, creating it (empty, with its holder) on first use.  When
    // the holder exists but its table is not loaded, the table is read from
    // the database source (the virtual stream if set, else the RWFile) at
    // the holder's position and gets the same source as its index source.
    // Without a source "No db source." is reported from nuvTemplDb and
    // thrown as RWxmsg; an object that is not a shared table, or a failed
    // read, throws RWxmsg.
    Nuv_SharedTable& getParamSharedTable();
    const Nuv_SharedTable& getParamSharedTable() const;
    Nuv_SharedTable& getNPVarsTable();
    const Nuv_SharedTable& getNPVarsTable() const;
    Nuv_SharedTable& getNetlistTable();
    const Nuv_SharedTable& getNetlistTable() const;

    // The definition at `index` of the parameter-type, connection-point and
    // netlist table.  The index must be valid: an index beyond the table, an
    // empty slot, a definition that cannot be read, or one of the wrong
    // class throws RWxmsg (after the table's own report, if any).
    Nuv_TypeDefn& getTypeDefn(unsigned int index);
    const Nuv_TypeDefn& getTypeDefn(unsigned int index) const;
    Nuv_Sharable& getNPVarSharable(unsigned int index);
    const Nuv_Sharable& getNPVarSharable(unsigned int index) const;
    // Not defined here: the connection-point layer defines these two and
    // insertNetlistSharable where Nuv_Netlist is complete, on top of
    // getNetlistTable().
    Nuv_Netlist& getNetlistSharable(unsigned int index);
    const Nuv_Netlist& getNetlistSharable(unsigned int index) const;

    // Insert into the matching table (Nuv_SharedTable::insert): the index of
    // an equal stored definition (`definition` then stays the caller's) or
    // of `definition`, now owned by the table.
    unsigned int insertTypeDefn(Nuv_TypeDefn* definition);
    unsigned int insertNPVarSharable(Nuv_Sharable* definition);
    // Defined with Nuv_Netlist by the connection-point layer.
    unsigned int insertNetlistSharable(Nuv_Netlist* definition);

    // The index of a stored definition equal to `definition` in the matching
    // table, or 0xFFFFFFFF.
    unsigned int findMatchingTypeDefn(Nuv_Sharable* definition) const;
    unsigned int findMatchingNPVarSharable(Nuv_Sharable* definition) const;
    unsigned int findMatchingNetlistSharable(Nuv_Sharable* definition) const;

  private:
    friend class Nuv_TemplDir;
    friend class Nuv_TemplDbTest;          // unit tests reach the source fields
    friend class Nuv_TemplDbFileTest;      // and the holders of a connected database
    friend class Nuv_TemplDbTemplTest;     // unit tests reach the template index

    // Called by the template directory when it takes the database in.
    void setTemplDir(Nuv_TemplDir* dir) { templDir_ = dir; }

    // The template index.
    Nuv_SortedDbIndex& getTemplIndex() { return *templIndex_; }
    const Nuv_SortedDbIndex& getTemplIndex() const { return *templIndex_; }

    // Makes `database` (a const Nuv_TemplDb*) the database of `record`;
    // true, so that a walk goes on.
    static bool setTemplDbApplyFunc(Nuv_TemplInfo& record, void* database);

    // The walk that applyToTemplEntries, the pattern search and searches by
    // criteria share: fn(entry, data) for every template entry in index
    // order until it returns false.  An entry of another class (only a
    // damaged file has one) is reported and passed over.
    typedef bool (*EntryVisitor)(Nuv_TemplEntry& entry, void* data);
    void walkEntries(EntryVisitor fn, void* data) const;
    // fn(record, data) for the record of every entry in index order, read
    // if needed and naming this database, until `fn` returns false.
    // Records that cannot be had are reported and passed over.
    void walkTempls(bool (*fn)(Nuv_TemplInfo&, void*), void* data) const;
    // The record of `entry` read through the index (lazily from the
    // source), checked to be a template record and given this database; or
    // null when there is none, after an internal-error report.
    Nuv_TemplInfo* recordOf(const Nuv_DbEntry* entry) const;

    // The table held by `holder`, created or read as described above.
    Nuv_SharedTable& getSharedTable(Nuv_DbEntry*& holder) const;

    // writeToFile without the checks of the form; `*created` tells whether
    // `path` was created (and so may hold a partial file after a throw).
    void writeDbFile(const char* path, Nuv::FileFormat format, bool* created) const;
    // The stored form on `s`, a registered output stream or an RWFile; a
    // failure leaves `s` failed.
    template <class S>
    void saveTo(S& s) const;
    // Restores the stored form from `s` (a registered input stream or an
    // RWFile), checking the class of every index entry and holder read.
    template <class S>
    void restoreDb(S& s);

    // Lets go of the database source: clears the sources of the template
    // index and of every loaded table, unregisters the source from the
    // stream registry and deletes it.  Records and definitions already read
    // stay in memory.  The file layer builds connecting and saving on it.
    void releaseDbSource();

    // The stored form: format version, positioned template index, the
    // three tables and their holders (docs/database-file.md).  The output
    // stream must be registered as an output stream, the input as an input
    // stream, with this database.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    Nuv_TemplDir* templDir_;                   // borrowed; null until set
    Nuv_SortedDbIndex* templIndex_;            // owned, with entries and records
    mutable Nuv_DbEntry* paramTableHolder_;    // owned; null until first needed
    mutable Nuv_DbEntry* npVarsTableHolder_;   // owned; null until first needed
    mutable Nuv_DbEntry* netlistTableHolder_;  // owned; null until first needed
    RWvistream* dbSourceStream_;               // owned; the source when a stream
    RWFile* dbSourceFile_;                     // owned; the source when an RWFile
    std::ifstream* dbSourceFileStream_;        // owned; beneath dbSourceStream_
    RWCString dbSourceFileName_;               // the file connected to, or empty
};

#endif  // NUV_DB_TEMPLDB_H
