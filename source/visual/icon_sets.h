// What each icon of a conditional format's icon set looks like, without
// drawing: the shape, its colour, an arrow's direction, how much of a
// rating, quarter or box icon is filled. The Qt edge draws the description.
#pragma once

#include <cstdint>
#include <string>

#include "core/core_types.h"

namespace tabulon {

enum TsIconShape : uint8_t {
  isArrow,   // pointing at Angle degrees (90 up, 0 right, -90 down)
  isCircle,  // a traffic light or a coloured ball
  isFlag,
  isDiamond,
  isTriangle,  // pointing at Angle degrees (90 up, -90 down)
  isDash,      // the flat middle of the triangles
  isCross,     // the symbols: a cross, an exclamation mark, a check mark
  isExclamation,
  isCheck,
  isStar,      // Filled of Parts halves (0 empty, 1 half, 2 full)
  isRating,    // signal bars: Filled of Parts bars dark
  isQuarters,  // a pie: Filled of Parts quarters dark
  isBoxes      // a 2 x 2 grid: Filled of Parts boxes dark
};

struct TsIcon {
  TsIconShape Shape = isCircle;
  TsColor Color = scBlack;  // RGB
  int Angle = 0;
  bool Rimmed = false;   // traffic lights on a dark plate
  bool Circled = false;  // symbols white on a coloured disc
  int Filled = 0;
  int Parts = 0;
};

// The icon AIndex (0 for the lowest values) of the set named as in files
// ("3Arrows", "4RedToBlack", "5Boxes", ...); an unknown name is drawn as
// traffic lights of its size.
TsIcon IconOf(const std::string& ASet, int32_t AIndex, int32_t ACount);

}  // namespace tabulon
