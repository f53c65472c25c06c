/*
 * Checks how text is broken into lines, measured, aligned, rotated and drawn, against positions
 * worked out by hand. A test fills a layout, then either builds a painter to ask for lines and
 * extents or calls the one-step drawing function, and reads back the pieces the canvas recorded.
 * The arithmetic rests on the fake canvas giving a character of the default font 7 by 15 pixels.
 * Recorded pieces pile up from one drawing to the next, so tests that draw repeatedly clear them
 * before counting again.
 */
#include "text_painter.h"

#include <gtest/gtest.h>

#include "fake_canvas.h"
#include "model/workbook.h"

using namespace tabulon;

namespace {

// Default font of a new workbook: Arial 10 -> 7 x 15 pixels per character.
struct TextPainterTest : ::testing::Test {
  TsWorkbook Book;
  TFakeCanvas Canvas;

  TsTextLayout Layout(const std::string& AText, TsRect ARect = {0, 0, 1000, 1000}) {
    TsTextLayout l;
    l.Text = AText;
    l.Rect = ARect;
    return l;
  }
  std::vector<TsLineInfo> Lines(const TsTextLayout& ALayout) {
    // The vector is returned by value, so it outlives the temporary painter.
    return TsTextPainter(Canvas, &Book, ALayout).Lines();
  }
};

TEST_F(TextPainterTest, EmptyTextHasNoLinesAndDrawsNothing) {
  TsTextPainter p(Canvas, &Book, Layout(""));
  EXPECT_TRUE(p.Lines().empty());
  EXPECT_EQ(p.GetWidth(), 0);
  EXPECT_EQ(p.GetHeight(), 0);
  // The text is not empty here; the rectangle first has no width (left and right both 5), then no
  // height.
  DrawRichText(Canvas, &Book, Layout("abc", {5, 5, 5, 50}), TEXT_COLOR_NONE);
  DrawRichText(Canvas, &Book, Layout("abc", {5, 5, 50, 5}), TEXT_COLOR_NONE);
  EXPECT_TRUE(Canvas.Outs.empty());
}

// An empty line between two breaks counts and keeps the full height of 15, but a break at the very
// end opens no further line. The pair \r\n is one break, and a lone \r breaks as well.
TEST_F(TextPainterTest, LineBreaks) {
  struct {
    const char* Text;
    std::vector<int> Widths;
  } cases[] = {
      {"a\n\nb", {7, 0, 7}},
      {"ab\n", {14}},
      {"a\r\nb", {7, 7}},
      {"a\rb\nc", {7, 7, 7}},
  };
  for (const auto& c : cases) {
    auto lines = Lines(Layout(c.Text));
    ASSERT_EQ(lines.size(), c.Widths.size()) << c.Text;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].Width, c.Widths[i]) << c.Text << " line " << i;
      EXPECT_EQ(lines[i].Height, 15) << c.Text << " line " << i;
    }
  }
}

TEST_F(TextPainterTest, WordWrapBreaksAtTheSpaceThatNoLongerFits) {
  // 30 pixels hold four characters (28). "abc d" would need 35, so the break falls back to the
  // space and the second line starts at zero-based index 4.
  TsTextLayout l = Layout("abc def", {0, 0, 30, 100});
  l.WordWrap = true;
  auto lines = Lines(l);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Width, 21);
  EXPECT_EQ(lines[1].Width, 21);
  EXPECT_EQ(lines[1].pStart, 4u);  // the space belongs to neither line
}

TEST_F(TextPainterTest, LongWordsBreakBetweenCharactersAndEveryLineAdvances) {
  TsTextLayout l = Layout("abcdefgh", {0, 0, 30, 100});
  l.WordWrap = true;
  auto lines = Lines(l);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Width, 28);
  EXPECT_EQ(lines[1].Width, 28);
  // Even when nothing fits, a line takes one character; otherwise the wrapping would never get
  // past the first one.
  l.Rect = {0, 0, 3, 100};  // narrower than one character
  l.Text = "abc";
  lines = Lines(l);
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& line : lines) EXPECT_EQ(line.Width, 7);
}

TEST_F(TextPainterTest, WithoutWrapALongTextStaysOneLine) {
  auto lines = Lines(Layout("a very long text indeed", {0, 0, 10, 10}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Width, 23 * 7);
}

TEST_F(TextPainterTest, RotatedTextWrapsAlongTheHeightAndSwapsTheExtents) {
  TsTextLayout l = Layout("abc def", {0, 0, 100, 30});
  // The 30 pixels that limit a line are now the rectangle's height, so the text wraps as in the
  // unrotated case: two lines of 21.
  l.WordWrap = true;
  l.Rotation = rt90DegreeClockwiseRotation;
  TsTextPainter p(Canvas, &Book, l);
  ASSERT_EQ(p.Lines().size(), 2u);
  EXPECT_EQ(p.GetWidth(), 30);   // two line heights
  EXPECT_EQ(p.GetHeight(), 21);  // the longest line
}

TEST_F(TextPainterTest, StackedTextHeightAndWidth) {
  TsTextLayout l = Layout("abcd");
  l.Rotation = rtStacked;
  TsTextPainter p(Canvas, &Book, l);
  EXPECT_EQ(p.GetHeight(), 4 * 15);
  EXPECT_EQ(p.GetWidth(), 2 * 15);  // 2 x max(font height, width of "M")
  p.Draw(TEXT_COLOR_NONE);
  ASSERT_EQ(Canvas.Outs.size(), 4u);
  // Stacked text is put out one character at a time, each one line height of 15 below the last.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Canvas.Outs[i].Y, static_cast<int>(i) * 15);
}

TEST_F(TextPainterTest, HorizontalAlignmentPlacesEachLine) {
  struct {
    TsHorAlignment Align;
    bool RightToLeft;
    int X;
  } cases[] = {
      {haLeft, false, 10},
      {haCenter, false, (10 + 110 - 21) / 2},
      {haRight, false, 110 - 21},
      // Right-to-left: the pen starts at the right end and the text lies left of it.
      {haLeft, true, 10},
      {haRight, true, 110 - 21},
  };
  for (const auto& c : cases) {
    Canvas.Outs.clear();
    TsTextLayout l = Layout("abc", {10, 0, 110, 50});
    l.HorAlignment = c.Align;
    l.RightToLeft = c.RightToLeft;
    DrawRichText(Canvas, &Book, l, TEXT_COLOR_NONE);
    ASSERT_EQ(Canvas.Outs.size(), 1u);
    EXPECT_EQ(Canvas.Outs[0].X, c.X) << int(c.Align) << " rtl " << c.RightToLeft;
  }
}

TEST_F(TextPainterTest, VerticalAlignment) {
  // Two lines make 30 pixels; the block is placed as a whole in the 100 available, and the second
  // line follows 15 below the first.
  for (auto [align, y] : {std::pair{vaTop, 0}, {vaCenter, (100 - 30) / 2}, {vaBottom, 70}}) {
    Canvas.Outs.clear();
    TsTextLayout l = Layout("a\nb", {0, 0, 100, 100});
    l.VertAlignment = align;
    DrawRichText(Canvas, &Book, l, TEXT_COLOR_NONE);
    ASSERT_EQ(Canvas.Outs.size(), 2u);
    EXPECT_EQ(Canvas.Outs[0].Y, y);
    EXPECT_EQ(Canvas.Outs[1].Y, y + 15);
  }
}

TEST_F(TextPainterTest, JustifiedAndDistributedLinesShareTheRoomAmongTheirSpaces) {
  // 7 pixels a character: "ab cd ef" (56 px) fills the 70 pixels with 7
  // more at each space; the paragraph's last line "gh" keeps its place.
  struct {
    TsHorAlignment Align;
    bool RightToLeft;
    std::vector<int> X;  // "ab ", "cd ", "ef", "gh"
  } cases[] = {
      {haJustify, false, {0, 28, 56, 0}},
      {haJustify, true, {56, 28, 0, 56}},
      {haDistributed, false, {0, 28, 56, 28}},  // a single word is centred
  };
  for (const auto& c : cases) {
    Canvas.Outs.clear();
    TsTextLayout l = Layout("ab cd ef gh", {0, 0, 70, 100});
    l.WordWrap = true;
    l.HorAlignment = c.Align;
    l.RightToLeft = c.RightToLeft;
    DrawRichText(Canvas, &Book, l, TEXT_COLOR_NONE);
    ASSERT_EQ(Canvas.Outs.size(), 4u) << int(c.Align);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(Canvas.Outs[i].X, c.X[i]) << int(c.Align) << " rtl " << c.RightToLeft << ' ' << i;
  }
}

TEST_F(TextPainterTest, LinesSpreadOverTheHeight) {
  // 45 pixels of lines in 100: the 55 left go between them. A single line
  // stays at the top when justified and is centred when distributed.
  struct {
    const char* Text;
    TsVertAlignment Align;
    std::vector<int> Y;
  } cases[] = {
      {"a\nb\nc", vaJustify, {0, 42, 85}},
      {"a\nb\nc", vaDistributed, {0, 42, 85}},
      {"a", vaJustify, {0}},
      {"a", vaDistributed, {(100 - 15) / 2}},
  };
  for (const auto& c : cases) {
    Canvas.Outs.clear();
    TsTextLayout l = Layout(c.Text, {0, 0, 100, 100});
    l.VertAlignment = c.Align;
    DrawRichText(Canvas, &Book, l, TEXT_COLOR_NONE);
    ASSERT_EQ(Canvas.Outs.size(), c.Y.size()) << c.Text;
    for (size_t i = 0; i < c.Y.size(); ++i) EXPECT_EQ(Canvas.Outs[i].Y, c.Y[i]) << c.Text << i;
  }
}

TEST_F(TextPainterTest, RichTextRunsSwitchFontsAndSuperscriptIsSmallerAndRaised) {
  const int bold = Book.AddFont("Arial", 20, {fssBold}, scRed);
  const int sup = Book.AddFont("Arial", 10, {}, scBlack, fpSuperscript);
  const int sub = Book.AddFont("Arial", 10, {}, scBlack, fpSubscript);
  TsTextLayout l = Layout("aBBxy");
  // Runs start at one-based character positions: 2 is the first "B", 4 the "x" and 5 the "y". The
  // "a" before the first run keeps the default font.
  l.RichTextParams = {{2, bold, -1}, {4, sup, -1}, {5, sub, -1}};
  TsTextPainter p(Canvas, &Book, l);
  ASSERT_EQ(p.Lines().size(), 1u);
  EXPECT_EQ(p.Lines()[0].Height, 30);  // the line height of the 20-point run
  p.Draw(TEXT_COLOR_NONE);
  ASSERT_EQ(Canvas.Outs.size(), 4u);
  EXPECT_EQ(Canvas.Outs[0].Text, "a");
  EXPECT_EQ(Canvas.Outs[1].Text, "BB");
  EXPECT_EQ(Canvas.Outs[1].X, 7);
  EXPECT_TRUE(Canvas.Outs[1].Font.Style.Contains(fssBold));
  EXPECT_EQ(Canvas.Outs[1].Font.Color, scRed);
  EXPECT_EQ(Canvas.Outs[2].Text, "x");
  EXPECT_DOUBLE_EQ(Canvas.Outs[2].Font.Size, 7.0);  // round(10 x 0.66)
  // The shifts come from the height of the line, 30, not from the small run's own: 5 pixels up for
  // superscript and 15 down for subscript.
  EXPECT_EQ(Canvas.Outs[2].Y, -30 / 6);
  EXPECT_EQ(Canvas.Outs[3].Y, 30 / 2);
}

TEST_F(TextPainterTest, OverrideColourReplacesEveryRunsColour) {
  const int red = Book.AddFont("Arial", 10, {}, scRed);
  TsTextLayout l = Layout("ab");
  l.RichTextParams = {{2, red, -1}};
  DrawRichText(Canvas, &Book, l, scBlue);
  ASSERT_EQ(Canvas.Outs.size(), 2u);
  EXPECT_EQ(Canvas.Outs[0].Font.Color, scBlue);
  EXPECT_EQ(Canvas.Outs[1].Font.Color, scBlue);
  Canvas.Outs.clear();
  // Without an override the same layout shows the run's own red again, so the earlier call left
  // the layout's colours alone.
  DrawRichText(Canvas, &Book, l, TEXT_COLOR_NONE);
  EXPECT_EQ(Canvas.Outs[1].Font.Color, scRed);
}

TEST_F(TextPainterTest, ZoomScalesFontsAndMeasures) {
  TsTextLayout l = Layout("abc");
  l.ZoomFactor = 2.0;
  TsTextPainter p(Canvas, &Book, l);
  EXPECT_EQ(p.GetHeight(), 30);
  EXPECT_EQ(p.GetWidth(), 3 * 14);
}

TEST_F(TextPainterTest, RunsOutsideTheTextAreIgnored) {
  TsTextLayout l = Layout("ab");
  // Positions count from 1, so 0 lies before the text and 99 beyond it. Neither run may split "ab"
  // into pieces.
  l.RichTextParams = {{0, 2, -1}, {99, 3, -1}};
  TsTextPainter p(Canvas, &Book, l);
  p.Draw(TEXT_COLOR_NONE);
  ASSERT_EQ(Canvas.Outs.size(), 1u);
  EXPECT_EQ(Canvas.Outs[0].Text, "ab");
}

TEST_F(TextPainterTest, ClockwiseTextLinesGoLeftwardsAndCounterClockwiseRightwards) {
  TsTextLayout l = Layout("a\nb", {0, 0, 100, 100});
  l.Rotation = rt90DegreeClockwiseRotation;
  DrawRichText(Canvas, &Book, l, TEXT_COLOR_NONE);
  ASSERT_EQ(Canvas.Outs.size(), 2u);
  // The two lines are 30 wide together. Clockwise text lies to the left of its pen, so the first
  // line starts at 30 and the next one 15 further left.
  EXPECT_EQ(Canvas.Outs[0].X, 30);
  EXPECT_EQ(Canvas.Outs[1].X, 15);
  EXPECT_EQ(Canvas.Outs[0].Font.Orientation, -900);
  Canvas.Outs.clear();
  l.Rotation = rt90DegreeCounterClockwiseRotation;
  DrawRichText(Canvas, &Book, l, TEXT_COLOR_NONE);
  EXPECT_EQ(Canvas.Outs[0].X, 0);
  EXPECT_EQ(Canvas.Outs[1].X, 15);
  EXPECT_EQ(Canvas.Outs[0].Y, 7);  // reads upwards from the top + width
}

}  // namespace
