// TsWorksheetGrid: where the keyboard and the mouse may take the current
// cell: out of merged ranges in one step, past the grid's edge (the grid
// grows), and never onto cells the sheet's protection keeps unselectable.
#include <QKeyEvent>
#include <algorithm>

#include "model/worksheet.h"
#include "worksheet_grid.h"

namespace tabulon {

// Decides where the current cell may go and turns requests on the sheet into grid selections. Grid
// indexes count the header lines and sheet indexes do not, so values pass through GetWorksheetRow,
// GetGridRow and their column twins at the border between the two. SelectCell is the veto: a
// protection flag in the set forbids that kind of cell, and a merged range is judged by its
// top-left cell. ExpandForNavigation and AdjustMoveStep prepare a key move from the current
// position, before it changes. SelectSheetRange grows the grid, moves, then writes the selection
// back to the sheet.
bool TsWorksheetGrid::SelectCell(int32_t ACol, int32_t ARow) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || !sheet->IsProtected()) return true;
  const bool noLocked = sheet->Protection.Contains(spSelectLockedCells);
  const bool noUnlocked = sheet->Protection.Contains(spSelectUnlockedCells);
  if (!noLocked && !noUnlocked) return true;
  uint32_t row = GetWorksheetRow(ARow), col = GetWorksheetCol(ACol);
  if (row == UNASSIGNED_ROW_COL_INDEX || col == UNASSIGNED_ROW_COL_INDEX) return true;
  TsCellRange range;
  if (sheet->FindMergedRangeAt(row, col, range)) {
    row = range.Row1;
    col = range.Col1;
  }
  // A missing cell has the default protection: locked.
  const bool locked = sheet->ReadCellProtection(sheet->FindCell(row, col)).Contains(cpLockCell);
  return locked ? !noLocked : !noUnlocked;
}

void TsWorksheetGrid::ExpandForNavigation(int AKey) {
  if (!FAutoExpand.Contains(aeNavigation) || Worksheet() == nullptr) return;
  // Never beyond what a sheet can hold.
  const int32_t maxCols = static_cast<int32_t>(MAX_SHEET_COL_COUNT) + HeaderCount();
  const int32_t maxRows = static_cast<int32_t>(MAX_SHEET_ROW_COUNT) + HeaderCount();
  const bool lastCol = Col() == ColCount() - 1, lastRow = Row() == RowCount() - 1;
  // At least 1, so that End still adds a column when hardly anything is visible. For PageDown,
  // with the current row 99 the last of 100 and 20 visible rows, the count becomes 99 + 20 + 1 =
  // 120, which makes row 119 reachable.
  const int32_t visibleCols = std::max(1, FLayout.LastVisibleCol() - LeftCol());
  const int32_t visibleRows = std::max(1, FLayout.LastVisibleRow() - TopRow());
  // Right and Left swap on a right-to-left sheet.
  const int forwardKey = RightToLeft() ? Qt::Key_Left : Qt::Key_Right;
  const int32_t oldCols = ColCount(), oldRows = RowCount();
  if (AKey == forwardKey && lastCol)
    SetColCount(std::min(maxCols, ColCount() + 1));
  else if (AKey == Qt::Key_Down && lastRow)
    SetRowCount(std::min(maxRows, RowCount() + 1));
  else if (AKey == Qt::Key_PageDown && lastRow)
    SetRowCount(std::min(maxRows, Row() + visibleRows + 1));
  else if (AKey == Qt::Key_End && lastCol)
    SetColCount(std::min(maxCols, ColCount() + visibleCols));
  else
    return;
  // Only the new columns and rows take their sizes from the sheet.
  if (ColCount() > oldCols) UpdateColWidths(oldCols);
  if (RowCount() > oldRows) UpdateRowHeights(oldRows);
}

void TsWorksheetGrid::AdjustMoveStep(int& ADCol, int& ADRow) {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return;
  const uint32_t row = GetWorksheetRow(Row()), col = GetWorksheetCol(Col());
  if (row == UNASSIGNED_ROW_COL_INDEX || col == UNASSIGNED_ROW_COL_INDEX) return;
  TsCellRange range;
  if (!sheet->FindMergedRangeAt(row, col, range)) return;
  const int32_t h = HeaderCount();
  // The step is measured from the current cell to just past the range. With one header column,
  // sheet columns 2 to 4 merged and Col() at 3, a step right becomes 4 + 1 - 3 + 1 = 3 and lands
  // on grid column 6, which is sheet column 5.
  if (ADCol > 0)
    ADCol = static_cast<int32_t>(range.Col2) + h - Col() + 1;
  else if (ADCol < 0)
    ADCol = static_cast<int32_t>(range.Col1) + h - Col() - 1;
  else if (ADRow > 0)
    ADRow = static_cast<int32_t>(range.Row2) + h - Row() + 1;
  else if (ADRow < 0)
    ADRow = static_cast<int32_t>(range.Row1) + h - Row() - 1;
}

void TsWorksheetGrid::SelectAll() {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr || ColCount() <= HeaderCount() || RowCount() <= HeaderCount()) return;
  const int32_t h = HeaderCount();
  SetSelectionRanges({NormalizedRect(h, h, ColCount() - 1, RowCount() - 1)});
  // The sheet's selection is the whole sheet, not only what the grid holds.
  sheet->SetSelection({TsCellRange{0, 0, MAX_SHEET_ROW_COUNT - 1, MAX_SHEET_COL_COUNT - 1}});
  viewport()->update();
  emit selectionChanged();
}

void TsWorksheetGrid::GoToLastUsedCell() {
  TsWorksheet* sheet = Worksheet();
  if (sheet == nullptr) return;
  // An empty sheet leads to its first cell.
  const uint32_t row = sheet->GetCellCount() == 0 ? 0 : sheet->GetLastOccupiedRowIndex();
  const uint32_t col = sheet->GetCellCount() == 0 ? 0 : sheet->GetLastOccupiedColIndex();
  SelectSheetRange(TsCellRange{row, col, row, col});
}

void TsWorksheetGrid::SelectSheetRange(const TsCellRange& ARange) {
  if (Worksheet() == nullptr) return;
  const int32_t r1 = GetGridRow(std::min(ARange.Row1, MAX_SHEET_ROW_COUNT - 1));
  const int32_t c1 = GetGridCol(std::min(ARange.Col1, MAX_SHEET_COL_COUNT - 1));
  const int32_t r2 = GetGridRow(std::min(ARange.Row2, MAX_SHEET_ROW_COUNT - 1));
  const int32_t c2 = GetGridCol(std::min(ARange.Col2, MAX_SHEET_COL_COUNT - 1));
  // The grid must hold the far corner before the move, since MoveExtend and the selection take
  // grid indexes.
  AutoExpandToRow(std::max(r1, r2), aeNavigation);
  AutoExpandToCol(std::max(c1, c2), aeNavigation);
  MoveExtend(false, c1, r1);
  // The move alone covers a single cell; a larger range replaces that selection afterwards.
  if (r1 != r2 || c1 != c2) SetSelectionRanges({NormalizedRect(c1, r1, c2, r2)});
  WriteSelectionToSheet();
  viewport()->update();
  emit selectionChanged();
}

void TsWorksheetGrid::ClearCopiedRanges() {
  // Nothing marked means nothing to repaint. Ranges and source sheet are dropped together, so
  // neither outlives the other.
  if (FCopiedRanges.empty()) return;
  FCopiedRanges.clear();
  FCopiedSheet = nullptr;
  viewport()->update();
}

}  // namespace tabulon
