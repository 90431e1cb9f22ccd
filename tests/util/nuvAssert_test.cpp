// Internal-error reports: the exact text of each of the five reporting
// calls on standard error, the exception carrying the same text when asked
// for, and the abort that NUV_PROBLEM_ABORTS turns every report into.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "nuvAssert.h"
#include "rwXmsg.h"

namespace {

class Report : public testing::Test {
  protected:
    void SetUp() override { unsetenv("NUV_PROBLEM_ABORTS"); }
};

struct Case {
    const char* name;
    // Makes the report with the given throwIt.
    std::function<void(bool)> report;
    // What reaches standard error: the composed text and a line end.
    std::string expected;
};

std::ostringstream& fresh(std::ostringstream& os, const std::string& text) {
    os.str("");
    os.clear();
    os << text;
    return os;
}

std::vector<Case> cases() {
    static std::ostringstream message;
    return {
        {"plain assert", [](bool t) { Nuv_assert("n > 0", "nuvTemplDb", 812, t); },
         "Assertion \"n > 0\" failed at nuvTemplDb line 812\n\n"},
        {"assert with message",
         [](bool t) { Nuv_assert("ok", fresh(message, "bad index 7"), "nuvDbIndex", 3, t); },
         "Assertion \"ok\" failed at nuvDbIndex line 3\nMessage is \"bad index 7\"\n"},
        {"assert, message cut at NUL",
         [](bool t) { Nuv_assert("x", fresh(message, std::string("head\0tail", 9)), "f", -1, t); },
         "Assertion \"x\" failed at f line -1\nMessage is \"head\"\n"},
        {"plain bomb", [](bool t) { Nuv_bomb("Unknown rwvstream type", "nuvRw", 416, t); },
         "Internal error: \"Unknown rwvstream type\"  at nuvRw line 416\n"},
        {"plain bomb, null what", [](bool t) { Nuv_bomb(nullptr, "nuvParse", 0, t); },
         "Internal error:   at nuvParse line 0\n"},
        {"stream bomb",
         [](bool t) {
             Nuv_bomb(fresh(message, "Unexpected call to Nuv_RWCollectable::copy()"), "nuvCollect",
                      41, t);
         },
         "Internal error: \"Unexpected call to Nuv_RWCollectable::copy()\" at nuvCollect line "
         "41\n"},
        {"stream bomb, empty message", [](bool t) { Nuv_bomb(fresh(message, ""), "g", 2, t); },
         "Internal error: \"\" at g line 2\n"},
        {"bomb text", [](bool t) { Nuv_bombText("No db entry.", "nuvDbEntry", 99, t); },
         "Internal error: \"No db entry.\" at nuvDbEntry line 99\n"},
    };
}

TEST_F(Report, LayoutsAndReturn) {
    for (const Case& c : cases()) {
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(c.report(false)) << c.name;
        EXPECT_EQ(c.expected, testing::internal::GetCapturedStderr()) << c.name;
    }
}

TEST_F(Report, ThrowItThrowsTheComposedText) {
    for (const Case& c : cases()) {
        testing::internal::CaptureStderr();
        std::string why;
        try {
            c.report(true);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const RWxmsg& e) {
            why = e.why();
            EXPECT_STREQ(e.why(), e.what());
        }
        EXPECT_EQ(c.expected, testing::internal::GetCapturedStderr()) << c.name;
        // The exception carries the composed text: the report less its
        // final line end.
        EXPECT_EQ(c.expected.substr(0, c.expected.size() - 1), why) << c.name;
    }
}

TEST_F(Report, MessageStreamIsLeftWithANul) {
    std::ostringstream message;
    message << "text";
    testing::internal::CaptureStderr();
    Nuv_bomb(message, "f", 1, false);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string("text\0", 5), message.str());
}

TEST_F(Report, ProblemReturnsWhenNotAsked) { EXPECT_NO_FATAL_FAILURE(Nuv_problem()); }

// With NUV_PROBLEM_ABORTS set to anything, every report aborts after it is
// written, whatever throwIt says (a throw instead would exit with 3).
TEST(ReportDeathTest, AbortsWhenAsked) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases()) {
        for (bool throwIt : {false, true}) {
            EXPECT_EXIT(
                {
                    setenv("NUV_PROBLEM_ABORTS", "", 1);
                    try {
                        c.report(throwIt);
                    } catch (...) {
                        std::exit(3);
                    }
                    std::exit(4);
                },
                testing::KilledBySignal(SIGABRT), "(Internal error: |Assertion \").* line ")
                << c.name << " throwIt " << throwIt;
        }
    }
    EXPECT_EXIT(
        {
            setenv("NUV_PROBLEM_ABORTS", "1", 1);
            Nuv_problem();
            std::exit(4);
        },
        testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
