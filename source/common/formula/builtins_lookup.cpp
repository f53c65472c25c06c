// Lookup functions: ROW, COLUMN, HYPERLINK and MATCH.
#include <cmath>
#include <optional>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_support.h"
#include "model/worksheet.h"

namespace tabulon {

namespace {

// ROW/COLUMN: of the reference, or of the formula's own cell without one.
void Position(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ARow) {
  if (IsMissing(Args, 0)) {
    const TsEvalContext* ctx = CurrentEvalContext();
    if (ctx == nullptr) {
      Result = ErrorResult(errWrongType);
      return;
    }
    Result = IntegerResult(static_cast<int64_t>(ARow ? ctx->Row : ctx->Col) + 1);
    return;
  }
  TsWorksheet* sheet;
  uint32_t r1, c1, r2, c2;
  if (Args[0].ResultType == rtError) {
    Result = ErrorResult(Args[0].ResError);
    return;
  }
  if (!IsReference(Args[0]) || !ReferenceArea(Args[0], sheet, r1, c1, r2, c2)) {
    Result = ErrorResult(errWrongType);
    return;
  }
  Result = IntegerResult(static_cast<int64_t>(ARow ? r1 : c1) + 1);
}

// Whether a cell value equals the searched one (same kind; text
// case-insensitive with wildcards, through the pattern made once).
bool MatchesExactly(const TsArgValue& ASearch, const TsTextPattern* APattern,
                    const TsArgValue& ACell) {
  if (ASearch.Kind != ACell.Kind) return false;
  if (ASearch.Kind == vkString) return APattern->Matches(ACell.Text);
  return CompareValues(ASearch, ACell) == 0;
}

}  // namespace

void fpsROW(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Position(Result, Args, true);
}

void fpsCOLUMN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Position(Result, Args, false);
}

void fpsHYPERLINK(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string target, text;
  TsErrorValue err = errOK;
  if (Args.empty() || !ArgText(Args[0], target, err) ||
      (!IsMissing(Args, 1) && !ArgText(Args[1], text, err))) {
    Result = ErrorResult(Args.empty() ? errWrongType : err);
    return;
  }
  Result = StringResult(IsMissing(Args, 1) ? target : target + HYPERLINK_SEPARATOR + text);
  Result.ResultType = rtHyperlink;
}

// MATCH(value, range, type): type 0 finds the first equal cell; 1 (the
// default, any positive type) the last cell not above the value in an
// ascending range; -1 (any negative type) the last cell not below it in a
// descending range. Only cells of the value's kind take part.
void fpsMATCH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue search = Args.empty() ? TsArgValue{} : ScalarValue(Args[0]);
  if (search.Kind == vkError) {
    Result = ErrorResult(search.Error);
    return;
  }
  int type = 1;
  if (!IsMissing(Args, 2)) {
    double t = 0;
    TsErrorValue err = errOK;
    if (!ArgNumber(Args[2], t, err)) {
      Result = ErrorResult(err);
      return;
    }
    type = t > 0 ? 1 : (t < 0 ? -1 : 0);
  }
  std::optional<TsTextPattern> pattern;
  if (search.Kind == vkString) pattern.emplace(search.Text);
  int64_t found = -1;
  // One candidate at position APos (from 1); false ends the search.
  auto consider = [&](const TsArgValue& v, int64_t APos) {
    if (type == 0) {
      if (!MatchesExactly(search, pattern ? &*pattern : nullptr, v)) return true;
      found = APos;
      return false;
    }
    if (v.Kind != search.Kind) return true;
    const int cmp = pattern ? pattern->Compare(v.Text) : CompareValues(v, search);
    if (!(type > 0 ? cmp <= 0 : cmp >= 0)) return false;
    found = APos;
    return true;
  };
  // A computed array of one row or column: MATCH(1,(A1:A3="y")*1,0).
  if (Args.size() >= 2 && Args[1].ResultType == rtArray && Args[1].ResArray != nullptr &&
      search.Kind != vkEmpty) {
    const TsResultArray& arr = *Args[1].ResArray;
    if (arr.Rows != 1 && arr.Cols != 1) {
      Result = ErrorResult(errArgError);
      return;
    }
    for (size_t i = 0; i < arr.Items.size(); ++i)
      if (!consider(ScalarValue(arr.Items[i]), static_cast<int64_t>(i) + 1)) break;
    Result = found < 0 ? ErrorResult(errArgError) : IntegerResult(found);
    return;
  }
  TsWorksheet* sheet;
  uint32_t r1, c1, r2, c2;
  if (Args.size() < 2 || !ReferenceArea(Args[1], sheet, r1, c1, r2, c2) || (r1 != r2 && c1 != c2) ||
      search.Kind == vkEmpty) {
    Result = ErrorResult(errArgError);
    return;
  }
  const bool byRow = c1 == c2;  // one column: positions count rows
  for (TCell* cell : sheet->Cells.GetRangeEnumerator(r1, c1, r2, c2)) {
    const int64_t pos = static_cast<int64_t>(byRow ? cell->Row - r1 : cell->Col - c1) + 1;
    if (!consider(CellValue(cell), pos)) break;
  }
  Result = found < 0 ? ErrorResult(errArgError) : IntegerResult(found);
}

}  // namespace tabulon
