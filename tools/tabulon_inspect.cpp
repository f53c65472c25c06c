// tabulon inspect: the inspector's lines of the workbook, a sheet, a cell,
// its row or its column, as name<TAB>value lines.
#include <cstdio>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "spreadsheet_inspector.h"
#include "tabulon_tool.h"
#include "utils/cell_references.h"

using namespace tabulon;

namespace tabulon_tool {

namespace {

// One field per column: tabs, line breaks and backslashes escaped.
std::string Escaped(const std::string& AText) {
  std::string out;
  out.reserve(AText.size());
  for (char c : AText) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

int RunInspect(const TOptions& AOptions) {
  TsInspectorMode mode = imWorkbook;
  if (!AOptions.Mode.empty() && !InspectorModeFromName(AOptions.Mode, mode))
    throw EUsage("unknown --mode '" + AOptions.Mode +
                 "' (workbook, sheet, value, properties, row, column)");
  uint32_t row = UNASSIGNED_ROW_COL_INDEX;
  uint32_t col = UNASSIGNED_ROW_COL_INDEX;
  if (!AOptions.Cell.empty() && !ParseCellString(AOptions.Cell, row, col))
    throw EUsage("--cell takes a cell name such as B3, not '" + AOptions.Cell + "'");

  TsWorkbook workbook;
  LoadWorkbook(workbook, AOptions.Files[0], AOptions, true);
  TsWorksheet* sheet = nullptr;
  if (!AOptions.Sheet.empty())
    sheet = workbook.GetWorksheetByIndex(SelectSheetIndex(workbook, AOptions.Sheet));
  else
    sheet = workbook.GetActiveWorksheet() != nullptr ? workbook.GetActiveWorksheet()
                                                     : workbook.GetFirstWorksheet();
  if (sheet != nullptr && row == UNASSIGNED_ROW_COL_INDEX) {
    row = sheet->ActiveCellRow;
    col = sheet->ActiveCellCol;
    // A sheet without an active cell starts below and right of its frozen panes.
    if (row == UNASSIGNED_ROW_COL_INDEX || col == UNASSIGNED_ROW_COL_INDEX) {
      const bool frozen = sheet->Options.Contains(soHasFrozenPanes);
      row = frozen ? static_cast<uint32_t>(sheet->TopPaneHeight) : 0;
      col = frozen ? static_cast<uint32_t>(sheet->LeftPaneWidth) : 0;
    }
  }
  // The sheet's lines describe the cell asked for.
  if (sheet != nullptr && !AOptions.Cell.empty()) sheet->SelectCell(row, col);

  for (const TsInspectorLine& line : BuildInspectorLines(mode, &workbook, sheet, row, col))
    std::printf("%s\t%s\n", Escaped(line.Name).c_str(), Escaped(line.Value).c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw ETabulonWriter("Cannot write to standard output.");
  return EXIT_OK;
}

}  // namespace tabulon_tool
