/*
 * Passes whenever the crates test program compiles, links and runs.
 */
#include <gtest/gtest.h>
TEST(CratesSmoke, Builds) { SUCCEED(); }
