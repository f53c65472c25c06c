/*
 * Drives undo and redo through a workbook source and checks that cells, formulas, sheets and the
 * modified flag follow. Cell edits run inside a callback that makes the change and reports whether
 * it happened; other changes are made first and then handed over as a command that knows how to
 * reverse and repeat them. Steps are undone last to first, so a command that names a sheet by its
 * index relies on later moves having been taken back before it. Automatic calculation is on, so
 * formula results are expected to be current after each step.
 */
#include "undo_history.h"

#include <gtest/gtest.h>

#include <string>

#include "cell_edit_commit.h"
#include "editing_commands.h"
#include "init/library_init.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "undo_fixture.h"
#include "workbook_source.h"

using namespace tabulon;

namespace {

using UndoTest = UndoFixture;

TEST_F(UndoTest, TypingIsUndoneAndRedoneWithFormulasRecalculated) {
  Type(0, 0, "10");
  Type(1, 0, "20");
  Type(2, 0, "=SUM(A1:A2)");
  EXPECT_EQ(Text(2, 0), "30");
  // This step changes only A1, so the total in A3 has to come from recalculation both now and when
  // the step is undone.
  Type(0, 0, "11");
  EXPECT_EQ(Text(2, 0), "31");
  EXPECT_TRUE(Source.Modified());
  EXPECT_EQ(Source.History().UndoText(), "Typing");

  ASSERT_TRUE(Source.Undo());
  EXPECT_EQ(Text(0, 0), "10");
  EXPECT_EQ(Text(2, 0), "30");
  ASSERT_TRUE(Source.Undo());  // the formula goes, its cell with it
  EXPECT_EQ(Sheet->FindCell(2, 0), nullptr);
  ASSERT_TRUE(Source.Redo());
  EXPECT_EQ(Sheet->ReadFormula(Sheet->FindCell(2, 0)), "SUM(A1:A2)");
  EXPECT_EQ(Text(2, 0), "30");
  ASSERT_TRUE(Source.Redo());
  EXPECT_EQ(Text(2, 0), "31");
  // Only two steps were undone, so a third redo has nothing left to repeat.
  EXPECT_FALSE(Source.Redo());
}

TEST_F(UndoTest, InvalidFormulaWritesNothingAndRecordsNothing) {
  const TsEditCommit commit = CommitCellText(*Sheet, 0, 0, "=SUM(");
  EXPECT_EQ(commit.Result, ecrInvalidFormula);
  EXPECT_FALSE(commit.Message.empty());
  EXPECT_EQ(Sheet->FindCell(0, 0), nullptr);
  // Typing hands the commit's outcome to the recorder. An invalid formula makes the callback
  // return false, and the step is dropped instead of being kept as an empty one.
  Type(0, 0, "=1+");
  EXPECT_EQ(Source.History().Count(), 0u);
  EXPECT_FALSE(Source.Modified());
}

TEST_F(UndoTest, LockedCellsOfAProtectedSheetStay) {
  Type(0, 0, "5");
  Sheet->Protect(true);
  EXPECT_EQ(CommitCellText(*Sheet, 0, 0, "6").Result, ecrLocked);
  EXPECT_EQ(Text(0, 0), "5");
  // D4 was never written, yet it is locked too: protection also covers cells that do not exist.
  EXPECT_FALSE(CanEditCellAt(*Sheet, 3, 3));
}

TEST_F(UndoTest, MergedCellsEditTheirBaseAndComeBackWhole) {
  Sheet->WriteText(0, 0, "head");
  Sheet->WriteComment(0, 0, "note");
  Sheet->MergeCells(0, 0, 1, 2);
  // The callback erases just the base cell, and the merged range goes with it. The recorded range
  // A1:D4 encloses the whole merge A1:C2, and undo must bring back the range as well as the text
  // and the note.
  Source.RecordCellChange("Clear", {TsCellRange{0, 0, 3, 3}}, [&] {
    Sheet->EraseCell(Sheet->FindCell(0, 0));
    return true;
  });
  TsCellRange range;
  EXPECT_FALSE(Sheet->FindMergedRangeAt(1, 1, range));
  ASSERT_TRUE(Source.Undo());
  ASSERT_TRUE(Sheet->FindMergedRangeAt(1, 1, range));
  EXPECT_EQ(range, (TsCellRange{0, 0, 1, 2}));
  EXPECT_EQ(Text(0, 0), "head");
  EXPECT_EQ(Sheet->ReadComment(Sheet->FindCell(0, 0)), "note");
  // Typing into a covered cell writes the base.
  Type(1, 2, "new");
  EXPECT_EQ(Text(0, 0), "new");
  EXPECT_EQ(CellEditText(*Sheet, 1, 1), "new");
}

TEST_F(UndoTest, HistoryKeepsOnlyWhatChanged) {
  // A large sheet, then one typed cell: the step holds one cell, not the sheet.
  for (uint32_t r = 0; r < 2000; ++r) Sheet->WriteNumber(r, 0, r);
  Type(5, 1, "x");
  // The 2000 numbers were written without being recorded. A step that copied the column would need
  // at least a byte per cell and so miss this limit.
  EXPECT_LT(Source.History().MemorySize(), 2000u);
  Source.RecordCellChange("Clear", {TsCellRange{0, 0, MAX_SHEET_ROW_COUNT - 1, 0}}, [&] {
    // Erasing works on the selection, so the selection has to be set first. It spans the full
    // height of the sheet, although just 2000 rows hold cells.
    Sheet->SetSelection({TsCellRange{0, 0, MAX_SHEET_ROW_COUNT - 1, 0}});
    Sheet->EraseSelection();
    return true;
  });
  EXPECT_EQ(Text(1999, 0), "");
  ASSERT_TRUE(Source.Undo());
  EXPECT_EQ(Text(1999, 0), "1999");
}

TEST_F(UndoTest, CleanStateFollowsSaveAndUndo) {
  TsUndoHistory& h = Source.History();
  Type(0, 0, "1");
  h.SetClean();
  EXPECT_FALSE(Source.Modified());
  Type(0, 0, "2");
  EXPECT_TRUE(Source.Modified());
  Source.Undo();
  EXPECT_FALSE(Source.Modified());
  // This goes back beyond the saved state: A1 is empty now but held 1 when saved, so the workbook
  // counts as modified again.
  Source.Undo();
  EXPECT_TRUE(Source.Modified());
  // A new change after undoing past the saved state: it never comes back.
  Type(0, 0, "3");
  Source.Undo();
  EXPECT_TRUE(Source.Modified());
  h.SetLimit(2);
  Type(1, 0, "a");
  Type(2, 0, "b");
  Type(3, 0, "c");
  // Three steps under a limit of two: the oldest is dropped.
  EXPECT_EQ(h.Count(), 2u);
}

TEST_F(UndoTest, SheetOperationsAreUndone) {
  TsWorkbook* book = Source.Workbook();
  TsWorksheet* second = book->AddWorksheet("Data");
  second->WriteNumber(0, 0, 7);
  // The sheet already exists at index 1; the command just notes that it was added, so that undo
  // can take it out.
  Source.RecordCommand(std::make_unique<TsSheetPresenceCommand>("Insert Sheet", 1, true));
  // Deleting keeps the sheet itself, with its own names.
  TsDefinedName local;
  local.Name = "Rate";
  local.RefersTo = "Data!$A$1";
  local.Scope = second;
  book->GetDefinedNames().Add(local);
  // Unlike the insertion above, this call deletes the sheet itself and returns the command that
  // can bring it back.
  Source.RecordCommand(TsSheetPresenceCommand::DeleteSheet("Delete Sheet", *book, 1));
  EXPECT_EQ(book->GetWorksheetCount(), 1);
  // The name is scoped to the deleted sheet, so it leaves with it and must be found again in that
  // scope after the undo.
  EXPECT_EQ(book->GetDefinedNames().Count(), 0);
  ASSERT_TRUE(Source.Undo());
  ASSERT_EQ(book->GetWorksheetCount(), 2);
  ASSERT_NE(book->GetDefinedNames().Resolve("Rate", second), nullptr);
  EXPECT_EQ(book->GetWorksheetByIndex(1)->ReadAsText(0, 0), "7");
  EXPECT_EQ(Source.Worksheet(), book->GetWorksheetByIndex(1));

  TsSheetLook look = TsSheetLook::Of(*book->GetWorksheetByIndex(1));
  // The command gets a full look from before and one from after. Undo applies the first, which
  // restores the name and the undefined tab colour together.
  TsSheetLook renamed = look;
  renamed.Name = "Numbers";
  renamed.TabColor = 0x0000FF;
  renamed.ApplyTo(*book->GetWorksheetByIndex(1));
  Source.RecordCommand(std::make_unique<TsSheetLookCommand>("Rename Sheet", 1, look, renamed));
  book->MoveWorksheet(1, 0);
  Source.RecordCommand(std::make_unique<TsSheetMoveCommand>("Move Sheet", 1, 0));
  EXPECT_EQ(book->GetWorksheetByIndex(0)->Name, "Numbers");
  // The move is undone first, which puts the sheet back at index 1, where the undo of the renaming
  // expects it.
  Source.Undo();
  Source.Undo();
  EXPECT_EQ(book->GetWorksheetByIndex(1)->Name, "Data");
  EXPECT_EQ(book->GetWorksheetByIndex(1)->GetTabColor(), scNotDefined);
  Source.Undo();  // the deletion's undo
  Source.Undo();  // the addition's
  EXPECT_EQ(book->GetWorksheetCount(), 1);
  EXPECT_EQ(book->GetWorksheetByName("Data"), nullptr);
}

TEST_F(UndoTest, LastVisibleSheetCannotGo) {
  TsWorkbook* book = Source.Workbook();
  TsWorksheet* hidden = book->AddWorksheet("Hidden");
  hidden->Options += soHidden;
  // Taking sheet 0 away would leave only the hidden one. The refusal changes nothing, so the
  // hidden sheet is still at index 1 and may go.
  EXPECT_THROW(book->DetachWorksheet(0), ETabulon);
  EXPECT_NO_THROW(book->DetachWorksheet(1));
}

TEST_F(UndoTest, ColumnWidthRecordsComeBack) {
  const auto before = TsColRowRecordsCommand::Capture(*Sheet, true, {2});
  Sheet->WriteColWidth(2, 30, suChars);
  auto after = TsColRowRecordsCommand::Capture(*Sheet, true, {2});
  EXPECT_FALSE(TsColRowRecordsCommand::SameRecords(before, after));
  Source.RecordCommand(
      std::make_unique<TsColRowRecordsCommand>("Column Width", 0, true, before, after));
  Source.Undo();
  // Column C had no record before the change, so undo has to remove the record, not merely set a
  // default width.
  EXPECT_EQ(Sheet->FindCol(2), nullptr);
  Source.Redo();
  ASSERT_NE(Sheet->FindCol(2), nullptr);
  EXPECT_NEAR(Sheet->GetColWidth(2, suChars), 30, 0.01);
}

}  // namespace

namespace {

TEST_F(UndoTest, DeletedRowsComeBackWithTheirCellsSizesAndFormulas) {
  Type(0, 0, "1");
  Type(1, 0, "2");
  Type(2, 0, "3");
  Type(3, 0, "=A3*10");
  Sheet->WriteRowHeight(2, 40, suPoints);
  TsWorksheet* other = Source.Workbook()->AddWorksheet("Other");
  other->WriteFormula(0, 0, "=Sheet1!A4+1");
  other->WriteFormula(1, 0, "=Sheet1!A2");  // into the row that goes
  Source.SelectWorksheet(Sheet);
  // The last two arguments are a zero-based start and a count: one row from index 1, which is the
  // row holding 2.
  Source.RecordCommand(TsRowColStructureCommand::Run("Delete Rows", *Sheet, true, false, 1, 1));
  EXPECT_EQ(Text(1, 0), "3");
  ASSERT_NE(Sheet->FindRow(1), nullptr);  // the height moved up with its row
  // References moved with the cells: the formula now in A3 reads A2.
  EXPECT_EQ(Sheet->ReadFormula(Sheet->FindCell(2, 0)), "A2*10");
  EXPECT_EQ(other->ReadFormula(other->FindCell(0, 0)), "Sheet1!A3+1");
  EXPECT_NE(other->ReadFormula(other->FindCell(1, 0)).find("#REF!"), std::string::npos);
  Source.Undo();
  EXPECT_EQ(Text(1, 0), "2");
  EXPECT_EQ(Text(2, 0), "3");
  EXPECT_EQ(Sheet->ReadFormula(Sheet->FindCell(3, 0)), "A3*10");
  EXPECT_EQ(Text(3, 0), "30");
  ASSERT_NE(Sheet->FindRow(2), nullptr);
  EXPECT_NEAR(Sheet->GetRowHeight(2, suPoints), 40, 0.01);
  EXPECT_EQ(other->ReadFormula(other->FindCell(0, 0)), "Sheet1!A4+1");
  // A broken reference no longer tells which cell it meant, so moving references back is not
  // enough; the original formula has to be restored.
  EXPECT_EQ(other->ReadFormula(other->FindCell(1, 0)), "Sheet1!A2");
  EXPECT_EQ(other->ReadAsText(1, 0), "2");
  Source.Redo();
  EXPECT_EQ(Text(1, 0), "3");
  // Two columns go in before column A, so A1 moves to C1.
  Source.RecordCommand(TsRowColStructureCommand::Run("Insert Columns", *Sheet, false, true, 0, 2));
  EXPECT_EQ(Text(0, 2), "1");
  Source.Undo();
  EXPECT_EQ(Text(0, 0), "1");
}

}  // namespace

namespace {

TEST_F(UndoTest, UndoneBlocksRecalculateWhatReadsThem) {
  Type(0, 0, "1");
  Type(1, 0, "2");
  Type(0, 1, "=A1+A2");
  TsWorksheet* other = Source.Workbook()->AddWorksheet("Other");
  other->WriteFormula(0, 0, "=Sheet1!B1*10");
  Source.SelectWorksheet(Sheet);
  // The step holds A1:A2 only. B1 and the formula on the other sheet lie outside it, and must
  // follow by recalculation through two levels: 1 + 2 = 3, then 30.
  Source.RecordCellChange("Clear", {TsCellRange{0, 0, 1, 0}}, [&] {
    Sheet->SetSelection({TsCellRange{0, 0, 1, 0}});
    Sheet->EraseSelection();
    return true;
  });
  EXPECT_EQ(Text(0, 1), "0");
  EXPECT_EQ(other->ReadAsText(0, 0), "0");
  ASSERT_TRUE(Source.Undo());
  EXPECT_EQ(Text(0, 1), "3");
  EXPECT_EQ(other->ReadAsText(0, 0), "30");
  // The formula itself taken back and given again.
  Source.RecordCellChange("Clear", {TsCellRange{0, 1, 0, 1}}, [&] {
    Sheet->EraseCell(Sheet->FindCell(0, 1));
    return true;
  });
  // With B1 gone the other sheet reads an empty cell, which counts as 0.
  EXPECT_EQ(other->ReadAsText(0, 0), "0");
  ASSERT_TRUE(Source.Undo());
  EXPECT_EQ(other->ReadAsText(0, 0), "30");
  Type(1, 0, "5");  // the restored formula is calculated from its inputs again
  EXPECT_EQ(Text(0, 1), "6");
  EXPECT_EQ(other->ReadAsText(0, 0), "60");
}

}  // namespace

namespace {

TEST_F(UndoTest, FrozenPanesAreAnUndoStepAndTheZoomOnlyMarksTheWorkbookModified) {
  const TsFrozenPanes before = TsFrozenPanes::Of(*Sheet);
  EXPECT_EQ(before, TsFrozenPanes{});
  const TsFrozenPanes after{2, 1};
  after.ApplyTo(*Sheet);
  Source.RecordCommand(std::make_unique<TsFrozenPanesCommand>("Freeze Panes", 0, before, after));
  EXPECT_TRUE(Sheet->Options.Contains(soHasFrozenPanes));
  EXPECT_TRUE(Source.Modified());
  ASSERT_TRUE(Source.Undo());
  EXPECT_FALSE(Sheet->Options.Contains(soHasFrozenPanes));
  EXPECT_EQ(Sheet->TopPaneHeight, 0);
  // The history is back where it started, so the workbook counts as unmodified once more.
  EXPECT_FALSE(Source.Modified());
  ASSERT_TRUE(Source.Redo());
  EXPECT_EQ(TsFrozenPanes::Of(*Sheet), after);
  // This empties the undo side, so that the zoom alone can account for the modified state checked
  // next.
  ASSERT_TRUE(Source.Undo());
  // The zoom is kept by the file but is no step: modified until saved.
  Sheet->SetZoomFactor(1.5);
  EXPECT_TRUE(Source.Modified());
  EXPECT_FALSE(Source.History().CanUndo());
  Source.CreateNewWorkbook();
  EXPECT_FALSE(Source.Modified());
}

}  // namespace
