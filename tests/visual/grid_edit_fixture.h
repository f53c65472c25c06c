// The grid fixture of the editing tests: a shown grid with the editing
// option, a message recorder as the source's message sink, and helpers that
// send keys and mouse events as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>
#include <string>
#include <vector>

#include "model/worksheet.h"
#include "qt/worksheet_grid.h"
#include "qt_test_app.h"
#include "user_messages.h"

namespace tabulon_test {

using namespace tabulon;

struct MessageRecorder : IUserMessages {
  std::vector<std::string> Infos, Errors;
  void ShowInfo(const std::string& AText) override { Infos.push_back(AText); }
  void ShowError(const std::string& AText) override { Errors.push_back(AText); }
};

struct GridEdit : ::testing::Test {
  std::unique_ptr<TsWorksheetGrid> Grid;
  TsWorksheet* Sheet = nullptr;
  MessageRecorder Messages;

  void SetUp() override {
    TestApp();
    Grid = std::make_unique<TsWorksheetGrid>();
    Grid->resize(700, 400);
    Grid->SetOption(goEditing, true);
    Grid->GetWorkbookSource()->Messages = &Messages;
    Grid->show();
    Sheet = Grid->Worksheet();
    ASSERT_NE(Sheet, nullptr);
  }
  // Sends a key to whatever has the keyboard: the editor while it is open,
  // else the grid.
  void Key(int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier, const QString& AText = {}) {
    QWidget* target = Grid->EditorMode() ? Grid->Editor() : static_cast<QWidget*>(Grid.get());
    QKeyEvent press(QEvent::KeyPress, AKey, AMods, AText);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, AMods, AText);
    QCoreApplication::sendEvent(target, &release);
  }
  void Type(const std::string& AText) {
    for (char ch : AText) {
      const QString s(QChar::fromLatin1(ch));
      Key(s.toUpper()[0].unicode(), Qt::NoModifier, s);
    }
  }
  void Goto(uint32_t ARow, uint32_t ACol) {
    Grid->MoveExtend(false, Grid->GetGridCol(ACol), Grid->GetGridRow(ARow));
  }
  QString EditorText() { return Grid->EditorText(); }
  void Mouse(QEvent::Type AType, const QPoint& APos, Qt::MouseButtons AButtons,
             Qt::KeyboardModifiers AMods = Qt::NoModifier) {
    QMouseEvent e(AType, APos, Grid->viewport()->mapToGlobal(APos), Qt::LeftButton, AButtons,
                  AMods);
    QCoreApplication::sendEvent(Grid->viewport(), &e);
  }
  // Grabs the selection's right border in row ARow and drops it ADCols
  // further right.
  void DragRightBorder(uint32_t ARow, uint32_t ALastCol, int ADCols, Qt::KeyboardModifiers AMods) {
    const QRect last = Grid->CellRect(Grid->GetGridCol(ALastCol), Grid->GetGridRow(ARow));
    const QPoint grab(last.right(), last.center().y());
    const QRect target =
        Grid->CellRect(Grid->GetGridCol(ALastCol + ADCols), Grid->GetGridRow(ARow));
    Mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, AMods);
    Mouse(QEvent::MouseMove, target.center(), Qt::LeftButton, AMods);
    Mouse(QEvent::MouseButtonRelease, target.center(), Qt::NoButton, AMods);
  }
  uint32_t SheetRow() { return Grid->GetWorksheetRow(Grid->Row()); }
  uint32_t SheetCol() { return Grid->GetWorksheetCol(Grid->Col()); }
};

}  // namespace tabulon_test
