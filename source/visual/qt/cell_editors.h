// The grid's in-place editors. The single-line editor is a plain QLineEdit;
// the multi-line one keeps line breaks in the cell's text and is placed over
// the whole merged range. Keys are decided by the grid that hosts them.
#pragma once

#include <QPlainTextEdit>
#include <cstdint>

namespace tabulon {

class TsWorksheetGrid;

enum TsEditorLineMode : uint8_t { elmSingleLine, elmMultiLine };

class TsMultilineStringCellEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TsMultilineStringCellEditor(TsWorksheetGrid* AGrid, QWidget* AParent = nullptr);

  TsWorksheetGrid* Grid() const { return FGrid; }
  // The grid cell being edited.
  int32_t FCol = 0;
  int32_t FRow = 0;

  // Caret position in characters from the start of the text.
  int CaretPosition() const;
  void SetCaretPosition(int APosition);
  int CharCount() const;
  bool AllSelected() const;
  // Replaces the text without it counting as the user's change; the caret
  // goes to the end.
  void SetValue(const QString& AText);

 signals:
  // The text changed by the user (not by SetValue).
  void userChanged();

 private:
  TsWorksheetGrid* FGrid;
  bool FSettingValue = false;
};

}  // namespace tabulon
