/*
 * Gives the photo test folder a trivial test that always passes.
 */
#include <gtest/gtest.h>
TEST(PhotoPlaceholder, Builds) { EXPECT_EQ(1 + 1, 2); }
