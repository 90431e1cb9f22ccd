// Test support for template entries and the template operations of the
// database: template records built as the database builder builds them,
// with the arguments and locals that template keys are made from.
//
// Records are made through the data model's test-only friend
// Nuv_ModelTestAccess (tests/model/nuvModelTestSupport.h).  That header's
// helpers live in namespace nuvtest, as do those of nuvTestDbSupport.h,
// and some carry the same names with other meanings; they are therefore
// included under the namespace name nuvmodeltest, so that neither this
// program's translation units nor the two headers meet.
#ifndef NUV_TESTS_DB_TEMPLDBTEMPLTESTSUPPORT_H
#define NUV_TESTS_DB_TEMPLDBTEMPLTESTSUPPORT_H

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#define nuvtest nuvmodeltest
#include "../model/nuvModelTestSupport.h"
#undef nuvtest

#include "nuvTestDbSupport.h"

namespace templdbtest {

using Access = Nuv_ModelTestAccess;
using Param = std::pair<Nuv_ParamDecl*, Nuv_Value*>;

// Inserts `defn` into the parameter-type table of `db` and returns its
// index; an equal definition already there is used instead and `defn`
// deleted.
inline int insertTypeDefn(Nuv_TemplDb& db, Nuv_TypeDefn* defn) {
    unsigned index = db.insertTypeDefn(defn);
    if (&db.getTypeDefn(index) != defn) delete defn;
    return static_cast<int>(index);
}

// A structure definition of `params` (the list owns declarations and
// values), entered into `db`.
inline int struc(Nuv_TemplDb& db, std::initializer_list<Param> params) {
    Nuv_ParamList* list = new Nuv_ParamList(static_cast<int>(params.size()));
    int i = 0;
    for (const Param& p : params) list->setParam(i++, p.first, p.second);
    return insertTypeDefn(db, Access::makeComposite(NUV_COMPOSITE_STRUC, list));
}

inline Nuv_Value* str(const char* text, const char* field = nullptr) {
    return new Nuv_StringValue(text, field);
}
inline Nuv_Value* num(const char* text, const char* field = nullptr) {
    return new Nuv_NumberValue(text, field);
}
inline Nuv_Value* enumValue(const char* name) { return new Nuv_EnumValue(name, nullptr); }
// An array value "libs" of `items` (each may be null).
inline Nuv_Value* libsArray(std::initializer_list<Nuv_Value*> items) {
    int n = static_cast<int>(items.size());
    Nuv_Value** array = n ? new Nuv_Value*[n] : nullptr;
    int i = 0;
    for (Nuv_Value* v : items) array[i++] = v;
    return new Nuv_ArrayValue(n, array, "libs");
}

// Makes template records in one database.  The records' arguments and
// locals hold what template keys are made from:
//   argument "part_type" (a string declaration) with the given value;
//   local "mfr_info", a structure whose member "libs" is an array of the
//     enumeration {a b c}, or a number when `numberLibs` is asked for.
class RecordMaker {
  public:
    explicit RecordMaker(Nuv_TemplDb& db) : db_(db) {
        Nuv::init();
        int abc = insertTypeDefn(db_, Access::makeEnum({"a", "b", "c"}));
        int* bounds = new int[2]{0, INT_MAX};
        Nuv_ParamDecl* libs = Access::make<Nuv_ArrayParamDecl>(
            "libs", static_cast<Nuv_ParamDecl*>(Access::make<Nuv_EnumParamDecl>("", &db_, abc)),
            Access::make<Nuv_ArrayDefn>(1, bounds, static_cast<const char*>(nullptr)));
        mfrInfo_ = struc(db_, {{libs, nullptr}});
        mfrInfoNumber_ = struc(db_, {{Access::make<Nuv_NumberParamDecl>("libs"), nullptr}});
    }

    // A record named `name`.  `partType` (owned by the record's arguments
    // from then on) is the value of "part_type"; without it the template
    // has no arguments.  `libs` becomes the value of the member "libs" of
    // "mfr_info"; without it the template has no locals.  The record names
    // no database until one takes it.
    Nuv_TemplInfo* make(const char* name, Nuv_Value* partType = nullptr, Nuv_Value* libs = nullptr,
                        bool numberLibs = false) {
        int args = -1;
        if (partType)
            args = struc(db_, {{Access::make<Nuv_StringParamDecl>("part_type"), partType}});
        int locals = -1;
        if (libs) {
            Nuv_Value** fields = new Nuv_Value* [1] { libs };
            Nuv_Value* info = new Nuv_CompositeValue(1, fields, nullptr);
            locals = struc(db_, {{Access::make<Nuv_StrucParamDecl>(
                                      "mfr_info", &db_, numberLibs ? mfrInfoNumber_ : mfrInfo_),
                                  info}});
        }
        return Access::make<Nuv_TemplInfo>(static_cast<const Nuv_TemplDb*>(&db_), name,
                                           Nuv::LANG_HARL, args, -1, -1, locals, -1, -1, -1, -1);
    }

    // A record named `name` whose arguments are `args` and that has no
    // locals.
    Nuv_TemplInfo* makeWithArgs(const char* name, std::initializer_list<Param> args) {
        return Access::make<Nuv_TemplInfo>(static_cast<const Nuv_TemplDb*>(&db_), name,
                                           Nuv::LANG_HARL, struc(db_, args), -1, -1, -1, -1, -1, -1,
                                           -1);
    }

  private:
    Nuv_TemplDb& db_;
    int mfrInfo_;
    int mfrInfoNumber_;
};

// The key a template entry should hold: `parts` (name, part type,
// libraries) each followed by a NUL.
inline std::string key(std::initializer_list<const char*> parts) {
    std::string k;
    for (const char* p : parts) {
        k += p;
        k.push_back('\0');
    }
    return k;
}

// The library names of `entry`, read as searches read them.
inline std::vector<std::string> libsOf(const Nuv_TemplEntry& entry) {
    std::vector<std::string> libs;
    for (const char* p = entry.getLibs(); *p; p += libs.back().size() + 1) libs.push_back(p);
    return libs;
}

// The names in `list` (null: none), which the caller keeps.
inline std::vector<std::string> namesOf(Nuv_NameList* list) {
    std::vector<std::string> names;
    if (!list) return names;
    Nuv_NameListIterator it(*list);
    while (it()) names.push_back(it.getName());
    return names;
}

// Captures standard error (internal-error reports must not abort).
using nuvmodeltest::StderrCapture;

}  // namespace templdbtest

#endif  // NUV_TESTS_DB_TEMPLDBTEMPLTESTSUPPORT_H
