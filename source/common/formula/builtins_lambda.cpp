// The functions that call a LAMBDA: MAP, REDUCE, SCAN, BYROW, BYCOL and
// MAKEARRAY. Arrays and ranges are read as arrays of values; each call of
// the LAMBDA must give one value where the result is an array of them
// (#CALC! otherwise, as a nested array has no place in a cell).
#include "formula/builtins_lambda.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <vector>

#include "formula/builtins_support.h"
#include "formula/expression_values.h"

namespace tabulon {

namespace {

// Results larger than this are refused (#NUM!): a user's typo in
// MAKEARRAY must not exhaust memory.
constexpr uint64_t MAX_LAMBDA_ITEMS = 1u << 20;

const char* const kHelpers[] = {"MAP", "REDUCE", "SCAN", "BYROW", "BYCOL", "MAKEARRAY"};

// One value of a LAMBDA's result: a referenced cell read, a single-item
// range or array unwrapped; more items are #CALC!.
TsExpressionResult SingleValue(const TsExpressionResult& AValue) {
  if (AValue.ResultType == rtLambda) return ErrorResult(errCalc);
  if (!IsMultiValue(AValue)) return ScalarResult(AValue);
  TsExpressionResult a = ToArray(AValue);
  if (a.ResultType != rtArray) return a;
  if (a.ResArray->Items.size() != 1) return ErrorResult(errCalc);
  return a.ResArray->Items[0];
}

// An argument as an array (a scalar as 1 x 1); errors as they are.
TsExpressionResult AsArray(const TsExpressionResult& AArg) {
  if (AArg.ResultType == rtLambda) return ErrorResult(errWrongType);
  if (AArg.ResultType == rtMissingArg) return ErrorResult(errWrongType);
  if (AArg.ResultType == rtError) return AArg;
  return ToArray(AArg);
}

TsExpressionResult Map(const TsExprParameterArray& AParams, TsLambdaInvoker& AInvoke) {
  std::vector<TsExpressionResult> arrays;
  uint32_t rows = 1, cols = 1;
  for (size_t i = 0; i + 1 < AParams.size(); ++i) {
    arrays.push_back(AsArray(AParams[i]));
    if (arrays.back().ResultType != rtArray) return arrays.back();
    rows = std::max(rows, arrays.back().ResArray->Rows);
    cols = std::max(cols, arrays.back().ResArray->Cols);
  }
  if (static_cast<uint64_t>(rows) * cols > MAX_LAMBDA_ITEMS) return ErrorResult(errOverflow);
  std::vector<TsExpressionResult> items, args(arrays.size());
  items.reserve(static_cast<size_t>(rows) * cols);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < cols; ++c) {
      for (size_t i = 0; i < arrays.size(); ++i) args[i] = ArrayItemAt(*arrays[i].ResArray, r, c);
      if (AInvoke.Exhausted()) return ErrorResult(errCalc);
      items.push_back(SingleValue(AInvoke.Call(AParams.back(), args)));
    }
  return ArrayResult(rows, cols, std::move(items));
}

// REDUCE and SCAN: ([initial value], array, lambda). Without an initial
// value the accumulator starts empty (0 to arithmetic, "" to text).
TsExpressionResult Fold(const TsExprParameterArray& AParams, TsLambdaInvoker& AInvoke, bool AScan) {
  const bool initial = AParams.size() == 3;
  TsExpressionResult acc = initial ? AParams[0] : EmptyResult();
  if (acc.ResultType == rtMissingArg) acc = EmptyResult();
  TsExpressionResult array = AsArray(AParams[initial ? 1 : 0]);
  if (array.ResultType != rtArray) return array;
  const TsResultArray& a = *array.ResArray;
  std::vector<TsExpressionResult> items;
  if (AScan) items.reserve(a.Items.size());
  TsExpressionResult args[2];
  for (const TsExpressionResult& item : a.Items) {
    if (AInvoke.Exhausted()) return ErrorResult(errCalc);
    args[0] = std::move(acc);
    args[1] = item;
    acc = AInvoke.Call(AParams.back(), args);
    if (AScan) {
      acc = SingleValue(acc);
      items.push_back(acc);
    }
  }
  if (AScan) return ArrayResult(a.Rows, a.Cols, std::move(items));
  return acc.ResultType == rtLambda ? ErrorResult(errCalc) : acc;
}

// BYROW and BYCOL: each row (column) handed over as an array of its own.
TsExpressionResult ByLine(const TsExprParameterArray& AParams, TsLambdaInvoker& AInvoke,
                          bool ARows) {
  TsExpressionResult array = AsArray(AParams[0]);
  if (array.ResultType != rtArray) return array;
  const TsResultArray& a = *array.ResArray;
  const uint32_t lines = ARows ? a.Rows : a.Cols, length = ARows ? a.Cols : a.Rows;
  std::vector<TsExpressionResult> items;
  items.reserve(lines);
  for (uint32_t l = 0; l < lines; ++l) {
    std::vector<TsExpressionResult> line;
    line.reserve(length);
    for (uint32_t k = 0; k < length; ++k) line.push_back(ARows ? a.At(l, k) : a.At(k, l));
    TsExpressionResult arg =
        ARows ? ArrayResult(1, length, std::move(line)) : ArrayResult(length, 1, std::move(line));
    if (AInvoke.Exhausted()) return ErrorResult(errCalc);
    items.push_back(SingleValue(AInvoke.Call(AParams.back(), std::span(&arg, 1))));
  }
  return ARows ? ArrayResult(lines, 1, std::move(items)) : ArrayResult(1, lines, std::move(items));
}

TsExpressionResult MakeArray(const TsExprParameterArray& AParams, TsLambdaInvoker& AInvoke) {
  double rows, cols;
  TsErrorValue error = errOK;
  if (!ArgNumber(AParams[0], rows, error) || !ArgNumber(AParams[1], cols, error))
    return ErrorResult(error);
  if (rows < 1 || cols < 1) return ErrorResult(errWrongType);
  if (rows * cols > static_cast<double>(MAX_LAMBDA_ITEMS)) return ErrorResult(errOverflow);
  const auto r = static_cast<uint32_t>(rows), c = static_cast<uint32_t>(cols);
  std::vector<TsExpressionResult> items;
  items.reserve(static_cast<size_t>(r) * c);
  TsExpressionResult args[2];
  for (uint32_t i = 0; i < r; ++i)
    for (uint32_t j = 0; j < c; ++j) {
      if (AInvoke.Exhausted()) return ErrorResult(errCalc);
      args[0] = IntegerResult(i + 1);
      args[1] = IntegerResult(j + 1);
      items.push_back(SingleValue(AInvoke.Call(AParams.back(), args)));
    }
  return ArrayResult(r, c, std::move(items));
}

// The evaluator computes LET, LAMBDA and the helpers itself; called as a
// plain function (never, in a formula the evaluator runs) they have no value.
void EvaluatorOnly(TsExpressionResult& AResult, const TsExprParameterArray&) {
  AResult = ErrorResult(errWrongType);
}

}  // namespace

bool IsLambdaHelper(const TsExprIdentifierDef& ADef) {
  // Asked for every call a formula makes: the registered definitions are
  // compared, not their names.
  static const auto defs = [] {
    std::array<const TsExprIdentifierDef*, std::size(kHelpers)> out{};
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = BuiltinIdentifiers().FindIdentifier(kHelpers[i]);
    return out;
  }();
  return std::find(defs.begin(), defs.end(), &ADef) != defs.end();
}

TsExpressionResult CallLambdaHelper(const TsExprIdentifierDef& ADef,
                                    const TsExprParameterArray& AParams, TsLambdaInvoker& AInvoke) {
  if (AParams.size() < 2) return ErrorResult(errWrongType);
  for (const TsExpressionResult& p : AParams)
    if (p.ResultType == rtError && &p != &AParams.back() && ADef.GetName() != "REDUCE" &&
        ADef.GetName() != "SCAN")
      return p;
  if (AParams.back().ResultType != rtLambda) return ErrorResult(errWrongType);
  const std::string& name = ADef.GetName();
  if (name == "MAP") return Map(AParams, AInvoke);
  if (name == "REDUCE" || name == "SCAN") {
    if (AParams.size() > 3) return ErrorResult(errWrongType);
    return Fold(AParams, AInvoke, name == "SCAN");
  }
  if (name == "BYROW" || name == "BYCOL") return ByLine(AParams, AInvoke, name == "BYROW");
  if (name == "MAKEARRAY" && AParams.size() == 3) return MakeArray(AParams, AInvoke);
  return ErrorResult(errWrongType);
}

void RegisterLambdaBuiltins(TsBuiltInExpressionManager& AManager) {
  AManager.AddFunction(bcLogical, "LET", '?', "???+", -1, EvaluatorOnly);
  AManager.AddFunction(bcLogical, "LAMBDA", '?', "?+", -1, EvaluatorOnly);
  AManager.AddFunction(bcLookup, "MAP", '?', "R?+", -1, EvaluatorOnly);
  AManager.AddFunction(bcLookup, "REDUCE", '?', "?Rr", -1, EvaluatorOnly);
  AManager.AddFunction(bcLookup, "SCAN", '?', "?Rr", -1, EvaluatorOnly);
  AManager.AddFunction(bcLookup, "BYROW", '?', "R?", -1, EvaluatorOnly);
  AManager.AddFunction(bcLookup, "BYCOL", '?', "R?", -1, EvaluatorOnly);
  AManager.AddFunction(bcLookup, "MAKEARRAY", '?', "II?", -1, EvaluatorOnly);
}

}  // namespace tabulon
