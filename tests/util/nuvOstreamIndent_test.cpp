/*
 * Checks Nuv_OstreamIndent. Writing one puts out level times step copies of its character, capped
 * at 255. setLevel and the increment and decrement operators move that length, while level()
 * reports the level as it was set.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "nuvOstreamIndent.h"

namespace {

// The trailing '|' marks where the indent ends, so an empty indent still shows.
std::string written(const Nuv_OstreamIndent& indent) {
    std::ostringstream os;
    os << indent << "|";
    return os.str();
}

TEST(NuvOstreamIndent, LevelsAndCap) {
    struct Case {
        int level;
        int step;
        char c;
        size_t length;
    };
    // Worked lengths: 3 x 4 is 12 and 63 x 4 is 252, while 64 x 4 = 256 is cut to 255. A negative
    // level or a zero step gives none, and the largest int times 2 still yields 255.
    const Case cases[] = {
        {0, 4, ' ', 0},    {1, 4, ' ', 4},    {3, 4, ' ', 12},           {63, 4, ' ', 252},
        {64, 4, ' ', 255}, {70, 4, ' ', 255}, {1000000, 4, ' ', 255},    {3, 1, '\t', 3},
        {5, 0, '.', 0},    {-2, 4, ' ', 0},   {2147483647, 2, '-', 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " x " << c.step);
        Nuv_OstreamIndent indent(c.c, c.step);
        indent.setLevel(c.level);
        EXPECT_EQ(c.level, indent.level());
        EXPECT_EQ(std::string(c.length, c.c) + "|", written(indent));
        EXPECT_EQ(c.length, std::char_traits<char>::length(indent.text()));
    }
}

TEST(NuvOstreamIndent, DefaultsAndSteppingBackToZero) {
    Nuv_OstreamIndent indent;
    EXPECT_EQ("|", written(indent));
    EXPECT_EQ(4, indent.step());
    EXPECT_EQ(' ', indent.indentChar());
    EXPECT_EQ(&indent, &++indent);
    // Postfix increment returns a copy at the old level; prefix increment returns the object
    // itself.
    Nuv_OstreamIndent before = indent++;
    EXPECT_EQ(1, before.level());
    EXPECT_EQ(2, indent.level());
    EXPECT_EQ("        |", written(indent));
    indent.setLevel(70);
    EXPECT_EQ(std::string(255, ' ') + "|", written(indent));
    indent.setLevel(2);
    EXPECT_EQ("        |", written(indent));  // the old terminator was refilled
    --indent;
    indent--;
    EXPECT_EQ(0, indent.level());
    EXPECT_EQ("|", written(indent));
    indent.setLevel(70);  // the whole buffer still holds the character
    EXPECT_EQ(std::string(255, ' ') + "|", written(indent));
}

}  // namespace
