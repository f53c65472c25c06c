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
#include "utils/cell_references.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Scratch space shared by all parses of a thread: the tree is built here and
// copied once into the parser, so a parse costs a few allocations whatever
// the number of tokens.
struct TsGrammarScratch {
  TsExpressionScanner Scanner;
  // Children are added before their parent, so the indexes in Left and Right are smaller than the
  // node's own.
  std::vector<TsExprNode> Nodes;
  // Argument node indexes of finished calls. Each call owns one unbroken run, given by Index and
  // Count of its function node.
  std::vector<int32_t> Args;
  // Arguments of calls still open. Nested calls finish first, so collecting straight into Args
  // would mix their entries with those of the outer call.
  std::vector<int32_t> ArgStack;
  // Prefix signs waiting for their operand: 1 for plus, 0 for minus.
  std::vector<uint8_t> Signs;
  std::vector<std::string> Strings;
  bool InUse = false;
};

// One scratch per thread, so parses on different threads need no lock.
thread_local TsGrammarScratch GScratch;

struct TsErrorLiteral {
  const char* Text;
  TsErrorValue Value;
};
// Searched in order, and the first text found inside the token decides the value.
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
  // Names bound by the LET and LAMBDA calls around the current token,
  // innermost last, with their slots.
  struct TsLocal {
    std::string Name;
    uint32_t Slot;
  };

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
    Sc.Settings.OpenDocument = P.FDialect == fdOpenDocument;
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

  // Called after an operator has been consumed, so that "1+" is reported as an early end and not
  // as an unknown token.
  void CheckNotEnd() {
    if (Cur() == ttEOF) throw EExprParser("Unexpected end of expression");
  }

  // Parentheses and function calls share this counter. Each successful exit takes one level off
  // again; after a throw the count no longer matters because the object is gone.
  void Enter() {
    if (++FNesting > MAX_FORMULA_NESTING)
      throw EExprParser::CreateFmt("Formula too deeply nested (more than %d levels)",
                                   MAX_FORMULA_NESTING);
  }

  // The cases match the range tested by IsComparisonToken, so the default is reached only if the
  // two get out of step.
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

  // The entry point for the whole formula, for the inside of parentheses and for each function
  // argument. It tests once and does not loop, so a second comparison needs parentheses.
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

  // Looping with the result as the new left operand groups from the left: 8-3-2 becomes (8-3)-2,
  // which is 3.
  int32_t ParseAdditive() {
    int32_t left = ParseMultiplicative();
    while (Cur() == ttPlus || Cur() == ttMinus) {
      // The kind must be read before Next replaces the current token.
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

  // Powers also group from the left: 2^3^2 is (2^3)^2, or 64. Signs bind tighter, so -2^2 is
  // (-2)^2, or 4.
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
    int32_t node = ParseIntersection();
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

  // References separated by blanks: their intersection, binding tighter
  // than any other operator; a bracketed reference intersects too (not
  // after a bare word). "#REF!"
  // stands for a reference that is gone (printed so for a sheet that does
  // not exist) and intersects as well.
  int32_t ParseIntersection() {
    int32_t left = ParseRangeOperator();
    while (Sc.SpaceBefore &&
           (Cur() == ttSpreadsheetAddress || Cur() == ttTableRef || Cur() == ttIdentifier ||
            Cur() == ttExternalRef || (Cur() == ttLeft && !IsWordNode(left)) ||
            (Cur() == ttError && ErrorValueFromStr(Sc.Token) == errIllegalRef))) {
      int32_t right = ParseRangeOperator();
      left = AddBinary(enkIntersect, left, right);
    }
    return left;
  }

  // A single cell or a name: before " (" it reads as a function's name
  // with a blank ("LOG10 (100)"), which is refused rather than intersected.
  // A range ("D:D (D:D)") names no function and intersects.
  bool IsWordNode(int32_t ANode) const {
    const TsExprNodeKind kind = S.Nodes[static_cast<size_t>(ANode)].Kind;
    return kind == enkCell || kind == enkName || kind == enkLocal;
  }

  // "B1:INDEX(A:A,5)", "OFFSET(A1,1,1):B5": the range spanned by computed
  // references, binding tightest of all operators.
  int32_t ParseRangeOperator() {
    int32_t left = ParseParenthesis();
    while (Cur() == ttColon) {
      Next();
      CheckNotEnd();
      left = AddBinary(enkRangeOp, left, ParseParenthesis());
    }
    return left;
  }

  int32_t ParseParenthesis() {
    if (Cur() != ttLeft) return ParsePrimitive();
    Enter();
    Next();
    int32_t inner = ParseComparison();
    // A list inside parentheses is the union of its references.
    while (Cur() == ttListSep) {
      Next();
      CheckNotEnd();
      inner = AddBinary(enkUnion, inner, ParseComparison());
    }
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
        n.Error = ErrorValueFromStr(Sc.Token);
        bool found = n.Error != errOK;
        for (const TsErrorLiteral& e : kErrorLiterals) {
          if (found) break;
          if (Sc.Token.find(e.Text) != std::string::npos) {
            n.Error = e.Value;
            found = true;
            break;
          }
        }
        if (!found) throw EExprParser("Unknown error type.");
        // "#REF!#": the spill range of a reference that is gone (printed so
        // for a sheet that does not exist).
        if (n.Error == errIllegalRef && Sc.SkipChar('#')) {
          int32_t gone = Add(n);
          Next();
          return AddUnary(enkSpill, gone);
        }
        break;
      }
      case ttSpreadsheetAddress: {
        n = ReferenceNode();
        // "A1#": the spill range of the formula in A1.
        if (n.Kind == enkCell && Sc.SkipChar('#')) {
          int32_t cell = Add(n);
          Next();
          return AddUnary(enkSpill, cell);
        }
        break;
      }
      case ttTableRef:
        n.Kind = enkTableRef;
        n.Index = AddString(Sc.Token);
        break;
      case ttExternalRef:
        n = ExternalNode();
        break;
      case ttArrayOpen:
        return ParseArrayConstant();
      case ttIdentifier:
        return ParseIdentifier();
      default:
        throw EExprParser::CreateFmt("Unknown token at pos %d : %s", Sc.Position(), TokenText());
    }
    int32_t index = Add(n);
    Next();
    return index;
  }

  // One argument of a call; nothing before "," or ")" is a missing one.
  int32_t ParseArgument() {
    if (Cur() != ttRight && Cur() != ttListSep) return ParseComparison();
    TsExprNode missing;
    missing.Kind = enkMissingArg;
    return Add(missing);
  }

  // The operands collected on the argument stack since ABase become
  // ANode's argument list.
  void TakeArguments(TsExprNode& ANode, size_t ABase) {
    ANode.Index = static_cast<uint32_t>(S.Args.size());
    ANode.Count = static_cast<uint32_t>(S.ArgStack.size() - ABase);
    S.Args.insert(S.Args.end(), S.ArgStack.begin() + static_cast<ptrdiff_t>(ABase),
                  S.ArgStack.end());
    S.ArgStack.resize(ABase);
  }

  uint32_t AddString(const std::string& AText) {
    S.Strings.push_back(AText);
    return static_cast<uint32_t>(S.Strings.size() - 1);
  }

  TsExprNode ExternalNode() {
    TsExprNode n;
    n.Sheet1 = static_cast<int32_t>(Sc.TokenBook);
    if (Sc.TokenIsName) {
      n.Kind = enkExternalName;
      n.Index = AddString(Sc.TokenSheet2);
      // The sheet part of "[1]Sheet1!Name" is kept in front of the name.
      if (!Sc.TokenSheet1.empty()) n.Has3DLink = true;
      if (!Sc.TokenSheet1.empty()) S.Strings.back() = Sc.TokenSheet1 + "!" + Sc.TokenSheet2;
      return n;
    }
    n.Kind = enkExternalRef;
    n.Sheet2 = static_cast<int32_t>(AddString(Sc.TokenSheet1));
    n.Flags = Sc.TokenFlags;
    n.Row1 = Sc.TokenCellRange.Row1;
    n.Col1 = Sc.TokenCellRange.Col1;
    n.Row2 = Sc.TokenCellRange.Row2;
    n.Col2 = Sc.TokenCellRange.Col2;
    OrderRangeCorners(n);
    return n;
  }

  // "{1,2;3,4}": constants only (numbers with their signs, texts, booleans,
  // errors), every row as long as the first.
  int32_t ParseArrayConstant() {
    Enter();
    Next();
    size_t base = S.ArgStack.size();
    uint32_t cols = 0, col = 0;
    for (;;) {
      bool negative = false;
      while (Cur() == ttPlus || Cur() == ttMinus) {
        if (Cur() == ttMinus) negative = !negative;
        Next();
      }
      if (Cur() != ttNumber && Cur() != ttString && Cur() != ttTrue && Cur() != ttFalse &&
          Cur() != ttError)
        throw EExprParser::CreateFmt("Array constants hold constants only: found %s at position %d",
                                     TokenText(), Sc.Position());
      TsTokenType type = Cur();
      int32_t item = ParsePrimitive();
      if (negative) {
        if (type != ttNumber) throw EExprParser("Only numbers take a sign in an array constant");
        TsExprNode& v = S.Nodes[static_cast<size_t>(item)];
        if (v.ConstType == rtInteger && v.Integer != INT64_MIN)
          v.Integer = -v.Integer;
        else if (v.ConstType == rtInteger)
          v = ConstantFloat(-static_cast<double>(v.Integer));
        else
          v.Float = -v.Float;
      }
      S.ArgStack.push_back(item);
      ++col;
      if (S.ArgStack.size() - base > (1u << 20)) throw EExprParser("Array constant too large");
      if (Cur() == ttListSep) {
        Next();
        continue;
      }
      if (Cur() == ttArrayRowSep || Cur() == ttArrayClose) {
        if (cols == 0) cols = col;
        if (col != cols) throw EExprParser("The rows of an array constant differ in length");
        col = 0;
        if (Cur() == ttArrayClose) break;
        Next();
        continue;
      }
      throw EExprParser::CreateFmt("Expected right brace at position %d, but got %s", Sc.Position(),
                                   TokenText());
    }
    --FNesting;
    TsExprNode n;
    n.Kind = enkArray;
    n.Sheet1 = static_cast<int32_t>(cols);
    TakeArguments(n, base);
    int32_t index = Add(n);
    Next();
    return index;
  }

  static TsExprNode ConstantFloat(double AValue) {
    TsExprNode n;
    n.Kind = enkConstant;
    n.ConstType = rtFloat;
    n.Float = AValue;
    return n;
  }

  bool IsDefinedName(const std::string& AName) const {
    const TsWorkbook* book = P.FWorksheet != nullptr ? P.FWorksheet->GetWorkbook() : nullptr;
    return book != nullptr && book->GetDefinedNames().Resolve(AName, P.FWorksheet) != nullptr;
  }

  // Gives -1 for an unknown name and also when the parser has no worksheet or workbook.
  // ReferenceNode turns that into errIllegalRef on the node, so the formula still parses.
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
    // Only a reference with neither a second sheet nor a second corner is a single cell; anything
    // else becomes a range.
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
    // A sheet span may name just one cell. For Sheet1:Sheet3!A1 the second corner is copied from
    // the first, giving a one-cell range on each sheet.
    n.Row2 = r.Row2 == UNASSIGNED_ROW_COL_INDEX ? r.Row1 : r.Row2;
    n.Col2 = r.Col2 == UNASSIGNED_ROW_COL_INDEX ? r.Col1 : r.Col2;
    if (!Sc.TokenSheet1.empty()) {
      n.Has3DLink = true;
      P.FContains3DRef = true;
      n.Sheet1 = SheetIndex(Sc.TokenSheet1);
      n.Sheet2 = Sc.TokenSheet2.empty() ? n.Sheet1 : SheetIndex(Sc.TokenSheet2);
      if (n.Sheet1 < 0 || n.Sheet2 < 0) n.Error = errIllegalRef;
      // Keeps Sheet1 <= Sheet2: sheets given as 3 and 1 are stored as 1 and 3.
      if (n.Sheet1 > n.Sheet2) std::swap(n.Sheet1, n.Sheet2);
    }
    // Needs both corners, so it runs after the missing ones are filled in.
    OrderRangeCorners(n);
    return n;
  }

  // Files store functions newer than their format as "_xlfn.NAME" (and
  // worksheet functions as "_xlfn._xlws.NAME"): a prefixed name that names a
  // known function is that function.
  const TsExprIdentifierDef* LookUp(std::string_view AName, bool& AStripped) const {
    AStripped = false;
    if (const TsExprIdentifierDef* def = P.IdentifierByName(AName)) return def;
    bool& stripped = AStripped;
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

  // A name that is no function (or a function's name without "(") is a
  // defined name, looked up when the formula is calculated: "Sales",
  // "Sheet1!Rate", "'My Sheet'!Total".
  int32_t NameNode() {
    TsExprNode n;
    n.Kind = enkName;
    std::string_view sheetPart, namePart;
    if (SplitSheetPart(Sc.Token, sheetPart, namePart)) {
      std::string s1, s2;
      if (!ParseSheetNames(sheetPart, s1, s2) || !s2.empty() || namePart.empty())
        throw EExprParser::CreateFmt("Unknown identifier: %s", Sc.Token);
      n.Has3DLink = true;
      n.Sheet1 = SheetIndex(s1);
      if (n.Sheet1 < 0) n.Error = errIllegalRef;
      n.Index = AddString(std::string(namePart));
    } else {
      n.Index = AddString(Sc.Token);
    }
    int32_t index = Add(n);
    Next();
    return index;
  }

  // The characters of a defined name; text that reads as a cell address
  // (beyond the sheet: "A1048577", "XFE1") names nothing.
  // The names of LET and LAMBDA may look like R1C1 references ("r", "c").
  static bool IsNameText(std::string_view AText, bool AR1C1Allowed = false) {
    std::string_view sheetPart, name = AText;
    if (SplitSheetPart(AText, sheetPart, name) && name.empty()) return false;
    if (name.empty()) return false;
    auto letter = [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '\\' ||
             static_cast<unsigned char>(c) >= 0x80;
    };
    if (!letter(name[0]) || (!AR1C1Allowed && LooksLikeR1C1Reference(name))) return false;
    size_t letters = 0;
    while (letters < name.size() && ((name[letters] >= 'A' && name[letters] <= 'Z') ||
                                     (name[letters] >= 'a' && name[letters] <= 'z')))
      ++letters;
    size_t digits = letters;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    if (letters > 0 && letters <= 3 && digits > letters && digits == name.size()) return false;
    for (char c : name)
      if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '?') return false;
    return true;
  }

  int32_t ParseIdentifier() {
    bool prefixed = false;  // printed back by name (FileFunctionPrefix)
    const TsExprIdentifierDef* def = LookUp(Sc.Token, prefixed);
    // A name bound by LET or LAMBDA hides defined names and cells; called
    // ("f(2)") it is the bound function unless a built-in function has the
    // name and the file did not mark it as a parameter.
    bool marked = false;
    if (const TsLocal* local = FindLocal(Sc.Token, marked))
      if (Sc.CurrentChar() != '(' || marked || def == nullptr) {
        TsExprNode n;
        n.Kind = enkLocal;
        n.Index = AddString(local->Name);
        n.Count = local->Slot;
        int32_t index = Add(n);
        Next();
        return ParseCalls(index);
      }
    // A defined name may share its name with a function ("Rate", "Days"):
    // without "(" it is the name.
    if (Sc.CurrentChar() != '(' && IsNameText(Sc.Token) &&
        (def == nullptr || (def->IdentifierType != itVariable && IsDefinedName(Sc.Token))))
      return NameNode();
    // A defined name holding a LAMBDA, called: "AddTax(A1)".
    if (def == nullptr && Sc.CurrentChar() == '(' && IsNameText(Sc.Token) &&
        IsDefinedName(Sc.Token))
      return ParseCalls(NameNode());
    if (def == nullptr) {
      std::string name = Sc.Token;
      // "B3:" before the end of the text, a ")" or an operator: a range whose
      // second corner is missing.
      if (name.size() > 1 && name.back() == ':')
        throw EExprParser::CreateFmt(
            "Incomplete range reference \"%s\": the end of the range is "
            "missing at position %d",
            name, Sc.Position());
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
    if (def->GetName() == "LET" || def->GetName() == "LAMBDA") return ParseBinder(n);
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
        S.ArgStack.push_back(ParseArgument());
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
        // At the end of the text it is the closing bracket that is missing.
        if (Cur() == ttEOF)
          throw EExprParser::CreateFmt(
              "Missing right bracket \")\" at position %d: the arguments of %s are not closed",
              Sc.Position(), def->GetName());
        throw EExprParser::CreateFmt("Expected comma (%s) at position %d, but got %s",
                                     std::string(1, P.FListSeparator), Sc.Position(), TokenText());
      }
    }
    if (Cur() != ttRight)
      throw EExprParser::CreateFmt("Expected right bracket at position %d, but got %s",
                                   Sc.Position(), TokenText());
    --FNesting;
    TakeArguments(n, base);
    if (ReadsPositionOnly(def->GetName()))
      for (uint32_t a = 0; a < n.Count; ++a) {
        TsExprNode& arg = S.Nodes[static_cast<size_t>(S.Args[n.Index + a])];
        if (arg.Kind == enkCell || arg.Kind == enkRange) arg.ConstType = rtCell;
      }
    int32_t index = Add(n);
    Next();
    return index;
  }

  // The name of a LET binding or LAMBDA parameter: files write it with
  // "_xlpm." in front.
  static std::string_view LocalNameText(std::string_view AToken, bool& AMarked) {
    AMarked = AToken.size() > 6 && SameText(AToken.substr(0, 6), "_xlpm.");
    return AMarked ? AToken.substr(6) : AToken;
  }

  const TsLocal* FindLocal(std::string_view AToken, bool& AMarked) const {
    std::string_view name = LocalNameText(AToken, AMarked);
    for (size_t i = FLocals.size(); i-- > 0;)
      if (SameText(FLocals[i].Name, name)) return &FLocals[i];
    return nullptr;
  }

  // The character after the current token and any blanks.
  char CharAfterToken() const {
    std::string_view src = Sc.GetSource();
    size_t i = Sc.TokenEnd;
    while (i < src.size() && (src[i] == ' ' || src[i] == '\t' || src[i] == '\r' || src[i] == '\n'))
      ++i;
    return i < src.size() ? src[i] : '\0';
  }

  // A name token followed by the list separator, where LET and LAMBDA
  // declare their names: its declaration node, or -1 when the token is no
  // such name (then it starts an expression).
  int32_t ParseDeclaration() {
    if (Cur() != ttIdentifier || CharAfterToken() != P.FListSeparator) return -1;
    bool marked;
    std::string name(LocalNameText(Sc.Token, marked));
    if (!IsNameText(name, true) || name.find('!') != std::string::npos)
      throw EExprParser::CreateFmt("Invalid name for LET or LAMBDA: %s", Sc.Token);
    TsExprNode n;
    n.Kind = enkLocalName;
    n.Index = AddString(name);
    n.Count = FSlotCount++;
    FLocals.push_back({name, n.Count});
    int32_t index = Add(n);
    Next();
    return index;
  }

  // LET(name1, value1, [name2, value2, ...], calculation) and
  // LAMBDA([parameter, ...], calculation): every name is seen by what
  // follows it up to the closing bracket (a LET value by the names before
  // its own), where the scope ends.
  int32_t ParseBinder(TsExprNode& AFunction) {
    const bool let = AFunction.Identifier->GetName() == "LET";
    if (Next() != ttLeft)
      throw EExprParser::CreateFmt("Expected left bracket at position %d, but got %s",
                                   Sc.Position(), TokenText());
    Enter();
    Next();
    const size_t base = S.ArgStack.size(), scope = FLocals.size();
    for (;;) {
      CheckNotEnd();
      int32_t decl = ParseDeclaration();
      if (decl < 0) {
        S.ArgStack.push_back(ParseComparison());
        break;
      }
      S.ArgStack.push_back(decl);
      if (S.ArgStack.size() - base > MAX_FUNCTION_ARGUMENTS)
        throw EExprParser::CreateFmt("Too many arguments for function %s (at most %d)",
                                     AFunction.Identifier->GetName(),
                                     static_cast<int>(MAX_FUNCTION_ARGUMENTS));
      Next();  // the separator
      if (!let) continue;
      // The value is bound after it is read: "LET(x,x+1,...)" reads an
      // outer x.
      TsLocal bound = FLocals.back();
      FLocals.pop_back();
      CheckNotEnd();
      S.ArgStack.push_back(ParseComparison());
      FLocals.push_back(std::move(bound));
      if (Cur() != ttListSep)
        throw EExprParser::CreateFmt("LET needs a calculation after its last value at position %d",
                                     Sc.Position());
      Next();
    }
    FLocals.resize(scope);
    if (Cur() != ttRight)
      throw EExprParser::CreateFmt("Expected right bracket at position %d, but got %s",
                                   Sc.Position(), TokenText());
    --FNesting;
    const auto count = static_cast<uint32_t>(S.ArgStack.size() - base);
    if (let && count < 3) throw EExprParser("Invalid argument count for function LET");
    TakeArguments(AFunction, base);
    int32_t index = Add(AFunction);
    Next();
    return let ? index : ParseCalls(index);
  }

  // "(arguments)" right after a LAMBDA or a bound name calls it; calls chain
  // ("f(1)(2)").
  int32_t ParseCalls(int32_t ACallee) {
    while (Cur() == ttLeft && !Sc.SpaceBefore) {
      Enter();
      Next();
      const size_t base = S.ArgStack.size();
      S.ArgStack.push_back(ACallee);
      if (Cur() != ttRight)
        for (;;) {
          CheckNotEnd();
          S.ArgStack.push_back(ParseArgument());
          if (S.ArgStack.size() - base > MAX_FUNCTION_ARGUMENTS)
            throw EExprParser::CreateFmt("Too many arguments for a LAMBDA call (at most %d)",
                                         static_cast<int>(MAX_FUNCTION_ARGUMENTS));
          if (Cur() != ttListSep) break;
          Next();
        }
      if (Cur() != ttRight)
        throw EExprParser::CreateFmt("Expected right bracket at position %d, but got %s",
                                     Sc.Position(), TokenText());
      --FNesting;
      TsExprNode call;
      call.Kind = enkCall;
      TakeArguments(call, base);
      ACallee = Add(call);
      Next();
    }
    return ACallee;
  }

  static bool ReadsPositionOnly(const std::string& AName) {
    return AName == "ROW" || AName == "COLUMN" || AName == "ROWS" || AName == "COLUMNS" ||
           AName == "ISREF" || AName == "AREAS";
  }

  TsExpressionParser& P;
  TsGrammarScratch& S;
  TsExpressionScanner& Sc;
  int FNesting = 0;
  std::vector<TsLocal> FLocals;
  uint32_t FSlotCount = 0;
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
    // Without this reset, one syntax error would make all later parses on the thread use the local
    // scratch and lose the grown buffers.
    scratch.InUse = false;
    throw;
  }
  scratch.InUse = false;
}

}  // namespace tabulon
