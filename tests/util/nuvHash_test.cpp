/*
 * Checks that Nuv_Hash takes an integer's bits as its value and that mixIn combines values by XOR,
 * so mixing the same value twice cancels. It also checks that text hashes the same way st_strhash
 * does with the bound 0x7fffffff, stays below that bound, and that null text gives a fixed value.
 */
#include <gtest/gtest.h>

#include "nuvHash.h"
#include "qoSupport.h"

namespace {

TEST(NuvHash, NumbersHashToThemselves) {
    EXPECT_EQ(0u, Nuv_Hash().val());
    EXPECT_EQ(5u, Nuv_Hash(5).val());
    // -1 converts to unsigned by wrapping to all ones.
    EXPECT_EQ(0xFFFFFFFFu, Nuv_Hash(-1).val());
    EXPECT_EQ(7u, Nuv_Hash(7u).val());
    EXPECT_EQ(6u, Nuv_Hash(5).mixIn(3).val());
    EXPECT_EQ(5u, Nuv_Hash(5).mixIn(3u).mixIn(3).val());  // XOR cancels
}

TEST(NuvHash, Texts) {
    EXPECT_EQ(1234567890u, Nuv_Hash::hash(static_cast<const char*>(nullptr)));
    EXPECT_EQ(1234567890u, Nuv_Hash(static_cast<const char*>(nullptr)).val());
    EXPECT_EQ(st_strhash("amp", 0x7fffffff), Nuv_Hash::hash("amp"));
    EXPECT_LT(Nuv_Hash::hash("some longer template name"), 0x7fffffffu);
    EXPECT_EQ(Nuv_Hash::hash("amp"), Nuv_Hash("amp").val());
    EXPECT_NE(Nuv_Hash::hash("amp"), Nuv_Hash::hash("Amp"));
    EXPECT_EQ(Nuv_Hash::hash("a") ^ Nuv_Hash::hash("b") ^ 9u,
              Nuv_Hash("a").mixIn("b").mixIn(9).val());
}

}  // namespace
