// Loading the input workbook and choosing the sheet for the tool's commands.
#include <cstdlib>

#include "init/workbook_files.h"
#include "model/format_registry.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "tabulon_tool.h"
#include "utils/string_utils.h"

using namespace tabulon;

namespace tabulon_tool {

namespace {

// The readable format --format names: its technical name ("OOXML", "CSV")
// or one of its extensions ("xlsx", ".csv"), case ignored.
TsSpreadFormatID ReadFormatByName(const std::string& AName) {
  std::string names;
  for (TsSpreadFormatID id : GetSpreadFormats(faRead)) {
    const TsSpreadFormatData* data = SpreadFormatRegistry().FindFormatID(id);
    if (data == nullptr) continue;
    if (SameText(AName, data->TechnicalName)) return id;
    for (const std::string& ext : data->FileExtensions)
      if (SameText(AName, ext) || SameText("." + AName, ext)) return id;
    names += (names.empty() ? "" : ", ") + LowerCase(data->TechnicalName);
  }
  throw EUsage("unknown format '" + AName + "' (readable: " + names + ")");
}

}  // namespace

void LoadWorkbook(TsWorkbook& AWorkbook, const std::string& AFileName, const TOptions& AOptions) {
  const TsSpreadFormatID forced =
      AOptions.Format.empty() ? sfidUnknown : ReadFormatByName(AOptions.Format);
  TsFileOptions options;
  // No delimiter given: the CSV reader guesses it from the first line.
  options.CSV.Delimiter = AOptions.Delimiter.value_or('\0');
  TProgress progress("Reading " + AFileName);
  ReadWorkbookFile(AWorkbook, AFileName, options, forced);
}

int SelectSheetIndex(const TsWorkbook& AWorkbook, const std::string& ASheet) {
  const int count = AWorkbook.GetWorksheetCount();
  if (count == 0) throw EUsage("the file holds no sheet");
  if (ASheet.empty()) return 0;
  for (int i = 0; i < count; ++i)
    if (AWorkbook.GetWorksheetByIndex(i)->Name == ASheet) return i;
  if (TsWorksheet* ws = AWorkbook.GetWorksheetByName(ASheet))
    return AWorkbook.GetWorksheetIndex(ws);
  if (ASheet.find_first_not_of("0123456789") == std::string::npos && ASheet.size() < 9) {
    int n = std::atoi(ASheet.c_str());
    if (n >= 1 && n <= count) return n - 1;
  }
  throw EUsage("no sheet '" + ASheet + "' (the file has " + std::to_string(count) +
               (count == 1 ? " sheet)" : " sheets)"));
}

}  // namespace tabulon_tool
