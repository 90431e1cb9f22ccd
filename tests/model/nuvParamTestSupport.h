// Test support for parameter declarations and parameter lists: factories
// for declarations and lists, a database holding a few type definitions,
// and round trips through the four stored forms with the input stream
// registered to a database, as the database file code registers it.
#ifndef NUV_TESTS_MODEL_PARAMTESTSUPPORT_H
#define NUV_TESTS_MODEL_PARAMTESTSUPPORT_H

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "nuvModelTestSupport.h"

namespace nuvparamtest {

using DeclPtr = std::unique_ptr<Nuv_ParamDecl>;
using ListPtr = std::unique_ptr<Nuv_ParamList>;

// A declaration built with the builder's constructor.
template <class T, class... Args>
T* make(Args... args) {
    return Nuv_ModelTestAccess::make<T>(args...);
}

// An array definition over `bounds` (lower, upper per dimension).
inline Nuv_ArrayDefn* arrayDefn(std::initializer_list<int> bounds, const char* name = nullptr) {
    int* b = new int[bounds.size()];
    int i = 0;
    for (int v : bounds) b[i++] = v;
    return new Nuv_ArrayDefn(static_cast<int>(bounds.size() / 2), b, name);
}

inline Nuv_Value* num(const char* text, const char* field = nullptr) {
    return new Nuv_NumberValue(text, field);
}

// A list of the given positions; the list owns every declaration and value.
using Position = std::pair<Nuv_ParamDecl*, Nuv_Value*>;
inline Nuv_ParamList* makeList(std::initializer_list<Position> positions) {
    Nuv_ParamList* list = new Nuv_ParamList(static_cast<int>(positions.size()));
    int i = 0;
    for (const Position& p : positions) list->setParam(i++, p.first, p.second);
    return list;
}

// A composite value of the given entries (owned by the value).
inline Nuv_CompositeValue* composite(std::initializer_list<Nuv_Value*> entries) {
    int n = static_cast<int>(entries.size());
    Nuv_Value** array = n ? new Nuv_Value*[n] : nullptr;
    int i = 0;
    for (Nuv_Value* v : entries) array[i++] = v;
    return new Nuv_CompositeValue(n, array, nullptr);
}

// A database whose parameter-type table holds:
//   enumAB   enum {a b}
//   enumXYZ  enum {x y z}
//   struc    struc {number a = 1, number b, string c = "x"}
//   unionPQ  union {number p, real q}
struct TestDb {
    Nuv_TemplDb db;
    int enumAB, enumXYZ, struc, unionPQ;

    TestDb() {
        Nuv::init();
        enumAB = insert(Nuv_ModelTestAccess::makeEnum({"a", "b"}));
        enumXYZ = insert(Nuv_ModelTestAccess::makeEnum({"x", "y", "z"}));
        struc = insert(Nuv_ModelTestAccess::makeComposite(
            NUV_COMPOSITE_STRUC,
            makeList({{make<Nuv_NumberParamDecl>("a"), num("1")},
                      {make<Nuv_NumberParamDecl>("b"), nullptr},
                      {make<Nuv_StringParamDecl>("c"), new Nuv_StringValue("x", nullptr)}})));
        unionPQ = insert(Nuv_ModelTestAccess::makeComposite(
            NUV_COMPOSITE_UNION, makeList({{make<Nuv_NumberParamDecl>("p"), nullptr},
                                           {make<Nuv_RealParamDecl>("q", nullptr), nullptr}})));
    }
    int insert(Nuv_TypeDefn* defn) { return static_cast<int>(db.insertTypeDefn(defn)); }
    const void* defnAddress(int index) const {
        return &db.getTypeDefn(static_cast<unsigned>(index));
    }
};

// The registry kind of an input stream of `form`.
inline int inputKind(nuvtest::Form form) {
    switch (form) {
        case nuvtest::Form::File:
            return NUV_RWSTREAM_FILE_IN;
        case nuvtest::Form::Portable:
            return NUV_RWSTREAM_PORTABLE_IN;
        default:
            return NUV_RWSTREAM_BINARY_IN;
    }
}

// Keeps a stream registered for its own lifetime.
class Registration {
  public:
    Registration(const void* stream, int kind, Nuv_TemplDb* db) : stream_(stream) {
        rwStreamRegister(stream, kind, db);
    }
    ~Registration() { rwStreamUnregister(stream_); }

  private:
    const void* stream_;
};

// Saves `obj` in `form` and restores it from a stream registered with
// `db`; the caller owns the result.
inline RWCollectable* roundTrip(nuvtest::Form form, const RWCollectable* obj, Nuv_TemplDb* db) {
    std::string bytes = nuvtest::saveBytes(form, [&](auto& out) { out << obj; });
    RWCollectable* back = nullptr;
    bool good = nuvtest::restoreBytes(form, bytes, [&](auto& in) {
        Registration reg(&in, inputKind(form), db);
        in >> back;
    });
    EXPECT_TRUE(good) << nuvtest::formName(form);
    return back;
}

// Composes stored input by hand: the same writing for both kinds of output
// (saveBytes calls the overload of the form).
struct Composer {
    std::function<void(RWvostream&)> v;
    std::function<void(RWFile&)> f;
    void operator()(RWvostream& out) const { v(out); }
    void operator()(RWFile& out) const { f(out); }
};
#define NUV_COMPOSE(body)                                          \
    nuvparamtest::Composer {                                       \
        [&](RWvostream& out) { body; }, [&](RWFile& out) { body; } \
    }

// The type text of `decl` in major format `major`.
inline std::string typeText(const Nuv_ParamDecl& decl, int major, bool resolveArgdefs = false,
                            int level = 0) {
    std::ostringstream os;
    Nuv_OstreamIndent indent;
    indent.setLevel(level);
    decl.writeType(os, indent,
                   Nuv_OutputFormat(static_cast<Nuv_OutputFormat::MajorOutputFormat>(major),
                                    resolveArgdefs, false, false));
    return os.str();
}

// The text of `decl` with `value` in major format `major`.
inline std::string declText(const Nuv_ParamDecl& decl, const Nuv_Value* value, int major,
                            int level = 0) {
    std::ostringstream os;
    Nuv_OstreamIndent indent;
    indent.setLevel(level);
    decl.write(os, indent, value, nuvtest::fmt(major));
    return os.str();
}

}  // namespace nuvparamtest

#endif  // NUV_TESTS_MODEL_PARAMTESTSUPPORT_H
