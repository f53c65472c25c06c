// The workbook's worksheet list: adding, naming, finding, selecting and
// removing sheets, and the workbook-level change notification.
#include <algorithm>
#include <string_view>

#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/workbook_lock.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"

namespace tabulon {

// With ReplaceDuplicateName a taken name gets a number appended; without it a taken name throws.
// Both checks come before the sheet is created, so a refused name leaves the list unchanged. The
// workbook owns the sheet; the returned pointer is valid as long as the sheet exists.
TsWorksheet* TsWorkbook::AddWorksheet(const std::string& AName, bool ReplaceDuplicateName) {
  if (!ReplaceDuplicateName && GetWorksheetByName(AName) != nullptr)
    throw ETabulon(FormatMsg("Duplicate worksheet \"%s\".", AName));
  std::string name = AName;
  if (!ValidWorksheetName(name, ReplaceDuplicateName))
    throw ETabulon(FormatMsg("\"%s\" is not a valid worksheet name.", AName));

  auto sheet = std::make_unique<TsWorksheet>(this);
  TsWorksheet* result = sheet.get();
  result->SetWorkbook(this);
  FWorksheets.push_back(std::move(sheet));
  // A sheet's active cell is unassigned by default; a sheet added here starts at A1.
  result->ActiveCellRow = 0;
  result->ActiveCellCol = 0;

  // Naming a new sheet is neither a rename event nor a reason to rebuild
  // formulas, nor one to rebuild the index of the names: the new name is
  // added to it (after SetName, which clears it).
  const bool indexed = FWorksheetNameIndexValid;
  // Both maps are moved out so that the clearing in SetName does not reach them, and are put back
  // afterwards. Without this each added sheet would cost a full rebuild of the index.
  auto index = std::move(FWorksheetNameIndex);
  auto numbers = std::move(FNextNameNumber);
  {
    TsWorkbookLock naming(this, {wcNotifications, wcRebuildFormula});
    result->SetName(name);
  }
  if (indexed) {
    FWorksheetNameIndex = std::move(index);
    // The new sheet was appended, so its position is the count less one.
    FWorksheetNameIndex.try_emplace(FoldedUTF8Key(name), GetWorksheetCount() - 1);
    FNextNameNumber = std::move(numbers);
    FWorksheetNameIndexValid = true;
  }

  // A range over sheets by position may reach the new one.
  if (!IsReading()) InvalidateDependencies();
  if (NotificationsEnabled() && OnAddWorksheet) OnAddWorksheet(this, result);
  // The first sheet of a workbook becomes the active one, after the add event has been raised.
  if (FActiveWorksheet == nullptr) SelectWorksheet(result);
  return result;
}

// May change AName, but only when it returns true for a taken name with ReplaceDuplicateName.
bool TsWorkbook::ValidWorksheetName(std::string& AName, bool ReplaceDuplicateName) const {
  if (AName.empty()) return false;
  if (AName.find_first_of("*/:?[\\]") != std::string::npos) return false;
  if (GetWorksheetByName(AName) == nullptr) return true;
  if (!ReplaceDuplicateName) return false;
  // Numbers found taken before stay taken (see FNextNameNumber): many sheets
  // of one name are numbered in linear time.
  int& next = FNextNameNumber.try_emplace(FoldedUTF8Key(AName), 1).first->second;
  // With "Sheet" and "Sheet1" taken, the first call tries 1, then 2, and gives "Sheet2". It stores
  // 2 and not 3, because the caller may not use the name; the next call tries 2 again before
  // moving on.
  for (int i = next;; ++i) {
    std::string candidate = AName + std::to_string(i);
    if (GetWorksheetByName(candidate) == nullptr) {
      next = i;
      AName = candidate;
      return true;
    }
  }
}

// The numbers go together with the index, since a renamed or removed sheet may free a number that
// was found taken.
void TsWorkbook::ClearWorksheetNameIndex() {
  FWorksheetNameIndex.clear();
  FWorksheetNameIndexValid = false;
  FNextNameNumber.clear();
}

// Builds the index on the first lookup after it was cleared. try_emplace keeps the first sheet
// should two names fold to the same key. The index holds positions, so any change to the order of
// the sheets must clear it.
TsWorksheet* TsWorkbook::GetWorksheetByName(const std::string& AName) const {
  if (!FWorksheetNameIndexValid) {
    for (size_t i = 0; i < FWorksheets.size(); ++i)
      FWorksheetNameIndex.try_emplace(FoldedUTF8Key(FWorksheets[i]->Name), static_cast<int>(i));
    FWorksheetNameIndexValid = true;
  }
  auto it = FWorksheetNameIndex.find(FoldedUTF8Key(AName));
  return it == FWorksheetNameIndex.end() ? nullptr : GetWorksheetByIndex(it->second);
}

// An exact name wins over a folded one, and both win over a number. Numbers count from 1: "3"
// gives index 2 and "0" gives -1, but a sheet named "3" is found by its name first.
int TsWorkbook::FindWorksheetIndex(const std::string& ANameOrNumber) const {
  for (size_t i = 0; i < FWorksheets.size(); ++i)
    if (FWorksheets[i]->Name == ANameOrNumber) return static_cast<int>(i);
  if (TsWorksheet* sheet = GetWorksheetByName(ANameOrNumber)) return GetWorksheetIndex(sheet);
  // At most eight digits are let through, so the largest value, 99999999, fits an int and
  // std::stoi cannot throw.
  if (!ANameOrNumber.empty() && ANameOrNumber.size() < 9 &&
      ANameOrNumber.find_first_not_of("0123456789") == std::string::npos) {
    int n = std::stoi(ANameOrNumber);
    if (n >= 1 && n <= GetWorksheetCount()) return n - 1;
  }
  return -1;
}

int TsWorkbook::GetWorksheetIndex(const std::string& AName) const {
  for (size_t i = 0; i < FWorksheets.size(); ++i)
    if (SameText(FWorksheets[i]->Name, AName)) return static_cast<int>(i);
  return -1;
}

int TsWorkbook::GetWorksheetIndex(const TsBasicWorksheet* AWorksheet) const {
  if (AWorksheet == nullptr) return -1;
  for (size_t i = 0; i < FWorksheets.size(); ++i)
    if (FWorksheets[i].get() == AWorksheet) return static_cast<int>(i);
  return -1;
}

TsWorksheet* TsWorkbook::GetWorksheetByIndex(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetWorksheetCount()) return nullptr;
  return FWorksheets[static_cast<size_t>(AIndex)].get();
}

TsWorksheet* TsWorkbook::GetFirstWorksheet() const { return GetWorksheetByIndex(0); }

// A null sheet is allowed and leaves no sheet active. The event depends only on the reading state,
// not on the notification lock.
void TsWorkbook::SelectWorksheet(TsWorksheet* AWorksheet) {
  if (AWorksheet != nullptr && GetWorksheetIndex(AWorksheet) < 0)
    throw ETabulon("[TsWorkbook.SelectSheet] Worksheet does not belong to the workbook");
  FActiveWorksheet = AWorksheet;
  if (!IsReading() && OnSelectWorksheet) OnSelectWorksheet(this, AWorksheet);
}

// Unlike DetachWorksheet this may leave the workbook without a visible sheet. The event gets -1 in
// place of an index.
void TsWorkbook::RemoveAllWorksheets() {
  FActiveWorksheet = nullptr;
  FDefinedNames.Clear();
  FTables.Clear();
  FExternalLinks.Clear();
  FWorksheets.clear();
  ClearWorksheetNameIndex();
  InvalidateDependencies();
  if (NotificationsEnabled() && OnRemoveWorksheet) OnRemoveWorksheet(this, -1);
}

// Takes the sheet out and hands it to the caller, who owns it from then on. The checks come first,
// so a throw for a bad index or the last visible sheet changes nothing. A hidden sheet can go even
// when only one visible sheet is left.
std::unique_ptr<TsWorksheet> TsWorkbook::DetachWorksheet(int AIndex) {
  if (AIndex < 0 || AIndex >= GetWorksheetCount())
    throw ETabulon(FormatMsg("Worksheet index %d out of range.", AIndex));
  int visible = 0;
  for (const auto& sheet : FWorksheets)
    if (!sheet->Options.Contains(soHidden)) ++visible;
  const auto pos = FWorksheets.begin() + AIndex;
  if (visible <= 1 && !(*pos)->Options.Contains(soHidden))
    throw ETabulon("A workbook must contain at least one visible worksheet.");
  // Formulas of conditional formats are text that names sheets: references
  // into the removed sheet become #REF! while its name still reads.
  if (TsFormulaEngine* engine = GetFormulaEngine()) {
    std::vector<int32_t> gone(static_cast<size_t>(GetWorksheetCount()));
    // The sheet is still in the list here, so the others keep their positions: removing index 1 of
    // 4 gives {0, -1, 2, 3}.
    for (int i = 0; i < GetWorksheetCount(); ++i) gone[i] = i == AIndex ? -1 : i;
    for (int i = 0; i < GetWorksheetCount(); ++i) {
      if (i == AIndex) continue;
      TsWorksheet& other = *FWorksheets[static_cast<size_t>(i)];
      for (TsConditionalFormat& f : other.ConditionalFormats.Items())
        f.ForEachFormula([&](std::string& AFormula) {
          if (AFormula.find('!') != std::string::npos)
            engine->RemapFormulaText(other, AFormula, gone);
        });
    }
  }
  std::unique_ptr<TsWorksheet> sheet = std::move(*pos);
  FWorksheets.erase(pos);
  {
    // Formulas name sheets by position: references into the removed sheet
    // become #REF!, those to later sheets follow them.
    std::vector<int32_t> map(static_cast<size_t>(GetWorksheetCount()) + 1);
    for (int i = 0; i <= GetWorksheetCount(); ++i)
      map[i] = i < AIndex ? i : i == AIndex ? -1 : i - 1;
    if (TsFormulaEngine* engine = GetFormulaEngine()) engine->RemapSheets(*this, map);
  }
  // Names and tables are looked up by the sheet's address, which stays valid because the local
  // pointer still owns the sheet.
  FDefinedNames.RemoveScope(sheet.get());
  FTables.RemoveSheet(sheet.get());
  ClearWorksheetNameIndex();
  // References name sheets by position: every later sheet moved.
  InvalidateDependencies();
  if (FActiveWorksheet == sheet.get()) {
    // The next visible sheet, else the one before.
    FActiveWorksheet = nullptr;
    // After the erase, AIndex is the position of the sheet that followed the removed one. The new
    // active sheet is set without a select event.
    for (int i = AIndex; i < GetWorksheetCount() && FActiveWorksheet == nullptr; ++i)
      if (!FWorksheets[i]->Options.Contains(soHidden)) FActiveWorksheet = FWorksheets[i].get();
    for (int i = AIndex - 1; i >= 0 && FActiveWorksheet == nullptr; --i)
      if (!FWorksheets[i]->Options.Contains(soHidden)) FActiveWorksheet = FWorksheets[i].get();
  }
  if (NotificationsEnabled() && OnRemoveWorksheet) OnRemoveWorksheet(this, AIndex);
  return sheet;
}

// The returned pointer is dropped, which destroys the sheet after the remove event has been
// raised.
void TsWorkbook::RemoveWorksheet(int AIndex) { DetachWorksheet(AIndex); }

// Takes ownership; on a duplicate name the throw destroys the sheet passed in. An index out of
// range is clamped, so -1 inserts in front and a large value appends.
TsWorksheet* TsWorkbook::InsertWorksheet(int AIndex, std::unique_ptr<TsWorksheet> ASheet) {
  if (!ASheet) return nullptr;
  if (GetWorksheetByName(ASheet->Name) != nullptr)
    throw ETabulon(FormatMsg("Duplicate worksheet \"%s\".", ASheet->Name));
  AIndex = std::clamp(AIndex, 0, GetWorksheetCount());
  TsWorksheet* result = ASheet.get();
  result->SetWorkbook(this);
  if (AIndex < GetWorksheetCount()) {
    // Sheets from AIndex on move one place on; their references follow.
    std::vector<int32_t> map(static_cast<size_t>(GetWorksheetCount()));
    // Filled before the insertion, from the old positions: inserting at 1 among 3 sheets gives {0,
    // 2, 3}. Appending moves no sheet and needs no map.
    for (int i = 0; i < GetWorksheetCount(); ++i) map[i] = i < AIndex ? i : i + 1;
    if (TsFormulaEngine* engine = GetFormulaEngine()) engine->RemapSheets(*this, map);
  }
  FWorksheets.insert(FWorksheets.begin() + AIndex, std::move(ASheet));
  ClearWorksheetNameIndex();
  InvalidateDependencies();
  if (NotificationsEnabled() && OnAddWorksheet) OnAddWorksheet(this, result);
  return result;
}

void TsWorkbook::MoveWorksheet(int AFromIndex, int AToIndex) {
  const int count = GetWorksheetCount();
  if (AFromIndex < 0 || AFromIndex >= count || AToIndex < 0 || AToIndex >= count)
    throw ETabulon(FormatMsg("Worksheet index %d out of range.",
                             AFromIndex < 0 || AFromIndex >= count ? AFromIndex : AToIndex));
  if (AFromIndex == AToIndex) return;
  {
    // References follow their sheets to their new places.
    std::vector<int32_t> map(static_cast<size_t>(count));
    // Moving 0 to 2 among 4 sheets gives {2, 0, 1, 3}; moving 3 to 1 gives {0, 2, 3, 1}.
    for (int i = 0; i < count; ++i) {
      int j = i;
      if (i == AFromIndex)
        j = AToIndex;
      else if (AFromIndex < AToIndex && i > AFromIndex && i <= AToIndex)
        j = i - 1;
      else if (AFromIndex > AToIndex && i >= AToIndex && i < AFromIndex)
        j = i + 1;
      map[i] = j;
    }
    if (TsFormulaEngine* engine = GetFormulaEngine()) engine->RemapSheets(*this, map);
  }
  std::unique_ptr<TsWorksheet> sheet = std::move(FWorksheets[AFromIndex]);
  FWorksheets.erase(FWorksheets.begin() + AFromIndex);
  TsWorksheet* moved = sheet.get();
  // AToIndex is the final position in both directions, so it needs no correction after the erase.
  // The sheet object itself stays where it is in memory, so FActiveWorksheet remains valid.
  FWorksheets.insert(FWorksheets.begin() + AToIndex, std::move(sheet));
  ClearWorksheetNameIndex();
  InvalidateDependencies();
  ChangedWorksheet(moved);
}

void TsWorkbook::ChangedWorksheet(TsWorksheet* AWorksheet) {
  if (IsReading() || !NotificationsEnabled()) return;
  if (OnChangeWorksheet) OnChangeWorksheet(this, AWorksheet);
}

}  // namespace tabulon
