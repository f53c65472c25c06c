// A grid showing a fixture of tests/fixtures/visual, rendered headless for
// tests that check regions of the image.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "qt/worksheet_grid.h"
#include "qt_test_app.h"

namespace tabulon {

inline std::string DisplayFixture(const char* AName) {
  return std::string(TABULON_FIXTURES_DIR) + "/visual/" + AName;
}

// Bounding box of the dark (text) pixels inside ARect, its edges left out.
inline QRect InkBox(const QImage& AImage, const QRect& ARect) {
  int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
  for (int y = ARect.top() + 1; y < ARect.bottom(); ++y)
    for (int x = ARect.left() + 1; x < ARect.right(); ++x)
      if (qGray(AImage.pixel(x, y)) < 110) {
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
      }
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

struct GridDisplay : ::testing::Test {
  std::unique_ptr<TsWorksheetGrid> Grid;

  void Load(const char* AName, int AWidth = 900, int AHeight = 500) {
    TestApp();
    Grid = std::make_unique<TsWorksheetGrid>();
    Grid->resize(AWidth, AHeight);
    Grid->show();
    Grid->LoadFromSpreadsheetFile(DisplayFixture(AName), sfOOXML);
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

}  // namespace tabulon
