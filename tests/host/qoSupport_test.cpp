// Host support: case-insensitive comparison, the string hash, string
// copies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "qoSupport.h"

namespace {

// Only the sign of a comparison result is checked, so it is reduced to -1, 0 or 1; for example
// sign(-7) is 0 - 1 = -1 and sign(12) is 1 - 0 = 1.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(QoStricmp, ComparesIgnoringAsciiCase) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Each row checks one rule: ASCII letters fold to one case, a shorter prefix sorts first,
    // other bytes compare unchanged, and a null pointer sorts below any string while two nulls are
    // equal.
    const Case cases[] = {
        {"Corvane", "cORVANE", 0}, {"", "", 0},       {"abc", "abd", -1},
        {"ABD", "abc", 1},         {"ab", "abc", -1}, {"abc", "AB", 1},
        {"a_b", "A_B", 0},         {"[", "a", -1},  // '[' sorts below 'a' once folded
        {"\xe4", "\xc4", 1},                        // beyond ASCII bytes are compared as they are
        {nullptr, "a", -1},        {"a", nullptr, 1}, {nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, sign(qo_stricmp(c.a, c.b)))
            << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
    }
}

TEST(StStrhash, BelowTheModulusAndDeterministic) {
    const unsigned kMod = 0x7fffffff;
    std::set<unsigned> seen;
    // Five thousand distinct names must each hash below the modulus, give the same value for a
    // separate copy of the text, and produce at most nine collisions among them.
    for (int i = 0; i < 5000; ++i) {
        std::string s = "template_" + std::to_string(i);
        unsigned h = st_strhash(s.c_str(), kMod);
        EXPECT_LT(h, kMod);
        // Hashing a fresh temporary copy shows that the value depends on the characters, not on
        // where they are stored.
        EXPECT_EQ(h, st_strhash(std::string(s).c_str(), kMod));
        seen.insert(h);
    }
    EXPECT_GT(seen.size(), 4990u);  // spreads the names
    EXPECT_LT(st_strhash("\xff\xfe\xfd", kMod), kMod);
    EXPECT_LT(st_strhash("anything", 10), 10u);
    // A null string and a zero modulus both give 0 instead of failing.
    EXPECT_EQ(0u, st_strhash(nullptr, kMod));
    EXPECT_EQ(0u, st_strhash("x", 0));
    EXPECT_NE(st_strhash("Abc", kMod), st_strhash("abc", kMod));  // case counts
}

TEST(QoStrdup, CopiesIntoFreeableMemory) {
    const char* text = "lib/corvane.qo_nuv_bi";
    // The copy is later released with std::free, so qo_strdup must allocate memory that free
    // accepts.
    char* copy = qo_strdup(text);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(text, copy);
    EXPECT_STREQ(text, copy);
    copy[0] = 'L';  // writable, and independent of the original
    EXPECT_EQ('l', text[0]);
    std::free(copy);
    char* empty = qo_strdup("");
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ("", empty);
    std::free(empty);
    // A null source gives a null copy, unlike the empty string just above.
    EXPECT_EQ(nullptr, qo_strdup(nullptr));
}

}  // namespace
