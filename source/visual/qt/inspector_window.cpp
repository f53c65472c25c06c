/*
 * Shows the inspector's lines in a table and passes the user's choices back to it. Mode changes
 * and double clicks go to the inspector, whose OnUpdate callback leads to Refresh, which rewrites
 * the table from the current lines. Exceptions from these calls appear as a row in the same table.
 */
#include "inspector_window.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "safe_application.h"

namespace tabulon {

namespace {

// The mode chooser's entries, in the order of TsInspectorMode.
const char* const kModeCaptions[] = {"Workbook",        "Worksheet", "Cell value",
                                     "Cell properties", "Row",       "Column"};

// Replaces whatever the table showed with a single row. The table owns its items and deletes the
// old ones when setItem puts new ones in their place.
void ShowErrorInTable(QTableWidget* ATable, const QString& AMessage) {
  ATable->setRowCount(1);
  ATable->setItem(0, 0, new QTableWidgetItem("Error"));
  ATable->setItem(0, 1, new QTableWidgetItem(AMessage));
}

}  // namespace

TsInspectorWindow::TsInspectorWindow(QWidget* AParent) : QWidget(AParent, Qt::Window) {
  setWindowTitle("Inspector");
  resize(420, 520);
  FModeBox = new QComboBox(this);
  FModeBox->setObjectName("InspectorMode");
  for (const char* caption : kModeCaptions) FModeBox->addItem(caption);
  FTable = new QTableWidget(0, 2, this);
  FTable->setObjectName("InspectorTable");
  FTable->setHorizontalHeaderLabels({"Properties", "Values"});
  FTable->verticalHeader()->hide();
  FTable->horizontalHeader()->setStretchLastSection(true);
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FModeBox);
  layout->addWidget(FTable);

  FInspector.OnUpdate = [this] { Refresh(); };
  // Connected after the entries are added, because the first addItem already changes the current
  // index and would call SetMode during setup. The index is cast straight to the mode, so captions
  // and enum must keep the same order.
  connect(FModeBox, &QComboBox::currentIndexChanged, this,
          [this](int AIndex) { SetMode(static_cast<TsInspectorMode>(AIndex)); });
  connect(FTable, &QTableWidget::cellDoubleClicked, this,
          [this](int ARow, int) { RowDoubleClicked(ARow); });
  Refresh();
}

TsInspectorWindow::~TsInspectorWindow() {
  // The table goes before the inspector; no refresh may reach it then.
  FInspector.OnUpdate = nullptr;
}

void TsInspectorWindow::SetWorkbookSource(TsWorkbookSource* ASource) {
  RunGuarded([&] { FInspector.SetWorkbookSource(ASource); },
             [this](const QString& AMessage) { ShowErrorInTable(FTable, AMessage); });
}

void TsInspectorWindow::SetMode(TsInspectorMode AMode) {
  // With entry 0 shown, a call for mode 2 only moves the chooser; its signal calls SetMode again,
  // the indexes now match, and the inspector is set once.
  if (FModeBox->currentIndex() != static_cast<int>(AMode)) {
    FModeBox->setCurrentIndex(static_cast<int>(AMode));  // comes back here
    return;
  }
  RunGuarded([&] { FInspector.SetMode(AMode); },
             [this](const QString& AMessage) { ShowErrorInTable(FTable, AMessage); });
}

void TsInspectorWindow::RowDoubleClicked(int ARow) {
  RunGuarded([&] { FInspector.DblClick(ARow); },
             [this](const QString& AMessage) { ShowErrorInTable(FTable, AMessage); });
}

void TsInspectorWindow::Refresh() {
  const TsInspectorLines& lines = FInspector.Lines();
  // Drops surplus rows when the list got shorter. Table rows match line indexes one to one, which
  // RowDoubleClicked relies on.
  FTable->setRowCount(static_cast<int>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(i);
    FTable->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(lines[i].Name)));
    FTable->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(lines[i].Value)));
  }
  FTable->resizeColumnToContents(0);
}

}  // namespace tabulon
