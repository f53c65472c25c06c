/*
 * Checks IconOf, which turns a set's name, a zero-based index and the set's size into a shape,
 * angle, fill and colour. The first test compares shape, angle and fill with a table. The second
 * compares colours between sets, so that no colour value is fixed here, and covers rims, circles
 * and clamped indexes.
 */
#include "icon_sets.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(IconSets, ShapesDirectionsAndFillsFollowTheSet) {
  // Angle is in degrees: the five arrows start at -90 and rise by 45, so index 3 has 45. Filled
  // need not start at 0: "4Rating" begins with 1, "5Rating" with 0.
  struct {
    const char* Set;
    int32_t Index;
    TsIconShape Shape;
    int Angle;
    int Filled;
  } cases[] = {
      {"3Arrows", 0, isArrow, -90, 0},        {"3Arrows", 1, isArrow, 0, 0},
      {"3Arrows", 2, isArrow, 90, 0},         {"4Arrows", 1, isArrow, -45, 0},
      {"5ArrowsGray", 3, isArrow, 45, 0},     {"3Flags", 0, isFlag, 0, 0},
      {"3Signs", 0, isDiamond, 0, 0},         {"3Signs", 1, isTriangle, 90, 0},
      {"3Signs", 2, isCircle, 0, 0},          {"3Symbols", 0, isCross, 0, 0},
      {"3Symbols2", 1, isExclamation, 0, 0},  {"3Symbols", 2, isCheck, 0, 0},
      {"3Triangles", 0, isTriangle, -90, 0},  {"3Triangles", 1, isDash, 90, 0},
      {"3Triangles", 2, isTriangle, 90, 0},   {"3Stars", 1, isStar, 0, 1},
      {"4Rating", 0, isRating, 0, 1},         {"5Rating", 0, isRating, 0, 0},
      {"5Quarters", 4, isQuarters, 0, 4},     {"5Boxes", 2, isBoxes, 0, 2},
      {"3TrafficLights1", 0, isCircle, 0, 0}, {"unknown", 2, isCircle, 0, 0},
  };
  for (const auto& c : cases) {
    // The size comes from the digit that begins the name, so "4Arrows" passes 4.
    const TsIcon icon = IconOf(c.Set, c.Index, c.Set[0] - '0' >= 3 ? c.Set[0] - '0' : 3);
    EXPECT_EQ(icon.Shape, c.Shape) << c.Set << ' ' << c.Index;
    EXPECT_EQ(icon.Angle, c.Angle) << c.Set << ' ' << c.Index;
    EXPECT_EQ(icon.Filled, c.Filled) << c.Set << ' ' << c.Index;
  }
}

TEST(IconSets, ColoursRimsAndCircles) {
  // Grey arrows stay grey; coloured ones run from red to green.
  EXPECT_EQ(IconOf("3ArrowsGray", 0, 3).Color, IconOf("3ArrowsGray", 2, 3).Color);
  EXPECT_NE(IconOf("3Arrows", 0, 3).Color, IconOf("3Arrows", 2, 3).Color);
  // Equal colours here tie the sets to one palette.
  EXPECT_EQ(IconOf("3Arrows", 0, 3).Color, IconOf("3TrafficLights1", 0, 3).Color);
  EXPECT_EQ(IconOf("3Arrows", 2, 3).Color, IconOf("3Flags", 2, 3).Color);
  EXPECT_TRUE(IconOf("3TrafficLights2", 1, 3).Rimmed);
  EXPECT_FALSE(IconOf("3TrafficLights1", 1, 3).Rimmed);
  EXPECT_TRUE(IconOf("3Symbols", 1, 3).Circled);
  EXPECT_FALSE(IconOf("3Symbols2", 1, 3).Circled);
  // Four lights begin with a black one; red to black ends with red.
  EXPECT_EQ(IconOf("4TrafficLights", 0, 4).Color, IconOf("4RedToBlack", 0, 4).Color);
  EXPECT_EQ(IconOf("4RedToBlack", 3, 4).Color, IconOf("3Arrows", 0, 3).Color);
  // Out-of-range indexes are clamped to the set.
  EXPECT_EQ(IconOf("3Arrows", 7, 3).Angle, 90);
  // -1 becomes index 0, the arrow at -90.
  EXPECT_EQ(IconOf("3Arrows", -1, 3).Angle, -90);
}

}  // namespace
}  // namespace tabulon
