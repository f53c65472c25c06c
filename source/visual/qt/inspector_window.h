// The inspector in a window of its own: a mode chooser above a two-column
// table ("Properties", "Values") that shows the lines of a
// TsSpreadsheetInspector. A double click on a "(+)"/"(-)" line opens or
// closes that group. The window only displays; the lines are built by the
// plain inspector, which follows the workbook source.
#pragma once

#include <QComboBox>
#include <QTableWidget>
#include <QWidget>

#include "spreadsheet_inspector.h"

namespace tabulon {

class TsInspectorWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TsInspectorWindow(QWidget* AParent = nullptr);
  ~TsInspectorWindow() override;

  TsSpreadsheetInspector& Inspector() { return FInspector; }
  void SetWorkbookSource(TsWorkbookSource* ASource);
  void SetMode(TsInspectorMode AMode);

  QComboBox* ModeBox() const { return FModeBox; }
  QTableWidget* Table() const { return FTable; }

 private:
  void Refresh();
  void RowDoubleClicked(int ARow);

  TsSpreadsheetInspector FInspector;
  QComboBox* FModeBox;
  QTableWidget* FTable;
};

}  // namespace tabulon
