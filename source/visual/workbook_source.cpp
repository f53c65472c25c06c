/*
 * Owns the open workbook and stands between it and the controls that show it. Events of the model
 * become notifications, a set of lni items with optional data, sent to the registered listeners.
 * Workbook events are hooked as long as the source holds the workbook, but cell, row, column,
 * selection and zoom events are hooked on the selected sheet. Selecting a sheet leads to
 * WorksheetSelectedHandler, through the workbook's event or directly while the workbook is being
 * read. InternalCreateNewWorkbook swaps workbooks and has to unhook the old one first, since the
 * handlers capture this source.
 */
#include "workbook_source.h"

#include <algorithm>

#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "user_messages.h"
#include "xlsx/xlsx_encryption.h"

namespace tabulon {

TsWorkbookSource::TsWorkbookSource() {
  FFileFormatID = sfOOXML;
  CreateNewWorkbook();
}

TsWorkbookSource::~TsWorkbookSource() {
  // Each listener forgets the source, last registered first.
  while (!FListeners.empty()) RemoveListener(FListeners.back());
  // FWorkbook is freed after this body, when an event could still call into a source that is
  // already gone.
  if (FWorkbook) UnhookWorkbook(FWorkbook.get());
}

void TsWorkbookSource::AddListener(IsSpreadsheetControl* AListener) {
  // Null and repeated registrations are ignored, so a listener hears each notification once.
  if (AListener == nullptr || HasListener(AListener)) return;
  FListeners.push_back(AListener);
}

void TsWorkbookSource::RemoveListener(IsSpreadsheetControl* AListener) {
  for (size_t i = FListeners.size(); i-- > 0;) {
    if (FListeners[i] == AListener) {
      // Erased before the listener is told: if it calls RemoveListener in turn, nothing is found
      // and the call ends there.
      FListeners.erase(FListeners.begin() + static_cast<std::ptrdiff_t>(i));
      AListener->RemoveWorkbookSource();
      return;
    }
  }
}

bool TsWorkbookSource::HasListener(const IsSpreadsheetControl* AListener) const {
  return std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end();
}

void TsWorkbookSource::NotifyListeners(TsNotificationItems AItems,
                                       const TsNotificationData* AData) {
  // A listener may register or drop listeners while it handles the call.
  const std::vector<IsSpreadsheetControl*> snapshot = FListeners;
  // A listener dropped by an earlier one in this round is skipped, as its pointer may be dead; one
  // added now waits for the next notification.
  for (IsSpreadsheetControl* l : snapshot) {
    if (HasListener(l)) l->ListenerNotification(AItems, AData);
  }
}

void TsWorkbookSource::DoShowError(const std::string& AMessage) {
  // OnError takes precedence over Messages; with neither set the text is dropped.
  if (OnError)
    OnError(AMessage);
  else if (Messages != nullptr)
    Messages->ShowError(AMessage);
}

// ---- Hooking the model's events --------------------------------------------

void TsWorkbookSource::HookWorkbook(TsWorkbook* ABook) {
  ABook->OnOpenWorkbook = [this](TsWorkbook*) { WorkbookOpenedHandler(); };
  ABook->OnAddWorksheet = [this](TsWorkbook*, TsWorksheet* ASheet) {
    NotifyListeners({lniWorksheetAdd});
    SelectWorksheet(ASheet);
  };
  ABook->OnChangeWorksheet = [this](TsWorkbook*, TsWorksheet*) {
    NotifyListeners({lniWorkbook, lniWorksheet});
  };
  ABook->OnRemoveWorksheet = [this](TsWorkbook*, int AIndex) { WorksheetRemovedHandler(AIndex); };
  ABook->OnRenameWorksheet = [this](TsWorkbook*, TsWorksheet* ASheet) {
    TsNotificationData d;
    d.Worksheet = ASheet;
    NotifyListeners({lniWorksheetRename}, &d);
  };
  ABook->OnSelectWorksheet = [this](TsWorkbook*, TsWorksheet* ASheet) {
    WorksheetSelectedHandler(ASheet);
  };
}

void TsWorkbookSource::UnhookWorkbook(TsWorkbook* ABook) {
  ABook->OnOpenWorkbook = nullptr;
  ABook->OnAddWorksheet = nullptr;
  ABook->OnChangeWorksheet = nullptr;
  ABook->OnRemoveWorksheet = nullptr;
  ABook->OnRenameWorksheet = nullptr;
  ABook->OnSelectWorksheet = nullptr;
  for (int i = 0; i < ABook->GetWorksheetCount(); ++i)
    UnhookWorksheet(ABook->GetWorksheetByIndex(i));
  FHookedSheet = nullptr;
}

void TsWorkbookSource::HookWorksheet(TsWorksheet* ASheet) {
  // One sheet is hooked at a time. Hooking the same sheet again just replaces its handlers.
  if (FHookedSheet != nullptr && FHookedSheet != ASheet) UnhookWorksheet(FHookedSheet);
  FHookedSheet = ASheet;
  ASheet->OnChangeCell = [this](TsWorksheet*, uint32_t ARow, uint32_t ACol) {
    if (FWorksheet == nullptr) return;
    TsNotificationData d;
    d.Cell = FWorksheet->FindCell(ARow, ACol);
    d.Row = ARow;
    d.Col = ACol;
    NotifyListeners({lniCell}, &d);
  };
  ASheet->OnChangeFont = [this](TsWorksheet*, uint32_t ARow, uint32_t ACol) {
    if (FWorksheet == nullptr) return;
    TsNotificationData d;
    d.Cell = FWorksheet->FindCell(ARow, ACol);
    d.Row = ARow;
    d.Col = ACol;
    NotifyListeners({lniCell}, &d);
    // A font change is reported for the cell and then for its row. Row notifications carry the row
    // in Index, cell notifications in Row and Col.
    TsNotificationData r;
    r.Index = ARow;
    NotifyListeners({lniRow}, &r);
  };
  ASheet->OnChangeRow = [this](TsWorksheet*, uint32_t ARow) {
    if (FWorksheet == nullptr) return;
    TsNotificationData d;
    d.Index = ARow;
    NotifyListeners({lniRow}, &d);
  };
  ASheet->OnChangeCol = [this](TsWorksheet*, uint32_t ACol) {
    if (FWorksheet == nullptr) return;
    TsNotificationData d;
    d.Index = ACol;
    NotifyListeners({lniCol}, &d);
  };
  ASheet->OnSelectCell = [this](TsWorksheet*, uint32_t ARow, uint32_t ACol) {
    if (FWorksheet == nullptr) return;
    TsNotificationData d;
    d.Row = ARow;
    d.Col = ACol;
    NotifyListeners({lniSelection}, &d);
  };
  ASheet->OnZoom = [this](TsWorksheet*) {
    // The file keeps each sheet's zoom.
    NoteViewChange();
    if (FWorksheet == nullptr) return;
    TsNotificationData d;
    d.Worksheet = FWorksheet;
    NotifyListeners({lniWorksheetZoom}, &d);
  };
}

void TsWorkbookSource::UnhookWorksheet(TsWorksheet* ASheet) {
  if (ASheet == nullptr) return;
  ASheet->OnChangeCell = nullptr;
  ASheet->OnChangeFont = nullptr;
  ASheet->OnChangeRow = nullptr;
  ASheet->OnChangeCol = nullptr;
  ASheet->OnSelectCell = nullptr;
  ASheet->OnZoom = nullptr;
}

// ---- Handlers -----------------------------------------------------------------

void TsWorkbookSource::WorkbookOpenedHandler() {
  NotifyListeners({lniWorkbook});
  TsWorksheet* sheet = FWorkbook->GetActiveWorksheet();
  if (sheet == nullptr) sheet = FWorkbook->GetFirstWorksheet();
  SelectWorksheet(sheet);
}

void TsWorkbookSource::WorksheetSelectedHandler(TsWorksheet* ASheet) {
  FWorksheet = ASheet;
  if (ASheet == nullptr) {
    NotifyListeners({lniWorksheet});
    return;
  }
  // Hooked before the listeners hear of the sheet, so changes they make to it in response are
  // reported too.
  HookWorksheet(ASheet);
  NotifyListeners({lniWorksheet});
  uint32_t row = ASheet->ActiveCellRow;
  uint32_t col = ASheet->ActiveCellCol;
  // Without an active cell the selection starts at the first cell outside the panes: TopPaneHeight
  // 2 and LeftPaneWidth 1 give row 2, column 1. Negative sizes count as 0.
  if (row == UNASSIGNED_ROW_COL_INDEX)
    row = static_cast<uint32_t>(std::max(ASheet->TopPaneHeight, 0));
  if (col == UNASSIGNED_ROW_COL_INDEX)
    col = static_cast<uint32_t>(std::max(ASheet->LeftPaneWidth, 0));
  SelectCell(row, col);
}

void TsWorkbookSource::WorksheetRemovedHandler(int AIndex) {
  TsWorksheet* next = FWorksheet;
  const int count = FWorkbook->GetWorksheetCount();
  bool stillThere = false;
  // Only the pointers are compared, because the sheet behind FWorksheet may already be freed and
  // must not be read.
  for (int i = 0; i < count; ++i)
    if (FWorkbook->GetWorksheetByIndex(i) == FWorksheet) stillThere = true;
  if (!stillThere) {
    FHookedSheet = nullptr;  // freed with its events
    // The successor is the active sheet if the workbook still lists it, otherwise the one that
    // moved into the removed place. Removing index 3 of four sheets leaves a count of 3, so the
    // last one, index 2, is taken.
    if (count == 0)
      next = nullptr;
    else if (FWorkbook->GetWorksheetIndex(FWorkbook->GetActiveWorksheet()) >= 0)
      next = FWorkbook->GetActiveWorksheet();  // the workbook chose a visible one
    else
      next = FWorkbook->GetWorksheetByIndex(AIndex >= 0 && AIndex < count ? AIndex : count - 1);
  } else if (AIndex == -1) {
    // -1 is no sheet's index: the selection is dropped although the sheet is still listed.
    next = nullptr;
  }
  NotifyListeners({lniWorksheetRemove});
  SelectWorksheet(next);
}

// ---- Operations ---------------------------------------------------------------

void TsWorkbookSource::SelectWorksheet(TsWorksheet* ASheet) {
  // Set here as well as in the handler, so FWorksheet is right even if the workbook raises no
  // event.
  FWorksheet = ASheet;
  // The workbook raises OnSelectWorksheet, which reaches the handler, except
  // while it is being read.
  if (FWorkbook && !FWorkbook->IsReading())
    FWorkbook->SelectWorksheet(ASheet);
  else
    WorksheetSelectedHandler(ASheet);
}

void TsWorkbookSource::SelectCell(uint32_t ARow, uint32_t ACol) {
  if (FWorksheet != nullptr) FWorksheet->SelectCell(ARow, ACol);
  // Sent without data and even when no sheet is selected, unlike the notification from
  // OnSelectCell, so listeners must check AData before using it.
  NotifyListeners({lniSelection});
}

void TsWorkbookSource::AbortSelection() { NotifyListeners({lniAbortSelection}); }

void TsWorkbookSource::SetOptions(TsWorkbookOptions AOptions) {
  // Compared before FOptions is overwritten. Formulas are recalculated when boAutoCalc goes from
  // off to on, not when it was on already.
  const bool calcSwitchedOn = AOptions.Contains(boAutoCalc) && !FOptions.Contains(boAutoCalc);
  FOptions = AOptions;
  if (FWorkbook) {
    FWorkbook->Options = AOptions;
    if (calcSwitchedOn) FWorkbook->CalcFormulas();
  }
}

void TsWorkbookSource::InternalCreateNewWorkbook(std::unique_ptr<TsWorkbook> AWorkbook) {
  // The old workbook's events point at this source: unhook before freeing.
  if (FWorkbook) UnhookWorkbook(FWorkbook.get());
  // Both point into the old workbook, which the assignment to FWorkbook below frees.
  FWorksheet = nullptr;
  FHookedSheet = nullptr;
  FWorkbook = AWorkbook ? std::move(AWorkbook) : std::make_unique<TsWorkbook>();
  // The commands were recorded in the old workbook and cannot run on another. Clear also calls
  // OnChanged, by which time the new workbook is in place.
  FHistory.Clear();
  FViewChanged = false;
  HookWorkbook(FWorkbook.get());
  FWorkbook->Options = FOptions;
}

void TsWorkbookSource::CreateNewWorkbook() {
  FFileName.clear();
  FFileFormatID = -1;
  InternalCreateNewWorkbook(nullptr);
  TsWorksheet* sheet = FWorkbook->AddWorksheet("Sheet1", false);
  FWorksheet = sheet;
  SelectWorksheet(sheet);
}

void TsWorkbookSource::LoadFromSpreadsheetFile(const std::string& AFileName,
                                               TsSpreadsheetFormat AFormat, int32_t ASheetIndex) {
  // Raised before any file is read, so the open workbook stays as it was.
  if (AFormat == sfUser)
    throw ETabulon(
        "[TsWorkbook.ReadFromFile] Don't call this method for user-provided file formats.");
  LoadFromSpreadsheetFile(AFileName, static_cast<TsSpreadFormatID>(AFormat), ASheetIndex);
}

void TsWorkbookSource::LoadFromSpreadsheetFile(const std::string& AFileName,
                                               TsSpreadFormatID AFormatID, int32_t ASheetIndex) {
  auto book = std::make_unique<TsWorkbook>();
  TsFileOptions options;
  // Reads again until a password fits. The first try runs with the password empty, so the callback
  // is told false; after it has filled one in that proves wrong, it is told true. If it is missing
  // or returns false, the exception goes on to the caller and the open workbook is untouched.
  for (;;) {
    book->Options = FOptions;
    try {
      ReadWorkbookFile(*book, AFileName, options, AFormatID);
      break;
    } catch (const ETabulonPassword& e) {
      if (!OnPasswordRequest ||
          !OnPasswordRequest(AFileName, e.IsWrongPassword() && !options.Password.empty(),
                             options.Password))
        throw;
    }
  }
  // Reading succeeded: only now is the old workbook replaced.
  FFileName = AFileName;
  InternalLoadFromWorkbook(std::move(book), ASheetIndex);
}

void TsWorkbookSource::InternalLoadFromWorkbook(std::unique_ptr<TsWorkbook> AWorkbook,
                                                int32_t ASheetIndex) {
  // Kept because AWorkbook is moved from below; FWorkbook owns the object from then on.
  TsWorkbook* book = AWorkbook.get();
  {
    TsWorkbookLock quiet(book, {wcNotifications});
    InternalCreateNewWorkbook(std::move(AWorkbook));
    WorkbookOpenedHandler();
    // A negative index asks for the active sheet: -1 with the third sheet active becomes 2, and
    // without an active sheet 0.
    if (ASheetIndex < 0) {
      TsWorksheet* active = book->GetActiveWorksheet();
      ASheetIndex = active != nullptr ? book->GetWorksheetIndex(active) : 0;
      if (ASheetIndex < 0) ASheetIndex = 0;
    }
    SelectWorksheet(book->GetWorksheetByIndex(ASheetIndex));
  }
  // Log entries do not undo the load: the workbook is in place and the lock has ended when they
  // are reported. OnReaderLog gets the whole log, otherwise the text goes to DoShowError.
  if (book->Log.empty()) return;
  if (OnReaderLog)
    OnReaderLog(book->Log);
  else
    DoShowError(book->ErrorMsg());
}

}  // namespace tabulon
