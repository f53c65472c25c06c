// The formula language against LibreOffice: a workbook of names, a table
// with structured references, whole columns, arrays, array formulas and the
// reference operators (tests/fixtures/formula/make_language_oracle.py), and
// one of date functions counting from 1904 (make_dates1904_oracle.py),
// recalculated and saved by LibreOffice. Read back, every formula cell is
// calculated again and must give the value LibreOffice cached, except for the
// differences listed with their reasons.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "formula_test_support.h"
#include "model/formula_engine.h"
#include "utils/cell_references.h"
#include "xlsx/xlsx_format.h"

namespace tabulon {
namespace {

const std::string FIXTURES = std::string(TABULON_FIXTURES_DIR) + "/formula/";

std::map<std::string, std::string> KnownDifferences(const std::string& AFile) {
  std::map<std::string, std::string> out;
  std::ifstream in(FIXTURES + AFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find('\t'), b = line.find('\t', a + 1);
    out[line.substr(0, a)] = line.substr(a + 1, b - a - 1);
  }
  return out;
}

// Every cell a formula fills (the formula cells and the cells of array
// ranges) with the value the file cached, at least AMinCells of them.
std::map<std::string, std::string> CachedFormulaValues(TsWorkbook& ABook, size_t AMinCells) {
  std::map<std::string, std::string> cached;
  TsFormulaEngine* engine = GetFormulaEngine();
  for (int i = 0; i < ABook.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = ABook.GetWorksheetByIndex(i);
    for (const TsFormula* f : sheet->Formulas.GetEnumerator()) {
      EXPECT_EQ(engine->ParseProblem(*f), "") << GetCellString(f->Row, f->Col);
      TsCellRange range{f->Row, f->Col, f->Row, f->Col};
      engine->GetArrayFormula(*f, range);
      for (uint32_t r = range.Row1; r <= range.Row2; ++r)
        for (uint32_t c = range.Col1; c <= range.Col2; ++c)
          cached[sheet->Name + "!" + GetCellString(r, c, rfAllRel)] = Shown(sheet->FindCell(r, c));
    }
  }
  EXPECT_GE(cached.size(), AMinCells);
  return cached;
}

// Calculates the book again and compares every formula cell with the
// cached value, or with the listed difference.
void ExpectCachedValues(TsWorkbook& ABook, const std::map<std::string, std::string>& ACached,
                        const std::string& ADifferences) {
  ABook.CalcFormulas();
  const auto known = KnownDifferences(ADifferences);
  for (const auto& [where, value] : ACached) {
    size_t bang = where.find('!');
    TsWorksheet* sheet = ABook.GetWorksheetByName(where.substr(0, bang));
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

// A fixture of this folder, or a file given by its absolute path.
void ReadOracle(TsWorkbook& ABook, const std::string& AFile) {
  InstallFormulaEngine();
  RegisterXlsxFormat();
  ABook.Options += boReadFormulas;
  ABook.ReadFromFile(AFile[0] == '/' ? AFile : FIXTURES + AFile, sfidOOXML);
}

TEST(FormulaLanguageOracle, RecalculatedValuesAreLibreOfficesOwn) {
  TsWorkbook book;
  ReadOracle(book, "language_oracle.xlsx");
  EXPECT_EQ(book.GetTables().Count(), 1);
  EXPECT_GE(book.GetDefinedNames().Count(), 4);
  ExpectCachedValues(book, CachedFormulaValues(book, 30), "language_known_differences.tsv");
}

// Date functions of a workbook counting dates from 1904
// (make_dates1904_oracle.py): plain numbers are serials of that system.
TEST(FormulaLanguageOracle, DatesOfA1904WorkbookCountFrom1904) {
  TsWorkbook book;
  ReadOracle(book, "dates1904_oracle.xlsx");
  EXPECT_TRUE(book.Dates1904);
  ExpectCachedValues(book, CachedFormulaValues(book, 35), "dates1904_known_differences.tsv");
  // Saved, it stays a 1904 workbook: its plain numbers keep their meaning.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tabulon_dates1904_" + std::to_string(getpid()) + ".xlsx"))
                               .string();
  book.WriteToFile(path, sfidOOXML, true);
  TsWorkbook again;
  ReadOracle(again, path);
  std::filesystem::remove(path);
  EXPECT_TRUE(again.Dates1904);
  again.CalcFormulas();
  EXPECT_EQ(Shown(again.GetWorksheetByIndex(0)->FindCell(0, 1)), "2027");  // YEAR(45000)
}

}  // namespace
}  // namespace tabulon
