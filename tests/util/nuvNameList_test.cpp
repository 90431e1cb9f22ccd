/*
 * Checks Nuv_NameList and its iterator. The iterator yields each element in order, and getName
 * gives the current element's string; it gives null before the first step, after the end and for
 * an element that is not a string. The list deletes the elements it still holds when it is
 * destroyed, while get hands the first element to the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nuvNameList.h"

namespace {

// Counts live instances so that the test sees the list delete its elements.
int g_live = 0;
// Derived from the collectable string so that the list's deletions show in g_live.
struct CountedString : RWCollectableString {
    explicit CountedString(const char* s) : RWCollectableString(s) { ++g_live; }
    ~CountedString() override { --g_live; }
};

TEST(NuvNameList, IteratesNames) {
    Nuv_NameList list;
    list.appendName("amp");
    list.appendName("Mixer");
    // A null name is stored as an empty string, as the expected list shows.
    list.appendName(nullptr);
    Nuv_NameListIterator it(list);
    EXPECT_EQ(nullptr, it.getName());  // before the first advance
    std::vector<std::string> seen;
    while (it()) {
        ASSERT_NE(nullptr, it.getName());
        seen.emplace_back(it.getName());
        EXPECT_STREQ(seen.back().c_str(), it.getName());  // does not advance
    }
    EXPECT_EQ((std::vector<std::string>{"amp", "Mixer", ""}), seen);
    EXPECT_EQ(nullptr, it.getName());  // past the end
    it.reset();
    EXPECT_EQ(nullptr, it.getName());
    it();
    EXPECT_STREQ("amp", it.getName());

    // findNext moves to the next element equal to the key and makes it the current one.
    RWCollectableString key("Mixer");
    it.reset();
    ASSERT_NE(nullptr, it.findNext(&key));
    EXPECT_STREQ("Mixer", it.getName());
}

TEST(NuvNameList, OwnsItsElements) {
    {
        Nuv_NameList list;
        list.append(new CountedString("a"));
        list.append(new CountedString("b"));
        EXPECT_EQ(2, g_live);
        EXPECT_EQ(2u, list.entries());
    }
    EXPECT_EQ(0, g_live);

    // An element taken out belongs to the caller.
    CountedString* kept = nullptr;
    {
        Nuv_NameList list;
        kept = new CountedString("x");
        list.append(kept);
        list.append(new CountedString("y"));
        // get takes the first element out, so the list's destructor deletes only "y".
        EXPECT_EQ(kept, list.get());
    }
    EXPECT_EQ(1, g_live);
    delete kept;
    EXPECT_EQ(0, g_live);
}

TEST(NuvNameList, ElementsThatAreNotStringsHaveNoName) {
    Nuv_NameList list;
    list.append(new RWCollectableInt(5));
    Nuv_NameListIterator it(list);
    ASSERT_NE(nullptr, it());
    EXPECT_EQ(nullptr, it.getName());
}

}  // namespace
