// The main window: a button that opens "example1.xlsx" from the program's own
// folder, and the area where the worksheet grid sits.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <memory>
#include <string>

#include "user_messages.h"

namespace tabulon {
class TsWorkbook;
}

// The folder of the running executable, with a trailing path delimiter.
extern std::string MyDir;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // AMessages receives the texts of message and error boxes; nullptr shows
  // modal boxes.
  explicit TForm1(QWidget* AParent = nullptr, tabulon::IUserMessages* AMessages = nullptr);
  ~TForm1() override;

  QPushButton* Button1;

  // What a click on the button does: show the path, then load the file.
  // Returns false when loading failed (the error has been shown).
  bool OpenExample();

  // The full path of the example workbook: beside the program in a build
  // tree, in the installed data folder otherwise.
  static std::string ExamplePath();

  // The workbook loaded last (nullptr before the first successful load).
  tabulon::TsWorkbook* Workbook() const { return FWorkbook.get(); }

 public slots:
  void Button1Click();

 private:
  void FormCreate();
  void LoadFromSpreadsheetFile(const std::string& AFileName);

  std::unique_ptr<tabulon::IUserMessages> FOwnedMessages;
  tabulon::IUserMessages* FMessages;
  std::unique_ptr<tabulon::TsWorkbook> FWorkbook;
};
