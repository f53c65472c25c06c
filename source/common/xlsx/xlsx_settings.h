// Settings of the XLSX format: the date system and the options a reader or
// writer takes as a value. XLSXSettings holds the process-wide defaults.
#pragma once

#include <cstdint>
#include <string>

namespace tabulon {

// Date system of a file: serial 1 is 1 January 1900 (dm1900) or serial 0 is
// 1 January 1904 (dm1904).
enum TDateMode : uint8_t { dm1900, dm1904 };

// Module setting: the date mode readers start from.
struct TXLSXSettings {
  TDateMode DateMode = dm1900;
  // Reading one sheet only: every sheet of the file is still created (name,
  // order, visibility, print ranges), but only the chosen one's part is
  // inflated and parsed; the others stay empty. OnlySheetIndex counts from
  // 0 and wins; else OnlySheet names the sheet as TsWorkbook::FindWorksheetIndex
  // takes it (name, then number from 1). Neither set: every sheet is read.
  int32_t OnlySheetIndex = -1;
  std::string OnlySheet;
};
extern TXLSXSettings XLSXSettings;

}  // namespace tabulon
