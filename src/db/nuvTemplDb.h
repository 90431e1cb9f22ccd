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
// This file covers the database's fields, its registration and the
// shared-table operations.  The template operations (finding, adding,
// replacing, removing and walking templates, pattern searches) and the
// file operations (connecting, saving, loading everything, the text dump,
// letting go of the source) are added to this class by the template and
// file layers of the database; their fields are already here.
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

class Nuv_TemplDir;
class Nuv_Netlist;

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
    friend class Nuv_TemplDbTest;  // unit tests reach the source fields

    // Called by the template directory when it takes the database in.
    void setTemplDir(Nuv_TemplDir* dir) { templDir_ = dir; }

    // The template index.
    Nuv_SortedDbIndex& getTemplIndex() { return *templIndex_; }
    const Nuv_SortedDbIndex& getTemplIndex() const { return *templIndex_; }

    // The table held by `holder`, created or read as described above.
    Nuv_SharedTable& getSharedTable(Nuv_DbEntry*& holder) const;

    // Lets go of the database source: clears the sources of the template
    // index and of every loaded table, unregisters the source from the
    // stream registry and deletes it.  Records and definitions already read
    // stay in memory.  The file layer builds connecting and saving on it.
    void releaseDbSource();

    // The database's stored form belongs to the file layer of the database;
    // until it is built these save and restore nothing.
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
