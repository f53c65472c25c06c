/*
 * Works out what a painter should show for a worksheet cell and hands back plain values, without
 * touching a canvas. Border questions go through the base cell of a merged range, so every
 * position of the range answers from one cell. Text questions run from alignment and colour to
 * fitting: a number is shortened or replaced, while a text may spread over empty neighbours.
 * Widths come from callbacks of the caller, so results are in whatever pixels it measures. The one
 * state kept between calls is constant, a colour palette and a marker string, so calls may come in
 * any order.
 */
#include "cell_painting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_formatter.h"
#include "utils/palette.h"
#include "utils/string_utils.h"

namespace tabulon {

// ---- Borders ------------------------------------------------------------------

namespace {

// Finds the cell whose formatting counts at a position. AMerged tells whether a range was found;
// ARange is written only in that case, and may be null when the caller needs no bounds. The result
// is null when the position, or the base of its range, has no cell.
const TCell* BorderCell(const TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol,
                        TsCellRange* ARange, bool& AMerged) {
  TsCellRange range;
  AMerged = ASheet.FindMergedRangeAt(ARow, ACol, range);
  if (AMerged) {
    if (ARange != nullptr) *ARange = range;
    return ASheet.FindCell(range.Row1, range.Col1);
  }
  return ASheet.FindCell(ARow, ACol);
}

// False as soon as one of the two positions lies outside any merged range, so two plain neighbours
// never count as joined.
bool SameMergedRange(const TsWorksheet& ASheet, uint32_t R1, uint32_t C1, uint32_t R2,
                     uint32_t C2) {
  TsCellRange a, b;
  if (!ASheet.FindMergedRangeAt(R1, C1, a) || !ASheet.FindMergedRangeAt(R2, C2, b)) return false;
  return a == b;
}

}  // namespace

// The border set is read from the base cell first; the position then decides whether that side is
// on the rim. In a range of rows 2 to 4 whose base has cbSouth, rows 2 and 3 answer false and row
// 4 true.
bool HasBorder(const TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol, TsCellBorder ABorder) {
  bool merged = false;
  TsCellRange range;
  const TCell* cell = BorderCell(ASheet, ARow, ACol, &range, merged);
  if (cell == nullptr) return false;
  if (!ASheet.ReadCellBorders(cell).Contains(ABorder)) return false;
  if (!merged) return true;
  switch (ABorder) {
    case cbNorth:
      return ARow == range.Row1;
    case cbSouth:
      return ARow == range.Row2;
    case cbWest:
      return ACol == range.Col1;
    case cbEast:
      return ACol == range.Col2;
    // Borders that are not one of the four sides have no rim to lie on, so they count at every
    // position of the range.
    default:
      return true;
  }
}

// Does not ask whether the border is set at all, and passes on a null cell when there is none.
// GetBorderStyle therefore calls this only for a side that HasBorder has confirmed.
TsCellBorderStyle GetCellBorderStyle(const TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol,
                                     TsCellBorder ABorder) {
  bool merged = false;
  const TCell* cell = BorderCell(ASheet, ARow, ACol, nullptr, merged);
  return ASheet.ReadCellBorderStyle(cell, ABorder);
}

// Both cells may define the same line: the asking cell through the side facing the neighbour, the
// neighbour through the opposite side. AStyle is written only when the result is true.
bool GetBorderStyle(const TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol, int ADCol, int ADRow,
                    TsCellBorderStyle& AStyle) {
  TsCellBorder own, other;
  if (ADCol == -1 && ADRow == 0) {
    own = cbWest;
    other = cbEast;
  } else if (ADCol == 1 && ADRow == 0) {
    own = cbEast;
    other = cbWest;
  } else if (ADCol == 0 && ADRow == -1) {
    own = cbNorth;
    other = cbSouth;
  } else if (ADCol == 0 && ADRow == 1) {
    own = cbSouth;
    other = cbNorth;
  } else {
    throw ETabulon("[TsCustomWorksheetGrid] Incorrect col/row for GetBorderStyle.");
  }
  const bool ownHas = HasBorder(ASheet, ARow, ACol, own);
  bool neighbourExists = true;
  // At the rim of the sheet there is no cell beyond, and only the asking cell can supply a line.
  if ((ADCol < 0 && ACol == 0) || (ADRow < 0 && ARow == 0)) neighbourExists = false;
  if ((ADCol > 0 && ACol + 1 >= MAX_SHEET_COL_COUNT) ||
      (ADRow > 0 && ARow + 1 >= MAX_SHEET_ROW_COUNT))
    neighbourExists = false;
  // A step of -1 becomes the largest unsigned value, and the addition wraps round to one less. In
  // row or column 0 it wraps to a huge index instead, which is why nr and nc are used only after
  // neighbourExists has been tested.
  const uint32_t nr = ARow + static_cast<uint32_t>(ADRow);
  const uint32_t nc = ACol + static_cast<uint32_t>(ADCol);
  const bool otherHas = neighbourExists && HasBorder(ASheet, nr, nc, other);
  if (!ownHas && !otherHas) return false;
  if (neighbourExists && SameMergedRange(ASheet, ARow, ACol, nr, nc)) return false;
  if (ownHas && otherHas) {
    // The cell to the left or above owns the shared line.
    const bool neighbourWins = own == cbWest || own == cbNorth;
    // Looking west or north, the neighbour is the left or upper cell. So A1 asked eastward and B1
    // asked westward both give A1's east style, and the line looks the same whichever cell is
    // painted first.
    AStyle = neighbourWins ? GetCellBorderStyle(ASheet, nr, nc, other)
                           : GetCellBorderStyle(ASheet, ARow, ACol, own);
  } else if (ownHas) {
    AStyle = GetCellBorderStyle(ASheet, ARow, ACol, own);
  } else {
    AStyle = GetCellBorderStyle(ASheet, nr, nc, other);
  }
  return true;
}

// Several styles share a pen, for instance dotted and hair. A style without a case of its own gets
// the one-pixel solid line.
TsBorderPen BorderPen(TsLineStyle ALineStyle) {
  switch (ALineStyle) {
    case lsMedium:
      return {psSolid, 2, false};
    case lsDashed:
      return {psDash, 1, false};
    case lsDotted:
    case lsHair:
      return {psDot, 1, false};
    case lsThick:
      return {psSolid, 3, false};
    case lsDouble:
      return {psSolid, 1, true};
    case lsMediumDash:
      return {psDash, 2, false};
    case lsDashDot:
      return {psDashDot, 1, false};
    case lsMediumDashDot:
    case lsSlantDashDot:
      return {psDashDot, 2, false};
    case lsDashDotDot:
      return {psDashDotDot, 1, false};
    case lsMediumDashDotDot:
      return {psDashDotDot, 2, false};
    default:
      return {psSolid, 1, false};
  }
}

// ---- Text -------------------------------------------------------------------

namespace {
// Null counts as not numeric, so callers may read the cell once this is true.
bool IsNumeric(const TCell* ACell) {
  if (ACell == nullptr) return false;
  return ACell->ContentType == cctNumber || ACell->ContentType == cctDateTime;
}
}  // namespace

// An alignment set on the cell wins over its content; the content type matters only for haDefault.
// A missing cell is treated like text.
TsHorAlignment ResolveHorAlignment(TsHorAlignment AAlign, const TCell* ACell, bool ARightToLeft) {
  // Centred across the empty cells to the right is drawn centred in its cell.
  if (AAlign == haCenterContinuous) return haCenter;
  if (AAlign != haDefault) return AAlign;
  if (IsNumeric(ACell)) return ARightToLeft ? haLeft : haRight;
  // Booleans and error values stand in the middle, as spreadsheets show them.
  if (ACell != nullptr && (ACell->ContentType == cctBool || ACell->ContentType == cctError))
    return haCenter;
  return ARightToLeft ? haRight : haLeft;
}

TsVertAlignment ResolveVertAlignment(TsVertAlignment AAlign) {
  return AAlign == vaDefault ? vaBottom : AAlign;
}

TsColor ResolveColor(TsColor AColor) {
  if (IsPaletteColor(AColor)) {
    // Built on the first palette colour asked for and kept, since painting resolves colours very
    // often.
    static const TsPalette palette = [] {
      TsPalette p;
      p.AddBuiltinColors(false);
      p.AddExcelColors();
      return p;
    }();
    const TsColor c = palette.GetColor(static_cast<int32_t>(AColor & scRGBMask));
    // An index the palette does not define falls back to black; the mask drops bits above the
    // three colour channels.
    return c == scNotDefined ? scBlack : c & scRGBMask;
  }
  return AColor & scRGBMask;
}

// Each test guards the next one: the numeric test rules out a null cell, and the bounds test is
// needed because the selected section may be negative or past the end.
TsColor SectionTextColor(const TCell* ACell, const TsNumFormatParams* AParams) {
  if (!IsNumeric(ACell) || AParams == nullptr) return TEXT_COLOR_NONE;
  const double v = ACell->NumberValue;
  if (std::isnan(v)) return TEXT_COLOR_NONE;
  const int32_t s = SelectNumFormatSection(v, AParams);
  if (s < 0 || static_cast<size_t>(s) >= AParams->Sections.size()) return TEXT_COLOR_NONE;
  const TsNumFormatSection& sec = AParams->Sections[static_cast<size_t>(s)];
  if (!sec.Kind.Contains(nfkHasColor)) return TEXT_COLOR_NONE;
  return ResolveColor(sec.Color);
}

// Tries three answers in turn: the text as it is, a shorter General number, and a row of "#". Text
// cells leave at once, because cutting or overflowing them is decided elsewhere.
std::string TrimToCell(const std::string& AText, const TCell* ACell, bool AGeneralFormat,
                       int AAvailable, const TFormatSettings& AFormatSettings,
                       const std::function<int(const std::string&)>& AMeasure) {
  if (AText.empty() || ACell == nullptr || ACell->ContentType == cctUTF8String) return AText;
  // A value that a date format cannot show fills the cell with "#".
  const bool hashes = AText.find_first_not_of('#') == std::string::npos;
  // An all-"#" text skips this test even when it would fit, so that it is drawn again at the
  // length the cell has room for.
  if (!hashes && AMeasure(AText) <= AAvailable) return AText;
  if (!hashes && AGeneralFormat && ACell->ContentType == cctNumber &&
      std::isfinite(ACell->NumberValue)) {
    // General shortens the number to the characters that fit: fewer
    // decimals, then scientific notation.
    for (int w = static_cast<int>(AText.size()) - 1; w >= 1; --w) {
      // The width goes down one character at a time, so the first candidate accepted is the
      // longest that fits. Its size is compared with w too, because a very small width may not be
      // met by the formatter.
      std::string s = GeneralFormatFloatInWidth(ACell->NumberValue, AFormatSettings, w);
      if (static_cast<int>(s.size()) <= w && AMeasure(s) <= AAvailable) return s;
    }
  }
  // A row of "#" one short of filling the room, never fewer than one.
  const int w = std::max(AMeasure("#"), 1);
  // With 50 pixels and a "#" of 7, 50 / 7 is 7, less one makes 6. No room or a negative room still
  // gives 1. The cap of 1000 below bounds the string for extremely wide cells.
  const int n = std::max(AAvailable / w - 1, 1);
  return std::string(static_cast<size_t>(std::min(n, 1000)), '#');
}

// A single column is the block from ACol to ACol.
bool CellOverflowColumns(int32_t ACol, int ATextWidth, TsHorAlignment AAlign, int32_t AMinCol,
                         int32_t AMaxCol, const std::function<int(int32_t)>& AColWidth,
                         const std::function<bool(int32_t)>& AIsEmpty, int32_t& AFirstCol,
                         int32_t& ALastCol) {
  return CellOverflowColumns(ACol, ACol, ATextWidth, AAlign, AMinCol, AMaxCol, AColWidth, AIsEmpty,
                             AFirstCol, ALastCol);
}

// Starts from the width of the block itself and adds whole columns until the text is covered. Both
// output columns are set even when the result is false; they then equal the block.
bool CellOverflowColumns(int32_t ACol1, int32_t ACol2, int ATextWidth, TsHorAlignment AAlign,
                         int32_t AMinCol, int32_t AMaxCol,
                         const std::function<int(int32_t)>& AColWidth,
                         const std::function<bool(int32_t)>& AIsEmpty, int32_t& AFirstCol,
                         int32_t& ALastCol) {
  AFirstCol = ACol1;
  ALastCol = ACol2;
  int own = 0;
  for (int32_t c = ACol1; c <= ACol2; ++c) own += AColWidth(c);
  // Stops at the first occupied column, even if empty ones follow, since the text would otherwise
  // run across another cell's content. The limit is tested before AIsEmpty, so the callback is not
  // asked about a column beyond AMaxCol.
  auto growRight = [&](int& width, int target) {
    while (width < target && ALastCol < AMaxCol) {
      if (!AIsEmpty(ALastCol + 1)) break;
      ++ALastCol;
      width += AColWidth(ALastCol);
    }
  };
  auto growLeft = [&](int& width, int target) {
    while (width < target && AFirstCol > AMinCol) {
      if (!AIsEmpty(AFirstCol - 1)) break;
      --AFirstCol;
      width += AColWidth(AFirstCol);
    }
  };
  if (AAlign == haCenter) {
    // Half of the text on each side of the cell's centre.
    int right = own / 2, left = own - own / 2;
    // Both halves round up. A text of 101 over a block of 60 needs 51 on each side and has 30, so
    // each side grows on its own. With 20-pixel neighbours that takes two columns per side. A side
    // that is blocked does not pass its share to the other.
    const int half = (ATextWidth + 1) / 2;
    growRight(right, half);
    growLeft(left, half);
  } else if (AAlign == haRight) {
    int width = own;
    growLeft(width, ATextWidth);
  } else {
    // Every alignment other than centre and right grows to the right.
    int width = own;
    growRight(width, ATextWidth);
  }
  return AFirstCol != ACol1 || ALastCol != ACol2;
}

// ---- Fills and selection ---------------------------------------------------------

TsPatternTile FillPatternTile(TsFillStyle AStyle, TsColor AFg, TsColor ABg) {
  TsPatternTile t;
  auto fill = [&](TsColor c) {
    for (auto& row : t) row.fill(c);
  };
  // Draws into the left 4 x 4 pixels and copies to the right half.
  auto set = [&](int x, int y, TsColor c) {
    // 4-pixel patterns repeat in the right half of the tile.
    t[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
    // fsGray6 is left out because its pattern is 8 pixels wide: two dots in 32 pixels. Copied, it
    // would have four, which is the density of fsGray12.
    if (AStyle != fsGray6 && x < 4) t[static_cast<size_t>(y)][static_cast<size_t>(x + 4)] = c;
  };
  switch (AStyle) {
    case fsNoFill:
      fill(ABg);
      break;
    case fsSolidFill:
      fill(AFg);
      break;
    case fsGray75:
      // Starts from the foreground and punches out 4 of every 16 pixels, leaving three quarters;
      // fsGray25 below uses the same dots with the colours swapped.
      fill(AFg);
      for (auto [x, y] : {std::pair{0, 0}, {2, 1}, {0, 2}, {2, 3}}) set(x, y, ABg);
      break;
    case fsGray50:
      fill(AFg);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
          if ((x + y) % 2 == 1) set(x, y, ABg);
      break;
    case fsGray25:
      fill(ABg);
      for (auto [x, y] : {std::pair{0, 0}, {2, 1}, {0, 2}, {2, 3}}) set(x, y, AFg);
      break;
    case fsGray12:
      fill(ABg);
      set(0, 0, AFg);
      set(2, 2, AFg);
      break;
    case fsGray6:
      fill(ABg);
      set(0, 0, AFg);
      set(4, 2, AFg);
      break;
    case fsStripeHor:
      fill(ABg);
      for (int x = 0; x < 4; ++x) {
        set(x, 0, AFg);
        set(x, 1, AFg);
      }
      break;
    case fsStripeVert:
      fill(ABg);
      for (int y = 0; y < 4; ++y) {
        set(0, y, AFg);
        set(1, y, AFg);
      }
      break;
    case fsStripeDiagUp:
      fill(ABg);
      // Row 3 gets x 0 and 1, row 2 gets 1 and 2, so the stripe climbs to the right. The remainder
      // wraps it at the tile's edge: row 0 gets 3 and 0, and adjoining tiles continue the stripe.
      for (int y = 0; y < 4; ++y)
        for (int i = 0; i < 2; ++i) set((i + y) % 4, 3 - y, AFg);
      break;
    case fsStripeDiagDown:
      fill(ABg);
      for (int y = 0; y < 4; ++y)
        for (int i = 0; i < 2; ++i) set((i + y) % 4, y, AFg);
      break;
    case fsThinStripeHor:
      fill(ABg);
      for (int x = 0; x < 4; ++x) set(x, 0, AFg);
      break;
    case fsThinStripeVert:
      fill(ABg);
      for (int y = 0; y < 4; ++y) set(0, y, AFg);
      break;
    case fsThinStripeDiagUp:
      fill(ABg);
      for (int i = 0; i < 4; ++i) set(3 - i, i, AFg);
      break;
    case fsThinStripeDiagDown:
      fill(ABg);
      for (int i = 0; i < 4; ++i) set(i, i, AFg);
      break;
    case fsHatchDiag:
      fill(ABg);
      // Two 2 x 2 blocks, at the top left and the bottom right, make a chequerboard of 2-pixel
      // squares.
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          set(i, j, AFg);
          set(i + 2, j + 2, AFg);
        }
      break;
    case fsThinHatchDiag:
      fill(ABg);
      // The falling diagonal also supplies (1,1) and (3,3) of the rising one, so only its two
      // remaining pixels are added after the loop.
      for (int i = 0; i < 4; ++i) set(i, i, AFg);
      set(0, 2, AFg);
      set(2, 0, AFg);
      break;
    case fsThickHatchDiag:
      fill(AFg);
      for (auto [x, y] : {std::pair{2, 0}, {3, 0}, {0, 2}, {1, 2}}) set(x, y, ABg);
      break;
    case fsThinHatchHor:
      fill(ABg);
      for (int i = 0; i < 4; ++i) {
        set(i, 0, AFg);
        set(0, i, AFg);
      }
      break;
  }
  return t;
}

// With a delta of 16, 255 becomes 239, 0 becomes 16, and 128 and 127 become 112 and 143. Black and
// white cells thus both change visibly. Bits above the three channels are dropped.
TsColor CalcSelectionColor(TsColor AColor, int ADelta) {
  TsColor out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int ch = static_cast<int>((AColor >> shift) & 0xFF);
    ch = ch >= 128 ? ch - ADelta : ch + ADelta;
    ch = std::clamp(ch, 0, 255);
    out |= static_cast<TsColor>(ch) << shift;
  }
  return out;
}

// Fill turns wrapping off whatever AWrap says, because repeated text stays on one line; justify
// and distributed turn it on for the opposite reason.
TsPainterAlignment PainterAlignment(TsHorAlignment AAlign, bool AWrap) {
  switch (AAlign) {
    case haFill:
      return {haLeft, false, true};
    case haJustify:
    case haDistributed:
      return {AAlign, true, false};
    case haCenterContinuous:
      return {haCenter, AWrap, false};
    default:
      return {AAlign, AWrap, false};
  }
}

// The text is measured once and the width multiplied. With a width of 10 and 35 pixels of room,
// the third copy reaches 30 and a fourth would need 40, so three are returned.
std::string RepeatToFill(const std::string& AText, int AAvailable,
                         const std::function<int(const std::string&)>& AMeasure) {
  const int w = AText.empty() ? 0 : AMeasure(AText);
  // A text without width would otherwise repeat up to the length limit.
  if (w <= 0) return AText;
  std::string out = AText;
  // Bounded: a narrow text in a wide cell stays a few thousand characters.
  for (int used = w; used + w <= AAvailable && out.size() < 4096; used += w) out += AText;
  return out;
}

// Formats the value with a marker in place of the repeated character and cuts the result there, so
// digits, signs and literals come from the usual formatter. ABefore and AAfter are written only on
// success; AFill may already be set when false is returned.
bool SplitFillText(double AValue, const TsNumFormatParams* AParams,
                   const TFormatSettings& AFormatSettings, std::string& ABefore, std::string& AFill,
                   std::string& AAfter) {
  if (AParams == nullptr || !AParams->IsValid()) return false;
  const int32_t section = SelectNumFormatSection(AValue, AParams);
  if (section < 0 || section >= static_cast<int32_t>(AParams->Sections.size())) return false;
  // The repeated character becomes a marker the formatter copies as it is.
  static const std::string kMarker = "\x1F";
  // The change is made in a copy, as the caller's format parameters are const and must keep their
  // repeat element.
  TsNumFormatParams marked = *AParams;
  bool found = false;
  for (TsNumFormatElement& e : marked.Sections[static_cast<size_t>(section)].Elements)
    if (e.Token == nftRepeat && !found) {
      // Only the first repeat element of the section is replaced, so there is one cut.
      AFill = e.TextValue;
      e.Token = nftText;
      e.TextValue = kMarker;
      found = true;
    }
  if (!found) return false;
  const std::string text = ConvertFloatToStr(AValue, &marked, AFormatSettings);
  const size_t at = text.find(kMarker);
  if (at == std::string::npos) return false;
  ABefore = text.substr(0, at);
  AAfter = text.substr(at + kMarker.size());
  return true;
}

}  // namespace tabulon
