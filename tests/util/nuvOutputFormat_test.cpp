/*
 * Checks that the four major output formats are numbered 0 to 3 with the names formatName gives.
 * Values outside that range have no name and are not known. The constructor's three flags set
 * resolveArgdefs, quoteTclStrings and justValues, in that order.
 */
#include <gtest/gtest.h>

#include "nuvOutputFormat.h"

namespace {

TEST(NuvOutputFormat, ValuesNamesAndFlags) {
    struct Case {
        int value;
        const char* name;
    };
    const Case cases[] = {{0, "TclListFormat"},
                          {1, "ResolvedTextFormat"},
                          {2, "ReferenceTextFormat"},
                          {3, "DebugTextFormat"}};
    for (const Case& c : cases) {
        auto f = static_cast<Nuv_OutputFormat::MajorOutputFormat>(c.value);
        EXPECT_STREQ(c.name, Nuv_OutputFormat::formatName(f));
        EXPECT_TRUE(Nuv_OutputFormat(f).isKnown());
    }
    EXPECT_EQ(0, Nuv_OutputFormat::TclListFormat);
    EXPECT_EQ(3, Nuv_OutputFormat::DebugTextFormat);
    // The enumeration is stored in four bytes.
    EXPECT_EQ(4u, sizeof(Nuv_OutputFormat::MajorOutputFormat));

    // One value just below the range and one just above it.
    for (int bad : {-1, 4}) {
        auto f = static_cast<Nuv_OutputFormat::MajorOutputFormat>(bad);
        EXPECT_EQ(nullptr, Nuv_OutputFormat::formatName(f));
        EXPECT_FALSE(Nuv_OutputFormat(f).isKnown());
    }

    // Flags alternate here and are reversed in g, so each accessor is seen both true and false.
    Nuv_OutputFormat f(Nuv_OutputFormat::ReferenceTextFormat, true, false, true);
    EXPECT_EQ(Nuv_OutputFormat::ReferenceTextFormat, f.format());
    EXPECT_TRUE(f.resolveArgdefs());
    EXPECT_FALSE(f.quoteTclStrings());
    EXPECT_TRUE(f.justValues());
    Nuv_OutputFormat g(Nuv_OutputFormat::TclListFormat, false, true, false);
    EXPECT_FALSE(g.resolveArgdefs());
    EXPECT_TRUE(g.quoteTclStrings());
    EXPECT_FALSE(g.justValues());
}

}  // namespace
