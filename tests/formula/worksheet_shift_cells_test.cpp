// Inserting and deleting cells with a shift: only the band of the cells
// moves; references to moved cells follow, ranges only when the band holds
// them across the move, references to deleted cells become #REF!; whatever
// the move would cut stops it before anything changes.
#include <gmock/gmock.h>

#include "formula_test_support.h"

namespace tabulon {
namespace {

// Columns B to D hold different scales, so a value shows which column it came from. B and C form
// the band that moves in the vertical tests and D stays as the control. The formulas in column E
// stand outside that band, so only their references can change. Rows and columns count from 0, and
// a range is top, left, bottom, right.
struct ShiftCells : FormulaFixture {
  ShiftCells() {
    other = book.GetWorksheetByIndex(1);
    for (uint32_t r = 0; r < 6; ++r) {
      sheet->WriteNumber(r, 1, r + 1);          // B1:B6 = 1..6
      sheet->WriteNumber(r, 2, 10 * (r + 1));   // C1:C6 = 10..60
      sheet->WriteNumber(r, 3, 100 * (r + 1));  // D1:D6 = 100..600
    }
    sheet->WriteFormula(0, 4, "B3");          // E1: into the band
    sheet->WriteFormula(1, 4, "SUM(B1:C6)");  // E2: the band holds B:C
    sheet->WriteFormula(2, 4, "SUM(A1:D6)");  // E3: sticks out of the band
    sheet->WriteFormula(3, 4, "B1+D3");       // E4: before the cells, beside the band
    sheet->WriteFormula(4, 4, "SUM(B4:B5)");  // E5
    sheet->WriteFormula(6, 2, "D1*2");        // C7: moves itself
    other->WriteFormula(0, 0, "Sheet1!C4");
    TsDefinedName name;
    name.Name = "Block";
    name.RefersTo = "Sheet1!$B$3:$C$4";
    book.GetDefinedNames().Add(name);
    sheet->WriteNumberFormat(sheet->FindCell(2, 1), nfPercentage);  // B3
    // The index is kept so that a test can look for the same format where B3 ends up.
    percent = sheet->FindCell(2, 1)->FormatIndex;
    sheet->WriteComment(3, 2, "note");                   // C4
    sheet->WriteHyperlink(4, 1, "https://example.com");  // B5
    sheet->MergeCells(7, 1, 7, 2);                       // B8:C8
    TsConditionalFormat cf;
    // The first range lies in the band and must follow a shift down; the second is in column A and
    // must stay as it is.
    cf.Ranges = {{0, 1, 5, 2}, {0, 0, 2, 0}};  // B1:C6 and A1:A3
    sheet->ConditionalFormats.Add(cf);
  }
  std::string F(TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol) {
    return ASheet->ReadFormula(ASheet->FindCell(ARow, ACol));
  }
  std::string V(uint32_t ARow, uint32_t ACol) { return Shown(sheet->FindCell(ARow, ACol)); }
  TsWorksheet* other;
  int32_t percent;
};

TEST_F(ShiftCells, InsertedCellsPushTheirColumnsDownAndReferencesFollow) {
  sheet->InsertCells({1, 1, 2, 2}, false);  // B2:C3, shift down
  // The opened cells do not exist at all; they are not written as blanks.
  EXPECT_EQ(sheet->FindCell(1, 1), nullptr);
  EXPECT_EQ(V(3, 1), "2");
  EXPECT_EQ(V(7, 2), "60");
  EXPECT_EQ(V(1, 3), "200");  // column D stays
  EXPECT_EQ(F(sheet, 0, 4), "B5");
  EXPECT_EQ(F(sheet, 1, 4), "SUM(B1:C8)");
  // Only part of A1:D6 would move, and the result would no longer be a rectangle, so the range
  // keeps its text. B1:C6 above lies wholly in the band's columns and grows by the two inserted
  // rows.
  EXPECT_EQ(F(sheet, 2, 4), "SUM(A1:D6)");
  EXPECT_EQ(F(sheet, 3, 4), "B1+D3");
  EXPECT_EQ(F(sheet, 4, 4), "SUM(B6:B7)");
  EXPECT_EQ(F(sheet, 8, 2), "D1*2");
  EXPECT_EQ(F(other, 0, 0), "Sheet1!C6");
  EXPECT_EQ(book.GetDefinedNames()[0].RefersTo, "Sheet1!$B$5:$C$6");
  EXPECT_EQ(sheet->FindCell(4, 1)->FormatIndex, percent);
  EXPECT_NE(sheet->FindComment(sheet->FindCell(5, 2)), nullptr);
  EXPECT_NE(sheet->FindHyperlink(sheet->FindCell(6, 1)), nullptr);
  EXPECT_NE(sheet->MergedCells.FindRangeWithCell(9, 2), nullptr);
  EXPECT_EQ(sheet->MergedCells.FindRangeWithCell(7, 1), nullptr);
  EXPECT_THAT(sheet->ConditionalFormats.Items()[0].Ranges,
              ::testing::ElementsAre(TsCellRange{0, 1, 7, 2}, TsCellRange{0, 0, 2, 0}));
  sheet->CalcFormulas();
  EXPECT_EQ(V(0, 4), "3");
  // The moved values still add up to the same total: 21 from B and 210 from C.
  EXPECT_EQ(V(1, 4), "231");
  EXPECT_EQ(Shown(other->FindCell(0, 0)), "40");
}

TEST_F(ShiftCells, DeletedCellsPullTheirColumnsUpAndTheirReferencesBreak) {
  sheet->DeleteCells({1, 1, 2, 2}, false);  // B2:C3, shift up
  EXPECT_EQ(V(1, 1), "4");
  EXPECT_EQ(V(3, 2), "60");
  EXPECT_EQ(sheet->FindCell(4, 1), nullptr);
  EXPECT_EQ(V(1, 3), "200");
  // B3 itself was deleted, so a single reference has nothing left to follow. A range breaks only
  // when all its cells go: B1:C6 merely shrinks by two rows.
  EXPECT_EQ(F(sheet, 0, 4), "#REF!");
  EXPECT_EQ(F(sheet, 1, 4), "SUM(B1:C4)");
  EXPECT_EQ(F(sheet, 2, 4), "SUM(A1:D6)");
  EXPECT_EQ(F(sheet, 4, 4), "SUM(B2:B3)");
  EXPECT_EQ(F(sheet, 4, 2), "D1*2");  // C7 is C5 now
  EXPECT_EQ(F(other, 0, 0), "Sheet1!C2");
  // The name covered rows 3 and 4. Row 3 is deleted and row 4 moves up by two, which leaves the
  // single row 2.
  EXPECT_EQ(book.GetDefinedNames()[0].RefersTo, "Sheet1!$B$2:$C$2");
  EXPECT_NE(sheet->MergedCells.FindRangeWithCell(5, 1), nullptr);
  sheet->CalcFormulas();
  EXPECT_EQ(V(0, 4), "#REF!");
  EXPECT_EQ(V(4, 4), "9");
}

TEST_F(ShiftCells, ARowBandMovesRightAndBack) {
  // A10 lies outside row 2, so the formula keeps its place and only its references change. B1:D2
  // also takes in row 1, which does not move, so it stays the same throughout.
  sheet->WriteFormula(9, 0, "C2+SUM(B2:D2)+SUM(B1:D2)+C1");  // A10
  sheet->InsertCells({1, 1, 1, 2}, true);                    // B2:C2, shift right
  EXPECT_EQ(V(1, 3), "2");
  EXPECT_EQ(V(1, 5), "200");
  EXPECT_EQ(V(2, 1), "3");
  EXPECT_EQ(F(sheet, 9, 0), "E2+SUM(D2:F2)+SUM(B1:D2)+C1");
  sheet->DeleteCells({1, 1, 1, 3}, true);  // B2:D2, shift left
  EXPECT_EQ(V(1, 1), "20");
  // Three cells go, so E2 becomes B2. Of D2:F2 the first cell is deleted and the other two arrive
  // at B2:C2.
  EXPECT_EQ(F(sheet, 9, 0), "B2+SUM(B2:C2)+SUM(B1:D2)+C1");
  sheet->DeleteCells({1, 1, 1, 1}, true);
  // B2 is deleted, which breaks the single reference. The range B2:C2 keeps its second cell, now
  // at B2, and prints as one cell.
  EXPECT_EQ(F(sheet, 9, 0), "#REF!+SUM(B2)+SUM(B1:D2)+C1");
}

TEST_F(ShiftCells, WhatTheMoveWouldCutStopsIt) {
  // Arrange puts the obstacle on the sheet just before the move is tried. The cases run in order
  // on one sheet, and nothing takes an earlier obstacle away.
  struct TCase {
    const char* What;
    std::function<void()> Arrange;
    TsCellRange Range;
    bool Insert, Right;
  };
  // The second case arranges nothing because the fixture already merges B8:C8, and shifting right
  // from C8 would tear it apart. In the last case the bottom cell of column C is filled, so a
  // shift down would push it off the sheet.
  const TCase cases[] = {
      {"merge across the band's edge",
       [&] { sheet->MergeCells(9, 2, 9, 3); },
       {1, 1, 2, 2},
       true,
       false},
      {"merge across the insertion line", [&] {}, {7, 2, 7, 2}, true, true},
      {"merge partly deleted",
       [&] { sheet->MergeCells(10, 1, 11, 1); },
       {11, 1, 11, 2},
       false,
       false},
      {"table sticking out",
       [&] {
         TsTableDef t;
         t.Name = "T";
         t.Sheet = sheet;
         t.Range = {10, 2, 12, 4};
         t.ColumnNames = {"a", "b", "c"};
         book.GetTables().Add(t);
       },
       {1, 1, 1, 2},
       true,
       false},
      {"array formula cut",
       [&] {
         sheet->WriteFormula(12, 1, "C13:C14*2");
         // FindFormula's result is dereferenced, so the formula must be written first. The array
         // covers B13:B14 and the case deletes only B14.
         GetFormulaEngine()->SetArrayFormula(*sheet->Formulas.FindFormula(12, 1), {12, 1, 13, 1});
       },
       {13, 1, 13, 1},
       false,
       false},
      {"cells pushed off the sheet",
       [&] { sheet->WriteNumber(MAX_SHEET_ROW_COUNT - 1, 2, 1); },
       {0, 2, 0, 2},
       true,
       false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Arrange();
    // Both are read after Arrange, so they show the state just before the move. In the first case
    // a move that went ahead would turn E2 into SUM(B1:C8) and leave no cell at B2, so together
    // they watch references and cells.
    const std::string e2 = F(sheet, 1, 4);
    const std::string b2 = V(1, 1);
    EXPECT_THROW(
        c.Insert ? sheet->InsertCells(c.Range, c.Right) : sheet->DeleteCells(c.Range, c.Right),
        ETabulon);
    EXPECT_EQ(F(sheet, 1, 4), e2);
    EXPECT_EQ(V(1, 1), b2);
  }
}

// A range over all columns acts as a row insertion, so row records move along with the cells.
TEST_F(ShiftCells, WholeRowsInsertRowsWithTheirHeights) {
  sheet->WriteRowHeight(1, 30, suPoints);
  sheet->InsertCells({1, 0, 1, MAX_SHEET_COL_COUNT - 1}, false);
  EXPECT_EQ(V(2, 3), "200");  // D moves too
  ASSERT_NE(sheet->FindRow(2), nullptr);
  // E3 has moved to E4, and its range grows to row 7. The same range stayed A1:D6 when only
  // columns B and C were shifted.
  EXPECT_EQ(F(sheet, 3, 4), "SUM(A1:D7)");  // whole rows: every range across them grows
}

}  // namespace
}  // namespace tabulon
