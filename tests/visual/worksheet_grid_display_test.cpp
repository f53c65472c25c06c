// What the grid shows of a file as other programs draw it: sizes, conditional
// formats, drawings. Rendered headless; regions of the image are checked.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <memory>

#include "grid_display_fixture.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "qt/qt_canvas.h"
#include "qt/worksheet_grid.h"
#include "qt_test_app.h"
#include "utils/units.h"

using namespace tabulon;

namespace {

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
  // A sheet without defaultColWidth: 8.43 characters, 64 pixels.
  EXPECT_EQ(ColPx(1), 64);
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

namespace {

QRgb At(const QImage& AImage, const QRect& ARect, double AFx, double AFy = 0.5) {
  return AImage.pixel(ARect.left() + static_cast<int>(AFx * (ARect.width() - 1)),
                      ARect.top() + static_cast<int>(AFy * (ARect.height() - 1)));
}
bool Near(QRgb A, QRgb B, int ATolerance = 24) {
  return std::abs(qRed(A) - qRed(B)) <= ATolerance &&
         std::abs(qGreen(A) - qGreen(B)) <= ATolerance &&
         std::abs(qBlue(A) - qBlue(B)) <= ATolerance;
}
// Black text pixels (not the red or blue of fills and bars).
bool HasBlackInk(const QImage& AImage, const QRect& ARect) {
  for (int y = ARect.top() + 1; y < ARect.bottom(); ++y)
    for (int x = ARect.left() + 1; x < ARect.right(); ++x) {
      const QRgb c = AImage.pixel(x, y);
      if (qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80) return true;
    }
  return false;
}

const QRgb kWhite = qRgb(255, 255, 255);

struct ConditionalDisplay : GridDisplay {
  QImage Img;
  void SetUp() override {
    Load("display_conditional.xlsx", 1300, 420);
    Img = Render();
    if (const char* dump = std::getenv("TABULON_DUMP_RENDER")) Img.save(QString::fromUtf8(dump));
  }
  // The fill colour of a sheet cell, away from its text.
  QRgb Fill(uint32_t ARow, uint32_t ACol) { return At(Img, Cell(ARow, ACol), 0.1, 0.25); }
};

TEST_F(ConditionalDisplay, CellValueAndFormulaRulesFill) {
  EXPECT_TRUE(Near(Fill(6, 0), qRgb(255, 0, 0)));  // 6 > 5
  EXPECT_TRUE(Near(Fill(5, 0), kWhite));
  EXPECT_TRUE(Near(Fill(2, 10), qRgb(0, 255, 0)));  // MOD(2, 2) = 0
  EXPECT_TRUE(Near(Fill(1, 10), kWhite));
}

TEST_F(ConditionalDisplay, StopIfTrueEndsTheRulesOfLowerPriority) {
  EXPECT_TRUE(Near(Fill(9, 12), qRgb(0, 0, 255)));  // 9 > 8 stops
  EXPECT_TRUE(Near(Fill(4, 12), qRgb(0, 255, 0)));  // only 4 > 2
  EXPECT_TRUE(Near(Fill(1, 12), kWhite));
}

TEST_F(ConditionalDisplay, RankAverageDuplicateTextAndBlankRules) {
  EXPECT_TRUE(Near(Fill(8, 5), qRgb(0, 255, 0)));  // top 3 of 1..10
  EXPECT_TRUE(Near(Fill(7, 5), kWhite));
  EXPECT_TRUE(Near(Fill(6, 6), qRgb(0, 255, 0)));  // 6 above the average 5.5
  EXPECT_TRUE(Near(Fill(5, 6), kWhite));
  EXPECT_TRUE(Near(Fill(1, 7), qRgb(255, 255, 0)));  // "a" twice
  EXPECT_TRUE(Near(Fill(4, 7), kWhite));             // "c" once
  EXPECT_TRUE(Near(Fill(2, 8), qRgb(0, 0, 255)));    // "banana" contains "an"
  EXPECT_TRUE(Near(Fill(1, 8), kWhite));             // "apple"
  EXPECT_TRUE(Near(Fill(1, 9), qRgb(255, 255, 0)));  // blank
  EXPECT_TRUE(Near(Fill(2, 9), kWhite));
}

TEST_F(ConditionalDisplay, ColourScalesRunThroughTheirColours) {
  EXPECT_TRUE(Near(Fill(1, 2), qRgb(0xF8, 0x69, 0x6B), 8));   // minimum
  EXPECT_TRUE(Near(Fill(10, 2), qRgb(0x63, 0xBE, 0x7B), 8));  // maximum
  // 5 lies just below the median 5.5: almost the middle colour.
  EXPECT_TRUE(Near(Fill(5, 2), qRgb(0xFF, 0xEB, 0x84), 40));
  EXPECT_TRUE(Near(Fill(1, 3), kWhite, 8));
  EXPECT_TRUE(Near(Fill(10, 3), qRgb(0, 0, 255), 8));
  const QRgb mid = Fill(5, 3);
  EXPECT_GT(qRed(mid), 60);
  EXPECT_LT(qRed(mid), 200);
}

TEST_F(ConditionalDisplay, DataBarsGrowWithTheValue) {
  // The extended form says bars run from 0 over the whole cell.
  auto extent = [&](uint32_t ARow, uint32_t ACol, QRgb AColor) {
    const QRect rc = Cell(ARow, ACol);
    int last = -1;
    for (int x = rc.left(); x <= rc.right(); ++x)
      if (Near(Img.pixel(x, rc.center().y()), AColor, 40)) last = x;
    return last < 0 ? 0.0 : static_cast<double>(last - rc.left() + 1) / rc.width();
  };
  const QRgb red = qRgb(255, 0, 0);
  EXPECT_NEAR(extent(10, 4, red), 1.0, 0.06);
  EXPECT_NEAR(extent(5, 4, red), 0.5, 0.06);
  EXPECT_NEAR(extent(1, 4, red), 0.1, 0.06);
  // showValue="0": the bar without its number.
  EXPECT_FALSE(HasBlackInk(Img, Cell(5, 4)));
  EXPECT_TRUE(HasBlackInk(Img, Cell(5, 1)));
}

TEST_F(ConditionalDisplay, IconsBorderAndNumberFormat) {
  auto hasColour = [&](const QRect& ARect, auto APred) {
    for (int y = ARect.top(); y <= ARect.bottom(); ++y)
      for (int x = ARect.left(); x <= ARect.right(); ++x)
        if (APred(Img.pixel(x, y))) return true;
    return false;
  };
  auto greenish = [](QRgb c) { return qGreen(c) > 130 && qRed(c) < 100 && qBlue(c) < 110; };
  auto reddish = [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; };
  EXPECT_TRUE(hasColour(Cell(10, 11), greenish));
  EXPECT_TRUE(hasColour(Cell(1, 11), reddish));
  // A medium red border around the cell that equals 4.
  const QRect n5 = Cell(4, 13);
  EXPECT_TRUE(reddish(Img.pixel(n5.center().x(), n5.bottom())));
  EXPECT_TRUE(reddish(Img.pixel(n5.center().x(), n5.top() - 1)));
  EXPECT_FALSE(reddish(Img.pixel(Cell(5, 13).center().x(), Cell(5, 13).bottom())));
  EXPECT_EQ(Grid->GetCellText(Grid->GetGridCol(14), Grid->GetGridRow(1)), "1");
}

}  // namespace

namespace {

struct DrawingDisplay : GridDisplay {
  QImage Img;
  void SetUp() override {
    Load("display_drawings.xlsx", 1100, 1300);
    Img = Render();
    if (const char* dump = std::getenv("TABULON_DUMP_RENDER")) Img.save(QString::fromUtf8(dump));
  }
  // The bounding box of the pixels close to AColor.
  QRect Extent(QRgb AColor, const QRect& AWithin, int ATolerance = 30) {
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    const QRect w = AWithin.intersected(Img.rect());
    for (int y = w.top(); y <= w.bottom(); ++y)
      for (int x = w.left(); x <= w.right(); ++x)
        if (Near(Img.pixel(x, y), AColor, ATolerance)) {
          l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
  }
};

TEST_F(DrawingDisplay, PictureSitsAtItsAnchor) {
  ASSERT_EQ(Grid->Worksheet()->Drawings.Count(), 9u);
  // 40 x 20 pixels of red, 5 and 3 pixels into E2.
  const QRect e2 = Cell(1, 4);
  const QRect pic = Extent(qRgb(255, 0, 0), e2.adjusted(-5, -5, 80, 40), 10);
  EXPECT_EQ(pic, QRect(e2.left() + 5, e2.top() + 3, 40, 20));
}

TEST_F(DrawingDisplay, TextBoxWithFillAndText) {
  const TsDrawing& d = Grid->Worksheet()->Drawings.Items()[8];
  ASSERT_EQ(d.Kind, dkShape);
  EXPECT_EQ(d.Text, "Hello box");
  const QRect anchor = Grid->DrawingRect(d.Anchor, true, true);
  const QRect box = Extent(qRgb(255, 255, 0), anchor.adjusted(-4, -4, 4, 4), 10);
  // Filled inside its outline of one pixel.
  EXPECT_TRUE(anchor.adjusted(1, 1, -1, -1).contains(box));
  EXPECT_GE(box.width(), anchor.width() - 3);
  EXPECT_NEAR(anchor.height(), 40, 2);
  EXPECT_FALSE(Extent(qRgb(0, 0, 255), box, 60).isNull());  // blue text inside
}

TEST_F(DrawingDisplay, ChartsDrawTheirSeries) {
  // The column chart over A12: blue and orange columns inside its frame.
  const QRect frame = Grid->DrawingRect(Grid->Worksheet()->Drawings.Items()[1].Anchor, true, true);
  ASSERT_FALSE(frame.isEmpty());
  const QRect blue = Extent(qRgb(0x44, 0x72, 0xC4), frame, 12);
  const QRect orange = Extent(qRgb(0xED, 0x7D, 0x31), frame, 12);
  ASSERT_FALSE(blue.isNull());
  ASSERT_FALSE(orange.isNull());
  EXPECT_TRUE(frame.contains(blue));
  // The tallest blue column (40) is four times the shortest (10), the
  // columns share a baseline.
  EXPECT_NEAR(blue.bottom(), orange.bottom(), 1);
  // The pie chart: a disc of the four accent colours.
  const QRect pie = Grid->DrawingRect(Grid->Worksheet()->Drawings.Items()[4].Anchor, true, true);
  EXPECT_FALSE(Extent(qRgb(0x44, 0x72, 0xC4), pie, 12).isNull());
  EXPECT_FALSE(Extent(qRgb(0xA5, 0xA5, 0xA5), pie, 12).isNull());
}

TEST_F(DrawingDisplay, DrawingsMoveWithTheirCells) {
  const QRect before = Grid->DrawingRect(Grid->Worksheet()->Drawings.Items()[0].Anchor, true, true);
  Grid->SetColWidth(Grid->GetGridCol(0), Grid->ColWidth(Grid->GetGridCol(0)) + 30);
  const QRect wider = Grid->DrawingRect(Grid->Worksheet()->Drawings.Items()[0].Anchor, true, true);
  EXPECT_EQ(wider.topLeft(), before.topLeft() + QPoint(30, 0));
  Grid->SetTopLeft(Grid->LeftCol(), Grid->TopRow() + 1);
  const QRect scrolled =
      Grid->DrawingRect(Grid->Worksheet()->Drawings.Items()[0].Anchor, true, true);
  EXPECT_EQ(scrolled.top(), wider.top() - Grid->RowHeight(Grid->GetGridRow(0)));
}

}  // namespace

namespace {

TEST_F(DrawingDisplay, FrozenColumnsCoverScrolledDrawings) {
  Grid->SetFrozenCols(2);
  const int frozenRight = Grid->CellRect(Grid->GetGridCol(1), 1).right();
  // Scroll until the picture in E runs under the frozen columns.
  Grid->SetTopLeft(Grid->GetGridCol(4), Grid->TopRow());
  const QImage img = Render();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x <= frozenRight; ++x)
      ASSERT_FALSE(Near(img.pixel(x, y), qRgb(255, 0, 0), 10)) << x << "," << y;
  const QRect pic = Grid->DrawingRect(Grid->Worksheet()->Drawings.Items()[0].Anchor, true, true);
  EXPECT_LT(pic.left(), frozenRight + 10);
}

}  // namespace

namespace {

struct AlignmentDisplay : GridDisplay {
  QImage Img;
  void SetUp() override {
    Load("display_alignment.xlsx", 700, 600);
    Img = Render();
    if (const char* dump = std::getenv("TABULON_DUMP_RENDER")) Img.save(QString::fromUtf8(dump));
  }
  // Bounding box of black text pixels inside the cell.
  QRect Ink(uint32_t ARow, uint32_t ACol) { return InkBox(Img, Cell(ARow, ACol)); }
};

TEST_F(AlignmentDisplay, IndentShrinkAndFill) {
  const QRect cell = Cell(0, 1);
  // Two steps of three spaces from the left edge.
  EXPECT_GT(Ink(0, 1).left() - cell.left(), CELL_PADDING + 10);
  // Shrunk into the cell: the ink stays inside it.
  const QRect shrunk = Ink(1, 1);
  ASSERT_FALSE(shrunk.isNull());
  EXPECT_LE(shrunk.right(), Cell(1, 1).right() - 1);
  EXPECT_LT(shrunk.height(), Ink(0, 1).height());
  // "ab" repeated across the whole cell.
  const QRect filled = Ink(4, 1);
  EXPECT_GT(filled.width(), Cell(4, 1).width() * 3 / 4);
}

TEST_F(AlignmentDisplay, ShrunkTextDoesNotRunIntoItsNeighbours) {
  Grid->SetTextOverflow(true);
  Img = Render();
  EXPECT_TRUE(Ink(1, 2).isNull());
  const QRect shrunk = Ink(1, 1);
  ASSERT_FALSE(shrunk.isNull());
  EXPECT_LE(shrunk.right(), Cell(1, 1).right() - 1);
}

TEST_F(AlignmentDisplay, AnyAngle) {
  // Turned 45 degrees: as tall as it is wide, rising to the right.
  const QRect up = Ink(2, 1);
  ASSERT_FALSE(up.isNull());
  EXPECT_GT(up.height(), 20);
  EXPECT_NEAR(up.width(), up.height(), 12);
  const QRect down = Ink(3, 1);
  ASSERT_FALSE(down.isNull());
  EXPECT_GT(down.height(), 10);
  EXPECT_GT(down.width(), down.height());
}

TEST_F(AlignmentDisplay, AccountingLayout) {
  // The euro sign at the left edge, the amount at the right.
  const QRect cell = Cell(9, 1);
  const QRect ink = Ink(9, 1);
  ASSERT_FALSE(ink.isNull());
  // (After the space that "_(" leaves.)
  EXPECT_LT(ink.left() - cell.left(), CELL_PADDING + 8);
  EXPECT_GT(ink.right(), cell.right() - 14);
  EXPECT_GT(ink.width(), cell.width() / 2);
}

}  // namespace

namespace {

TEST(FontFallback, MissingFontsKeepTheirKind) {
  TestApp();
  auto family = [](const char* AName) {
    TsCanvasFont f;
    f.Name = AName;
    return QFontInfo(MakeQFont(f, 96)).family().toStdString();
  };
  // Georgia is not installed: a serif face stands in, not the sans default.
  const std::string georgia = family("Georgia");
  EXPECT_NE(georgia.find("Serif"), std::string::npos) << georgia;
  EXPECT_NE(family("Consolas").find("Mono"), std::string::npos) << family("Consolas");
  EXPECT_EQ(family("Calibri"), "Carlito");
}

}  // namespace
