// Copy, cut and paste through the workbook source and an in-memory
// clipboard: what lands on the clipboard, round trips, tiling, protection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clipboard.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt_test_app.h"
#include "user_messages.h"
#include "workbook_source.h"

using namespace tabulon;

namespace {

// Drives a TsWorkbookSource over an in-memory clipboard and checks both ends: the formats a copy
// leaves on the clipboard and the cells a paste leaves on the sheet. The fixture plugs the
// clipboard and an error recorder into the source, and Sheet is the source's own worksheet, so
// written and pasted cells meet in one place. The selection has to be set before each operation:
// copy and cut take their range from it, paste its origin and the area to tile. Clipboard content
// comes from an earlier copy or straight from SetFormats, as if another program had put it there.
struct MessageRecorder : IUserMessages {
  std::vector<std::string> Errors;
  void ShowInfo(const std::string&) override {}
  void ShowError(const std::string& AText) override { Errors.push_back(AText); }
};

// A clipboard whose content cannot be replaced, as when another program
// holds it.
struct FailingClipboard : TsMemoryClipboard {
  // Throws before anything is stored, so content put in earlier through the base class can still
  // be read with GetFormat.
  void SetFormats(const TsClipboardFormats&) override { throw std::runtime_error("busy"); }
};

struct SourceClipboard : ::testing::Test {
  TsWorkbookSource Source;
  TsMemoryClipboard Clipboard;
  MessageRecorder Messages;
  TsWorksheet* Sheet = nullptr;

  void SetUp() override {
    TestApp();  // initialises the library (formats, formula engine)
    Source.Clipboard = &Clipboard;
    Source.Messages = &Messages;
    Sheet = Source.Worksheet();
  }
  // Rows and columns count from 0 and both corners belong to the range, so equal corners select
  // one cell. The active cell becomes the first corner.
  void Select(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
    Sheet->SetSelection({TsCellRange{ARow1, ACol1, ARow2, ACol2}});
    Sheet->SelectCell(ARow1, ACol1);
  }
  std::string Text(uint32_t ARow, uint32_t ACol) { return Sheet->ReadAsText(ARow, ACol); }
};

TEST_F(SourceClipboard, CopyWritesPlainTextRowsAndCSVOnce) {
  TCell* n = Sheet->WriteNumber(0, 0, 1.23456);
  // The format makes the painted text (1.23) differ from the stored value (1.23456), which tells
  // the two clipboard formats apart below.
  Sheet->WriteNumberFormat(n, nfFixed, "0.00");
  Sheet->WriteText(0, 1, "a\tb");
  Sheet->WriteText(1, 1, "x");
  Select(0, 0, 1, 1);
  ASSERT_TRUE(Source.CopyCellsToClipboard());
  EXPECT_EQ(Clipboard.SetCount, 1);
  // The tab inside B1 would read as a column break, hence the quotes around that field. A2 has no
  // cell but still gives an empty field, so "x" stays in the second column.
  EXPECT_EQ(Clipboard.GetFormat(CF_PLAIN_TEXT), "1.23\t\"a\tb\"\n\tx\n");
  const std::string csv = Clipboard.GetFormat(CF_CSV);
  // CSV carries the full value, where plain text carries the painted one.
  EXPECT_NE(csv.find("1.23456"), std::string::npos) << csv;
}

TEST_F(SourceClipboard, CopyThenPasteElsewhereRoundTripsFullValues) {
  TCell* n = Sheet->WriteNumber(0, 0, 1.23456);
  Sheet->WriteNumberFormat(n, nfFixed, "0.00");
  Sheet->WriteText(0, 1, "two words");
  Sheet->WriteBoolValue(1, 0, true);
  Select(0, 0, 1, 1);
  ASSERT_TRUE(Source.CopyCellsToClipboard());
  Select(5, 3, 5, 3);
  ASSERT_TRUE(Source.PasteCellsFromClipboard(coCopyCell));
  ASSERT_NE(Sheet->FindCell(5, 3), nullptr);
  // A paste built from the plain text would give 1.23 here.
  EXPECT_EQ(Sheet->FindCell(5, 3)->NumberValue, 1.23456);
  EXPECT_EQ(Text(5, 4), "two words");
  EXPECT_EQ(Text(6, 3), "TRUE");
  // B2 had text in no cell's record, so its place in the target, two rows of two columns from D6,
  // must not get an empty cell.
  EXPECT_EQ(Sheet->FindCell(6, 4), nullptr);
  EXPECT_TRUE(Messages.Errors.empty());
}

TEST_F(SourceClipboard, PlainTextFromOtherProgramsPastesAsCells) {
  // The input mixes both row endings, CR LF and LF, and has a line feed within quotes that must
  // not end the row.
  Clipboard.SetFormats({{CF_PLAIN_TEXT, "1\t\"line one\nline two\"\r\n3\tfour\n"}});
  Select(2, 2, 2, 2);
  ASSERT_TRUE(Source.PasteCellsFromClipboard(coCopyCell));
  EXPECT_EQ(Sheet->FindCell(2, 2)->NumberValue, 1);
  EXPECT_EQ(Text(2, 3), "line one\nline two") << "a quoted field stays whole";
  EXPECT_EQ(Sheet->FindCell(3, 2)->NumberValue, 3);
  EXPECT_EQ(Text(3, 3), "four");
}

TEST_F(SourceClipboard, PasteTilesOverALargerSelectionAndStopsAtItsEdge) {
  Clipboard.SetFormats({{CF_PLAIN_TEXT, "a\tb\n"}});
  Select(0, 0, 2, 2);  // 3 x 3
  ASSERT_TRUE(Source.PasteCellsFromClipboard(coCopyCell));
  for (uint32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(Text(r, 0), "a");
    EXPECT_EQ(Text(r, 1), "b");
    // The block is two columns wide, so column 2 starts a second tile with "a"; its "b" would land
    // in column 3, outside the selection.
    EXPECT_EQ(Text(r, 2), "a");
  }
  EXPECT_EQ(Sheet->FindCell(0, 3), nullptr) << "nothing right of the selection";
  EXPECT_EQ(Sheet->FindCell(3, 0), nullptr) << "nothing below the selection";
}

TEST_F(SourceClipboard, PasteWithoutUsableDataShowsTheMessageAndChangesNothing) {
  Clipboard.SetFormats({{"Biff8", "\x01\x02"}});
  Select(0, 0, 0, 0);
  EXPECT_FALSE(Source.PasteCellsFromClipboard(coCopyCell));
  ASSERT_EQ(Messages.Errors.size(), 1u);
  EXPECT_EQ(Messages.Errors[0], "No appropriate spreadsheet data in clipboard");
  // A refused paste must not leave empty cells behind either.
  EXPECT_EQ(Sheet->GetCellCount(), 0u);
}

TEST_F(SourceClipboard, PasteNearTheSheetEndDropsCellsInsteadOfWrapping) {
  Clipboard.SetFormats({{CF_PLAIN_TEXT, "a\tb\nc\td\n"}});
  // The last cell of the sheet: "a" fits, while "b", "c" and "d" would need a row or column index
  // past the end.
  Select(MAX_SHEET_ROW_COUNT - 1, MAX_SHEET_COL_COUNT - 1, MAX_SHEET_ROW_COUNT - 1,
         MAX_SHEET_COL_COUNT - 1);
  ASSERT_TRUE(Source.PasteCellsFromClipboard(coCopyCell));
  EXPECT_EQ(Sheet->GetCellCount(), 1u);
  EXPECT_EQ(Text(MAX_SHEET_ROW_COUNT - 1, MAX_SHEET_COL_COUNT - 1), "a");
}

TEST_F(SourceClipboard, FailedCopyKeepsTheClipboardAndCutDeletesNothing) {
  FailingClipboard failing;
  // The qualified call bypasses the throwing override to seed the clipboard.
  failing.TsMemoryClipboard::SetFormats({{CF_PLAIN_TEXT, "keep"}});
  Source.Clipboard = &failing;
  Sheet->WriteText(0, 0, "stay");
  Select(0, 0, 0, 0);
  // The exception passes through the cut. The cell survives because copying comes before deleting.
  EXPECT_THROW(Source.CutCellsToClipboard(), std::runtime_error);
  EXPECT_EQ(failing.GetFormat(CF_PLAIN_TEXT), "keep");
  EXPECT_EQ(Text(0, 0), "stay");
}

TEST_F(SourceClipboard, CutRemovesTheCellsAfterCopying) {
  Sheet->WriteText(0, 0, "move me");
  Select(0, 0, 0, 0);
  ASSERT_TRUE(Source.CutCellsToClipboard());
  // The cell record itself is gone, not just its content, so the paste below can draw on nothing
  // but the clipboard.
  EXPECT_EQ(Sheet->FindCell(0, 0), nullptr);
  Select(4, 4, 4, 4);
  ASSERT_TRUE(Source.PasteCellsFromClipboard(coCopyCell));
  EXPECT_EQ(Text(4, 4), "move me");
}

TEST_F(SourceClipboard, MergedRangeIsCopiedOnceFromItsBase) {
  Sheet->WriteText(0, 0, "merged");
  Sheet->MergeCells(0, 0, 0, 2);
  Sheet->WriteText(0, 3, "next");
  Select(0, 0, 0, 3);
  ASSERT_TRUE(Source.CopyCellsToClipboard());
  // The two covered cells of A1:C1 give empty fields, which keeps "next" in the fourth column.
  EXPECT_EQ(Clipboard.GetFormat(CF_PLAIN_TEXT), "merged\t\t\tnext\n");
}

TEST_F(SourceClipboard, ProtectedSheetRefusesCutAndPaste) {
  Sheet->WriteText(0, 0, "guarded");
  Sheet->Protect(true);
  Select(0, 0, 0, 0);
  EXPECT_FALSE(Source.CutCellsToClipboard());
  EXPECT_EQ(Text(0, 0), "guarded");
  // Usable data is supplied so that the refusal comes from the protection and not from an empty
  // clipboard.
  Clipboard.SetFormats({{CF_PLAIN_TEXT, "x"}});
  EXPECT_FALSE(Source.PasteCellsFromClipboard(coCopyCell));
  EXPECT_EQ(Text(0, 0), "guarded");
}

}  // namespace

namespace {

TEST_F(SourceClipboard, TransposedPasteTurnsRowsIntoColumnsFromThePasteOrigin) {
  // A 2 x 3 block: rows "a b c" and "d e f".
  Sheet->WriteText(0, 0, "a");
  Sheet->WriteText(0, 1, "b");
  Sheet->WriteText(0, 2, "c");
  Sheet->WriteText(1, 0, "d");
  Sheet->WriteText(1, 1, "e");
  Sheet->WriteText(1, 2, "f");
  Select(0, 0, 1, 2);
  ASSERT_TRUE(Source.CopyCellsToClipboard());
  Select(4, 5, 4, 5);  // F5
  // Source cell (r, c) lands on (4 + c, 5 + r): "f" at (1, 2) goes to (6, 6).
  ASSERT_TRUE(Source.PasteCellsFromClipboard(coCopyCell, true));
  const std::vector<std::vector<std::string>> expected = {{"a", "d"}, {"b", "e"}, {"c", "f"}};
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 2; ++c) EXPECT_EQ(Text(4 + r, 5 + c), expected[r][c]) << r << c;
  EXPECT_EQ(Sheet->FindCell(4, 7), nullptr) << "three columns became three rows";
  const TsCellRangeArray sel = Sheet->GetSelection();
  ASSERT_EQ(sel.size(), 1u);
  EXPECT_EQ(sel[0].Row1, 4u);
  EXPECT_EQ(sel[0].Col1, 5u);
  EXPECT_EQ(sel[0].Row2, 6u) << "the selection is transposed too";
  EXPECT_EQ(sel[0].Col2, 6u);

  // Without the flag the same paste keeps the block's shape.
  Select(10, 0, 10, 0);
  // A paste does not use up the clipboard, so the block copied above serves again.
  ASSERT_TRUE(Source.PasteCellsFromClipboard(coCopyCell, false));
  EXPECT_EQ(Text(10, 2), "c");
  EXPECT_EQ(Text(11, 0), "d");
}

TEST_F(SourceClipboard, TransposedTilesUseTheTurnedBlock) {
  Clipboard.SetFormats({{CF_PLAIN_TEXT, "a\tb\tc\n"}});  // one row of three
  Select(0, 0, 5, 1);  // 6 rows x 2 columns: two tiles of a 3 x 1 column each way
  // The block is turned before tiles are counted: 3 x 1 fits twice down and twice across.
  ASSERT_TRUE(Source.PasteCellsFromClipboard(coCopyCell, true));
  const char* column[] = {"a", "b", "c", "a", "b", "c"};
  for (uint32_t r = 0; r < 6; ++r) {
    EXPECT_EQ(Text(r, 0), column[r]) << r;
    EXPECT_EQ(Text(r, 1), column[r]) << r;
  }
  EXPECT_EQ(Sheet->FindCell(6, 0), nullptr);
  EXPECT_EQ(Sheet->FindCell(0, 2), nullptr);
}

TEST_F(SourceClipboard, ValuePasteKeepsTheTargetsFormats) {
  Sheet->WriteNumber(0, 0, 0.25);
  Select(0, 0, 0, 0);
  ASSERT_TRUE(Source.CopyCellsToClipboard());
  TCell* target = Sheet->WriteNumber(3, 3, 1);
  Sheet->WriteNumberFormat(target, nfPercentage, "0%");
  const int32_t format = target->FormatIndex;
  Select(3, 3, 3, 3);
  ASSERT_TRUE(Source.PasteCellsFromClipboard(coCopyValue));
  // Looked up again, since the old pointer need not survive the paste.
  target = Sheet->FindCell(3, 3);
  EXPECT_EQ(target->NumberValue, 0.25);
  EXPECT_EQ(target->FormatIndex, format);
  // The new value shown through the target's own percentage format.
  EXPECT_EQ(Text(3, 3), "25%");
}

}  // namespace
