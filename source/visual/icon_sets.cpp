#include "icon_sets.h"

#include <algorithm>

namespace tabulon {

namespace {

constexpr TsColor kRed = 0x3030E0;  // TsColor keeps red in the low byte
constexpr TsColor kYellow = 0x20C0F0;
constexpr TsColor kGreen = 0x40A030;
constexpr TsColor kGray = 0x808080;
constexpr TsColor kBlack = 0x202020;
constexpr TsColor kPink = 0x9090F0;
constexpr TsColor kGold = 0x10B0F0;
constexpr TsColor kBlue = 0xC07030;

// Red, yellow, green from the lowest values up, in sets of three.
TsColor ThreeColor(int32_t AIndex) { return AIndex <= 0 ? kRed : AIndex == 1 ? kYellow : kGreen; }

}  // namespace

TsIcon IconOf(const std::string& ASet, int32_t AIndex, int32_t ACount) {
  const int32_t n = std::clamp<int32_t>(ACount, 3, 5);
  const int32_t i = std::clamp<int32_t>(AIndex, 0, n - 1);
  const std::string kind = ASet.size() > 1 ? ASet.substr(1) : std::string();
  TsIcon icon;
  if (kind == "Arrows" || kind == "ArrowsGray") {
    // Down, then turning up through the set's steps.
    static const int k3[] = {-90, 0, 90};
    static const int k4[] = {-90, -45, 45, 90};
    static const int k5[] = {-90, -45, 0, 45, 90};
    icon.Shape = isArrow;
    icon.Angle = n == 3 ? k3[i] : n == 4 ? k4[i] : k5[i];
    icon.Color = kind == "ArrowsGray" ? kGray : i == 0 ? kRed : i == n - 1 ? kGreen : kYellow;
    return icon;
  }
  if (kind == "Flags") {
    icon.Shape = isFlag;
    icon.Color = ThreeColor(i);
    return icon;
  }
  if (kind == "Signs") {
    static const TsIconShape shapes[] = {isDiamond, isTriangle, isCircle};
    icon.Shape = shapes[std::min(i, 2)];
    if (icon.Shape == isTriangle) icon.Angle = 90;
    icon.Color = ThreeColor(i);
    return icon;
  }
  if (kind == "Symbols" || kind == "Symbols2") {
    static const TsIconShape shapes[] = {isCross, isExclamation, isCheck};
    icon.Shape = shapes[std::min(i, 2)];
    icon.Circled = kind == "Symbols";
    icon.Color = ThreeColor(i);
    return icon;
  }
  if (kind == "RedToBlack") {
    static const TsColor colors[] = {kBlack, kGray, kPink, kRed};
    icon.Color = colors[std::min(i, 3)];
    return icon;
  }
  if (kind == "Rating") {
    // Four bars; the lowest of five shows none dark.
    icon.Shape = isRating;
    icon.Parts = 4;
    icon.Filled = n == 4 ? i + 1 : i;
    icon.Color = kBlue;
    return icon;
  }
  if (kind == "Quarters" || kind == "Boxes") {
    // From none of the four parts dark to all of them.
    icon.Shape = kind == "Quarters" ? isQuarters : isBoxes;
    icon.Parts = 4;
    icon.Filled = i;
    icon.Color = kind == "Quarters" ? kBlack : kBlue;
    return icon;
  }
  if (kind == "Stars") {
    icon.Shape = isStar;
    icon.Parts = 2;
    icon.Filled = std::min(i, 2);
    icon.Color = kGold;
    return icon;
  }
  if (kind == "Triangles") {
    icon.Shape = i == 1 ? isDash : isTriangle;
    icon.Angle = i == 0 ? -90 : 90;
    icon.Color = ThreeColor(i);
    return icon;
  }
  // Traffic lights: "TrafficLights2" stand on a dark plate; four lights
  // begin with a black one.
  icon.Rimmed = kind == "TrafficLights2";
  if (n == 4)
    icon.Color = i == 0 ? kBlack : ThreeColor(i - 1);
  else if (n == 5)
    icon.Color = i == 0 ? kRed : i == 4 ? kGreen : kYellow;
  else
    icon.Color = ThreeColor(i);
  return icon;
}

}  // namespace tabulon
