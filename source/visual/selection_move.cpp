#include "selection_move.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/formula_engine.h"
#include "model/worksheet.h"

namespace tabulon {

namespace {

// The row fills the high 32 bits and the column the low ones, so no two positions share a key: row
// 2, column 3 gives 0x200000003.
uint64_t Key(uint32_t ARow, uint32_t ACol) { return (uint64_t{ARow} << 32) | ACol; }

bool InSheet(int64_t ARow, int64_t ACol) {
  return ARow >= 0 && ACol >= 0 && ARow < MAX_SHEET_ROW_COUNT && ACol < MAX_SHEET_COL_COUNT;
}

// The part of ARange moved by the offset that lies inside the sheet; false
// when nothing does.
bool MovedRange(const TsCellRange& ARange, int64_t ADRow, int64_t ADCol, TsCellRange& AResult) {
  // The sums are signed 64-bit, so they can drop below zero before clipping: rows 0 to 2 moved by
  // -1 become -1 to 1, then 0 to 1.
  const int64_t r1 = std::max<int64_t>(ARange.Row1 + ADRow, 0);
  const int64_t c1 = std::max<int64_t>(ARange.Col1 + ADCol, 0);
  const int64_t r2 = std::min<int64_t>(ARange.Row2 + ADRow, MAX_SHEET_ROW_COUNT - 1);
  const int64_t c2 = std::min<int64_t>(ARange.Col2 + ADCol, MAX_SHEET_COL_COUNT - 1);
  if (r1 > r2 || c1 > c2) return false;
  AResult = TsCellRange{static_cast<uint32_t>(r1), static_cast<uint32_t>(c1),
                        static_cast<uint32_t>(r2), static_cast<uint32_t>(c2)};
  return true;
}

bool Within(const TsCellRange& AInner, const TsCellRange& AOuter) {
  return RangeHasCell(AOuter, AInner.Row1, AInner.Col1) &&
         RangeHasCell(AOuter, AInner.Row2, AInner.Col2);
}

// The merged ranges whose base lies in the selection: they travel whole.
std::vector<TsCellRange> CarriedMergedRanges(const TsWorksheet& ASheet,
                                             const TsCellRangeArray& ARanges) {
  std::vector<TsCellRange> carried;
  for (const TsCellRange* merged : ASheet.MergedCells.GetEnumerator())
    for (const TsCellRange& r : ARanges)
      if (RangeHasCell(r, merged->Row1, merged->Col1)) {
        carried.push_back(*merged);
        break;
      }
  return carried;
}

// The merged ranges the drop lands on, which give way when the drop covers
// them wholly; false when one is covered only in part (the drop would split
// it). In a move the carried ranges leave their place and never count.
bool MergedRangesInTheWay(const TsWorksheet& ASheet, const TsCellRangeArray& ADestinations,
                          const std::vector<TsCellRange>& ACarried, bool ACopy,
                          std::vector<TsCellRange>& ACovered) {
  for (const TsCellRange* merged : ASheet.MergedCells.GetEnumerator()) {
    if (!ACopy && std::find(ACarried.begin(), ACarried.end(), *merged) != ACarried.end()) continue;
    bool hit = false, inside = false;
    for (const TsCellRange& d : ADestinations) {
      hit = hit || RangesIntersect(*merged, d);
      inside = inside || Within(*merged, d);
    }
    if (!hit) continue;
    if (!inside) return false;
    ACovered.push_back(*merged);
  }
  return true;
}

bool IsLocked(const TsWorksheet& ASheet, const TCell* ACell) {
  return ASheet.ReadCellProtection(ACell).Contains(cpLockCell);
}

bool AnyLocked(const TsWorksheet& ASheet, const std::vector<const TCell*>& ASources,
               const TsCellRangeArray& ADestinations, bool ACopy) {
  // A copy leaves its sources unchanged, so their locks matter only for a move.
  if (!ACopy)
    for (const TCell* cell : ASources)
      if (IsLocked(ASheet, cell)) return true;
  for (const TsCellRange& r : ADestinations) {
    uint64_t existing = 0;
    for (const TCell* cell : ASheet.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2)) {
      if (IsLocked(ASheet, cell)) return true;
      ++existing;
    }
    const uint64_t area = uint64_t{r.Row2 - r.Row1 + 1} * (r.Col2 - r.Col1 + 1);
    // Fewer cells than positions means a gap, and the null cell asks for the protection of a
    // missing one. A 2 by 3 range with 5 cells has one gap.
    if (existing < area && IsLocked(ASheet, nullptr)) return true;
  }
  return false;
}

}  // namespace

bool MoveSelectedCells(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, int64_t ADRow,
                       int64_t ADCol, bool ACopy) {
  if (ADRow == 0 && ADCol == 0) return false;
  // A merged range goes with its base, all of it, even where it reaches
  // beyond the selection.
  const std::vector<TsCellRange> carried = CarriedMergedRanges(ASheet, ARanges);
  TsCellRangeArray sourceRanges = ARanges;
  sourceRanges.insert(sourceRanges.end(), carried.begin(), carried.end());
  // Every existing position of the sources that carries content: merge
  // bases and unmerged cells (the hidden cells of a merge count as empty).
  std::unordered_set<uint64_t> seen, sourcePositions;
  std::vector<const TCell*> sources;
  for (const TsCellRange& r : sourceRanges)
    for (const TCell* cell : ASheet.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2)) {
      if (!seen.insert(Key(cell->Row, cell->Col)).second) continue;
      if (TsWorksheet::IsMerged(cell) && !ASheet.IsMergeBase(cell)) continue;
      sourcePositions.insert(Key(cell->Row, cell->Col));
      sources.push_back(cell);
    }
  TsCellRangeArray destinations;
  for (const TsCellRange& r : sourceRanges) {
    TsCellRange moved;
    if (MovedRange(r, ADRow, ADCol, moved)) destinations.push_back(moved);
  }
  std::vector<TsCellRange> covered;
  if (!MergedRangesInTheWay(ASheet, destinations, carried, ACopy, covered)) return false;
  if (ASheet.IsProtected() && AnyLocked(ASheet, sources, destinations, ACopy)) return false;

  for (const TsCellRange& r : covered) ASheet.UnmergeCells(r.Row1, r.Col1);
  // Unmerged first, a moved base leaves no merge behind; the destination is
  // merged below once all cells are in place.
  if (!ACopy)
    for (const TsCellRange& r : carried) ASheet.UnmergeCells(r.Row1, r.Col1);

  // Like a memory move: the cells furthest along the offset go first, so a
  // destination that is itself a source has been read before it is written.
  const int rowDir = ADRow > 0 ? -1 : 1, colDir = ADCol > 0 ? -1 : 1;
  std::vector<TsCellCoord> order;
  order.reserve(sources.size());
  for (const TCell* cell : sources) order.push_back({cell->Row, cell->Col});
  std::sort(order.begin(), order.end(), [&](const TsCellCoord& a, const TsCellCoord& b) {
    if (a.Row != b.Row) return (int64_t{a.Row} - b.Row) * rowDir < 0;
    return (int64_t{a.Col} - b.Col) * colDir < 0;
  });
  // A moved formula keeps pointing where it pointed, except at the cells
  // that move with it (a copied one moves its relative references).
  TsFormulaEngine* engine = GetFormulaEngine();
  for (const TsCellCoord& pos : order) {
    TCell* source = ASheet.FindCell(pos.Row, pos.Col);
    const int64_t row = pos.Row + ADRow, col = pos.Col + ADCol;
    if (source != nullptr && InSheet(row, col)) {
      const std::string formula =
          !ACopy && HasFormula(source) ? ASheet.ReadFormula(source) : std::string();
      TCell* target = ASheet.GetCell(static_cast<uint32_t>(row), static_cast<uint32_t>(col));
      ASheet.CopyCell(source, target);
      if (!formula.empty() && engine != nullptr) {
        ASheet.WriteFormula(target, formula);
        if (TsFormula* f = ASheet.Formulas.FindFormula(target))
          engine->MoveFormulaWithCells(ASheet, *f, sourceRanges, ADRow, ADCol);
      }
    }
    // A later source that lands here creates the cell again.
    if (!ACopy) ASheet.DeleteCell(ASheet.FindCell(pos.Row, pos.Col));
  }
  // Destinations whose source position was empty end up empty.
  std::vector<TsCellCoord> stale;
  for (const TsCellRange& r : destinations)
    for (const TCell* cell : ASheet.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2)) {
      const int64_t row = int64_t{cell->Row} - ADRow, col = int64_t{cell->Col} - ADCol;
      if (!InSheet(row, col) ||
          !sourcePositions.count(Key(static_cast<uint32_t>(row), static_cast<uint32_t>(col))))
        stale.push_back({cell->Row, cell->Col});
    }
  for (const TsCellCoord& pos : stale) ASheet.DeleteCell(ASheet.FindCell(pos.Row, pos.Col));
  for (const TsCellRange& r : carried) {
    TsCellRange moved;
    // A range that would leave the sheet in part stays unmerged there.
    if (MovedRange(r, ADRow, ADCol, moved) && moved.Row2 - moved.Row1 == r.Row2 - r.Row1 &&
        moved.Col2 - moved.Col1 == r.Col2 - r.Col1)
      ASheet.MergeCells(moved.Row1, moved.Col1, moved.Row2, moved.Col2);
  }
  return true;
}

}  // namespace tabulon
