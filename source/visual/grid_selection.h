// The current cell and the selected ranges of a grid, by grid index. Plain
// C++: the grid widget feeds it keys and clicks already turned into cells.
//
// The last range is the one being extended; the anchor is the corner it was
// started from. Adding a range (Ctrl+click) keeps the earlier ones.
#pragma once

#include <cstdint>
#include <vector>

#include "grid_layout.h"

namespace tabulon {

class TsGridSelection {
 public:
  int32_t Col() const { return FCol; }
  int32_t Row() const { return FRow; }
  const std::vector<TsGridRect>& Ranges() const { return FRanges; }
  // The range being extended (the current cell alone when nothing else).
  TsGridRect LastRange() const {
    return FRanges.empty() ? TsGridRect{FCol, FRow, FCol, FRow} : FRanges.back();
  }

  // Moves the current cell. AExtend stretches the last range from its anchor
  // to the cell; AAddRange starts a new range beside the existing ones;
  // otherwise the selection becomes the cell alone.
  void MoveTo(int32_t ACol, int32_t ARow, bool AExtend = false, bool AAddRange = false);
  // Sets the whole selection (the current cell goes to the first range's
  // top-left unless it lies inside one of them).
  void SetRanges(const std::vector<TsGridRect>& ARanges, int32_t ACol, int32_t ARow);
  bool IsSelected(int32_t ACol, int32_t ARow) const;
  // Keeps every index below the given counts (after the grid shrank).
  void Clamp(int32_t AColCount, int32_t ARowCount, int32_t AMinCol, int32_t AMinRow);

 private:
  int32_t FCol = 0;
  int32_t FRow = 0;
  int32_t FAnchorCol = 0;
  int32_t FAnchorRow = 0;
  std::vector<TsGridRect> FRanges{TsGridRect{}};
};

// The rectangle with ordered corners spanned by two cells.
TsGridRect NormalizedRect(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);

}  // namespace tabulon
