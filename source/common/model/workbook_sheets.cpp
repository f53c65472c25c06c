// The workbook's worksheet list: adding, naming, finding, selecting and
// removing sheets, and the workbook-level change notification.
#include <locale.h>
#include <wctype.h>

#include <string_view>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Decodes one UTF-8 sequence at APos (advancing it); a malformed byte is
// returned as itself so that comparison falls back to bytes.
uint32_t NextCodePoint(std::string_view AText, size_t& APos) {
  auto b = static_cast<unsigned char>(AText[APos]);
  int len = b < 0x80             ? 1
            : (b & 0xE0) == 0xC0 ? 2
            : (b & 0xF0) == 0xE0 ? 3
            : (b & 0xF8) == 0xF0 ? 4
                                 : 0;
  if (len == 0 || APos + static_cast<size_t>(len) > AText.size()) {
    ++APos;
    return 0x80000000u | b;
  }
  uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int i = 1; i < len; ++i) {
    auto c = static_cast<unsigned char>(AText[APos + static_cast<size_t>(i)]);
    if ((c & 0xC0) != 0x80) {
      ++APos;
      return 0x80000000u | b;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  APos += static_cast<size_t>(len);
  return cp;
}

locale_t UTF8Locale() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

uint32_t FoldCase(uint32_t ACodePoint) {
  if (ACodePoint & 0x80000000u) return ACodePoint;
  if (ACodePoint < 0x80) {
    return ACodePoint >= 'A' && ACodePoint <= 'Z' ? ACodePoint + 32 : ACodePoint;
  }
  locale_t loc = UTF8Locale();
  if (loc == static_cast<locale_t>(nullptr)) return ACodePoint;
  return static_cast<uint32_t>(towlower_l(static_cast<wint_t>(ACodePoint), loc));
}

// Equal ignoring letter case, for all letters Unicode gives a lower case to.
bool SameTextUTF8(std::string_view A, std::string_view B) {
  size_t i = 0, j = 0;
  while (i < A.size() && j < B.size()) {
    if (FoldCase(NextCodePoint(A, i)) != FoldCase(NextCodePoint(B, j))) return false;
  }
  return i == A.size() && j == B.size();
}

}  // namespace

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
  result->ActiveCellRow = 0;
  result->ActiveCellCol = 0;

  // Naming a new sheet is neither a rename event nor a reason to rebuild
  // formulas.
  DisableNotifications();
  LockRebuildFormulas();
  try {
    result->SetName(name);
  } catch (...) {
    UnlockRebuildFormulas();
    EnableNotifications();
    throw;
  }
  UnlockRebuildFormulas();
  EnableNotifications();

  if (NotificationsEnabled() && OnAddWorksheet) OnAddWorksheet(this, result);
  if (FActiveWorksheet == nullptr) SelectWorksheet(result);
  return result;
}

bool TsWorkbook::ValidWorksheetName(std::string& AName, bool ReplaceDuplicateName) const {
  if (AName.empty()) return false;
  if (AName.find_first_of("*/:?[\\]") != std::string::npos) return false;
  if (GetWorksheetByName(AName) == nullptr) return true;
  if (!ReplaceDuplicateName) return false;
  for (int i = 1;; ++i) {
    std::string candidate = AName + std::to_string(i);
    if (GetWorksheetByName(candidate) == nullptr) {
      AName = candidate;
      return true;
    }
  }
}

TsWorksheet* TsWorkbook::GetWorksheetByName(const std::string& AName) const {
  for (const auto& sheet : FWorksheets)
    if (SameTextUTF8(sheet->Name, AName)) return sheet.get();
  return nullptr;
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

void TsWorkbook::SelectWorksheet(TsWorksheet* AWorksheet) {
  if (AWorksheet != nullptr && GetWorksheetIndex(AWorksheet) < 0)
    throw ETabulon("[TsWorkbook.SelectSheet] Worksheet does not belong to the workbook");
  FActiveWorksheet = AWorksheet;
  if (!IsReading() && OnSelectWorksheet) OnSelectWorksheet(this, AWorksheet);
}

void TsWorkbook::RemoveAllWorksheets() {
  FActiveWorksheet = nullptr;
  FWorksheets.clear();
  if (NotificationsEnabled() && OnRemoveWorksheet) OnRemoveWorksheet(this, -1);
}

void TsWorkbook::ChangedWorksheet(TsWorksheet* AWorksheet) {
  if (IsReading() || !NotificationsEnabled()) return;
  if (OnChangeWorksheet) OnChangeWorksheet(this, AWorksheet);
}

}  // namespace tabulon
