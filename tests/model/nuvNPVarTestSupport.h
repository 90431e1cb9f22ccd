// Test support for the connection-point and netlist classes, on top of the
// data model's own (nuvModelTestSupport.h, which also makes declarations
// through Nuv_ModelTestAccess): saving and restoring through the four
// stored forms (RWFile and the portable, binary and byte-order-marked
// virtual streams) with the streams registered for a database, as the
// database's file operations register them.
#ifndef NUV_TESTS_MODEL_NPVARTESTSUPPORT_H
#define NUV_TESTS_MODEL_NPVARTESTSUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "nuv.h"
#include "nuvModelTestSupport.h"

namespace npvartest {

using nuvtest::addr;
using nuvtest::fmt;
using nuvtest::Form;
using nuvtest::formName;
using nuvtest::kForms;
using nuvtest::put;
using nuvtest::putChars;
using nuvtest::putObjectHeader;
using nuvtest::StderrCapture;
using nuvtest::TempPath;

// Keeps a stream registered with a database while it lives.
class Registration {
  public:
    Registration(const void* stream, int kind, Nuv_TemplDb* db) : stream_(stream) {
        if (db) rwStreamRegister(stream, kind, db);
    }
    ~Registration() { rwStreamUnregister(stream_); }

  private:
    const void* stream_;
};

// The bytes that `save(out)` stores in `form`, the output registered with
// `db` (not when null); `save` is called with an RWFile& or an RWvostream&.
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
// `db` (not when null), and returns whether the input was still good
// afterwards.  An RWxmsg thrown by `restore` passes on.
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

// Stores `obj` polymorphically in `form` and restores it with the streams
// registered for `db`; the caller owns the result.  Expects the input to
// stay good.
inline RWCollectable* roundTrip(Form form, const RWCollectable* obj, Nuv_TemplDb* db) {
    std::string bytes = saveBytes(form, db, [&](auto& out) { out << obj; });
    RWCollectable* back = nullptr;
    bool good = restoreBytes(form, bytes, db, [&](auto& in) { in >> back; });
    EXPECT_TRUE(good) << formName(form);
    return back;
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

// Every proper prefix of the stored form of `obj`, in every form, must fail
// cleanly.
inline void expectTruncationFails(const RWCollectable* obj, Nuv_TemplDb* db) {
    for (Form form : kForms) {
        std::string bytes = saveBytes(form, db, [&](auto& out) { out << obj; });
        for (size_t n = 0; n < bytes.size(); ++n) {
            EXPECT_TRUE(restoreFails(form, bytes.substr(0, n), db))
                << formName(form) << " prefix " << n << " of " << bytes.size();
        }
    }
}

// What `write(os, indent, format)` of `obj` writes from indentation level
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

// A new array definition of the given bounds (lower, upper per dimension).
inline Nuv_ArrayDefn* makeArray(std::initializer_list<int> bounds, const char* typeName = nullptr) {
    int n = static_cast<int>(bounds.size());
    int* b = new int[n];
    int i = 0;
    for (int v : bounds) b[i++] = v;
    return new Nuv_ArrayDefn(n / 2, b, typeName);
}

}  // namespace npvartest

#endif  // NUV_TESTS_MODEL_NPVARTESTSUPPORT_H
