// Worksheet: inserting and deleting cells with a shift. Only the band of
// the inserted or deleted cells moves (their columns for a shift down, their
// rows for a shift right), so whatever would be cut by the band's edge or by
// the inserted or deleted block (a merged range, a table, an array formula)
// stops the operation before anything changes, as does a cell that an
// insertion would push off the sheet.
#include <algorithm>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/line_moves.h"

namespace tabulon {

namespace {

struct TsShift {
  TsLineMove Move;
  TsBand Band;
  bool WholeLines = false;
};

TsShift ShiftOf(const TsCellRange& ARange, bool ARight, bool AInsert) {
  if (ARange.Row2 >= MAX_SHEET_ROW_COUNT || ARange.Col2 >= MAX_SHEET_COL_COUNT ||
      ARange.Row1 > ARange.Row2 || ARange.Col1 > ARange.Col2)
    throw ETabulon("Cannot shift cells: the range lies outside the sheet.");
  TsShift s;
  const int64_t sign = AInsert ? 1 : -1;
  if (ARight) {
    s.Move = {true, ARange.Col1, sign * (int64_t{ARange.Col2} - ARange.Col1 + 1),
              MAX_SHEET_COL_COUNT};
    s.Band = {ARange.Row1, ARange.Row2};
    s.WholeLines = s.Band.Whole(MAX_SHEET_ROW_COUNT);
  } else {
    s.Move = {false, ARange.Row1, sign * (int64_t{ARange.Row2} - ARange.Row1 + 1),
              MAX_SHEET_ROW_COUNT};
    s.Band = {ARange.Col1, ARange.Col2};
    s.WholeLines = s.Band.Whole(MAX_SHEET_COL_COUNT);
  }
  return s;
}

// Whether a block (a merged range, an array formula) that must move whole
// survives the move: it lies before the moved cells, or in the band and not
// cut by the line where cells are inserted, nor partly in the deleted ones.
bool MovesWhole(const TsLineMove& AMove, const TsBand& ABand, const TsCellRange& ABlock) {
  const uint32_t across1 = AMove.Columns ? ABlock.Row1 : ABlock.Col1;
  const uint32_t across2 = AMove.Columns ? ABlock.Row2 : ABlock.Col2;
  const uint32_t first = AMove.Columns ? ABlock.Col1 : ABlock.Row1;
  const uint32_t last = AMove.Columns ? ABlock.Col2 : ABlock.Row2;
  if (!ABand.Touches(across1, across2) || last < AMove.Index) return true;
  if (!ABand.HoldsSpan(across1, across2)) return false;
  if (AMove.Count > 0) return first >= AMove.Index;
  const uint64_t end = AMove.Index - AMove.Count;  // after the deleted cells
  return first >= end || (first >= AMove.Index && last < end);
}

}  // namespace

void TsWorksheet::CheckBandMove(const TsLineMove& AMove, const TsBand& ABand) const {
  for (const TsCellRange* r : MergedCells.GetEnumerator())
    if (!MovesWhole(AMove, ABand, *r))
      throw ETabulon("Cannot shift cells: that would cut a merged range.");
  if (TsFormulaEngine* engine = GetFormulaEngine()) {
    for (TsFormula* f : Formulas.GetEnumerator()) {
      TsCellRange array;
      if (engine->GetArrayFormula(*f, array) && !MovesWhole(AMove, ABand, array))
        throw ETabulon("Cannot shift cells: that would change part of an array.");
    }
  }
  if (FWorkbook != nullptr) {
    const TsTableList& tables = FWorkbook->GetTables();
    for (int i = 0; i < tables.Count(); ++i) {
      const TsTableDef& t = tables[i];
      if (t.Sheet != this) continue;
      // A table grows or shrinks when the band holds all its columns (rows).
      const TsCellRange& r = t.Range;
      const bool across =
          AMove.Columns ? ABand.HoldsSpan(r.Row1, r.Row2) : ABand.HoldsSpan(r.Col1, r.Col2);
      const bool touched =
          AMove.Columns ? ABand.Touches(r.Row1, r.Row2) : ABand.Touches(r.Col1, r.Col2);
      const uint32_t last = AMove.Columns ? r.Col2 : r.Row2;
      if (touched && !across && last >= AMove.Index)
        throw ETabulon("Cannot shift cells: that would move part of a table.");
    }
  }
  if (AMove.Count > 0) {
    // The cells that would be pushed over the sheet's last row or column.
    const uint32_t from = static_cast<uint32_t>(AMove.Limit - AMove.Count);
    auto en = AMove.Columns ? Cells.GetRangeEnumerator(ABand.First, from, ABand.Last, ENUM_TO_END)
                            : Cells.GetRangeEnumerator(from, ABand.First, ENUM_TO_END, ABand.Last);
    if (en.begin() != en.end())
      throw ETabulon("Cannot shift cells: non-empty cells would leave the sheet.");
  }
}

void TsWorksheet::InsertCells(const TsCellRange& ARange, bool AShiftRight) {
  ShiftCells(ARange, AShiftRight, true);
}

void TsWorksheet::DeleteCells(const TsCellRange& ARange, bool AShiftLeft) {
  ShiftCells(ARange, AShiftLeft, false);
}

void TsWorksheet::ShiftCells(const TsCellRange& ARange, bool ARight, bool AInsert) {
  const TsShift s = ShiftOf(ARange, ARight, AInsert);
  if (s.WholeLines) {
    MoveLines(s.Move.Columns, s.Move.Index, s.Move.Count);
    return;
  }
  CheckBandMove(s.Move, s.Band);
  MoveBand(s.Move, s.Band);
}

}  // namespace tabulon
