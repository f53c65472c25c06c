// Parsing and printing formulas: a simple one, a long one, a sheet-qualified
// range formula, and storing 100,000 formulas into a sheet (the load path of
// a file's formulas).
#include <benchmark/benchmark.h>

#include <string>

#include "formula/expression_parser.h"
#include "formula/formula_engine_impl.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace {

using namespace tabulon;

// Times the formula parser in both directions, text to nodes and nodes to text, and the storing of
// formulas through a worksheet. Book supplies the engine, the workbook and the sheet that the
// parser works against. Formula supplies the texts, picked by the benchmark argument.
struct Book {
  Book() {
    InstallFormulaEngine();
    sheet = book.AddWorksheet("Sheet1");
    // Gives the sheet-qualified formula a sheet of that name to refer to.
    book.AddWorksheet("Q1 Data");
  }
  TsWorkbook book;
  TsWorksheet* sheet;
};

// Sixty products, from B1*1.5 to B60*60.5, each end in a plus sign, so the tail must start with an
// operand.
std::string LongFormula() {
  std::string f = "IF(A1>0,";
  for (int i = 1; i <= 60; ++i) f += "B" + std::to_string(i) + "*" + std::to_string(i) + ".5+";
  return f + "SUM(C1:C100),ROUND(AVERAGE(D1:D50)/3,2)&\"x\")";
}

// AIndex is not checked: it must be 0 to 2, as in the DenseRange calls below.
const std::string& Formula(int64_t AIndex) {
  static const std::string formulas[] = {"A1+B1*2", LongFormula(),
                                         "SUM('Q1 Data'!$A$1:$Z$1000)/COUNT(Sheet1!A1:A10)"};
  return formulas[AIndex];
}

void BM_Parse(benchmark::State& state) {
  Book b;
  const std::string& text = Formula(state.range(0));
  for (auto _ : state) {
    TsSpreadsheetParser p(b.sheet);
    p.SetExpression(fdExcelA1, text);
    benchmark::DoNotOptimize(p.Nodes().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Parse)->DenseRange(0, 2);

void BM_Print(benchmark::State& state) {
  Book b;
  TsSpreadsheetParser p(b.sheet);
  p.SetExpression(fdExcelA1, Formula(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(p.GetExpression(fdExcelA1));
}
BENCHMARK(BM_Print)->DenseRange(0, 2);

// 100,000 formulas stored as a reader stores them.
void BM_WriteFormulas(benchmark::State& state) {
  // A new Book per iteration starts with no formulas; creating and freeing it is part of the time.
  for (auto _ : state) {
    Book b;
    for (uint32_t r = 0; r < 100000; ++r)
      b.sheet->WriteFormula(r, 1, "A" + std::to_string(r + 1) + "*2+SUM($C$1:C" +
                                      std::to_string(r + 1) + ")");
    benchmark::DoNotOptimize(b.sheet->Formulas.Count());
  }
}
BENCHMARK(BM_WriteFormulas)->Unit(benchmark::kMillisecond);

}  // namespace
