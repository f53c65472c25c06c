// The application window's menus and the commands behind them.
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

#include "editing_commands.h"
#include "inspector_window.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt/safe_application.h"
#include "sheet_editing.h"
#include "spreadsheet_window.h"
#include "utils/string_utils.h"
#include "worksheet_grid.h"

namespace tabulon {

namespace {

// The whole text must be a number: "12.5" gives 12.5, while an empty text, "abc" and "12pt" throw,
// because strtof stops before the end or does not start at all. strtof also accepts "nan" and
// "inf" and negative numbers; those get through here and are stopped by the range test in
// SetRowColSize.
float SizeOf(const std::string& AText) {
  char* end = nullptr;
  const float v = std::strtof(AText.c_str(), &end);
  if (end == AText.c_str() || *end != '\0')
    throw ETabulon(FormatMsg("\"%s\" is no number.", AText));
  return v;
}

// Whole rows (columns) of a selection: the rows of its first range.
void SpanOf(const TsCellRangeArray& ARanges, bool AIsRow, uint32_t& AFirst, uint32_t& ACount) {
  // Callers must have ruled out an empty selection, since front() on an empty array is undefined.
  const TsCellRange& r = ARanges.front();
  AFirst = AIsRow ? r.Row1 : r.Col1;
  // Both ends of a range belong to it, hence the + 1: rows 3 to 5 give a first row of 3 and a
  // count of 3.
  ACount = (AIsRow ? r.Row2 - r.Row1 : r.Col2 - r.Col1) + 1;
}

}  // namespace

// The name serves as menu text, object name and key in FActions, so it has to be unique over all
// menus: a second action of the same name would take the first one's place in the map. Every
// trigger goes through Run, so a command may simply throw to report a problem.
QAction* TsSpreadsheetWindow::AddAction(QMenu* AMenu, const QString& AName,
                                        const QKeySequence& AKey,
                                        const std::function<void()>& AProc) {
  QAction* action = AMenu->addAction(AName);
  action->setObjectName(AName);
  if (!AKey.isEmpty()) action->setShortcut(AKey);
  connect(action, &QAction::triggered, this, [this, AProc] { Run(AProc); });
  FActions[AName] = action;
  return action;
}

// Returns nullptr for a name that AddAction has not registered. The name is matched exactly, dots
// included, as in "Save As...".
QAction* TsSpreadsheetWindow::Action(const QString& AName) const {
  auto it = FActions.find(AName);
  return it == FActions.end() ? nullptr : it->second;
}

// The common way into a command: the text of a failure goes to the error dialog, and the actions
// are refreshed afterwards because the command may have changed the history or the current sheet.
void TsSpreadsheetWindow::Run(const std::function<void()>& AProc) {
  RunGuarded(AProc, [this](const QString& AMsg) { FDialogs->ShowError(AMsg.toStdString()); });
  UpdateActions();
}

// The grid's selection is written to the sheet first, so that the ranges read back are those the
// user sees. Without a stored range the active cell stands in as a range of one cell. The result
// is empty only without a sheet, or when there is neither a range nor an active cell, and callers
// have to test for that.
TsCellRangeArray TsSpreadsheetWindow::SelectionRanges() {
  FGrid->WriteSelectionToSheet();
  TsWorksheet* sheet = FSource.Worksheet();
  if (sheet == nullptr) return {};
  TsCellRangeArray ranges = sheet->GetSelection();
  if (ranges.empty() && sheet->ActiveCellRow != UNASSIGNED_ROW_COL_INDEX)
    ranges.push_back(TsCellRange{sheet->ActiveCellRow, sheet->ActiveCellCol, sheet->ActiveCellRow,
                                 sheet->ActiveCellCol});
  return ranges;
}

// Makes one undo step of a format change on the selection. The cell change and any changed column
// and row records go into one macro under AText, so a single undo takes all of them back.
void TsSpreadsheetWindow::ChangeSelection(
    const std::string& AText,
    const std::function<void(TsWorksheet&, const TsCellRangeArray&)>& AChange) {
  TsWorksheet* sheet = FSource.Worksheet();
  if (sheet == nullptr) return;
  // Thrown before the macro is opened, so a refused change leaves nothing behind in the history.
  if (sheet->IsProtected()) throw ETabulon("The sheet is protected.");
  const TsCellRangeArray ranges = SelectionRanges();
  if (ranges.empty()) return;
  // Whole columns and rows keep their format in their records: those are
  // part of the step.
  const TsLineSpans lines = FullLines(ranges);
  // The records have to be captured before AChange runs, as they are the state that undo returns
  // to. The flag says whether columns (true) or rows (false) are meant.
  auto cols = TsColRowRecordsCommand::Capture(*sheet, true, lines.Cols);
  auto rows = TsColRowRecordsCommand::Capture(*sheet, false, lines.Rows);
  const int index = FSource.Workbook()->GetWorksheetIndex(sheet);
  TsUndoHistory& history = FSource.History();
  history.BeginMacro(AText);
  FSource.RecordCellChange(AText, ranges, [&] {
    AChange(*sheet, ranges);
    return true;
  });
  // The pairs hold pointers because the elements of an initializer list are const copies; through
  // the pointer the captured records can still be moved into the command.
  for (auto [isColumn, before] : {std::pair{true, &cols}, std::pair{false, &rows}}) {
    auto after =
        TsColRowRecordsCommand::Capture(*sheet, isColumn, isColumn ? lines.Cols : lines.Rows);
    // Records that AChange left alone add no command, so formatting a few cells records the cell
    // change only.
    if (!TsColRowRecordsCommand::SameRecords(*before, after))
      history.Push(std::make_unique<TsColRowRecordsCommand>(AText, index, isColumn,
                                                            std::move(*before), std::move(after)));
  }
  history.EndMacro();
  FGrid->viewport()->update();
}

// The names given here are also the keys that UpdateActions and ExtendContextMenu look up with
// Action(). Whoever renames an entry must rename it there too, or the lookup gives nullptr.
void TsSpreadsheetWindow::BuildMenus() {
  using K = QKeySequence;
  // ---- File
  QMenu* file = menuBar()->addMenu("&File");
  AddAction(file, "New", K::New, [this] { NewWorkbook(); });
  AddAction(file, "Open...", K::Open, [this] { OpenDialog(); });
  // Starts empty; UpdateRecentMenu fills it and greys it out when there is nothing to list.
  FRecentMenu = file->addMenu("Open Recent");
  file->addSeparator();
  AddAction(file, "Save", K::Save, [this] { Save(); });
  AddAction(file, "Save As...", K::SaveAs, [this] { SaveAsDialog(); });
  file->addSeparator();
  // Users press Ctrl+P out of habit: say what to do instead of nothing.
  AddAction(file, "Print...", K::Print, [this] {
    FDialogs->ShowInfo(
        "Printing is not available in this program. Save the workbook and print it from "
        "another spreadsheet program.");
  });
  file->addSeparator();
  AddAction(file, "Close", K::Close, [this] { close(); });
  // Quit closes the window just as Close does, so both pass through the same close event.
  AddAction(file, "Quit", K::Quit, [this] { close(); });

  // ---- Edit
  QMenu* edit = menuBar()->addMenu("&Edit");
  AddAction(edit, "Undo", K::Undo, [this] {
    // An edit in progress is dropped first, since undoing may change the very cell that is being
    // edited. Redo does the same.
    FGrid->CancelEdit();
    FSource.Undo();
  });
  AddAction(edit, "Redo", K::Redo, [this] {
    FGrid->CancelEdit();
    FSource.Redo();
  });
  // Spreadsheet users also redo with Ctrl+Y, whatever the platform's key.
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(K::Redo);
  // The test avoids listing the key twice on platforms where Ctrl+Y is already a standard key for
  // redo.
  if (!redoKeys.contains(K("Ctrl+Y"))) redoKeys.append(K("Ctrl+Y"));
  // setShortcuts replaces the key that AddAction has set, which is why the list starts from the
  // platform's own bindings.
  Action("Redo")->setShortcuts(redoKeys);
  edit->addSeparator();
  AddAction(edit, "Cut", K::Cut, [this] { FGrid->CutToClipboard(); });
  AddAction(edit, "Copy", K::Copy, [this] { FGrid->CopyToClipboard(); });
  AddAction(edit, "Paste", K::Paste, [this] { FGrid->PasteFromClipboard(); });
  QMenu* special = edit->addMenu("Paste Special");
  AddAction(special, "Paste Values", K("Ctrl+Shift+V"),
            [this] { FGrid->PasteFromClipboard(coCopyValue); });
  AddAction(special, "Paste Formats", K(), [this] { FGrid->PasteFromClipboard(coCopyFormat); });
  AddAction(special, "Paste Formulas", K(), [this] { FGrid->PasteFromClipboard(coCopyFormula); });
  AddAction(special, "Paste Transposed", K(),
            [this] { FGrid->PasteFromClipboard(coCopyCell, true); });
  AddAction(edit, "Delete", K::Delete, [this] { FGrid->EraseSelectedCells(false); });
  edit->addSeparator();
  AddAction(edit, "Select All", K::SelectAll, [this] { FGrid->SelectAll(); });
  // Showing the bar is not enough: it gets the focus and its old text is selected, so that typing
  // replaces the last search. Go To treats the name box in the same way.
  AddAction(edit, "Find and Replace...", K::Find, [this] {
    FFindBar->show();
    FFindEdit->setFocus();
    FFindEdit->selectAll();
  });
  AddAction(edit, "Go To...", K("Ctrl+G"), [this] {
    FNameBox->setFocus();
    FNameBox->selectAll();
  });

  // ---- View
  QMenu* view = menuBar()->addMenu("&View");
  // The zoom commands only move the slider, by 10 up or down or to 100. A Qt slider keeps its
  // value within its own range, so no limit is tested here.
  AddAction(view, "Zoom In", K::ZoomIn,
            [this] { FZoomSlider->setValue(FZoomSlider->value() + 10); });
  AddAction(view, "Zoom Out", K::ZoomOut,
            [this] { FZoomSlider->setValue(FZoomSlider->value() - 10); });
  AddAction(view, "Actual Size", K("Ctrl+0"), [this] { FZoomSlider->setValue(100); });
  view->addSeparator();
  AddAction(view, "Freeze Panes", K(), [this] { FreezePanes(); });
  // Grid lines and headers are part of the sheet's view that the file keeps:
  // no undo steps (as the zoom), but the workbook is modified.
  QAction* lines = AddAction(view, "Grid Lines", K(), [this] {
    // Qt switches a checkable action before it emits triggered, so isChecked() is already the new
    // state. The action is looked up by name because the variable beside it is only being
    // initialised by this statement.
    FGrid->SetShowGridLines(Action("Grid Lines")->isChecked());
    FSource.NoteViewChange();
    UpdateTitle();
  });
  lines->setCheckable(true);
  lines->setChecked(true);
  QAction* headers = AddAction(view, "Headers", K(), [this] {
    FGrid->SetShowHeaders(Action("Headers")->isChecked());
    FSource.NoteViewChange();
    UpdateTitle();
  });
  headers->setCheckable(true);
  headers->setChecked(true);
  // Unlike the two switches above this is a setting of the grid alone: SetShowFormulas writes
  // nothing to the sheet, so the workbook does not count as modified.
  QAction* formulas = AddAction(view, "Show Formulas", K("Ctrl+`"), [this] {
    FGrid->SetShowFormulas(Action("Show Formulas")->isChecked());
    FGrid->viewport()->update();
  });
  formulas->setCheckable(true);
  view->addSeparator();
  AddAction(view, "Recalculate", K("F9"), [this] { Recalculate(); });
  AddAction(view, "Inspector", K("Ctrl+Shift+I"), [this] {
    // The inspector is created on first use and then kept, so opening it again brings back the
    // same window with its workbook source still set.
    if (FInspector == nullptr) {
      FInspector = new TsInspectorWindow(this);
      // Without this flag a widget with a parent would be embedded in the main window instead of
      // having a window of its own.
      FInspector->setWindowFlag(Qt::Window);
      FInspector->SetWorkbookSource(&FSource);
    }
    FInspector->show();
    FInspector->raise();
  });

  // ---- Insert
  QMenu* insert = menuBar()->addMenu("&Insert");
  // The first argument chooses rows (true) or columns, the second insertion (true) or deletion.
  AddAction(insert, "Insert Rows", K(), [this] { InsertRowsOrCols(true, true); });
  AddAction(insert, "Insert Columns", K(), [this] { InsertRowsOrCols(false, true); });
  // Here the first argument chooses insertion (true) or deletion, the second the horizontal
  // direction (true) or the vertical one.
  AddAction(insert, "Insert Cells, Shift Down", K(), [this] { ShiftCellsCommand(true, false); });
  AddAction(insert, "Insert Cells, Shift Right", K(), [this] { ShiftCellsCommand(true, true); });
  AddAction(insert, "Insert Sheet", K("Shift+F11"), [this] { AddSheet(); });

  // ---- Delete
  QMenu* del = menuBar()->addMenu("&Delete");
  AddAction(del, "Delete Rows", K(), [this] { InsertRowsOrCols(true, false); });
  AddAction(del, "Delete Columns", K(), [this] { InsertRowsOrCols(false, false); });
  AddAction(del, "Delete Cells, Shift Up", K(), [this] { ShiftCellsCommand(false, false); });
  // The second argument is named for insertion, where cells move right. In a deletion true still
  // means the horizontal direction, with the cells closing up to the left.
  AddAction(del, "Delete Cells, Shift Left", K(), [this] { ShiftCellsCommand(false, true); });
  AddAction(del, "Delete Sheet", K(), [this] { DeleteSheet(); });

  // ---- Format
  QMenu* format = menuBar()->addMenu("F&ormat");
  QMenu* number = format->addMenu("Number Format");
  const std::pair<const char*, TsNumberFormat> categories[] = {
      {"General", nfGeneral},    {"Number", nfFixedTh},
      {"Percent", nfPercentage}, {"Scientific", nfExp},
      {"Currency", nfCurrency},  {"Date", nfShortDate},
      {"Time", nfLongTime},      {"Date and Time", nfShortDateTime},
      {"Text", nfText}};
  for (const auto& [name, nf] : categories) {
    // A plain copy, since structured bindings cannot be captured by lambdas before C++20. It is
    // captured by value because the loop is long over when the user picks the entry. The loops for
    // alignment and borders do the same.
    const TsNumberFormat category = nf;
    AddAction(number, name, K(), [this, category] {
      ChangeSelection("Number Format", [category](TsWorksheet& S, const TsCellRangeArray& R) {
        SetNumberFormatCategory(S, R, category);
      });
    });
  }
  AddAction(format, "Bold", K::Bold, [this] {
    ChangeSelection(
        "Bold", [](TsWorksheet& S, const TsCellRangeArray& R) { ToggleFontStyle(S, R, fssBold); });
  });
  AddAction(format, "Italic", K::Italic, [this] {
    ChangeSelection("Italic", [](TsWorksheet& S, const TsCellRangeArray& R) {
      ToggleFontStyle(S, R, fssItalic);
    });
  });
  AddAction(format, "Underline", K::Underline, [this] {
    ChangeSelection("Underline", [](TsWorksheet& S, const TsCellRangeArray& R) {
      ToggleFontStyle(S, R, fssUnderline);
    });
  });
  format->addSeparator();
  const std::pair<const char*, TsHorAlignment> aligns[] = {
      {"Align Left", haLeft}, {"Align Center", haCenter}, {"Align Right", haRight}};
  for (const auto& [name, align] : aligns) {
    const TsHorAlignment a = align;
    AddAction(format, name, K(), [this, a] {
      ChangeSelection("Alignment",
                      [a](TsWorksheet& S, const TsCellRangeArray& R) { SetHorAlignment(S, R, a); });
    });
  }
  AddAction(format, "Wrap Text", K(), [this] {
    TsWorksheet* sheet = FSource.Worksheet();
    // The active cell decides for the whole selection: if it wraps, wrapping is removed
    // everywhere, otherwise it is set everywhere. A mixed selection thus becomes uniform. Without
    // a sheet the value does not matter, as ChangeSelection then returns at once.
    const bool wrap =
        sheet == nullptr ||
        !sheet->ReadUsedFormatting(sheet->FindCell(sheet->ActiveCellRow, sheet->ActiveCellCol))
             .Contains(uffWordWrap);
    ChangeSelection("Wrap Text",
                    [wrap](TsWorksheet& S, const TsCellRangeArray& R) { SetWordWrap(S, R, wrap); });
  });
  format->addSeparator();
  AddAction(format, "Fill Colour...", K(), [this] {
    uint32_t color = 0x00FFFF;
    // Cancelling leaves before ChangeSelection, so no undo step appears. The variable is both the
    // dialog's starting value and its result.
    if (!FDialogs->AskColor(color)) return;
    ChangeSelection("Fill Colour", [color](TsWorksheet& S, const TsCellRangeArray& R) {
      SetFillColor(S, R, color);
    });
  });
  AddAction(format, "Font Colour...", K(), [this] {
    uint32_t color = 0x0000FF;
    if (!FDialogs->AskColor(color)) return;
    ChangeSelection("Font Colour", [color](TsWorksheet& S, const TsCellRangeArray& R) {
      SetFontColor(S, R, color);
    });
  });
  format->addSeparator();
  AddAction(format, "Row Height...", K(), [this] {
    std::string text = "15";
    // The text goes in as the proposal and comes back as the answer. It is parsed only after the
    // user has accepted, and text that is no number throws and ends up in Run's error message.
    if (FDialogs->AskText("Row height in points:", text)) SetRowColSize(true, SizeOf(text));
  });
  AddAction(format, "Column Width...", K(), [this] {
    std::string text = "10";
    if (FDialogs->AskText("Column width in characters:", text)) SetRowColSize(false, SizeOf(text));
  });
  AddAction(format, "Hide Rows", K(), [this] { SetRowColHidden(true, true); });
  AddAction(format, "Unhide Rows", K(), [this] { SetRowColHidden(true, false); });
  AddAction(format, "Hide Columns", K(), [this] { SetRowColHidden(false, true); });
  AddAction(format, "Unhide Columns", K(), [this] { SetRowColHidden(false, false); });
  QMenu* borders = format->addMenu("Borders");
  const std::pair<const char*, TsBorderKind> kinds[] = {
      {"All Borders", bkAll}, {"Outside Borders", bkOutline}, {"No Borders", bkNone}};
  for (const auto& [name, kind] : kinds) {
    const TsBorderKind k = kind;
    AddAction(borders, name, K(), [this, k] {
      ChangeSelection("Borders",
                      [k](TsWorksheet& S, const TsCellRangeArray& R) { SetBorders(S, R, k); });
    });
  }

  // ---- Data
  QMenu* data = menuBar()->addMenu("D&ata");
  AddAction(data, "Sort Ascending", K(), [this] { Sort(false); });
  AddAction(data, "Sort Descending", K(), [this] { Sort(true); });

  // ---- The grid's context menu: the window's commands on the cells
  FGrid->OnContextMenu = [this](QMenu* AMenu) { ExtendContextMenu(AMenu); };

  // ---- Sheets: keys that switch the tab
  auto* next = new QAction(this);
  next->setShortcut(K("Ctrl+PgDown"));
  connect(next, &QAction::triggered, this, [this] {
    // The modulo leads from the last tab back to the first: with 3 tabs, index 2 gives (2 + 1) % 3
    // = 0.
    if (FTabs->count() > 1) FTabs->setCurrentIndex((FTabs->currentIndex() + 1) % FTabs->count());
  });
  auto* prev = new QAction(this);
  prev->setShortcut(K("Ctrl+PgUp"));
  connect(prev, &QAction::triggered, this, [this] {
    // The count is added before the modulo because -1 % n is -1 in C++. With 3 tabs, index 0 gives
    // (0 + 3 - 1) % 3 = 2, the last tab.
    if (FTabs->count() > 1)
      FTabs->setCurrentIndex((FTabs->currentIndex() + FTabs->count() - 1) % FTabs->count());
  });
  // These two actions are in no menu, and a shortcut works only once its action has been added to
  // a widget.
  addAction(next);
  addAction(prev);
}

// Adds the window's commands to a menu that the grid has made. It relies on BuildMenus having
// registered the names, which holds because BuildMenus also installs the hook that calls this.
void TsSpreadsheetWindow::ExtendContextMenu(QMenu* AMenu) {
  AMenu->addSeparator();
  // The menu bar's actions themselves: one command, one enablement.
  QMenu* insert = AMenu->addMenu("Insert");
  for (const char* name :
       {"Insert Rows", "Insert Columns", "Insert Cells, Shift Down", "Insert Cells, Shift Right"})
    insert->addAction(Action(name));
  QMenu* remove = AMenu->addMenu("Delete");
  for (const char* name :
       {"Delete Rows", "Delete Columns", "Delete Cells, Shift Up", "Delete Cells, Shift Left"})
    remove->addAction(Action(name));
  QAction* clear = AMenu->addAction("Clear Contents");
  clear->setObjectName("ClearContents");
  clear->setShortcut(QKeySequence::Delete);
  // Passes the click on to the Edit menu's action, so the command runs through Run like all
  // others. "Delete" finds that action and not the submenu above, since submenus are not entered
  // in FActions.
  connect(clear, &QAction::triggered, this, [this] { Action("Delete")->trigger(); });
  AMenu->addSeparator();
  AMenu->addAction(Action("Sort Ascending"));
  AMenu->addAction(Action("Sort Descending"));
}

// Brings texts, enabled states and check marks in line with the history and the current sheet.
// Each action is tested for nullptr, so a call before the menus exist does no harm. Changing a
// text leaves the keys in FActions alone: "Undo Bold" is still found as "Undo".
void TsSpreadsheetWindow::UpdateActions() {
  if (QAction* undo = Action("Undo")) {
    const std::string text = FSource.History().UndoText();
    undo->setEnabled(FSource.History().CanUndo());
    // The step's own name is appended if there is one: after a change recorded as "Bold" the entry
    // reads "Undo Bold".
    undo->setText(text.empty() ? QString("Undo")
                               : QString("Undo %1").arg(QString::fromStdString(text)));
  }
  if (QAction* redo = Action("Redo")) {
    const std::string text = FSource.History().RedoText();
    redo->setEnabled(FSource.History().CanRedo());
    redo->setText(text.empty() ? QString("Redo")
                               : QString("Redo %1").arg(QString::fromStdString(text)));
  }
  // The view's switches show the sheet's own settings.
  if (TsWorksheet* sheet = FSource.Worksheet()) {
    // The entry names what a click will do, so it offers unfreezing as soon as the sheet's panes
    // differ from the empty TsFrozenPanes.
    if (QAction* freeze = Action("Freeze Panes"))
      freeze->setText(TsFrozenPanes::Of(*sheet) == TsFrozenPanes{} ? "Freeze Panes"
                                                                   : "Unfreeze Panes");
    // setChecked emits toggled but not triggered, so following the sheet here does not run the
    // command and does not mark the workbook as modified.
    if (QAction* lines = Action("Grid Lines"))
      lines->setChecked(sheet->Options.Contains(soShowGridLines));
    if (QAction* headers = Action("Headers"))
      headers->setChecked(sheet->Options.Contains(soShowHeaders));
  }
}

void TsSpreadsheetWindow::UpdateRecentMenu() {
  if (FRecentMenu == nullptr) return;
  // Clearing also deletes the old entries that the menu owns, together with their connections, so
  // the list can be rebuilt as often as needed.
  FRecentMenu->clear();
  for (const std::string& f : RecentFiles()) {
    QAction* a = FRecentMenu->addAction(QString::fromStdString(f));
    // The path is copied into the connection, as the list it comes from is gone when the user
    // clicks. The inner lambda may use references because Run calls it before the slot returns.
    connect(a, &QAction::triggered, this, [this, f] { Run([&] { OpenFile(f); }); });
  }
  FRecentMenu->setEnabled(!FRecentMenu->isEmpty());
}

// ---- Sheets -----------------------------------------------------------------------------

void TsSpreadsheetWindow::SelectSheet(int ASheetIndex) {
  TsWorkbook* book = FSource.Workbook();
  // An index out of range is ignored without a message.
  if (book == nullptr || ASheetIndex < 0 || ASheetIndex >= book->GetWorksheetCount()) return;
  // The edit has to be stored before the switch, because the grid cancels an open edit when it is
  // told of another worksheet. If the text cannot be committed, the user stays on the present
  // sheet.
  if (!FGrid->CommitEdit()) return;
  TsWorksheet* sheet = book->GetWorksheetByIndex(ASheetIndex);
  // Choosing the sheet that is already shown only gives the focus back to the grid.
  if (sheet != FSource.Worksheet()) FSource.SelectWorksheet(sheet);
  FGrid->setFocus();
}

void TsSpreadsheetWindow::AddSheet() {
  TsWorkbook* book = FSource.Workbook();
  if (book == nullptr) return;
  // The search starts at the number of sheets plus one and goes up to the first free name. With
  // "Sheet1" and "Sheet3" it starts at 3, finds that taken and uses "Sheet4".
  int n = book->GetWorksheetCount() + 1;
  while (book->GetWorksheetByName("Sheet" + std::to_string(n)) != nullptr) ++n;
  // Read before the new sheet is added and moved, as that is the position it has to follow.
  const int current = book->GetWorksheetIndex(FSource.Worksheet());
  TsWorksheet* sheet = book->AddWorksheet("Sheet" + std::to_string(n));
  // The new sheet comes right after the one the user is on.
  const int index = current >= 0 ? current + 1 : book->GetWorksheetCount() - 1;
  book->MoveWorksheet(book->GetWorksheetIndex(sheet), index);
  // The sheet is already in its final place when the step is recorded, so the command holds the
  // index where undo has to look for it.
  FSource.RecordCommand(std::make_unique<TsSheetPresenceCommand>("Insert Sheet", index, true));
  FSource.SelectWorksheet(sheet);
  UpdateTabs();
}

void TsSpreadsheetWindow::DeleteSheet() {
  TsWorkbook* book = FSource.Workbook();
  TsWorksheet* sheet = FSource.Worksheet();
  if (book == nullptr || sheet == nullptr) return;
  // Declining ends the command before anything is touched.
  if (!FDialogs->Confirm("Delete the sheet \"" + sheet->Name + "\"?")) return;
  const int index = book->GetWorksheetIndex(sheet);
  // The open edit belongs to a cell of the sheet that is about to go, so it is dropped and not
  // committed.
  FGrid->CancelEdit();
  FSource.RecordCommand(TsSheetPresenceCommand::DeleteSheet("Delete Sheet", *book, index));
  UpdateTabs();
}

void TsSpreadsheetWindow::RenameSheet() {
  TsWorkbook* book = FSource.Workbook();
  TsWorksheet* sheet = FSource.Worksheet();
  if (book == nullptr || sheet == nullptr) return;
  std::string name = sheet->Name;
  // A cancelled dialog and an unchanged name both end here, without an undo step.
  if (!FDialogs->AskText("New name of the sheet:", name) || name == sheet->Name) return;
  // The check works on a copy, so name stays as typed for the message and for the sheet.
  std::string checked = name;
  // A name that fails the check is still accepted if looking it up finds the very sheet being
  // renamed, for then the clash is only with itself. An empty name is never excused this way.
  if (!book->ValidWorksheetName(checked) &&
      !(book->GetWorksheetByName(name) == sheet && !name.empty()))
    throw ETabulon(FormatMsg("\"%s\" is not a valid worksheet name.", name));
  // The new look starts as a copy of the old one with a single field changed, so applying it keeps
  // the rest. The command receives both looks, one for undo and one for redo.
  const TsSheetLook before = TsSheetLook::Of(*sheet);
  TsSheetLook after = before;
  after.Name = name;
  after.ApplyTo(*sheet);
  FSource.RecordCommand(std::make_unique<TsSheetLookCommand>(
      "Rename Sheet", book->GetWorksheetIndex(sheet), before, after));
  UpdateTabs();
}

void TsSpreadsheetWindow::MoveSheet(int AFromIndex, int AToIndex) {
  TsWorkbook* book = FSource.Workbook();
  // Both numbers are sheet indexes and not tab numbers. Equal or negative ones are ignored, so no
  // empty step is recorded.
  if (book == nullptr || AFromIndex == AToIndex || AFromIndex < 0 || AToIndex < 0) return;
  book->MoveWorksheet(AFromIndex, AToIndex);
  FSource.RecordCommand(std::make_unique<TsSheetMoveCommand>("Move Sheet", AFromIndex, AToIndex));
  UpdateTabs();
}

void TsSpreadsheetWindow::SetSheetHidden(int ASheetIndex, bool AHidden) {
  TsWorkbook* book = FSource.Workbook();
  if (book == nullptr) return;
  TsWorksheet& sheet = SheetAt(*book, ASheetIndex);
  // Nothing to do if the sheet is already in the wanted state; this also avoids an undo step
  // without effect.
  if (sheet.Options.Contains(soHidden) == AHidden) return;
  if (AHidden) {
    // The sheet itself is still visible while counting, so a count of 1 means that it is the last
    // visible one and must stay.
    int visible = 0;
    for (int i = 0; i < book->GetWorksheetCount(); ++i)
      if (!book->GetWorksheetByIndex(i)->Options.Contains(soHidden)) ++visible;
    if (visible <= 1) throw ETabulon("A workbook must contain at least one visible worksheet.");
  }
  const TsSheetLook before = TsSheetLook::Of(sheet);
  TsSheetLook after = before;
  after.Hidden = AHidden;
  after.ApplyTo(sheet);
  FSource.RecordCommand(std::make_unique<TsSheetLookCommand>(
      AHidden ? "Hide Sheet" : "Unhide Sheet", ASheetIndex, before, after));
  // The grid must not go on showing a hidden sheet, so the first visible one is selected. The
  // count above was at least 2, so the loop finds one.
  if (AHidden && &sheet == FSource.Worksheet()) {
    for (int i = 0; i < book->GetWorksheetCount(); ++i)
      if (!book->GetWorksheetByIndex(i)->Options.Contains(soHidden)) {
        FSource.SelectWorksheet(book->GetWorksheetByIndex(i));
        break;
      }
  } else if (!AHidden) {
    // A sheet that was just unhidden becomes the current one.
    FSource.SelectWorksheet(&sheet);
  }
  UpdateTabs();
}

void TsSpreadsheetWindow::SetTabColor(TsColor AColor) {
  TsWorkbook* book = FSource.Workbook();
  TsWorksheet* sheet = FSource.Worksheet();
  if (book == nullptr || sheet == nullptr) return;
  // Follows the same pattern as renaming. There is no test for an equal colour, so choosing the
  // present one again still makes an undo step.
  const TsSheetLook before = TsSheetLook::Of(*sheet);
  TsSheetLook after = before;
  after.TabColor = AColor;
  after.ApplyTo(*sheet);
  FSource.RecordCommand(std::make_unique<TsSheetLookCommand>(
      "Tab Colour", book->GetWorksheetIndex(sheet), before, after));
  UpdateTabs();
}

void TsSpreadsheetWindow::ShowTabMenu(const QPoint& APos) {
  const int tab = FTabs->tabAt(APos);
  // Most entries act on the current sheet, so a click on another tab switches to it first. Beside
  // the tabs tabAt gives -1, and the menu then applies to the current tab.
  if (tab >= 0 && tab != FTabs->currentIndex()) FTabs->setCurrentIndex(tab);
  QMenu menu(this);
  // These entries are not made by AddAction, so each has to call Run itself to get the error
  // dialog and the refreshed actions.
  menu.addAction("Insert Sheet", this, [this] { Run([this] { AddSheet(); }); });
  menu.addAction("Delete Sheet", this, [this] { Run([this] { DeleteSheet(); }); });
  menu.addAction("Rename Sheet...", this, [this] { Run([this] { RenameSheet(); }); });
  menu.addAction("Move Left", this, [this] {
    Run([this] {
      const int t = FTabs->currentIndex();
      // Tab numbers are translated to sheet indexes, since hidden sheets can make the two differ:
      // if neighbouring tabs stand for sheets 2 and 0, the sheet moves from 2 to 0 and passes the
      // hidden one.
      if (t > 0) MoveSheet(SheetIndexOfTab(t), SheetIndexOfTab(t - 1));
    });
  });
  menu.addAction("Move Right", this, [this] {
    Run([this] {
      const int t = FTabs->currentIndex();
      if (t + 1 < FTabs->count()) MoveSheet(SheetIndexOfTab(t), SheetIndexOfTab(t + 1));
    });
  });
  menu.addAction("Tab Colour...", this, [this] {
    Run([this] {
      uint32_t color = 0x0000FF;
      if (FDialogs->AskColor(color)) SetTabColor(color);
    });
  });
  menu.addAction("Hide Sheet", this, [this] {
    Run([this] { SetSheetHidden(SheetIndexOfTab(FTabs->currentIndex()), true); });
  });
  QMenu* unhide = menu.addMenu("Unhide Sheet");
  TsWorkbook* book = FSource.Workbook();
  for (int i = 0; book != nullptr && i < book->GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = book->GetWorksheetByIndex(i);
    if (!sheet->Options.Contains(soHidden)) continue;
    // The index is captured by value because i goes on changing while the menu is built; the inner
    // reference is to that captured copy.
    unhide->addAction(QString::fromStdString(sheet->Name), this,
                      [this, i] { Run([&] { SetSheetHidden(i, false); }); });
  }
  unhide->setEnabled(!unhide->isEmpty());
  // exec returns only when the menu has closed, so the menu and its entries can live on the stack.
  menu.exec(FTabs->mapToGlobal(APos));
}

// ---- Rows, columns, cells ------------------------------------------------------------

void TsSpreadsheetWindow::InsertRowsOrCols(bool AIsRow, bool AInsert) {
  TsWorkbook* book = FSource.Workbook();
  TsWorksheet* sheet = FSource.Worksheet();
  if (book == nullptr || sheet == nullptr) return;
  if (sheet->IsProtected()) throw ETabulon("The sheet is protected.");
  const TsCellRangeArray ranges = SelectionRanges();
  if (ranges.empty()) return;
  uint32_t first, count;
  SpanOf(ranges, AIsRow, first, count);
  if (count > 100000) throw ETabulon("Too many rows or columns for one step.");
  // The edited cell would get another row or column number through the shift, so the edit is
  // dropped beforehand.
  FGrid->CancelEdit();
  const char* text = AIsRow ? (AInsert ? "Insert Rows" : "Delete Rows")
                            : (AInsert ? "Insert Columns" : "Delete Columns");
  // As many rows or columns are inserted or deleted as the first range spans, beginning at its
  // first one: a first index of 3 and a count of 3 affect 3, 4 and 5.
  FSource.RecordCommand(TsRowColStructureCommand::Run(text, *sheet, AIsRow, AInsert, first, count));
  // The whole sheet is announced as changed, which makes the grid lay itself out again.
  FSource.NotifyListeners({lniWorksheet});
}

namespace {

// The rows (columns) of the selection, at most a bounded number of them.
std::vector<uint32_t> SelectedIndexes(const TsCellRangeArray& ARanges, bool AIsRow) {
  std::vector<uint32_t> result;
  for (const TsCellRange& r : ARanges) {
    const uint32_t first = AIsRow ? r.Row1 : r.Col1, last = AIsRow ? r.Row2 : r.Col2;
    // Computed in 64 bits so the sum cannot wrap, and tested before the loop, so a range of 200000
    // rows is refused without listing any of it.
    if (uint64_t{last} - first + result.size() > 100000)
      throw ETabulon("Too many rows or columns for one step.");
    // Overlapping ranges give each index once, in order of first appearance: rows 1 to 3 and 3 to
    // 4 become 1, 2, 3, 4.
    for (uint32_t i = first; i <= last; ++i)
      if (std::find(result.begin(), result.end(), i) == result.end()) result.push_back(i);
  }
  return result;
}

}  // namespace

void TsSpreadsheetWindow::SetRowColSize(bool AIsRow, float ASize) {
  TsWorksheet* sheet = FSource.Worksheet();
  if (sheet == nullptr) return;
  // Written as a negated condition so that NaN is refused too: every comparison with NaN is false.
  // This is where a typed "nan" ends.
  if (!(ASize >= 0 && ASize <= 1000)) throw ETabulon("The size must lie between 0 and 1000.");
  const std::vector<uint32_t> indexes = SelectedIndexes(SelectionRanges(), AIsRow);
  // Capture asks whether columns are meant, the opposite of AIsRow. It must run before the loop,
  // as these are the sizes that undo restores.
  auto before = TsColRowRecordsCommand::Capture(*sheet, !AIsRow, indexes);
  for (uint32_t i : indexes) {
    if (AIsRow)
      sheet->WriteRowHeight(i, ASize, suPoints);
    else
      sheet->WriteColWidth(i, ASize, suChars);
  }
  // The second capture is taken here, after all sizes have been written, and gives the state for
  // redo.
  FSource.RecordCommand(std::make_unique<TsColRowRecordsCommand>(
      AIsRow ? "Row Height" : "Column Width", FSource.Workbook()->GetWorksheetIndex(sheet), !AIsRow,
      std::move(before), TsColRowRecordsCommand::Capture(*sheet, !AIsRow, indexes)));
  FSource.NotifyListeners({lniWorksheet});
}

void TsSpreadsheetWindow::SetRowColHidden(bool AIsRow, bool AHidden) {
  TsWorksheet* sheet = FSource.Worksheet();
  if (sheet == nullptr) return;
  const std::vector<uint32_t> indexes = SelectedIndexes(SelectionRanges(), AIsRow);
  auto before = TsColRowRecordsCommand::Capture(*sheet, !AIsRow, indexes);
  for (uint32_t i : indexes) {
    if (AIsRow) {
      // The flag is set directly in the record, which tells nobody; ChangedRow has to follow so
      // that the change becomes known. Columns work the same way.
      TRow* row = sheet->GetRow(i);
      row->Options.Set(croHidden, AHidden);
      sheet->ChangedRow(i);
    } else {
      TCol* col = sheet->GetCol(i);
      col->Options.Set(croHidden, AHidden);
      sheet->ChangedCol(i);
    }
  }
  FSource.RecordCommand(std::make_unique<TsColRowRecordsCommand>(
      AHidden ? (AIsRow ? "Hide Rows" : "Hide Columns")
              : (AIsRow ? "Unhide Rows" : "Unhide Columns"),
      FSource.Workbook()->GetWorksheetIndex(sheet), !AIsRow, std::move(before),
      TsColRowRecordsCommand::Capture(*sheet, !AIsRow, indexes)));
  FSource.NotifyListeners({lniWorksheet});
}

void TsSpreadsheetWindow::ShiftCellsCommand(bool AInsert, bool ARight) {
  TsWorksheet* sheet = FSource.Worksheet();
  if (sheet == nullptr) return;
  const TsCellRangeArray ranges = SelectionRanges();
  if (ranges.empty()) return;
  if (sheet->IsProtected()) throw ETabulon("The sheet is protected.");
  FGrid->CancelEdit();
  const char* text = AInsert ? "Insert Cells" : "Delete Cells";
  // Only the first range of the selection is shifted, after WithMergedRanges has adjusted it to
  // the sheet's merged cells.
  FSource.RecordCommand(TsRowColStructureCommand::RunCells(
      text, *sheet, WithMergedRanges(*sheet, ranges.front()), AInsert, ARight));
  FSource.NotifyListeners({lniWorksheet});
}

void TsSpreadsheetWindow::Sort(bool ADescending) {
  TsWorksheet* sheet = FSource.Worksheet();
  if (sheet == nullptr) return;
  TsCellRangeArray ranges = SelectionRanges();
  if (ranges.empty()) return;
  TsCellRange r = ranges.front();
  // A single cell sorts the used block of its sheet.
  if (r.Row1 == r.Row2 && r.Col1 == r.Col2 && sheet->GetCellCount() > 0)
    r = TsCellRange{sheet->GetFirstRowIndex(true), sheet->GetFirstColIndex(true),
                    sheet->GetLastOccupiedRowIndex(), sheet->GetLastOccupiedColIndex()};
  // Cuts the block to the used part of the sheet, so that a selected whole column does not sort
  // empty rows down to the sheet's end.
  r.Row2 = std::min(r.Row2, sheet->GetLastOccupiedRowIndex());
  r.Col2 = std::min(r.Col2, sheet->GetLastOccupiedColIndex());
  // A selection entirely beyond the used cells ends here without an undo step: rows 50 to 60 with
  // a last used row of 20 become 50 to 20.
  if (r.Row2 < r.Row1 || r.Col2 < r.Col1) return;
  // Recorded for the block after it was cut, so the step covers just the cells that the sort can
  // move.
  FSource.RecordCellChange(ADescending ? "Sort Descending" : "Sort Ascending", {r}, [&] {
    SortRange(*sheet, r, ADescending);
    return true;
  });
  FGrid->viewport()->update();
}

void TsSpreadsheetWindow::Recalculate() {
  // Results may change anywhere in the workbook, so the grid, the formula bar and the status are
  // all refreshed afterwards.
  if (TsWorkbook* book = FSource.Workbook()) book->CalcFormulas();
  FGrid->viewport()->update();
  UpdateFormulaBar();
  UpdateStatus();
}

void TsSpreadsheetWindow::FollowExternalLink(const std::string& ATarget) {
  const std::string scheme = LowerCase(ATarget.substr(0, ATarget.find(':')));
  // The colon needs its own test: without one, find gives npos and substr returns the whole
  // target, so the plain text "http" would otherwise pass as a scheme. Lower case makes "HTTPS:"
  // match as well.
  const bool allowed = ATarget.find(':') != std::string::npos &&
                       (scheme == "http" || scheme == "https" || scheme == "mailto");
  if (!allowed) {
    FDialogs->ShowInfo("This link is not opened: " + ATarget);
    return;
  }
  if (!FDialogs->Confirm("Open the link " + ATarget + "?")) return;
  // If the hook is set it takes the place of the desktop's link handler, but only after the scheme
  // test and the user's consent.
  if (OnOpenUrl)
    OnOpenUrl(ATarget);
  else
    QDesktopServices::openUrl(QUrl(QString::fromStdString(ATarget)));
}

}  // namespace tabulon
