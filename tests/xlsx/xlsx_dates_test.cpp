// File date serials and ISO dates.
#include "xlsx/xlsx_dates.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

// Checks the conversions between file serials, ISO texts and the model's date values in tables of
// cases. The model counts days as the 1900 system does, including its 29 February 1900, so only
// 1904 serials need shifting.
TEST(XlsxDates, SerialsToDateTime) {
  struct Case {
    double Serial;
    TDateMode Mode;
    double Expected;
  } cases[] = {
      // In the 1900 system serials are the values: durations and early
      // dates keep their number (10.632 stays 10.632).
      {0.5, dm1900, 0.5},
      {0, dm1900, 0},
      {1, dm1900, 1},    // 1 Jan 1900
      {59, dm1900, 59},  // 28 Feb 1900
      {60, dm1900, 60},  // 29 Feb 1900 of the 1900 system
      {10.632, dm1900, 10.632},
      {61, dm1900, 61},  // 1 Mar 1900
      {62, dm1900, 62},
      {44197, dm1900, 44197},  // 1 Jan 2021
      {44197.75, dm1900, 44197.75},
      {1, dm1904, 1463},
      {0, dm1904, 0},
      {0.5, dm1904, 0.5},
  };
  // In the 1904 system serial 1 moves by 1462 days to 1463, while 0 and 0.5, times without a day,
  // stay as they are.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ConvertExcelDateTimeToDateTime(c.Serial, c.Mode), c.Expected)
        << c.Serial << " mode " << int(c.Mode);
  for (double v : {2.0, 10.632, 59.0, 60.0, 61.0, 44197.5})
    EXPECT_DOUBLE_EQ(
        ConvertExcelDateTimeToDateTime(ConvertDateTimeToExcelDateTime(v, dm1900), dm1900), v);
  EXPECT_DOUBLE_EQ(ConvertDateTimeToExcelDateTime(1463, dm1904), 1);
}

TEST(XlsxDates, IsoTexts) {
  struct Case {
    const char* Text;
    bool Ok;
    double Expected;
  } cases[] = {
      {"2021-01-01", true, 44197},
      {"1900-03-01", true, 61},
      {"1900-01-01", true, 1},
      {"1900-02-29", true, 60},
      {"2021-01-01T18:00:00", true, 44197.75},
      {"2021-01-01T18:00:00Z", true, 44197.75},
      {"2021-01-01T06:00:00.5", true, 44197.25 + 0.5 / 86400},
      {"12:00:00", true, 0.5},
      {"2021-02-29", false, 0},
      {"2021-13-01", false, 0},
      {"21-01-01", false, 0},
      {"2021-01-01X", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    // Only the result of the call is checked for refused texts, not what is left in v.
    double v = -1;
    EXPECT_EQ(TryISODateTimeToDateTime(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      // The tolerance of 1e-9 days is about 0.09 milliseconds, fine enough for the half-second
      // case to count.
      EXPECT_NEAR(v, c.Expected, 1e-9) << c.Text;
    }
  }
}

}  // namespace
}  // namespace tabulon
