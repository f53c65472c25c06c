// Parsing number-format codes, and the workbook list's lookup of a code that
// is already listed (the path every cell format of a file takes).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/format_settings.h"
#include "numfmt/number_format_list.h"
#include "numfmt/number_format_parser.h"

namespace {

using namespace tabulon;

const std::vector<std::string>& Codes() {
  static const std::vector<std::string> codes = {
      "0.00",
      "#,##0.00",
      "0.00E+00",
      "# ?/?",
      "m/d/yyyy h:mm",
      "[h]:mm:ss",
      "yyyy-mm-dd hh:mm:ss.000",
      "#,##0.00 [$€-407];[Red]-#,##0.00 [$€-407]",
      "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)",
      "[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy",
      "[>=1000]#,##0,\"K\";0",
  };
  return codes;
}

void BM_ParseCode(benchmark::State& state) {
  const std::string& code = Codes()[static_cast<size_t>(state.range(0))];
  const TFormatSettings fs = EnglishFormatSettings();
  for (auto _ : state) {
    TsNumFormatParser parser(code, fs);
    benchmark::DoNotOptimize(parser.Status());
  }
  state.SetLabel(code);
}
BENCHMARK(BM_ParseCode)->DenseRange(0, 10);

void BM_RebuildCode(benchmark::State& state) {
  const TFormatSettings fs = EnglishFormatSettings();
  TsNumFormatParser parser(Codes()[static_cast<size_t>(state.range(0))], fs);
  for (auto _ : state) benchmark::DoNotOptimize(parser.FormatString());
}
BENCHMARK(BM_RebuildCode)->Arg(1)->Arg(8);

// A list that already holds many formats: adding a listed code again.
void BM_ListAddExistingCode(benchmark::State& state) {
  TsNumFormatList list(EnglishFormatSettings());
  for (int i = 0; i < state.range(0); ++i)
    list.AddFormat("0." + std::string(i % 30, '0') + "\"" + std::to_string(i) + "\"");
  for (const std::string& c : Codes()) list.AddFormat(c);
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.AddFormat(Codes()[k]));
    k = (k + 1) % Codes().size();
  }
}
BENCHMARK(BM_ListAddExistingCode)->Arg(10)->Arg(1000);

// A new text whose sections are already listed (e.g. "[RED]0" after "[red]0").
void BM_ListFindBySections(benchmark::State& state) {
  TsNumFormatList list(EnglishFormatSettings());
  for (int i = 0; i < state.range(0); ++i) list.AddFormat("0\"" + std::to_string(i) + "\"");
  const TsNumFormatSections sections =
      TsNumFormatParser("0\"" + std::to_string(state.range(0) / 2) + "\"", EnglishFormatSettings())
          .Sections();
  for (auto _ : state) benchmark::DoNotOptimize(list.Find(sections));
}
BENCHMARK(BM_ListFindBySections)->Arg(10)->Arg(1000);

}  // namespace
