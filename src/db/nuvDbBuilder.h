// Nuv_DbBuilder: the one way template information enters a database.
//
// The template-information reader calls one create operation per construct
// of a file, in file order: the type definitions and declarations of a
// template block, then the template itself (createTemplInfo).  The builder
// makes the data-model objects, enters every shareable definition into the
// database's shared tables so that equal definitions are stored once,
// translates the file's local indices of type definitions into
// parameter-table indices, and adds each template to the database, dealing
// with a name the database already has as its duplicate treatment says.
//
// Sharing.  Every create operation that returns a shared-table index
// enters its definition thus: when the table already holds an equal
// definition (equality as the definition's class defines it), the new one
// is destroyed and the stored one gains a reference; otherwise the new one
// is stored with one reference.  So a definition's reference count is the
// number of uses entered through the builder, the first included.
//
//   table              receives
//   parameter types    enumeration, structure and union definitions, and
//                      the argument, external and local lists of every
//                      template (as structure definitions)
//   connection points  connection-point types and connection-point lists
//   netlists           netlists, library clauses and use clauses
//
// Local indices.  A file numbers the enumeration, structure and union
// definitions of a template block; ref declarations (createEnumParam,
// createStrucParam, createUnionParam) name their type by that local index.
// The builder maps each local index to its parameter-table index while the
// block is read and forgets the mapping at every createTemplInfo, whether
// the template was added or refused.
//
// Ownership.  Everything handed to the builder becomes the builder's, and
// then the database's or nobody's: lists, definitions, array definitions,
// literal arrays and item arrays, on every path including the error paths.
// Arrays and strings handed over are freed with delete[] (literal arrays
// and their strings, item arrays, array bounds), objects with delete.
// Strings passed as const char* stay the caller's and are copied.  Objects
// returned by the create operations (declarations, values, connection
// points) belong to the caller until handed back into a list, which owns
// them from then on; a returned template belongs to the database.
//
// Failures.  Reported through Nuv_bomb from nuvDbBuilder, not thrown, the
// operation going on: a local index defined twice in one block ("Local
// index N already in mapping table"; the first definition keeps the local
// index) and an unknown duplicate treatment ("Unexpected dup treatment N").
// Thrown as RWxmsg: a duplicate template under treatment 4, a ref
// declaration whose local index the block has not defined, setPackCode for
// an unknown template; and whatever the database throws when a shared
// table cannot be read from its file.
//
// A builder and its database are used from one thread.
#ifndef NUV_DB_DBBUILDER_H
#define NUV_DB_DBBUILDER_H

#include <string>

#include "nuvNPVarTypeDefn.h"
#include "nuvNPVarTypeMemo.h"
#include "nuvRw.h"
#include "nuvUtil.h"

class Nuv_ArrayDefn;
class Nuv_NPVarDecl;
class Nuv_NPVarList;
class Nuv_Netlist;
class Nuv_ParamDecl;
class Nuv_ParamList;
class Nuv_Sharable;
class Nuv_SharedTable;
class Nuv_TemplDb;
class Nuv_TemplDir;
class Nuv_TemplInfo;
class Nuv_Value;

class Nuv_DbBuilder {
  public:
    // A builder filling `db`, or a new empty database when `db` is null.
    // Unless `dir` already holds the database, the database is added to it
    // (the directory then owns it and is its directory).  Duplicate
    // treatment `dup`, error count 0, modification time 0.
    Nuv_DbBuilder(Nuv_TemplDir& dir, Nuv::DuplicateTreatment dup, Nuv_TemplDb* db = 0);
    Nuv_DbBuilder(const Nuv_DbBuilder&) = delete;
    Nuv_DbBuilder& operator=(const Nuv_DbBuilder&) = delete;
    // Destroys the local-index mapping with its keys and values; the
    // database stays with its directory.
    virtual ~Nuv_DbBuilder();

    // The database being filled (borrowed; its directory owns it).
    Nuv_TemplDb* getDatabase() { return db_; }

    Nuv::DuplicateTreatment getDuplicateTreatment() const { return dup_; }
    void setDuplicateTreatment(Nuv::DuplicateTreatment dup) { dup_ = dup; }

    // The number of duplicate templates counted under treatment 3; it only
    // grows.
    int getErrorCount() const { return errorCount_; }

    // The time stamp given to the entries of templates added or replaced
    // from now on.
    long long getMtime() const { return mtime_; }
    void setMtime(long long mtime) { mtime_ = mtime; }

    // --- Type definitions ---
    //
    // Each returns the definition's index in its shared table.

    // An enumeration definition of `count` literals (the array and its
    // strings are taken over), entered into the parameter table; maps
    // `localIndex`.
    unsigned int createEnumDefn(int localIndex, int count, char** literals);
    // A structure definition over `fields` (taken over), entered
    // into the parameter table.  Maps `localIndex` only when
    // `mapLocalIndex` is true.
    unsigned int createStrucDefn(int localIndex, Nuv_ParamList* fields, bool mapLocalIndex);
    // A union definition over `alternatives` (taken over),
    // entered into the parameter table; maps `localIndex`.
    unsigned int createUnionDefn(int localIndex, Nuv_ParamList* alternatives);
    // A connection-point type (`array` taken over, may be null; the names
    // are copied), entered into the connection-point table.  0xFFFFFFFF
    // when the table refuses it.
    unsigned int createNPVarTypeDefn(Nuv_NPVarType kind, const char* pintypeOrUnitName,
                                     Nuv_ArrayDefn* array, Nuv_StateDirection dir,
                                     const char* acrossName, const char* throughName);
    // Enters a connection-point list (taken over) into the connection-point
    // table.
    unsigned int createNPVarListDefn(Nuv_NPVarList* list);
    // Enters a netlist, library clauses or use clauses (taken over) into
    // the netlist table.
    unsigned int createNetlistDefn(Nuv_Netlist* netlist);

    // --- Parameter declarations ---
    //
    // Each returns a new declaration named `name`.  With an array
    // definition (taken over) the result is a Nuv_ArrayParamDecl named
    // `name` over an unnamed element declaration of the type; with null it
    // is the scalar declaration itself.

    // An argdef declaration taking over the argument `refName` of another
    // template.
    Nuv_ParamDecl* createArgdefParam(const char* refName, const char* name, Nuv_ArrayDefn* array);
    // Ref declarations: the element refers to the definition the block
    // gave `localIndex`.  When the block has defined no such local index,
    // `array` is destroyed and RWxmsg "Error: Local index N is not defined
    // in template block" is thrown (the reader reports it with its file
    // position).
    Nuv_ParamDecl* createEnumParam(int localIndex, const char* name, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createStrucParam(int localIndex, const char* name, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createUnionParam(int localIndex, const char* name, Nuv_ArrayDefn* array);
    // A real declaration with its bounds text (copied; empty or null for
    // none).
    Nuv_ParamDecl* createRealParam(const char* name, const char* bounds, Nuv_ArrayDefn* array);
    // An integer declaration with its range; (-1, -1) for none.  Neither
    // bound is changed.
    Nuv_ParamDecl* createIntegerParam(const char* name, int& low, int& high, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createNumberParam(const char* name, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createBooleanParam(const char* name, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createBitParam(const char* name, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createCharacterParam(const char* name, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createSeverityLevelParam(const char* name, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createFileOpenKindParam(const char* name, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createFileOpenStatusParam(const char* name, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createTimeParam(const char* name, Nuv_ArrayDefn* array);
    Nuv_ParamDecl* createStringParam(const char* name, Nuv_ArrayDefn* array);

    // --- Values ---
    //
    // Each returns a new value of its class with the value text `text` and
    // the field name `name` (both copied; an empty or null field name is
    // none).
    Nuv_Value* createEnumValue(const char* text, const char* name);
    Nuv_Value* createNumberValue(const char* text, const char* name);
    Nuv_Value* createRealValue(const char* text, const char* name);
    Nuv_Value* createIntegerValue(const char* text, const char* name);
    Nuv_Value* createTimeValue(const char* text, const char* name);
    Nuv_Value* createUnresolvedValue(const char* text, const char* name);
    Nuv_Value* createStringValue(const char* text, const char* name);
    // An array or composite value of `count` items (the array and every
    // item taken over; items may be null, `items` may be null for none).
    Nuv_Value* createArrayValue(int count, Nuv_Value** items, const char* name);
    Nuv_Value* createCompositeValue(int count, Nuv_Value** items, const char* name);

    // --- Connection points and templates ---

    // A connection point named `name` whose type (made as
    // createNPVarTypeDefn makes it, so equal types are stored once) is in
    // the connection-point table; null when the table refuses the type.
    Nuv_NPVarDecl* createNPVar(const char* name, Nuv_NPVarType kind, const char* pintypeOrUnitName,
                               Nuv_ArrayDefn* array, Nuv_StateDirection dir, const char* acrossName,
                               const char* throughName);

    // Ends a template block: the template `name` (not null) with the given
    // parts (each taken over, each may be null for none) and language.
    //
    // When the database has no template of that name, or the treatment is
    // 0 (replace): the parts are entered (arguments, externals and locals
    // as structure definitions, the connection points as a list, netlist
    // and clauses as netlists), a record is made with pack code -1 and -1
    // for every missing part, and added to the database with the builder's
    // modification time.  A replaced template's record object is reused,
    // so pointers to it held elsewhere stay valid and see the new
    // template.  Returns the new record.
    //
    // When the database has the name and the treatment keeps the existing
    // template (1 to 4), the parts are destroyed and, with the message
    // "Error: Duplicate template \"<name>\"": 1 returns the existing record
    // silently; 2 writes the message and a line end to standard error and
    // returns it; 3 does the same and counts one error; 4 throws the
    // message as RWxmsg.  Any other treatment is reported as "Unexpected
    // dup treatment N" (not thrown) and the existing record is returned.
    //
    // Either way the local-index mapping is emptied.
    Nuv_TemplInfo* createTemplInfo(const char* name, Nuv_ParamList* args, Nuv_ParamList* externals,
                                   Nuv_NPVarList* connPts, Nuv_ParamList* locals,
                                   Nuv_Netlist* netlist, Nuv_Netlist* libraryClauses,
                                   Nuv_Netlist* useClauses, Nuv::LanguageType language);

    // Sets the pack code of the template `templName`; throws RWxmsg
    // "Error: Template \"<name>\" not found in database" when there is none.
    void setPackCode(const char* templName, int packCode);

  private:
    // Which shared table a definition enters.
    enum Table { PARAM_TABLE, NPVAR_TABLE, NETLIST_TABLE };

    // Enters `definition` (taken over) into `table` as described above and
    // returns its index, or 0xFFFFFFFF when the table refuses it (the
    // definition is then destroyed).
    unsigned int enterSharable(Table which, Nuv_Sharable* definition);
    // The database's shared table `which`.
    Nuv_SharedTable& table(Table which);
    // Maps `localIndex` to `sharedIndex`, reporting a local index already
    // mapped.
    void mapLocalIndex(int localIndex, unsigned int sharedIndex);
    // The parameter-table index mapped to `localIndex`; throws RWxmsg when
    // the block has not defined it.
    int lookupLocalIndex(int localIndex) const;
    // A declaration named `name`: the element made by
    // `makeElement(elementName)` when `array` is null, else an array
    // declaration over an unnamed element.  Takes over `array`, also when
    // making the element throws.
    template <class MakeElement>
    static Nuv_ParamDecl* makeDecl(const char* name, Nuv_ArrayDefn* array, MakeElement makeElement);
    // Empties the mapping, destroying its keys and values.
    void clearMapping();

    Nuv_TemplDir& dir_;          // borrowed; holds the database
    RWBTreeDictionary mapping_;  // RWCollectableInt -> RWCollectableInt;
                                 // keys and values owned
    Nuv_TemplDb* db_;            // borrowed; owned by dir_
    int errorCount_;             // duplicates counted under treatment 3
    Nuv::DuplicateTreatment dup_;
    long long mtime_;              // given to every template added
    Nuv_NPVarTypeMemo npvarMemo_;  // answers of connection-point type lookups
    std::string coreKey_;          // the match key of the current probe,
    std::string namesKey_;         // in its two parts
};

#endif  // NUV_DB_DBBUILDER_H
