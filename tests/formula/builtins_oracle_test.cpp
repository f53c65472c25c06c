// Every built-in function over numbers, text, blanks, booleans, dates and
// error cells, compared with the results LibreOffice calculated for the same
// formulas (tests/fixtures/formula/make_builtins_oracle.py and
// make_functions_oracle.py). Where this
// library deliberately follows the mainstream application instead, the
// formula is listed in builtins_known_differences.tsv with our result and
// the reason, and our result must stay the listed one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formula/builtins_support.h"
#include "formula/formula_engine_impl.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"

namespace tabulon {
namespace {

// The build must define the directory macro as a string literal.
const std::string FIXTURES = std::string(TABULON_FIXTURES_DIR) + "/formula/";

// Splits a tab-separated file into rows of unescaped fields. Empty lines and lines starting with #
// are skipped, so a first field cannot begin with #. A file that cannot be opened gives no rows
// and no error, so callers must check the count where that matters.
std::vector<std::vector<std::string>> ReadTsv(const std::string& APath) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(APath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::string f;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\t') {
        fields.push_back(f);
        f.clear();
      } else if (line[i] == '\\' && i + 1 < line.size()) {
        // The increment consumes the character after the backslash, so an escaped tab lands in the
        // field instead of ending it. A doubled backslash gives one.
        const char c = line[++i];
        f += c == 't' ? '\t' : (c == 'n' ? '\n' : c);
      } else {
        f += line[i];
      }
    }
    // The last field has no tab after it and is added here. A line ending in a tab therefore gets
    // an empty final field.
    fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

// openpyxl writes control characters as _xHHHH_.
std::string DecodeControls(const std::string& AText) {
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    // The pattern is seven characters long, and the length check comes before the read at i + 6.
    // For example, _x0007_ becomes the single character 7.
    if (AText.compare(i, 2, "_x") == 0 && i + 7 <= AText.size() && AText[i + 6] == '_') {
      out += static_cast<char>(std::strtol(AText.substr(i + 2, 4).c_str(), nullptr, 16));
      // Together with the loop's own increment this skips all seven characters.
      i += 6;
    } else {
      out += AText[i];
    }
  }
  return out;
}

// The cell's value as "type:value" with the fixture's types.
std::string Describe(const TCell* ACell) {
  const TsArgValue v = CellValue(ACell);
  switch (v.Kind) {
    case vkNumber:
      return "n:" + NumberToText(v.Number);
    case vkString:
      // Empty text and a blank cell both become ":", since the expected side writes them with an
      // empty type and value. The comparison therefore cannot tell them apart.
      return v.Text.empty() ? ":" : "s:" + v.Text;
    case vkBoolean:
      return v.Boolean ? "b:TRUE" : "b:FALSE";
    case vkError:
      return "e:" + GetErrorValueStr(v.Error);
    default:
      return ":";
  }
}

// Numbers are compared by value and everything else as exact text. Only the expected side is
// decoded, as our results hold the real characters.
bool Agrees(const std::string& AOurs, const std::string& AType, const std::string& AValue) {
  if (AType == "n") {
    if (AOurs.rfind("n:", 0) != 0) return false;
    const double a = std::strtod(AOurs.c_str() + 2, nullptr),
                 b = std::strtod(AValue.c_str(), nullptr);
    // The tolerance is relative above 1 and absolute below: 45000 allows a difference of 0.000045,
    // and 0.001 allows 0.000000001.
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
  }
  return AOurs == AType + ":" + DecodeControls(AValue);
}

// "~R": our number lies within the relative distance R of theirs.
bool WithinDistance(const std::string& AListed, const std::string& AOurs, const std::string& AType,
                    const std::string& AValue) {
  if (AListed.empty() || AListed[0] != '~' || AType != "n" || AOurs.rfind("n:", 0) != 0)
    return false;
  const double r = std::strtod(AListed.c_str() + 1, nullptr);
  const double a = std::strtod(AOurs.c_str() + 2, nullptr),
               b = std::strtod(AValue.c_str(), nullptr);
  return std::fabs(a - b) <= r * std::max(1.0, std::fabs(b));
}

// Calculates the formulas of APrefix_expected.tsv over APrefix_inputs.tsv
// and compares them with LibreOffice's results and the listed differences
// (APrefix_known_differences.tsv). A listed result "~R" accepts a number
// within the relative distance R of LibreOffice's (for fitted models whose
// optimiser differs).
void CompareWithOracle(const std::string& APrefix, size_t AMinFormulas) {
  InstallFormulaEngine();
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");
  for (const auto& in : ReadTsv(FIXTURES + APrefix + "_inputs.tsv")) {
    ASSERT_EQ(in.size(), 3u);
    uint32_t row, col;
    ASSERT_TRUE(ParseCellString(in[0], row, col));
    const std::string& kind = in[1];
    if (kind == "n")
      sheet->WriteNumber(row, col, std::strtod(in[2].c_str(), nullptr));
    else if (kind == "d")
      sheet->WriteDateTime(row, col, std::strtod(in[2].c_str(), nullptr));
    else if (kind == "s")
      sheet->WriteText(row, col, in[2]);
    else if (kind == "b")
      sheet->WriteBoolValue(row, col, in[2] == "TRUE");
    else if (kind == "e")
      sheet->WriteErrorValue(row, col, ErrorValueFromStr(in[2]));
  }
  const auto expected = ReadTsv(FIXTURES + APrefix + "_expected.tsv");
  ASSERT_GT(expected.size(), AMinFormulas);
  std::map<std::string, std::string> known;  // formula -> our listed result
  for (const auto& k : ReadTsv(FIXTURES + APrefix + "_known_differences.tsv"))
    if (k.size() >= 3) known[k[0]] = k[1];

  std::map<std::string, std::string> parseErrors;
  for (const auto& e : expected) {
    uint32_t row, col;
    ASSERT_TRUE(ParseCellString(e[0], row, col));
    try {
      sheet->WriteFormula(row, col, e[1]);
    } catch (const std::exception& ex) {
      parseErrors[e[1]] = ex.what();
    }
  }
  book.CalcFormulas();

  int matches = 0, knownCount = 0, failures = 0;
  const char* dump = std::getenv("TABULON_ORACLE_DUMP");
  std::ofstream out;
  if (dump != nullptr) out.open(dump, std::ios::app);
  for (const auto& e : expected) {
    uint32_t row, col;
    ParseCellString(e[0], row, col);
    const std::string ours = parseErrors.count(e[1]) ? "parse:" + parseErrors[e[1]]
                                                     : Describe(sheet->FindCell(row, col));
    const std::string theirValue = e.size() > 3 ? e[3] : "";
    const std::string theirs = e[2] + ":" + theirValue;
    if (Agrees(ours, e[2], theirValue)) {
      ++matches;
      continue;
    }
    if (out.is_open()) out << e[1] << '\t' << ours << '\t' << theirs << '\n';
    auto k = known.find(e[1]);
    if (k != known.end() &&
        (k->second == ours || WithinDistance(k->second, ours, e[2], theirValue))) {
      ++knownCount;
      continue;
    }
    ++failures;
    ADD_FAILURE() << e[1] << ": ours " << ours << ", LibreOffice " << theirs
                  << (k != known.end() ? " (listed as " + k->second + ")" : "");
  }
  std::printf(
      "LibreOffice agreement (%s): %d of %zu formulas, %d listed differences, %d failures\n",
      APrefix.c_str(), matches, expected.size(), knownCount, failures);
}

TEST(BuiltinsOracle, AgreeWithLibreOfficeOrAListedReason) { CompareWithOracle("builtins", 3000); }

// The functions that complete the file format's list (their own, smaller
// oracle: make_functions_oracle.py).
TEST(BuiltinsOracle, FileFormatFunctionsAgreeWithLibreOfficeOrAListedReason) {
  CompareWithOracle("functions", 100);
}

}  // namespace
}  // namespace tabulon
