// A protected sheet with A1 "locked" (locked, as cells are by default) and
// B1 "open" (unlocked), for the tests of what protection refuses.
#pragma once

#include "model/worksheet.h"

inline void MakeProtectedLockedAndOpen(tabulon::TsWorksheet& ASheet) {
  using namespace tabulon;
  ASheet.WriteText(0, 0, "locked");
  TCell* open = ASheet.WriteText(0, 1, "open");
  TsCellFormat fmt = ASheet.ReadCellFormat(open);
  fmt.Protection = {};
  fmt.UsedFormattingFields += uffProtection;
  ASheet.WriteCellFormat(open, fmt);
  ASheet.Protect(true);
}
