// Reading one chosen sheet of a package: every sheet exists with its name and
// position, only the chosen one's part is read, and what it holds is what a
// whole read gives. Sheet entries that share a part read it once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_format.h"
#include "xlsx/xlsx_reader.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;

const std::string kHostile = std::string(TABULON_FIXTURES_DIR) + "/hostile/";

void Read(TsWorkbook& AWorkbook, const std::string& AFile, const TXLSXSettings& ASettings) {
  RegisterXlsxFormat();
  TsFileOptions options;
  options.XLSX = ASettings;
  AWorkbook.ReadFromFile(AFile, options, sfidOOXML);
}

TXLSXSettings Only(int32_t AIndex, const std::string& AName = "") {
  TXLSXSettings settings;
  settings.OnlySheetIndex = AIndex;
  settings.OnlySheet = AName;
  return settings;
}

std::vector<size_t> CellCounts(const TsWorkbook& AWorkbook) {
  std::vector<size_t> counts;
  for (int i = 0; i < AWorkbook.GetWorksheetCount(); ++i)
    counts.push_back(AWorkbook.GetWorksheetByIndex(i)->GetCellCount());
  return counts;
}

// The second sheet's part is malformed and the third's logs a warning: read
// alone, the first shows neither, and a whole read fails.
TEST(XlsxSheetChoice, OnlyTheChosenSheetPartIsRead) {
  struct Case {
    TXLSXSettings Settings;
    std::vector<size_t> Cells;
    size_t LogLines;
  } cases[] = {
      {Only(0), {2, 0, 0}, 0},         {Only(-1, "Good"), {2, 0, 0}, 0},
      {Only(-1, "odd"), {0, 0, 2}, 1}, {Only(-1, "3"), {0, 0, 2}, 1},
      {Only(2, "Good"), {0, 0, 2}, 1}, {Only(-1, "Nope"), {0, 0, 0}, 0},
      {Only(7), {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    const std::string label =
        std::to_string(c.Settings.OnlySheetIndex) + "/" + c.Settings.OnlySheet;
    TsWorkbook wb;
    Read(wb, kHostile + "damaged_other_sheets.xlsx", c.Settings);
    ASSERT_EQ(wb.GetWorksheetCount(), 3) << label;
    EXPECT_EQ(wb.GetWorksheetByIndex(1)->Name, "Damaged") << label;
    EXPECT_EQ(CellCounts(wb), c.Cells) << label;
    EXPECT_EQ(wb.Log.size(), c.LogLines) << label;
  }
  for (const TXLSXSettings& settings : {Only(1), Only(-1, "DAMAGED"), TXLSXSettings{}}) {
    TsWorkbook wb;
    try {
      Read(wb, kHostile + "damaged_other_sheets.xlsx", settings);
      ADD_FAILURE() << "no error for sheet " << settings.OnlySheetIndex << settings.OnlySheet;
    } catch (const ETabulonReader& e) {
      EXPECT_THAT(e.what(), HasSubstr("Malformed XML in part \"xl/worksheets/sheet2.xml\""));
    }
  }
}

// What each sheet holds when read alone, cell by cell (the display text and
// the type), with its merges, comments and hyperlinks, is what a whole read
// gives it.
TEST(XlsxSheetChoice, AChosenSheetHoldsWhatAWholeReadGivesIt) {
  auto dump = [](TsWorksheet& ASheet) {
    std::string out;
    for (TCell* cell : ASheet.Cells.GetEnumerator())
      out += std::to_string(cell->Row) + "," + std::to_string(cell->Col) + ":" +
             std::to_string(cell->ContentType) + ":" + ASheet.ReadAsText(cell) + "\n";
    out += "merges " + std::to_string(ASheet.MergedCells.Count()) + " comments " +
           std::to_string(ASheet.Comments.Count()) + " links " +
           std::to_string(ASheet.Hyperlinks.Count());
    return out;
  };
  for (const char* name : {"xlsx/libreoffice_features_from_xlsxwriter.xlsx",
                           "xlsx/openpyxl_features.xlsx", "xlsx/handmade_sheet_extras.xlsx"}) {
    const std::string file = std::string(TABULON_FIXTURES_DIR) + "/" + name;
    TsWorkbook whole;
    Read(whole, file, {});
    ASSERT_GT(whole.GetWorksheetCount(), 1) << name;
    for (int i = 0; i < whole.GetWorksheetCount(); ++i) {
      TsWorkbook one;
      Read(one, file, Only(i));
      ASSERT_EQ(one.GetWorksheetCount(), whole.GetWorksheetCount()) << name;
      for (int j = 0; j < whole.GetWorksheetCount(); ++j) {
        TsWorksheet* sheet = one.GetWorksheetByIndex(j);
        EXPECT_EQ(sheet->Name, whole.GetWorksheetByIndex(j)->Name) << name;
        if (j != i) {
          EXPECT_EQ(sheet->GetCellCount(), 0u) << name << " sheet " << j;
        }
      }
      EXPECT_EQ(dump(*one.GetWorksheetByIndex(i)), dump(*whole.GetWorksheetByIndex(i)))
          << name << " sheet " << i;
      EXPECT_EQ(one.GetActiveWorksheet()->Name, whole.GetActiveWorksheet()->Name) << name;
    }
  }
}

// Four entries, two parts: the first entry of a part reads it, a later one
// (also by another letter case of the part's name) stays empty and is
// logged, whichever sheet is chosen.
TEST(XlsxSheetChoice, SheetsSharingAPartReadItOnce) {
  const std::vector<std::string> log = {
      "Sheet \"Third\": its part \"xl/worksheets/sheet1.xml\" is the part of sheet \"First\"; "
      "read as empty.",
      "Sheet \"Fourth\": its part \"xl/worksheets/SHEET1.xml\" is the part of sheet \"First\"; "
      "read as empty."};
  struct Case {
    TXLSXSettings Settings;
    std::vector<size_t> Cells;
  } cases[] = {{{}, {2, 1, 0, 0}}, {Only(0), {2, 0, 0, 0}}, {Only(2), {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    TsWorkbook wb;
    Read(wb, kHostile + "shared_sheet_part.xlsx", c.Settings);
    EXPECT_EQ(CellCounts(wb), c.Cells) << c.Settings.OnlySheetIndex;
    EXPECT_EQ(wb.Log, log) << c.Settings.OnlySheetIndex;
  }
}

}  // namespace
}  // namespace tabulon
