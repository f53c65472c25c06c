// Sheet settings that every producer of the fixture corpus carries over from
// the same source workbook (xlsxwriter_features.xlsx, rewritten by
// LibreOffice and Gnumeric): frozen panes, column widths, hidden rows, page
// setup, margins, headers, breaks, print ranges, protection, rich text.
#include <gtest/gtest.h>

#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_format.h"

namespace tabulon {
namespace {

const std::string kDir = std::string(TABULON_FIXTURES_DIR) + "/xlsx/";

class XlsxProducerSettings : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { RegisterXlsxFormat(); }
  void SetUp() override { wb.ReadFromFile(kDir + GetParam() + ".xlsx", sfOOXML); }
  TsWorksheet* Sheet(const char* AName) {
    TsWorksheet* ws = wb.GetWorksheetByName(AName);
    EXPECT_NE(ws, nullptr) << AName;
    return ws;
  }
  TsWorkbook wb;
};

TEST_P(XlsxProducerSettings, ViewsAndSizes) {
  TsWorksheet* styles = Sheet("Styles");
  ASSERT_NE(styles, nullptr);
  // LibreOffice's conversion keeps the panes of the active sheet only.
  const bool allPanes = std::string(GetParam()).rfind("libreoffice", 0) != 0;
  if (allPanes) {
    EXPECT_TRUE(styles->Options.Contains(soHasFrozenPanes));
    EXPECT_EQ(styles->TopPaneHeight, 1);
    EXPECT_EQ(styles->LeftPaneWidth, 1);
  }
  // Column A is 24 characters wide, far wider than the default.
  TCol* colA = styles->Cols.Find(0);
  ASSERT_NE(colA, nullptr);
  EXPECT_EQ(colA->ColWidthType, cwtCustom);
  EXPECT_GT(colA->Width, 35.0f);  // millimetres
  TRow* tall = styles->Rows.Find(0);
  ASSERT_NE(tall, nullptr);
  EXPECT_NEAR(tall->Height, 30 * 25.4 / 72, 0.2);  // 30 points in millimetres
  TRow* hidden = styles->Rows.Find(5);
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(hidden->Options.Contains(croHidden));

  TsWorksheet* links = Sheet("Links");
  ASSERT_NE(links, nullptr);
  if (allPanes) {
    EXPECT_EQ(links->TopPaneHeight, 2);
  }
  EXPECT_EQ(wb.GetActiveWorksheet(), links);
}

TEST_P(XlsxProducerSettings, PrintSettingsAndProtection) {
  TsWorksheet* ws = Sheet("Print");
  ASSERT_NE(ws, nullptr);
  const TsPageLayout& pl = ws->PageLayout;
  EXPECT_EQ(pl.Orientation, spoLandscape);
  EXPECT_NEAR(pl.PageWidth, 210, 0.5);
  EXPECT_NEAR(pl.PageHeight, 297, 0.5);
  EXPECT_NEAR(pl.LeftMargin, 0.5 * 25.4, 0.1);
  EXPECT_NEAR(pl.TopMargin, 1.1 * 25.4, 0.1);
  EXPECT_NE(pl.GetHeaders(1).find("Left header"), std::string::npos);
  EXPECT_NE(pl.GetFooters(1).find("second line"), std::string::npos);
  for (uint32_t r : {20u, 40u}) {
    TRow* row = ws->Rows.Find(r);
    EXPECT_TRUE(row && row->Options.Contains(croPageBreak)) << "row " << r;
  }
  TCol* col = ws->Cols.Find(4);
  EXPECT_TRUE(col && col->Options.Contains(croPageBreak));
  ASSERT_EQ(pl.NumPrintRanges(), 1);
  EXPECT_EQ(pl.GetPrintRange(0), (TsCellRange{0, 0, 49, 5}));
  // Gnumeric writes the print titles as an unreadable formula.
  if (std::string(GetParam()).rfind("gnumeric", 0) != 0) {
    EXPECT_TRUE(pl.HasRepeatedRows());
    EXPECT_EQ(pl.GetRepeatedRows().LastIndex, 1u);
  }
  EXPECT_TRUE(ws->IsProtected());
  EXPECT_FALSE(Sheet("Values")->IsProtected());
}

TEST_P(XlsxProducerSettings, RichTextKeepsItsRuns) {
  TsWorksheet* ws = Sheet("Values");
  ASSERT_NE(ws, nullptr);
  TCell* cell = ws->FindCell(9, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->UTF8StringValue, "Plain bold and red italic");
  ASSERT_GE(cell->RichTextParams.size(), 2u);
  bool sawBold = false;
  for (const TsRichTextParam& p : cell->RichTextParams)
    sawBold |= p.FirstIndex == 7 && wb.GetFont(p.FontIndex)->Style.Contains(fssBold);
  EXPECT_TRUE(sawBold);
}

INSTANTIATE_TEST_SUITE_P(Producers, XlsxProducerSettings,
                         ::testing::Values("xlsxwriter_features",
                                           "libreoffice_features_from_xlsxwriter",
                                           "gnumeric_features_from_xlsxwriter"));

}  // namespace
}  // namespace tabulon
