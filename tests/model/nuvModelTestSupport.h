// Test support for the template data model: access to the constructors
// that only the database builder may use, and round trips through the four
// stored forms (RWFile and the portable, binary and byte-order-marked
// virtual streams).
#ifndef NUV_TESTS_MODEL_TESTSUPPORT_H
#define NUV_TESTS_MODEL_TESTSUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>

#include "nuv.h"

// Befriended by the data-model classes whose constructors are reserved to
// the database builder.
class Nuv_ModelTestAccess {
  public:
    static Nuv_EnumDefn* makeEnum(std::initializer_list<const char*> names) {
        int n = static_cast<int>(names.size());
        char** array = n ? new char*[n] : nullptr;
        int i = 0;
        for (const char* name : names) array[i++] = Nuv::copyString(name, false, true);
        return new Nuv_EnumDefn(n, array);
    }
    static Nuv_CompositeDefn* makeComposite(Nuv_CompositeType type, Nuv_ParamList* fields) {
        return new Nuv_CompositeDefn(type, fields);
    }
    static Nuv_NPVarDecl* makeNPVarDecl(const char* name, Nuv_TemplDb* db, int index) {
        return new Nuv_NPVarDecl(name, db, index);
    }
    // Any befriended class, built with the constructor the database builder
    // uses (parameter declarations: make<Nuv_NumberParamDecl>("x")).
    template <class T, class... Args>
    static T* make(Args... args) {
        return new T(args...);
    }
};

namespace nuvtest {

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

// A file name of its own for each call, removed by the destructor.
class TempPath {
  public:
    TempPath() {
        static int serial = 0;
        path_ = testing::TempDir() + "nuv_model_" + std::to_string(getpid()) + "_" +
                std::to_string(serial++);
    }
    ~TempPath() { std::remove(path_.c_str()); }
    const char* c_str() const { return path_.c_str(); }

  private:
    std::string path_;
};

inline std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes that `save(out)` stores in `form`; `save` is called with an
// RWFile& or an RWvostream&.
template <class Save>
std::string saveBytes(Form form, Save save) {
    if (form == Form::File) {
        TempPath path;
        {
            RWFile f(path.c_str(), "wb");
            save(f);
            EXPECT_TRUE(f.good());
        }
        return readFile(path.c_str());
    }
    std::ostringstream os;
    {
        if (form == Form::Portable) {
            RWpostream s(os);
            save(static_cast<RWvostream&>(s));
            EXPECT_TRUE(s.good());
        } else if (form == Form::Binary) {
            RWbostream s(os);
            save(static_cast<RWvostream&>(s));
            EXPECT_TRUE(s.good());
        } else {
            RWeostream s(os, RWeostream::BigEndian);
            save(static_cast<RWvostream&>(s));
            EXPECT_TRUE(s.good());
        }
    }
    return os.str();
}

// Runs `restore(in)` on `bytes` read as `form` and returns whether the input
// was still good afterwards.  An RWxmsg thrown by restore (or by opening an
// endian stream on a bad mark) passes on.
template <class Restore>
bool restoreBytes(Form form, const std::string& bytes, Restore restore) {
    if (form == Form::File) {
        TempPath path;
        {
            std::ofstream out(path.c_str(), std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        RWFile f(path.c_str(), "rb");
        restore(f);
        return f.good();
    }
    std::istringstream is(bytes);
    if (form == Form::Portable) {
        RWpistream s(is);
        restore(static_cast<RWvistream&>(s));
        return s.good();
    }
    if (form == Form::Binary) {
        RWbistream s(is);
        restore(static_cast<RWvistream&>(s));
        return s.good();
    }
    RWeistream s(is);
    restore(static_cast<RWvistream&>(s));
    return s.good();
}

// Saves `obj` polymorphically in `form` and restores it; the caller owns
// the result (null when the restore failed).
inline RWCollectable* roundTrip(Form form, const RWCollectable* obj) {
    std::string bytes = saveBytes(form, [&](auto& out) { out << obj; });
    RWCollectable* back = nullptr;
    bool good = restoreBytes(form, bytes, [&](auto& in) { in >> back; });
    EXPECT_TRUE(good) << formName(form);
    return back;
}

// Restores every proper prefix of the stored form of `obj` in every form
// and expects each to fail cleanly: a failed input or RWxmsg, never a
// crash.  A restored object, if any, is deleted.
inline void expectTruncationFails(const RWCollectable* obj) {
    for (Form form : kForms) {
        std::string bytes = saveBytes(form, [&](auto& out) { out << obj; });
        for (size_t n = 0; n < bytes.size(); ++n) {
            RWCollectable* back = nullptr;
            bool good = true;
            try {
                good = restoreBytes(form, bytes.substr(0, n), [&](auto& in) { in >> back; });
            } catch (const RWxmsg&) {
                good = false;
            }
            EXPECT_FALSE(good) << formName(form) << " prefix " << n << " of " << bytes.size();
            delete back;
        }
    }
}

// Raw stored items, for composing corrupt input by hand.
template <class T>
void put(RWvostream& os, T v) {
    os << v;
}
template <class T>
void put(RWFile& f, T v) {
    f.Write(v);
}
inline void putChars(RWvostream& os, const char* p, size_t n) { os.put(p, n); }
inline void putChars(RWFile& f, const char* p, size_t n) { f.Write(p, n); }
// The header the layer stores ahead of an object of class `id`.
template <class O>
void putObjectHeader(O& out, RWClassID id) {
    put(out, static_cast<unsigned char>(1));
    put(out, static_cast<unsigned short>(id));
}

// Restores one object from `bytes` in `form`; true when that failed
// cleanly (failed input, or RWxmsg), false when an object came back on a
// good input.  Whatever came back is deleted.
inline bool restoreFails(Form form, const std::string& bytes) {
    RWCollectable* back = nullptr;
    bool good = true;
    try {
        good = restoreBytes(form, bytes, [&](auto& in) { in >> back; });
    } catch (const RWxmsg&) {
        good = false;
    }
    delete back;
    return !good;
}

// Captures what an internal-error report writes to standard error.
class StderrCapture {
  public:
    StderrCapture() {
        unsetenv("NUV_PROBLEM_ABORTS");
        testing::internal::CaptureStderr();
    }
    std::string text() { return testing::internal::GetCapturedStderr(); }
};

// The text `obj.write(os, indent, format)` writes, from indentation level
// `level`.
template <class T>
std::string writeText(const T& obj, Nuv_OutputFormat format, int level = 0) {
    std::ostringstream os;
    Nuv_OstreamIndent indent;
    indent.setLevel(level);
    obj.write(os, indent, format);
    EXPECT_EQ(indent.level(), level) << "indentation not restored";
    return os.str();
}

inline Nuv_OutputFormat fmt(int major, bool quoteTclStrings = false, bool justValues = false) {
    return Nuv_OutputFormat(static_cast<Nuv_OutputFormat::MajorOutputFormat>(major), false,
                            quoteTclStrings, justValues);
}

// The address of `p` as the dumps print it.
inline std::string addr(const void* p) {
    std::ostringstream os;
    os << p;
    return os.str();
}

}  // namespace nuvtest

#endif  // NUV_TESTS_MODEL_TESTSUPPORT_H
