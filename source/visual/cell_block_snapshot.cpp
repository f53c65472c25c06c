/*
 * Copies the cells of a block of ranges and can later put them back. The constructor stores the
 * existing cells, with formula, comment and link texts in FExtras, plus the merged ranges that
 * touch the block. Restore empties the block and rebuilds it from these copies, while TBulkChange
 * holds back notifications and calculation until the end. Restore leaves the snapshot unchanged,
 * so it can run more than once.
 */
#include "cell_block_snapshot.h"

#include <algorithm>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"

namespace tabulon {

namespace {

bool TouchesAnyRange(const TsCellRangeArray& ARanges, const TsCellRange& AMerge) {
  return std::any_of(ARanges.begin(), ARanges.end(),
                     [&](const TsCellRange& r) { return RangesIntersect(r, AMerge); });
}

// Calls AProc once for every existing cell of the ranges.
template <class TProc>
void ForEachCell(const TsWorksheet& ASheet, const TsCellRangeArray& ARanges, TProc AProc) {
  // Ranges may overlap: with A1:B2 and B2:C3, B2 is passed on with the first range and skipped in
  // the second. AProc runs while the cells are being walked, so Restore deletes in a separate
  // loop.
  for (size_t i = 0; i < ARanges.size(); ++i) {
    const TsCellRange& r = ARanges[i];
    for (const TCell* cell : ASheet.Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2)) {
      // A cell of an earlier range was seen already.
      bool seen = false;
      for (size_t j = 0; j < i && !seen; ++j) seen = RangeHasCell(ARanges[j], cell->Row, cell->Col);
      if (!seen) AProc(cell);
    }
  }
}

// Returns copies, so that Restore can delete merged ranges while it loops over the result. A range
// counts even when it reaches beyond the block.
std::vector<TsCellRange> TouchingMerges(const TsWorksheet& ASheet,
                                        const TsCellRangeArray& ARanges) {
  std::vector<TsCellRange> result;
  if (ASheet.MergedCells.Empty()) return result;
  for (const TsCellRange* m : ASheet.MergedCells.GetEnumerator())
    if (TouchesAnyRange(ARanges, *m)) result.push_back(*m);
  return result;
}

// Pauses notifications and calculation; at the end every cell of the
// ranges counts as changed, then one recalculation (when the workbook
// calculates automatically) and one notification.
class TBulkChange {
 public:
  TBulkChange(TsWorksheet& ASheet, const TsCellRangeArray& ARanges)
      : FSheet(ASheet), FRanges(ARanges), FLock(ASheet.GetWorkbook(), {wcNotifications, wcCalc}) {}
  // The engine hears of the changes while calculation is still paused. The lock is released before
  // ChangedCell, which would otherwise run with notifications held back. FRanges must not be
  // empty, since front() is read.
  ~TBulkChange() {
    if (TsFormulaEngine* engine = GetFormulaEngine())
      for (const TsCellRange& r : FRanges)
        engine->RangeChanged(FSheet, r.Row1, r.Col1, r.Row2, r.Col2);
    FLock.Release();
    FSheet.ChangedCell(FRanges.front().Row1, FRanges.front().Col1);
  }
  TBulkChange(const TBulkChange&) = delete;
  TBulkChange& operator=(const TBulkChange&) = delete;

 private:
  TsWorksheet& FSheet;
  const TsCellRangeArray& FRanges;
  TsWorkbookLock FLock;
};

}  // namespace

TsCellBlockSnapshot::TsCellBlockSnapshot(const TsWorksheet& ASheet, const TsCellRangeArray& ARanges)
    : FRanges(ARanges) {
  for (TsCellRange& r : FRanges) {
    if (r.Row1 > r.Row2) std::swap(r.Row1, r.Row2);
    if (r.Col1 > r.Col2) std::swap(r.Col1, r.Col2);
  }
  ForEachCell(ASheet, FRanges, [&](const TCell* ACell) {
    // -1 marks a cell without extras; otherwise the number is an index into FExtras.
    TKeptCell kept{*ACell, -1};
    const TsHyperlink* link = ASheet.FindHyperlink(ACell);
    if (HasFormula(ACell) || TsWorksheet::HasComment(ACell) || link != nullptr) {
      TKeptExtras extras;
      if (HasFormula(ACell)) extras.Formula = ASheet.ReadFormula(ACell);
      if (TsWorksheet::HasComment(ACell)) extras.Comment = ASheet.ReadComment(ACell);
      if (link != nullptr) {
        extras.LinkTarget = link->Target;
        extras.LinkTooltip = link->Tooltip;
      }
      kept.Extras = static_cast<int32_t>(FExtras.size());
      FExtras.push_back(std::move(extras));
    }
    FCells.push_back(std::move(kept));
  });
  FMerges = TouchingMerges(ASheet, FRanges);
  // Kept for as long as the history holds the step: no spare room.
  FCells.shrink_to_fit();
  FExtras.shrink_to_fit();
}

void TsCellBlockSnapshot::Restore(TsWorksheet& ASheet) const {
  // TBulkChange reads the first range, so an empty list must stop here.
  if (FRanges.empty()) return;
  TBulkChange bulk(ASheet, FRanges);
  // Merged ranges that touch the block now go; the kept ones come back.
  for (const TsCellRange& m : TouchingMerges(ASheet, FRanges)) {
    ASheet.MergedCells.DeleteRange(m.Row1, m.Col1);
    // Also reaches cells of the merged range outside the block, which are not rebuilt below and
    // would keep the flag.
    for (TCell* cell : ASheet.Cells.GetRangeEnumerator(m.Row1, m.Col1, m.Row2, m.Col2))
      cell->Flags -= cfMerged;
  }
  std::vector<TsCellCoord> existing;
  ForEachCell(ASheet, FRanges, [&](const TCell* ACell) {
    existing.push_back({ACell->Row, ACell->Col});
  });
  TsFormulaEngine* engine = GetFormulaEngine();
  for (const TsCellCoord& p : existing) {
    // The engine is handed the formula object itself, so it is told before Delete.
    if (const TsFormula* f = ASheet.Formulas.FindFormula(p.Row, p.Col))
      if (engine != nullptr) engine->FormulaRemoved(ASheet, *f);
    ASheet.Formulas.Delete(p.Row, p.Col);
    ASheet.Comments.DeleteComment(p.Row, p.Col);
    ASheet.Hyperlinks.DeleteHyperlink(p.Row, p.Col);
    ASheet.Cells.DeleteCell(p.Row, p.Col);
  }
  for (const TKeptCell& kept : FCells) {
    const uint32_t row = kept.Cell.Row, col = kept.Cell.Col;
    TCell* cell = ASheet.Cells.AddCell(row, col);
    static const TKeptExtras none;
    const TKeptExtras& extras = kept.Extras < 0 ? none : FExtras[static_cast<size_t>(kept.Extras)];
    // Written before the cell is overwritten, so that the kept value and format win over whatever
    // this call sets.
    if (!extras.Formula.empty()) ASheet.WriteFormula(cell, extras.Formula);
    if (!extras.Comment.empty()) ASheet.Comments.AddComment(row, col, extras.Comment);
    if (!extras.LinkTarget.empty())
      ASheet.Hyperlinks.AddHyperlink(row, col, extras.LinkTarget, extras.LinkTooltip);
    // Value, format and flags as they were; the formula, comment and link
    // entries above match the kept flags.
    TsBasicWorksheet* owner = cell->Worksheet;
    *cell = kept.Cell;
    // The copy brought along the sheet pointer of the source cell; the new cell keeps its own.
    cell->Worksheet = owner;
    // Without a kept formula text no entry was written, so the flags must not claim one.
    if (extras.Formula.empty()) cell->Flags -= TsCellFlags{cfHasFormula, cf3dFormula};
  }
  // Merging comes last, since the whole-cell copies above would overwrite flags set by it.
  for (const TsCellRange& m : FMerges) ASheet.MergeCells(m.Row1, m.Col1, m.Row2, m.Col2);
}

size_t TsCellBlockSnapshot::MemorySize() const {
  size_t n =
      sizeof(*this) + FRanges.size() * sizeof(TsCellRange) + FMerges.size() * sizeof(TsCellRange);
  // Texts count only when they left the string's own buffer.
  auto heap = [](const std::string& AText) {
    // The capacity of an empty string is the size of its inner buffer, 15 with libstdc++: there a
    // capacity of 15 adds 0 and one of 30 adds 30.
    return AText.capacity() > std::string().capacity() ? AText.capacity() : 0;
  };
  for (const TKeptCell& c : FCells)
    n += sizeof(TKeptCell) + heap(c.Cell.UTF8StringValue) +
         c.Cell.RichTextParams.size() * sizeof(TsRichTextParam);
  for (const TKeptExtras& e : FExtras)
    n += sizeof(TKeptExtras) + heap(e.Formula) + heap(e.Comment) + heap(e.LinkTarget) +
         heap(e.LinkTooltip);
  return n;
}

}  // namespace tabulon
