// The reverse-Polish form both ways, and copying formulas with relative
// references moved.
#include <gmock/gmock.h>

#include "formula/expression_errors.h"
#include "formula_test_support.h"

namespace tabulon {
namespace {

// Drops everything but the kinds, so that a test can compare the order of the elements alone.
std::vector<TFEKind> Kinds(const TsRPNFormula& AList) {
  std::vector<TFEKind> k;
  for (const TsFormulaElement& e : AList) k.push_back(e.ElementKind);
  return k;
}

// Of and Print each use a parser of their own, so whatever Print shows can only have come from the
// list.
struct Rpn : FormulaFixture {
  TsRPNFormula Of(const std::string& AText) {
    TsSpreadsheetParser p(sheet);
    p.SetExpression(fdExcelA1, AText);
    return p.GetRPNFormula();
  }
  std::string Print(const TsRPNFormula& AList) {
    TsSpreadsheetParser p(sheet);
    p.SetRPNFormula(AList);
    return p.GetExpression(fdExcelA1);
  }
};

TEST_F(Rpn, TreeToListAndBack) {
  TsRPNFormula l = Of("1+2*3");
  // Operands come before their operator: 1, 2, 3, then the multiplication of the last two, then
  // the addition.
  EXPECT_THAT(Kinds(l), ::testing::ElementsAre(fekInteger, fekInteger, fekInteger, fekMul, fekAdd));
  EXPECT_EQ(Print(l), "1+2*3");
  l = Of("SUM(A1:B2,5)");
  EXPECT_THAT(Kinds(l), ::testing::ElementsAre(fekCellRange, fekInteger, fekFunc));
  EXPECT_EQ(l[2].FuncName, "SUM");
  // The number of arguments travels with the function element. The range counts as one, not as its
  // four cells.
  EXPECT_EQ(l[2].ParamsNum, 2);
  EXPECT_EQ(Of("IF(A1,1,2)").back().ParamsNum, 3);
  // Written parentheses are an element of their own in the list, which is how they survive the way
  // back.
  EXPECT_THAT(Kinds(Of("(A1)")), ::testing::ElementsAre(fekCell, fekParen));
  l = Of("Sheet2!A1+'My Data'!A1:B2");
  EXPECT_EQ(l[0].ElementKind, fekCell3d);
  // Sheets are stored as an index from 0, so Sheet2 is 1 and My Data is 2.
  EXPECT_EQ(l[0].Sheet, 1);
  EXPECT_EQ(l[1].ElementKind, fekCellRange3d);
  EXPECT_EQ(l[1].Sheet, 2);
  for (const char* text : {"\"x\"\"y\"&TRUE", "-A1%+$B$2^2", "#N/A=SUM(1,,2)", "'Bob''s'!B2:C3",
                           "Sheet1:Sheet2!A1:B2<=1.25"})
    EXPECT_EQ(Print(Of(text)), text);
}

// These lists contain no parenthesis elements, so the printer has to add a pair wherever the plain
// text would parse to another tree. Without it, 1, 2, +, 3, * would print as "1+2*3", which is 7
// and not 9.
TEST_F(Rpn, TreesWithoutParenthesisNodesPrintWithTheParenthesesTheyNeed) {
  EXPECT_EQ(Print({RPNInteger(1), RPNInteger(2), RPNFunc(fekAdd), RPNInteger(3), RPNFunc(fekMul)}),
            "(1+2)*3");
  EXPECT_EQ(Print({RPNInteger(1), RPNInteger(2), RPNInteger(3), RPNFunc(fekSub), RPNFunc(fekSub)}),
            "1-(2-3)");
  EXPECT_EQ(
      Print({RPNString("a"), RPNString("b"), RPNFunc(fekConcat), RPNInteger(1), RPNFunc(fekAdd)}),
      "(\"a\"&\"b\")+1");
  // A sign binds tighter than a power, so "-2^2" would mean (-2)^2.
  EXPECT_EQ(Print({RPNInteger(2), RPNInteger(2), RPNFunc(fekPower), RPNFunc(fekUMinus)}), "-(2^2)");
  // Here the parentheses are needed because a comparison cannot directly follow another one.
  EXPECT_EQ(
      Print({RPNInteger(1), RPNInteger(2), RPNFunc(fekLess), RPNInteger(3), RPNFunc(fekEqual)}),
      "(1<2)=3");
}

TEST_F(Rpn, BadListsAreRefused) {
  EXPECT_THAT(
      [&] {
        Print({RPNInteger(1), RPNFunc("FOO", 1)});
      },
      ::testing::ThrowsMessage<EExprParser>(::testing::StrEq("Unknown identifier: FOO")));
  // An operator or function that finds too few operands before it is refused, and so is a list
  // that ends with more than one value left, as in the case of two bare integers.
  EXPECT_THROW(Print({RPNInteger(1), RPNFunc(fekAdd)}), EExprParser);
  EXPECT_THROW(Print({RPNFunc(fekUMinus)}), EExprParser);
  EXPECT_THROW(Print({RPNInteger(1), RPNInteger(2)}), EExprParser);
  EXPECT_THROW(Print({RPNFunc("SUM", 3)}), EExprParser);
  TsFormulaElement list;
  list.ElementKind = fekList;
  EXPECT_THROW(Print({RPNInteger(1), list}), EExprParser);
}

// Positions that do not exist do not make the whole list invalid: they turn into #REF! at their
// place and the rest of the formula is kept. This holds for a row, for one corner of a range and
// for a sheet index.
TEST_F(Rpn, ReferencesOutsideTheSheetReadBackAsRefError) {
  EXPECT_EQ(Print({RPNCellValue(0xFFFFFFFF, 0, rfAllRel)}), "#REF!");
  EXPECT_EQ(Print({RPNCellRange(0, 0, 0xFFFFFFFF, 1, rfAllRel), RPNFunc("SUM", 1)}), "SUM(#REF!)");
  EXPECT_EQ(Print({RPNCellValue3D(42, 0, 0, rfAllRel)}), "#REF!");
}

// Rows and columns count from 0, so a copy from 0, 0 to 1, 0 goes from A1 to A2.
struct CopyCase {
  const char* Formula;
  uint32_t FromRow, FromCol, ToRow, ToCol;
  const char* Expected;
};

struct FormulaCopy : FormulaFixture, ::testing::WithParamInterface<CopyCase> {};

TEST_P(FormulaCopy, MovesRelativePartsOnly) {
  const CopyCase& c = GetParam();
  TCell* from = sheet->WriteFormula(c.FromRow, c.FromCol, c.Formula);
  TCell* to = sheet->GetCell(c.ToRow, c.ToCol);
  sheet->CopyFormula(from, to);
  EXPECT_EQ(sheet->ReadFormula(to), c.Expected);
  EXPECT_TRUE(HasFormula(to));
}

// Parts with "$" stay and the others move by the distance between the cells. If that changes the
// order of the corners, they are sorted again: "$A1:B$2" moved by two rows and columns becomes $A3
// and D$2, hence "$A$2:D3". A reference pushed off any edge becomes #REF!, and for a range one
// lost corner is enough. Absolute references are unaffected by such a move.
INSTANTIATE_TEST_SUITE_P(Table, FormulaCopy,
                         ::testing::Values(CopyCase{"B1+$B$1", 0, 0, 1, 0, "B2+$B$1"},
                                           CopyCase{"A1+$A1+A$1+$A$1", 1, 1, 3, 2,
                                                    "B3+$A3+B$1+$A$1"},
                                           CopyCase{"SUM(A1:$B$2)", 0, 0, 2, 2, "SUM($B$2:C3)"},
                                           CopyCase{"SUM($A1:B$2)", 0, 0, 2, 2, "SUM($A$2:D3)"},
                                           CopyCase{"Sheet2!B2*2", 5, 5, 6, 7, "Sheet2!D3*2"},
                                           CopyCase{"A1", 1, 0, 0, 0, "#REF!"},
                                           CopyCase{"SUM(A1:B2)", 1, 1, 0, 1, "SUM(#REF!)"},
                                           CopyCase{"SUM(A1:B2)", 1, 1, 1, 0, "SUM(#REF!)"},
                                           CopyCase{"SUM($A$1:$B$2)", 1, 1, 0, 0, "SUM($A$1:$B$2)"},
                                           CopyCase{"A1048576", 0, 0, 1, 0, "#REF!"}));

TEST_F(FormulaFixture, CopyModePrintsMovedReferences) {
  TsSpreadsheetParser p(sheet);
  p.SetExpression(fdExcelA1, "B2+$B$2+B$2+A1:$B$2");
  TCell* a1 = sheet->GetCell(0, 0);
  TCell* c3 = sheet->GetCell(2, 2);
  // In copy mode the move from A1 to C3 adds two rows and two columns as the text is printed.
  // Unlike CopyFormula, it leaves the corners unsorted, as "C3:$B$2" shows.
  p.PrepareCopyMode(a1, c3);
  EXPECT_EQ(p.GetExpression(fdExcelA1), "D4+$B$2+D$2+C3:$B$2");
  // Passing null for both cells ends the mode, and the original text comes back because the tree
  // itself was not changed.
  p.PrepareCopyMode(nullptr, nullptr);
  EXPECT_EQ(p.GetExpression(fdExcelA1), "B2+$B$2+B$2+A1:$B$2");
}

TEST_F(FormulaFixture, CopyToAnotherWorkbookAddsTheSheetsItNeeds) {
  TsWorkbook other;
  TsWorksheet* target = other.AddWorksheet("Target");
  TCell* from = sheet->WriteFormula(0, 0, "Sheet2!A1+'My Data'!B1:C2");
  TCell* to = target->GetCell(0, 0);
  // The target workbook has only the sheet "Target", so the copy has to create the two sheets that
  // the formula names.
  target->CopyFormula(from, to);
  EXPECT_EQ(target->ReadFormula(to), "Sheet2!A1+'My Data'!B1:C2");
  EXPECT_NE(other.GetWorksheetByName("Sheet2"), nullptr);
  EXPECT_NE(other.GetWorksheetByName("My Data"), nullptr);
  // The flag marks formulas that refer to other sheets and has to be set on the new cell too.
  EXPECT_TRUE(to->Flags.Contains(cf3dFormula));
}

TEST_F(FormulaFixture, RenamingASheetRebuildsTheFormulasThatNameIt) {
  TCell* cell = sheet->WriteFormula(0, 0, "Sheet2!A1*2");
  // The stored text has to follow the new name, which also needs quotes now because it contains a
  // space.
  book.GetWorksheetByName("Sheet2")->SetName("Data Set");
  EXPECT_EQ(sheet->ReadFormula(cell), "'Data Set'!A1*2");
}

}  // namespace
}  // namespace tabulon
