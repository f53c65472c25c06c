// LET, LAMBDA and the functions that call a LAMBDA for the items of an
// array (MAP, REDUCE, SCAN, BYROW, BYCOL, MAKEARRAY). Their names are
// registered as functions; the evaluator binds the names and calls the
// LAMBDA values, which only it can run, through an invoker.
#pragma once

#include <functional>
#include <span>

#include "formula/expression_identifiers.h"
#include "formula/expression_result.h"

namespace tabulon {

// Calls a LAMBDA value with arguments; a value that is no LAMBDA, or the
// wrong number of arguments, gives #VALUE!.
using TsLambdaInvoker = std::function<TsExpressionResult(
    const TsExpressionResult& ALambda, std::span<const TsExpressionResult> AArgs)>;

// True for MAP, REDUCE, SCAN, BYROW, BYCOL and MAKEARRAY.
bool IsLambdaHelper(const TsExprIdentifierDef& ADef);

// Computes a helper's result from its evaluated arguments.
TsExpressionResult CallLambdaHelper(const TsExprIdentifierDef& ADef,
                                    const TsExprParameterArray& AParams,
                                    const TsLambdaInvoker& AInvoke);

// Adds LET, LAMBDA and the helpers to the registry.
void RegisterLambdaBuiltins(TsBuiltInExpressionManager& AManager);

}  // namespace tabulon
