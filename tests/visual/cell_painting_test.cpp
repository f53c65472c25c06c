/*
 * Checks the decisions taken before a cell is painted: which line an edge shows, how a value is
 * aligned and coloured, how its text is shortened or runs over its neighbours, and how fills and
 * the selection are tinted. The border tests write formats into a small sheet and ask for the line
 * from either side of an edge. The others pass hand-made cells and plain numbers, with text and
 * column widths supplied by callbacks, so expected results can be worked out by hand.
 */
#include "cell_painting.h"

#include <gtest/gtest.h>

#include <map>

#include "model/workbook.h"
#include "model/worksheet.h"

using namespace tabulon;

namespace {

// Each test gets its own workbook with one sheet. Book must stay declared before Sheet, whose
// initializer uses it.
struct BorderTest : ::testing::Test {
  TsWorkbook Book;
  TsWorksheet* Sheet = Book.AddWorksheet("S");

  // Reads the cell's format, adds one side and writes it back, so repeated calls on a cell collect
  // sides instead of replacing them.
  void SetBorder(uint32_t ARow, uint32_t ACol, TsCellBorder ASide, TsLineStyle AStyle,
                 TsColor AColor = scBlack) {
    TCell* cell = Sheet->GetCell(ARow, ACol);
    TsCellFormat fmt = Sheet->ReadCellFormat(cell);
    fmt.UsedFormattingFields += uffBorder;
    fmt.Border += ASide;
    fmt.BorderStyles[ASide] = TsCellBorderStyle{AStyle, AColor};
    Sheet->WriteCellFormat(cell, fmt);
  }
};

TEST_F(BorderTest, OnASharedEdgeTheCellLeftOrAboveWins) {
  SetBorder(0, 0, cbEast, lsThick, scRed);
  SetBorder(0, 1, cbWest, lsThin, scBlue);
  SetBorder(1, 0, cbSouth, lsDouble);
  SetBorder(2, 0, cbNorth, lsDashed);
  TsCellBorderStyle s;
  // The arguments are row and column, but the step after them is column first: 1, 0 means the
  // right neighbour and 0, -1 the one above.
  ASSERT_TRUE(GetBorderStyle(*Sheet, 0, 0, 1, 0, s));
  EXPECT_EQ(s, (TsCellBorderStyle{lsThick, scRed}));
  ASSERT_TRUE(GetBorderStyle(*Sheet, 0, 1, -1, 0, s));  // the same line from the right
  EXPECT_EQ(s, (TsCellBorderStyle{lsThick, scRed}));
  ASSERT_TRUE(GetBorderStyle(*Sheet, 2, 0, 0, -1, s));
  EXPECT_EQ(s.LineStyle, lsDouble);
  ASSERT_TRUE(GetBorderStyle(*Sheet, 1, 0, 0, 1, s));
  EXPECT_EQ(s.LineStyle, lsDouble);
}

TEST_F(BorderTest, OnlyOneSideHasABorder) {
  SetBorder(3, 3, cbSouth, lsMedium);
  TsCellBorderStyle s;
  ASSERT_TRUE(GetBorderStyle(*Sheet, 4, 3, 0, -1, s));  // empty cell below: the neighbour's line
  EXPECT_EQ(s.LineStyle, lsMedium);
  EXPECT_FALSE(GetBorderStyle(*Sheet, 3, 3, 0, -1, s));
  EXPECT_FALSE(GetBorderStyle(*Sheet, 0, 0, -1, 0, s));  // nothing left of column A
  // Leaving the sheet gives false, not the exception that a wrong step raises.
  EXPECT_FALSE(GetBorderStyle(*Sheet, 0, 0, 0, -1, s));
}

TEST_F(BorderTest, MergedRangesUseTheBaseCellsBordersOnTheirOuterEdges) {
  // Only the base cell B2 gets borders; the outer edges of the merged range must find them from
  // there.
  for (TsCellBorder side : {cbNorth, cbWest, cbEast, cbSouth}) SetBorder(1, 1, side, lsThin);
  Sheet->MergeCells(1, 1, 2, 3);  // B2:D3; C2, D3 and the others do not exist
  TsCellBorderStyle s;
  EXPECT_TRUE(GetBorderStyle(*Sheet, 1, 3, 1, 0, s));   // east edge at D2
  EXPECT_TRUE(GetBorderStyle(*Sheet, 2, 3, 1, 0, s));   // east edge at D3
  EXPECT_TRUE(GetBorderStyle(*Sheet, 2, 2, 0, 1, s));   // south edge at C3
  // B2 has an east border of its own, but after the merge this edge lies between two cells of one
  // range, so no line may show.
  EXPECT_FALSE(GetBorderStyle(*Sheet, 1, 1, 1, 0, s));  // inside the range
  EXPECT_FALSE(GetBorderStyle(*Sheet, 1, 2, 0, 1, s));
  EXPECT_TRUE(HasBorder(*Sheet, 2, 1, cbWest));
  EXPECT_FALSE(HasBorder(*Sheet, 2, 2, cbNorth));
}

TEST_F(BorderTest, OnlyTheFourUnitStepsAreNeighbours) {
  TsCellBorderStyle s;
  // The message is compared too, hence the try block; FAIL is reached only if nothing was thrown.
  try {
    GetBorderStyle(*Sheet, 1, 1, 1, 1, s);
    FAIL();
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "[TsCustomWorksheetGrid] Incorrect col/row for GetBorderStyle.");
  }
}

TEST(CellPainting, BorderPens) {
  EXPECT_EQ(BorderPen(lsThick).Width, 3);
  EXPECT_TRUE(BorderPen(lsDouble).Double);
  EXPECT_EQ(BorderPen(lsMediumDashDot).Style, psDashDot);
  EXPECT_EQ(BorderPen(lsHair).Style, psDot);
}

TEST(CellPainting, DefaultAlignmentByValueType) {
  TCell number, text, boolean;
  number.ContentType = cctNumber;
  text.ContentType = cctUTF8String;
  boolean.ContentType = cctBool;
  // With the third argument true the default sides swap: numbers go left and text goes right.
  EXPECT_EQ(ResolveHorAlignment(haDefault, &number, false), haRight);
  EXPECT_EQ(ResolveHorAlignment(haDefault, &number, true), haLeft);
  EXPECT_EQ(ResolveHorAlignment(haDefault, &text, false), haLeft);
  EXPECT_EQ(ResolveHorAlignment(haDefault, &text, true), haRight);
  EXPECT_EQ(ResolveHorAlignment(haDefault, &boolean, false), haCenter);
  TCell error;
  error.ContentType = cctError;
  EXPECT_EQ(ResolveHorAlignment(haDefault, &error, false), haCenter);  // "#DIV/0!" centred
  // An explicit alignment wins over the one derived from the value type.
  EXPECT_EQ(ResolveHorAlignment(haCenter, &number, false), haCenter);
  EXPECT_EQ(ResolveVertAlignment(vaDefault), vaBottom);
}

TEST(CellPainting, SectionColourOnlyForNumericValues) {
  TsWorkbook book;
  // The sections serve positive, negative, zero and text values in this order.
  const int idx = book.AddNumberFormat("[Blue]0.0;[Red]-0.0;[Color10]\"zero\";[Green]@");
  const TsNumFormatParams* p = book.GetNumberFormat(idx);
  ASSERT_NE(p, nullptr);
  TCell c;
  c.ContentType = cctNumber;
  c.NumberValue = 1;
  EXPECT_EQ(SectionTextColor(&c, p), scBlue);
  c.NumberValue = -1;
  EXPECT_EQ(SectionTextColor(&c, p), scRed);
  c.NumberValue = 0;
  EXPECT_EQ(SectionTextColor(&c, p), 0x008000u);  // palette colour 10: green
  c.ContentType = cctDateTime;
  // NumberValue was last set to 0, which would pick the third section; red shows that a date's
  // sign comes from DateTimeValue.
  c.DateTimeValue = -2;
  EXPECT_EQ(SectionTextColor(&c, p), scRed);
  c.ContentType = cctUTF8String;
  c.UTF8StringValue = "text";
  // The text section names green, yet a text gets no section colour.
  EXPECT_EQ(SectionTextColor(&c, p), TEXT_COLOR_NONE);
  c.ContentType = cctBool;
  EXPECT_EQ(SectionTextColor(&c, p), TEXT_COLOR_NONE);
  // The masked value holds a palette index, not the number in the format code: index 10 belongs to
  // [Color3], while [Color10] above gave green.
  EXPECT_EQ(ResolveColor(scPaletteIndexMask | 10), scRed);  // "[Color3]"
}

// Counts 7 pixels per byte, which is per character for the ASCII texts used here: 50 pixels hold 7
// characters.
int Measure(const std::string& s) { return static_cast<int>(s.size()) * 7; }

TEST(CellPainting, TrimmingNumbersToTheCell) {
  TFormatSettings fs;
  TCell n;
  n.ContentType = cctNumber;
  n.NumberValue = 1234.5678;
  struct {
    int Available;
    bool General;
    const char* Expected;
  } cases[] = {
      {100, true, "1234.5678"},  // fits
      {50, true, "1234.57"},     // fewer decimals
      {28, true, "1235"},        // no decimals
      {21, true, "##"},          // nothing fits: "#" one short of the room (3 x 7 pixels)
      {50, false, "######"},     // not General: straight to "#"
      {3, true, "#"},            // never zero "#"
      {-5, false, "#"},          // nor negative
  };
  // The full text needs 9 x 7 = 63 pixels. A text that fills the room exactly still fits, as
  // "1235" does in 28. The number of "#" is the whole characters that fit less one, but at least
  // one: 50 / 7 gives 7, so six.
  for (const auto& c : cases) {
    EXPECT_EQ(TrimToCell("1234.5678", &n, c.General, c.Available, fs, Measure), c.Expected)
        << c.Available;
  }
  // All 12 digits need 84 pixels and the given text 77, so the mantissa loses decimals until 9
  // characters fill the 63.
  n.NumberValue = 123456789012.0;
  EXPECT_EQ(TrimToCell("1.23457E+11", &n, true, 63, fs, Measure), "1.235E+11");
  // A value that a date format cannot show fills the room with "#".
  EXPECT_EQ(TrimToCell("###########", &n, false, 50, fs, Measure), "######");
  // A text comes back whole however narrow the cell is, since only numbers are shortened or
  // replaced by "#".
  TCell t;
  t.ContentType = cctUTF8String;
  EXPECT_EQ(TrimToCell("a long text", &t, true, 5, fs, Measure), "a long text");
}

TEST(CellPainting, OverflowColumns) {
  // Columns 50 pixels wide; column 6 holds something.
  auto width = [](int32_t) { return 50; };
  auto empty = [](int32_t c) { return c != 6; };
  struct {
    int32_t Col;
    int Width;
    TsHorAlignment Align;
    bool Spans;
    int32_t First, Last;
  } cases[] = {
      {2, 40, haDefault, false, 2, 2},  // fits
      {2, 120, haDefault, true, 2, 4},  // default-aligned text overflows too
      {2, 120, haLeft, true, 2, 4},
      {4, 500, haLeft, true, 4, 5},  // stops before the filled column
      {4, 120, haRight, true, 2, 4},
      {2, 300, haRight, true, 1, 2},  // never left of the first scrolling column
      {3, 150, haCenter, true, 2, 4},
      {8, 500, haLeft, true, 8, 9},  // stops at the last column
  };
  // Columns are added until their widths cover the text: 120 pixels from column 2 need three of
  // 50, so 2 to 4. Centred text shares the excess: 150 in column 3 lacks 100, 50 on each side. The
  // result tells whether more than the own column is used.
  for (const auto& c : cases) {
    // No case expects -1, so both outputs must be written even when the text fits.
    int32_t first = -1, last = -1;
    EXPECT_EQ(CellOverflowColumns(c.Col, c.Width, c.Align, 1, 9, width, empty, first, last),
              c.Spans)
        << c.Col << " " << c.Width;
    EXPECT_EQ(first, c.First) << c.Col << " " << c.Width;
    EXPECT_EQ(last, c.Last) << c.Col << " " << c.Width;
  }
}

TEST(CellPainting, OverflowColumnsOfATextAcrossCells) {
  // A text centred across columns 3 and 4 (100 pixels) that needs 200 takes
  // one more column on each side; one that fits takes none.
  auto width = [](int32_t) { return 50; };
  auto empty = [](int32_t) { return true; };
  int32_t first = -1, last = -1;
  EXPECT_TRUE(CellOverflowColumns(3, 4, 200, haCenter, 1, 9, width, empty, first, last));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 5);
  // The outputs still hold 2 and 5 from the call before, so this also checks that they are set
  // back to the text's own columns.
  EXPECT_FALSE(CellOverflowColumns(3, 4, 90, haCenter, 1, 9, width, empty, first, last));
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 4);
}

TEST(CellPainting, PatternTilesAndSelectionTint) {
  const TsPatternTile solid = FillPatternTile(fsSolidFill, 1, 0);
  EXPECT_EQ(solid[2][5], 1u);
  const TsPatternTile g50 = FillPatternTile(fsGray50, 1, 0);
  EXPECT_EQ(g50[0][0], 1u);
  EXPECT_EQ(g50[0][1], 0u);
  EXPECT_EQ(g50[0][5], 0u);  // 4-pixel patterns repeat
  // This pattern does not repeat after 4 pixels: [0][0] is set but [0][4] is not, and the next dot
  // checked is at [2][4].
  const TsPatternTile g6 = FillPatternTile(fsGray6, 1, 0);
  EXPECT_EQ(g6[0][0], 1u);
  EXPECT_EQ(g6[2][4], 1u);
  EXPECT_EQ(g6[0][4], 0u);
  // Each channel moves 16 towards the middle: 0xFF drops to 0xEF, and below, 0x00 rises to 0x10
  // while 0x80 drops to 0x70.
  EXPECT_EQ(CalcSelectionColor(0xFFFFFF, 16), 0xEFEFEFu);
  EXPECT_EQ(CalcSelectionColor(0x000080, 16), 0x101070u);
}

}  // namespace
