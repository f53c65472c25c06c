// Logical functions. A number is TRUE when it is not zero; text "TRUE" or
// "FALSE" given directly converts, other text is #VALUE!; over references
// only numbers and booleans count.
#include "formula/builtins_callbacks.h"
#include "formula/builtins_support.h"

namespace tabulon {

namespace {

// Folds the truth values of all arguments into AAll / AAny. False with
// AError set for an error, or #VALUE! when no argument had a truth value.
bool Truths(const TsExprParameterArray& Args, bool& AAll, bool& AAny, TsErrorValue& AError) {
  AAll = true;
  AAny = false;
  bool seen = false;
  for (const TsExpressionResult& a : Args) {
    if (IsReference(a)) {
      ForEachCell(a, [&](const TCell& c) {
        const TsArgValue v = CellValue(&c);
        if (v.Kind == vkError) {
          AError = v.Error;
          return false;
        }
        if (v.Kind == vkNumber || v.Kind == vkBoolean) {
          const bool t = v.Kind == vkNumber ? v.Number != 0 : v.Boolean;
          seen = true;
          AAll = AAll && t;
          AAny = AAny || t;
        }
        return true;
      });
      if (AError != errOK) return false;
      continue;
    }
    if (a.ResultType == rtMissingArg || a.ResultType == rtEmpty) continue;
    bool t;
    if (!ValueToBoolean(ScalarValue(a), t, AError)) return false;
    seen = true;
    AAll = AAll && t;
    AAny = AAny || t;
  }
  if (!seen) {
    AError = errWrongType;
    return false;
  }
  return true;
}

}  // namespace

void fpsAND(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  bool all, any;
  TsErrorValue err = errOK;
  Result = Truths(Args, all, any, err) ? BooleanResult(all) : ErrorResult(err);
}

void fpsOR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  bool all, any;
  TsErrorValue err = errOK;
  Result = Truths(Args, all, any, err) ? BooleanResult(any) : ErrorResult(err);
}

void fpsNOT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  bool t = false;
  TsErrorValue err = errOK;
  if (!Args.empty() && !ValueToBoolean(ScalarValue(Args[0]), t, err))
    Result = ErrorResult(err);
  else
    Result = BooleanResult(!t);
}

void fpsTRUE(TsExpressionResult& Result, const TsExprParameterArray&) {
  Result = BooleanResult(true);
}

void fpsFALSE(TsExpressionResult& Result, const TsExprParameterArray&) {
  Result = BooleanResult(false);
}

// IF(condition, then, else): the chosen branch as it was evaluated (a
// reference stays a reference); without an else branch a false condition
// gives FALSE; an empty branch gives 0.
void fpsIF(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  bool t = false;
  TsErrorValue err = errOK;
  if (!Args.empty() && !ValueToBoolean(ScalarValue(Args[0]), t, err)) {
    Result = ErrorResult(err);
    return;
  }
  const size_t branch = t ? 1 : 2;
  if (branch >= Args.size()) {
    Result = BooleanResult(false);
    return;
  }
  if (Args[branch].ResultType == rtMissingArg) {
    Result = IntegerResult(0);
    return;
  }
  Result = Args[branch];
}

}  // namespace tabulon
