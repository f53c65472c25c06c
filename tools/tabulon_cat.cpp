// tabulon cat: a sheet as CSV on standard output, as displayed or (--values)
// as plain values for data pipelines.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/streams.h"
#include "csv/csv_format.h"
#include "csv/csv_params.h"
#include "model/workbook.h"
#include "model/worksheet.h"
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

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

}  // namespace

std::string ShortestNumberText(double AValue) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof(buf), AValue);
  return std::string(buf, r.ptr);
}

// A date serial (days since 1899-12-30) in ISO 8601: "2024-03-01",
// "2024-03-01T13:45:00", a time of day alone as "13:45:00"; milliseconds
// when there are any.
std::string IsoDateTimeText(double AValue) {
  // Beyond the years 0001..9999 there is no ISO text: the number itself.
  if (!std::isfinite(AValue) || AValue < -693593.0 || AValue >= 2958466.0)
    return ShortestNumberText(AValue);
  int64_t days = static_cast<int64_t>(std::floor(AValue));
  int64_t ms = std::llround((AValue - static_cast<double>(days)) * 86400000.0);
  if (ms >= 86400000) {
    ++days;
    ms -= 86400000;
  }
  const bool timeOnly = days == 0 && AValue >= 0;
  char buf[64];
  std::string out;
  if (!timeOnly) {
    int64_t y;
    unsigned m, d;
    CivilFromDays(days - 25569, y, m, d);  // 25569 = days from 1899-12-30 to 1970-01-01
    std::snprintf(buf, sizeof(buf), "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
    out = buf;
    if (ms == 0) return out;
    out += 'T';
  }
  const long long s = ms / 1000, frac = ms % 1000;
  std::snprintf(buf, sizeof(buf), "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  out += buf;
  if (frac != 0) {
    std::snprintf(buf, sizeof(buf), ".%03lld", frac);
    out += buf;
  }
  return out;
}

namespace {

// The CSV writer with values instead of display texts.
class TValuesWriter : public TsCSVWriter {
 public:
  using TsCSVWriter::TsCSVWriter;
  void WriteBool(TStream*, uint32_t, uint32_t, bool AValue, TCell*) override {
    AppendField(AValue ? STR_TRUE : STR_FALSE);
  }
  void WriteDateTime(TStream*, uint32_t, uint32_t, double AValue, TCell*) override {
    AppendField(IsoDateTimeText(AValue));
  }
  void WriteNumber(TStream*, uint32_t, uint32_t, double AValue, TCell*) override {
    AppendField(ShortestNumberText(AValue));
  }
};

}  // namespace

int RunCat(const TOptions& AOptions) {
  TsWorkbook workbook;
  LoadWorkbook(workbook, AOptions.Files[0], AOptions);
  const int sheet = SelectSheetIndex(workbook, AOptions.Sheet);

  CSVParams.SheetIndex = sheet;
  CSVParams.Delimiter = AOptions.Tsv ? '\t' : AOptions.Delimiter.value_or(',');
  CSVParams.LineEnding = leLF;
  CSVParams.Encoding = DEFAULT_ENCODING;
  CSVParams.NumberFormat.clear();

  TStdoutStream out;
  std::unique_ptr<TsCSVWriter> writer = AOptions.Values ? std::make_unique<TValuesWriter>(&workbook)
                                                        : std::make_unique<TsCSVWriter>(&workbook);
  writer->WriteToStream(&out, {});
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw ETabulonWriter("Cannot write to standard output.");
  return EXIT_OK;
}

}  // namespace tabulon_tool
