// The decisions behind painting a worksheet cell, without drawing: which
// border line wins on an edge two cells share, the text alignment and colour
// a value gets, how a number is trimmed to its cell, how far a text runs
// into empty neighbours, the fill-pattern tiles and the selection tint.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "canvas.h"
#include "core/core_types.h"

namespace tabulon {

class TsWorksheet;
class TsWorkbook;
class TsNumFormatParams;

// Inner padding of a cell's text, in pixels.
inline constexpr int CELL_PADDING = 3;
// Side of the comment triangle, in pixels.
inline constexpr int COMMENT_MARKER_SIZE = 7;

// ---- Borders ------------------------------------------------------------------

// True when the cell at the sheet position draws ABorder: its own borders,
// or for a position in a merged range the base cell's borders on the range's
// outer edges only. Works whether or not a cell exists at the position.
bool HasBorder(const TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol, TsCellBorder ABorder);
// The style of ABorder for the position (of the merged range's base cell).
TsCellBorderStyle GetCellBorderStyle(const TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol,
                                     TsCellBorder ABorder);
// Resolves the line between the cell and its neighbour in direction (ADCol,
// ADRow), one of the four unit steps (anything else throws ETabulon): false
// when no line is drawn. On a shared edge the cell to the left or above wins.
bool GetBorderStyle(const TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol, int ADCol, int ADRow,
                    TsCellBorderStyle& AStyle);

// How a border line style is drawn.
enum TsPenStyle : uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot };
struct TsBorderPen {
  TsPenStyle Style = psSolid;
  int Width = 1;
  bool Double = false;
};
TsBorderPen BorderPen(TsLineStyle ALineStyle);

// ---- Text -------------------------------------------------------------------

// Horizontal alignment with the default resolved: numbers and dates right,
// booleans centred, anything else left (mirrored for right-to-left).
TsHorAlignment ResolveHorAlignment(TsHorAlignment AAlign, const TCell* ACell, bool ARightToLeft);
// vaDefault becomes vaBottom.
TsVertAlignment ResolveVertAlignment(TsVertAlignment AAlign);
// The RGB colour of a palette colour (default spreadsheet palette), or the
// RGB colour itself.
TsColor ResolveColor(TsColor AColor);
// The colour of the number-format section that shows the cell's value, for
// numeric values (numbers, dates, numeric formula results) only;
// TEXT_COLOR_NONE otherwise.
TsColor SectionTextColor(const TCell* ACell, const TsNumFormatParams* AParams);

// Makes the display text of a non-text cell fit AAvailable pixels: a number
// in the General format loses decimals, then goes exponential; whatever
// still does not fit becomes a row of "#" one short of the room, but always
// at least one "#". AMeasure gives the needed pixels of a candidate text.
std::string TrimToCell(const std::string& AText, const TCell* ACell, bool AGeneralFormat,
                       int AAvailable, const TFormatSettings& AFormatSettings,
                       const std::function<int(const std::string&)>& AMeasure);

// The columns a text of ATextWidth pixels (padding included) covers from
// column ACol: grows right for left and default alignment, both ways for
// centred text, left for right-aligned text, through columns whose cell is
// empty (AIsEmpty), never below AMinCol or beyond AMaxCol. False when no
// neighbour is taken.
bool CellOverflowColumns(int32_t ACol, int ATextWidth, TsHorAlignment AAlign, int32_t AMinCol,
                         int32_t AMaxCol, const std::function<int(int32_t)>& AColWidth,
                         const std::function<bool(int32_t)>& AIsEmpty, int32_t& AFirstCol,
                         int32_t& ALastCol);
// The same for a text that already covers columns ACol1..ACol2 (centred
// across them): false when it needs no more.
bool CellOverflowColumns(int32_t ACol1, int32_t ACol2, int ATextWidth, TsHorAlignment AAlign,
                         int32_t AMinCol, int32_t AMaxCol,
                         const std::function<int(int32_t)>& AColWidth,
                         const std::function<bool(int32_t)>& AIsEmpty, int32_t& AFirstCol,
                         int32_t& ALastCol);

// How the text painter shows the alignments it has no member for: fill
// repeats the text from the left, justify and distributed wrap (the painter
// spreads their lines), centerContinuous centres (the grid gives it the
// cells it spans).
struct TsPainterAlignment {
  TsHorAlignment Hor = haLeft;
  bool Wrap = false;
  bool Repeat = false;
};
TsPainterAlignment PainterAlignment(TsHorAlignment AAlign, bool AWrap);
// AText repeated as often as it fits whole into AAvailable pixels, at least
// once.
std::string RepeatToFill(const std::string& AText, int AAvailable,
                         const std::function<int(const std::string&)>& AMeasure);
// A number format that repeats a character ("* " in accounting formats)
// shows AValue as the text before the repeated character, the character and
// the text after it: the grid puts the first part at the cell's left edge
// and the last at its right. False when the section showing AValue repeats
// nothing.
bool SplitFillText(double AValue, const TsNumFormatParams* AParams,
                   const TFormatSettings& AFormatSettings, std::string& ABefore, std::string& AFill,
                   std::string& AAfter);

// ---- Fills and selection ---------------------------------------------------------

// The 8 x 4 pixel tile of a fill pattern (4-pixel wide patterns repeat),
// entries are the foreground or background colour.
using TsPatternTile = std::array<std::array<TsColor, 8>, 4>;
TsPatternTile FillPatternTile(TsFillStyle AStyle, TsColor AFgColor, TsColor ABgColor);
// Each channel moved by ADelta toward the middle (down from 128 up, else up).
TsColor CalcSelectionColor(TsColor AColor, int ADelta);

}  // namespace tabulon
