// LET, LAMBDA and the functions that call a LAMBDA for the items of an
// array (MAP, REDUCE, SCAN, BYROW, BYCOL, MAKEARRAY). Their names are
// registered as functions; the evaluator binds the names and calls the
// LAMBDA values, which only it can run, through an invoker.
#pragma once

#include <span>

#include "formula/expression_identifiers.h"
#include "formula/expression_result.h"

namespace tabulon {

// What runs the LAMBDA values of a formula.
class TsLambdaInvoker {
 public:
  virtual ~TsLambdaInvoker() = default;
  // Calls a LAMBDA value with arguments; a value that is no LAMBDA, or the
  // wrong number of arguments, gives #VALUE!.
  virtual TsExpressionResult Call(const TsExpressionResult& ALambda,
                                  std::span<const TsExpressionResult> AArgs) = 0;
  // True once the formula made all the LAMBDA calls it may: a helper stops
  // (#CALC!) rather than go on through its items.
  virtual bool Exhausted() const = 0;
};

// True for MAP, REDUCE, SCAN, BYROW, BYCOL and MAKEARRAY.
bool IsLambdaHelper(const TsExprIdentifierDef& ADef);

// Computes a helper's result from its evaluated arguments.
TsExpressionResult CallLambdaHelper(const TsExprIdentifierDef& ADef,
                                    const TsExprParameterArray& AParams, TsLambdaInvoker& AInvoke);

// Adds LET, LAMBDA and the helpers to the registry.
void RegisterLambdaBuiltins(TsBuiltInExpressionManager& AManager);

}  // namespace tabulon
