// Path splitting: both '\' and '/' separate directories.
#include <gtest/gtest.h>

#include <string>

#include "nuvDString.h"
#include "nuvUtil.h"

namespace {

// Offset of a returned pointer in `text`, or -1 for null.
long at(const char* text, const char* p) { return p ? p - text : -1; }

// PATH_SEP_STR holds the backslash alone, although both separators are read.
TEST(NuvPath, SeparatorConstant) { EXPECT_STREQ("\\", Nuv::PATH_SEP_STR); }

TEST(NuvPath, LastSepLeafAndExt) {
    struct Case {
        const char* path;
        long lastSep;  // offset, -1 for none
        long leaf;
        long ext;
    };
    // getLastSep points at the last '\' or '/', getLeaf just after it or at the start, and getExt
    // at the last '.' of the leaf or null. A dot that begins the leaf, as in "/.hidden", still
    // counts.
    const Case cases[] = {
        {"file", -1, 0, -1},      {"file.qsr", -1, 0, 4},    {"a\\b/c.x", 3, 4, 5},
        {"a/b\\c.x", 3, 4, 5},    {"dir.d\\file", 5, 6, -1},  // the dot stands before the separator
        {"dir\\file.x", 3, 4, 8}, {"a.b.c", -1, 0, 3},        // the last dot
        {"dir\\", 3, 4, -1},                                  // empty leaf
        {"", -1, 0, -1},          {"/.hidden", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.lastSep, at(c.path, Nuv::getLastSep(c.path)));
        EXPECT_EQ(c.leaf, at(c.path, Nuv::getLeaf(c.path)));
        EXPECT_EQ(c.ext, at(c.path, Nuv::getExt(c.path)));
    }
}

// The non-const overloads return char pointers into the same array, so the text can be written
// through the result.
TEST(NuvPath, MutableTwinsPointIntoTheText) {
    char path[] = "a\\b.c";
    char* ext = Nuv::getExt(path);
    ASSERT_EQ(path + 3, ext);
    *ext = '\0';  // usable to cut the text
    EXPECT_STREQ("a\\b", path);
    EXPECT_EQ(path + 1, Nuv::getLastSep(path));
    EXPECT_EQ(path + 2, Nuv::getLeaf(path));
    EXPECT_EQ(path + 2, Nuv::findSuffix(path, "b"));
}

TEST(NuvPath, FindSuffix) {
    struct Case {
        const char* text;
        const char* suffix;
        long expected;
    };
    // findSuffix looks only at the last occurrence of the suffix's first character and succeeds
    // when the text from there to the end equals the suffix. For "xaxa" and "axa" the last 'a' is
    // at 3, and "a" is not "axa", so it fails although "axa" ends the text. An empty suffix finds
    // the terminating NUL.
    const Case cases[] = {
        {"amp.3.qo_nuv", ".qo_nuv", 5},
        {"amp.qsr", ".qsr", 3},
        {"amp.qsr", "qsr", 4},
        {"amp.qsrx", ".qsr", -1},
        {"amp", "", 3},       // the terminating NUL
        {"a.b.c", ".b", -1},  // only the last '.' is tried
        {"xaxa", "axa", -1},  // first character recurs in the suffix
        {"abc", "abcd", -1},
        {"", ".x", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.suffix);
        EXPECT_EQ(c.expected, at(c.text, Nuv::findSuffix(c.text, c.suffix)));
    }
}

TEST(NuvPath, RemoveLeafExtDir) {
    struct Case {
        const char* path;
        const char* noLeaf;
        const char* noExt;
        const char* noDir;
    };
    // removeLeaf cuts at the last separator and drops it; removeDir keeps the last separator and
    // what follows it; removeExt cuts at the leaf's last dot. Without a separator, removeLeaf and
    // removeDir change nothing; "\top" leaves an empty directory part.
    const Case cases[] = {
        {"a\\b\\c.qsr", "a\\b", "a\\b\\c", "\\c.qsr"},
        {"a/b\\c", "a/b", "a/b\\c", "\\c"},
        {"a.b\\c", "a.b", "a.b\\c", "\\c"},
        {"a\\b.c.d", "a", "a\\b.c", "\\b.c.d"},
        {"plain.qsr", "plain.qsr", "plain", "plain.qsr"},
        {"\\top", "", "\\top", "\\top"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Nuv_DString leaf(c.path), ext(c.path), dir(c.path);
        Nuv::removeLeaf(&leaf);
        Nuv::removeExt(&ext);
        Nuv::removeDir(&dir);
        EXPECT_STREQ(c.noLeaf, leaf.value());
        EXPECT_STREQ(c.noExt, ext.value());
        EXPECT_STREQ(c.noDir, dir.value());
        // removeDir must update the stored length as well as the text.
        EXPECT_EQ(static_cast<int>(std::string(c.noDir).size()), dir.length());
        // The two pieces join back into the path.
        if (Nuv::getLastSep(c.path)) {
            // Because removeLeaf drops the separator and removeDir keeps it, the two results
            // concatenate exactly to the path.
            EXPECT_EQ(std::string(c.path), std::string(leaf.value()) + dir.value());
        }
    }
}

}  // namespace
