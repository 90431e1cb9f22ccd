// Test support for entries, indexes and shared tables: small shareable
// definitions with an int payload that count how often they are restored,
// and a helper that writes and reads a file in each of the four stored
// forms (RWFile and the binary, byte-order-marked and portable virtual
// streams), registering the streams as the database file code does.
#ifndef NUV_TESTS_TESTDBSUPPORT_H
#define NUV_TESTS_TESTDBSUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "nuv.h"

namespace nuvtest {

// Test class identities, clear of the library's.
const RWClassID TEST_DEFN_ID = 1001;
const RWClassID TEST_BARE_ID = 1002;

// Number of restoreGuts calls on TestDefn objects since the last reset.
inline int& restoreCount() {
    static int count = 0;
    return count;
}

// A shareable definition holding one int; equal when the payloads are.
class TestDefn : public Nuv_Sharable {
  public:
    explicit TestDefn(int payload = 0) : payload_(payload) {}
    int payload() const { return payload_; }

    RWClassID isA() const override { return TEST_DEFN_ID; }
    RWCollectable* newSpecies() const override { return new TestDefn; }
    int compareTo(const RWCollectable* other) const override {
        int c = Nuv_Sharable::compareTo(other);
        if (c != 0) return c;
        int o = static_cast<const TestDefn*>(other)->payload_;
        return payload_ < o ? -1 : (payload_ > o ? 1 : 0);
    }
    unsigned hash() const override { return Nuv_Hash(payload_).mixIn(isA()).val(); }
    void saveGuts(RWvostream& os) const override {
        Nuv_Sharable::saveGuts(os);
        os << payload_;
    }
    void saveGuts(RWFile& f) const override {
        Nuv_Sharable::saveGuts(f);
        f.Write(payload_);
    }
    void restoreGuts(RWvistream& is) override {
        ++restoreCount();
        Nuv_Sharable::restoreGuts(is);
        is >> payload_;
    }
    void restoreGuts(RWFile& f) override {
        ++restoreCount();
        Nuv_Sharable::restoreGuts(f);
        f.Read(payload_);
    }
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent&,
                        const Nuv_OutputFormat&) const override {
        return os << payload_;
    }

  private:
    int payload_;
};

// A shareable definition that keeps the base comparison (class identity
// only) and stores nothing.
class TestBareDefn : public Nuv_Sharable {
  public:
    RWClassID isA() const override { return TEST_BARE_ID; }
    RWCollectable* newSpecies() const override { return new TestBareDefn; }
    std::ostream& write(std::ostream& os, Nuv_OstreamIndent&,
                        const Nuv_OutputFormat&) const override {
        return os;
    }
};

inline void registerTestClasses() {
    rwAddToFactory([]() -> RWCollectable* { return new TestDefn; }, TEST_DEFN_ID, "TestDefn");
    rwAddToFactory([]() -> RWCollectable* { return new TestBareDefn; }, TEST_BARE_ID,
                   "TestBareDefn");
}

// The payload of an object known to be a TestDefn (0 for null).
inline int payloadOf(const RWCollectable* object) {
    const TestDefn* d = dynamic_cast<const TestDefn*>(object);
    return d ? d->payload() : -1;
}

enum Form { FORM_RWFILE, FORM_BINARY, FORM_ENDIAN, FORM_PORTABLE };

inline const char* formName(Form form) {
    switch (form) {
        case FORM_RWFILE:
            return "RWFile";
        case FORM_BINARY:
            return "Binary";
        case FORM_ENDIAN:
            return "Endian";
        case FORM_PORTABLE:
            return "Portable";
    }
    return "?";
}

// One file in one form.  write() runs fn(stream) on a fresh output (an
// RWFile or a registered virtual output stream); openForReading() opens
// it again, registered, and keeps it open for lazy reads until the object
// dies.  `fn` is called with RWFile& or RWvostream& / RWvistream&, so a
// generic lambda serves every form.
class FormFile {
  public:
    explicit FormFile(Form form, const std::string& tag = "")
        : form_(form),
          path_(testing::TempDir() + "nuvdb_" + tag + "_" + formName(form) + "_" +
                std::to_string(reinterpret_cast<unsigned long>(this))) {}
    ~FormFile() {
        closeReading();
        std::remove(path_.c_str());
    }
    FormFile(const FormFile&) = delete;
    FormFile& operator=(const FormFile&) = delete;

    const std::string& path() const { return path_; }

    // Returns whether the output was good after `fn`.
    template <class Fn>
    bool write(Fn fn) {
        if (form_ == FORM_RWFILE) {
            RWFile f(path_.c_str(), "wb");
            fn(f);
            bool ok = f.good();
            return f.Close() && ok;
        }
        std::ofstream ofs(path_, std::ios::binary | std::ios::trunc);
        std::unique_ptr<RWvostream> vs;
        int kind = NUV_RWSTREAM_BINARY_OUT;
        if (form_ == FORM_BINARY) vs.reset(new RWbostream(ofs));
        if (form_ == FORM_ENDIAN) vs.reset(new RWeostream(ofs, RWeostream::HostEndian));
        if (form_ == FORM_PORTABLE) {
            vs.reset(new RWpostream(ofs));
            kind = NUV_RWSTREAM_PORTABLE_OUT;
        }
        rwStreamRegister(vs.get(), kind, nullptr);
        fn(*vs);
        vs->flush();
        bool ok = vs->good();
        rwStreamUnregister(vs.get());
        vs.reset();
        ofs.close();
        return ok && ofs.good();
    }

    // Opens the file for reading; input() or file() is then the source.
    void openForReading(Nuv_TemplDb* db = nullptr) {
        closeReading();
        if (form_ == FORM_RWFILE) {
            file_.reset(new RWFile(path_.c_str(), "rb"));
            rwStreamRegister(file_.get(), NUV_RWSTREAM_FILE_IN, db);
            return;
        }
        ifs_.reset(new std::ifstream(path_, std::ios::binary));
        int kind = NUV_RWSTREAM_BINARY_IN;
        if (form_ == FORM_BINARY) in_.reset(new RWbistream(*ifs_));
        if (form_ == FORM_ENDIAN) in_.reset(new RWeistream(*ifs_));
        if (form_ == FORM_PORTABLE) {
            in_.reset(new RWpistream(*ifs_));
            kind = NUV_RWSTREAM_PORTABLE_IN;
        }
        rwStreamRegister(in_.get(), kind, db);
    }

    template <class Fn>
    void read(Fn fn) {
        if (file_) {
            fn(*file_);
        } else {
            fn(*in_);
        }
    }

    bool readGood() const { return file_ ? file_->good() : in_->good(); }
    RWvistream* input() { return in_.get(); }
    RWFile* file() { return file_.get(); }
    // Points `index` at the open input as its source.
    void setSourceOf(Nuv_DbIndex& index) {
        index.setStreamSource(in_.get());
        index.setFileSource(file_.get());
    }

    // Hands the open input to a caller that takes ownership (the database):
    // exactly one of the three results is set for a file, two for a stream.
    void release(RWvistream** in, std::ifstream** ifs, RWFile** file) {
        *in = in_.release();
        *ifs = ifs_.release();
        *file = file_.release();
    }

    void closeReading() {
        if (in_) rwStreamUnregister(in_.get());
        if (file_) rwStreamUnregister(file_.get());
        in_.reset();
        ifs_.reset();
        file_.reset();
    }

  private:
    Form form_;
    std::string path_;
    std::unique_ptr<std::ifstream> ifs_;
    std::unique_ptr<RWvistream> in_;
    std::unique_ptr<RWFile> file_;
};

// Positions and plain values on either kind of output or input, so that a
// generic lambda can write the same layout in every form.
inline long tellOf(RWvostream& os) { return rwStreamTell(os); }
inline long tellOf(RWFile& f) { return f.CurOffset(); }
inline void seekTo(RWvostream& os, long p) { rwStreamSeekOut(os, p); }
inline void seekTo(RWFile& f, long p) { f.SeekTo(p); }
inline void seekIn(RWvistream& is, long p) { rwStreamSeekIn(is, p); }
inline void seekIn(RWFile& f, long p) { f.SeekTo(p); }
inline void placeholder(RWvostream& os) { os << "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"; }
inline void placeholder(RWFile&) {}
inline void writeInt(RWvostream& os, int v) { os << v; }
inline void writeInt(RWFile& f, int v) { f.Write(v); }
inline void readInt(RWvistream& is, int& v) { is >> v; }
inline void readInt(RWFile& f, int& v) { f.Read(v); }
inline void writeLong(RWvostream& os, long v) { os << v; }
inline void writeLong(RWFile& f, long v) { f.Write(v); }

// Writes `stored` in the positioned form of an index: a 32-byte header with
// the position of the object that follows it.
template <class S>
void writePositioned(S& s, const RWCollectable* stored) {
    long header = tellOf(s);
    placeholder(s);
    seekTo(s, header + 32);
    long position = tellOf(s);
    s << stored;
    long end = tellOf(s);
    seekTo(s, header);
    writeLong(s, position);
    seekTo(s, end);
}

inline std::string formTestName(const testing::TestParamInfo<Form>& info) {
    return formName(info.param);
}

// The text a non-throwing internal-error report with a fixed text leaves
// on standard error.
inline std::string bombText(const std::string& text, const std::string& file, int line) {
    return "Internal error: \"" + text + "\" at " + file + " line " + std::to_string(line) + "\n";
}

}  // namespace nuvtest

#endif  // NUV_TESTS_TESTDBSUPPORT_H
