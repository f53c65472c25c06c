// Worksheet rows and columns: defaults, unit conversions, width and height
// types, hidden records, page breaks, notifications, moving a column.
#include <gtest/gtest.h>

#include <vector>

#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {
namespace {

// Checks the sizes and options of rows and columns, the ordered lists that hold their records, and
// how moving a column affects cells and merges. A record exists only where something was set, and
// everywhere else the sheet's default size applies. The handlers count events, and tests that
// prepare records first reset the counters so that only the calls under test are counted.
struct WorksheetRowsCols : ::testing::Test {
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
  int colEvents = 0;
  int rowEvents = 0;
  void SetUp() override {
    sheet->OnChangeCol = [this](TsWorksheet*, uint32_t) { ++colEvents; };
    sheet->OnChangeRow = [this](TsWorksheet*, uint32_t) { ++rowEvents; };
  }
};

TEST_F(WorksheetRowsCols, DefaultsOfANewSheet) {
  // The default width of 25.4 mm is one inch, or 72 points. The default height of 15 points is 15
  // / 72 x 25.4 = 5.2917 mm.
  EXPECT_FLOAT_EQ(sheet->GetColWidth(5, suMillimeters), 25.4f);
  EXPECT_NEAR(sheet->GetRowHeight(5, suPoints), 15.0, 1e-4);
  EXPECT_NEAR(sheet->GetRowHeight(5, suMillimeters), 5.2917, 1e-4);
  // Characters are measured with the default font, Arial 10.
  EXPECT_NEAR(sheet->GetColWidth(5, suChars), 72.0 / 5.484375, 1e-3);
  EXPECT_NEAR(sheet->GetDefaultColWidth(), 72.0 / 5.484375, 1e-3);
  // The unassigned index is answered with the default width and not treated as a real column.
  EXPECT_FLOAT_EQ(sheet->GetColWidth(UNASSIGNED_ROW_COL_INDEX, suMillimeters), 25.4f);
  EXPECT_NEAR(sheet->ReadDefaultRowHeight(suInches), 15.0 / 72.0, 1e-5);
}

TEST_F(WorksheetRowsCols, CustomAndDefaultWidthTypes) {
  sheet->WriteColWidth(2, 30, suMillimeters, cwtCustom);
  EXPECT_FLOAT_EQ(sheet->GetColWidth(2, suMillimeters), 30.0f);
  EXPECT_NEAR(sheet->GetColWidth(2, suCentimeters), 3.0, 1e-5);
  // The type decides which width is in force. The record stores 30, but with cwtDefault the
  // sheet's 25.4 mm is returned.
  sheet->WriteColWidth(3, 30, suMillimeters, cwtDefault);
  EXPECT_FLOAT_EQ(sheet->GetColWidth(3, suMillimeters), 25.4f);
  EXPECT_FLOAT_EQ(sheet->FindCol(3)->Width, 30.0f);  // kept in the record
  sheet->WriteRowHeight(1, 20, suPoints, rhtCustom);
  EXPECT_NEAR(sheet->GetRowHeight(1, suPoints), 20.0, 1e-4);
  EXPECT_EQ(colEvents, 2);
  EXPECT_EQ(rowEvents, 1);
  // Writing to the unassigned index is ignored, so the list still has just columns 2 and 3.
  sheet->WriteColWidth(UNASSIGNED_ROW_COL_INDEX, 10, suMillimeters);
  EXPECT_EQ(sheet->Cols.Count(), 2);
}

TEST_F(WorksheetRowsCols, HiddenRecordsKeepTheirSize) {
  TCol col;
  col.Width = 12;
  col.ColWidthType = cwtCustom;
  col.Options = TsColRowOptions{croHidden};
  sheet->WriteColInfo(4, col);
  TRow row;
  row.Height = 8;
  row.RowHeightType = rhtCustom;
  row.Options = TsColRowOptions{croHidden};
  sheet->WriteRowInfo(4, row);
  colEvents = rowEvents = 0;
  // A hidden record refuses a new size and raises no event, so the size it had before hiding is
  // there when it is shown again.
  sheet->WriteColWidth(4, 50, suMillimeters);
  sheet->WriteRowHeight(4, 50, suMillimeters);
  EXPECT_FLOAT_EQ(sheet->GetColWidth(4, suMillimeters), 12.0f);
  EXPECT_FLOAT_EQ(sheet->GetRowHeight(4, suMillimeters), 8.0f);
  EXPECT_EQ(colEvents, 0);
  EXPECT_EQ(rowEvents, 0);
}

TEST_F(WorksheetRowsCols, DefaultSizesChangeWithoutNotification) {
  sheet->WriteColWidth(1, 40, suMillimeters);
  colEvents = 0;
  // Column 7 has no record and follows the new default, while column 1 keeps its custom 40 mm.
  sheet->WriteDefaultColWidth(20, suMillimeters);
  sheet->WriteDefaultRowHeight(10, suPoints);
  EXPECT_FLOAT_EQ(sheet->GetColWidth(7, suMillimeters), 20.0f);
  EXPECT_FLOAT_EQ(sheet->GetColWidth(1, suMillimeters), 40.0f);
  EXPECT_NEAR(sheet->GetRowHeight(7, suPoints), 10.0, 1e-4);
  EXPECT_EQ(colEvents, 0);
  EXPECT_EQ(rowEvents, 0);
}

TEST_F(WorksheetRowsCols, FindDoesNotCreateGetDoes) {
  // Asking for a format must not create a record, or merely reading a sheet would enlarge its used
  // area.
  EXPECT_EQ(sheet->GetRowFormatIndex(9), 0);
  EXPECT_EQ(sheet->GetColFormatIndex(UNASSIGNED_ROW_COL_INDEX), 0);
  EXPECT_EQ(sheet->FindRow(9), nullptr);
  EXPECT_EQ(sheet->Rows.Count(), 0);
  TRow* row = sheet->GetRow(9);
  EXPECT_EQ(row->Row, 9u);
  EXPECT_EQ(sheet->GetRow(9), row);
  EXPECT_EQ(sheet->Rows.Count(), 1);
  sheet->RemoveRow(9);
  EXPECT_EQ(sheet->FindRow(9), nullptr);
}

TEST_F(WorksheetRowsCols, RecordsStayOrderedAndAddressableByPosition) {
  // The columns arrive as 7, 2, 9, 4 and are held as 2, 4, 7, 9. A position past the end gives
  // null.
  for (uint32_t c : {7u, 2u, 9u, 4u}) sheet->GetCol(c);
  ASSERT_EQ(sheet->Cols.Count(), 4);
  EXPECT_EQ(sheet->Cols.Items(0)->Col, 2u);
  EXPECT_EQ(sheet->Cols.Items(1)->Col, 4u);
  EXPECT_EQ(sheet->Cols.Items(3)->Col, 9u);
  EXPECT_EQ(sheet->Cols.Items(4), nullptr);
  // The sheet has no cells, so column records alone set the used columns.
  EXPECT_EQ(sheet->GetFirstColIndex(), 2u);
  EXPECT_EQ(sheet->GetLastColIndex(), 9u);
}

TEST(RowColRecords, AnyInsertionOrderAndRemovalWhileWalkingDown) {
  TsRows rows;
  // The index is unsigned, so it is compared before it is decremented: the body sees 9 down to 0.
  // Rows 18 to 0 are added with half their number as height.
  for (uint32_t r = 10; r-- > 0;) rows.Add(r * 2)->Height = static_cast<float>(r);  // reversed
  ASSERT_EQ(rows.Count(), 10);
  for (int i = 0; i < rows.Count(); ++i)
    EXPECT_EQ(rows.Items(i)->Row, static_cast<uint32_t>(i * 2));
  // Walk from the last position to the first, removing every other record.
  for (int i = rows.Count() - 1; i >= 0; --i)
    if (i % 2 == 1) rows.Remove(rows.Items(i)->Row);
  // Positions 1, 3, 5, 7 and 9 held rows 2, 6, 10, 14 and 18. Walking down matters, since a
  // removal shifts only positions already visited.
  ASSERT_EQ(rows.Count(), 5);
  std::vector<uint32_t> left;
  for (const TRow* r : rows) left.push_back(r->Row);
  EXPECT_EQ(left, (std::vector<uint32_t>{0, 4, 8, 12, 16}));
  EXPECT_EQ(rows.Items(2)->Row, 8u);
  // Row 6 goes between 4 and 8. Dropping position 0 then leaves 4, 6, 8, 12, 16.
  rows.Add(6);
  rows.RemoveAt(0);
  EXPECT_EQ(rows.Items(0)->Row, 4u);
  EXPECT_EQ(rows.Items(1)->Row, 6u);
  EXPECT_EQ(rows.First()->Row, 4u);
  EXPECT_EQ(rows.Last()->Row, 16u);
  // Row 8 was added with height 4, so a record keeps its data while its position in the list
  // changes.
  EXPECT_EQ(rows.Find(8)->Height, 4.0f);
  rows.Clear();
  EXPECT_TRUE(rows.Empty());
  EXPECT_EQ(rows.Items(0), nullptr);
}

// The page break needs a record, but that record must not fix the height. Its Height of 0 is
// ignored because the type is rhtDefault, and the row still measures 15 points.
TEST_F(WorksheetRowsCols, PageBreakOnNewRowKeepsDefaultHeight) {
  sheet->AddPageBreakToRow(4);
  const TRow* row = sheet->FindRow(4);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Options, TsColRowOptions{croPageBreak});
  EXPECT_EQ(row->RowHeightType, rhtDefault);
  EXPECT_EQ(row->Height, 0.0f);
  EXPECT_NEAR(sheet->GetRowHeight(4, suPoints), 15.0, 1e-4);
  EXPECT_EQ(rowEvents, 1);
  sheet->AddPageBreakToCol(2);
  EXPECT_TRUE(sheet->FindCol(2)->Options.Contains(croPageBreak));
}

// Reading silences the events but not the change itself: the width is stored.
TEST_F(WorksheetRowsCols, NoRowColEventsWhileReading) {
  book.SetReadWriteFlag(rwfRead);
  sheet->WriteColWidth(1, 30, suMillimeters);
  sheet->WriteRowHeight(1, 30, suMillimeters);
  book.SetReadWriteFlag(rwfNormal);
  EXPECT_EQ(colEvents, 0);
  EXPECT_EQ(rowEvents, 0);
  EXPECT_FLOAT_EQ(sheet->GetColWidth(1, suMillimeters), 30.0f);
}

TEST_F(WorksheetRowsCols, CellCountInRow) {
  // An empty sheet examines column 0 only.
  EXPECT_EQ(sheet->GetCellCountInRow(0), 0u);
  sheet->GetCol(0);
  // A column record counts even without a cell, so the result is 1 on a sheet that holds no cells.
  EXPECT_EQ(sheet->GetCellCountInRow(0), 1u);
  sheet->WriteNumber(0, 0, 1);  // same column as the record: counted once
  sheet->WriteNumber(0, 3, 1);
  sheet->WriteNumber(1, 5, 1);
  sheet->GetCol(4);
  EXPECT_EQ(sheet->GetCellCountInRow(0), 3u);  // columns 0, 3, 4
  // Row 1 has a single cell, in column 5. Columns 0 and 4 are added by their records, which count
  // for every row.
  EXPECT_EQ(sheet->GetCellCountInRow(1), 3u);  // columns 0, 4, 5
}

TEST_F(WorksheetRowsCols, MoveColShiftsCellsButNotColumnRecords) {
  sheet->WriteText(0, 0, "A");
  sheet->WriteText(0, 1, "B");
  sheet->WriteText(0, 2, "C");
  sheet->WriteComment(0, 0, "note on A");
  sheet->WriteFormula(5, 0, "=1");
  sheet->WriteColWidth(0, 40, suMillimeters);
  // Column 0 goes to position 2, and columns 1 and 2 each move one to the left. Comments and
  // formulas follow their cells, but the width stays with column 0.
  sheet->MoveCol(0, 2);
  EXPECT_EQ(sheet->FindCell(0, 0)->UTF8StringValue, "B");
  EXPECT_EQ(sheet->FindCell(0, 1)->UTF8StringValue, "C");
  EXPECT_EQ(sheet->FindCell(0, 2)->UTF8StringValue, "A");
  EXPECT_EQ(sheet->ReadComment(sheet->FindCell(0, 2)), "note on A");
  EXPECT_NE(sheet->Formulas.FindFormula(5, 2), nullptr);
  EXPECT_TRUE(HasFormula(sheet->FindCell(5, 2)));
  EXPECT_FLOAT_EQ(sheet->GetColWidth(0, suMillimeters), 40.0f);

  sheet->MoveCol(2, 0);  // and back
  EXPECT_EQ(sheet->FindCell(0, 0)->UTF8StringValue, "A");
  EXPECT_EQ(sheet->FindCell(0, 2)->UTF8StringValue, "C");
}

// Moving column 0 to 3 maps columns 0, 1, 2, 3 to 3, 0, 1, 2. A range can follow if it lies in the
// moved column, lies in the shifted part or spans the whole block.
TEST_F(WorksheetRowsCols, MoveColTakesMergedRangesAlong) {
  sheet->WriteText(0, 1, "wide");
  sheet->MergeCells(0, 1, 1, 2);  // B1:C2 lies in the shifted block
  sheet->MergeCells(3, 0, 3, 0);  // one cell: no merge
  sheet->MergeCells(4, 0, 5, 0);  // A5:A6 is the moved column alone
  sheet->MergeCells(7, 0, 7, 5);  // A8:F8 contains the whole block
  sheet->MoveCol(0, 3);
  TsCellRange r;
  ASSERT_TRUE(sheet->FindMergedRangeAt(0, 0, r));
  // Columns 1 to 2 became 0 to 1, and the rows are unchanged.
  EXPECT_EQ(r, (TsCellRange{0, 0, 1, 1}));
  EXPECT_TRUE(sheet->IsMerged(sheet->FindCell(0, 0)));
  EXPECT_EQ(sheet->FindCell(0, 0)->UTF8StringValue, "wide");
  ASSERT_TRUE(sheet->FindMergedRangeAt(5, 3, r));
  EXPECT_EQ(r, (TsCellRange{4, 3, 5, 3}));
  ASSERT_TRUE(sheet->FindMergedRangeAt(7, 2, r));
  // A8:F8 holds all four affected columns, so they change places inside it and its corners stay.
  EXPECT_EQ(r, (TsCellRange{7, 0, 7, 5}));
  // Every merged cell still lies in a range.
  for (const TCell* cell : sheet->Cells.GetEnumerator())
    EXPECT_EQ(cell->Flags.Contains(cfMerged), sheet->FindMergedRangeAt(cell->Row, cell->Col, r));
}

TEST_F(WorksheetRowsCols, MoveColRefusesToSplitMergedRange) {
  sheet->WriteText(0, 0, "A");
  sheet->WriteText(0, 4, "E");
  // Columns 0 to 3 take part in the move. C and D of this range would shift left while E and F
  // stayed, so no single range could describe the result.
  sheet->MergeCells(2, 2, 2, 5);  // C3:F3 straddles the end of the block
  try {
    sheet->MoveCol(0, 3);
    FAIL() << "no exception";
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(),
                 "[TsWorksheet.MoveCol] Moving column A to D would split the merged range C3:F3.");
  }
  EXPECT_EQ(sheet->FindCell(0, 0)->UTF8StringValue, "A");  // nothing moved
  // The exception must not leave a notification lock behind, or the workbook would stay silent
  // from then on.
  EXPECT_TRUE(book.NotificationsEnabled());
}

}  // namespace
}  // namespace tabulon
