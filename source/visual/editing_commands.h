// The changes a user makes to a workbook, as commands of the undo history.
// Each keeps only what it touched: a block of cells before and after, the
// size records of some rows or columns, a sheet's name and tab colour, or a
// whole sheet that was deleted. Sheets are named by their position, since
// undoing a deletion brings back the same sheet object at the same place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cell_block_snapshot.h"
#include "core/core_types.h"
#include "model/conditional_formats.h"
#include "model/defined_names.h"
#include "model/table_defs.h"
#include "undo_history.h"

namespace tabulon {

class TsWorksheet;
class TsWorkbook;

// The selection of a sheet, given back with the cells so the user sees what
// an undo changed.
struct TsSheetSelection {
  TsCellRangeArray Ranges;
  uint32_t ActiveRow = UNASSIGNED_ROW_COL_INDEX;
  uint32_t ActiveCol = UNASSIGNED_ROW_COL_INDEX;
  static TsSheetSelection Of(const TsWorksheet& ASheet);
  void ApplyTo(TsWorksheet& ASheet) const;
};

// A change of cells: typing, deleting, pasting, dragging, sorting, formats.
class TsCellChangeCommand : public TsUndoCommand {
 public:
  TsCellChangeCommand(std::string AText, int ASheetIndex, TsCellBlockSnapshot ABefore,
                      TsCellBlockSnapshot AAfter, TsSheetSelection ASelBefore,
                      TsSheetSelection ASelAfter);
  void Undo(TsWorkbook& AWorkbook) override;
  void Redo(TsWorkbook& AWorkbook) override;
  size_t MemorySize() const override;

 private:
  int FSheetIndex;
  TsCellBlockSnapshot FBefore, FAfter;
  TsSheetSelection FSelBefore, FSelAfter;
};

// Row heights or column widths (and their other record fields).
class TsColRowRecordsCommand : public TsUndoCommand {
 public:
  struct TRecord {
    uint32_t Index = 0;
    // No value: the row or column had no record.
    std::optional<TRow> Row;
    std::optional<TCol> Col;
  };
  // Reads the records of AIndexes as they are now.
  static std::vector<TRecord> Capture(const TsWorksheet& ASheet, bool AIsColumn,
                                      const std::vector<uint32_t>& AIndexes);
  // True when both lists hold the same records (nothing to record).
  static bool SameRecords(const std::vector<TRecord>& A, const std::vector<TRecord>& B);
  TsColRowRecordsCommand(std::string AText, int ASheetIndex, bool AIsColumn,
                         std::vector<TRecord> ABefore, std::vector<TRecord> AAfter);
  void Undo(TsWorkbook& AWorkbook) override;
  void Redo(TsWorkbook& AWorkbook) override;
  size_t MemorySize() const override;

 private:
  void Apply(TsWorkbook& AWorkbook, const std::vector<TRecord>& ARecords);
  int FSheetIndex;
  bool FIsColumn;
  std::vector<TRecord> FBefore, FAfter;
};

// A sheet's name, tab colour and visibility.
struct TsSheetLook {
  std::string Name;
  TsColor TabColor = scNotDefined;
  bool Hidden = false;
  static TsSheetLook Of(const TsWorksheet& ASheet);
  void ApplyTo(TsWorksheet& ASheet) const;
};

class TsSheetLookCommand : public TsUndoCommand {
 public:
  TsSheetLookCommand(std::string AText, int ASheetIndex, TsSheetLook ABefore, TsSheetLook AAfter);
  void Undo(TsWorkbook& AWorkbook) override;
  void Redo(TsWorkbook& AWorkbook) override;

 private:
  int FSheetIndex;
  TsSheetLook FBefore, FAfter;
};

// The frozen panes of a sheet: the rows above and the columns left of the
// scrolling pane (none: both 0). Freezing changes what the file keeps, so
// it is an undo step like a change of cells.
struct TsFrozenPanes {
  int32_t Rows = 0;
  int32_t Cols = 0;
  static TsFrozenPanes Of(const TsWorksheet& ASheet);
  void ApplyTo(TsWorksheet& ASheet) const;
  bool operator==(const TsFrozenPanes&) const = default;
};

class TsFrozenPanesCommand : public TsUndoCommand {
 public:
  TsFrozenPanesCommand(std::string AText, int ASheetIndex, TsFrozenPanes ABefore,
                       TsFrozenPanes AAfter);
  void Undo(TsWorkbook& AWorkbook) override;
  void Redo(TsWorkbook& AWorkbook) override;

 private:
  int FSheetIndex;
  TsFrozenPanes FBefore, FAfter;
};

// A sheet added (AAdded) or deleted: the deleted sheet is kept whole while
// the command can bring it back.
class TsSheetPresenceCommand : public TsUndoCommand {
 public:
  // For a deletion, ADetached is the sheet taken out of the workbook, with
  // the names and tables scoped to it.
  TsSheetPresenceCommand(std::string AText, int ASheetIndex, bool AAdded,
                         std::unique_ptr<TsWorksheet> ADetached = nullptr,
                         std::vector<TsDefinedName> ANames = {},
                         std::vector<TsTableDef> ATables = {});
  // Takes the sheet at AIndex out of AWorkbook and returns the command that
  // records the deletion.
  static std::unique_ptr<TsSheetPresenceCommand> DeleteSheet(std::string AText,
                                                             TsWorkbook& AWorkbook, int AIndex);
  ~TsSheetPresenceCommand() override;
  void Undo(TsWorkbook& AWorkbook) override;
  void Redo(TsWorkbook& AWorkbook) override;
  size_t MemorySize() const override;

 private:
  void Insert(TsWorkbook& AWorkbook);
  void Detach(TsWorkbook& AWorkbook);
  int FSheetIndex;
  bool FAdded;
  std::unique_ptr<TsWorksheet> FDetached;
  // The sheet's own names and tables, which leave the workbook with it.
  std::vector<TsDefinedName> FNames;
  std::vector<TsTableDef> FTables;
};

class TsSheetMoveCommand : public TsUndoCommand {
 public:
  TsSheetMoveCommand(std::string AText, int AFromIndex, int AToIndex);
  void Undo(TsWorkbook& AWorkbook) override;
  void Redo(TsWorkbook& AWorkbook) override;

 private:
  int FFrom, FTo;
};

// Rows, columns or cells inserted or deleted (cells with a shift; whole
// rows and columns are the same move across the whole sheet). The command
// keeps what the change loses or rewrites: the cells of a deleted block (or
// those an insertion pushes off the sheet) with their row or column records,
// every formula text and defined name the change altered (references that
// moved or broke), the sheet's conditional formats and tables. Undoing puts
// the cells back and restores those, so references a deletion turned into
// #REF! come back exactly.
class TsRowColStructureCommand : public TsUndoCommand {
 public:
  // Makes the change on ASheet and returns the command that records it.
  static std::unique_ptr<TsRowColStructureCommand> Run(std::string AText, TsWorksheet& ASheet,
                                                       bool AIsRow, bool AInsert, uint32_t AFirst,
                                                       uint32_t ACount);
  // Cells: ARange inserted (the cells from it on move right, AShiftRight,
  // or down) or deleted (they move back). Raises ETabulon, changing
  // nothing, where the worksheet refuses the move.
  static std::unique_ptr<TsRowColStructureCommand> RunCells(std::string AText, TsWorksheet& ASheet,
                                                            const TsCellRange& ARange, bool AInsert,
                                                            bool AShiftRight);
  void Undo(TsWorkbook& AWorkbook) override;
  void Redo(TsWorkbook& AWorkbook) override;
  size_t MemorySize() const override;

  // A formula as it stood before the change, at its position then.
  struct TFormulaText {
    int Sheet;
    uint32_t Row, Col;
    std::string Text;
  };

 private:
  TsRowColStructureCommand(std::string AText, int ASheet, const TsCellRange& ARange, bool AInsert,
                           bool AShiftRight);
  void Apply(TsWorkbook& AWorkbook, bool AInsert);
  void Capture(TsWorksheet& ASheet);
  void KeepChanges(TsWorksheet& ASheet);
  int FSheet;
  TsCellRange FRange;
  bool FInsert, FShiftRight;
  // The cells that leave the sheet (deleted, or pushed over its end).
  TsCellBlockSnapshot FBand;
  std::vector<TRow> FRows;
  std::vector<TCol> FCols;
  std::vector<TFormulaText> FFormulas;
  std::vector<std::pair<int, std::string>> FNames;
  std::optional<TsConditionalFormats> FConditionalFormats;
  std::vector<TsTableDef> FTables;
  // Before the change, until KeepChanges sorts out what changed.
  std::vector<TFormulaText> FFormulasBefore;
  std::vector<std::string> FNamesBefore;
};

// The sheet at AIndex; raises ETabulon when the workbook has no such sheet.
TsWorksheet& SheetAt(TsWorkbook& AWorkbook, int AIndex);

}  // namespace tabulon
