/*
 * Checks rounding and the conversion of lengths between points, pixels, inches, millimetres and
 * font-based units. Pixel results depend on a resolution, passed as an argument or, for length
 * texts, taken from the global ScreenPixelsPerInch. Character and line units depend on a font size
 * instead.
 */
#include "utils/units.h"

#include <gtest/gtest.h>

#include <limits>

#include "utils/rounding.h"

namespace tabulon {
namespace {

// Adding 0.5 and cutting off would fail here: 0.49999999999999994 + 0.5 is already 1.0 in double
// arithmetic, and 4503599627370497 + 0.5 becomes 4503599627370498. Values beyond the 64-bit range
// stop at its limits, and NaN gives 0.
TEST(Round, HalvesAwayFromZeroWithoutTruncationErrors) {
  struct {
    double value;
    int64_t result;
  } cases[] = {{2.5, 3},
               {-2.5, -3},
               {0.0, 0},
               {-0.0, 0},
               {0.49999999999999994, 0},
               {-0.49999999999999994, 0},
               {1.4999999999999998, 1},
               {4503599627370497.0, 4503599627370497},
               {1e300, std::numeric_limits<int64_t>::max()},
               {-1e300, std::numeric_limits<int64_t>::min()},
               {9223372036854775808.0, std::numeric_limits<int64_t>::max()},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::max()}};
  for (auto& c : cases) EXPECT_EQ(Round(c.value), c.result) << c.value;
}

TEST(Units, FixedRelations) {
  EXPECT_DOUBLE_EQ(InToMM(1), 25.4);
  EXPECT_DOUBLE_EQ(MMToIn(25.4), 1);
  EXPECT_DOUBLE_EQ(PtsToIn(72), 1);
  EXPECT_DOUBLE_EQ(MMToPts(25.4), 72);
  EXPECT_NEAR(PtsToMM(72), 25.4, 1e-12);
}

TEST(Units, PixelsAtScreenResolution) {
  EXPECT_EQ(PtsToPx(72, 96), 96);
  EXPECT_DOUBLE_EQ(PxToPts(96, 96), 72);
  EXPECT_EQ(PtsToPx(10, 96), 13);  // 13.33
  EXPECT_EQ(PtsToPx(7.5, 96), 10);
  EXPECT_EQ(PtsToPx(-7.5, 96), -10);
  EXPECT_EQ(PtsToPx(72, 144), 144);
  EXPECT_DOUBLE_EQ(PxToPts(144, 144), 72);
  EXPECT_DOUBLE_EQ(PxToPts(10, 0), 0);  // no division by zero
  // Too large a result stops at the 32-bit limit instead of overflowing in the cast.
  EXPECT_EQ(PtsToPx(1e300, 96), std::numeric_limits<int32_t>::max());
}

// Saves and restores the global resolution around each test, so a changed value cannot leak into
// others even when an assertion ends a test early.
class LengthTextTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = ScreenPixelsPerInch; }
  void TearDown() override { ScreenPixelsPerInch = saved_; }
  int32_t saved_ = 96;
};

// Units in the text win over the default, ignore case, and an empty default means points. Pixels
// are rounded to whole ones first: 48.4px becomes 48, and 48 * 72 / 96 = 36.
TEST_F(LengthTextTest, ReadsNumbersWithUnits) {
  ScreenPixelsPerInch = 96;
  struct {
    const char* text;
    const char* def;
    double pts;
  } cases[] = {{"1in", "pt", 72},  {"2.54cm", "pt", 72},      {"25.4mm", "pt", 72},
               {"12", "pt", 12},   {"0.5", "in", 36},         {"12pt", "in", 12},
               {"12PT", "in", 12}, {"96px", "pt", 72},        {"48.4px", "pt", 36},
               {"1", "", 1},       {"2", "cm", 72 / 2.54 * 2}};
  for (auto& c : cases) EXPECT_NEAR(HTMLLengthStrToPts(c.text, c.def), c.pts, 1e-9) << c.text;
  // At 72 pixels per inch a pixel is exactly one point, which proves that the global is read on
  // each call.
  ScreenPixelsPerInch = 72;
  EXPECT_DOUBLE_EQ(HTMLLengthStrToPts("10px"), 10);
}

TEST_F(LengthTextTest, RaisesForBadNumbersAndUnits) {
  // Turns the exception into its text so that each case can compare the exact message.
  auto message = [](const char* text, const char* def) -> std::string {
    try {
      HTMLLengthStrToPts(text, def);
    } catch (const ETabulon& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(message("5em", "pt"), "Unknown length units");
  EXPECT_EQ(message("abc", "pt"), "No valid number or units (abc)");
  EXPECT_EQ(message("x", "pt"), "No valid number or units (x)");
  EXPECT_EQ(message("", "pt"), "No valid number or units ()");
  EXPECT_EQ(message("1,5pt", "pt"), "No valid number or units (1,5pt)");
  // A default unit is checked just like one written in the text.
  EXPECT_EQ(message("5", "em"), "Unknown length units");
}

TEST(ConvertUnits, PivotsOverMillimetres) {
  const double F = 10.0;  // Arial 10
  EXPECT_DOUBLE_EQ(ConvertUnits(12.3, suMillimeters, suMillimeters, 0), 12.3);
  EXPECT_DOUBLE_EQ(ConvertUnits(7, suChars, suChars, 0), 7);  // no font needed
  EXPECT_NEAR(ConvertUnits(1, suInches, suPoints, F), 72, 1e-9);
  EXPECT_NEAR(ConvertUnits(1, suChars, suPoints, F), 5.484375, 1e-9);
  EXPECT_NEAR(ConvertUnits(1, suLines, suPoints, F), 13, 1e-9);
  // Lines are not proportional: with a 10-point font each line adds 10 points on top of a fixed 3,
  // so one line is 13 and two are 23.
  EXPECT_NEAR(ConvertUnits(2, suLines, suPoints, F), 23, 1e-9);
  EXPECT_NEAR(ConvertUnits(23, suPoints, suLines, F), 2, 1e-9);
  EXPECT_NEAR(ConvertUnits(2, suCentimeters, suMillimeters, F), 20, 1e-9);
  EXPECT_NEAR(ConvertUnits(20, suMillimeters, suCentimeters, F), 2, 1e-9);
  // Runs through all unit pairs and back, relying on suChars being the first and suInches the last
  // of consecutive enum values.
  for (int from = suChars; from <= suInches; ++from)
    for (int to = suChars; to <= suInches; ++to) {
      double v = ConvertUnits(3.5, TsSizeUnits(from), TsSizeUnits(to), F);
      EXPECT_NEAR(ConvertUnits(v, TsSizeUnits(to), TsSizeUnits(from), F), 3.5, 1e-9);
    }
  // A font size of 0 gives the same result as 10 points: (13 - 3) / 10 = 1.
  EXPECT_NEAR(ConvertUnits(13, suPoints, suLines, 0), 1, 1e-9);  // no division by zero
  EXPECT_THROW(ConvertUnits(1, TsSizeUnits(17), suPoints, F), ETabulon);
  EXPECT_THROW(ConvertUnits(1, suPoints, TsSizeUnits(17), F), ETabulon);
}

}  // namespace
}  // namespace tabulon
