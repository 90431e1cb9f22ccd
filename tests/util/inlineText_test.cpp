// Nuv_InlineText: texts in place and on the heap, none, copies, and the
// hand-over of heap texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nuvInlineText.h"

namespace {

const std::string k15(15, 'a');  // the longest text kept in place
const std::string k16(16, 'b');  // the shortest kept on the heap

char* heapCopy(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

TEST(InlineText, KeepsEveryLengthAndNone) {
    for (const std::string& text : {std::string(), std::string("x"), std::string(14, 'c'), k15, k16,
                                    std::string(1000, 'd')}) {
        Nuv_InlineText t(text.c_str());
        ASSERT_NE(t.get(), nullptr);
        EXPECT_FALSE(t.isNone());
        EXPECT_EQ(text, t.get()) << text.size();
        // A text in place lies inside the object.
        const bool inPlace = t.get() >= reinterpret_cast<const char*>(&t) &&
                             t.get() < reinterpret_cast<const char*>(&t + 1);
        EXPECT_EQ(text.size() <= Nuv_InlineText::MAX_INLINE, inPlace) << text.size();
    }
    Nuv_InlineText none;
    EXPECT_TRUE(none.isNone());
    EXPECT_EQ(nullptr, none.get());
    EXPECT_EQ(nullptr, Nuv_InlineText(nullptr).get());
}

TEST(InlineText, CopiesAreIndependent) {
    for (const std::string& text : {std::string("short"), k16}) {
        Nuv_InlineText a(text.c_str());
        Nuv_InlineText b(a);
        Nuv_InlineText c("other");
        c = a;
        a.assign("changed");
        EXPECT_EQ(text, b.get());
        EXPECT_EQ(text, c.get());
        EXPECT_NE(b.get(), c.get());
    }
    Nuv_InlineText none;
    Nuv_InlineText copy(k16.c_str());
    copy = none;
    EXPECT_TRUE(copy.isNone());
}

TEST(InlineText, AssignsAPartOfItself) {
    const std::string longer = k16 + "tail";
    Nuv_InlineText t(longer.c_str());
    t.assign(t.get() + 4);
    EXPECT_EQ(longer.substr(4), t.get());
    t.assign(t.get() + 10);
    EXPECT_EQ(longer.substr(14), t.get());
    t = t;
    EXPECT_EQ(longer.substr(14), t.get());
}

TEST(InlineText, AdoptsHeapTexts) {
    Nuv_InlineText t("before");
    char* longText = heapCopy(k16);
    t.adopt(longText);
    EXPECT_EQ(longText, t.get());  // kept, not copied
    t.adopt(heapCopy("tiny"));     // copied in place and freed
    EXPECT_STREQ("tiny", t.get());
    t.adopt(nullptr);
    EXPECT_TRUE(t.isNone());
}

}  // namespace
