// Conversions of evaluated arguments for operators and built-in functions.
#pragma once

#include <cstdint>
#include <string>

#include "formula/expression_result.h"

namespace tabulon {

// The number of an argument; NaN when it has none (text that does not read
// as a number, an error).
double ArgToFloat(const TsExpressionResult& AArg);
// Truncated toward zero; 0 when there is no number or it does not fit.
int32_t ArgToInt(const TsExpressionResult& AArg);
// TRUE for a true boolean or a non-zero number (also in a referenced cell).
bool ArgToBoolean(const TsExpressionResult& AArg);
// The cell of an rtCell result (never created); nullptr otherwise.
const TCell* ArgToCell(const TsExpressionResult& AArg);
// The text of an argument: booleans "TRUE"/"FALSE", numbers and dates with
// up to 15 significant digits, hyperlinks their display text.
std::string ArgToString(const TsExpressionResult& AArg);
// A date serial; NaN when the argument does not read as one.
double ArgToDateTime(const TsExpressionResult& AArg);
// Collects the numbers of an argument list for the statistical functions.
// Numbers in referenced cells and ranges count (dates included); text,
// booleans and blanks there are skipped. Direct arguments convert (a text
// that is no number gives #VALUE!). An error stops the collection and is
// handed back in AError (errOK otherwise).
void ArgsToFloatArray(const TsExprParameterArray& AArgs, TsExprFloatArray& AValues,
                      TsErrorValue& AError);
// Empty result, empty string, or a reference to a missing, empty or
// empty-text cell.
bool IsBlank(const TsExpressionResult& AArg);
// A string, or a reference to a text cell.
bool IsString(const TsExpressionResult& AArg);

}  // namespace tabulon
