/*
 * Registers one test that passes unconditionally, without starting the real binary.
 */
#include <gtest/gtest.h>
TEST(EndToEnd, Placeholder) { SUCCEED(); }
