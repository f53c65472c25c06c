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
  enkGreaterEqual,
  // Leaves resolved while evaluating; their text is string Index.
  enkName,      // a defined name; Has3DLink with Sheet1 for "Sheet1!Name"
  enkTableRef,  // a structured reference "Table1[[#This Row],[Qty]]", "[@Qty]"
  // An external workbook's cell or range ("[1]Sheet1!A1"): Sheet1 is the
  // link's number, Sheet2 the string index of the sheet name, then the
  // corners as a range's.
  enkExternalRef,
  enkExternalName,  // "[0]!Name": Sheet1 the link's number, string Index the name
  // An array constant {1,2;3,4}: Args[Index .. Index + Count) are its
  // constant items row by row; Sheet1 holds the number of columns.
  enkArray,
  // Reference operators: intersection (a space) and union ("," inside
  // parentheses), binary.
  enkIntersect,
  enkUnion,
  // "A1#": the spill range of a dynamic-array formula, unary.
  enkSpill,
  // A name bound by LET or a LAMBDA parameter, where it is declared: string
  // Index is the name as the user sees it, Count its slot (numbered within
  // the formula).
  enkLocalName,
  // A use of such a name inside its scope: string Index and slot Count as
  // its declaration's.
  enkLocal,
  // A call of a LAMBDA value, "LAMBDA(x,x+1)(2)" or "f(2)" for a bound f:
  // Args[Index] is the callee, the arguments follow it.
  enkCall,
  // The range operator between references that are computed, binary:
  // "B1:INDEX(A:A,5)", "OFFSET(A1,1,1):B5".
  enkRangeOp
};

inline bool IsUnaryNode(TsExprNodeKind AKind) {
  return (AKind >= enkParenthesis && AKind <= enkPercent) || AKind == enkSpill;
}
inline bool IsBinaryNode(TsExprNodeKind AKind) {
  return (AKind >= enkAdd && AKind <= enkGreaterEqual) || AKind == enkIntersect ||
         AKind == enkUnion || AKind == enkRangeOp;
}
// Nodes whose operands are Args[Index .. Index + Count).
inline bool HasArgumentList(TsExprNodeKind AKind) {
  return AKind == enkFunction || AKind == enkArray || AKind == enkCall;
}
inline bool IsComparisonNode(TsExprNodeKind AKind) {
  return AKind >= enkEqual && AKind <= enkGreaterEqual;
}
// Leaves whose value is a reference resolved while evaluating.
inline bool IsResolvedReferenceNode(TsExprNodeKind AKind) {
  return AKind == enkName || AKind == enkTableRef;
}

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
  // string table at index Index. References: rtCell when only their
  // position is used (the argument of ROW, COLUMN, ROWS, COLUMNS, ISREF),
  // so that ROW(B2) in B2 depends on nothing.
  TsResultType ConstType = rtEmpty;
  // Constants of type rtError: the error; references: errIllegalRef when a
  // sheet name named no sheet (the node prints and evaluates as the error).
  TsErrorValue Error = errOK;
  bool Has3DLink = false;  // references and names with a sheet name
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
