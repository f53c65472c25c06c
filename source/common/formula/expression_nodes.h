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

// 32 bytes: the fields of each kind overlap those no node of that kind
// uses. Operators use Left/Right; references use the same place for their
// sheet indexes (leaves have no operands). Constants and functions use the
// value/identifier word and Index/Count; references use the same place for
// their corners.
struct TsExprNode {
  TsExprNode() {
    Left = -1;
    Right = -1;
    Integer = 0;
    Index = 0;
    Count = 0;
  }

  TsExprNodeKind Kind = enkConstant;
  // Constants: the value's type; rtString values live in the parser's
  // string table at index Index.
  TsResultType ConstType = rtEmpty;
  // Constants of type rtError: the error; references: errIllegalRef when a
  // sheet name named no sheet (the node prints and evaluates as the error).
  TsErrorValue Error = errOK;
  bool Has3DLink = false;  // references with a sheet name
  TsRelFlags Flags;        // references
  union {
    struct {
      int32_t Left;   // unary operand or left operand
      int32_t Right;  // right operand
    };
    // References: workbook indexes of the named sheets, -1 for the
    // formula's own sheet.
    struct {
      int32_t Sheet1;
      int32_t Sheet2;
    };
  };
  union {
    struct {
      union {
        double Float;                           // rtFloat, rtDateTime
        int64_t Integer;                        // rtInteger
        bool Boolean;                           // rtBoolean
        const TsExprIdentifierDef* Identifier;  // variables, functions
      };
      // Functions: the argument nodes are Args[Index .. Index + Count) of
      // the parser's argument table. String constants: Index into the string
      // table.
      uint32_t Index;
      uint32_t Count;
    };
    // Cell: Row1/Col1; range: both corners, ordered.
    struct {
      uint32_t Row1;
      uint32_t Col1;
      uint32_t Row2;
      uint32_t Col2;
    };
  };
};
static_assert(sizeof(TsExprNode) == 32, "expression nodes stay small");

// Puts a range node's corners in order (smaller row and column first); the
// relative flags travel with the rows and columns they belong to.
void OrderRangeCorners(TsExprNode& ANode);

}  // namespace tabulon
