// Reading a worksheet part of an XLSX package: views, default sizes,
// columns, rows and the cells of "sheetData" (streamed).
#pragma once

#include <string>

#include "xlsx/xlsx_read_context.h"

namespace tabulon {

class TsWorksheet;

// Reads one worksheet part into AWorksheet: views, default sizes, columns,
// rows and cells (streamed), then ReadSheetExtras. False when the package has
// no such part.
bool ReadWorksheetPart(TsOOXMLReadContext& AContext, TsWorksheet& AWorksheet,
                       const std::string& ASheetPartName);

}  // namespace tabulon
