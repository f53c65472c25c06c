// The grid shows conditional formats as the cells are now: an edited value
// changes its format at once, and inserted rows take the formats (with the
// references of their formulas) along with their cells.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt/worksheet_grid.h"
#include "qt_test_app.h"

using namespace tabulon;

namespace {

struct ConditionalEdit : ::testing::Test {
  std::unique_ptr<TsWorksheetGrid> Grid;
  void SetUp() override {
    TestApp();
    Grid = std::make_unique<TsWorksheetGrid>();
    Grid->resize(1300, 420);
    Grid->show();
    Grid->LoadFromSpreadsheetFile(
        std::string(TABULON_FIXTURES_DIR) + "/visual/display_conditional.xlsx", sfOOXML);
  }
  // The fill of a sheet cell, away from its text, as painted now.
  QRgb Fill(uint32_t ARow, uint32_t ACol) {
    QCoreApplication::processEvents();
    const QImage img = Grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect r = Grid->CellRect(Grid->GetGridCol(ACol), Grid->GetGridRow(ARow));
    return img.pixel(r.left() + r.width() / 10, r.top() + r.height() / 4);
  }
  static bool Near(QRgb A, QRgb B) {
    return std::abs(qRed(A) - qRed(B)) <= 24 && std::abs(qGreen(A) - qGreen(B)) <= 24 &&
           std::abs(qBlue(A) - qBlue(B)) <= 24;
  }
};

TEST_F(ConditionalEdit, AnEditedValueChangesItsFormat) {
  TsWorksheet* sheet = Grid->Worksheet();
  ASSERT_NE(sheet, nullptr);
  // A2:A11 is red above 5.
  EXPECT_TRUE(Near(Fill(6, 0), qRgb(255, 0, 0)));
  EXPECT_TRUE(Near(Fill(2, 0), qRgb(255, 255, 255)));
  sheet->WriteNumber(6, 0, 1);
  sheet->WriteNumber(2, 0, 9);
  EXPECT_TRUE(Near(Fill(6, 0), qRgb(255, 255, 255)));
  EXPECT_TRUE(Near(Fill(2, 0), qRgb(255, 0, 0)));
}

TEST_F(ConditionalEdit, InsertedRowsTakeTheFormatsAlong) {
  TsWorksheet* sheet = Grid->Worksheet();
  ASSERT_NE(sheet, nullptr);
  // K2:K11 is green where MOD(K2,2)=0: K3 holds 2.
  EXPECT_TRUE(Near(Fill(2, 10), qRgb(0, 255, 0)));
  sheet->InsertRows(1, 1);
  EXPECT_EQ(sheet->ConditionalFormats.Items()[10].Rules[0].Formulas[0], "MOD(K3,2)=0");
  EXPECT_TRUE(Near(Fill(3, 10), qRgb(0, 255, 0)));
  EXPECT_TRUE(Near(Fill(2, 10), qRgb(255, 255, 255)));
  EXPECT_TRUE(Near(Fill(1, 10), qRgb(255, 255, 255)));
  // The new row holds no format: a value there stays plain.
  sheet->WriteNumber(1, 0, 100);
  EXPECT_TRUE(Near(Fill(1, 0), qRgb(255, 255, 255)));
  EXPECT_TRUE(Near(Fill(7, 0), qRgb(255, 0, 0)));
}

}  // namespace
