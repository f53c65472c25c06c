// Paste special from the grid: Ctrl+Shift+V for values, and the context
// menu with its commands enabled as protection and the editing option allow.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "clipboard.h"
#include "grid_edit_fixture.h"

using namespace tabulon;

namespace {

// Data goes from a block chosen with SelectBlock into Clipboard by a shortcut or a menu command,
// and from there to the cell chosen with Goto by a second command. The fixture owns the clipboard
// and only lends its address to the grid's workbook source, so tests can also preset or inspect
// its formats directly. Menus are created without a parent and belong to the test, which makes a
// new one after changing the selection, the protection or the editing option.
struct GridPasteSpecial : tabulon_test::GridEdit {
  TsMemoryClipboard Clipboard;
  void SetUp() override {
    GridEdit::SetUp();
    Grid->GetWorkbookSource()->Clipboard = &Clipboard;
  }
  // Clipboard is destroyed before the members of the base fixture, so the pointer to it is taken
  // back first.
  void TearDown() override { Grid->GetWorkbookSource()->Clipboard = nullptr; }
  // Takes sheet coordinates, row first. The first corner becomes the current cell and MoveExtend
  // stretches the selection to the second; MoveExtend itself wants grid coordinates, column first.
  void SelectBlock(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
    Goto(ARow1, ACol1);
    Grid->MoveExtend(true, Grid->GetGridCol(ACol2), Grid->GetGridRow(ARow2));
  }
  std::string Text(uint32_t ARow, uint32_t ACol) { return Sheet->ReadAsText(ARow, ACol); }
};

TEST_F(GridPasteSpecial, CtrlShiftVPastesValuesIntoTheTargetsFormat) {
  Sheet->WriteNumber(0, 0, 0.5);
  Sheet->WriteText(0, 1, "t");
  SelectBlock(0, 0, 0, 1);
  Key(Qt::Key_C, Qt::ControlModifier);
  // The target shows 3 as 300%. Pasting 0.5 must give "50%"; if the source's format came along,
  // the percent sign would be lost.
  TCell* target = Sheet->WriteNumber(4, 2, 3);
  Sheet->WriteNumberFormat(target, nfPercentage, "0%");
  Goto(4, 2);
  Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Text(4, 2), "50%") << "the value in the target's own format";
  EXPECT_EQ(Text(4, 3), "t");
  // Two copied columns pasted at column 2 end at column 3, and the selection has grown to cover
  // them.
  EXPECT_TRUE(Grid->Selection().IsSelected(Grid->GetGridCol(3), Grid->GetGridRow(4)));
}

// Finds a command by its object name, so the tests do not depend on the visible captions. A
// missing name is reported as a failure that prints it.
QAction* Find(QMenu* AMenu, const char* AName) {
  QAction* action = AMenu->findChild<QAction*>(AName);
  EXPECT_NE(action, nullptr) << AName;
  return action;
}

TEST_F(GridPasteSpecial, MenuTransposedPasteTurnsTheCopiedRowIntoAColumn) {
  Sheet->WriteText(0, 0, "a");
  Sheet->WriteText(0, 1, "b");
  Sheet->WriteText(0, 2, "c");
  SelectBlock(0, 0, 0, 2);
  std::unique_ptr<QMenu> menu(Grid->CreateContextMenu(nullptr));
  Find(menu.get(), "Copy")->trigger();
  Goto(3, 4);
  std::unique_ptr<QMenu> menu2(Grid->CreateContextMenu(nullptr));
  Find(menu2.get(), "PasteTransposed")->trigger();
  EXPECT_EQ(Text(3, 4), "a");
  EXPECT_EQ(Text(4, 4), "b");
  EXPECT_EQ(Text(5, 4), "c");
  // An ordinary paste would have put "b" here, to the right of "a".
  EXPECT_EQ(Sheet->FindCell(3, 5), nullptr);
  EXPECT_TRUE(Grid->Selection().IsSelected(Grid->GetGridCol(4), Grid->GetGridRow(5)))
      << "the grid selects the pasted column";
  EXPECT_FALSE(Grid->Selection().IsSelected(Grid->GetGridCol(5), Grid->GetGridRow(3)));
  // Cut from the menu removes the cells after copying them.
  SelectBlock(0, 0, 0, 2);
  std::unique_ptr<QMenu> menu3(Grid->CreateContextMenu(nullptr));
  Find(menu3.get(), "Cut")->trigger();
  EXPECT_EQ(Sheet->FindCell(0, 0), nullptr);
  EXPECT_NE(Clipboard.GetFormat(CF_CSV).find('a'), std::string::npos);
}

TEST_F(GridPasteSpecial, MenuCommandsFollowProtectionAndTheEditingOption) {
  // The commands that change the sheet. Copy only reads, so it is checked apart and stays enabled
  // in all three cases.
  const char* writing[] = {"Cut",          "Paste",         "PasteValues",
                           "PasteFormats", "PasteFormulas", "PasteTransposed"};
  struct Case {
    bool Editing, Protected, CanWrite;
  };
  for (const Case& c :
       std::vector<Case>{{true, false, true}, {true, true, false}, {false, false, false}}) {
    Grid->SetOption(goEditing, c.Editing);
    Sheet->Protect(c.Protected);
    std::unique_ptr<QMenu> menu(Grid->CreateContextMenu(nullptr));
    EXPECT_TRUE(Find(menu.get(), "Copy")->isEnabled());
    for (const char* name : writing)
      EXPECT_EQ(Find(menu.get(), name)->isEnabled(), c.CanWrite) << name;
  }
  // Ctrl+Shift+V is discarded on a protected sheet, like Ctrl+V.
  Grid->SetOption(goEditing, true);
  Sheet->Protect(true);
  // The clipboard is filled directly, so there is something to paste and only the protection can
  // keep the cell empty.
  Clipboard.SetFormats({{CF_PLAIN_TEXT, "x\n"}});
  Goto(7, 0);
  Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Sheet->FindCell(7, 0), nullptr);
}

TEST_F(GridPasteSpecial, RightClickOutsideTheSelectionMovesThereAndShowsTheMenu) {
  const QPoint p = Grid->CellRect(Grid->GetGridCol(3), Grid->GetGridRow(2)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, p, Grid->viewport()->mapToGlobal(p));
  QCoreApplication::sendEvent(Grid->viewport(), &event);
  EXPECT_EQ(SheetRow(), 2u);
  EXPECT_EQ(SheetCol(), 3u);
  QMenu* shown = nullptr;
  // A popup menu is a top-level window, not a child of the grid, so it is searched for among all
  // of the application's windows.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "GridContextMenu" && w->isVisible()) shown = static_cast<QMenu*>(w);
  ASSERT_NE(shown, nullptr);
  // Closed here so that the open popup does not take the input of later tests.
  shown->close();
}

}  // namespace
