// Find-or-add in the workbook's tables while formatting many cells: the cost
// per cell must not grow with the number of formats (or fonts) in the lists.
#include <benchmark/benchmark.h>

#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {
namespace {

// Fills the cell-format list with AFormats distinct entries.
void AddDistinctFormats(TsWorkbook& AWorkbook, int AFormats) {
  TsCellFormat fmt;
  fmt.UsedFormattingFields = {uffBackground};
  fmt.Background.Style = fsSolidFill;
  for (int i = 0; i < AFormats; ++i) {
    fmt.Background.FgColor = static_cast<TsColor>(i);
    AWorkbook.AddCellFormat(fmt);
  }
}

// Format a column of cells through the worksheet (copy the cell's format,
// change it, find-or-add), with range(0) cells and range(1) formats already
// in the list.
void BM_WriteCellFormatToCells(benchmark::State& state) {
  const auto cells = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TsWorkbook wb;
    AddDistinctFormats(wb, static_cast<int>(state.range(1)));
    TsWorksheet* sheet = wb.AddWorksheet("S");
    for (uint32_t r = 0; r < cells; ++r) sheet->WriteNumber(r, 0, r);
    TsCellFormat fmt;
    fmt.UsedFormattingFields = {uffHorAlign, uffWordWrap};
    state.ResumeTiming();
    for (uint32_t r = 0; r < cells; ++r) {
      fmt.HorAlignment = static_cast<TsHorAlignment>(r % 4);
      sheet->WriteCellFormat(sheet->FindCell(r, 0), fmt);
    }
    benchmark::DoNotOptimize(wb.GetNumCellFormats());
  }
  state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_WriteCellFormatToCells)
    ->Args({100000, 10})
    ->Args({100000, 1000})
    ->Args({1000000, 1000})
    ->Unit(benchmark::kMillisecond);

// Workbook-level find-or-add alone, with range(0) formats in the list.
void BM_AddCellFormatHit(benchmark::State& state) {
  TsWorkbook wb;
  AddDistinctFormats(wb, static_cast<int>(state.range(0)));
  TsCellFormat fmt;
  fmt.UsedFormattingFields = {uffBackground};
  fmt.Background.Style = fsSolidFill;
  int i = 0;
  for (auto _ : state) {
    fmt.Background.FgColor = static_cast<TsColor>(i++ % state.range(0));
    benchmark::DoNotOptimize(wb.AddCellFormat(fmt));
  }
}
BENCHMARK(BM_AddCellFormatHit)->Arg(10)->Arg(1000)->Arg(100000);

// Font find-or-add with range(0) fonts in the list.
void BM_FindOrAddFont(benchmark::State& state) {
  TsWorkbook wb;
  const int fonts = static_cast<int>(state.range(0));
  for (int i = 0; i < fonts; ++i)
    wb.AddFont("Arial", 8.0f + static_cast<float>(i % 20), {}, static_cast<TsColor>(i));
  int i = 0;
  for (auto _ : state) {
    int k = i++ % fonts;
    benchmark::DoNotOptimize(
        wb.FindOrAddFont("arial", 8.0f + static_cast<float>(k % 20), {}, static_cast<TsColor>(k)));
  }
}
BENCHMARK(BM_FindOrAddFont)->Arg(10)->Arg(1000)->Arg(100000);

// Number-format find-or-add of a text already in the list.
void BM_AddNumberFormatHit(benchmark::State& state) {
  TsWorkbook wb;
  const int formats = static_cast<int>(state.range(0));
  for (int i = 0; i < formats; ++i)
    wb.AddNumberFormat("0." + std::string(static_cast<size_t>(i % 30 + 1), '0') + "\"u" +
                       std::to_string(i) + "\"");
  const std::string text = "#,##0.00";
  wb.AddNumberFormat(text);
  for (auto _ : state) benchmark::DoNotOptimize(wb.AddNumberFormat(text));
}
BENCHMARK(BM_AddNumberFormatHit)->Arg(10)->Arg(1000);

}  // namespace
}  // namespace tabulon
