// How the grid lays out and decorates cell texts as the file asks:
// underlines, centring across cells, justified and distributed lines, icon
// sets, and the details of fonts, fills, borders and frozen panes.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <vector>

#include "grid_display_fixture.h"

using namespace tabulon;

namespace {

struct TextDisplay : GridDisplay {
  QImage Img;
  void SetUp() override {
    Load("display_text.xlsx", 800, 700);
    Img = Render();
    if (const char* dump = std::getenv("TABULON_DUMP_RENDER")) Img.save(QString::fromUtf8(dump));
  }
  bool Dark(int X, int Y) const { return qGray(Img.pixel(X, Y)) < 110; }
  // The horizontal lines drawn in a cell: groups of adjacent pixel rows
  // holding a dark run of at least 20 pixels, with the longest run of each.
  std::vector<int> Lines(uint32_t ARow, uint32_t ACol) {
    const QRect rc = Cell(ARow, ACol);
    std::vector<int> lines;
    bool inLine = false;
    for (int y = rc.top(); y < rc.bottom(); ++y) {
      int longest = 0, run = 0;
      for (int x = rc.left() + 1; x < rc.right(); ++x) {
        run = Dark(x, y) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      if (longest >= 20) {
        if (!inLine) lines.push_back(0);
        lines.back() = std::max(lines.back(), longest);
      }
      inLine = longest >= 20;
    }
    return lines;
  }
  // Columns of the cell with any dark pixel.
  std::vector<int> InkColumns(const QRect& ARect) {
    std::vector<int> xs;
    for (int x = ARect.left() + 1; x < ARect.right(); ++x)
      for (int y = ARect.top() + 1; y < ARect.bottom(); ++y)
        if (Dark(x, y)) {
          xs.push_back(x);
          break;
        }
    return xs;
  }
};

TEST_F(TextDisplay, UnderlinesSingleDoubleAndAccounting) {
  const int inner = Cell(0, 1).width() - 2 * CELL_PADDING;
  const std::vector<int> single = Lines(0, 1), twice = Lines(1, 1);
  const std::vector<int> acc = Lines(2, 1), acc2 = Lines(3, 1);
  ASSERT_EQ(single.size(), 1u);
  ASSERT_EQ(twice.size(), 2u);
  ASSERT_EQ(acc.size(), 1u);
  ASSERT_EQ(acc2.size(), 2u);
  // Plain underlines stay under the text; accounting ones fill the cell.
  EXPECT_LT(single[0], inner / 2);
  EXPECT_LT(twice[1], inner / 2);
  EXPECT_GE(acc[0], inner - 1);
  EXPECT_GE(acc2[0], inner - 1);
  EXPECT_GE(acc2[1], inner - 1);
}

TEST_F(TextDisplay, CentredAcrossTheFollowingEmptyCells) {
  // B5 centres over B5:D5, whose empty cells are aligned the same way; E5
  // ends the run.
  const QRect span = Cell(4, 1).united(Cell(4, 3));
  const QRect ink = InkBox(Img, span);
  ASSERT_FALSE(ink.isNull());
  EXPECT_NEAR(ink.center().x(), span.center().x(), 3);
  EXPECT_GT(ink.right(), Cell(4, 1).right() + 10);  // over the grid line into C5
}

TEST_F(TextDisplay, TextWiderThanTheCellsItIsCentredAcrossRunsOnBothWays) {
  Grid->SetTextOverflow(true);
  Img = Render();
  const QRect span = Cell(10, 2).united(Cell(10, 3));
  const QRect ink = InkBox(Img, Cell(10, 1).united(Cell(10, 4)));
  ASSERT_FALSE(ink.isNull());
  EXPECT_LT(ink.left(), span.left());
  EXPECT_GT(ink.right(), span.right());
  EXPECT_NEAR(ink.center().x(), span.center().x(), 3);
}

TEST_F(TextDisplay, JustifiedLinesReachTheRightEdgeButTheLast) {
  const QRect cell = Cell(5, 1);
  const int lineHeight = 14;
  const QRect first(cell.left(), cell.top() + CELL_PADDING, cell.width(), lineHeight);
  const QRect justified = InkBox(Img, first);
  const QRect plain = InkBox(Img, first.translated(0, Cell(9, 1).top() - cell.top()));
  ASSERT_FALSE(justified.isNull());
  ASSERT_FALSE(plain.isNull());
  EXPECT_GE(justified.right(), cell.right() - CELL_PADDING - 2);
  EXPECT_LT(plain.right(), justified.right() - 4);
  EXPECT_EQ(justified.left(), plain.left());
  // The last line keeps its natural spacing: as wide as the same words
  // wrapped plainly.
  const QRect second = first.translated(0, lineHeight + 3);
  EXPECT_NEAR(InkBox(Img, second).width(),
              InkBox(Img, second.translated(0, Cell(9, 1).top() - cell.top())).width(), 1);
}

TEST_F(TextDisplay, DistributedWordsSpanTheCellInsideTheIndent) {
  const QRect cell = Cell(6, 1);
  const QRect ink = InkBox(Img, cell);
  ASSERT_FALSE(ink.isNull());
  const int left = ink.left() - cell.left(), right = cell.right() - ink.right();
  // One indent step (three spaces) beyond the padding on both sides.
  EXPECT_GT(left, CELL_PADDING + 5);
  EXPECT_NEAR(left, right, 3);
  EXPECT_GT(ink.width(), cell.width() * 3 / 4);
}

TEST_F(TextDisplay, LinesSpreadOverTheHeight) {
  for (uint32_t row : {7u, 8u}) {
    const QRect cell = Cell(row, 1);
    const QRect ink = InkBox(Img, cell);
    ASSERT_FALSE(ink.isNull()) << row;
    EXPECT_LT(ink.top() - cell.top(), CELL_PADDING + 6) << row;
    EXPECT_LT(cell.bottom() - ink.bottom(), CELL_PADDING + 8) << row;
  }
}

struct IconDisplay : GridDisplay {
  QImage Img;
  void SetUp() override {
    Load("display_icons.xlsx", 1300, 400);
    Img = Render();
  }
  // Pixels of the icon at the left of the cell that match APredicate.
  template <typename F>
  int Count(uint32_t ARow, uint32_t ACol, F APredicate) {
    const QRect rc = Cell(ARow, ACol);
    int n = 0;
    for (int y = rc.top() + 1; y < rc.bottom(); ++y)
      for (int x = rc.left() + 1; x < rc.left() + CELL_PADDING + 17; ++x)
        if (APredicate(QColor(Img.pixel(x, y)))) ++n;
    return n;
  }
  static bool Reddish(const QColor& C) { return C.red() > 180 && C.green() < 120; }
  static bool Blackish(const QColor& C) { return qGray(C.rgb()) < 70; }
  static bool Colour(const QColor& C) { return C.saturation() > 90 && C.value() > 80; }
};

TEST_F(IconDisplay, EachSetDrawsItsOwnIcons) {
  // Columns as the fixture writes them; rows 1 to 5 hold the values 1 to 5.
  enum {
    Arrows,
    ArrowsGray,
    Flags,
    Lights,
    LightsRimmed,
    Signs,
    Symbols,
    SymbolsCircled,
    RedToBlack = 10,
    Quarters = 16,
    Stars = 17,
    Boxes = 19,
    Reversed = 20,
    IconsOnly = 21
  };
  // Grey arrows have no colour; coloured ones begin red.
  EXPECT_EQ(Count(1, ArrowsGray, Colour), 0);
  EXPECT_GT(Count(1, Arrows, Reddish), 20);
  EXPECT_GT(Count(1, Flags, Reddish), 10);
  // Rimmed lights stand on a dark plate; plain ones do not.
  EXPECT_GT(Count(3, LightsRimmed, Blackish), 40);
  EXPECT_EQ(Count(3, Lights, Blackish), 0);
  // Circled symbols are discs, plain ones only their strokes.
  EXPECT_GT(Count(1, SymbolsCircled, Reddish), Count(1, Symbols, Reddish) + 20);
  // The lowest red-to-black icon is black, the highest red.
  EXPECT_GT(Count(1, RedToBlack, Blackish), 40);
  EXPECT_GT(Count(5, RedToBlack, Reddish), 40);
  // Quarters and boxes fill up with the value, stars colour in.
  EXPECT_LT(Count(1, Quarters, Blackish) + 40, Count(5, Quarters, Blackish));
  EXPECT_LT(Count(1, Boxes, Colour) + 40, Count(5, Boxes, Colour));
  EXPECT_LT(Count(1, Stars, Colour) + 30, Count(5, Stars, Colour));
  // Reversed: the lowest value gets the highest icon (a green arrow).
  EXPECT_EQ(Count(1, Reversed, Reddish), 0);
  EXPECT_GT(Count(5, Reversed, Reddish), 20);
  // Without the value: no digit at the cell's right.
  EXPECT_TRUE(InkBox(Img, Cell(1, IconsOnly).adjusted(CELL_PADDING + 18, 0, 0, 0)).isNull());
}

struct DetailsDisplay : GridDisplay {
  QImage Img;
  void SetUp() override {
    Load("display_details.xlsx", 800, 400);
    Img = Render();
  }
  QColor At(int X, int Y) const { return QColor(Img.pixel(X, Y)); }
};

TEST_F(DetailsDisplay, DefaultFormatUsesTheFilesFirstFont) {
  // The file's first font has the theme's second dark colour (1F497D); A5
  // (out of the selection's frame) has the default format.
  const QRect ink = InkBox(Img, Cell(4, 0));
  ASSERT_FALSE(ink.isNull());
  QColor darkest(255, 255, 255);
  for (int y = ink.top(); y <= ink.bottom(); ++y)
    for (int x = ink.left(); x <= ink.right(); ++x)
      if (qGray(Img.pixel(x, y)) < qGray(darkest.rgb())) darkest = At(x, y);
  EXPECT_GT(darkest.blue(), darkest.red() + 40);
}

TEST_F(DetailsDisplay, LowerCaseMarkerAndDigitCodes) {
  EXPECT_EQ(Grid->GetCellText(Grid->GetGridCol(1), Grid->GetGridRow(4)), "6:00 p");
  EXPECT_EQ(Grid->GetCellText(Grid->GetGridCol(1), Grid->GetGridRow(5)), "123");
}

TEST_F(DetailsDisplay, PatternWithoutColoursIsBlackOnWhite) {
  const QRect rc = Cell(1, 1).adjusted(2, 2, -2, -2);
  int black = 0, white = 0, other = 0;
  for (int y = rc.top(); y <= rc.bottom(); ++y)
    for (int x = rc.left(); x <= rc.right(); ++x) {
      const int g = qGray(Img.pixel(x, y));
      (g < 30 ? black : g > 240 ? white : other)++;
    }
  EXPECT_GT(black, 0);
  EXPECT_GT(white, 0);
  EXPECT_EQ(other, 0);
}

TEST_F(DetailsDisplay, DashedAndDottedBordersHideTheGridLine) {
  for (uint32_t row : {2u, 3u}) {
    const QRect rc = Cell(row, 1);
    int gaps = 0, grid = 0;
    for (int x = rc.left() + 2; x < rc.right() - 2; ++x) {
      const QColor c = At(x, rc.bottom());
      if (qGray(c.rgb()) > 240) ++gaps;
      if (c == QColor(0xC0, 0xC0, 0xC0)) ++grid;
    }
    EXPECT_GT(gaps, 5) << row;
    EXPECT_EQ(grid, 0) << row;
  }
}

TEST_F(DetailsDisplay, MergedRangeAcrossFrozenColumnsStaysOutOfTheRowTitles) {
  // Column A is frozen; scrolled by two columns, the range A8:E8 shows in
  // the frozen column and again from D, never over the row titles.
  Grid->SetTopLeft(Grid->GetGridCol(3), Grid->TopRow());
  Img = Render();
  const QColor orange(0xFF, 0xC0, 0x00);
  const int y = Cell(7, 0).center().y();
  for (int x = 0; x < Grid->ColWidth(0) - 1; ++x) EXPECT_NE(At(x, y), orange) << x;
  EXPECT_EQ(At(Cell(7, 0).center().x(), Cell(7, 0).bottom() - 2), orange);
  EXPECT_EQ(At(Cell(7, 3).center().x(), Cell(7, 3).bottom() - 2), orange);
}

TEST_F(GridDisplay, TheViewsTopLeftCellIsTheFirstShown) {
  Load("display_view.xlsx");
  EXPECT_EQ(Grid->TopRow(), Grid->GetGridRow(19));
  EXPECT_EQ(Grid->LeftCol(), Grid->GetGridCol(2));
  const QImage img = Render();
  EXPECT_FALSE(InkBox(img, Cell(19, 2)).isNull());
}

}  // namespace
