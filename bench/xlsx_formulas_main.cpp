// Loads an XLSX file with and without its formulas and reports the times,
// so the cost of parsing formulas can be compared with reading the file;
// then calculates the workbook once.
//
// Usage: xlsx_formulas FILE.xlsx   (make one with xlsx_generate_formulas.py)
#include <ctime>
#include <cstdio>
#include <memory>

#include "init/library_init.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace {

// Processor time, so that a busy machine does not distort the comparison.
double Seconds(std::clock_t AStart) {
  return static_cast<double>(std::clock() - AStart) / CLOCKS_PER_SEC;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tabulon;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE.xlsx\n", argv[0]);
    return 2;
  }
  InitializeLibrary();
  for (bool formulas : {false, true, false, true}) {
    std::clock_t t0 = std::clock();
    auto wb = std::make_unique<TsWorkbook>();
    if (formulas) wb->Options += boReadFormulas;
    wb->ReadFromFile(argv[1], sfOOXML);
    double load = Seconds(t0);
    size_t count = 0;
    for (int i = 0; i < wb->GetWorksheetCount(); ++i)
      count += wb->GetWorksheetByIndex(i)->Formulas.Count();
    std::printf("load %s formulas: %.3f s CPU (%zu formulas, %zu log lines)\n",
                formulas ? "with" : "without", load, count, wb->Log.size());
    if (formulas) {
      t0 = std::clock();
      wb->CalcFormulas();
      std::printf("  calculation: %.3f s CPU\n", Seconds(t0));
    }
  }
  return 0;
}
