// What the grid shows of a file as other programs draw it: sizes, conditional
// formats, drawings. Rendered headless; regions of the image are checked.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt/worksheet_grid.h"
#include "qt_test_app.h"
#include "utils/units.h"

using namespace tabulon;

namespace {

std::string Fixture(const char* AName) {
  return std::string(TABULON_FIXTURES_DIR) + "/visual/" + AName;
}

struct GridDisplay : ::testing::Test {
  std::unique_ptr<TsWorksheetGrid> Grid;

  void Load(const char* AName, int AWidth = 900, int AHeight = 500) {
    TestApp();
    Grid = std::make_unique<TsWorksheetGrid>();
    Grid->resize(AWidth, AHeight);
    Grid->show();
    Grid->LoadFromSpreadsheetFile(Fixture(AName), sfOOXML);
  }
  QImage Render() {
    QCoreApplication::processEvents();
    return Grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  QRect Cell(uint32_t ARow, uint32_t ACol) {
    return Grid->CellRect(Grid->GetGridCol(ACol), Grid->GetGridRow(ARow));
  }
  int ColPx(uint32_t ACol) { return Grid->ColWidth(Grid->GetGridCol(ACol)); }
  int RowPx(uint32_t ARow) { return Grid->RowHeight(Grid->GetGridRow(ARow)); }
};

TEST(ColumnWidthRule, DigitWidthsAndBack) {
  // Calibri 11 at 96 dpi has digits of 7 pixels.
  EXPECT_EQ(ColWidthCharsToPixels(24.71, 7), 173);
  EXPECT_EQ(ColWidthCharsToPixels(24.7109375, 7), 173);
  EXPECT_EQ(ColWidthCharsToPixels(9.140625, 7), 64);
  EXPECT_EQ(ColWidthCharsToPixels(0, 7), 0);
  EXPECT_EQ(ColWidthCharsToPixels(-3, 7), 0);
  EXPECT_EQ(DefaultColWidthPixels(7), 64);
  for (int mdw : {6, 7, 8, 9, 11})
    for (int px = 0; px < 400; ++px)
      ASSERT_EQ(ColWidthCharsToPixels(PixelsToColWidthChars(px, mdw), mdw), px) << mdw;
  EXPECT_NEAR(PixelsToColWidthChars(173, 7), 24.7109375, 1e-9);
}

TEST_F(GridDisplay, SizesFollowTheFile) {
  Load("display_sizes.xlsx");
  EXPECT_EQ(Grid->DigitWidth(), 7);
  EXPECT_EQ(ColPx(0), 173);
  // A width without customWidth is drawn as well.
  EXPECT_EQ(ColPx(2), 215);
  // The file's default row height (18 pt) and a row of 30 pt.
  EXPECT_EQ(RowPx(1), 24);
  EXPECT_EQ(RowPx(2), 40);
}

TEST_F(GridDisplay, ResizedColumnsKeepTheirPixels) {
  Load("display_sizes.xlsx");
  Grid->SetColWidth(Grid->GetGridCol(1), 150);
  const TCol* rec = Grid->Worksheet()->FindCol(1);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(Grid->CalcColWidthFromSheet(rec->Width), 150);
}

}  // namespace
