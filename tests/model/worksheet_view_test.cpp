// Worksheet view state: active cell, selection (deleting and erasing walk
// only existing cells), zoom, tab colour, protection, renaming.
#include <gtest/gtest.h>

#include "core/format_settings.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {
namespace {

// The tests set one piece of view state, then check both the stored value and how many events it
// raised. The events come from the sheet or from its workbook, and handlers are mostly attached
// after the cells are written so that the writes are not counted. The book is declared before the
// sheet because the sheet's initializer already adds itself to that book.
struct WorksheetView : ::testing::Test {
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
};

TEST_F(WorksheetView, NewSheetDefaults) {
  // This sheet is created without a workbook, so it has no place in a sheet list and its index is
  // -1.
  TsWorksheet plain;
  EXPECT_EQ(plain.ActiveCellRow, UNASSIGNED_ROW_COL_INDEX);
  EXPECT_EQ(plain.Options, (TsSheetOptions{soShowGridLines, soShowHeaders, soAutoDetectCellType}));
  EXPECT_EQ(plain.Protection, DEFAULT_SHEET_PROTECTION);
  EXPECT_EQ(plain.GetZoomFactor(), 1.0);
  EXPECT_EQ(plain.GetTabColor(), scNotDefined);
  EXPECT_EQ(plain.GetBiDiMode(), bdDefault);
  EXPECT_EQ(plain.GetIndex(), -1);
}

TEST_F(WorksheetView, SelectCellInMergedRangeUsesItsFirstColumn) {
  sheet->MergeCells(2, 1, 5, 3);
  sheet->WriteNumber(4, 2, 1);  // row 5, column 3 in 1-based terms
  std::vector<std::pair<uint32_t, uint32_t>> selected;
  sheet->OnSelectCell = [&](TsWorksheet*, uint32_t r, uint32_t c) { selected.push_back({r, c}); };
  // The merged range starts at column 1, so the active column becomes 1, while the row stays 4 and
  // does not move up to the range's first row 2.
  sheet->SelectCell(4, 2);
  EXPECT_EQ(sheet->ActiveCellRow, 4u);
  EXPECT_EQ(sheet->ActiveCellCol, 1u);
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], std::make_pair(4u, 1u));
  book.DisableNotifications();
  // Switching notifications off silences the event but not the change itself: the active cell
  // still moves to row 0.
  sheet->SelectCell(0, 0);
  book.EnableNotifications();
  EXPECT_EQ(selected.size(), 1u);
  EXPECT_EQ(sheet->ActiveCellRow, 0u);
}

TEST_F(WorksheetView, SelectionAsString) {
  sheet->SetSelection({{0, 0, 0, 0}, {1, 1, 2, 2}});
  // The expected text uses the separator of the default settings, as that character differs
  // between locales.
  const char sep = DefaultFormatSettings().ListSeparator;
  EXPECT_EQ(sheet->GetSelectionAsString(), std::string("A1") + sep + "B2:C3");
  EXPECT_EQ(sheet->GetSelectionCount(), 2);
  sheet->ClearSelection();
  EXPECT_EQ(sheet->GetSelectionAsString(), "");
}

TEST_F(WorksheetView, DeleteSelectAllRemovesOnlyExistingCells) {
  sheet->WriteNumber(0, 0, 1);
  sheet->WriteText(70000, 15000, "far");
  sheet->WriteComment(3, 3, "note");
  sheet->WriteNumber(9, 9, 2);
  int changes = 0;
  sheet->OnChangeCell = [&](TsWorksheet*, uint32_t, uint32_t) { ++changes; };
  // Select-all plus an overlapping range: each cell is handled once.
  sheet->SetSelection({{0, 0, MAX_SHEET_ROW_COUNT - 1, MAX_SHEET_COL_COUNT - 1}, {9, 9, 9, 9}});
  sheet->DeleteSelection();
  EXPECT_EQ(sheet->GetCellCount(), 0u);
  EXPECT_TRUE(sheet->Comments.Empty());
  EXPECT_EQ(sheet->GetSelectionCount(), 0);
  // The four are the three written cells and the cell at row 3, column 3 that holds only a
  // comment. Row 9, column 9 lies in both ranges and still counts once.
  EXPECT_EQ(changes, 4);
}

TEST_F(WorksheetView, DeleteSelectionRecalculatesOnceWithAutoCalc) {
  int calcs = 0;
  book.OnCalcWorkbook = [&](TsWorkbook*) { ++calcs; };
  for (uint32_t r = 0; r < 5; ++r) sheet->WriteNumber(r, 0, r);
  // Automatic calculation is switched on after the writes, so the counter sees only the deletion.
  // Five deleted cells must lead to one calculation, and the lock must be released afterwards.
  book.Options += boAutoCalc;
  sheet->SetSelection({{0, 0, 4, 0}});
  sheet->DeleteSelection();
  EXPECT_EQ(calcs, 1);
  EXPECT_FALSE(book.IsCalcLocked());
  EXPECT_EQ(sheet->GetCellCount(), 0u);
}

TEST_F(WorksheetView, EraseSelectionKeepsCellsAndOptionallyFormats) {
  TCell* a = sheet->WriteNumber(0, 0, 1);
  sheet->WriteFont(a, BOLD_FONTINDEX);
  TCell* b = sheet->WriteText(5, 5, "x");
  TCell* outside = sheet->WriteNumber(20, 0, 3);
  // The corners are put in order before use, so the range covers rows and columns 0 to 10. It
  // takes in both a and b but not row 20.
  sheet->SetSelection({{10, 10, 0, 0}});  // reversed corners
  sheet->EraseSelection(true);
  EXPECT_EQ(a->ContentType, cctEmpty);
  // Passing true keeps the format of the erased cell. The cells themselves stay too, so the
  // pointers a and b can still be read.
  EXPECT_NE(a->FormatIndex, 0);
  EXPECT_EQ(b->ContentType, cctEmpty);
  EXPECT_EQ(outside->ContentType, cctNumber);
  EXPECT_EQ(sheet->GetCellCount(), 3u);
}

TEST_F(WorksheetView, ZoomTabColorBiDiAndProtection) {
  int zooms = 0, sheetChanges = 0;
  sheet->OnZoom = [&](TsWorksheet*) { ++zooms; };
  book.OnChangeWorksheet = [&](TsWorkbook*, TsWorksheet*) { ++sheetChanges; };
  // The factor is 1.0 already, so setting it again raises no event, and only the step to 1.5
  // counts.
  sheet->SetZoomFactor(1.0);
  sheet->SetZoomFactor(1.5);
  EXPECT_EQ(zooms, 1);
  EXPECT_EQ(sheet->GetZoomFactor(), 1.5);
  sheet->SetTabColor(scRed);
  sheet->SetTabColor(scRed);
  sheet->SetBiDiMode(bdRTL);
  // The first tab colour and the reading direction count, and the repeated colour does not. The
  // two calls of Protect then bring the total to 4.
  EXPECT_EQ(sheetChanges, 2);
  sheet->Protect(true);
  EXPECT_TRUE(sheet->IsProtected());
  sheet->Protect(false);
  EXPECT_FALSE(sheet->IsProtected());
  EXPECT_EQ(sheetChanges, 4);
  sheet->ScrollTo(10, 3);
  EXPECT_EQ(sheet->TopRow, 10u);
  EXPECT_EQ(sheet->LeftCol, 3u);
}

TEST_F(WorksheetView, RenameRaisesEventUnlessReading) {
  std::vector<std::string> renamed;
  book.OnRenameWorksheet = [&](TsWorkbook*, TsWorksheet* s) { renamed.push_back(s->Name); };
  sheet->SetName("Data");
  sheet->SetName("Data");
  EXPECT_EQ(sheet->Name, "Data");
  book.SetReadWriteFlag(rwfRead);
  // In reading mode the name changes without an event, so the list still holds the single entry
  // "Data".
  sheet->SetName("Read");
  book.SetReadWriteFlag(rwfNormal);
  EXPECT_EQ(sheet->Name, "Read");
  ASSERT_EQ(renamed.size(), 1u);
  EXPECT_EQ(renamed[0], "Data");
  EXPECT_EQ(sheet->GetIndex(), 0);
}

// An index without an image gives a null pointer or a record whose Index is -1. RemoveImage has no
// check of its own, but an exception from it would fail the test.
TEST_F(WorksheetView, ImagesListIsEmptyAndSafe) {
  EXPECT_EQ(sheet->GetImageCount(), 0);
  EXPECT_EQ(sheet->GetPointerToImage(0), nullptr);
  EXPECT_EQ(sheet->GetImage(3).Index, -1);
  sheet->RemoveImage(0);
}

}  // namespace
}  // namespace tabulon
