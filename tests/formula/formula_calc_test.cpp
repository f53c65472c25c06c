// Evaluating operators and calculating stored formulas: the applications'
// comparison, truth and text rules, error propagation, cycles, long
// dependency chains, ranges, automatic recalculation.
#include <gmock/gmock.h>

#include "formula/expression_errors.h"
#include "formula_test_support.h"
#include "model/formula_engine.h"

namespace tabulon {
namespace {

// Expected is the text that Shown gives for the cell. Text results stand in quotes there, which
// keeps the number 3 apart from the text "3".
struct EvalCase {
  const char* Formula;
  const char* Expected;
};

struct FormulaEval : FormulaFixture, ::testing::WithParamInterface<EvalCase> {
  void SetUp() override {
    // A1 2.5, A2 4, A3 "3", A4 TRUE, A5 "x", A6 #DIV/0!, A7 50, A8 "" ; B1.. empty
    sheet->WriteNumber(0, 0, 2.5);
    sheet->WriteNumber(1, 0, 4);
    sheet->WriteText(2, 0, "3");
    sheet->WriteBoolValue(3, 0, true);
    sheet->WriteText(4, 0, "x");
    sheet->WriteErrorValue(5, 0, errDivideByZero);
    sheet->WriteNumber(6, 0, 50);
    sheet->WriteText(7, 0, "");
  }
};

TEST_P(FormulaEval, GivesTheApplicationsResult) {
  // The formula goes to F21, clear of the cells that the cases read. The row matters too: "A1:A2"
  // gives #VALUE! because row 21 lies outside that range, and in row 1 or 2 it could pick a single
  // cell instead.
  TCell* cell = sheet->WriteFormula(20, 5, GetParam().Formula);
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(cell), GetParam().Expected) << GetParam().Formula;
}

// Operators of equal rank group from the left, so 2^3^2 is 8^2 = 64, and a leading minus binds
// tighter than the power, so -2^2 is 4. Comparisons rank numbers below text and text below
// booleans without converting: A3=3 is FALSE for the text "3", while A3+1 does convert it and
// gives 4. An empty cell equals 0, "" and FALSE alike. 0.1+0.2=0.3 needs a tolerance, since the
// two doubles differ in their last bits.
INSTANTIATE_TEST_SUITE_P(
    Table, FormulaEval,
    ::testing::Values(
        EvalCase{"1+2*3", "7"}, EvalCase{"2^3^2", "64"}, EvalCase{"-2^2", "4"},
        EvalCase{"\"a\"&1+2", "\"a3\""}, EvalCase{"\"x\"&TRUE", "\"xTRUE\""},
        EvalCase{"1/3&\"\"", "\"0.333333333333333\""},
        // comparisons
        EvalCase{"B1=0", "TRUE"}, EvalCase{"B1=\"\"", "TRUE"}, EvalCase{"B1=FALSE", "TRUE"},
        EvalCase{"B1<1", "TRUE"}, EvalCase{"B1<=B2", "TRUE"}, EvalCase{"B1<B2", "FALSE"},
        EvalCase{"\"a\"=\"A\"", "TRUE"}, EvalCase{"\"B\">\"a\"", "TRUE"},
        EvalCase{"1=\"1\"", "FALSE"}, EvalCase{"1<\"1\"", "TRUE"}, EvalCase{"\"z\"<TRUE", "TRUE"},
        EvalCase{"0.1+0.2=0.3", "TRUE"}, EvalCase{"A3=3", "FALSE"}, EvalCase{"A8=B1", "TRUE"},
        EvalCase{"A4=TRUE", "TRUE"}, EvalCase{"#N/A=#N/A", "#N/A"}, EvalCase{"A6=1", "#DIV/0!"},
        // errors pass through arithmetic and "&"
        EvalCase{"1/0", "#DIV/0!"}, EvalCase{"1/0+1", "#DIV/0!"},
        EvalCase{"(1/0)&\"a\"", "#DIV/0!"}, EvalCase{"A6*2", "#DIV/0!"},
        EvalCase{"A5+1", "#VALUE!"}, EvalCase{"A3+1", "4"}, EvalCase{"\"abc\"*1", "#VALUE!"},
        EvalCase{"TRUE+1", "2"}, EvalCase{"B1+1", "1"},
        // signs and percent
        EvalCase{"-A1", "-2.5"}, EvalCase{"-A2", "-4"}, EvalCase{"-A3", "-3"},
        EvalCase{"-A4", "-1"}, EvalCase{"+A5", "\"x\""}, EvalCase{"A7%", "0.5"},
        EvalCase{"1+\"a\"%", "#VALUE!"},
        // numbers that are no numbers
        EvalCase{"0^0", "#NUM!"}, EvalCase{"0^-1", "#DIV/0!"}, EvalCase{"(-8)^(1/3)", "#NUM!"},
        EvalCase{"1E308*10", "#NUM!"}, EvalCase{"2^0.5", "1.4142135623731"},
        // references and ranges as results
        EvalCase{"A5", "\"x\""}, EvalCase{"B1", "0"}, EvalCase{"A1:A2", "#VALUE!"},
        EvalCase{"NoSuch!A1", "#REF!"}, EvalCase{"Sheet2!A1", "0"}));

// The 40 operators nest 40 levels deep. Evaluating an operand twice at each level would double the
// work every time, about 2^40 steps, so a regression shows up as a hang rather than as a wrong
// value.
TEST_F(FormulaFixture, ChainedConcatEvaluatesEachOperandOnce) {
  std::string f = "\"a\"";
  for (int i = 0; i < 40; ++i) f += "&\"a\"";
  TCell* cell = sheet->WriteFormula(0, 0, f);
  sheet->CalcFormulas();
  EXPECT_EQ(cell->UTF8StringValue, std::string(41, 'a'));
}

// Each formula reads cells that are written after it, so calculating in writing order would give a
// wrong sum. From the far end: C5 = 3, B2 = 30, B1 = 31, and A1 = 31 + 30*2 = 91.
TEST_F(FormulaFixture, DependenciesAreCalculatedFirst) {
  TCell* sum = sheet->WriteFormula(0, 0, "B1+B2*2");
  sheet->WriteFormula(0, 1, "B2+1");
  sheet->WriteFormula(1, 1, "C5*10");
  sheet->WriteNumber(4, 2, 3);
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(sum), "91");
  EXPECT_TRUE(HasFormula(sum));
  EXPECT_EQ(sheet->ReadFormula(sum), "B1+B2*2");
}

// A1 needs A2, which needs A3, and so on down to the plain 1 in A100000. One level of recursion
// per cell would go almost 100000 deep from A1. Each of the 99999 formulas adds 1, which makes
// 100000 at the top.
TEST_F(FormulaFixture, ALongChainDoesNotExhaustTheStack) {
  const uint32_t n = 100000;
  for (uint32_t r = 0; r + 1 < n; ++r)
    sheet->WriteFormula(r, 0, "A" + std::to_string(r + 2) + "+1");
  sheet->WriteNumber(n - 1, 0, 1);
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(sheet->FindCell(0, 0)), "100000");
}

// Three kinds of cycle: A1 and B1 read each other, E1 reads itself, and F1 reaches itself through
// F2 inside a range. C1 is in no cycle but takes over A1's error, and D1, which depends on none of
// them, must still get its value.
TEST_F(FormulaFixture, CyclesGetAnErrorAndTheRestIsCalculated) {
  TCell* a1 = sheet->WriteFormula(0, 0, "B1+1");
  TCell* b1 = sheet->WriteFormula(0, 1, "A1");
  TCell* c1 = sheet->WriteFormula(0, 2, "A1*2");
  TCell* d1 = sheet->WriteFormula(0, 3, "5*2");
  TCell* e1 = sheet->WriteFormula(0, 4, "E1+1");
  TCell* f1 = sheet->WriteFormula(0, 5, "SUM(F2:F3)");
  sheet->WriteFormula(1, 5, "F1");
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(a1), "#REF!");
  EXPECT_EQ(Shown(b1), "#REF!");
  EXPECT_EQ(Shown(c1), "#REF!");
  EXPECT_EQ(Shown(d1), "10");
  EXPECT_EQ(Shown(e1), "#REF!");
  EXPECT_EQ(Shown(f1), "#REF!");
  EXPECT_THAT(book.ErrorMsg(), ::testing::HasSubstr("Circular reference found"));
}

TEST_F(FormulaFixture, RangesFindTheFormulasInsideThem) {
  // The formulas are written before the numbers they double, so their values must come from
  // CalcFormulas.
  for (uint32_t r = 0; r < 10; ++r) sheet->WriteFormula(r, 1, "A" + std::to_string(r + 1) + "*2");
  for (uint32_t r = 0; r < 10; ++r) sheet->WriteNumber(r, 0, r + 1);
  TCell* total = sheet->WriteFormula(0, 3, "B1:B10");
  TCell* bigger = sheet->WriteFormula(1, 3, "Sheet1!B10+Sheet1:Sheet2!B10:B10");
  sheet->CalcFormulas();
  // A column beside the formula is read in the formula's row.
  EXPECT_EQ(Shown(total), "2");
  // B10 itself calculates to 20, so the #VALUE! comes from the second operand, the range that
  // spans two sheets.
  EXPECT_EQ(Shown(bigger), "#VALUE!");
  EXPECT_EQ(Shown(sheet->FindCell(9, 1)), "20");
}

TEST_F(FormulaFixture, AutoCalcRecalculatesAfterAChange) {
  book.Options += boAutoCalc;
  // B1 is still empty when the formula is written, and CalcFormulas is never called here: each
  // WriteNumber has to bring the formula up to date by itself.
  TCell* f = sheet->WriteFormula(0, 0, "B1*2");
  sheet->WriteNumber(0, 1, 21);
  EXPECT_EQ(Shown(f), "42");
  sheet->WriteNumber(0, 1, 1);
  EXPECT_EQ(Shown(f), "2");
}

TEST_F(FormulaFixture, AnEmptyFormulaIsRefusedWhenWritten) {
  EXPECT_THROW(sheet->WriteFormula(0, 0, "="), EExprParser);
  EXPECT_FALSE(HasFormula(sheet->FindCell(0, 0)));
}

TEST_F(FormulaFixture, ABadFormulaWhileReadingIsLoggedAndTheCellKept) {
  // As a reader does: the formula, then its cached value.
  book.SetReadWriteFlag(rwfRead);
  TCell* cell = sheet->GetCell(0, 0);
  sheet->WriteFormula(cell, "SUM(1 2)");
  // The lock lets the number be stored as the formula's cached value while the formula stays on
  // the cell. It has to be released again before normal work goes on.
  book.LockFormulas();
  sheet->WriteNumber(cell, 7);
  book.UnlockFormulas();
  book.SetReadWriteFlag(rwfNormal);
  EXPECT_EQ(Shown(cell), "7");
  EXPECT_EQ(sheet->ReadFormula(cell), "SUM(1 2)");
  EXPECT_THAT(book.ErrorMsg(), ::testing::HasSubstr("Formula kept unparsed in cell \"Sheet1!A1\""));
  // A formula that did not parse is skipped by the calculation, so the 7 from the file stays
  // instead of turning into an error.
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(cell), "7");
}

TEST_F(FormulaFixture, FunctionsSeeTheirCell) {
  // WHERE is no built-in, so the formula is added directly and given a parser of its own. The name
  // has to be registered with that parser before SetExpression, which resolves it while parsing.
  TsFormula* f = sheet->Formulas.AddFormula(6, 0, "WHERE()");
  f->Parser = std::make_unique<TsSpreadsheetParser>(sheet);
  auto* parser = static_cast<TsSpreadsheetParser*>(f->Parser.get());
  TsExprFunctionCallBack where = [](TsExpressionResult& R, const TsExprParameterArray&) {
    // The context gives the zero-based row of the cell being calculated, so the formula in A7
    // yields 6.
    R = IntegerResult(CurrentEvalContext()->Row);
  };
  parser->Identifiers().AddFunction("WHERE", 'I', "", 0, where);
  parser->SetExpression(fdExcelA1, "WHERE()");
  sheet->CalcFormula(f);
  EXPECT_EQ(Shown(sheet->FindCell(6, 0)), "6");
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// A shared formula whose base does not parse: the other cells of the group
// keep the base's text with their references moved.
TEST_F(FormulaFixture, CopiesOfAnUnparsedFormulaMoveTheirReferences) {
  // Read mode lets the base be kept although its function is unknown. From B1 to C3 is two rows
  // down and one column right: A1 becomes B3 and Sheet2!A1:B2 becomes B3:C4, while $A$1 and the
  // "A1" inside the quoted text stay as they are.
  book.SetReadWriteFlag(rwfRead);
  TCell* base = sheet->WriteFormula(0, 1, "_xlfn.NOSUCH(A1,$A$1,Sheet2!A1:B2)&\"A1\"");
  TCell* copy = sheet->GetCell(2, 2);
  sheet->CopyFormula(base, copy);
  book.SetReadWriteFlag(rwfNormal);
  EXPECT_EQ(sheet->ReadFormula(copy), "_xlfn.NOSUCH(B3,$A$1,Sheet2!B3:C4)&\"A1\"");
  EXPECT_NE(GetFormulaEngine()->ParseProblem(*sheet->Formulas.FindFormula(2, 2)), "");
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// A workbook that asks for iterative calculation gets its cycles calculated
// round after round instead of an error.
TEST_F(FormulaFixture, IterativeCalculationFollowsCountAndChange) {
  TCell* half = sheet->WriteFormula(0, 0, "(A1+10)/2");
  TCell* step = sheet->WriteFormula(1, 0, "A2+1");
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(half), "#REF!");
  book.IterativeCalc.Enabled = true;
  book.IterativeCalc.MaxCount = 5;
  book.IterativeCalc.MaxChange = 0.001;
  // The first calculation left #REF! in both cells, which the cycles would read back as their own
  // input. Writing 0 replaces the error, and the formula written after it starts from that 0.
  sheet->WriteNumber(1, 0, 0);
  sheet->WriteFormula(1, 0, "A2+1");
  sheet->WriteNumber(0, 0, 0);
  sheet->WriteFormula(0, 0, "(A1+10)/2");
  sheet->CalcFormulas();
  step = sheet->FindCell(1, 0);
  EXPECT_EQ(Shown(step), "5");  // five rounds from 0
  book.IterativeCalc.MaxCount = 100;
  // Iteration goes on from the stored values, so A2 climbs from 5 by 100 rounds to 105. A1 halves
  // its distance to 10 in every round: 5, 7.5, 8.75 and so on.
  sheet->CalcFormulas();
  EXPECT_NEAR(sheet->FindCell(0, 0)->NumberValue, 10.0, 0.01);  // converged
  EXPECT_EQ(Shown(sheet->FindCell(1, 0)), "105");               // never converges: 100 more rounds
}

}  // namespace
}  // namespace tabulon
