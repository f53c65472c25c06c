// Formatting speed: the paint path and every CSV export format each value
// through a parsed format that the workbook's list holds.
#include <benchmark/benchmark.h>

#include "core/format_settings.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_list.h"

namespace {

using namespace tabulon;

// Times ConvertFloatToStr with several kinds of format. The code is parsed once, before the loop,
// and the value moves on each iteration so that the input varies. The parameters come from the
// list, which therefore stays alive for the whole run.
void FormatWith(benchmark::State& state, const char* code, double start, double step) {
  TsNumFormatList list(EnglishFormatSettings());
  const TsNumFormatParams* params = list.Items(list.AddFormat(code));
  const TFormatSettings& fs = EnglishFormatSettings();
  double v = start;
  for (auto _ : state) {
    std::string s = ConvertFloatToStr(v, params, fs);
    benchmark::DoNotOptimize(s);
    v += step;
  }
  state.SetItemsProcessed(state.iterations());
}

// Starts negative and passes zero after 3,650 steps, so both sections of the format are used.
void BM_FormatNumber(benchmark::State& state) {
  FormatWith(state, "#,##0.00;[Red]-#,##0.00", -5000.123, 1.37);
}
// Null parameters stand for no number format; the value grows by a factor, not a step, and so
// crosses magnitudes.
void BM_FormatGeneral(benchmark::State& state) {
  const TFormatSettings& fs = EnglishFormatSettings();
  double v = 0.001;
  for (auto _ : state) {
    std::string s = ConvertFloatToStr(v, nullptr, fs);
    benchmark::DoNotOptimize(s);
    v *= 1.0001;
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_FormatDate(benchmark::State& state) {
  FormatWith(state, "yyyy-mm-dd hh:mm:ss", 45000.123, 0.731);
}
void BM_FormatLongDate(benchmark::State& state) {
  FormatWith(state, "dddd, mmmm d, yyyy", 45000, 1);
}
void BM_FormatFraction(benchmark::State& state) {
  FormatWith(state, "# ?" "?/??", 0.123, 0.377);
}

BENCHMARK(BM_FormatNumber);
BENCHMARK(BM_FormatGeneral);
BENCHMARK(BM_FormatDate);
BENCHMARK(BM_FormatLongDate);
BENCHMARK(BM_FormatFraction);

}  // namespace
