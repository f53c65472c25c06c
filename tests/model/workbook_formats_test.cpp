// The workbook's fonts, cell formats and number formats.
#include <gtest/gtest.h>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_list.h"

namespace tabulon {
namespace {

// Compares a font with the expected attributes; the position must be normal, so the helper does
// not suit superscript fonts.
void ExpectFont(const TsFont* f, const std::string& AName, float ASize, TsFontStyles AStyle,
                TsColor AColor) {
  // A fatal assertion leaves only this helper. It prevents the null access below, but the calling
  // test carries on.
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->FontName, AName);
  EXPECT_FLOAT_EQ(f->Size, ASize);
  EXPECT_EQ(f->Style, AStyle);
  EXPECT_EQ(f->Color, AColor);
  EXPECT_EQ(f->Position, fpNormal);
}

TEST(WorkbookFormatsTest, BuiltinFontsAndTablesOfANewAndAClearedWorkbook) {
  TsWorkbook wb;
  // The second pass repeats the checks on the workbook that the first one filled and cleared, so
  // Clear has to restore exactly the state of a new workbook, built-in fonts included.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(wb.GetFontCount(), 4);
    EXPECT_EQ(wb.GetBuiltinFontCount(), 4);
    ExpectFont(wb.GetFont(DEFAULT_FONTINDEX), "Arial", 10, {}, scBlack);
    ExpectFont(wb.GetFont(HYPERLINK_FONTINDEX), "Arial", 10, {fssUnderline}, scBlue);
    ExpectFont(wb.GetFont(BOLD_FONTINDEX), "Arial", 10, {fssBold}, scBlack);
    ExpectFont(wb.GetFont(ITALIC_FONTINDEX), "Arial", 10, {fssItalic}, scBlack);
    EXPECT_EQ(wb.GetNumCellFormats(), 1);
    EXPECT_EQ(wb.GetNumberFormatCount(), 0);
    const TsCellFormat* f0 = wb.GetPointerToCellFormat(0);
    EXPECT_EQ(f0->NumberFormatIndex, -1);
    EXPECT_EQ(f0->Protection, DEFAULT_CELL_PROTECTION);
    // Fill the tables, then clear.
    wb.AddWorksheet("S");
    wb.AddFont("Courier", 8, {}, scRed);
    TsCellFormat fmt;
    fmt.UsedFormattingFields = {uffWordWrap};
    wb.AddCellFormat(fmt);
    wb.AddNumberFormat("0.00");
    wb.AddErrorMsg("x");
    wb.Protection = {bpLockStructure};
    wb.Clear();
    EXPECT_EQ(wb.GetWorksheetCount(), 0);
    EXPECT_TRUE(wb.Log.empty());
    EXPECT_TRUE(wb.Protection.Empty());
  }
}

TEST(WorkbookFormatsTest, SetDefaultFontChangesTheBuiltinFontsNameAndSize) {
  TsWorkbook wb;
  int extra = wb.AddFont("Courier", 8, {}, scRed);
  // Only name and size change in the four built-in fonts; their style and colour stay, and fonts
  // added by the caller are not touched.
  wb.SetDefaultFont("Calibri", 11);
  ExpectFont(wb.GetDefaultFont(), "Calibri", 11, {}, scBlack);
  ExpectFont(wb.GetHyperlinkFont(), "Calibri", 11, {fssUnderline}, scBlue);
  ExpectFont(wb.GetFont(BOLD_FONTINDEX), "Calibri", 11, {fssBold}, scBlack);
  ExpectFont(wb.GetFont(ITALIC_FONTINDEX), "Calibri", 11, {fssItalic}, scBlack);
  ExpectFont(wb.GetFont(extra), "Courier", 8, {}, scRed);
  // The lookup follows the change.
  EXPECT_EQ(wb.FindFont("calibri", 11, {fssBold}, scBlack), BOLD_FONTINDEX);
  // The old attributes must no longer lead to the bold font, or a search would return a font that
  // looks different.
  EXPECT_EQ(wb.FindFont("Arial", 10, {fssBold}, scBlack), -1);
  // InitFonts keeps the current default font's name and size.
  wb.InitFonts();
  EXPECT_EQ(wb.GetFontCount(), 4);
  ExpectFont(wb.GetFont(ITALIC_FONTINDEX), "Calibri", 11, {fssItalic}, scBlack);
}

TEST(WorkbookFormatsTest, FontsAreAddedWithoutCheckAndFoundFirstFirst) {
  TsWorkbook wb;
  int a = wb.AddFont("Times", 12, {fssBold}, scRed, fpSuperscript);
  int b = wb.AddFont("Times", 12, {fssBold}, scRed, fpSuperscript);
  // AddFont appends even an identical font. FindFont then returns the lower index.
  EXPECT_EQ(b, a + 1);
  // Names compare without regard to case and sizes with a small tolerance: 12.0005 still matches
  // 12, while 12.01 does not.
  EXPECT_EQ(wb.FindFont("TIMES", 12.0005f, {fssBold}, scRed, fpSuperscript), a);
  EXPECT_EQ(wb.FindFont("Times", 12.01f, {fssBold}, scRed, fpSuperscript), -1);
  EXPECT_EQ(wb.FindFont("Times", 12, {fssBold}, scRed, fpNormal), -1);
  EXPECT_EQ(wb.FindFont("Times", 12, {}, scRed, fpSuperscript), -1);
  EXPECT_EQ(wb.FindOrAddFont("Times", 12, {fssBold}, scRed, fpSuperscript), a);
  // The colour differs, so nothing is found and a new font is appended right after b.
  EXPECT_EQ(wb.FindOrAddFont("Times", 12, {fssBold}, scBlue, fpSuperscript), b + 1);
  EXPECT_EQ(wb.GetFont(-1), nullptr);
  EXPECT_EQ(wb.GetFont(wb.GetFontCount()), nullptr);
  // A replaced font is found under its new attributes only.
  TsFont f("Verdana", 9);
  wb.ReplaceFont(a, f);
  EXPECT_EQ(wb.FindFont("Verdana", 9, {}, scBlack), a);
  // With the first Times font replaced, the search has to fall through to its duplicate at b.
  EXPECT_EQ(wb.FindFont("Times", 12, {fssBold}, scRed, fpSuperscript), b);
  EXPECT_EQ(wb.GetFontAsString(-1), "");
  wb.RemoveAllFonts();
  EXPECT_EQ(wb.GetFontCount(), 0);
  // Unlike Clear, this call removes the built-in fonts too and does not recreate them.
  EXPECT_EQ(wb.GetBuiltinFontCount(), 0);
  EXPECT_EQ(wb.FindFont("Verdana", 9, {}, scBlack), -1);
}

TEST(WorkbookFormatsTest, CellFormatsFindOrAddAndDefaultEntry) {
  TsWorkbook wb;
  TsCellFormat fmt;
  fmt.UsedFormattingFields = {uffHorAlign};
  fmt.HorAlignment = haCenter;
  int i1 = wb.AddCellFormat(fmt);
  // The name takes no part in the comparison, so the same index comes back.
  fmt.Name = "other name, same format";
  EXPECT_EQ(wb.AddCellFormat(fmt), i1);
  EXPECT_EQ(i1, 1);
  EXPECT_EQ(wb.GetCellFormat(i1).HorAlignment, haCenter);
  // An index outside the list, too high or negative, yields the default entry 0 instead of null.
  EXPECT_EQ(wb.GetPointerToCellFormat(57), wb.GetPointerToCellFormat(0));
  EXPECT_EQ(wb.GetPointerToCellFormat(-3), wb.GetPointerToCellFormat(0));
  // The argument tells whether the default entry is kept. Without it there is nothing to fall back
  // on, so the lookup below raises.
  wb.RemoveAllCellFormats(true);
  EXPECT_EQ(wb.GetNumCellFormats(), 1);
  wb.RemoveAllCellFormats(false);
  EXPECT_EQ(wb.GetNumCellFormats(), 0);
  try {
    wb.GetPointerToCellFormat(0);
    FAIL() << "no exception";
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "[TsWorkbook.GetPointerToCellFormat]: No format items.");
  }
}

TEST(WorkbookFormatsTest, NumberFormatsFindOrAdd) {
  TsWorkbook wb;
  // An empty code is not stored; -1 is the index for no number format.
  EXPECT_EQ(wb.AddNumberFormat(""), -1);
  int a = wb.AddNumberFormat("0.00");
  int b = wb.AddNumberFormat("#,##0");
  EXPECT_EQ(wb.AddNumberFormat("0.00"), a);
  EXPECT_NE(a, b);
  EXPECT_EQ(wb.GetNumberFormatCount(), 2);
  ASSERT_NE(wb.GetNumberFormat(a), nullptr);
  EXPECT_EQ(wb.GetNumberFormat(a)->NumFormat(), nfFixed);
  EXPECT_EQ(wb.GetNumberFormat(-1), nullptr);
  EXPECT_EQ(wb.GetNumberFormat(2), nullptr);
  wb.RemoveAllNumberFormats();
  EXPECT_EQ(wb.GetNumberFormatCount(), 0);
  EXPECT_EQ(wb.AddNumberFormat("#,##0"), 0) << "indexes start over after removal";
}

TEST(WorkbookFormatsTest, CellFormatDescription) {
  TsWorkbook wb;
  TsCellFormat fmt;
  fmt.UsedFormattingFields = {uffFont,     uffBackground,   uffHorAlign, uffVertAlign,
                              uffWordWrap, uffNumberFormat, uffBorder,   uffBiDi};
  fmt.FontIndex = 2;
  fmt.Background = {fsSolidFill, scRed, scWhite};
  fmt.HorAlignment = haRight;
  fmt.VertAlignment = vaTop;
  fmt.NumberFormatIndex = wb.AddNumberFormat("0.00");
  fmt.Border = {cbNorth, cbSouth};
  fmt.BiDiMode = bdRTL;
  int idx = wb.AddCellFormat(fmt);
  std::string s = wb.GetCellFormatAsString(idx);
  // Only the start of the background part is compared, leaving the wording of the colours open.
  EXPECT_EQ(s.rfind("Font2; Bg ", 0), 0u) << s;
  EXPECT_NE(s.find("; Pattern fsSolidFill; haRight; vaTop; Word-wrap; nfFixed (0.00); "
                   "cbNorth+cbSouth; bdRTL"),
            std::string::npos)
      << s;
  EXPECT_EQ(wb.GetCellFormatAsString(0), "");
  // Index 99 falls back to the default format, which uses no fields and so has an empty
  // description.
  EXPECT_EQ(wb.GetCellFormatAsString(99), "");
  fmt.UsedFormattingFields = {uffNumberFormat};
  // No number format has this index; the description then names the general category instead of
  // failing.
  fmt.NumberFormatIndex = 42;
  EXPECT_EQ(wb.GetCellFormatAsString(wb.AddCellFormat(fmt)), "nfGeneral");
}

TEST(WorkbookFormatsTest, ConvertUnitsUsesTheDefaultFont) {
  TsWorkbook wb;
  EXPECT_NEAR(wb.ConvertUnits(1, suInches, suPoints), 72.0, 1e-9);
  // A line is 1.15 times the font size: at 10 points that is 11.5, so two lines make 23.
  EXPECT_NEAR(wb.ConvertUnits(2, suLines, suPoints), 23.0, 1e-9);
  EXPECT_NEAR(wb.ConvertUnits(1, suChars, suPoints), 5.484375, 1e-9);
  wb.SetDefaultFont("Arial", 20);
  // Character width grows in proportion to the default font: twice the size gives twice 5.484375.
  EXPECT_NEAR(wb.ConvertUnits(1, suChars, suPoints), 10.96875, 1e-9);
  // Equal units return the value untouched, hence the exact comparison.
  EXPECT_EQ(wb.ConvertUnits(3.5, suMillimeters, suMillimeters), 3.5);
}

// Formatting many cells with a handful of formats keeps one list entry per
// distinct format (find-or-add through the hash index).
TEST(WorkbookFormatsTest, ManyCellsShareFewFormats) {
  TsWorkbook wb;
  TsWorksheet* s = wb.AddWorksheet("S");
  for (uint32_t r = 0; r < 2000; ++r) {
    TCell* c = s->WriteNumber(r, 0, r);
    TsCellFormat fmt = s->ReadCellFormat(c);
    fmt.UsedFormattingFields += uffHorAlign;
    // Alignment value 0 still differs from the default format, because the alignment field is
    // marked as used.
    fmt.HorAlignment = static_cast<TsHorAlignment>(r % 4);
    s->WriteCellFormat(c, fmt);
    // The font is written in a second step, so the entry with the alignment alone stays in the
    // list. As 4 and 3 share no factor, the rows run through all 12 pairs, giving 1 + 4 + 12 = 17
    // entries.
    s->WriteFont(c, static_cast<int32_t>(r % 3));
  }
  // default + four alignments alone + each alignment with each of three fonts
  EXPECT_EQ(wb.GetNumCellFormats(), 1 + 4 + 4 * 3);
}

}  // namespace
}  // namespace tabulon
