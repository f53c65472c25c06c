// TsWorksheetGrid: in-place editing, deleting the selection, keys and mouse
// presses that start or end an edit, and moving out of merged ranges.
#include <QKeyEvent>
#include <QMouseEvent>
#include <exception>
#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/number_text.h"
#include "worksheet_grid.h"

namespace tabulon {

namespace {

// The merged range's base position stands for every position of the range.
void ToMergeBase(const TsWorksheet& ASheet, uint32_t& ARow, uint32_t& ACol) {
  TsCellRange range;
  // A position outside any merged range keeps its row and column.
  if (ASheet.FindMergedRangeAt(ARow, ACol, range)) {
    ARow = range.Row1;
    ACol = range.Col1;
  }
}

// Locks count only while the sheet is protected. ACell may be null: a cell that does not exist has
// the default protection, which is locked.
bool IsLocked(const TsWorksheet& ASheet, const TCell* ACell) {
  return ASheet.IsProtected() && ASheet.ReadCellProtection(ACell).Contains(cpLockCell);
}

}  // namespace

// The line edit is kept after closing and used again, so its existence alone does not mean that an
// edit is running; it must also be shown and be the grid's current editor.
bool TsWorksheetGrid::EditorMode() const {
  return FCellEditor != nullptr && !FCellEditor->isHidden() && Editor() == FCellEditor;
}

bool TsWorksheetGrid::CanEditCell(uint32_t ASheetRow, uint32_t ASheetCol) const {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return false;
  // A merged range is judged by its base alone: with B2:C3 merged, asking about C3 tests B2.
  ToMergeBase(*sheet, ASheetRow, ASheetCol);
  return !IsLocked(*sheet, sheet->FindCell(ASheetRow, ASheetCol));
}

std::string TsWorksheetGrid::GetEditText(uint32_t ASheetRow, uint32_t ASheetCol) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return {};
  ToMergeBase(*sheet, ASheetRow, ASheetCol);
  const TCell* cell = sheet->FindCell(ASheetRow, ASheetCol);
  if (cell == nullptr) return {};
  if (HasFormula(cell)) {
    std::string formula = sheet->ReadFormulaAsString(cell, true);
    // WriteEditText knows a formula by its leading "=", so the text must carry one to be read back
    // as a formula.
    if (formula.empty() || formula[0] != '=') formula.insert(0, "=");
    return formula;
  }
  if (cell->ContentType == cctNumber) {
    // The full value, never the rounded display.
    std::string text = ShortestFloatText(cell->NumberValue);
    // The number text comes with a point; it is shown with the sheet's own separator, so 1.5
    // becomes "1,5" where that is a comma.
    const char sep = sheet->GetFormatSettings().DecimalSeparator;
    for (char& ch : text)
      if (ch == '.') ch = sep;
    return text;
  }
  return sheet->ReadAsText(cell);
}

bool TsWorksheetGrid::ShowCellEditor(const QString& ATypedText) {
  if (!HasOption(goEditing) || Worksheet() == nullptr) return false;
  const uint32_t row = GetWorksheetRow(Row()), col = GetWorksheetCol(Col());
  if (row == UNASSIGNED_ROW_COL_INDEX || col == UNASSIGNED_ROW_COL_INDEX) return false;
  if (!CanEditCell(row, col)) return false;
  if (FCellEditor == nullptr) {
    // Created on first use and then reused. The viewport owns it, and the event filter lets
    // HandleEditorKey see its keys before the line edit does.
    FCellEditor = new QLineEdit(viewport());
    FCellEditor->setObjectName("CellEditor");
    FCellEditor->setFrame(false);
    FCellEditor->installEventFilter(this);
    connect(FCellEditor, &QLineEdit::textEdited, this, [this] { FEditing = true; });
  }
  // The edited cell is remembered here, and WriteEditText writes to it rather than to whichever
  // cell is current by then.
  FEditRow = row;
  FEditCol = col;
  FEditing = false;
  // setText does not raise textEdited, so FEditing stays false until the user changes something.
  FCellEditor->setText(QString::fromStdString(GetEditText(row, col)));
  SetEditor(FCellEditor);
  if (ATypedText.isEmpty()) {
    FCellEditor->end(false);
  } else {
    FCellEditor->selectAll();
    FCellEditor->insert(ATypedText);  // raises textEdited: the user's change
  }
  return true;
}

void TsWorksheetGrid::CloseEditor() {
  FEditing = false;
  if (FCellEditor == nullptr) return;
  // Read before the editor is detached and hidden, since hiding a widget takes its focus away. The
  // focus returns to the grid only if the editor had it.
  const bool hadFocus = FCellEditor->hasFocus();
  SetEditor(nullptr);
  FCellEditor->hide();
  FCellEditor->clear();
  if (hadFocus) setFocus();
}

void TsWorksheetGrid::CancelEdit() { CloseEditor(); }

bool TsWorksheetGrid::CommitEdit() {
  if (!EditorMode()) return true;
  // An editor that was opened but not changed closes without a write, so merely looking at a cell
  // cannot alter its value or type.
  if (FEditing && Worksheet() != nullptr) {
    if (!WriteEditText(FCellEditor->text().toStdString())) return false;
  }
  CloseEditor();
  return true;
}

// Returns false only for a formula that was refused, which makes CommitEdit keep the editor open.
// A cell that has become locked returns true, so the editor closes and its text is dropped.
bool TsWorksheetGrid::WriteEditText(const std::string& AText) {
  TsWorksheet* sheet = Worksheet();
  uint32_t row = FEditRow, col = FEditCol;
  ToMergeBase(*sheet, row, col);
  if (IsLocked(*sheet, sheet->FindCell(row, col))) return true;  // protected meanwhile
  // GetCell creates a missing cell. This remembers whether it was there, so that a refused formula
  // removes only a cell added by this call.
  const bool existed = sheet->FindCell(row, col) != nullptr;
  TCell* cell = sheet->GetCell(row, col);
  if (!AText.empty() && AText[0] == '=') {
    try {
      // The formula is parsed before anything is stored: an invalid one
      // leaves the cell as it was.
      sheet->WriteFormula(cell, AText, true, false);
    } catch (const std::exception& e) {
      if (!existed) sheet->DeleteCell(cell);
      GetWorkbookSource()->DoShowError(e.what());
      return false;
    }
    // Without automatic calculation the new formula still shows its result,
    // not an empty cell.
    const TsWorkbook* book = Workbook();
    if (book != nullptr && !book->Options.Contains(boAutoCalc))
      if (TsFormula* formula = sheet->Formulas.FindFormula(cell)) sheet->CalcFormula(formula);
  } else {
    sheet->WriteCellValueAsString(cell, AText);
  }
  return true;
}

bool TsWorksheetGrid::EraseSelectedCells(bool ADeleteCells) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || !HasOption(goEditing)) return false;
  WriteSelectionToSheet();
  // A copy, not a reference: it has to outlive the calls below that clear the sheet's selection.
  const TsCellRangeArray selection = sheet->GetSelection();
  // All existing cells are tested before the first one is changed, so a single locked cell leaves
  // the whole selection as it was.
  if (sheet->IsProtected()) {
    for (const TsCellRange& r : selection)
      for (const TCell* cell : sheet->Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2))
        if (IsLocked(*sheet, cell)) return false;
  }
  if (ADeleteCells)
    sheet->DeleteSelection();
  else
    sheet->EraseSelection(true);
  // Both clear the sheet's selection; the grid still shows it.
  sheet->SetSelection(selection);
  viewport()->update();
  return true;
}

// ---- Clipboard ---------------------------------------------------------------------

bool TsWorksheetGrid::CopyToClipboard() {
  if (Worksheet() == nullptr) return false;
  WriteSelectionToSheet();
  return GetWorkbookSource()->CopyCellsToClipboard();
}

bool TsWorksheetGrid::CutToClipboard() {
  TsWorksheet* sheet = Worksheet();
  // Unlike EraseSelectedCells, this refuses any protected sheet, even when the selected cells are
  // unlocked.
  if (sheet == nullptr || !HasOption(goEditing) || sheet->IsProtected()) return false;
  WriteSelectionToSheet();
  const bool done = GetWorkbookSource()->CutCellsToClipboard();
  viewport()->update();
  return done;
}

bool TsWorksheetGrid::PasteFromClipboard() {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || !HasOption(goEditing) || sheet->IsProtected()) return false;
  WriteSelectionToSheet();
  {
    // The grid follows the pasted selection below, in one step, instead of
    // letting the sheet's active cell collapse the selection on the way.
    struct TUnlock {
      // Lowers the counter on every way out of the block, including the early return and an
      // exception from the paste.
      int& Counter;
      ~TUnlock() { --Counter; }
    };
    ++FActiveCellLock;
    TUnlock unlock{FActiveCellLock};
    if (!GetWorkbookSource()->PasteCellsFromClipboard(coCopyCell)) return false;
  }
  std::vector<TsGridRect> ranges;
  const int32_t h = HeaderCount();
  for (const TsCellRange& r : sheet->GetSelection()) {
    // The pasted range may end beyond the grid's last row or column, so the grid is asked to grow
    // before the range is selected.
    AutoExpandToRow(static_cast<int32_t>(r.Row2) + h, aeData);
    AutoExpandToCol(static_cast<int32_t>(r.Col2) + h, aeData);
    ranges.push_back(
        NormalizedRect(static_cast<int32_t>(r.Col1) + h, static_cast<int32_t>(r.Row1) + h,
                       static_cast<int32_t>(r.Col2) + h, static_cast<int32_t>(r.Row2) + h));
  }
  if (sheet->ActiveCellRow != UNASSIGNED_ROW_COL_INDEX &&
      sheet->ActiveCellCol != UNASSIGNED_ROW_COL_INDEX)
    MoveExtend(false, GetGridCol(sheet->ActiveCellCol), GetGridRow(sheet->ActiveCellRow));
  // Set after the current cell has moved, so that the pasted ranges are the selection that
  // remains.
  if (!ranges.empty()) SetSelectionRanges(ranges);
  WriteSelectionToSheet();
  viewport()->update();
  return true;
}

// ---- Keys and mouse --------------------------------------------------------------

bool TsWorksheetGrid::HandleEditorKey(QKeyEvent* AEvent) {
  const bool shift = AEvent->modifiers() & Qt::ShiftModifier;
  int dc = 0, dr = 0;
  // Left and Right are not listed, so they reach the line edit and move its text cursor, while Up
  // and Down end the edit.
  switch (AEvent->key()) {
    case Qt::Key_Escape:
      CancelEdit();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      dr = shift ? -1 : 1;
      break;
    case Qt::Key_Tab:
      dc = 1;
      break;
    case Qt::Key_Backtab:
      dc = -1;
      break;
    case Qt::Key_Up:
      dr = -1;
      break;
    case Qt::Key_Down:
      dr = 1;
      break;
    default:
      return false;
  }
  // Tab goes to the next column in reading order, which is a step of -1 in a right-to-left grid.
  // Rows are not affected.
  if (RightToLeft()) dc = -dc;
  // After a refused formula the current cell stays put, but the key still counts as handled.
  if (CommitEdit()) MoveBy(dc, dr, false);
  return true;
}

bool TsWorksheetGrid::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FCellEditor && AEvent->type() == QEvent::KeyPress) {
    bool handled = false;
    Guarded([&] { handled = HandleEditorKey(static_cast<QKeyEvent*>(AEvent)); });
    // True keeps the key from the line edit; false lets it act as normal text input.
    return handled;
  }
  return TsDrawGrid::eventFilter(AWatched, AEvent);
}

void TsWorksheetGrid::keyPressEvent(QKeyEvent* AEvent) {
  bool handled = false;
  Guarded([&] {
    if (Worksheet() == nullptr) return;
    // The keypad flag is dropped so that keypad digits start an edit and the keypad's Delete works
    // like the main one.
    const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
    // Copying changes nothing in the sheet, so it comes before the editing check and works on a
    // read-only grid too.
    if (AEvent->key() == Qt::Key_C && mods == Qt::ControlModifier) {
      CopyToClipboard();
      handled = true;
      return;
    }
    // Cut and paste keys are discarded on a grid that cannot be edited.
    if (!HasOption(goEditing)) {
      handled =
          mods == Qt::ControlModifier && (AEvent->key() == Qt::Key_X || AEvent->key() == Qt::Key_V);
      return;
    }
    switch (AEvent->key()) {
      case Qt::Key_F2:
        ShowCellEditor();
        handled = true;
        return;
      case Qt::Key_Delete:
        // Ctrl+Delete removes the cells; Delete alone erases their values and keeps the formats.
        EraseSelectedCells(mods == Qt::ControlModifier);
        handled = true;
        return;
      case Qt::Key_X:
      case Qt::Key_V:
        // Without Ctrl, X and V are ordinary letters and go on to the typing check below.
        if (mods != Qt::ControlModifier) break;
        if (AEvent->key() == Qt::Key_X)
          CutToClipboard();
        else
          PasteFromClipboard();
        handled = true;
        return;
      default:
        break;
    }
    const QString text = AEvent->text();
    // Shift is allowed for capitals, while Ctrl and Alt combinations are left to the base grid. So
    // are keys such as Return, whose text is a control character.
    if ((mods & ~Qt::ShiftModifier) == Qt::NoModifier && !text.isEmpty() && text[0].isPrint()) {
      ShowCellEditor(text);
      handled = true;
    }
  });
  if (handled)
    AEvent->accept();
  else
    TsDrawGrid::keyPressEvent(AEvent);
}

void TsWorksheetGrid::mousePressEvent(QMouseEvent* AEvent) {
  bool refused = false;
  // A click elsewhere first writes the edit; an invalid formula keeps the
  // cursor on its cell. A press on the selection's border starts a drag.
  Guarded([&] { refused = (EditorMode() && !CommitEdit()) || StartSelectionDrag(AEvent); });
  // In both cases the base grid must not see the press, as it would act on the clicked cell; no
  // hyperlink timer starts either.
  if (refused) return;
  TsDrawGrid::mousePressEvent(AEvent);
  if (AEvent->button() == Qt::LeftButton)
    Guarded([&] { StartHyperlinkTimer(AEvent->position().toPoint()); });
}

void TsWorksheetGrid::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  TsDrawGrid::mouseDoubleClickEvent(AEvent);
  Guarded([&] {
    const TsGridHit hit = HitTest(AEvent->position().toPoint());
    // A double click on a sizing edge belongs to the row or column, not to the cell beneath it.
    if (hit.SizingCol >= 0 || hit.SizingRow >= 0) return;
    if (hit.Col == Col() && hit.Row == Row() && !EditorMode()) ShowCellEditor();
  });
}

void TsWorksheetGrid::AdjustMoveStep(int& ADCol, int& ADRow) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return;
  const uint32_t row = GetWorksheetRow(Row()), col = GetWorksheetCol(Col());
  if (row == UNASSIGNED_ROW_COL_INDEX || col == UNASSIGNED_ROW_COL_INDEX) return;
  TsCellRange range;
  if (!sheet->FindMergedRangeAt(row, col, range)) return;
  const int32_t h = HeaderCount();
  // With columns B to D merged (sheet 1 to 3), one header column and the cursor on B (grid 2), a
  // step right becomes 3 + 1 - 2 + 1 = 3 and lands on E (grid 5). A step left from C (grid 3)
  // becomes -2 and lands on A.
  if (ADCol > 0)
    ADCol = static_cast<int32_t>(range.Col2) + h - Col() + 1;
  else if (ADCol < 0)
    ADCol = static_cast<int32_t>(range.Col1) + h - Col() - 1;
  else if (ADRow > 0)
    ADRow = static_cast<int32_t>(range.Row2) + h - Row() + 1;
  else if (ADRow < 0)
    ADRow = static_cast<int32_t>(range.Row1) + h - Row() - 1;
}

}  // namespace tabulon
