/*
 * Sets up a frameless text editor without scroll bars and reports caret, length and full selection
 * in characters. A flag raised by SetValue tells text set by the program from other changes, so
 * that only the latter emit userChanged.
 */
#include "cell_editors.h"

#include <QTextCursor>
#include <algorithm>

namespace tabulon {

TsMultilineStringCellEditor::TsMultilineStringCellEditor(TsWorksheetGrid* AGrid, QWidget* AParent)
    : QPlainTextEdit(AParent), FGrid(AGrid) {
  setObjectName("MultilineStringEditor");
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setTabChangesFocus(false);
  document()->setDocumentMargin(1);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!FSettingValue) emit userChanged();
  });
  hide();
}

int TsMultilineStringCellEditor::CaretPosition() const { return textCursor().position(); }

void TsMultilineStringCellEditor::SetCaretPosition(int APosition) {
  QTextCursor cursor = textCursor();
  // QTextCursor rejects a position outside the document, so the value is brought into range first.
  cursor.setPosition(std::clamp(APosition, 0, CharCount()));
  setTextCursor(cursor);
}

int TsMultilineStringCellEditor::CharCount() const {
  // The document counts a closing paragraph separator of its own.
  return std::max(0, document()->characterCount() - 1);
}

bool TsMultilineStringCellEditor::AllSelected() const {
  const QTextCursor cursor = textCursor();
  const int length = cursor.selectionEnd() - cursor.selectionStart();
  // An empty text never counts as all selected.
  return length > 0 && length == CharCount();
}

void TsMultilineStringCellEditor::SetValue(const QString& AText) {
  // textChanged fires inside setPlainText, so the flag has to be up for the whole call.
  FSettingValue = true;
  setPlainText(AText);
  FSettingValue = false;
  moveCursor(QTextCursor::End);
}

}  // namespace tabulon
