// The multi-line cell editor, driven by keys as a user would: line breaks,
// committing, Escape, leaving the cell with the arrows, F2, and where the
// editor is placed.
#include <gtest/gtest.h>

#include <QFont>
#include <string>
#include <vector>

#include "grid_edit_fixture.h"
#include "qt/cell_editors.h"

using namespace tabulon;

namespace {

// Each test writes cells through Sheet, moves with Goto and sends Key and Type events to a grid
// that SetUp has switched to elmMultiLine. The outcome is read back in three places: EditorMode
// tells whether editing goes on, SheetRow and SheetCol where the cursor went, and ReadAsText or
// FindCell what was stored. Editor() is the typed way to the caret and the font. It gives null
// when another editor class is active, so the check made after switching to elmSingleLine goes
// through Grid->Editor() instead.
struct GridMultiline : tabulon_test::GridEdit {
  void SetUp() override {
    GridEdit::SetUp();
    Grid->SetEditorLineMode(elmMultiLine);
  }
  TsMultilineStringCellEditor* Editor() {
    return qobject_cast<TsMultilineStringCellEditor*>(Grid->Editor());
  }
};

TEST_F(GridMultiline, AltOrCtrlReturnBreaksTheLineAndReturnCommits) {
  for (Qt::KeyboardModifier mod : {Qt::AltModifier, Qt::ControlModifier}) {
    // Both passes use the same cell, so the text is reset here; otherwise the second pass would
    // start from the "oldx\ny" of the first.
    Sheet->WriteText(1, 1, "old");
    Goto(1, 1);
    Key(Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr) << "the multi-line editor is the one shown";
    EXPECT_EQ(Editor()->objectName(), "MultilineStringEditor");
    EXPECT_EQ(EditorText(), "old");
    Type("x");  // the caret starts at the end
    Key(Qt::Key_Return, mod);
    EXPECT_TRUE(Grid->EditorMode()) << "a line break does not commit";
    Type("y");
    Key(Qt::Key_Return);
    EXPECT_FALSE(Grid->EditorMode());
    // "old" plus x, the break and y: the break is stored as a single \n, whichever modifier made
    // it.
    EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(1, 1)), "oldx\ny");
    EXPECT_EQ(SheetRow(), 2u) << "Return moves on";
  }
  EXPECT_TRUE(Messages.Errors.empty());
}

TEST_F(GridMultiline, EscapeRestoresTheOldTextAndHidesTheEditor) {
  Sheet->WriteText(0, 0, "keep");
  Goto(0, 0);
  Type("other");
  ASSERT_TRUE(Grid->EditorMode());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Grid->EditorMode());
  // Escape hides the widget and does not delete it, so it is looked up among the viewport's
  // children.
  EXPECT_TRUE(Grid->viewport()->findChild<TsMultilineStringCellEditor*>()->isHidden());
  EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(0, 0)), "keep");
  // The next edit starts from the cell again, not from the discarded text.
  Key(Qt::Key_F2);
  EXPECT_EQ(EditorText(), "keep");
}

TEST_F(GridMultiline, InvalidFormulaKeepsTheEditorUntilEscape) {
  Sheet->WriteNumber(2, 2, 7);
  Goto(2, 2);
  // The formula lacks its right operand, so every attempt to commit it is refused with one more
  // message.
  Type("=1+");
  Key(Qt::Key_Return);
  ASSERT_EQ(Messages.Errors.size(), 1u);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(SheetRow(), 2u);
  Key(Qt::Key_Down);
  EXPECT_EQ(Messages.Errors.size(), 2u) << "Down checks the formula as well";
  EXPECT_EQ(SheetRow(), 2u);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Grid->EditorMode());
  // Neither refused commit touched the cell, so it still holds the number.
  EXPECT_EQ(Sheet->FindCell(2, 2)->NumberValue, 7);
}

TEST_F(GridMultiline, UpAndDownAlwaysLeaveTheCellWritingTheText) {
  // The key pressed in row 5 and the row it must lead to: 5 - 1 = 4 for Up, 5 + 1 = 6 for Down.
  struct Case {
    int Key;
    uint32_t Row;
  };
  for (const Case& c : std::vector<Case>{{Qt::Key_Up, 4}, {Qt::Key_Down, 6}}) {
    Goto(5, 1);
    // In the second pass the cell already holds "ab\ncd". Expecting the same text again means that
    // typing replaces the old content and does not append to it.
    Type("ab");
    Key(Qt::Key_Return, Qt::AltModifier);
    Type("cd");
    Key(Qt::Key_Left);  // the caret is on the second line; Up still leaves
    Key(c.Key);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(SheetRow(), c.Row);
    EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(5, 1)), "ab\ncd");
  }
}

TEST_F(GridMultiline, LeftAndRightLeaveOnlyAtTheTextsEdgesWithFastEditing) {
  Sheet->WriteText(3, 3, "ab");
  Goto(3, 3);
  Key(Qt::Key_F2);  // caret at the end
  // "ab" has the caret positions 0 to 2; F2 starts at 2, so Left only steps to 1.
  Key(Qt::Key_Left);
  EXPECT_TRUE(Grid->EditorMode()) << "inside the text the caret moves";
  EXPECT_EQ(Editor()->CaretPosition(), 1);
  Key(Qt::Key_Home);
  EXPECT_TRUE(Grid->EditorMode()) << "Home stays";
  EXPECT_EQ(Editor()->CaretPosition(), 0);
  Key(Qt::Key_Left);
  EXPECT_FALSE(Grid->EditorMode()) << "Left at position 0 leaves";
  EXPECT_EQ(SheetCol(), 2u);

  Goto(3, 3);
  Key(Qt::Key_F2);
  // F2 has already put the caret at 2, so End changes nothing, and the Right that follows has no
  // position left to go to.
  Key(Qt::Key_End);
  EXPECT_TRUE(Grid->EditorMode()) << "End stays";
  Key(Qt::Key_Right);
  EXPECT_FALSE(Grid->EditorMode()) << "Right at the end leaves";
  EXPECT_EQ(SheetCol(), 4u);

  // The same edges are tried again: Right at position 2, then Left at position 0. Neither may move
  // the cursor out of column 3.
  Grid->SetFastEditing(false);
  Goto(3, 3);
  Key(Qt::Key_F2);
  Key(Qt::Key_Right);
  Key(Qt::Key_Home);
  Key(Qt::Key_Left);
  EXPECT_TRUE(Grid->EditorMode()) << "without fast editing the keys stay in the text";
  EXPECT_EQ(SheetCol(), 3u);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(3, 3)), "ab");
}

TEST_F(GridMultiline, F2WithAllSelectedPutsTheCaretAtTheEnd) {
  Sheet->WriteText(0, 0, "abc");
  Goto(0, 0);
  Key(Qt::Key_F2);
  Editor()->selectAll();
  ASSERT_TRUE(Editor()->AllSelected());
  Key(Qt::Key_F2);
  EXPECT_FALSE(Editor()->textCursor().hasSelection());
  EXPECT_EQ(Editor()->CaretPosition(), 3);
  // Had the selection survived the second F2, this d would replace "abc" instead of extending it.
  Type("d");
  Key(Qt::Key_Return);
  EXPECT_EQ(Sheet->ReadAsText(Sheet->FindCell(0, 0)), "abcd");
}

TEST_F(GridMultiline, EditorCoversTheMergedRangeWithAZoomedFont) {
  Sheet->WriteText(1, 1, "merged");
  Sheet->MergeCells(1, 1, 2, 3);  // B2:D3
  Sheet->SetZoomFactor(2);
  Goto(1, 1);
  Key(Qt::Key_F2);
  ASSERT_NE(Editor(), nullptr);
  // With four arguments CellRect spans from the first cell to the last; with two it gives a single
  // cell.
  const QRect range = Grid->CellRect(Grid->GetGridCol(1), Grid->GetGridRow(1), Grid->GetGridCol(3),
                                     Grid->GetGridRow(2));
  const QRect last = Grid->CellRect(Grid->GetGridCol(3), Grid->GetGridRow(2));
  const QRect g = Editor()->geometry();
  EXPECT_TRUE(range.contains(g)) << "inside the merged range";
  EXPECT_TRUE(g.contains(last.center())) << "reaching its last cell";
  // Together with the containment above this bounds the size from both sides: the editor may be at
  // most 5 pixels smaller than the range.
  EXPECT_GT(g.width(), range.width() - 6);
  EXPECT_GT(g.height(), range.height() - 6);
  const QFont gridFont = Grid->font();
  // A QFont is sized in pixels or in points, and pixelSize() is -1 for the latter. Zoomed point
  // sizes are rounded to whole points: 8.25 doubled is 16.5 and becomes 17.
  if (gridFont.pixelSize() > 0)
    EXPECT_EQ(Editor()->font().pixelSize(), 2 * gridFont.pixelSize());
  else
    EXPECT_DOUBLE_EQ(Editor()->font().pointSizeF(), std::round(2 * gridFont.pointSizeF()));
  // The single-line editor sits on the current cell alone.
  Key(Qt::Key_Escape);
  Grid->SetEditorLineMode(elmSingleLine);
  Key(Qt::Key_F2);
  EXPECT_EQ(Grid->Editor()->geometry(), Grid->CellRect(Grid->Col(), Grid->Row()));
}

}  // namespace
