// Worksheet comments, hyperlinks (display text, "file:" targets, fonts) and
// merged ranges (kept as ranges, cell flags, limits).
#include <gtest/gtest.h>

#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {
namespace {

// Members are built in the order declared, so book must stand before sheet, whose initialiser uses
// it. Each test gets a fresh workbook.
struct WorksheetAnnotations : ::testing::Test {
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
};

TEST_F(WorksheetAnnotations, CommentsAddReplaceRemove) {
  // WriteComment by position creates the cell if needed and returns it, so the next call can take
  // the cell itself.
  TCell* cell = sheet->WriteComment(1, 1, "first");
  sheet->WriteComment(cell, "second");
  EXPECT_EQ(sheet->ReadComment(cell), "second");
  EXPECT_EQ(sheet->Comments.Count(), 1u);
  // An empty text removes the comment entry rather than storing an empty one.
  sheet->WriteComment(cell, "");
  EXPECT_FALSE(sheet->HasComment(cell));
  EXPECT_TRUE(sheet->Comments.Empty());
  EXPECT_EQ(sheet->FindCell(1, 1), cell);  // the cell stays
  EXPECT_EQ(sheet->ReadComment(nullptr), "");
}

struct DisplayCase {
  const char* target;
  const char* text;
};

// A leading "#" is dropped. For "file:" targets, matched in any case, percent codes are decoded,
// an empty host or "localhost" vanishes, another host turns into "//server", and a drive letter
// loses the slash before it. "%zz" is no hex code and stays as written.
TEST(HyperlinkDisplayText, Table) {
  const DisplayCase cases[] = {
      {"https://example.com/page#part", "https://example.com/page#part"},
      {"#Sheet2!B3", "Sheet2!B3"},
      {"#", ""},
      {"book.xlsx", "book.xlsx"},
      {"file:///home/anna/My%20Book.xlsx", "/home/anna/My Book.xlsx"},
      {"FILE:///tmp/a.xlsx#Sheet1!A1", "/tmp/a.xlsx#Sheet1!A1"},
      {"file://localhost/tmp/b.csv", "/tmp/b.csv"},
      {"file://server/share/c.xlsx", "//server/share/c.xlsx"},
      {"file:///C:/Data/d.xlsx", "C:/Data/d.xlsx"},
      {"file:relative/e%zz.txt", "relative/e%zz.txt"},
  };
  for (const DisplayCase& c : cases) EXPECT_EQ(GetDisplayText(c.target), c.text) << c.target;

  std::string address, bookmark;
  // The split is at the first "#"; later ones belong to the bookmark.
  SplitHyperlink("a#b#c", address, bookmark);
  EXPECT_EQ(address, "a");
  EXPECT_EQ(bookmark, "b#c");
  // Both strings still hold the previous result, so a target without "#" must clear the bookmark.
  SplitHyperlink("plain", address, bookmark);
  EXPECT_EQ(address, "plain");
  EXPECT_EQ(bookmark, "");
}

TEST_F(WorksheetAnnotations, HyperlinkOnEmptyCellShowsTargetInHyperlinkFont) {
  TCell* cell = sheet->WriteHyperlink(0, 0, "https://example.com#top", "tip");
  EXPECT_EQ(cell->ContentType, cctUTF8String);
  EXPECT_EQ(cell->UTF8StringValue, "https://example.com#top");
  EXPECT_EQ(sheet->ReadCellFontIndex(cell), HYPERLINK_FONTINDEX);
  EXPECT_TRUE(sheet->ReadUsedFormatting(cell).Contains(uffFont));
  EXPECT_EQ(sheet->ReadHyperlink(cell).Tooltip, "tip");

  // The text came from the link, so it follows a new link.
  sheet->WriteHyperlink(cell, "https://other.example");
  EXPECT_EQ(cell->UTF8StringValue, "https://other.example");
  // Typed text stays.
  sheet->WriteText(cell, "Click here");
  sheet->WriteHyperlink(cell, "https://third.example");
  EXPECT_EQ(cell->UTF8StringValue, "Click here");

  // The "#" marks a target inside the workbook and is not shown.
  TCell* internal = sheet->WriteHyperlink(1, 0, "#Sheet1!C5");
  EXPECT_EQ(internal->UTF8StringValue, "Sheet1!C5");
}

TEST_F(WorksheetAnnotations, HyperlinkKeepsAnotherFontAndRemovalRestoresDefault) {
  TCell* bold = sheet->WriteText(0, 0, "bold");
  // A font other than the default counts as the user's choice, so adding a link leaves it alone.
  sheet->WriteFont(bold, BOLD_FONTINDEX);
  sheet->WriteHyperlink(bold, "https://example.com");
  EXPECT_EQ(sheet->ReadCellFontIndex(bold), BOLD_FONTINDEX);

  TCell* cell = sheet->WriteHyperlink(1, 0, "https://example.com");
  // An empty target removes the link. The hyperlink font goes with it, but the text is now
  // ordinary cell content.
  sheet->WriteHyperlink(cell, "");
  EXPECT_FALSE(sheet->HasHyperlink(cell));
  EXPECT_TRUE(sheet->Hyperlinks.FindByRowCol(1, 0) == nullptr);
  EXPECT_EQ(sheet->ReadCellFontIndex(cell), DEFAULT_FONTINDEX);
  EXPECT_EQ(cell->UTF8StringValue, "https://example.com");  // text stays

  // A cell without a link yields a record with its own position and an empty target, so callers
  // test Target.
  TsHyperlink none = sheet->ReadHyperlink(cell);
  EXPECT_EQ(none.Row, 1u);
  EXPECT_EQ(none.Target, "");
}

TEST_F(WorksheetAnnotations, MergeMarksExistingCellsAndRemergeClearsOldOnes) {
  // A1, C2 and B2 exist before the merge. As the corner A1 is among them, merging adds no cell and
  // the count stays 3.
  sheet->WriteNumber(0, 0, 1);
  sheet->WriteNumber(1, 2, 2);
  sheet->WriteNumber(1, 1, 3);
  sheet->MergeCells(0, 0, 1, 2);         // A1:C2
  EXPECT_EQ(sheet->GetCellCount(), 3u);  // no cell per position
  for (const TCell* cell : sheet->Cells.GetEnumerator())
    EXPECT_TRUE(cell->Flags.Contains(cfMerged)) << cell->Row << "," << cell->Col;

  // A merge at the same corner replaces the old range. B2 and C2 now lie outside, so their flags
  // must be cleared or they would still pass as merged.
  sheet->MergeCells(0, 0, 0, 1);  // same corner, now A1:B1
  EXPECT_TRUE(sheet->IsMerged(sheet->FindCell(0, 0)));
  EXPECT_FALSE(sheet->IsMerged(sheet->FindCell(1, 1)));
  EXPECT_FALSE(sheet->IsMerged(sheet->FindCell(1, 2)));
  EXPECT_EQ(sheet->MergedCells.Count(), 1u);

  TCell* added = sheet->GetCell(0, 1);  // created later inside the range
  EXPECT_TRUE(sheet->IsMerged(added));
  EXPECT_EQ(sheet->FindMergeBase(added), sheet->FindCell(0, 0));
  EXPECT_TRUE(sheet->InSameMergedRange(added, sheet->FindCell(0, 0)));
  EXPECT_TRUE(sheet->IsMergeBase(sheet->FindCell(0, 0)));
  EXPECT_FALSE(sheet->IsMergeBase(added));

  // Any position in the range serves to unmerge it; this is B1, not the corner.
  sheet->UnmergeCells(0, 1);
  EXPECT_TRUE(sheet->MergedCells.Empty());
  EXPECT_FALSE(sheet->IsMerged(added));
  EXPECT_FALSE(sheet->IsMerged(sheet->FindCell(0, 0)));
}

// Merging again at the same corner with a larger range: every position of the
// new extent, far beyond the old one, belongs to it; the top-left cell made
// for the first merge keeps its mark.
TEST_F(WorksheetAnnotations, RemergeToALargerRangeCoversTheNewExtent) {
  sheet->MergeCells(0, 0, 1, 1);      // A1:B2
  sheet->MergeCells(0, 0, 199, 300);  // A1:KO200
  TsCellRange range;
  for (auto [row, col] : {std::pair<uint32_t, uint32_t>{150, 20}, {199, 300}, {1, 1}}) {
    ASSERT_TRUE(sheet->FindMergedRangeAt(row, col, range)) << row << "," << col;
    EXPECT_EQ(range.Row2, 199u);
    EXPECT_EQ(range.Col2, 300u);
  }
  // Row index 199 is the last one in the range, so 200 lies just outside.
  EXPECT_FALSE(sheet->FindMergedRangeAt(200, 0, range));
  EXPECT_TRUE(sheet->IsMerged(sheet->GetCell(150, 20)));
  EXPECT_TRUE(sheet->IsMergeBase(sheet->FindCell(0, 0)));
  // The two cells are the corner and the one GetCell made at (150, 20). Looking up positions in
  // the range creates none.
  EXPECT_EQ(sheet->GetCellCount(), 2u);
}

TEST_F(WorksheetAnnotations, WholeSheetMergeStaysARange) {
  sheet->WriteNumber(500000, 9000, 1);
  // The sheet has 1048576 x 16384 positions, about 17 billion, so a cell for each is out of the
  // question. The range is stored once and existing cells are flagged.
  sheet->MergeCells(0, 0, MAX_SHEET_ROW_COUNT - 1, MAX_SHEET_COL_COUNT - 1);
  EXPECT_EQ(sheet->GetCellCount(), 2u);  // the existing cell and the base
  EXPECT_TRUE(sheet->IsMerged(sheet->FindCell(500000, 9000)));
  EXPECT_TRUE(sheet->IsMergeBase(sheet->FindCell(0, 0)));
  uint32_t r1, c1, r2, c2;
  ASSERT_TRUE(sheet->FindMergedRange(sheet->FindCell(500000, 9000), r1, c1, r2, c2));
  EXPECT_EQ(r2, MAX_SHEET_ROW_COUNT - 1);
  EXPECT_EQ(c2, MAX_SHEET_COL_COUNT - 1);
}

TEST_F(WorksheetAnnotations, MergeBeyondLimitsIsRejected) {
  try {
    // Indexes count from 0, so MAX_SHEET_ROW_COUNT is one past the last row. The message counts
    // from 1 and therefore says 1048577.
    sheet->MergeCells(0, 0, MAX_SHEET_ROW_COUNT, 3);
    FAIL() << "no exception";
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(),
                 "[TsWorksheet.MergeCells] The range of rows 1 to 1048577 and columns 1 to 4 "
                 "lies outside the sheet (1048576 rows, 16384 columns).");
  }
  // Adding 1 to this column in 32 bits wraps to 0, yet the range must still be rejected.
  EXPECT_THROW(sheet->MergeCells(0, 0, 2, 0xFFFFFFFFu), ETabulon);
  EXPECT_TRUE(sheet->MergedCells.Empty());
  // The limits are checked before anything changes, so not even the corner cell is left behind.
  EXPECT_EQ(sheet->GetCellCount(), 0u);

  // While a file is read the range is logged and the read goes on.
  book.SetReadWriteFlag(rwfRead);
  // Column index 16383 is the last valid one, so both columns lie outside while row 5 is fine.
  EXPECT_NO_THROW(sheet->MergeCells(5, 16384, 5, 16385));
  book.SetReadWriteFlag(rwfNormal);
  ASSERT_EQ(book.Log.size(), 1u);
  EXPECT_EQ(book.Log[0],
            "[TsWorksheet.MergeCells] The range of rows 6 to 6 and columns 16385 to 16386 lies "
            "outside the sheet (1048576 rows, 16384 columns).");
  EXPECT_TRUE(sheet->MergedCells.Empty());
}

TEST_F(WorksheetAnnotations, MergeFromRangeTextAndReversedCorners) {
  sheet->MergeCells("B2:D3");
  TsCellRange r;
  ASSERT_TRUE(sheet->FindMergedRangeAt(2, 3, r));
  // The fields are first row, first column, last row, last column: B2 is (1, 1) and D3 is (2, 3).
  EXPECT_EQ(r, (TsCellRange{1, 1, 2, 3}));
  // Text that is no range is ignored without an exception, and the earlier merge stays.
  sheet->MergeCells("not a range");
  EXPECT_EQ(sheet->MergedCells.Count(), 1u);
  sheet->MergeCells(9, 9, 8, 7);  // corners put in order
  ASSERT_TRUE(sheet->FindMergedRangeAt(8, 8, r));
  EXPECT_EQ(r, (TsCellRange{8, 7, 9, 9}));
}

TEST_F(WorksheetAnnotations, MissingMergeBaseIsTolerated) {
  sheet->MergeCells(0, 0, 2, 2);
  TCell* inner = sheet->GetCell(1, 1);
  sheet->RemoveAndFreeCell(0, 0);  // as a reader or another tool might leave it
  EXPECT_EQ(sheet->FindMergeBase(inner), nullptr);
  EXPECT_FALSE(sheet->IsMergeBase(inner));
  // This compares ranges and not base cells, so it works although the base is gone.
  EXPECT_TRUE(sheet->InSameMergedRange(inner, sheet->GetCell(2, 2)));
  // Selecting inside a merge moves to the corner of the range, column 0, even with no cell there.
  sheet->SelectCell(1, 1);
  EXPECT_EQ(sheet->ActiveCellCol, 0u);
}

}  // namespace
}  // namespace tabulon
