// TsWorksheetGrid: an editor holding an invalid formula that loses the
// focus to another control. The check waits until the focus change is
// over, then shows the parser's message and gives the focus and the caret
// back to the editor.
#include <QApplication>
#include <QFocusEvent>
#include <string>

#include "worksheet_grid.h"

namespace tabulon {

void TsWorksheetGrid::EditorFocusLost(QFocusEvent* AEvent) {
  // Going back to the faulty editor is no new reason to check; neither are
  // message boxes and other windows taking the focus.
  if (FRefocusing != nullptr || !EditorMode()) return;
  if (AEvent->reason() == Qt::ActiveWindowFocusReason || AEvent->reason() == Qt::PopupFocusReason)
    return;
  FRefocusingSelStart = EditorCaret();
  if (FValidatePending) return;
  FValidatePending = true;
  // After the focus change has finished.
  QMetaObject::invokeMethod(
      this,
      [this] {
        FValidatePending = false;
        Guarded([this] { ValidateInput(); });
      },
      Qt::QueuedConnection);
}

void TsWorksheetGrid::ValidateInput() {
  if (!EditorMode()) return;
  // A click into the grid itself checks the formula on its own.
  const QWidget* focused = QApplication::focusWidget();
  if (focused != nullptr && (focused == this || isAncestorOf(focused))) return;
  std::string message;
  if (ValidFormula(EditorText().toStdString(), message)) return;
  GetWorkbookSource()->DoShowError(message);
  FRefocusing = this;
  if (!EditorMode()) return;
  Editor()->setFocus(Qt::OtherFocusReason);
  SetEditorCaret(FRefocusingSelStart);
}

void TsWorksheetGrid::focusInEvent(QFocusEvent* AEvent) {
  if (FRefocusing == this) FRefocusing = nullptr;
  TsDrawGrid::focusInEvent(AEvent);
}

}  // namespace tabulon
