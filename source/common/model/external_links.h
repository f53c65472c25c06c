#pragma once
// Other workbooks a workbook's formulas refer to ("[1]Sheet1!A1"), with the
// values of their cells as the file cached them. Formulas read these values;
// nothing is ever opened.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

enum TsExternalValueKind : uint8_t { evkNumber, evkText, evkBoolean, evkError };

struct TsExternalValue {
  TsExternalValueKind Kind = evkNumber;
  double Number = 0.0;
  std::string Text;
  bool Boolean = false;
  TsErrorValue Error = errOK;
};

struct TsExternalSheet {
  std::string Name;
  std::unordered_map<uint64_t, TsExternalValue> Cells;  // key: row << 32 | column
  const TsExternalValue* Find(uint32_t ARow, uint32_t ACol) const {
    auto it = Cells.find((static_cast<uint64_t>(ARow) << 32) | ACol);
    return it == Cells.end() ? nullptr : &it->second;
  }
  void Set(uint32_t ARow, uint32_t ACol, TsExternalValue AValue) {
    Cells[(static_cast<uint64_t>(ARow) << 32) | ACol] = std::move(AValue);
  }
};

struct TsExternalName {
  std::string Name;
  std::string RefersTo;     // formula text in the other workbook, without "="
  int32_t SheetIndex = -1;  // sheet scope among Sheets, -1 for workbook scope
};

struct TsExternalBook {
  std::string Target;  // the file the link points to, as written
  std::vector<TsExternalSheet> Sheets;
  std::vector<TsExternalName> Names;
  // Index of the sheet (case-blind), -1 when there is none.
  int FindSheet(const std::string& AName) const;
  const TsExternalName* FindName(const std::string& AName, int32_t ASheetIndex) const;
};

// The links in file order: formulas number them from 1 ("[1]").
class TsExternalLinks {
 public:
  TsExternalBook& Add() { return FBooks.emplace_back(); }
  // The link of number ANumber (from 1), nullptr when there is none.
  const TsExternalBook* Book(uint32_t ANumber) const {
    return ANumber >= 1 && ANumber <= FBooks.size() ? &FBooks[ANumber - 1] : nullptr;
  }
  int Count() const { return static_cast<int>(FBooks.size()); }
  void Clear() { FBooks.clear(); }

 private:
  std::vector<TsExternalBook> FBooks;
};

}  // namespace tabulon
