/*
 * Checks only that the library builds and links, through one class identifier.
 */
#include <gtest/gtest.h>
#include "nuv.h"
TEST(Smoke, Builds) { EXPECT_EQ(Nuv_RWOrdered::classIsA(), 60); }
