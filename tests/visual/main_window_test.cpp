/*
 * Runs the main form as a user would, checking its layout, the folder it takes the example from,
 * loading, painting and editing in the grid. Each test builds its own form with a recorder in
 * place of message boxes, so errors become strings to compare and nothing blocks. MyDir is shared
 * state outside the form, so tests that need another folder set it after constructing the form and
 * before opening the example.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <string>
#include <vector>

#include "init/library_init.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt/worksheet_grid.h"
#include "qt_test_app.h"
#include "unit1.h"
#include "user_messages.h"

namespace {

QApplication& App() { return TestApp(); }

// Both kinds of message go into one list with a prefix, so a test can check their order as well as
// their text.
struct RecordingMessages : tabulon::IUserMessages {
  std::vector<std::string> lines;
  void ShowInfo(const std::string& t) override { lines.push_back("info: " + t); }
  void ShowError(const std::string& t) override { lines.push_back("error: " + t); }
};

TEST(MainWindow, LayoutAndCaptions) {
  App();
  RecordingMessages messages;
  TForm1 form(nullptr, &messages);
  EXPECT_EQ(form.windowTitle(), "Form1");
  EXPECT_EQ(form.geometry().size(), QSize(569, 442));
  EXPECT_EQ(form.Button1->text(), "Button1");
  EXPECT_EQ(form.Button1->geometry(), QRect(20, 7, 71, 28));
}

TEST(MainWindow, PathIsTheExecutablesFolderNotTheWorkingDirectory) {
  App();
  auto old = std::filesystem::current_path();
  // The form is built while the working directory is "/", so a path taken from there would differ
  // from the executable's folder. The old directory is restored before the checks, as it belongs
  // to the whole process.
  std::filesystem::current_path("/");
  RecordingMessages messages;
  TForm1 form(nullptr, &messages);
  std::filesystem::current_path(old);
  std::string expected = QCoreApplication::applicationDirPath().toStdString() + "/";
  EXPECT_EQ(MyDir, expected);
  EXPECT_EQ(TForm1::ExamplePath(), expected + "example1.xlsx");
}

TEST(MainWindow, MissingFileShowsPathFirstThenTheErrorAndKeepsRunning) {
  App();
  RecordingMessages messages;
  TForm1 form(nullptr, &messages);
  MyDir = "/nonexistent-folder/";
  EXPECT_FALSE(form.OpenExample());
  ASSERT_EQ(messages.lines.size(), 2u);
  EXPECT_EQ(messages.lines[0], "info: /nonexistent-folder/example1.xlsx");
  EXPECT_EQ(messages.lines[1], "error: File \"/nonexistent-folder/example1.xlsx\" not found.");
  // A second click shows the box again.
  form.Button1->click();
  // Each failed attempt adds two lines, the path and the error, so the direct call and the click
  // make 2 + 2 = 4.
  EXPECT_EQ(messages.lines.size(), 4u);
}

TEST(MainWindow, LoadsTheExampleWorkbook) {
  App();
  RecordingMessages messages;
  TForm1 form(nullptr, &messages);
  MyDir = std::string(TABULON_FIXTURES_DIR) + "/../../";
  ASSERT_TRUE(form.OpenExample()) << (messages.lines.empty() ? "" : messages.lines.back());
  ASSERT_NE(form.Workbook(), nullptr);
  EXPECT_GE(form.Workbook()->GetWorksheetCount(), 2);
  // A second click reads the file again into a fresh workbook.
  const tabulon::TsWorkbook* first = form.Workbook();
  ASSERT_TRUE(form.OpenExample());
  // The old pointer is compared but never dereferenced, because its workbook may be gone after the
  // second load.
  EXPECT_NE(form.Workbook(), first);
}

TEST(MainWindow, FailedLoadKeepsThePreviousWorkbook) {
  App();
  RecordingMessages messages;
  TForm1 form(nullptr, &messages);
  MyDir = std::string(TABULON_FIXTURES_DIR) + "/../../";
  ASSERT_TRUE(form.OpenExample());
  const tabulon::TsWorkbook* loaded = form.Workbook();
  MyDir = "/nonexistent-folder/";
  EXPECT_FALSE(form.OpenExample());
  EXPECT_EQ(form.Workbook(), loaded);
}

TEST(MainWindow, RendersTheButton) {
  App();
  RecordingMessages messages;
  TForm1 form(nullptr, &messages);
  form.show();
  QImage img = form.grab().toImage();
  ASSERT_EQ(img.size(), QSize(569, 442));
  QColor background = img.pixelColor(300, 400);
  // The button's caption puts pixels of another colour inside its rectangle.
  int differing = 0;
  // The loops cover x 20 to 90 and y 7 to 34, which is the button's 71 x 28 rectangle at (20, 7).
  for (int y = 7; y < 35; ++y)
    for (int x = 20; x < 91; ++x)
      if (img.pixelColor(x, y) != background) ++differing;
  EXPECT_GT(differing, 50);
  // Far from the button nothing is drawn.
  EXPECT_EQ(img.pixelColor(500, 20), background);
}

TEST(MainWindow, GridEditsInPlaceAndShowsAnInvalidFormulaAsAnErrorBox) {
  App();
  RecordingMessages messages;
  TForm1 form(nullptr, &messages);
  tabulon::TsWorksheetGrid* grid = form.sWorksheetGrid1;
  ASSERT_TRUE(grid->HasOption(tabulon::goEditing));
  ASSERT_TRUE(grid->ShowCellEditor("=1+"));
  // A refused commit must return false and report exactly one error. The edit is then cancelled
  // before a new one starts, and the valid "5" has to reach cell A1, which shows that the failure
  // left the grid usable.
  EXPECT_FALSE(grid->CommitEdit());
  ASSERT_EQ(messages.lines.size(), 1u);
  EXPECT_EQ(messages.lines[0].rfind("error: ", 0), 0u);
  grid->CancelEdit();
  ASSERT_TRUE(grid->ShowCellEditor("5"));
  EXPECT_TRUE(grid->CommitEdit());
  EXPECT_EQ(grid->Worksheet()->ReadAsText(0, 0), "5");
}

}  // namespace
