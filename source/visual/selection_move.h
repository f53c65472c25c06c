// Moving or copying selected cells by an offset, as a drag of the
// selection's border does. Plain C++ on the worksheet.
#pragma once

#include <cstdint>

#include "core/core_types.h"

namespace tabulon {

class TsWorksheet;

// Moves (ACopy false) or copies the cells of ARanges by (ADRow, ADCol).
// Every source is read before anything overwrites it, so overlapping
// source and destination keep their data (moving A1:C1 one column right
// gives B1:D1 = the old A1:C1); destinations whose source position is empty
// are cleared; cells that would leave the sheet are dropped. A merged
// range whose base is selected travels whole (moved: it is merged at the
// destination and no longer at the source; copied: both are merged). A
// merged range that the drop covers wholly is unmerged and overwritten;
// one it would cover only in part refuses the drop. On a
// protected sheet nothing happens when any affected cell (a moved source
// or any destination, missing cells counting as locked) is locked. Only
// existing cells are walked. False when refused or when there is no move.
bool MoveSelectedCells(TsWorksheet& ASheet, const TsCellRangeArray& ARanges, int64_t ADRow,
                       int64_t ADCol, bool ACopy);

}  // namespace tabulon
