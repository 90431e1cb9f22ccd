// Test support for the template information record: small builders for
// records, declarations, values and lists (through the shared
// Nuv_ModelTestAccess, since their constructors are reserved to the
// database builder), and saving and restoring through the four stored
// forms with the streams registered for a database.
#ifndef NUV_TESTS_MODEL_TEMPLINFOTESTSUPPORT_H
#define NUV_TESTS_MODEL_TEMPLINFOTESTSUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include "nuv.h"
#include "nuvNPVarTestSupport.h"
#include "nuvModelTestSupport.h"

namespace templinfotest {

using Access = Nuv_ModelTestAccess;
using Param = std::pair<Nuv_ParamDecl*, Nuv_Value*>;

// A record as the builder makes it; the indexes are those of the
// arguments, externals, connection points, locals, netlist, library and
// use clauses.
inline Nuv_TemplInfo* record(const Nuv_TemplDb* db, const char* name, Nuv::LanguageType language,
                             int args, int externals, int connPts, int locals, int netlist,
                             int libs, int uses, int packCode) {
    return Access::make<Nuv_TemplInfo>(db, name, language, args, externals, connPts, locals,
                                       netlist, libs, uses, packCode);
}

inline Nuv_ParamDecl* numberDecl(const char* name) {
    return Access::make<Nuv_NumberParamDecl>(name);
}
inline Nuv_ParamDecl* stringDecl(const char* name) {
    return Access::make<Nuv_StringParamDecl>(name);
}
inline Nuv_ParamDecl* strucDecl(const char* name, Nuv_TemplDb* db, unsigned index) {
    return Access::make<Nuv_StrucParamDecl>(name, db, static_cast<int>(index));
}
inline Nuv_ParamDecl* unionDecl(const char* name, Nuv_TemplDb* db, unsigned index) {
    return Access::make<Nuv_UnionParamDecl>(name, db, static_cast<int>(index));
}
// An array of `element` with the bounds given as lower, upper per
// dimension.
inline Nuv_ParamDecl* arrayDecl(const char* name, Nuv_ParamDecl* element,
                                std::initializer_list<int> bounds) {
    int n = static_cast<int>(bounds.size());
    int* b = new int[n];
    int i = 0;
    for (int v : bounds) b[i++] = v;
    return Access::make<Nuv_ArrayParamDecl>(name, element, new Nuv_ArrayDefn(n / 2, b, nullptr));
}
inline Nuv_NPVarDecl* npVarDecl(const char* name, Nuv_TemplDb* db, unsigned index) {
    return Access::makeNPVarDecl(name, db, static_cast<int>(index));
}

// A parameter list holding the given declarations and values (a value may
// be null).
inline Nuv_ParamList* paramList(std::initializer_list<Param> params) {
    Nuv_ParamList* list = new Nuv_ParamList(static_cast<int>(params.size()));
    int i = 0;
    for (const Param& p : params) list->setParam(i++, p.first, p.second);
    return list;
}

// A structure or union definition of `params`, entered into `db`'s
// parameter-type table; returns its index.
inline unsigned composite(Nuv_TemplDb& db, std::initializer_list<Param> params,
                          Nuv_CompositeType type = NUV_COMPOSITE_STRUC) {
    return db.insertTypeDefn(Access::makeComposite(type, paramList(params)));
}

inline Nuv_Value* num(const char* text, const char* field = nullptr) {
    return new Nuv_NumberValue(text, field);
}
inline Nuv_Value* str(const char* text, const char* field = nullptr) {
    return new Nuv_StringValue(text, field);
}

inline Nuv_Value** entries(std::initializer_list<Nuv_Value*> values) {
    Nuv_Value** array = new Nuv_Value*[values.size()];
    int i = 0;
    for (Nuv_Value* v : values) array[i++] = v;
    return array;
}
inline Nuv_Value* arrayOf(std::initializer_list<Nuv_Value*> values, const char* field = nullptr) {
    return new Nuv_ArrayValue(static_cast<int>(values.size()), entries(values), field);
}
// An array value of the numbers 0 .. count - 1.
inline Nuv_Value* numbers(int count) {
    Nuv_Value** array = new Nuv_Value*[count];
    for (int i = 0; i < count; ++i) array[i] = num(std::to_string(i).c_str());
    return new Nuv_ArrayValue(count, array, nullptr);
}
inline Nuv_Value* compositeOf(std::initializer_list<Nuv_Value*> values,
                              const char* field = nullptr) {
    return new Nuv_CompositeValue(static_cast<int>(values.size()), entries(values), field);
}

// A netlist of `nodes`, entered into `db`'s netlist table.
inline unsigned netlist(Nuv_TemplDb& db, std::initializer_list<const char*> nodes) {
    Nuv_Netlist* n = new Nuv_Netlist(static_cast<int>(nodes.size()));
    int i = 0;
    for (const char* node : nodes) n->setNode(i++, node);
    return db.insertNetlistSharable(n);
}

// The text of a simple value, or "<none>".
inline std::string textOf(const Nuv_Value* value) {
    if (!value) return "<none>";
    const Nuv_SimpleValue* simple = dynamic_cast<const Nuv_SimpleValue*>(value);
    return simple ? simple->getValue() : "<list>";
}

// --- Stored forms, reports and text: the data-model test helpers ---

using npvartest::Registration;
using npvartest::restoreBytes;
using npvartest::restoreFails;
using npvartest::saveBytes;
using npvartest::writeText;
using nuvtest::addr;
using nuvtest::fmt;
using nuvtest::Form;
using nuvtest::formName;
using nuvtest::kForms;
using nuvtest::StderrCapture;
using nuvtest::TempPath;

}  // namespace templinfotest

#endif  // NUV_TESTS_MODEL_TEMPLINFOTESTSUPPORT_H
