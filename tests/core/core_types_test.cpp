/*
 * Checks the basic value types and helper functions of the core by comparing their results with
 * literal values. The set tests read the raw bit masks. The record tests dirty a format or cell
 * first, so that only a real reset can pass. Other tests cover border and font comparison, the
 * mapping between codes and texts in both directions, the workbook's message log and the English
 * format settings. No state is shared between the tests.
 */
#include "core/core_types.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(CoreTypes, SetsAreBitSetsOverOrdinals) {
  TsFontStyles s{fssBold, fssUnderline};
  // An element's ordinal is its bit position: bold is bit 0 and underline bit 3, so the mask is 1
  // + 8 = 9.
  EXPECT_EQ(s.Bits(), (1u << 0) | (1u << 3));
  EXPECT_TRUE(s.Contains(fssBold));
  EXPECT_FALSE(s.Contains(fssItalic));
  s += fssItalic;
  s -= fssBold;
  EXPECT_EQ(s, (TsFontStyles{fssItalic, fssUnderline}));
  // 0x7FF has ordinals 0 to 10 set and 0x1FFF has 0 to 12, so inserting an enumerator before the
  // end shifts these masks.
  EXPECT_EQ(DEFAULT_SHEET_PROTECTION.Bits(), 0x7FFu);
  EXPECT_FALSE(DEFAULT_SHEET_PROTECTION.Contains(spSelectLockedCells));
  EXPECT_EQ(ALL_SHEET_PROTECTIONS.Bits(), 0x1FFFu);
}

TEST(CoreTypes, PaletteColorsAreTopByte0x80) {
  EXPECT_TRUE(IsPaletteColor(0x80000000u));
  EXPECT_TRUE(IsPaletteColor(0x80FFFFFFu));
  EXPECT_FALSE(IsPaletteColor(scTransparent));
  EXPECT_FALSE(IsPaletteColor(scNotDefined));
  EXPECT_FALSE(IsPaletteColor(scRed));
  // Red sits in the lowest byte and blue in the third, so a color reads 0xBBGGRR and not the RGB
  // order of HTML.
  EXPECT_EQ(scRed, 0x0000FFu);
  EXPECT_EQ(scBlue, 0xFF0000u);
}

TEST(CoreTypes, FreshRecords) {
  TsCellFormat f;
  // Both fields get values that differ from the fresh ones, so the checks below fail if
  // InitFormatRecord leaves either alone.
  f.NumberFormatIndex = 7;
  f.Protection = {};
  InitFormatRecord(f);
  EXPECT_EQ(f.NumberFormatIndex, -1);
  EXPECT_TRUE(f.Protection.Contains(cpLockCell));
  EXPECT_FALSE(f.Protection.Contains(cpHideFormulas));
  EXPECT_EQ(f.Background, EMPTY_FILL);
  for (const auto& b : f.BorderStyles) {
    EXPECT_EQ(b.LineStyle, lsThin);
    EXPECT_EQ(b.Color, scBlack);
  }

  TCell c;
  c.UTF8StringValue = "x";
  c.RichTextParams.push_back({1, 2, -1});
  c.ContentType = cctNumber;
  c.NumberValue = 3;
  c.FormatIndex = 5;
  // Clears the stale content set above and stores the given row and column; a null first argument
  // is accepted here.
  InitCell(nullptr, 4, 5, c);
  EXPECT_EQ(c.ContentType, cctEmpty);
  EXPECT_TRUE(c.UTF8StringValue.empty());
  EXPECT_TRUE(c.RichTextParams.empty());
  EXPECT_EQ(c.FormatIndex, 0);
  EXPECT_EQ(c.NumberValue, 0.0);
  EXPECT_EQ(c.Row, 4u);
  EXPECT_EQ(c.Col, 5u);
}

TEST(CoreTypes, SameCellBorders) {
  TsCellFormat a, b;
  EXPECT_TRUE(SameCellBorders(nullptr, nullptr));
  a.UsedFormattingFields += uffBorder;  // flag without lines = no border
  EXPECT_TRUE(SameCellBorders(&a, nullptr));
  a.Border = {cbNorth};
  // Only a has the flag together with a line; b lacks the flag, so it counts as having no border.
  EXPECT_FALSE(SameCellBorders(&a, &b));
  b.UsedFormattingFields += uffBorder;
  b.Border = {cbNorth};
  EXPECT_TRUE(SameCellBorders(&a, &b));
  // A differing style of an undrawn line still makes the borders differ.
  b.BorderStyles[cbSouth].LineStyle = lsDouble;
  EXPECT_FALSE(SameCellBorders(&a, &b));
}

TEST(CoreTypes, SameFontAndFind) {
  TsFont f("Arial", 10.0f);
  // Names compare without regard to case and sizes within a small tolerance: a difference of
  // 0.0005 passes, 0.01 does not.
  EXPECT_TRUE(SameFont(&f, "arial", 10.0005f, {}, scBlack, fpNormal));
  EXPECT_FALSE(SameFont(&f, "arial", 10.01f, {}, scBlack, fpNormal));
  EXPECT_FALSE(SameFont(&f, "Arial", 10.0f, {fssBold}, scBlack, fpNormal));
  EXPECT_FALSE(SameFont(&f, "Arial", 10.0f, {}, scBlack, fpSubscript));
  EXPECT_FALSE(SameFont(nullptr, "Arial", 10.0f, {}, scBlack, fpNormal));

  TsFontList list;
  list.push_back(std::make_unique<TsFont>("Arial", 10.0f));
  list.push_back(std::make_unique<TsFont>("Arial", 10.0f, TsFontStyles{fssBold}));
  // Entry 0 matches in name and size but is not bold, so the result is index 1. A missing font
  // gives -1.
  EXPECT_EQ(FindFontInList(list, "ARIAL", 10.0f, {fssBold}, scBlack, fpNormal), 1);
  EXPECT_EQ(FindFontInList(list, "Calibri", 10.0f, {}, scBlack, fpNormal), -1);
}

TEST(CoreTypes, ErrorTexts) {
  struct Case {
    TsErrorValue v;
    const char* text;
  } cases[] = {{errOK, ""},           {errEmptyIntersection, "#NULL!"}, {errDivideByZero, "#DIV/0!"},
               {errWrongType, "#VALUE!"}, {errIllegalRef, "#REF!"},      {errWrongName, "#NAME?"},
               {errOverflow, "#NUM!"},    {errArgError, "#N/A"},         {errFormulaNotSupported, "<FMLA?>"}};
  for (const auto& c : cases) EXPECT_EQ(GetErrorValueStr(c.v), c.text);
  EXPECT_EQ(ErrorValueFromStr("#DIV/0!"), errDivideByZero);
  EXPECT_EQ(ErrorValueFromStr("#SPILL!"), errSpill);
  EXPECT_EQ(GetErrorValueStr(errGettingData), "#GETTING_DATA");
  EXPECT_EQ(ErrorValueFromStr("<FMLA?>"), errOK);  // no file holds this text
  EXPECT_EQ(ErrorValueFromStr("#WHAT?"), errOK);
}

TEST(CoreTypes, Algorithms) {
  EXPECT_EQ(StrToAlgorithm("SHA-512"), caSHA512);
  EXPECT_EQ(StrToAlgorithm("RIPEMD-160"), caRIPEMD160);
  EXPECT_EQ(StrToAlgorithm("sha-512"), caUnknown);  // exact names only
  // The name after the '#' is enough, whether a full URI or just a short prefix stands before it.
  EXPECT_EQ(StrToAlgorithm("http://www.w3.org/2000/09/xmldsig#sha1"), caSHA1);
  EXPECT_EQ(StrToAlgorithm("xmlenc#sha256"), caSHA256);
  EXPECT_EQ(AlgorithmToStr(caExcel, auExcel), "EXCEL");
  EXPECT_EQ(AlgorithmToStr(caUnknown, auExcel), "");
  EXPECT_EQ(AlgorithmToStr(caMD5, auOpenDocument), "");
  // Goes from code to OpenDocument name, back to the code and on to the Excel name, so the parser
  // must accept what the writer produces.
  EXPECT_EQ(AlgorithmToStr(StrToAlgorithm(AlgorithmToStr(caSHA256, auOpenDocument)), auExcel),
            "SHA-256");
}

TEST(CoreTypes, WorkbookLogTakesTextLiterallyWithoutArguments) {
  struct Book : TsBasicWorkbook {};
  Book b;
  // With no arguments the text is not used as a format string, so '%' and "%s" survive. The second
  // call has arguments and is formatted; messages are joined by a line feed.
  b.AddErrorMsg("100% sure %s");
  b.AddErrorMsg("Cell %s: %d", std::string("A1"), 3);
  EXPECT_EQ(b.ErrorMsg(), "100% sure %s\nCell A1: 3");
  EXPECT_EQ(b.FileFormatID, -1);
  EXPECT_EQ(b.Units, suMillimeters);
  EXPECT_FALSE(b.IsProtected());
}

TEST(FormatSettings, CLocaleIsEnglish) {
  const TFormatSettings& fs = EnglishFormatSettings();
  EXPECT_EQ(fs.DecimalSeparator, '.');
  EXPECT_EQ(fs.ThousandSeparator, ',');
  EXPECT_EQ(fs.DateSeparator, '/');
  EXPECT_EQ(fs.ShortDateFormat, "m/d/yyyy");
  EXPECT_EQ(fs.ShortTimeFormat, "h:nn");
  EXPECT_EQ(fs.LongTimeFormat, "h:nn:ss");
  EXPECT_EQ(fs.CurrencyString, "$");
  EXPECT_EQ(fs.LongMonthNames[0], "January");
  EXPECT_EQ(fs.ShortDayNames[0], "Sun");
}

}  // namespace
}  // namespace tabulon
