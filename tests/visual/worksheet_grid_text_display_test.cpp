// How the grid lays out and decorates cell texts as the file asks:
// underlines, centring across cells, justified and distributed lines.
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

}  // namespace
