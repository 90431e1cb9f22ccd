// Natural-order comparison.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "nuvStrcmpNumeric.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(NuvStrcmpNumeric, Orderings) {
    struct Case {
        const char* a;
        const char* b;
        int expected;  // sign of the result
    };
    const Case cases[] = {
        {"file2", "file10", -1},
        {"7", "007", -1},             // more leading zeros and longer: after
        {"x1.10", "x1.9", -1},        // decimal fractions
        {"1", "1.0", -1},             // equal values, longer text after
        {"v-1", "v-2", 1},            // the sign belongs to the number
        {"a1e2", "a100", 1},          // tie, then bytes: 'e' > '0'
        {"16777217", "16777216", 1},  // equal as floats: bytes decide
        {"abc", "abd", -1},
        {"ab", "abc", -1},  // a shorter text first
        {"", "a", -1},
        {"a", "", 1},
        {"a.5", "a0.4", 1},  // ".5" is a number: 0.5 > 0.4
        {"+.5x", ".5x", 1},  // equal values, the longer text after
        {"x-", "x-1", -1},   // "-" alone is not a number
        {"0", "00", -1},
        {"a0", "a00b", -1},
        {"r10k", "r9k", 1},
        {"n\xC3", "nA", -1},  // characters compare as signed bytes
        {"0x10", "0x9", 1},   // decimal only: "0", then x, then 10 > 9
        {"1e999", "2", 1},    // beyond range: infinite
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(c.expected, sign(Nuv_StrcmpNumeric(c.a, c.b)));
        EXPECT_EQ(-c.expected, sign(Nuv_StrcmpNumeric(c.b, c.a)));
    }
}

TEST(NuvStrcmpNumeric, OnlyIdenticalTextsAreEqual) {
    const char* texts[] = {"", "a", "file10", "007", "1.0", "-5", "x1.10"};
    for (const char* t : texts) {
        std::string copy(t);
        EXPECT_EQ(0, Nuv_StrcmpNumeric(t, copy.c_str())) << t;
    }
    EXPECT_NE(0, Nuv_StrcmpNumeric("1.0", "1.00"));
    EXPECT_NE(0, Nuv_StrcmpNumeric("1", "+1"));
}

TEST(NuvStrcmpNumeric, LeadingZerosFollowTheNumberStep) {
    // "0.5" counts no leading zero, "00.5" one: the second is longer and
    // has more, so it sorts after although the values are equal.
    EXPECT_LT(Nuv_StrcmpNumeric("0.5", "00.5"), 0);
    // More zeros but not longer: the values decide.
    EXPECT_LT(Nuv_StrcmpNumeric("007", "0100"), 0);
}

// "r007" sorts last: against any shorter number with fewer leading zeros
// it is the greater.
TEST(NuvStrcmpNumeric, QsortComparators) {
    std::vector<const char*> names = {"r10", "r2", "R1", "r1", "r007", "r7", "r1.5"};
    std::qsort(names.data(), names.size(), sizeof(const char*), Nuv_StrcmpNumericIncreasing);
    const std::vector<std::string> increasing = {"R1", "r1", "r1.5", "r2", "r7", "r10", "r007"};
    EXPECT_EQ(increasing, std::vector<std::string>(names.begin(), names.end()));
    std::qsort(names.data(), names.size(), sizeof(const char*), Nuv_StrcmpNumericDecreasing);
    EXPECT_EQ(std::vector<std::string>(increasing.rbegin(), increasing.rend()),
              std::vector<std::string>(names.begin(), names.end()));
}

// The plain mode lasts for the rest of the process, so it runs in a child.
TEST(NuvStrcmpNumericDeathTest, PlainModeOnceTheVariableIsSet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = Nuv_StrcmpNumeric("file2", "file10") < 0;
            setenv("NUV_USE_STRCMP", "", 1);
            ok = ok && Nuv_StrcmpNumeric("file2", "file10") == 1;
            ok = ok && Nuv_StrcmpNumeric("a", "b") == -1;
            ok = ok && Nuv_StrcmpNumeric("\xC3", "a") == 1;  // bytes unsigned
            ok = ok && Nuv_StrcmpNumeric("same", "same") == 0;
            unsetenv("NUV_USE_STRCMP");
            ok = ok && Nuv_StrcmpNumeric("file2", "file10") == 1;  // stays plain
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^WARNING! Using strcmp\\(\\) in Nuv_StrmpNumeric\\(\\)\n$");
}

}  // namespace
