// Recalculating 100,000 formulas: a dependency chain, SUMs over large ranges
// and lookups (full calculations), and single changes on the recalculation
// workbook (bench_sheets.h), each followed by the recalculation of what
// depends on it. The built-in functions' bodies are measured as they are.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_sheets.h"
#include "formula/calc_dependencies.h"
#include "formula/formula_engine_impl.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace {

using namespace tabulon;

constexpr uint32_t kCount = 100000;

// A1 = A2+1, A2 = A3+1, ... : one chain of 100,000 cells.
void BM_Chain(benchmark::State& state) {
  InstallFormulaEngine();
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("S");
  for (uint32_t r = 0; r + 1 < kCount; ++r)
    sheet->WriteFormula(r, 0, "A" + std::to_string(r + 2) + "+1");
  sheet->WriteNumber(kCount - 1, 0, 1);
  for (auto _ : state) book.CalcFormulas();
}
BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond);

// 100,000 values in A, 100,000 formulas in B (B = A*2), and 100 SUMs over
// whole columns of values and of formulas.
void BM_RangeSums(benchmark::State& state) {
  InstallFormulaEngine();
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("S");
  for (uint32_t r = 0; r < kCount; ++r) {
    sheet->WriteNumber(r, 0, r);
    sheet->WriteFormula(r, 1, "A" + std::to_string(r + 1) + "*2");
  }
  for (uint32_t r = 0; r < 100; ++r)
    sheet->WriteFormula(r, 2, r % 2 ? "SUM(A1:A100000)" : "SUM(B1:B100000)+A1");
  for (auto _ : state) book.CalcFormulas();
}
BENCHMARK(BM_RangeSums)->Unit(benchmark::kMillisecond);

// 100,000 formulas each comparing and looking up neighbours.
void BM_Lookups(benchmark::State& state) {
  InstallFormulaEngine();
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("S");
  for (uint32_t r = 0; r < 1000; ++r) sheet->WriteNumber(r, 0, r);
  for (uint32_t r = 0; r < kCount; ++r) {
    std::string row = std::to_string(r % 1000 + 1);
    sheet->WriteFormula(
        r, 1, "IF(A" + row + ">500,MATCH(A" + row + ",$A$1:$A$1000,0),\"low\"&A" + row + ")");
  }
  for (auto _ : state) book.CalcFormulas();
}
BENCHMARK(BM_Lookups)->Unit(benchmark::kMillisecond);

// One cell of the recalculation workbook changes, then Recalculate. The
// counter "recalculated" is the number of formulas the change calculated.
void SingleChange(benchmark::State& state, uint32_t ARow, uint32_t ACol) {
  InstallFormulaEngine();
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("S");
  WriteBenchCells(sheet, RecalcSheetCells());
  book.CalcFormulas();
  double value = 0;
  for (auto _ : state) {
    sheet->WriteNumber(ARow, ACol, ++value);
    book.Recalculate();
  }
  state.counters["recalculated"] =
      static_cast<double>(TsCalcDependencies::Of(book).LastCalculated());
  state.counters["graph bytes per formula"] =
      static_cast<double>(TsCalcDependencies::Of(book).MemoryBytes()) /
      static_cast<double>(sheet->Formulas.Count());
}

void BM_ChangeChainHead(benchmark::State& state) { SingleChange(state, 0, RECALC_CHAIN_INPUT_COL); }
BENCHMARK(BM_ChangeChainHead)->Unit(benchmark::kMillisecond);

void BM_ChangeCellNothingReads(benchmark::State& state) { SingleChange(state, 0, RECALC_LONE_COL); }
BENCHMARK(BM_ChangeCellNothingReads)->Unit(benchmark::kMicrosecond);

void BM_ChangeCellInsideWindows(benchmark::State& state) {
  SingleChange(state, RECALC_WINDOW_ROW, 0);
}
BENCHMARK(BM_ChangeCellInsideWindows)->Unit(benchmark::kMicrosecond);

}  // namespace
