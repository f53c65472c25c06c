// The nodes of a parsed formula. A tree is held flat by its parser: nodes sit
// in one array in postfix order (every node after its operands, the root
// last) and refer to their operands by index. Every walk over a tree
// (evaluation, printing, reverse-Polish form, checks) is therefore a loop or
// uses an explicit stack, never deep recursion, whatever the nesting.
#pragma once

#include <cstdint>

#include "core/core_types.h"
#include "formula/expression_result.h"

namespace tabulon {

class TsExprIdentifierDef;

enum TsExprNodeKind : uint8_t {
  enkConstant,
  enkMissingArg,
  enkVariable,
  enkFunction,
  enkCell,
  enkRange,
  // unary
  enkParenthesis,
  enkUPlus,
  enkUMinus,
  enkPercent,
  // binary
  enkAdd,
  enkSubtract,
  enkMultiply,
  enkDivide,
  enkPower,
  enkConcat,
  enkEqual,
  enkNotEqual,
  enkLess,
  enkGreater,
  enkLessEqual,
  enkGreaterEqual
};

inline bool IsUnaryNode(TsExprNodeKind AKind) {
  return AKind >= enkParenthesis && AKind <= enkPercent;
}
inline bool IsBinaryNode(TsExprNodeKind AKind) { return AKind >= enkAdd; }
inline bool IsComparisonNode(TsExprNodeKind AKind) { return AKind >= enkEqual; }

struct TsExprNode {
  TsExprNodeKind Kind = enkConstant;
  // Constants: the value's type; rtString values live in the parser's
  // string table at index Index.
  TsResultType ConstType = rtEmpty;
  // Constants of type rtError: the error; references: errIllegalRef when a
  // sheet name named no sheet (the node prints and evaluates as the error).
  TsErrorValue Error = errOK;
  TsRelFlags Flags;        // references
  bool Has3DLink = false;  // references with a sheet name
  int32_t Left = -1;       // unary operand or left operand
  int32_t Right = -1;      // right operand
  // Functions: the argument nodes are Args[Index .. Index + Count) of the
  // parser's argument table. String constants: Index into the string table.
  uint32_t Index = 0;
  uint32_t Count = 0;
  const TsExprIdentifierDef* Identifier = nullptr;  // variables, functions
  union {
    double Float = 0.0;  // rtFloat, rtDateTime
    int64_t Integer;     // rtInteger
    bool Boolean;        // rtBoolean
  };
  // Cell: Row1/Col1; range: both corners, ordered. Sheet1/Sheet2: workbook
  // indexes of the named sheets, -1 for the formula's own sheet.
  uint32_t Row1 = 0;
  uint32_t Col1 = 0;
  uint32_t Row2 = 0;
  uint32_t Col2 = 0;
  int32_t Sheet1 = -1;
  int32_t Sheet2 = -1;
};

// Puts a range node's corners in order (smaller row and column first); the
// relative flags travel with the rows and columns they belong to.
void OrderRangeCorners(TsExprNode& ANode);

}  // namespace tabulon
