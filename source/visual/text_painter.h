// Measures and draws the text of one cell inside a rectangle: plain or rich
// text (runs of workbook fonts), word wrap, four rotations (horizontal, 90
// degrees either way, stacked), superscript and subscript runs, both writing
// directions, a zoom factor, and horizontal text justified or distributed
// over the width and the height. Everything goes through a TsCanvas, so the
// rules are tested without a screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "core/core_types.h"

namespace tabulon {

class TsWorkbook;

// The canvas font for a workbook font: name, size rounded to whole points,
// styles and the RGB colour. Not zoomed.
TsCanvasFont Convert_sFont_to_Font(const TsFont& AFont);

// One line of a text as the painter broke it.
struct TsLineInfo {
  size_t pStart = 0;  // byte offset of the line's first character
  int NumSpaces = 0;
  int Width = 0;   // extent along the reading direction
  int Height = 0;  // extent across it
};

// Everything the painter needs to know about the text and its place.
struct TsTextLayout {
  TsRect Rect;
  std::string Text;
  TsRichTextParams RichTextParams;
  int32_t FontIndex = 0;
  TsTextRotation Rotation = trHorizontal;
  TsHorAlignment HorAlignment = haLeft;
  TsVertAlignment VertAlignment = vaTop;
  bool WordWrap = false;
  bool RightToLeft = false;
  double ZoomFactor = 1.0;
  // Styles switched on and off over every font of the text (conditional
  // formats make a text bold without a font of its own).
  TsFontStyles SetStyles;
  TsFontStyles ClearStyles;
};

class TsTextPainter {
 public:
  // Breaks and measures the text at once with the canvas as it is.
  TsTextPainter(TsCanvas& ACanvas, const TsWorkbook* AWorkbook, const TsTextLayout& ALayout);

  void Draw(TsColor AOverrideTextColor);
  // The size of the text as drawn on the screen.
  int GetWidth() const;
  int GetHeight() const;
  const std::vector<TsLineInfo>& Lines() const { return FLines; }

 private:
  struct TFontState {
    int32_t RtpIndex = -1;
    int32_t CharIndexOfNextFont = 0;
    int FontHeight = 0;
    TsFontPosition FontPos = fpNormal;
    TsCanvasFont Font;
  };

  void Prepare();
  void InitFont();
  void ApplyFont(int32_t AFontIndex);
  bool RunBeginsHere() const;
  void UpdateFont();
  void RestoreFont(const TFontState& AState);
  TFontState SaveFont() const;
  void NextChar(size_t ABytes);
  size_t CharLen() const;
  char Cur() const { return FPtr < FText.size() ? FText[FPtr] : '\0'; }
  void ScanLine(int& ANumSpaces, int& AWidth, int& AHeight);
  void DrawHor(TsColor AColor);
  void DrawVert(TsColor AColor, bool AClockwise);
  void DrawStacked(TsColor AColor);
  // AExtra pixels shared by the line's first ASpaces spaces (justified and
  // distributed lines).
  void DrawLine(size_t AEnd, int& X, int& Y, int ALineHeight, TsColor AColor, int AExtra = 0,
                int ASpaces = 0);
  // The line is the last of the text or ends with a line break.
  bool EndsParagraph(size_t ALine) const;
  void DrawText(int& X, int& Y, const std::string& S, int ALineHeight);
  void GetTextPt(int X, int Y, int AHeight, int& PX, int& PY) const;
  void ApplyOverrideColor(TsColor AColor);
  size_t LineEnd(size_t ALine) const;

  TsCanvas& FCanvas;
  const TsWorkbook* FWorkbook;
  TsRect FRect;
  int32_t FFontIndex;
  TsTextRotation FTextRotation;
  TsHorAlignment FHorAlignment;
  TsVertAlignment FVertAlignment;
  bool FWordWrap;
  bool FRightToLeft;
  std::string FText;
  TsRichTextParams FRtParams;
  int FMaxLineLen = 0;
  int FTotalHeight = 0;
  std::vector<TsLineInfo> FLines;
  size_t FPtr = 0;
  int32_t FRtpIndex = -1;
  int32_t FCharIndex = 1;
  int32_t FCharIndexOfNextFont = 0;
  int FFontHeight = 0;
  TsFontPosition FFontPos = fpNormal;
  double FZoomFactor;
  TsFontStyles FSetStyles;
  TsFontStyles FClearStyles;
};

// The module routines: one painter per call.
void DrawRichText(TsCanvas& ACanvas, const TsWorkbook* AWorkbook, const TsTextLayout& ALayout,
                  TsColor AOverrideTextColor);
int RichTextWidth(TsCanvas& ACanvas, const TsWorkbook* AWorkbook, const TsTextLayout& ALayout);
int RichTextHeight(TsCanvas& ACanvas, const TsWorkbook* AWorkbook, const TsTextLayout& ALayout);

}  // namespace tabulon
