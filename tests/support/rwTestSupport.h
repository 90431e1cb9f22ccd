// Test support for the collection and persistence layer: the four stored
// forms behind one generic interface, a collectable test item that counts
// its comparisons and destructions, a structural description of object
// trees (for comparing an original with its restored copy) and a deep
// destroy for test-built trees.
//
// The forms are driven through generic lambdas `[&](auto& s) { ... }`: the
// lambda receives an RWFile or one of the virtual streams, and calls the
// overloaded put/get helpers below, which map onto Write/Read for RWFile and
// onto operator<</operator>> for the virtual streams.
#ifndef NUV_TESTS_RWTESTSUPPORT_H
#define NUV_TESTS_RWTESTSUPPORT_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "nuvRw.h"

namespace rwtest {

// ------------------------------------------------------------ the forms

enum class Form { File, Binary, Endian, Portable };
const Form kAllForms[] = {Form::File, Form::Binary, Form::Endian, Form::Portable};

inline const char* formName(Form f) {
    switch (f) {
        case Form::File:
            return "RWFile";
        case Form::Binary:
            return "binary";
        case Form::Endian:
            return "endian";
        case Form::Portable:
            return "portable";
    }
    return "?";
}

// gtest parameter names.
inline std::string formParamName(const testing::TestParamInfo<Form>& info) {
    return formName(info.param);
}

// Typed values onto either API.
template <class T>
void put(RWvostream& s, const T& v) {
    s << v;
}
template <class T>
void put(RWFile& f, const T& v) {
    f.Write(v);
}
inline void putText(RWvostream& s, const char* t) { s << t; }
inline void putText(RWFile& f, const char* t) { f.Write(t); }
inline void putChars(RWvostream& s, const char* p, size_t n) { s.put(p, n); }
inline void putChars(RWFile& f, const char* p, size_t n) { f.Write(p, n); }
inline void putObject(RWvostream& s, const RWCollectable* p) { s << p; }
inline void putObject(RWFile& f, const RWCollectable* p) { f << p; }

template <class T>
void get(RWvistream& s, T& v) {
    s >> v;
}
template <class T>
void get(RWFile& f, T& v) {
    f.Read(v);
}
inline void getText(RWvistream& s, char* buf, size_t n) { s.getString(buf, n); }
inline void getText(RWFile& f, char* buf, size_t n) { f.ReadString(buf, n); }
inline void getChars(RWvistream& s, char* p, size_t n) { s.get(p, n); }
inline void getChars(RWFile& f, char* p, size_t n) { f.Read(p, n); }
inline RWCollectable* getObject(RWvistream& s) {
    RWCollectable* p = nullptr;
    s >> p;
    return p;
}
inline RWCollectable* getObject(RWFile& f) {
    RWCollectable* p = nullptr;
    f >> p;
    return p;
}

inline bool ok(const RWvios& s) { return s.good(); }
inline bool ok(const RWFile& f) { return f.good(); }

// Positions: absolute byte offsets in every form.
inline long long tellOut(RWvostream& s) { return s.tell(); }
inline long long tellOut(RWFile& f) { return f.CurOffset(); }
inline bool seekOut(RWvostream& s, long long p) { return s.seek(p); }
inline bool seekOut(RWFile& f, long long p) { return f.SeekTo(static_cast<long>(p)); }
inline long long tellIn(RWvistream& s) { return s.tell(); }
inline long long tellIn(RWFile& f) { return f.CurOffset(); }
inline bool seekIn(RWvistream& s, long long p) { return s.seek(p); }
inline bool seekIn(RWFile& f, long long p) { return f.SeekTo(static_cast<long>(p)); }

// A private directory under /tmp, removed with its files.
class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/nuv_rwtest_XXXXXX";
        const char* d = mkdtemp(tmpl);
        if (d) path_ = d;
    }
    ~TempDir() {
        for (const std::string& f : files_) std::remove(f.c_str());
        if (!path_.empty()) rmdir(path_.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // A path in the directory; the file is removed with the directory.
    std::string file(const std::string& name) {
        std::string p = path_ + "/" + name;
        if (std::find(files_.begin(), files_.end(), p) == files_.end()) files_.push_back(p);
        return p;
    }

  private:
    std::string path_;
    std::vector<std::string> files_;
};

// Writes `path` through `form` by calling fn(stream); the endian form
// writes in `order`.  Returns false when the file could not be opened.
template <class Fn>
bool writeForm(Form form, const std::string& path, Fn fn,
               RWeostream::Endian order = RWeostream::HostEndian) {
    if (form == Form::File) {
        RWFile f(path.c_str(), "w+b");
        if (!f.isValid()) return false;
        fn(f);
        return f.Close();
    }
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    if (!os) return false;
    switch (form) {
        case Form::Binary: {
            RWbostream s(os);
            fn(s);
            s.flush();
            break;
        }
        case Form::Endian: {
            RWeostream s(os, order);
            fn(s);
            s.flush();
            break;
        }
        case Form::Portable: {
            RWpostream s(os);
            fn(s);
            s.flush();
            break;
        }
        case Form::File:
            break;
    }
    os.close();
    return !os.fail();
}

// Reads `path` through `form` by calling fn(stream).  The endian reader's
// constructor throws RWxmsg on a missing mark; that passes on to the caller.
template <class Fn>
void readForm(Form form, const std::string& path, Fn fn) {
    if (form == Form::File) {
        RWFile f(path.c_str(), "rb");
        ASSERT_TRUE(f.isValid()) << path;
        fn(f);
        return;
    }
    std::ifstream is(path, std::ios::binary);
    ASSERT_TRUE(is.good()) << path;
    switch (form) {
        case Form::Binary: {
            RWbistream s(is);
            fn(s);
            break;
        }
        case Form::Endian: {
            RWeistream s(is);
            fn(s);
            break;
        }
        case Form::Portable: {
            RWpistream s(is);
            fn(s);
            break;
        }
        case Form::File:
            break;
    }
}

inline std::string slurp(const std::string& path) {
    std::ifstream is(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

inline void spit(const std::string& path, const std::string& bytes) {
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ------------------------------------------------------------ test item

// A collectable int that counts its compareTo calls and its destructions,
// so tests can tell how often a collection compared and whether it deleted
// each item exactly once.
class TestItem : public RWCollectable {
  public:
    static const RWClassID kId = 0x7E01;
    static int compareCalls;
    static int destroyed;
    static int live;

    explicit TestItem(int v = 0) : v_(v) { ++live; }
    ~TestItem() override {
        --live;
        ++destroyed;
    }
    int value() const { return v_; }

    RWCollectable* newSpecies() const override { return new TestItem; }
    RWClassID isA() const override { return kId; }
    int compareTo(const RWCollectable* other) const override {
        ++compareCalls;
        if (!other || other->isA() != kId) return other ? kId - other->isA() : 1;
        int o = static_cast<const TestItem*>(other)->v_;
        return v_ < o ? -1 : (v_ > o ? 1 : 0);
    }
    unsigned hash() const override { return static_cast<unsigned>(v_); }
    bool isEqual(const RWCollectable* other) const override {
        return other && other->isA() == kId && static_cast<const TestItem*>(other)->v_ == v_;
    }
    void saveGuts(RWvostream& s) const override { s << v_; }
    void saveGuts(RWFile& f) const override { f.Write(v_); }
    void restoreGuts(RWvistream& s) override { s >> v_; }
    void restoreGuts(RWFile& f) override { f.Read(v_); }

    static RWCollectable* create() { return new TestItem; }

  private:
    int v_;
};

inline int TestItem::compareCalls = 0;
inline int TestItem::destroyed = 0;
inline int TestItem::live = 0;
inline const RWFactoryRegistration testItemRegistration(&TestItem::create, TestItem::kId,
                                                        "RwTestItem");

// ---------------------------------------------------------- object trees

inline std::string quoteBytes(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char b[8];
            std::snprintf(b, sizeof(b), "\\x%02x", c);
            out += b;
        }
    }
    return out + "\"";
}

// A canonical text of an object tree: class, contents in the collection's
// order (sorted for the hashed collections, whose order is unspecified).
inline std::string describe(const RWCollectable* p) {
    if (!p) return "null";
    switch (p->isA()) {
        case RW_CLASSID_COLLECTABLEINT:
            return "i" + std::to_string(static_cast<const RWCollectableInt*>(p)->value());
        case RW_CLASSID_COLLECTABLESTRING:
            return "s" + quoteBytes(static_cast<const RWCollectableString*>(p)->std());
        case TestItem::kId:
            return "t" + std::to_string(static_cast<const TestItem*>(p)->value());
        default:
            break;
    }
    std::vector<std::string> parts;
    if (auto* bd = dynamic_cast<const RWBTreeDictionary*>(p)) {
        const_cast<RWBTreeDictionary*>(bd)->applyToKeyAndValue(
            [](RWCollectable* k, RWCollectable*& v, void* d) {
                static_cast<std::vector<std::string>*>(d)->push_back(describe(k) + ":" +
                                                                     describe(v));
            },
            &parts);
    } else if (auto* hd = dynamic_cast<const RWHashDictionary*>(p)) {
        const_cast<RWHashDictionary*>(hd)->applyToKeyAndValue(
            [](RWCollectable* k, RWCollectable*& v, void* d) {
                static_cast<std::vector<std::string>*>(d)->push_back(describe(k) + ":" +
                                                                     describe(v));
            },
            &parts);
        std::sort(parts.begin(), parts.end());
    } else if (auto* c = dynamic_cast<const RWCollection*>(p)) {
        c->apply(
            [](RWCollectable* item, void* d) {
                static_cast<std::vector<std::string>*>(d)->push_back(describe(item));
            },
            &parts);
        if (p->isA() == RW_CLASSID_SET) std::sort(parts.begin(), parts.end());
    } else {
        return "c" + std::to_string(p->isA());
    }
    std::string out = "c" + std::to_string(p->isA()) + "[";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "," : "") + parts[i];
    return out + "]";
}

// Deletes a tree built by a test, collections with all they hold.
inline void destroyTree(RWCollectable* p) {
    if (!p) return;
    std::vector<RWCollectable*> held;
    auto push = [](RWCollectable* item, void* d) {
        static_cast<std::vector<RWCollectable*>*>(d)->push_back(item);
    };
    auto pushPair = [](RWCollectable* k, RWCollectable*& v, void* d) {
        static_cast<std::vector<RWCollectable*>*>(d)->push_back(k);
        static_cast<std::vector<RWCollectable*>*>(d)->push_back(v);
    };
    if (auto* bd = dynamic_cast<RWBTreeDictionary*>(p)) {
        bd->applyToKeyAndValue(pushPair, &held);
        bd->clear();
    } else if (auto* hd = dynamic_cast<RWHashDictionary*>(p)) {
        hd->applyToKeyAndValue(pushPair, &held);
        hd->clear();
    } else if (auto* c = dynamic_cast<RWCollection*>(p)) {
        c->apply(push, &held);
        c->clear();
    }
    for (RWCollectable* q : held) destroyTree(q);
    delete p;
}

// A small tree that exercises every collection class, null items,
// strings with NUL bytes and the extreme ints.
inline RWCollectable* makeSampleTree() {
    auto* top = new RWOrdered;
    top->insert(new RWCollectableInt(-2147483647 - 1));
    top->insert(new RWCollectableString(std::string("a\0b\xff", 4)));
    top->insert(nullptr);
    auto* inner = new RWOrdered;
    inner->insert(new RWCollectableInt(2147483647));
    inner->insert(new RWOrdered);
    top->insert(inner);
    auto* btd = new RWBTreeDictionary;
    btd->insertKeyAndValue(new RWCollectableString("k2"), nullptr);
    btd->insertKeyAndValue(new RWCollectableString("k1"), new RWCollectableInt(1));
    top->insert(btd);
    auto* hd = new RWHashDictionary(4);
    hd->insertKeyAndValue(new RWCollectableInt(5), new RWCollectableString("five"));
    auto* nested = new RWSet;
    nested->insert(new RWCollectableString("x"));
    hd->insertKeyAndValue(new RWCollectableInt(6), nested);
    top->insert(hd);
    auto* sv = new RWSortedVector;
    sv->insert(new RWCollectableInt(3));
    sv->insert(new RWCollectableInt(1));
    top->insert(sv);
    auto* bt = new RWBTree;
    bt->insert(new RWCollectableString("b"));
    bt->insert(new RWCollectableString("a"));
    top->insert(bt);
    auto* dl = new RWDlistCollectables;
    dl->append(new TestItem(9));
    dl->append(nullptr);
    top->insert(dl);
    return top;
}

}  // namespace rwtest

#endif  // NUV_TESTS_RWTESTSUPPORT_H
