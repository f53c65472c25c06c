#include "utils/string_utils.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(StringUtils, HexDigitValue) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  // Most of these sit directly beside a valid range, such as "/" before "0" and ":" after "9", to
  // catch bounds that are off by one.
  for (char c : {'g', 'G', ' ', '/', ':', '@', '`', '\xC3'}) EXPECT_EQ(HexDigitValue(c), -1) << c;
}

TEST(StringUtils, WalksUTF8ByCharacters) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80\xC3";  // a é € 😀, stray, cut
  struct Case {
    size_t Pos, Length;
    // A malformed byte counts as one character and yields 0x80000000 plus the byte. That lies
    // outside Unicode, so it cannot be mistaken for a real character, and the position still moves
    // on.
    uint32_t CodePoint;
  } cases[] = {{0, 1, 'a'},     {1, 2, 0xE9},         {3, 3, 0x20AC},
               {6, 4, 0x1F600}, {10, 1, 0x80000080u}, {11, 1, 0x800000C3u}};
  for (const Case& c : cases) {
    EXPECT_EQ(UTF8CharLength(text, c.Pos), c.Length) << c.Pos;
    size_t pos = c.Pos;
    EXPECT_EQ(NextUTF8CodePoint(text, pos), c.CodePoint) << c.Pos;
    EXPECT_EQ(pos, c.Pos + c.Length) << c.Pos;
  }
  EXPECT_EQ(UTF8Length("a\xC3\xA9\xE2\x82\xAC"), 3);
}

TEST(StringUtils, ClippedForMessageCutsAtACharacter) {
  EXPECT_EQ(ClippedForMessage("short"), "short");
  EXPECT_EQ(ClippedForMessage(std::string(64, 'x')), std::string(64, 'x'));
  EXPECT_EQ(ClippedForMessage(std::string(65, 'x')), std::string(64, 'x') + "...");
  // "\xC3\xBC" (two bytes) would straddle the limit: it goes whole.
  EXPECT_EQ(ClippedForMessage("abc\xC3\xBC", 4), "abc...");
  EXPECT_EQ(ClippedForMessage("ab\xC3\xBC"
                              "d",
                              4),
            "ab\xC3\xBC...");
}

TEST(StringUtils, SameText) {
  EXPECT_TRUE(SameText("Sheet1", "sHEET1"));
  EXPECT_FALSE(SameText("\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"));  // ASCII only
  EXPECT_TRUE(SameTextUTF8("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9"));
  EXPECT_FALSE(SameTextUTF8("ab", "abc"));
  // A cut sequence must not match the full character it begins.
  EXPECT_FALSE(SameTextUTF8("\xC3", "\xC3\xA9"));
}

// The folded key is equal exactly when SameTextUTF8 holds: letter case
// (ASCII and beyond), stray bytes, and texts that only a shift of bytes
// between code points would make equal.
TEST(StringUtils, FoldedUTF8KeyAgreesWithSameTextUTF8) {
  const char* texts[] = {
      "Sheet1", "sHEET1",   "Sheet",    "Sheet11",      "\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9",
      "\xC3",   "\xC3\xA9", "\xC3\x83", "\xE2\x82\xAC", "\xE2\x82",          "",
      "a\x80",  "A\x80",    "a\x81"};
  for (const char* a : texts)
    for (const char* b : texts)
      EXPECT_EQ(FoldedUTF8Key(a) == FoldedUTF8Key(b), SameTextUTF8(a, b))
          << "\"" << a << "\" \"" << b << "\"";
}

}  // namespace
}  // namespace tabulon
