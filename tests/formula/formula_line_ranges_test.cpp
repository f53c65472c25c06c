// Whole columns ("A:A", "$A:$C", "Sheet2!B:B") and whole rows ("1:1",
// "$2:$5") in A1 and R1C1 notation: parsing, printing, copying and
// calculation that visits only the cells that exist.
#include <gmock/gmock.h>

#include "formula_test_support.h"

namespace tabulon {
namespace {

struct LineCase {
  const char* Text;  // A1 notation
  const char* A1;    // printed back
  const char* R1C1;  // printed for the cell C5 (row 4, column 2)
};

struct LineRanges : FormulaFixture, ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRanges, PrintInBothNotationsAndReadBack) {
  const LineCase& c = GetParam();
  TsSpreadsheetParser p(sheet);
  p.SetExpression(fdExcelA1, c.Text);
  EXPECT_EQ(p.GetExpression(fdExcelA1), c.A1);
  EXPECT_EQ(p.GetR1C1Expression(4, 2), c.R1C1);
  TsSpreadsheetParser back(sheet);
  back.SetR1C1Expression(4, 2, c.R1C1);
  EXPECT_EQ(back.GetExpression(fdExcelA1), c.A1) << c.R1C1;
  // The OpenDocument form spells the range out and reads back the same.
  TsSpreadsheetParser ods(sheet);
  ods.SetExpression(fdOpenDocument, p.GetExpression(fdOpenDocument));
  EXPECT_EQ(ods.GetExpression(fdExcelA1), c.A1);
  // So does the reverse-Polish form (copies between workbooks use it).
  TsSpreadsheetParser rpn(sheet);
  rpn.SetRPNFormula(p.GetRPNFormula());
  EXPECT_EQ(rpn.GetExpression(fdExcelA1), c.A1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineRanges,
    ::testing::Values(
        LineCase{"SUM(A:A)", "SUM(A:A)", "SUM(C[-2])"}, LineCase{"$A:$C", "$A:$C", "C1:C3"},
        LineCase{"B:$D", "B:$D", "C[-1]:C4"}, LineCase{"C:A", "A:C", "C[-2]:C"},
        LineCase{"1:1", "1:1", "R[-4]"}, LineCase{"$2:$5", "$2:$5", "R2:R5"},
        LineCase{"5:7", "5:7", "R:R[2]"}, LineCase{"Sheet2!B:B", "Sheet2!B:B", "Sheet2!C[-1]"},
        LineCase{"'My Data'!3:4", "'My Data'!3:4", "'My Data'!R[-2]:R[-1]"},
        LineCase{"Sheet1:Sheet2!A:B", "Sheet1:Sheet2!A:B", "Sheet1:Sheet2!C[-2]:C[-1]"},
        LineCase{"$A$1:$A$1048576", "$A:$A", "C1"},
        LineCase{"COUNTIF(XFD:XFD,1)+$1048576:$1048576", "COUNTIF(XFD:XFD,1)+$1048576:$1048576",
                 "COUNTIF(C[16381],1)+R1048576"},
        LineCase{"A1:A1048576", "A1:A1048576", "R[-4]C[-2]:R[1048571]C[-2]"}));

TEST_F(FormulaFixture, LineRangesBeyondTheSheetAreNoReferences) {
  EXPECT_EQ(ParseError("SUM(XFE:XFE)"), "Unknown identifier: XFE:XFE");
  EXPECT_EQ(ParseError("SUM(1048577:1048577)"), "Unknown identifier: 1048577:1048577");
  EXPECT_EQ(ParseError("SUM(0:1)"), "Unknown identifier: 0:1");
  EXPECT_NE(ParseError("1:"), "");
  // A number is still a number.
  EXPECT_EQ(Reprint("1+2"), "1+2");
}

TEST_F(FormulaFixture, CopyingMovesTheRelativeLinesOnly) {
  struct Case {
    const char* Formula;
    uint32_t ToRow, ToCol;
    const char* Expected;
  } cases[] = {
      {"SUM(B:B)", 10, 3, "SUM(C:C)"},  // from C1 to D11: one column right
      {"SUM($B:B)", 10, 3, "SUM($B:C)"},
      {"SUM(2:2)", 10, 3, "SUM(12:12)"},  // ten rows down
      {"SUM($2:$2)", 10, 3, "SUM($2:$2)"},
      {"SUM(Sheet2!A:A)", 0, 1, "SUM(Sheet2!#REF!)"},  // left of column A
      {"SUM(B:B)", 0, 0, "SUM(#REF!)"},
  };
  for (const Case& c : cases) {
    TCell* from = sheet->WriteFormula(0, 2, c.Formula);
    TCell* to = sheet->GetCell(c.ToRow, c.ToCol);
    sheet->CopyFormula(from, to);
    std::string got = sheet->ReadFormula(to);
    if (std::string(c.Expected).find("#REF!") != std::string::npos)
      EXPECT_THAT(got, ::testing::HasSubstr("#REF!")) << c.Formula;
    else
      EXPECT_EQ(got, c.Expected) << c.Formula;
  }
}

struct LineCalc : FormulaFixture {
  void SetUp() override {
    // Column A: 1, 2, a formula giving 3, "x", and 50 far down; row 1 also
    // has 10 in Z1.
    sheet->WriteNumber(0, 0, 1);
    sheet->WriteNumber(1, 0, 2);
    sheet->WriteFormula(2, 0, "1+2");
    sheet->WriteText(3, 0, "x");
    sheet->WriteNumber(999999, 0, 50);
    sheet->WriteNumber(0, 25, 10);
    book.GetWorksheetByIndex(1)->WriteNumber(7, 1, 4);
  }
  std::string Calc(const std::string& AFormula) {
    TCell* cell = sheet->WriteFormula(5, 3, AFormula);
    sheet->CalcFormulas();
    if (cell->ContentType == cctError) return GetErrorValueStr(cell->ErrorValue);
    if (cell->ContentType == cctUTF8String) return cell->UTF8StringValue;
    return std::to_string(static_cast<int64_t>(cell->NumberValue));
  }
};

TEST_F(LineCalc, FunctionsOverWholeColumnsAndRows) {
  EXPECT_EQ(Calc("SUM(A:A)"), "56");
  EXPECT_EQ(Calc("COUNT(A:A)"), "4");
  EXPECT_EQ(Calc("COUNTA(A:A)"), "5");
  EXPECT_EQ(Calc("COUNTIF(A:A,\">2\")"), "2");
  EXPECT_EQ(Calc("SUMIF(A:A,\"<3\")"), "3");
  EXPECT_EQ(Calc("MATCH(50,A:A,0)"), "1000000");
  EXPECT_EQ(Calc("MATCH(\"x\",$A:$A,0)"), "4");
  EXPECT_EQ(Calc("SUM(1:1)"), "11");
  EXPECT_EQ(Calc("MATCH(10,1:1,0)"), "26");
  EXPECT_EQ(Calc("SUM(Sheet2!B:B)"), "4");
  EXPECT_EQ(Calc("SUM(A:B)*2"), "112");
}

TEST_F(LineCalc, AFormulaInsideItsOwnColumnIsACycle) {
  TCell* cell = sheet->WriteFormula(10, 0, "SUM(A:A)");
  sheet->CalcFormulas();
  EXPECT_EQ(cell->ContentType, cctError);
  EXPECT_EQ(sheet->FindCell(2, 0)->NumberValue, 3);  // the rest is calculated
}

}  // namespace
}  // namespace tabulon
