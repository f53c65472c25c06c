// Worksheet operations over ranges: their cost follows the number of cells
// that exist, not the number of positions the range covers.
#include <benchmark/benchmark.h>

#include "bench_sheets.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {
namespace {

// Select-all followed by Delete.
void BM_DeleteSelectAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TsWorkbook book;
    TsWorksheet* sheet = book.AddWorksheet("Sheet1");
    FillSheet(sheet, state.range(0));
    sheet->SetSelection({{0, 0, MAX_SHEET_ROW_COUNT - 1, MAX_SHEET_COL_COUNT - 1}});
    state.ResumeTiming();
    sheet->DeleteSelection();
    benchmark::DoNotOptimize(sheet->GetCellCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeleteSelectAll)->Arg(1000)->Arg(100000);

// A merge over the whole sheet, as a file may declare it.
void BM_MergeWholeSheet(benchmark::State& state) {
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
  FillSheet(sheet, state.range(0));
  for (auto _ : state) {
    sheet->MergeCells(0, 0, MAX_SHEET_ROW_COUNT - 1, MAX_SHEET_COL_COUNT - 1);
    sheet->UnmergeCells(0, 0);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeWholeSheet)->Arg(1000)->Arg(100000);

// Moving the first column to the twentieth on every row.
void BM_MoveCol(benchmark::State& state) {
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
  FillSheet(sheet, state.range(0));
  for (auto _ : state) sheet->MoveCol(0, 19);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MoveCol)->Arg(10000);

}  // namespace
}  // namespace tabulon
