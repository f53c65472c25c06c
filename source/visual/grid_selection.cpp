/*
 * Keeps the selected ranges of a grid together with the active cell and the anchor from which a
 * range is extended. The last range is the one being worked on: MoveTo reshapes it or adds a new
 * one, and SetRanges places the anchor in it. Ranges are stored with ordered corners, which
 * Contains relies on, and may overlap.
 */
#include "grid_selection.h"

#include <algorithm>

namespace tabulon {

TsGridRect NormalizedRect(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  return TsGridRect{std::min(ACol1, ACol2), std::min(ARow1, ARow2), std::max(ACol1, ACol2),
                    std::max(ARow1, ARow2)};
}

void TsGridSelection::MoveTo(int32_t ACol, int32_t ARow, bool AExtend, bool AAddRange) {
  FCol = ACol;
  FRow = ARow;
  // The anchor stays put, so repeated extending can shrink or flip the range: from anchor column
  // 3, going to 1 gives 1..3, then going to 4 gives 3..4. Without a range, a new one is started.
  if (AExtend && !FRanges.empty()) {
    FRanges.back() = NormalizedRect(FAnchorCol, FAnchorRow, ACol, ARow);
    return;
  }
  FAnchorCol = ACol;
  FAnchorRow = ARow;
  if (!AAddRange) FRanges.clear();
  FRanges.push_back(TsGridRect{ACol, ARow, ACol, ARow});
}

void TsGridSelection::SetRanges(const std::vector<TsGridRect>& ARanges, int32_t ACol,
                                int32_t ARow) {
  FRanges.clear();
  for (const TsGridRect& r : ARanges)
    FRanges.push_back(NormalizedRect(r.Left, r.Top, r.Right, r.Bottom));
  FCol = ACol;
  FRow = ARow;
  if (FRanges.empty()) FRanges.push_back(TsGridRect{ACol, ARow, ACol, ARow});
  FAnchorCol = FRanges.back().Left;
  FAnchorRow = FRanges.back().Top;
  // An active cell inside the last range becomes the anchor, so a later extension starts there
  // instead of at the top-left corner.
  if (FRanges.back().Contains(ACol, ARow)) {
    FAnchorCol = ACol;
    FAnchorRow = ARow;
  }
}

bool TsGridSelection::IsSelected(int32_t ACol, int32_t ARow) const {
  return std::any_of(FRanges.begin(), FRanges.end(),
                     [&](const TsGridRect& r) { return r.Contains(ACol, ARow); });
}

void TsGridSelection::Clamp(int32_t AColCount, int32_t ARowCount, int32_t AMinCol,
                            int32_t AMinRow) {
  const int32_t maxCol = std::max(AMinCol, AColCount - 1);
  const int32_t maxRow = std::max(AMinRow, ARowCount - 1);
  // A range wholly outside is not dropped but collapses onto the edge: with 5 columns, 7..9
  // becomes 4..4.
  auto clampRect = [&](TsGridRect& r) {
    r.Left = std::clamp(r.Left, AMinCol, maxCol);
    r.Right = std::clamp(r.Right, AMinCol, maxCol);
    r.Top = std::clamp(r.Top, AMinRow, maxRow);
    r.Bottom = std::clamp(r.Bottom, AMinRow, maxRow);
  };
  for (TsGridRect& r : FRanges) clampRect(r);
  FCol = std::clamp(FCol, AMinCol, maxCol);
  FRow = std::clamp(FRow, AMinRow, maxRow);
  FAnchorCol = std::clamp(FAnchorCol, AMinCol, maxCol);
  FAnchorRow = std::clamp(FAnchorRow, AMinRow, maxRow);
}

}  // namespace tabulon
