// Test support for the database builder: a builder over a fresh directory,
// the arrays and lists the reader hands to the builder, and parts that
// count their destructions.
#ifndef NUV_TESTS_DB_DBBUILDERTESTSUPPORT_H
#define NUV_TESTS_DB_DBBUILDERTESTSUPPORT_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../model/nuvModelTestSupport.h"
#include "nuv.h"
#include "nuvTemplDirTestAccess.h"

namespace nuvbuildertest {

// A literal array as the reader hands it over: new[] array of new[] copies.
inline char** literals(std::initializer_list<const char*> names) {
    char** array = new char*[names.size()];
    int i = 0;
    for (const char* name : names) array[i++] = Nuv::copyString(name, false, true);
    return array;
}

// A one-dimensional array definition with bounds lo to hi.
inline Nuv_ArrayDefn* array1(int lo, int hi) {
    return new Nuv_ArrayDefn(1, new int[2]{lo, hi}, nullptr);
}

inline Nuv_Netlist* netlist(std::initializer_list<const char*> nodes) {
    Nuv_Netlist* list = new Nuv_Netlist(static_cast<int>(nodes.size()));
    int i = 0;
    for (const char* node : nodes) list->setNode(i++, node);
    return list;
}

// Parts that add one to a counter when destroyed.
class CountedParamList : public Nuv_ParamList {
  public:
    explicit CountedParamList(int& destroyed) : Nuv_ParamList(0), destroyed_(destroyed) {}
    ~CountedParamList() override { ++destroyed_; }

  private:
    int& destroyed_;
};

class CountedNPVarList : public Nuv_NPVarList {
  public:
    explicit CountedNPVarList(int& destroyed) : Nuv_NPVarList(0), destroyed_(destroyed) {}
    ~CountedNPVarList() override { ++destroyed_; }

  private:
    int& destroyed_;
};

class CountedNetlist : public Nuv_Netlist {
  public:
    explicit CountedNetlist(int& destroyed) : Nuv_Netlist(0), destroyed_(destroyed) {}
    ~CountedNetlist() override { ++destroyed_; }

  private:
    int& destroyed_;
};

// A builder filling a new database of its own directory.
class DbBuilderTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { Nuv::init(); }

    explicit DbBuilderTest(Nuv::DuplicateTreatment dup = Nuv::DUP_KEEP) : builder_(dir_, dup) {}

    Nuv_TemplDb& db() { return *builder_.getDatabase(); }

    // A list of number declarations named `names`, made by the builder,
    // without values.
    Nuv_ParamList* numbers(std::initializer_list<const char*> names) {
        Nuv_ParamList* list = new Nuv_ParamList(static_cast<int>(names.size()));
        int i = 0;
        for (const char* name : names)
            list->setParam(i++, builder_.createNumberParam(name, nullptr), nullptr);
        return list;
    }

    // Ends a template block holding only `args`.
    Nuv_TemplInfo* templ(const char* name, Nuv_ParamList* args = nullptr) {
        return builder_.createTemplInfo(name, args, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, Nuv::LANG_HARL);
    }

    // The thrown RWxmsg text of `fn()`, or "(no throw)".
    template <class Fn>
    static std::string thrownText(Fn fn) {
        try {
            fn();
        } catch (const RWxmsg& x) {
            return x.why();
        }
        return "(no throw)";
    }

    Nuv_TemplDir dir_;
    Nuv_DbBuilder builder_;
};

}  // namespace nuvbuildertest

#endif  // NUV_TESTS_DB_DBBUILDERTESTSUPPORT_H
