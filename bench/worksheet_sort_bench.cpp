// Sorting a block of rows by two keys (a number, then a text), and blocks
// that are already in order or all equal.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {
namespace {

enum TLayout { lyRandom, lySorted, lyEqual };

// Column 0: a number with many ties; column 1: a word; column 2: a row tag.
void FillSheet(TsWorksheet* ASheet, uint32_t ARows, TLayout ALayout) {
  uint64_t seed = 88172645463325252ULL;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  static const char* const kSyllables[] = {"ka", "Lo", "mi", "ne", "Su", "ra", "to", "vi"};
  for (uint32_t r = 0; r < ARows; ++r) {
    const uint64_t x = next();
    double number = static_cast<double>(x % 1000);
    std::string word;
    for (int k = 0; k < 4; ++k) word += kSyllables[(x >> (8 + 3 * k)) & 7];
    if (ALayout == lySorted) {
      number = r / 1000;
      word = std::to_string(1000000 + r);
    } else if (ALayout == lyEqual) {
      number = 7;
      word = "same";
    }
    ASheet->WriteNumber(r, 0, number);
    ASheet->WriteText(r, 1, word);
    ASheet->WriteNumber(r, 2, r);
  }
}

void BM_SortRowsByNumberThenText(benchmark::State& state) {
  const uint32_t rows = static_cast<uint32_t>(state.range(0));
  const TLayout layout = static_cast<TLayout>(state.range(1));
  TsSortParams params = InitSortParams(true, 2);
  params.Keys[1].Options += ssoCaseInsensitive;
  std::unique_ptr<TsWorkbook> book;
  for (auto _ : state) {
    state.PauseTiming();
    book = std::make_unique<TsWorkbook>();  // the previous one is freed outside the measurement
    TsWorksheet* sheet = book->AddWorksheet("Sheet1");
    sheet->SortLocale = "en_US";
    FillSheet(sheet, rows, layout);
    state.ResumeTiming();
    sheet->Sort(params, 0, 0, rows - 1, 2);
    benchmark::DoNotOptimize(sheet->FindCell(0, 2));
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SortRowsByNumberThenText)
    ->Args({1000000, lyRandom})
    ->Args({1000000, lySorted})
    ->Args({1000000, lyEqual})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace tabulon
