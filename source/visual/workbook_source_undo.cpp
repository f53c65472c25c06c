// The workbook source's undo history: changes recorded as commands, undo and
// redo with the views following, and saving that marks the state clean.
#include <exception>

#include "editing_commands.h"
#include "model/file_options.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "workbook_source.h"

namespace tabulon {

bool TsWorkbookSource::RecordCellChange(const std::string& AText, const TsCellRangeArray& ARanges,
                                        const std::function<bool()>& AChange) {
  if (FWorksheet == nullptr || !FWorkbook) return false;
  TsWorksheet* sheet = FWorksheet;
  const int index = FWorkbook->GetWorksheetIndex(sheet);
  TsCellBlockSnapshot before(*sheet, ARanges);
  const TsSheetSelection selBefore = TsSheetSelection::Of(*sheet);
  if (!AChange()) return false;
  // The change may have switched sheets (never in practice): record on the
  // one it started on.
  TsCellBlockSnapshot after(*sheet, ARanges);
  FHistory.Push(std::make_unique<TsCellChangeCommand>(
      AText, index, std::move(before), std::move(after), selBefore, TsSheetSelection::Of(*sheet)));
  return true;
}

void TsWorkbookSource::RecordCommand(std::unique_ptr<TsUndoCommand> ACommand) {
  FHistory.Push(std::move(ACommand));
}

namespace {

// The sheet an undo changed becomes the selected one, so the user sees it.
template <class TStep>
bool RunStep(TsWorkbookSource& ASource, TStep AStep) {
  TsWorkbook* book = ASource.Workbook();
  if (book == nullptr) return false;
  try {
    if (!AStep(*book)) return false;
  } catch (const std::exception& e) {
    ASource.DoShowError(e.what());
    return false;
  }
  TsWorksheet* active = book->GetActiveWorksheet();
  if (active != nullptr && active != ASource.Worksheet()) ASource.SelectWorksheet(active);
  ASource.NotifyListeners({lniWorksheet, lniSelection});
  return true;
}

}  // namespace

bool TsWorkbookSource::Undo() {
  return RunStep(*this, [this](TsWorkbook& ABook) { return FHistory.Undo(ABook); });
}

bool TsWorkbookSource::Redo() {
  return RunStep(*this, [this](TsWorkbook& ABook) { return FHistory.Redo(ABook); });
}

void TsWorkbookSource::SaveToSpreadsheetFile(const std::string& AFileName,
                                             TsSpreadFormatID AFormatID) {
  if (!FWorkbook) return;
  if (AFormatID == sfCSV) {
    // A CSV file holds one sheet: the one the user sees.
    TsFileOptions options;
    options.CSV.SheetIndex = FWorksheet != nullptr ? FWorkbook->GetWorksheetIndex(FWorksheet) : 0;
    FWorkbook->WriteToFile(AFileName, options, AFormatID, true);
  } else {
    FWorkbook->WriteToFile(AFileName, AFormatID, true);
  }
  FFileName = AFileName;
  FFileFormatID = AFormatID;
  FViewChanged = false;
  FHistory.SetClean();
}

}  // namespace tabulon
