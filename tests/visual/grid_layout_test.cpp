#include "grid_layout.h"

#include <gtest/gtest.h>

#include "grid_selection.h"

using namespace tabulon;

namespace {

TsGridLayout MakeLayout() {
  TsGridLayout g;
  g.Cols.SetCount(10);
  g.Rows.SetCount(100);
  g.Cols.SetDefaultSize(50);
  g.Rows.SetDefaultSize(20);
  g.Cols.SetSize(0, 40);  // title column
  g.SetFixedCols(1);
  g.SetFixedRows(1);
  g.SetClientSize(300, 200);
  g.SetTopLeft(1, 1);
  return g;
}

TEST(GridAxis, OffsetsFollowCustomSizes) {
  TsGridAxis a;
  a.SetCount(1000000);
  a.SetDefaultSize(20);
  a.SetSize(3, 50);
  a.SetSize(10, 0);  // hidden
  EXPECT_EQ(a.Offset(0), 0);
  EXPECT_EQ(a.Offset(3), 60);
  EXPECT_EQ(a.Offset(4), 110);
  EXPECT_EQ(a.Offset(11), 11 * 20 + 30 - 20);
  EXPECT_EQ(a.Total(), 1000000LL * 20 + 30 - 20);
  EXPECT_EQ(a.IndexAt(59), 2);
  EXPECT_EQ(a.IndexAt(60), 3);
  EXPECT_EQ(a.IndexAt(109), 3);
  EXPECT_EQ(a.IndexAt(-1), -1);
  EXPECT_EQ(a.IndexAt(a.Total()), 1000000);
  // The hidden index has no extent: the pixel belongs to the next one.
  EXPECT_EQ(a.IndexAt(a.Offset(10)), 11);
  // A million rows keep only the sizes that differ from the default.
  EXPECT_EQ(a.CustomSizeCount(), 2u);
  a.SetSize(3, 20);
  EXPECT_EQ(a.CustomSizeCount(), 1u);
  a.SetDefaultSize(0);  // the hidden index now equals the default
  EXPECT_EQ(a.CustomSizeCount(), 0u);
}

TEST(GridAxis, ShrinkingDropsSizesBeyondTheEnd) {
  TsGridAxis a;
  a.SetCount(10);
  a.SetSize(8, 99);
  a.SetCount(5);
  a.SetCount(10);
  EXPECT_EQ(a.Size(8), a.DefaultSize());
  EXPECT_EQ(a.Size(-1), 0);
  EXPECT_EQ(a.Size(10), 0);
}

TEST(GridLayout, CellRectsOfFixedAndScrolledCells) {
  TsGridLayout g = MakeLayout();
  EXPECT_EQ(g.CellRect(0, 0), (TsRect{0, 0, 40, 20}));
  EXPECT_EQ(g.CellRect(1, 1), (TsRect{40, 20, 90, 40}));
  g.SetTopLeft(3, 11);
  EXPECT_EQ(g.CellRect(3, 11), (TsRect{40, 20, 90, 40}));
  EXPECT_EQ(g.CellRect(0, 11), (TsRect{0, 20, 40, 40}));  // the fixed column stays
  // Corners in any order.
  EXPECT_EQ(g.CellRect(4, 12, 3, 11), (TsRect{40, 20, 140, 60}));
}

TEST(GridLayout, RightToLeftMirrorsColumns) {
  TsGridLayout g = MakeLayout();
  g.SetRightToLeft(true);
  EXPECT_EQ(g.CellRect(0, 0), (TsRect{260, 0, 300, 20}));
  EXPECT_EQ(g.CellRect(1, 1), (TsRect{210, 20, 260, 40}));
  const TsGridHit hit = g.HitTest(255, 30, 1);
  EXPECT_EQ(hit.Col, 1);
  EXPECT_EQ(hit.Row, 1);
}

TEST(GridLayout, VisibleRangeAndScrollLimits) {
  TsGridLayout g = MakeLayout();
  // 260 pixels after the title column: columns 1..6 (the sixth in part).
  EXPECT_EQ(g.LastVisibleCol(), 6);
  EXPECT_EQ(g.LastVisibleRow(), 9);
  EXPECT_EQ(g.MaxTopRow(), 100 - 9);
  EXPECT_EQ(g.MaxLeftCol(), 10 - 5);
  EXPECT_FALSE(g.SetTopLeft(0, 0));  // clamped to the first scrolling cell
  EXPECT_EQ(g.TopRow(), 1);
}

TEST(GridLayout, ScrollIntoViewShowsTheWholeCell) {
  TsGridLayout g = MakeLayout();
  EXPECT_TRUE(g.ScrollIntoView(1, 50));
  const TsRect r = g.CellRect(1, 50);
  EXPECT_LE(r.Bottom, 200);
  EXPECT_GT(r.Top, 20);
  EXPECT_EQ(g.CellRect(1, 50).Bottom, 200);
  EXPECT_TRUE(g.ScrollIntoView(1, 2));
  EXPECT_EQ(g.TopRow(), 2);
  EXPECT_FALSE(g.ScrollIntoView(1, 3));
}

TEST(GridLayout, HitTestFindsCellsAndHeaderBorders) {
  TsGridLayout g = MakeLayout();
  TsGridHit hit = g.HitTest(95, 25, 1);
  EXPECT_EQ(hit.Col, 2);
  EXPECT_EQ(hit.Row, 1);
  EXPECT_EQ(hit.SizingCol, -1);
  hit = g.HitTest(89, 5, 1);  // on the right border of column 1, in the titles
  EXPECT_EQ(hit.SizingCol, 1);
  hit = g.HitTest(10, 39, 1);  // on the bottom border of row 1, in the titles
  EXPECT_EQ(hit.SizingRow, 1);
  hit = g.HitTest(89, 25, 1);  // inside the cells: no sizing
  EXPECT_EQ(hit.SizingCol, -1);
  hit = g.HitTest(1000, 3000, 1);
  EXPECT_EQ(hit.Col, -1);
  EXPECT_EQ(hit.Row, -1);
}

TEST(GridSelection, MoveExtendAndAddRanges) {
  TsGridSelection s;
  s.MoveTo(2, 3);
  EXPECT_EQ(s.Ranges().size(), 1u);
  s.MoveTo(4, 1, true);
  EXPECT_EQ(s.LastRange(), (TsGridRect{2, 1, 4, 3}));
  EXPECT_EQ(s.Col(), 4);
  EXPECT_TRUE(s.IsSelected(3, 2));
  s.MoveTo(7, 7, false, true);
  s.MoveTo(8, 8, true);
  ASSERT_EQ(s.Ranges().size(), 2u);
  EXPECT_EQ(s.Ranges()[1], (TsGridRect{7, 7, 8, 8}));
  EXPECT_TRUE(s.IsSelected(3, 2));
  EXPECT_FALSE(s.IsSelected(6, 6));
  s.MoveTo(1, 1);
  EXPECT_EQ(s.Ranges().size(), 1u);
  s.MoveTo(9, 9, true);
  s.Clamp(5, 5, 1, 1);
  EXPECT_EQ(s.LastRange(), (TsGridRect{1, 1, 4, 4}));
  EXPECT_EQ(s.Col(), 4);
}

}  // namespace
