// The grid rendered headless into images: regions are checked, never whole
// pictures.
#include "qt/worksheet_grid.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <memory>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt_test_app.h"

using namespace tabulon;

namespace {

// Tests change Sheet through its own methods, take the viewport as an image with Render and
// examine pixels at places worked out with Cell. Colours are judged by thresholds rather than
// exact values, which tolerates smoothed edges, and Ink reduces a region to the box around its
// dark pixels. Some tests need no image and compare sizes, limits or sheet records instead. Sheet
// coordinates start at 0 and come row first, while grid coordinates come column first and count
// the titles, so grid cell (1, 1) is A1. Rectangles depend on sizes and scrolling and have to be
// fetched after those are set.
bool IsDark(QRgb c) { return qGray(c) < 110; }
// White has a red value of 255 too, so green and blue must be low as well.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// Sheet is borrowed from the grid and fetched once in SetUp. A test that loads another workbook
// has to ask Grid->Worksheet() again.
struct GridRender : ::testing::Test {
  std::unique_ptr<TsWorksheetGrid> Grid;
  TsWorksheet* Sheet = nullptr;

  void SetUp() override {
    // Qt requires the application object to exist before the first widget is constructed.
    TestApp();
    Grid = std::make_unique<TsWorksheetGrid>();
    Grid->resize(700, 400);
    Grid->show();
    Sheet = Grid->Worksheet();
    ASSERT_NE(Sheet, nullptr);
  }
  // Pending events are handled first so that the picture shows the latest changes. Only the
  // viewport is grabbed, which makes image coordinates the same as those of CellRect, and the
  // fixed pixel format lets whole images be compared.
  QImage Render() {
    QCoreApplication::processEvents();
    return Grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  QRect Cell(uint32_t ARow, uint32_t ACol) {
    return Grid->CellRect(Grid->GetGridCol(ACol), Grid->GetGridRow(ARow));
  }
  // Reads the cell's format, lets AEdit change the copy and writes it back, so settings that AEdit
  // leaves alone survive. An edit has to add the matching uff flag along with the value, as the
  // callers here do.
  TCell* Format(uint32_t ARow, uint32_t ACol, const std::function<void(TsCellFormat&)>& AEdit) {
    TCell* cell = Sheet->GetCell(ARow, ACol);
    TsCellFormat fmt = Sheet->ReadCellFormat(cell);
    AEdit(fmt);
    Sheet->WriteCellFormat(cell, fmt);
    return cell;
  }
  // Bounding box of the dark pixels inside ARect.
  static QRect Ink(const QImage& AImage, const QRect& ARect) {
    // The box starts inside out, so the first dark pixel sets all four sides. r still being -1 at
    // the end means that none was found.
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    // The outer pixels are left out to keep grid lines and borders from counting as text: for a
    // cell 20 pixels wide starting at 10, x runs from 11 to 27.
    for (int y = ARect.top() + 1; y < ARect.bottom() - 1; ++y)
      for (int x = ARect.left() + 1; x < ARect.right() - 1; ++x)
        if (IsDark(AImage.pixel(x, y))) {
          l = std::min(l, x);
          t = std::min(t, y);
          r = std::max(r, x);
          b = std::max(b, y);
        }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
  }
};

TEST_F(GridRender, FillColourFillsTheCell) {
  Format(1, 1, [](TsCellFormat& f) {
    f.UsedFormattingFields += uffBackground;
    f.Background = TsFillPattern{fsSolidFill, scRed, scTransparent};
  });
  const QImage img = Render();
  const QRect rc = Cell(1, 1);
  EXPECT_TRUE(IsRed(img.pixel(rc.center()))) << std::hex << img.pixel(rc.center());
  EXPECT_FALSE(IsRed(img.pixel(Cell(1, 2).center())));
}

TEST_F(GridRender, AlignmentPlacesTheInk) {
  // The column is made much wider than "WWW" so that the three alignments lie clearly apart.
  Sheet->WriteColWidth(1, 40, suMillimeters);
  for (auto [row, align] : {std::pair{1u, haLeft}, {3u, haCenter}, {5u, haRight}}) {
    Sheet->WriteText(row, 1, "WWW");
    // A structured binding cannot be captured by its plain name before C++20, hence the copy into
    // a.
    Format(row, 1, [a = align](TsCellFormat& f) {
      f.UsedFormattingFields += uffHorAlign;
      f.HorAlignment = a;
    });
  }
  Sheet->WriteNumber(7, 1, 42);            // numbers default to the right
  Sheet->WriteRowHeight(1, 30, suPoints);  // room to show where the text sits
  const QImage img = Render();
  const QRect left = Ink(img, Cell(1, 1)), centre = Ink(img, Cell(3, 1)),
              right = Ink(img, Cell(5, 1)), number = Ink(img, Cell(7, 1));
  ASSERT_FALSE(left.isNull());
  const QRect rc = Cell(1, 1);
  // The few pixels beyond the padding allow for the blank space a glyph carries at its sides.
  EXPECT_LE(left.left() - rc.left(), CELL_PADDING + 2);
  EXPECT_LE(rc.right() - right.right(), CELL_PADDING + 3);
  EXPECT_LE(std::abs(centre.center().x() - rc.center().x()), 2);
  EXPECT_LE(rc.right() - number.right(), CELL_PADDING + 3);
  EXPECT_GT(number.left() - rc.left(), rc.width() / 2);
  // Bottom alignment by default.
  EXPECT_GT(left.top() - rc.top(), rc.height() / 4);
}

TEST_F(GridRender, BorderLinesAndDoubleBorders) {
  Format(1, 1, [](TsCellFormat& f) {
    f.UsedFormattingFields += uffBorder;
    f.Border = TsCellBorders{cbSouth};
    f.BorderStyles[cbSouth] = TsCellBorderStyle{lsThin, scBlack};
  });
  // Column 2 between the two bordered cells stays plain and serves as the comparison at the end.
  Format(1, 3, [](TsCellFormat& f) {
    f.UsedFormattingFields += uffBorder;
    f.Border = TsCellBorders{cbSouth};
    f.BorderStyles[cbSouth] = TsCellBorderStyle{lsDouble, scBlack};
  });
  const QImage img = Render();
  const QRect thin = Cell(1, 1), dbl = Cell(1, 3);
  // bottom() is the last pixel row inside the cell, and a thin border is drawn exactly there.
  const int y = thin.bottom();
  for (int x = thin.left() + 2; x < thin.right() - 2; x += 5)
    EXPECT_TRUE(IsDark(img.pixel(x, y))) << x;
  const int x = dbl.center().x();
  // The double border straddles that row: one line above it, a gap on it, and a second line
  // already in the cell below.
  EXPECT_TRUE(IsDark(img.pixel(x, dbl.bottom() - 1)));
  EXPECT_FALSE(IsDark(img.pixel(x, dbl.bottom())));
  EXPECT_TRUE(IsDark(img.pixel(x, dbl.bottom() + 1)));
  // No border: only the light grid line.
  EXPECT_FALSE(IsDark(img.pixel(Cell(1, 2).center().x(), y)));
}

TEST_F(GridRender, SelectionFrameAroundTheCurrentCell) {
  Grid->MoveExtend(false, Grid->GetGridCol(2), Grid->GetGridRow(2));
  EXPECT_EQ(Sheet->ActiveCellRow, 2u);  // the sheet follows the grid
  const QImage img = Render();
  const QRect rc = Cell(2, 2);
  const int y = rc.center().y();
  // The frame is two pixels wide on this side, covering the neighbour's last pixel column and the
  // cell's first.
  EXPECT_TRUE(IsDark(img.pixel(rc.left() - 1, y)));
  EXPECT_TRUE(IsDark(img.pixel(rc.left(), y)));
  EXPECT_TRUE(IsDark(img.pixel(rc.right(), y)));
  EXPECT_FALSE(IsDark(img.pixel(rc.center())));
  // A cell far away has only its light grid line at the same place, so the dark pixels above come
  // from the frame.
  EXPECT_FALSE(IsDark(img.pixel(Cell(4, 4).left() - 1, Cell(4, 4).center().y())));
}

TEST_F(GridRender, CommentTriangleInTheTopRightCorner) {
  Sheet->WriteComment(2, 1, "note");
  const QImage img = Render();
  const QRect rc = Cell(2, 1);
  // One pixel in from the corner is red; 9 pixels down the same edge is not, which limits the
  // triangle's height.
  EXPECT_TRUE(IsRed(img.pixel(rc.right() - 1, rc.top() + 1)));
  EXPECT_FALSE(IsRed(img.pixel(rc.right() - 1, rc.top() + 9)));
  EXPECT_FALSE(IsRed(img.pixel(rc.left() + 1, rc.top() + 1)));
}

TEST_F(GridRender, FrozenPaneSeparator) {
  Grid->SetFrozenCols(1);
  Grid->SetFrozenRows(2);
  // The titles count as fixed too: 1 + 1 columns and 1 + 2 rows.
  EXPECT_EQ(Grid->FixedCols(), 2);
  EXPECT_EQ(Grid->FixedRows(), 3);
  EXPECT_TRUE(Sheet->Options.Contains(soHasFrozenPanes));
  Grid->SetTopLeft(5, 10);  // scrolled: the frozen cells stay
  const QImage img = Render();
  // The separators lie on the last pixel column and row of the fixed area.
  const int x = Grid->Layout().FixedWidth() - 1;
  const int y = Grid->Layout().FixedHeight() - 1;
  // The samples start 5 pixels past the crossing and end short of the 700 by 400 widget's edges.
  for (int yy = y + 5; yy < 380; yy += 17) EXPECT_TRUE(IsDark(img.pixel(x, yy))) << yy;
  for (int xx = x + 5; xx < 680; xx += 23) EXPECT_TRUE(IsDark(img.pixel(xx, y))) << xx;
  // A1 still follows directly after the row titles although the grid has been scrolled.
  EXPECT_EQ(Cell(0, 0).left(), Grid->ColWidth(0));
}

// Cells scrolled out to the left of the first scrolling column never show
// over the frozen columns, also when their text could overflow to the right.
TEST_F(GridRender, ScrolledOutCellsStayOutOfTheFrozenColumns) {
  Grid->SetTextOverflow(true);
  Grid->SetFrozenCols(1);
  Sheet->WriteText(1, 0, "x");
  // Column B gets text too long for its cells, and below one of them a red fill, so that anything
  // drawn over column A would change the picture.
  for (uint32_t r = 1; r < 6; ++r) Sheet->WriteText(r, 1, "WWWWWWWW");
  Sheet->WriteText(3, 2, "c");
  Format(2, 1, [](TsCellFormat& f) {
    f.UsedFormattingFields += uffBackground;
    f.Background = TsFillPattern{fsSolidFill, scRed, scTransparent};
  });
  // Covers column A without its last pixel column, where the separator is.
  const QRect frozen(Grid->Layout().FixedWidth() - Grid->ColWidth(1), 0, Grid->ColWidth(1) - 1,
                     300);
  const QImage before = Render().copy(frozen);
  Grid->SetTopLeft(Grid->GetGridCol(2), Grid->TopRow());  // B scrolled out
  // Without a real scroll the two pictures would be equal anyway and the comparison would prove
  // nothing.
  ASSERT_EQ(Grid->LeftCol(), Grid->GetGridCol(2));
  const QImage after = Render().copy(frozen);
  EXPECT_EQ(after, before);
}

TEST_F(GridRender, TextOverflowsIntoEmptyNeighboursOnly) {
  Grid->SetTextOverflow(true);
  Sheet->WriteText(1, 1, "A rather long text that needs room");
  Sheet->WriteText(3, 1, "A rather long text that needs room");
  // The filled neighbour is what has to stop the text in this row; row 1 has an empty one.
  Sheet->WriteNumber(3, 2, 1);
  const QImage img = Render();
  const QRect spill = Ink(img, Cell(1, 2));
  EXPECT_FALSE(spill.isNull());  // the text runs into C2
  const QRect blocked = Cell(3, 2);
  // Only the left third is examined, since the number's own ink at the right would otherwise be
  // found.
  const QRect inkC =
      Ink(img, QRect(blocked.left(), blocked.top(), blocked.width() / 3, blocked.height()));
  EXPECT_TRUE(inkC.isNull());  // stopped at B4's edge; C4's number sits at the right
}

TEST_F(GridRender, FailedLoadKeepsTheGridAndItsSettings) {
  Sheet->WriteText(0, 0, "keep");
  const TsAutoExpandModes before = Grid->AutoExpand();
  EXPECT_THROW(Grid->LoadFromSpreadsheetFile("/nonexistent/book.xlsx"), ETabulon);
  // The same pointer as before: the failed load has not replaced the workbook.
  EXPECT_EQ(Grid->Worksheet(), Sheet);
  EXPECT_EQ(Grid->AutoExpand(), before);
  EXPECT_EQ(Grid->GetCellText(1, 1), "keep");
}

TEST_F(GridRender, ZoomOfZeroOrLessCountsAsOne) {
  const int w = Grid->ColWidth(1);
  Sheet->SetZoomFactor(0);
  EXPECT_DOUBLE_EQ(Grid->ZoomFactor(), 1.0);
  EXPECT_EQ(Grid->ColWidth(1), w);
  Sheet->SetZoomFactor(-3);
  EXPECT_DOUBLE_EQ(Grid->ZoomFactor(), 1.0);
  // The last step shows that the grid does follow a valid factor, so the unchanged widths above
  // are not due to zoom being ignored.
  Sheet->SetZoomFactor(2);
  EXPECT_EQ(Grid->ColWidth(1), 2 * w);
}

TEST_F(GridRender, SizesFromTheSheetAndBack) {
  Sheet->WriteText(5, 5, "x");
  Sheet->WriteColWidth(2, 0, suMillimeters);
  TCol hidden;
  hidden.Options += croHidden;
  Sheet->WriteColInfo(3, hidden);
  Grid->Setup();
  EXPECT_EQ(Grid->ColWidth(Grid->GetGridCol(3)), 0);
  // A user's size becomes a custom width in the sheet, zoom-independent.
  Grid->SetColWidth(Grid->GetGridCol(4), 150);
  const TCol* rec = Sheet->FindCol(4);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->ColWidthType, cwtCustom);
  // The width is stored in the sheet's units and converted back to pixels, so rounding may cost
  // one pixel.
  EXPECT_NEAR(Grid->CalcColWidthFromSheet(rec->Width), 150, 1);
  // The default width writes nothing.
  const int def = Grid->ColWidth(Grid->GetGridCol(6));
  Grid->SetColWidth(Grid->GetGridCol(7), def + 1);
  Grid->SetColWidth(Grid->GetGridCol(7), def);
  EXPECT_EQ(Sheet->FindCol(8), nullptr);
}

TEST_F(GridRender, AMillionRowsCostOnlyTheirCustomSizes) {
  Sheet->WriteNumber(999999, 0, 1);
  // Sheet row 999999 is the millionth row, and the title row adds one more.
  EXPECT_GE(Grid->RowCount(), 1000001);
  Grid->SetColWidth(Grid->GetGridCol(0), 200);  // resizing a column touches no row
  // Sizes are kept only for rows that differ from the default, which is what keeps a sheet this
  // long cheap.
  EXPECT_LE(Grid->Layout().Rows.CustomSizeCount(), 2u);
  // Grid row 1000000 is sheet row 999999. Moving there must also scroll it into view as the last
  // visible row.
  Grid->MoveExtend(false, 1, 1000000);
  EXPECT_EQ(Grid->Layout().LastVisibleRow(), 1000000);
}

TEST_F(GridRender, TheExampleShowsItsActiveSheetWithFrozenPanes) {
  Grid->LoadFromSpreadsheetFile(std::string(TABULON_FIXTURES_DIR) + "/../../example1.xlsx",
                                sfOOXML);
  EXPECT_EQ(Grid->Worksheet()->GetName(), "Formats");
  EXPECT_EQ(Grid->FixedRows(), 3);
  EXPECT_EQ(Grid->FixedCols(), 2);
  // Column first: this is B3. The next two read the titles, where column 0 gives the row number
  // and row 0 the letters; A to Z take columns 1 to 26, so 27 is "AA".
  EXPECT_EQ(Grid->GetCellText(2, 3), "1234.5678");
  EXPECT_EQ(Grid->GetCellText(0, 5), "5");
  EXPECT_EQ(Grid->GetCellText(27, 0), "AA");
  const QImage img = Render();
  EXPECT_FALSE(Ink(img, Cell(2, 0)).isNull());  // "General"
}

TEST_F(GridRender, PageBreaksAreDashedBlueLinesUnlessSwitchedOff) {
  Sheet->AddPageBreakToRow(4);
  Sheet->WriteText(0, 0, "x");
  QImage img = Render();
  // The break lies above row 4, so its line is on the last pixel row of row 3.
  const int y = Cell(4, 0).top() - 1;
  int blue = 0;
  for (int x = 0; x < 680; ++x)
    if (qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 80) ++blue;
  // Dashes leave gaps, so a good number of blue pixels is asked for and not an unbroken line.
  EXPECT_GT(blue, 100);
  Grid->SetShowPageBreaks(false);
  img = Render();
  blue = 0;
  for (int x = 0; x < 680; ++x)
    if (qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 80) ++blue;
  EXPECT_EQ(blue, 0);
}

TEST_F(GridRender, RightToLeftSheetsAreMirrored) {
  Sheet->SetBiDiMode(bdRTL);
  Sheet->WriteText(1, 0, "abc");
  Grid->GetWorkbookSource()->SelectWorksheet(Sheet);
  EXPECT_TRUE(Grid->RightToLeft());
  const QRect a1 = Cell(0, 0);
  // Mirrored, the row titles take the right edge and A1 ends where they begin. left() + width() is
  // used because right() of a QRect is one pixel less.
  EXPECT_EQ(a1.left() + a1.width(), Grid->viewport()->width() - Grid->ColWidth(0));
  const QImage img = Render();
  const QRect a2 = Cell(1, 0);
  const QRect ink = Ink(img, a2);
  ASSERT_FALSE(ink.isNull());
  EXPECT_GT(ink.left() - a2.left(), a2.width() / 2);  // text starts at the right
  // The frame of the current cell A1 sits on its grid lines, inside the titles.
  EXPECT_TRUE(IsDark(img.pixel(a1.left(), a1.center().y())));
  // The last pixel column of A1 belongs to the frame; two pixels past its end, in the titles,
  // nothing dark may appear.
  EXPECT_TRUE(IsDark(img.pixel(a1.left() + a1.width() - 1, a1.center().y())));
  EXPECT_FALSE(IsDark(img.pixel(a1.left() + a1.width() + 2, a1.center().y())));
}

}  // namespace
