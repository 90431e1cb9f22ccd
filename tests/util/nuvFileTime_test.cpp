// File status and freshness of derived files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "nuvRw.h"
#include "nuvUtil.h"

namespace {

// Gives each test a new directory and three paths in it: a source, a target derived from it, and
// one never created.
class NuvFileTime : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "nuvtimeXXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        ASSERT_NE(nullptr, mkdtemp(buf.data()));
        dir_ = buf.data();
        source_ = dir_ + "/amp.qsr";
        target_ = dir_ + "/amp.3.qo_nuv";
        missing_ = dir_ + "/missing";
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
    }

  public:
    // Creates `path` with the modification time `mtime`.
    static void make(const std::string& path, time_t mtime) {
        // One byte is written, which is why the stat test expects st_size 1.
        std::ofstream(path) << "x";
        // Access and modification times are both set to mtime.
        struct utimbuf times = {mtime, mtime};
        ASSERT_EQ(0, utime(path.c_str(), &times));
    }

  protected:
    std::string dir_, source_, target_, missing_;
};

TEST_F(NuvFileTime, StatOrThrow) {
    make(source_, 1000000);
    struct stat status;
    // statOrThrow fills status on success; on failure it throws an RWxmsg whose why() names the
    // path and the strerror text.
    Nuv::statOrThrow(source_.c_str(), &status);
    EXPECT_EQ(1000000, status.st_mtime);
    EXPECT_EQ(1, status.st_size);
    try {
        Nuv::statOrThrow(missing_.c_str(), &status);
        FAIL() << "no exception";
    } catch (const RWxmsg& e) {
        EXPECT_EQ("Unable to find \"" + missing_ + "\": " + std::strerror(ENOENT),
                  std::string(e.why()));
    }
}

TEST_F(NuvFileTime, AgainstSource) {
    struct Case {
        time_t target;
        time_t source;
        bool outOfDate;
    };
    // The target is out of date only when the source is strictly newer: equal times, as in 1500
    // against 1500, count as current.
    const Case cases[] = {{1000, 2000, true}, {2000, 1000, false}, {1500, 1500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " vs " << c.source);
        make(target_, c.target);
        make(source_, c.source);
        EXPECT_EQ(c.outOfDate, Nuv::isOutOfDate(target_.c_str(), source_.c_str()));
    }
}

TEST_F(NuvFileTime, MissingTargetNeedsNoSource) {
    // A missing target is out of date before any source is looked at, so neither a missing source
    // file nor timestamp 0 throws.
    EXPECT_TRUE(Nuv::isOutOfDate(missing_.c_str(), (dir_ + "/no-source").c_str()));
    EXPECT_TRUE(Nuv::isOutOfDate(missing_.c_str(), 0LL));
}

TEST_F(NuvFileTime, MissingSourceThrows) {
    make(target_, 1000);
    // An existing target with a missing source cannot be compared and throws.
    EXPECT_THROW(Nuv::isOutOfDate(target_.c_str(), missing_.c_str()), RWxmsg);
}

TEST_F(NuvFileTime, AgainstTimestamp) {
    make(target_, 5000);
    // The timestamp comparison is strict too: 5001 is newer than 5000, 5000 is not, and -1 never
    // is.
    EXPECT_TRUE(Nuv::isOutOfDate(target_.c_str(), 5001LL));
    EXPECT_FALSE(Nuv::isOutOfDate(target_.c_str(), 5000LL));
    EXPECT_FALSE(Nuv::isOutOfDate(target_.c_str(), -1LL));
    // Times beyond 32 bits compare as 64-bit counts.
    EXPECT_TRUE(Nuv::isOutOfDate(target_.c_str(), 5000LL + (1LL << 32)));
}

// Tracing is read once per process: the traces are checked in a child
// (which runs the test body again from the start), and the child reports
// what it wrote to standard output on standard error.  The paths are fixed
// so that parent and child agree on them.
TEST(NuvFileTimeDeathTest, TracesWhenNuvTraceGenIsSet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fixed path, because the child runs this body again and must find the same files.
    const std::string dir = testing::TempDir() + "nuvFileTimeTrace";
    // The result of mkdir is not checked, so an existing directory is reused; make() overwrites
    // the files either way.
    mkdir(dir.c_str(), 0755);
    const std::string source = dir + "/amp.qsr", target = dir + "/amp.3.qo_nuv",
                      older = dir + "/older", missing = dir + "/missing";
    NuvFileTime::make(source, 2000);
    NuvFileTime::make(target, 1000);
    NuvFileTime::make(older, 500);
    // The calls trace, in order: a missing target; source 2000 newer than target 1000; target 1000
    // newer than older 500; timestamp 3000 newer than 1000; target 1000 newer than timestamp 10.
    EXPECT_EXIT(
        {
            setenv("NUV_TRACE_GEN", "yes", 1);
            std::ostringstream captured;
            std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
            Nuv::isOutOfDate(missing.c_str(), source.c_str());
            Nuv::isOutOfDate(target.c_str(), source.c_str());
            Nuv::isOutOfDate(target.c_str(), older.c_str());
            Nuv::isOutOfDate(target.c_str(), 3000LL);
            Nuv::isOutOfDate(target.c_str(), 10LL);
            std::cout.rdbuf(saved);
            std::cerr << captured.str();
            std::exit(Nuv::traceGen() ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "^Didn't find \"" + missing + "\"\n\"" + source + "\" is newer\n\"" + target +
            "\" is newer\ntimestamp is newer\n\"" + target + "\" is newer\n$");
    // Cleanup runs only in the parent, after the child has finished with the files.
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, std::system(cmd.c_str()));
}

TEST(NuvFileTimeDeathTest, EmptyTraceVariableLeavesTracingOff) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty value leaves tracing off, and because the variable is read once, setting it
    // afterwards still writes nothing and leaves traceGen false.
    EXPECT_EXIT(
        {
            setenv("NUV_TRACE_GEN", "", 1);
            std::ostringstream captured;
            std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
            Nuv::isOutOfDate("/nonexistent-dir/missing", 0LL);
            setenv("NUV_TRACE_GEN", "1", 1);  // read once: too late
            Nuv::isOutOfDate("/nonexistent-dir/missing", 0LL);
            std::cout.rdbuf(saved);
            std::exit(captured.str().empty() && !Nuv::traceGen() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
