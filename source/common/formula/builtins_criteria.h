// Criteria of the conditional functions (COUNTIF, SUMIFS, the database
// functions, ...): an operator prefix ("<=", "<>", ...) and a value that is a
// number, a text with wildcards, a boolean, an error or nothing.
#pragma once

#include <optional>

#include "formula/builtins_support.h"

namespace tabulon {

struct TsCriterion {
  TsCompareOperation Op = coEqual;
  TsArgValue Value;
  std::optional<TsTextPattern> Pattern;  // for a text value
};

// The criterion a value stands for (text is parsed for an operator prefix).
TsCriterion MakeCriterion(const TsArgValue& AValue);
// The criterion of an argument: a blank cell stands for zero.
TsCriterion ArgCriterion(const TsExpressionResult& AArg, TsErrorValue& AError);
// Whether a comparison result (<0, 0, >0) satisfies the operator.
bool CompareResult(TsCompareOperation AOp, int ACmp);
// Whether a value meets the criterion. Values of another kind never meet
// "=" or an ordering and always meet "<>".
bool Meets(const TsCriterion& C, const TsArgValue& V);

}  // namespace tabulon
