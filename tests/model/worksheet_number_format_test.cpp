// Worksheet number formats of a cell: categories, the text format and its
// round trip, formula cells, fraction formats.
#include <gtest/gtest.h>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_types.h"

namespace tabulon {
namespace {

// Follows a cell's number format through the steps from cell to format record to number format,
// using FormatStrOf to read the result as text. Changing the category can also convert the cell's
// value, so the tests check the content type next to the format string.
struct WorksheetNumberFormat : ::testing::Test {
  TsWorkbook book;
  TsWorksheet* sheet = book.AddWorksheet("Sheet1");

  std::string FormatStrOf(const TCell* ACell) {
    const TsCellFormat* fmt = book.GetPointerToCellFormat(ACell->FormatIndex);
    // The flag is tested before the index is used, because a general format has no entry and its
    // index is -1. An empty result means general or not found.
    if (!fmt->UsedFormattingFields.Contains(uffNumberFormat)) return "";
    const TsNumFormatParams* params = book.GetNumberFormat(fmt->NumberFormatIndex);
    return params == nullptr ? "" : params->GetNumFormatStr();
  }
};

TEST_F(WorksheetNumberFormat, CategoryAndGeneral) {
  TCell* cell = sheet->WriteNumber(0, 0, 1.5);
  sheet->WriteNumberFormat(cell, nfPercentage);
  EXPECT_TRUE(sheet->ReadUsedFormatting(cell).Contains(uffNumberFormat));
  EXPECT_NE(FormatStrOf(cell).find('%'), std::string::npos);
  sheet->WriteNumberFormat(cell, nfFixed, "0.000");
  EXPECT_EQ(FormatStrOf(cell), "0.000");
  // General is stored as the absence of a number format: the flag goes and the index returns to
  // -1, while the value is untouched.
  sheet->WriteNumberFormat(cell, nfGeneral);
  EXPECT_FALSE(sheet->ReadUsedFormatting(cell).Contains(uffNumberFormat));
  EXPECT_EQ(sheet->ReadCellFormat(cell).NumberFormatIndex, -1);
  EXPECT_EQ(cell->ContentType, cctNumber);
}

TEST_F(WorksheetNumberFormat, TextFormatKeepsShownTextAndBackToNumber) {
  TCell* cell = sheet->WriteNumber(0, 0, 12.5);
  sheet->WriteNumberFormat(cell, nfFixed, "0.00");
  // The number is frozen as it was shown: 12.5 under "0.00" becomes the text "12.50".
  sheet->WriteNumberFormat(cell, nfText, "@");
  EXPECT_EQ(cell->ContentType, cctUTF8String);
  EXPECT_EQ(cell->UTF8StringValue, "12.50");
  // Leaving the text format parses the text again, so "12.50" becomes 12.5.
  sheet->WriteNumberFormat(cell, nfFixed, "0.0");
  EXPECT_EQ(cell->ContentType, cctNumber);
  EXPECT_DOUBLE_EQ(cell->NumberValue, 12.5);
}

TEST_F(WorksheetNumberFormat, TextFormatOnFormulaCellKeepsFormula) {
  TCell* cell = sheet->WriteFormula(0, 0, "=1+2");
  ASSERT_TRUE(HasFormula(cell));
  // A formula cell takes the format string but keeps its formula, because turning it into text
  // would lose the calculation.
  sheet->WriteNumberFormat(cell, nfText, "@");
  EXPECT_TRUE(HasFormula(cell));
  EXPECT_NE(sheet->Formulas.FindFormula(cell), nullptr);
  EXPECT_EQ(FormatStrOf(cell), "@");
  sheet->WriteNumberFormat(cell, nfFixed, "0.0");
  EXPECT_TRUE(HasFormula(cell));
}

TEST_F(WorksheetNumberFormat, DateCategoryBuildsDateFormat) {
  TCell* cell = sheet->WriteDateTime(0, 0, 45000.0);
  // No format string is passed, so one is built for the category. The test asks only that it is
  // not empty.
  sheet->WriteNumberFormat(cell, nfShortDate);
  EXPECT_FALSE(FormatStrOf(cell).empty());
  EXPECT_EQ(cell->ContentType, cctDateTime);
}

TEST_F(WorksheetNumberFormat, FractionFormat) {
  TCell* cell = sheet->WriteNumber(0, 0, 1.5);
  // The first argument asks for a separate integer part, the "# " in front. The numbers give the
  // digits on each side of the slash, so 2 and 2 below yield two question marks each.
  sheet->WriteFractionFormat(cell, true, 1, 1);
  EXPECT_EQ(FormatStrOf(cell), "# ?/?");
  sheet->WriteFractionFormat(cell, false, 2, 2);
  EXPECT_EQ(FormatStrOf(cell),
            "?"
            "?/?"
            "?");  // split: no trigraph
}

}  // namespace
}  // namespace tabulon
