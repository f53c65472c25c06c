// Editing in the grid driven by key and mouse events, as a user would:
// typing, F2, Return, Escape, invalid formulas, protection, Delete and
// moving out of merged ranges.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <memory>
#include <string>
#include <vector>

#include "clipboard.h"
#include "grid_edit_fixture.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "protected_sheet.h"
#include "qt/worksheet_grid.h"
#include "qt_test_app.h"
#include "user_messages.h"

using namespace tabulon;
using tabulon_test::GridEdit;
using tabulon_test::MessageRecorder;

namespace {

// Sends key and mouse events to the grid and checks what reaches the worksheet behind it. A test
// usually places the cursor with Goto, opens the editor by typing or with F2, and ends the edit
// with Return, Escape or a click elsewhere. The sheet is then read directly, so the checks do not
// depend on painting. Sheet positions count from 0 and pass through GetGridCol and GetGridRow
// before they are handed to the grid, whose own indices differ. Errors are collected in Messages,
// so a test can also check that none was shown.
TEST_F(GridEdit, TypedValuesAreWrittenByTypeAndReturnMovesDown) {
  struct Case {
    std::string Typed;
    TCellContentType Type;
    std::string Shown;
  };
  const std::vector<Case> cases = {
      {"12.5", cctNumber, "12.5"}, {"abc", cctUTF8String, "abc"}, {"TRUE", cctBool, "TRUE"}};
  uint32_t row = 0;
  for (const Case& c : cases) {
    Goto(row, 1);
    Type(c.Typed);
    ASSERT_TRUE(Grid->EditorMode()) << c.Typed;
    Key(Qt::Key_Return);
    EXPECT_FALSE(Grid->EditorMode());
    const TCell* cell = Sheet->FindCell(row, 1);
    ASSERT_NE(cell, nullptr) << c.Typed;
    EXPECT_EQ(cell->ContentType, c.Type) << c.Typed;
    EXPECT_EQ(Sheet->ReadAsText(cell), c.Shown);
    // Return moves on by one row, which is where the next case is typed.
    EXPECT_EQ(SheetRow(), row + 1) << "auto-advance";
    ++row;
  }
  EXPECT_TRUE(Messages.Errors.empty());
}

TEST_F(GridEdit, ValidFormulaIsStoredWithoutItsEqualsSign) {
  Sheet->WriteNumber(0, 0, 2);
  Goto(0, 1);
  Type("=A1*3");
  Key(Qt::Key_Return);
  const TCell* cell = Sheet->FindCell(0, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(HasFormula(cell));
  EXPECT_EQ(Sheet->ReadFormula(cell), "A1*3");
  // A1 holds 2, so A1*3 shows 6 without a separate recalculation.
  EXPECT_EQ(Sheet->ReadAsText(cell), "6") << "calculated at once";
  EXPECT_TRUE(Messages.Errors.empty());
}

TEST_F(GridEdit, InvalidFormulaShowsOneErrorKeepsEditorAndEscapeDiscards) {
  Sheet->WriteNumber(2, 2, 7);
  Goto(2, 2);
  // The operator lacks its right operand, so the text cannot be parsed.
  Type("=1+");
  Key(Qt::Key_Return);
  ASSERT_EQ(Messages.Errors.size(), 1u);
  EXPECT_TRUE(Grid->EditorMode()) << "the editor stays open on the faulty text";
  EXPECT_EQ(SheetRow(), 2u) << "the cursor does not leave the cell";
  const TCell* cell = Sheet->FindCell(2, 2);
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(HasFormula(cell));
  // The refused edit has not touched the old content.
  EXPECT_EQ(cell->NumberValue, 7);

  // Escape has to drop the faulty text; if it were kept, leaving the cell would try to commit it
  // again and show a second error.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Sheet->ReadAsText(cell), "7");
  // Moving on afterwards raises no further box.
  Key(Qt::Key_Down);
  EXPECT_EQ(SheetRow(), 3u);
  EXPECT_EQ(Messages.Errors.size(), 1u);

  // An invalid formula in an empty cell leaves no cell behind.
  Goto(5, 5);
  Type("=");
  Key(Qt::Key_Return);
  // The refused Return left the editor open, so Escape is needed to close it.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Sheet->FindCell(5, 5), nullptr);
}

TEST_F(GridEdit, EditorStartsFromFullValueOrFormulaNotThePaintedText) {
  TCell* num = Sheet->WriteNumber(0, 0, 1.23456789);
  Sheet->WriteNumberFormat(num, nfFixed, "0.00");
  // Guards the premise: the painted text is shorter than the value. An editor started from it
  // would cut the number to 1.23 on commit.
  ASSERT_EQ(Sheet->ReadAsText(num), "1.23");
  Sheet->WriteFormula(0, 1, "A1+1");
  Goto(0, 0);
  Key(Qt::Key_F2);
  ASSERT_TRUE(Grid->EditorMode());
  EXPECT_EQ(EditorText().toStdString(), "1.23456789");
  Key(Qt::Key_Escape);
  Goto(0, 1);
  Key(Qt::Key_F2);
  // The formula is stored without its equals sign, and the editor puts it back. Without it,
  // committing would turn the formula into text.
  EXPECT_EQ(EditorText().toStdString(), "=A1+1");
  Key(Qt::Key_Escape);
}

TEST_F(GridEdit, OpeningAndClosingWithoutTypingWritesNothing) {
  TCell* num = Sheet->WriteNumber(0, 0, 1.23456789);
  Sheet->WriteNumberFormat(num, nfFixed, "0.00");
  Goto(0, 0);
  Key(Qt::Key_F2);
  // Return on untouched text closes the editor without a write, so the number keeps all its
  // digits.
  Key(Qt::Key_Return);
  EXPECT_EQ(Sheet->FindCell(0, 0)->NumberValue, 1.23456789);
  // The cursor moved here after Return, which must not create a cell.
  EXPECT_EQ(Sheet->FindCell(1, 0), nullptr);
  Goto(3, 3);
  Key(Qt::Key_F2);
  Key(Qt::Key_Return);
  EXPECT_EQ(Sheet->FindCell(3, 3), nullptr) << "no empty cell created";
}

TEST_F(GridEdit, TypingReplacesTheWholeOldValue) {
  Sheet->WriteText(0, 0, "old");
  Goto(0, 0);
  // The first key starts the editor with fresh text; appending would give "oldnew".
  Type("new");
  Key(Qt::Key_Return);
  EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(0, 0)), "new");
}

TEST_F(GridEdit, ProtectedSheetRefusesLockedCellsAndAcceptsUnlockedOnes) {
  // Leaves A1 locked with the text "locked" and B1 open for editing.
  MakeProtectedLockedAndOpen(*Sheet);
  ASSERT_TRUE(Sheet->IsProtected());

  Goto(0, 0);
  Type("x");
  // Both ways into the editor, typing and F2, are closed for a locked cell.
  EXPECT_FALSE(Grid->EditorMode());
  Key(Qt::Key_F2);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(0, 0)), "locked");

  Goto(0, 1);
  Type("y");
  Key(Qt::Key_Return);
  EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(0, 1)), "y");

  // Delete with an unlocked active cell still spares the locked one.
  Grid->SetSelectionRanges({NormalizedRect(Grid->GetGridCol(0), Grid->GetGridRow(0),
                                           Grid->GetGridCol(1), Grid->GetGridRow(0))});
  // Puts the active cell on B1, the open one, so a check of the active cell alone would let the
  // delete through.
  Grid->MoveExtend(true, Grid->GetGridCol(1), Grid->GetGridRow(0));
  Key(Qt::Key_Delete);
  EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(0, 0)), "locked");
  // The open cell keeps its text too: with a locked cell in the range, nothing is deleted.
  EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(0, 1)), "y");
}

TEST_F(GridEdit, DeleteErasesValuesKeepingFormatsAndCtrlDeleteRemovesCells) {
  TCell* a = Sheet->WriteNumber(0, 0, 1);
  Sheet->WriteNumberFormat(a, nfFixed, "0.00");
  const int32_t formatIndex = a->FormatIndex;
  // Index 0 is what an unformatted cell has, so the comparison after Delete would prove little
  // without this.
  ASSERT_NE(formatIndex, 0);
  Sheet->WriteNumber(1, 0, 2);
  Sheet->WriteNumber(5, 0, 9);
  Goto(0, 0);
  // Extends the selection from A1 to A1:A2. It stays in place for both deletes below.
  Grid->MoveExtend(true, Grid->GetGridCol(0), Grid->GetGridRow(1));
  Key(Qt::Key_Delete);
  ASSERT_NE(Sheet->FindCell(0, 0), nullptr);
  // Plain Delete keeps the cell record, emptied, because it still carries the format.
  EXPECT_EQ(Sheet->FindCell(0, 0)->ContentType, cctEmpty);
  EXPECT_EQ(Sheet->FindCell(0, 0)->FormatIndex, formatIndex);
  // With Ctrl the records go as well, including the format.
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Sheet->FindCell(0, 0), nullptr);
  EXPECT_EQ(Sheet->FindCell(1, 0), nullptr);
  EXPECT_NE(Sheet->FindCell(5, 0), nullptr) << "outside the selection";
}

TEST_F(GridEdit, WithoutTheEditingOptionNothingIsWritten) {
  Grid->SetOption(goEditing, false);
  Sheet->WriteNumber(0, 0, 1);
  Goto(0, 0);
  Type("5");
  EXPECT_FALSE(Grid->EditorMode());
  Key(Qt::Key_Delete);
  // Covers both attempts: typing would have left 5, and Delete an empty cell.
  EXPECT_EQ(Sheet->FindCell(0, 0)->NumberValue, 1);
}

TEST_F(GridEdit, ArrowsLeaveAMergedRangeInOneStep) {
  Sheet->MergeCells(1, 1, 2, 3);  // B2:D3
  Goto(1, 1);
  Key(Qt::Key_Right);
  // The range ends at column 3, so one step right lands on column 4 and not on the covered column
  // 2.
  EXPECT_EQ(SheetCol(), 4u);
  Goto(1, 1);
  Key(Qt::Key_Down);
  // Rows 1 and 2 are merged, so the next row down is 3.
  EXPECT_EQ(SheetRow(), 3u);
  Goto(1, 1);
  Key(Qt::Key_Left);
  EXPECT_EQ(SheetCol(), 0u);
  Goto(1, 1);
  Key(Qt::Key_Up);
  EXPECT_EQ(SheetRow(), 0u);
}

TEST_F(GridEdit, EditingAMergedCellWritesItsBase) {
  Sheet->WriteText(1, 1, "base");
  Sheet->MergeCells(1, 1, 1, 3);
  Goto(1, 1);
  Key(Qt::Key_F2);
  EXPECT_EQ(EditorText().toStdString(), "base");
  Key(Qt::Key_Escape);
  Type("z");
  Key(Qt::Key_Return);
  // The text lands in the top-left cell, which holds the content of the whole range.
  EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(1, 1)), "z");
}

TEST_F(GridEdit, ClickElsewhereCommitsTheEdit) {
  Goto(0, 0);
  Type("42");
  // The centre of D4 in viewport pixels, since the events below are sent to the viewport and not
  // to the grid widget.
  const QPoint p = Grid->CellRect(Grid->GetGridCol(3), Grid->GetGridRow(3)).center();
  QMouseEvent press(QEvent::MouseButtonPress, p, Grid->viewport()->mapToGlobal(p), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // sendEvent returns after the event has been handled, so the sheet can be checked without
  // running the event loop.
  QCoreApplication::sendEvent(Grid->viewport(), &press);
  // On release the button that went up no longer counts as held, hence NoButton for the pressed
  // buttons.
  QMouseEvent release(QEvent::MouseButtonRelease, p, Grid->viewport()->mapToGlobal(p),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Grid->viewport(), &release);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Sheet->FindCell(0, 0)->NumberValue, 42);
  EXPECT_EQ(SheetRow(), 3u);
}

TEST_F(GridEdit, DraggingTheSelectionBorderMovesOrWithCtrlCopiesIt) {
  Sheet->WriteText(0, 0, "a");
  Sheet->WriteText(0, 1, "b");
  Sheet->WriteText(0, 2, "c");
  Goto(0, 0);
  Grid->MoveExtend(true, Grid->GetGridCol(2), Grid->GetGridRow(0));
  // Grabs the right border of column 2 in row 0 and drags it one column, so A1:C1 moves to B1:D1.
  // Source and target overlap in B1:C1: writing "a" to B1 before "b" was read would lose "b".
  DragRightBorder(0, 2, 1, Qt::NoModifier);
  EXPECT_EQ(Sheet->FindCell(0, 0), nullptr);
  EXPECT_EQ(Sheet->ReadAsText(0, 1), "a");
  EXPECT_EQ(Sheet->ReadAsText(0, 2), "b");
  EXPECT_EQ(Sheet->ReadAsText(0, 3), "c");
  // The selection travels with the cells: D1 has joined it and A1 has left it.
  EXPECT_TRUE(Grid->Selection().IsSelected(Grid->GetGridCol(3), Grid->GetGridRow(0)));
  EXPECT_FALSE(Grid->Selection().IsSelected(Grid->GetGridCol(0), Grid->GetGridRow(0)));
  // With Ctrl the sources stay.
  DragRightBorder(0, 3, 3, Qt::ControlModifier);
  EXPECT_EQ(Sheet->ReadAsText(0, 1), "a");
  EXPECT_EQ(Sheet->ReadAsText(0, 4), "a");
  // B1:D1 was copied three columns on, to E1:G1, so "c" from column 3 is found in column 6.
  EXPECT_EQ(Sheet->ReadAsText(0, 6), "c");
}

TEST_F(GridEdit, DraggingAMergedCellCarriesItsMergedRange) {
  Sheet->WriteText(0, 0, "m");
  Sheet->MergeCells(0, 0, 0, 1);  // A1:B1
  Goto(0, 0);
  Grid->MoveExtend(true, Grid->GetGridCol(1), Grid->GetGridRow(0));
  DragRightBorder(0, 1, 3, Qt::NoModifier);  // to D1:E1
  TsCellRange range;
  ASSERT_TRUE(Sheet->FindMergedRangeAt(0, 3, range));
  EXPECT_EQ(range, (TsCellRange{0, 3, 0, 4}));
  EXPECT_EQ(Sheet->ReadAsText(0, 3), "m");
  EXPECT_FALSE(Sheet->FindMergedRangeAt(0, 0, range)) << "the source is no longer merged";
  // Copied with Ctrl, source and copy are merged.
  DragRightBorder(0, 4, 3, Qt::ControlModifier);  // to G1:H1
  EXPECT_TRUE(Sheet->FindMergedRangeAt(0, 3, range));
  // Asked at H1, the second cell of the copy, and still answered with the whole range from G1.
  ASSERT_TRUE(Sheet->FindMergedRangeAt(0, 7, range));
  EXPECT_EQ(range, (TsCellRange{0, 6, 0, 7}));
}

TEST_F(GridEdit, CtrlCAndCtrlVCopyABlockAndSelectThePastedCells) {
  TsMemoryClipboard clipboard;
  Grid->GetWorkbookSource()->Clipboard = &clipboard;
  Sheet->WriteText(0, 0, "a");
  Sheet->WriteNumber(1, 1, 2.5);
  Goto(0, 0);
  Grid->MoveExtend(true, Grid->GetGridCol(1), Grid->GetGridRow(1));
  Key(Qt::Key_C, Qt::ControlModifier);
  // One key press makes one write to the clipboard.
  EXPECT_EQ(clipboard.SetCount, 1);
  Goto(4, 2);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Sheet->ReadAsText(4, 2), "a");
  // B2 lies one row and one column from the copied corner, so it lands at (4 + 1, 2 + 1).
  EXPECT_EQ(Sheet->FindCell(5, 3)->NumberValue, 2.5);
  EXPECT_TRUE(Grid->Selection().IsSelected(Grid->GetGridCol(3), Grid->GetGridRow(5)));
  // The two opposite corners of the pasted block, C5 and D6, are both selected.
  EXPECT_TRUE(Grid->Selection().IsSelected(Grid->GetGridCol(2), Grid->GetGridRow(4)));
  // Cut and paste are discarded on a protected sheet.
  Sheet->Protect(true);
  Goto(8, 0);
  Key(Qt::Key_V, Qt::ControlModifier);
  // The clipboard still holds the block, so it is the protection that keeps this cell from being
  // created.
  EXPECT_EQ(Sheet->FindCell(8, 0), nullptr);
  // The clipboard is a local of this test, and the source must not keep its address once the test
  // ends. An early return added above would skip this line.
  Grid->GetWorkbookSource()->Clipboard = nullptr;
}

}  // namespace

namespace {

// Adds to GridEdit what a timed press needs: the pixel centre of a cell, and a wait that keeps
// events flowing.
struct GridHyperlink : GridEdit {
  QPoint CellCenter(uint32_t ARow, uint32_t ACol) {
    return Grid->CellRect(Grid->GetGridCol(ACol), Grid->GetGridRow(ARow)).center();
  }
  // Runs the event loop until the time is up. A plain sleep would block it, and a timer started by
  // the press could not fire.
  void Wait(int AMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < AMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
};

TEST_F(GridHyperlink, LongPressFollowsShortClickOnlySelects) {
  Sheet->WriteHyperlink(Sheet->GetCell(0, 0), "https://example.com/");
  Sheet->WriteHyperlink(Sheet->GetCell(1, 0), "#C5");
  std::vector<std::string> clicked;
  // Collects the targets handed to the callback. The vector is captured by reference and has to
  // outlive the clicks.
  Grid->OnClickHyperlink = [&](const TsHyperlink& h) { clicked.push_back(h.Target); };

  Mouse(QEvent::MouseButtonPress, CellCenter(0, 0), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, CellCenter(0, 0), Qt::NoButton);
  // Waits after the release to show that a short click does not follow the link late either.
  Wait(700);
  EXPECT_TRUE(clicked.empty());

  Mouse(QEvent::MouseButtonPress, CellCenter(0, 0), Qt::LeftButton);
  // The button is still down during this wait, which is what makes the press a long one.
  Wait(700);
  Mouse(QEvent::MouseButtonRelease, CellCenter(0, 0), Qt::NoButton);
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], "https://example.com/");

  Mouse(QEvent::MouseButtonPress, CellCenter(1, 0), Qt::LeftButton);
  Wait(700);
  Mouse(QEvent::MouseButtonRelease, CellCenter(1, 0), Qt::NoButton);
  // The target "#C5" moves the cursor within the sheet: C5 is row 4, column 2 when counted from 0.
  EXPECT_EQ(SheetRow(), 4u);
  EXPECT_EQ(SheetCol(), 2u);
}

}  // namespace
