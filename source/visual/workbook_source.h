// The workbook source: owns one workbook, knows the selected worksheet, loads
// files into a fresh workbook and relays the workbook's and the selected
// sheet's events as notifications to every registered control. Several
// controls sharing one source show the same workbook and follow the same
// selection. Plain C++: the controls implement IsSpreadsheetControl.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/enum_set.h"
#include "model/format_registry.h"
#include "undo_history.h"

namespace tabulon {

class TsWorkbook;
class TsWorksheet;
class IUserMessages;
class IClipboard;

enum TsNotificationItem : uint8_t {
  lniWorkbook,
  lniWorksheet,
  lniWorksheetAdd,
  lniWorksheetRemoving,
  lniWorksheetRemove,
  lniWorksheetRename,
  lniWorksheetZoom,
  lniCell,
  lniSelection,
  lniAbortSelection,
  lniRow,
  lniCol
};
using TsNotificationItems = TSet<TsNotificationItem>;

// What comes with a notification: the changed cell (lniCell, may be null),
// the sheet (lniWorksheetRemoving, lniWorksheetRename, lniWorksheetZoom), the
// row or column index (lniRow, lniCol), the selected cell (lniSelection with
// HasCell set).
struct TsNotificationData {
  const TCell* Cell = nullptr;
  TsWorksheet* Worksheet = nullptr;
  uint32_t Index = UNASSIGNED_ROW_COL_INDEX;
  uint32_t Row = UNASSIGNED_ROW_COL_INDEX;
  uint32_t Col = UNASSIGNED_ROW_COL_INDEX;
};

class TsWorkbookSource;

// A control that listens to a workbook source.
class IsSpreadsheetControl {
 public:
  virtual ~IsSpreadsheetControl() = default;
  virtual void ListenerNotification(TsNotificationItems AChangedItems,
                                    const TsNotificationData* AData = nullptr) = 0;
  // The source drops the control; the control must forget the source.
  virtual void RemoveWorkbookSource() = 0;
};

class TsWorkbookSource {
 public:
  // Holds a new workbook with the one sheet "Sheet1", selected.
  TsWorkbookSource();
  ~TsWorkbookSource();
  TsWorkbookSource(const TsWorkbookSource&) = delete;
  TsWorkbookSource& operator=(const TsWorkbookSource&) = delete;

  TsWorkbook* Workbook() const { return FWorkbook.get(); }
  TsWorksheet* Worksheet() const { return FWorksheet; }

  void AddListener(IsSpreadsheetControl* AListener);
  void RemoveListener(IsSpreadsheetControl* AListener);
  bool HasListener(const IsSpreadsheetControl* AListener) const;
  // Every listener registered when the call starts hears it, also when one
  // of them adds or removes listeners meanwhile.
  void NotifyListeners(TsNotificationItems AItems, const TsNotificationData* AData = nullptr);

  void CreateNewWorkbook();
  // Loads into a fresh workbook; on failure the error passes to the caller
  // and the source keeps its workbook. ASheetIndex -1: the file's active sheet.
  // Format -1 chooses as the tool does: the file's header, then its
  // extension (an extension of another format than the header's is an
  // error naming the file).
  void LoadFromSpreadsheetFile(const std::string& AFileName, TsSpreadsheetFormat AFormat,
                               int32_t ASheetIndex = -1);
  void LoadFromSpreadsheetFile(const std::string& AFileName, TsSpreadFormatID AFormatID = -1,
                               int32_t ASheetIndex = -1);
  void SelectWorksheet(TsWorksheet* ASheet);
  void SelectCell(uint32_t ARow, uint32_t ACol);
  void AbortSelection();

  TsWorkbookOptions GetOptions() const { return FOptions; }
  void SetOptions(TsWorkbookOptions AOptions);
  std::string FileName() const { return FFileName; }
  TsSpreadFormatID FileFormatID() const { return FFileFormatID; }

  // Asked for the password of an encrypted file while loading (AWrongPassword:
  // the one given before did not fit). Returns false when the user gives
  // none; the load then fails with the reader's message. Without it an
  // encrypted file fails to load.
  std::function<bool(const std::string& AFileName, bool AWrongPassword, std::string& APassword)>
      OnPasswordRequest;

  // Receives the texts of errors (the reader's log after a load); without it
  // they go to Messages, and without that they are dropped.
  std::function<void(const std::string&)> OnError;
  // Receives the reader's log of a file that did load, one message a line;
  // without it the log goes to DoShowError. A viewer shows it without
  // interrupting the user: the workbook is there to look at.
  std::function<void(const std::vector<std::string>& ALines)> OnReaderLog;
  IUserMessages* Messages = nullptr;
  void DoShowError(const std::string& AMessage);

  // ---- Clipboard (workbook_source_clipboard.cpp) -------------------------
  // The clipboard the commands use; without one they do nothing.
  IClipboard* Clipboard = nullptr;
  // Places the selected cells of the selected sheet on the clipboard as
  // "CSV" (values, ";"-separated) and plain text (display texts, tab-
  // separated rows). Only existing cells are walked; a merged range is
  // copied once, from its base. The clipboard is replaced once, after every
  // format was written: a failed copy leaves it as it was. False when
  // nothing was placed.
  bool CopyCellsToClipboard();
  // Copies, and deletes the selected cells only after a successful copy.
  // Refused on a protected sheet.
  bool CutCellsToClipboard();
  // Pastes the first offered format that has a reader ("CSV", then plain
  // text split on tabs and line breaks, quoted fields kept whole): at the
  // active cell when one cell is selected, else tiled over the selection.
  // Cells that would fall outside the sheet are dropped. Without usable
  // data the error "No appropriate spreadsheet data in clipboard" is shown.
  // Refused on a protected sheet. ATransposed turns the block's rows into
  // columns, counted from the paste origin (also for each tile).
  bool PasteCellsFromClipboard(TsCopyOperation AOperation, bool ATransposed = false);

  // ---- Undo and saving (workbook_source_undo.cpp) ------------------------
  // The changes made since the workbook was created or loaded; cleared by
  // both. Modified() is true while the history stands away from the state
  // last saved, loaded or created.
  TsUndoHistory& History() { return FHistory; }
  bool Modified() const { return !FHistory.IsClean() || FViewChanged; }
  // A change of the sheets' view that the file keeps but that is no undo
  // step, as in other spreadsheet programs (the zoom): the workbook counts as
  // modified until it is saved, also after undoing back to the saved state.
  void NoteViewChange() { FViewChanged = true; }
  // Runs AChange (true when it changed something) on the selected sheet and
  // records the cells of ARanges before and after it, with the selection,
  // as one undo step named AText. ARanges must hold every cell AChange may
  // touch; only existing cells are kept.
  bool RecordCellChange(const std::string& AText, const TsCellRangeArray& ARanges,
                        const std::function<bool()>& AChange);
  // Adds a command whose change has been made.
  void RecordCommand(std::unique_ptr<TsUndoCommand> ACommand);
  // Errors of a command that no longer fits are shown; false then, or when
  // there is nothing to undo or redo.
  bool Undo();
  bool Redo();
  // Writes the workbook through the format's writer (which replaces an
  // existing file only once the new one is complete) and marks the state
  // saved. Errors pass to the caller; the workbook stays modified then.
  // CSV holds the selected sheet.
  void SaveToSpreadsheetFile(const std::string& AFileName, TsSpreadFormatID AFormatID);

 private:
  void InternalCreateNewWorkbook(std::unique_ptr<TsWorkbook> AWorkbook);
  void InternalLoadFromWorkbook(std::unique_ptr<TsWorkbook> AWorkbook, int32_t ASheetIndex);
  void HookWorkbook(TsWorkbook* ABook);
  void UnhookWorkbook(TsWorkbook* ABook);
  void HookWorksheet(TsWorksheet* ASheet);
  void UnhookWorksheet(TsWorksheet* ASheet);
  void WorkbookOpenedHandler();
  void WorksheetSelectedHandler(TsWorksheet* ASheet);
  void WorksheetRemovedHandler(int AIndex);

  std::unique_ptr<TsWorkbook> FWorkbook;
  TsWorksheet* FWorksheet = nullptr;
  TsWorksheet* FHookedSheet = nullptr;
  std::vector<IsSpreadsheetControl*> FListeners;
  std::string FFileName;
  TsSpreadFormatID FFileFormatID = -1;
  TsWorkbookOptions FOptions;
  TsUndoHistory FHistory;
  bool FViewChanged = false;
};

}  // namespace tabulon
