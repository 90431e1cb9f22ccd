// Locating sources and loading their template information
// (loadSourceFiles, loadAsciiFiles, the data-path search), with stand-in
// compilers run as real child processes where generation is asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nuvTemplDirGenTestSupport.h"
#include "rwCollectableInt.h"

namespace gentest {
namespace {

// Each test has its own template directory, dir_. Databases are added to it through newDb(), and
// the sources are loaded into them.
class GenLoad : public GenTest {
  protected:
    // A new database of `dir_`.
    Nuv_TemplDb* newDb() {
        Nuv_TemplDb* db = new Nuv_TemplDb;
        Nuv_TemplDirTestAccess::addDb(dir_, db);
        return db;
    }
    void load(const std::string& sourceList, Nuv_TemplDb* db) {
        Nuv_TemplDirTestAccess::loadSourceFiles(dir_, sourceList.c_str(), false, db);
    }
    // Returns the message of an RWxmsg, or an empty string when the load succeeds. Exceptions of
    // any other type pass on.
    std::string loadError(const std::string& sourceList, Nuv_TemplDb* db) {
        try {
            load(sourceList, db);
        } catch (const RWxmsg& x) {
            return x.why();
        }
        return "";
    }
    // Puts one entry into the lookup cache of `dir_`.
    void fillCache() { Nuv_TemplDirTestAccess::cacheEntries(dir_).insert(new RWCollectableInt(1)); }
    size_t cacheSize() { return Nuv_TemplDirTestAccess::cacheEntries(dir_).entries(); }
    Nuv_TemplDb* workDb() {
        // Works on a copy of the map and returns null when no "work" database has been made yet.
        auto map = Nuv_TemplDirTestAccess::libraryMap();
        auto it = map.find("work");
        return it == map.end() ? nullptr : it->second;
    }

    static std::string loading(const std::string& file) {
        return "Loading ASCII file \"" + file + "\"...\n";
    }
    static std::string generating(const std::string& name) {
        return "Attempting to generate template information for \"" + name +
               "\"...\n"
               "Succeeded in generating template information for \"" +
               name + "\"...\n";
    }

    Nuv_TemplDir dir_;
};

// What each generation policy loads and compiles for one source, with the
// combined tool.
TEST_F(GenLoad, GenerationPolicyDecidesWhatIsLoadedAndCompiled) {
    enum State { MISSING, UP_TO_DATE, OUT_OF_DATE };
    struct Case {
        int policy;
        State state;
        bool compiled;
        bool stale;  // the existing file's template is loaded
        bool fresh;  // the regenerated file's template is loaded
        std::string log;
    };
    const std::string info = "models/amp.3.qo_nuv";
    // Rows are read as policy, state, then outcome. For example, policy 5 with OUT_OF_DATE loads
    // the stale file, compiles, and then loads the regenerated file, giving three log messages.
    // Policy 3 with OUT_OF_DATE only loads the stale file, and policy 2 does nothing.
    const Case cases[] = {
        {2, OUT_OF_DATE, false, false, false, ""},
        {3, MISSING, false, false, false, ""},
        {3, OUT_OF_DATE, false, true, false, loading(info)},
        {4, MISSING, true, false, true, generating("work_nuv") + loading(info)},
        {4, OUT_OF_DATE, false, true, false, loading(info)},
        {5, MISSING, true, false, true, generating("work_nuv") + loading(info)},
        {5, UP_TO_DATE, false, true, false, loading(info)},
        {5, OUT_OF_DATE, true, true, true, loading(info) + generating("work_nuv") + loading(info)},
    };
    useGenerator(Nuv::GENERATOR_HDL, &dir_);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << c.policy << " state " << c.state);
        // Each case deletes the run log and the info file, so runs() counts only this case's
        // compiles and the MISSING state really has no info file.
        fs::remove(root_ + "/duradaruru.exe.runs");
        fs::remove(info);
        log_.str("");
        hdlStandIn("ZarnHDL");
        writeText("models/amp.qsr", "source");
        if (c.state != MISSING) {
            writeText(info, templInfoText("stale"));
            // One file gets age 0 and the other -100; the two states swap which is which.
            setAge(info, c.state == UP_TO_DATE ? 0 : -100);
            setAge("models/amp.qsr", c.state == UP_TO_DATE ? -100 : 0);
        }
        dir_.setGenPolicy(static_cast<Nuv::GenerationPolicy>(c.policy));
        fillCache();
        Nuv_TemplDb* db = newDb();

        load("models/amp.qsr", db);
        std::vector<CompilerRun> done = runs("duradaruru.exe");
        ASSERT_EQ(c.compiled ? 1u : 0u, done.size());
        if (c.compiled) {
            // The design file names the source, and compiling empties the directory's cache.
            EXPECT_EQ(hdlArgs(work() + "/work_nuv.qo_vhddsn"), done[0].args);
            EXPECT_EQ("[qo_vhddsn0]\nDesign Root None\nmodels/amp.qsr\n",
                      readText(root_ + "/design.copy"));
            EXPECT_EQ(0u, cacheSize());
        } else {
            EXPECT_EQ(1u, cacheSize());
        }
        // The generated design file does not remain in the working directory after the load.
        EXPECT_FALSE(exists("work_nuv.qo_vhddsn"));
        EXPECT_EQ(c.stale, db->templExists("stale"));
        EXPECT_EQ(c.fresh, db->templExists("fresh"));
        EXPECT_EQ(c.stale || c.fresh, db->templExists("<amp.qsr>"));
        EXPECT_EQ(c.log, log_.str());
        // The cache is emptied so that the next case's fillCache() starts it again from one entry.
        Nuv_TemplDirTestAccess::cacheEntries(dir_).clearAndDestroy();
    }
}

// Sources are found along the data path and named in a Tcl list; names with
// blanks, brackets, semicolons, quotes and leading dashes stay names.
TEST_F(GenLoad, SourcesOfATclListAcrossTheDataPath) {
    useGenerator(Nuv::GENERATOR_HDL, &dir_);
    dir_.setGenPolicy(Nuv::GEN_MISSING);
    hdlStandIn();
    // Each name holds characters that are special in a Tcl list. appendElement() quotes them, so
    // splitting the list must give back exactly these names.
    const std::vector<std::string> local = {"my amp.qsr", "semi;colon [x] $y.qsr", "-dash.qsr",
                                            "q\"uote.qsr"};
    Nuv_DString list;
    for (const std::string& name : local) {
        writeText(name, "source");
        list.appendElement(name.c_str());
    }
    writeText(root_ + "/data/far.qsr", "source");
    list.appendElement("far.qsr");
    Nuv_TemplDb* db = newDb();

    load(list.value(), db);
    std::string design = "[qo_vhddsn0]\nDesign Root None\n";
    for (const std::string& name : local) design += name + "\n";
    // far.qsr exists only under the data path, so the design lists its full path, and its info
    // file is written next to it.
    design += root_ + "/data/far.qsr\n";
    EXPECT_EQ(design, readText(root_ + "/design.copy"));
    for (const char* root :
         {"<my amp.qsr>", "<semi;colon [x] $y.qsr>", "<-dash.qsr>", "<q\"uote.qsr>", "<far.qsr>"}) {
        EXPECT_TRUE(db->templExists(root)) << root;
    }
    EXPECT_TRUE(exists(root_ + "/data/far.3.qo_nuv"));
}

TEST_F(GenLoad, HarlCompilerRunsOncePerQsrSource) {
    useGenerator(Nuv::GENERATOR_HARL, &dir_);
    dir_.setGenPolicy(Nuv::GEN_MISSING);
    harlStandIn();
    writeText("models/amp.qsr", "source");
    writeText("lib/filter.qsr", "source");
    Nuv_TemplDb* db = newDb();

    load("models/amp.qsr lib/filter.qsr", db);
    std::vector<CompilerRun> done = runs("zurur");
    ASSERT_EQ(2u, done.size());
    // Each compile runs in the source's own directory with the bare file name. The final check
    // shows the process directory is back to work() afterwards.
    EXPECT_EQ(work() + "/models", done[0].cwd);
    EXPECT_EQ((std::vector<std::string>{"-nuv", "amp.qsr"}), done[0].args);
    EXPECT_EQ(work() + "/lib", done[1].cwd);
    EXPECT_EQ((std::vector<std::string>{"-nuv", "filter.qsr"}), done[1].args);
    EXPECT_TRUE(db->templExists("<amp.qsr>"));
    EXPECT_TRUE(db->templExists("<filter.qsr>"));
    EXPECT_FALSE(exists("work_nuv.qo_vhddsn"));
    EXPECT_EQ(work(), fs::current_path().string());
}

// A failing compile stops the list: what was loaded before stays, nothing
// of the files to load afterwards is read, and the cache is left alone.
TEST_F(GenLoad, HarlFailureStopsTheList) {
    useGenerator(Nuv::GENERATOR_HARL, &dir_);
    dir_.setGenPolicy(Nuv::GEN_OUT_OF_DATE);
    // The compiler is set up here to fail, so the first source stops the whole list.
    harlStandIn("", 1);
    writeText("a.qsr", "source");
    writeText("b.qsr", "source");
    writeText("a.3.qo_nuv", templInfoText("stale"));
    setAge("a.3.qo_nuv", -100);
    fillCache();
    Nuv_TemplDb* db = newDb();

    std::string error = loadError("a.qsr b.qsr", db);
    // An rfind() starting at position 0 returns 0 only when the message begins with this prefix.
    EXPECT_EQ(0u, error.rfind("Error while generating nuv file(s): \nError while executing "
                              "\"zurur -nuv a.qsr\":\n",
                              0))
        << error;
    // Only a.qsr was compiled; b.qsr was never reached.
    EXPECT_EQ(1u, runs("zurur").size());
    EXPECT_TRUE(db->templExists("stale"));
    EXPECT_FALSE(db->templExists("fresh"));
    EXPECT_FALSE(exists("a.3.qo_nuv"));  // the failed run's target
    EXPECT_FALSE(exists("work_nuv.qo_vhddsn"));
    EXPECT_EQ(1u, cacheSize());
    EXPECT_EQ(work(), fs::current_path().string());
}

TEST_F(GenLoad, WorkDatabaseIsMadeOnFirstNeed) {
    // Under policy 2 nothing is loaded, so no work database is made. GEN_LOAD makes it, and the
    // third load reuses the same one.
    dir_.setGenPolicy(static_cast<Nuv::GenerationPolicy>(2));
    writeText("amp.qsr", "source");
    writeText("amp.3.qo_nuv", templInfoText("stale"));
    load("amp.qsr", nullptr);
    EXPECT_EQ(nullptr, workDb());
    EXPECT_EQ(0u, Nuv_TemplDirTestAccess::numDbs(dir_));

    dir_.setGenPolicy(Nuv::GEN_LOAD);
    load("amp.qsr", nullptr);
    Nuv_TemplDb* work = workDb();
    ASSERT_NE(nullptr, work);
    EXPECT_TRUE(Nuv_TemplDirTestAccess::containsDb(dir_, work));
    EXPECT_STREQ("", Nuv_TemplDirTestAccess::sourceFileName(*work));
    EXPECT_TRUE(work->templExists("stale"));

    load("amp.qsr", nullptr);
    EXPECT_EQ(work, workDb());
    EXPECT_EQ(1u, Nuv_TemplDirTestAccess::numDbs(dir_));
}

TEST_F(GenLoad, BackslashesInASourcePathBecomeSlashes) {
    dir_.setGenPolicy(Nuv::GEN_LOAD);
    // The source file really has a backslash in its name, yet the info file is looked up under
    // models/ because the path is turned into slashes.
    writeText("models\\amp.qsr", "a source whose name holds a backslash");
    writeText("models/amp.3.qo_nuv", templInfoText("stale"));
    Nuv_DString list;
    list.appendElement("models\\amp.qsr");
    Nuv_TemplDb* db = newDb();

    load(list.value(), db);
    EXPECT_TRUE(db->templExists("stale"));
    EXPECT_EQ(loading("models/amp.3.qo_nuv"), log_.str());
}

TEST_F(GenLoad, DataPathSearch) {
    writeText("models/amp.qsr", "source");
    writeText(root_ + "/data/models/amp.qsr", "source");
    writeText(root_ + "/data/far.qsr", "source");
    // A relative name is found in the working directory first; far.qsr is found only on the data
    // path; an absolute name comes back unchanged.
    EXPECT_EQ("models/amp.qsr", Nuv_TemplDirTestAccess::locateDataPathFile("models/amp.qsr"));
    EXPECT_EQ(root_ + "/data/far.qsr", Nuv_TemplDirTestAccess::locateDataPathFile("far.qsr"));
    const std::string absolute = work() + "/models/amp.qsr";
    EXPECT_EQ(absolute, Nuv_TemplDirTestAccess::locateDataPathFile(absolute.c_str()));

    const std::string missing =
        "Cannot find file \"nowhere.qsr\" using path defined in environment variable "
        "\"ZARN_DATA_PATH\".";
    try {
        Nuv_TemplDirTestAccess::locateDataPathFile("nowhere.qsr");
        ADD_FAILURE() << "no exception";
    } catch (const RWxmsg& x) {
        EXPECT_STREQ(missing.c_str(), x.why());
    }

    // A source that is not found stops the load before anything is read.
    dir_.setGenPolicy(Nuv::GEN_LOAD);
    writeText("models/amp.3.qo_nuv", templInfoText("stale"));
    Nuv_TemplDb* db = newDb();
    // nowhere.qsr comes second in the list, yet amp's info is not loaded either: every source is
    // located before any file is read.
    EXPECT_EQ(missing, loadError("models/amp.qsr nowhere.qsr", db));
    EXPECT_FALSE(db->templExists("stale"));
}

TEST_F(GenLoad, FailuresOfTheListAndTheDesignFile) {
    useGenerator(Nuv::GENERATOR_HDL, &dir_);
    dir_.setGenPolicy(Nuv::GEN_OUT_OF_DATE);
    hdlStandIn();
    Nuv_TemplDb* db = newDb();
    // The unbalanced brace makes splitting the list fail before any file is touched.
    EXPECT_EQ("Cannot split list elements, Tcl_SplitList failed...", loadError("{amp.qsr", db));

    writeText("amp.qsr", "source");
    writeText("amp.3.qo_nuv", templInfoText("stale"));
    setAge("amp.3.qo_nuv", -100);
    // A directory with the design file's name makes the design file impossible to create. The
    // stale info is still loaded, and the compiler never runs.
    fs::create_directory("work_nuv.qo_vhddsn");  // cannot be opened as a file
    EXPECT_EQ("Cannot create qo_vhddsn file for ZarnHDL", loadError("amp.qsr", db));
    EXPECT_TRUE(db->templExists("stale"));
    EXPECT_TRUE(runs("duradaruru.exe").empty());
}

TEST_F(GenLoad, LoadAsciiFiles) {
    writeText("a.3.qo_nuv", templInfoText("ta"));
    writeText("sub/b.3.qo_nuv", templInfoText("tb"));
    writeText("empty.3.qo_nuv", "");
    Nuv_TemplDb* db = newDb();

    // Lines without the version suffix are skipped (notes.txt does not
    // exist); an empty file is not read.
    Nuv_TemplDirTestAccess::loadAsciiFiles(
        dir_, "a.3.qo_nuv\nnotes.txt\nempty.3.qo_nuv\nsub/b.3.qo_nuv", db);
    // Both files' templates are present, together with the root templates <a.qsr> and <b.qsr>.
    for (const char* name : {"ta", "tb", "<a.qsr>", "<b.qsr>"}) {
        EXPECT_TRUE(db->templExists(name)) << name;
    }
    // notes.txt produces no log line at all, while the empty file is still logged.
    EXPECT_EQ(loading("a.3.qo_nuv") + loading("empty.3.qo_nuv") + loading("sub/b.3.qo_nuv"),
              log_.str());

    try {
        Nuv_TemplDirTestAccess::loadAsciiFiles(dir_, "missing.3.qo_nuv\n", db);
        ADD_FAILURE() << "no exception";
    } catch (const RWxmsg& x) {
        EXPECT_STREQ("Error opening file \"missing.3.qo_nuv\": No such file or directory", x.why());
    }

    // A parse error passes on; what was read before stays.
    writeText("bad.3.qo_nuv", "format_version 4\n");
    try {
        Nuv_TemplDirTestAccess::loadAsciiFiles(dir_, "bad.3.qo_nuv", db);
        ADD_FAILURE() << "no exception";
    } catch (const RWxmsg& x) {
        EXPECT_STREQ("File format version 4 does not match supported version of 3", x.why());
    }
    // The templates read before the failing file stay in the database.
    EXPECT_TRUE(db->templExists("ta"));
}

}  // namespace
}  // namespace gentest
