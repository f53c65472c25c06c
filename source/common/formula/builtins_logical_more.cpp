// Logical functions that choose between values: IFERROR, IFNA, IFS, SWITCH,
// and XOR. Every argument has been evaluated; the chosen one is handed on
// as it is (a reference stays a reference).
#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {

namespace {

// The argument as a result: a missing argument is 0.
TsExpressionResult Chosen(const TsExpressionResult& AArg) {
  return AArg.ResultType == rtMissingArg ? FloatResult(0) : AArg;
}

}  // namespace

void fpsIFERROR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue v = ScalarValue(Args[0]);
  Result = v.Kind == vkError && Args[0].ResultType != rtArray ? Chosen(Args[1]) : Chosen(Args[0]);
}

void fpsIFNA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue v = ScalarValue(Args[0]);
  Result = v.Kind == vkError && v.Error == errArgError && Args[0].ResultType != rtArray
               ? Chosen(Args[1])
               : Chosen(Args[0]);
}

// IFS(condition, value, ...): the value of the first true condition; #N/A
// when none is.
void fpsIFS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  for (size_t i = 0; i + 1 < Args.size(); i += 2) {
    bool t;
    TsErrorValue err = errOK;
    if (!ValueToBoolean(ScalarValue(Args[i]), t, err)) {
      Result = ErrorResult(err);
      return;
    }
    if (t) {
      Result = Chosen(Args[i + 1]);
      return;
    }
  }
  Result = ErrorResult(errArgError);
}

// SWITCH(expression, value, result, ..., [default]).
void fpsSWITCH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue x = ScalarValue(Args[0]);
  if (x.Kind == vkError) {
    Result = ErrorResult(x.Error);
    return;
  }
  size_t i = 1;
  for (; i + 1 < Args.size(); i += 2) {
    const TsArgValue v = ScalarValue(Args[i]);
    if (v.Kind == vkError) {
      Result = ErrorResult(v.Error);
      return;
    }
    const bool ex = x.Kind == vkEmpty, ev = v.Kind == vkEmpty;
    // A blank matches another blank or 0.
    const TsArgValue& other = ex ? v : x;
    const bool same = (ex || ev) ? (ex && ev) || (other.Kind == vkNumber && other.Number == 0)
                                 : x.Kind == v.Kind && CompareValues(x, v) == 0;
    if (same) {
      Result = Chosen(Args[i + 1]);
      return;
    }
  }
  Result = i < Args.size() ? Chosen(Args[i]) : ErrorResult(errArgError);
}

// XOR: TRUE when an odd number of the arguments' truth values is TRUE.
void fpsXOR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  bool odd = false, seen = false;
  for (const TsExpressionResult& a : Args) {
    if (IsReference(a) || a.ResultType == rtArray) {
      const TsValueMatrix m(a);
      TsErrorValue err = m.Error();
      m.ForEach([&](uint32_t, uint32_t, const TsArgValue& v) {
        if (v.Kind == vkError) {
          err = v.Error;
          return false;
        }
        if (v.Kind == vkNumber || v.Kind == vkBoolean) {
          seen = true;
          odd ^= v.Kind == vkNumber ? v.Number != 0 : v.Boolean;
        }
        return true;
      });
      if (err != errOK) {
        Result = ErrorResult(err);
        return;
      }
      continue;
    }
    if (a.ResultType == rtMissingArg || a.ResultType == rtEmpty) continue;
    bool t;
    TsErrorValue err = errOK;
    if (!ValueToBoolean(ScalarValue(a), t, err)) {
      Result = ErrorResult(err);
      return;
    }
    seen = true;
    odd ^= t;
  }
  Result = seen ? BooleanResult(odd) : ErrorResult(errWrongType);
}

}  // namespace tabulon
