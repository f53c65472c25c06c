// The main window: a button that opens "example1.xlsx" from the program's own
// folder, and the worksheet grid that shows it.
#pragma once

#include <QPushButton>
#include <QWidget>
#include <memory>
#include <string>

#include "user_messages.h"

namespace tabulon {
class TsWorkbook;
class TsWorksheetGrid;
class TsInspectorWindow;
}  // namespace tabulon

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
  tabulon::TsWorksheetGrid* sWorksheetGrid1;

  // What a click on the button does: show the path, then load the file.
  // Returns false when loading failed (the error has been shown).
  bool OpenExample();

  // The full path of the example workbook: beside the program in a build
  // tree, in the installed data folder otherwise.
  static std::string ExamplePath();

  // Loads any registered format (detected) into the grid and shows the
  // sheet named ASheet (a name, or a 1-based number; empty: the file's
  // active sheet). Returns false when loading failed (the error has been
  // shown and the grid keeps what it showed).
  bool OpenFile(const std::string& AFileName, const std::string& ASheet = "");

  // The workbook the grid shows.
  tabulon::TsWorkbook* Workbook() const;

  // Ctrl+Shift+I: the inspector of the grid's workbook in a window of its own.
  tabulon::TsInspectorWindow* ShowInspector();

 public slots:
  void Button1Click();

 private:
  void FormCreate();

  std::unique_ptr<tabulon::IUserMessages> FOwnedMessages;
  tabulon::IUserMessages* FMessages;
  tabulon::TsInspectorWindow* FInspectorWindow = nullptr;
};
