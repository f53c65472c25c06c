// The built-in functions through stored formulas: the rules the
// applications follow, calculated as a workbook calculates them.
#include <gmock/gmock.h>

#include "builtins_test_support.h"
#include "formula/builtins_support.h"
#include "formula_test_support.h"

namespace tabulon {
namespace {

// One table row. The formula is written without a leading equals sign, and Expected has to match
// the CellShown text exactly, so a number is compared in its printed form with no tolerance.
struct BuiltinFormulaCase {
  const char* Formula;
  const char* Expected;  // the cell's value: "n:..", "s:..", "b:..", "e:.."
};

struct BuiltinFormulas : FormulaFixture, ::testing::WithParamInterface<BuiltinFormulaCase> {
  // Columns A to C hold the inputs and stay clear of E10, where the test stores its formula, so
  // none of the formulas in the table reads itself.
  void SetUp() override {
    // A1 "5" (text), A2 TRUE, A3 #N/A, A4 45000 (date), B1:B5 1 2 3 #DIV/0! 5,
    // C1:C3 "apple" "Banana" "cherry".
    sheet->WriteText(0, 0, "5");
    sheet->WriteBoolValue(1, 0, true);
    sheet->WriteErrorValue(2, 0, errArgError);
    sheet->WriteDateTime(3, 0, 45000);
    // Writes 1 to 5, after which the next statement replaces the 4 in B4 with the error. B1:B3 is
    // thus free of errors, while B1:B5 carries one.
    for (uint32_t r = 0; r < 5; ++r) sheet->WriteNumber(r, 1, r + 1);
    sheet->WriteErrorValue(3, 1, errDivideByZero);
    sheet->WriteText(0, 2, "apple");
    sheet->WriteText(1, 2, "Banana");
    sheet->WriteText(2, 2, "cherry");
  }
};

TEST_P(BuiltinFormulas, GiveTheApplicationsResult) {
  // Row and column count from zero here, so (9, 4) is why ROW() expects 10 and COLUMN() expects 5.
  TCell* cell = sheet->WriteFormula(9, 4, GetParam().Formula);  // E10
  sheet->CalcFormulas();
  EXPECT_EQ(test::CellShown(cell), GetParam().Expected) << GetParam().Formula;
}

// SUM(A1) is 0 because text in a referenced cell is skipped, while SUM("5",TRUE) converts its
// direct arguments to 5+1. DATE(2024,13,1) rolls over to 1 January 2025, serial 45658. DATEDIF
// with "YM" finds 13 whole months and drops the full year, leaving 1.
INSTANTIATE_TEST_SUITE_P(
    Table, BuiltinFormulas,
    ::testing::Values(
        BuiltinFormulaCase{"ROW()", "n:10"}, BuiltinFormulaCase{"COLUMN()", "n:5"},
        BuiltinFormulaCase{"IF(1,2,3)", "n:2"}, BuiltinFormulaCase{"AND(TRUE,1)", "b:TRUE"},
        BuiltinFormulaCase{"OR(C1:C3,A2)", "b:TRUE"}, BuiltinFormulaCase{"SUM(A1)", "n:0"},
        BuiltinFormulaCase{"SUM(\"5\",TRUE)", "n:6"}, BuiltinFormulaCase{"COUNT(A1)", "n:0"},
        BuiltinFormulaCase{"SUM(B1:B5)", "e:#DIV/0!"}, BuiltinFormulaCase{"AVERAGE(B1:B3)", "n:2"},
        BuiltinFormulaCase{"MAX(B1:B5)", "e:#DIV/0!"}, BuiltinFormulaCase{"MOD(-7,3)", "n:2"},
        BuiltinFormulaCase{"ROUND(1.005,2)", "n:1.01"},
        BuiltinFormulaCase{"LOG(10,1)", "e:#DIV/0!"}, BuiltinFormulaCase{"FACT(171)", "e:#NUM!"},
        BuiltinFormulaCase{"SIN()", "n:0"}, BuiltinFormulaCase{"MATCH(\"B*\",C1:C3,0)", "n:2"},
        BuiltinFormulaCase{"MATCH(2.5,B1:B3)", "n:2"},
        BuiltinFormulaCase{"COUNTIF(C1:C3,\"*E*\")", "n:2"},
        BuiltinFormulaCase{"SUMIF(B1:B3,\">1\")", "n:5"},
        BuiltinFormulaCase{"AVERAGEIF(B1:B3,\">9\")", "e:#DIV/0!"},
        BuiltinFormulaCase{"DATE(2024,13,1)", "n:45658"},
        BuiltinFormulaCase{"DATE(2024,1,1)-DATE(124,1,1)", "n:0"},
        BuiltinFormulaCase{"DATE(-5,1,1)", "e:#NUM!"},
        BuiltinFormulaCase{"DATEDIF(DATE(2020,1,31),DATE(2021,3,1),\"YM\")", "n:1"},
        BuiltinFormulaCase{"DATEDIF(A4,A4-1,\"D\")", "e:#NUM!"},
        BuiltinFormulaCase{"TEXT(1.5,\"0.00\")", "s:1.50"},
        BuiltinFormulaCase{"TEXT(A4,\"yyyy-mm-dd\")", "s:2023-03-15"},
        BuiltinFormulaCase{"VALUE(\"50%\")", "n:0.5"},
        BuiltinFormulaCase{"TRIM(\"  a   b  \")", "s:a b"}, BuiltinFormulaCase{"LEN(TRUE)", "n:4"},
        BuiltinFormulaCase{"ERROR.TYPE(1)", "e:#N/A"}, BuiltinFormulaCase{"ERROR.TYPE(A3)", "n:7"},
        BuiltinFormulaCase{"LEN(REPT(\"ab\",1E+9))", "e:#VALUE!"},
        BuiltinFormulaCase{"LEN(SUBSTITUTE(REPT(\"a\",30000),\"a\",\"bb\"))", "e:#VALUE!"},
        BuiltinFormulaCase{"CONCATENATE(\"x\",A2,1E+20)", "s:xTRUE1E+20"},
        BuiltinFormulaCase{"\"x\"&1E+20", "s:x1E+20"}));

TEST_F(FormulaFixture, HyperlinkResultLinksTheCellAndShowsItsText) {
  TCell* cell = sheet->WriteFormula(0, 0, "HYPERLINK(\"https://example.com\",\"Example\")");
  sheet->CalcFormulas();
  ASSERT_NE(cell, nullptr);
  // The cell keeps the display text as an ordinary string; the target is stored apart from it and
  // is found through the sheet.
  EXPECT_EQ(cell->ContentType, cctUTF8String);
  EXPECT_EQ(cell->UTF8StringValue, "Example");
  const TsHyperlink* link = sheet->FindHyperlink(cell);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Target, "https://example.com");
}

}  // namespace
}  // namespace tabulon
