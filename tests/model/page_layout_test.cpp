/*
 * Builds page layouts on a null argument, so no worksheet is involved, and reads back what setters
 * and queries leave behind. The layout mixes plain fields with setter methods: a setter may also
 * switch an entry in Options, which a bare field assignment does not. Ranges are put in order when
 * stored, and an illegal index raises an exception. The last test feeds header texts through the
 * scan that reports which sections carry a picture code.
 */
#include "model/page_layout.h"

#include <gtest/gtest.h>

#include <functional>

#include "test_helpers.h"

namespace tabulon {
namespace {

using testing::MessageOf;

TEST(PageLayout, NewLayoutIsA4PortraitWithDefaultMargins) {
  TsPageLayout pl(nullptr);
  EXPECT_EQ(pl.Orientation, spoPortrait);
  EXPECT_DOUBLE_EQ(pl.PageWidth, 210.0);
  EXPECT_DOUBLE_EQ(pl.PageHeight, 297.0);
  // Lengths are in millimetres: 17.78 is 0.7 inch and the 7.62 below is 0.3 inch.
  EXPECT_NEAR(pl.LeftMargin, 17.78, 1e-9);
  EXPECT_NEAR(pl.RightMargin, 17.78, 1e-9);
  EXPECT_NEAR(pl.TopMargin, 20.0, 1e-6);
  EXPECT_NEAR(pl.BottomMargin, 20.0, 1e-6);
  EXPECT_NEAR(pl.HeaderMargin, 7.62, 1e-9);
  EXPECT_NEAR(pl.FooterMargin, 7.62, 1e-9);
  EXPECT_EQ(pl.ScalingFactor, 100);
  EXPECT_EQ(pl.StartPageNumber, 1);
  EXPECT_EQ(pl.Copies, 1);
  EXPECT_EQ(pl.FitWidthToPages, 0);
  EXPECT_EQ(pl.FitHeightToPages, 0);
  EXPECT_TRUE(pl.Options.Empty());
  EXPECT_FALSE(pl.HasHeader());
  EXPECT_FALSE(pl.HasFooter());
  EXPECT_FALSE(pl.HasHeaderFooterImages());
  EXPECT_EQ(pl.NumPrintRanges(), 0);
  EXPECT_FALSE(pl.HasRepeatedRows());
  EXPECT_FALSE(pl.HasRepeatedCols());
  EXPECT_EQ(pl.GetRepeatedRows().FirstIndex, UNASSIGNED_ROW_COL_INDEX);
  EXPECT_EQ(pl.GetRepeatedCols().LastIndex, UNASSIGNED_ROW_COL_INDEX);
  // Index -1 stands for no image in that section.
  EXPECT_EQ(pl.GetHeaderImages(hfsLeft).Index, -1);
  EXPECT_EQ(pl.GetFooterImages(hfsRight).Index, -1);
}

TEST(PageLayout, ScalingAndFittingExcludeEachOther) {
  TsPageLayout pl(nullptr);
  pl.SetFitWidthToPages(1);
  EXPECT_TRUE(pl.Options.Contains(poFitPages));
  pl.SetScalingFactor(80);
  EXPECT_FALSE(pl.Options.Contains(poFitPages));
  // Setting a scale clears only the option; the page count stays at 1. So poFitPages, not the
  // counts, tells which of the two modes applies.
  EXPECT_EQ(pl.FitWidthToPages, 1);
  EXPECT_EQ(pl.ScalingFactor, 80);
  // A file giving the scale first and then fit counts ends with fitting on.
  pl.SetFitHeightToPages(2);
  EXPECT_TRUE(pl.Options.Contains(poFitPages));
  EXPECT_EQ(pl.ScalingFactor, 80);
}

TEST(PageLayout, StartPageNumberSetterAddsOption) {
  TsPageLayout pl(nullptr);
  pl.StartPageNumber = 5;
  EXPECT_FALSE(pl.Options.Contains(poUseStartPageNumber));
  pl.SetStartPageNumber(3);
  EXPECT_TRUE(pl.Options.Contains(poUseStartPageNumber));
  EXPECT_EQ(pl.GetStartPageNumber(), 3);
}

TEST(PageLayout, PrintRangesAndRepeatedRangesAreOrdered) {
  TsPageLayout pl(nullptr);
  EXPECT_EQ(pl.AddPrintRange(5, 4, 1, 2), 0);
  // Rows and columns are swapped independently: rows 5 and 1 become 1 to 5, columns 4 and 2 become
  // 2 to 4.
  EXPECT_EQ(pl.GetPrintRange(0), (TsCellRange{1, 2, 5, 4}));
  EXPECT_EQ(pl.AddPrintRange(TsCellRange{0, 0, 0, 0}), 1);
  EXPECT_EQ(pl.NumPrintRanges(), 2);
  pl.RemovePrintRange(0);
  // Removal moves later ranges down, so the range added as number 1 is now number 0.
  EXPECT_EQ(pl.GetPrintRange(0), (TsCellRange{0, 0, 0, 0}));
  pl.SetRepeatedRows(4, 2);
  EXPECT_EQ(pl.GetRepeatedRows().FirstIndex, 2u);
  EXPECT_EQ(pl.GetRepeatedRows().LastIndex, 4u);
  pl.SetRepeatedCols(1, 1);
  EXPECT_TRUE(pl.HasRepeatedCols());
}

TEST(PageLayout, IllegalIndexesRaise) {
  TsPageLayout pl(nullptr);
  EXPECT_EQ(MessageOf([&] { pl.GetHeaders(3); }), "[TsPageLayout.GetHeaders] Illegal index.");
  EXPECT_EQ(MessageOf([&] { pl.GetFooters(-1); }), "[TsPageLayout.GetFooters] Illegal index.");
  EXPECT_EQ(MessageOf([&] { pl.GetPrintRange(0); }), "[TsPageLayout.GetPrintRange] Illegal index.");
  EXPECT_EQ(MessageOf([&] { pl.SetHeaders(3, "x"); }), "[TsPageLayout.SetHeaders] Illegal index.");
  EXPECT_EQ(MessageOf([&] { pl.SetFooters(-1, "x"); }), "[TsPageLayout.SetFooters] Illegal index.");
  // The rejected SetHeaders call must not have stored its text anywhere.
  EXPECT_FALSE(pl.HasHeader());
}

TEST(PageLayout, HeadersFootersAndImages) {
  TsPageLayout pl(nullptr);
  pl.SetHeaders(1, "&CPage &P");
  EXPECT_TRUE(pl.HasHeader());
  EXPECT_FALSE(pl.HasFooter());
  EXPECT_EQ(pl.GetHeaders(1), "&CPage &P");
  pl.SetFooters(2, "x");
  EXPECT_TRUE(pl.HasFooter());
  // The getter hands out the stored entry itself, so assigning through it changes the layout.
  pl.GetFooterImages(hfsCenter).Index = 0;
  EXPECT_TRUE(pl.HasHeaderFooterImages());
}

// Tags are three characters, one place each for left, centre and right, blank where no picture
// occurs. A section with a picture in more than one of the three header texts gets "x", as in the
// second case, while "&G&G" repeats it inside one text and still gives a single C.
TEST(PageLayout, ImageSectionsMarkEachSectionOnceOrX) {
  struct {
    const char* first;
    const char* odd;
    const char* even;
    const char* tags;
  } cases[] = {{"", "", "", "   "},
               {"&L&G", "&L&G", "", "x  "},
               {"&G", "", "", " C "},  // text before any section code is centred
               {"&Lleft&C&G&R&G", "", "", " CR"},
               {"&L&&G", "", "", "   "},  // "&&" is a literal ampersand
               {"&Ra&Lb&G", "&R&G", "&C&G", "LCR"},
               {"&G&G", "", "", " C "},
               {"&", "&L", "abc&", "   "}};
  for (auto& c : cases) {
    TsPageLayout pl(nullptr);
    pl.SetHeaders(0, c.first);
    pl.SetHeaders(1, c.odd);
    pl.SetHeaders(2, c.even);
    pl.SetFooters(1, c.odd);
    std::string h, f;
    pl.GetImageSections(h, f);
    EXPECT_EQ(h, c.tags) << c.first << " | " << c.odd << " | " << c.even;
    EXPECT_EQ(f.size(), 3u);
  }
}

}  // namespace
}  // namespace tabulon
