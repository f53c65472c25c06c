// tabulon info: the file's format, its sheets with their used ranges, and
// the messages the reader logged.
#include <algorithm>
#include <cstdio>

#include "model/format_registry.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "tabulon_tool.h"
#include "utils/cell_references.h"

using namespace tabulon;

namespace tabulon_tool {

namespace {

// The range spanned by the sheet's cells, "" when it has none.
std::string OccupiedRange(TsWorksheet* ASheet) {
  TCell* first = ASheet->Cells.GetFirstCell();
  if (first == nullptr) return "";
  uint32_t firstCol = first->Col;
  for (TCell* cell : ASheet->Cells.GetEnumerator()) firstCol = std::min(firstCol, cell->Col);
  return GetCellRangeString(first->Row, firstCol, ASheet->GetLastOccupiedRowIndex(),
                            ASheet->GetLastOccupiedColIndex(),
                            TsRelFlags{rfRelRow, rfRelCol, rfRelRow2, rfRelCol2}, true);
}

}  // namespace

int RunInfo(const TOptions& AOptions) {
  TsWorkbook workbook;
  LoadWorkbook(workbook, AOptions.Files[0], AOptions);

  std::printf("File: %s\n", AOptions.Files[0].c_str());
  std::string format = GetSpreadFormatName(workbook.FileFormatID);
  std::printf("Format: %s\n", format.empty() ? "unknown" : format.c_str());
  const int count = workbook.GetWorksheetCount();
  std::printf("Sheets: %d\n", count);
  for (int i = 0; i < count; ++i) {
    TsWorksheet* sheet = workbook.GetWorksheetByIndex(i);
    std::string range = OccupiedRange(sheet);
    std::printf("%d\t%s\t%s\t%zu cells\n", i + 1, sheet->Name.c_str(),
                range.empty() ? "empty" : range.c_str(), sheet->GetCellCount());
  }
  std::printf("Log: %zu %s\n", workbook.Log.size(),
              workbook.Log.size() == 1 ? "message" : "messages");
  for (const std::string& line : workbook.Log) std::printf("  %s\n", line.c_str());
  return EXIT_OK;
}

}  // namespace tabulon_tool
