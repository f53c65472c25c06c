// tabulon convert: reads any registered format and writes the one named by
// the output's extension.
#include <filesystem>
#include <system_error>

#include "core/file_replacement.h"
#include "model/file_options.h"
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
  RefuseSameFile(in, out);
  std::error_code ec;
  if (std::filesystem::is_directory(out, ec))
    throw ETabulonWriter("Cannot write \"" + out + "\": it is a directory");

  TsWorkbook workbook;
  // CSV holds one sheet: only that one is read, as values. Every other
  // output gets the formulas with their cached results.
  LoadWorkbook(workbook, in, AOptions, outFormat != sfidCSV, outFormat == sfidCSV);
  if (ReportReaderLog(workbook, AOptions) != EXIT_OK) return EXIT_FILE_ERROR;

  TsFileOptions options;
  if (outFormat == sfidCSV) {
    options.CSV.SheetIndex = SelectSheetIndex(workbook, AOptions.Sheet);
    options.CSV.Delimiter = AOptions.Delimiter.value_or(',');
    options.CSV.LineEnding = leLF;
    options.CSV.Encoding = DEFAULT_ENCODING;
    options.CSV.NumberFormat.clear();
  }
  // CSV is streamed to the file instead of being built in memory first. The
  // output goes to a private directory beside OUT and replaces OUT once
  // complete, so a failure or an interruption never leaves a half-written OUT.
  if (outFormat == sfidCSV) workbook.Options += boFileStream;
  TProgress progress("Writing " + out);
  TsFileReplacement temp(out, true);
  try {
    workbook.WriteToFile(temp.Path(), options, outFormat, true);
    temp.Commit();
    ReportWriterLog(workbook);
  } catch (const std::exception& e) {
    throw ETabulonWriter(temp.NamingTarget(e.what()));
  }
  return EXIT_OK;
}

}  // namespace tabulon_tool
