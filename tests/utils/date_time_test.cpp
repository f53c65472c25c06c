#include "utils/date_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace tabulon {
namespace {

TEST(DateTime, EncodesAndDecodesAroundTheEpoch) {
  struct {
    int y, m, d;
    double serial;
  } cases[] = {{1899, 12, 30, 0},  {1899, 12, 31, 1},      {1900, 1, 1, 2},
               {1899, 12, 29, -1}, {2000, 2, 29, 36585},   {2024, 12, 31, 45657},
               {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
  for (auto& c : cases) {
    TDateTime v = -1e9;
    ASSERT_TRUE(TryEncodeDate(c.y, c.m, c.d, v)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_DOUBLE_EQ(v, c.serial);
    int32_t y;
    int m, d;
    ASSERT_TRUE(DecodeDate(c.serial, y, m, d));
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
  TDateTime v;
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, v));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
  EXPECT_FALSE(TryEncodeDate(2020, 13, 1, v));
}

TEST(DateTime, TimesRoundToMillisecondsAndCarry) {
  int h, n, s, ms;
  DecodeTime(0.5, h, n, s, ms);
  EXPECT_EQ(h, 12);
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 23 * 10000000 + 59 * 100000 + 59999);
  int32_t y;
  int m, d;
  ASSERT_TRUE(DecodeDateTime(1.9999999999, y, m, d, h, n, s, ms));
  EXPECT_EQ(d, 1);  // 31.12.1899 23:59:59.99999 rounds to 1.1.1900 00:00
  EXPECT_EQ(h, 0);
  ASSERT_TRUE(DecodeDateTime(-1.25, y, m, d, h, n, s, ms));
  EXPECT_EQ(d, 29);
  EXPECT_EQ(h, 6);
  EXPECT_DOUBLE_EQ(ComposeDateTime(-1, 0.25), -1.25);
  TDateTime t = 0;
  EXPECT_FALSE(TryEncodeTime(24, 0, 1, 0, t));
  EXPECT_FALSE(TryEncodeTime(12, 60, 0, 0, t));
  ASSERT_TRUE(TryEncodeTime(24, 0, 0, 0, t));
  EXPECT_DOUBLE_EQ(t, 1.0);
}

TEST(DateTime, RejectsValuesOutsideTheCalendar) {
  int32_t y;
  int m, d;
  for (double v : {std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0, -693594.5})
    EXPECT_FALSE(DecodeDate(v, y, m, d)) << v;
  EXPECT_EQ(DayOfWeek(1e300), 0);
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 15)), 3);  // a Tuesday
  EXPECT_EQ(DayOfWeek(0), 7);                         // 30.12.1899 was a Saturday
}

}  // namespace
}  // namespace tabulon
