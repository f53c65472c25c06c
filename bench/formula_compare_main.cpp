// The calculation half of bench/formula_compare.sh: the same sheet of
// 100,000 formulas is built and calculated here and in the JavaScript engine
// the script compares with.
//
//   formula_compare --sheet OUT.tsv   writes the sheet: "row<TAB>col<TAB>content"
//                                     (content "=..." is a formula, else a number)
//   formula_compare SHEET.tsv         builds it, calculates, changes A1 and
//                                     recalculates, printing CPU times and a
//                                     checksum of the results
//
// The mix follows formula_calc_bench: a dependency chain, SUMs over large
// ranges, and IF/MATCH lookups.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "formula/formula_engine_impl.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace {

using namespace tabulon;

constexpr uint32_t kValues = 30000;   // A1:A30000 = 0..29999
constexpr uint32_t kChain = 40000;    // B1 = A1+1, Bn = B(n-1)+1
constexpr uint32_t kDoubles = 30000;  // Cn = An*2
constexpr uint32_t kSums = 100;       // D1:D100, SUMs over 30,000 rows
constexpr uint32_t kLookups = 29900;  // E1:E29900, IF/MATCH over 1,000 rows

std::string A1(char ACol, uint32_t ARow) { return ACol + std::to_string(ARow); }

void WriteSheet(const char* APath) {
  std::ofstream out(APath);
  for (uint32_t r = 1; r <= kValues; ++r) out << r - 1 << "\t0\t" << r - 1 << "\n";
  for (uint32_t r = 1; r <= kChain; ++r)
    out << r - 1 << "\t1\t=" << (r == 1 ? A1('A', 1) : A1('B', r - 1)) << "+1\n";
  for (uint32_t r = 1; r <= kDoubles; ++r) out << r - 1 << "\t2\t=" << A1('A', r) << "*2\n";
  for (uint32_t r = 1; r <= kSums; ++r)
    out << r - 1 << "\t3\t=" << (r % 2 ? "SUM(A1:A30000)" : "SUM(C1:C30000)+A" + std::to_string(r))
        << "\n";
  for (uint32_t r = 1; r <= kLookups; ++r) {
    std::string a = A1('A', r % 1000 + 1);
    out << r - 1 << "\t4\t=IF(" << a << ">500,MATCH(" << a << ",$A$1:$A$1000,0),\"low\"&" << a
        << ")\n";
  }
}

double Seconds(std::clock_t AStart) {
  return static_cast<double>(std::clock() - AStart) / CLOCKS_PER_SEC;
}

// Numbers add up; a text adds its length, so both engines' results can be
// compared with one figure.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--sheet") {
    WriteSheet(argv[2]);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s --sheet OUT.tsv | %s SHEET.tsv\n", argv[0], argv[0]);
    return 2;
  }
  InstallFormulaEngine();
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
  std::ifstream in(argv[1]);
  std::string line;
  size_t formulas = 0;
  std::clock_t t0 = std::clock();
  while (std::getline(in, line)) {
    size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    uint32_t row = static_cast<uint32_t>(std::stoul(line.substr(0, t1)));
    uint32_t col = static_cast<uint32_t>(std::stoul(line.substr(t1 + 1, t2 - t1 - 1)));
    std::string content = line.substr(t2 + 1);
    if (!content.empty() && content[0] == '=') {
      sheet->WriteFormula(row, col, content);
      ++formulas;
    } else {
      sheet->WriteNumber(row, col, std::stod(content));
    }
  }
  double build = Seconds(t0);
  t0 = std::clock();
  book.CalcFormulas();
  double calc = Seconds(t0);
  double sum1 = Checksum(*sheet);
  t0 = std::clock();
  sheet->WriteNumber(0, 0, 1000);
  book.CalcFormulas();
  double recalc = Seconds(t0);
  double sum2 = Checksum(*sheet);
  std::printf(
      "tabulon:      %zu formulas; build %.3f s, calculate %.3f s, change A1 and "
      "recalculate %.3f s (CPU); checksums %.0f / %.0f\n",
      formulas, build, calc, recalc, sum1, sum2);
  return 0;
}
