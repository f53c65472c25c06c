/*
 * Drives the Qt inspector window through its visible parts, the table, the mode box and the main
 * window's shortcut, and compares the cells with what the inspector behind it should list. One
 * test feeds the window from its own source loaded from a fixture workbook, the other opens it
 * from a form and shares the grid's source. Table rows are found by their name in column 0, since
 * row numbers shift whenever nodes fold or the mode changes.
 */
#include "qt/inspector_window.h"

#include <gtest/gtest.h>

#include <QShortcut>
#include <string>

#include "init/library_init.h"
#include "qt/worksheet_grid.h"
#include "qt_test_app.h"
#include "unit1.h"
#include "user_messages.h"
#include "workbook_source.h"

using namespace tabulon;

namespace {

struct QuietMessages : IUserMessages {
  void ShowInfo(const std::string&) override {}
  void ShowError(const std::string&) override {}
};

// Gives -1 when no row matches. Every row up to the match must hold an item in column 0, because
// the item is read without a null check.
int RowNamed(QTableWidget* ATable, const QString& AName) {
  for (int r = 0; r < ATable->rowCount(); ++r)
    if (ATable->item(r, 0)->text() == AName) return r;
  return -1;
}

QString ValueOf(QTableWidget* ATable, const QString& AName) {
  const int r = RowNamed(ATable, AName);
  return r < 0 ? QString("<missing>") : ATable->item(r, 1)->text();
}

TEST(InspectorWindow, ShowsTheLinesAndFollowsModeSelectionAndDoubleClicks) {
  TestApp();
  InitializeLibrary();
  TsWorkbookSource source;
  source.LoadFromSpreadsheetFile(std::string(TABULON_FIXTURES_DIR) + "/visual/inspector.xlsx");
  TsInspectorWindow window;
  window.SetWorkbookSource(&source);
  QTableWidget* table = window.Table();
  EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Properties");
  EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Values");
  EXPECT_EQ(ValueOf(table, "ActiveWorksheet"), "Data");
  EXPECT_EQ(table->rowCount(), static_cast<int>(window.Inspector().Lines().size()));

  const int fonts = RowNamed(table, "(-) Fonts");
  ASSERT_GE(fonts, 0);
  // The signal is emitted directly, so no mouse position is needed. Afterwards the row is looked
  // up under "(+) Fonts", because folding changes the label itself.
  emit table->cellDoubleClicked(fonts, 0);
  EXPECT_EQ(ValueOf(table, "(+) Fonts"), "(dblclick for more...)");

  // The mode value serves as the box index, so the entries must stand in the order of the mode
  // values.
  window.ModeBox()->setCurrentIndex(imCellValue);
  EXPECT_EQ(window.Inspector().Mode(), imCellValue);
  EXPECT_EQ(ValueOf(table, "NumberValue"), "1.5");
  source.SelectCell(1, 0);
  EXPECT_EQ(ValueOf(table, "UTF8StringValue"), "link");
  window.SetMode(imRow);
  EXPECT_EQ(window.ModeBox()->currentIndex(), static_cast<int>(imRow));
  EXPECT_EQ(ValueOf(table, "Row"), "1");
}

TEST(InspectorWindow, MainWindowOpensItOnTheShortcutForTheGridsWorkbook) {
  TestApp();
  QuietMessages messages;
  TForm1 form(nullptr, &messages);
  QShortcut* shortcut = nullptr;
  for (QShortcut* s : form.findChildren<QShortcut*>())
    if (s->key() == QKeySequence("Ctrl+Shift+I")) shortcut = s;
  ASSERT_NE(shortcut, nullptr);
  emit shortcut->activated();
  auto* window = form.findChild<TsInspectorWindow*>();
  ASSERT_NE(window, nullptr);
  // The inspector is a child of the form, which is how findChild reaches it, yet it must still be
  // a top-level window.
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->Inspector().WorkbookSource(), form.sWorksheetGrid1->GetWorkbookSource());
  EXPECT_EQ(ValueOf(window->Table(), "ActiveWorksheet"), "Sheet1");
  EXPECT_EQ(form.ShowInspector(), window);  // one window, shown again
}

}  // namespace
