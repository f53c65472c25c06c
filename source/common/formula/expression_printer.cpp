// Printing a tree as formula text in the parser's dialect: no blanks, no
// leading "=". The walk keeps its own stack, so any depth prints. Trees
// built from a reverse-Polish list may lack parenthesis nodes; the printer
// adds the parentheses that keep such a tree's meaning.
#include <charconv>
#include <string>
#include <vector>

#include "formula/expression_identifiers.h"
#include "formula/expression_parser.h"
#include "formula/expression_scanner.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"

namespace tabulon {

namespace {

// Binding strength; higher binds tighter.
int Level(TsExprNodeKind AKind) {
  // Only the order of the numbers counts: Print compares a child's level with its parent's to
  // decide on brackets. A product (4) over a sum (3) gives "(A1+B1)*C1", while a sum over a
  // product gives "A1*B1+C1" with none.
  switch (AKind) {
    case enkEqual:
    case enkNotEqual:
    case enkLess:
    case enkGreater:
    case enkLessEqual:
    case enkGreaterEqual:
      return 1;
    case enkConcat:
      return 2;
    case enkAdd:
    case enkSubtract:
      return 3;
    case enkMultiply:
    case enkDivide:
      return 4;
    case enkPower:
      return 5;
    // The signs bind tighter than "^", as spreadsheet formulas read them. A power (5) whose base
    // is a minus (6) prints "-2^2" and means the square of -2; a minus applied to a power prints
    // "-(2^2)".
    case enkUPlus:
    case enkUMinus:
    case enkPercent:
      return 6;
    case enkUnion:
      return 0;  // only ever inside parentheses
    case enkIntersect:
      return 8;
    case enkRangeOp:
      return 9;
    default:
      // Leaves, calls and bracket nodes hold together by themselves, so comparing levels never
      // puts brackets around them. Only the special rules for the range operator and the
      // intersection can do that.
      return 10;
  }
}

const char* OperatorText(TsExprNodeKind AKind) {
  // Union has no entry here because its sign is the parser's list separator, which Print writes
  // itself. The percent sign is missing too: it follows its operand and has its own case in Print.
  switch (AKind) {
    case enkAdd:
      return "+";
    case enkSubtract:
      return "-";
    case enkMultiply:
      return "*";
    case enkDivide:
      return "/";
    case enkPower:
      return "^";
    case enkConcat:
      return "&";
    case enkEqual:
      return "=";
    case enkNotEqual:
      return "<>";
    case enkLess:
      return "<";
    case enkGreater:
      return ">";
    case enkLessEqual:
      return "<=";
    case enkGreaterEqual:
      return ">=";
    case enkUPlus:
      return "+";
    case enkUMinus:
      return "-";
    case enkIntersect:
      // The blank is the operator itself, not spacing, so it has to be written although the output
      // is otherwise free of padding.
      return " ";
    case enkRangeOp:
      return ":";
    default:
      return "";
  }
}

// Functions newer than the file format's first version, which files name
// with a prefix ("_xlfn.IFS"): without it other applications do not know them.
const char* const kPrefixedFunctions[] = {"ACOT",
                                          "ACOTH",
                                          "AGGREGATE",
                                          "ANCHORARRAY",
                                          "ARABIC",
                                          "ARRAYTOTEXT",
                                          "BAHTTEXT",
                                          "BASE",
                                          "BETA.DIST",
                                          "BETA.INV",
                                          "BINOM.DIST",
                                          "BINOM.DIST.RANGE",
                                          "BINOM.INV",
                                          "BITAND",
                                          "BITLSHIFT",
                                          "BITOR",
                                          "BITRSHIFT",
                                          "BITXOR",
                                          "BYCOL",
                                          "BYROW",
                                          "CEILING.MATH",
                                          "CEILING.PRECISE",
                                          "CHISQ.DIST",
                                          "CHISQ.DIST.RT",
                                          "CHISQ.INV",
                                          "CHISQ.INV.RT",
                                          "CHISQ.TEST",
                                          "CHOOSECOLS",
                                          "CHOOSEROWS",
                                          "COMBINA",
                                          "CONCAT",
                                          "CONFIDENCE.NORM",
                                          "CONFIDENCE.T",
                                          "COT",
                                          "COTH",
                                          "COVARIANCE.P",
                                          "COVARIANCE.S",
                                          "CSC",
                                          "CSCH",
                                          "DAYS",
                                          "DECIMAL",
                                          "DETECTLANGUAGE",
                                          "DROP",
                                          "ECMA.CEILING",
                                          "ENCODEURL",
                                          "ERF.PRECISE",
                                          "ERFC.PRECISE",
                                          "EXPAND",
                                          "EXPON.DIST",
                                          "F.DIST",
                                          "F.DIST.RT",
                                          "F.INV",
                                          "F.INV.RT",
                                          "F.TEST",
                                          "FIELDVALUE",
                                          "FILTERXML",
                                          "FLOOR.MATH",
                                          "FLOOR.PRECISE",
                                          "FORECAST.ETS",
                                          "FORECAST.ETS.CONFINT",
                                          "FORECAST.ETS.SEASONALITY",
                                          "FORECAST.ETS.STAT",
                                          "FORECAST.LINEAR",
                                          "FORMULATEXT",
                                          "GAMMA",
                                          "GAMMA.DIST",
                                          "GAMMA.INV",
                                          "GAMMALN.PRECISE",
                                          "GAUSS",
                                          "GROUPBY",
                                          "HSTACK",
                                          "HYPGEOM.DIST",
                                          "IFNA",
                                          "IFS",
                                          "IMAGE",
                                          "IMCOSH",
                                          "IMCOT",
                                          "IMCSC",
                                          "IMCSCH",
                                          "IMSEC",
                                          "IMSECH",
                                          "IMSINH",
                                          "IMTAN",
                                          "ISFORMULA",
                                          "ISOMITTED",
                                          "ISOWEEKNUM",
                                          "LAMBDA",
                                          "LET",
                                          "LOGNORM.DIST",
                                          "LOGNORM.INV",
                                          "MAKEARRAY",
                                          "MAP",
                                          "MAXIFS",
                                          "MINIFS",
                                          "MODE.MULT",
                                          "MODE.SNGL",
                                          "MUNIT",
                                          "NEGBINOM.DIST",
                                          "NETWORKDAYS.INTL",
                                          "NORM.DIST",
                                          "NORM.INV",
                                          "NORM.S.DIST",
                                          "NORM.S.INV",
                                          "NUMBERVALUE",
                                          "PDURATION",
                                          "PERCENTILE.EXC",
                                          "PERCENTILE.INC",
                                          "PERCENTOF",
                                          "PERCENTRANK.EXC",
                                          "PERCENTRANK.INC",
                                          "PERMUTATIONA",
                                          "PHI",
                                          "PIVOTBY",
                                          "POISSON.DIST",
                                          "QUARTILE.EXC",
                                          "QUARTILE.INC",
                                          "RANDARRAY",
                                          "RANK.AVG",
                                          "RANK.EQ",
                                          "REDUCE",
                                          "REGEXEXTRACT",
                                          "REGEXREPLACE",
                                          "REGEXTEST",
                                          "RRI",
                                          "SCAN",
                                          "SEC",
                                          "SECH",
                                          "SEQUENCE",
                                          "SHEET",
                                          "SHEETS",
                                          "SINGLE",
                                          "SKEW.P",
                                          "SORTBY",
                                          "STDEV.P",
                                          "STDEV.S",
                                          "STOCKHISTORY",
                                          "SWITCH",
                                          "T.DIST",
                                          "T.DIST.2T",
                                          "T.DIST.RT",
                                          "T.INV",
                                          "T.INV.2T",
                                          "T.TEST",
                                          "TAKE",
                                          "TEXTAFTER",
                                          "TEXTBEFORE",
                                          "TEXTJOIN",
                                          "TEXTSPLIT",
                                          "TOCOL",
                                          "TOROW",
                                          "TRANSLATE",
                                          "TRIMRANGE",
                                          "UNICHAR",
                                          "UNICODE",
                                          "UNIQUE",
                                          "VALUETOTEXT",
                                          "VAR.P",
                                          "VAR.S",
                                          "VSTACK",
                                          "WEBSERVICE",
                                          "WEIBULL.DIST",
                                          "WORKDAY.INTL",
                                          "WRAPCOLS",
                                          "WRAPROWS",
                                          "XLOOKUP",
                                          "XMATCH",
                                          "XOR",
                                          "Z.TEST"};

const char* FileFunctionPrefix(const std::string& AName) {
  // These two carry a second prefix and are tested before the table. Names are compared whole and
  // in capitals as the table spells them, so "SORT" gives "_xlfn._xlws." while "SORTBY" falls
  // through to the table and gives "_xlfn.".
  if (AName == "FILTER" || AName == "SORT") return "_xlfn._xlws.";
  for (const char* name : kPrefixedFunctions)
    if (AName == name) return "_xlfn.";
  return "";
}

// Shortest text that reads back to the same double.
void AppendFloat(std::string& AOut, double AValue, char ADecimalSeparator) {
  // The shortest form of a double takes at most 24 characters, as in "-2.2250738585072014e-308",
  // so the buffer cannot run out.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof(buf), AValue);
  // to_chars ignores the locale and writes "." as the decimal point, and it adds no terminating
  // zero, so the loop stops at res.ptr. With "," as decimal separator 0.5 becomes "0,5".
  for (char* p = buf; p != res.ptr; ++p) AOut += *p == '.' ? ADecimalSeparator : *p;
}

}  // namespace

// Prints one tree, or the part of it below a given node, from left to right into a single string.
// Print handles operators and calls and decides on brackets; the Append methods write the leaves.
// It is a friend of the parser because it reads the separators, the worksheet and the source cell
// directly from its private fields.
class TsFormulaPrinter {
 public:
  TsFormulaPrinter(const TsExpressionParser& AParser, bool AR1C1)
      : P(AParser), FR1C1(AR1C1), FDialect(AParser.FDialect) {}

  std::string Print(int32_t ARoot) {
    std::string out;
    // One node being printed. Stage tells how far it has got, for calls the number of operands
    // already started. Parens is decided by whoever pushes the frame, since only the parent knows
    // which operator stands around the child; the node itself writes both brackets.
    struct Frame {
      int32_t Node;
      uint32_t Stage;
      bool Parens;
    };
    std::vector<Frame> stack;
    stack.push_back({ARoot, 0, false});
    while (!stack.empty()) {
      size_t top = stack.size() - 1;
      // A copy, because push_back may move the stack's storage. Changes therefore go through
      // stack[top], while f keeps the stage this pass began with.
      Frame f = stack[top];
      const TsExprNode& n = P.Node(f.Node);
      if (IsBinaryNode(n.Kind)) {
        // A binary node is visited three times: stage 0 opens the bracket and pushes the left
        // operand, stage 1 writes the operator and pushes the right one, stage 2 closes the
        // bracket.
        int level = Level(n.Kind);
        if (f.Stage == 0) {
          if (f.Parens) out += '(';
          stack[top].Stage = 1;
          TsExprNodeKind lk = P.Node(n.Left).Kind;
          // An equal level on the left needs no brackets, since operators group from the left:
          // (1-2)-3 prints "1-2-3". Comparisons are the exception: one inside another is always
          // bracketed, "(A1=B1)=C1".
          bool parens = Level(lk) < level || (level == 1 && IsComparisonNode(lk));
          // This replaces the level test instead of adding to it: what may stand before ":"
          // depends on how the text is scanned, not on binding strength.
          if (n.Kind == enkRangeOp) parens = RangeStartNeedsBrackets(P.Node(n.Left));
          // "CC (D:D)" would read as a function name with a blank: a word
          // before a bracketed operand is bracketed itself, "(CC) (D:D)".
          if (n.Kind == enkIntersect && IsWordKind(lk) &&
              (Level(P.Node(n.Right).Kind) <= level || PrintStartsWithBracket(n.Right)))
            parens = true;
          stack.push_back({n.Left, 0, parens});
        } else if (f.Stage == 1) {
          // On the right an equal level does need brackets, or the operand would regroup to the
          // left: 1-(2-3) without them would print "1-2-3" and give -4 instead of 2.
          bool parens = Level(P.Node(n.Right).Kind) <= level;
          // Must run before the ":" is added: the test looks at the last character of the left
          // operand's text, and afterwards that character would always be ":".
          if (n.Kind == enkRangeOp) parens = RangeEndNeedsBrackets(out, P.Node(n.Right));
          if (n.Kind == enkUnion)
            out += P.FListSeparator;
          else
            out += OperatorText(n.Kind);
          stack[top].Stage = 2;
          stack.push_back({n.Right, 0, parens});
        } else {
          if (f.Parens) out += ')';
          stack.pop_back();
        }
        continue;
      }
      switch (n.Kind) {
        case enkParenthesis:
          // The node's own brackets already enclose the operand, so the operand is pushed without
          // any; otherwise a sum inside would print as "((A1+B1))".
          if (f.Stage == 0) {
            out += '(';
            stack[top].Stage = 1;
            stack.push_back({n.Left, 0, false});
          } else {
            out += ')';
            stack.pop_back();
          }
          break;
        case enkUPlus:
        case enkUMinus:
          if (f.Stage == 0) {
            if (f.Parens) out += '(';
            out += OperatorText(n.Kind);
            stack[top].Stage = 1;
            TsExprNodeKind ok = P.Node(n.Left).Kind;
            // A percent operand is bracketed although its level is equal, because "-5%" is already
            // the print of the percent of -5. The minus of 5% therefore prints "-(5%)". A sign
            // under a sign stays bare, "--5".
            stack.push_back({n.Left, 0, Level(ok) < 6 || ok == enkPercent});
          } else {
            if (f.Parens) out += ')';
            stack.pop_back();
          }
          break;
        case enkPercent:
          if (f.Stage == 0) {
            if (f.Parens) out += '(';
            stack[top].Stage = 1;
            // A sign or another percent below stays bare (6 is not below 6), giving "-5%" or
            // "5%%"; a sum gets brackets, "(A1+B1)%".
            stack.push_back({n.Left, 0, Level(P.Node(n.Left).Kind) < 6});
          } else {
            out += '%';
            if (f.Parens) out += ')';
            stack.pop_back();
          }
          break;
        case enkSpill:
          // Files hold the spilled range "A1#" as a function call: the
          // operator is not part of their grammar.
          if (f.Stage == 0) {
            if (!FR1C1 && FDialect == fdExcelA1) out += "_xlfn.ANCHORARRAY(";
            stack[top].Stage = 1;
            stack.push_back({n.Left, 0, false});
          } else {
            // The test must be the same as at stage 0, so that the ")" appears exactly when the
            // function form was opened. The other notations write only "#" after the operand.
            out += !FR1C1 && FDialect == fdExcelA1 ? ')' : '#';
            stack.pop_back();
          }
          break;
        case enkFunction:
          // Stage counts the arguments already started. For SUM with two arguments stage 0 writes
          // "SUM(" and pushes the first, stage 1 writes the separator and pushes the second, and
          // stage 2 equals Count and writes ")".
          if (f.Stage == 0) {
            // Files write newer functions with their prefix.
            if (!FR1C1 && FDialect == fdExcelA1) out += FileFunctionPrefix(n.Identifier->GetName());
            out += n.Identifier->GetName();
            out += '(';
          } else if (f.Stage < n.Count) {
            out += P.FListSeparator;
          }
          // Without arguments Count is 0, so the first pass goes straight to the closing bracket:
          // "PI()". A missing argument is still a node and prints nothing, but its separator is
          // written, as in "IF(A1,,2)".
          if (f.Stage < n.Count) {
            stack[top].Stage = f.Stage + 1;
            stack.push_back({P.Arg(n, f.Stage), 0, false});
          } else {
            out += ')';
            stack.pop_back();
          }
          break;
        case enkCall:
          // The callee, then its arguments in brackets: "LAMBDA(x,x+1)(2)".
          if (f.Stage == 0) {
            stack[top].Stage = 1;
            stack.push_back({P.Arg(n, 0), 0, false});
          } else if (f.Stage < n.Count) {
            out += f.Stage == 1 ? '(' : P.FListSeparator;
            stack[top].Stage = f.Stage + 1;
            stack.push_back({P.Arg(n, f.Stage), 0, false});
          } else {
            // Stage is still 1 here only when the callee stands alone (Count 1): the opening
            // bracket was not written with a first value, so both come now and the call prints
            // "()".
            if (f.Stage == 1) out += '(';
            out += ')';
            stack.pop_back();
          }
          break;
        default:
          // Leaves are bracketed only next to a range operator or an intersection, for example the
          // end of "A1:(Name)".
          if (f.Parens) out += '(';
          AppendLeaf(out, n);
          if (f.Parens) out += ')';
          stack.pop_back();
          break;
      }
    }
    return out;
  }

 private:
  // The operands of a range operator print so that ":" reads as that
  // operator again. A call (or brackets) starts with its own word or
  // bracket, which the scanner cuts at the ":" before it. A single
  // reference or a name stays bare where it is a word of its own: first, or
  // after a closing bracket; right after a word it would join it, and goes
  // in brackets ("A1:(Name)"). Anything else, a range "5:5" among them,
  // goes in brackets everywhere.
  static bool IsCallLike(TsExprNodeKind AKind) {
    return AKind == enkFunction || AKind == enkCall || AKind == enkParenthesis;
  }
  // An error constant counts as one: a reference that is gone prints so.
  static bool IsBareWord(const TsExprNode& ANode) {
    return ANode.Kind == enkCell || ANode.Kind == enkName || ANode.Kind == enkTableRef ||
           (ANode.Kind == enkConstant && ANode.ConstType == rtError);
  }
  static bool RangeStartNeedsBrackets(const TsExprNode& AStart) {
    return !IsCallLike(AStart.Kind) && !IsBareWord(AStart);
  }
  static bool RangeEndNeedsBrackets(const std::string& AOut, const TsExprNode& AEnd) {
    // A call needs no brackets even after a word: "A1:INDEX(B:B,3)".
    if (IsCallLike(AEnd.Kind)) return false;
    const bool afterBracket = !AOut.empty() && AOut.back() == ')';
    // After a call the end may be a plain word, "INDEX(B:B,3):C5". Two single cells joined by the
    // operator print "A1:(C5)", because the text before the ":" ends in a word.
    return !(afterBracket && IsBareWord(AEnd));
  }

  void AppendLeaf(std::string& AOut, const TsExprNode& ANode) {
    switch (ANode.Kind) {
      case enkConstant:
        AppendConstant(AOut, ANode);
        break;
      case enkVariable:
        AOut += ANode.Identifier->GetName();
        break;
      case enkCell:
        AppendCell(AOut, ANode);
        break;
      case enkRange:
        AppendRange(AOut, ANode);
        break;
      case enkName:
        if (ANode.Has3DLink) {
          std::string sheet;
          // When the sheet is gone the error stands for the whole reference: the break leaves the
          // switch, so neither the sheet part nor the name follows.
          if (ANode.Error != errOK || !SheetName(ANode.Sheet1, sheet)) {
            AOut += ErrorText(errIllegalRef);
            break;
          }
          AOut += QuoteSheetNameIfNeeded(sheet) + "!";
        }
        AOut += P.StringOf(ANode);
        break;
      case enkTableRef:
        AOut += P.StringOf(ANode);
        break;
      case enkExternalRef:
        AppendExternalRef(AOut, ANode);
        break;
      case enkExternalName:
        AOut += '[' + std::to_string(ANode.Sheet1) + ']';
        // A name that belongs to the linked workbook as a whole reads "[1]!Name". With Has3DLink
        // set the stored text follows the "]" directly and no "!" is added.
        if (!ANode.Has3DLink) AOut += '!';
        AOut += P.StringOf(ANode);
        break;
      case enkArray:
        AppendArray(AOut, ANode);
        break;
      case enkLocalName:
      case enkLocal:
        // Files mark the names of LET and LAMBDA so that no defined name
        // or function is mistaken for them.
        // "r" and "c" keep the mark in R1C1 notation, which would read
        // them as references.
        if ((!FR1C1 && FDialect == fdExcelA1) ||
            (FR1C1 && LooksLikeR1C1Reference(P.StringOf(ANode))))
          AOut += "_xlpm.";
        AOut += P.StringOf(ANode);
        break;
      default:
        break;  // missing argument: nothing
    }
  }

  static bool IsWordKind(TsExprNodeKind AKind) {
    // Asked only about the left operand of an intersection. These kinds print as a plain word,
    // which a blank and a "(" after it could turn into a call.
    return AKind == enkCell || AKind == enkName || AKind == enkLocal;
  }

  // Whether the print of ANode begins with "(": a bracket node, or an
  // operator whose first operand is bracketed, down the first operands.
  bool PrintStartsWithBracket(int32_t ANode) const {
    // Print asks only when the right operand of an intersection has a level above 8, so the sole
    // operator that can arrive here is the range operator. That is why Print's extra rule for
    // words before an intersection is not repeated.
    for (;;) {
      const TsExprNode& n = P.Node(ANode);
      if (n.Kind == enkParenthesis) return true;
      if (!IsBinaryNode(n.Kind)) return false;
      const TsExprNodeKind lk = P.Node(n.Left).Kind;
      const int level = Level(n.Kind);
      // The same choice Print makes for a left operand at stage 0. The two must agree, or this
      // answer no longer matches the printed text.
      bool parens = Level(lk) < level || (level == 1 && IsComparisonNode(lk));
      if (n.Kind == enkRangeOp) parens = RangeStartNeedsBrackets(P.Node(n.Left));
      if (parens) return true;
      ANode = n.Left;
    }
  }

  void AppendArray(std::string& AOut, const TsExprNode& ANode) {
    // For an array node Sheet1 holds the number of columns. Zero or less counts as one column,
    // which also keeps the remainder below from dividing by zero.
    const uint32_t cols = ANode.Sheet1 > 0 ? static_cast<uint32_t>(ANode.Sheet1) : 1;
    // Rows are split by ";" unless that already splits the columns; then "|" is used, so the two
    // can be told apart.
    const char rowSep = P.FListSeparator == ';' ? '|' : ';';
    AOut += '{';
    for (uint32_t i = 0; i < ANode.Count; ++i) {
      // The items lie row by row. With 2 columns and 4 items, i = 1 and 3 write the list separator
      // and i = 2 the row separator: "{1,2;3,4}".
      if (i > 0) AOut += i % cols == 0 ? rowSep : P.FListSeparator;
      AppendConstant(AOut, P.Node(P.Arg(ANode, i)));
    }
    AOut += '}';
  }

  // "[1]Sheet1!A1": the link's number joins the sheet name, quoted together.
  void AppendExternalRef(std::string& AOut, const TsExprNode& ANode) {
    uint32_t r1, c1, r2, c2;
    // Single cells come through here as well, as a range whose corners are equal. In copy mode a
    // corner may leave the sheet, and then the whole reference prints as an error, without the
    // link.
    if (!P.RangePos(ANode, r1, c1, r2, c2)) {
      AOut += ErrorText(errIllegalRef);
      return;
    }
    std::string sheet(P.FTree.String(static_cast<uint32_t>(ANode.Sheet2)));
    std::string book = '[' + std::to_string(ANode.Sheet1) + ']';
    // QuoteSheetNameIfNeeded serves only as a test: its result would leave the link number outside
    // the quotes. The name is quoted by hand instead, so sheet "My Data" of link 1 gives "'[1]My
    // Data'!", and an apostrophe within the name is doubled.
    if (!sheet.empty() && QuoteSheetNameIfNeeded(sheet) != sheet) {
      std::string q = "'" + book;
      for (char c : sheet) {
        if (c == '\'') q += '\'';
        q += c;
      }
      AOut += q + "'";
    } else {
      AOut += book + sheet;
    }
    AOut += '!';
    // Rows and columns count from 0, hence the last row is the limit less one. A reference to the
    // whole sheet meets both tests and prints as columns, which are asked first.
    const bool columns = r1 == 0 && r2 == MAX_SHEET_ROW_COUNT - 1;
    const bool rows = c1 == 0 && c2 == MAX_SHEET_COL_COUNT - 1;
    if (columns)
      AOut += GetColRangeString(c1, c2, ANode.Flags);
    else if (rows)
      AOut += GetRowRangeString(r1, r2, ANode.Flags);
    else if (r1 == r2 && c1 == c2)
      AOut += GetCellString(r1, c1, ANode.Flags);
    else
      AOut += GetCellRangeString("", "", r1, c1, r2, c2, ANode.Flags, true);
  }

  static std::string ErrorText(TsErrorValue AError) {
    // The generic error reads back as itself.
    return AError == errFormulaNotSupported ? std::string("#FORMULA?") : GetErrorValueStr(AError);
  }

  void AppendConstant(std::string& AOut, const TsExprNode& ANode) {
    switch (ANode.ConstType) {
      case rtBoolean:
        AOut += ANode.Boolean ? STR_TRUE : STR_FALSE;
        break;
      case rtInteger:
        AOut += std::to_string(ANode.Integer);
        break;
      case rtFloat:
      case rtDateTime:
        // Dates are written as their plain number too. The decimal separator must be the parser's
        // own, because "," may be its list separator at the same time as "." is its decimal point,
        // or the other way round.
        AppendFloat(AOut, ANode.Float, P.FDecimalSeparator);
        break;
      case rtString:
        AOut += '"';
        for (char c : P.StringOf(ANode)) {
          // A quote inside the text is doubled so that it does not end the string: a"b prints as
          // "a""b".
          if (c == '"') AOut += '"';
          AOut += c;
        }
        AOut += '"';
        break;
      case rtError:
        AOut += ErrorText(ANode.Error);
        break;
      default:
        break;
    }
  }

  // The name of a referenced sheet; false when the index names none.
  bool SheetName(int32_t AIndex, std::string& AName) const {
    const TsWorksheet* sheet = P.FWorksheet;
    // A negative index means the parser's own sheet. Any other is looked up in that sheet's
    // workbook, so a parser without a worksheet, or a sheet without a workbook, finds nothing, and
    // the callers print an error reference.
    if (AIndex >= 0) {
      const TsWorkbook* book = sheet != nullptr ? sheet->GetWorkbook() : nullptr;
      sheet = book != nullptr ? book->GetWorksheetByIndex(AIndex) : nullptr;
    }
    if (sheet == nullptr) return false;
    AName = sheet->Name;
    return true;
  }

  // OpenDocument sheet names are quoted whenever they hold anything but
  // letters and digits, with a leading "$".
  static std::string ODSSheet(const std::string& AName) {
    // The underscore counts as plain as well. Bytes outside ASCII do not, so a name with an
    // accented letter is quoted. "Sheet1" returns as it is, "Q1 Data" becomes "$'Q1 Data'", and an
    // empty name becomes "$''".
    bool plain = !AName.empty();
    for (char c : AName)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
        plain = false;
    if (plain) return AName;
    std::string s = "$'";
    for (char c : AName) {
      if (c == '\'') s += '\'';
      s += c;
    }
    return s + "'";
  }

  void AppendCell(std::string& AOut, const TsExprNode& ANode) {
    uint32_t r, c;
    std::string sheet;
    // Three things lose the cell: an error stored in the node, a copy-mode move beyond the sheet's
    // edge, and a sheet index that names no sheet. CellPos must succeed before r and c are read.
    if (ANode.Error != errOK || !P.CellPos(ANode, r, c) ||
        (ANode.Has3DLink && !SheetName(ANode.Sheet1, sheet))) {
      AOut += ErrorText(errIllegalRef);
      return;
    }
    if (FR1C1) {
      if (ANode.Has3DLink) AOut += QuoteSheetNameIfNeeded(sheet) + "!";
      // Relative parts are written as distances from the source cell held in the parser, so that
      // cell has to be set before printing in this form.
      AOut += GetCellString_R1C1(r, c, ANode.Flags, P.FSourceRow, P.FSourceCol);
    } else if (FDialect == fdOpenDocument) {
      // The dot is written with or without a sheet: "[.A1]" on the own sheet, "[Sheet1.A1]" on
      // another.
      AOut += '[';
      if (ANode.Has3DLink) AOut += ODSSheet(sheet);
      AOut += '.';
      AOut += GetCellString(r, c, ANode.Flags);
      AOut += ']';
    } else {
      if (ANode.Has3DLink) AOut += QuoteSheetNameIfNeeded(sheet) + "!";
      AOut += GetCellString(r, c, ANode.Flags);
    }
  }

  void AppendRange(std::string& AOut, const TsExprNode& ANode) {
    uint32_t r1, c1, r2, c2;
    std::string s1, s2;
    // Both sheets must exist, not just the first. Without a sheet link s1 and s2 stay empty and
    // are handed on that way.
    if (ANode.Error != errOK || !P.RangePos(ANode, r1, c1, r2, c2) ||
        (ANode.Has3DLink && (!SheetName(ANode.Sheet1, s1) || !SheetName(ANode.Sheet2, s2)))) {
      AOut += ErrorText(errIllegalRef);
      return;
    }
    // Whole columns and rows print as such, with their sheets as a cell's.
    const bool columns = r1 == 0 && r2 == MAX_SHEET_ROW_COUNT - 1 &&
                         !ANode.Flags.Contains(rfRelRow) && !ANode.Flags.Contains(rfRelRow2);
    // The fixed bounds must be absolute. A range that spans all columns but has a relative one
    // prints corner by corner, since the row form has no place for that flag.
    const bool rows = c1 == 0 && c2 == MAX_SHEET_COL_COUNT - 1 && !ANode.Flags.Contains(rfRelCol) &&
                      !ANode.Flags.Contains(rfRelCol2);
    if ((columns || rows) && FDialect != fdOpenDocument) {
      if (ANode.Has3DLink) {
        AOut += QuoteSheetNameIfNeeded(s1);
        // The second sheet is named only when it differs. Sheet1 to Sheet3 with relative columns A
        // and B gives "Sheet1:Sheet3!A:B"; with the same sheet twice it is "Sheet1!A:B".
        if (s2 != s1) AOut += ":" + QuoteSheetNameIfNeeded(s2);
        AOut += '!';
      }
      // Whole columns need only the source column and whole rows only the source row, as the other
      // direction is fixed. A range that is both prints as columns.
      if (FR1C1)
        AOut += columns ? GetColRangeString_R1C1(c1, c2, ANode.Flags, P.FSourceCol)
                        : GetRowRangeString_R1C1(r1, r2, ANode.Flags, P.FSourceRow);
      else
        AOut += columns ? GetColRangeString(c1, c2, ANode.Flags)
                        : GetRowRangeString(r1, r2, ANode.Flags);
      return;
    }
    // A corner moved past the other one reads back ordered.
    if (FR1C1) {
      AOut +=
          GetCellRangeString_R1C1(s1, s2, r1, c1, r2, c2, ANode.Flags, P.FSourceRow, P.FSourceCol);
    } else if (FDialect == fdOpenDocument) {
      if (!ANode.Has3DLink) {
        AOut += GetCellRangeString_ODS(r1, c1, r2, c2, ANode.Flags, true);
      } else {
        // The names are quoted here, before the call, by the OpenDocument rule. The second is left
        // empty when both corners lie on one sheet.
        std::string q1 = ODSSheet(s1), q2 = s2 == s1 ? std::string() : ODSSheet(s2);
        AOut += GetCellRangeString_ODS(q1, q2, r1, c1, r2, c2, ANode.Flags);
      }
    } else {
      AOut += GetCellRangeString(s1, s2, r1, c1, r2, c2, ANode.Flags, true);
    }
  }

  // Borrowed, not owned: the parser and its tree must stay alive and unchanged while Print runs.
  const TsExpressionParser& P;
  bool FR1C1;
  TsFormulaDialect FDialect;
};

std::string PrintFormulaTree(const TsExpressionParser& AParser, int32_t ARoot, bool AR1C1) {
  // Root() is -1 for a parser without a tree, so such a parser prints as an empty string. Any
  // valid node index is accepted, which prints just the part below it.
  if (ARoot < 0) return {};
  return TsFormulaPrinter(AParser, AR1C1).Print(ARoot);
}

}  // namespace tabulon
