/*
 * Drives a real TsSpreadsheetWindow through its actions, keys, mouse clicks and public methods,
 * then checks the workbook, title, tabs and grid that result. The fixture writes a small workbook
 * to a temporary directory and opens it in a new window for each test, so expected values start
 * from B1:B3 = 10, 20, 30 and B4 = 60. The window puts its questions to a scripted dialog object,
 * so an answer has to be queued before the step that asks for it. The asterisk in the title and
 * Source().Modified() show whether a change is pending, and undoing back to the opened state must
 * clear both.
 */
#include "qt/spreadsheet_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <deque>
#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt/worksheet_grid.h"
#include "qt_test_app.h"
#include "workbook_fingerprint.h"

using namespace tabulon;

namespace {

// Answers the window's questions from queues and keeps its messages.
struct TAnswers : IUserDialogs {
  // Answers are taken from the front, one per question. An empty queue means cancel or no, so a
  // question nobody expected neither blocks the test nor agrees to anything.
  std::deque<TsSaveAnswer> Saves;
  std::deque<bool> Confirms;
  std::deque<std::string> Texts;
  std::string SaveName;
  std::vector<std::string> Errors, Infos;
  int SaveQuestions = 0;
  void ShowInfo(const std::string& AText) override { Infos.push_back(AText); }
  void ShowError(const std::string& AText) override { Errors.push_back(AText); }
  TsSaveAnswer AskSaveChanges(const std::string&) override {
    // Counted before the queue is looked at, so a question that falls back to cancel counts as
    // well.
    ++SaveQuestions;
    if (Saves.empty()) return saCancel;
    TsSaveAnswer a = Saves.front();
    Saves.pop_front();
    return a;
  }
  bool Confirm(const std::string&) override {
    if (Confirms.empty()) return false;
    bool a = Confirms.front();
    Confirms.pop_front();
    return a;
  }
  bool AskText(const std::string&, std::string& AValue) override {
    // On cancel AValue keeps what the caller put into it.
    if (Texts.empty()) return false;
    AValue = Texts.front();
    Texts.pop_front();
    return true;
  }
  // One entry is used per attempt, so two entries play a wrong password followed by the right one.
  std::deque<std::string> Passwords;
  bool AskPassword(const std::string&, std::string& AValue) override {
    if (Passwords.empty()) return false;
    AValue = Passwords.front();
    Passwords.pop_front();
    return true;
  }
  std::string AskOpenFileName(const std::string&) override { return {}; }
  std::string AskSaveFileName(const std::string&, const std::string&) override { return SaveName; }
  bool AskColor(uint32_t& AColor) override {
    // A fixed colour and a yes, so that colour commands such as "Fill Colour..." run through
    // without a queue.
    AColor = 0x0000FF;
    return true;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  // The order matters: the application has to exist before any widget, and the settings have to be
  // redirected before the window is created. The workbook goes through a file and OpenFile, so
  // each test also starts from what a reader makes of it. A fatal failure here makes GoogleTest
  // skip the test body.
  void SetUp() override {
    TestApp();
    QCoreApplication::setOrganizationName("TabulonTests");
    QCoreApplication::setApplicationName("TabulonWindowTest");
    ASSERT_TRUE(Dir.isValid());
    // Settings of this test alone: tests run in parallel processes.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.path());
    // A default QSettings finds its place by the organisation and application names, and setPath
    // affects only objects created after it, so both have to come first.
    QSettings().clear();
    File = Dir.filePath("book.xlsx").toStdString();
    // Two sheets with formulas and a hidden third one.
    TsWorkbook book;
    TsWorksheet* data = book.AddWorksheet("Data");
    data->WriteNumber(0, 1, 10);
    data->WriteNumber(1, 1, 20);
    data->WriteNumber(2, 1, 30);
    data->WriteFormula(3, 1, "=SUM(B1:B3)");
    data->WriteText(0, 0, "Label");
    TsWorksheet* other = book.AddWorksheet("Other");
    // A formula across sheets, 60 * 2 = 120: it shows whether a change on Data reaches a sheet
    // that is not the one on display.
    other->WriteFormula(0, 0, "=Data!B4*2");
    other->SetTabColor(0x00FF00);
    TsWorksheet* hidden = book.AddWorksheet("Secret");
    // Last in the workbook, so sheet and tab indexes agree for the two visible sheets, while the
    // workbook counts three sheets against two tabs.
    hidden->Options += soHidden;
    book.WriteToFile(File, sfOOXML, true);

    Window = std::make_unique<TsSpreadsheetWindow>(&Answers);
    Window->resize(900, 600);
    Window->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Window->OpenFile(File));
    QCoreApplication::processEvents();
  }
  // A test may end with unsaved changes; the queued answer discards them should the closing window
  // ask. The window goes first, while Answers and the directory still exist.
  void TearDown() override {
    Answers.Saves.push_back(saDiscard);
    Window.reset();
  }
  // Asks the source on each call, so it follows a switch of sheet or a newly opened file, which a
  // pointer kept by the test would not.
  TsWorksheet* Sheet() { return Window->Source().Worksheet(); }
  // Row and column count from 0: Text(3, 1) reads B4.
  std::string Text(uint32_t R, uint32_t C) { return Sheet()->ReadAsText(R, C); }
  // Finds the action by its fixed name, not by the text on display, which changes: "Undo" may read
  // "Undo Typing". The assertion leaves only this helper when the name is unknown; the calling
  // test is marked as failed but runs on.
  void Trigger(const char* AName) {
    QAction* a = Window->Action(AName);
    ASSERT_NE(a, nullptr) << AName;
    a->trigger();
    QCoreApplication::processEvents();
  }
  // Types into the active cell, so select it first. AText needs at least one character, as the
  // first one opens the editor: for "11" the grid gets one "1" and the editor the other, then
  // Return commits.
  void TypeIntoGrid(const QString& AText) {
    // The first key opens the editor, which takes the others.
    QTest::keyClicks(Window->Grid(), AText.left(1));
    QWidget* editor = Window->Grid()->Editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, AText.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  }

  // Deleted with its contents when the test object goes; it holds the settings as well as the
  // files.
  QTemporaryDir Dir;
  std::string File;
  // Declared before Window, which is given a pointer to it: members are destroyed in reverse
  // order, so the answers outlive the window.
  TAnswers Answers;
  std::unique_ptr<TsSpreadsheetWindow> Window;
};

TEST_F(WindowTest, OpensWithFormulasCalculatedTabsAndTitle) {
  EXPECT_EQ(Text(3, 1), "60");
  EXPECT_TRUE(Window->windowTitle().startsWith("book.xlsx"));
  EXPECT_FALSE(Window->windowTitle().contains('*'));
  // The hidden sheet has no tab.
  ASSERT_EQ(Window->SheetTabs()->count(), 2);
  EXPECT_EQ(Window->SheetTabs()->tabText(1), "Other");
  EXPECT_FALSE(Window->SheetTabs()->tabIcon(1).isNull());  // its colour
  // The desktop may refuse to activate the window, and then no widget has the focus; only an
  // active window is held to this.
  EXPECT_TRUE(Window->Grid()->hasFocus() || !Window->isActiveWindow());
  EXPECT_EQ(Window->RecentFiles().size(), 1u);
  // The grid fills the window and follows it.
  const int before = Window->Grid()->width();
  Window->resize(1200, 700);
  QCoreApplication::processEvents();
  // The window grew by 300 pixels, from 900 to 1200; asking for 200 leaves some room for the
  // layout.
  EXPECT_GT(Window->Grid()->width(), before + 200);
}

TEST_F(WindowTest, TypingRecalculatesAndUndoRedoGoBack) {
  Window->Grid()->SelectSheetRange(TsCellRange{0, 1, 0, 1});
  TypeIntoGrid("11");
  EXPECT_EQ(Text(0, 1), "11");
  // 11 + 20 + 30: the dependent formula followed without a separate command.
  EXPECT_EQ(Text(3, 1), "61");
  EXPECT_TRUE(Window->windowTitle().contains('*'));
  EXPECT_EQ(Window->Action("Undo")->text(), "Undo Typing");
  // Undo goes through the platform's standard shortcut sent to the window, redo through Ctrl+Y
  // sent to the grid, so both receivers are covered.
  QTest::keySequence(Window.get(), QKeySequence::Undo);
  QCoreApplication::processEvents();
  EXPECT_EQ(Text(0, 1), "10");
  EXPECT_EQ(Text(3, 1), "60");
  // Undoing the only change leads back to the opened state, so the mark has to vanish, not merely
  // stay as after another edit.
  EXPECT_FALSE(Window->windowTitle().contains('*'));
  QTest::keyClick(Window->Grid(), Qt::Key_Y, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(Text(3, 1), "61");
}

TEST_F(WindowTest, FormulaBarShowsAndEditsTheActiveCell) {
  Window->Grid()->SelectSheetRange(TsCellRange{3, 1, 3, 1});
  QCoreApplication::processEvents();
  EXPECT_EQ(Window->NameBox()->text(), "B4");
  // The content line puts "=" in front of a formula, whereas ReadFormula gives it back without
  // one.
  EXPECT_EQ(Window->ContentLine()->text(), "=SUM(B1:B3)");
  QLineEdit* line = Window->ContentLine();
  line->setFocus();
  line->selectAll();
  QTest::keyClicks(line, "=B1*3");
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_EQ(Text(3, 1), "30");
  // Enter moves on as in the cell, and the grid has the keys again.
  EXPECT_EQ(Sheet()->ActiveCellRow, 4u);
  EXPECT_TRUE(Window->Grid()->hasFocus());
  // An invalid formula is refused with the parser's message.
  line->setFocus();
  line->selectAll();
  QTest::keyClicks(line, "=SUM(");
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_EQ(Text(3, 1), "30");
  // Exactly one message: the errors were empty until now, and the refused formula must not report
  // twice.
  EXPECT_EQ(Answers.Errors.size(), 1u);
  // The name box goes to a reference, a range, or another sheet's cell.
  QLineEdit* box = Window->NameBox();
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, "Other!A1");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(Sheet()->Name, "Other");
  // B4 is 30 since the edit above, so Data!B4*2 gives 60 instead of the 120 it had on opening.
  EXPECT_EQ(Text(0, 0), "60");
}

TEST_F(WindowTest, NameBoxTakesDefinedNamesAndTheContentLineFollowsTyping) {
  TsDefinedName name;
  name.Name = "Costs";
  name.RefersTo = "Data!$B$1:$B$3";
  Window->Source().Workbook()->GetDefinedNames().Add(name);
  // Typed in lower case although the name is "Costs": defined names are found regardless of case.
  Window->GoTo("costs");
  const TsCellRangeArray sel = Sheet()->GetSelection();
  ASSERT_EQ(sel.size(), 1u);
  // A range lists first row, first column, last row, last column, all from 0 and inclusive, so
  // this is B1:B3.
  EXPECT_EQ(sel[0], (TsCellRange{0, 1, 2, 1}));
  EXPECT_EQ(Window->NameBox()->text(), "B1:B3");
  EXPECT_THROW(Window->GoTo("nowhere"), ETabulon);  // no cell, no name: the selection stays
  EXPECT_EQ(Sheet()->GetSelection()[0], (TsCellRange{0, 1, 2, 1}));
  // What the user types into the cell shows in the content line.
  QTest::keyClicks(Window->Grid(), "=");
  ASSERT_NE(Window->Grid()->Editor(), nullptr);
  QTest::keyClicks(Window->Grid()->Editor(), "B2+1");
  // Nothing has been committed yet; the line follows the open editor, not the stored cell.
  EXPECT_EQ(Window->ContentLine()->text(), "=B2+1");
  QTest::keyClick(Window->Grid()->Editor(), Qt::Key_Escape);
}

TEST_F(WindowTest, ShiftedCellsTakeTheReferencesToThemAlong) {
  TsWorksheet* other = Window->Source().Workbook()->GetWorksheetByIndex(1);
  Window->Grid()->SelectSheetRange(TsCellRange{1, 1, 1, 1});  // B2
  Trigger("Insert Cells, Shift Down");
  EXPECT_EQ(Sheet()->FindCell(1, 1), nullptr);
  EXPECT_EQ(Text(2, 1), "20");
  // The blank cell went in between B1 and B3, so the range grows by one row, and the formula
  // itself moved from B4 to B5.
  EXPECT_EQ(Sheet()->ReadFormula(Sheet()->FindCell(4, 1)), "SUM(B1:B4)");
  EXPECT_EQ(Text(0, 0), "Label");  // column A stays
  EXPECT_EQ(other->ReadFormula(other->FindCell(0, 0)), "Data!B5*2");
  // Still (10 + 20 + 30) * 2, because the inserted cell is empty and the reference followed the
  // sum to B5.
  EXPECT_EQ(other->ReadAsText(0, 0), "120");
  EXPECT_TRUE(Window->windowTitle().contains('*'));
  Trigger("Undo");
  EXPECT_EQ(other->ReadFormula(other->FindCell(0, 0)), "Data!B4*2");
  EXPECT_FALSE(Window->windowTitle().contains('*'));

  Window->Grid()->SelectSheetRange(TsCellRange{0, 1, 0, 1});  // B1
  Trigger("Delete Cells, Shift Up");
  EXPECT_EQ(Text(0, 1), "20");
  EXPECT_EQ(Sheet()->ReadFormula(Sheet()->FindCell(2, 1)), "SUM(B1:B2)");
  // Without B1 the sum is 20 + 30 = 50, doubled on the other sheet.
  EXPECT_EQ(other->ReadAsText(0, 0), "100");
  Trigger("Undo");
  EXPECT_EQ(Text(3, 1), "60");
  EXPECT_EQ(other->ReadAsText(0, 0), "120");

  // A move that would cut a merged range is refused with its reason.
  Sheet()->MergeCells(5, 0, 5, 1);  // A6:B6
  // Only column B would shift here, which would pull B6 out of the merged A6:B6.
  Window->Grid()->SelectSheetRange(TsCellRange{0, 1, 0, 1});
  Trigger("Insert Cells, Shift Down");
  ASSERT_FALSE(Answers.Errors.empty());
  EXPECT_NE(Answers.Errors.back().find("merged"), std::string::npos) << Answers.Errors.back();
  EXPECT_EQ(Text(0, 1), "10");
  // With the merged cell itself selected, its whole width moves.
  Window->Grid()->SelectSheetRange(TsCellRange{5, 0, 5, 0});
  // The refusal above is still in the list, so the count is compared rather than the list expected
  // to be empty.
  const size_t errors = Answers.Errors.size();
  Trigger("Insert Cells, Shift Down");
  EXPECT_EQ(Answers.Errors.size(), errors);
  // Looked up through B7, the second column: the merge moved down whole although only A6 was
  // selected.
  EXPECT_NE(Sheet()->MergedCells.FindRangeWithCell(6, 1), nullptr);
}

TEST_F(WindowTest, TypingKeepsTheRowHeightAndOnlyMoreLinesGrowIt) {
  TsDrawGrid* grid = Window->Grid();
  // Grid row 0 holds the column titles, so the cell with row index 1 is in grid row 2 and B4 in
  // grid row 4.
  const int height = grid->RowHeight(2);  // grid row 2: sheet row 2
  Window->Grid()->SelectSheetRange(TsCellRange{1, 1, 1, 1});
  TypeIntoGrid("12345");
  EXPECT_EQ(grid->RowHeight(2), height);
  EXPECT_EQ(grid->RowHeight(4), height);  // its formula's row recalculated
  // A wrapped text of two lines needs more.
  Window->Grid()->SelectSheetRange(TsCellRange{1, 0, 1, 0});
  Trigger("Wrap Text");
  TypeIntoGrid("one two three four five six seven");
  EXPECT_GT(grid->RowHeight(2), height);
}

TEST_F(WindowTest, ARowWithoutHeightIsFittedToItsWrappedTextOnOpening) {
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Wrapped");
  // No height is set for this row, so the one seen after opening has to come from fitting the
  // text.
  sheet->WriteText(0, 0, "Wrapped text in a narrow cell");
  TsCellFormat f = sheet->ReadCellFormat(sheet->FindCell(0, 0));
  f.UsedFormattingFields += uffWordWrap;
  sheet->WriteCellFormat(sheet->FindCell(0, 0), f);
  sheet->WriteText(1, 0, "one line");
  const std::string file = Dir.filePath("wrapped.xlsx").toStdString();
  book.WriteToFile(file, sfOOXML, true);
  ASSERT_TRUE(Window->OpenFile(file));
  TsDrawGrid* grid = Window->Grid();
  // The second row holds one line and serves as the measure; more than twice its height shows that
  // the wrapped lines were counted.
  EXPECT_GT(grid->RowHeight(1), 2 * grid->RowHeight(2));
  // Fitting happens on display only and must not count as an edit, or merely opening such a file
  // would mark it as changed.
  EXPECT_FALSE(Window->Source().Modified());
}

TEST_F(WindowTest, TheContextMenuOffersTheCellCommandsAndATitleSelectsItsLine) {
  TsDrawGrid* grid = Window->Grid();
  const QPoint title = grid->CellRect(0, 3).center();  // the title of row 3
  // The event is built by hand and sent straight to the viewport, so position and global position
  // have to describe the same point. CellRect takes the column before the row, unlike the sheet's
  // calls.
  QContextMenuEvent event(QContextMenuEvent::Mouse, title, grid->viewport()->mapToGlobal(title));
  QCoreApplication::sendEvent(grid->viewport(), &event);
  ASSERT_EQ(Sheet()->GetSelection().size(), 1u);
  // Row index 2 from the first to the last possible column: the click on the title selected the
  // row before the menu came up.
  EXPECT_EQ(Sheet()->GetSelection()[0], (TsCellRange{2, 0, 2, MAX_SHEET_COL_COUNT - 1}));
  auto* menu = grid->findChild<QMenu*>("GridContextMenu");
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  EXPECT_TRUE(texts.contains("Insert")) << texts.join(",").toStdString();
  EXPECT_TRUE(texts.contains("Clear Contents"));
  // Its commands are the menu bar's: deleting the row from here is one undo step.
  QAction* clear = nullptr;
  for (QAction* a : menu->actions())
    if (a->objectName() == "ClearContents") clear = a;
  ASSERT_NE(clear, nullptr);
  clear->trigger();
  // Row 3 is still selected from the click on its title, so B3 with its 30 is emptied.
  EXPECT_EQ(Text(2, 1), "");
  menu->close();
  Trigger("Undo");
  EXPECT_EQ(Text(2, 1), "30");
}

TEST_F(WindowTest, FreezePanesAtTheActiveCellAndBack) {
  Window->Grid()->SelectSheetRange(TsCellRange{2, 1, 2, 1});
  Trigger("Freeze Panes");
  // With B3 active, the two rows above it and the one column to its left are frozen.
  EXPECT_EQ(Window->Grid()->FrozenRows(), 2);
  EXPECT_EQ(Window->Grid()->FrozenCols(), 1);
  // One action serves both directions: its name stays, and only its text tells what it would do
  // next.
  EXPECT_EQ(Window->Action("Freeze Panes")->text(), "Unfreeze Panes");
  // Freezing changes the file: an undo step, and the title says so.
  EXPECT_TRUE(Window->windowTitle().contains('*'));
  EXPECT_EQ(Window->Action("Undo")->text(), "Undo Freeze Panes");
  Trigger("Undo");
  EXPECT_EQ(Window->Grid()->FrozenRows(), 0);
  // The sheet's own option is checked besides the grid, since it is the model that gets saved.
  EXPECT_FALSE(Sheet()->Options.Contains(soHasFrozenPanes));
  EXPECT_FALSE(Window->windowTitle().contains('*'));
  Trigger("Redo");
  EXPECT_EQ(Window->Grid()->FrozenCols(), 1);
  Trigger("Freeze Panes");
  EXPECT_EQ(Window->Grid()->FrozenRows(), 0);
  EXPECT_EQ(Window->Action("Undo")->text(), "Undo Unfreeze Panes");
  // The frozen panes are saved and come back with the file.
  Trigger("Undo");
  // The undo just before took back the unfreezing, so the file is written with its panes frozen.
  ASSERT_TRUE(Window->SaveAs(File));
  EXPECT_FALSE(Window->windowTitle().contains('*'));
  ASSERT_TRUE(Window->OpenFile(File));
  EXPECT_EQ(Window->Grid()->FrozenRows(), 2);
  EXPECT_EQ(Window->Grid()->FrozenCols(), 1);
  // Zooming is no undo step, yet the file keeps the zoom: modified until saved.
  Window->ZoomSlider()->setValue(150);
  EXPECT_TRUE(Window->windowTitle().contains('*'));
  // The file was opened afresh above and the history is empty, so a step here could only come from
  // the zoom.
  EXPECT_FALSE(Window->Source().History().CanUndo());
  ASSERT_TRUE(Window->SaveAs(File));
  EXPECT_FALSE(Window->windowTitle().contains('*'));
  Trigger("Zoom In");
  // One step adds 0.1 to the 1.5 set by the slider.
  EXPECT_DOUBLE_EQ(Sheet()->GetZoomFactor(), 1.6);
  EXPECT_TRUE(Window->windowTitle().contains('*'));
  Trigger("Print...");
  ASSERT_FALSE(Answers.Infos.empty());
  EXPECT_NE(Answers.Infos.back().find("Printing is not available"), std::string::npos);
  Trigger("Headers");
  EXPECT_FALSE(Window->Grid()->ShowHeaders());
  Trigger("Grid Lines");
  EXPECT_FALSE(Window->Grid()->ShowGridLines());
  // Another sheet shows its own grid lines, and the switch says so.
  Window->SelectSheet(1);
  // Sheet 0 has just had its lines switched off; the check mark has to be read again from the
  // sheet on display.
  EXPECT_TRUE(Window->Action("Grid Lines")->isChecked());
  Window->SelectSheet(0);
  EXPECT_FALSE(Window->Action("Grid Lines")->isChecked());
}

TEST_F(WindowTest, ADroppedFileOpens) {
  TsWorkbook book;
  book.AddWorksheet("Dropped")->WriteText(0, 0, "here");
  const std::string other = Dir.filePath("dropped.xlsx").toStdString();
  book.WriteToFile(other, sfOOXML, true);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
  // Entering first, as a drag does: the drop goes where the drag entered.
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Window.get(), &enter);
  // In a real drag no drop follows a refused entry, so this acceptance is what makes the drop
  // possible.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Window.get(), &drop);
  EXPECT_EQ(Sheet()->Name, "Dropped");
  EXPECT_TRUE(Window->windowTitle().startsWith("dropped.xlsx"));
}

TEST_F(WindowTest, StatusBarSumsTheSelection) {
  Window->Grid()->SelectSheetRange(TsCellRange{0, 0, 3, 1});
  QCoreApplication::processEvents();
  const QString text = Window->StatusSummary()->text();
  // Of A1:B4 the numbers are 10, 20, 30 and 60: sum 120 and average 120 / 4 = 30. The count is 5
  // because it includes the text in A1.
  EXPECT_TRUE(text.contains("Sum: 120")) << text.toStdString();
  EXPECT_TRUE(text.contains("Average: 30")) << text.toStdString();
  EXPECT_TRUE(text.contains("Count: 5")) << text.toStdString();
  Window->ZoomSlider()->setValue(150);
  // The slider works in percent, the sheet keeps a factor.
  EXPECT_DOUBLE_EQ(Sheet()->GetZoomFactor(), 1.5);
}

TEST_F(WindowTest, SheetTabsSwitchAddRenameMoveHideAndUndo) {
  QTest::keyClick(Window->Grid(), Qt::Key_PageDown, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(Sheet()->Name, "Other");
  QTest::keyClick(Window->Grid(), Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(Sheet()->Name, "Data");

  // Dragging a tab moves its sheet; the tabs keep their order.
  Window->SheetTabs()->moveTab(0, 1);
  QCoreApplication::processEvents();
  // The drag has to reach the workbook itself, not only the order of the tabs.
  EXPECT_EQ(Window->Source().Workbook()->GetWorksheetByIndex(0)->Name, "Other");
  EXPECT_EQ(Window->SheetIndexOfTab(0), 0);
  EXPECT_EQ(Window->SheetIndexOfTab(1), 1);
  Trigger("Undo");
  EXPECT_EQ(Window->Source().Workbook()->GetWorksheetByIndex(0)->Name, "Data");
  EXPECT_EQ(Window->SheetTabs()->tabText(0), "Data");

  Trigger("Insert Sheet");
  EXPECT_EQ(Window->SheetTabs()->count(), 3);
  // It is the third tab but the fourth sheet, as the hidden one is in the workbook too.
  EXPECT_EQ(Sheet()->Name, "Sheet4");
  Answers.Texts.push_back("Summary");
  Window->RenameSheet();
  EXPECT_EQ(Window->SheetTabs()->tabText(Window->SheetTabs()->currentIndex()), "Summary");
  Window->MoveSheet(Window->Source().Workbook()->GetWorksheetIndex(Sheet()), 0);
  EXPECT_EQ(Window->SheetTabs()->tabText(0), "Summary");
  // Index 1, because Summary has just moved in front of it. Summary stays the active sheet and is
  // the one deleted below.
  Window->SetSheetHidden(1, true);  // Data
  EXPECT_EQ(Window->SheetTabs()->count(), 2);
  Answers.Confirms.push_back(true);
  Trigger("Delete Sheet");
  EXPECT_EQ(Window->Source().Workbook()->GetWorksheetCount(), 3);
  // One undo each for the insertion, the renaming, the move, the hiding and the deletion, taken
  // back in reverse.
  for (int i = 0; i < 5; ++i) Trigger("Undo");
  TsWorkbook* book = Window->Source().Workbook();
  ASSERT_EQ(book->GetWorksheetCount(), 3);
  EXPECT_EQ(book->GetWorksheetByIndex(0)->Name, "Data");
  EXPECT_EQ(Window->SheetTabs()->count(), 2);
  EXPECT_FALSE(Window->windowTitle().contains('*'));
}

TEST_F(WindowTest, EveryKindOfChangeIsUndone) {
  struct TCase {
    const char* Action;
    TsCellRange Selection;
  };
  // Each selection touches cells whose change the loop can see, or gives the command something to
  // act on: sorting B1:B3 in descending order turns 10, 20, 30 around.
  const TCase cases[] = {{"Bold", {0, 1, 1, 1}},
                         {"Percent", {0, 1, 0, 1}},
                         {"Align Center", {0, 0, 0, 1}},
                         {"Wrap Text", {0, 0, 0, 0}},
                         {"Fill Colour...", {0, 0, 2, 2}},
                         {"All Borders", {0, 0, 2, 2}},
                         {"Delete", {0, 1, 2, 1}},
                         {"Sort Descending", {0, 1, 2, 1}},
                         {"Insert Rows", {1, 0, 1, 0}},
                         {"Delete Rows", {0, 0, 0, 0}},
                         {"Insert Columns", {0, 0, 0, 0}},
                         {"Delete Columns", {0, 1, 0, 1}},
                         {"Insert Cells, Shift Down", {0, 1, 0, 1}},
                         {"Delete Cells, Shift Left", {0, 0, 0, 0}},
                         {"Hide Rows", {1, 0, 2, 0}},
                         {"Hide Columns", {0, 1, 0, 1}},
                         {"Italic", {0, 1, 0, 1}},
                         {"Underline", {0, 1, 0, 1}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    const std::string a1 = Text(0, 0), b1 = Text(0, 1), b2 = Text(1, 1), b4 = Text(3, 1);
    // Kept as a copy, not a pointer, so that it still holds the old format after the command has
    // run.
    const TsCellFormat f = Sheet()->ReadCellFormat(Sheet()->FindCell(0, 1));
    Window->Grid()->SelectSheetRange(c.Selection);
    Trigger(c.Action);
    EXPECT_TRUE(Window->Source().Modified());
    Trigger("Undo");
    EXPECT_EQ(Text(0, 0), a1);
    EXPECT_EQ(Text(0, 1), b1);
    EXPECT_EQ(Text(1, 1), b2);
    EXPECT_EQ(Text(3, 1), b4);
    EXPECT_EQ(Sheet()->ReadCellFormat(Sheet()->FindCell(0, 1)).FontIndex, f.FontIndex);
    EXPECT_EQ(Sheet()->ReadCellFormat(Sheet()->FindCell(0, 1)).Border, f.Border);
    const TRow* row = Sheet()->FindRow(1);
    const TCol* col = Sheet()->FindCol(1);
    // Row 2 and column B are the ones the hide commands touch. A missing record means nothing is
    // hidden, so null passes.
    EXPECT_FALSE(row != nullptr && row->Options.Contains(croHidden));
    EXPECT_FALSE(col != nullptr && col->Options.Contains(croHidden));
    // Also what the next case relies on: it starts from the opened state again.
    EXPECT_FALSE(Window->Source().Modified());
  }
  // A column dragged wider in the header, and back.
  const int width = Window->Grid()->ColWidth(3);
  Window->Grid()->SetColWidth(3, width + 60);
  EXPECT_TRUE(Window->Source().Modified());
  EXPECT_EQ(Window->Action("Undo")->text(), "Undo Column Width");
  Trigger("Undo");
  EXPECT_EQ(Window->Grid()->ColWidth(3), width);
  // Sizes typed into the dialog, undone as well.
  Window->Grid()->SelectSheetRange(TsCellRange{0, 0, 1, 0});
  // One queue serves both dialogs in the order of the commands: "30" goes to the row height,
  // "wide" to the column width.
  Answers.Texts = {"30", "wide"};
  const float height = Sheet()->GetRowHeight(1, suPoints);
  Trigger("Row Height...");
  EXPECT_NEAR(Sheet()->GetRowHeight(1, suPoints), 30, 0.01);
  Trigger("Column Width...");  // not a number: an error, no change
  EXPECT_FALSE(Answers.Errors.empty());
  // A single undo reaches the row height, because the refused column width left no step behind.
  Trigger("Undo");
  EXPECT_NEAR(Sheet()->GetRowHeight(1, suPoints), height, 0.01);
}

TEST_F(WindowTest, EveryMenuCommandRunsAndItsChangeIsUndone) {
  // The zoom, grid lines and headers change the sheet's view: no undo steps
  // (tested with the frozen panes).
  const QStringList skipped = {"Quit",    "Close",    "New",         "Inspector",  "Undo",   "Redo",
                               "Zoom In", "Zoom Out", "Actual Size", "Grid Lines", "Headers"};
  int changing = 0;
  // Walks the window's actions as they are, so a new menu command is covered here without being
  // listed.
  for (QAction* action : Window->findChildren<QAction*>()) {
    const QString name = action->objectName();
    // Actions without a name are not commands of the window, separators for instance.
    if (name.isEmpty() || skipped.contains(name)) continue;
    SCOPED_TRACE(name.toStdString());
    Window->SelectSheet(0);
    Window->Grid()->SelectSheetRange(TsCellRange{0, 0, 2, 1});
    // Taken anew for each action and compared after the undo, so a difference is reported under
    // the command that caused it.
    const std::string before = Fingerprint(*Window->Source().Workbook());
    const size_t errors = Answers.Errors.size();
    action->trigger();
    QCoreApplication::processEvents();
    // The answer queues are empty, so commands that ask for a text or a confirmation are
    // cancelled, and that must not produce an error.
    EXPECT_EQ(Answers.Errors.size(), errors);
    if (Window->Source().Modified()) {
      ++changing;
      Trigger("Undo");
      EXPECT_FALSE(Window->Source().Modified());
      EXPECT_EQ(Fingerprint(*Window->Source().Workbook()), before);
    }
  }
  // Keeps the loop from passing without testing much: if actions lost their names or stopped
  // changing anything, this count would drop.
  EXPECT_GT(changing, 25);
}

TEST_F(WindowTest, AClickedColumnTitleFormatsTheWholeColumnAndPastesDownToTheData) {
  TsDrawGrid* grid = Window->Grid();
  const QRect title = grid->CellRect(3, 0);  // column C
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, title.center());
  ASSERT_EQ(Sheet()->GetSelection().size(), 1u);
  // The whole column is selected, down to the last possible row, far more than the grid shows.
  EXPECT_EQ(Sheet()->GetSelection()[0], (TsCellRange{0, 2, MAX_SHEET_ROW_COUNT - 1, 2}));
  EXPECT_EQ(Window->NameBox()->text(), "C:C");
  Trigger("Bold");
  // The column's record carries the format, far below the grid's rows.
  const TCol* col = Sheet()->FindCol(2);
  ASSERT_NE(col, nullptr);
  const TsWorkbook* book = Window->Source().Workbook();
  EXPECT_TRUE(
      book->GetFont(book->GetCellFormat(col->FormatIndex).FontIndex)->Style.Contains(fssBold));
  Trigger("Undo");
  // Fetched again, since the undo may have removed the record. No record and format 0 both mean an
  // unformatted column.
  col = Sheet()->FindCol(2);
  EXPECT_TRUE(col == nullptr || col->FormatIndex == 0);
  EXPECT_FALSE(Window->Source().Modified());
  // One copied cell pasted into the whole column fills it as far as the data goes.
  Window->Grid()->SelectSheetRange(TsCellRange{0, 1, 0, 1});
  Trigger("Copy");
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, title.center());
  Trigger("Paste");
  // The data ends in row 4, so C1:C4 receive the value and C5 stays without a cell, although the
  // whole column was the target.
  EXPECT_EQ(Text(3, 2), "10");
  EXPECT_EQ(Sheet()->FindCell(4, 2), nullptr);
  Trigger("Undo");
  EXPECT_EQ(Sheet()->FindCell(0, 2), nullptr);
}

TEST_F(WindowTest, CopyPasteAndFindReplace) {
  Window->Grid()->SelectSheetRange(TsCellRange{0, 1, 1, 1});
  Trigger("Copy");
  EXPECT_FALSE(Window->Grid()->CopiedRanges().empty());
  Window->Grid()->SelectSheetRange(TsCellRange{0, 4, 0, 4});
  Trigger("Paste");
  // Two cells were copied but only E1 was selected: the paste takes its size from the copy and
  // reaches E2.
  EXPECT_EQ(Text(1, 4), "20");
  Trigger("Undo");
  EXPECT_EQ(Sheet()->FindCell(1, 4), nullptr);

  Trigger("Find and Replace...");
  EXPECT_TRUE(Window->FindBar()->isVisible());
  Window->FindEdit()->setText("label");
  Window->ReplaceEdit()->setText("Name");
  Window->ReplaceAll();
  // The search for "label" found "Label", so case does not matter here.
  EXPECT_EQ(Text(0, 0), "Name");
  Window->FindEdit()->setText("Name");
  // F6 lies past the data, so the search has to wrap round to reach A1.
  Window->Grid()->SelectSheetRange(TsCellRange{5, 5, 5, 5});
  Window->FindNext();
  EXPECT_EQ(Sheet()->ActiveCellRow, 0u);
  EXPECT_EQ(Sheet()->ActiveCellCol, 0u);
  // Escape in the bar closes it and gives the keys back to the grid.
  Window->FindEdit()->setFocus();
  QTest::keyClick(Window->FindEdit(), Qt::Key_Escape);
  EXPECT_FALSE(Window->FindBar()->isVisible());
  EXPECT_TRUE(Window->Grid()->hasFocus());
}

TEST_F(WindowTest, SaveReopenAndTheUnsavedChangesPrompt) {
  Window->Grid()->SelectSheetRange(TsCellRange{1, 1, 1, 1});
  TypeIntoGrid("25");
  // Cancel keeps the window and its changes.
  Answers.Saves.push_back(saCancel);
  // close() returns false when the window refuses to close, which is how the cancelled question
  // shows.
  EXPECT_FALSE(Window->close());
  EXPECT_EQ(Answers.SaveQuestions, 1);
  EXPECT_EQ(Text(1, 1), "25");
  // Save As CSV warns that only the active sheet's values are kept; declined,
  // nothing is written.
  const std::string csv = Dir.filePath("out.csv").toStdString();
  Answers.Confirms.push_back(false);
  EXPECT_FALSE(Window->SaveAs(csv));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(csv)));
  EXPECT_TRUE(Window->Source().Modified());
  Answers.Confirms.push_back(true);
  ASSERT_TRUE(Window->SaveAs(csv));
  // The empty queue proves that the question was asked and its answer used.
  EXPECT_TRUE(Answers.Confirms.empty());
  EXPECT_FALSE(Window->Source().Modified());
  EXPECT_TRUE(Window->windowTitle().startsWith("out.csv")) << Window->windowTitle().toStdString();
  EXPECT_EQ(Window->Source().FileName(), csv);
  // The sheet the user sees is the one written.
  Window->SelectSheet(1);
  Answers.Confirms.push_back(true);
  ASSERT_TRUE(Window->SaveAs(csv));
  {
    QFile f(QString::fromStdString(csv));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The CSV holds the sheet Other alone, with the value in place of its formula: (10 + 25 + 30)
    // * 2 = 130.
    EXPECT_EQ(f.readAll().trimmed(), "130");
  }
  Window->SelectSheet(0);
  // Save to XLSX keeps formulas.
  ASSERT_TRUE(Window->SaveAs(File));
  // An edit made after saving, meant to be lost: the discard queued below lets OpenFile go on
  // without writing it.
  Window->Grid()->SelectSheetRange(TsCellRange{2, 1, 2, 1});
  TypeIntoGrid("0");
  Answers.Saves.push_back(saDiscard);
  ASSERT_TRUE(Window->OpenFile(File));
  EXPECT_EQ(Text(1, 1), "25");
  EXPECT_EQ(Text(2, 1), "30");
  // 10 + 25 + 30: the saved 25 is kept and the discarded 0 is gone.
  EXPECT_EQ(Text(3, 1), "65");
  EXPECT_EQ(Sheet()->ReadFormula(Sheet()->FindCell(3, 1)), "SUM(B1:B3)");
  // A file that cannot be read names the cause and keeps the workbook.
  const std::string bad = Dir.filePath("bad.xlsx").toStdString();
  {
    FILE* f = std::fopen(bad.c_str(), "w");
    // Starts with the signature of a ZIP archive, the container of XLSX, and then breaks off, so
    // the beginning alone does not give it away.
    std::fputs("PK\x03\x04 broken", f);
    std::fclose(f);
  }
  EXPECT_FALSE(Window->OpenFile(bad));
  ASSERT_FALSE(Answers.Errors.empty());
  EXPECT_EQ(Text(3, 1), "65");
}

// A file that opens with the reader's warnings opens without a message box:
// they stand in the status bar (all of them in its tooltip) until the next
// file, which clears them.
TEST_F(WindowTest, ReaderWarningsDoNotInterruptTheOpening) {
  const size_t errors = Answers.Errors.size();
  ASSERT_TRUE(Window->OpenFile(std::string(TABULON_FIXTURES_DIR) + "/hostile/bad_numbers.xlsx"));
  EXPECT_EQ(Answers.Errors.size(), errors);
  const QString message = Window->statusBar()->currentMessage();
  EXPECT_TRUE(message.startsWith("Opened with 3 warnings: Error reading cell A1"))
      << message.toStdString();
  // Two line breaks separate three lines, one for each warning.
  EXPECT_EQ(Window->statusBar()->toolTip().count('\n'), 2);
  ASSERT_TRUE(Window->OpenFile(std::string(TABULON_FIXTURES_DIR) + "/encrypted/plain.xlsx"));
  EXPECT_TRUE(Window->statusBar()->currentMessage().isEmpty());
  EXPECT_TRUE(Window->statusBar()->toolTip().isEmpty());
}

TEST_F(WindowTest, AnEncryptedFileAsksForItsPassword) {
  const std::string file = std::string(TABULON_FIXTURES_DIR) + "/encrypted/agile.xlsx";
  Answers.Passwords = {"guess", "Tabulon-2027"};
  ASSERT_TRUE(Window->OpenFile(file));
  // Both entries were used: the wrong password led to a second question instead of ending the
  // attempt.
  EXPECT_TRUE(Answers.Passwords.empty());
  // Cancelled: the cause is named and the workbook stays.
  Answers.Passwords.clear();
  const std::string before = Sheet()->Name;
  // With the queue empty, AskPassword answers as if cancelled.
  EXPECT_FALSE(Window->OpenFile(file));
  ASSERT_FALSE(Answers.Errors.empty());
  EXPECT_NE(Answers.Errors.back().find("password"), std::string::npos) << Answers.Errors.back();
  EXPECT_EQ(Sheet()->Name, before);
}

TEST_F(WindowTest, OnlyWebAndMailLinksOpenAfterConfirmation) {
  std::vector<std::string> opened;
  // Takes the place of the real opening, so that no browser starts, and records what would have
  // been opened.
  Window->OnOpenUrl = [&](const std::string& AUrl) { opened.push_back(AUrl); };
  // Two answers for four links: yes for the web address, no for the mail address. The other two
  // are turned down with a message and never reach a question.
  Answers.Confirms = {true, false};
  Window->FollowExternalLink("https://example.org/");
  Window->FollowExternalLink("mailto:a@b.c");
  Window->FollowExternalLink("file:///etc/passwd");
  Window->FollowExternalLink("javascript:alert(1)");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.org/");
  EXPECT_EQ(Answers.Infos.size(), 2u);
}

TEST_F(WindowTest, GridPaintsCellsBeyondTheDataToTheEdge) {
  QImage image = Window->Grid()->viewport()->grab().toImage();
  // Grid lines near the right and bottom edges: not a plain background.
  const QRgb bg = image.pixel(image.width() - 3, image.height() - 3);
  bool lineSeen = false;
  // Scans 118 pixels along a line near the bottom for a vertical grid line. Should the corner
  // pixel itself lie on a grid line, the plain background beside it would differ just as well.
  for (int x = image.width() - 120; x < image.width() - 2; ++x)
    if (image.pixel(x, image.height() - 10) != bg) lineSeen = true;
  EXPECT_TRUE(lineSeen);
  // Ctrl+A selects everything, Ctrl+End goes to the last used cell.
  QTest::keyClick(Window->Grid(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Sheet()->GetSelection().front().Row2, MAX_SHEET_ROW_COUNT - 1);
  QTest::keyClick(Window->Grid(), Qt::Key_End, Qt::ControlModifier);
  // B4 is the last cell with content, whatever the selection covered before.
  EXPECT_EQ(Sheet()->ActiveCellRow, 3u);
  EXPECT_EQ(Sheet()->ActiveCellCol, 1u);
}

}  // namespace
