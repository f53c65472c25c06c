/*
 * Carries out undo and redo for edits to a workbook by putting stored states back rather than by
 * repeating the user's action. The small state structs read a sheet with Of and write it back with
 * ApplyTo, and the commands hold one such state, snapshot or record list for each side of the
 * change. Commands keep a sheet's index, not a pointer, and look it up again on each run, so they
 * must be undone and redone in history order for the index to mean the same sheet. Adding or
 * deleting a sheet works differently: the sheet object itself moves between the workbook and the
 * command.
 */
#include "editing_commands.h"

#include <algorithm>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "sheet_editing.h"

namespace tabulon {

TsWorksheet& SheetAt(TsWorkbook& AWorkbook, int AIndex) {
  TsWorksheet* sheet = AWorkbook.GetWorksheetByIndex(AIndex);
  if (sheet == nullptr) throw ETabulon(FormatMsg("Worksheet index %d out of range.", AIndex));
  return *sheet;
}

// ---- Selection ------------------------------------------------------------------

TsSheetSelection TsSheetSelection::Of(const TsWorksheet& ASheet) {
  // The values are matched to the struct's fields by position, so a reordering of the fields in
  // the header must be followed here.
  return TsSheetSelection{ASheet.GetSelection(), ASheet.ActiveCellRow, ASheet.ActiveCellCol};
}

// The ranges are set last, so they are what the sheet ends up with whatever selecting the active
// cell does to the selection. If either the row or the column is unassigned, the active cell is
// left as it is.
void TsSheetSelection::ApplyTo(TsWorksheet& ASheet) const {
  if (ActiveRow != UNASSIGNED_ROW_COL_INDEX && ActiveCol != UNASSIGNED_ROW_COL_INDEX)
    ASheet.SelectCell(ActiveRow, ActiveCol);
  ASheet.SetSelection(Ranges);
}

// ---- Cells ----------------------------------------------------------------------

TsCellChangeCommand::TsCellChangeCommand(std::string AText, int ASheetIndex,
                                         TsCellBlockSnapshot ABefore, TsCellBlockSnapshot AAfter,
                                         TsSheetSelection ASelBefore, TsSheetSelection ASelAfter)
    : TsUndoCommand(std::move(AText)),
      FSheetIndex(ASheetIndex),
      FBefore(std::move(ABefore)),
      FAfter(std::move(AAfter)),
      FSelBefore(std::move(ASelBefore)),
      FSelAfter(std::move(ASelAfter)) {}

namespace {

// The changed sheet comes to the front, so the user sees what changed.
TsWorksheet& ShownSheet(TsWorkbook& AWorkbook, int AIndex) {
  // The lookup raises before the active sheet is touched, so a bad index leaves the view
  // unchanged.
  TsWorksheet& sheet = SheetAt(AWorkbook, AIndex);
  if (AWorkbook.GetActiveWorksheet() != &sheet) AWorkbook.SelectWorksheet(&sheet);
  return sheet;
}

}  // namespace

void TsCellChangeCommand::Undo(TsWorkbook& AWorkbook) {
  TsWorksheet& sheet = ShownSheet(AWorkbook, FSheetIndex);
  FBefore.Restore(sheet);
  FSelBefore.ApplyTo(sheet);
}

void TsCellChangeCommand::Redo(TsWorkbook& AWorkbook) {
  TsWorksheet& sheet = ShownSheet(AWorkbook, FSheetIndex);
  FAfter.Restore(sheet);
  FSelAfter.ApplyTo(sheet);
}

// Both snapshots count at all times, since undo and redo each need one and neither is given up
// after use.
size_t TsCellChangeCommand::MemorySize() const {
  return TsUndoCommand::MemorySize() + FBefore.MemorySize() + FAfter.MemorySize() +
         (FSelBefore.Ranges.size() + FSelAfter.Ranges.size()) * sizeof(TsCellRange);
}

// ---- Row and column records ---------------------------------------------------------

std::vector<TsColRowRecordsCommand::TRecord> TsColRowRecordsCommand::Capture(
    const TsWorksheet& ASheet, bool AIsColumn, const std::vector<uint32_t>& AIndexes) {
  // The result has one entry per index, in the order given. An index without a record still gets
  // an entry with both optionals empty, which later tells Apply to remove the record.
  std::vector<TRecord> result;
  result.reserve(AIndexes.size());
  for (uint32_t index : AIndexes) {
    TRecord rec;
    rec.Index = index;
    if (AIsColumn) {
      if (const TCol* col = ASheet.FindCol(index)) rec.Col = *col;
    } else if (const TRow* row = ASheet.FindRow(index)) {
      rec.Row = *row;
    }
    result.push_back(rec);
  }
  return result;
}

// Compares position by position, so the same records listed as 3, 5 and as 5, 3 count as
// different. Only the four fields tested for each record decide; a field added to TRow or TCol has
// to be added here too, or changes to it go unnoticed.
bool TsColRowRecordsCommand::SameRecords(const std::vector<TRecord>& A,
                                         const std::vector<TRecord>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    const TRecord &a = A[i], &b = B[i];
    // Also guards the comparisons below: they test only a's optional before reading b's, which is
    // valid because both are known to be set or empty together.
    if (a.Index != b.Index || a.Row.has_value() != b.Row.has_value() ||
        a.Col.has_value() != b.Col.has_value())
      return false;
    if (a.Row && (a.Row->Height != b.Row->Height || a.Row->RowHeightType != b.Row->RowHeightType ||
                  a.Row->FormatIndex != b.Row->FormatIndex || a.Row->Options != b.Row->Options))
      return false;
    if (a.Col && (a.Col->Width != b.Col->Width || a.Col->ColWidthType != b.Col->ColWidthType ||
                  a.Col->FormatIndex != b.Col->FormatIndex || a.Col->Options != b.Col->Options))
      return false;
  }
  return true;
}

TsColRowRecordsCommand::TsColRowRecordsCommand(std::string AText, int ASheetIndex, bool AIsColumn,
                                               std::vector<TRecord> ABefore,
                                               std::vector<TRecord> AAfter)
    : TsUndoCommand(std::move(AText)),
      FSheetIndex(ASheetIndex),
      FIsColumn(AIsColumn),
      FBefore(std::move(ABefore)),
      FAfter(std::move(AAfter)) {}

// An entry with a record overwrites the sheet's, and one without removes it. If column 4 had no
// record before it was widened, undo removes the record again and redo writes the stored one back.
void TsColRowRecordsCommand::Apply(TsWorkbook& AWorkbook, const std::vector<TRecord>& ARecords) {
  TsWorksheet& sheet = SheetAt(AWorkbook, FSheetIndex);
  for (const TRecord& rec : ARecords) {
    if (FIsColumn) {
      if (rec.Col)
        *sheet.GetCol(rec.Index) = *rec.Col;
      else
        sheet.RemoveCol(rec.Index);
      // Sent after the write or the removal, so whoever handles the notice sees the final state.
      sheet.ChangedCol(rec.Index);
    } else {
      if (rec.Row)
        *sheet.GetRow(rec.Index) = *rec.Row;
      else
        sheet.RemoveRow(rec.Index);
      sheet.ChangedRow(rec.Index);
    }
  }
}

void TsColRowRecordsCommand::Undo(TsWorkbook& AWorkbook) { Apply(AWorkbook, FBefore); }
void TsColRowRecordsCommand::Redo(TsWorkbook& AWorkbook) { Apply(AWorkbook, FAfter); }

size_t TsColRowRecordsCommand::MemorySize() const {
  return TsUndoCommand::MemorySize() + (FBefore.size() + FAfter.size()) * sizeof(TRecord);
}

// ---- Sheets ---------------------------------------------------------------------

TsSheetLook TsSheetLook::Of(const TsWorksheet& ASheet) {
  return TsSheetLook{ASheet.Name, ASheet.GetTabColor(), ASheet.Options.Contains(soHidden)};
}

void TsSheetLook::ApplyTo(TsWorksheet& ASheet) const {
  // Each property is written only where it differs, so undoing a colour change does not go through
  // SetName.
  if (ASheet.Name != Name) ASheet.SetName(Name);
  if (ASheet.GetTabColor() != TabColor) ASheet.SetTabColor(TabColor);
  if (ASheet.Options.Contains(soHidden) != Hidden) {
    ASheet.Options.Set(soHidden, Hidden);
    // The flag is set directly in Options, so the workbook is told here; a sheet without a
    // workbook has nobody to tell.
    if (TsWorkbook* book = ASheet.GetWorkbook()) book->ChangedWorksheet(&ASheet);
  }
}

TsSheetLookCommand::TsSheetLookCommand(std::string AText, int ASheetIndex, TsSheetLook ABefore,
                                       TsSheetLook AAfter)
    : TsUndoCommand(std::move(AText)),
      FSheetIndex(ASheetIndex),
      FBefore(std::move(ABefore)),
      FAfter(std::move(AAfter)) {}

void TsSheetLookCommand::Undo(TsWorkbook& AWorkbook) {
  FBefore.ApplyTo(SheetAt(AWorkbook, FSheetIndex));
}

void TsSheetLookCommand::Redo(TsWorkbook& AWorkbook) {
  FAfter.ApplyTo(SheetAt(AWorkbook, FSheetIndex));
}

TsSheetPresenceCommand::TsSheetPresenceCommand(std::string AText, int ASheetIndex, bool AAdded,
                                               std::unique_ptr<TsWorksheet> ADetached,
                                               std::vector<TsDefinedName> ANames,
                                               std::vector<TsTableDef> ATables)
    : TsUndoCommand(std::move(AText)),
      FSheetIndex(ASheetIndex),
      FAdded(AAdded),
      FDetached(std::move(ADetached)),
      FNames(std::move(ANames)),
      FTables(std::move(ATables)) {}

std::unique_ptr<TsSheetPresenceCommand> TsSheetPresenceCommand::DeleteSheet(std::string AText,
                                                                            TsWorkbook& AWorkbook,
                                                                            int AIndex) {
  // The command starts without a sheet and Detach fills it. The deletion is therefore already done
  // on return, and the next call must be Undo. If AIndex is out of range, Detach raises and the
  // workbook stays as it was.
  auto cmd = std::make_unique<TsSheetPresenceCommand>(std::move(AText), AIndex, false);
  cmd->Detach(AWorkbook);
  return cmd;
}

// Defined here because the header only forward-declares TsWorksheet, and destroying the unique_ptr
// needs the complete type.
TsSheetPresenceCommand::~TsSheetPresenceCommand() = default;

void TsSheetPresenceCommand::Insert(TsWorkbook& AWorkbook) {
  if (!FDetached) return;
  // Ownership passes to the workbook and FDetached becomes null, so a second Insert in a row does
  // nothing.
  TsWorksheet* sheet = AWorkbook.InsertWorksheet(FSheetIndex, std::move(FDetached));
  // The stored names and tables point to their sheet by address. They fit again because the same
  // object goes back in, not a copy.
  for (const TsDefinedName& name : FNames) AWorkbook.GetDefinedNames().Add(name);
  for (const TsTableDef& table : FTables) AWorkbook.GetTables().Add(table);
  FNames.clear();
  FTables.clear();
  AWorkbook.SelectWorksheet(sheet);
}

void TsSheetPresenceCommand::Detach(TsWorkbook& AWorkbook) {
  const TsWorksheet* sheet = &SheetAt(AWorkbook, FSheetIndex);
  FNames.clear();
  FTables.clear();
  // Gathered before the sheet is taken out, while the workbook still holds them. Names with
  // another scope are not collected.
  for (const TsDefinedName& name : AWorkbook.GetDefinedNames())
    if (name.Scope == sheet) FNames.push_back(name);
  for (const TsTableDef& table : AWorkbook.GetTables())
    if (table.Sheet == sheet) FTables.push_back(table);
  FDetached = AWorkbook.DetachWorksheet(FSheetIndex);
}

// Undoing an addition and redoing a deletion both detach the sheet; the other two cases insert it.
void TsSheetPresenceCommand::Undo(TsWorkbook& AWorkbook) {
  if (FAdded)
    Detach(AWorkbook);
  else
    Insert(AWorkbook);
}

void TsSheetPresenceCommand::Redo(TsWorkbook& AWorkbook) {
  if (FAdded)
    Insert(AWorkbook);
  else
    Detach(AWorkbook);
}

// The size changes as the command runs: a deleted sheet counts until the deletion is undone, an
// added one only while the addition is undone.
size_t TsSheetPresenceCommand::MemorySize() const {
  // A kept sheet costs what it holds; its cells are the bulk.
  return TsUndoCommand::MemorySize() +
         (FDetached ? sizeof(TsWorksheet) + FDetached->GetCellCount() * sizeof(TCell) : 0);
}

// ---- Frozen panes ------------------------------------------------------------------

TsFrozenPanes TsFrozenPanes::Of(const TsWorksheet& ASheet) {
  // Without the flag the pane sizes are ignored, so leftover values do not read as frozen panes.
  if (!ASheet.Options.Contains(soHasFrozenPanes)) return {};
  return TsFrozenPanes{std::max(ASheet.TopPaneHeight, 0), std::max(ASheet.LeftPaneWidth, 0)};
}

void TsFrozenPanes::ApplyTo(TsWorksheet& ASheet) const {
  ASheet.TopPaneHeight = Rows;
  ASheet.LeftPaneWidth = Cols;
  // One frozen direction is enough: 2 rows and 0 columns set the flag, while 0 and 0 clear it, so
  // Of reads back the same state.
  if (Rows > 0 || Cols > 0)
    ASheet.Options += soHasFrozenPanes;
  else
    ASheet.Options -= soHasFrozenPanes;
}

TsFrozenPanesCommand::TsFrozenPanesCommand(std::string AText, int ASheetIndex,
                                           TsFrozenPanes ABefore, TsFrozenPanes AAfter)
    : TsUndoCommand(std::move(AText)), FSheetIndex(ASheetIndex), FBefore(ABefore), FAfter(AAfter) {}

void TsFrozenPanesCommand::Undo(TsWorkbook& AWorkbook) {
  TsWorksheet& sheet = SheetAt(AWorkbook, FSheetIndex);
  FBefore.ApplyTo(sheet);
  // Selected after the panes are set, and even if the sheet is already active, unlike in
  // ShownSheet.
  AWorkbook.SelectWorksheet(&sheet);
}

void TsFrozenPanesCommand::Redo(TsWorkbook& AWorkbook) {
  TsWorksheet& sheet = SheetAt(AWorkbook, FSheetIndex);
  FAfter.ApplyTo(sheet);
  AWorkbook.SelectWorksheet(&sheet);
}

TsSheetMoveCommand::TsSheetMoveCommand(std::string AText, int AFromIndex, int AToIndex)
    : TsUndoCommand(std::move(AText)), FFrom(AFromIndex), FTo(AToIndex) {}

// A move from 1 to 3 is undone by moving 3 to 1, so FTo must be the index the sheet has after the
// move.
void TsSheetMoveCommand::Undo(TsWorkbook& AWorkbook) { AWorkbook.MoveWorksheet(FTo, FFrom); }
void TsSheetMoveCommand::Redo(TsWorkbook& AWorkbook) { AWorkbook.MoveWorksheet(FFrom, FTo); }

}  // namespace tabulon
