// Lookups in tables: VLOOKUP, HLOOKUP, LOOKUP, XLOOKUP, XMATCH, INDEX and
// CHOOSE. Text compares without regard to case; an exact search lets "*",
// "?" and "~" act as wildcards where the applications do; an approximate
// search expects ascending data and finds the last value not above the
// searched one, looking only at values of its kind.
#include <cmath>
#include <optional>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/builtins_lookup_support.h"

namespace tabulon {

namespace {

bool ArgBoolean(const TsExprParameterArray& Args, size_t AIndex, bool ADefault, bool& AValue,
                TsErrorValue& AError) {
  AValue = ADefault;
  if (IsMissing(Args, AIndex)) return true;
  return ValueToBoolean(ScalarValue(Args[AIndex]), AValue, AError);
}

// VLOOKUP and HLOOKUP: AByColumn searches the first column downwards.
void TableLookup(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AByColumn) {
  const TsArgValue search = ScalarValue(Args[0]);
  if (search.Kind == vkError) {
    Result = ErrorResult(search.Error);
    return;
  }
  const TsValueMatrix table(Args[1]);
  if (table.Error() != errOK) {
    Result = ErrorResult(table.Error());
    return;
  }
  TsErrorValue err = errOK;
  int64_t index;
  bool approximate;
  if (!ArgInteger(Args[2], index, err) || !ArgBoolean(Args, 3, true, approximate, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (index < 1) {
    Result = ErrorResult(errWrongType);
    return;
  }
  if (index > (AByColumn ? table.Cols() : table.Rows())) {
    Result = ErrorResult(errIllegalRef);
    return;
  }
  const int64_t pos =
      FindInLine(table, AByColumn, 0, search, approximate ? lmApproximate : lmWildcard, lsForward);
  if (pos < 0) {
    Result = ErrorResult(errArgError);
    return;
  }
  const uint32_t r = AByColumn ? static_cast<uint32_t>(pos) : static_cast<uint32_t>(index - 1);
  const uint32_t c = AByColumn ? static_cast<uint32_t>(index - 1) : static_cast<uint32_t>(pos);
  Result = LookupValueResult(table.At(r, c));
}

// The position in the line that an XMATCH/XLOOKUP match mode and search
// mode find.
int64_t XFind(const TsValueMatrix& ALine, const TsArgValue& ASearch, int64_t AMatch,
              int64_t ASearchMode) {
  const bool byColumn = ALine.Cols() == 1;
  TsLookupMode mode = lmExact;
  if (AMatch == -1) mode = lmExactOrSmaller;
  if (AMatch == 1) mode = lmExactOrLarger;
  if (AMatch == 2) mode = lmWildcard;
  if (ASearchMode == 2 || ASearchMode == -2) {
    // Binary searches over sorted data give what a walk gives there.
    if (AMatch == 0 || AMatch == 2) return FindInLine(ALine, byColumn, 0, ASearch, mode, lsForward);
    if (ASearchMode == 2 && AMatch == -1)
      return FindInLine(ALine, byColumn, 0, ASearch, lmApproximate, lsForward);
  }
  return FindInLine(ALine, byColumn, 0, ASearch, mode, ASearchMode < 0 ? lsBackward : lsForward);
}

bool XModes(const TsExprParameterArray& Args, size_t AFirst, int64_t& AMatch, int64_t& ASearch,
            TsErrorValue& AError) {
  AMatch = 0;
  ASearch = 1;
  if (!IsMissing(Args, AFirst) && !ArgInteger(Args[AFirst], AMatch, AError)) return false;
  if (!IsMissing(Args, AFirst + 1) && !ArgInteger(Args[AFirst + 1], ASearch, AError)) return false;
  if (AMatch < -1 || AMatch > 2 ||
      (ASearch != 1 && ASearch != -1 && ASearch != 2 && ASearch != -2)) {
    AError = errWrongType;
    return false;
  }
  return true;
}

}  // namespace

void fpsVLOOKUP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TableLookup(Result, Args, true);
}

void fpsHLOOKUP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TableLookup(Result, Args, false);
}

// LOOKUP(value, vector, [result]): an approximate search. Without a result
// vector a block is searched along its longer side (its first row when it
// is wider than tall) and the value comes from its last row or column.
void fpsLOOKUP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue search = ScalarValue(Args[0]);
  if (search.Kind == vkError) {
    Result = ErrorResult(search.Error);
    return;
  }
  const TsValueMatrix where(Args[1]);
  if (where.Error() != errOK) {
    Result = ErrorResult(where.Error());
    return;
  }
  const bool byColumn = where.Rows() >= where.Cols();
  const int64_t pos = FindInLine(where, byColumn, 0, search, lmApproximate, lsForward);
  if (pos < 0) {
    Result = ErrorResult(errArgError);
    return;
  }
  const uint32_t p = static_cast<uint32_t>(pos);
  if (IsMissing(Args, 2)) {
    Result =
        LookupValueResult(byColumn ? where.At(p, where.Cols() - 1) : where.At(where.Rows() - 1, p));
    return;
  }
  const TsValueMatrix from(Args[2]);
  if (from.Error() != errOK) {
    Result = ErrorResult(from.Error());
    return;
  }
  if (from.Rows() == 1 && from.Cols() >= 1)
    Result = p < from.Cols() ? LookupValueResult(from.At(0, p)) : ErrorResult(errArgError);
  else
    Result = p < from.Rows() ? LookupValueResult(from.At(p, 0)) : ErrorResult(errArgError);
}

// XMATCH(value, array, [match mode], [search mode]).
void fpsXMATCH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue search = ScalarValue(Args[0]);
  const TsValueMatrix line(Args[1]);
  TsErrorValue err = errOK;
  int64_t match, mode;
  if (search.Kind == vkError || line.Error() != errOK) {
    Result = ErrorResult(search.Kind == vkError ? search.Error : line.Error());
    return;
  }
  if (!XModes(Args, 2, match, mode, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (line.Rows() != 1 && line.Cols() != 1) {
    Result = ErrorResult(errArgError);
    return;
  }
  const int64_t pos = XFind(line, search, match, mode);
  Result = pos < 0 ? ErrorResult(errArgError) : IntegerResult(pos + 1);
}

// XLOOKUP(value, lookup array, return array, [if not found], [match mode],
// [search mode]): the row (or column) of the return array beside the match.
void fpsXLOOKUP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue search = ScalarValue(Args[0]);
  const TsValueMatrix line(Args[1]), from(Args[2]);
  TsErrorValue err = errOK;
  int64_t match, mode;
  if (search.Kind == vkError) {
    Result = ErrorResult(search.Error);
    return;
  }
  if (line.Error() != errOK || from.Error() != errOK) {
    Result = ErrorResult(line.Error() != errOK ? line.Error() : from.Error());
    return;
  }
  if (!XModes(Args, 4, match, mode, err)) {
    Result = ErrorResult(err);
    return;
  }
  const bool byColumn = line.Cols() == 1 && line.Rows() > 1;
  if ((line.Rows() != 1 && line.Cols() != 1) ||
      (byColumn ? from.Rows() != line.Rows() : from.Cols() != line.Cols())) {
    Result = ErrorResult(errWrongType);
    return;
  }
  const int64_t pos = XFind(line, search, match, mode);
  if (pos < 0) {
    Result = IsMissing(Args, 3) ? ErrorResult(errArgError) : Args[3];
    return;
  }
  const uint32_t p = static_cast<uint32_t>(pos);
  Result = byColumn ? LineResult(from, p, p, 0, from.Cols() - 1)
                    : LineResult(from, 0, from.Rows() - 1, p, p);
}

// INDEX(block, row, [column], [area]): a row or column of 0 (or left out)
// takes the whole column or row; a block of one row takes a single index as
// its column. References give references.
void fpsINDEX(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsValueMatrix block(Args[0]);
  if (block.Error() != errOK) {
    Result = ErrorResult(block.Error());
    return;
  }
  TsErrorValue err = errOK;
  int64_t row = 0, col = 0, area = 1;
  if ((!IsMissing(Args, 1) && !ArgInteger(Args[1], row, err)) ||
      (!IsMissing(Args, 2) && !ArgInteger(Args[2], col, err)) ||
      (!IsMissing(Args, 3) && !ArgInteger(Args[3], area, err))) {
    Result = ErrorResult(err);
    return;
  }
  if (row < 0 || col < 0 || area != 1) {
    Result = ErrorResult(row < 0 || col < 0 ? errWrongType : errIllegalRef);
    return;
  }
  if (IsMissing(Args, 2) && block.Rows() == 1 && block.Cols() > 1) std::swap(row, col);
  if (row > block.Rows() || col > block.Cols()) {
    Result = ErrorResult(errIllegalRef);
    return;
  }
  const uint32_t r1 = row == 0 ? 0 : static_cast<uint32_t>(row - 1);
  const uint32_t r2 = row == 0 ? block.Rows() - 1 : r1;
  const uint32_t c1 = col == 0 ? 0 : static_cast<uint32_t>(col - 1);
  const uint32_t c2 = col == 0 ? block.Cols() - 1 : c1;
  Result = LineResult(block, r1, r2, c1, c2);
}

// CHOOSE(index, value, ...): the chosen argument as it is (references stay
// references).
void fpsCHOOSE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  int64_t index;
  if (!ArgInteger(Args[0], index, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (index < 1 || static_cast<size_t>(index) >= Args.size()) {
    Result = ErrorResult(errWrongType);
    return;
  }
  const TsExpressionResult& chosen = Args[static_cast<size_t>(index)];
  Result = chosen.ResultType == rtMissingArg ? FloatResult(0) : chosen;
}

}  // namespace tabulon
