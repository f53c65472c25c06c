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
#include <vector>

#include "cell_block_snapshot.h"
#include "core/core_types.h"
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

// A sheet added (AAdded) or deleted: the deleted sheet is kept whole while
// the command can bring it back.
class TsSheetPresenceCommand : public TsUndoCommand {
 public:
  // For a deletion, ADetached is the sheet taken out of the workbook.
  TsSheetPresenceCommand(std::string AText, int ASheetIndex, bool AAdded,
                         std::unique_ptr<TsWorksheet> ADetached = nullptr);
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
};

class TsSheetMoveCommand : public TsUndoCommand {
 public:
  TsSheetMoveCommand(std::string AText, int AFromIndex, int AToIndex);
  void Undo(TsWorkbook& AWorkbook) override;
  void Redo(TsWorkbook& AWorkbook) override;

 private:
  int FFrom, FTo;
};

// The sheet at AIndex; raises ETabulon when the workbook has no such sheet.
TsWorksheet& SheetAt(TsWorkbook& AWorkbook, int AIndex);

}  // namespace tabulon
