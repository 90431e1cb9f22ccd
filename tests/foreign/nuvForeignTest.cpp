// nuvForeign: the flattening of every value kind into numbers, the
// capacity of the caller's array, and every message, over an installed
// main library found along ZARN_HOME by the default directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "nuv.h"
#include "nuvLookupTestSupport.h"

using namespace lookuptest;

namespace {

// The component of the installed main library, one argument per case.
const char kComponent[] =
    "(16)\n"
    "number n = # 2.5\n"
    "number u = # undef\n"
    "number i = # inf\n"
    "number bad = # abc\n"
    "string s = \"hello\"\n"
    "enumdefn 1 { (3) lo mid hi }\n"
    "enum ref 1 e = ? hi\n"
    "enum ref 1 eunknown = ? none\n"
    "number arr [ (1) 0 2 ] = [ (3)\n"
    "# 1\n"
    "# 2\n"
    "# 3\n"
    "]\n"
    "strucdefn 2 { (2)\n"
    "number x\n"
    "number v [ (1) 0 1 ]\n"
    "}\n"
    "struc ref 2 st = { (2)\n"
    "=x # 7\n"
    "=v [ (2)\n"
    "# 8\n"
    "# 9\n"
    "]\n"
    "}\n"
    "struc ref 2 partial = { (1)\n"
    "=x # 6\n"
    "}\n"
    "uniondefn 3 { (2) number a string b }\n"
    "strucdefn 4 { (3)\n"
    "number p\n"
    "union ref 3 w\n"
    "number q\n"
    "}\n"
    "struc ref 4 withunion = { (3)\n"
    "=p # 1\n"
    "=w { (2)\n"
    "=a # 2\n"
    "=b \"xy\"\n"
    "}\n"
    "=q # 4\n"
    "}\n"
    "real r = ! 1.5\n"
    "number nodefault\n"
    "real ra [ (1) 0 1 ] = [ (2)\n"
    "! 1\n"
    "! 2\n"
    "]\n"
    "number mixed [ (1) 0 1 ] = [ (2)\n"
    "# 5\n"
    "! 6\n"
    "]\n"
    "string sarr [ (1) 0 1 ] = [ (2)\n"
    "\"ab\"\n"
    "\"abc\"\n"
    "]\n";

// The string conversion handed to nuvForeign: the length of the text.
double textLength(const char* text) { return static_cast<double>(std::strlen(text)); }

class NuvForeignTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Nuv::init();
        home_ = new ScratchDir;
        writeInstalledTree(*home_, templText(block("comp", kComponent) + block("other")), "mainlib",
                           {});
        env_ = new EnvSetting("ZARN_HOME", home_->path());
    }
    static void TearDownTestSuite() {
        delete env_;
        delete home_;
    }

    // Calls nuvForeign for `argument` of `component` with room for
    // `capacity` numbers; returns the message ("" for success) and fills
    // values_ with the numbers written.
    std::string call(const char* argument, int capacity = 16, const char* component = "comp",
                     double (*convert)(const char*) = &textLength) {
        std::vector<double> buffer(static_cast<size_t>(capacity) + 4, -12345.0);
        int count = -1;
        char* message =
            nuvForeignBounded(component, argument, buffer.data(), capacity, &count, convert);
        std::string text = message ? message : "";
        std::free(message);
        EXPECT_GE(count, 0);
        EXPECT_LE(count, capacity);
        values_.assign(buffer.begin(), buffer.begin() + std::max(count, 0));
        // Nothing beyond the capacity was touched.
        for (size_t k = static_cast<size_t>(capacity); k < buffer.size(); ++k) {
            EXPECT_EQ(buffer[k], -12345.0) << "written past the capacity at " << k;
        }
        return text;
    }

    std::vector<double> values_;
    static ScratchDir* home_;
    static EnvSetting* env_;
};

ScratchDir* NuvForeignTest::home_ = nullptr;
EnvSetting* NuvForeignTest::env_ = nullptr;

TEST_F(NuvForeignTest, FlattensEveryValueKind) {
    struct Case {
        const char* argument;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"n", {2.5}},
        {"u", {MACHC[3]}},  // undef
        {"i", {MACHC[4]}},  // inf
        {"bad", {0.0}},     // not a number: not reported
        {"s", {5.0}},       // the caller's conversion of "hello"
        {"e", {2.0}},       // hi is the third enumerator
        {"eunknown", {-1.0}},
        {"arr", {3.0, 1.0, 2.0, 3.0}},
        {"st", {7.0, 2.0, 8.0, 9.0}},
        // The missing member takes its default, the empty array.
        {"partial", {6.0, 0.0}},
        // The union's members, then nothing: q comes after a union.
        {"withunion", {1.0, 2.0, 2.0}},
        {"sarr", {2.0, 2.0, 3.0}},
        {"N", {2.5}},  // argument names ignore case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(call(c.argument), "");
        EXPECT_EQ(values_, c.expected);
    }
}

TEST_F(NuvForeignTest, RefusedKindsKeepTheNumbersWrittenBefore) {
    struct Case {
        const char* argument;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"r", {}},              // a real value
        {"nodefault", {}},      // no value at all
        {"ra", {2.0}},          // the count, then a real entry
        {"mixed", {2.0, 5.0}},  // a number entry, then a real one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(call(c.argument), "nuvf: unknown argument type.");
        EXPECT_EQ(values_, c.expected);
    }
}

TEST_F(NuvForeignTest, NeverWritesBeyondTheCapacity) {
    EXPECT_EQ(call("arr", 2), "nuvf: value does not fit into the output array.");
    EXPECT_EQ(values_, (std::vector<double>{3.0, 1.0}));
    EXPECT_EQ(call("n", 0), "nuvf: value does not fit into the output array.");
    EXPECT_TRUE(values_.empty());
    EXPECT_EQ(call("arr", 4), "");
    EXPECT_EQ(values_.size(), 4u);
}

TEST_F(NuvForeignTest, UnknownComponentAndArgument) {
    EXPECT_EQ(call("n", 16, "nosuch"), "nuvf: \"nosuch\" is not a component.");
    EXPECT_TRUE(values_.empty());
    EXPECT_EQ(call("nosuch"), "nuvf: \"nosuch\" is not an argument of component \"comp\".");
    EXPECT_TRUE(values_.empty());
    // A component without arguments has none to give.
    EXPECT_EQ(call("n", 16, "other"), "nuvf: \"n\" is not an argument of component \"other\".");
}

TEST_F(NuvForeignTest, InvalidArguments) {
    double buffer[4];
    int count = -1;
    auto expectInvalid = [](char* message) {
        ASSERT_NE(message, nullptr);
        EXPECT_STREQ(message, "nuvf: invalid arguments.");
        std::free(message);
    };
    expectInvalid(nuvForeignBounded(nullptr, "n", buffer, 4, &count, &textLength));
    EXPECT_EQ(count, 0);
    expectInvalid(nuvForeignBounded("comp", nullptr, buffer, 4, &count, &textLength));
    expectInvalid(nuvForeignBounded("comp", "n", nullptr, 4, &count, &textLength));
    expectInvalid(nuvForeignBounded("comp", "n", buffer, -1, &count, &textLength));
    expectInvalid(nuvForeignBounded("comp", "n", buffer, 4, nullptr, &textLength));
    // A string value needs the conversion; other values do not.
    EXPECT_EQ(call("s", 16, "comp", nullptr), "nuvf: invalid arguments.");
    EXPECT_EQ(call("n", 16, "comp", nullptr), "");
    EXPECT_EQ(values_, std::vector<double>{2.5});
}

// The installed libraries cannot be connected: the message carries the
// reason.  Run in a fresh process, since a successful connection is made
// once per process.
TEST_F(NuvForeignTest, InitializationFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = false;
            {
                ScratchDir empty;
                EnvSetting home("ZARN_HOME", empty.path());
                double buffer[4];
                int count = -1;
                char* message = nuvForeignBounded("comp", "n", buffer, 4, &count, &textLength);
                const std::string prefix = "nuvf: could not initialize the template database. ";
                ok = message != nullptr && count == 0 &&
                     std::string(message).compare(0, prefix.size(), prefix) == 0 &&
                     std::string(message).size() > prefix.size();
                std::free(message);
            }
            // std::exit unwinds nothing: remove the scratch directories of
            // this process (the suite's too) first.
            TearDownTestSuite();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

// The simulator's entry keeps the argument list the simulator calls it with
// and answers like the bounded entry given room enough.
TEST(NuvForeignEntry, UnboundedEntryMatchesBoundedOne) {
    double a[8] = {0};
    double b[8] = {0};
    int countA = -1;
    int countB = -1;
    char* ma = nuvForeign("no_such_component_xyz", "n", a, &countA, nullptr);
    char* mb = nuvForeignBounded("no_such_component_xyz", "n", b, 8, &countB, nullptr);
    ASSERT_NE(ma, nullptr);
    ASSERT_NE(mb, nullptr);
    EXPECT_STREQ(ma, mb);
    EXPECT_EQ(countA, 0);
    EXPECT_EQ(countB, 0);
    free(ma);
    free(mb);
}
