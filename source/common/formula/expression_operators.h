// The operators of formulas applied to evaluated operands: arithmetic,
// percent, signs, comparisons and "&". Errors of operands pass on (the left
// one first); a range where one value is expected gives #VALUE!.
#pragma once

#include "formula/expression_nodes.h"
#include "formula/expression_result.h"

namespace tabulon {

// AKind is a binary node kind.
TsExpressionResult ApplyBinaryOperator(TsExprNodeKind AKind, const TsExpressionResult& ALeft,
                                       const TsExpressionResult& ARight);
// AKind is enkUPlus, enkUMinus or enkPercent.
TsExpressionResult ApplyUnaryOperator(TsExprNodeKind AKind, const TsExpressionResult& AOperand);

// Compares two operands as the applications do: text case-insensitively, a
// blank as 0, "" or FALSE, numbers below texts below booleans, numbers equal
// when they agree to about 15 digits. AError is set (result 0) when either
// operand is an error or a range.
int CompareOperands(const TsExpressionResult& ALeft, const TsExpressionResult& ARight,
                    TsErrorValue& AError);

}  // namespace tabulon
