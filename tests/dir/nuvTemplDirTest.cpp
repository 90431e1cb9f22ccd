// The template directory's database collection: taking databases in, the
// identity test, and destroying them with the directory.
#include <gtest/gtest.h>

#include "nuv.h"
#include "nuvTemplDirTestAccess.h"

namespace {

using Access = Nuv_TemplDirTestAccess;

// A database that counts its destructions.
class CountedDb : public Nuv_TemplDb {
  public:
    explicit CountedDb(int& destroyed) : destroyed_(destroyed) {}
    ~CountedDb() override { ++destroyed_; }

  private:
    int& destroyed_;
};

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
    EXPECT_EQ(&first->getTemplDir(), &dir);
    EXPECT_EQ(&second->getTemplDir(), &dir);
}

TEST(Nuv_TemplDirTest, ContainsDbByIdentity) {
    Nuv_TemplDir dir;
    Nuv_TemplDb outside;
    EXPECT_FALSE(Access::containsDb(dir, &outside));
    Nuv_TemplDb* inside = new Nuv_TemplDb;
    Access::addDb(dir, inside);
    EXPECT_TRUE(Access::containsDb(dir, inside));
    EXPECT_FALSE(Access::containsDb(dir, &outside));
    EXPECT_FALSE(Access::containsDb(dir, nullptr));

    // A database of another directory is not this one's.
    Nuv_TemplDir other;
    EXPECT_FALSE(Access::containsDb(other, inside));
}

TEST(Nuv_TemplDirTest, DestructorDestroysEveryDatabaseOnce) {
    int destroyed = 0;
    {
        Nuv_TemplDir dir;
        for (int i = 0; i < 3; ++i) Access::addDb(dir, new CountedDb(destroyed));
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 3);
}

}  // namespace
