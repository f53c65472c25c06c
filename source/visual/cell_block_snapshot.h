// What a block of cells holds at one moment: every existing cell of the
// ranges with its value, format, formula, comment and hyperlink, and the
// merged ranges that touch the block. Restoring puts the block back exactly
// (cells that did not exist are removed again). Only existing cells are
// walked and kept, so a snapshot of a whole column costs what the column
// holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

class TsWorksheet;

class TsCellBlockSnapshot {
 public:
  TsCellBlockSnapshot() = default;
  // Keeps the cells of ARanges (overlapping ranges are kept once).
  TsCellBlockSnapshot(const TsWorksheet& ASheet, const TsCellRangeArray& ARanges);

  // Replaces whatever the ranges hold now by the kept state. Formulas are
  // stored again through the worksheet; one recalculation and one change
  // notification follow at the end, not one per cell.
  void Restore(TsWorksheet& ASheet) const;

  const TsCellRangeArray& Ranges() const { return FRanges; }
  size_t CellCount() const { return FCells.size(); }
  size_t MemorySize() const;

 private:
  // Most cells hold no formula, comment or link: those live beside the
  // cells, and a cell names its entry (-1 for none).
  struct TKeptExtras {
    std::string Formula;
    std::string Comment;
    std::string LinkTarget;
    std::string LinkTooltip;
  };
  struct TKeptCell {
    TCell Cell;
    int32_t Extras = -1;
  };
  TsCellRangeArray FRanges;
  std::vector<TKeptExtras> FExtras;
  std::vector<TKeptCell> FCells;
  std::vector<TsCellRange> FMerges;
};

}  // namespace tabulon
