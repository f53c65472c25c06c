// Cell container and cell-format list: the hottest structures of the library.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "core/cell_containers.h"

namespace tabulon {
namespace {

// Times TsCells and TsCellFormatList on their own, with no worksheet around them. Except in the
// insertion benchmark, the container is filled before the timed loop, so only the walk, lookup or
// find-or-add is measured. Where kCols is used, cell number i goes to row i / kCols and column i %
// kCols, so 37 lands in row 3, column 7.
constexpr uint32_t kCols = 10;

static size_t HeapInUse() { return mallinfo2().uordblks; }

// Inserts N cells in row order (N/10 rows of 10 columns) with numbers.
void BM_InsertRowOrder(benchmark::State& state) {
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  double bytesPerCell = 0;
  for (auto _ : state) {
    size_t before = HeapInUse();
    auto cells = std::make_unique<TsCells>(nullptr);
    for (uint32_t i = 0; i < n; ++i) {
      TCell* c = cells->AddCell(i / kCols, i % kCols);
      c->ContentType = cctNumber;
      c->NumberValue = i;
    }
    // Read while the cells are still alive, so the container's own allocation is included. Each
    // iteration overwrites the value, and the counter reports the last one.
    bytesPerCell = static_cast<double>(HeapInUse() - before) / n;
    benchmark::DoNotOptimize(cells->Count());
    state.PauseTiming();
    // Freed explicitly inside the pause; left to the end of the scope, the destructor would run on
    // the clock.
    cells.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_cell"] = bytesPerCell;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_InsertRowOrder)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_EnumerateAll(benchmark::State& state) {
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  TsCells cells(nullptr);
  for (uint32_t i = 0; i < n; ++i) cells.AddCell(i / kCols, i % kCols)->NumberValue = i;
  for (auto _ : state) {
    double sum = 0;
    for (TCell* c : cells.GetEnumerator()) sum += c->NumberValue;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_EnumerateAll)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One column of a wide sheet: the enumerator jumps from row to row.
void BM_EnumerateColumn(benchmark::State& state) {
  TsCells cells(nullptr);
  for (uint32_t r = 0; r < 10000; ++r)
    for (uint32_t c = 0; c < 100; ++c) cells.AddCell(r, c);
  for (auto _ : state) {
    size_t count = 0;
    // Adds column numbers, not cells: 10,000 hits on column 50 give 500,000.
    for (TCell* c : cells.GetColEnumerator(50)) count += c->Col;
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_EnumerateColumn)->Unit(benchmark::kMicrosecond);

void BM_FindCell(benchmark::State& state) {
  TsCells cells(nullptr);
  const uint32_t n = 1000000;
  for (uint32_t i = 0; i < n; ++i) cells.AddCell(i / kCols, i % kCols);
  uint32_t i = 0;
  for (auto _ : state) {
    // The multiplier scatters the rows, while the remainder keeps each position inside the filled
    // block: i = 200 gives 583,800, hence row 58,380, column 0.
    benchmark::DoNotOptimize(cells.FindCell((i * 7919u % n) / kCols, i % kCols));
    ++i;
  }
}
BENCHMARK(BM_FindCell);

// Find-or-add of a format per cell written, against a list of many formats.
void BM_CellFormatListAdd(benchmark::State& state) {
  const int distinct = static_cast<int>(state.range(0));
  TsCellFormatList list;
  TsCellFormat f;
  f.UsedFormattingFields = {uffFont, uffBackground, uffNumberFormat};
  for (int i = 0; i < distinct; ++i) {
    f.FontIndex = i;
    f.NumberFormatStr = "0.00";
    list.Add(f);
  }
  int i = 0;
  for (auto _ : state) {
    // 31 shares no factor with 10, 1000 or 10000, so the steps reach every listed format and each
    // Add finds an existing entry.
    f.FontIndex = (i++ * 31) % distinct;
    benchmark::DoNotOptimize(list.Add(f));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CellFormatListAdd)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace tabulon
