// The tree to and from its reverse-Polish form. The node array already is
// in postfix order, so both directions are single loops; reading a list
// checks that every operator finds its operands and that exactly one value
// remains.
#include <cmath>

#include "formula/expression_errors.h"
#include "formula/expression_parser.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {

namespace {

// Any kind without a case of its own ends as fekGreaterEqual, so callers must first make sure with
// IsBinaryNode that the node is a binary operator.
TFEKind BinaryKind(TsExprNodeKind AKind) {
  switch (AKind) {
    case enkAdd:
      return fekAdd;
    case enkSubtract:
      return fekSub;
    case enkMultiply:
      return fekMul;
    case enkDivide:
      return fekDiv;
    case enkPower:
      return fekPower;
    case enkConcat:
      return fekConcat;
    case enkEqual:
      return fekEqual;
    case enkNotEqual:
      return fekNotEqual;
    case enkLess:
      return fekLess;
    case enkGreater:
      return fekGreater;
    case enkLessEqual:
      return fekLessEqual;
    default:
      return fekGreaterEqual;
  }
}

// The way back from BinaryKind, with the one-operand kinds (percent, signs, parentheses) added.
// False means the element is no operator; ANodeKind is then left unset and must not be read.
bool NodeKindOf(TFEKind AKind, TsExprNodeKind& ANodeKind) {
  switch (AKind) {
    case fekAdd:
      ANodeKind = enkAdd;
      return true;
    case fekSub:
      ANodeKind = enkSubtract;
      return true;
    case fekMul:
      ANodeKind = enkMultiply;
      return true;
    case fekDiv:
      ANodeKind = enkDivide;
      return true;
    case fekPower:
      ANodeKind = enkPower;
      return true;
    case fekConcat:
      ANodeKind = enkConcat;
      return true;
    case fekEqual:
      ANodeKind = enkEqual;
      return true;
    case fekNotEqual:
      ANodeKind = enkNotEqual;
      return true;
    case fekLess:
      ANodeKind = enkLess;
      return true;
    case fekGreater:
      ANodeKind = enkGreater;
      return true;
    case fekLessEqual:
      ANodeKind = enkLessEqual;
      return true;
    case fekGreaterEqual:
      ANodeKind = enkGreaterEqual;
      return true;
    case fekPercent:
      ANodeKind = enkPercent;
      return true;
    case fekUMinus:
      ANodeKind = enkUMinus;
      return true;
    case fekUPlus:
      ANodeKind = enkUPlus;
      return true;
    case fekParen:
      ANodeKind = enkParenthesis;
      return true;
    default:
      return false;
  }
}

[[noreturn]] void MissingOperand() {
  throw EExprParser("Missing operand in reverse-Polish formula");
}

// A position read from a list: it must name a cell of the sheet (a moved
// reference that left the sheet arrives as a huge or negative value).
bool ValidPos(uint32_t ARow, uint32_t ACol) {
  // Both values are unsigned, so one comparison also catches a position that went below zero: row
  // 0 moved up by one wraps to 4294967295 and fails.
  return ARow < MAX_SHEET_ROW_COUNT && ACol < MAX_SHEET_COL_COUNT;
}

// Why a node has no reverse-Polish element.
std::string NotInRPN(TsExprNodeKind AKind) {
  // This wording stays for a refused kind that has no case below.
  const char* what = "This part of the formula";
  switch (AKind) {
    case enkName:
      what = "A defined name";
      break;
    case enkTableRef:
      what = "A structured reference to a table";
      break;
    case enkExternalRef:
    case enkExternalName:
      what = "A reference to another workbook";
      break;
    case enkArray:
      what = "An array constant";
      break;
    case enkIntersect:
      what = "The intersection operator";
      break;
    case enkUnion:
      what = "The union operator";
      break;
    case enkSpill:
      what = "A spill range reference";
      break;
    case enkLocalName:
    case enkLocal:
      what = "A name bound by LET or LAMBDA";
      break;
    case enkCall:
      what = "A call of a LAMBDA";
      break;
    case enkRangeOp:
      what = "A range between computed references";
      break;
    default:
      break;
  }
  return std::string(what) + " cannot be held in the reverse-Polish form";
}

}  // namespace

// Writes one element per node in the order of the array, so no stack or recursion is needed: for
// A1+2*3 the nodes A1, 2, 3, *, + become the list as they stand. Throws EExprParser for a node
// that has no element.
TsRPNFormula TsExpressionParser::GetRPNFormula() const {
  TsRPNFormula list;
  list.reserve(FTree.Nodes().size());
  for (const TsExprNode& n : FTree.Nodes()) {
    // This depends on the order of the enum: each kind from enkName onwards is refused. It has to
    // run before the switch below, whose default would take such a node for a range.
    if (n.Kind >= enkName) throw EExprParser(NotInRPN(n.Kind));
    if (IsBinaryNode(n.Kind)) {
      list.push_back(RPNFunc(BinaryKind(n.Kind)));
      continue;
    }
    switch (n.Kind) {
      case enkParenthesis:
        list.push_back(RPNFunc(fekParen));
        break;
      case enkUPlus:
        list.push_back(RPNFunc(fekUPlus));
        break;
      case enkUMinus:
        list.push_back(RPNFunc(fekUMinus));
        break;
      case enkPercent:
        list.push_back(RPNFunc(fekPercent));
        break;
      case enkMissingArg:
        list.push_back(RPNMissingArg());
        break;
      case enkVariable:
        throw EExprParser("Cannot handle variables for RPN, so far.");
      case enkFunction:
        list.push_back(RPNFunc(n.Identifier->GetName(), static_cast<uint8_t>(n.Count)));
        break;
      case enkConstant:
        switch (n.ConstType) {
          case rtBoolean:
            list.push_back(RPNBool(n.Boolean));
            break;
          case rtInteger:
            list.push_back(RPNInteger(n.Integer));
            break;
          case rtString:
            // The node doesn't hold its text itself; StringOf fetches it, and the element gets its
            // own copy.
            list.push_back(RPNString(std::string(StringOf(n))));
            break;
          case rtError:
            list.push_back(RPNErr(n.Error));
            break;
          default:
            list.push_back(RPNNumber(n.Float));
            break;
        }
        break;
      case enkCell: {
        uint32_t r, c;
        // The order of the tests matters: r and c have no value until CellPos has succeeded. A
        // cell marked with an error, or one without a position, is written as an errIllegalRef
        // element, so the list keeps an operand in that place.
        if (n.Error != errOK || !CellPos(n, r, c))
          list.push_back(RPNErr(errIllegalRef));
        else if (n.Has3DLink)
          list.push_back(RPNCellValue3D(n.Sheet1, r, c, n.Flags));
        else
          list.push_back(RPNCellValue(r, c, n.Flags));
        break;
      }
      // Only ranges should get here, as the other kinds were dealt with above. A new node kind
      // needs its own case or it would be written as a range.
      default: {  // range
        uint32_t r1, c1, r2, c2;
        if (n.Error != errOK || !RangePos(n, r1, c1, r2, c2))
          list.push_back(RPNErr(errIllegalRef));
        else if (n.Has3DLink)
          list.push_back(RPNCellRange3D(n.Sheet1, r1, c1, n.Sheet2, r2, c2, n.Flags));
        else
          list.push_back(RPNCellRange(r1, c1, r2, c2, n.Flags));
        break;
      }
    }
  }
  return list;
}

// Rebuilds the tree from a list. Operands push their node's index on a stack, operators and
// functions pop what they need and push themselves. The old formula is dropped first, so after an
// exception the parser holds an empty tree, not the former one.
void TsExpressionParser::SetRPNFormula(const TsRPNFormula& AFormula) {
  FExpression.clear();
  ClearTree();
  // Without a worksheet there is no workbook to ask, so sheetExists answers false and every 3D
  // reference is marked as an error.
  const TsWorkbook* book = FWorksheet != nullptr ? FWorksheet->GetWorkbook() : nullptr;
  auto sheetExists = [&](int32_t AIndex) {
    return book != nullptr && book->GetWorksheetByIndex(AIndex) != nullptr;
  };
  // Indices of nodes whose value nothing has used yet. Indices stay valid while the nodes vector
  // grows, which pointers would not.
  std::vector<int32_t> stack;
  std::vector<TsExprNode> nodes;
  std::vector<int32_t> args;
  std::vector<std::string> strings;
  try {
    for (const TsFormulaElement& e : AFormula) {
      TsExprNode n;
      TsExprNodeKind kind;
      if (NodeKindOf(e.ElementKind, kind)) {
        n.Kind = kind;
        size_t need = IsBinaryNode(kind) ? 2 : 1;
        if (stack.size() < need) MissingOperand();
        // The right operand was pushed last and so comes off first. For 7, 2, fekSub the node of 2
        // becomes Right and that of 7 becomes Left; swapped, it would be 2-7.
        if (need == 2) {
          n.Right = stack.back();
          stack.pop_back();
        }
        n.Left = stack.back();
        stack.pop_back();
      } else {
        switch (e.ElementKind) {
          case fekCell:
          case fekCellRef:
          case fekCell3d:
          case fekCellRef3d: {
            bool is3D = e.ElementKind == fekCell3d || e.ElementKind == fekCellRef3d;
            // A position off the sheet turns into an error constant instead of an exception. It
            // still counts as one operand, so the operators after it find what they need.
            if (!ValidPos(e.Row, e.Col)) {
              n.Kind = enkConstant;
              n.ConstType = rtError;
              n.Error = errIllegalRef;
              break;
            }
            n.Kind = enkCell;
            n.Row1 = e.Row;
            n.Col1 = e.Col;
            n.Flags = e.RelFlags;
            if (is3D) {
              n.Has3DLink = true;
              n.Sheet1 = n.Sheet2 = e.Sheet;
              // The node remains a cell with its position and carries the error beside it;
              // GetRPNFormula looks at that mark first.
              if (!sheetExists(e.Sheet)) n.Error = errIllegalRef;
            }
            break;
          }
          case fekCellRange:
          case fekCellRange3d: {
            if (!ValidPos(e.Row, e.Col) || !ValidPos(e.Row2, e.Col2)) {
              n.Kind = enkConstant;
              n.ConstType = rtError;
              n.Error = errIllegalRef;
              break;
            }
            n.Kind = enkRange;
            n.Row1 = e.Row;
            n.Col1 = e.Col;
            n.Row2 = e.Row2;
            n.Col2 = e.Col2;
            n.Flags = e.RelFlags;
            if (e.ElementKind == fekCellRange3d) {
              n.Has3DLink = true;
              FContains3DRef = true;
              n.Sheet1 = e.Sheet;
              // A negative second sheet means the range lies on one sheet only.
              n.Sheet2 = e.Sheet2 < 0 ? e.Sheet : e.Sheet2;
              if (!sheetExists(n.Sheet1) || !sheetExists(n.Sheet2)) n.Error = errIllegalRef;
              // Keeps Sheet1 <= Sheet2: sheets 3 and 1 are stored as 1 and 3.
              if (n.Sheet1 > n.Sheet2) std::swap(n.Sheet1, n.Sheet2);
            }
            OrderRangeCorners(n);
            break;
          }
          case fekNum:
            // NaN as well as infinity becomes an errOverflow constant. The constant cases from
            // here on set no Kind and depend on the one a new TsExprNode starts with.
            n.ConstType = std::isfinite(e.DoubleValue) ? rtFloat : rtError;
            if (n.ConstType == rtError) n.Error = errOverflow;
            n.Float = e.DoubleValue;
            break;
          case fekInteger:
            n.ConstType = rtInteger;
            n.Integer = e.IntValue;
            break;
          case fekString:
            n.ConstType = rtString;
            // Taken before the push, so it is the slot the text is about to fill: 0 for the first
            // string.
            n.Index = static_cast<uint32_t>(strings.size());
            strings.push_back(e.StringValue);
            break;
          case fekBool:
            n.ConstType = rtBoolean;
            // The truth value travels in DoubleValue, where anything but 0 is true.
            n.Boolean = e.DoubleValue != 0.0;
            break;
          case fekErr:
            n.ConstType = rtError;
            // The range is checked before the cast, so a number outside it gives
            // errFormulaNotSupported rather than an enum value without meaning.
            n.Error = e.IntValue >= errEmptyIntersection && e.IntValue <= errUnknown
                          ? static_cast<TsErrorValue>(e.IntValue)
                          : errFormulaNotSupported;
            break;
          case fekMissingArg:
            n.Kind = enkMissingArg;
            break;
          case fekFunc: {
            const TsExprIdentifierDef* def = IdentifierByName(e.FuncName);
            if (def == nullptr) throw EExprParser::CreateFmt("Unknown identifier: %s", e.FuncName);
            n.Identifier = def;
            // A variable takes nothing from the stack; it is pushed below like any other operand.
            if (def->IdentifierType == itVariable) {
              n.Kind = enkVariable;
              break;
            }
            n.Kind = enkFunction;
            // ParamsNum counts only for functions with a variable number of arguments. One with a
            // fixed count of 2 takes two operands whatever the element says.
            size_t count = def->HasFixedArgumentCount() ? static_cast<size_t>(def->ArgumentCount())
                                                        : static_cast<size_t>(e.ParamsNum);
            // Must come before the copy below, which would otherwise start in front of the stack's
            // first entry.
            if (stack.size() < count) MissingOperand();
            n.Index = static_cast<uint32_t>(args.size());
            n.Count = static_cast<uint32_t>(count);
            // Copies the top entries without reversing them, so the first argument stays first.
            // With a stack of 0, 1, 2, 3 and a count of 3, args receives 1, 2, 3 and the stack
            // keeps 0; the function's own node is then pushed on top.
            args.insert(args.end(), stack.end() - static_cast<ptrdiff_t>(count), stack.end());
            stack.resize(stack.size() - count);
            break;
          }
          default:
            throw EExprParser::CreateFmt("Unsupported element in reverse-Polish formula (kind %d)",
                                         static_cast<int>(e.ElementKind));
        }
      }
      // Each element adds exactly one node, placed after its operands, which gives the postfix
      // order GetRPNFormula relies on.
      nodes.push_back(n);
      stack.push_back(static_cast<int32_t>(nodes.size()) - 1);
    }
    // Two numbers with no operator leave 2 entries and are refused. An empty list leaves none and
    // goes on to Assign and Check.
    if (stack.size() > 1) throw EExprParser("Operands left over in reverse-Polish formula");
    FTree.Assign(nodes, args, strings);
    // Runs on the assigned tree and inside the try, so that a failure here empties the tree as
    // well.
    Check();
  } catch (...) {
    ClearTree();
    throw;
  }
}

}  // namespace tabulon
