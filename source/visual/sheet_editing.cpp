/*
 * Carries out edits on a worksheet: formatting over selected ranges, counting, searching,
 * replacing, sorting and changing rows or columns. The format setters reach their cells through
 * ForEachFormattedCell, which decides whether empty positions are included; ChangeCellFormats adds
 * the read, change and write of the format around it and repeats the change on whole-line records.
 * Searching and listing share CellHolds, and replacing works from the finished list. No state is
 * kept here between calls, so results depend on the worksheet, its workbook and the arguments.
 */
#include "sheet_editing.h"

#include <algorithm>
#include <vector>

#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Both corners belong to the range, hence the + 1: rows 0 to 2 and columns 0 to 1 give 3 * 2 = 6.
// Widening to 64 bits comes before the arithmetic, so a whole sheet does not overflow. Row2 and
// Col2 must not be smaller than Row1 and Col1, or the unsigned difference wraps.
uint64_t Area(const TsCellRange& R) {
  return (uint64_t{R.Row2} - R.Row1 + 1) * (uint64_t{R.Col2} - R.Col1 + 1);
}

// Every cell a format change reaches: all of a small range, the existing
// cells of a large one.
void ForEachFormattedCell(TsWorksheet& ASheet, const TsCellRangeArray& ARanges,
                          const std::function<void(TCell*)>& AProc) {
  // Declared before the loop so that one lock spans the calls of AProc for all ranges.
  TsWorkbookLock batch(ASheet.GetWorkbook(), {wcCalc});
  for (const TsCellRange& r : ARanges) {
    // The limit is inclusive and holds for each range by itself: 256 by 256 cells is 65536 and
    // still visits every position, one more row switches to existing cells. A cell lying in two
    // ranges is visited twice, so AProc must give the same result when repeated.
    if (Area(r) <= MAX_FORMATTED_EMPTY_CELLS) {
      for (uint32_t row = r.Row1; row <= r.Row2; ++row)
        for (uint32_t col = r.Col1; col <= r.Col2; ++col) AProc(ASheet.GetCell(row, col));
    } else {
      // The pointers are gathered first, so AProc runs after the enumeration has ended and cannot
      // disturb it.
      std::vector<TCell*> cells;
      for (TCell* cell : ASheet.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2))
        cells.push_back(cell);
      for (TCell* cell : cells) AProc(cell);
    }
  }
}

// Null when the position holds no cell or when there is neither an active cell nor a range. An
// active position wins over the ranges even if no cell exists there.
const TCell* ActiveCell(const TsWorksheet& ASheet, const TsCellRangeArray& ARanges) {
  if (ASheet.ActiveCellRow != UNASSIGNED_ROW_COL_INDEX)
    return ASheet.FindCell(ASheet.ActiveCellRow, ASheet.ActiveCellCol);
  return ARanges.empty() ? nullptr : ASheet.FindCell(ARanges[0].Row1, ARanges[0].Col1);
}

// Cells refer to fonts by index, so a changed font is looked up or added as another entry; editing
// the shared entry would restyle every cell that points to it.
int FontWith(TsWorkbook& ABook, const TsFont& AFont) {
  return ABook.FindOrAddFont(AFont.FontName, AFont.Size, AFont.Style, AFont.Color, AFont.Position);
}

std::string Folded(const std::string& AText, bool AMatchCase) {
  return AMatchCase ? AText : FoldedUTF8Key(AText);
}

// AFolded must have gone through Folded with the same AMatchCase, since only the cell's side is
// folded here. A formula cell can match twice over: one with A1+1 that shows 5 is found by A1 and
// by 5.
bool CellHolds(TsWorksheet& ASheet, const TCell* ACell, const std::string& AFolded,
               bool AMatchCase) {
  std::string text = HasFormula(ACell) ? ASheet.ReadFormulaAsString(ACell, true) : std::string();
  if (!text.empty() && Folded(text, AMatchCase).find(AFolded) != std::string::npos) return true;
  text = ASheet.ReadAsText(ACell);
  return !text.empty() && Folded(text, AMatchCase).find(AFolded) != std::string::npos;
}

}  // namespace

TsLineSpans FullLines(const TsCellRangeArray& ARanges) {
  TsLineSpans spans;
  for (const TsCellRange& r : ARanges) {
    // Indexes count from zero, so the last row is the count minus one.
    const bool allRows = r.Row1 == 0 && r.Row2 >= MAX_SHEET_ROW_COUNT - 1;
    const bool allCols = r.Col1 == 0 && r.Col2 >= MAX_SHEET_COL_COUNT - 1;
    // A range that covers the whole sheet is neither kind of span and adds nothing to either list.
    if (allRows && !allCols)
      for (uint32_t c = r.Col1; c <= r.Col2; ++c) spans.Cols.push_back(c);
    // The limit of 65536 counts the rows of all ranges together, not of each one.
    if (allCols && !allRows)
      for (uint32_t row = r.Row1; row <= r.Row2 && spans.Rows.size() < 65536; ++row)
        spans.Rows.push_back(row);
  }
  return spans;
}

void ChangeCellFormats(TsWorksheet& ASheet, const TsCellRangeArray& ARanges,
                       const std::function<void(TsCellFormat&)>& AChange) {
  ForEachFormattedCell(ASheet, ARanges, [&](TCell* ACell) {
    TsCellFormat fmt = ASheet.ReadCellFormat(ACell);
    AChange(fmt);
    ASheet.WriteCellFormat(ACell, fmt);
  });
  // Whole columns (rows) take the format in their record as well, so that
  // the empty cells show it and new cells start from it.
  TsWorkbook* book = ASheet.GetWorkbook();
  if (book == nullptr) return;
  // A record holds only an index, so the format is copied out, changed and registered, and the
  // index that comes back replaces the old one.
  auto change = [&](int32_t& AFormatIndex) {
    TsCellFormat fmt = book->GetCellFormat(AFormatIndex);
    AChange(fmt);
    AFormatIndex = book->AddCellFormat(fmt);
  };
  const TsLineSpans lines = FullLines(ARanges);
  // The comma keeps both calls in the loop body; ChangedCol has to run after the record has its
  // new index.
  for (uint32_t c : lines.Cols) change(ASheet.GetCol(c)->FormatIndex), ASheet.ChangedCol(c);
  for (uint32_t r : lines.Rows) change(ASheet.GetRow(r)->FormatIndex), ASheet.ChangedRow(r);
}

void ToggleFontStyle(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, TsFontStyle AStyle) {
  TsWorkbook* book = ASheet.GetWorkbook();
  if (book == nullptr) return;
  const TsFont* active = ASheet.ReadCellFont(ActiveCell(ASheet, ARanges));
  // Decided once, before any cell changes, so a mixed selection ends uniform: with a bold active
  // cell and plain neighbours, all end up not bold. Deciding per cell would swap them instead.
  const bool on = active == nullptr || !active->Style.Contains(AStyle);
  ChangeCellFormats(ASheet, ARanges, [&](TsCellFormat& AFmt) {
    const TsFont* f = book->GetFont(AFmt.FontIndex);
    // A copy, because the font found may be shared; an index without a font starts from the
    // workbook's default.
    TsFont font = f != nullptr ? *f : *book->GetDefaultFont();
    font.Style.Set(AStyle, on);
    AFmt.FontIndex = FontWith(*book, font);
    AFmt.UsedFormattingFields += uffFont;
  });
}

void SetFontColor(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, TsColor AColor) {
  TsWorkbook* book = ASheet.GetWorkbook();
  if (book == nullptr) return;
  ChangeCellFormats(ASheet, ARanges, [&](TsCellFormat& AFmt) {
    const TsFont* f = book->GetFont(AFmt.FontIndex);
    TsFont font = f != nullptr ? *f : *book->GetDefaultFont();
    font.Color = AColor;
    AFmt.FontIndex = FontWith(*book, font);
    AFmt.UsedFormattingFields += uffFont;
  });
}

void SetFillColor(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, TsColor AColor) {
  ChangeCellFormats(ASheet, ARanges, [&](TsCellFormat& AFmt) {
    // Either of these colours means no fill: the pattern is reset and its flag taken away
    // together, so the two never disagree.
    if (AColor == scTransparent || AColor == scNotDefined) {
      AFmt.Background = EMPTY_FILL;
      AFmt.UsedFormattingFields -= uffBackground;
    } else {
      AFmt.Background = TsFillPattern{fsSolidFill, AColor, AColor};
      AFmt.UsedFormattingFields += uffBackground;
    }
  });
}

void SetHorAlignment(TsWorksheet& ASheet, const TsCellRangeArray& ARanges,
                     TsHorAlignment AAlignment) {
  ChangeCellFormats(ASheet, ARanges, [&](TsCellFormat& AFmt) {
    AFmt.HorAlignment = AAlignment;
    // The default alignment is expressed by the missing flag rather than by a stored value.
    AFmt.UsedFormattingFields.Set(uffHorAlign, AAlignment != haDefault);
  });
}

void SetWordWrap(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, bool AWrap) {
  ChangeCellFormats(ASheet, ARanges,
                    [&](TsCellFormat& AFmt) { AFmt.UsedFormattingFields.Set(uffWordWrap, AWrap); });
}

// Builds each cell's border set afresh, so bkNone leaves it empty and bkAll keeps just the four
// sides. An outline belongs to one range, not to the selection: over B2:D4, B2 gets north and
// west, D4 south and east, and C3 loses its sides.
void SetBorders(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, TsBorderKind AKind) {
  // Every cell of a small range exists after this; a large one keeps its own.
  ForEachFormattedCell(ASheet, ARanges, [](TCell*) {});
  for (const TsCellRange& r : ARanges) {
    std::vector<TCell*> cells;
    for (TCell* cell : ASheet.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2))
      cells.push_back(cell);
    for (TCell* cell : cells) {
      TsCellFormat fmt = ASheet.ReadCellFormat(cell);
      TsCellBorders b;
      if (AKind == bkAll) b = TsCellBorders{cbNorth, cbWest, cbEast, cbSouth};
      if (AKind == bkOutline) {
        if (cell->Row == r.Row1) b += cbNorth;
        if (cell->Row == r.Row2) b += cbSouth;
        if (cell->Col == r.Col1) b += cbWest;
        if (cell->Col == r.Col2) b += cbEast;
        // The outline replaces the four sides only; diagonals the cell already had are carried
        // over.
        b += fmt.Border * TsCellBorders{cbDiagUp, cbDiagDown};
      }
      fmt.Border = b;
      fmt.UsedFormattingFields.Set(uffBorder, !b.Empty());
      ASheet.WriteCellFormat(cell, fmt);
    }
  }
}

void SetNumberFormatCategory(TsWorksheet& ASheet, const TsCellRangeArray& ARanges,
                             TsNumberFormat AFormat) {
  ForEachFormattedCell(ASheet, ARanges,
                       [&](TCell* ACell) { ASheet.WriteNumberFormat(ACell, AFormat); });
}

TsSelectionStatistics SelectionStatistics(TsWorksheet& ASheet, const TsCellRangeArray& ARanges) {
  TsSelectionStatistics stats;
  for (size_t i = 0; i < ARanges.size(); ++i) {
    const TsCellRange& r = ARanges[i];
    for (const TCell* cell : ASheet.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2)) {
      bool seen = false;
      // A cell that an earlier range holds was counted there: with A1:B2 and B2:C3, B2 counts
      // once.
      for (size_t j = 0; j < i && !seen; ++j) seen = RangeHasCell(ARanges[j], cell->Row, cell->Col);
      if (seen || cell->ContentType == cctEmpty) continue;
      ++stats.Count;
      double v;
      // A formula is tried as a number unless its result is text, a boolean or an error. Those
      // still raise Count, but not Sum or Numbers, and so do not weigh on the average.
      if ((cell->ContentType == cctNumber || cell->ContentType == cctDateTime ||
           (HasFormula(cell) && cell->ContentType != cctUTF8String &&
            cell->ContentType != cctBool && cell->ContentType != cctError)) &&
          ASheet.ReadNumericValue(cell, v)) {
        stats.Sum += v;
        ++stats.Numbers;
      }
    }
  }
  return stats;
}

// ARow and ACol are the start on entry and the hit on success; on failure they keep their values.
// The result relies on the enumeration running by row, then column.
bool FindNextCell(TsWorksheet& ASheet, const std::string& AText, bool AMatchCase, uint32_t& ARow,
                  uint32_t& ACol) {
  if (AText.empty()) return false;
  const std::string folded = Folded(AText, AMatchCase);
  const TCell* first = nullptr;
  for (const TCell* cell : ASheet.Cells.GetEnumerator()) {
    if (!CellHolds(ASheet, cell, folded, AMatchCase)) continue;
    // Kept for the wrap: with hits in rows 0 and 5, a search from the one in row 5 returns row 0.
    // A sole hit at the start position is found again this way.
    if (first == nullptr) first = cell;
    if (cell->Row > ARow || (cell->Row == ARow && cell->Col > ACol)) {
      ARow = cell->Row;
      ACol = cell->Col;
      return true;
    }
  }
  if (first == nullptr) return false;
  ARow = first->Row;
  ACol = first->Col;
  return true;
}

bool ReplaceInCell(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol, const std::string& AText,
                   const std::string& AReplacement, bool AMatchCase) {
  TCell* cell = ASheet.FindCell(ARow, ACol);
  if (cell == nullptr || AText.empty() || HasFormula(cell) || cell->ContentType != cctUTF8String)
    return false;
  std::string value = cell->UTF8StringValue;
  std::string result;
  size_t pos = 0;
  bool changed = false;
  // The search runs on the original value and pos skips each hit, so inserted text is not searched
  // again: a to aa turns banana into baanaanaa and ends. AText is not empty here, so pos always
  // advances.
  while (pos <= value.size()) {
    size_t hit;
    if (AMatchCase) {
      hit = value.find(AText, pos);
    } else {
      // ASCII letters fold in place; other text must match as written.
      hit = LowerCase(value).find(LowerCase(AText), pos);
    }
    if (hit == std::string::npos) break;
    result += value.substr(pos, hit - pos) + AReplacement;
    pos = hit + AText.size();
    changed = true;
  }
  if (!changed) return false;
  result += value.substr(pos);
  ASheet.WriteText(cell, result);
  return true;
}

TsCellRangeArray CellsWithText(TsWorksheet& ASheet, const std::string& AText, bool AMatchCase) {
  TsCellRangeArray result;
  if (AText.empty()) return result;
  const std::string folded = Folded(AText, AMatchCase);
  for (const TCell* cell : ASheet.Cells.GetEnumerator())
    if (cell->ContentType == cctUTF8String && !HasFormula(cell) &&
        CellHolds(ASheet, cell, folded, AMatchCase))
      result.push_back(TsCellRange{cell->Row, cell->Col, cell->Row, cell->Col});
  return result;
}

int ReplaceAllCells(TsWorksheet& ASheet, const std::string& AText, const std::string& AReplacement,
                    bool AMatchCase) {
  int n = 0;
  // The list is complete before the first write, so writes cannot disturb the enumeration. Only
  // cells ReplaceInCell reports as changed are counted.
  for (const TsCellRange& r : CellsWithText(ASheet, AText, AMatchCase))
    if (ReplaceInCell(ASheet, r.Row1, r.Col1, AText, AReplacement, AMatchCase)) ++n;
  return n;
}

void SortRange(TsWorksheet& ASheet, const TsCellRange& ARange, bool ADescending) {
  TsSortParams params = InitSortParams(true, 1);
  // The key is the column's index in the sheet, not its offset within the range.
  params.Keys[0].ColRowIndex = ARange.Col1;
  if (ADescending) params.Keys[0].Options += ssoDescending;
  ASheet.Sort(params, ARange.Row1, ARange.Col1, ARange.Row2, ARange.Col2);
}

void InsertRowsOrCols(TsWorksheet& ASheet, bool AIsRow, uint32_t AIndex, uint32_t ACount) {
  if (AIsRow)
    ASheet.InsertRows(AIndex, ACount);
  else
    ASheet.InsertCols(AIndex, ACount);
}

void DeleteRowsOrCols(TsWorksheet& ASheet, bool AIsRow, uint32_t AIndex, uint32_t ACount) {
  if (AIsRow)
    ASheet.DeleteRows(AIndex, ACount);
  else
    ASheet.DeleteCols(AIndex, ACount);
}

TsCellRange WithMergedRanges(const TsWorksheet& ASheet, TsCellRange ARange) {
  // Growth can reach a merged range already passed in this round, so rounds repeat until one
  // changes nothing. With B2:C2 listed before A1:A2, A1:B1 first misses B2:C2, grows to A1:B2, and
  // takes it in the second round to become A1:C2.
  for (bool grown = true; grown;) {
    grown = false;
    for (const TsCellRange* m : ASheet.MergedCells.GetEnumerator()) {
      if (!RangesIntersect(*m, ARange)) continue;
      const TsCellRange before = ARange;
      ARange.Row1 = std::min(ARange.Row1, m->Row1);
      ARange.Col1 = std::min(ARange.Col1, m->Col1);
      ARange.Row2 = std::max(ARange.Row2, m->Row2);
      ARange.Col2 = std::max(ARange.Col2, m->Col2);
      // A merged range already inside leaves ARange equal to before; counting it as growth would
      // loop forever.
      grown = grown || !(before == ARange);
    }
  }
  return ARange;
}

}  // namespace tabulon
