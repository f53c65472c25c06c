// Editing over large selections: Delete on a whole column and on the whole
// sheet walks the cells that exist, and copy/paste through the workbook
// source's clipboard commands grows with the cells copied.
#include <benchmark/benchmark.h>

#include "bench_sheets.h"
#include "clipboard.h"
#include "init/library_init.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "workbook_source.h"

namespace tabulon {
namespace {

// Delete on a 1,000,000-cell sheet: range(0) 0 selects column B, 1 the sheet.
void BM_DeleteMillionCellSheet(benchmark::State& state) {
  const bool wholeSheet = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    TsWorkbook book;
    TsWorksheet* sheet = book.AddWorksheet("Sheet1");
    FillSheet(sheet, 1000000);
    if (wholeSheet)
      sheet->SetSelection({{0, 0, MAX_SHEET_ROW_COUNT - 1, MAX_SHEET_COL_COUNT - 1}});
    else
      sheet->SetSelection({{0, 1, MAX_SHEET_ROW_COUNT - 1, 1}});
    state.ResumeTiming();
    sheet->DeleteSelection();
    benchmark::DoNotOptimize(sheet->GetCellCount());
  }
}
BENCHMARK(BM_DeleteMillionCellSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Copies a block of 100,000 cells (5,000 rows x 20 columns) and pastes it
// beside itself.
void BM_CopyPaste100kCells(benchmark::State& state) {
  InitializeLibrary();
  for (auto _ : state) {
    state.PauseTiming();
    TsWorkbookSource source;
    TsMemoryClipboard clipboard;
    source.Clipboard = &clipboard;
    TsWorksheet* sheet = source.Worksheet();
    FillSheet(sheet, 100000);
    sheet->SetSelection({{0, 0, 4999, 19}});
    state.ResumeTiming();
    source.CopyCellsToClipboard();
    sheet->SetSelection({{0, 30, 0, 30}});
    source.SelectCell(0, 30);
    source.PasteCellsFromClipboard(coCopyCell);
    benchmark::DoNotOptimize(sheet->GetCellCount());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CopyPaste100kCells)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tabulon
