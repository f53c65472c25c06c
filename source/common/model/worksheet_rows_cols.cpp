// Worksheet: row and column records, default sizes, unit conversion of
// widths and heights, page breaks and moving a column.
#include <algorithm>
#include <string>

#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/units.h"

namespace tabulon {

// Without a workbook the free function of the same name converts with DEFAULT_FONTSIZE. The
// tabulon:: prefix is needed, since the plain name would find this method.
double TsWorksheet::ConvertUnits(double AValue, TsSizeUnits AFrom, TsSizeUnits ATo) const {
  if (FWorkbook != nullptr) return FWorkbook->ConvertUnits(AValue, AFrom, ATo);
  return tabulon::ConvertUnits(AValue, AFrom, ATo, DEFAULT_FONTSIZE);
}

namespace {
// The unit in which widths and heights are stored. Readers convert from it and writers convert to
// it, so both sides must take it from here.
TsSizeUnits WorkbookUnits(const TsWorkbook* AWorkbook) {
  return AWorkbook == nullptr ? suMillimeters : AWorkbook->Units;
}
}  // namespace

// ---------------------------------------------------------------------------
// Records

TRow* TsWorksheet::GetRow(uint32_t ARow) {
  // Creates the record when the row has none. Code that only reads uses Rows.Find instead, as
  // GetRowHeight does, so that asking adds nothing to the sheet.
  TRow* row = Rows.Find(ARow);
  return row != nullptr ? row : AddRow(ARow);
}

TCol* TsWorksheet::GetCol(uint32_t ACol) {
  TCol* col = Cols.Find(ACol);
  return col != nullptr ? col : AddCol(ACol);
}

TRow* TsWorksheet::AddRow(uint32_t ARow) {
  TRow* row = Rows.Add(ARow);
  // An unassigned bound cannot be widened, so it is fetched with GetFirstRowIndex(true), after the
  // record is in Rows. A known bound is only widened: with first 5 and last 9, adding row 2 makes
  // the first 2 and leaves the last 9.
  if (FFirstRowIndex == UNASSIGNED_ROW_COL_INDEX)
    GetFirstRowIndex(true);
  else
    FFirstRowIndex = std::min(FFirstRowIndex, ARow);
  if (FLastRowIndex == UNASSIGNED_ROW_COL_INDEX)
    GetLastRowIndex(true);
  else
    FLastRowIndex = std::max(FLastRowIndex, ARow);
  return row;
}

TCol* TsWorksheet::AddCol(uint32_t ACol) {
  TCol* col = Cols.Add(ACol);
  // The column bounds follow the same rule as the row bounds in AddRow.
  if (FFirstColIndex == UNASSIGNED_ROW_COL_INDEX)
    GetFirstColIndex(true);
  else
    FFirstColIndex = std::min(FFirstColIndex, ACol);
  if (FLastColIndex == UNASSIGNED_ROW_COL_INDEX)
    GetLastColIndex(true);
  else
    FLastColIndex = std::max(FLastColIndex, ACol);
  return col;
}

int32_t TsWorksheet::GetRowFormatIndex(uint32_t ARow) const {
  // Index 0 answers for an unassigned row and for a row without a record, so callers cannot tell
  // these from a record whose FormatIndex is 0.
  if (ARow == UNASSIGNED_ROW_COL_INDEX) return 0;
  const TRow* row = Rows.Find(ARow);
  return row == nullptr ? 0 : row->FormatIndex;
}

int32_t TsWorksheet::GetColFormatIndex(uint32_t ACol) const {
  if (ACol == UNASSIGNED_ROW_COL_INDEX) return 0;
  const TCol* col = Cols.Find(ACol);
  return col == nullptr ? 0 : col->FormatIndex;
}

uint32_t TsWorksheet::GetCellCountInRow(uint32_t ARow) {
  // Columns 0..last that hold a cell of the row or a column record: merge the
  // two ascending lists instead of probing every column.
  const uint32_t last = GetLastColIndex();
  std::vector<uint32_t> cols;
  for (const TCell* cell : Cells.GetRowEnumerator(ARow, 0, last)) cols.push_back(cell->Col);
  uint32_t count = 0;
  size_t i = 0;
  // With cells in columns 1 and 3 and records for 3 and 5, column 1 is counted in the inner loop,
  // 3 once for both lists, and 5 for its record alone: 3 in all. The early break relies on the
  // records being in ascending order.
  for (const auto& rec : Cols) {
    if (rec->Col > last) break;
    while (i < cols.size() && cols[i] < rec->Col) {
      ++count;
      ++i;
    }
    if (i < cols.size() && cols[i] == rec->Col) ++i;
    ++count;
  }
  // Cells to the right of the last record visited were not reached by the loop.
  count += static_cast<uint32_t>(cols.size() - i);
  return count;
}

// ---------------------------------------------------------------------------
// Sizes

float TsWorksheet::GetColWidth(uint32_t ACol, TsSizeUnits AUnits) const {
  float width = FDefaultColWidth;
  if (ACol != UNASSIGNED_ROW_COL_INDEX) {
    const TCol* col = Cols.Find(ACol);
    // A width in a record of type cwtDefault is ignored, so such a column keeps following
    // FDefaultColWidth.
    if (col != nullptr && col->ColWidthType != cwtDefault) width = col->Width;
  }
  return static_cast<float>(ConvertUnits(width, WorkbookUnits(FWorkbook), AUnits));
}

float TsWorksheet::GetRowHeight(uint32_t ARow, TsSizeUnits AUnits) const {
  float height = FDefaultRowHeight;
  if (ARow != UNASSIGNED_ROW_COL_INDEX) {
    const TRow* row = Rows.Find(ARow);
    if (row != nullptr && row->RowHeightType != rhtDefault) height = row->Height;
  }
  return static_cast<float>(ConvertUnits(height, WorkbookUnits(FWorkbook), AUnits));
}

float TsWorksheet::ReadDefaultColWidth(TsSizeUnits AUnits) const {
  return static_cast<float>(ConvertUnits(FDefaultColWidth, WorkbookUnits(FWorkbook), AUnits));
}

float TsWorksheet::ReadDefaultRowHeight(TsSizeUnits AUnits) const {
  return static_cast<float>(ConvertUnits(FDefaultRowHeight, WorkbookUnits(FWorkbook), AUnits));
}

void TsWorksheet::WriteDefaultColWidth(float AValue, TsSizeUnits AUnits) {
  // Nothing is copied into the column records: columns without a width of their own pick up the
  // new default at the next GetColWidth.
  FDefaultColWidth = static_cast<float>(ConvertUnits(AValue, AUnits, WorkbookUnits(FWorkbook)));
}

void TsWorksheet::WriteDefaultRowHeight(float AValue, TsSizeUnits AUnits) {
  FDefaultRowHeight = static_cast<float>(ConvertUnits(AValue, AUnits, WorkbookUnits(FWorkbook)));
}

void TsWorksheet::WriteColWidth(uint32_t ACol, float AValue, TsSizeUnits AUnits,
                                TsColWidthType AColWidthType) {
  if (ACol == UNASSIGNED_ROW_COL_INDEX) return;
  TCol* col = GetCol(ACol);
  // A hidden column keeps its stored width.
  if (col->Options.Contains(croHidden)) return;
  col->Width = static_cast<float>(ConvertUnits(AValue, AUnits, WorkbookUnits(FWorkbook)));
  col->ColWidthType = AColWidthType;
  ChangedCol(ACol);
}

void TsWorksheet::WriteRowHeight(uint32_t ARow, float AValue, TsSizeUnits AUnits,
                                 TsRowHeightType ARowHeightType) {
  if (ARow == UNASSIGNED_ROW_COL_INDEX) return;
  TRow* row = GetRow(ARow);
  // A hidden row keeps its stored height and sends no change event. GetRow has already run, so the
  // row has a record afterwards in either case.
  if (row->Options.Contains(croHidden)) return;
  row->Height = static_cast<float>(ConvertUnits(AValue, AUnits, WorkbookUnits(FWorkbook)));
  row->RowHeightType = ARowHeightType;
  ChangedRow(ARow);
}

void TsWorksheet::WriteColInfo(uint32_t ACol, const TCol& AData) {
  if (ACol == UNASSIGNED_ROW_COL_INDEX) return;
  TCol* col = GetCol(ACol);
  // The width is copied without conversion, so AData must already be in the workbook's units.
  // Unlike WriteColWidth, this also overwrites a hidden column.
  col->Width = AData.Width;
  col->ColWidthType = AData.ColWidthType;
  col->FormatIndex = AData.FormatIndex;
  col->Options = AData.Options;
  ChangedCol(ACol);
}

void TsWorksheet::WriteRowInfo(uint32_t ARow, const TRow& AData) {
  if (ARow == UNASSIGNED_ROW_COL_INDEX) return;
  TRow* row = GetRow(ARow);
  row->Height = AData.Height;
  row->RowHeightType = AData.RowHeightType;
  row->FormatIndex = AData.FormatIndex;
  row->Options = AData.Options;
  ChangedRow(ARow);
}

void TsWorksheet::AddPageBreakToCol(uint32_t ACol) {
  if (ACol == UNASSIGNED_ROW_COL_INDEX) return;
  // The option is added to the set, so others such as croHidden stay as they are.
  GetCol(ACol)->Options += croPageBreak;
  ChangedCol(ACol);
}

void TsWorksheet::AddPageBreakToRow(uint32_t ARow) {
  if (ARow == UNASSIGNED_ROW_COL_INDEX) return;
  GetRow(ARow)->Options += croPageBreak;
  ChangedRow(ARow);
}

void TsWorksheet::ChangedCol(uint32_t ACol) {
  if (CanNotify() && OnChangeCol) OnChangeCol(this, ACol);
}

void TsWorksheet::ChangedRow(uint32_t ARow) {
  if (CanNotify() && OnChangeRow) OnChangeRow(this, ARow);
}

// ---------------------------------------------------------------------------
// Moving a column

void TsWorksheet::PlanMergedRangesForColMove(uint32_t AFromCol, uint32_t AToCol,
                                             std::vector<TsCellRange>& ANewRanges) const {
  // Column AFromCol goes to AToCol; the columns in between shift by one
  // towards AFromCol. A range keeps its shape when it lies outside the moved
  // block, contains the whole block, is the moved column alone, or lies
  // inside the shifted part; any other range would be torn apart.
  const uint32_t lo = std::min(AFromCol, AToCol), hi = std::max(AFromCol, AToCol);
  ANewRanges.clear();
  for (const TsCellRange* r : MergedCells.GetEnumerator()) {
    TsCellRange moved = *r;
    // Moving column 2 to 5 gives lo 2 and hi 5: ranges over columns 1 to 6 or 2 to 5 stay, while 2
    // to 3 and 4 to 6 are refused.
    if (r->Col2 < lo || r->Col1 > hi || (r->Col1 <= lo && r->Col2 >= hi)) {
      // unchanged
    } else if (r->Col1 == AFromCol && r->Col2 == AFromCol) {
      moved.Col1 = moved.Col2 = AToCol;
    } else if (r->Col1 >= lo && r->Col2 <= hi && (AFromCol < r->Col1 || AFromCol > r->Col2)) {
      // Moving 2 to 5 turns a range over columns 3 to 4 into 2 to 3; moving 5 to 2 turns it into 4
      // to 5.
      if (AFromCol < AToCol) {
        --moved.Col1;
        --moved.Col2;
      } else {
        ++moved.Col1;
        ++moved.Col2;
      }
    } else {
      throw ETabulon(
          FormatMsg("[TsWorksheet.MoveCol] Moving column %s to %s would split the merged range %s.",
                    GetColString(AFromCol), GetColString(AToCol),
                    GetCellRangeString(r->Row1, r->Col1, r->Row2, r->Col2, rfAllRel, true)));
    }
    // Unchanged ranges are listed too, because MoveCol rebuilds the whole list from this plan.
    ANewRanges.push_back(moved);
  }
}

void TsWorksheet::MoveCol(uint32_t AFromCol, uint32_t AToCol) {
  if (AFromCol == AToCol) return;
  std::vector<TsCellRange> newRanges;
  // Must come before the first move: it throws when a range would be split, and the sheet is then
  // still as it was.
  PlanMergedRangesForColMove(AFromCol, AToCol, newRanges);

  TsWorkbookLock quiet(FWorkbook, {wcNotifications});
  const uint32_t lo = std::min(AFromCol, AToCol), hi = std::max(AFromCol, AToCol);
  // Only rows that hold something in the moved block need work.
  std::vector<uint32_t> rows;
  auto collect = [&](const auto& AContainer) {
    for (const auto* entry : AContainer.GetRangeEnumerator(0, lo, ENUM_TO_END, hi))
      if (rows.empty() || rows.back() != entry->Row) rows.push_back(entry->Row);
  };
  collect(Cells);
  collect(Comments);
  collect(Hyperlinks);
  collect(Formulas);
  // The check in collect drops only neighbouring repeats, and the four containers can name the
  // same row. Sorting first is needed because std::unique also removes only neighbours. A row left
  // in twice would be moved twice.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (uint32_t row : rows) {
    // All four containers get the same move, so a comment, hyperlink or formula stays with its
    // cell.
    Cells.MoveAlongRow(row, AFromCol, AToCol);
    Comments.MoveAlongRow(row, AFromCol, AToCol);
    Hyperlinks.MoveAlongRow(row, AFromCol, AToCol);
    Formulas.MoveAlongRow(row, AFromCol, AToCol);
  }
  // The merged ranges travel with their cells.
  MergedCells.Clear();
  // The plan holds every range at its final place, so the cleared list is filled again without
  // further checks here.
  for (const TsCellRange& r : newRanges) MergedCells.AddRange(r.Row1, r.Col1, r.Row2, r.Col2);
  // Formulas moved, and every moved cell changed.
  if (FWorkbook != nullptr) FWorkbook->InvalidateDependencies();
}

}  // namespace tabulon
