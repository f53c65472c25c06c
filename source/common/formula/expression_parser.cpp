// The parser object: dialects, setting text, copy mode, checks, lookups.
// The grammar itself is in formula_grammar.cpp, printing in
// expression_printer.cpp, the reverse-Polish form in expression_rpn.cpp and
// evaluation in expression_evaluator.cpp.
#include "formula/expression_parser.h"

#include <cstdlib>

#include "formula/expression_errors.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {

// Turns formula text into a flat node tree and back, and moves the references of a tree from one
// cell to another. The methods that take text choose the dialect first, then go through Parse,
// which clears the old tree, builds the new one and checks its root. Printing works from the tree
// and not from the stored text, so a formula read in one dialect can be written in another. Copy
// mode is shared state: while it is on, CellPos and RangePos shift relative references by the
// distance between the source and destination cells.
void ParseFormulaText(TsExpressionParser& AParser, std::string_view AText, bool AR1C1,
                      uint32_t ABaseRow, uint32_t ABaseCol);
std::string PrintFormulaTree(const TsExpressionParser& AParser, int32_t ARoot, bool AR1C1);

namespace {
// Indexed by the TsResultType value in the messages of Check, so the order must follow that enum
// and a new type needs its entry here.
const char* const kResultTypeNames[] = {"rtEmpty",     "rtBoolean", "rtInteger",    "rtFloat",
                                        "rtDateTime",  "rtString",  "rtCell",       "rtCellRange",
                                        "rtHyperlink", "rtError",   "rtMissingArg", "rtAny",
                                        "rtArray",     "rtLambda"};
}

// The worksheet may be null; SetDialect then uses its fixed separators even for fdLocalized.
TsExpressionParser::TsExpressionParser(TsWorksheet* AWorksheet) : FWorksheet(AWorksheet) {}

// Has to run before text is parsed or printed, as the separators follow from the dialect. The
// choice stays in force afterwards, so GetExpression too leaves the parser in the dialect it
// printed.
void TsExpressionParser::SetDialect(TsFormulaDialect ADialect) {
  FDialect = ADialect;
  const TsWorkbook* book = FWorksheet != nullptr ? FWorksheet->GetWorkbook() : nullptr;
  if (ADialect == fdLocalized && book != nullptr) {
    FListSeparator = book->FormatSettings.ListSeparator;
    FDecimalSeparator = book->FormatSettings.DecimalSeparator;
    // A list separator equal to the decimal separator would make "1,5"
    // ambiguous; the arguments are then separated by ";".
    if (FListSeparator == FDecimalSeparator) FListSeparator = FDecimalSeparator == ';' ? ',' : ';';
  } else {
    FListSeparator = ADialect == fdOpenDocument ? ';' : ',';
    FDecimalSeparator = '.';
  }
}

// The 3D flag describes the tree, so the two are reset together.
void TsExpressionParser::ClearTree() {
  FTree.Clear();
  FContains3DRef = false;
}

void TsExpressionParser::Parse(std::string_view AText, bool AR1C1, uint32_t ABaseRow,
                               uint32_t ABaseCol) {
  if (!AText.empty() && AText[0] == '=') AText.remove_prefix(1);
  ClearTree();
  // Empty text, or a lone "=", is no error: it leaves the parser without a tree.
  if (AText.empty()) return;
  try {
    ParseFormulaText(*this, AText, AR1C1, ABaseRow, ABaseCol);
    Check();
  } catch (...) {
    // A failure in the grammar or in Check must not leave a partly built or refused tree behind,
    // so the tree is dropped before the exception goes on to the caller.
    ClearTree();
    throw;
  }
}

void TsExpressionParser::SetExpression(TsFormulaDialect ADialect, const std::string& AText) {
  // R1C1 text has references relative to a base cell, which this method has no parameters for.
  if (ADialect == fdExcelR1C1) throw ETabulon("Please use R1C1Expression");
  if (AText == FExpression) return;
  SetDialect(ADialect);
  FExpression = AText;
  if (!FExpression.empty() && FExpression[0] == '=') FExpression.erase(0, 1);
  Parse(FExpression, false, 0, 0);
}

void TsExpressionParser::SetR1C1Expression(uint32_t ARow, uint32_t ACol, const std::string& AText) {
  if (AText == FExpression) return;
  SetDialect(fdExcelR1C1);
  FExpression = AText;
  if (!FExpression.empty() && FExpression[0] == '=') FExpression.erase(0, 1);
  Parse(FExpression, true, ARow, ACol);
}

// Keeps only the tree: the text is not stored, and each call parses anew, without the comparison
// that SetExpression makes.
void TsExpressionParser::CompileExpression(TsFormulaDialect ADialect, std::string_view AText) {
  if (ADialect == fdExcelR1C1) throw ETabulon("Please use R1C1Expression");
  FExpression.clear();
  SetDialect(ADialect);
  Parse(AText, false, 0, 0);
}

void TsExpressionParser::CompileR1C1Expression(uint32_t ARow, uint32_t ACol,
                                               std::string_view AText) {
  FExpression.clear();
  SetDialect(fdExcelR1C1);
  Parse(AText, true, ARow, ACol);
}

std::string TsExpressionParser::GetExpression(TsFormulaDialect ADialect) {
  if (ADialect == fdExcelR1C1) throw ETabulon("Please use R1C1Expression");
  SetDialect(ADialect);
  return HasTree() ? PrintFormulaTree(*this, Root(), false) : std::string();
}

std::string TsExpressionParser::GetR1C1Expression(uint32_t ARow, uint32_t ACol) {
  SetDialect(fdExcelR1C1);
  if (!HasTree()) return {};
  // Relative parts are printed against the base cell, which the printer
  // takes from the copy-mode source.
  bool copy = FCopyMode;
  uint32_t sr = FSourceRow, sc = FSourceCol, dr = FDestRow, dc = FDestCol;
  // With source and destination both on the base cell the distance is 0, so nothing is shifted
  // while printing. In copy mode the positions already set are used, and ARow and ACol play no
  // part.
  if (!copy) {
    FSourceRow = FDestRow = ARow;
    FSourceCol = FDestCol = ACol;
  }
  std::string text = PrintFormulaTree(*this, Root(), true);
  FCopyMode = copy;
  // The base cell was only lent to the printer; left in place, it would replace the positions the
  // parser held before.
  FSourceRow = sr;
  FSourceCol = sc;
  FDestRow = dr;
  FDestCol = dc;
  return text;
}

// The flat node array is scanned directly, so a link is found at any depth. Only cell and range
// nodes count: a sheet name on a defined name does not.
bool TsExpressionParser::Has3DLinks() const {
  for (const TsExprNode& n : FTree.Nodes())
    if ((n.Kind == enkCell || n.Kind == enkRange) && n.Has3DLink) return true;
  return false;
}

void TsExpressionParser::PrepareCopyMode(const TCell* ASource, const TCell* ADest) {
  // Both cells are needed for a distance; a null for either one switches copy mode off. Only the
  // positions are taken, so the cells need not outlive the call.
  FCopyMode = ASource != nullptr && ADest != nullptr;
  if (FCopyMode) {
    FSourceRow = ASource->Row;
    FSourceCol = ASource->Col;
    FDestRow = ADest->Row;
    FDestCol = ADest->Col;
  } else {
    FSourceRow = FSourceCol = FDestRow = FDestCol = 0;
  }
}

// Moves one row or column index. Absolute parts, a zero distance and calls outside copy mode
// return the value as it is, without a limit test. On false AResult is left unwritten.
bool TsExpressionParser::Shift(uint32_t AValue, bool ARelative, int64_t ADelta, uint32_t ALimit,
                               uint32_t& AResult) const {
  if (!FCopyMode || !ARelative || ADelta == 0) {
    AResult = AValue;
    return true;
  }
  // The sum is signed and 64 bits wide so that a move past the top or left edge shows as a
  // negative value: index 1 moved by -3 gives -2 and is refused, where uint32_t would wrap to a
  // huge number.
  int64_t v = static_cast<int64_t>(AValue) + ADelta;
  if (v < 0 || v >= static_cast<int64_t>(ALimit)) return false;
  AResult = static_cast<uint32_t>(v);
  return true;
}

// The row may already be written when the column fails, so callers must ignore both results on
// false.
bool TsExpressionParser::CellPos(const TsExprNode& ANode, uint32_t& ARow, uint32_t& ACol) const {
  int64_t dr = static_cast<int64_t>(FDestRow) - FSourceRow;
  int64_t dc = static_cast<int64_t>(FDestCol) - FSourceCol;
  return Shift(ANode.Row1, ANode.Flags.Contains(rfRelRow), dr, MAX_SHEET_ROW_COUNT, ARow) &&
         Shift(ANode.Col1, ANode.Flags.Contains(rfRelCol), dc, MAX_SHEET_COL_COUNT, ACol);
}

// Each corner moves by its own flags, so a range that mixes absolute and relative parts can come
// back with its corners out of order.
bool TsExpressionParser::RangePos(const TsExprNode& ANode, uint32_t& ARow1, uint32_t& ACol1,
                                  uint32_t& ARow2, uint32_t& ACol2) const {
  int64_t dr = static_cast<int64_t>(FDestRow) - FSourceRow;
  int64_t dc = static_cast<int64_t>(FDestCol) - FSourceCol;
  return Shift(ANode.Row1, ANode.Flags.Contains(rfRelRow), dr, MAX_SHEET_ROW_COUNT, ARow1) &&
         Shift(ANode.Col1, ANode.Flags.Contains(rfRelCol), dc, MAX_SHEET_COL_COUNT, ACol1) &&
         Shift(ANode.Row2, ANode.Flags.Contains(rfRelRow2), dr, MAX_SHEET_ROW_COUNT, ARow2) &&
         Shift(ANode.Col2, ANode.Flags.Contains(rfRelCol2), dc, MAX_SHEET_COL_COUNT, ACol2);
}

void TsExpressionParser::AssignMoved(const TsExpressionParser& ASource, uint32_t ASourceRow,
                                     uint32_t ASourceCol, uint32_t ADestRow, uint32_t ADestCol) {
  FExpression.clear();
  FTree = ASource.FTree;
  FContains3DRef = ASource.FContains3DRef;
  FCopyMode = true;
  FSourceRow = ASourceRow;
  FSourceCol = ASourceCol;
  FDestRow = ADestRow;
  FDestCol = ADestCol;
  for (TsExprNode& n : FTree.MutableNodes()) {
    // Nodes that already carry an error have no valid position to move and stay as they are.
    if ((n.Kind != enkCell && n.Kind != enkRange) || n.Error != errOK) continue;
    // The node's own fields serve as input and output. This works because Shift takes the old
    // value by value before it writes the new one.
    bool ok = n.Kind == enkCell ? CellPos(n, n.Row1, n.Col1)
                                : RangePos(n, n.Row1, n.Col1, n.Row2, n.Col2);
    if (!ok) {
      // A reference pushed off the sheet becomes a #REF! constant in the same slot, so the indexes
      // other nodes hold stay valid. The reset also clears the sheet indexes and corners that
      // share storage with a constant's fields.
      n = TsExprNode{};
      n.Kind = enkConstant;
      n.ConstType = rtError;
      n.Error = errIllegalRef;
      continue;
    }
    // A$5:A6 moved up three rows gives A$5:A3, as only the second row is relative; the corners
    // have to be swapped back into order.
    if (n.Kind == enkRange) OrderRangeCorners(n);
  }
  // The nodes now hold their final positions; with copy mode left on, later calls of CellPos and
  // RangePos would shift them a second time.
  PrepareCopyMode(nullptr, nullptr);
}

// The parser's own identifiers are searched first and so hide built-in ones of the same name. A
// built-in whose category is not enabled in FBuiltins is reported like an unknown name, with
// nullptr.
const TsExprIdentifierDef* TsExpressionParser::IdentifierByName(std::string_view AName) const {
  if (FIdentifiers != nullptr && FIdentifiers->Count() > 0)
    if (const TsExprIdentifierDef* def = FIdentifiers->FindIdentifier(AName)) return def;
  if (FBuiltins.Empty()) return nullptr;
  const TsBuiltinExprIdentifierDef* def = BuiltinIdentifiers().FindIdentifier(AName);
  return def != nullptr && FBuiltins.Contains(def->Category) ? def : nullptr;
}

// Estimates the type without evaluating, by following left operands in a loop: for (1+2)% the
// operand leads from the parenthesis to the sum to the constant 1, giving rtInteger. A negative
// index gives rtEmpty.
TsResultType TsExpressionParser::NodeType(int32_t AIndex) const {
  while (AIndex >= 0) {
    const TsExprNode& n = Node(AIndex);
    switch (n.Kind) {
      case enkConstant:
        return n.ConstType;
      case enkMissingArg:
        return rtMissingArg;
      case enkVariable:
      case enkFunction:
        return n.Identifier->GetResultType();
      case enkCell:
        return rtCell;
      case enkRange:
        return rtCellRange;
      case enkPercent:
      case enkDivide:
      case enkPower:
        return rtFloat;
      case enkConcat:
        return rtString;
      case enkRangeOp:
        return rtCellRange;
      case enkLocalName:
        return rtEmpty;
      case enkLocal:
      case enkCall:
        return rtAny;
      case enkParenthesis:
      case enkUPlus:
      case enkUMinus:
      case enkAdd:
      case enkSubtract:
      case enkMultiply:
        AIndex = n.Left;
        break;
      default:
        return rtBoolean;  // comparisons
    }
  }
  return rtEmpty;
}

// Only the root is validated, as the grammar already refuses what the
// nodes below could not compute.
void TsExpressionParser::Check() const {
  if (!HasTree()) return;
  const TsExprNode& root = Node(Root());
  if (IsUnaryNode(root.Kind) && root.Left < 0)
    throw EExprParser::CreateFmt("No operand for unary operation %s", std::string("operator"));
  if (root.Kind == enkPercent) {
    TsResultType t = NodeType(root.Left);
    // Text is refused while parsing, so "x"% throws here instead of giving an error value on
    // calculation.
    if (t != rtEmpty && t != rtInteger && t != rtFloat && t != rtCell && t != rtError)
      throw EExprParser::CreateFmt("Cannot perform percent operation on expression of type %s: %s",
                                   std::string(kResultTypeNames[t]),
                                   PrintFormulaTree(*this, root.Left, false));
  }
  if (root.Kind == enkFunction) {
    int n = root.Identifier->ArgumentCount();
    // Arguments are numbered from 1, so the loop visits those declared but not given: with one of
    // three given it tests 2 and 3, and each must be optional.
    for (int i = static_cast<int>(root.Count) + 1; i <= n; ++i)
      if (!root.Identifier->IsOptionalArgument(i))
        throw EExprParser::CreateFmt("Invalid argument count for function %s",
                                     root.Identifier->GetName());
  }
}

}  // namespace tabulon
