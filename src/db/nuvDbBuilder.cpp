// Nuv_DbBuilder: see nuvDbBuilder.h.
//
// Every operation takes ownership of what it is handed before it does
// anything that can throw, so that a throw (a refused local index, a
// duplicate under treatment 4, a shared table that cannot be read) frees
// what the caller gave up.
#include "nuvDbBuilder.h"

#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "nuvArgdefParamDecl.h"
#include "nuvArrayDefn.h"
#include "nuvArrayParamDecl.h"
#include "nuvAssert.h"
#include "nuvCompositeDefn.h"
#include "nuvCompositeParamDecl.h"
#include "nuvEnumDefn.h"
#include "nuvEnumParamDecl.h"
#include "nuvListValue.h"
#include "nuvNPVarDecl.h"
#include "nuvNPVarList.h"
#include "nuvNetlist.h"
#include "nuvParamList.h"
#include "nuvScalarParamDecl.h"
#include "nuvSharedTable.h"
#include "nuvSimpleValue.h"
#include "nuvTemplDb.h"
#include "nuvTemplDir.h"
#include "nuvTemplInfo.h"

namespace {

// Passed to Nuv_bomb together with __LINE__, so a report from this unit names where it came from.
const char* const SOURCE = "nuvDbBuilder";

// Owns an array of `count` pointers handed to the builder, and what they
// point to, until released: the literal arrays of enumeration definitions
// (strings freed with delete[]) and the item arrays of list values (values
// freed with delete).
template <class T, bool IsString>
class OwnedArray {
  public:
    // Takes the pointer array as it is, without copying it. `count` must be the number of entries
    // the destructor may free, because each of the first `count` entries is deleted unless release
    // has been called.
    OwnedArray(T** items, int count) : items_(items), count_(count) {}
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;
    // A released or null array frees nothing. Otherwise each of the first count_ entries goes
    // first, then the pointer array itself with delete[].
    ~OwnedArray() {
        if (!items_) return;
        for (int i = 0; i < count_; ++i) {
            // IsString is fixed per instantiation. Literals take delete[] and values take delete,
            // matching the two aliases below.
            if (IsString)
                delete[] items_[i];
            else
                delete items_[i];
        }
        delete[] items_;
    }
    T** get() const { return items_; }
    // Called as soon as the new owner's constructor has returned. From then on the destructor
    // leaves items_ alone, so nothing is freed twice.
    void release() { items_ = nullptr; }

  private:
    T** items_;
    int count_;
};

using OwnedLiterals = OwnedArray<char, true>;
using OwnedValues = OwnedArray<Nuv_Value, false>;

}  // namespace

// With no database given, one is made here. It is owned by `created` until the directory has taken
// it.
Nuv_DbBuilder::Nuv_DbBuilder(Nuv_TemplDir& dir, Nuv::DuplicateTreatment dup, Nuv_TemplDb* db)
    : dir_(dir), db_(db), errorCount_(0), dup_(dup), mtime_(0) {
    std::unique_ptr<Nuv_TemplDb> created;
    if (!db_) {
        created.reset(new Nuv_TemplDb);
        db_ = created.get();
    }
    // The containsDb check stops a database the caller already entered into the directory from
    // being added a second time.
    if (!dir_.containsDb(db_)) dir_.addDb(db_);
    // If addDb throws, `created` still holds a database made here and frees it. A database passed
    // in by the caller is never freed here.
    created.release();  // the directory owns it now
}

// Frees any local-index mapping left by a template block that never reached createTemplInfo.
Nuv_DbBuilder::~Nuv_DbBuilder() { clearMapping(); }

// ---------------------------------------------------------------------------
// Shared definitions and the local-index mapping
// ---------------------------------------------------------------------------

Nuv_SharedTable& Nuv_DbBuilder::table(Table which) {
    // PARAM_TABLE and NPVAR_TABLE choose their tables. Any other value, NETLIST_TABLE among them,
    // gives the netlist table.
    return which == PARAM_TABLE   ? db_->getParamSharedTable()
           : which == NPVAR_TABLE ? db_->getNPVarsTable()
                                  : db_->getNetlistTable();
}

// Enters `definition` into its table: one hash of the definition, one
// lookup, and a store only when nothing equal is there.
unsigned int Nuv_DbBuilder::enterSharable(Table which, Nuv_Sharable* definition) {
    // Owned before anything can throw, so a throw from hashing, searching or inserting frees the
    // definition.
    std::unique_ptr<Nuv_Sharable> owned(definition);
    Nuv_SharedTable& t = table(which);
    if (!definition) return t.insert(nullptr);  // refused and reported
    unsigned hash = definition->hash();
    Nuv_Sharable* stored = nullptr;
    // The hash is computed once and reused. If findMatching finds an equal stored definition, it
    // sets `stored` to it.
    unsigned int index = t.findMatching(*definition, hash, &stored);
    if (index != Nuv_SharedTable::NONE) {
        // A duplicate is dropped, and the caller gets the stored index instead. For example, two
        // blocks that each define the same enumeration both end up with one shared index, and its
        // reference count goes up by two.
        owned.reset();  // an equal one is stored
        stored->addReference();
        return index;
    }
    // insertUnmatched skips a second search because findMatching has just found no equal one, and
    // it reuses the same hash.
    index = t.insertUnmatched(definition, hash);
    // Released only after insertUnmatched has returned, so a throw inside it still frees the
    // definition. The added reference counts the user of the returned index.
    owned.release()->addReference();  // the table owns it now
    return index;
}

// Every key and value is an object of its own made by mapLocalIndex, so
// they are deleted directly, without the general collection's search for
// objects held twice.
void Nuv_DbBuilder::clearMapping() {
    // Cheap exit for an empty mapping. This also makes a second call in a row harmless.
    if (mapping_.entries() == 0) return;
    mapping_.applyToKeyAndValue(
        [](RWCollectable* key, RWCollectable*& value, void*) {
            // Value is set to null after deleting, so the collection holds no dangling pointer
            // until clear removes the entries.
            delete key;
            delete value;
            value = nullptr;
        },
        nullptr);
    mapping_.clear();
}

void Nuv_DbBuilder::mapLocalIndex(int localIndex, unsigned int sharedIndex) {
    // Key and value stay owned by the unique_ptrs until the insert succeeds. On a refused insert
    // they are freed however the function is left, whether by returning or by a throw from
    // Nuv_bomb.
    std::unique_ptr<RWCollectableInt> key(new RWCollectableInt(localIndex));
    std::unique_ptr<RWCollectableInt> value(new RWCollectableInt(static_cast<int>(sharedIndex)));
    // insertKeyAndValue refuses a key already present. For example, two definitions in one block
    // both giving local index 1 reach the report below.
    if (mapping_.insertKeyAndValue(key.get(), value.get())) {
        key.release();
        value.release();
        return;
    }
    std::ostringstream msg;
    msg << "Local index " << localIndex << " already in mapping table";
    Nuv_bomb(msg, SOURCE, __LINE__, false);
}

// A stack key is enough for the search. Every stored value was made by mapLocalIndex, which is
// what makes the cast below valid.
int Nuv_DbBuilder::lookupLocalIndex(int localIndex) const {
    RWCollectableInt key(localIndex);
    const RWCollectable* value = mapping_.findValue(&key);
    // An index used before its definition, or never defined in this block, throws RWxmsg.
    if (!value)
        throw RWxmsg("Error: Local index " + std::to_string(localIndex) +
                     " is not defined in template block");
    return static_cast<const RWCollectableInt*>(value)->value();
}

unsigned int Nuv_DbBuilder::createEnumDefn(int localIndex, int count, char** literals) {
    // If making Nuv_EnumDefn throws, `owned` frees the literals and their array. Once it returns,
    // the definition holds them.
    OwnedLiterals owned(literals, count);
    Nuv_EnumDefn* defn = new Nuv_EnumDefn(count, literals);
    owned.release();
    unsigned int index = enterSharable(PARAM_TABLE, defn);
    // The definition is entered before it is mapped, so the local index maps to the shared index,
    // even when that index belongs to an equal definition already stored.
    mapLocalIndex(localIndex, index);
    return index;
}

// createTemplInfo passes `false` for a template's argument, external and local lists, which have
// no local index. Those calls pass 0 as the index, which is then ignored.
unsigned int Nuv_DbBuilder::createStrucDefn(int localIndex, Nuv_ParamList* fields,
                                            bool mapLocalIndex) {
    std::unique_ptr<Nuv_ParamList> owned(fields);
    Nuv_CompositeDefn* defn = new Nuv_CompositeDefn(NUV_COMPOSITE_STRUC, fields);
    owned.release();
    unsigned int index = enterSharable(PARAM_TABLE, defn);
    // The bool parameter hides the member function of the same name, so the call goes through
    // `this`.
    if (mapLocalIndex) this->mapLocalIndex(localIndex, index);
    return index;
}

unsigned int Nuv_DbBuilder::createUnionDefn(int localIndex, Nuv_ParamList* alternatives) {
    std::unique_ptr<Nuv_ParamList> owned(alternatives);
    Nuv_CompositeDefn* defn = new Nuv_CompositeDefn(NUV_COMPOSITE_UNION, alternatives);
    owned.release();
    unsigned int index = enterSharable(PARAM_TABLE, defn);
    mapLocalIndex(localIndex, index);
    return index;
}

unsigned int Nuv_DbBuilder::createNPVarTypeDefn(Nuv_NPVarType kind, const char* pintypeOrUnitName,
                                                Nuv_ArrayDefn* array, Nuv_StateDirection dir,
                                                const char* acrossName, const char* throughName) {
    std::unique_ptr<Nuv_ArrayDefn> owned(array);
    // Most connection points share a type already stored: look it up with a
    // probe that borrows the texts and the array definition, and copy them
    // only for a type that is new.
    Nuv_SharedTable& t = table(NPVAR_TABLE);
    // The memo is synced with the table before each lookup and told about each store (typeStored,
    // otherStored). That way the indices it returns match the table as it stands.
    npvarMemo_.sync(t);
    unsigned hash;
    unsigned int index;
    Nuv_Sharable* stored = nullptr;
    {
        // The probe only borrows the texts and the array definition, so it must not outlive this
        // block. It is destroyed before any owning definition is made.
        Nuv_NPVarTypeDefn probe(kind, pintypeOrUnitName, array, dir, acrossName, throughName,
                                Nuv_NPVarTypeDefn::BORROW);
        // coreKey_ and namesKey_ are members reused from call to call. They are emptied so they
        // hold only this probe's key, and they are kept after the block for remember and
        // typeStored.
        coreKey_.clear();
        namesKey_.clear();
        probe.appendMatchKey(coreKey_, namesKey_);
        index = npvarMemo_.find(coreKey_, namesKey_);
        if (index != Nuv_NPVarTypeMemo::NONE) {
            stored = t.get(index);
            // A memo hit is trusted only if the table still has an entry at that index. Otherwise
            // the full search below runs.
            if (stored) {
                stored->addReference();
                return index;  // `owned` frees the array definition
            }
        }
        hash = probe.hash();
        // On a memo miss the table is searched just as enterSharable does it, with the probe's
        // hash.
        index = t.findMatching(probe, hash, &stored);
    }
    if (index != Nuv_SharedTable::NONE) {
        // The found index is remembered, so the next connection point with the same type is
        // answered by the memo alone.
        npvarMemo_.remember(coreKey_, namesKey_, index);
        stored->addReference();
        return index;
    }
    // Unlike the probe, this definition owns what it is given, so `owned` lets go of the array
    // only after the constructor has returned.
    Nuv_NPVarTypeDefn* defn =
        new Nuv_NPVarTypeDefn(kind, pintypeOrUnitName, array, dir, acrossName, throughName);
    owned.release();
    std::unique_ptr<Nuv_Sharable> ownedDefn(defn);
    // The probe's hash is reused. It was computed from the same arguments, and the search above
    // found nothing equal.
    index = t.insertUnmatched(defn, hash);
    ownedDefn.release()->addReference();
    npvarMemo_.typeStored(t, coreKey_);
    npvarMemo_.remember(coreKey_, namesKey_, index);
    return index;
}

unsigned int Nuv_DbBuilder::createNPVarListDefn(Nuv_NPVarList* list) {
    // A list definition shares the table with connection-point types. otherStored tells the memo
    // about that entry, so its view of the table stays in step.
    npvarMemo_.sync(table(NPVAR_TABLE));
    unsigned int index = enterSharable(NPVAR_TABLE, list);
    npvarMemo_.otherStored(table(NPVAR_TABLE));
    return index;
}

unsigned int Nuv_DbBuilder::createNetlistDefn(Nuv_Netlist* netlist) {
    // Netlists use no memo, so the general enterSharable path is enough.
    return enterSharable(NETLIST_TABLE, netlist);
}

// ---------------------------------------------------------------------------
// Parameter declarations
// ---------------------------------------------------------------------------

// The element of a declaration with an array part has no name of its own:
// the array declaration carries it.
template <class MakeElement>
Nuv_ParamDecl* Nuv_DbBuilder::makeDecl(const char* name, Nuv_ArrayDefn* array,
                                       MakeElement makeElement) {
    // The array is owned first. With an array part, the element is made without a name, and the
    // array declaration gets the name. For example, `number n [ ... ]` becomes a nameless number
    // declaration inside an array declaration named n.
    std::unique_ptr<Nuv_ArrayDefn> ownedArray(array);
    std::unique_ptr<Nuv_ParamDecl> element(makeElement(array ? nullptr : name));
    if (!array) return element.release();
    // If Nuv_ArrayParamDecl throws, `element` and `ownedArray` still free both parts. They are
    // released only once it has returned.
    Nuv_ParamDecl* decl = new Nuv_ArrayParamDecl(name, element.get(), array);
    element.release();
    ownedArray.release();
    return decl;
}

Nuv_ParamDecl* Nuv_DbBuilder::createArgdefParam(const char* refName, const char* name,
                                                Nuv_ArrayDefn* array) {
    return makeDecl(name, array, [&](const char* elementName) {
        return new Nuv_ArgdefParamDecl(elementName, refName, db_);
    });
}

Nuv_ParamDecl* Nuv_DbBuilder::createEnumParam(int localIndex, const char* name,
                                              Nuv_ArrayDefn* array) {
    // The array is owned before lookupLocalIndex, which throws for an undefined local index. That
    // throw then frees the array.
    std::unique_ptr<Nuv_ArrayDefn> ownedArray(array);
    int index = lookupLocalIndex(localIndex);
    return makeDecl(name, ownedArray.release(), [&](const char* elementName) {
        return new Nuv_EnumParamDecl(elementName, db_, index);
    });
}

Nuv_ParamDecl* Nuv_DbBuilder::createStrucParam(int localIndex, const char* name,
                                               Nuv_ArrayDefn* array) {
    // As for enumerations: own the array, resolve the local index to its shared index, then build
    // the declaration.
    std::unique_ptr<Nuv_ArrayDefn> ownedArray(array);
    int index = lookupLocalIndex(localIndex);
    return makeDecl(name, ownedArray.release(), [&](const char* elementName) {
        return new Nuv_StrucParamDecl(elementName, db_, index);
    });
}

Nuv_ParamDecl* Nuv_DbBuilder::createUnionParam(int localIndex, const char* name,
                                               Nuv_ArrayDefn* array) {
    // As for enumerations: own the array, resolve the local index to its shared index, then build
    // the declaration.
    std::unique_ptr<Nuv_ArrayDefn> ownedArray(array);
    int index = lookupLocalIndex(localIndex);
    return makeDecl(name, ownedArray.release(), [&](const char* elementName) {
        return new Nuv_UnionParamDecl(elementName, db_, index);
    });
}

Nuv_ParamDecl* Nuv_DbBuilder::createRealParam(const char* name, const char* bounds,
                                              Nuv_ArrayDefn* array) {
    return makeDecl(name, array, [&](const char* elementName) {
        return new Nuv_RealParamDecl(elementName, bounds);
    });
}

Nuv_ParamDecl* Nuv_DbBuilder::createIntegerParam(const char* name, int& low, int& high,
                                                 Nuv_ArrayDefn* array) {
    return makeDecl(name, array, [&](const char* elementName) {
        return new Nuv_IntegerParamDecl(elementName, low, high);
    });
}

// Defines one create function for each declaration type whose constructor takes only the name. The
// lambda captures nothing.
#define NUV_DEFINE_SCALAR_CREATE(Op, Class)                                              \
    Nuv_ParamDecl* Nuv_DbBuilder::Op(const char* name, Nuv_ArrayDefn* array) {           \
        return makeDecl(name, array,                                                     \
                        [](const char* elementName) { return new Class(elementName); }); \
    }

NUV_DEFINE_SCALAR_CREATE(createNumberParam, Nuv_NumberParamDecl)
NUV_DEFINE_SCALAR_CREATE(createBooleanParam, Nuv_BooleanParamDecl)
NUV_DEFINE_SCALAR_CREATE(createBitParam, Nuv_BitParamDecl)
NUV_DEFINE_SCALAR_CREATE(createCharacterParam, Nuv_CharacterParamDecl)
NUV_DEFINE_SCALAR_CREATE(createSeverityLevelParam, Nuv_SeverityLevelParamDecl)
NUV_DEFINE_SCALAR_CREATE(createFileOpenKindParam, Nuv_FileOpenKindParamDecl)
NUV_DEFINE_SCALAR_CREATE(createFileOpenStatusParam, Nuv_FileOpenStatusParamDecl)
NUV_DEFINE_SCALAR_CREATE(createTimeParam, Nuv_TimeParamDecl)
NUV_DEFINE_SCALAR_CREATE(createStringParam, Nuv_StringParamDecl)

#undef NUV_DEFINE_SCALAR_CREATE

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

Nuv_Value* Nuv_DbBuilder::createEnumValue(const char* text, const char* name) {
    // Each value maker returns a new object owned by the caller, with the text and name passed on
    // unchanged.
    return new Nuv_EnumValue(text, name);
}

Nuv_Value* Nuv_DbBuilder::createNumberValue(const char* text, const char* name) {
    return new Nuv_NumberValue(text, name);
}

Nuv_Value* Nuv_DbBuilder::createRealValue(const char* text, const char* name) {
    return new Nuv_RealValue(text, name);
}

Nuv_Value* Nuv_DbBuilder::createIntegerValue(const char* text, const char* name) {
    return new Nuv_IntegerValue(text, name);
}

Nuv_Value* Nuv_DbBuilder::createTimeValue(const char* text, const char* name) {
    return new Nuv_TimeValue(text, name);
}

Nuv_Value* Nuv_DbBuilder::createUnresolvedValue(const char* text, const char* name) {
    return new Nuv_UnresolvedValue(text, name);
}

Nuv_Value* Nuv_DbBuilder::createStringValue(const char* text, const char* name) {
    return new Nuv_StringValue(text, name);
}

Nuv_Value* Nuv_DbBuilder::createArrayValue(int count, Nuv_Value** items, const char* name) {
    // If Nuv_ArrayValue throws, `owned` deletes the item values and their array. After it returns,
    // the value holds them.
    OwnedValues owned(items, count);
    Nuv_Value* value = new Nuv_ArrayValue(count, items, name);
    owned.release();
    return value;
}

Nuv_Value* Nuv_DbBuilder::createCompositeValue(int count, Nuv_Value** items, const char* name) {
    // If Nuv_CompositeValue throws, `owned` deletes the item values and their array. After it
    // returns, the value holds them.
    OwnedValues owned(items, count);
    Nuv_Value* value = new Nuv_CompositeValue(count, items, name);
    owned.release();
    return value;
}

// ---------------------------------------------------------------------------
// Connection points and templates
// ---------------------------------------------------------------------------

Nuv_NPVarDecl* Nuv_DbBuilder::createNPVar(const char* name, Nuv_NPVarType kind,
                                          const char* pintypeOrUnitName, Nuv_ArrayDefn* array,
                                          Nuv_StateDirection dir, const char* acrossName,
                                          const char* throughName) {
    unsigned int index =
        createNPVarTypeDefn(kind, pintypeOrUnitName, array, dir, acrossName, throughName);
    // A type for which the table gives NONE yields no declaration, and the caller gets null.
    if (index == Nuv_SharedTable::NONE) return nullptr;
    return new Nuv_NPVarDecl(name, db_, static_cast<int>(index));
}

namespace {

// Empties the builder's mapping when a template block ends, however
// createTemplInfo leaves.
class MappingReset {
  public:
    explicit MappingReset(Nuv_DbBuilder& builder, void (Nuv_DbBuilder::*clear)())
        : builder_(builder), clear_(clear) {}
    MappingReset(const MappingReset&) = delete;
    MappingReset& operator=(const MappingReset&) = delete;
    // Runs the stored member function when the guard goes out of scope, whether by return or by
    // throw.
    ~MappingReset() { (builder_.*clear_)(); }

  private:
    Nuv_DbBuilder& builder_;
    void (Nuv_DbBuilder::*clear_)();
};

}  // namespace

Nuv_TemplInfo* Nuv_DbBuilder::createTemplInfo(const char* name, Nuv_ParamList* args,
                                              Nuv_ParamList* externals, Nuv_NPVarList* connPts,
                                              Nuv_ParamList* locals, Nuv_Netlist* netlist,
                                              Nuv_Netlist* libraryClauses, Nuv_Netlist* useClauses,
                                              Nuv::LanguageType language) {
    // Declared first, so it is destroyed last. The mapping is cleared after every owned part has
    // been freed, on each way out, a throw included.
    MappingReset reset(*this, &Nuv_DbBuilder::clearMapping);
    // All parts are owned before the first call that can throw, so each path below frees the ones
    // not yet handed on.
    std::unique_ptr<Nuv_ParamList> ownedArgs(args);
    std::unique_ptr<Nuv_ParamList> ownedExternals(externals);
    std::unique_ptr<Nuv_NPVarList> ownedConnPts(connPts);
    std::unique_ptr<Nuv_ParamList> ownedLocals(locals);
    std::unique_ptr<Nuv_Netlist> ownedNetlist(netlist);
    std::unique_ptr<Nuv_Netlist> ownedLibraryClauses(libraryClauses);
    std::unique_ptr<Nuv_Netlist> ownedUseClauses(useClauses);

    Nuv_TemplInfo* existing = db_->findTempl(name);
    // A duplicate under any treatment but DUP_REPLACE: the new parts are freed, and the template
    // already stored is kept.
    if (existing && dup_ != Nuv::DUP_REPLACE) {
        ownedArgs.reset();
        ownedExternals.reset();
        ownedConnPts.reset();
        ownedLocals.reset();
        ownedNetlist.reset();
        ownedLibraryClauses.reset();
        ownedUseClauses.reset();
        // Cleared here, before the message or throw. The guard's later call then returns at once
        // on the empty mapping.
        clearMapping();
        if (dup_ == Nuv::DUP_KEEP) return existing;
        std::string msg = std::string("Error: Duplicate template \"") + name + "\"";
        switch (dup_) {
            case Nuv::DUP_KEEP_WARN:
                std::cerr << msg << std::endl;
                break;
            case Nuv::DUP_KEEP_COUNT:
                std::cerr << msg << std::endl;
                // DUP_KEEP_COUNT differs from DUP_KEEP_WARN only in counting the duplicate in
                // errorCount_.
                ++errorCount_;
                break;
            case Nuv::DUP_THROW:
                // By this point every part has been freed, so the throw hands nothing back to the
                // caller.
                throw RWxmsg(msg);
            default: {
                std::ostringstream bad;
                bad << "Unexpected dup treatment " << static_cast<int>(dup_);
                Nuv_bomb(bad, SOURCE, __LINE__, false);
                break;
            }
        }
        return existing;
    }

    // Enter the parts, in the order the stored indices are numbered.
    const int none = -1;
    // Each part is released into its create function, which owns it before it can throw. If a
    // later step throws, the parts still in their unique_ptrs are freed. An absent part is
    // recorded as -1.
    int argsIndex = args ? static_cast<int>(createStrucDefn(0, ownedArgs.release(), false)) : none;
    int externalsIndex =
        externals ? static_cast<int>(createStrucDefn(0, ownedExternals.release(), false)) : none;
    int connPtsIndex =
        connPts ? static_cast<int>(createNPVarListDefn(ownedConnPts.release())) : none;
    int localsIndex =
        locals ? static_cast<int>(createStrucDefn(0, ownedLocals.release(), false)) : none;
    int netlistIndex = netlist ? static_cast<int>(createNetlistDefn(ownedNetlist.release())) : none;
    int libraryIndex =
        libraryClauses ? static_cast<int>(createNetlistDefn(ownedLibraryClauses.release())) : none;
    int useIndex =
        useClauses ? static_cast<int>(createNetlistDefn(ownedUseClauses.release())) : none;
    // A template starts without a pack code. setPackCode sets one later by name.
    const int noPackCode = -1;

    if (!existing) {
        // addTempl leaves the record with us when it refuses it.
        std::unique_ptr<Nuv_TemplInfo> info(
            new Nuv_TemplInfo(db_, name, language, argsIndex, externalsIndex, connPtsIndex,
                              localsIndex, netlistIndex, libraryIndex, useIndex, noPackCode));
        // If addTempl throws, `info` frees the record. Release happens only after it returns.
        db_->addTempl(info.get(), mtime_);
        return info.release();
    }

    // Replace in place: whoever holds the record (its entry among them)
    // sees the new template.  `name` may point into the old record, so it
    // is copied before the old record goes.
    std::string newName(name);
    // The record is rebuilt in the same storage with placement new, so every pointer to it stays
    // valid. That is why `name` was copied just above.
    existing->~Nuv_TemplInfo();
    try {
        new (existing)
            Nuv_TemplInfo(db_, newName.c_str(), language, argsIndex, externalsIndex, connPtsIndex,
                          localsIndex, netlistIndex, libraryIndex, useIndex, noPackCode);
    } catch (...) {
        // If the constructor throws, a default record fills the storage so that it can still be
        // destroyed later. Its database link is restored before the exception goes on.
        new (existing) Nuv_TemplInfo();  // allocates nothing; keeps the object whole
        existing->setDb(db_);
        throw;
    }
    // replaceTempl is given the same modification time that addTempl receives for a new template.
    db_->replaceTempl(existing, mtime_);
    return existing;
}

void Nuv_DbBuilder::setPackCode(const char* templName, int packCode) {
    Nuv_TemplInfo* info = db_->findTempl(templName);
    // Naming a template that is not in this builder's database throws RWxmsg.
    if (!info)
        throw RWxmsg(std::string("Error: Template \"") + templName + "\" not found in database");
    info->setPackCode(packCode);
}
