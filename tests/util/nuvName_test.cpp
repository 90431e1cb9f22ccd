// Template names, identifiers and string copies.
#include <gtest/gtest.h>

#include <memory>

#include "nuvDString.h"
#include "nuvUtil.h"

namespace {

// True only for text that starts with '<', ends with '>' and has at least two characters; nothing
// may stand before the '<'.
TEST(NuvName, IsRootTemplName) {
    EXPECT_TRUE(Nuv::isRootTemplName("<amp.qsr>"));
    EXPECT_TRUE(Nuv::isRootTemplName("<>"));
    EXPECT_FALSE(Nuv::isRootTemplName("<"));
    EXPECT_FALSE(Nuv::isRootTemplName(">"));
    EXPECT_FALSE(Nuv::isRootTemplName(""));
    EXPECT_FALSE(Nuv::isRootTemplName("<amp"));
    EXPECT_FALSE(Nuv::isRootTemplName("amp>"));
    EXPECT_FALSE(Nuv::isRootTemplName(" <a>"));
}

TEST(NuvName, CaseFolding) {
    struct Case {
        const char* name;
        const char* harlId;
        const char* templName;
    };
    // toLowerHarlId lowers every name except one starting with '@'; toLowerTemplName also leaves a
    // '<...>' root name as it is. Both work in place and return their argument.
    const Case cases[] = {
        {"Amp", "amp", "amp"},
        {"<Top.qsr>", "<top.qsr>", "<Top.qsr>"},
        {"@Keep", "@Keep", "@Keep"},
        {"MiXeD_9", "mixed_9", "mixed_9"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Nuv_DString id(c.name), templ(c.name);
        EXPECT_EQ(&id, Nuv::toLowerHarlId(&id));
        EXPECT_EQ(&templ, Nuv::toLowerTemplName(&templ));
        EXPECT_STREQ(c.harlId, id.value());
        EXPECT_STREQ(c.templName, templ.value());
    }
}

TEST(NuvName, RootTemplNameAppendsTheLeaf) {
    Nuv_DString out;
    // Only the leaf after the last '\' or '/' is kept; it is wrapped in angle brackets and
    // appended to what the string already holds, as the "x" prefix below shows.
    EXPECT_STREQ("<amp.qsr>", Nuv::getRootTemplName("models\\sub/amp.qsr", &out));
    Nuv_DString more("x");
    EXPECT_STREQ("x<amp.3.qo_nuv>", Nuv::getRootTemplName("models/amp.3.qo_nuv", &more));
    Nuv_DString bare;
    EXPECT_STREQ("<top>", Nuv::getRootTemplName("top", &bare));
}

// A root name loses its brackets and a plain name is taken whole; either gets ".qsr" appended
// after the string's present contents, so reusing `existing` appends a second name.
TEST(NuvName, TemplFileName) {
    Nuv_DString root;
    EXPECT_STREQ("top.qsr", Nuv::getTemplFileName("<top>", &root));
    Nuv_DString plain;
    EXPECT_STREQ("amp.qsr", Nuv::getTemplFileName("amp", &plain));
    Nuv_DString existing("dir\\");
    EXPECT_STREQ("dir\\amp.qsr", Nuv::getTemplFileName("amp", &existing));
    EXPECT_STREQ("dir\\amp.qsrtop.qsr", Nuv::getTemplFileName("<top>", &existing));
    Nuv_DString empty;
    EXPECT_STREQ(".qsr", Nuv::getTemplFileName("<>", &empty));
}

TEST(NuvName, CopyString) {
    struct Case {
        const char* text;
        bool emptyToNull;
        bool nullToEmpty;
        const char* expected;  // null: a null result
    };
    // emptyToNull wins over nullToEmpty: whenever it is set, a null or empty text gives null.
    // Otherwise a null text gives an empty copy only with nullToEmpty.
    const Case cases[] = {
        {nullptr, false, true, ""},     {nullptr, false, false, nullptr},
        {nullptr, true, true, nullptr}, {nullptr, true, false, nullptr},
        {"", true, false, nullptr},     {"", true, true, nullptr},
        {"", false, true, ""},          {"", false, false, ""},
        {"abc", true, true, "abc"},     {"abc", false, false, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.text ? c.text : "(null)") << " " << c.emptyToNull << c.nullToEmpty);
        // Results are held in unique_ptr<char[]>, so they are released with delete[].
        std::unique_ptr<char[]> copy(Nuv::copyString(c.text, c.emptyToNull, c.nullToEmpty));
        if (!c.expected) {
            EXPECT_EQ(nullptr, copy.get());
        } else {
            ASSERT_NE(nullptr, copy.get());
            EXPECT_STREQ(c.expected, copy.get());
            EXPECT_NE(c.text, copy.get());  // always a new array
        }
    }
}

}  // namespace
