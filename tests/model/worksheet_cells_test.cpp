// Worksheet cells: effective formats, used area, typed values, format
// errors, change events, copy operations between sheets and workbooks,
// erasing, deleting and exchanging cells.
#include <gtest/gtest.h>

#include <vector>

#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {
namespace {

// Drives one sheet through writing, formatting, copying, erasing and exchanging cells, and checks
// after each step both the cell record and the lists and caches kept beside it. A cell holds only
// indexes into the formats and fonts of its workbook, so several tests first add a format and then
// attach it by index. Copies between workbooks have to translate those indexes. Annotations,
// formulas and merges live in lists keyed by position, with flags on the cell that must agree with
// them.
struct SheetFixture : ::testing::Test {
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");

  // Returns the index of a format that differs from the default in its font. The flag uffFont is
  // set along with FontIndex because an attribute whose flag is missing is not in force.
  int FormatWithFont(int AFontIndex) {
    TsCellFormat fmt;
    fmt.UsedFormattingFields += uffFont;
    fmt.FontIndex = AFontIndex;
    return book.AddCellFormat(fmt);
  }
};

using WorksheetCells = SheetFixture;

// The index is copied when the cell is created, so the row and column records have to be written
// first. Cell (2,3) could take either format, (5,3) only the column's, and (5,4) finds neither and
// gets 0.
TEST_F(WorksheetCells, NewCellTakesRowFormatElseColumnFormat) {
  const int rowFmt = FormatWithFont(BOLD_FONTINDEX);
  const int colFmt = FormatWithFont(ITALIC_FONTINDEX);
  TRow row;
  row.FormatIndex = rowFmt;
  sheet->WriteRowInfo(2, row);
  TCol col;
  col.FormatIndex = colFmt;
  sheet->WriteColInfo(3, col);

  EXPECT_EQ(sheet->AddCell(2, 3)->FormatIndex, rowFmt);  // the row wins
  EXPECT_EQ(sheet->AddCell(5, 3)->FormatIndex, colFmt);
  EXPECT_EQ(sheet->AddCell(5, 4)->FormatIndex, 0);
}

// Two lookups are compared. The one that takes a cell falls back to the row and column when the
// cell's own index is 0, while the one that takes a position uses an existing cell's index as it
// is.
TEST_F(WorksheetCells, EffectiveFormatOfCellRowAndColumn) {
  const int rowFmt = FormatWithFont(BOLD_FONTINDEX);
  const int colFmt = FormatWithFont(ITALIC_FONTINDEX);
  TCell* own = sheet->GetCell(1, 1);  // created before the row format exists
  TRow row;
  row.FormatIndex = rowFmt;
  sheet->WriteRowInfo(1, row);
  TCol col;
  col.FormatIndex = colFmt;
  sheet->WriteColInfo(7, col);

  // The cell was created before the row had a format, so its own index is still 0 and the row's is
  // returned.
  EXPECT_EQ(sheet->GetEffectiveCellFormatIndex(own), rowFmt);
  EXPECT_EQ(sheet->GetEffectiveCellFormatIndex(nullptr), 0);
  // Positions without a cell read the row's format, else the column's.
  EXPECT_EQ(sheet->GetPointerToEffectiveCellFormat(1, 9)->FontIndex, BOLD_FONTINDEX);
  EXPECT_EQ(sheet->GetPointerToEffectiveCellFormat(4, 7)->FontIndex, ITALIC_FONTINDEX);
  // An existing cell reads its own index, even 0.
  EXPECT_EQ(sheet->GetPointerToEffectiveCellFormat(1, 1), book.GetPointerToCellFormat(0));
  // A nonzero index of the cell's own wins over the row's format.
  sheet->WriteCellFormatIndex(own, colFmt);
  EXPECT_EQ(sheet->GetEffectiveCellFormatIndex(own), colFmt);
}

TEST_F(WorksheetCells, UsedAreaOfEmptySheetAndAfterDeleting) {
  // On an empty sheet the first index is the unassigned marker but the last is 0, the same as for
  // a sheet that uses only row 0. Only the first index tells the two apart.
  EXPECT_EQ(sheet->GetFirstRowIndex(), UNASSIGNED_ROW_COL_INDEX);
  EXPECT_EQ(sheet->GetLastRowIndex(), 0u);
  sheet->WriteNumber(3, 2, 1);
  sheet->WriteNumber(9, 5, 1);
  EXPECT_EQ(sheet->GetFirstRowIndex(), 3u);
  EXPECT_EQ(sheet->GetFirstColIndex(), 2u);
  EXPECT_EQ(sheet->GetLastRowIndex(), 9u);
  EXPECT_EQ(sheet->GetLastColIndex(), 5u);
  sheet->DeleteCell(sheet->FindCell(9, 5));
  EXPECT_EQ(sheet->GetLastRowIndex(), 9u);  // caches never shrink on their own
  // The recount finds just the cell at (3,2), so the last row falls from 9 to 3 and the last
  // column from 5 to 2.
  sheet->UpdateCaches();
  EXPECT_EQ(sheet->GetLastRowIndex(), 3u);
  EXPECT_EQ(sheet->GetLastColIndex(), 2u);
  sheet->AddRow(20);  // row records count as used
  EXPECT_EQ(sheet->GetLastRowIndex(), 20u);
}

// One cell passes through all the content types, so whatever an earlier type leaves behind would
// show in a later step.
TEST_F(WorksheetCells, TypedValuesReplaceFormulaAndText) {
  TCell* cell = sheet->WriteText(0, 0, "abc", {{1, BOLD_FONTINDEX, -1}});
  EXPECT_EQ(cell->ContentType, cctUTF8String);
  sheet->WriteFormula(cell, "=1+2");
  ASSERT_TRUE(HasFormula(cell));
  // A plain value ends the formula in both places, the flag on the cell and the record in
  // Formulas. The rich-text runs go too, since they describe characters the cell no longer has.
  sheet->WriteNumber(cell, 2.5);
  EXPECT_EQ(cell->ContentType, cctNumber);
  EXPECT_EQ(cell->NumberValue, 2.5);
  EXPECT_FALSE(HasFormula(cell));
  EXPECT_TRUE(sheet->Formulas.Empty());
  EXPECT_TRUE(cell->RichTextParams.empty());
  sheet->WriteBoolValue(cell, true);
  EXPECT_EQ(cell->ContentType, cctBool);
  EXPECT_TRUE(cell->BoolValue);
  sheet->WriteErrorValue(cell, errDivideByZero);
  EXPECT_EQ(cell->ErrorValue, errDivideByZero);
  sheet->WriteBlank(cell);
  EXPECT_EQ(cell->ContentType, cctEmpty);
}

// A linked cell never shows empty text: clearing it brings back the display text of the link. For
// a "file:" target that is the decoded path, so "%20" reappears as a space.
TEST_F(WorksheetCells, EmptyTextShowsHyperlinkTargetAndLocalFileName) {
  TCell* cell = sheet->WriteHyperlink(0, 0, "https://example.com/a");
  sheet->WriteText(cell, "typed");
  sheet->WriteText(cell, "");
  EXPECT_EQ(cell->UTF8StringValue, "https://example.com/a");
  EXPECT_EQ(cell->ContentType, cctUTF8String);

  TCell* file = sheet->WriteHyperlink(1, 0, "file:///tmp/my%20book.xlsx");
  sheet->WriteText(file, "x");
  sheet->WriteText(file, "");
  EXPECT_EQ(file->UTF8StringValue, "/tmp/my book.xlsx");
}

TEST_F(WorksheetCells, FormatIndexAndFontErrorsLeaveCellUnchanged) {
  TCell* cell = sheet->GetCell(0, 0);
  try {
    // Valid indexes run from 0 to the count minus 1, so the count itself is the smallest index
    // that is too large.
    sheet->WriteCellFormatIndex(cell, book.GetNumCellFormats());
    FAIL() << "no exception";
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "[Worksheet.WriteCellFormat] Invalid cell format index.");
  }
  EXPECT_EQ(cell->FormatIndex, 0);
  try {
    // The font index is checked before a format is built from it, so the cell keeps format 0.
    sheet->WriteFont(cell, book.GetFontCount());
    FAIL() << "no exception";
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "Invalid font index");
  }
  // A negative font index is an error, unlike a negative format index, which falls back to the
  // default format below.
  EXPECT_THROW(sheet->WriteFont(cell, -1), ETabulon);
  EXPECT_EQ(cell->FormatIndex, 0);
  sheet->WriteCellFormatIndex(cell, -5);  // below 0 means the default format
  EXPECT_EQ(cell->FormatIndex, 0);
}

TEST_F(WorksheetCells, ReadFormatAttributesWithDefaults) {
  // Each reader accepts a null cell and answers with the default for its attribute.
  EXPECT_EQ(sheet->ReadCellFont(nullptr), book.GetDefaultFont());
  EXPECT_EQ(sheet->ReadCellProtection(nullptr), DEFAULT_CELL_PROTECTION);
  EXPECT_EQ(sheet->ReadCellBorderStyle(nullptr, cbSouth), DEFAULT_BORDERSTYLES[cbSouth]);
  TsCellFormat fmt;
  // The three attributes hold values, but none of their flags is set, so the readers must return
  // defaults and not what the record contains.
  fmt.Border = TsCellBorders{cbNorth};  // without uffBorder: not in force
  fmt.TextRotation = rtStacked;         // without uffTextRotation
  fmt.FontIndex = 99;                   // not a font of the workbook
  TCell* cell = sheet->GetCell(0, 0);
  sheet->WriteCellFormat(cell, fmt);
  EXPECT_TRUE(sheet->ReadCellBorders(cell).Empty());
  EXPECT_EQ(sheet->ReadTextRotation(cell), trHorizontal);
  EXPECT_EQ(sheet->ReadCellFont(cell), book.GetDefaultFont());
  // Writing a font sets the flag as well as the index, which is why the new font is now returned.
  sheet->WriteFont(cell, BOLD_FONTINDEX);
  EXPECT_EQ(sheet->ReadCellFont(cell), book.GetFont(BOLD_FONTINDEX));
  EXPECT_TRUE(sheet->ReadUsedFormatting(cell).Contains(uffFont));
}

// Events are held back by two separate conditions, a count of notification locks and the reading
// state. The values are written in either case.
TEST_F(WorksheetCells, ChangeEventsOnlyWhenNotReadingAndNotificationsEnabled) {
  std::vector<std::pair<uint32_t, uint32_t>> changed;
  int fontChanges = 0;
  sheet->OnChangeCell = [&](TsWorksheet*, uint32_t r, uint32_t c) { changed.push_back({r, c}); };
  sheet->OnChangeFont = [&](TsWorksheet*, uint32_t, uint32_t) { ++fontChanges; };

  sheet->WriteNumber(1, 2, 5);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], std::make_pair(1u, 2u));
  sheet->WriteFont(sheet->FindCell(1, 2), BOLD_FONTINDEX);
  EXPECT_EQ(fontChanges, 1);
  EXPECT_EQ(changed.size(), 1u);  // a font change raises only OnChangeFont

  // Locks are counted: two calls to disable need two to enable, so the writes of 6 and 7 are both
  // silent. They are not reported later either, as the write of 8 raises the total only from 1 to
  // 2.
  book.DisableNotifications();
  book.DisableNotifications();
  sheet->WriteNumber(1, 2, 6);
  book.EnableNotifications();
  sheet->WriteNumber(1, 2, 7);  // still locked once
  EXPECT_EQ(changed.size(), 1u);
  book.EnableNotifications();
  sheet->WriteNumber(1, 2, 8);
  EXPECT_EQ(changed.size(), 2u);

  book.SetReadWriteFlag(rwfRead);
  sheet->WriteNumber(1, 2, 9);
  sheet->WriteFont(sheet->FindCell(1, 2), ITALIC_FONTINDEX);
  book.SetReadWriteFlag(rwfNormal);
  EXPECT_EQ(changed.size(), 2u);
  EXPECT_EQ(fontChanges, 1);
}

// The target becomes a copy of the source's content, but its position, its sheet and its place in
// a merge are its own. Annotations and a formula that the source lacks are removed, not kept.
TEST_F(WorksheetCells, CopyCellRemovesTargetAnnotationsAndKeepsItsMergedFlag) {
  TCell* src = sheet->WriteNumber(0, 0, 42);
  sheet->MergeCells(5, 0, 6, 1);
  TCell* dst = sheet->GetCell(6, 1);  // inside the merged range, not its base
  sheet->WriteComment(dst, "old comment");
  sheet->WriteHyperlink(dst, "https://old.example");
  sheet->WriteFormula(dst, "=1+1");
  ASSERT_TRUE(dst->Flags.Contains(cfMerged));

  sheet->CopyCell(src, dst);
  EXPECT_EQ(dst->ContentType, cctNumber);
  EXPECT_EQ(dst->NumberValue, 42);
  EXPECT_EQ(dst->Row, 6u);
  EXPECT_EQ(dst->Col, 1u);
  EXPECT_EQ(dst->Worksheet, sheet);
  EXPECT_TRUE(dst->Flags.Contains(cfMerged));
  EXPECT_FALSE(dst->Flags.Contains(cfHasComment));
  EXPECT_FALSE(dst->Flags.Contains(cfHyperlink));
  EXPECT_FALSE(dst->Flags.Contains(cfHasFormula));
  // The flags alone would not be enough: a record left in one of these lists would still be found
  // by position.
  EXPECT_EQ(sheet->Comments.FindByRowCol(6, 1), nullptr);
  EXPECT_EQ(sheet->Hyperlinks.FindByRowCol(6, 1), nullptr);
  EXPECT_EQ(sheet->Formulas.FindFormula(6, 1), nullptr);

  // A source outside any merge does not carry its (absent) flag over the
  // target's either way.
  TCell* plain = sheet->GetCell(9, 9);
  // The source is merged but is not the base, so neither its flag nor its range goes to the new
  // place.
  sheet->CopyCell(sheet->FindCell(6, 1), plain);
  EXPECT_FALSE(plain->Flags.Contains(cfMerged));
}

// Copying the base of a merge creates a merge of the same size at the target, next to the comment,
// the link and the text.
TEST_F(WorksheetCells, CopyCellBringsAnnotationsFormulaAndMerge) {
  TCell* src = sheet->WriteText(0, 0, "head");
  sheet->WriteComment(src, "note");
  sheet->WriteHyperlink(src, "https://example.com", "tip");
  sheet->MergeCells(0, 0, 1, 2);
  TCell* f = sheet->WriteFormula(3, 3, "=A1");
  TCell* dst = sheet->GetCell(10, 4);
  sheet->CopyCell(src, dst);
  EXPECT_EQ(dst->UTF8StringValue, "head");
  EXPECT_EQ(sheet->ReadComment(dst), "note");
  EXPECT_EQ(sheet->ReadHyperlink(dst).Target, "https://example.com");
  EXPECT_EQ(sheet->ReadHyperlink(dst).Tooltip, "tip");
  TsCellRange range;
  // A1:C2 reaches one row down and two columns right of its base, so from (10,4) the far corner is
  // (11,6).
  ASSERT_TRUE(sheet->FindMergedRangeAt(11, 6, range));
  EXPECT_EQ(range, (TsCellRange{10, 4, 11, 6}));

  TCell* fdst = sheet->GetCell(4, 4);
  sheet->CopyCell(f, fdst);
  EXPECT_TRUE(HasFormula(fdst));
  // The copy has a record of its own at (4,4), so the two cells do not share one formula.
  EXPECT_NE(sheet->Formulas.FindFormula(fdst), nullptr);
}

TEST_F(WorksheetCells, CopyValueDropsOldRichTextRuns) {
  TCell* src = sheet->WriteNumber(0, 0, 3);
  TCell* dst = sheet->WriteText(1, 0, "rich", {{1, BOLD_FONTINDEX, -1}, {3, ITALIC_FONTINDEX, -1}});
  // Runs refer to characters of a text. If they outlived the change to a number, they would apply
  // to text that is gone.
  sheet->CopyValue(src, dst);
  EXPECT_EQ(dst->ContentType, cctNumber);
  EXPECT_EQ(dst->NumberValue, 3);
  EXPECT_TRUE(dst->RichTextParams.empty());
  // A null source counts as an empty cell and clears the target's value.
  sheet->CopyValue(nullptr, dst);
  EXPECT_EQ(dst->ContentType, cctEmpty);
}

// Font and format indexes mean something only inside their own workbook. The copy must therefore
// find or add equal records in the target's workbook and rewrite the indexes, so the test compares
// font attributes and never index numbers.
TEST_F(WorksheetCells, CopyBetweenWorkbooksKeepsFontPositionAndNumberFormat) {
  TsWorkbook other;
  TsWorksheet* otherSheet = other.AddWorksheet("Other");
  const int sup = other.AddFont("Courier New", 12, TsFontStyles{fssBold}, scRed, fpSuperscript);
  TsCellFormat fmt;
  fmt.UsedFormattingFields += uffFont;
  fmt.UsedFormattingFields += uffNumberFormat;
  fmt.FontIndex = sup;
  fmt.NumberFormatIndex = other.AddNumberFormat("0.000");
  // The run has a font index of its own, apart from the one in the cell format, so it needs its
  // own translation.
  TCell* src = otherSheet->WriteText(0, 0, "x2", {{2, sup, -1}});
  otherSheet->WriteCellFormat(src, fmt);

  TCell* dst = sheet->GetCell(3, 3);
  sheet->CopyCell(src, dst);
  const TsFont* font = sheet->ReadCellFont(dst);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->FontName, "Courier New");
  EXPECT_EQ(font->Position, fpSuperscript);
  EXPECT_EQ(font->Color, scRed);
  ASSERT_EQ(dst->RichTextParams.size(), 1u);
  const TsFont* runFont = book.GetFont(dst->RichTextParams[0].FontIndex);
  ASSERT_NE(runFont, nullptr);
  EXPECT_EQ(runFont->Position, fpSuperscript);
  const TsCellFormat* dstFmt = book.GetPointerToCellFormat(dst->FormatIndex);
  const TsNumFormatParams* params = book.GetNumberFormat(dstFmt->NumberFormatIndex);
  ASSERT_NE(params, nullptr);

  // CopyFormat alone, too.
  TCell* dst2 = sheet->GetCell(4, 4);
  sheet->CopyFormat(src, dst2);
  // The second copy finds the format that the first one added and reuses its index, so repeated
  // copies do not fill the list with duplicates.
  EXPECT_EQ(dst2->FormatIndex, dst->FormatIndex);
}

// Both sheets belong to one workbook, so the index is valid on either and is taken over unchanged.
TEST_F(WorksheetCells, CopyFormatWithinWorkbookSharesIndex) {
  TCell* src = sheet->GetCell(0, 0);
  sheet->WriteFont(src, ITALIC_FONTINDEX);
  TsWorksheet* second = book.AddWorksheet("Sheet2");
  TCell* dst = second->GetCell(5, 5);
  second->CopyFormat(src, dst);
  EXPECT_EQ(dst->FormatIndex, src->FormatIndex);
}

// The second argument decides whether the format survives. Content and comment go in both cases,
// and the cell record stays, so pointers to it remain usable.
TEST_F(WorksheetCells, EraseCellWithAndWithoutFormat) {
  TCell* cell = sheet->WriteText(0, 0, "x");
  sheet->WriteFont(cell, BOLD_FONTINDEX);
  sheet->WriteComment(cell, "c");
  sheet->EraseCell(cell, true);
  EXPECT_EQ(cell->ContentType, cctEmpty);
  EXPECT_NE(cell->FormatIndex, 0);
  EXPECT_FALSE(sheet->HasComment(cell));
  EXPECT_TRUE(sheet->Comments.Empty());
  sheet->EraseCell(cell, false);
  EXPECT_EQ(cell->FormatIndex, 0);
  EXPECT_EQ(sheet->FindCell(0, 0), cell);  // the record stays
}

TEST_F(WorksheetCells, DeleteCellInsideAndAtBaseOfMergedRange) {
  sheet->WriteNumber(2, 2, 1);
  TCell* inner = sheet->WriteText(3, 3, "in");
  sheet->WriteFont(inner, BOLD_FONTINDEX);
  sheet->MergeCells(2, 2, 4, 4);
  // D4 lies inside C3:E5 and cannot vanish while the range exists. It is emptied and loses its
  // format, but the record and its merged flag stay.
  sheet->DeleteCell(inner);
  ASSERT_EQ(sheet->FindCell(3, 3), inner);
  EXPECT_EQ(inner->ContentType, cctEmpty);
  EXPECT_EQ(inner->FormatIndex, 0);
  EXPECT_TRUE(inner->Flags.Contains(cfMerged));

  // Without its base the range has no meaning, so deleting the base dissolves the merge, and the
  // inner cell loses its flag. That is why the next call can remove the inner cell for good.
  sheet->DeleteCell(sheet->FindCell(2, 2));  // the base: unmerged first
  EXPECT_TRUE(sheet->MergedCells.Empty());
  EXPECT_FALSE(inner->Flags.Contains(cfMerged));
  sheet->DeleteCell(inner);
  EXPECT_EQ(sheet->FindCell(3, 3), nullptr);
}

TEST_F(WorksheetCells, ExchangeCellsMovesFormulaAndRefusesToSplitMerge) {
  TCell* f = sheet->WriteFormula(0, 0, "=1+2");
  sheet->WriteComment(f, "c");
  // One side is empty, so the exchange is a move: the same record gets a new position, and its
  // formula and comment are filed again under (5,5).
  sheet->ExchangeCells(0, 0, 5, 5);
  EXPECT_EQ(sheet->FindCell(0, 0), nullptr);
  TCell* moved = sheet->FindCell(5, 5);
  ASSERT_EQ(moved, f);
  EXPECT_NE(sheet->Formulas.FindFormula(5, 5), nullptr);
  EXPECT_EQ(sheet->ReadComment(moved), "c");

  sheet->MergeCells(10, 0, 10, 3);
  try {
    // B11 is inside A11:D11 and F6 is outside, so the exchange would tear the range. The check
    // comes before any change, and F6 still holds its cell afterwards.
    sheet->ExchangeCells(10, 1, 5, 5);
    FAIL() << "no exception";
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(),
                 "[TsWorksheet.ExchangeCells] Cannot exchange B11 and F6: a merged range would "
                 "be split.");
  }
  EXPECT_EQ(sheet->FindCell(5, 5), f);
  sheet->ExchangeCells(10, 0, 10, 2);  // inside one range: allowed
}

}  // namespace
}  // namespace tabulon
