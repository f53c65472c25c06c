#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <string>
#include <vector>

#include "unit1.h"
#include "user_messages.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "tabulon_visual_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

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
  EXPECT_EQ(messages.lines[1],
            "error: File \"/nonexistent-folder/example1.xlsx\" not found.");
  // A second click shows the box again.
  form.Button1->click();
  EXPECT_EQ(messages.lines.size(), 4u);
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
  for (int y = 7; y < 35; ++y)
    for (int x = 20; x < 91; ++x)
      if (img.pixelColor(x, y) != background) ++differing;
  EXPECT_GT(differing, 50);
  // Far from the button nothing is drawn.
  EXPECT_EQ(img.pixelColor(500, 20), background);
}

}  // namespace
