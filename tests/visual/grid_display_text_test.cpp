// What the grid shows of values under number formats read from a file: the
// same texts as the tool, and General shortened to the room of a narrow
// column instead of cut.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt/worksheet_grid.h"
#include "qt_test_app.h"

using namespace tabulon;

namespace {

TEST(GridDisplayText, CellsShowWhatSpreadsheetApplicationsShow) {
  TestApp();
  auto grid = std::make_unique<TsWorksheetGrid>();
  grid->resize(900, 700);
  grid->show();
  grid->LoadFromSpreadsheetFile(
      std::string(TABULON_FIXTURES_DIR) + "/display/display_families.xlsx", sfOOXML);
  TsWorksheet* sheet = grid->Worksheet();
  ASSERT_NE(sheet, nullptr);
  const uint32_t last = sheet->GetLastRowIndex();
  ASSERT_GE(last, 20u);
  for (uint32_t r = 0; r <= last; ++r) {
    const std::string expected = sheet->ReadAsText(r, 2);
    EXPECT_EQ(grid->GetCellText(grid->GetGridCol(0), grid->GetGridRow(r), false), expected)
        << "format " << sheet->ReadAsText(r, 1);
  }
}

TEST(GridDisplayText, GeneralShortensToANarrowColumn) {
  TestApp();
  auto grid = std::make_unique<TsWorksheetGrid>();
  grid->resize(600, 300);
  grid->show();
  TsWorksheet* sheet = grid->Worksheet();
  sheet->WriteNumber(0, 0, 1.0 / 3.0);
  sheet->WriteNumber(1, 0, 123456789.0);
  sheet->WriteColWidth(0, 7, suChars);
  QCoreApplication::processEvents();
  const std::string third = grid->GetCellText(grid->GetGridCol(0), grid->GetGridRow(0));
  EXPECT_LT(third.size(), std::string("0.333333333").size());
  EXPECT_EQ(third.rfind("0.3", 0), 0u) << third;  // fewer decimals, not cut or "#"
  const std::string big = grid->GetCellText(grid->GetGridCol(0), grid->GetGridRow(1));
  EXPECT_NE(big.find('E'), std::string::npos) << big;  // scientific, not "#"
}

// A text of megabytes (a hostile file's) is shown as far as a cell of the
// format can hold text, and painted.
TEST(GridDisplayText, AHugeTextIsShownInPart) {
  TestApp();
  auto grid = std::make_unique<TsWorksheetGrid>();
  grid->resize(600, 300);
  grid->show();
  grid->Worksheet()->WriteText(0, 0, std::string(4 << 20, 'y'));
  QCoreApplication::processEvents();
  const std::string shown = grid->GetCellText(grid->GetGridCol(0), grid->GetGridRow(0), false);
  EXPECT_EQ(shown, std::string(32767, 'y') + "...");
  EXPECT_FALSE(grid->grab().isNull());
}

}  // namespace
