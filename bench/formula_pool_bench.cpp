// The formula pool against the general heap: a workbook's worth of parser
// objects and tree blocks (mixed sizes of 48 to 400 bytes) allocated, then
// freed, the way loading and closing a file does.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <new>
#include <vector>

#include "formula/expression_pool.h"

namespace {

constexpr size_t kBlocks = 200000;

size_t SizeOf(size_t AIndex) { return 48 + (AIndex * 37) % 352; }

void BM_PoolBlocks(benchmark::State& AState) {
  std::vector<void*> blocks(kBlocks);
  for (auto _ : AState) {
    for (size_t i = 0; i < kBlocks; ++i) blocks[i] = tabulon::AllocateFormulaBlock(SizeOf(i));
    benchmark::DoNotOptimize(blocks.data());
    for (size_t i = 0; i < kBlocks; ++i) tabulon::FreeFormulaBlock(blocks[i], SizeOf(i));
  }
  AState.SetItemsProcessed(static_cast<int64_t>(AState.iterations() * kBlocks));
}
BENCHMARK(BM_PoolBlocks);

void BM_HeapBlocks(benchmark::State& AState) {
  std::vector<void*> blocks(kBlocks);
  for (auto _ : AState) {
    for (size_t i = 0; i < kBlocks; ++i) blocks[i] = ::operator new(SizeOf(i));
    benchmark::DoNotOptimize(blocks.data());
    for (size_t i = 0; i < kBlocks; ++i) ::operator delete(blocks[i]);
  }
  AState.SetItemsProcessed(static_cast<int64_t>(AState.iterations() * kBlocks));
}
BENCHMARK(BM_HeapBlocks);

}  // namespace
