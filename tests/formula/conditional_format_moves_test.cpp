// Conditional formats follow their cells: inserting and deleting rows and
// columns moves their ranges and the references of their formulas (written
// for the top-left cell of the first range, which may move or go), on their
// own sheet and in other sheets' rules; renamed and removed sheets are
// followed too; and a changed cell changes what its rules show.
#include <gmock/gmock.h>

#include "formula_test_support.h"
#include "model/conditional_format_eval.h"

namespace tabulon {
namespace {

struct CFMoves : FormulaFixture {
  CFMoves() {
    other = book.GetWorksheetByIndex(1);
    for (uint32_t r = 0; r < 10; ++r) sheet->WriteNumber(r, 0, r + 1);  // A1:A10 = 1..10
    TsConditionalFormat f;
    f.Ranges = {{2, 0, 6, 0}, {8, 0, 9, 0}};  // A3:A7 A9:A10
    TsCFRule expr;
    expr.Type = cfrExpression;
    expr.Formulas = {"AND(A3>$B$1,A2<>0,Sheet2!$A$1=0)"};
    expr.Style.HasFill = true;
    expr.Style.Fill.Style = fsSolidFill;
    expr.Style.Fill.FgColor = scRed;
    f.Rules.push_back(expr);
    TsCFRule scale;
    scale.Type = cfrColorScale;
    TsCFValue lo, hi;
    lo.Kind = cfvFormula;
    lo.Value = "$C$5";
    hi.Kind = cfvMax;
    scale.Values = {lo, hi};
    f.Rules.push_back(scale);
    sheet->ConditionalFormats.Add(f);
    TsConditionalFormat o;
    o.Ranges = {{0, 0, 4, 0}};  // Sheet2!A1:A5
    TsCFRule cell;
    cell.Type = cfrCellIs;
    cell.Operator = cfoGreaterThan;
    cell.Formulas = {"Sheet1!$A$4"};
    o.Rules.push_back(cell);
    other->ConditionalFormats.Add(o);
  }
  const TsConditionalFormat& Own() { return sheet->ConditionalFormats.Items()[0]; }
  const std::string& Other() { return other->ConditionalFormats.Items()[0].Rules[0].Formulas[0]; }
  TsWorksheet* other;
};

TEST_F(CFMoves, InsertedRowsMoveRangesAndFormulas) {
  sheet->InsertRows(0, 2);
  EXPECT_THAT(Own().Ranges,
              ::testing::ElementsAre(TsCellRange{4, 0, 8, 0}, TsCellRange{10, 0, 11, 0}));
  EXPECT_EQ(Own().Rules[0].Formulas[0], "AND(A5>$B$3,A4<>0,Sheet2!$A$1=0)");
  EXPECT_EQ(Own().Rules[1].Values[0].Value, "$C$7");
  EXPECT_EQ(Other(), "Sheet1!$A$6");
  // Inside a range: it grows, its first cell stays.
  sheet->InsertRows(6, 1);
  EXPECT_EQ(Own().Ranges[0], (TsCellRange{4, 0, 9, 0}));
  EXPECT_EQ(Own().Rules[0].Formulas[0], "AND(A5>$B$3,A4<>0,Sheet2!$A$1=0)");
}

TEST_F(CFMoves, DeletingTheFirstCellsKeepsTheRuleOnTheCellsThatStay) {
  // Rows 3 and 4 go: the range starts at old row 5, now row 3. The rule
  // still reads each cell itself; for the new first cell the cell above it
  // (old row 4) is gone, as a cell formula's reference would be.
  sheet->DeleteRows(2, 2);
  EXPECT_THAT(Own().Ranges,
              ::testing::ElementsAre(TsCellRange{2, 0, 4, 0}, TsCellRange{6, 0, 7, 0}));
  EXPECT_EQ(Own().Rules[0].Formulas[0], "AND(A3>$B$1,#REF!<>0,Sheet2!$A$1=0)");
  EXPECT_EQ(Other(), "#REF!");
  // The whole first range goes: the second one carries the rule.
  sheet->DeleteRows(2, 3);
  EXPECT_THAT(Own().Ranges, ::testing::ElementsAre(TsCellRange{3, 0, 4, 0}));
  EXPECT_EQ(Own().Rules[0].Formulas[0], "AND(A4>$B$1,#REF!<>0,Sheet2!$A$1=0)");
  // And then every range: the format goes.
  sheet->DeleteRows(0, 6);
  EXPECT_TRUE(sheet->ConditionalFormats.Empty());
}

TEST_F(CFMoves, ColumnsMoveAbsoluteAndRelativeReferences) {
  sheet->InsertCols(1, 1);  // before B
  EXPECT_EQ(Own().Ranges[0], (TsCellRange{2, 0, 6, 0}));
  EXPECT_EQ(Own().Rules[0].Formulas[0], "AND(A3>$C$1,A2<>0,Sheet2!$A$1=0)");
  EXPECT_EQ(Own().Rules[1].Values[0].Value, "$D$5");
  sheet->DeleteCols(2, 1);  // C, which $C$1 names
  EXPECT_EQ(Own().Rules[0].Formulas[0], "AND(A3>#REF!,A2<>0,Sheet2!$A$1=0)");
  // Lines of another sheet move only what names that sheet.
  other->InsertRows(0, 1);
  EXPECT_EQ(Own().Rules[0].Formulas[0], "AND(A3>#REF!,A2<>0,Sheet2!$A$2=0)");
  EXPECT_EQ(other->ConditionalFormats.Items()[0].Ranges[0], (TsCellRange{1, 0, 5, 0}));
  EXPECT_EQ(Other(), "Sheet1!$A$4");
}

TEST_F(CFMoves, CellsShiftedInABandMoveWhatTheBandHolds) {
  // A1 inserted with the cells below it shifted down: only column A moves.
  sheet->InsertCells(TsCellRange{0, 0, 0, 0}, false);
  EXPECT_THAT(Own().Ranges,
              ::testing::ElementsAre(TsCellRange{3, 0, 7, 0}, TsCellRange{9, 0, 10, 0}));
  EXPECT_EQ(Own().Rules[0].Formulas[0], "AND(A4>$B$1,A3<>0,Sheet2!$A$1=0)");
  EXPECT_EQ(Own().Rules[1].Values[0].Value, "$C$5");
  EXPECT_EQ(Other(), "Sheet1!$A$5");
  // Shifting column C up moves the threshold, not the format on A.
  sheet->DeleteCells(TsCellRange{0, 2, 1, 2}, false);
  EXPECT_EQ(Own().Rules[1].Values[0].Value, "$C$3");
  EXPECT_EQ(Own().Ranges[0], (TsCellRange{3, 0, 7, 0}));
}

TEST_F(CFMoves, RenamedAndRemovedSheetsAreFollowed) {
  other->SetName("Data 2");
  EXPECT_EQ(Own().Rules[0].Formulas[0], "AND(A3>$B$1,A2<>0,'Data 2'!$A$1=0)");
  sheet->SetName("Main");
  EXPECT_EQ(Other(), "Main!$A$4");
  book.RemoveWorksheet(1);
  EXPECT_EQ(Own().Rules[0].Formulas[0], "AND(A3>$B$1,A2<>0,#REF!=0)");
}

TEST_F(CFMoves, AChangedCellChangesItsFormat) {
  TsCFEvaluator before(*sheet);
  TsCFResult r;
  // A4 = 4 > B1 (empty) and A3 <> 0; Sheet2!A1 is empty.
  EXPECT_TRUE(before.Evaluate(3, 0, r) && r.HasStyle);
  sheet->WriteNumber(0, 1, 100);  // B1
  TsCFEvaluator after(*sheet);
  TsCFResult r2;
  after.Evaluate(3, 0, r2);
  EXPECT_FALSE(r2.HasStyle);
}

}  // namespace
}  // namespace tabulon
