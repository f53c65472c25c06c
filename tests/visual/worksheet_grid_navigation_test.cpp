// Where the user may take the current cell: the grid grows past its edge
// with the navigation keys, a protected sheet can keep locked or unlocked
// cells unselectable, and an invalid formula brings the focus back when the
// user leaves the grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "grid_edit_fixture.h"
#include "protected_sheet.h"

using namespace tabulon;

namespace {

using GridNavigation = tabulon_test::GridEdit;

TEST_F(GridNavigation, NavigationKeysGrowTheGridAtItsLastColumnOrRow) {
  const int32_t cols = Grid->ColCount(), rows = Grid->RowCount();
  Grid->MoveExtend(false, cols - 1, 1);
  Key(Qt::Key_Right);
  EXPECT_EQ(Grid->ColCount(), cols + 1);
  EXPECT_EQ(Grid->Col(), cols) << "and moves into the new column";

  Grid->MoveExtend(false, 1, rows - 1);
  Key(Qt::Key_Down);
  EXPECT_EQ(Grid->RowCount(), rows + 1);
  EXPECT_EQ(Grid->Row(), rows);

  // Page Down on the last row adds a visible page; End on the last column
  // adds the visible columns.
  const int32_t page = Grid->Layout().LastVisibleRow() - Grid->TopRow();
  const int32_t last = Grid->Row();
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Grid->RowCount(), last + page + 1);
  EXPECT_GT(Grid->Row(), last);
  const int32_t colsBefore = Grid->ColCount();
  Grid->MoveExtend(false, colsBefore - 1, Grid->Row());
  const int32_t visible = Grid->Layout().LastVisibleCol() - Grid->LeftCol();
  Key(Qt::Key_End);
  EXPECT_EQ(Grid->ColCount(), colsBefore + visible);
  EXPECT_EQ(Grid->Col(), Grid->ColCount() - 1);

  // The same keys inside the grid, or without aeNavigation, grow nothing.
  Grid->MoveExtend(false, 1, 1);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  Grid->SetAutoExpand({aeData});
  const int32_t c = Grid->ColCount(), r = Grid->RowCount();
  Grid->MoveExtend(false, c - 1, r - 1);
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  Key(Qt::Key_PageDown);
  Key(Qt::Key_End);
  EXPECT_EQ(Grid->ColCount(), c);
  EXPECT_EQ(Grid->RowCount(), r);
}

TEST_F(GridNavigation, GrowingStopsAtTheSheetsLimits) {
  const int32_t h = Grid->HeaderCount();
  const int32_t maxCols = static_cast<int32_t>(MAX_SHEET_COL_COUNT) + h;
  Grid->SetColCount(maxCols);
  Grid->MoveExtend(false, maxCols - 1, 1);
  Key(Qt::Key_Right);
  Key(Qt::Key_End);
  EXPECT_EQ(Grid->ColCount(), maxCols);
  EXPECT_EQ(SheetCol(), MAX_SHEET_COL_COUNT - 1);
}

TEST_F(GridNavigation, EditorDownOnTheLastRowGrowsAndCommits) {
  const int32_t rows = Grid->RowCount();
  Grid->MoveExtend(false, 1, rows - 1);
  Type("9");
  Key(Qt::Key_Down);
  EXPECT_EQ(Grid->RowCount(), rows + 1);
  EXPECT_EQ(Sheet->FindCell(Grid->GetWorksheetRow(rows - 1), 0)->NumberValue, 9);
}

TEST_F(GridNavigation, ProtectionCanRefuseSelectingLockedOrUnlockedCells) {
  // A1 locked, B1 open (unlocked); the cursor starts on the other kind.
  struct Case {
    TsWorksheetProtection Forbid;
    uint32_t StartCol, RefusedCol;
  };
  for (const Case& c :
       std::vector<Case>{{spSelectLockedCells, 1, 0}, {spSelectUnlockedCells, 0, 1}}) {
    Sheet->Protect(false);
    Goto(0, c.StartCol);
    MakeProtectedLockedAndOpen(*Sheet);
    Sheet->Protection += c.Forbid;
    // Keyboard.
    Key(c.RefusedCol < c.StartCol ? Qt::Key_Left : Qt::Key_Right);
    EXPECT_EQ(SheetCol(), c.StartCol) << "arrow refused";
    // Mouse, also with Shift to extend.
    const QPoint p = Grid->CellRect(Grid->GetGridCol(c.RefusedCol), Grid->GetGridRow(0)).center();
    Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, p, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(SheetCol(), c.StartCol) << "click refused";
    EXPECT_FALSE(Grid->Selection().IsSelected(Grid->GetGridCol(c.RefusedCol), Grid->GetGridRow(0)));
    EXPECT_EQ(Sheet->ActiveCellCol, c.StartCol);
    Sheet->Protection -= c.Forbid;
    Key(c.RefusedCol < c.StartCol ? Qt::Key_Left : Qt::Key_Right);
    EXPECT_EQ(SheetCol(), c.RefusedCol) << "allowed again";
  }
  // Without the option every cell of a protected sheet can be selected.
  Goto(5, 5);
  EXPECT_EQ(SheetRow(), 5u);
  EXPECT_TRUE(Messages.Errors.empty()) << "refused without a message";
}

// The grid beside another control in one window.
struct GridFocus : tabulon_test::GridEdit {
  std::unique_ptr<QWidget> Window;
  QLineEdit* Other = nullptr;
  void SetUp() override {
    GridEdit::SetUp();
    Window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(Window.get());
    Other = new QLineEdit(Window.get());
    layout->addWidget(Other);
    Grid->setParent(Window.get());
    layout->addWidget(Grid.get());
    Window->resize(700, 500);
    Window->show();
    Window->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override {
    Grid->setParent(nullptr);
    Grid.reset();
    Window.reset();
  }
};

TEST_F(GridFocus, LeavingWithAnInvalidFormulaShowsTheErrorAndRefocusesTheEditor) {
  Goto(1, 1);
  Grid->setFocus();
  Type("=1+2+");
  ASSERT_TRUE(Grid->EditorMode());
  QWidget* editor = Grid->Editor();
  ASSERT_TRUE(editor->hasFocus()) << "the test needs a focusable window";
  auto* line = static_cast<QLineEdit*>(editor);
  line->setCursorPosition(3);
  Other->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(Messages.Errors.empty()) << "checked only after the focus change";
  QApplication::processEvents();
  ASSERT_EQ(Messages.Errors.size(), 1u);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_TRUE(editor->hasFocus()) << "the focus is back on the faulty editor";
  EXPECT_EQ(line->cursorPosition(), 3) << "with its caret";
  EXPECT_EQ(Sheet->FindCell(1, 1), nullptr);

  // Corrected, the focus may leave; the text stays for Return.
  line->setText("=1+2");
  Other->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(Messages.Errors.size(), 1u);
  EXPECT_TRUE(Other->hasFocus());
}

TEST_F(GridFocus, MultilineEditorIsCheckedTooAndValidTextsRaiseNothing) {
  Grid->SetEditorLineMode(elmMultiLine);
  Goto(0, 0);
  Grid->setFocus();
  Type("=SUM(");
  ASSERT_TRUE(Grid->Editor()->hasFocus());
  Other->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(Messages.Errors.size(), 1u);
  EXPECT_TRUE(Grid->Editor()->hasFocus());
  Key(Qt::Key_Escape);
  // Plain text is always valid.
  Type("text");
  Other->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(Messages.Errors.size(), 1u);
  EXPECT_TRUE(Other->hasFocus());
}

}  // namespace
