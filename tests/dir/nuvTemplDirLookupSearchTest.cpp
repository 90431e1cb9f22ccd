// Pattern and criteria searches over a group of the directory's databases:
// the names of all databases merged once each in ascending order, the
// installed-library group, and what no match gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nuvTemplDirLookupTestSupport.h"

namespace {

using lookuptest::LookupTest;
using lookuptest::takeNames;
using Names = std::vector<std::string>;

class TemplDirLookupSearchTest : public LookupTest {
  protected:
    void SetUp() override {
        LookupTest::SetUp();
        // Databases in order: main, vlib, work, mylib.
        connectInstalled();
        loadWork();
        dir().loadInfo(nullptr, "mylib", false);
    }
};

TEST_F(TemplDirLookupSearchTest, PatternsMergeEveryDatabaseInAscendingOrder) {
    struct Case {
        const char* pattern;
        Nuv::PatternType type;
        Nuv::DbGroup group;
        Names expected;
    };
    const Case cases[] = {
        {"*",
         Nuv::PATTERN_GLOB,
         Nuv::DBGROUP_ALL,
         {"<Lamp.qsr>", "<amp.qsr>", "<header.qsr>", "Mixed", "amp", "lamp", "refd", "res",
          "shared", "user", "vres"}},
        {"*",
         Nuv::PATTERN_GLOB,
         Nuv::DBGROUP_HARL,
         {"<header.qsr>", "Mixed", "refd", "res", "shared", "vres"}},
        {".*amp", Nuv::PATTERN_REGEXP, Nuv::DBGROUP_ALL, {"amp", "lamp"}},
        // A plain name is looked up in each database and given once.
        {"shared", Nuv::PATTERN_GLOB, Nuv::DBGROUP_ALL, {"shared"}},
        {"amp", Nuv::PATTERN_GLOB, Nuv::DBGROUP_HARL, {}},
        {"z*", Nuv::PATTERN_GLOB, Nuv::DBGROUP_ALL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " group " + std::to_string(c.group));
        EXPECT_EQ(takeNames(dir().findTempls(c.pattern, c.type, c.group)), c.expected);
    }
    // No match is null, not an empty list.
    EXPECT_EQ(dir().findTempls("z*", Nuv::PATTERN_GLOB, Nuv::DBGROUP_ALL), nullptr);
}

TEST_F(TemplDirLookupSearchTest, CriteriaMergeTheSameWay) {
    Nuv_TemplSearchMatchTemplName withA("*a*");
    EXPECT_EQ(takeNames(dir().findTempls(withA, Nuv::DBGROUP_ALL)),
              (Names{"<Lamp.qsr>", "<amp.qsr>", "<header.qsr>", "amp", "lamp", "shared"}));
    EXPECT_EQ(takeNames(dir().findTempls(withA, Nuv::DBGROUP_HARL)),
              (Names{"<header.qsr>", "shared"}));

    // A template criterion reads the records: only "shared" has src.
    Nuv_TemplSearchMatchParamValue fromMain(Nuv::PARAM_ARGS, "src", "m*", false, false);
    EXPECT_EQ(takeNames(dir().findTempls(fromMain, Nuv::DBGROUP_ALL)), (Names{"shared"}));
    Nuv_TemplSearchMatchParamValue nowhere(Nuv::PARAM_ARGS, "src", "nowhere", false, false);
    EXPECT_EQ(dir().findTempls(nowhere, Nuv::DBGROUP_ALL), nullptr);
}

TEST_F(TemplDirLookupSearchTest, FailingDatabaseSearchPassesOn) {
    // A pattern type outside 0 and 1 is an internal error of the database,
    // thrown; the names gathered so far are not leaked.
    testing::internal::CaptureStderr();
    EXPECT_THROW(dir().findTempls("*", static_cast<Nuv::PatternType>(7), Nuv::DBGROUP_ALL), RWxmsg);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Internal error"), std::string::npos);
}

TEST_F(LookupTest, SearchOfAnEmptyDirectoryFindsNothing) {
    EXPECT_EQ(dir().findTempls("*", Nuv::PATTERN_GLOB, Nuv::DBGROUP_ALL), nullptr);
    Nuv_TemplSearchMatchTemplName all("*");
    EXPECT_EQ(dir().findTempls(all, Nuv::DBGROUP_HARL), nullptr);
}

}  // namespace
