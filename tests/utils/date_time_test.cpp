/*
 * Checks the conversions between calendar dates, clock times, ISO text and serials whose whole
 * part counts days and whose fraction is the time of day. The serials keep a 29 February 1900 as
 * day 60, while the civil functions count real days, so both agree from 1 March 1900 (61) on and
 * the serial is one lower before it. Serials outside the years 1 to 9999 must fail to decode.
 */
#include "utils/date_time.h"

#include <gtest/gtest.h>

#include <limits>

namespace tabulon {
namespace {

TEST(DateTime, EncodesAndDecodesAroundTheEpoch) {
  struct {
    int y, m, d;
    double serial;
  } cases[] = {{1900, 1, 1, 1},        {1900, 2, 28, 59},     {1900, 2, 29, 60},
               {1900, 3, 1, 61},       {1899, 12, 30, -1},    {1899, 12, 29, -2},
               {2000, 2, 29, 36585},   {2024, 12, 31, 45657}, {1, 1, 1, -693594},
               {9999, 12, 31, 2958465}};
  for (auto& c : cases) {
    // Starts at a value found in no case, so an encoder that returns true without writing v fails.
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
  // Day 0 is the 1900 system's "0 January 1900", the day that 31 December
  // 1899 encodes to.
  int32_t y;
  int m, d;
  ASSERT_TRUE(DecodeDate(0, y, m, d));
  EXPECT_EQ(y * 10000 + m * 100 + d, 19000100);
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 31), 0);
  TDateTime v;
  EXPECT_FALSE(TryEncodeDate(1901, 2, 29, v));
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
  EXPECT_EQ(d, 2);  // 1.1.1900 23:59:59.99999 rounds to 2.1.1900 00:00
  EXPECT_EQ(h, 0);
  // The whole part -1 is 30 December 1899 and 0.25 counts forward from its midnight, so composing
  // the two gives -1 - 0.25, not -0.75.
  ASSERT_TRUE(DecodeDateTime(-1.25, y, m, d, h, n, s, ms));
  EXPECT_EQ(d, 30);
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
  // The last two lie just past the ends: 31.12.9999 is 2958465 and 1.1.0001 is -693594.
  for (double v : {std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity(), 1e300, -1e300, 2958466.0, -693595.5})
    EXPECT_FALSE(DecodeDate(v, y, m, d)) << v;
  EXPECT_EQ(DayOfWeek(1e300), 0);
  // Sunday is 1 and Saturday 7, which is (serial - 1) mod 7 + 1: for 60, 59 mod 7 is 3, so 4.
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 15)), 3);  // a Tuesday
  EXPECT_EQ(DayOfWeek(0), 7);                         // the day before day 1, a Sunday
  EXPECT_EQ(DayOfWeek(1), 1);
  EXPECT_EQ(DayOfWeek(60), 4);  // 29.2.1900 counts: the days run on without a gap
  EXPECT_EQ(DayOfWeek(61), 5);  // 1.3.1900 was a Thursday
}

// Years 0 and -1 are valid here, and year 0 is a leap year: from 31.12.-1 to 1.3.0 are 31 + 29 + 1
// = 61 days.
TEST(DateTime, CivilCalendarOnWholeDays) {
  struct Case {
    int64_t Year;
    int Month, Day;
    int64_t Days;
  } cases[] = {{1899, 12, 30, 0},       {1900, 3, 1, 61},     {1, 1, 1, -693593},
               {9999, 12, 31, 2958465}, {2000, 2, 29, 36585}, {0, 3, 1, -693899},
               {-1, 12, 31, -693960}};
  for (const Case& c : cases) {
    EXPECT_EQ(CivilDateToDays(c.Year, c.Month, c.Day), c.Days) << c.Year;
    int32_t y;
    int m, d;
    CivilDateFromDays(c.Days, y, m, d);
    EXPECT_EQ(y, c.Year);
    EXPECT_EQ(m, c.Month);
    EXPECT_EQ(d, c.Day);
  }
}

// Rounding comes before the choice of form: 0.99999999999 becomes day 1 and so shows a date, not a
// time. Values outside the calendar appear as plain numbers.
TEST(DateTime, ISOText) {
  struct Case {
    double Value;
    const char* Text;
  } cases[] = {
      {EncodeDate(2024, 3, 1), "2024-03-01"},
      {EncodeDate(2024, 3, 1) + EncodeTime(13, 45, 0, 0), "2024-03-01T13:45:00"},
      {EncodeTime(12, 0, 0, 0), "12:00:00"},
      {EncodeTime(0, 0, 1, 250), "00:00:01.250"},
      {0, "00:00:00"},
      {0.99999999999, "1900-01-01"},  // rounds to midnight of the next day
      {60, "1900-02-29"},
      {-1.25, "1899-12-30T06:00:00"},  // the time counts forward before day 0
      {1e300, "1e+300"},
      {-693595.5, "-693595.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateTimeToISOText(c.Value), c.Text) << c.Value;
  double back = 0;
  ASSERT_TRUE(TryISODateTimeToDateTime("2024-03-01T13:45:00", back));
  // Index 1 is the table's second entry, so the order of the table matters here.
  EXPECT_DOUBLE_EQ(back, cases[1].Value);
  EXPECT_FALSE(TryISODateTimeToDateTime("2023-02-29", back));
  EXPECT_TRUE(TryISODateTimeToDateTime("2024-02-29", back));
  ASSERT_TRUE(TryISODateTimeToDateTime("1900-02-29", back));
  EXPECT_DOUBLE_EQ(back, 60);
}

}  // namespace
}  // namespace tabulon
