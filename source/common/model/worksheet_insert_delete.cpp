// Worksheet: inserting and deleting whole rows and columns, and the moving
// of a band of cells that inserting or deleting cells with a shift shares
// (worksheet_shift_cells.cpp). Everything tied to a position moves with its
// cells: formulas and their references (on every sheet, through the formula
// engine), defined names, tables, merged ranges, conditional formats with
// their formulas, comments, hyperlinks, row heights and column widths. References to deleted cells
// become #REF!.
#include <algorithm>
#include <string>
#include <vector>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/line_moves.h"

namespace tabulon {

namespace {

// Moves the entries of a cell-keyed container (cells, formulas, comments,
// hyperlinks): those on deleted lines go, later ones move by the count.
// Each entry is moved once, into a position already free. Only the entries
// in the band move.
template <class TTree>
void MoveEntries(TTree& ATree, const TsLineMove& AMove, const TsBand& ABand) {
  struct TsPos {
    uint32_t Row, Col;
  };
  std::vector<TsPos> positions;
  const uint32_t first = ABand.First, last = std::min(ABand.Last, ENUM_TO_END);
  auto en = AMove.Columns ? ATree.GetRangeEnumerator(first, AMove.Index, last, ENUM_TO_END)
                          : ATree.GetRangeEnumerator(AMove.Index, first, ENUM_TO_END, last);
  for (auto* e : en) positions.push_back({e->Row, e->Col});
  auto line = [&](const TsPos& P) { return AMove.Columns ? P.Col : P.Row; };
  // Moving down (right) starts at the far end, moving up (left) at the near one.
  std::sort(positions.begin(), positions.end(), [&](const TsPos& A, const TsPos& B) {
    return AMove.Count > 0 ? line(A) > line(B) : line(A) < line(B);
  });
  for (const TsPos& p : positions) {
    uint32_t to;
    if (!MoveLine(AMove, line(p), to)) {
      ATree.Delete(p.Row, p.Col);
      continue;
    }
    if (AMove.Columns)
      ATree.Exchange(p.Row, p.Col, p.Row, to);
    else
      ATree.Exchange(p.Row, p.Col, to, p.Col);
  }
}

// Row heights or column widths.
template <class TRecords>
void MoveRecords(TRecords& ARecords, const TsLineMove& AMove) {
  using TRecord = std::remove_pointer_t<decltype(ARecords.First())>;
  std::vector<TRecord> moved;
  for (const TRecord* rec : ARecords) {
    uint32_t key;
    if constexpr (requires { rec->Row; })
      key = rec->Row;
    else
      key = rec->Col;
    if (key >= AMove.Index) moved.push_back(*rec);
  }
  for (const TRecord& rec : moved) {
    if constexpr (requires { rec.Row; })
      ARecords.Remove(rec.Row);
    else
      ARecords.Remove(rec.Col);
  }
  for (TRecord rec : moved) {
    uint32_t& key = [&]() -> uint32_t& {
      if constexpr (requires { rec.Row; })
        return rec.Row;
      else
        return rec.Col;
    }();
    uint32_t to;
    if (!MoveLine(AMove, key, to)) continue;
    key = to;
    *ARecords.Add(to) = rec;
  }
}

// The extent of a range across the move (its columns when rows move).
bool BandHolds(const TsBand& ABand, const TsLineMove& AMove, const TsCellRange& ARange) {
  return AMove.Columns ? ABand.HoldsSpan(ARange.Row1, ARange.Row2)
                       : ABand.HoldsSpan(ARange.Col1, ARange.Col2);
}

// Tables the band holds across the move; the caller made sure that no other
// table lies in the cells that move.
void MoveTables(TsWorkbook& ABook, TsWorksheet* ASheet, const TsLineMove& AMove,
                const TsBand& ABand) {
  TsTableList& tables = ABook.GetTables();
  for (int i = tables.Count() - 1; i >= 0; --i) {
    TsTableDef& t = tables.Item(i);
    if (t.Sheet != ASheet || !BandHolds(ABand, AMove, t.Range)) continue;
    if (!AMove.Columns) {
      uint32_t r1 = t.Range.Row1, r2 = t.Range.Row2;
      if (!MoveSpan(AMove, r1, r2)) {
        tables.Delete(i);
        continue;
      }
      // A table keeps one (empty) row of data when all of them are deleted.
      if (r2 < r1 + t.HeaderRowCount) r2 = r1 + t.HeaderRowCount;
      t.Range.Row1 = r1;
      t.Range.Row2 = r2;
      continue;
    }
    uint32_t c1 = t.Range.Col1, c2 = t.Range.Col2;
    const uint32_t oldCol1 = t.Range.Col1;
    if (!MoveSpan(AMove, c1, c2)) {
      tables.Delete(i);
      continue;
    }
    // Column names follow their columns; inserted columns get new names.
    std::vector<std::string> names(c2 - c1 + 1);
    std::vector<bool> taken(names.size(), false);
    for (size_t k = 0; k < t.ColumnNames.size(); ++k) {
      uint32_t to;
      if (!MoveLine(AMove, oldCol1 + static_cast<uint32_t>(k), to) || to < c1 || to > c2) continue;
      names[to - c1] = t.ColumnNames[k];
      taken[to - c1] = true;
    }
    int next = 1;
    for (size_t k = 0; k < names.size(); ++k) {
      if (taken[k]) continue;
      std::string name;
      do {
        name = "Column" + std::to_string(next++);
      } while (std::find(names.begin(), names.end(), name) != names.end());
      names[k] = name;
    }
    t.ColumnNames = std::move(names);
    t.Range.Col1 = c1;
    t.Range.Col2 = c2;
  }
}

// The ranges conditional formats apply to (those the band holds across the
// move) and the formulas of their rules, written for the top-left cell of
// the first range, which may move or go (without an engine the formulas
// stay). A format whose ranges are all deleted goes.
void MoveConditionalFormats(TsWorksheet& ASheet, int32_t ASheetIndex, const TsLineMove& AMove,
                            const TsBand& ABand, TsFormulaEngine* AEngine) {
  auto& items = ASheet.ConditionalFormats.Items();
  for (size_t i = items.size(); i-- > 0;) {
    TsConditionalFormat& format = items[i];
    if (format.Ranges.empty()) continue;
    const TsCellCoord base{format.Ranges[0].Row1, format.Ranges[0].Col1};
    TsCellCoord anchor = base;
    if (!MoveRanges(AMove, format.Ranges, anchor, ABand)) {
      items.erase(items.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    if (AEngine == nullptr) continue;
    format.ForEachFormula([&](std::string& AFormula) {
      AEngine->MoveFormulaText(ASheet, AFormula, base.Row, base.Col, anchor.Row, anchor.Col,
                               ASheetIndex, true, AMove, ABand);
    });
  }
}

// Formulas of other sheets' conditional formats that refer to the sheet.
void MoveConditionalFormatReferences(TsWorkbook& ABook, const TsWorksheet& ASheet,
                                     int32_t ASheetIndex, const TsLineMove& AMove,
                                     const TsBand& ABand, TsFormulaEngine& AEngine) {
  for (int s = 0; s < ABook.GetWorksheetCount(); ++s) {
    TsWorksheet* other = ABook.GetWorksheetByIndex(s);
    if (other == &ASheet) continue;
    for (TsConditionalFormat& format : other->ConditionalFormats.Items()) {
      if (format.Ranges.empty()) continue;
      const TsCellCoord base{format.Ranges[0].Row1, format.Ranges[0].Col1};
      format.ForEachFormula([&](std::string& AFormula) {
        AEngine.MoveFormulaText(*other, AFormula, base.Row, base.Col, base.Row, base.Col,
                                ASheetIndex, false, AMove, ABand);
      });
    }
  }
}

// Merged ranges in a band that does not span the sheet: the caller made sure
// that each range in the cells that move lies in the band and wholly in or
// wholly out of the inserted or deleted cells, so each moves as a block or
// goes.
void MoveBandMergedRanges(TsMergedCells& AMerged, const TsLineMove& AMove, const TsBand& ABand) {
  std::vector<TsCellRange> moving;
  for (const TsCellRange* r : AMerged.GetEnumerator())
    if (BandHolds(ABand, AMove, *r) && (AMove.Columns ? r->Col1 : r->Row1) >= AMove.Index)
      moving.push_back(*r);
  for (const TsCellRange& r : moving) AMerged.DeleteRange(r.Row1, r.Col1);
  for (TsCellRange r : moving) {
    uint32_t& first = AMove.Columns ? r.Col1 : r.Row1;
    uint32_t& last = AMove.Columns ? r.Col2 : r.Row2;
    uint32_t to;
    if (!MoveLine(AMove, first, to) || !MoveLine(AMove, last, last)) continue;
    first = to;
    AMerged.AddRange(r.Row1, r.Col1, r.Row2, r.Col2);
  }
}

}  // namespace

void TsWorksheet::InsertRows(uint32_t AIndex, uint32_t ACount) {
  MoveLines(false, AIndex, static_cast<int64_t>(ACount));
}

void TsWorksheet::DeleteRows(uint32_t AIndex, uint32_t ACount) {
  MoveLines(false, AIndex, -static_cast<int64_t>(ACount));
}

void TsWorksheet::InsertCols(uint32_t AIndex, uint32_t ACount) {
  MoveLines(true, AIndex, static_cast<int64_t>(ACount));
}

void TsWorksheet::DeleteCols(uint32_t AIndex, uint32_t ACount) {
  MoveLines(true, AIndex, -static_cast<int64_t>(ACount));
}

void TsWorksheet::MoveLines(bool AColumns, uint32_t AIndex, int64_t ACount) {
  const uint32_t limit = AColumns ? MAX_SHEET_COL_COUNT : MAX_SHEET_ROW_COUNT;
  if (ACount == 0 || AIndex >= limit) return;
  // Deleting beyond the sheet deletes to its end.
  if (ACount < 0 && AIndex - ACount > limit) ACount = -static_cast<int64_t>(limit - AIndex);
  MoveBand(TsLineMove{AColumns, AIndex, ACount, limit}, TsBand{});
}

void TsWorksheet::MoveBand(const TsLineMove& AMove, const TsBand& ABand) {
  const bool whole = ABand.Whole(AMove.Columns ? MAX_SHEET_ROW_COUNT : MAX_SHEET_COL_COUNT);
  MoveEntries(Cells, AMove, ABand);
  MoveEntries(Formulas, AMove, ABand);
  MoveEntries(Comments, AMove, ABand);
  MoveEntries(Hyperlinks, AMove, ABand);
  if (whole) {
    for (int64_t i = 0; i < (AMove.Count < 0 ? -AMove.Count : AMove.Count); ++i) {
      if (AMove.Count > 0)
        MergedCells.InsertRowOrCol(AMove.Index, !AMove.Columns);
      else
        MergedCells.DeleteRowOrCol(AMove.Index, !AMove.Columns);
    }
  } else {
    MoveBandMergedRanges(MergedCells, AMove, ABand);
  }
  // Whole lines move the kept elements that name cells as well (on writing).
  if (whole && Kept.Present) Kept.LineMoves.push_back(AMove);
  TsFormulaEngine* engine = FWorkbook != nullptr ? GetFormulaEngine() : nullptr;
  const int32_t sheetIndex = FWorkbook != nullptr ? FWorkbook->GetWorksheetIndex(this) : -1;
  MoveConditionalFormats(*this, sheetIndex, AMove, ABand, engine);
  // Heights and widths belong to whole lines.
  if (whole && AMove.Columns) MoveRecords(Cols, AMove);
  if (whole && !AMove.Columns) MoveRecords(Rows, AMove);
  if (FWorkbook != nullptr) {
    MoveTables(*FWorkbook, this, AMove, ABand);
    if (engine != nullptr) {
      if (whole)
        engine->ShiftReferences(*FWorkbook, *this, AMove.Columns, AMove.Index, AMove.Count);
      else
        engine->ShiftBandReferences(*FWorkbook, *this, AMove, ABand);
      MoveConditionalFormatReferences(*FWorkbook, *this, sheetIndex, AMove, ABand, *engine);
    }
    // Formulas moved and read other cells now.
    FWorkbook->InvalidateDependencies();
  }
  // One change, one recalculation.
  const uint32_t across =
      std::min(ABand.First, AMove.Columns ? MAX_SHEET_ROW_COUNT - 1 : MAX_SHEET_COL_COUNT - 1);
  ChangedCell(AMove.Columns ? across : AMove.Index, AMove.Columns ? AMove.Index : across);
}

}  // namespace tabulon
