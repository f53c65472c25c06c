// Inserting and deleting rows and columns: cells and everything tied to
// them move, references on every sheet and in names follow, references to
// deleted cells become #REF!.
#include <gmock/gmock.h>

#include "formula_test_support.h"

namespace tabulon {
namespace {

struct InsertDelete : FormulaFixture {
  InsertDelete() {
    other = book.GetWorksheetByIndex(1);
    for (uint32_t r = 0; r < 10; ++r) sheet->WriteNumber(r, 0, r + 1);  // A1:A10 = 1..10
    sheet->WriteFormula(0, 2, "SUM(A1:A10)");                           // C1
    sheet->WriteFormula(4, 2, "A5*2");                                  // C5
    sheet->WriteFormula(5, 2, "$A$6+A:A");                              // C6 (row 6 of A:A)
    other->WriteFormula(0, 0, "Sheet1!A7+SUM(Sheet1!A2:A3)");
    other->WriteFormula(1, 0, "A7");  // its own sheet: never moves
    TsDefinedName name;
    name.Name = "Block";
    name.RefersTo = "Sheet1!$A$4:$A$8";
    book.GetDefinedNames().Add(name);
    TsTableDef t;
    t.Name = "T";
    t.Sheet = sheet;
    t.Range = {2, 4, 5, 5};  // E3:F6
    t.ColumnNames = {"A", "B"};
    book.GetTables().Add(t);
    sheet->MergeCells(6, 6, 7, 7);  // G7:H8
    sheet->WriteComment(6, 0, "note");
    sheet->WriteHyperlink(7, 0, "https://example.com");
  }
  std::string F(TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol) {
    return ASheet->ReadFormula(ASheet->FindCell(ARow, ACol));
  }
  TsWorksheet* other;
};

TEST_F(InsertDelete, InsertedRowsMoveCellsReferencesNamesAndTables) {
  sheet->InsertRows(3, 2);  // before row 4
  EXPECT_EQ(Shown(sheet->FindCell(5, 0)), "4");
  EXPECT_EQ(sheet->FindCell(3, 0), nullptr);
  EXPECT_EQ(F(sheet, 0, 2), "SUM(A1:A12)");
  EXPECT_EQ(F(sheet, 6, 2), "A7*2");
  EXPECT_EQ(F(sheet, 7, 2), "$A$8+A:A");
  EXPECT_EQ(F(other, 0, 0), "Sheet1!A9+SUM(Sheet1!A2:A3)");
  EXPECT_EQ(F(other, 1, 0), "A7");
  EXPECT_EQ(book.GetDefinedNames()[0].RefersTo, "Sheet1!$A$6:$A$10");
  EXPECT_EQ(book.GetTables()[0].Range, (TsCellRange{2, 4, 7, 5}));  // grows: inside it
  EXPECT_NE(sheet->MergedCells.FindRangeWithCell(8, 6), nullptr);
  EXPECT_EQ(sheet->MergedCells.FindRangeWithCell(6, 6), nullptr);
  EXPECT_NE(sheet->FindComment(sheet->FindCell(8, 0)), nullptr);
  EXPECT_NE(sheet->FindHyperlink(sheet->FindCell(9, 0)), nullptr);
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(sheet->FindCell(0, 2)), "55");
  EXPECT_EQ(Shown(other->FindCell(0, 0)), std::to_string(7 + 2 + 3));
}

TEST_F(InsertDelete, DeletedRowsShrinkRangesAndBreakTheirReferences) {
  sheet->DeleteRows(3, 3);  // rows 4..6
  EXPECT_EQ(Shown(sheet->FindCell(3, 0)), "7");
  EXPECT_EQ(F(sheet, 0, 2), "SUM(A1:A7)");
  EXPECT_EQ(sheet->FindCell(4, 2), nullptr);  // C5 and C6 were deleted
  EXPECT_EQ(F(other, 0, 0), "Sheet1!A4+SUM(Sheet1!A2:A3)");
  EXPECT_EQ(book.GetDefinedNames()[0].RefersTo, "Sheet1!$A$4:$A$5");
  ASSERT_EQ(book.GetTables().Count(), 1);
  EXPECT_EQ(book.GetTables()[0].Range, (TsCellRange{2, 4, 3, 5}));  // header and one row
  sheet->DeleteRows(0, 1);
  EXPECT_EQ(F(other, 0, 0), "Sheet1!A3+SUM(Sheet1!A1:A2)");
  other->WriteFormula(2, 0, "Sheet1!A1*2");
  sheet->DeleteRows(0, 1);
  EXPECT_EQ(F(other, 2, 0), "#REF!*2");
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(other->FindCell(2, 0)), "#REF!");
}

TEST_F(InsertDelete, ColumnsMoveLikeRowsAndTablesKeepTheirColumnNames) {
  sheet->InsertCols(1, 1);  // before B
  EXPECT_EQ(F(sheet, 0, 3), "SUM(A1:A10)");
  sheet->InsertCols(0, 1);  // before A
  EXPECT_EQ(F(sheet, 0, 4), "SUM(B1:B10)");
  EXPECT_EQ(F(other, 0, 0), "Sheet1!B7+SUM(Sheet1!B2:B3)");
  EXPECT_EQ(book.GetTables()[0].Range, (TsCellRange{2, 6, 5, 7}));
  sheet->InsertCols(7, 1);  // inside the table
  EXPECT_THAT(book.GetTables()[0].ColumnNames, ::testing::ElementsAre("A", "Column1", "B"));
  sheet->DeleteCols(6, 1);
  EXPECT_THAT(book.GetTables()[0].ColumnNames, ::testing::ElementsAre("Column1", "B"));
  sheet->DeleteCols(1, 1);  // the numbers
  EXPECT_EQ(F(sheet, 0, 3), "SUM(#REF!)");
}

TEST_F(InsertDelete, OneOperationRecalculatesOnce) {
  book.Options += boAutoCalc;
  sheet->CalcFormulas();
  EXPECT_EQ(Shown(other->FindCell(0, 0)), std::to_string(7 + 2 + 3));
  sheet->DeleteRows(0, 2);
  // A2:A3 lost A2 and became A1:A1 (3); A7 is A5 now.
  EXPECT_EQ(F(other, 0, 0), "Sheet1!A5+SUM(Sheet1!A1)");
  EXPECT_EQ(Shown(other->FindCell(0, 0)), std::to_string(7 + 3));
}

}  // namespace
}  // namespace tabulon
