/*
 * Nuv_TemplInfo is a template record that holds no parts of its own: it keeps the template's name,
 * pack code and language, together with seven indexes into the shared tables of the Nuv_TemplDb it
 * belongs to, where -1 stands for no part. Each getter resolves its index through sharedAt, which
 * checks the database, the index range and the class identity, reports any inconsistency through
 * Nuv_bomb without throwing, and then returns null. Argument, external and local lists are the
 * fields of composite definitions in the parameter table, and the simple and complex lookups go
 * through those lists. Persistence writes the fields in a fixed order and reads them all back
 * before assigning any of them, and write renders the record in four output formats. Comparison
 * and hashing are not supported and only report the call.
 */
#include "nuvTemplInfo.h"

#include <sstream>

#include "nuvAssert.h"
#include "nuvCompositeDefn.h"
#include "nuvNPVarList.h"
#include "nuvNetlist.h"
#include "nuvOstreamIndent.h"
#include "nuvOutputFormat.h"
#include "nuvParamList.h"
#include "nuvSharedTable.h"
#include "nuvStoredField.h"
#include "nuvTemplDb.h"

NUV_DEFINE_COLLECTABLE(Nuv_TemplInfo, NUV_CLASSID_TEMPLINFO)

namespace {
const char* const kSource = "nuvTemplInfo";
}  // namespace

// Every index is -1 (no part) and there is no database, so every getter returns null until the
// record is restored into.
Nuv_TemplInfo::Nuv_TemplInfo()
    : argsIndex_(-1),
      externalsIndex_(-1),
      connPtsIndex_(-1),
      localsIndex_(-1),
      netlistIndex_(-1),
      libraryClausesIndex_(-1),
      useClausesIndex_(-1),
      packCode_(-1),
      db_(nullptr),
      language_(Nuv::LANG_HARL) {}

// An empty name is kept as none, just like a null one; db_ is a plain pointer, so the default
// destructor leaves the database alone.
Nuv_TemplInfo::Nuv_TemplInfo(const Nuv_TemplDb* db, const char* name, Nuv::LanguageType language,
                             int argsIndex, int externalsIndex, int connPtsIndex, int localsIndex,
                             int netlistIndex, int libraryClausesIndex, int useClausesIndex,
                             int packCode)
    : name_(name && name[0] != '\0' ? name : nullptr),
      argsIndex_(argsIndex),
      externalsIndex_(externalsIndex),
      connPtsIndex_(connPtsIndex),
      localsIndex_(localsIndex),
      netlistIndex_(netlistIndex),
      libraryClausesIndex_(libraryClausesIndex),
      useClausesIndex_(useClausesIndex),
      packCode_(packCode),
      db_(db),
      language_(language) {}

Nuv_TemplInfo::~Nuv_TemplInfo() = default;

// db_ is kept, because the record still belongs to the same database; restoreFields relies on this
// to begin from a cleared record.
void Nuv_TemplInfo::clear() {
    name_.assign(nullptr);
    argsIndex_ = externalsIndex_ = connPtsIndex_ = localsIndex_ = -1;
    netlistIndex_ = libraryClausesIndex_ = useClausesIndex_ = -1;
    packCode_ = -1;
    language_ = Nuv::LANG_HARL;
}

void Nuv_TemplInfo::init() {
    Nuv_TemplInfo::init_rw();
    Nuv_Netlist::init();
}

// The database is never changed through a record; a caller holding a
// non-const record holds it from a non-const database.
Nuv_TemplDb* Nuv_TemplInfo::getDb() { return const_cast<Nuv_TemplDb*>(db_); }

// ------------------------------------------------------------------- parts

namespace {

using TableOf = const Nuv_SharedTable& (Nuv_TemplDb::*)() const;

// Reports an inconsistent part of `templName` without throwing.
void reportBadPart(const char* what, int index, const char* templName, const char* problem,
                   int line) {
    // The message reads, for example: Argument list 3 of template "amp" is beyond its shared
    // table.
    std::ostringstream msg;
    msg << what << " " << index << " of template \"" << (templName ? templName : "") << "\" "
        << problem;
    Nuv_bomb(msg, kSource, line, false);
}

// The definition at `index` of the table `table` of `db`, when it is of
// class `expected`; null for index -1 and, with a report, for anything
// inconsistent.  A table the database cannot read throws RWxmsg.
const Nuv_Sharable* sharedAt(const Nuv_TemplDb* db, TableOf table, int index, RWClassID expected,
                             const char* what, const char* templName) {
    // -1 is the "no part" index, so it returns null without a report.
    if (index == -1) return nullptr;
    if (!db) {
        reportBadPart(what, index, templName, "has no database", __LINE__);
        return nullptr;
    }
    const Nuv_SharedTable& t = (db->*table)();
    // The index < 0 test must come before the unsigned cast; it also catches negatives other than
    // -1. For a table of 5 entries, index 5 is reported.
    if (index < 0 || static_cast<unsigned int>(index) >= t.entries()) {
        reportBadPart(what, index, templName, "is beyond its shared table", __LINE__);
        return nullptr;
    }
    // An empty slot is reported by the table itself.
    const Nuv_Sharable* defn = t.get(static_cast<unsigned int>(index));
    if (!defn) return nullptr;
    // The check is by exact class identity, which is what makes the static_cast in each caller
    // correct; a derived class would be reported here too.
    if (defn->isA() != expected) {
        std::ostringstream problem;
        problem << "is an object of class " << defn->isA();
        reportBadPart(what, index, templName, problem.str().c_str(), __LINE__);
        return nullptr;
    }
    return defn;
}

}  // namespace

// The argument, external and local lists all live in the parameter shared table as composite
// definitions; `what` only labels the reports.
const Nuv_CompositeDefn* Nuv_TemplInfo::compositeAt(int index, const char* what) const {
    return static_cast<const Nuv_CompositeDefn*>(sharedAt(db_, &Nuv_TemplDb::getParamSharedTable,
                                                          index, NUV_CLASSID_COMPOSITEDEFN, what,
                                                          name_.get()));
}

// Null when the index is -1 or inconsistent; otherwise the composite's field list.
const Nuv_ParamList* Nuv_TemplInfo::paramListAt(int index, const char* what) const {
    const Nuv_CompositeDefn* defn = compositeAt(index, what);
    return defn ? defn->getFields() : nullptr;
}

// Connection points have a single index, so their report label is fixed.
const Nuv_NPVarList* Nuv_TemplInfo::npVarListAt(int index) const {
    return static_cast<const Nuv_NPVarList*>(sharedAt(db_, &Nuv_TemplDb::getNPVarsTable, index,
                                                      NUV_CLASSID_NPVARLIST,
                                                      "Connection point list", name_.get()));
}

// The netlist, the library clauses and the use clauses all come from the netlist table and differ
// only in their index and label.
const Nuv_Netlist* Nuv_TemplInfo::netlistAt(int index, const char* what) const {
    return static_cast<const Nuv_Netlist*>(sharedAt(db_, &Nuv_TemplDb::getNetlistTable, index,
                                                    NUV_CLASSID_NETLIST, what, name_.get()));
}

const Nuv_ParamList* Nuv_TemplInfo::getArgs() const {
    return paramListAt(argsIndex_, "Argument list");
}

const Nuv_ParamList* Nuv_TemplInfo::getExternals() const {
    return paramListAt(externalsIndex_, "External list");
}

const Nuv_ParamList* Nuv_TemplInfo::getLocals() const {
    return paramListAt(localsIndex_, "Local list");
}

const Nuv_NPVarList* Nuv_TemplInfo::getConnPts() const { return npVarListAt(connPtsIndex_); }

const Nuv_Netlist* Nuv_TemplInfo::getNetlist() const { return netlistAt(netlistIndex_, "Netlist"); }

const Nuv_Netlist* Nuv_TemplInfo::getLibraryClauses() const {
    return netlistAt(libraryClausesIndex_, "Library clauses");
}

const Nuv_Netlist* Nuv_TemplInfo::getUseClauses() const {
    return netlistAt(useClausesIndex_, "Use clauses");
}

// ---------------------------------------------------------- simple lookups

const Nuv_ParamDecl* Nuv_TemplInfo::findSimpleArg(const char* name, const Nuv_Value** value) const {
    // A missing or inconsistent argument list gives null, and `value` is passed on to the list's
    // lookup as it is.
    const Nuv_ParamList* list = getArgs();
    return list ? list->findSimpleParam(name, value) : nullptr;
}

const Nuv_ParamDecl* Nuv_TemplInfo::findSimpleLocal(const char* name,
                                                    const Nuv_Value** value) const {
    const Nuv_ParamList* list = getLocals();
    return list ? list->findSimpleParam(name, value) : nullptr;
}

const Nuv_ParamDecl* Nuv_TemplInfo::findSimpleExternal(const char* name) const {
    const Nuv_ParamList* list = getExternals();
    // Externals are looked up without a value, so null is passed for it.
    return list ? list->findSimpleParam(name, nullptr) : nullptr;
}

const Nuv_NPVarDecl* Nuv_TemplInfo::findConnPt(const char* name) const {
    const Nuv_NPVarList* list = getConnPts();
    return list ? list->findNPVar(name) : nullptr;
}

const Nuv_ParamDecl* Nuv_TemplInfo::findComplexArg(const char* path, const Nuv_Value** value,
                                                   bool* fromFieldDefault) const {
    // The path is resolved by findComplexParam against the argument list; when there is no list,
    // null is returned and neither out-parameter is passed on.
    const Nuv_ParamList* list = getArgs();
    return list ? findComplexParam(list, path, value, fromFieldDefault) : nullptr;
}

const Nuv_ParamDecl* Nuv_TemplInfo::findComplexExternal(const char* path, const Nuv_Value** value,
                                                        bool* fromFieldDefault) const {
    const Nuv_ParamList* list = getExternals();
    return list ? findComplexParam(list, path, value, fromFieldDefault) : nullptr;
}

const Nuv_ParamDecl* Nuv_TemplInfo::findComplexLocal(const char* path, const Nuv_Value** value,
                                                     bool* fromFieldDefault) const {
    const Nuv_ParamList* list = getLocals();
    return list ? findComplexParam(list, path, value, fromFieldDefault) : nullptr;
}

// ---------------------------------------------------------------- refusals

int Nuv_TemplInfo::compareTo(const RWCollectable*) const {
    // The call is reported without throwing, and 0 is returned so that callers still get a result.
    Nuv_bombText("Nuv_TemplInfo::compareTo() should not be called.", kSource, __LINE__, false);
    return 0;
}

unsigned Nuv_TemplInfo::hash() const {
    Nuv_bombText("Nuv_TemplInfo::hash() called.", kSource, __LINE__, false);
    return 0;
}

bool Nuv_TemplInfo::isEqual(const RWCollectable* other) const {
    // compareTo reports again, so one call to isEqual produces two reports and returns true.
    Nuv_bombText("Nuv_TemplInfo::isEqual() called.", kSource, __LINE__, false);
    return compareTo(other) == 0;
}

// ------------------------------------------------------------- persistence

namespace {

// These repeat the stream helpers in nuvStoredField.cpp, so that saveFields and restoreFields
// compile for both stream kinds.
void putInt(RWvostream& os, int v) { os << v; }
void putInt(RWFile& f, int v) { f.Write(v); }
bool getInt(RWvistream& is, int& v) {
    is >> v;
    return is.good();
}
bool getInt(RWFile& f, int& v) { return f.Read(v) && f.good(); }
void fail(RWvistream& is) { is.setstate(RWvios::failbit); }
void fail(RWFile& f) { f.SetError(); }

}  // namespace

template <class S>
void Nuv_TemplInfo::saveFields(S& s) const {
    // The order here is name, the seven indexes, the pack code and then the language;
    // restoreFields reads back in exactly this order, so both must change together.
    Nuv_StoredField::saveString(s, name_.get());
    putInt(s, argsIndex_);
    putInt(s, externalsIndex_);
    putInt(s, connPtsIndex_);
    putInt(s, localsIndex_);
    putInt(s, netlistIndex_);
    putInt(s, libraryClausesIndex_);
    putInt(s, useClausesIndex_);
    putInt(s, packCode_);
    putInt(s, static_cast<int>(language_));
}

// Reads every field before changing the record, so that a short or corrupt
// input leaves it cleared rather than half-filled.
template <class S>
void Nuv_TemplInfo::restoreFields(S& s) {
    // A stream that is already failed leaves the record cleared and reads nothing.
    clear();
    if (!s.good()) return;
    char* name = Nuv_StoredField::restoreString(s);
    // restoreString returns null on failure, and delete[] of null does nothing, so this path is
    // sound whether or not a text was allocated.
    if (!s.good()) {
        delete[] name;
        return;
    }
    // The indexes are read in saveFields order. Anything below -1 fails the stream, so -2 is
    // rejected while -1 (no part) is accepted; the upper bound is only checked by sharedAt when a
    // part is looked up.
    int indexes[7];
    for (int& index : indexes) {
        if (!getInt(s, index) || index < -1) {
            delete[] name;
            fail(s);
            return;
        }
    }
    // The pack code is taken as it is, while the language must be one of the two known values; any
    // other value fails the stream.
    int packCode = -1;
    int language = -1;
    if (!getInt(s, packCode) || !getInt(s, language) ||
        (language != Nuv::LANG_VHDLAMS && language != Nuv::LANG_HARL)) {
        delete[] name;
        fail(s);
        return;
    }
    // adopt takes over the text allocated with new[] by restoreString, so it is not freed here.
    name_.adopt(name);
    argsIndex_ = indexes[0];
    externalsIndex_ = indexes[1];
    connPtsIndex_ = indexes[2];
    localsIndex_ = indexes[3];
    netlistIndex_ = indexes[4];
    libraryClausesIndex_ = indexes[5];
    useClausesIndex_ = indexes[6];
    packCode_ = packCode;
    language_ = static_cast<Nuv::LanguageType>(language);
}

// The base part comes first and the fields follow it; restoreGuts reads in the same order.
void Nuv_TemplInfo::saveGuts(RWvostream& os) const {
    RWCollectable::saveGuts(os);
    saveFields(os);
}

void Nuv_TemplInfo::saveGuts(RWFile& f) const {
    RWCollectable::saveGuts(f);
    saveFields(f);
}

void Nuv_TemplInfo::restoreGuts(RWvistream& is) {
    RWCollectable::restoreGuts(is);
    restoreFields(is);
}

void Nuv_TemplInfo::restoreGuts(RWFile& f) {
    RWCollectable::restoreGuts(f);
    restoreFields(f);
}

// -------------------------------------------------------------- text dump

namespace {

// A list with no entries counts the same as no list in every format, so both print "(none)" or an
// empty section.
bool isEmpty(const Nuv_ParamList* list) { return !list || list->numParams() <= 0; }
bool isEmpty(const Nuv_NPVarList* list) { return !list || list->numNPVars() <= 0; }
bool isEmpty(const Nuv_Netlist* list) { return !list || list->numNodes() <= 0; }

// One section of the Tcl list form: a line "{", the section word at one
// level deeper, the part two levels deeper, "}" and a line "}".
template <class Part>
void writeTclSection(std::ostream& os, Nuv_OstreamIndent& indent, const Nuv_OutputFormat& format,
                     const char* word, const Part* part, bool last) {
    // The level on entry is restored before the closing lines: at level 1, "{" is written at 1,
    // the word at 2 and the part at 3.
    const int level = indent.level();
    os << indent << "{\n";
    indent.setLevel(level + 1);
    os << indent << word;
    if (!isEmpty(part)) {
        os << '\n';
        indent.setLevel(level + 2);
        part->write(os, indent, format);
        indent.setLevel(level + 1);
        os << indent;
    }
    indent.setLevel(level);
    os << "}\n" << indent << "}";
    // Only the last section uses std::endl and so flushes the stream.
    if (last) {
        os << std::endl;
    } else {
        os << '\n';
    }
}

// A part written in full, or "(none)".
template <class Part>
void writeFull(std::ostream& os, Nuv_OstreamIndent& indent, const Nuv_OutputFormat& format,
               const Part* part) {
    if (isEmpty(part)) {
        os << "(none)\n";
    } else {
        part->write(os, indent, format);
    }
}

// The debug form of a reference to a shared definition, or "(none)".
void writeDebugRef(std::ostream& os, const char* kind, int index, const Nuv_Sharable* defn,
                   bool empty) {
    // A non-empty part prints a line such as "struc ref 3 @<address> (count = 2)", where count is
    // the definition's refCount.
    if (empty || !defn) {
        os << "(none)\n";
        return;
    }
    os << kind << index << " @" << static_cast<const void*>(defn)
       << " (count = " << defn->refCount() << ")\n";
}

}  // namespace

std::ostream& Nuv_TemplInfo::write(std::ostream& os, Nuv_OstreamIndent& indent,
                                   const Nuv_OutputFormat& format) const {
    // The composite definitions are kept, not just their field lists, because the debug format
    // prints their address and count. Each lookup may report an inconsistent index while the
    // record is being written.
    const Nuv_CompositeDefn* argsDefn = compositeAt(argsIndex_, "Argument list");
    const Nuv_CompositeDefn* externalsDefn = compositeAt(externalsIndex_, "External list");
    const Nuv_CompositeDefn* localsDefn = compositeAt(localsIndex_, "Local list");
    const Nuv_ParamList* args = argsDefn ? argsDefn->getFields() : nullptr;
    const Nuv_ParamList* externals = externalsDefn ? externalsDefn->getFields() : nullptr;
    const Nuv_ParamList* locals = localsDefn ? localsDefn->getFields() : nullptr;
    const Nuv_NPVarList* connPts = getConnPts();
    const Nuv_Netlist* netlist = getNetlist();
    // A record without a name prints an empty name after "template".
    const char* name = name_.isNone() ? "" : name_.get();

    switch (format.format()) {
        // The Tcl list form has no name and no pack code. Each section word already ends in "{",
        // which the first "}" of writeTclSection closes, and only the netlist section is last.
        case Nuv_OutputFormat::TclListFormat:
            writeTclSection(os, indent, format, "arguments {", args, false);
            writeTclSection(os, indent, format, "externals {", externals, false);
            writeTclSection(os, indent, format, "connPts {", connPts, false);
            writeTclSection(os, indent, format, "locals {", locals, false);
            writeTclSection(os, indent, format, "netlist {", netlist, true);
            break;
        case Nuv_OutputFormat::ResolvedTextFormat:
            os << "template " << name << '\n';
            os << "# Template arguments...\n";
            writeFull(os, indent, format, args);
            os << "# Externals...\n";
            writeFull(os, indent, format, externals);
            os << "# Connection Points...\n";
            writeFull(os, indent, format, connPts);
            os << "# Local declarations...\n";
            writeFull(os, indent, format, locals);
            os << "# Netlist...\n";
            writeFull(os, indent, format, netlist);
            os << '\n' << std::endl;
            break;
        // Parameter lists and connection points appear as table indexes, while the netlist is
        // written in full.
        case Nuv_OutputFormat::ReferenceTextFormat:
            os << "template " << name << '\n';
            os << "# Template arguments...\n";
            if (isEmpty(args)) {
                os << "(none)";
            } else {
                os << "struc ref " << argsIndex_;
            }
            // Together with the newline before "# Connection Points...", this line leaves an empty
            // line between the externals and the connection points.
            os << "\n# Externals...\n";
            if (isEmpty(externals)) {
                os << "(none)";
            } else {
                os << "struc ref " << externalsIndex_;
            }
            os << '\n';
            os << "\n# Connection Points...\n";
            if (isEmpty(connPts)) {
                os << "(none)";
            } else {
                os << "siglist ref " << connPtsIndex_;
            }
            os << '\n';
            os << "# Local declarations...\n";
            if (isEmpty(locals)) {
                os << "(none)\n";
            } else {
                os << "struc ref " << localsIndex_ << '\n';
            }
            os << "# Netlist...\n";
            writeFull(os, indent, format, netlist);
            os << std::endl;
            break;
        // Only the debug form prints the pack code, and it gives each part as its index, address
        // and reference count.
        case Nuv_OutputFormat::DebugTextFormat:
            os << "template " << name << '\n';
            os << "pack code: " << packCode_ << '\n';
            os << "# Template arguments...\n";
            writeDebugRef(os, "struc ref ", argsIndex_, argsDefn, isEmpty(args));
            os << "# Externals...\n";
            writeDebugRef(os, "struc ref ", externalsIndex_, externalsDefn, isEmpty(externals));
            os << "# Connection Points...\n";
            writeDebugRef(os, "siglist ref ", connPtsIndex_, connPts, isEmpty(connPts));
            os << "# Local declarations...\n";
            writeDebugRef(os, "struc ref ", localsIndex_, localsDefn, isEmpty(locals));
            os << "# Netlist...\n";
            writeDebugRef(os, "netlist ref ", netlistIndex_, netlist, isEmpty(netlist));
            os << '\n' << std::endl;
            break;
        default:
            // An unknown format is reported, nothing is written and the stream is returned
            // unchanged.
            Nuv_bomb("Unknown format", kSource, __LINE__, false);
            break;
    }
    return os;
}
