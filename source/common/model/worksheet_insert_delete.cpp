// Worksheet: inserting and deleting whole rows and columns. Everything tied
// to a position moves with its cells: formulas and their references (on
// every sheet, through the formula engine), defined names, tables, merged
// ranges, conditional formats with their formulas, comments, hyperlinks, row
// heights and column widths. References to
// deleted cells become #REF!.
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
// Each entry is moved once, into a position already free.
template <class TTree>
void MoveEntries(TTree& ATree, const TsLineMove& AMove) {
  struct TsPos {
    uint32_t Row, Col;
  };
  std::vector<TsPos> positions;
  auto en = AMove.Columns ? ATree.GetRangeEnumerator(0, AMove.Index, ENUM_TO_END, ENUM_TO_END)
                          : ATree.GetRangeEnumerator(AMove.Index, 0, ENUM_TO_END, ENUM_TO_END);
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

void MoveTables(TsWorkbook& ABook, TsWorksheet* ASheet, const TsLineMove& AMove) {
  TsTableList& tables = ABook.GetTables();
  for (int i = tables.Count() - 1; i >= 0; --i) {
    TsTableDef& t = tables.Item(i);
    if (t.Sheet != ASheet) continue;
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

// The ranges conditional formats apply to, and the formulas of their
// rules (written for the top-left cell of the first range, which may move
// or go). A format whose ranges are all deleted goes.
void MoveConditionalFormats(TsWorksheet& ASheet, int32_t ASheetIndex, const TsLineMove& AMove,
                            TsFormulaEngine* AEngine) {
  auto& items = ASheet.ConditionalFormats.Items();
  for (size_t i = items.size(); i-- > 0;) {
    TsConditionalFormat& format = items[i];
    if (format.Ranges.empty()) continue;
    const TsCellCoord base{format.Ranges[0].Row1, format.Ranges[0].Col1};
    TsCellCoord anchor = base;
    if (!MoveRanges(AMove, format.Ranges, anchor)) {
      items.erase(items.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    if (AEngine == nullptr) continue;
    format.ForEachFormula([&](std::string& AFormula) {
      AEngine->MoveFormulaText(ASheet, AFormula, base.Row, base.Col, anchor.Row, anchor.Col,
                               ASheetIndex, true, AMove);
    });
  }
}

// Formulas of other sheets' conditional formats that refer to the sheet.
void MoveConditionalFormatReferences(TsWorkbook& ABook, const TsWorksheet& ASheet,
                                     int32_t ASheetIndex, const TsLineMove& AMove,
                                     TsFormulaEngine& AEngine) {
  for (int s = 0; s < ABook.GetWorksheetCount(); ++s) {
    TsWorksheet* other = ABook.GetWorksheetByIndex(s);
    if (other == &ASheet) continue;
    for (TsConditionalFormat& format : other->ConditionalFormats.Items()) {
      if (format.Ranges.empty()) continue;
      const TsCellCoord base{format.Ranges[0].Row1, format.Ranges[0].Col1};
      format.ForEachFormula([&](std::string& AFormula) {
        AEngine.MoveFormulaText(*other, AFormula, base.Row, base.Col, base.Row, base.Col,
                                ASheetIndex, false, AMove);
      });
    }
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
  const TsLineMove move{AColumns, AIndex, ACount, limit};
  MoveEntries(Cells, move);
  MoveEntries(Formulas, move);
  MoveEntries(Comments, move);
  MoveEntries(Hyperlinks, move);
  for (int64_t i = 0; i < (ACount < 0 ? -ACount : ACount); ++i) {
    if (ACount > 0)
      MergedCells.InsertRowOrCol(AIndex, !AColumns);
    else
      MergedCells.DeleteRowOrCol(AIndex, !AColumns);
  }
  if (Kept.Present) Kept.LineMoves.push_back(move);
  TsFormulaEngine* engine = FWorkbook != nullptr ? GetFormulaEngine() : nullptr;
  const int32_t sheetIndex = FWorkbook != nullptr ? FWorkbook->GetWorksheetIndex(this) : -1;
  MoveConditionalFormats(*this, sheetIndex, move, engine);
  if (AColumns)
    MoveRecords(Cols, move);
  else
    MoveRecords(Rows, move);
  if (FWorkbook != nullptr) {
    MoveTables(*FWorkbook, this, move);
    if (engine != nullptr) {
      engine->ShiftReferences(*FWorkbook, *this, AColumns, AIndex, ACount);
      MoveConditionalFormatReferences(*FWorkbook, *this, sheetIndex, move, *engine);
    }
    // Formulas moved and read other cells now.
    FWorkbook->InvalidateDependencies();
  }
  // One change, one recalculation.
  ChangedCell(AColumns ? 0 : AIndex, AColumns ? AIndex : 0);
}

}  // namespace tabulon
