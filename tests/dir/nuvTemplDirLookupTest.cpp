// Lookups by name across the template directory: every lookup policy, a
// named library, source files, the wrong argument combinations, the
// default-database search, the templates of one source file and its root
// template, loadInfo and the HARL header.
#include <gtest/gtest.h>

#include <string>

#include "nuvTemplDirLookupTestSupport.h"

namespace {

using lookuptest::LookupTest;

const char kNotLoaded[] = "Database for library WORK is not loaded.";

class TemplDirLookupTest : public LookupTest {
  protected:
    // The origin of "shared" (or the name of another template found) for
    // one lookup.
    std::string lookup(const char* name, const char* library, const char* sources,
                       Nuv::LookupPolicy policy) {
        const Nuv_TemplInfo* templ = dir().findTempl(name, false, library, sources, policy);
        if (templ == nullptr) return "";
        if (std::string(templ->getName()) == "shared") return origin(templ);
        return templ->getName();
    }
};

TEST_F(TemplDirLookupTest, EveryPolicyWithoutLibraryOrSources) {
    connectInstalled();
    loadWork();
    struct Case {
        const char* name;
        int policy;
        const char* expected;
    };
    const Case cases[] = {
        {"shared", 0, "main"},  // the main library alone, never the work database
        {"shared", 1, "work"},
        {"shared", 2, "work"},
        {"shared", 3, ""},  // any other policy searches nothing
        {"amp", 0, ""},
        {"amp", 1, "amp"},
        {"res", 1, ""},     // the work database only
        {"res", 2, "res"},  // then the installed libraries
        {"RES", 0, "res"},  // the database folds the name
        {"vres", 0, ""},    // a VHDL library is not the main library
        {"Mixed", 0, ""},   // stored with a capital: found by no spelling
        {"<header.qsr>", 0, "<header.qsr>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " policy " + std::to_string(c.policy));
        EXPECT_EQ(lookup(c.name, nullptr, nullptr, static_cast<Nuv::LookupPolicy>(c.policy)),
                  c.expected);
    }
}

TEST_F(TemplDirLookupTest, NamedLibraryIsLoadedAndSearchedAlone) {
    connectInstalled();
    EXPECT_EQ(Access::libraryMap().count("mylib"), 0u);
    EXPECT_EQ(lookup("lamp", "mylib", nullptr, Nuv::LOOKUP_WORK_LIBRARIES), "lamp");

    // Loaded into a new database named after its located file.
    const auto map = Access::libraryMap();
    ASSERT_EQ(map.count("mylib"), 1u);
    const Nuv_TemplDb* mylib = map.at("mylib");
    EXPECT_TRUE(Access::containsDb(dir(), mylib));
    EXPECT_EQ(std::string(Access::sourceFileName(*mylib)), at("data") + "/mylib.3.qo_nuv");

    EXPECT_EQ(lookup("shared", "mylib", nullptr, Nuv::LOOKUP_WORK_LIBRARIES), "mylib");
    // Not in the library: the installed libraries are not asked.
    EXPECT_EQ(lookup("res", "mylib", nullptr, Nuv::LOOKUP_WORK_LIBRARIES), "");
    // A library already loaded is not loaded again.
    const size_t databases = Access::numDbs(dir());
    EXPECT_EQ(lookup("LAMP", "mylib", nullptr, Nuv::LOOKUP_WORK_LIBRARIES), "lamp");
    EXPECT_EQ(Access::numDbs(dir()), databases);
}

TEST_F(TemplDirLookupTest, WorkLibraryGoesOnToTheInstalledLibraries) {
    connectInstalled();
    // No work database yet: not an error, and the libraries answer.
    EXPECT_EQ(lookup("res", "work", nullptr, Nuv::LOOKUP_WORK_LIBRARIES), "res");
    loadWork();
    EXPECT_EQ(lookup("shared", "work", nullptr, Nuv::LOOKUP_WORK_LIBRARIES), "work");
    EXPECT_EQ(lookup("res", "work", nullptr, Nuv::LOOKUP_WORK_LIBRARIES), "res");

    // Another spelling skips loading but names no database.
    EXPECT_EQ(thrownMessage([&] {
                  dir().findTempl("amp", false, "WORK", nullptr, Nuv::LOOKUP_WORK_LIBRARIES);
              }),
              kNotLoaded);
    // ... unless a library of that name is registered.
    Access::setLibrary("WORK", const_cast<Nuv_TemplDb*>(Access::libraryMap().at("work")));
    EXPECT_EQ(lookup("amp", "WORK", nullptr, Nuv::LOOKUP_WORK_LIBRARIES), "amp");
}

TEST_F(TemplDirLookupTest, SourceFilesAreLoadedIntoTheWorkDatabase) {
    connectInstalled();
    EXPECT_EQ(lookup("amp", nullptr, "amp.qsr", Nuv::LOOKUP_WORK_LIBRARIES), "amp");
    EXPECT_EQ(lookup("<amp.qsr>", nullptr, "amp.qsr", Nuv::LOOKUP_WORK_LIBRARIES), "<amp.qsr>");
    EXPECT_EQ(lookup("shared", nullptr, "amp.qsr", Nuv::LOOKUP_WORK_LIBRARIES), "work");
    // Not among the sources' templates: the installed libraries answer.
    EXPECT_EQ(lookup("res", nullptr, "amp.qsr", Nuv::LOOKUP_WORK_LIBRARIES), "res");
    ASSERT_EQ(Access::libraryMap().count("work"), 1u);
    EXPECT_STREQ(Access::sourceFileName(*Access::libraryMap().at("work")), "");
}

TEST_F(TemplDirLookupTest, WrongArgumentsAreRefused) {
    struct Case {
        const char* library;
        const char* sources;
        int policy;
        std::string message;
    };
    const std::string both = "More than one lookup argument specified ...";
    const std::string policy =
        "Lookup policy can only be specified if libraryName and sourceFileNames are NULL";
    const Case cases[] = {
        {"mylib", "amp.qsr", 2, both},
        {"mylib", "amp.qsr", 0, both},
        {"mylib", nullptr, 1, policy},
        {"mylib", nullptr, 0, policy},
        {nullptr, "amp.qsr", 1, policy},
        {"work", nullptr, 3, policy},
        {"nolib", nullptr, 2,
         "Cannot find file \"nolib.3.qo_nuv\" using path defined in environment variable "
         "\"ZARN_DATA_PATH\"."},
        {"{mylib", nullptr, 2, "Cannot split list elements, Tcl_SplitList failed..."},
        {nullptr, "nosuch.qsr", 2,
         "Cannot find file \"nosuch.qsr\" using path defined in environment variable "
         "\"ZARN_DATA_PATH\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(thrownMessage([&] {
                      dir().findTempl("lamp", false, c.library, c.sources,
                                      static_cast<Nuv::LookupPolicy>(c.policy));
                  }),
                  c.message);
    }
    // Nothing was loaded by the refused lookups.
    EXPECT_EQ(Access::numDbs(dir()), 0u);
}

// Without installed libraries every database is searched, in order.
TEST_F(TemplDirLookupTest, DefaultSearchWithoutInstalledLibrariesAsksEveryDatabase) {
    EXPECT_EQ(lookup("lamp", "mylib", nullptr, Nuv::LOOKUP_WORK_LIBRARIES), "lamp");
    loadWork();
    EXPECT_EQ(lookup("lamp", nullptr, nullptr, Nuv::LOOKUP_LIBRARIES), "lamp");
    EXPECT_EQ(lookup("amp", nullptr, nullptr, Nuv::LOOKUP_LIBRARIES), "amp");
    // mylib was added first.
    EXPECT_EQ(lookup("shared", nullptr, nullptr, Nuv::LOOKUP_LIBRARIES), "mylib");
    EXPECT_EQ(dir().getHarlHeaderInfo(), nullptr);

    connectInstalled();
    EXPECT_EQ(lookup("lamp", nullptr, nullptr, Nuv::LOOKUP_LIBRARIES), "");
    EXPECT_EQ(lookup("shared", nullptr, nullptr, Nuv::LOOKUP_LIBRARIES), "main");
}

TEST_F(TemplDirLookupTest, TemplatesAndRootTemplateOfOneSourceFile) {
    const Nuv_TemplDb* db = dir().getTemplsInFile("amp.qsr");
    ASSERT_NE(db, nullptr);
    const std::string located = at("data") + "/amp.qsr";
    EXPECT_EQ(std::string(Access::sourceFileName(*db)), located);
    ASSERT_EQ(Access::libraryMap().count(located), 1u);
    EXPECT_EQ(Access::libraryMap().at(located), db);
    EXPECT_TRUE(Access::containsDb(dir(), db));
    EXPECT_NE(db->findTempl("amp"), nullptr);
    // Not the work database.
    EXPECT_EQ(Access::libraryMap().count("work"), 0u);

    const Nuv_TemplInfo* root = dir().getRootTemplInFile("amp.qsr");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->getName(), "<amp.qsr>");
    EXPECT_EQ(root->getDb(), db);
    // The same database serves again; the root lookup is not cached.
    EXPECT_EQ(dir().getTemplsInFile("amp.qsr"), db);
    EXPECT_EQ(Access::numDbs(dir()), 1u);
    EXPECT_EQ(Access::cache(dir())->entries(), 0u);

    EXPECT_EQ(thrownMessage([&] { dir().getRootTemplInFile("nosuch.qsr"); }),
              "Cannot find file \"nosuch.qsr\" using path defined in environment variable "
              "\"ZARN_DATA_PATH\".");
}

TEST_F(TemplDirLookupTest, LoadInfoLoadsSourcesThenLibraries) {
    dir().loadInfo("amp.qsr", "{mylib}", false);
    const auto map = Access::libraryMap();
    ASSERT_EQ(map.count("work"), 1u);
    ASSERT_EQ(map.count("mylib"), 1u);
    EXPECT_NE(map.at("work")->findTempl("amp"), nullptr);
    EXPECT_NE(map.at("mylib")->findTempl("lamp"), nullptr);
    EXPECT_EQ(Access::numDbs(dir()), 2u);
    // Nothing to load: nothing happens.
    dir().loadInfo(nullptr, nullptr, false);
    EXPECT_EQ(Access::numDbs(dir()), 2u);
}

TEST_F(TemplDirLookupTest, HarlHeaderComesFromTheInstalledLibraries) {
    loadWork();
    connectInstalled();
    const Nuv_TemplInfo* header = dir().getHarlHeaderInfo();
    ASSERT_NE(header, nullptr);
    EXPECT_STREQ(header->getName(), "<header.qsr>");
    EXPECT_EQ(header->getDb(), Access::libraryMap().at("basic"));
}

// The const lookup behaves as the other and may load.
TEST_F(TemplDirLookupTest, ConstLookupLoads) {
    const Nuv_TemplDir& constDir = dir();
    const Nuv_TemplInfo* lamp =
        constDir.findTempl("lamp", false, "mylib", nullptr, Nuv::LOOKUP_WORK_LIBRARIES);
    ASSERT_NE(lamp, nullptr);
    EXPECT_STREQ(lamp->getName(), "lamp");
}

}  // namespace
