// The application window: construction, files, title, settings, and the
// formula bar, sheet tabs and status bar following the workbook source.
#include "spreadsheet_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "cell_edit_commit.h"
#include "editing_commands.h"
#include "inspector_window.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt/safe_application.h"
#include "qt_clipboard.h"
#include "qt_user_dialogs.h"
#include "sheet_editing.h"
#include "utils/cell_references.h"
#include "utils/string_utils.h"
#include "worksheet_grid.h"

namespace tabulon {

namespace {

// AddRecentFile cuts the list to this length from its end, so the ninth file opened pushes out the
// one that was opened or saved longest ago.
constexpr int MAX_RECENT_FILES = 8;

QString Q(const std::string& AText) { return QString::fromStdString(AText); }

// The name without its path, for the title and the question about unsaved changes. A workbook that
// has no file yet goes by "Untitled".
std::string DocumentName(const TsWorkbookSource& ASource) {
  const std::string file = ASource.FileName();
  return file.empty() ? std::string("Untitled") : QFileInfo(Q(file)).fileName().toStdString();
}

// Twelve significant digits hide the rounding noise of binary fractions: 0.1 + 0.2 reads 0.3, not
// 0.30000000000000004. From 1e15 on, 15 digits are kept, so more of a large sum stays visible.
QString NumberText(double AValue) {
  return QString::number(AValue, 'g', std::fabs(AValue) >= 1e15 ? 15 : 12);
}

}  // namespace

// The order matters: the options, callbacks and clipboard are set on the source before the grid
// gets it, and the window starts to listen only when every widget that FollowSource touches
// exists. The Update calls at the end give those widgets their first contents.
TsSpreadsheetWindow::TsSpreadsheetWindow(IUserDialogs* ADialogs, QWidget* AParent)
    : QMainWindow(AParent) {
  // Without a sink the window makes and owns modal dialogs. A sink that is passed in stays the
  // caller's and has to live as long as the window uses it.
  if (ADialogs == nullptr) {
    FOwnedDialogs = std::make_unique<TsQtUserDialogs>(this);
    ADialogs = FOwnedDialogs.get();
  }
  FDialogs = ADialogs;
  setObjectName("SpreadsheetWindow");
  setAcceptDrops(true);
  resize(1100, 720);

  // Formulas are read and every change recalculates what depends on it.
  TsWorkbookOptions opts = FSource.GetOptions();
  // Both flags are added to the options read from the source, so the others keep their values.
  opts += boReadFormulas;
  opts += boAutoCalc;
  FSource.SetOptions(opts);
  FSource.Messages = FDialogs;
  FSource.OnReaderLog = [this](const std::vector<std::string>& ALines) { ShowReaderLog(ALines); };
  // The source calls this when a file needs a password. The text depends on whether a password has
  // already failed, and the result of the question goes straight back to the source together with
  // APassword.
  FSource.OnPasswordRequest = [this](const std::string& AFileName, bool AWrongPassword,
                                     std::string& APassword) {
    const std::string name = QFileInfo(Q(AFileName)).fileName().toStdString();
    return FDialogs->AskPassword(AWrongPassword
                                     ? "The password does not fit. Password of \"" + name + "\":"
                                     : "\"" + name + "\" is encrypted. Password:",
                                 APassword);
  };
  // The window owns the clipboard object; the source gets only a plain pointer to it.
  FClipboard = std::make_unique<TsQtClipboard>();
  FSource.Clipboard = FClipboard.get();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setCentralWidget(central);

  BuildFormulaBar();
  // BuildFormulaBar keeps no pointer to the bar itself, so the bar is reached as the parent of the
  // name box.
  layout->addWidget(FNameBox->parentWidget());
  BuildFindBar();
  layout->addWidget(FFindBar);

  FGrid = new TsWorksheetGrid(central);
  FGrid->setObjectName("Grid");
  FGrid->SetWorkbookSource(&FSource);
  FGrid->SetReadFormulas(true);
  FGrid->SetAutoCalc(true);
  FGrid->SetOption(goColSizing, true);
  FGrid->SetOption(goRowSizing, true);
  FGrid->SetOption(goDblClickAutoSize, true);
  FGrid->SetOption(goEditing, true);
  FGrid->SetTextOverflow(true);
  FGrid->ReportError = [this](const std::string& AText) { FDialogs->ShowError(AText); };
  FGrid->OnClickHyperlink = [this](const TsHyperlink& ALink) { FollowExternalLink(ALink.Target); };
  // The stretch factor of 1 gives the grid all spare height; the bars and the tab row keep their
  // own.
  layout->addWidget(FGrid, 1);

  FTabs = new QTabBar(central);
  FTabs->setObjectName("SheetTabs");
  FTabs->setShape(QTabBar::RoundedSouth);
  FTabs->setMovable(true);
  FTabs->setExpanding(false);
  FTabs->setDocumentMode(true);
  FTabs->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* tabRow = new QWidget(central);
  auto* tabLayout = new QHBoxLayout(tabRow);
  tabLayout->setContentsMargins(2, 0, 2, 0);
  auto* addTab = new QToolButton(tabRow);
  addTab->setText("+");
  addTab->setObjectName("AddSheetButton");
  addTab->setToolTip("Insert Sheet");
  tabLayout->addWidget(FTabs, 1);
  tabLayout->addWidget(addTab);
  layout->addWidget(tabRow);
  connect(addTab, &QToolButton::clicked, this, [this] { Run([this] { AddSheet(); }); });
  // Rebuilding the bar in UpdateTabs also emits currentChanged. Without the counter each removed
  // or added tab could select some other sheet. The index is -1 when the bar has just lost its
  // last tab.
  connect(FTabs, &QTabBar::currentChanged, this, [this](int ATab) {
    if (FUpdatingTabs > 0 || ATab < 0) return;
    Run([&] { SelectSheet(SheetIndexOfTab(ATab)); });
  });
  connect(FTabs, &QTabBar::tabMoved, this, [this](int AFrom, int ATo) {
    if (FUpdatingTabs > 0) return;
    // FTabSheets still has the order from before the drag, so both positions translate to the old
    // sheet indexes. With sheet 1 hidden the list is {0, 2}, and dragging tab 1 to tab 0 moves
    // sheet 2 to 0.
    const int from = SheetIndexOfTab(AFrom), to = SheetIndexOfTab(ATo);
    // The bar has moved its tab already and is still dragging it: the tabs
    // stay as they are, only the sheets and the tab-to-sheet list follow.
    ++FKeepTabs;
    Run([&] { MoveSheet(from, to); });
    // Run turns errors into a message box, so this line is reached even when the move fails and
    // the bar does not stay locked.
    --FKeepTabs;
    TsWorkbook* book = FSource.Workbook();
    // The list is read anew from the workbook by the same rule as in UpdateTabs: one entry for
    // each sheet that is not hidden, in sheet order.
    FTabSheets.clear();
    for (int i = 0; book != nullptr && i < book->GetWorksheetCount(); ++i)
      if (!book->GetWorksheetByIndex(i)->Options.Contains(soHidden)) FTabSheets.push_back(i);
  });
  // A double click beside the tabs reports -1 and is ignored.
  connect(FTabs, &QTabBar::tabBarDoubleClicked, this, [this](int ATab) {
    if (ATab >= 0) Run([this] { RenameSheet(); });
  });
  connect(FTabs, &QTabBar::customContextMenuRequested, this,
          [this](const QPoint& APos) { ShowTabMenu(APos); });

  BuildStatusBar();
  BuildMenus();
  // Mirrors typing in the cell editor. setText does not emit textEdited, so FContentEdited stays
  // false and this text does not count as typed into the content line. While the line has the
  // focus, its own text wins.
  connect(FGrid, &TsWorksheetGrid::editorTextEdited, this, [this](const QString& AText) {
    if (!FContentLine->hasFocus()) FContentLine->setText(AText);
  });
  connect(FGrid, &TsDrawGrid::selectionChanged, this, [this] {
    UpdateFormulaBar();
    UpdateStatus();
  });
  // From here on changes of the source reach FollowSource, which uses the tabs, the slider and the
  // labels without checking them for null.
  FSource.AddListener(this);
  // The "*" in the title and the state of the commands depend on the undo history, so they follow
  // its changes and not only those of the cells.
  FSource.History().OnChanged = [this] {
    UpdateTitle();
    UpdateActions();
  };

  // On a first start there is no stored geometry, and the size given to resize above stays.
  QSettings settings;
  const QByteArray geometry = settings.value("window/geometry").toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  UpdateTabs();
  UpdateFormulaBar();
  UpdateStatus();
  UpdateTitle();
  UpdateActions();
  UpdateRecentMenu();
  FGrid->setFocus();
}

// FSource is a member and outlives this body, while members declared after it are gone before it
// is. The callback and the listener are detached first, so that nothing the source does while it
// is torn down can reach a half-destroyed window.
TsSpreadsheetWindow::~TsSpreadsheetWindow() {
  FSource.History().OnChanged = nullptr;
  FSource.RemoveListener(this);
}

// ---- Files -------------------------------------------------------------------------

bool TsSpreadsheetWindow::OpenFile(const std::string& AFileName, const std::string& ASheet) {
  // When the user cancels, or an open cell edit cannot be committed, nothing has been touched yet.
  if (!MaybeSave()) return false;
  // The old warnings go before loading, because ShowReaderLog puts the new ones in the same two
  // places; clearing them afterwards would wipe those.
  statusBar()->clearMessage();
  statusBar()->setToolTip(QString());
  const bool ok = RunGuarded(
      [&] {
        FGrid->LoadFromSpreadsheetFile(AFileName, TsSpreadFormatID{-1}, -1);
        if (!ASheet.empty()) {
          const int index = FSource.Workbook()->FindWorksheetIndex(ASheet);
          if (index < 0) throw ETabulon("Worksheet \"" + ASheet + "\" not found.");
          FSource.SelectWorksheet(FSource.Workbook()->GetWorksheetByIndex(index));
        }
      },
      [this](const QString& AMsg) { FDialogs->ShowError(AMsg.toStdString()); });
  if (ok) AddRecentFile(AFileName);
  // These run after a failure too, so that the window shows whatever the source holds now.
  FillGrid();
  UpdateTabs();
  UpdateTitle();
  UpdateFormulaBar();
  UpdateStatus();
  FGrid->setFocus();
  return ok;
}

// The message has no timeout, so it stays until another one replaces it or the next OpenFile
// clears it.
void TsSpreadsheetWindow::ShowReaderLog(const std::vector<std::string>& ALines) {
  if (ALines.empty()) return;
  const QString first = Q(ALines.front());
  // The log text is filled in last. A "%1" inside it is therefore not mistaken for a placeholder
  // of the count.
  statusBar()->showMessage(ALines.size() == 1 ? QString("Opened with a warning: %1").arg(first)
                                              : QString("Opened with %1 warnings: %2 (and more)")
                                                    .arg(static_cast<qulonglong>(ALines.size()))
                                                    .arg(first));
  // A tooltip of a readable size: a file may log thousands of cells.
  constexpr size_t kShown = 40;
  QStringList shown;
  for (size_t i = 0; i < ALines.size() && i < kShown; ++i) shown << Q(ALines[i]);
  // With 45 lines the tooltip lists 40 and ends with "... 5 more".
  if (ALines.size() > kShown)
    shown << QString("... %1 more").arg(static_cast<qulonglong>(ALines.size() - kShown));
  statusBar()->setToolTip(shown.join('\n'));
}

void TsSpreadsheetWindow::NewWorkbook() {
  if (!MaybeSave()) return;
  FGrid->NewWorkbook(DEFAULT_COL_COUNT, DEFAULT_ROW_COUNT);
  UpdateTabs();
  UpdateTitle();
  FGrid->setFocus();
}

bool TsSpreadsheetWindow::Save() {
  // A workbook without a file name has to ask for one first, so the result can also be false
  // because that dialog was cancelled.
  if (FSource.FileName().empty()) return SaveAsDialog();
  return SaveAs(FSource.FileName());
}

bool TsSpreadsheetWindow::SaveAs(const std::string& AFileName) {
  // Text still in the cell editor is not in the sheet yet; it is committed first so that the file
  // can contain it.
  FGrid->CommitEdit();
  // The format follows the name: ".csv" writes CSV, anything else XLSX.
  const std::string ext = ExtractFileExtLower(AFileName);
  // The extension is compared in lower case, so "Report.CSV" is written as CSV too.
  const TsSpreadFormatID format =
      ext == ".csv" ? TsSpreadFormatID{sfCSV} : TsSpreadFormatID{sfOOXML};
  // Asked before anything is written: declining returns false and leaves the file on disk as it
  // was.
  if (format == sfCSV && FSource.Worksheet() != nullptr &&
      !FDialogs->Confirm("CSV keeps only the values of the active sheet \"" +
                         FSource.Worksheet()->Name +
                         "\": the other sheets, formulas and formatting are not saved. Save as "
                         "CSV anyway?"))
    return false;
  const bool ok =
      RunGuarded([&] { FSource.SaveToSpreadsheetFile(AFileName, format); },
                 [this](const QString& AMsg) { FDialogs->ShowError(AMsg.toStdString()); });
  if (ok) AddRecentFile(AFileName);
  // Needed on success, as the name may be new and the "*" may go.
  UpdateTitle();
  return ok;
}

bool TsSpreadsheetWindow::SaveAsDialog() {
  std::string suggested = FSource.FileName();
  if (suggested.empty()) suggested = "Untitled.xlsx";
  const std::string name = FDialogs->AskSaveFileName(
      suggested, "Excel workbook (*.xlsx);;CSV, values of the active sheet (*.csv)");
  // An empty name means that the dialog was cancelled.
  if (name.empty()) return false;
  std::string file = name;
  // A name typed without an extension gets one before SaveAs chooses the format by it: "budget"
  // becomes "budget.xlsx".
  if (ExtractFileExtLower(file).empty()) file += ".xlsx";
  return SaveAs(file);
}

// The gate before anything that drops the workbook: OpenFile, NewWorkbook and closeEvent go on
// only when it returns true.
bool TsSpreadsheetWindow::MaybeSave() {
  // An open cell edit is committed before Modified is read, so that its text counts as a change.
  // Text that cannot be committed stops the caller, and the user can correct it.
  if (FGrid != nullptr && FGrid->EditorMode() && !FGrid->CommitEdit()) return false;
  if (!FSource.Modified()) return true;
  switch (FDialogs->AskSaveChanges(DocumentName(FSource))) {
    case saSave:
      // The result of Save is passed on: a failed write or a cancelled Save As dialog also keeps
      // the workbook open.
      return Save();
    case saDiscard:
      return true;
    case saCancel:
      break;
  }
  return false;
}

void TsSpreadsheetWindow::OpenDialog() {
  const std::string name =
      FDialogs->AskOpenFileName("Spreadsheets (*.xlsx *.xlsm *.csv *.txt *.tsv);;All files (*)");
  // The file is chosen first; the question about unsaved changes comes afterwards, from OpenFile.
  if (!name.empty()) OpenFile(name);
}

void TsSpreadsheetWindow::closeEvent(QCloseEvent* AEvent) {
  // Starts as false, so an exception inside MaybeSave keeps the window open and the unsaved work
  // with it.
  bool close = false;
  RunGuarded([&] { close = MaybeSave(); },
             [this](const QString& AMsg) { FDialogs->ShowError(AMsg.toStdString()); });
  if (!close) {
    AEvent->ignore();
    return;
  }
  // Stored only once the close is certain; the next window reads it in its constructor.
  QSettings().setValue("window/geometry", saveGeometry());
  if (FInspector != nullptr) FInspector->close();
  AEvent->accept();
}

void TsSpreadsheetWindow::dragEnterEvent(QDragEnterEvent* AEvent) {
  if (AEvent->mimeData()->hasUrls()) AEvent->acceptProposedAction();
}

// Of several dropped files only the first is opened. If that is not a local file, such as a web
// link, the drop is not accepted.
void TsSpreadsheetWindow::dropEvent(QDropEvent* AEvent) {
  const QList<QUrl> urls = AEvent->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  AEvent->acceptProposedAction();
  OpenFile(urls.front().toLocalFile().toStdString());
}

std::vector<std::string> TsSpreadsheetWindow::RecentFiles() const {
  std::vector<std::string> result;
  for (const QString& f : QSettings().value("recentFiles").toStringList())
    result.push_back(f.toStdString());
  return result;
}

void TsSpreadsheetWindow::AddRecentFile(const std::string& AFileName) {
  // Stored as an absolute path, so that the entry still works from another working directory and
  // one file opened by two relative names does not appear twice.
  const QString path = QFileInfo(Q(AFileName)).absoluteFilePath();
  QSettings settings;
  QStringList files = settings.value("recentFiles").toStringList();
  // Removing before prepending moves a known file to the front instead of listing it twice:
  // opening b with a, b, c stored gives b, a, c.
  files.removeAll(path);
  files.prepend(path);
  while (files.size() > MAX_RECENT_FILES) files.removeLast();
  settings.setValue("recentFiles", files);
  UpdateRecentMenu();
}

void TsSpreadsheetWindow::UpdateTitle() {
  QString title = Q(DocumentName(FSource));
  if (FSource.Modified()) title += " *";
  setWindowTitle(title + " - " + QCoreApplication::applicationName());
}

// ---- Following the source ---------------------------------------------------------

void TsSpreadsheetWindow::ListenerNotification(TsNotificationItems AItems,
                                               const TsNotificationData* AData) {
  // Called from inside model operations: nothing may escape into them.
  RunGuarded([&] { FollowSource(AItems, AData); },
             [this](const QString& AMsg) { statusBar()->showMessage(AMsg, 5000); });
}

// Each kind of notification refreshes only the parts that depend on it. lniWorksheet, the change
// of the active sheet, takes every branch, because tabs, grid size, zoom, formula bar and status
// all belong to one sheet.
void TsSpreadsheetWindow::FollowSource(TsNotificationItems AItems, const TsNotificationData*) {
  if (AItems.Contains(lniWorkbook) || AItems.Contains(lniWorksheet) ||
      AItems.Contains(lniWorksheetAdd) || AItems.Contains(lniWorksheetRemove) ||
      AItems.Contains(lniWorksheetRename))
    UpdateTabs();
  if (AItems.Contains(lniWorkbook) || AItems.Contains(lniWorksheet)) {
    FillGrid();
    UpdateActions();
  }
  if (AItems.Contains(lniWorksheetZoom) || AItems.Contains(lniWorksheet)) {
    if (TsWorksheet* sheet = FSource.Worksheet()) {
      const int percent = static_cast<int>(std::lround(sheet->GetZoomFactor() * 100));
      // Without the blocker setValue would call ApplyZoom and write the slider's whole percentage
      // back into the sheet: a factor of 1.254 shows as 125 and would become 1.25.
      const QSignalBlocker block(FZoomSlider);
      FZoomSlider->setValue(percent);
      FZoomLabel->setText(QString("%1 %").arg(percent));
    }
    UpdateTitle();
  }
  // A changed cell matters even when the selection stays, as it can alter the sum and the text of
  // the active cell.
  if (AItems.Contains(lniCell) || AItems.Contains(lniSelection) || AItems.Contains(lniWorksheet)) {
    UpdateFormulaBar();
    UpdateStatus();
  }
}

// Only ever adds columns and rows; a grid that is already larger keeps its size.
void TsSpreadsheetWindow::FillGrid() {
  if (FGrid->Worksheet() == nullptr) return;
  const int32_t h = FGrid->HeaderCount();
  // The lower bound of 4 keeps the divisions below from dividing by zero and limits how many cells
  // a tiny default size can ask for.
  const int colWidth = std::max(4, FGrid->GetDefColWidth());
  const int rowHeight = std::max(4, FGrid->GetDefRowHeight());
  const QSize size = FGrid->viewport()->size();
  // The larger of the default size and what the view needs. With the first column at 30, a view
  // 1100 wide and columns of 64, that is 30 + 17 + 2 = 49; the 2 makes up for the rounded division
  // and a partly visible column.
  const int32_t cols =
      std::max<int32_t>(DEFAULT_COL_COUNT + h, FGrid->LeftCol() + size.width() / colWidth + 2);
  const int32_t rows =
      std::max<int32_t>(DEFAULT_ROW_COUNT + h, FGrid->TopRow() + size.height() / rowHeight + 2);
  const int32_t oldCols = FGrid->ColCount(), oldRows = FGrid->RowCount();
  if (cols > oldCols) {
    // The argument is the index of the last column, hence one less than the count. Widths are then
    // updated from oldCols on, where the new columns begin.
    FGrid->AutoExpandToCol(cols - 1, aeNavigation);
    FGrid->UpdateColWidths(oldCols);
  }
  if (rows > oldRows) {
    FGrid->AutoExpandToRow(rows - 1, aeNavigation);
    FGrid->UpdateRowHeights(oldRows);
  }
}

void TsSpreadsheetWindow::resizeEvent(QResizeEvent* AEvent) {
  QMainWindow::resizeEvent(AEvent);
  // A larger window can show more cells than the grid has, so it is filled up after the base class
  // has handled the new size.
  RunGuarded([this] { FillGrid(); }, nullptr);
}

// Throws away all tabs and builds them again, together with FTabSheets, so the two stay in step.
// During a drag it does nothing, because the bar must not lose the tab being dragged.
void TsSpreadsheetWindow::UpdateTabs() {
  TsWorkbook* book = FSource.Workbook();
  if (book == nullptr || FKeepTabs > 0) return;
  // Held until the rebuild is done, so that the signals of the bar do not select sheets.
  ++FUpdatingTabs;
  while (FTabs->count() > 0) FTabs->removeTab(0);
  FTabSheets.clear();
  for (int i = 0; i < book->GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = book->GetWorksheetByIndex(i);
    if (sheet->Options.Contains(soHidden)) continue;
    const int tab = FTabs->addTab(Q(sheet->Name));
    FTabSheets.push_back(i);
    const TsColor color = sheet->GetTabColor();
    // Only a plain RGB value gets a swatch; a colour with bits outside the mask leaves the tab
    // without an icon.
    if ((color & ~scRGBMask) == 0) {
      // The tab's colour as a swatch beside its name.
      QPixmap swatch(12, 12);
      // Red is in the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
      swatch.fill(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
      FTabs->setTabIcon(tab, QIcon(swatch));
    }
    if (sheet == FSource.Worksheet()) FTabs->setCurrentIndex(tab);
  }
  --FUpdatingTabs;
}

// Tabs and sheets count differently once a sheet is hidden. A position outside the list, including
// -1, gives -1.
int TsSpreadsheetWindow::SheetIndexOfTab(int ATab) const {
  return ATab >= 0 && ATab < static_cast<int>(FTabSheets.size())
             ? FTabSheets[static_cast<size_t>(ATab)]
             : -1;
}

// ---- Formula bar ---------------------------------------------------------------------

void TsSpreadsheetWindow::BuildFormulaBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName("FormulaBar");
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(4, 3, 4, 3);
  FNameBox = new QLineEdit(bar);
  FNameBox->setObjectName("NameBox");
  FNameBox->setFixedWidth(110);
  FNameBox->setToolTip("Name Box: type a cell, a range or a defined name to go there");
  auto* fx = new QLabel("fx", bar);
  FContentLine = new QLineEdit(bar);
  FContentLine->setObjectName("ContentLine");
  layout->addWidget(FNameBox);
  layout->addWidget(fx);
  layout->addWidget(FContentLine, 1);
  connect(FNameBox, &QLineEdit::returnPressed, this,
          [this] { Run([this] { GoTo(FNameBox->text().trimmed().toStdString()); }); });
  // textEdited comes only from the user's typing, not from setText, so the flag tells typed text
  // from text that UpdateFormulaBar put there.
  connect(FContentLine, &QLineEdit::textEdited, this, [this] { FContentEdited = true; });
  FContentLine->installEventFilter(this);
  connect(FContentLine, &QLineEdit::returnPressed, this,
          [this] { Run([this] { CommitContentLine(); }); });
}

void TsSpreadsheetWindow::UpdateFormulaBar() {
  TsWorksheet* sheet = FSource.Worksheet();
  if (sheet == nullptr) return;
  const uint32_t row = sheet->ActiveCellRow, col = sheet->ActiveCellCol;
  if (row == UNASSIGNED_ROW_COL_INDEX || col == UNASSIGNED_ROW_COL_INDEX) return;
  const TsCellRangeArray sel = sheet->GetSelection();
  std::string name = GetCellString(row, col);
  // A single range larger than one cell is named as a range; a single cell or a selection of
  // several ranges shows just the active cell.
  if (sel.size() == 1 && (sel[0].Row1 != sel[0].Row2 || sel[0].Col1 != sel[0].Col2)) {
    const TsCellRange& r = sel[0];
    const bool allRows = r.Row1 == 0 && r.Row2 == MAX_SHEET_ROW_COUNT - 1;
    const bool allCols = r.Col1 == 0 && r.Col2 == MAX_SHEET_COL_COUNT - 1;
    // Whole columns and rows as "C:D" and "3:5".
    if (allRows)
      name = GetColString(r.Col1) + ":" + GetColString(r.Col2);
    else if (allCols)
      name = std::to_string(r.Row1 + 1) + ":" + std::to_string(r.Row2 + 1);
    else
      name = GetCellRangeString(r, rfAllRel);
  }
  // While the user types a destination here, a refresh must not overwrite it.
  if (!FNameBox->hasFocus()) FNameBox->setText(Q(name));
  // Only typed text in a focused line is protected. A line that has the focus but was not edited
  // still follows the active cell.
  if (!FContentLine->hasFocus() || !FContentEdited) {
    FContentLine->setText(Q(CellEditText(*sheet, row, col)));
    FContentLine->setReadOnly(!CanEditCellAt(*sheet, row, col));
    FContentEdited = false;
  }
}

bool TsSpreadsheetWindow::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const bool escape = AEvent->type() == QEvent::KeyPress &&
                      static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape;
  if (AWatched == FContentLine && escape) {
    // Cleared before the refresh: the line still has the focus, and with the flag set
    // UpdateFormulaBar would keep the typed text.
    FContentEdited = false;
    RunGuarded([this] { UpdateFormulaBar(); }, nullptr);
    FGrid->setFocus();
    return true;
  }
  if ((AWatched == FFindEdit || AWatched == FReplaceEdit) && escape) {
    FFindBar->hide();
    FGrid->setFocus();
    return true;
  }
  return QMainWindow::eventFilter(AWatched, AEvent);
}

void TsSpreadsheetWindow::CommitContentLine() {
  TsWorksheet* sheet = FSource.Worksheet();
  // Enter without any typing writes nothing and records no undo step; it only returns to the grid.
  if (sheet == nullptr || !FContentEdited) {
    FGrid->setFocus();
    return;
  }
  uint32_t row = sheet->ActiveCellRow, col = sheet->ActiveCellCol;
  if (row == UNASSIGNED_ROW_COL_INDEX || col == UNASSIGNED_ROW_COL_INDEX) return;
  // In a merged area the text belongs to the base cell, so row and col are moved there before the
  // change is recorded and written.
  ToMergeBase(*sheet, row, col);
  const std::string text = FContentLine->text().toStdString();
  TsEditCommit commit;
  // The range names the one cell that may change, and the returned flag tells the source whether
  // it was written.
  FSource.RecordCellChange("Typing", {TsCellRange{row, col, row, col}}, [&] {
    commit = CommitCellText(*sheet, row, col, text);
    return commit.Result == ecrWritten;
  });
  // The typed text and FContentEdited stay, so the user can correct the formula and press Enter
  // again.
  if (commit.Result == ecrInvalidFormula) {
    FDialogs->ShowError(commit.Message);
    FContentLine->setFocus();
    return;
  }
  // Must come before the refresh, since the line still has the focus. It then shows the text as
  // the cell gives it back, which can differ from what was typed.
  FContentEdited = false;
  UpdateFormulaBar();
  FGrid->setFocus();
  // Enter in the content line moves on as Enter in the cell does.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
  QCoreApplication::sendEvent(FGrid, &enter);
}

void TsSpreadsheetWindow::GoTo(const std::string& AReference) {
  TsWorkbook* book = FSource.Workbook();
  if (book == nullptr || AReference.empty()) return;
  std::string ref = AReference;
  // A defined name stands for what it refers to.
  if (const TsDefinedName* name = book->GetDefinedNames().Resolve(ref, FSource.Worksheet()))
    ref = name->RefersTo;
  std::string sheetName;
  // The last "!" separates sheet and cell, because a quoted sheet name may contain one itself:
  // "'Q1!A'!B2" gives sheet Q1!A and cell B2.
  const size_t bang = ref.rfind('!');
  if (bang != std::string::npos) {
    sheetName = ref.substr(0, bang);
    ref = ref.substr(bang + 1);
    if (sheetName.size() >= 2 && sheetName.front() == '\'' && sheetName.back() == '\'')
      sheetName = sheetName.substr(1, sheetName.size() - 2);
  }
  TsCellRange range;
  uint32_t r, c;
  // The reference is parsed before any sheet is selected, so a mistyped one raises an error and
  // leaves the active sheet as it was.
  if (ParseCellString(ref, r, c))
    range = TsCellRange{r, c, r, c};
  else if (!ParseCellRangeString(ref, range))
    throw ETabulon(FormatMsg("\"%s\" is no cell, range or defined name.", AReference));
  if (!sheetName.empty()) {
    const int index = book->FindWorksheetIndex(sheetName);
    if (index < 0) throw ETabulon(FormatMsg("Worksheet \"%s\" not found.", sheetName));
    // The sheet has to be active first, as the range selected below carries no sheet of its own.
    SelectSheet(index);
  }
  FGrid->SelectSheetRange(range);
  FGrid->setFocus();
}

// ---- Status bar ----------------------------------------------------------------------

void TsSpreadsheetWindow::BuildStatusBar() {
  FSummary = new QLabel(this);
  FSummary->setObjectName("StatusSummary");
  FZoomLabel = new QLabel("100 %", this);
  FZoomLabel->setObjectName("ZoomLabel");
  FZoomSlider = new QSlider(Qt::Horizontal, this);
  FZoomSlider->setObjectName("ZoomSlider");
  FZoomSlider->setRange(10, 400);
  // Set before the signal is connected, so that building the bar does not call ApplyZoom.
  FZoomSlider->setValue(100);
  FZoomSlider->setFixedWidth(140);
  statusBar()->addPermanentWidget(FSummary);
  statusBar()->addPermanentWidget(FZoomSlider);
  statusBar()->addPermanentWidget(FZoomLabel);
  connect(FZoomSlider, &QSlider::valueChanged, this,
          [this](int AValue) { Run([&] { ApplyZoom(AValue); }); });
}

void TsSpreadsheetWindow::FreezePanes() {
  TsWorksheet* sheet = FSource.Worksheet();
  if (sheet == nullptr) return;
  FGrid->CommitEdit();
  // At the active cell, or back to none when something is frozen.
  const TsFrozenPanes before = TsFrozenPanes::Of(*sheet);
  TsFrozenPanes after;
  // With nothing frozen, "after" takes its counts from the active cell; otherwise it stays empty,
  // and applying it unfreezes.
  if (before == TsFrozenPanes{}) {
    // A zero-based index equals the number of rows above it: C3 has row 2 and column 2, which
    // freezes two rows and two columns.
    after.Rows = static_cast<int32_t>(std::min(sheet->ActiveCellRow, MAX_SHEET_ROW_COUNT - 1));
    after.Cols = static_cast<int32_t>(std::min(sheet->ActiveCellCol, MAX_SHEET_COL_COUNT - 1));
    if (after == before) return;  // A1: nothing above or left of it
  }
  after.ApplyTo(*sheet);
  // The change is already applied; the command keeps the state before and after it, and its name
  // depends on which way it went.
  FSource.RecordCommand(std::make_unique<TsFrozenPanesCommand>(
      after == TsFrozenPanes{} ? "Unfreeze Panes" : "Freeze Panes",
      FSource.Workbook()->GetWorksheetIndex(sheet), before, after));
  FSource.NotifyListeners({lniWorksheet});
}

void TsSpreadsheetWindow::ApplyZoom(int APercent) {
  TsWorksheet* sheet = FSource.Worksheet();
  if (sheet == nullptr) return;
  APercent = std::clamp(APercent, 10, 400);
  // The slider counts in percent and the sheet in factors: 125 becomes 1.25.
  sheet->SetZoomFactor(APercent / 100.0);
  FZoomLabel->setText(QString("%1 %").arg(APercent));
}

void TsSpreadsheetWindow::UpdateStatus() {
  TsWorksheet* sheet = FSource.Worksheet();
  if (sheet == nullptr) {
    FSummary->clear();
    return;
  }
  const TsSelectionStatistics stats = SelectionStatistics(*sheet, sheet->GetSelection());
  // One cell alone needs no summary; its value is already in the formula bar.
  if (stats.Count < 2 && stats.Numbers < 2) {
    FSummary->clear();
    return;
  }
  QString text;
  // Sum and average appear only when there are numbers, so a selection of texts shows just its
  // count and no average is taken over zero values.
  if (stats.Numbers > 0)
    text =
        QString("Sum: %1   Average: %2   ").arg(NumberText(stats.Sum), NumberText(stats.Average()));
  text += QString("Count: %1").arg(stats.Count);
  FSummary->setText(text);
}

// ---- Find and replace ---------------------------------------------------------------

void TsSpreadsheetWindow::BuildFindBar() {
  FFindBar = new QWidget(this);
  FFindBar->setObjectName("FindBar");
  auto* layout = new QHBoxLayout(FFindBar);
  layout->setContentsMargins(4, 2, 4, 2);
  FFindEdit = new QLineEdit(FFindBar);
  FFindEdit->setObjectName("FindEdit");
  FFindEdit->setPlaceholderText("Find");
  FReplaceEdit = new QLineEdit(FFindBar);
  FReplaceEdit->setObjectName("ReplaceEdit");
  FReplaceEdit->setPlaceholderText("Replace with");
  FMatchCase = new QCheckBox("Match case", FFindBar);
  auto* next = new QPushButton("Find Next", FFindBar);
  auto* one = new QPushButton("Replace", FFindBar);
  auto* all = new QPushButton("Replace All", FFindBar);
  auto* close = new QToolButton(FFindBar);
  close->setText("x");
  // The list type is spelled out because the widgets are of different classes and the compiler
  // could not deduce a common one.
  for (QWidget* w :
       std::initializer_list<QWidget*>{FFindEdit, FReplaceEdit, FMatchCase, next, one, all, close})
    layout->addWidget(w);
  connect(FFindEdit, &QLineEdit::returnPressed, this, [this] { Run([this] { FindNext(); }); });
  connect(FReplaceEdit, &QLineEdit::returnPressed, this, [this] { Run([this] { ReplaceOne(); }); });
  // Escape closes the bar, as it closes a find dialog.
  FFindEdit->installEventFilter(this);
  FReplaceEdit->installEventFilter(this);
  connect(next, &QPushButton::clicked, this, [this] { Run([this] { FindNext(); }); });
  connect(one, &QPushButton::clicked, this, [this] { Run([this] { ReplaceOne(); }); });
  connect(all, &QPushButton::clicked, this, [this] { Run([this] { ReplaceAll(); }); });
  connect(close, &QToolButton::clicked, this, [this] {
    FFindBar->hide();
    FGrid->setFocus();
  });
  FFindBar->hide();
}

void TsSpreadsheetWindow::FindNext() {
  TsWorksheet* sheet = FSource.Worksheet();
  const std::string text = FFindEdit->text().toStdString();
  if (sheet == nullptr || text.empty()) return;
  uint32_t row = sheet->ActiveCellRow, col = sheet->ActiveCellCol;
  // Without an active cell the search starts from the first cell of the sheet.
  if (row == UNASSIGNED_ROW_COL_INDEX) row = col = 0;
  // row and col go in as the starting point and come back as the match.
  if (!FindNextCell(*sheet, text, FMatchCase->isChecked(), row, col)) {
    statusBar()->showMessage(QString("\"%1\" was not found.").arg(Q(text)), 4000);
    return;
  }
  // The match becomes the active cell, so the next call goes on from there.
  FGrid->SelectSheetRange(TsCellRange{row, col, row, col});
}

// Works on the active cell and then moves to the next match, so repeated calls walk through the
// sheet and the user sees each match before it is replaced.
void TsSpreadsheetWindow::ReplaceOne() {
  TsWorksheet* sheet = FSource.Worksheet();
  const std::string text = FFindEdit->text().toStdString();
  if (sheet == nullptr || text.empty()) return;
  const uint32_t row = sheet->ActiveCellRow, col = sheet->ActiveCellCol;
  if (row != UNASSIGNED_ROW_COL_INDEX)
    FSource.RecordCellChange("Replace", {TsCellRange{row, col, row, col}}, [&] {
      return ReplaceInCell(*sheet, row, col, text, FReplaceEdit->text().toStdString(),
                           FMatchCase->isChecked());
    });
  FindNext();
}

void TsSpreadsheetWindow::ReplaceAll() {
  TsWorksheet* sheet = FSource.Worksheet();
  const std::string text = FFindEdit->text().toStdString();
  if (sheet == nullptr || text.empty()) return;
  // The cells are collected beforehand because RecordCellChange takes the ranges it covers before
  // the change runs; all replacements then share one record.
  const TsCellRangeArray cells = CellsWithText(*sheet, text, FMatchCase->isChecked());
  int n = 0;
  FSource.RecordCellChange("Replace All", cells, [&] {
    n = ReplaceAllCells(*sheet, text, FReplaceEdit->text().toStdString(), FMatchCase->isChecked());
    // With no replacement made, the source is told that nothing changed; the message below then
    // reports 0.
    return n > 0;
  });
  statusBar()->showMessage(QString("%1 replacement(s).").arg(n), 4000);
}

}  // namespace tabulon
