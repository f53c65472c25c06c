// tabulon convert: reads any registered format and writes the one named by
// the output's extension.
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "csv/csv_params.h"
#include "init/workbook_files.h"
#include "model/format_registry.h"
#include "model/workbook.h"
#include "tabulon_tool.h"
#include "utils/string_utils.h"

using namespace tabulon;

namespace tabulon_tool {

namespace {

std::string KnownExtensions(TsSpreadFileAccess AAccess) {
  std::string list;
  for (TsSpreadFormatID id : GetSpreadFormats(faRead)) {
    if (!GetSpreadWriterClass(id) && AAccess == faWrite) continue;
    const TsSpreadFormatData* data = SpreadFormatRegistry().FindFormatID(id);
    if (data == nullptr) continue;
    for (const std::string& ext : data->FileExtensions) list += (list.empty() ? "" : ", ") + ext;
  }
  return list;
}

}  // namespace

int RunConvert(const TOptions& AOptions) {
  const std::string& in = AOptions.Files[0];
  const std::string& out = AOptions.Files[1];

  // The output format is known before the input is read.
  TsSpreadFormatIDArray ids = GetSpreadFormatsFromFileName(faWrite, out);
  TsSpreadFormatID outFormat = ids.empty() ? sfidUnknown : ids.front();
  if (outFormat == sfidUnknown) {
    // A format that is known but cannot be written yet gets the library's
    // own message when writing; an unknown extension is a usage error.
    TsSpreadFormatIDArray readable = GetSpreadFormatsFromFileName(faRead, out);
    if (readable.empty())
      throw EUsage("cannot tell the output format from '" + out +
                   "' (writable: " + KnownExtensions(faWrite) + ")");
    outFormat = readable.front();
  }
  if (!AOptions.Sheet.empty() && outFormat != sfidCSV)
    throw EUsage("--sheet applies to CSV output only");

  TsWorkbook workbook;
  LoadWorkbook(workbook, in, AOptions);

  TsFileOptions options;
  if (outFormat == sfidCSV) {
    options.CSV.SheetIndex = SelectSheetIndex(workbook, AOptions.Sheet);
    options.CSV.Delimiter = AOptions.Delimiter.value_or(',');
    options.CSV.LineEnding = leLF;
    options.CSV.Encoding = DEFAULT_ENCODING;
    options.CSV.NumberFormat.clear();
  }
  // CSV is streamed to the file instead of being built in memory first. The
  // output goes to a temporary file beside OUT, renamed over OUT once
  // complete, so a failure never leaves a half-written OUT behind.
  if (outFormat == sfidCSV) workbook.Options += boFileStream;
  // The temporary name keeps OUT's extension: writers may depend on it
  // (".xlsm" is written as a macro-enabled workbook).
  const std::string temp =
      out + ".tabulon-" + std::to_string(getpid()) + ".tmp" + ExtractFileExtLower(out);
  TProgress progress("Writing " + out);
  try {
    WriteWorkbookFile(workbook, temp, outFormat, options, true);
    std::filesystem::rename(temp, out);
  } catch (const std::exception& e) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    // The message names the file the user asked for.
    std::string msg = e.what();
    for (size_t p = msg.find(temp); p != std::string::npos; p = msg.find(temp, p + out.size()))
      msg.replace(p, temp.size(), out);
    throw ETabulonWriter(msg);
  }
  return EXIT_OK;
}

}  // namespace tabulon_tool
