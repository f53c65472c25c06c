// Scanning, parsing and printing formulas in the four notations, error
// messages with positions, and hostile input (deep nesting, long chains).
#include <gmock/gmock.h>

#include "formula/expression_errors.h"
#include "formula_test_support.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;

// Text is read in Dialect, and A1 and ODS are the exact prints expected. They differ from Text
// wherever the printer normalises: "=1+2" loses its equals sign and "B5:A1" becomes "A1:B5".
struct PrintCase {
  const char* Text;
  TsFormulaDialect Dialect;
  const char* A1;
  const char* ODS;
};

struct FormulaPrinting : FormulaFixture, ::testing::WithParamInterface<PrintCase> {};

// The expected A1 text is the fixed point: the A1, OpenDocument and R1C1 prints are each parsed
// again and must lead back to it. A new operator or reference form therefore needs a scanner and a
// printer that agree in all three notations.
TEST_P(FormulaPrinting, PrintsInEachNotationAndParsesBackToTheSameText) {
  const PrintCase& c = GetParam();
  EXPECT_EQ(Reprint(c.Text, c.Dialect, fdExcelA1), c.A1);
  EXPECT_EQ(Reprint(c.Text, c.Dialect, fdOpenDocument), c.ODS);
  // Every print parses again to a tree that prints the same.
  EXPECT_EQ(Reprint(c.A1, fdExcelA1, fdExcelA1), c.A1);
  EXPECT_EQ(Reprint(c.ODS, fdOpenDocument, fdExcelA1), c.A1);
  TsSpreadsheetParser p(sheet);
  p.SetExpression(c.Dialect, c.Text);
  // Row 4, column 3 is D5. Relative R1C1 offsets mean something only together with their base
  // cell, so the print and the read back must use the same one. From D5, A1 prints as R[-4]C[-3],
  // and read from another cell it would name another reference.
  std::string r1c1 = p.GetR1C1Expression(4, 3);
  TsSpreadsheetParser q(sheet);
  q.SetR1C1Expression(4, 3, r1c1);
  EXPECT_EQ(q.GetExpression(fdExcelA1), c.A1) << r1c1;
}

// Reversed corners are sorted by row and by column separately, and each coordinate keeps its own
// dollar sign: in "$B5:A$1" the columns order to A, $B and the rows to $1, 5, which gives
// "A$1:$B5". Brackets of the source survive, as in "(1&2)+3". In the OpenDocument print, sheet
// names that need quotes also get a leading dollar sign, while plain ones such as Sheet2 do not.
INSTANTIATE_TEST_SUITE_P(
    Table, FormulaPrinting,
    ::testing::Values(
        PrintCase{"=1+2", fdExcelA1, "1+2", "1+2"},
        PrintCase{"1 + 2 * 3", fdExcelA1, "1+2*3", "1+2*3"},
        PrintCase{"2^3^2", fdExcelA1, "2^3^2", "2^3^2"},
        PrintCase{"-2^2", fdExcelA1, "-2^2", "-2^2"}, PrintCase{"-5%", fdExcelA1, "-5%", "-5%"},
        PrintCase{"--1", fdExcelA1, "--1", "--1"},
        PrintCase{"A1>>2", fdExcelA1, "A1>=2", "[.A1]>=2"},
        PrintCase{"true<>false", fdExcelA1, "TRUE<>FALSE", "TRUE<>FALSE"},
        PrintCase{"\"a\"\"b\"&\"\"", fdExcelA1, "\"a\"\"b\"&\"\"", "\"a\"\"b\"&\"\""},
        PrintCase{"#DIV/0!+#N/A", fdExcelA1, "#DIV/0!+#N/A", "#DIV/0!+#N/A"},
        PrintCase{"#FORMULA?", fdExcelA1, "#FORMULA?", "#FORMULA?"},
        // An error ends with its name: the operator and reference after it
        // are tokens of their own.
        PrintCase{"#REF!/A1-#N/A", fdExcelA1, "#REF!/A1-#N/A", "#REF!/[.A1]-#N/A"},
        PrintCase{"#NAME?&A1", fdExcelA1, "#NAME?&A1", "#NAME?&[.A1]"},
        PrintCase{"1.5e300*0.25", fdExcelA1, "1.5e+300*0.25", "1.5e+300*0.25"},
        PrintCase{"Sheet2!A1", fdExcelA1, "Sheet2!A1", "[Sheet2.A1]"},
        PrintCase{"'My Data'!A1:B2", fdExcelA1, "'My Data'!A1:B2", "[$'My Data'.A1:.B2]"},
        PrintCase{"'Bob''s'!A1", fdExcelA1, "'Bob''s'!A1", "[$'Bob''s'.A1]"},
        PrintCase{"SUM('Q1-2024'!A1:B2)", fdExcelA1, "SUM('Q1-2024'!A1:B2)",
                  "SUM([$'Q1-2024'.A1:.B2])"},
        PrintCase{"Sheet1:Sheet2!A1:B2", fdExcelA1, "Sheet1:Sheet2!A1:B2", "[Sheet1.A1:Sheet2.B2]"},
        PrintCase{"B5:A1", fdExcelA1, "A1:B5", "[.A1:.B5]"},
        PrintCase{"$B5:A$1", fdExcelA1, "A$1:$B5", "[.A$1:.$B5]"},
        PrintCase{"SUM(A1:B2,5)", fdExcelA1, "SUM(A1:B2,5)", "SUM([.A1:.B2];5)"},
        PrintCase{"SUM(1,,2)", fdExcelA1, "SUM(1,,2)", "SUM(1;;2)"},
        PrintCase{"IF(A1,1)", fdExcelA1, "IF(A1,1)", "IF([.A1];1)"},
        PrintCase{"PI()*SIN()", fdExcelA1, "PI()*SIN()", "PI()*SIN()"},
        PrintCase{"\"a\"&1+2", fdExcelA1, "\"a\"&1+2", "\"a\"&1+2"},
        PrintCase{"(1&2)+3", fdExcelA1, "(1&2)+3", "(1&2)+3"},
        PrintCase{"[.A1:.B2]", fdOpenDocument, "A1:B2", "[.A1:.B2]"},
        PrintCase{"[$Sheet2.$A$1]", fdOpenDocument, "Sheet2!$A$1", "[Sheet2.$A$1]"},
        PrintCase{"[.AA1]", fdOpenDocument, "AA1", "[.AA1]"},
        PrintCase{"SUM([.A1];2)", fdOpenDocument, "SUM(A1,2)", "SUM([.A1];2)"},
        PrintCase{"'Q1-2024'!A1:B2 & 'My Data'!C3", fdExcelA1, "'Q1-2024'!A1:B2&'My Data'!C3",
                  "[$'Q1-2024'.A1:.B2]&[$'My Data'.C3]"}));

TEST_F(FormulaPrinting, LocalizedNotationUsesTheWorkbooksSeparators) {
  book.FormatSettings.DecimalSeparator = ',';
  book.FormatSettings.ListSeparator = ';';
  // The comma is read as the decimal point and the semicolon as the argument separator, so this
  // has two arguments, 1.5 and 2, not three.
  EXPECT_EQ(Reprint("SUM(1,5;2)", fdLocalized, fdExcelA1), "SUM(1.5,2)");
  EXPECT_EQ(Reprint("SUM(1.5,2)", fdExcelA1, fdLocalized), "SUM(1,5;2)");
  // Settings whose list separator is the decimal separator still read back.
  book.FormatSettings.ListSeparator = ',';
  // With a comma in both roles the print would be "SUM(1,5,2)", which can't be told from a call
  // with three arguments. The semicolon is printed instead of the configured list separator.
  EXPECT_EQ(Reprint("SUM(1.5,2)", fdExcelA1, fdLocalized), "SUM(1,5;2)");
}

TEST_F(FormulaPrinting, R1C1ReferencesCountFromTheBaseCell) {
  TsSpreadsheetParser p(sheet);
  // The base cell is B2. R[1]C[-1] is one row down and one column left, A3; R1C1 without square
  // brackets is absolute, $A$1; a bare RC is the base cell itself, B2.
  p.SetR1C1Expression(1, 1, "R[1]C[-1]+R1C1+RC");
  EXPECT_EQ(p.GetExpression(fdExcelA1), "A3+$A$1+B2");
  EXPECT_EQ(p.GetR1C1Expression(1, 1), "R[1]C[-1]+R1C1+RC");
  // SetExpression takes no base cell, so it can't resolve R1C1 text and must throw rather than
  // assume one. SetR1C1Expression is the way in for this notation.
  EXPECT_THROW(p.SetExpression(fdExcelR1C1, "RC"), ETabulon);
}

// An unknown sheet does not stop the parse, unlike an unknown identifier, which throws. The whole
// reference prints as #REF!, so the sheet's name is gone from the printed text.
TEST_F(FormulaPrinting, UnknownSheetPrintsAsRefError) {
  EXPECT_EQ(Reprint("NoSuch!A1+1"), "#REF!+1");
}

TEST_F(FormulaPrinting, NamesThatLookLikeReferencesNeedTheBracket) {
  // LOG10 is also a valid cell address, column LOG and row 10. Only a bracket directly after the
  // name makes it a function. After a space it is read as the cell, and the bracket that follows
  // is then a token the finished expression can't take.
  EXPECT_EQ(Reprint("LOG10(100)"), "LOG10(100)");
  EXPECT_THAT(ParseError("LOG10 (100)"), HasSubstr("Badly terminated expression"));
}

struct ErrorCase {
  const char* Text;
  const char* Message;
};

struct FormulaErrors : FormulaFixture, ::testing::WithParamInterface<ErrorCase> {};

// The message is compared whole, so wording and positions are part of the contract. ParseError
// gives "" for a text that parses, so a formula accepted by mistake fails here too.
TEST_P(FormulaErrors, RefusesWithTheMessage) {
  EXPECT_EQ(ParseError(GetParam().Text), GetParam().Message);
}

// Positions count from 1. In the "but got" and "Found token" messages the scanner has already read
// the token, so the number is one past it: the second "<" of "1<2<3" is character 4 and is
// reported as 5. An unknown character is reported at its own place, as the "@" of "1+@" at 3. The
// limit cases lie one step outside the sheet: row 1048577 and column XFE.
INSTANTIATE_TEST_SUITE_P(
    Table, FormulaErrors,
    ::testing::Values(
        ErrorCase{"1<2<3", "Badly terminated expression. Found token at position 5 : <"},
        ErrorCase{"1<", "Unexpected end of expression"},
        ErrorCase{"1*", "Unknown token at pos 3 : end of formula"},
        ErrorCase{"(1", "Expected right bracket at position 3, but got end of formula"},
        ErrorCase{"SUM 1", "Expected left bracket at position 6, but got 1"},
        ErrorCase{"SUM(1 2 3)", "Expected comma (,) at position 8, but got 2"},
        ErrorCase{"ROUND(1)", "Expected comma (,) at position 9, but got )"},
        ErrorCase{"PI(1)", "Expected right bracket at position 5, but got 1"},
        ErrorCase{"SIN(1,2)", "Expected right bracket at position 7, but got ,"},
        ErrorCase{"\"abc\"%",
                  "Cannot perform percent operation on expression of type rtString: \"abc\""},
        ErrorCase{"FOO(1)", "Unknown identifier: FOO"}, ErrorCase{"\"abc", "Unterminated string"},
        ErrorCase{"1.2.3", "Invalid numerical value : 1.2.3"},
        ErrorCase{"1a", "Unexpected character in number : a"},
        ErrorCase{"1+@", "Unknown character at pos 3: \"@\""},
        ErrorCase{"#FOO", "Unknown error type."},
        ErrorCase{"A1048577+1", "Unknown identifier: A1048577"},
        ErrorCase{"SUM(A1:XFE1)", "Unknown identifier: A1:XFE1"},
        ErrorCase{"SUM(B3:",
                  "Incomplete range reference \"B3:\": the end of the range is missing at "
                  "position 8"},
        ErrorCase{"SUM(B3:)",
                  "Incomplete range reference \"B3:\": the end of the range is missing at "
                  "position 8"},
        ErrorCase{"B3:+1",
                  "Incomplete range reference \"B3:\": the end of the range is missing at "
                  "position 4"},
        ErrorCase{"[Qty]*2", "Table reference without a table name at position 1"},
        ErrorCase{"SUM(1,2",
                  "Missing right bracket \")\" at position 8: the arguments of SUM are not "
                  "closed"},
        ErrorCase{"[.A1", "Expected right square bracket at positon 5, but got end of formula"},
        ErrorCase{"[.A0]", "Illegal structure of an OpenDocument cell range."},
        ErrorCase{"[.A1:B2]", "Illegal structure of an OpenDocument cell range."},
        ErrorCase{"[.A1:.A1048577]", "Illegal structure of an OpenDocument cell range."}));

// Two sheets in one OpenDocument range mean a range across sheets, as in "[Sheet1.A1:Sheet2.B2]".
// Without the first sheet there is no start for it, and the parser does not fill in the current
// one.
TEST_F(FormulaFixture, ASecondSheetWithoutAFirstIsRefused) {
  EXPECT_EQ(ParseError("[.A1:Sheet2.B2]", fdOpenDocument), "Invalid parameters in cell range");
}

TEST_F(FormulaFixture, SameTextTwiceKeepsTheTreeAndAFailedTextLeavesNone) {
  TsSpreadsheetParser p(sheet);
  p.SetExpression(fdExcelA1, "1+2");
  p.SetExpression(fdLocalized, "1+2");
  EXPECT_TRUE(p.HasTree());
  EXPECT_THROW(p.SetExpression(fdExcelA1, "1+"), EExprParser);
  EXPECT_FALSE(p.HasTree());
  // Setting the text that has just failed does not throw a second time, yet there is still no
  // tree. A quiet return from SetExpression is thus no proof of success; HasTree tells.
  EXPECT_NO_THROW(p.SetExpression(fdExcelA1, "1+"));
  EXPECT_FALSE(p.HasTree());
  TsExpressionResult r;
  // Evaluating without a tree throws instead of leaving r as a result that looks valid.
  EXPECT_THROW(p.Evaluate(r), EExprParser);
}

// Nesting must end in an ordinary parser exception before it can exhaust the stack. The limit lies
// somewhere between the 500 levels accepted and the 100000 refused here.
TEST_F(FormulaFixture, DeepNestingIsRefusedCleanlyAndRealNestingParses) {
  std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_THAT(ParseError(deep), HasSubstr("too deeply nested"));
  std::string deepCalls;
  // Function arguments nest through calls rather than plain brackets, so the depth limit has to
  // hold on this path as well.
  for (int i = 0; i < 100000; ++i) deepCalls += "ABS(";
  deepCalls += "1" + std::string(100000, ')');
  EXPECT_THAT(ParseError(deepCalls), HasSubstr("too deeply nested"));
  std::string real = std::string(500, '(') + "1" + std::string(500, ')');
  EXPECT_EQ(Reprint(real), real);
}

// A chain has no brackets, so the nesting limit must not refuse it, however many operators it
// holds. Parsing, printing, evaluating and converting all have to cope with its full length.
TEST_F(FormulaFixture, LongChainsParsePrintEvaluateAndConvert) {
  std::string sum = "1";
  for (int i = 1; i < 100000; ++i) sum += "+1";
  TsSpreadsheetParser p(sheet);
  p.SetExpression(fdExcelA1, sum);
  EXPECT_EQ(p.GetExpression(fdExcelA1), sum);
  TsExpressionResult r;
  p.Evaluate(r);
  EXPECT_EQ(r.ResultType, rtFloat);
  // The loop adds 99999 terms to the first 1, which makes 100000. Adding whole numbers gives a
  // float result, so ResFloat is the field to read.
  EXPECT_EQ(r.ResFloat, 100000.0);
  TsSpreadsheetParser q(sheet);
  q.SetRPNFormula(p.GetRPNFormula());
  EXPECT_EQ(q.GetExpression(fdOpenDocument), sum);

  std::string signs = std::string(100000, '-') + "1";
  p.SetExpression(fdExcelA1, signs);
  EXPECT_EQ(p.GetExpression(fdExcelA1), signs);
  p.Evaluate(r);
  // An even number of signs cancels out, leaving 1. Negating a whole number keeps it an integer,
  // hence ResInteger here and not ResFloat as for the sum.
  EXPECT_EQ(r.ResInteger, 1);
}

TEST_F(FormulaFixture, ArgumentCountIsBoundedByTheReversePolishForm) {
  std::string args = "1";
  // The first argument is already in the string, so 254 more make exactly the 255 allowed. The
  // second check adds one more and must be refused.
  for (int i = 1; i < 255; ++i) args += ",1";
  EXPECT_EQ(ParseError("SUM(" + args + ")"), "");
  EXPECT_EQ(ParseError("SUM(" + args + ",1)"), "Too many arguments for function SUM (at most 255)");
}

TEST_F(FormulaFixture, MissingArgumentsFollowTheParameterLetters) {
  TsSpreadsheetParser p(sheet);
  p.SetExpression(fdExcelA1, "SUM(1,,2)");
  // The empty place between the commas counts as an argument, so later arguments keep their
  // positions.
  EXPECT_EQ(p.Node(p.Root()).Count, 3u);
  p.SetExpression(fdExcelA1, "SIN()");
  // SIN requires an argument, so empty brackets are filled with one missing-argument node.
  // LOG(100) below stays at one, since its optional second argument is not filled in.
  EXPECT_EQ(p.Node(p.Root()).Count, 1u);
  EXPECT_EQ(p.Node(p.Arg(p.Node(p.Root()), 0)).Kind, enkMissingArg);
  p.SetExpression(fdExcelA1, "LOG(100)");
  EXPECT_EQ(p.Node(p.Root()).Count, 1u);
  p.SetExpression(fdExcelA1, "POWER(,)");
  EXPECT_EQ(p.Node(p.Root()).Count, 2u);
}

// The text must group as ("a"&(1+2))="a3": the comparison is the root, the concatenation its left
// side, and the addition the right side of that.
TEST_F(FormulaFixture, ConcatBindsBetweenAdditionAndComparison) {
  TsSpreadsheetParser p(sheet);
  p.SetExpression(fdExcelA1, "\"a\"&1+2=\"a3\"");
  const TsExprNode& root = p.Node(p.Root());
  EXPECT_EQ(root.Kind, enkEqual);
  EXPECT_EQ(p.Node(root.Left).Kind, enkConcat);
  EXPECT_EQ(p.Node(p.Node(root.Left).Right).Kind, enkAdd);
}

}  // namespace
}  // namespace tabulon
