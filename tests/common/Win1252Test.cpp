#include <gtest/gtest.h>

#include <string>

#include "common/Win1252.h"

TEST(Win1252ToUtf8, DecodesHighBytesAndKeepsNul) {
  EXPECT_EQ(Win1252ToUtf8("\x80"), "\xE2\x82\xAC");  // €
  EXPECT_EQ(Win1252ToUtf8("\xE9"), "\xC3\xA9");      // é
  EXPECT_EQ(Win1252ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}
