/*
 * Computes where the cells of a scrolled grid lie in pixels and, in reverse, which cell a pixel
 * belongs to. Each axis turns an index into an offset and back, using sorted custom sizes and a
 * prefix-sum cache that setters mark dirty and the next offset query rebuilds. The layout combines
 * two axes with the fixed counts, the top-left cell and the client size; it works in left-to-right
 * coordinates and mirrors only at its edges. The axes are changed directly, so after a count
 * change the top-left is clamped only by the next SetTopLeft, SetFixedCols or SetFixedRows.
 */
#include "grid_layout.h"

#include <algorithm>

namespace tabulon {

// ---- TsGridAxis -------------------------------------------------------------

void TsGridAxis::SetCount(int32_t ACount) {
  ACount = std::max<int32_t>(ACount, 0);
  if (ACount == FCount) return;
  if (ACount < FCount) {
    // Dropping the sizes past the new end means that indexes added again later start at the
    // default size. Growing adds no custom sizes, so the cache stays valid there.
    FSizes.erase(FSizes.lower_bound(ACount), FSizes.end());
    FDirty = true;
  }
  FCount = ACount;
}

void TsGridAxis::SetDefaultSize(int ASize) {
  ASize = std::max(ASize, 0);
  if (ASize == FDefaultSize) return;
  // Indexes that now equal the default need no entry.
  std::erase_if(FSizes, [ASize](const auto& kv) { return kv.second == ASize; });
  FDefaultSize = ASize;
  FDirty = true;
}

// Indexes outside the axis have no extent, while Offset clamps them instead.
int TsGridAxis::Size(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= FCount) return 0;
  auto it = FSizes.find(AIndex);
  return it == FSizes.end() ? FDefaultSize : it->second;
}

void TsGridAxis::SetSize(int32_t AIndex, int ASize) {
  if (AIndex < 0 || AIndex >= FCount) return;
  ASize = std::max(ASize, 0);
  auto it = FSizes.find(AIndex);
  // FSizes holds only sizes that differ from the default, so setting the default size removes the
  // entry.
  if (ASize == FDefaultSize) {
    if (it == FSizes.end()) return;
    FSizes.erase(it);
  } else if (it != FSizes.end()) {
    if (it->second == ASize) return;
    it->second = ASize;
  } else {
    FSizes.emplace(AIndex, ASize);
  }
  FDirty = true;
}

void TsGridAxis::ResetSizes() {
  if (FSizes.empty()) return;
  FSizes.clear();
  FDirty = true;
}

// Example: default 20 with sizes 50 at index 2 and 10 at index 5 gives keys {2, 5} and deltas {0,
// 30, 20}. The extra last entry serves offsets beyond the last custom index.
void TsGridAxis::Rebuild() const {
  FKeys.clear();
  FDeltaBefore.clear();
  FKeys.reserve(FSizes.size());
  FDeltaBefore.reserve(FSizes.size() + 1);
  int64_t sum = 0;
  for (const auto& [index, size] : FSizes) {
    FKeys.push_back(index);
    FDeltaBefore.push_back(sum);
    sum += static_cast<int64_t>(size) - FDefaultSize;
  }
  FDeltaBefore.push_back(sum);
  FDirty = false;
}

int64_t TsGridAxis::Offset(int32_t AIndex) const {
  AIndex = std::clamp<int32_t>(AIndex, 0, FCount);
  if (FDirty) Rebuild();
  // Custom indexes below AIndex contribute their difference to the default.
  const size_t k =
      static_cast<size_t>(std::lower_bound(FKeys.begin(), FKeys.end(), AIndex) - FKeys.begin());
  // With the sizes 50 at index 2 and 10 at index 5 over a default of 20, index 3 has one key below
  // it: 3 * 20 + 30 = 90.
  return static_cast<int64_t>(AIndex) * FDefaultSize + FDeltaBefore[k];
}

int32_t TsGridAxis::IndexAt(int64_t AOffset) const {
  if (AOffset < 0) return -1;
  if (AOffset >= Total()) return FCount;
  // The last index whose start is <= AOffset (zero-sized indexes are skipped).
  int32_t lo = 0, hi = FCount - 1;
  while (lo < hi) {
    // Rounding the middle up is needed because lo = mid would otherwise repeat forever once hi is
    // lo + 1.
    const int32_t mid = lo + (hi - lo + 1) / 2;
    if (Offset(mid) <= AOffset)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// ---- TsGridLayout -----------------------------------------------------------

void TsGridLayout::SetFixedCols(int32_t ACount) {
  FFixedCols = std::max<int32_t>(ACount, 0);
  ClampTopLeft();
}

void TsGridLayout::SetFixedRows(int32_t ACount) {
  FFixedRows = std::max<int32_t>(ACount, 0);
  ClampTopLeft();
}

void TsGridLayout::SetClientSize(int AWidth, int AHeight) {
  FClientWidth = std::max(AWidth, 0);
  FClientHeight = std::max(AHeight, 0);
}

// The inner max keeps the upper bound from falling below the lower one, which std::clamp requires,
// when no scrolling column or row exists.
void TsGridLayout::ClampTopLeft() {
  FLeftCol = std::clamp(FLeftCol, FFixedCols, std::max(FFixedCols, Cols.Count() - 1));
  FTopRow = std::clamp(FTopRow, FFixedRows, std::max(FFixedRows, Rows.Count() - 1));
}

bool TsGridLayout::SetTopLeft(int32_t ALeftCol, int32_t ATopRow) {
  const int32_t oldLeft = FLeftCol, oldTop = FTopRow;
  FLeftCol = ALeftCol;
  FTopRow = ATopRow;
  ClampTopLeft();
  // Compared after clamping, so a request to scroll past the end from the last position reports no
  // change.
  return oldLeft != FLeftCol || oldTop != FTopRow;
}

int TsGridLayout::FixedWidth() const { return static_cast<int>(Cols.Offset(FFixedCols)); }
int TsGridLayout::FixedHeight() const { return static_cast<int>(Rows.Offset(FFixedRows)); }

int64_t TsGridLayout::ColStart(int32_t ACol) const {
  if (ACol < FFixedCols) return Cols.Offset(ACol);
  // Example: with one fixed column, LeftCol 5 and all widths 20, column 5 starts at 20 + 100 - 100
  // = 20, right after the fixed one. Column 4 gets 0, which lies under the fixed area.
  return Cols.Offset(FFixedCols) + Cols.Offset(ACol) - Cols.Offset(FLeftCol);
}

int64_t TsGridLayout::RowStart(int32_t ARow) const {
  if (ARow < FFixedRows) return Rows.Offset(ARow);
  return Rows.Offset(FFixedRows) + Rows.Offset(ARow) - Rows.Offset(FTopRow);
}

namespace {
// Limits a position to 2^30 either way before narrowing, so that a far-off cell stays on its side
// instead of wrapping round.
int ClampPx(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
}
}  // namespace

int TsGridLayout::MirrorX(int64_t X) const { return ClampPx(FRightToLeft ? FClientWidth - X : X); }

TsRect TsGridLayout::Mirror(const TsRect& ARect) const {
  if (!FRightToLeft) return ARect;
  // The edges swap roles to keep Left below Right: in a client width of 100, 10..30 becomes
  // 70..90.
  return TsRect{FClientWidth - ARect.Right, ARect.Top, FClientWidth - ARect.Left, ARect.Bottom};
}

TsRect TsGridLayout::CellRect(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) const {
  if (ACol1 > ACol2) std::swap(ACol1, ACol2);
  if (ARow1 > ARow2) std::swap(ARow1, ARow2);
  TsRect r;
  r.Left = ClampPx(ColStart(ACol1));
  r.Right = ClampPx(ColStart(ACol2) + Cols.Size(ACol2));
  r.Top = ClampPx(RowStart(ARow1));
  r.Bottom = ClampPx(RowStart(ARow2) + Rows.Size(ARow2));
  return Mirror(r);
}

int32_t TsGridLayout::LastVisibleCol() const {
  const int64_t avail = FClientWidth - FixedWidth();
  if (avail <= 0 || FLeftCol >= Cols.Count()) return FLeftCol - 1;
  // The - 1 asks for the last visible pixel; without it a column starting exactly at the client
  // edge would count as visible.
  const int32_t i = Cols.IndexAt(Cols.Offset(FLeftCol) + avail - 1);
  return std::min(i, Cols.Count() - 1);
}

int32_t TsGridLayout::LastVisibleRow() const {
  const int64_t avail = FClientHeight - FixedHeight();
  if (avail <= 0 || FTopRow >= Rows.Count()) return FTopRow - 1;
  const int32_t i = Rows.IndexAt(Rows.Offset(FTopRow) + avail - 1);
  return std::min(i, Rows.Count() - 1);
}

int32_t TsGridLayout::MaxLeftCol() const {
  // At least one pixel keeps total - avail below the total, so IndexAt finds a real column.
  const int64_t avail = std::max<int64_t>(FClientWidth - FixedWidth(), 1);
  const int64_t total = Cols.Total();
  if (total - Cols.Offset(FFixedCols) <= avail) return FFixedCols;
  int32_t i = Cols.IndexAt(total - avail);
  // A column that starts before the limit would push the end out of view, so the next one is
  // taken. Example: ten columns of 20 in 50 pixels give a limit of 150; column 7 starts at 140, so
  // the result is 8.
  if (Cols.Offset(i) < total - avail) ++i;
  return std::clamp(i, FFixedCols, std::max(FFixedCols, Cols.Count() - 1));
}

int32_t TsGridLayout::MaxTopRow() const {
  const int64_t avail = std::max<int64_t>(FClientHeight - FixedHeight(), 1);
  const int64_t total = Rows.Total();
  if (total - Rows.Offset(FFixedRows) <= avail) return FFixedRows;
  int32_t i = Rows.IndexAt(total - avail);
  if (Rows.Offset(i) < total - avail) ++i;
  return std::clamp(i, FFixedRows, std::max(FFixedRows, Rows.Count() - 1));
}

bool TsGridLayout::ScrollIntoView(int32_t ACol, int32_t ARow) {
  int32_t left = FLeftCol, top = FTopRow;
  if (ACol >= FFixedCols && ACol < Cols.Count()) {
    if (ACol < left) {
      left = ACol;
    } else {
      // The loop stops at ACol itself, so a column wider than the room ends up as the first one
      // shown.
      const int64_t avail = FClientWidth - FixedWidth();
      // Move the left column right until the whole column fits.
      while (left < ACol && Cols.Offset(ACol + 1) - Cols.Offset(left) > avail) ++left;
    }
  }
  if (ARow >= FFixedRows && ARow < Rows.Count()) {
    if (ARow < top) {
      top = ARow;
    } else {
      const int64_t avail = FClientHeight - FixedHeight();
      // Rows are found by offset instead of step by step, since a jump may span very many.
      // Example: rows of 20 in 50 pixels, target row 9: need is 150, row 7 starts at 140, so row 8
      // becomes the top.
      const int64_t need = Rows.Offset(ARow + 1) - avail;
      if (Rows.Offset(ARow + 1) - Rows.Offset(top) > avail) {
        // First row whose start leaves room for the target row.
        int32_t t = Rows.IndexAt(need);
        if (Rows.Offset(t) < need) ++t;
        top = std::min(std::max(t, top), ARow);
      }
    }
  }
  return SetTopLeft(left, top);
}

int32_t TsGridLayout::ColAtX(int64_t X) const {
  if (X < FixedWidth()) return Cols.IndexAt(X);
  // Inverse of ColStart: the scrolled-away width is added back before the lookup.
  const int32_t i = Cols.IndexAt(X - FixedWidth() + Cols.Offset(FLeftCol));
  return i;
}

int32_t TsGridLayout::RowAtY(int64_t Y) const {
  if (Y < FixedHeight()) return Rows.IndexAt(Y);
  return Rows.IndexAt(Y - FixedHeight() + Rows.Offset(FTopRow));
}

TsGridHit TsGridLayout::HitTest(int X, int Y, int32_t AHeaderCount, int ABorderTolerance) const {
  TsGridHit hit;
  const int64_t x = FRightToLeft ? FClientWidth - X : X;
  hit.Col = ColAtX(x);
  hit.Row = RowAtY(Y);
  if (hit.Col >= Cols.Count()) hit.Col = -1;
  if (hit.Row >= Rows.Count()) hit.Row = -1;
  if (AHeaderCount <= 0) return hit;
  if (Y >= 0 && Y < Rows.Size(0) && hit.Col >= AHeaderCount - 1) {
    // Over the column header: the nearest column border within the tolerance.
    for (int32_t c : {hit.Col - 1, hit.Col}) {
      if (c < AHeaderCount || c >= Cols.Count()) continue;
      const int64_t right = ColStart(c) + Cols.Size(c);
      // With tolerance 3 and a border at 100, x from 97 to 102 matches: three pixels on each side.
      if (right - x <= ABorderTolerance && x - right < ABorderTolerance) hit.SizingCol = c;
    }
  }
  if (x >= 0 && x < Cols.Size(0) && hit.Row >= AHeaderCount - 1) {
    for (int32_t r : {hit.Row - 1, hit.Row}) {
      if (r < AHeaderCount || r >= Rows.Count()) continue;
      const int64_t bottom = RowStart(r) + Rows.Size(r);
      if (bottom - Y <= ABorderTolerance && Y - bottom < ABorderTolerance) hit.SizingRow = r;
    }
  }
  return hit;
}

}  // namespace tabulon
