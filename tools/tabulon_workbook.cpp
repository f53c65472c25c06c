// Loading the input workbook and choosing the sheet for the tool's commands.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "csv/csv_params.h"
#include "model/format_registry.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "tabulon_tool.h"

using namespace tabulon;

namespace tabulon_tool {

char SniffDelimiter(const std::string& AText) {
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : AText) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\r' || c == '\n') break;
    if (c == ',') ++commas;
    if (c == ';') ++semicolons;
    if (c == '\t') ++tabs;
  }
  if (tabs > commas && tabs >= semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

namespace {

std::string ReadHead(const std::string& AFileName, size_t ACount) {
  std::ifstream in(AFileName, std::ios::binary);
  std::string head(ACount, '\0');
  in.read(head.data(), static_cast<std::streamsize>(ACount));
  head.resize(static_cast<size_t>(in.gcount()));
  return head;
}

// The format to read the file with: among the formats whose reader accepts
// the header, the one whose extensions hold the file's, else the first.
TsSpreadFormatID ChooseReadFormat(const std::string& AFileName) {
  TsSpreadFormatIDArray byHeader;
  TsWorkbook::GetFormatFromFileHeader(AFileName, byHeader);
  if (byHeader.empty()) return sfidUnknown;  // the library reports why
  for (TsSpreadFormatID id : GetSpreadFormatsFromFileName(faRead, AFileName))
    for (TsSpreadFormatID h : byHeader)
      if (h == id) return id;
  return byHeader.front();
}

}  // namespace

void LoadWorkbook(TsWorkbook& AWorkbook, const std::string& AFileName, const TOptions& AOptions) {
  const TsSpreadFormatID id = ChooseReadFormat(AFileName);
  if (id == sfidCSV) {
    CSVParams.Delimiter =
        AOptions.Delimiter ? *AOptions.Delimiter : SniffDelimiter(ReadHead(AFileName, 65536));
  }
  TProgress progress("Reading " + AFileName);
  if (id == sfidUnknown)
    AWorkbook.ReadFromFile(AFileName);
  else
    AWorkbook.ReadFromFile(AFileName, id);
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
