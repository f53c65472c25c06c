// Functions that files write for the dynamic-array syntax and its
// companions: SINGLE (the "@" of implicit intersection), ANCHORARRAY (the
// "#" after a cell: the range a formula's array fills) and TRIMRANGE (a
// range without its blank outer rows and columns).
#include <algorithm>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/expression_parser.h"
#include "formula/expression_values.h"
#include "model/worksheet.h"

namespace tabulon {

// SINGLE(value): one value where a range or an array stands: the cell in
// the formula's row or column, an array's first item.
void fpsSINGLE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Result = ImplicitIntersection(Args[0]);
}

// ANCHORARRAY(cell): the range the array formula anchored in the cell
// fills; a cell without an array formula is itself, one without a formula
// #REF!.
void fpsANCHORARRAY(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsExpressionResult& a = Args[0];
  if (a.ResultType == rtError) {
    Result = a;
    return;
  }
  if (a.ResultType != rtCell) {
    Result = ErrorResult(errIllegalRef);
    return;
  }
  auto* sheet = dynamic_cast<TsWorksheet*>(a.Worksheet);
  const TsFormula* f = sheet != nullptr ? sheet->Formulas.FindFormula(a.ResRow, a.ResCol) : nullptr;
  if (f == nullptr) {
    Result = ErrorResult(errIllegalRef);
    return;
  }
  const auto* parser = static_cast<const TsExpressionParser*>(f->Parser.get());
  if (parser == nullptr || !parser->IsArrayFormula()) {
    Result = a;
    return;
  }
  const TsCellRange& r = parser->ArrayRange();
  if (r.Row1 != a.ResRow || r.Col1 != a.ResCol || r.Row2 < r.Row1 || r.Col2 < r.Col1) {
    Result = a;
    return;
  }
  const TsValueMatrix anchor(a);
  Result = anchor.SubReference(0, 0, r.Row2 - r.Row1, r.Col2 - r.Col1);
}

// TRIMRANGE(range, [rows], [columns]): the range less its blank leading
// and trailing rows and columns; 0 trims none, 1 the leading, 2 the
// trailing, 3 (the default) both. A range with no value left is #REF!.
void fpsTRIMRANGE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  int64_t rowMode = 3, colMode = 3;
  TsErrorValue err = errOK;
  if ((Args.size() > 1 && !IsMissing(Args, 1) && !ArgInteger(Args[1], rowMode, err, 0, 3)) ||
      (Args.size() > 2 && !IsMissing(Args, 2) && !ArgInteger(Args[2], colMode, err, 0, 3))) {
    Result = ErrorResult(err);
    return;
  }
  const TsValueMatrix m(Args[0]);
  if (m.Error() != errOK) {
    Result = ErrorResult(m.Error());
    return;
  }
  uint32_t top = UINT32_MAX, left = UINT32_MAX, bottom = 0, right = 0;
  bool any = false;
  m.ForEach([&](uint32_t r, uint32_t c, const TsArgValue&) {
    any = true;
    top = std::min(top, r);
    bottom = std::max(bottom, r);
    left = std::min(left, c);
    right = std::max(right, c);
    return true;
  });
  if (!any) {
    Result = ErrorResult(errIllegalRef);
    return;
  }
  const uint32_t r1 = (rowMode & 1) ? top : 0, r2 = (rowMode & 2) ? bottom : m.Rows() - 1;
  const uint32_t c1 = (colMode & 1) ? left : 0, c2 = (colMode & 2) ? right : m.Cols() - 1;
  if (m.IsReference()) {
    Result = m.SubReference(r1, c1, r2, c2);
    return;
  }
  std::vector<TsArgValue> values;
  for (uint32_t r = r1; r <= r2; ++r)
    for (uint32_t c = c1; c <= c2; ++c) values.push_back(m.At(r, c));
  Result = ArrayOrValue(r2 - r1 + 1, c2 - c1 + 1, values);
}

}  // namespace tabulon
