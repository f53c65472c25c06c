// Reads every workbook of the fixture corpus (tests/fixtures/xlsx, made by
// XlsxWriter, openpyxl, LibreOffice and Gnumeric through generate.sh) and
// compares values, types, number formats, merged ranges, comments and
// hyperlinks with what openpyxl, an independent reader, found in the same
// file (the ".expected.tsv" sidecars).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_format.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

// TABULON_FIXTURES_DIR is a macro that has to be defined when this is compiled.
const fs::path kDir = fs::path(TABULON_FIXTURES_DIR) / "xlsx";

// Undoes the backslash escapes of the sidecar fields. n, t and r become control characters and any
// other escaped character stands for itself, so a doubled backslash gives one.
std::string Unescape(const std::string& AText) {
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept, which also stops the read
    // below from running past the text.
    if (AText[i] != '\\' || i + 1 == AText.size()) {
      out += AText[i];
      continue;
    }
    char c = AText[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return out;
}

// Returns the fields of each line. The split at raw tabs comes before Unescape, since the other
// order would cut a value in two at a tab that belongs to it.
std::vector<std::vector<std::string>> LoadExpected(const fs::path& APath) {
  std::vector<std::vector<std::string>> lines;
  std::ifstream in(APath);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, '\t')) fields.push_back(Unescape(f));
    // std::getline reports no empty field after a final tab. Without this a cell line with an
    // empty format code would have five fields instead of six and fail the size check in the test.
    if (!line.empty() && line.back() == '\t') fields.push_back("");
    lines.push_back(std::move(fields));
  }
  return lines;
}

// Lets comments compare equal whether their lines end in "\r\n" or "\n".
std::string WithoutCR(std::string AText) {
  std::erase(AText, '\r');
  return AText;
}

// Lists the fixtures by their sidecars, with the suffix cut off: "a.expected.tsv" gives "a". A
// workbook without a sidecar is therefore not tested.
std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kDir)) {
    std::string n = e.path().filename().string();
    const std::string suffix = ".expected.tsv";
    // The length test has to come first, because the unsigned subtraction would wrap around for a
    // shorter name.
    if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(n.substr(0, n.size() - suffix.size()));
  }
  // Directory order is unspecified; sorting keeps the order of the test instances stable.
  std::sort(names.begin(), names.end());
  return names;
}

class XlsxFixtures : public ::testing::TestWithParam<std::string> {
 protected:
  // Runs once before the first instance, so that sfOOXML is known when the files are read.
  static void SetUpTestSuite() { RegisterXlsxFormat(); }
};

// The parameterized suite just shrinks when files disappear. This test makes the loss of a whole
// producer fail.
TEST(XlsxFixtureCorpus, EveryProducerIsPresent) {
  std::vector<std::string> names = FixtureNames();
  for (const char* producer : {"xlsxwriter_", "openpyxl_", "libreoffice_", "gnumeric_"}) {
    bool found = false;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    for (const std::string& n : names) found |= n.rfind(producer, 0) == 0;
    EXPECT_TRUE(found) << producer;
  }
}

TEST_P(XlsxFixtures, AgreesWithAnIndependentReader) {
  const std::string name = GetParam();
  TsWorkbook wb;
  ASSERT_NO_THROW(wb.ReadFromFile((kDir / (name + ".xlsx")).string(), sfOOXML)) << name;

  // Field 0 is the kind of line and field 1 the sheet. Field 2 is the visibility, a range or a
  // cell address, depending on the kind.
  for (const std::vector<std::string>& f : LoadExpected(kDir / (name + ".expected.tsv"))) {
    ASSERT_GE(f.size(), 3u);
    const std::string& kind = f[0];
    TsWorksheet* ws = wb.GetWorksheetByName(f[1]);
    ASSERT_NE(ws, nullptr) << "sheet " << f[1];
    if (kind == "sheet") {
      EXPECT_EQ(ws->Options.Contains(soHidden), f[2] != "visible") << f[1];
      // Sheet and merge lines leave the loop body early, as their third field is not a cell
      // address and would fail the parsing below.
      continue;
    }
    if (kind == "merge") {
      TsCellRange expected, actual;
      ASSERT_TRUE(ParseCellRangeString(f[2], expected)) << f[2];
      // Looks the range up by its top left cell, then compares all four bounds.
      ASSERT_TRUE(ws->FindMergedRangeAt(expected.Row1, expected.Col1, actual)) << f[2];
      EXPECT_EQ(actual, expected) << f[1] << "!" << f[2];
      continue;
    }
    uint32_t row, col;
    ASSERT_TRUE(ParseCellString(f[2], row, col)) << f[2];
    TCell* cell = ws->FindCell(row, col);
    const std::string where = f[1] + "!" + f[2];
    ASSERT_NE(cell, nullptr) << where;
    if (kind == "comment") {
      EXPECT_EQ(WithoutCR(ws->ReadComment(cell)), WithoutCR(f[3])) << where;
    } else if (kind == "link") {
      TsHyperlink* link = ws->FindHyperlink(cell);
      ASSERT_NE(link, nullptr) << where;
      EXPECT_EQ(link->Target, f[3]) << where;
    } else if (kind == "cell") {
      ASSERT_GE(f.size(), 6u);
      const std::string& type = f[3];
      const std::string& value = f[4];
      if (type == "n") {
        // The type is asserted before the value is read, because the value member to compare
        // depends on it.
        ASSERT_EQ(cell->ContentType, cctNumber) << where;
        double v = std::stod(value);
        // The relative part scales with the value and the absolute part keeps the tolerance above
        // zero when the value is 0.
        EXPECT_NEAR(cell->NumberValue, v, std::abs(v) * 1e-12 + 1e-12) << where;
      } else if (type == "d") {
        ASSERT_EQ(cell->ContentType, cctDateTime) << where;
        // The unit is days, so 1e-6 is a little under a tenth of a second.
        EXPECT_NEAR(cell->DateTimeValue, std::stod(value), 1e-6) << where;
      } else if (type == "s") {
        ASSERT_EQ(cell->ContentType, cctUTF8String) << where;
        EXPECT_EQ(cell->UTF8StringValue, value) << where;
      } else if (type == "b") {
        ASSERT_EQ(cell->ContentType, cctBool) << where;
        EXPECT_EQ(cell->BoolValue, value == "1") << where;
      } else if (type == "e") {
        ASSERT_EQ(cell->ContentType, cctError) << where;
        EXPECT_EQ(GetErrorValueStr(cell->ErrorValue), value) << where;
      }
      const std::string& code = f[5];
      // Cells with an empty or General code are skipped, so they need not have the number format
      // flag that is required below.
      if (!code.empty() && !SameText(code, "General")) {
        const TsCellFormat* fmt = wb.GetPointerToCellFormat(cell->FormatIndex);
        ASSERT_TRUE(fmt->UsedFormattingFields.Contains(uffNumberFormat)) << where;
        EXPECT_EQ(fmt->NumberFormatStr, code) << where;
      }
    }
  }
}

// The viewer's example workbook (made by scripts/make_example1.py) reads and
// carries every feature it is meant to show.
TEST(XlsxExampleWorkbook, ShowsEveryFormattingFeature) {
  RegisterXlsxFormat();
  TsWorkbook wb;
  // Three levels up from tests/fixtures/xlsx is the root of the source tree.
  wb.ReadFromFile((kDir / ".." / ".." / ".." / "example1.xlsx").string(), sfOOXML);
  ASSERT_EQ(wb.GetWorksheetCount(), 2);
  TsWorksheet* ws = wb.GetWorksheetByName("Formats");
  ASSERT_NE(ws, nullptr);
  EXPECT_TRUE(ws->Options.Contains(soHasFrozenPanes));
  EXPECT_EQ(ws->TopPaneHeight, 2);
  EXPECT_EQ(ws->LeftPaneWidth, 1);
  EXPECT_EQ(ws->MergedCells.Count(), 3u);
  EXPECT_EQ(ws->Comments.Count(), 2u);
  EXPECT_EQ(ws->Hyperlinks.Count(), 3u);

  // One flag per enum value, indexed by the value itself, hence a size of the last value plus one.
  // An enumerator added after the last one used here needs a new bound.
  std::vector<bool> categories(nfCustom + 1), fills(fsThinHatchHor + 1), lines(lsSlantDashDot + 1);
  bool stacked = false, up = false, down = false, wrap = false, diagUp = false, diagDown = false;
  // Gathers what occurs anywhere in the sheet; which cell shows a feature does not matter. Fields
  // are read behind their UsedFormattingFields flag where there is one to test.
  for (TCell* cell : ws->Cells.GetEnumerator()) {
    const TsCellFormat* f = wb.GetPointerToCellFormat(cell->FormatIndex);
    if (f->UsedFormattingFields.Contains(uffNumberFormat)) categories[f->NumberFormat] = true;
    if (f->UsedFormattingFields.Contains(uffBackground)) fills[f->Background.Style] = true;
    // Relies on the values from cbNorth to cbSouth being consecutive. The two diagonals are
    // tracked by their own flags.
    for (int b = cbNorth; b <= cbSouth; ++b)
      if (f->Border.Contains(static_cast<TsCellBorder>(b)))
        lines[f->BorderStyles[b].LineStyle] = true;
    stacked |= f->TextRotation == rtStacked;
    up |= f->TextRotation == rt90DegreeCounterClockwiseRotation;
    down |= f->TextRotation == rt90DegreeClockwiseRotation;
    wrap |= f->UsedFormattingFields.Contains(uffWordWrap);
    diagUp |= f->Border.Contains(cbDiagUp);
    diagDown |= f->Border.Contains(cbDiagDown);
  }
  for (TsNumberFormat nf : {nfFixed, nfFixedTh, nfExp, nfPercentage, nfFraction, nfCurrency,
                            nfShortDate, nfTimeInterval, nfText, nfCustom})
    EXPECT_TRUE(categories[nf]) << "number format category " << int(nf);
  // Each style from the solid fill to the last hatch must occur at least once, and likewise for
  // the lines from lsThin on.
  for (int i = fsSolidFill; i <= fsThinHatchHor; ++i) EXPECT_TRUE(fills[i]) << "fill " << i;
  for (int i = lsThin; i <= lsSlantDashDot; ++i) EXPECT_TRUE(lines[i]) << "line style " << i;
  EXPECT_TRUE(stacked && up && down && wrap && diagUp && diagDown);
}

// Creates one test per fixture and uses the fixture name as the test name. GoogleTest accepts only
// letters, digits and underscores there, so file names must keep to these.
INSTANTIATE_TEST_SUITE_P(Corpus, XlsxFixtures, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& AInfo) {
                           return AInfo.param;
                         });

}  // namespace
}  // namespace tabulon
