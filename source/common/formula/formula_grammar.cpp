// The formula grammar: recursive descent over the scanner's tokens, building
// the flat node array in postfix order. Operator levels, loosest first:
// comparisons (at most one), "&", "+" "-", "*" "/", "^", prefix signs and
// postfix "%", then parentheses and primitives. Chains of operators and of
// signs are loops; only parentheses and function calls recurse, and their
// nesting is bounded by MAX_FORMULA_NESTING.
#include <vector>

#include "formula/expression_errors.h"
#include "formula/expression_parser.h"
#include "formula/expression_scanner.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Scratch space shared by all parses of a thread: the tree is built here and
// copied once into the parser, so a parse costs a few allocations whatever
// the number of tokens.
struct TsGrammarScratch {
  TsExpressionScanner Scanner;
  std::vector<TsExprNode> Nodes;
  std::vector<int32_t> Args;
  std::vector<int32_t> ArgStack;
  std::vector<uint8_t> Signs;
  std::vector<std::string> Strings;
  bool InUse = false;
};

thread_local TsGrammarScratch GScratch;

struct TsErrorLiteral {
  const char* Text;
  TsErrorValue Value;
};
const TsErrorLiteral kErrorLiterals[] = {{"#NULL!", errEmptyIntersection},
                                         {"#DIV/0!", errDivideByZero},
                                         {"#VALUE!", errWrongType},
                                         {"#REF!", errIllegalRef},
                                         {"#NAME?", errWrongName},
                                         {"#NUM!", errOverflow},
                                         {"#N/A", errArgError},
                                         {"#FORMULA?", errFormulaNotSupported}};

}  // namespace

class TsFormulaGrammar {
 public:
  TsFormulaGrammar(TsExpressionParser& AParser, TsGrammarScratch& AScratch)
      : P(AParser), S(AScratch), Sc(AScratch.Scanner) {}

  void Run(std::string_view AText, bool AR1C1, uint32_t ABaseRow, uint32_t ABaseCol) {
    S.Nodes.clear();
    S.Args.clear();
    S.ArgStack.clear();
    S.Signs.clear();
    S.Strings.clear();
    Sc.Settings.ListSeparator = P.FListSeparator;
    Sc.Settings.DecimalSeparator = P.FDecimalSeparator;
    Sc.Settings.R1C1 = AR1C1;
    Sc.Settings.BaseRow = ABaseRow;
    Sc.Settings.BaseCol = ABaseCol;
    Sc.SetSource(AText);
    Next();
    ParseComparison();
    if (Sc.TokenType != ttEOF)
      throw EExprParser::CreateFmt("Badly terminated expression. Found token at position %d : %s",
                                   Sc.Position(), TokenText());
    P.FTree.Assign(S.Nodes, S.Args, S.Strings);
  }

 private:
  TsTokenType Next() { return Sc.GetToken(); }
  TsTokenType Cur() const { return Sc.TokenType; }

  std::string TokenText() const {
    return Sc.TokenType == ttEOF ? std::string("end of formula") : Sc.Token;
  }

  int32_t Add(const TsExprNode& ANode) {
    S.Nodes.push_back(ANode);
    return static_cast<int32_t>(S.Nodes.size()) - 1;
  }

  int32_t AddUnary(TsExprNodeKind AKind, int32_t AOperand) {
    TsExprNode n;
    n.Kind = AKind;
    n.Left = AOperand;
    return Add(n);
  }

  int32_t AddBinary(TsExprNodeKind AKind, int32_t ALeft, int32_t ARight) {
    TsExprNode n;
    n.Kind = AKind;
    n.Left = ALeft;
    n.Right = ARight;
    return Add(n);
  }

  void CheckNotEnd() {
    if (Cur() == ttEOF) throw EExprParser("Unexpected end of expression");
  }

  void Enter() {
    if (++FNesting > MAX_FORMULA_NESTING)
      throw EExprParser::CreateFmt("Formula too deeply nested (more than %d levels)",
                                   MAX_FORMULA_NESTING);
  }

  static TsExprNodeKind ComparisonKind(TsTokenType AType) {
    switch (AType) {
      case ttLessThan:
        return enkLess;
      case ttLargerThan:
        return enkGreater;
      case ttEqual:
        return enkEqual;
      case ttNotEqual:
        return enkNotEqual;
      case ttLessThanEqual:
        return enkLessEqual;
      case ttLargerThanEqual:
        return enkGreaterEqual;
      default:
        throw EExprParser("Internal error: Unknown comparison");
    }
  }

  int32_t ParseComparison() {
    int32_t left = ParseConcat();
    if (IsComparisonToken(Cur())) {
      TsExprNodeKind kind = ComparisonKind(Cur());
      Next();
      CheckNotEnd();
      int32_t right = ParseConcat();
      left = AddBinary(kind, left, right);
    }
    return left;
  }

  // "&" binds less tightly than "+" and "-": "a"&1+2 is "a"&(1+2).
  int32_t ParseConcat() {
    int32_t left = ParseAdditive();
    while (Cur() == ttConcat) {
      Next();
      CheckNotEnd();
      int32_t right = ParseAdditive();
      left = AddBinary(enkConcat, left, right);
    }
    return left;
  }

  int32_t ParseAdditive() {
    int32_t left = ParseMultiplicative();
    while (Cur() == ttPlus || Cur() == ttMinus) {
      TsExprNodeKind kind = Cur() == ttPlus ? enkAdd : enkSubtract;
      Next();
      CheckNotEnd();
      int32_t right = ParseMultiplicative();
      left = AddBinary(kind, left, right);
    }
    return left;
  }

  int32_t ParseMultiplicative() {
    int32_t left = ParsePower();
    while (Cur() == ttMul || Cur() == ttDiv) {
      TsExprNodeKind kind = Cur() == ttMul ? enkMultiply : enkDivide;
      Next();
      int32_t right = ParsePower();
      left = AddBinary(kind, left, right);
    }
    return left;
  }

  int32_t ParsePower() {
    int32_t left = ParseSigned();
    while (Cur() == ttPower) {
      Next();
      int32_t right = ParseSigned();
      left = AddBinary(enkPower, left, right);
    }
    return left;
  }

  // Prefix signs (the one nearest the operand innermost), then "%" suffixes.
  int32_t ParseSigned() {
    size_t base = S.Signs.size();
    while (Cur() == ttPlus || Cur() == ttMinus) {
      S.Signs.push_back(Cur() == ttPlus ? 1 : 0);
      Next();
    }
    int32_t node = ParseParenthesis();
    while (S.Signs.size() > base) {
      node = AddUnary(S.Signs.back() ? enkUPlus : enkUMinus, node);
      S.Signs.pop_back();
    }
    while (Cur() == ttPercent) {
      node = AddUnary(enkPercent, node);
      Next();
    }
    return node;
  }

  int32_t ParseParenthesis() {
    if (Cur() != ttLeft) return ParsePrimitive();
    Enter();
    Next();
    int32_t inner = ParseComparison();
    int32_t node = AddUnary(enkParenthesis, inner);
    if (Cur() != ttRight)
      throw EExprParser::CreateFmt("Expected right bracket at position %d, but got %s",
                                   Sc.Position(), TokenText());
    --FNesting;
    Next();
    return node;
  }

  int32_t ParsePrimitive() {
    TsExprNode n;
    switch (Cur()) {
      case ttNumber: {
        n.Kind = enkConstant;
        int64_t i;
        double f;
        if (TryStrToInt64(Sc.Token, i)) {
          n.ConstType = rtInteger;
          n.Integer = i;
        } else if (ReadFormulaNumber(Sc.Token, P.FDecimalSeparator, f)) {
          n.ConstType = rtFloat;
          n.Float = f;
        } else {
          throw EExprParser::CreateFmt("%s is not a valid floating-point value", Sc.Token);
        }
        break;
      }
      case ttTrue:
      case ttFalse:
        n.Kind = enkConstant;
        n.ConstType = rtBoolean;
        n.Boolean = Cur() == ttTrue;
        break;
      case ttString:
        n.Kind = enkConstant;
        n.ConstType = rtString;
        n.Index = static_cast<uint32_t>(S.Strings.size());
        S.Strings.push_back(Sc.Token);
        break;
      case ttError: {
        n.Kind = enkConstant;
        n.ConstType = rtError;
        bool found = false;
        for (const TsErrorLiteral& e : kErrorLiterals) {
          if (Sc.Token.find(e.Text) != std::string::npos) {
            n.Error = e.Value;
            found = true;
            break;
          }
        }
        if (!found) throw EExprParser("Unknown error type.");
        break;
      }
      case ttSpreadsheetAddress:
        n = ReferenceNode();
        break;
      case ttIdentifier:
        return ParseIdentifier();
      default:
        throw EExprParser::CreateFmt("Unknown token at pos %d : %s", Sc.Position(), TokenText());
    }
    int32_t index = Add(n);
    Next();
    return index;
  }

  int32_t SheetIndex(const std::string& AName) const {
    const TsWorkbook* book = P.FWorksheet != nullptr ? P.FWorksheet->GetWorkbook() : nullptr;
    return book != nullptr ? book->GetWorksheetIndex(AName) : -1;
  }

  TsExprNode ReferenceNode() {
    TsExprNode n;
    const TsCellRange& r = Sc.TokenCellRange;
    n.Flags = Sc.TokenFlags;
    n.Row1 = r.Row1;
    n.Col1 = r.Col1;
    if (Sc.TokenSheet2.empty() && r.Row2 == UNASSIGNED_ROW_COL_INDEX &&
        r.Col2 == UNASSIGNED_ROW_COL_INDEX) {
      n.Kind = enkCell;
      if (!Sc.TokenSheet1.empty()) {
        n.Has3DLink = true;
        n.Sheet1 = n.Sheet2 = SheetIndex(Sc.TokenSheet1);
        if (n.Sheet1 < 0) n.Error = errIllegalRef;
      }
      return n;
    }
    n.Kind = enkRange;
    if (Sc.TokenSheet1.empty() && !Sc.TokenSheet2.empty())
      throw ETabulon("Invalid parameters in cell range");
    n.Row2 = r.Row2 == UNASSIGNED_ROW_COL_INDEX ? r.Row1 : r.Row2;
    n.Col2 = r.Col2 == UNASSIGNED_ROW_COL_INDEX ? r.Col1 : r.Col2;
    if (!Sc.TokenSheet1.empty()) {
      n.Has3DLink = true;
      P.FContains3DRef = true;
      n.Sheet1 = SheetIndex(Sc.TokenSheet1);
      n.Sheet2 = Sc.TokenSheet2.empty() ? n.Sheet1 : SheetIndex(Sc.TokenSheet2);
      if (n.Sheet1 < 0 || n.Sheet2 < 0) n.Error = errIllegalRef;
      if (n.Sheet1 > n.Sheet2) std::swap(n.Sheet1, n.Sheet2);
    }
    OrderRangeCorners(n);
    return n;
  }

  // Files store functions newer than their format as "_xlfn.NAME" (and
  // worksheet functions as "_xlfn._xlws.NAME"): a prefixed name that names a
  // known function is that function.
  const TsExprIdentifierDef* LookUp(std::string_view AName) const {
    if (const TsExprIdentifierDef* def = P.IdentifierByName(AName)) return def;
    bool stripped = false;
    for (;;) {
      if (AName.size() > 6 && AName[0] == '_' && AName[5] == '.' &&
          (SameText(AName.substr(1, 4), "xlfn") || SameText(AName.substr(1, 4), "xlws"))) {
        AName.remove_prefix(6);
        stripped = true;
      } else {
        break;
      }
    }
    return stripped ? P.IdentifierByName(AName) : nullptr;
  }

  int32_t ParseIdentifier() {
    const TsExprIdentifierDef* def = LookUp(Sc.Token);
    if (def == nullptr) {
      std::string name = Sc.Token;
      for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      throw EExprParser::CreateFmt("Unknown identifier: %s", name);
    }
    TsExprNode n;
    n.Identifier = def;
    if (def->IdentifierType == itVariable) {
      n.Kind = enkVariable;
      int32_t index = Add(n);
      Next();
      return index;
    }
    n.Kind = enkFunction;
    int count = def->ArgumentCount();
    uint32_t m = static_cast<uint32_t>(count < 0 ? -count : count);
    if (Next() != ttLeft)
      throw EExprParser::CreateFmt("Expected left bracket at position %d, but got %s",
                                   Sc.Position(), TokenText());
    Enter();
    Next();
    size_t base = S.ArgStack.size();
    if (count != 0) {
      uint32_t i = 0;
      for (;;) {
        if (Cur() == ttRight || Cur() == ttListSep) {
          TsExprNode missing;
          missing.Kind = enkMissingArg;
          S.ArgStack.push_back(Add(missing));
        } else {
          S.ArgStack.push_back(ParseComparison());
        }
        ++i;
        if (i > MAX_FUNCTION_ARGUMENTS)
          throw EExprParser::CreateFmt("Too many arguments for function %s (at most %d)",
                                       def->GetName(), static_cast<int>(MAX_FUNCTION_ARGUMENTS));
        if (Cur() == ttListSep) {
          if (count > 0 && i == m) break;  // one too many: ")" expected below
          Next();
          continue;
        }
        if (Cur() == ttRight && (i >= m || def->IsOptionalArgument(static_cast<int>(i) + 1))) break;
        // A token where a separator belongs is never dropped: SUM(1 2).
        throw EExprParser::CreateFmt("Expected comma (%s) at position %d, but got %s",
                                     std::string(1, P.FListSeparator), Sc.Position(), TokenText());
      }
    }
    if (Cur() != ttRight)
      throw EExprParser::CreateFmt("Expected right bracket at position %d, but got %s",
                                   Sc.Position(), TokenText());
    --FNesting;
    n.Index = static_cast<uint32_t>(S.Args.size());
    n.Count = static_cast<uint32_t>(S.ArgStack.size() - base);
    S.Args.insert(S.Args.end(), S.ArgStack.begin() + static_cast<ptrdiff_t>(base),
                  S.ArgStack.end());
    S.ArgStack.resize(base);
    int32_t index = Add(n);
    Next();
    return index;
  }

  TsExpressionParser& P;
  TsGrammarScratch& S;
  TsExpressionScanner& Sc;
  int FNesting = 0;
};

void ParseFormulaText(TsExpressionParser& AParser, std::string_view AText, bool AR1C1,
                      uint32_t ABaseRow, uint32_t ABaseCol) {
  // A parse never starts another; the guard keeps the scratch honest should
  // that change.
  TsGrammarScratch local;
  TsGrammarScratch& scratch = GScratch.InUse ? local : GScratch;
  scratch.InUse = true;
  try {
    TsFormulaGrammar(AParser, scratch).Run(AText, AR1C1, ABaseRow, ABaseCol);
  } catch (...) {
    scratch.InUse = false;
    throw;
  }
  scratch.InUse = false;
}

}  // namespace tabulon
