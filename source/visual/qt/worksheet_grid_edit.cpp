// TsWorksheetGrid: in-place editing, deleting the selection, keys and mouse
// presses that start or end an edit, and moving out of merged ranges.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <exception>
#include <string>

#include "cell_edit_commit.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "worksheet_grid.h"

namespace tabulon {

// Opens, fills, writes and closes the grid's cell editors, and turns keys, mouse presses and
// clipboard commands into changes of the sheet. A printable key, F2 or a double click leads to
// ShowCellEditor, which stores the edited cell in FEditRow and FEditCol; a change by the user then
// sets FEditing. CommitEdit sends changed text through WriteEditText and ends in CloseEditor,
// while CancelEdit goes straight to CloseEditor and drops the text. Keys typed in an editor arrive
// through eventFilter, keys on the grid itself through keyPressEvent. Delete, copy, cut and paste
// first write the grid's selection to the sheet, whose own selection they work on.
bool TsWorksheetGrid::EditorMode() const {
  const QWidget* editor = Editor();
  return editor != nullptr && !editor->isHidden() &&
         (editor == FCellEditor || editor == FMultilineStringEditor);
}

void TsWorksheetGrid::SetEditorLineMode(TsEditorLineMode AMode) {
  if (AMode == FLineMode) return;
  // An open edit is dropped, not written. It has to end before FLineMode changes, because
  // ShowCellEditor picks the editor by that mode.
  CancelEdit();
  FLineMode = AMode;
  if (AMode != elmMultiLine || FMultilineStringEditor != nullptr) return;
  // Kept when the mode returns to single line; freed with the viewport.
  FMultilineStringEditor = new TsMultilineStringCellEditor(this, viewport());
  FMultilineStringEditor->installEventFilter(this);
  connect(FMultilineStringEditor, &TsMultilineStringCellEditor::userChanged, this, [this] {
    // CommitEdit writes the text only when this flag is set, so each change by the user has to
    // pass here before the edit ends.
    FEditing = true;
    emit editorTextEdited(FMultilineStringEditor->toPlainText());
  });
}

QString TsWorksheetGrid::EditorText() const {
  if (!EditorMode()) return QString();
  if (Editor() == FMultilineStringEditor) return FMultilineStringEditor->toPlainText();
  return FCellEditor->text();
}

void TsWorksheetGrid::SetEditorText(const QString& AText) {
  // The null test is needed: with no editor open and no multi-line editor created yet, both
  // pointers are null and compare equal.
  if (Editor() == FMultilineStringEditor && FMultilineStringEditor != nullptr)
    FMultilineStringEditor->SetValue(AText);
  else if (FCellEditor != nullptr)
    FCellEditor->setText(AText);
}

int TsWorksheetGrid::EditorCaret() const {
  if (Editor() == FMultilineStringEditor && FMultilineStringEditor != nullptr)
    return FMultilineStringEditor->CaretPosition();
  return FCellEditor != nullptr ? FCellEditor->cursorPosition() : 0;
}

void TsWorksheetGrid::SetEditorCaret(int APosition) {
  if (Editor() == FMultilineStringEditor && FMultilineStringEditor != nullptr)
    FMultilineStringEditor->SetCaretPosition(APosition);
  else if (FCellEditor != nullptr)
    FCellEditor->setCursorPosition(APosition);
}

bool TsWorksheetGrid::ValidFormula(const std::string& AExpression, std::string& AMessage) {
  AMessage.clear();
  TsWorksheet* sheet = Worksheet();
  return sheet == nullptr || ValidFormulaText(*sheet, AExpression, AMessage);
}

QRect TsWorksheetGrid::EditorRect() const {
  const QRect cell = TsDrawGrid::EditorRect();
  TsWorksheet* sheet = Worksheet();
  // The single-line editor keeps the plain cell rectangle from the base class. Only the multi-line
  // editor is stretched over a merged range and fitted inside the selection frame.
  if (Editor() == nullptr || Editor() != FMultilineStringEditor || sheet == nullptr) return cell;
  QRect r = cell;
  const uint32_t row = GetWorksheetRow(Row()), col = GetWorksheetCol(Col());
  TsCellRange range;
  if (row != UNASSIGNED_ROW_COL_INDEX && col != UNASSIGNED_ROW_COL_INDEX &&
      sheet->FindMergedRangeAt(row, col, range))
    r = CellRect(GetGridCol(range.Col1), GetGridRow(range.Row1), GetGridCol(range.Col2),
                 GetGridRow(range.Row2));
  // Inside the selection frame, which stays visible around the editor.
  const int pen = SelectionPen.width();
  // For a rectangle with edges left 0, top 0, right 99, bottom 19 and a pen of 2, this gives 1, 2,
  // 98, 18. The even pen moves left back to 0, and the last step takes right and bottom to 97 and
  // 17. With a pen of 3 the left edge stays at 1.
  r.adjust(pen / 2, pen / 2 + 1, -(pen / 2), -(pen / 2));
  if (pen % 2 == 0) r.adjust(-1, 0, 0, 0);
  return r.adjusted(0, 0, -1, -1);
}

bool TsWorksheetGrid::CanEditCell(uint32_t ASheetRow, uint32_t ASheetCol) const {
  TsWorksheet* sheet = Worksheet();
  return sheet != nullptr && CanEditCellAt(*sheet, ASheetRow, ASheetCol);
}

std::string TsWorksheetGrid::GetEditText(uint32_t ASheetRow, uint32_t ASheetCol) {
  TsWorksheet* sheet = Worksheet();
  return sheet == nullptr ? std::string() : CellEditText(*sheet, ASheetRow, ASheetCol);
}

// Opens the editor that fits FLineMode on the cursor's cell. An empty ATypedText keeps the cell's
// text for editing; otherwise the typed text replaces it. On false nothing has changed: editing is
// off, there is no sheet, the cursor is on a header, or the cell may not be edited.
bool TsWorksheetGrid::ShowCellEditor(const QString& ATypedText) {
  if (!HasOption(goEditing) || Worksheet() == nullptr) return false;
  const uint32_t row = GetWorksheetRow(Row()), col = GetWorksheetCol(Col());
  if (row == UNASSIGNED_ROW_COL_INDEX || col == UNASSIGNED_ROW_COL_INDEX) return false;
  if (!CanEditCell(row, col)) return false;
  // The cell is remembered here because WriteEditText writes to these coordinates and not to
  // wherever the cursor is at that time.
  FEditRow = row;
  FEditCol = col;
  // Cleared before the text is loaded, so an edit that is opened and committed without a change
  // writes nothing to the sheet.
  FEditing = false;
  const QString text = QString::fromStdString(GetEditText(row, col));
  if (FLineMode == elmMultiLine && FMultilineStringEditor != nullptr) {
    TsMultilineStringCellEditor* editor = FMultilineStringEditor;
    editor->FCol = Col();
    editor->FRow = Row();
    QFont f = font();
    // A Qt font has a pixel size or a point size; pixelSize() is -1 when it was set in points. The
    // zoomed size is rounded and kept at 1 or more: 9 points at a zoom of 1.25 give 11.25 and so
    // 11.
    if (f.pixelSize() > 0)
      f.setPixelSize(std::max(1, static_cast<int>(std::lround(ZoomFactor() * f.pixelSize()))));
    else
      f.setPointSizeF(std::max(1.0, std::round(ZoomFactor() * f.pointSizeF())));
    editor->setFont(f);
    editor->SetValue(text);
    SetEditor(editor);
    if (!ATypedText.isEmpty()) {
      // Selecting everything first makes the typed text replace the old text instead of being
      // added to it.
      editor->selectAll();
      editor->insertPlainText(ATypedText);  // the user's change
    }
    return true;
  }
  // Created on first use and then kept, so FCellEditor is null until the single-line editor has
  // been opened once.
  if (FCellEditor == nullptr) {
    FCellEditor = new QLineEdit(viewport());
    FCellEditor->setObjectName("CellEditor");
    FCellEditor->setFrame(false);
    FCellEditor->installEventFilter(this);
    connect(FCellEditor, &QLineEdit::textEdited, this, [this](const QString& AText) {
      FEditing = true;
      emit editorTextEdited(AText);
    });
  }
  // QLineEdit::setText does not raise textEdited, so loading the cell's text leaves FEditing
  // false.
  FCellEditor->setText(text);
  SetEditor(FCellEditor);
  if (ATypedText.isEmpty()) {
    FCellEditor->end(false);
  } else {
    FCellEditor->selectAll();
    FCellEditor->insert(ATypedText);  // raises textEdited: the user's change
  }
  return true;
}

// Ends the edit without writing anything. The focus is looked up first, since hiding a focused
// editor takes the focus away from it and the grid could no longer tell that it should get the
// keys back.
void TsWorksheetGrid::CloseEditor() {
  FEditing = false;
  const QWidget* editor = Editor();
  // The window's focus widget counts too: after a message box the window
  // may not be active again yet, and the keys still go to the editor.
  const bool hadFocus =
      editor != nullptr && (editor->hasFocus() || window()->focusWidget() == editor);
  // From here on EditorMode() is false, so a focus loss raised by the hide() calls below makes
  // EditorFocusLost return at once instead of queuing a formula check.
  SetEditor(nullptr);
  if (FCellEditor != nullptr) {
    FCellEditor->hide();
    FCellEditor->clear();
  }
  if (FMultilineStringEditor != nullptr) {
    FMultilineStringEditor->hide();
    FMultilineStringEditor->SetValue(QString());
  }
  if (hadFocus) setFocus();
}

void TsWorksheetGrid::CancelEdit() { CloseEditor(); }

// True means that the caller may go on: no editor was open, the text was unchanged, or
// WriteEditText accepted it. False comes only from an invalid formula; the editor then stays open
// with its text and FEditing still set.
bool TsWorksheetGrid::CommitEdit() {
  if (!EditorMode()) return true;
  if (FEditing && Worksheet() != nullptr) {
    if (!WriteEditText(EditorText().toStdString())) return false;
  }
  CloseEditor();
  return true;
}

// Needs a sheet: the pointer is used without a test, and CommitEdit checks it before calling.
// Returns false only for an invalid formula, after showing its message.
bool TsWorksheetGrid::WriteEditText(const std::string& AText) {
  TsWorksheet* sheet = Worksheet();
  uint32_t row = FEditRow, col = FEditCol;
  ToMergeBase(*sheet, row, col);
  TsEditCommit commit;
  // The change runs inside the callback, whose result tells the recorder whether the cell was
  // really written. The outcome is kept in commit, outside the callback, because the lines below
  // still need it.
  GetWorkbookSource()->RecordCellChange("Typing", {TsCellRange{row, col, row, col}}, [&] {
    commit = CommitCellText(*sheet, row, col, AText);
    return commit.Result == ecrWritten;
  });
  if (commit.Result == ecrWritten) ClearCopiedRanges();
  if (commit.Result != ecrInvalidFormula) return true;  // a locked cell: protected meanwhile
  GetWorkbookSource()->DoShowError(commit.Message);
  return false;
}

bool TsWorksheetGrid::EraseSelectedCells(bool ADeleteCells) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || !HasOption(goEditing)) return false;
  // The deletion works on the sheet's selection, so the grid's selection has to be there first.
  WriteSelectionToSheet();
  // A copy, not a reference: the sheet's selection is cleared by the operation, and the copy is
  // needed afterwards to restore it.
  const TsCellRangeArray selection = sheet->GetSelection();
  // On a protected sheet a single locked cell in the ranges refuses the whole operation, so
  // nothing is ever deleted in part.
  if (sheet->IsProtected()) {
    for (const TsCellRange& r : selection)
      for (const TCell* cell : sheet->Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2))
        if (IsCellLocked(*sheet, cell)) return false;
  }
  GetWorkbookSource()->RecordCellChange(ADeleteCells ? "Delete Cells" : "Clear Contents", selection,
                                        [&] {
                                          if (ADeleteCells)
                                            sheet->DeleteSelection();
                                          else
                                            sheet->EraseSelection(true);
                                          return true;
                                        });
  // Both clear the sheet's selection; the grid still shows it.
  sheet->SetSelection(selection);
  viewport()->update();
  return true;
}

// ---- Clipboard ---------------------------------------------------------------------

bool TsWorksheetGrid::CopyToClipboard() {
  if (Worksheet() == nullptr) return false;
  WriteSelectionToSheet();
  if (!GetWorkbookSource()->CopyCellsToClipboard()) return false;
  // Remembered only after a successful copy, so a failed one leaves the earlier ranges in place.
  // Escape in keyPressEvent drops them again.
  FCopiedRanges = Worksheet()->GetSelection();
  FCopiedSheet = Worksheet();
  viewport()->update();
  return true;
}

bool TsWorksheetGrid::CutToClipboard() {
  TsWorksheet* sheet = Worksheet();
  // Stricter than EraseSelectedCells: a protected sheet refuses the cut as a whole, without
  // looking at which cells are locked.
  if (sheet == nullptr || !HasOption(goEditing) || sheet->IsProtected()) return false;
  WriteSelectionToSheet();
  // The cut cells are gone at once: no frame around where they were.
  const bool done = GetWorkbookSource()->CutCellsToClipboard();
  if (done) ClearCopiedRanges();
  viewport()->update();
  return done;
}

bool TsWorksheetGrid::PasteFromClipboard(TsCopyOperation AOperation, bool ATransposed) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || !HasOption(goEditing) || sheet->IsProtected()) return false;
  WriteSelectionToSheet();
  {
    // The grid follows the pasted selection below, in one step, instead of
    // letting the sheet's active cell collapse the selection on the way.
    struct TUnlock {
      int& Counter;
      // The destructor lowers the counter on every way out of the block, including the early
      // return after a failed paste and an exception. The block ends before the grid moves its own
      // cursor below.
      ~TUnlock() { --Counter; }
    };
    ++FActiveCellLock;
    TUnlock unlock{FActiveCellLock};
    if (!GetWorkbookSource()->PasteCellsFromClipboard(AOperation, ATransposed)) return false;
  }
  std::vector<TsGridRect> ranges;
  const int32_t h = HeaderCount();
  for (const TsCellRange& r : sheet->GetSelection()) {
    // The pasted cells may reach past the grid, which has to grow before they can be selected.
    // With one header row and Row2 at 119, the grid row is 120 and the row count becomes at least
    // 121. Without aeData in FAutoExpand this throws.
    AutoExpandToRow(static_cast<int32_t>(r.Row2) + h, aeData);
    AutoExpandToCol(static_cast<int32_t>(r.Col2) + h, aeData);
    ranges.push_back(
        NormalizedRect(static_cast<int32_t>(r.Col1) + h, static_cast<int32_t>(r.Row1) + h,
                       static_cast<int32_t>(r.Col2) + h, static_cast<int32_t>(r.Row2) + h));
  }
  if (sheet->ActiveCellRow != UNASSIGNED_ROW_COL_INDEX &&
      sheet->ActiveCellCol != UNASSIGNED_ROW_COL_INDEX)
    MoveExtend(false, GetGridCol(sheet->ActiveCellCol), GetGridRow(sheet->ActiveCellRow));
  // Set after the cursor has moved, so that the move cannot collapse the pasted ranges to one
  // cell.
  if (!ranges.empty()) SetSelectionRanges(ranges);
  WriteSelectionToSheet();
  viewport()->update();
  return true;
}

// ---- Keys and mouse --------------------------------------------------------------

bool TsWorksheetGrid::CommitAndMove(int ADCol, int ADRow) {
  if (RightToLeft()) ADCol = -ADCol;
  if (CommitEdit())
    MoveBy(ADCol, ADRow, false);
  else if (EditorMode())
    Editor()->setFocus(Qt::OtherFocusReason);  // the error box took it
  // True even when the edit was refused: the key is used up either way and must not reach the
  // editor as input.
  return true;
}

// True tells eventFilter to swallow the key; false leaves it to the editor, which is how ordinary
// typing gets through.
bool TsWorksheetGrid::HandleEditorKey(QKeyEvent* AEvent) {
  const bool shift = AEvent->modifiers() & Qt::ShiftModifier;
  switch (AEvent->key()) {
    case Qt::Key_Escape:
      CancelEdit();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return CommitAndMove(0, shift ? -1 : 1);
    case Qt::Key_Tab:
      return CommitAndMove(1, 0);
    case Qt::Key_Backtab:
      return CommitAndMove(-1, 0);
    case Qt::Key_Up:
      return CommitAndMove(0, -1);
    case Qt::Key_Down:
      // Called before the move, so that a grid that grows on navigation already has the next row
      // when the cursor goes there.
      ExpandForNavigation(Qt::Key_Down);
      return CommitAndMove(0, 1);
    case Qt::Key_F2:
      // F2 on a text that typing selected puts the caret at its end.
      if (FCellEditor->hasSelectedText() && FCellEditor->selectedText() == FCellEditor->text())
        FCellEditor->end(false);
      return true;
    default:
      return false;
  }
}

// The keys that differ from the single-line editor's; the others as there.
bool TsWorksheetGrid::HandleMultilineEditorKey(QKeyEvent* AEvent) {
  TsMultilineStringCellEditor* editor = FMultilineStringEditor;
  // Keys on the number pad carry KeypadModifier. Without removing it, an arrow key from there
  // would fail the comparison with NoModifier below.
  const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
  switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter alone leaves the switch and commits through HandleEditorKey; with Alt or Ctrl it
      // puts a line break into the text.
      if (!(mods & (Qt::AltModifier | Qt::ControlModifier))) break;
      editor->insertPlainText(QStringLiteral("\n"));  // the user's change
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      if (!FFastEditing || mods != Qt::NoModifier) return false;
      // The keys are visual: on a right-to-left sheet Left goes forward.
      const bool forward = (AEvent->key() == Qt::Key_Right) != RightToLeft();
      const int caret = editor->CaretPosition();
      // In a text of 5 characters, going forward is at the edge with the caret at 5 (6 > 5) but
      // not at 4 (5 > 5 is false). Going back is at the edge only at 0. Elsewhere the arrow moves
      // the caret, unless the whole text is selected.
      const bool atEdge = forward ? caret + 1 > editor->CharCount() : caret == 0;
      if (!atEdge && !editor->AllSelected()) return false;
      if (AEvent->key() == Qt::Key_Right) ExpandForNavigation(Qt::Key_Right);
      return CommitAndMove(forward ? 1 : -1, 0);
    }
    // Has to be handled here: the F2 branch of HandleEditorKey uses FCellEditor, which may not
    // exist in multi-line mode.
    case Qt::Key_F2:
      if (editor->AllSelected()) editor->SetCaretPosition(editor->CharCount());
      return true;
    default:
      break;
  }
  // Up and Down go to another cell, never to another line; Home and End
  // stay in the text.
  return HandleEditorKey(AEvent);
}

bool TsWorksheetGrid::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const bool ours =
      AWatched != nullptr && (AWatched == FCellEditor || AWatched == FMultilineStringEditor);
  if (ours) {
    bool handled = false;
    Guarded([&] {
      switch (AEvent->type()) {
        case QEvent::KeyPress: {
          auto* key = static_cast<QKeyEvent*>(AEvent);
          handled = AWatched == FMultilineStringEditor ? HandleMultilineEditorKey(key)
                                                       : HandleEditorKey(key);
          break;
        }
        // Focus events are only observed. The variable handled stays false, so they still reach
        // the base class and the editor.
        case QEvent::FocusOut:
          EditorFocusLost(static_cast<QFocusEvent*>(AEvent));
          break;
        case QEvent::FocusIn:
          // The editor has its focus back, so the pause that FRefocusing puts on EditorFocusLost
          // ends and the next focus loss is checked again.
          if (FRefocusing == this) FRefocusing = nullptr;
          break;
        default:
          break;
      }
    });
    if (handled) return true;
  }
  return TsDrawGrid::eventFilter(AWatched, AEvent);
}

void TsWorksheetGrid::keyPressEvent(QKeyEvent* AEvent) {
  bool handled = false;
  Guarded([&] {
    if (Worksheet() == nullptr) return;
    const Qt::KeyboardModifiers mods = AEvent->modifiers() & ~Qt::KeypadModifier;
    const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    // Tested before goEditing, because copying changes nothing and also has to work on a grid that
    // cannot be edited.
    if (AEvent->key() == Qt::Key_C && mods == Qt::ControlModifier) {
      CopyToClipboard();
      handled = true;
      return;
    }
    // Cut and paste keys are discarded on a grid that cannot be edited.
    if (!HasOption(goEditing)) {
      handled = (mods == Qt::ControlModifier || ctrlShift) &&
                (AEvent->key() == Qt::Key_X || AEvent->key() == Qt::Key_V);
      return;
    }
    if (AEvent->key() == Qt::Key_A && mods == Qt::ControlModifier) {
      SelectAll();
      handled = true;
      return;
    }
    if (AEvent->key() == Qt::Key_End && mods == Qt::ControlModifier) {
      GoToLastUsedCell();
      handled = true;
      return;
    }
    // Escape is taken only while copied ranges are remembered; otherwise it goes on to the base
    // class.
    if (AEvent->key() == Qt::Key_Escape && !FCopiedRanges.empty()) {
      ClearCopiedRanges();
      handled = true;
      return;
    }
    switch (AEvent->key()) {
      case Qt::Key_F2:
        ShowCellEditor();
        handled = true;
        return;
      case Qt::Key_Delete:
        // Ctrl+Delete deletes the cells themselves; Delete alone or with another modifier clears
        // their contents.
        EraseSelectedCells(mods == Qt::ControlModifier);
        handled = true;
        return;
      case Qt::Key_X:
      case Qt::Key_V:
        if (ctrlShift && AEvent->key() == Qt::Key_V) {
          PasteFromClipboard(coCopyValue);
          handled = true;
          return;
        }
        // X and V without Ctrl are ordinary letters: they leave the switch and start an edit
        // below.
        if (mods != Qt::ControlModifier) break;
        if (AEvent->key() == Qt::Key_X)
          CutToClipboard();
        else
          PasteFromClipboard();
        handled = true;
        return;
      default:
        if (!(mods & Qt::ControlModifier)) ExpandForNavigation(AEvent->key());
        break;
    }
    const QString text = AEvent->text();
    // Only keys without modifiers or with Shift start an edit. isPrint() keeps out keys such as
    // Tab or Backspace, whose text is a control character. The key counts as handled even when
    // ShowCellEditor refuses the cell.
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
  // cursor on its cell. A press on the selection's border starts a drag; a
  // press on the corner of the headers selects everything.
  Guarded([&] {
    if (HeaderCount() > 0 && AEvent->button() == Qt::LeftButton) {
      const TsGridHit hit = HitTest(AEvent->position().toPoint());
      // The corner is cell 0, 0 only when the grid has headers, hence the HeaderCount() test
      // above. A press on a sizing line there is left to the resizing.
      if (hit.Col == 0 && hit.Row == 0 && hit.SizingCol < 0 && hit.SizingRow < 0) {
        if (EditorMode() && !CommitEdit()) return;
        SelectAll();
        refused = true;
        return;
      }
    }
    if (EditorMode() && !CommitEdit()) {
      refused = true;
      Editor()->setFocus(Qt::OtherFocusReason);  // back to the faulty text
      return;
    }
    refused = StartSelectionDrag(AEvent);
  });
  // Also set when StartSelectionDrag has taken the press; the base class must not move the cursor
  // then.
  if (refused) return;
  TsDrawGrid::mousePressEvent(AEvent);
  if (AEvent->button() == Qt::LeftButton)
    Guarded([&] { StartHyperlinkTimer(AEvent->position().toPoint()); });
}

void TsWorksheetGrid::mouseDoubleClickEvent(QMouseEvent* AEvent) {
  TsDrawGrid::mouseDoubleClickEvent(AEvent);
  Guarded([&] {
    const TsGridHit hit = HitTest(AEvent->position().toPoint());
    // A double click on a sizing line is meant for the column or row size and opens no editor.
    if (hit.SizingCol >= 0 || hit.SizingRow >= 0) return;
    if (hit.Col == Col() && hit.Row == Row() && !EditorMode()) ShowCellEditor();
  });
}

}  // namespace tabulon
