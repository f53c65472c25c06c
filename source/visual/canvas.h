// The small drawing surface the text painter measures and draws on. The Qt
// edge implements it over a QPainter; tests implement it with fixed metrics.
#pragma once

#include <string>

#include "core/core_types.h"

namespace tabulon {

// A rectangle in pixels; Right and Bottom are exclusive.
struct TsRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TsRect&) const = default;
};

// "No colour" for an override text colour: every run keeps its own.
inline constexpr TsColor TEXT_COLOR_NONE = scNotDefined;

// A font as the canvas applies it: size in points (already zoomed),
// colour in the TsColor RGB layout, orientation in tenths of a degree
// (positive = counter-clockwise, as text rotations are given in files).
struct TsCanvasFont {
  std::string Name = DEFAULT_FONTNAME;
  double Size = DEFAULT_FONTSIZE;
  TsFontStyles Style;
  TsColor Color = scBlack;
  int Orientation = 0;
  TsUnderlineStyle Underline = usSingle;  // with fssUnderline
  bool operator==(const TsCanvasFont&) const = default;
};

class TsCanvas {
 public:
  virtual ~TsCanvas() = default;
  virtual const TsCanvasFont& GetFont() const = 0;
  virtual void SetFont(const TsCanvasFont& AFont) = 0;
  // Extent of a text in the current font, unrotated, in pixels.
  virtual int TextWidth(const std::string& AText) = 0;
  virtual int TextHeight(const std::string& AText) = 0;
  // Draws the text with its unrotated top-left corner at (X, Y); a rotated
  // font turns the text about that point.
  virtual void TextOut(int X, int Y, const std::string& AText) = 0;
  virtual void SetRightToLeft(bool ARightToLeft) = 0;
};

}  // namespace tabulon
