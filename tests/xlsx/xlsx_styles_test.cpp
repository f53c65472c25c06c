// Styles and theme of XLSX files: colour resolution, theme slots, fonts,
// fills, borders, number formats and cell formats, on small XML snippets and
// on hand-made packages (including hostile ones).
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/colors.h"
#include "xlsx/xlsx_format.h"
#include "xlsx/xlsx_reader.h"
#include "xlsx/xlsx_reader_styles.h"
#include "xlsx/xlsx_reader_theme.h"
#include "xlsx/xlsx_tables.h"

namespace tabulon {
namespace {

// Checks how XLSX style and theme XML turns into fonts, colours, fills, borders and cell formats,
// at three levels. Snippet tests parse short XML strings and call the readers directly; one read
// context carries results between them, so a theme has to be read before the colours that refer to
// it. Table tests call the name and number-format lookups on their own. Package tests read
// hand-made files through ReadFromFile and inspect the finished formats by way of the cells that
// use them.
const std::string kDir = std::string(TABULON_FIXTURES_DIR) + "/xlsx/";

// Takes the colour in the order the XML writes it, red first, and returns a TsColor, which keeps
// red in the lowest byte: 0x4F81BD becomes 0xBD814F.
TsColor RGB(uint32_t ARRGGBB) { return LongRGBToExcelPhysical(ARRGGBB); }

// Googletest builds a new fixture object for each test, so no palette, font list or theme carries
// over. ctx points at wb, which is declared first and therefore outlives it.
class XlsxStylesSnippets : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.Workbook = &wb;
    AddBuiltinNumFormats(ctx);
  }
  // Parses AXml keeping whitespace-only text, as the package does.
  pugi::xml_node Parse(const std::string& AXml) {
    // The returned node belongs to doc, so the next Parse or LoadStyles call invalidates it. Keep
    // what a reader made of a node, not the node.
    doc.reset();
    // By default pugixml drops text that is only whitespace. Keeping it puts text nodes between
    // the elements, so a reader that takes the first child without checking that it is an element
    // fails here.
    EXPECT_TRUE(doc.load_string(AXml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata));
    // Googletest's ASSERT macros return without a value and cannot be used in a function that
    // returns one, so a parse failure is recorded with EXPECT and the test goes on.
    return doc.document_element();
  }
  void LoadStyles(const std::string& AXml) {
    Parse(AXml);
    // ReadStyles gets the document, not its root element, and leaves its results in ctx (FontList,
    // Palette) and in the workbook's default font.
    ReadStyles(ctx, doc);
  }
  TsWorkbook wb;
  TsOOXMLReadContext ctx;
  pugi::xml_document doc;
};

TEST_F(XlsxStylesSnippets, ThemeSlotsAreFixedWhateverTheColourForm) {
  Parse(R"(<a:theme xmlns:a="x"> <a:themeElements>
      <a:clrScheme name="s">
        <a:dk1> <a:srgbClr val="111111"/> </a:dk1>
        <a:lt1>
          <a:sysClr val="window" lastClr="EEEEEE"/>
        </a:lt1>
        <a:dk2><a:sysClr val="windowText"/></a:dk2>
        <a:accent1><a:srgbClr val="4F81BD"/></a:accent1>
        <a:accent2><a:srgbClr val=""/></a:accent2>
        <a:hlink><a:srgbClr val="0000FF"/></a:hlink>
      </a:clrScheme> </a:themeElements> </a:theme>)");
  ReadThemeColors(ctx, doc);
  // There are twelve slots however many the file lists. Each is placed by element name, not by
  // counting: hlink is the sixth element here, which by counting would be index 5, yet it belongs
  // at index 10.
  ASSERT_EQ(ctx.ThemeColors.size(), 12u);
  EXPECT_EQ(ctx.ThemeColors[0], RGB(0x111111));
  EXPECT_EQ(ctx.ThemeColors[1], RGB(0xEEEEEE));
  EXPECT_EQ(ctx.ThemeColors[2], scBlack);               // windowText without lastClr
  EXPECT_EQ(ctx.ThemeColors[3], DefaultThemeColor(3));  // lt2 missing
  EXPECT_EQ(ctx.ThemeColors[4], RGB(0x4F81BD));
  EXPECT_EQ(ctx.ThemeColors[5], DefaultThemeColor(5));  // empty value keeps its slot
  EXPECT_EQ(ctx.ThemeColors[10], RGB(0x0000FF));        // hlink did not move up
}

TEST_F(XlsxStylesSnippets, ResolvesColourReferences) {
  Parse(R"(<a:theme xmlns:a="x"><a:themeElements><a:clrScheme>
      <a:dk1><a:sysClr lastClr="000000"/></a:dk1><a:lt1><a:sysClr lastClr="FFFFFF"/></a:lt1>
      <a:dk2><a:srgbClr val="1F497D"/></a:dk2><a:lt2><a:srgbClr val="EEECE1"/></a:lt2>
      <a:accent1><a:srgbClr val="4F81BD"/></a:accent1></a:clrScheme></a:themeElements></a:theme>)");
  ReadThemeColors(ctx, doc);
  // This replaces the parsed theme in doc, but the theme colours are already stored in ctx as
  // plain values, so the references below still resolve.
  LoadStyles("<styleSheet/>");  // default palette
  const TsColor accent1 = RGB(0x4F81BD);
  // Theme references swap the first two pairs of slots: theme="0" gives lt1 from slot 1 and
  // theme="1" gives dk1 from slot 0, likewise 2 and 3; from 4 on, number and slot agree.
  // Eight-digit rgb values lose their leading alpha byte. Unreadable or out-of-range values become
  // black, while an element without attributes gives scNotDefined, so callers can tell "no colour"
  // from black. An automatic colour depends on the element: transparent for bgColor, black
  // otherwise.
  struct Case {
    const char* Xml;
    TsColor Expected;
  } cases[] = {
      {R"(<color rgb="FFFF0000"/>)", scRed},
      {R"(<color rgb="00FF00"/>)", scGreen},
      {R"(<color rgb="#0000FF"/>)", scBlue},
      {R"(<color rgb="ZZZZZZ"/>)", scBlack},
      {R"(<color rgb=""/>)", scBlack},
      {R"(<color indexed="8"/>)", scBlack},
      {R"(<color indexed="10"/>)", scRed},
      {R"(<color indexed="64"/>)", scBlack},
      {R"(<color indexed="65"/>)", scWhite},
      {R"(<color indexed="78"/>)", scGray},
      {R"(<color indexed="-1"/>)", scBlack},
      {R"(<color indexed="abc"/>)", scBlack},
      {R"(<color theme="0"/>)", scWhite},
      {R"(<color theme="1"/>)", scBlack},
      {R"(<color theme="2"/>)", RGB(0xEEECE1)},
      {R"(<color theme="3"/>)", RGB(0x1F497D)},
      {R"(<color theme="4"/>)", accent1},
      {R"(<color theme="4" tint="0.5"/>)", TintedColor(accent1, 0.5)},
      {R"(<color theme="4" tint="-0.25"/>)", TintedColor(accent1, -0.25)},
      {R"(<color theme="4" tint="bogus"/>)", accent1},
      {R"(<color theme="12"/>)", scBlack},
      {R"(<color theme="x"/>)", scBlack},
      {R"(<color auto="1"/>)", scBlack},
      {R"(<fgColor auto="true"/>)", scBlack},
      {R"(<bgColor auto="1"/>)", scTransparent},
      {R"(<color/>)", scNotDefined},
  };
  for (const Case& c : cases) {
    // A document of its own leaves the fixture's doc alone and lets ASSERT_TRUE stop the test on a
    // bad snippet.
    pugi::xml_document d;
    ASSERT_TRUE(d.load_string(c.Xml));
    EXPECT_EQ(ReadColor(ctx, d.document_element()), c.Expected) << c.Xml;
  }
  // Tints move the lightness towards white or black.
  uint8_t h, l0, l1, l2, s;
  // For 4F81BD the lightness is about (79 + 189) / 2 = 134. Tint 0.5 goes half of the way to 255,
  // about 194.5, and tint -0.25 keeps three quarters, about 100.5.
  RGBToHLS(0x4F, 0x81, 0xBD, h, l0, s);
  TsColor light = TintedColor(accent1, 0.5), dark = TintedColor(accent1, -0.25);
  RGBToHLS(light & 0xFF, (light >> 8) & 0xFF, (light >> 16) & 0xFF, h, l1, s);
  RGBToHLS(dark & 0xFF, (dark >> 8) & 0xFF, (dark >> 16) & 0xFF, h, l2, s);
  // The tolerance of 1.5 absorbs the rounding to whole bytes on the way to RGB and back.
  EXPECT_NEAR(l1, l0 + (255 - l0) / 2.0, 1.5);
  EXPECT_NEAR(l2, l0 * 0.75, 1.5);
}

TEST_F(XlsxStylesSnippets, PaletteTakesTheFilesIndexedColours) {
  LoadStyles(R"(<styleSheet><colors><indexedColors>
      <rgbColor rgb="FF112233"/> <rgbColor rgb="nothex"/> <rgbColor/> <rgbColor rgb="FF445566"/>
      </indexedColors></colors></styleSheet>)");
  // The file's colours overwrite the default palette from the start, and entries it does not reach
  // keep their defaults, as entry 10 shows. Unreadable text still uses up a position, but an
  // element without rgb does not, so the fourth element lands at index 2.
  ASSERT_EQ(ctx.Palette.size(), 64u);
  EXPECT_EQ(ctx.Palette[0], RGB(0x112233));
  EXPECT_EQ(ctx.Palette[1], scBlack);        // unreadable
  EXPECT_EQ(ctx.Palette[2], RGB(0x445566));  // the empty entry is skipped
  EXPECT_EQ(ctx.Palette[10], scRed);
}

TEST_F(XlsxStylesSnippets, FontsUnderlineBoldItalicPositionAndDefaultFont) {
  LoadStyles(R"(<styleSheet><fonts>
      <font><sz val="11"/><name val="Calibri"/></font>
      <font><u val="none"/></font>
      <font><u val="0"/><b val="false"/></font>
      <font><u/><b/><i val="true"/><strike/></font>
      <font><u val="double"/><strike val="0"/><i val="0"/></font>
      <font><vertAlign val="superscript"/><sz val="huge"/></font>
      <font><x:vertAlign val="subscript"/><x:sz val="12.5"/><x:b val="1"/></font>
      </fonts></styleSheet>)");
  // Entry i is font i of the file. The first font also becomes the workbook's default, and later
  // fonts take from it the name or size they lack. The "x:" elements need no namespace
  // declaration, since pugixml treats a prefix as part of the name.
  ASSERT_EQ(ctx.FontList.size(), 7u);
  EXPECT_EQ(wb.GetDefaultFont()->FontName, "Calibri");
  EXPECT_FLOAT_EQ(wb.GetDefaultFont()->Size, 11.0f);
  auto style = [&](int i) { return ctx.FontList[i]->Style; };
  EXPECT_EQ(style(0), TsFontStyles{});
  EXPECT_EQ(style(1), TsFontStyles{});
  EXPECT_EQ(style(2), TsFontStyles{});
  EXPECT_EQ(style(3), (TsFontStyles{fssBold, fssItalic, fssUnderline, fssStrikeOut}));
  EXPECT_EQ(style(4), TsFontStyles{fssUnderline});
  EXPECT_EQ(ctx.FontList[1]->FontName, "Calibri");  // from the default font
  EXPECT_EQ(ctx.FontList[5]->Position, fpSuperscript);
  EXPECT_FLOAT_EQ(ctx.FontList[5]->Size, 11.0f);  // unreadable size ignored
  EXPECT_EQ(ctx.FontList[6]->Position, fpSubscript);
  EXPECT_FLOAT_EQ(ctx.FontList[6]->Size, 12.5f);
  EXPECT_EQ(style(6), TsFontStyles{fssBold});
}

TEST_F(XlsxStylesSnippets, UnderlineKinds) {
  LoadStyles(R"(<styleSheet><fonts>
      <font><u/></font><font><u val="single"/></font><font><u val="double"/></font>
      <font><u val="singleAccounting"/></font><font><u val="doubleAccounting"/></font>
      <font><u val="none"/></font></fonts></styleSheet>)");
  ASSERT_EQ(ctx.FontList.size(), 6u);
  const TsUnderlineStyle expected[] = {usSingle,           usSingle,           usDouble,
                                       usSingleAccounting, usDoubleAccounting, usSingle};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(ctx.FontList[i]->Underline, expected[i]) << i;
    // The last font has u="none" yet its Underline still reads usSingle, so the kind means
    // something only when the fssUnderline flag is set.
    EXPECT_EQ(ctx.FontList[i]->Style.Contains(fssUnderline), i < 5) << i;
  }
  // Run fonts that differ only in the kind of underline stay apart.
  const int32_t single = ReadFont(ctx, Parse(R"(<rPr><rFont val="A"/><u/></rPr>)"));
  const int32_t twice = ReadFont(ctx, Parse(R"(<rPr><rFont val="A"/><u val="double"/></rPr>)"));
  EXPECT_NE(single, twice);
}

TEST_F(XlsxStylesSnippets, RunFontsAreReusedButStyleFontsKeepTheirPositions) {
  LoadStyles(R"(<styleSheet><fonts><font><sz val="10"/><name val="Arial"/></font>
      <font><sz val="10"/><name val="Arial"/></font></fonts></styleSheet>)");
  EXPECT_EQ(ctx.FontList.size(), 2u);  // duplicates kept: font i of the file is entry i
  pugi::xml_node rPr = Parse(R"(<rPr><rFont val="arial"/><sz val="10"/></rPr>)");
  // A run font is looked up by value, ignoring the case of its name, and the first match wins:
  // entry 0, not its duplicate at 1.
  EXPECT_EQ(ReadFont(ctx, rPr), 0);
  rPr = Parse(R"(<rPr><rFont val="Arial"/><sz val="10"/><b/></rPr>)");
  // Bold makes it a new font, appended after the two style fonts. The second call finds that entry
  // instead of adding another.
  EXPECT_EQ(ReadFont(ctx, rPr), 2);
  EXPECT_EQ(ReadFont(ctx, rPr), 2);
}

TEST(XlsxStylesTables, PatternNamesAndLineStyles) {
  // Several names may map to one style, letter case is ignored and the misspelling "darkTellis" is
  // accepted. An unknown name returns false, and the output is then not checked.
  struct {
    const char* Name;
    bool Known;
    TsFillStyle Style;
  } fills[] = {{"solid", true, fsSolidFill},
               {"gray125", true, fsGray12},
               {"gray0625", true, fsGray6},
               {"darkTrellis", true, fsThickHatchDiag},
               {"DARKTRELLIS", true, fsThickHatchDiag},
               {"darkTellis", true, fsThickHatchDiag},
               {"lightTrellis", true, fsThinHatchDiag},
               {"darkGrid", true, fsHatchDiag},
               {"lightGrid", true, fsThinHatchHor},
               {"none", true, fsNoFill},
               {"bogus", false, fsNoFill},
               {"", false, fsNoFill}};
  for (const auto& f : fills) {
    TsFillStyle s = fsNoFill;
    EXPECT_EQ(PatternTypeToFillStyle(f.Name, s), f.Known) << f.Name;
    if (f.Known) {
      EXPECT_EQ(s, f.Style) << f.Name;
    }
  }
  // Every style's name reads back to the same style.
  for (int i = 0; i <= fsThinHatchHor; ++i) {
    TsFillStyle s;
    ASSERT_TRUE(PatternTypeToFillStyle(PATTERN_TYPES[i], s));
    EXPECT_EQ(s, i);
  }
  TsLineStyle ls;
  // The result says whether there is a line at all, not whether the name is known: empty and
  // "none" return false, while the unknown "wavy" returns true with a thin line.
  EXPECT_FALSE(LineStyleFromName("", ls));
  EXPECT_FALSE(LineStyleFromName("none", ls));
  ASSERT_TRUE(LineStyleFromName("mediumDashed", ls));
  EXPECT_EQ(ls, lsMediumDash);
  ASSERT_TRUE(LineStyleFromName("slantDashDot", ls));
  EXPECT_EQ(ls, lsSlantDashDot);
  ASSERT_TRUE(LineStyleFromName("wavy", ls));
  EXPECT_EQ(ls, lsThin);
}

TEST(XlsxStylesTables, BuiltinNumberFormats) {
  TsWorkbook wb;
  std::map<int32_t, std::string> list;
  AddBuiltinBiffFormats(list, wb.FormatSettings, 163);
  // Ids 0 to 163 make 164 entries, those without a format holding an empty string. The size has to
  // be checked first, because operator[] on a map inserts a missing key.
  EXPECT_EQ(list.size(), 164u);
  EXPECT_EQ(list[0], "");
  EXPECT_EQ(list[3], "#,##0");
  EXPECT_EQ(list[13], "# ?\?/??");
  EXPECT_FALSE(list[14].empty());
  EXPECT_EQ(list[30], "");
  EXPECT_EQ(list[46], "[h]:nn:ss");
  EXPECT_EQ(list[49], "@");
  EXPECT_EQ(list[163], "");
  // Accounting: 42 and 44 carry the currency symbol, 41 and 43 do not.
  EXPECT_NE(list[42].find(wb.FormatSettings.CurrencyString), std::string::npos);
  EXPECT_EQ(list[41].find(wb.FormatSettings.CurrencyString), std::string::npos);
}

// ---- Whole packages ---------------------------------------------------------

class XlsxStylesFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterXlsxFormat(); }
  void Read(const std::string& AName) { wb.ReadFromFile(kDir + AName, sfOOXML); }
  // Looks at column A only. A missing cell is recorded as a failure and format 0 stands in, so the
  // remaining checks still run without a null dereference.
  const TsCellFormat& Fmt(TsWorksheet* ASheet, uint32_t ARow) {
    TCell* cell = ASheet->FindCell(ARow, 0);
    EXPECT_NE(cell, nullptr) << "row " << ARow;
    return *wb.GetPointerToCellFormat(cell ? cell->FormatIndex : 0);
  }
  const TsFont& Font(const TsCellFormat& AFmt) { return *wb.GetFont(AFmt.FontIndex); }
  TsWorkbook wb;
};

TEST_F(XlsxStylesFiles, HandmadeStyles) {
  // Row n of column A uses cell format n of the file, so the row passed to Fmt is also the xf
  // number.
  Read("handmade_styles.xlsx");
  TsWorksheet* ws = wb.GetWorksheetByName("Styles");
  ASSERT_NE(ws, nullptr);
  EXPECT_EQ(wb.GetDefaultFont()->FontName, "Calibri");

  // xf 0: theme colour 1 is dk1, a system colour in this theme.
  EXPECT_EQ(Font(Fmt(ws, 0)).Color, RGB(0x101010));

  // xf 1: custom number format, "u none", darkTrellis, border with up diagonal.
  const TsCellFormat& f1 = Fmt(ws, 1);
  EXPECT_TRUE(f1.UsedFormattingFields.Contains(uffNumberFormat));
  EXPECT_EQ(f1.NumberFormatStr, "0.000");
  EXPECT_FALSE(Font(f1).Style.Contains(fssUnderline));
  EXPECT_EQ(f1.Background.Style, fsThickHatchDiag);
  EXPECT_EQ(f1.Background.FgColor, scBlue);
  EXPECT_EQ(f1.Background.BgColor, scWhite);
  EXPECT_EQ(f1.Border, (TsCellBorders{cbDiagUp, cbWest, cbNorth, cbSouth}));
  EXPECT_EQ(f1.BorderStyles[cbWest].Color, scGreen);
  EXPECT_EQ(f1.BorderStyles[cbNorth].LineStyle, lsMediumDashDotDot);
  EXPECT_EQ(f1.BorderStyles[cbSouth].LineStyle, lsThin);  // unknown name
  EXPECT_EQ(f1.BorderStyles[cbDiagUp].LineStyle, lsDashed);
  EXPECT_EQ(f1.BorderStyles[cbDiagUp].Color, scRed);

  // xf 2 and 3: applyNumberFormat "0" against a replaced built-in id.
  EXPECT_FALSE(Fmt(ws, 2).UsedFormattingFields.Contains(uffNumberFormat));
  EXPECT_EQ(Fmt(ws, 3).NumberFormatStr, "#,##0.0");

  // xf 4: date format, bold underlined font, misspelt pattern, down diagonal.
  const TsCellFormat& f4 = Fmt(ws, 4);
  EXPECT_EQ(f4.NumberFormatStr, "yyyy-mm-dd");
  EXPECT_EQ(Font(f4).Style, (TsFontStyles{fssBold, fssUnderline}));
  EXPECT_EQ(f4.Background.Style, fsThickHatchDiag);
  EXPECT_EQ(f4.Border, TsCellBorders{cbDiagDown});
  EXPECT_EQ(f4.BorderStyles[cbDiagDown].LineStyle, lsDouble);
  // XLSX can store a date as a plain number, so it is the number format that makes this a date
  // cell.
  EXPECT_EQ(ws->FindCell(4, 0)->ContentType, cctDateTime);

  // xf 5: alignment applied ("true"), darkGrid, stacked text.
  const TsCellFormat& f5 = Fmt(ws, 5);
  EXPECT_EQ(Font(f5).FontName, "Arial");
  EXPECT_FLOAT_EQ(Font(f5).Size, 12.5f);
  EXPECT_EQ(Font(f5).Color, scRed);
  EXPECT_EQ(Font(f5).Style, TsFontStyles{fssUnderline});
  EXPECT_EQ(f5.Background.Style, fsHatchDiag);
  EXPECT_EQ(f5.HorAlignment, haCenter);
  EXPECT_EQ(f5.VertAlignment, vaTop);
  EXPECT_EQ(f5.TextRotation, rtStacked);
  EXPECT_TRUE(f5.UsedFormattingFields.Contains(uffWordWrap));
  EXPECT_TRUE(f5.UsedFormattingFields.Contains(uffTextRotation));

  // xf 6: gradient (no background), alignment child without applyAlignment.
  const TsCellFormat& f6 = Fmt(ws, 6);
  EXPECT_FALSE(f6.UsedFormattingFields.Contains(uffBackground));
  EXPECT_EQ(f6.HorAlignment, haDefault);
  EXPECT_EQ(f6.TextRotation, trHorizontal);
  EXPECT_EQ(Font(f6).Position, fpSuperscript);
  EXPECT_EQ(Font(f6).Color, TintedColor(RGB(0x4F81BD), 0.5));

  // xf 7: built-in date id 14, theme 0 = lt1 given as srgbClr, protection.
  const TsCellFormat& f7 = Fmt(ws, 7);
  EXPECT_EQ(f7.NumberFormat, nfShortDate);
  EXPECT_EQ(Font(f7).Color, RGB(0xFEFEFE));
  EXPECT_EQ(f7.Background.Style, fsSolidFill);
  EXPECT_EQ(f7.Background.FgColor, TintedColor(RGB(0x4F81BD), -0.25));
  EXPECT_EQ(f7.Background.BgColor, scBlack);
  // Comparing the whole set also proves that no other protection flag is present.
  EXPECT_EQ(f7.Protection, TsCellProtections{cpHideFormulas});
  EXPECT_TRUE(f7.UsedFormattingFields.Contains(uffProtection));

  // xf 8: applyFill "false"; rotation 180 and right-to-left.
  const TsCellFormat& f8 = Fmt(ws, 8);
  EXPECT_FALSE(f8.UsedFormattingFields.Contains(uffBackground));
  EXPECT_EQ(Font(f8).Color, scRed);
  // In XLSX, angles above 90 turn clockwise by the excess: 180 means 180 - 90 = 90 degrees
  // clockwise.
  EXPECT_EQ(f8.TextRotation, rt90DegreeClockwiseRotation);
  EXPECT_EQ(f8.BiDiMode, bdRTL);

  // xf 9: other angles are horizontal; xf 10: text format.
  EXPECT_EQ(Fmt(ws, 9).TextRotation, trHorizontal);
  EXPECT_EQ(Fmt(ws, 9).VertAlignment, vaCenter);
  EXPECT_EQ(Fmt(ws, 10).NumberFormat, nfText);

  // xf 11 equals xf 0: one workbook format.
  EXPECT_EQ(ws->FindCell(11, 0)->FormatIndex, ws->FindCell(0, 0)->FormatIndex);
}

TEST_F(XlsxStylesFiles, BadColourTextReadsAsBlack) {
  ASSERT_NO_THROW(Read("handmade_bad_colors.xlsx"));
  TsWorksheet* ws = wb.GetWorksheetByName("S");
  ASSERT_NE(ws, nullptr);
  for (uint32_t row : {0u, 1u, 2u, 3u, 4u, 5u}) EXPECT_EQ(Font(Fmt(ws, row)).Color, scBlack);
  // Valid colours after the six bad ones must still be read.
  EXPECT_EQ(Font(Fmt(ws, 6)).Color, scGreen);
  EXPECT_EQ(Font(Fmt(ws, 7)).Color, RGB(0x112233));  // palette entry replaced by the file
  // The unreadable size is in the default font itself, so there is no earlier font to inherit from
  // and the built-in size applies.
  EXPECT_FLOAT_EQ(wb.GetDefaultFont()->Size, DEFAULT_FONTSIZE);  // size "huge" ignored
  // The three unusable number-format ids are reported, not fatal.
  int logged = 0;
  for (const std::string& line : wb.Log) logged += line.find("ReadNumFormats") != std::string::npos;
  EXPECT_EQ(logged, 3);
}

TEST_F(XlsxStylesFiles, StyleIndexesOutOfRangeAreReaderErrors) {
  // Unlike bad colour text, a bad index stops the read with ETabulonReader. Each file gets a new
  // workbook, so a failed read cannot affect the next one.
  for (const char* name : {"handmade_bad_xf_index.xlsx", "handmade_bad_font_id.xlsx",
                           "handmade_bad_fill_id.xlsx", "handmade_bad_border_id.xlsx",
                           "handmade_bad_numfmt_id.xlsx", "handmade_nonnumeric_font_id.xlsx"}) {
    TsWorkbook book;
    EXPECT_THROW(book.ReadFromFile(kDir + name, sfOOXML), ETabulonReader) << name;
  }
}

}  // namespace
}  // namespace tabulon
