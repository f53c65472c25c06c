// Result builders and the evaluation context.
#include "formula/expression_result.h"

#include <cmath>

namespace tabulon {

namespace {
// Points at the copy held by the innermost live TsEvalContextScope, or is null when none lives. It
// owns nothing.
const TsEvalContext* GCurrentContext = nullptr;
}

TsExpressionResult BooleanResult(bool AValue) {
  TsExpressionResult r;
  r.ResultType = rtBoolean;
  r.ResBoolean = AValue;
  return r;
}

TsExpressionResult DateTimeResult(double AValue) {
  // NaN is tested apart from infinity because the two give different errors; infinity of either
  // sign ends in errOverflow.
  if (std::isnan(AValue)) return ErrorResult(errWrongType);
  if (std::isinf(AValue)) return ErrorResult(errOverflow);
  TsExpressionResult r;
  r.ResultType = rtDateTime;
  r.ResDateTime = AValue;
  return r;
}

TsExpressionResult EmptyResult() { return TsExpressionResult{}; }

TsExpressionResult ErrorResult(TsErrorValue AValue) {
  TsExpressionResult r;
  r.ResultType = rtError;
  r.ResError = AValue;
  return r;
}

TsExpressionResult FloatResult(double AValue) {
  if (std::isnan(AValue)) return ErrorResult(errWrongType);
  if (std::isinf(AValue)) return ErrorResult(errOverflow);
  TsExpressionResult r;
  r.ResultType = rtFloat;
  r.ResFloat = AValue;
  return r;
}

TsExpressionResult IntegerResult(int64_t AValue) {
  TsExpressionResult r;
  r.ResultType = rtInteger;
  r.ResInteger = AValue;
  return r;
}

TsExpressionResult StringResult(const std::string& AValue) {
  TsExpressionResult r;
  r.ResultType = rtString;
  r.ResString = AValue;
  return r;
}

TsExpressionResult ArrayResult(uint32_t ARows, uint32_t ACols,
                               std::vector<TsExpressionResult> AItems) {
  // The widening to size_t comes before the multiplication: in 32 bits, 65536 x 65536 would wrap
  // to 0 and match an empty list.
  if (ARows == 0 || ACols == 0 || AItems.size() != static_cast<size_t>(ARows) * ACols)
    return ErrorResult(errWrongType);
  // Filled while still writable, then stored as a pointer to const, so copies of the result share
  // one matrix.
  auto arr = std::make_shared<TsResultArray>();
  arr->Rows = ARows;
  arr->Cols = ACols;
  arr->Items = std::move(AItems);
  TsExpressionResult r;
  r.ResultType = rtArray;
  r.ResArray = std::move(arr);
  return r;
}

const TsEvalContext* CurrentEvalContext() { return GCurrentContext; }

// FContext is a copy, so the argument may be a temporary. FPrevious must be read before the global
// is overwritten.
TsEvalContextScope::TsEvalContextScope(const TsEvalContext& AContext)
    : FContext(AContext), FPrevious(GCurrentContext) {
  GCurrentContext = &FContext;
}

// Scopes must end in reverse order of their creation, or the global would point into a destroyed
// one.
TsEvalContextScope::~TsEvalContextScope() { GCurrentContext = FPrevious; }

}  // namespace tabulon
