// Nuv_TemplInfo: the record a template database keeps for one template
// (class identity 1, registered as "Nuv_TemplInfo").
//
// A record holds the template's name, language and pack code, and refers
// to its parts by index into its database's shared tables:
//   arguments, externals, locals  parameter-type table; each a
//                                 Nuv_CompositeDefn whose field list holds
//                                 the declarations and their values;
//   connection points             connection-point table; a Nuv_NPVarList;
//   netlist, library clauses,     netlist table; each a Nuv_Netlist.
//   use clauses
// An index of -1 means that the template has no such part.  The record
// owns none of its parts: templates with equal parts share them, and every
// part handed out is borrowed from the database, valid while the database
// stays connected.
//
// A record is built by the database builder with all its indexes, or
// restored from a database file, after which the database that owns it
// sets itself as the record's database (setDb).  Without a database the
// record can answer only its name, language and pack code.
//
// Lookups never report a name that is not found or a path that is
// malformed: they answer null.  An index that names a definition of the
// wrong class, a definition that is missing from its table, or a missing
// database is an inconsistency: it is reported as an internal error
// (source nuvTemplInfo, not thrown) and the part counts as absent.  A
// table that cannot be read from the database's file throws RWxmsg, as the
// database's own accessors do.
//
// Records are neither compared nor hashed: compareTo, hash and isEqual
// report an internal error and answer 0 (isEqual: true), so a record must
// never be kept by value in a sorted or hashed collection.
//
// Stored form: name (nullable string), then nine ints: argument index,
// external index, connection point index, local index, netlist index,
// library clauses index, use clauses index, pack code, language.  The
// database is not stored.
#ifndef NUV_MODEL_TEMPLINFO_H
#define NUV_MODEL_TEMPLINFO_H

#include <ostream>

#include "nuvHeapText.h"
#include "nuvRWCollectable.h"
#include "nuvUtil.h"

class Nuv_CompositeDefn;
class Nuv_DbBuilder;
class Nuv_Netlist;
class Nuv_NPVarDecl;
class Nuv_NPVarList;
class Nuv_OstreamIndent;
class Nuv_OutputFormat;
class Nuv_ParamDecl;
class Nuv_ParamList;
class Nuv_TemplDb;
class Nuv_Value;

class Nuv_TemplInfo : public Nuv_RWCollectable {
    NUV_DECLARE_COLLECTABLE(Nuv_TemplInfo)

  public:
    // The longest path findComplexArg/External/Local accept; longer paths
    // are answered with null.
    static const int MAX_PATH_LENGTH = 1023;

    // An empty record to restore into: no name, no database, every index
    // and the pack code -1, language HARL.
    Nuv_TemplInfo();
    Nuv_TemplInfo(const Nuv_TemplInfo&) = delete;
    Nuv_TemplInfo& operator=(const Nuv_TemplInfo&) = delete;
    // Frees the name only; the parts belong to the database.
    ~Nuv_TemplInfo() override;

    // Registers the class with the factory, then Nuv_Netlist::init.
    // Called by Nuv::init.
    static void init();

    // --- The record's own fields ---

    // The template name, or null.
    const char* getName() const { return name_.get(); }
    Nuv::LanguageType getLanguage() const { return language_; }
    // The pack code from the qsr cross-reference file, or -1.
    int getPackCode() const { return packCode_; }
    // The database that owns the record (borrowed), or null before it has
    // set itself.
    const Nuv_TemplDb* getDb() const { return db_; }
    Nuv_TemplDb* getDb();

    // --- Parts ---
    //
    // Each is the part at the record's index in its database's shared
    // table, or null when the index is -1 (or the part is inconsistent, as
    // described above).

    // The field list of the Nuv_CompositeDefn at the argument, external or
    // local index.
    const Nuv_ParamList* getArgs() const;
    const Nuv_ParamList* getExternals() const;
    const Nuv_ParamList* getLocals() const;
    // The Nuv_NPVarList at the connection point index.
    const Nuv_NPVarList* getConnPts() const;
    // The Nuv_Netlist at the netlist, library clauses or use clauses index.
    const Nuv_Netlist* getNetlist() const;
    const Nuv_Netlist* getLibraryClauses() const;
    const Nuv_Netlist* getUseClauses() const;

    // --- Simple lookups ---

    // Nuv_ParamList::findSimpleParam on the arguments or locals: the first
    // declaration named `name` (letter case ignored), or null.  When one is
    // found and `value` is given, `*value` receives its value (null when it
    // has none); otherwise `*value` is left as it was.  Null when the
    // template has no such list.
    const Nuv_ParamDecl* findSimpleArg(const char* name, const Nuv_Value** value) const;
    const Nuv_ParamDecl* findSimpleLocal(const char* name, const Nuv_Value** value) const;
    // The same on the externals, without value.
    const Nuv_ParamDecl* findSimpleExternal(const char* name) const;
    // Nuv_NPVarList::findNPVar on the connection points, or null when the
    // template has none.
    const Nuv_NPVarDecl* findConnPt(const char* name) const;

    // --- Path lookups ---
    //
    // A path names a parameter, a field of a structure or union parameter,
    // or an element of an array parameter, to any depth:
    //   path      = name { "->" name | "[" indexlist "]" }
    //   indexlist = integer { "," integer }
    // where "]" is followed by the end of the path or by "->", an index
    // list holds exactly one integer per dimension of the array, and blanks
    // may surround each integer.  Examples: gain, s->f, v[3], m[1,2],
    // s->a[0]->x.  A path without "->" and "[" is looked up as
    // findSimple... does.
    //
    // Each index must lie within its dimension's bounds (an unbounded
    // upper bound admits every index not below the lower bound).  The
    // element number counts the last dimension fastest, in wrapping signed
    // 32-bit arithmetic; where the array's value is an array value, the
    // element number must name one of its entries, which becomes the value.
    // Field values come from Nuv_CompositeParamDecl::extractParamDecl.
    //
    // Returns the declaration the path names, or null.  When the template
    // has no such list nothing else happens.  Otherwise `*value` is set to
    // the value the path names (null when there is none) and
    // `*fromFieldDefault` tells whether that value was taken from a
    // structure definition's own field list rather than from the value of
    // the structure parameter.  A failed lookup leaves them null and false.
    // Both pointers should be given; a null one is ignored.  A null path, a
    // path longer than MAX_PATH_LENGTH, a malformed path (an empty name
    // included), an index out of bounds and an element number outside the
    // array value give null.
    const Nuv_ParamDecl* findComplexArg(const char* path, const Nuv_Value** value,
                                        bool* fromFieldDefault) const;
    const Nuv_ParamDecl* findComplexExternal(const char* path, const Nuv_Value** value,
                                             bool* fromFieldDefault) const;
    const Nuv_ParamDecl* findComplexLocal(const char* path, const Nuv_Value** value,
                                          bool* fromFieldDefault) const;

    // --- Persistence ---

    // Restoring replaces the contents; the database is left as it was
    // (the owning database sets itself afterwards).  A short or corrupt
    // input (an index below -1, a language other than 0 or 1) fails the
    // stream and leaves the record as the default constructor makes it.
    void restoreGuts(RWvistream& is) override;
    void restoreGuts(RWFile& f) override;
    void saveGuts(RWvostream& os) const override;
    void saveGuts(RWFile& f) const override;

    // --- Text dump ---

    // Writes the record in one of the four dump formats:
    //   0 (Tcl list): five sections, arguments, externals, connPts, locals
    //     and netlist, each a line "{", the section word ("arguments {" and
    //     so on) followed, when the part is not empty, by a line end and
    //     the part two levels deeper than on entry, then "}" and a line
    //     "}";
    //   1 (resolved text): "template <name>", then per part a heading
    //     ("# Template arguments...", "# Externals...", "# Connection
    //     Points...", "# Local declarations...", "# Netlist...") and the
    //     part in full or "(none)";
    //   2 (reference text): the same headings, with the lists written as
    //     "struc ref <index>" or "siglist ref <index>" and the netlist in
    //     full;
    //   3 (debug text): "template <name>", "pack code: <code>", and every
    //     part as "<kind> ref <index> @<address> (count = <references>)".
    // A part that is missing or has no entries is empty.  Any other format
    // is reported as "Unknown format" (source nuvTemplInfo, not thrown) and
    // nothing is written.  `indent` is back at its entry level afterwards.
    // Returns `os`.
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent& indent,
                        const Nuv_OutputFormat& format) const;

  private:
    friend class Nuv_DbBuilder;
    friend class Nuv_TemplDb;
    friend class Nuv_ModelTestAccess;

    // Copies `name` (an empty name is kept as none); `db` is borrowed.
    // Every index is -1 when the template has no such part.
    Nuv_TemplInfo(const Nuv_TemplDb* db, const char* name, Nuv::LanguageType language,
                  int argsIndex, int externalsIndex, int connPtsIndex, int localsIndex,
                  int netlistIndex, int libraryClausesIndex, int useClausesIndex, int packCode);

    // Set by the owning database when it loads or creates the record.
    void setDb(const Nuv_TemplDb* db) { db_ = db; }
    // Set by the builder from the qsr cross-reference file.
    void setPackCode(int packCode) { packCode_ = packCode; }

    // Refusals, reported from nuvTemplInfo without throwing: compareTo
    // and hash answer 0, isEqual whether compareTo gave 0.
    int compareTo(const RWCollectable* other) const override;
    unsigned hash() const override;
    bool isEqual(const RWCollectable* other) const override;

    // The composite definition at `index`, its field list, the
    // connection-point list or the netlist at `index`, checked as described
    // above; `what` names the part in reports.
    const Nuv_CompositeDefn* compositeAt(int index, const char* what) const;
    const Nuv_ParamList* paramListAt(int index, const char* what) const;
    const Nuv_NPVarList* npVarListAt(int index) const;
    const Nuv_Netlist* netlistAt(int index, const char* what) const;

    // The path lookup shared by the three findComplex operations
    // (nuvTemplInfoPath.cpp).
    static const Nuv_ParamDecl* findComplexParam(const Nuv_ParamList* list, const char* path,
                                                 const Nuv_Value** value, bool* fromFieldDefault);

    template <class S>
    void saveFields(S& s) const;
    template <class S>
    void restoreFields(S& s);
    void clear();

    Nuv_HeapText name_;        // owned, or none
    int argsIndex_;            // parameter-type table, or -1
    int externalsIndex_;       // parameter-type table, or -1
    int connPtsIndex_;         // connection-point table, or -1
    int localsIndex_;          // parameter-type table, or -1
    int netlistIndex_;         // netlist table, or -1
    int libraryClausesIndex_;  // netlist table, or -1
    int useClausesIndex_;      // netlist table, or -1
    int packCode_;             // -1 when none is known
    const Nuv_TemplDb* db_;    // borrowed; not stored
    Nuv::LanguageType language_;
};

#endif  // NUV_MODEL_TEMPLINFO_H
