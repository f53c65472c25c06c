#include "sheet_editing.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

uint64_t Area(const TsCellRange& R) {
  return (uint64_t{R.Row2} - R.Row1 + 1) * (uint64_t{R.Col2} - R.Col1 + 1);
}

// Every cell a format change reaches: all of a small range, the existing
// cells of a large one.
void ForEachFormattedCell(TsWorksheet& ASheet, const TsCellRangeArray& ARanges,
                          const std::function<void(TCell*)>& AProc) {
  TsWorkbookLock batch(ASheet.GetWorkbook(), {wcCalc});
  for (const TsCellRange& r : ARanges) {
    if (Area(r) <= MAX_FORMATTED_EMPTY_CELLS) {
      for (uint32_t row = r.Row1; row <= r.Row2; ++row)
        for (uint32_t col = r.Col1; col <= r.Col2; ++col) AProc(ASheet.GetCell(row, col));
    } else {
      std::vector<TCell*> cells;
      for (TCell* cell : ASheet.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2))
        cells.push_back(cell);
      for (TCell* cell : cells) AProc(cell);
    }
  }
}

const TCell* ActiveCell(const TsWorksheet& ASheet, const TsCellRangeArray& ARanges) {
  if (ASheet.ActiveCellRow != UNASSIGNED_ROW_COL_INDEX)
    return ASheet.FindCell(ASheet.ActiveCellRow, ASheet.ActiveCellCol);
  return ARanges.empty() ? nullptr : ASheet.FindCell(ARanges[0].Row1, ARanges[0].Col1);
}

int FontWith(TsWorkbook& ABook, const TsFont& AFont) {
  return ABook.FindOrAddFont(AFont.FontName, AFont.Size, AFont.Style, AFont.Color, AFont.Position);
}

std::string Folded(const std::string& AText, bool AMatchCase) {
  return AMatchCase ? AText : FoldedUTF8Key(AText);
}

bool CellHolds(TsWorksheet& ASheet, const TCell* ACell, const std::string& AFolded,
               bool AMatchCase) {
  std::string text = HasFormula(ACell) ? ASheet.ReadFormulaAsString(ACell, true) : std::string();
  if (!text.empty() && Folded(text, AMatchCase).find(AFolded) != std::string::npos) return true;
  text = ASheet.ReadAsText(ACell);
  return !text.empty() && Folded(text, AMatchCase).find(AFolded) != std::string::npos;
}

}  // namespace

void ChangeCellFormats(TsWorksheet& ASheet, const TsCellRangeArray& ARanges,
                       const std::function<void(TsCellFormat&)>& AChange) {
  ForEachFormattedCell(ASheet, ARanges, [&](TCell* ACell) {
    TsCellFormat fmt = ASheet.ReadCellFormat(ACell);
    AChange(fmt);
    ASheet.WriteCellFormat(ACell, fmt);
  });
}

void ToggleFontStyle(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, TsFontStyle AStyle) {
  TsWorkbook* book = ASheet.GetWorkbook();
  if (book == nullptr) return;
  const TsFont* active = ASheet.ReadCellFont(ActiveCell(ASheet, ARanges));
  const bool on = active == nullptr || !active->Style.Contains(AStyle);
  ChangeCellFormats(ASheet, ARanges, [&](TsCellFormat& AFmt) {
    const TsFont* f = book->GetFont(AFmt.FontIndex);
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
    AFmt.UsedFormattingFields.Set(uffHorAlign, AAlignment != haDefault);
  });
}

void SetWordWrap(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, bool AWrap) {
  ChangeCellFormats(ASheet, ARanges,
                    [&](TsCellFormat& AFmt) { AFmt.UsedFormattingFields.Set(uffWordWrap, AWrap); });
}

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
      for (size_t j = 0; j < i && !seen; ++j) seen = RangeHasCell(ARanges[j], cell->Row, cell->Col);
      if (seen || cell->ContentType == cctEmpty) continue;
      ++stats.Count;
      double v;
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

bool FindNextCell(TsWorksheet& ASheet, const std::string& AText, bool AMatchCase, uint32_t& ARow,
                  uint32_t& ACol) {
  if (AText.empty()) return false;
  const std::string folded = Folded(AText, AMatchCase);
  const TCell* first = nullptr;
  for (const TCell* cell : ASheet.Cells.GetEnumerator()) {
    if (!CellHolds(ASheet, cell, folded, AMatchCase)) continue;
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
  for (const TsCellRange& r : CellsWithText(ASheet, AText, AMatchCase))
    if (ReplaceInCell(ASheet, r.Row1, r.Col1, AText, AReplacement, AMatchCase)) ++n;
  return n;
}

void SortRange(TsWorksheet& ASheet, const TsCellRange& ARange, bool ADescending) {
  TsSortParams params = InitSortParams(true, 1);
  params.Keys[0].ColRowIndex = ARange.Col1;
  if (ADescending) params.Keys[0].Options += ssoDescending;
  ASheet.Sort(params, ARange.Row1, ARange.Col1, ARange.Row2, ARange.Col2);
}

namespace {

uint32_t RecordIndex(const TRow& ARec) { return ARec.Row; }
uint32_t RecordIndex(const TCol& ARec) { return ARec.Col; }
void SetRecordIndex(TRow& ARec, uint32_t AIndex) { ARec.Row = AIndex; }
void SetRecordIndex(TCol& ARec, uint32_t AIndex) { ARec.Col = AIndex; }

void ShiftContainers(TsWorksheet& ASheet, bool AIsRow, uint32_t AIndex, bool AInsert) {
  auto shift = [&](auto& AContainer) {
    if (AInsert)
      AContainer.InsertRowOrCol(AIndex, AIsRow);
    else
      AContainer.DeleteRowOrCol(AIndex, AIsRow);
  };
  shift(ASheet.Cells);
  shift(ASheet.Comments);
  shift(ASheet.Hyperlinks);
  shift(ASheet.Formulas);
  shift(ASheet.MergedCells);
}

// Row heights (column widths) and their formats travel with their rows.
template <class TRecords>
void ShiftRecords(TRecords& ARecords, uint32_t AIndex, uint32_t ACount, bool AInsert,
                  uint32_t ALimit) {
  using TRec = std::remove_pointer_t<decltype(ARecords.First())>;
  std::vector<TRec> moved;
  for (const TRec* rec : ARecords) {
    const uint32_t index = RecordIndex(*rec);
    if (index >= AIndex) moved.push_back(*rec);
  }
  for (const TRec& rec : moved) ARecords.Remove(RecordIndex(rec));
  for (TRec rec : moved) {
    uint32_t index = RecordIndex(rec);
    if (!AInsert && index < AIndex + ACount) continue;  // deleted with its row
    const uint64_t target = AInsert ? uint64_t{index} + ACount : index - ACount;
    if (target >= ALimit) continue;
    TRec* added = ARecords.Add(static_cast<uint32_t>(target));
    index = static_cast<uint32_t>(target);
    *added = rec;
    SetRecordIndex(*added, index);
  }
}

void Structural(TsWorksheet& ASheet, bool AIsRow, uint32_t AIndex, uint32_t ACount, bool AInsert) {
  TsWorkbook* book = ASheet.GetWorkbook();
  TsFormulaEngine* engine = GetFormulaEngine();
  {
    TsWorkbookLock batch(book, {wcCalc});
    if (!AInsert) {
      // The formulas of the deleted cells leave through the worksheet, so
      // that the engine forgets them.
      const uint32_t last = AIndex + ACount - 1;
      std::vector<TCell*> gone;
      for (TCell* cell :
           AIsRow ? ASheet.Cells.GetRangeEnumerator(AIndex, 0, last, MAX_SHEET_COL_COUNT - 1)
                  : ASheet.Cells.GetRangeEnumerator(0, AIndex, MAX_SHEET_ROW_COUNT - 1, last))
        if (HasFormula(cell)) gone.push_back(cell);
      for (TCell* cell : gone) ASheet.DeleteFormula(cell);
    }
    for (uint32_t i = 0; i < ACount; ++i) ShiftContainers(ASheet, AIsRow, AIndex, AInsert);
    // References of every formula and defined name follow the moved cells.
    if (engine != nullptr && book != nullptr)
      engine->ShiftReferences(*book, ASheet, !AIsRow, AIndex,
                              AInsert ? int64_t{ACount} : -int64_t{ACount});
    if (AIsRow)
      ShiftRecords(ASheet.Rows, AIndex, ACount, AInsert, MAX_SHEET_ROW_COUNT);
    else
      ShiftRecords(ASheet.Cols, AIndex, ACount, AInsert, MAX_SHEET_COL_COUNT);
    // The cells know their own position.
    for (TCell* cell : ASheet.Cells.GetEnumerator()) cell->Worksheet = &ASheet;
    // Formulas moved with their rows or columns: what depends on what is
    // found again.
    if (book != nullptr) book->InvalidateDependencies();
  }
  ASheet.UpdateCaches();
  if (AIsRow)
    ASheet.ChangedRow(AIndex);
  else
    ASheet.ChangedCol(AIndex);
  ASheet.ChangedCell(AIsRow ? AIndex : 0, AIsRow ? 0 : AIndex);
}

}  // namespace

void InsertRowsOrCols(TsWorksheet& ASheet, bool AIsRow, uint32_t AIndex, uint32_t ACount) {
  Structural(ASheet, AIsRow, AIndex, ACount, true);
}

void DeleteRowsOrCols(TsWorksheet& ASheet, bool AIsRow, uint32_t AIndex, uint32_t ACount) {
  Structural(ASheet, AIsRow, AIndex, ACount, false);
}

void ShiftCells(TsWorksheet& ASheet, const TsCellRange& ARange, bool AInsert, bool ARight) {
  const uint32_t lastRow = ASheet.GetLastOccupiedRowIndex();
  const uint32_t lastCol = ASheet.GetLastOccupiedColIndex();
  const int64_t dr = ARight ? 0 : int64_t{ARange.Row2} - ARange.Row1 + 1;
  const int64_t dc = ARight ? int64_t{ARange.Col2} - ARange.Col1 + 1 : 0;
  // The band that moves: from the range to the last used row or column.
  TsCellRange band = ARange;
  if (ARight)
    band.Col2 = std::max(lastCol, ARange.Col2);
  else
    band.Row2 = std::max(lastRow, ARange.Row2);
  {
    TsWorkbookLock batch(ASheet.GetWorkbook(), {wcCalc});
    std::vector<TCell*> cells;
    for (TCell* cell : ASheet.Cells.GetRangeEnumerator(band.Row1, band.Col1, band.Row2, band.Col2))
      cells.push_back(cell);
    // Far cells first when inserting, near cells first when deleting.
    if (AInsert) std::reverse(cells.begin(), cells.end());
    for (TCell* cell : cells) {
      const uint32_t row = cell->Row, col = cell->Col;
      if (!AInsert && RangeHasCell(ARange, row, col)) {
        ASheet.DeleteCell(cell);
        continue;
      }
      const int64_t r = AInsert ? row + dr : row - dr, c = AInsert ? col + dc : col - dc;
      if (r < 0 || c < 0 || r >= MAX_SHEET_ROW_COUNT || c >= MAX_SHEET_COL_COUNT) continue;
      TCell* target = ASheet.GetCell(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
      ASheet.CopyCell(ASheet.FindCell(row, col), target);
      ASheet.DeleteCell(ASheet.FindCell(row, col));
    }
  }
  ASheet.ChangedCell(ARange.Row1, ARange.Col1);
}

}  // namespace tabulon
