// Searching a row or column of a block of values.
#include "formula/builtins_lookup_support.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "model/worksheet.h"

namespace tabulon {

namespace {

// The approximate search of the applications: a binary search over the
// positions that takes the data for ascending; a probe on a blank or a
// value of another kind looks at the nearest value of the searched kind
// before it. On unsorted data it finds what the applications find there.
// On a sheet the search ends at the last row (column) holding cells, so a
// whole column costs a few dozen cell reads.
int64_t BinarySearch(const TsValueMatrix& ABlock, bool AByColumn, uint32_t AFixed,
                     const TsArgValue& ASearch, uint32_t ALength) {
  std::optional<TsTextPattern> pattern;
  if (ASearch.Kind == vkString) pattern.emplace(ASearch.Text);
  int64_t length = ALength;
  if (ABlock.IsReference()) {
    const int64_t last = AByColumn ? ABlock.Sheet()->GetLastOccupiedRowIndex()
                                   : ABlock.Sheet()->GetLastOccupiedColIndex();
    const int64_t first = AByColumn ? ABlock.Row1() : ABlock.Col1();
    length = std::min<int64_t>(length, last - first + 1);
  }
  auto at = [&](int64_t i) {
    return AByColumn ? ABlock.At(static_cast<uint32_t>(i), AFixed)
                     : ABlock.At(AFixed, static_cast<uint32_t>(i));
  };
  int64_t lo = 0, hi = length - 1, found = -1;
  while (lo <= hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    int64_t probe = mid;
    TsArgValue v = at(probe);
    while (v.Kind != ASearch.Kind && probe > lo) v = at(--probe);
    if (v.Kind != ASearch.Kind) {
      lo = mid + 1;
      continue;
    }
    const int cmp = pattern ? pattern->Compare(v.Text) : CompareValues(v, ASearch);
    if (cmp <= 0) {
      found = probe;
      lo = mid + 1;
    } else {
      hi = probe - 1;
    }
  }
  return found;
}

}  // namespace

int64_t FindInLine(const TsValueMatrix& ABlock, bool AByColumn, uint32_t AFixed,
                   const TsArgValue& ASearch, TsLookupMode AMode, TsLookupDirection ADirection) {
  if (ASearch.Kind == vkEmpty || ASearch.Kind == vkError) return -1;
  const uint32_t length = AByColumn ? ABlock.Rows() : ABlock.Cols();
  if (length == 0) return -1;
  if (AMode == lmApproximate) return BinarySearch(ABlock, AByColumn, AFixed, ASearch, length);
  std::optional<TsTextPattern> pattern;
  if (ASearch.Kind == vkString) pattern.emplace(ASearch.Text);
  const bool wild = AMode == lmWildcard && pattern && pattern->HasWildcards();
  int64_t found = -1;
  std::optional<TsArgValue> best;  // for the nearest-value modes
  auto visit = [&](uint32_t r, uint32_t c, const TsArgValue& v) {
    const int64_t pos = AByColumn ? r : c;
    if (v.Kind != ASearch.Kind) return true;
    int cmp;
    if (wild)
      cmp = pattern->Matches(v.Text) ? 0 : 1;
    else if (pattern)
      cmp = pattern->Compare(v.Text);
    else
      cmp = CompareValues(v, ASearch);
    switch (AMode) {
      case lmExact:
      case lmWildcard:
        if (cmp == 0) {
          found = pos;
          return ADirection == lsBackward;  // backwards: keep the last
        }
        return true;
      case lmApproximate:
        return false;  // searched above
      case lmExactOrSmaller:
      case lmExactOrLarger: {
        if (cmp == 0) {
          if (!best || CompareValues(*best, v) != 0 || ADirection == lsBackward) found = pos;
          best = v;
          if (ADirection == lsForward) return false;
          return true;
        }
        const bool side = AMode == lmExactOrSmaller ? cmp < 0 : cmp > 0;
        if (!side) return true;
        if (best && CompareValues(*best, ASearch) == 0) return true;
        const int better = best ? CompareValues(v, *best) : 0;
        if (!best || (AMode == lmExactOrSmaller ? better > 0 : better < 0) ||
            (better == 0 && ADirection == lsBackward)) {
          best = v;
          found = pos;
        }
        return true;
      }
    }
    return true;
  };
  if (AByColumn)
    ABlock.ForEach(0, AFixed, length - 1, AFixed, visit);
  else
    ABlock.ForEach(AFixed, 0, AFixed, length - 1, visit);
  return found;
}

TsExpressionResult LookupValueResult(const TsArgValue& AValue) {
  if (AValue.Kind == vkEmpty) return FloatResult(0);
  return ValueResult(AValue);
}

TsExpressionResult LineResult(const TsValueMatrix& ABlock, uint32_t ARow1, uint32_t ARow2,
                              uint32_t ACol1, uint32_t ACol2) {
  if (ABlock.IsReference()) return ABlock.SubReference(ARow1, ACol1, ARow2, ACol2);
  if (ARow1 == ARow2 && ACol1 == ACol2) return LookupValueResult(ABlock.At(ARow1, ACol1));
  std::vector<TsArgValue> values;
  for (uint32_t r = ARow1; r <= ARow2; ++r)
    for (uint32_t c = ACol1; c <= ACol2; ++c) values.push_back(ABlock.At(r, c));
  return ValuesResult(ARow2 - ARow1 + 1, ACol2 - ACol1 + 1, values);
}

}  // namespace tabulon
