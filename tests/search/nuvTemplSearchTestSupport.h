// Test support for the search criteria: a database filled through the
// database builder with templates that carry a part type, libraries and a
// few parameters, and the names a search returns.
#ifndef NUV_TESTS_SEARCH_TEMPLSEARCHTESTSUPPORT_H
#define NUV_TESTS_SEARCH_TEMPLSEARCHTESTSUPPORT_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../model/nuvModelTestSupport.h"
#include "nuv.h"

namespace nuvsearchtest {

typedef std::vector<std::string> Names;

// One parameter of a test template.
struct Param {
    enum Kind {
        NUMBER,    // number declaration with the number value `text`
        STRING,    // string declaration with the string value `text`
        NO_VALUE,  // number declaration without value
        ARRAY,     // array of two numbers with the array value [1,2]
    };
    const char* name;
    Kind kind;
    const char* text;
};

// A builder over a database of its own directory.
class SearchDbTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { Nuv::init(); }

    SearchDbTest() : builder_(dir_, Nuv::DUP_THROW) {}

    Nuv_TemplDb& db() { return *builder_.getDatabase(); }

    // Adds the template `name`: the argument "part_type" with the string
    // value `partType` unless it is null, then `args`; the local structure
    // "mfr_info" whose member "libs" is the array of enumeration values
    // `libs` unless there are none, then `locals`.
    Nuv_TemplInfo* addTempl(const char* name, const char* partType,
                            std::initializer_list<const char*> libs,
                            std::initializer_list<Param> args = {},
                            std::initializer_list<Param> locals = {}) {
        int nArgs = static_cast<int>(args.size()) + (partType ? 1 : 0);
        Nuv_ParamList* argList = nullptr;
        if (nArgs > 0) {
            argList = new Nuv_ParamList(nArgs);
            int i = 0;
            if (partType)
                argList->setParam(i++, builder_.createStringParam("part_type", nullptr),
                                  builder_.createStringValue(partType, nullptr));
            for (const Param& p : args) setParam(argList, i++, p);
        }
        int nLocals = static_cast<int>(locals.size()) + (libs.size() ? 1 : 0);
        Nuv_ParamList* localList = nullptr;
        if (nLocals > 0) {
            localList = new Nuv_ParamList(nLocals);
            int i = 0;
            if (libs.size()) localList->setParam(i++, mfrInfo(libs), mfrInfoValue(libs));
            for (const Param& p : locals) setParam(localList, i++, p);
        }
        return builder_.createTemplInfo(name, argList, nullptr, nullptr, localList, nullptr,
                                        nullptr, nullptr, Nuv::LANG_HARL);
    }

    Nuv_TemplDir dir_;
    Nuv_DbBuilder builder_;

  private:
    static Nuv_ArrayDefn* array1(int lo, int hi) {
        return new Nuv_ArrayDefn(1, new int[2]{lo, hi}, nullptr);
    }

    void setParam(Nuv_ParamList* list, int i, const Param& p) {
        switch (p.kind) {
            case Param::NUMBER:
                list->setParam(i, builder_.createNumberParam(p.name, nullptr),
                               builder_.createNumberValue(p.text, nullptr));
                break;
            case Param::STRING:
                list->setParam(i, builder_.createStringParam(p.name, nullptr),
                               builder_.createStringValue(p.text, nullptr));
                break;
            case Param::NO_VALUE:
                list->setParam(i, builder_.createNumberParam(p.name, nullptr), nullptr);
                break;
            case Param::ARRAY:
                list->setParam(i, builder_.createNumberParam(p.name, array1(0, 1)),
                               builder_.createArrayValue(
                                   2,
                                   new Nuv_Value* [2] {
                                       builder_.createNumberValue("1", nullptr),
                                           builder_.createNumberValue("2", nullptr)
                                   },
                                   nullptr));
                break;
        }
    }

    // The declaration of "mfr_info": a structure (local index 1) with the
    // member "libs", an array of the enumeration (local index 0) of the
    // library names.
    Nuv_ParamDecl* mfrInfo(std::initializer_list<const char*> libs) {
        int n = static_cast<int>(libs.size());
        char** literals = new char*[n];
        int i = 0;
        for (const char* lib : libs) literals[i++] = Nuv::copyString(lib, false, true);
        builder_.createEnumDefn(0, n, literals);
        Nuv_ParamList* fields = new Nuv_ParamList(1);
        fields->setParam(0, builder_.createEnumParam(0, "libs", array1(0, n - 1)), nullptr);
        builder_.createStrucDefn(1, fields, true);
        return builder_.createStrucParam(1, "mfr_info", nullptr);
    }

    Nuv_Value* mfrInfoValue(std::initializer_list<const char*> libs) {
        int n = static_cast<int>(libs.size());
        Nuv_Value** items = new Nuv_Value*[n];
        int i = 0;
        for (const char* lib : libs) items[i++] = builder_.createEnumValue(lib, nullptr);
        Nuv_Value* array = builder_.createArrayValue(n, items, "libs");
        return builder_.createCompositeValue(
            1, new Nuv_Value* [1] { array }, nullptr);
    }
};

// The names in `list`, in order; none for null.  A list that exists but is
// empty is a failure: searches return null instead.
inline Names namesOf(Nuv_NameList* list) {
    Names names;
    if (list == nullptr) return names;
    EXPECT_FALSE(list->isEmpty()) << "a search returned an empty list instead of null";
    Nuv_NameListIterator it(*list);
    while (it()) names.push_back(it.getName());
    return names;
}

// The names of `db`'s templates that `criteria` accepts (the list is
// freed).
inline Names search(const Nuv_TemplDb& db, const Nuv_TemplSearchCriteria& criteria) {
    std::unique_ptr<Nuv_NameList> list(db.findTempls(criteria));
    return namesOf(list.get());
}

// The names of every entry of `db` in index order.
inline Names indexOrder(const Nuv_TemplDb& db) {
    Names names;
    db.applyToTemplEntries(
        [](const Nuv_TemplDb&, const Nuv_TemplEntry& entry, void* data) {
            static_cast<Names*>(data)->push_back(entry.getTemplName());
            return true;
        },
        &names);
    return names;
}

// How many entries of `db` hold their record in memory.
inline int loadedCount(const Nuv_TemplDb& db) {
    int count = 0;
    db.applyToTemplEntries(
        [](const Nuv_TemplDb&, const Nuv_TemplEntry& entry, void* data) {
            if (entry.isLoaded()) ++*static_cast<int*>(data);
            return true;
        },
        &count);
    return count;
}

}  // namespace nuvsearchtest

#endif  // NUV_TESTS_SEARCH_TEMPLSEARCHTESTSUPPORT_H
