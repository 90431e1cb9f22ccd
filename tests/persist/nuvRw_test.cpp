// The stream registry: entering, looking up and forgetting streams, two
// open streams each leading to their own database, positions taken and
// sought through registered streams, and the reports for streams of a kind
// an operation does not serve.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "nuvRw.h"
#include "rwTestSupport.h"

namespace {

using rwtest::Form;

// Stand-ins for databases: the registry only stores the pointers.
int dbTokens[2];
Nuv_TemplDb* const kDb1 = reinterpret_cast<Nuv_TemplDb*>(&dbTokens[0]);
Nuv_TemplDb* const kDb2 = reinterpret_cast<Nuv_TemplDb*>(&dbTokens[1]);

class Registry : public testing::Test {
  protected:
    void SetUp() override { unsetenv("NUV_PROBLEM_ABORTS"); }
};

TEST_F(Registry, RegisterLookUpReplaceUnregister) {
    int a = 0, b = 0;
    EXPECT_EQ(nullptr, rwStreamDatabase(&a));
    EXPECT_EQ(-7, rwStreamKind(&a, -7));
    rwStreamRegister(&a, NUV_RWSTREAM_FILE_IN, kDb1);
    rwStreamRegister(&b, NUV_RWSTREAM_PORTABLE_OUT, kDb2);
    EXPECT_EQ(kDb1, rwStreamDatabase(&a));
    EXPECT_EQ(-1, rwStreamKind(&a, -7));
    EXPECT_EQ(kDb2, rwStreamDatabase(&b));
    EXPECT_EQ(3, rwStreamKind(&b, -7));
    // Registering again replaces the record.
    rwStreamRegister(&a, NUV_RWSTREAM_BINARY_IN, kDb2);
    EXPECT_EQ(kDb2, rwStreamDatabase(&a));
    EXPECT_EQ(0, rwStreamKind(&a, -7));
    rwStreamUnregister(&a);
    EXPECT_EQ(nullptr, rwStreamDatabase(&a));
    EXPECT_EQ(-7, rwStreamKind(&a, -7));
    EXPECT_EQ(kDb2, rwStreamDatabase(&b));
    rwStreamUnregister(&b);
    rwStreamUnregister(&b);  // forgetting twice is harmless
    EXPECT_EQ(nullptr, rwStreamDatabase(&b));
}

// A collectable that, while it is restored, asks the registry for the
// database of the stream it is read from, as nuv's declarations do.
class DbProbe : public RWCollectable {
  public:
    static const RWClassID kId = 0x7E30;
    Nuv_TemplDb* seen = nullptr;
    int value = 0;

    RWCollectable* newSpecies() const override { return new DbProbe; }
    RWClassID isA() const override { return kId; }
    void saveGuts(RWvostream& s) const override { s << value; }
    void saveGuts(RWFile& f) const override { f.Write(value); }
    void restoreGuts(RWvistream& s) override {
        seen = rwStreamDatabase(&s);
        s >> value;
    }
    void restoreGuts(RWFile& f) override {
        seen = rwStreamDatabase(&f);
        f.Read(value);
    }
    static RWCollectable* create() { return new DbProbe; }
};
const RWFactoryRegistration dbProbeRegistration(&DbProbe::create, DbProbe::kId, "RwDbProbe");

TEST_F(Registry, TwoOpenStreamsFindTheirOwnDatabase) {
    rwtest::TempDir dir;
    const std::string portablePath = dir.file("p"), binaryPath = dir.file("b");
    DbProbe one, two;
    one.value = 1;
    two.value = 2;
    for (Form f : {Form::Portable, Form::Binary}) {
        ASSERT_TRUE(
            rwtest::writeForm(f, f == Form::Portable ? portablePath : binaryPath, [&](auto& s) {
                rwtest::putObject(s, &one);
                rwtest::putObject(s, &two);
            }));
    }
    std::ifstream pf(portablePath, std::ios::binary), bf(binaryPath, std::ios::binary);
    RWpistream ps(pf);
    RWbistream bs(bf);
    rwStreamRegister(&ps, NUV_RWSTREAM_PORTABLE_IN, kDb1);
    rwStreamRegister(&bs, NUV_RWSTREAM_BINARY_IN, kDb2);
    // Interleaved reads: each object reports the database of its stream.
    RWvistream* order[] = {&ps, &bs, &bs, &ps};
    Nuv_TemplDb* expected[] = {kDb1, kDb2, kDb2, kDb1};
    for (int i = 0; i < 4; ++i) {
        RWCollectable* p = nullptr;
        *order[i] >> p;
        ASSERT_NE(nullptr, p) << i;
        EXPECT_EQ(expected[i], static_cast<DbProbe*>(p)->seen) << i;
        delete p;
    }
    rwStreamUnregister(&ps);
    rwStreamUnregister(&bs);
}

// Positions taken and sought through registered streams, as a database
// save back-patches its index headers and a lazy read returns to them.
TEST_F(Registry, TellAndSeekThroughRegisteredStreams) {
    rwtest::TempDir dir;
    const std::string path = dir.file("s");
    const std::string at31(31, '@');
    for (Form form : {Form::Binary, Form::Endian, Form::Portable}) {
        const int outKind =
            form == Form::Portable ? NUV_RWSTREAM_PORTABLE_OUT : NUV_RWSTREAM_BINARY_OUT;
        const int inKind =
            form == Form::Portable ? NUV_RWSTREAM_PORTABLE_IN : NUV_RWSTREAM_BINARY_IN;
        long header = -1, body = -1;
        ASSERT_TRUE(rwtest::writeForm(form, path, [&](auto& s) {
            if constexpr (std::is_base_of<RWvostream, std::decay_t<decltype(s)>>::value) {
                rwStreamRegister(&s, outKind, kDb1);
                header = rwStreamTell(s);
                s << at31.c_str();
                EXPECT_EQ(header + 32, rwStreamTell(s));
                s << "body";
                body = rwStreamTell(s);
                s << 4242;
                long end = rwStreamTell(s);
                EXPECT_TRUE(rwStreamSeekOut(s, header));
                s << body;
                EXPECT_TRUE(rwStreamSeekOut(s, end));
                s << 7;
                rwStreamUnregister(&s);
            }
        }));
        rwtest::readForm(form, path, [&](auto& s) {
            if constexpr (std::is_base_of<RWvistream, std::decay_t<decltype(s)>>::value) {
                rwStreamRegister(&s, inKind, kDb2);
                EXPECT_TRUE(rwStreamSeekIn(s, header));
                long at = 0;
                int v = 0, last = 0;
                s >> at;
                EXPECT_EQ(body, at);
                EXPECT_TRUE(rwStreamSeekIn(s, at));
                s >> v >> last;
                EXPECT_TRUE(s.good());
                EXPECT_EQ(4242, v);
                EXPECT_EQ(7, last);
                rwStreamUnregister(&s);
            }
        });
    }
}

std::string unknownTypeReport(int line) {
    return "Internal error: \"Unknown rwvstream type\"  at nuvRw line " + std::to_string(line) +
           "\n";
}

// Each operation serves only its kinds; any other stream, registered or
// not, is reported with the operation's line and answered neutrally.
TEST_F(Registry, UnservedStreamsAreReported) {
    std::stringstream buf;
    RWbostream out(buf);
    RWbistream in(buf);
    struct Case {
        const char* what;
        int kind;  // registered kind, or 99 for "not registered"
        int line;
        std::function<bool()> callAnswersNeutrally;
    };
    const Case cases[] = {
        {"seek out, unregistered", 99, 416, [&] { return !rwStreamSeekOut(out, 0); }},
        {"seek out, input kind", NUV_RWSTREAM_BINARY_IN, 416,
         [&] { return !rwStreamSeekOut(out, 0); }},
        {"seek out, file kind", NUV_RWSTREAM_FILE_IN, 416,
         [&] { return !rwStreamSeekOut(out, 0); }},
        {"seek in, unregistered", 99, 443, [&] { return !rwStreamSeekIn(in, 0); }},
        {"seek in, output kind", NUV_RWSTREAM_PORTABLE_OUT, 443,
         [&] { return !rwStreamSeekIn(in, 0); }},
        {"tell, unregistered", 99, 464, [&] { return rwStreamTell(out) == 0; }},
        {"tell, input kind", NUV_RWSTREAM_PORTABLE_IN, 464, [&] { return rwStreamTell(out) == 0; }},
    };
    out << 1 << 2;  // a non-zero position to tell
    for (const Case& c : cases) {
        if (c.kind != 99) {
            rwStreamRegister(&out, c.kind, kDb1);
            rwStreamRegister(&in, c.kind, kDb1);
        }
        testing::internal::CaptureStderr();
        bool neutral = false;
        EXPECT_NO_THROW(neutral = c.callAnswersNeutrally()) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(neutral) << c.what;
        EXPECT_EQ(unknownTypeReport(c.line), err) << c.what;
        rwStreamUnregister(&out);
        rwStreamUnregister(&in);
    }
    // Served kinds give no report.
    rwStreamRegister(&out, NUV_RWSTREAM_BINARY_OUT, kDb1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(8, rwStreamTell(out));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    rwStreamUnregister(&out);
}

}  // namespace
