// tabulon info: the file's format, its sheets with their used ranges, cell
// and formula counts, the formulas that failed to parse, and the messages the
// reader logged.
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "model/format_registry.h"
#include "model/formula_engine.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "tabulon_tool.h"
#include "utils/cell_references.h"

using namespace tabulon;

namespace tabulon_tool {

namespace {

// The range spanned by the sheet's cells, "" when it has none.
std::string OccupiedRange(TsWorksheet* ASheet) {
  if (ASheet->Cells.Empty()) return "";
  return GetCellRangeString(ASheet->Cells.GetFirstRow(), ASheet->Cells.GetFirstCol(),
                            ASheet->GetLastOccupiedRowIndex(),
                            ASheet->GetLastOccupiedColIndex(),
                            TsRelFlags{rfRelRow, rfRelCol, rfRelRow2, rfRelCol2}, true);
}

// The name with control characters shown as \xNN (and a backslash as
// "\\"), so a name cannot move the cursor or recolour the terminal.
std::string EscapedName(const std::string& AName) {
  std::string out;
  for (unsigned char c : AName) {
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      if (c == '\\') out += '\\';
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

int RunInfo(const TOptions& AOptions) {
  TsWorkbook workbook;
  LoadWorkbook(workbook, AOptions.Files[0], AOptions, true);

  std::printf("File: %s\n", AOptions.Files[0].c_str());
  std::string format = GetSpreadFormatName(workbook.FileFormatID);
  std::printf("Format: %s\n", format.empty() ? "unknown" : format.c_str());
  const int count = workbook.GetWorksheetCount();
  std::printf("Sheets: %d\n", count);
  size_t formulas = 0;
  for (int i = 0; i < count; ++i) {
    TsWorksheet* sheet = workbook.GetWorksheetByIndex(i);
    std::string range = OccupiedRange(sheet);
    std::printf("%d\t%s\t%s\t%zu cells\t%zu formulas\n", i + 1, EscapedName(sheet->Name).c_str(),
                range.empty() ? "empty" : range.c_str(), sheet->GetCellCount(),
                sheet->Formulas.Count());
    formulas += sheet->Formulas.Count();
  }
  // A formula the reader could not parse keeps its text and its cell's
  // stored result; the engine tells why, and the reasons are counted.
  size_t failed = 0;
  std::map<std::string, size_t> reasons;
  if (TsFormulaEngine* engine = GetFormulaEngine())
    for (int i = 0; i < count; ++i)
      for (const TsFormula* f : workbook.GetWorksheetByIndex(i)->Formulas.GetEnumerator()) {
        std::string reason = engine->ParseProblem(*f);
        if (reason.empty()) continue;
        ++failed;
        ++reasons[reason];
      }
  std::printf("Formulas: %zu, %zu failed to parse\n", formulas, failed);
  for (const auto& [reason, n] : reasons) std::printf("  %zu\t%s\n", n, reason.c_str());
  std::printf("Log: %zu %s\n", workbook.Log.size(),
              workbook.Log.size() == 1 ? "message" : "messages");
  for (const std::string& line : workbook.Log) std::printf("  %s\n", line.c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw std::runtime_error("Cannot write to standard output.");
  return AOptions.Strict && !workbook.Log.empty() ? EXIT_FILE_ERROR : EXIT_OK;
}

}  // namespace tabulon_tool
