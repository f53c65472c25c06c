// tabulon cat: a sheet as CSV on standard output, as displayed or (--values)
// as plain values for data pipelines; with --calc the formulas are read and
// the workbook calculated first.
#include <cstdio>

#include "core/streams.h"
#include "model/file_options.h"
#include "model/workbook.h"
#include "tabulon_tool.h"

using namespace tabulon;

namespace tabulon_tool {

namespace {

// Standard output as a write-only stream.
class TStdoutStream : public TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* Buffer, int64_t Count) override {
    return static_cast<int64_t>(std::fwrite(Buffer, 1, static_cast<size_t>(Count), stdout));
  }
  int64_t Seek(int64_t, TSeekOrigin) override { return 0; }
};

}  // namespace

int RunCat(const TOptions& AOptions) {
  TsWorkbook workbook;
  // Formulas may refer to any sheet: --calc reads them all; otherwise only
  // the sheet printed is read.
  LoadWorkbook(workbook, AOptions.Files[0], AOptions, AOptions.Calc, !AOptions.Calc);
  if (ReportReaderLog(workbook, AOptions) != EXIT_OK) return EXIT_FILE_ERROR;
  if (AOptions.Calc) {
    TProgress progress("Calculating");
    workbook.CalcFormulas();
  }

  TsFileOptions options;
  options.CSV.SheetIndex = SelectSheetIndex(workbook, AOptions.Sheet);
  options.CSV.Delimiter = AOptions.Tsv ? '\t' : AOptions.Delimiter.value_or(',');
  options.CSV.LineEnding = leLF;
  options.CSV.Encoding = DEFAULT_ENCODING;
  options.CSV.NumberFormat.clear();
  options.CSV.WriteValues = AOptions.Values;

  TStdoutStream out;
  workbook.WriteToStream(&out, options, sfidCSV);
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw ETabulonWriter("Cannot write to standard output.");
  ReportWriterLog(workbook);
  return EXIT_OK;
}

}  // namespace tabulon_tool
