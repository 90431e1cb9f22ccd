// The template directory itself: its database collection (taking
// databases in and out, the identity test, destroying them with the
// directory), its settings and the default directory.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "nuv.h"
#include "nuvTemplDirTestAccess.h"
#include "nuvTemplDirTestSupport.h"

namespace {

using Access = Nuv_TemplDirTestAccess;

// A database that counts its destructions.
class CountedDb : public Nuv_TemplDb {
  public:
    // The counter is held by reference, so it must outlive every CountedDb made with it; the test
    // declares it outside the directory's scope.
    explicit CountedDb(int& destroyed) : destroyed_(destroyed) {}
    // Each destruction adds one, so three databases giving exactly 3 shows that each was destroyed
    // once.
    ~CountedDb() override { ++destroyed_; }

  private:
    int& destroyed_;
};

// addDb takes ownership of heap databases (the directory's destructor deletes them), so the test
// never deletes first or second itself.
TEST(Nuv_TemplDirTest, AddDbKeepsOrderAndBecomesTheDirectory) {
    Nuv_TemplDir dir;
    EXPECT_EQ(Access::numDbs(dir), 0u);
    Nuv_TemplDb* first = new Nuv_TemplDb;
    Nuv_TemplDb* second = new Nuv_TemplDb;
    Access::addDb(dir, first);
    Access::addDb(dir, second);
    ASSERT_EQ(Access::numDbs(dir), 2u);
    EXPECT_EQ(Access::dbAt(dir, 0), first);
    EXPECT_EQ(Access::dbAt(dir, 1), second);
    // Adding a database also points it back at the directory that holds it.
    EXPECT_EQ(&first->getTemplDir(), &dir);
    EXPECT_EQ(&second->getTemplDir(), &dir);
}

TEST(Nuv_TemplDirTest, ContainsDbByIdentity) {
    Nuv_TemplDir dir;
    // A stack database that is never added serves as the outsider, since containsDb compares
    // pointers and not contents.
    Nuv_TemplDb outside;
    EXPECT_FALSE(Access::containsDb(dir, &outside));
    Nuv_TemplDb* inside = new Nuv_TemplDb;
    Access::addDb(dir, inside);
    EXPECT_TRUE(Access::containsDb(dir, inside));
    EXPECT_FALSE(Access::containsDb(dir, &outside));
    EXPECT_FALSE(Access::containsDb(dir, nullptr));

    // A database of another directory is not this one's.
    Nuv_TemplDir other;
    // other holds nothing, so a database that belongs to dir is not found there.
    EXPECT_FALSE(Access::containsDb(other, inside));
}

TEST(Nuv_TemplDirTest, DestructorDestroysEveryDatabaseOnce) {
    int destroyed = 0;
    {
        Nuv_TemplDir dir;
        // While dir lives the count stays 0. Leaving the block destroys dir, and with it each of
        // the three databases.
        for (int i = 0; i < 3; ++i) Access::addDb(dir, new CountedDb(destroyed));
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 3);
}

TEST(Nuv_TemplDirTest, RemoveDbHandsTheDatabaseBackAndForgetsItsNames) {
    Nuv_TemplDir dir;
    Nuv_TemplDb* first = new Nuv_TemplDb;
    Nuv_TemplDb* second = new Nuv_TemplDb;
    Access::addDb(dir, first);
    Access::addDb(dir, second);
    Access::setLibrary("lib_first", first);
    Access::setLibrary("lib_second", second);

    // removeDb takes first out of the collection without deleting it, so the caller owns it again
    // and the unique_ptr frees it. Every library-map name that pointed at first goes too, which
    // leaves only lib_second.
    Access::removeDb(dir, first);
    std::unique_ptr<Nuv_TemplDb> owned(first);
    ASSERT_EQ(Access::numDbs(dir), 1u);
    EXPECT_EQ(Access::dbAt(dir, 0), second);
    EXPECT_FALSE(Access::containsDb(dir, first));
    EXPECT_EQ(Access::libraryMap(), (std::map<std::string, Nuv_TemplDb*>{{"lib_second", second}}));
}

TEST(Nuv_TemplDirTest, RemoveDbOfAStrangerIsReportedAndChangesNothing) {
    // NUV_PROBLEM_ABORTS is unset for this test. The expectations then require the problem to be
    // reported on stderr, with removeDb returning normally and the collection unchanged.
    dirtest::ScopedEnv aborts("NUV_PROBLEM_ABORTS", nullptr);
    Nuv_TemplDir dir;
    Nuv_TemplDb* inside = new Nuv_TemplDb;
    Access::addDb(dir, inside);
    Nuv_TemplDb stranger;
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Access::removeDb(dir, &stranger));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Internal error: \"No such database\"  at nuvTemplDir line 332\n");
    EXPECT_EQ(Access::numDbs(dir), 1u);
    EXPECT_TRUE(Access::containsDb(dir, inside));
}

// The library map is shared by every directory. Destroying dir erases only the names that point at
// its own databases, here both names of gone, so "kept" stays.
TEST(Nuv_TemplDirTest, DestructorForgetsOnlyItsOwnNames) {
    Nuv_TemplDir keeper;
    Nuv_TemplDb* kept = new Nuv_TemplDb;
    Access::addDb(keeper, kept);
    Access::setLibrary("kept", kept);
    {
        Nuv_TemplDir dir;
        Nuv_TemplDb* gone = new Nuv_TemplDb;
        Access::addDb(dir, gone);
        Access::setLibrary("gone", gone);
        Access::setLibrary("also_gone", gone);
        EXPECT_EQ(Access::libraryMap().size(), 3u);
    }
    EXPECT_EQ(Access::libraryMap(), (std::map<std::string, Nuv_TemplDb*>{{"kept", kept}}));
}

TEST(Nuv_TemplDirTest, SettingsStartAtTheirDefaultsAndAreKept) {
    Nuv_TemplDir dir;
    // The casts pin the numeric values of the default generation policy and generator, not just
    // their names.
    EXPECT_EQ(dir.getGenPolicy(), Nuv::GEN_OUT_OF_DATE);
    EXPECT_EQ(static_cast<int>(dir.getGenPolicy()), 5);
    EXPECT_EQ(dir.getGenerator(), Nuv::GENERATOR_HDL);
    EXPECT_EQ(static_cast<int>(dir.getGenerator()), 1);
    EXPECT_NE(Access::cache(dir), nullptr);

    dir.setGenPolicy(Nuv::GEN_LOAD);
    dir.setGenerator(Nuv::GENERATOR_HARL);
    EXPECT_EQ(dir.getGenPolicy(), Nuv::GEN_LOAD);
    EXPECT_EQ(dir.getGenerator(), Nuv::GENERATOR_HARL);
    // Per directory.
    Nuv_TemplDir other;
    EXPECT_EQ(other.getGenPolicy(), Nuv::GEN_OUT_OF_DATE);
    EXPECT_EQ(other.getGenerator(), Nuv::GENERATOR_HDL);
}

TEST(Nuv_TemplDirTest, ClassWideSettingsAreKept) {
    // The application mode and log stream are class-wide. The test saves them first and restores
    // them at the end, so later tests do not see its values.
    const Nuv::ApplicationMode oldMode = Nuv_TemplDir::getAppMode();
    std::ostream* const oldLog = Nuv_TemplDir::getGenInfoLogStream();
    EXPECT_EQ(oldLog, nullptr);

    Nuv_TemplDir::setAppMode(static_cast<Nuv::ApplicationMode>(7));
    EXPECT_EQ(static_cast<int>(Nuv_TemplDir::getAppMode()), 7);
    std::ostringstream log;
    Nuv_TemplDir::setGenInfoLogStream(&log);
    EXPECT_EQ(Nuv_TemplDir::getGenInfoLogStream(), &log);
    Nuv_TemplDir::setGenInfoLogStream(nullptr);
    EXPECT_EQ(Nuv_TemplDir::getGenInfoLogStream(), nullptr);

    Nuv_TemplDir::setAppMode(oldMode);
    Nuv_TemplDir::setGenInfoLogStream(oldLog);
}

// The first call creates the default directory and later calls return the same one. Deleting it
// clears the library names of its databases, and the next call makes a fresh, empty directory.
TEST(Nuv_TemplDirTest, DefaultDirectoryIsMadeOnceAndAgainAfterItIsDestroyed) {
    const Nuv_TemplDir* first = &Nuv_TemplDir::getDefaultDir();
    EXPECT_EQ(&Nuv_TemplDir::getDefaultDir(), first);
    Nuv_TemplDb* db = new Nuv_TemplDb;
    // getDefaultDir returns a const reference, so a database is added through a const_cast.
    Access::addDb(const_cast<Nuv_TemplDir&>(*first), db);
    Access::setLibrary("default_lib", db);
    delete first;
    EXPECT_TRUE(Access::libraryMap().empty());

    const Nuv_TemplDir* second = &Nuv_TemplDir::getDefaultDir();
    EXPECT_EQ(Access::numDbs(*second), 0u);
    EXPECT_EQ(&Nuv_TemplDir::getDefaultDir(), second);
    // Deleting the second default directory as well leaves no default directory or library names
    // behind for later tests.
    delete second;
}

}  // namespace
