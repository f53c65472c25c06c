/*
 * Works out where lines, spans and lists of ranges end up after an insertion or deletion.
 * MoveRanges applies MoveSpan to the ranges the band holds. MoveSpan uses MoveLine for insertions
 * but handles deletions itself, because a span that loses one end is cut, not dropped.
 */
#include "utils/line_moves.h"

namespace tabulon {

bool MoveLine(const TsLineMove& AMove, uint32_t ALine, uint32_t& AResult) {
  if (ALine < AMove.Index) {
    AResult = ALine;
    return true;
  }
  if (AMove.Count < 0 && ALine < AMove.Index - AMove.Count) return false;
  int64_t v = static_cast<int64_t>(ALine) + AMove.Count;
  if (v < 0 || v >= static_cast<int64_t>(AMove.Limit)) return false;
  AResult = static_cast<uint32_t>(v);
  return true;
}

bool MoveSpan(const TsLineMove& AMove, uint32_t& AFirst, uint32_t& ALast) {
  const bool toTheEnd = ALast == AMove.Limit - 1;
  uint32_t first, last;
  if (AMove.Count > 0) {
    if (!MoveLine(AMove, AFirst, first)) return false;
    if (toTheEnd || !MoveLine(AMove, ALast, last)) last = AMove.Limit - 1;
  } else {
    const int64_t end = static_cast<int64_t>(AMove.Index) - AMove.Count;  // after the deleted
    if (AFirst >= AMove.Index && ALast < end) return false;
    if (AFirst < AMove.Index)
      first = AFirst;
    else if (AFirst < end)
      first = AMove.Index;
    else
      first = static_cast<uint32_t>(AFirst + AMove.Count);
    if (toTheEnd)
      last = ALast;
    else if (ALast < AMove.Index)
      last = ALast;
    else if (ALast < end)
      last = AMove.Index - 1;
    else
      last = static_cast<uint32_t>(ALast + AMove.Count);
  }
  AFirst = first;
  ALast = last;
  return true;
}

bool MoveRanges(const TsLineMove& AMove, std::vector<TsCellRange>& ARanges, TsCellCoord& AAnchor,
                const TsBand& ABand) {
  std::vector<TsCellRange> moved;
  for (TsCellRange r : ARanges) {
    const TsCellRange old = r;
    const bool held =
        AMove.Columns ? ABand.HoldsSpan(r.Row1, r.Row2) : ABand.HoldsSpan(r.Col1, r.Col2);
    if (!held) {
      if (moved.empty()) AAnchor = {old.Row1, old.Col1};
      moved.push_back(r);
      continue;
    }
    if (!(AMove.Columns ? MoveSpan(AMove, r.Col1, r.Col2) : MoveSpan(AMove, r.Row1, r.Row2)))
      continue;
    if (moved.empty()) {
      // The first line of it that stays.
      AAnchor = {old.Row1, old.Col1};
      uint32_t& line = AMove.Columns ? AAnchor.Col : AAnchor.Row;
      // With rows 5 to 7 deleted, old rows 6..10 get their anchor at row 8, the one that becomes
      // row 5. For an insertion this value has no meaning, and the test of Count keeps it unused.
      const uint32_t deletedEnd = AMove.Index + static_cast<uint32_t>(-AMove.Count);
      if (AMove.Count < 0 && line >= AMove.Index && line < deletedEnd) line = deletedEnd;
    }
    moved.push_back(r);
  }
  ARanges = std::move(moved);
  return !ARanges.empty();
}

}  // namespace tabulon
