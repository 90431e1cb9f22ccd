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

// --- Stored forms ---

enum class Form { File, Portable, Binary, Endian };
const Form kForms[] = {Form::File, Form::Portable, Form::Binary, Form::Endian};

inline const char* formName(Form form) {
    switch (form) {
        case Form::File:
            return "RWFile";
        case Form::Portable:
            return "portable";
        case Form::Binary:
            return "binary";
        case Form::Endian:
            return "endian";
    }
    return "?";
}

// A file name of its own for each object, removed by the destructor.
class TempPath {
  public:
    TempPath() {
        static int serial = 0;
        path_ = testing::TempDir() + "nuv_templinfo_" + std::to_string(getpid()) + "_" +
                std::to_string(serial++);
    }
    ~TempPath() { std::remove(path_.c_str()); }
    const char* c_str() const { return path_.c_str(); }

  private:
    std::string path_;
};

// Keeps a stream registered with a database while it lives.
class Registration {
  public:
    Registration(const void* stream, int kind, Nuv_TemplDb* db) : stream_(stream) {
        rwStreamRegister(stream, kind, db);
    }
    ~Registration() { rwStreamUnregister(stream_); }

  private:
    const void* stream_;
};

// The bytes that `save(out)` stores in `form`, the output registered with
// `db`; `save` is called with an RWFile& or an RWvostream&.
template <class Save>
std::string saveBytes(Form form, Nuv_TemplDb* db, Save save) {
    if (form == Form::File) {
        TempPath path;
        {
            RWFile f(path.c_str(), "wb");
            Registration r(&f, NUV_RWSTREAM_BINARY_OUT, db);
            save(f);
            EXPECT_TRUE(f.good());
        }
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ostringstream os;
    auto run = [&](RWvostream& s, int kind) {
        Registration r(&s, kind, db);
        save(s);
        EXPECT_TRUE(s.good());
    };
    if (form == Form::Portable) {
        RWpostream s(os);
        run(s, NUV_RWSTREAM_PORTABLE_OUT);
    } else if (form == Form::Binary) {
        RWbostream s(os);
        run(s, NUV_RWSTREAM_BINARY_OUT);
    } else {
        RWeostream s(os, RWeostream::BigEndian);
        run(s, NUV_RWSTREAM_BINARY_OUT);
    }
    return os.str();
}

// Runs `restore(in)` on `bytes` read as `form`, the input registered with
// `db`, and returns whether the input was still good afterwards.  An RWxmsg
// thrown by `restore` passes on.
template <class Restore>
bool restoreBytes(Form form, const std::string& bytes, Nuv_TemplDb* db, Restore restore) {
    if (form == Form::File) {
        TempPath path;
        {
            std::ofstream out(path.c_str(), std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        RWFile f(path.c_str(), "rb");
        Registration r(&f, NUV_RWSTREAM_FILE_IN, db);
        restore(f);
        return f.good();
    }
    std::istringstream is(bytes);
    auto run = [&](RWvistream& s, int kind) {
        Registration r(&s, kind, db);
        restore(s);
        return s.good();
    };
    if (form == Form::Portable) {
        RWpistream s(is);
        return run(s, NUV_RWSTREAM_PORTABLE_IN);
    }
    if (form == Form::Binary) {
        RWbistream s(is);
        return run(s, NUV_RWSTREAM_BINARY_IN);
    }
    RWeistream s(is);
    return run(s, NUV_RWSTREAM_BINARY_IN);
}

// Restores one object from `bytes` in `form`: true when that failed
// cleanly (a failed input or RWxmsg), false when an object came back on a
// good input.  Whatever came back is deleted.
inline bool restoreFails(Form form, const std::string& bytes, Nuv_TemplDb* db) {
    RWCollectable* back = nullptr;
    bool good = true;
    try {
        good = restoreBytes(form, bytes, db, [&](auto& in) { in >> back; });
    } catch (const RWxmsg&) {
        good = false;
    }
    delete back;
    return !good;
}

// --- Reports and text ---

// Captures what an internal-error report writes to standard error (the
// report must not abort the process).
class StderrCapture {
  public:
    StderrCapture() {
        unsetenv("NUV_PROBLEM_ABORTS");
        testing::internal::CaptureStderr();
    }
    std::string text() { return testing::internal::GetCapturedStderr(); }
};

inline Nuv_OutputFormat fmt(int major) {
    return Nuv_OutputFormat(static_cast<Nuv_OutputFormat::MajorOutputFormat>(major));
}

// What `obj.write(os, indent, fmt(major))` writes from indentation level
// `level`; the writer must leave the level as it found it.
template <class T>
std::string writeText(const T& obj, int major, int level = 0) {
    std::ostringstream os;
    Nuv_OstreamIndent indent;
    indent.setLevel(level);
    obj.write(os, indent, fmt(major));
    EXPECT_EQ(indent.level(), level) << "indentation not restored";
    return os.str();
}

// An object's address as the dumps print it.
inline std::string addr(const void* p) {
    std::ostringstream os;
    os << p;
    return os.str();
}

}  // namespace templinfotest

#endif  // NUV_TESTS_MODEL_TEMPLINFOTESTSUPPORT_H
