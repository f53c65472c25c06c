// Rows, columns and cells inserted or deleted, as one undo step: the change
// runs through the worksheet's operations (which move every reference); the
// command keeps only what the change loses or rewrites.
#include <algorithm>

#include "editing_commands.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/line_moves.h"

namespace tabulon {

namespace {

// Reads the text of every formula on every sheet, because a change on one sheet can rewrite
// references held on another. Each entry records the sheet index and the cell position at the time
// of the call.
std::vector<TsRowColStructureCommand::TFormulaText> FormulaTexts(const TsWorkbook& ABook) {
  std::vector<TsRowColStructureCommand::TFormulaText> result;
  for (int i = 0; i < ABook.GetWorksheetCount(); ++i) {
    const TsWorksheet* sheet = ABook.GetWorksheetByIndex(i);
    for (const TsFormula* f : sheet->Formulas.GetEnumerator())
      result.push_back({i, f->Row, f->Col, sheet->ReadFormula(sheet->FindCell(f->Row, f->Col))});
  }
  return result;
}

// The move of a change and the band it moves in.
struct TsBandMove {
  TsLineMove Move;
  TsBand Band;
};

// Puts the change as a signed line count from the first changed line: inserting rows 3 to 5 gives
// +3 at row 3, deleting them gives -3. The band is the range's extent in the other direction, so
// cells beside it stay where they are.
TsBandMove BandMoveOf(const TsCellRange& ARange, bool AInsert, bool AShiftRight) {
  const int64_t sign = AInsert ? 1 : -1;
  if (AShiftRight)
    return {
        {true, ARange.Col1, sign * (int64_t{ARange.Col2} - ARange.Col1 + 1), MAX_SHEET_COL_COUNT},
        {ARange.Row1, ARange.Row2}};
  return {
      {false, ARange.Row1, sign * (int64_t{ARange.Row2} - ARange.Row1 + 1), MAX_SHEET_ROW_COUNT},
      {ARange.Col1, ARange.Col2}};
}

// The cells that leave the sheet: the deleted ones, or those an insertion
// pushes over the sheet's last row or column.
TsCellRange LeavingCells(const TsCellRange& ARange, bool AInsert, bool AShiftRight) {
  // A deletion loses exactly the range itself.
  if (!AInsert) return ARange;
  TsCellRange r = ARange;
  if (AShiftRight) {
    // Inserting three columns pushes out the last three, MAX_SHEET_COL_COUNT - 3 to
    // MAX_SHEET_COL_COUNT - 1. The rows stay those of the range, since no other row shifts.
    r.Col1 = MAX_SHEET_COL_COUNT - (ARange.Col2 - ARange.Col1 + 1);
    r.Col2 = MAX_SHEET_COL_COUNT - 1;
  } else {
    r.Row1 = MAX_SHEET_ROW_COUNT - (ARange.Row2 - ARange.Row1 + 1);
    r.Row2 = MAX_SHEET_ROW_COUNT - 1;
  }
  return r;
}

}  // namespace

TsRowColStructureCommand::TsRowColStructureCommand(std::string AText, int ASheet,
                                                   const TsCellRange& ARange, bool AInsert,
                                                   bool AShiftRight)
    : TsUndoCommand(std::move(AText)),
      FSheet(ASheet),
      FRange(ARange),
      FInsert(AInsert),
      FShiftRight(AShiftRight) {}

// Turns a run of whole lines into a cell range that spans the sheet in the other direction, then
// hands it to RunCells. That full span is also how Capture recognises whole lines.
std::unique_ptr<TsRowColStructureCommand> TsRowColStructureCommand::Run(std::string AText,
                                                                        TsWorksheet& ASheet,
                                                                        bool AIsRow, bool AInsert,
                                                                        uint32_t AFirst,
                                                                        uint32_t ACount) {
  // The range includes its last line: AFirst 4 with ACount 3 ends at 6. ACount has to be at least
  // 1, as 0 would put the end before the start.
  const uint32_t last = AFirst + ACount - 1;
  // Whole rows shift down across every column, whole columns right.
  const TsCellRange range = AIsRow ? TsCellRange{AFirst, 0, last, MAX_SHEET_COL_COUNT - 1}
                                   : TsCellRange{0, AFirst, MAX_SHEET_ROW_COUNT - 1, last};
  return RunCells(std::move(AText), ASheet, range, AInsert, !AIsRow);
}

// Carries out the change and returns the command for it, so the sheet is already changed when the
// caller gets the command.
std::unique_ptr<TsRowColStructureCommand> TsRowColStructureCommand::RunCells(
    std::string AText, TsWorksheet& ASheet, const TsCellRange& ARange, bool AInsert,
    bool AShiftRight) {
  TsWorkbook* book = ASheet.GetWorkbook();
  const int index = book != nullptr ? book->GetWorksheetIndex(&ASheet) : 0;
  std::unique_ptr<TsRowColStructureCommand> cmd(
      new TsRowColStructureCommand(std::move(AText), index, ARange, AInsert, AShiftRight));
  // The order is fixed: Capture has to read the sheet before cells are lost, and KeepChanges
  // compares those texts with the ones after the change.
  cmd->Capture(ASheet);
  if (AInsert)
    ASheet.InsertCells(ARange, AShiftRight);
  else
    ASheet.DeleteCells(ARange, AShiftRight);
  cmd->KeepChanges(ASheet);
  return cmd;
}

// Saves what the reverse operation can't bring back: the leaving cells, the sizes of whole lines,
// conditional formats and tables. Formula texts and name references are taken in full for now;
// KeepChanges cuts them down to those that differ.
void TsRowColStructureCommand::Capture(TsWorksheet& ASheet) {
  const TsCellRange leaving = LeavingCells(FRange, FInsert, FShiftRight);
  FBand = TsCellBlockSnapshot(ASheet, {leaving});
  // Heights and widths go with whole lines only.
  if (FShiftRight && leaving.Row1 == 0 && leaving.Row2 == MAX_SHEET_ROW_COUNT - 1) {
    for (const TCol* col : ASheet.Cols)
      if (col->Col >= leaving.Col1 && col->Col <= leaving.Col2) FCols.push_back(*col);
  } else if (!FShiftRight && leaving.Col1 == 0 && leaving.Col2 == MAX_SHEET_COL_COUNT - 1) {
    for (const TRow* row : ASheet.Rows)
      if (row->Row >= leaving.Row1 && row->Row <= leaving.Row2) FRows.push_back(*row);
  }
  // Left unset when the sheet has no conditional formats, and Undo then leaves the sheet's list
  // alone.
  if (!ASheet.ConditionalFormats.Empty()) FConditionalFormats = ASheet.ConditionalFormats;
  TsWorkbook* book = ASheet.GetWorkbook();
  // Tables, names and the formula list are reached through the workbook, so a sheet without one
  // keeps only its own data.
  if (book == nullptr) return;
  for (const TsTableDef& t : book->GetTables())
    if (t.Sheet == &ASheet) FTables.push_back(t);
  FFormulasBefore = FormulaTexts(*book);
  const TsDefinedNames& names = book->GetDefinedNames();
  for (int i = 0; i < names.Count(); ++i) FNamesBefore.push_back(names[i].RefersTo);
}

// Compares the texts taken by Capture with the changed workbook and keeps the old text wherever
// the two differ. Must run after the change and before anything else edits the book.
void TsRowColStructureCommand::KeepChanges(TsWorksheet& ASheet) {
  TsWorkbook* book = ASheet.GetWorkbook();
  if (book == nullptr) return;
  const TsBandMove bm = BandMoveOf(FRange, FInsert, FShiftRight);
  // Only the formulas whose text changed are kept, at their old positions.
  for (const TFormulaText& f : FFormulasBefore) {
    uint32_t row = f.Row, col = f.Col;
    // Only formulas on the changed sheet and inside the band have moved. With rows 3 to 5 deleted,
    // one that stood in row 8 is now looked up in row 5, while those elsewhere are looked up where
    // they were.
    if (f.Sheet == FSheet && bm.Band.Holds(FShiftRight ? row : col)) {
      uint32_t& along = FShiftRight ? col : row;
      if (!MoveLine(bm.Move, along, along)) continue;  // deleted: kept in the band
    }
    const TsWorksheet* sheet = book->GetWorksheetByIndex(f.Sheet);
    const TCell* cell = sheet->FindCell(row, col);
    // The entry is stored with its old position, not the moved one, because Undo writes it after
    // the cells have moved back.
    if (cell == nullptr || sheet->ReadFormula(cell) != f.Text) FFormulas.push_back(f);
  }
  // The full lists are needed only for this comparison, and clearing alone would keep their
  // storage for as long as the command lives.
  FFormulasBefore.clear();
  FFormulasBefore.shrink_to_fit();
  const TsDefinedNames& names = book->GetDefinedNames();
  // Names are matched by index, so the loop stops at the shorter of the two lists.
  for (size_t i = 0; i < FNamesBefore.size() && i < static_cast<size_t>(names.Count()); ++i)
    if (names[static_cast<int>(i)].RefersTo != FNamesBefore[i])
      FNames.emplace_back(static_cast<int>(i), FNamesBefore[i]);
  FNamesBefore.clear();
  FNamesBefore.shrink_to_fit();
}

void TsRowColStructureCommand::Apply(TsWorkbook& AWorkbook, bool AInsert) {
  TsWorksheet& sheet = SheetAt(AWorkbook, FSheet);
  if (AInsert)
    sheet.InsertCells(FRange, FShiftRight);
  else
    sheet.DeleteCells(FRange, FShiftRight);
}

// Runs the opposite operation first, which moves the surviving cells back and reopens the room for
// the lost ones. Only then do the saved positions fit the sheet again.
void TsRowColStructureCommand::Undo(TsWorkbook& AWorkbook) {
  Apply(AWorkbook, !FInsert);
  TsWorksheet& sheet = SheetAt(AWorkbook, FSheet);
  // What the change rewrote comes first, so that the cells put back are
  // calculated against it.
  TsDefinedNames& names = AWorkbook.GetDefinedNames();
  for (const auto& [index, text] : FNames)
    if (index < names.Count()) names.Item(index).RefersTo = text;
  TsTableList& tables = AWorkbook.GetTables();
  for (TsTableDef t : FTables) {
    // The sheet is set afresh from the stored index, so the pointer saved with the table isn't
    // relied on.
    t.Sheet = &sheet;
    tables.Add(t);
  }
  if (FConditionalFormats) sheet.ConditionalFormats = *FConditionalFormats;
  for (const TRow& r : FRows) *sheet.Rows.Add(r.Row) = r;
  for (const TCol& c : FCols) *sheet.Cols.Add(c.Col) = c;
  AWorkbook.InvalidateDependencies();
  FBand.Restore(sheet);
  // Comes last, when all cells are back at their old positions, and restores the exact old text,
  // including references the reverse operation can't rebuild.
  for (const TFormulaText& f : FFormulas) {
    TsWorksheet& other = SheetAt(AWorkbook, f.Sheet);
    if (TCell* cell = other.FindCell(f.Row, f.Col)) other.WriteFormula(cell, f.Text);
  }
  if (!FRows.empty()) sheet.ChangedRow(FRows.front().Row);
  if (!FCols.empty()) sheet.ChangedCol(FCols.front().Col);
}

// Captures nothing again: the data from the first run still fits, provided the sheet is back in
// the state it had before the change.
void TsRowColStructureCommand::Redo(TsWorkbook& AWorkbook) { Apply(AWorkbook, FInsert); }

// An estimate: formula and name texts count with their allocated capacity, while rows, columns,
// tables and conditional formats count at their fixed record size.
size_t TsRowColStructureCommand::MemorySize() const {
  size_t n = TsUndoCommand::MemorySize() + FBand.MemorySize() + FRows.size() * sizeof(TRow) +
             FCols.size() * sizeof(TCol) + FTables.size() * sizeof(TsTableDef);
  for (const TFormulaText& f : FFormulas) n += sizeof(f) + f.Text.capacity();
  for (const auto& name : FNames) n += sizeof(name) + name.second.capacity();
  if (FConditionalFormats) n += FConditionalFormats->Count() * sizeof(TsConditionalFormat);
  return n;
}

}  // namespace tabulon
