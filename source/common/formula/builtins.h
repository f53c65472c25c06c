// The standard built-in functions of formulas.
#pragma once

#include "formula/expression_identifiers.h"

namespace tabulon {

// Adds the standard functions to the registry, grouped by category.
void RegisterStdBuiltins(TsBuiltInExpressionManager& AManager);

}  // namespace tabulon
