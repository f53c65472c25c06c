// The calculation half of bench/formula_compare.sh: the recalculation
// workbook (bench_sheets.h: a 50,000-cell chain, 25,000 sliding SUM windows,
// 25,000 IF/& cells) is built and calculated here and in the JavaScript
// engine the script compares with, then single cells change and each engine
// recalculates what depends on them.
//
//   formula_compare --sheet OUT.tsv   writes the sheet: "row<TAB>col<TAB>content"
//                                     (content "=..." is a formula, else a number)
//   formula_compare SHEET.tsv [XLSX]  builds it, calculates, makes the single
//                                     changes and prints times, the number of
//                                     formulas each recalculated, checksums,
//                                     the graph's memory and, with a scratch
//                                     XLSX path, what building the graph adds
//                                     to reading the file
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "bench_sheets.h"
#include "formula/calc_dependencies.h"
#include "init/library_init.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace {

using namespace tabulon;

double CpuSeconds(std::clock_t AStart) {
  return static_cast<double>(std::clock() - AStart) / CLOCKS_PER_SEC;
}

// Numbers add up; a text adds its length, so both engines' results can be
// compared with one figure. Column A (inputs) is left out, as there.
double Checksum(TsWorksheet& ASheet) {
  double sum = 0;
  for (const TCell* cell : ASheet.Cells.GetEnumerator()) {
    if (cell->Col == 0) continue;
    if (cell->ContentType == cctNumber) sum += cell->NumberValue;
    if (cell->ContentType == cctUTF8String)
      sum += static_cast<double>(cell->UTF8StringValue.size());
  }
  return sum;
}

// Seconds per change of (ARow, ACol) followed by a recalculation, over
// ARepeats changes (wall clock: the single changes are too short for the
// processor clock). AValue(i) is the value of change i.
template <class Value>
double TimeChange(TsWorkbook& ABook, TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol,
                  int ARepeats, Value AValue) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < ARepeats; ++i) {
    ASheet.WriteNumber(ARow, ACol, AValue(i));
    ABook.Recalculate();
  }
  std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
  return d.count() / ARepeats;
}

void WriteSheet(const char* APath) {
  std::ofstream out(APath);
  for (const TsBenchCell& c : RecalcSheetCells())
    out << c.Row << '\t' << c.Col << '\t' << c.Content << '\n';
}

std::vector<TsBenchCell> ReadSheet(const char* APath) {
  std::vector<TsBenchCell> cells;
  std::ifstream in(APath);
  std::string line;
  while (std::getline(in, line)) {
    size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    cells.push_back({static_cast<uint32_t>(std::stoul(line.substr(0, t1))),
                     static_cast<uint32_t>(std::stoul(line.substr(t1 + 1, t2 - t1 - 1))),
                     line.substr(t2 + 1)});
  }
  return cells;
}

// Reading the file with formulas, and building the graph alone on the
// workbook read (the read includes one build).
void MeasureRead(const std::string& APath) {
  double best = 1e9, bestBuild = 1e9;
  for (int round = 0; round < 3; ++round) {
    auto book = std::make_unique<TsWorkbook>();
    book->Options += boReadFormulas;
    std::clock_t t0 = std::clock();
    book->ReadFromFile(APath, sfOOXML);
    best = std::min(best, CpuSeconds(t0));
    TsCalcDependencies& deps = TsCalcDependencies::Of(*book);
    t0 = std::clock();
    deps.Invalidate();
    deps.Rebuild();
    bestBuild = std::min(bestBuild, CpuSeconds(t0));
  }
  std::printf(
      "tabulon:      reading the file with formulas %.3f s CPU, of which building the graph "
      "%.3f s (+%.1f%% over reading without it)\n",
      best, bestBuild, 100.0 * bestBuild / (best - bestBuild));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--sheet") {
    WriteSheet(argv[2]);
    return 0;
  }
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s --sheet OUT.tsv | %s SHEET.tsv [SCRATCH.xlsx]\n", argv[0],
                 argv[0]);
    return 2;
  }
  InitializeLibrary();
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
  std::vector<TsBenchCell> cells = ReadSheet(argv[1]);
  std::clock_t t0 = std::clock();
  size_t formulas = WriteBenchCells(sheet, cells);
  double build = CpuSeconds(t0);
  t0 = std::clock();
  book.CalcFormulas();
  double calc = CpuSeconds(t0);
  TsCalcDependencies& deps = TsCalcDependencies::Of(book);
  std::printf(
      "tabulon:      %zu formulas; build %.3f s, full calculation %.3f s (CPU); checksum %.0f; "
      "graph %.1f bytes per formula\n",
      formulas, build, calc, Checksum(*sheet),
      static_cast<double>(deps.MemoryBytes()) / static_cast<double>(formulas));

  double head =
      TimeChange(book, *sheet, 0, RECALC_CHAIN_INPUT_COL, 5, [](int i) { return 1000.0 + i; });
  size_t headCount = deps.LastCalculated();
  double headSum = Checksum(*sheet);
  double lone = TimeChange(book, *sheet, 0, RECALC_LONE_COL, 20000,
                           [](int i) { return static_cast<double>(i % 7); });
  size_t loneCount = deps.LastCalculated();
  double window =
      TimeChange(book, *sheet, RECALC_WINDOW_ROW, 0, 2000, [](int i) { return 500.0 + i % 13; });
  size_t windowCount = deps.LastCalculated();
  // The same values as the last changes the other engine makes.
  sheet->WriteNumber(0, RECALC_CHAIN_INPUT_COL, 1004);
  sheet->WriteNumber(0, RECALC_LONE_COL, 6);
  sheet->WriteNumber(RECALC_WINDOW_ROW, 0, 500 + 1999 % 13);
  book.Recalculate();
  std::printf(
      "tabulon:      change the chain's head %.6f s (%zu formulas recalculated, checksum %.0f); "
      "a cell nothing reads %.3f us (%zu); a cell in the windows %.3f us (%zu); checksum "
      "after %.0f\n",
      head, headCount, headSum, lone * 1e6, loneCount, window * 1e6, windowCount, Checksum(*sheet));
  if (argc == 3) {
    book.WriteToFile(argv[2], sfOOXML, true);
    MeasureRead(argv[2]);
  }
  return 0;
}
