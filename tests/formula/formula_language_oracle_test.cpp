// The formula language against LibreOffice: a workbook of names, a table
// with structured references, whole columns, arrays, array formulas and the
// reference operators (tests/fixtures/formula/make_language_oracle.py),
// recalculated and saved by LibreOffice. Read back, every formula cell is
// calculated again and must give the value LibreOffice cached, except for the
// differences listed with their reasons.
#include <gmock/gmock.h>

#include <fstream>
#include <map>

#include "formula_test_support.h"
#include "model/formula_engine.h"
#include "utils/cell_references.h"
#include "xlsx/xlsx_format.h"

namespace tabulon {
namespace {

const std::string FIXTURES = std::string(TABULON_FIXTURES_DIR) + "/formula/";

std::map<std::string, std::string> KnownDifferences() {
  std::map<std::string, std::string> out;
  std::ifstream in(FIXTURES + "language_known_differences.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find('\t'), b = line.find('\t', a + 1);
    out[line.substr(0, a)] = line.substr(a + 1, b - a - 1);
  }
  return out;
}

TEST(FormulaLanguageOracle, RecalculatedValuesAreLibreOfficesOwn) {
  InstallFormulaEngine();
  RegisterXlsxFormat();
  TsWorkbook book;
  book.Options += boReadFormulas;
  book.ReadFromFile(FIXTURES + "language_oracle.xlsx", sfidOOXML);
  EXPECT_EQ(book.GetTables().Count(), 1);
  EXPECT_GE(book.GetDefinedNames().Count(), 4);
  // Every cell a formula fills: the formula cells and the cells of array
  // ranges.
  std::map<std::string, std::string> cached;
  TsFormulaEngine* engine = GetFormulaEngine();
  for (int i = 0; i < book.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = book.GetWorksheetByIndex(i);
    for (const TsFormula* f : sheet->Formulas.GetEnumerator()) {
      EXPECT_EQ(engine->ParseProblem(*f), "") << GetCellString(f->Row, f->Col);
      TsCellRange range{f->Row, f->Col, f->Row, f->Col};
      engine->GetArrayFormula(*f, range);
      for (uint32_t r = range.Row1; r <= range.Row2; ++r)
        for (uint32_t c = range.Col1; c <= range.Col2; ++c)
          cached[sheet->Name + "!" + GetCellString(r, c, rfAllRel)] = Shown(sheet->FindCell(r, c));
    }
  }
  EXPECT_GE(cached.size(), 30u);
  book.CalcFormulas();
  const auto known = KnownDifferences();
  for (const auto& [where, value] : cached) {
    size_t bang = where.find('!');
    TsWorksheet* sheet = book.GetWorksheetByName(where.substr(0, bang));
    uint32_t r, c;
    ASSERT_TRUE(ParseCellString(where.substr(bang + 1), r, c));
    std::string now = Shown(sheet->FindCell(r, c));
    auto k = known.find(where);
    if (k != known.end())
      EXPECT_EQ(now, k->second) << where << " (a listed difference)";
    else
      EXPECT_EQ(now, value) << where << ": " << sheet->ReadFormula(sheet->FindCell(r, c));
  }
}

}  // namespace
}  // namespace tabulon
