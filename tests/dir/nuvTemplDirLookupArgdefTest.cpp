// Argdef resolution through the directory: references found in the work
// database and the installed libraries, one step or all, chains, cycles,
// references nobody answers, and the argdef declarations of the data model
// answering as the argument they stand for.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "nuvTemplDirLookupTestSupport.h"

namespace {

using lookuptest::LookupTest;

class TemplDirLookupArgdefTest : public LookupTest {
  protected:
    // The argument `arg` of the template `templ` found under `policy`.
    const Nuv_ParamDecl* arg(const char* templ, const char* name,
                             Nuv::LookupPolicy policy = Nuv::LOOKUP_WORK_LIBRARIES) {
        const Nuv_TemplInfo* info = dir().findTempl(templ, false, nullptr, nullptr, policy);
        EXPECT_NE(info, nullptr) << templ;
        return info ? info->findSimpleArg(name, nullptr) : nullptr;
    }
};

TEST_F(TemplDirLookupArgdefTest, ReferencesNameATemplateAndItsArgument) {
    connectInstalled();
    loadWork();
    const Nuv_ParamDecl* base = arg("refd", "base");
    const Nuv_ParamDecl* workSrc = arg("shared", "src", Nuv::LOOKUP_WORK);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(workSrc, nullptr);
    struct Case {
        const char* reference;
        const Nuv_ParamDecl* expected;
    };
    const Case cases[] = {
        {"refd:.base", base},
        {"refd'.BASE", base},         // any one character before the dot; names fold
        {"a.b.refd:.base", nullptr},  // the template name runs to the last dot
        {"refd:.nope", nullptr},
        {"refd.base", nullptr},    // the template would be "ref"
        {"shared:.src", workSrc},  // the work database comes first
        {"nodot", nullptr},
        {".x", nullptr},
        {"x.y", nullptr},  // no template name is left
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(dir().findArgdefArg(c.reference), c.expected);
    }
    EXPECT_EQ(dir().findArgdefArg(nullptr), nullptr);
}

TEST_F(TemplDirLookupArgdefTest, InstalledLibrariesAnswerWhenTheWorkDatabaseDoesNot) {
    connectInstalled();
    const Nuv_ParamDecl* mainSrc = dir().findArgdefArg("shared:.src");
    ASSERT_NE(mainSrc, nullptr);
    EXPECT_EQ(mainSrc, arg("shared", "src", Nuv::LOOKUP_LIBRARIES));
    loadWork();
    EXPECT_NE(dir().findArgdefArg("shared:.src"), mainSrc);
}

TEST_F(TemplDirLookupArgdefTest, ResolveFollowsOneOrAllReferences) {
    connectInstalled();
    loadWork();
    const Nuv_ParamDecl* base = arg("refd", "base");
    const Nuv_ParamDecl* b = arg("user", "b");
    const Nuv_ParamDecl* chain = arg("user", "chain");
    const Nuv_ParamDecl* plain = arg("user", "plain");
    ASSERT_TRUE(base && b && chain && plain);

    EXPECT_EQ(dir().resolveArgdef(*plain, true), plain);
    EXPECT_EQ(dir().resolveArgdef(*plain, false), plain);
    EXPECT_EQ(dir().resolveArgdef(*b, true), base);
    EXPECT_EQ(dir().resolveArgdef(*chain, false), b);
    EXPECT_EQ(dir().resolveArgdef(*chain, true), base);
    EXPECT_EQ(dir().resolveArgdef(*arg("user", "toplain"), true), plain);
    EXPECT_EQ(dir().resolveArgdef(*arg("user", "dangling"), true), nullptr);
    EXPECT_EQ(dir().resolveArgdef(*arg("user", "dangling"), false), nullptr);
    // A cycle does not resolve, and ends.
    EXPECT_EQ(dir().resolveArgdef(*arg("user", "loop1"), true), nullptr);
    EXPECT_EQ(dir().resolveArgdef(*arg("user", "loop1"), false), arg("user", "loop2"));
}

// The data model asks the directory of the argdef's database.
TEST_F(TemplDirLookupArgdefTest, ArgdefDeclarationsAnswerAsTheirArgument) {
    loadWork();
    const Nuv_ParamDecl* b = arg("user", "b", Nuv::LOOKUP_WORK);
    ASSERT_NE(b, nullptr);
    // refd is an installed template: not reachable yet.
    EXPECT_EQ(b->getType(true), NUV_PARAM_ARGDEF);
    EXPECT_EQ(b->asEnum(), nullptr);
    EXPECT_EQ(b->getDefaultValue(), nullptr);

    connectInstalled();
    const Nuv_ParamDecl* base = arg("refd", "base");
    ASSERT_NE(base, nullptr);
    struct Case {
        const char* name;
        Nuv_ParamType resolved;
    };
    const Case cases[] = {
        {"b", NUV_PARAM_ENUM},          {"chain", NUV_PARAM_ENUM},   {"toplain", NUV_PARAM_NUMBER},
        {"dangling", NUV_PARAM_ARGDEF}, {"loop1", NUV_PARAM_ARGDEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Nuv_ParamDecl* decl = arg("user", c.name);
        ASSERT_NE(decl, nullptr);
        EXPECT_EQ(decl->getType(false), NUV_PARAM_ARGDEF);
        EXPECT_EQ(decl->getType(true), c.resolved);
        EXPECT_TRUE(decl->isArgdef());
    }
    EXPECT_EQ(static_cast<const Nuv_ParamDecl*>(b->asEnum()), base);
    EXPECT_EQ(b->getDefaultValue(), base->getDefaultValue());
    EXPECT_EQ(arg("user", "dangling")->asEnum(), nullptr);

    // The resolved type text replaces the reference where asked for.
    Nuv_OstreamIndent indent;
    std::ostringstream resolved, unresolved, expected;
    b->writeType(resolved, indent, Nuv_OutputFormat(Nuv_OutputFormat::ResolvedTextFormat, true));
    b->writeType(unresolved, indent, Nuv_OutputFormat(Nuv_OutputFormat::ResolvedTextFormat));
    base->writeType(expected, indent, Nuv_OutputFormat(Nuv_OutputFormat::ResolvedTextFormat));
    EXPECT_EQ(resolved.str(), expected.str());
    EXPECT_EQ(unresolved.str(), "refd:.base");
}

}  // namespace
