// The installed libraries: connecting them along ZARN_HOME from the library
// index files, their order in the directory, the library map, the
// once-per-process connection and its retry, every failure, and the map
// after a directory is destroyed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nuvTemplDirTestSupport.h"

namespace {

using Access = Nuv_TemplDirTestAccess;
using dirtest::ScopedEnv;
using dirtest::TemplDirTest;

const char* const kInstalled = "CORVANE DB DIRECTORY";

// The names the library map gives `db`, in key order.
std::vector<std::string> namesOf(const Nuv_TemplDb* db) {
    std::vector<std::string> names;
    for (const auto& item : Access::libraryMap()) {
        if (item.second == db) names.push_back(item.first);
    }
    return names;
}

// The text Qel_Spath leaves when it cannot find `name` along ZARN_HOME.
std::string notFoundExplanation(const char* name) {
    Tcl_Interp* interp = Tcl_CreateInterp();
    EXPECT_EQ(Qel_Spath(interp, name, "ZARN_HOME", "r", 2), nullptr);
    std::string text = Tcl_GetStringResult(interp);
    Tcl_DeleteInterp(interp);
    return text;
}

std::string notFoundMessage(const std::string& name) {
    return "Cannot find file \"" + name +
           "\" using path defined in environment variable \"ZARN_HOME\".";
}

// The message of the RWxmsg that `fn` throws ("" when it throws none).
template <class Fn>
std::string thrownMessage(Fn fn) {
    try {
        fn();
    } catch (const RWxmsg& e) {
        return e.why();
    }
    return "";
}

class InstalledLibrariesTest : public TemplDirTest {
  protected:
    // home "a": main library database (templates amp, opamp) and the HARL
    // index; home "b": the VHDL index and its databases.
    void layOutTwoHomes() {
        writeMainDb("a", {"amp", "opamp"});
        writeHarlIndex("a", "basic  analog\ndigital\t");
        writeVhdlIndex("b", "ieee_lib\nmodels\n");
        writeVhdlDb("b", "ieee_lib", {"nand2"});
        writeVhdlDb("b", "models", {"res", "cap"});
    }
};

TEST_F(InstalledLibrariesTest, ConnectsMainDatabaseThenVhdlLibrariesInIndexOrder) {
    layOutTwoHomes();
    ScopedEnv home("ZARN_HOME", homes({"a", "b"}).c_str());
    Nuv_TemplDir dir;
    dir.initDefaultTemplDbs();

    ASSERT_EQ(Access::numDbs(dir), 3u);
    const Nuv_TemplDb* main = Access::templDbAt(dir, 0);
    const Nuv_TemplDb* ieee = Access::templDbAt(dir, 1);
    const Nuv_TemplDb* models = Access::templDbAt(dir, 2);
    for (const Nuv_TemplDb* db : {main, ieee, models}) {
        EXPECT_STREQ(Access::sourceFileName(*db), kInstalled);
        EXPECT_EQ(&db->getTemplDir(), &dir);
    }
    // Each database is its own file, connected lazily.
    EXPECT_TRUE(main->templExists("amp"));
    EXPECT_TRUE(main->templExists("OpAmp"));
    EXPECT_FALSE(main->templExists("res"));
    EXPECT_TRUE(ieee->templExists("nand2"));
    EXPECT_TRUE(models->templExists("res"));
    EXPECT_TRUE(models->templExists("cap"));
    EXPECT_FALSE(models->findTemplEntry("res")->isLoaded());
    ASSERT_NE(models->findTempl("res"), nullptr);

    // Every HARL library names the main database; each VHDL library its own.
    EXPECT_EQ(namesOf(main), (std::vector<std::string>{"analog", "basic", "digital"}));
    EXPECT_EQ(namesOf(ieee), std::vector<std::string>{"ieee_lib"});
    EXPECT_EQ(namesOf(models), std::vector<std::string>{"models"});
    EXPECT_EQ(Access::libraryMap().size(), 5u);
    EXPECT_TRUE(Access::defaultsConnected());
}

TEST_F(InstalledLibrariesTest, EarlierHomesShadowLaterOnes) {
    layOutTwoHomes();
    // Home "c" comes first and holds its own main database and HARL index;
    // the VHDL files are found in "b" only.
    writeMainDb("c", {"shadow"});
    writeHarlIndex("c", "mine");
    ScopedEnv home("ZARN_HOME", homes({"c", "a", "b"}).c_str());
    Nuv_TemplDir dir;
    dir.initDefaultTemplDbs();

    ASSERT_EQ(Access::numDbs(dir), 3u);
    const Nuv_TemplDb* main = Access::templDbAt(dir, 0);
    EXPECT_TRUE(main->templExists("shadow"));
    EXPECT_FALSE(main->templExists("amp"));
    EXPECT_EQ(namesOf(main), std::vector<std::string>{"mine"});
    EXPECT_EQ(Access::libraryMap().count("basic"), 0u);
}

TEST_F(InstalledLibrariesTest, EmptyIndexFilesRegisterNothing) {
    writeMainDb("a", {"amp"});
    writeHarlIndex("a", "");
    writeVhdlIndex("a", " \n\t\n");
    ScopedEnv home("ZARN_HOME", homes({"a"}).c_str());
    Nuv_TemplDir dir;
    dir.initDefaultTemplDbs();
    EXPECT_EQ(Access::numDbs(dir), 1u);
    EXPECT_TRUE(Access::libraryMap().empty());
    EXPECT_TRUE(Access::defaultsConnected());
}

TEST_F(InstalledLibrariesTest, GroupsConnectTheirOwnLibraries) {
    layOutTwoHomes();
    ScopedEnv home("ZARN_HOME", homes({"a", "b"}).c_str());
    {
        Nuv_TemplDir dir;
        Access::connectTemplDbs(dir, Nuv::DBGROUP_HARL);
        EXPECT_EQ(Access::numDbs(dir), 1u);
        EXPECT_EQ(namesOf(Access::templDbAt(dir, 0)).size(), 3u);
        EXPECT_EQ(Access::libraryMap().size(), 3u);
    }
    {
        Nuv_TemplDir dir;
        Access::connectTemplDbs(dir, Nuv::DBGROUP_ALL);
        EXPECT_EQ(Access::numDbs(dir), 3u);
        EXPECT_EQ(Access::libraryMap().size(), 5u);
        // The groups leave the once-only switch alone.
        EXPECT_FALSE(Access::defaultsConnected());
    }
}

TEST_F(InstalledLibrariesTest, ConnectsOnceThenRetriesAfterAFailure) {
    layOutTwoHomes();
    std::filesystem::remove(at("b", "lib/index.qo_vhdl_libraries"));
    ScopedEnv home("ZARN_HOME", homes({"a", "b"}).c_str());
    Nuv_TemplDir dir;

    EXPECT_EQ(thrownMessage([&] { dir.initDefaultTemplDbs(); }),
              notFoundMessage("lib/index.qo_vhdl_libraries"));
    EXPECT_FALSE(Access::defaultsConnected());
    // What was connected before the failure stays.
    ASSERT_EQ(Access::numDbs(dir), 1u);
    const Nuv_TemplDb* firstMain = Access::templDbAt(dir, 0);
    EXPECT_EQ(namesOf(firstMain).size(), 3u);

    // The retry starts again from the main library database.
    writeVhdlIndex("b", "models");
    dir.initDefaultTemplDbs();
    EXPECT_TRUE(Access::defaultsConnected());
    ASSERT_EQ(Access::numDbs(dir), 3u);
    const Nuv_TemplDb* secondMain = Access::templDbAt(dir, 1);
    EXPECT_NE(secondMain, firstMain);
    EXPECT_STREQ(Access::sourceFileName(*secondMain), kInstalled);
    EXPECT_EQ(namesOf(secondMain), (std::vector<std::string>{"analog", "basic", "digital"}));
    EXPECT_EQ(namesOf(Access::templDbAt(dir, 2)), std::vector<std::string>{"models"});

    // Once connected, later calls do nothing, even on changed files.
    writeVhdlIndex("b", "models ieee_lib");
    dir.initDefaultTemplDbs();
    EXPECT_EQ(Access::numDbs(dir), 3u);
}

TEST_F(InstalledLibrariesTest, IndexWordsAreRegisteredUntilAFailure) {
    writeMainDb("a", {"amp"});
    writeHarlIndex("a", "h1");
    writeVhdlIndex("a", "alpha missing gamma");
    writeVhdlDb("a", "alpha", {"x"});
    writeVhdlDb("a", "gamma", {"y"});
    ScopedEnv home("ZARN_HOME", homes({"a"}).c_str());
    Nuv_TemplDir dir;
    EXPECT_EQ(thrownMessage([&] { dir.initDefaultTemplDbs(); }),
              notFoundMessage("lib/missing.qo_nuv_bi"));
    EXPECT_EQ(Access::numDbs(dir), 2u);
    std::map<std::string, Nuv_TemplDb*> map = Access::libraryMap();
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.count("alpha"), 1u);
    EXPECT_EQ(map.count("gamma"), 0u);
}

// One case of the failure table: a tree that lacks or spoils one file, and
// the message expected (computed from the test's own paths).
struct FailureCase {
    const char* name;
    const char* removed;  // file of home "a" removed after the full layout
    const char* spoiled;  // file of home "a" replaced by a directory
    std::string (*expected)(const std::string& home);
    size_t dbsLeft;  // databases in the directory after the failure
};

const FailureCase kFailures[] = {
    {"MainDatabaseNotFound", "lib/corvane.qo_nuv_bi", nullptr,
     [](const std::string&) { return notFoundExplanation("lib/corvane.qo_nuv_bi"); }, 0},
    {"HarlIndexNotFound", "lib/index.qo_harl_libraries", nullptr,
     [](const std::string&) { return notFoundMessage("lib/index.qo_harl_libraries"); }, 1},
    {"VhdlIndexNotFound", "lib/index.qo_vhdl_libraries", nullptr,
     [](const std::string&) { return notFoundMessage("lib/index.qo_vhdl_libraries"); }, 1},
    {"VhdlDatabaseNotFound", "lib/models.qo_nuv_bi", nullptr,
     [](const std::string&) { return notFoundMessage("lib/models.qo_nuv_bi"); }, 1},
    {"HarlIndexCannotBeOpened", nullptr, "lib/index.qo_harl_libraries",
     [](const std::string& home) {
         return "Error opening file \"" + home +
                "/lib/index.qo_harl_libraries\": " + std::strerror(EISDIR);
     },
     1},
    {"VhdlIndexCannotBeOpened", nullptr, "lib/index.qo_vhdl_libraries",
     [](const std::string& home) {
         return "Error opening file \"" + home +
                "/lib/index.qo_vhdl_libraries\": " + std::strerror(EISDIR);
     },
     1},
};

class InstalledFailureTest : public InstalledLibrariesTest,
                             public testing::WithParamInterface<FailureCase> {};

TEST_P(InstalledFailureTest, ThrowsTheExactText) {
    const FailureCase& c = GetParam();
    writeMainDb("a", {"amp"});
    writeHarlIndex("a", "basic");
    writeVhdlIndex("a", "models");
    writeVhdlDb("a", "models", {"res"});
    if (c.removed) std::filesystem::remove(at("a", c.removed));
    if (c.spoiled) {
        std::filesystem::remove(at("a", c.spoiled));
        std::filesystem::create_directories(at("a", c.spoiled));
    }
    ScopedEnv home("ZARN_HOME", homes({"a"}).c_str());
    Nuv_TemplDir dir;
    EXPECT_EQ(thrownMessage([&] { dir.initDefaultTemplDbs(); }), c.expected(at("a")));
    EXPECT_EQ(Access::numDbs(dir), c.dbsLeft);
    EXPECT_FALSE(Access::defaultsConnected());
}

INSTANTIATE_TEST_SUITE_P(Failures, InstalledFailureTest, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(InstalledLibrariesTest, WithoutZarnHomeTheMainDatabaseIsNotFound) {
    ScopedEnv home("ZARN_HOME", nullptr);
    Nuv_TemplDir dir;
    const std::string explanation = notFoundExplanation("lib/corvane.qo_nuv_bi");
    EXPECT_NE(explanation, "");
    EXPECT_EQ(thrownMessage([&] { dir.initDefaultTemplDbs(); }), explanation);
    EXPECT_EQ(Access::numDbs(dir), 0u);
}

// A database file that cannot be connected: the connection's own exception
// passes on, and the half-made database is not left in the directory.
TEST_F(InstalledLibrariesTest, DatabaseThatCannotBeConnectedPropagatesItsError) {
    writeMainDb("a", {"amp"});
    writeHarlIndex("a", "basic");
    writeVhdlIndex("a", "models");
    writeVhdlDb("a", "models", {"res"});
    // Format version 4 in place of 5.
    const std::string bad = at("a", "lib/models.qo_nuv_bi");
    {
        RWFile file(bad.c_str(), "wb");
        file.Write(4);
    }
    std::string direct;
    {
        Nuv_TemplDb probe;
        direct = thrownMessage([&] { probe.connectDb(bad.c_str(), Nuv::FILE_RWFILE); });
    }
    ASSERT_NE(direct, "");

    ScopedEnv home("ZARN_HOME", homes({"a"}).c_str());
    Nuv_TemplDir dir;
    EXPECT_EQ(thrownMessage([&] { dir.initDefaultTemplDbs(); }), direct);
    EXPECT_EQ(Access::numDbs(dir), 1u);
    EXPECT_EQ(Access::libraryMap().count("models"), 0u);
    EXPECT_EQ(thrownMessage([&] {
                  Access::connectTemplDb(dir, (root_ + "/absent").c_str(), Nuv::FILE_RWFILE);
              }).rfind("Bad rwfile open on \"", 0),
              0u);
    EXPECT_EQ(Access::numDbs(dir), 1u);
}

TEST_F(InstalledLibrariesTest, UnknownGroupIsReportedAndConnectsNothing) {
    writeMainDb("a", {"amp"});
    writeHarlIndex("a", "basic");
    ScopedEnv home("ZARN_HOME", homes({"a"}).c_str());
    ScopedEnv aborts("NUV_PROBLEM_ABORTS", nullptr);
    Nuv_TemplDir dir;
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Access::connectTemplDbs(dir, static_cast<Nuv::DbGroup>(2)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Internal error: \"Invalid db type\"  at nuvTemplDir line 452\n");
    EXPECT_EQ(Access::numDbs(dir), 0u);
    EXPECT_TRUE(Access::libraryMap().empty());
}

// A destroyed directory takes its databases out of the library map, so
// that no later lookup reaches them, and lets the next
// initDefaultTemplDbs connect the installed libraries again.
TEST_F(InstalledLibrariesTest, DestroyedDirectoryLeavesNoNamesBehind) {
    layOutTwoHomes();
    ScopedEnv home("ZARN_HOME", homes({"a", "b"}).c_str());
    Nuv_TemplDir other;
    Nuv_TemplDb* kept = new Nuv_TemplDb;
    Access::addDb(other, kept);

    std::unique_ptr<Nuv_TemplDir> dir(new Nuv_TemplDir);
    dir->initDefaultTemplDbs();
    ASSERT_EQ(Access::libraryMap().size(), 5u);
    // A name of the destroyed directory's library taken over by another
    // directory's database stays.
    Access::readLibraryIndexFile(other, "lib/index.qo_harl_libraries", kept);
    dir.reset();

    EXPECT_EQ(Access::libraryMap(), (std::map<std::string, Nuv_TemplDb*>{
                                        {"analog", kept}, {"basic", kept}, {"digital", kept}}));
    EXPECT_FALSE(Access::defaultsConnected());

    Nuv_TemplDir again;
    again.initDefaultTemplDbs();
    EXPECT_EQ(Access::numDbs(again), 3u);
    EXPECT_EQ(namesOf(Access::templDbAt(again, 0)).size(), 3u);
    EXPECT_EQ(namesOf(Access::templDbAt(again, 2)), std::vector<std::string>{"models"});
}

}  // namespace
