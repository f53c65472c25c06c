/*
 * Keeps merged cell ranges and the workbook's cell formats, each as a primary store with a
 * secondary index that yields candidates. Ranges live in FMap and are located through blocks of
 * cells; formats live in FItems and are located by hash. Lookups confirm a candidate against the
 * stored record, so stale block entries and hash collisions cost time but give no wrong match.
 * Range changes can therefore leave old index entries behind until a rebuild, while Replace and
 * Delete must update the format index at once, because it holds positions in FItems.
 */
#include "core/cell_containers.h"

#include <algorithm>
#include <functional>

namespace tabulon {

// ---------------------------------------------------------------------------
// Merged ranges

namespace {
constexpr uint32_t kBlockShift = 6;  // blocks of 64 rows by 64 columns
constexpr uint64_t kMaxBlocksPerRange = 64;

// The key of the block holding a cell: cell (130, 70) lies in block (2, 1), since 130 >> 6 = 2 and
// 70 >> 6 = 1.
uint64_t BlockKey(uint32_t ARow, uint32_t ACol) {
  return detail::RowColKey(ARow >> kBlockShift, ACol >> kBlockShift);
}
}  // namespace

// Add returns the existing entry when the corner is already taken, so a second range there
// replaces the first one's extent. With 10 ranges the index is rebuilt once it holds more than 4 *
// (10 + 16) = 104 entries.
TsCellRange* TsMergedCells::AddRange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2,
                                     uint32_t ACol2) {
  TsCellRange* r = Add(ARow1, ACol1);
  r->Row2 = ARow2;
  r->Col2 = ACol2;
  // Rebuild when stale entries of deleted or changed ranges pile up.
  if (FIndexEntries > 4 * (FMap.size() + 16)) {
    ClearIndex();
    // The new range is already in FMap with its final corners, so this loop indexes it too.
    for (auto& [key, rng] : FMap) IndexRange(rng);
  } else {
    IndexRange(*r);
  }
  return r;
}

void TsMergedCells::IndexRange(const TsCellRange& R) {
  uint32_t br1 = std::min(R.Row1, R.Row2) >> kBlockShift,
           br2 = std::max(R.Row1, R.Row2) >> kBlockShift;
  uint32_t bc1 = std::min(R.Col1, R.Col2) >> kBlockShift,
           bc2 = std::max(R.Col1, R.Col2) >> kBlockShift;
  // Must be the range's key in FMap, hence the unsorted corner, although the block bounds above
  // accept corners in either order.
  uint64_t key = detail::RowColKey(R.Row1, R.Col1);
  // Counted in 64 bits because the product can exceed 32. A single column over rows 0..6399 covers
  // 100 blocks and goes to FLarge.
  uint64_t blocks = (static_cast<uint64_t>(br2 - br1) + 1) * (static_cast<uint64_t>(bc2 - bc1) + 1);
  if (blocks > kMaxBlocksPerRange) {
    FLarge.push_back(key);
    ++FIndexEntries;
    return;
  }
  for (uint32_t br = br1; br <= br2; ++br)
    for (uint32_t bc = bc1; bc <= bc2; ++bc) {
      FBlocks[detail::RowColKey(br, bc)].push_back(key);
      ++FIndexEntries;
    }
}

// The counter covers both lists, so all three are reset together; a leftover count would trigger
// needless rebuilds.
void TsMergedCells::ClearIndex() {
  FBlocks.clear();
  FLarge.clear();
  FIndexEntries = 0;
}

TsCellRange* TsMergedCells::FindRangeWithCell(uint32_t ARow, uint32_t ACol) const {
  if (FMap.empty()) return nullptr;
  const TsCellRange* best = nullptr;
  uint64_t bestKey = UINT64_MAX;
  auto consider = [&](uint64_t AKey) {
    // The smallest key wins whatever the order of the candidates; this test also skips repeated
    // keys before the costlier map lookup.
    if (AKey >= bestKey) return;
    auto it = FMap.find(AKey);
    if (it != FMap.end() && RangeHasCell(it->second, ARow, ACol)) {
      best = &it->second;
      bestKey = AKey;
    }
  };
  auto block = FBlocks.find(BlockKey(ARow, ACol));
  if (block != FBlocks.end())
    for (uint64_t key : block->second) consider(key);
  for (uint64_t key : FLarge) consider(key);
  return const_cast<TsCellRange*>(best);
}

// Inserting at 4 turns rows 3..5 into 3..6, and inserting at 3 gives 4..6. Deleting 3, 4 or 5
// gives 3..4, and deleting 2 gives 2..4. Pointers to ranges obtained earlier are invalid
// afterwards, as every node is recreated.
void TsMergedCells::ShiftRowOrCol(uint32_t AIndex, bool IsRow, bool AInsert) {
  // Every range is re-keyed, so the tree is rebuilt from the adjusted copies.
  std::vector<TsCellRange> keep;
  keep.reserve(FMap.size());
  for (auto& [key, r] : FMap) {
    TsCellRange n = r;
    uint32_t& lo = IsRow ? n.Row1 : n.Col1;
    uint32_t& hi = IsRow ? n.Row2 : n.Col2;
    if (AInsert) {
      // A range ending at the top of the index range stays as it is, so neither bound can wrap to
      // 0.
      if (hi < UINT32_MAX - 1) {
        if (AIndex <= lo) ++lo;
        if (AIndex <= hi) ++hi;  // inserted inside the range: it grows
      }
    } else if (AIndex == lo && lo == hi) {
      continue;  // a one-row (one-column) range on the deleted line
    } else {
      if (AIndex < lo) --lo;
      if (AIndex <= hi) --hi;
    }
    keep.push_back(n);
  }
  FMap.clear();
  ClearIndex();
  for (const TsCellRange& r : keep) AddRange(r.Row1, r.Col1, r.Row2, r.Col2);
}

void TsMergedCells::DeleteRowOrCol(uint32_t AIndex, bool IsRow) {
  ShiftRowOrCol(AIndex, IsRow, false);
}

void TsMergedCells::InsertRowOrCol(uint32_t AIndex, bool IsRow) {
  ShiftRowOrCol(AIndex, IsRow, true);
}

void TsMergedCells::Exchange(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
  if (ARow1 == ARow2 && ACol1 == ACol2) return;
  // Both nodes are taken out before either goes back; otherwise the first insertion would meet the
  // other range's key and fail.
  auto n1 = FMap.extract(detail::RowColKey(ARow1, ACol1));
  auto n2 = FMap.extract(detail::RowColKey(ARow2, ACol2));
  auto move = [this](auto& node, uint32_t r, uint32_t c) {
    if (node.empty()) return;
    TsCellRange& rng = node.mapped();
    // Keep height and width: shift the far corner by the anchor's move.
    rng.Row2 = r + (rng.Row2 - rng.Row1);
    rng.Col2 = c + (rng.Col2 - rng.Col1);
    // The anchor is overwritten only now, because the extents above are computed from its old
    // value.
    rng.Row1 = r;
    rng.Col1 = c;
    node.key() = detail::RowColKey(r, c);
    IndexRange(rng);
    FMap.insert(std::move(node));
  };
  move(n1, ARow2, ACol2);
  move(n2, ARow1, ACol1);
}

// ---------------------------------------------------------------------------
// Cell-format list

bool TsCellFormatList::SameFormat(const TsCellFormat& P, const TsCellFormat& F) {
  const auto& u = F.UsedFormattingFields;
  // With equal masks, testing F's flags below covers both sides. Values of unused fields are
  // ignored: two formats without uffFont match even if their FontIndex differs.
  if (P.UsedFormattingFields != u) return false;
  if (u.Contains(uffFont) && P.FontIndex != F.FontIndex) return false;
  if (u.Contains(uffTextRotation) && P.TextRotation != F.TextRotation) return false;
  if (u.Contains(uffHorAlign) && P.HorAlignment != F.HorAlignment) return false;
  if (u.Contains(uffVertAlign) && P.VertAlignment != F.VertAlignment) return false;
  if (u.Contains(uffBorder) && P.Border != F.Border) return false;
  // Border styles count even without uffBorder: they may be set while no
  // line is drawn.
  if (P.BorderStyles != F.BorderStyles) return false;
  if (u.Contains(uffBackground) &&
      (P.Background.Style != F.Background.Style || P.Background.BgColor != F.Background.BgColor ||
       P.Background.FgColor != F.Background.FgColor))
    return false;
  if (u.Contains(uffNumberFormat) &&
      (P.NumberFormatIndex != F.NumberFormatIndex || P.NumberFormat != F.NumberFormat ||
       P.NumberFormatStr != F.NumberFormatStr))
    return false;
  if (u.Contains(uffBiDi) && P.BiDiMode != F.BiDiMode) return false;
  if (P.Indent != F.Indent || P.ShrinkToFit != F.ShrinkToFit || P.TextAngle != F.TextAngle)
    return false;
  return P.Protection == F.Protection;
}

size_t TsCellFormatList::HashFormat(const TsCellFormat& F) {
  // Hashes exactly the fields SameFormat compares, so equal formats share a hash.
  size_t h = F.UsedFormattingFields.Bits();
  auto mix = [&h](uint64_t v) {
    h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  };
  const auto& u = F.UsedFormattingFields;
  if (u.Contains(uffFont)) mix(static_cast<uint32_t>(F.FontIndex));
  if (u.Contains(uffTextRotation)) mix(F.TextRotation);
  // Fields compared unconditionally are mixed unconditionally. Narrowing to 32 bits first keeps
  // TextAngle in bits 1 to 32, clear of Indent above and ShrinkToFit in bit 0.
  mix((static_cast<uint64_t>(static_cast<uint32_t>(F.Indent)) << 33) ^
      (static_cast<uint64_t>(static_cast<uint32_t>(F.TextAngle)) << 1) ^ (F.ShrinkToFit ? 1 : 0));
  if (u.Contains(uffHorAlign)) mix(F.HorAlignment);
  if (u.Contains(uffVertAlign)) mix(F.VertAlignment);
  if (u.Contains(uffBorder)) mix(F.Border.Bits());
  for (const auto& b : F.BorderStyles) mix((static_cast<uint64_t>(b.LineStyle) << 32) | b.Color);
  if (u.Contains(uffBackground))
    mix((static_cast<uint64_t>(F.Background.Style) << 56) ^
        (static_cast<uint64_t>(F.Background.BgColor) << 24) ^ F.Background.FgColor);
  if (u.Contains(uffNumberFormat)) {
    mix(static_cast<uint32_t>(F.NumberFormatIndex));
    mix(F.NumberFormat);
    mix(std::hash<std::string>{}(F.NumberFormatStr));
  }
  if (u.Contains(uffBiDi)) mix(F.BiDiMode);
  mix(F.Protection.Bits());
  return h;
}

// Entries sharing a hash come in no useful order, so the lowest position is chosen: equal formats
// at 7 and 2 give 2. Returns -1 when none matches.
int TsCellFormatList::IndexOf(const TsCellFormat& AItem) const {
  auto [lo, hi] = FIndex.equal_range(HashFormat(AItem));
  int best = -1;
  for (auto it = lo; it != hi; ++it) {
    int i = it->second;
    if ((best < 0 || i < best) && SameFormat(*FItems[static_cast<size_t>(i)], AItem)) best = i;
  }
  return best;
}

int TsCellFormatList::Add(const TsCellFormat& AItem) {
  if (!AllowDuplicates) {
    int i = IndexOf(AItem);
    if (i >= 0) return i;
  }
  int index = Count();
  // Each record has its own allocation, so pointers from Items stay valid while the vector grows.
  FItems.push_back(std::make_unique<TsCellFormat>(AItem));
  FIndex.emplace(HashFormat(AItem), index);
  return index;
}

// A linear scan, as IDs are not part of the hash; the first match wins.
int TsCellFormatList::FindIndexOfID(int32_t AID) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->ID == AID) return static_cast<int>(i);
  return -1;
}

void TsCellFormatList::Replace(int AIndex, const TsCellFormat& AItem) {
  if (AIndex < 0 || AIndex >= Count()) return;
  TsCellFormat& stored = *FItems[static_cast<size_t>(AIndex)];
  // The old index entry must go before the record is overwritten, since its hash can only be
  // computed from the old contents.
  auto [lo, hi] = FIndex.equal_range(HashFormat(stored));
  for (auto it = lo; it != hi; ++it)
    if (it->second == AIndex) {
      FIndex.erase(it);
      break;
    }
  // Assigned in place, so the record keeps its address. No check for an equal format elsewhere is
  // made; IndexOf then reports the lower position.
  stored = AItem;
  FIndex.emplace(HashFormat(stored), AIndex);
}

void TsCellFormatList::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  FItems.erase(FItems.begin() + AIndex);
  // Later records have moved down by one, so their indexed positions are all outdated. Positions
  // stored outside the list are not adjusted here.
  RebuildIndex();
}

void TsCellFormatList::Clear() {
  FItems.clear();
  FIndex.clear();
}

void TsCellFormatList::RebuildIndex() {
  FIndex.clear();
  for (size_t i = 0; i < FItems.size(); ++i)
    FIndex.emplace(HashFormat(*FItems[i]), static_cast<int>(i));
}

}  // namespace tabulon
