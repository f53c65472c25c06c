// Worksheet extras of XLSX files: merged ranges, hyperlinks, comments,
// protection and print settings, read from a hand-made package whose parts
// use the unusual forms real files contain (comments in other folders,
// "true"/"false" booleans, text without runs) and hostile ranges.
#include <gtest/gtest.h>

#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_format.h"
#include "xlsx/xlsx_reader_sheet_extras.h"
#include "xlsx_read_package.h"

namespace tabulon {
namespace {

class XlsxSheetExtras : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterXlsxFormat();
    book = new TsWorkbook();
    book->ReadFromFile(std::string(TABULON_FIXTURES_DIR) + "/xlsx/handmade_sheet_extras.xlsx",
                       sfOOXML);
  }
  static void TearDownTestSuite() { delete book; }
  static TsWorksheet* Sheet(const char* AName) {
    TsWorksheet* ws = book->GetWorksheetByName(AName);
    EXPECT_NE(ws, nullptr) << AName;
    return ws;
  }
  static std::string Link(TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol) {
    TsHyperlink* h = ASheet->FindHyperlink(ASheet->FindCell(ARow, ACol));
    return h ? h->Target : std::string("<none>");
  }
  static std::string Comment(TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol) {
    return ASheet->ReadComment(ASheet->FindCell(ARow, ACol));
  }
  static TsWorkbook* book;
};
TsWorkbook* XlsxSheetExtras::book = nullptr;

TEST_F(XlsxSheetExtras, MergedRanges) {
  TsWorksheet* ws = Sheet("First");
  TsCellRange r;
  ASSERT_TRUE(ws->FindMergedRangeAt(1, 1, r));
  EXPECT_EQ(r, (TsCellRange{0, 0, 1, 1}));
  ASSERT_TRUE(ws->FindMergedRangeAt(2, 3, r));
  EXPECT_EQ(r, (TsCellRange{0, 3, 2, 3}));
  EXPECT_TRUE(ws->IsMerged(ws->FindCell(0, 0)));
  EXPECT_EQ(ws->MergedCells.Count(), 2u);  // "bogus" is left out
}

TEST_F(XlsxSheetExtras, HugeMergedRangeAllocatesNothingPerCell) {
  TsWorksheet* ws = Sheet("Huge");
  TsCellRange r;
  ASSERT_TRUE(ws->FindMergedRangeAt(1000000, 16000, r));
  EXPECT_EQ(r, (TsCellRange{0, 0, 1048575, 16383}));
  TsCellRange* swapped = ws->MergedCells.FindByRowCol(4, 2);  // "D5:C5": corners in order
  ASSERT_NE(swapped, nullptr);
  EXPECT_EQ(swapped->Col2, 3u);
  // The three cells of the file plus the top-left cell of "C5:D5".
  EXPECT_EQ(ws->GetCellCount(), 4u);
}

TEST_F(XlsxSheetExtras, HyperlinksTakeTheirSheetsOwnRelationships) {
  TsWorksheet* ws = Sheet("First");
  EXPECT_EQ(Link(ws, 4, 0), "https://example.com/one");
  EXPECT_EQ(ws->FindHyperlink(ws->FindCell(4, 0))->Tooltip, "Tip one");
  EXPECT_EQ(Link(ws, 4, 1), "#Second!A1");
  EXPECT_EQ(Link(ws, 4, 4), "file.xlsx#frag");
  EXPECT_EQ(Link(ws, 4, 5), "<none>");  // relationship missing, no location
  // A range gets the link in every cell.
  for (uint32_t row : {4u, 5u})
    for (uint32_t col : {2u, 3u}) EXPECT_EQ(Link(ws, row, col), "https://example.com/range");
  // The same id rId1 in another sheet's relationships is another target.
  EXPECT_EQ(Link(Sheet("Second"), 0, 0), "https://example.com/two");
  // The relationships namespace under another prefix.
  EXPECT_EQ(Link(Sheet("Second"), 0, 1), "https://example.com/two");
}

TEST_F(XlsxSheetExtras, HyperlinkOverTheWholeSheetTouchesOnlyExistingCells) {
  TsWorksheet* ws = Sheet("Huge");
  EXPECT_EQ(Link(ws, 0, 0), "https://example.com/huge");
  EXPECT_EQ(Link(ws, 2, 2), "https://example.com/huge");
  EXPECT_EQ(Link(ws, 1048575, 16383), "https://example.com/huge");
  EXPECT_EQ(ws->Hyperlinks.Count(), 4u);
  EXPECT_EQ(ws->GetCellCount(), 4u);
}

TEST_F(XlsxSheetExtras, CommentsThroughRelationshipsInAnyFolder) {
  TsWorksheet* ws = Sheet("First");
  EXPECT_EQ(Comment(ws, 0, 0), "Author:\r\nNote");
  EXPECT_EQ(Comment(ws, 2, 1), "Plain text without runs");
  EXPECT_EQ(Comment(ws, 3, 2), "head run");
  EXPECT_EQ(ws->Comments.Count(), 3u);                    // the bad reference is left out
  EXPECT_EQ(Comment(Sheet("Second"), 0, 0), "prefixed");  // absolute target, "x:" names
  EXPECT_EQ(Sheet("Huge")->Comments.Count(), 0u);         // target outside the package
}

TEST_F(XlsxSheetExtras, SheetProtection) {
  TsWorksheet* first = Sheet("First");
  EXPECT_FALSE(first->IsProtected());  // sheet="0"
  EXPECT_TRUE(first->Protection.Contains(spObjects));

  TsWorksheet* second = Sheet("Second");
  EXPECT_TRUE(second->IsProtected());  // sheet="true"
  EXPECT_EQ(second->CryptoInfo.Algorithm, caExcel);
  EXPECT_EQ(second->CryptoInfo.PasswordHash, "CBEB");
  const TsWorksheetProtections p = second->Protection;
  EXPECT_TRUE(p.Contains(spCells));
  EXPECT_TRUE(p.Contains(spSelectLockedCells));
  EXPECT_FALSE(p.Contains(spSelectUnlockedCells));
  EXPECT_FALSE(p.Contains(spFormatCells));
  EXPECT_FALSE(p.Contains(spSort));
  EXPECT_TRUE(p.Contains(spInsertRows));
  EXPECT_FALSE(p.Contains(spObjects));

  TsWorksheet* huge = Sheet("Huge");
  EXPECT_FALSE(huge->IsProtected());  // no "sheet" attribute
  EXPECT_EQ(huge->CryptoInfo.Algorithm, caSHA512);
  EXPECT_EQ(huge->CryptoInfo.SaltValue, "c2FsdA==");
  EXPECT_EQ(huge->CryptoInfo.SpinCount, 100000);
  EXPECT_FALSE(Sheet("Empty")->IsProtected());
}

TEST_F(XlsxSheetExtras, PrintSettings) {
  const TsPageLayout& pl = Sheet("First")->PageLayout;
  EXPECT_TRUE(pl.Options.Contains(poPrintHeaders));
  EXPECT_TRUE(pl.Options.Contains(poPrintGridLines));
  EXPECT_NEAR(pl.LeftMargin, 17.78, 1e-9);
  EXPECT_NEAR(pl.RightMargin, 12.7, 1e-9);
  EXPECT_NEAR(pl.TopMargin, 25.4, 1e-9);
  EXPECT_NEAR(pl.BottomMargin, 31.75, 1e-9);
  EXPECT_NEAR(pl.HeaderMargin, 7.62, 1e-9);
  EXPECT_NEAR(pl.FooterMargin, 7.874, 1e-9);
  EXPECT_DOUBLE_EQ(pl.PageWidth, 210.0);
  EXPECT_DOUBLE_EQ(pl.PageHeight, 297.0);
  EXPECT_EQ(pl.Orientation, spoLandscape);
  EXPECT_EQ(pl.ScalingFactor, 80);
  EXPECT_EQ(pl.FitWidthToPages, 2);
  EXPECT_EQ(pl.FitHeightToPages, 0);
  EXPECT_TRUE(pl.Options.Contains(poFitPages));  // fit counts come after the scale
  EXPECT_EQ(pl.StartPageNumber, 4);
  for (TsPrintOption o :
       {poUseStartPageNumber, poPrintPagesByRows, poMonochrome, poDraftQuality, poDifferentOddEven})
    EXPECT_TRUE(pl.Options.Contains(o)) << int(o);
  EXPECT_FALSE(pl.Options.Contains(poDifferentFirst));
  EXPECT_EQ(pl.GetHeaders(0), "First");
  EXPECT_EQ(pl.GetHeaders(1), "&LLeft&CLine1\r\nLine2");
  EXPECT_EQ(pl.GetFooters(2), "&RPage &P");

  EXPECT_DOUBLE_EQ(Sheet("Second")->PageLayout.PageWidth, 210.0);  // paperSize 120: unchanged
  EXPECT_DOUBLE_EQ(Sheet("Huge")->PageLayout.PageWidth, 0.0);      // paperSize 0
  EXPECT_DOUBLE_EQ(Sheet("Huge")->PageLayout.PageHeight, 0.0);
}

TEST_F(XlsxSheetExtras, ManualPageBreaks) {
  TsWorksheet* ws = Sheet("First");
  auto rowBreak = [&](uint32_t r) {
    TRow* row = ws->Rows.Find(r);
    return row && row->Options.Contains(croPageBreak);
  };
  auto colBreak = [&](uint32_t c) {
    TCol* col = ws->Cols.Find(c);
    return col && col->Options.Contains(croPageBreak);
  };
  EXPECT_TRUE(rowBreak(5));
  EXPECT_TRUE(rowBreak(7));  // man="true" counts like "1"
  EXPECT_FALSE(rowBreak(9));
  EXPECT_TRUE(colBreak(3));
  EXPECT_EQ(ws->Cols.Count(), 1);  // the break beyond the last column is ignored
  EXPECT_TRUE(Sheet("Second")->Rows.Find(2) != nullptr);
}

TEST(XlsxSheetExtrasHelpers, FixLineEnding) {
  EXPECT_EQ(FixLineEnding("a\nb"), "a\r\nb");
  EXPECT_EQ(FixLineEnding("a\r\nb\n"), "a\r\nb\r\n");
  EXPECT_EQ(FixLineEnding(""), "");
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// Thousands of overlapping whole-sheet merges and hyperlink ranges over a
// sheet of 2000 cells: reading finishes with bounded work and memory.
TEST(XlsxSheetExtrasHostile, OverlappingHugeRangesStayBounded) {
  RegisterXlsxFormat();
  TsWorkbook wb;
  wb.ReadFromFile(std::string(TABULON_FIXTURES_DIR) + "/xlsx/handmade_many_ranges.xlsx", sfOOXML);
  TsWorksheet* ws = wb.GetWorksheetByName("Many");
  ASSERT_NE(ws, nullptr);
  bool reported = false;
  for (const std::string& line : wb.Log)
    reported |= line.find("Too many overlapping merged ranges") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_GT(ws->MergedCells.Count(), 0u);
  // The first blocks of hyperlinks are expanded cell by cell, the rest are not.
  EXPECT_NE(ws->FindHyperlink(ws->FindCell(200, 1)), nullptr);
  EXPECT_LE(ws->Hyperlinks.Count(), MAX_EXPANDED_HYPERLINK_CELLS + 400000);
  EXPECT_LE(ws->GetCellCount(), MAX_EXPANDED_HYPERLINK_CELLS + 10000);
}

// Tall merges beside a column of cells contain none of them, yet each walk
// over a range steps through the column's rows: the work is bounded like
// that of overlapping ranges. Ordinary tall merges (a few beside the data)
// stay far inside the bound.
TEST(XlsxSheetExtrasHostile, TallRangesBesideCellsStayBounded) {
  struct Case {
    int Ranges;
    bool Reported;
  } cases[] = {{8, false}, {4000, true}};
  for (const Case& c : cases) {
    std::string rows, merges;
    for (int r = 1; r <= 3000; ++r)
      rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
              "\"><v>1</v></c></row>";
    for (int i = 1; i <= c.Ranges; ++i)
      merges += "<mergeCell ref=\"B" + std::to_string(i) + ":C1048576\"/>";
    auto wb = testing::ReadPackage(testing::WorkbookParts(
        {{"Tall", testing::SheetXml("<sheetData>" + rows + "</sheetData><mergeCells>" + merges +
                                    "</mergeCells>")}}));
    TsWorksheet* ws = wb->GetWorksheetByIndex(0);
    EXPECT_EQ(wb->Log.size(), c.Reported ? 1u : 0u) << c.Ranges;
    EXPECT_GT(ws->MergedCells.Count(), 0u) << c.Ranges;
    EXPECT_EQ(ws->MergedCells.Count() < static_cast<size_t>(c.Ranges), c.Reported) << c.Ranges;
    EXPECT_FALSE(ws->IsMerged(ws->FindCell(2000, 0))) << c.Ranges;
  }
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

TEST(XlsxSheetExtrasFallback, SingleSheetWithoutRelationshipsStillHasItsComments) {
  RegisterXlsxFormat();
  TsWorkbook wb;
  wb.ReadFromFile(std::string(TABULON_FIXTURES_DIR) + "/xlsx/handmade_comments_no_rels.xlsx",
                  sfOOXML);
  TsWorksheet* ws = wb.GetWorksheetByName("Only");
  ASSERT_NE(ws, nullptr);
  EXPECT_EQ(ws->ReadComment(ws->FindCell(1, 1)), "found anyway");
}

}  // namespace
}  // namespace tabulon
