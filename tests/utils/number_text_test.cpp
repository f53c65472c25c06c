/*
 * Checks the strict readers for decimals, integers and hex digits. Each must consume the whole
 * text or fail, apart from the outer spaces shown for decimals and integers.
 */
#include "utils/number_text.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

// Thousands separators are refused even when they match the settings, as "1,234" and "1 000" show.
// Overflow such as 1e999 fails, whereas underflow such as 1e-999 succeeds with 0. Special words
// and the 0x prefix are not numbers here.
TEST(NumberText, ReadsLocaleDecimals) {
  TFormatSettings point;  // "." decimal, "," thousands
  TFormatSettings space;  // "," decimal, " " thousands
  space.DecimalSeparator = ',';
  space.ThousandSeparator = ' ';
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  struct {
    const char* text;
    const TFormatSettings* fs;
    bool ok;
    double value;
  } cases[] = {
      {"12.5", &point, true, 12.5}, {" -3e2 ", &point, true, -300}, {"+.5", &point, true, 0.5},
      {"5.", &point, true, 5},      {"1,234", &point, false, 0},    {"12,5", &comma, true, 12.5},
      {"12.5", &comma, false, 0},   {"1e", &point, false, 0},       {".", &point, false, 0},
      {"", &point, false, 0},       {"-", &point, false, 0},        {"inf", &point, false, 0},
      {"nan", &point, false, 0},    {"1e999", &point, false, 0},    {"1e-999", &point, true, 0},
      {"0x10", &point, false, 0},   {"1 2", &point, false, 0},      {"--1", &point, false, 0},
      {" 1,5 ", &space, true, 1.5}, {"1 000", &space, false, 0}};
  for (auto& c : cases) {
    double v = 0;
    EXPECT_EQ(TryStrToFloat(c.text, v, *c.fs), c.ok) << c.text;
    // The value after a failed read is deliberately left open.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NumberText, ReadsIntegersAndHexWithinRange) {
  int32_t i;
  EXPECT_TRUE(TryStrToInt(" -42 ", i));
  EXPECT_EQ(i, -42);
  EXPECT_TRUE(TryStrToInt("+7", i));
  EXPECT_EQ(i, 7);
  // One above the largest 32-bit signed value, so it must fail rather than wrap.
  EXPECT_FALSE(TryStrToInt("2147483648", i));
  EXPECT_FALSE(TryStrToInt("+-1", i));
  EXPECT_FALSE(TryStrToInt("1.0", i));
  EXPECT_FALSE(TryStrToInt("", i));
  uint32_t h;
  EXPECT_TRUE(TryHexStrToUInt32("80ff00Aa", h));
  EXPECT_EQ(h, 0x80FF00AAu);
  // Nine digits do not fit into 32 bits.
  EXPECT_FALSE(TryHexStrToUInt32("123456789", h));
  EXPECT_FALSE(TryHexStrToUInt32("", h));
  EXPECT_FALSE(TryHexStrToUInt32("G1", h));
}

}  // namespace
}  // namespace tabulon
