// Packages in the forms that files of the mainstream spreadsheet application
// take: phonetic runs, _xHHHH_ escapes, cached formula results, built-in
// number formats without numFmt elements, the 1904 date system, column
// records beyond the used range, absolute relationship targets, threaded
// comments beside legacy ones, location-only hyperlinks and the error
// literals. Each case reads a small hand-written package and checks what the
// model (and so the display text) holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/streams.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_format.h"
#include "xlsx_read_package.h"

namespace tabulon {
namespace {

using namespace tabulon::testing;

// Turns small XML strings into in-memory packages, loads them through ReadPackage and checks the
// resulting workbook model. In most tests OneSheet wraps row XML into a one-sheet package and adds
// the stylesheet from Styles; ApplicationPackage spells out its parts itself. A cell's s attribute
// is a position in kXfIds, which XfOf looks up from a format id, so that table ties the stylesheet
// to the cells. References in the XML count from 1, while the model calls take row and column from
// 0, so B3 is (2, 1). The worksheet, cell and font pointers come from the workbook, so each test
// keeps the returned unique_ptr in a local variable while it uses them.
std::unique_ptr<TsWorkbook> Read(const TParts& AParts) { return ReadPackage(AParts); }

// Cell formats: xf i has numFmtId kXfIds[i].
constexpr int kXfIds[] = {0,  14, 15, 16, 17, 18, 19, 20, 21, 22, 37, 38, 39, 40, 45,
                          46, 47, 48, 49, 5,  6,  7,  8,  9,  10, 11, 41, 42, 43, 44};

// Writes one xf per entry of kXfIds, in table order, so the position in the table is the style
// index a cell refers to. Some tests write that index literally: s="1" is id 14, s="2" is id 15
// and s="9" is id 22. New ids therefore belong at the end of the table; one inserted earlier would
// silently give those cells another format.
std::string Styles() {
  std::string xfs;
  for (int id : kXfIds)
    xfs += "<xf numFmtId=\"" + std::to_string(id) +
           "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>";
  return StylesXml("", xfs);
}

// Inverse of the table: finds the style index for a number format id by linear search, so 22 gives
// 9 and 5 gives 19. An id that is not in kXfIds gives -1, which a caller would write into the s
// attribute as it is, so add the id to the table before using it in a case.
int XfOf(int ANumFmtId) {
  for (size_t i = 0; i < sizeof(kXfIds) / sizeof(kXfIds[0]); ++i)
    if (kXfIds[i] == ANumFmtId) return static_cast<int>(i);
  return -1;
}

// ASheetData holds only the row elements; the sheetData element is added here. ABefore is for
// elements that the worksheet schema places ahead of sheetData, such as dimension, sheetViews,
// sheetFormatPr and cols, and AAfter for those that follow it. AWorkbookChildren goes to the
// workbook part, as the 1904 date switch does.
TParts OneSheet(const std::string& ASheetData, const std::string& AStrings = "",
                const std::string& ABefore = "", const std::string& AAfter = "",
                const std::string& AWorkbookChildren = "") {
  TParts extra = {{"xl/styles.xml", Styles()}};
  // The shared string part exists only when strings are given, so a cell with t="s" needs
  // AStrings. Its value is the position of the si element, counted from 0.
  if (!AStrings.empty()) extra.push_back({"xl/sharedStrings.xml", SharedStringsXml(AStrings)});
  return WorkbookParts(
      {{"Sheet1", SheetXml(ABefore + "<sheetData>" + ASheetData + "</sheetData>" + AAfter)}}, extra,
      AWorkbookChildren);
}

// The reading inside rPh sits in a t element, just like the real text, so a reader that gathers t
// elements by name alone would append it. The first string has plain text and the second has
// formatted runs, since the phonetic element can follow either form.
TEST(XlsxCompat, PhoneticRunsAreNotPartOfTheText) {
  auto wb = Read(OneSheet(
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>",
      "<si><t>\xE6\x9D\xB1\xE4\xBA\xAC</t><rPh sb=\"0\" eb=\"2\"><t>\xE3\x83\x88\xE3\x82\xA6"
      "</t></rPh><phoneticPr fontId=\"1\"/></si>"
      "<si><r><rPr><b/><sz val=\"11\"/><rFont val=\"Calibri\"/></rPr><t>Bold</t></r>"
      "<r><t xml:space=\"preserve\"> plain</t></r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh>"
      "<phoneticPr fontId=\"0\" type=\"noConversion\"/></si>"));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  EXPECT_EQ(ws->ReadAsText(0, 0), "\xE6\x9D\xB1\xE4\xBA\xAC");
  EXPECT_EQ(ws->ReadAsText(0, 1), "Bold plain");
  // Two runs but one entry: only the first run carries an rPr. The count is asserted first because
  // the next line indexes the list.
  ASSERT_EQ(ws->FindCell(0, 1)->RichTextParams.size(), 1u);
  const TsFont* f = wb->GetFont(ws->FindCell(0, 1)->RichTextParams[0].FontIndex);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Style.Contains(fssBold));
}

// The strings reach the model by three routes, which must decode alike: shared strings in row 1,
// an inline string in A2 and a formula's cached string in B2.
TEST(XlsxCompat, SpacesAndEscapedCharacters) {
  // _xHHHH_ stands for the UTF-16 code unit HHHH; "_x005F_" is an escaped
  // underscore, so "_x005F_x000D_" is the literal text "_x000D_".
  auto wb =
      Read(OneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                    "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
                    "<c r=\"E1\" t=\"s\"><v>4</v></c><c r=\"F1\" t=\"s\"><v>5</v></c></row>"
                    "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>in_x000A_line</t></is></c>"
                    "<c r=\"B2\" t=\"str\"><f>A1</f><v>f_x0009_x</v></c></row>",
                    "<si><t xml:space=\"preserve\">  both ends  </t></si>"
                    "<si><t>one_x000D_\ntwo</t></si>"
                    "<si><t>literal _x005F_x000D_ stays</t></si>"
                    "<si><t>_x0041__x0042_ _x00e9_ _xD83D__xDE00_</t></si>"
                    "<si><t>not _x00 escaped _xZZZZ_ _x0041</t></si>"
                    "<si><r><t>run_x0009_</t></r><r><rPr><b/></rPr><t>b</t></r></si>"));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  EXPECT_EQ(ws->ReadAsText(0, 0), "  both ends  ");
  // XML parsers turn a raw carriage return and line feed into a single line feed, so the carriage
  // return survives only as an escape. Here the escape is followed by a real line feed, and the
  // pair must come out as both characters.
  EXPECT_EQ(ws->ReadAsText(0, 1), "one\r\ntwo");
  EXPECT_EQ(ws->ReadAsText(0, 2), "literal _x000D_ stays");
  // The last two escapes are halves of one surrogate pair, D83D and DE00, which together make
  // U+1F600 and four bytes of UTF-8. Converting each half on its own would give invalid UTF-8. The
  // lower-case digits in _x00e9_ must be accepted too.
  EXPECT_EQ(ws->ReadAsText(0, 3), "AB \xC3\xA9 \xF0\x9F\x98\x80");
  // Three near misses stay as written: too few digits, digits that are not hexadecimal, and a
  // missing closing underscore.
  EXPECT_EQ(ws->ReadAsText(0, 4), "not _x00 escaped _xZZZZ_ _x0041");
  EXPECT_EQ(ws->ReadAsText(0, 5), "run\tb");
  ASSERT_EQ(ws->FindCell(0, 5)->RichTextParams.size(), 1u);
  // The index counts from 1 and refers to the decoded text. "run" and the tab are four characters,
  // so the bold run starts at 5; counted over the raw "run_x0009_", ten characters long, it would
  // be 11.
  EXPECT_EQ(ws->FindCell(0, 5)->RichTextParams[0].FirstIndex, 5);  // after "run\t"
  EXPECT_EQ(ws->ReadAsText(1, 0), "in\nline");
  EXPECT_EQ(ws->ReadAsText(1, 1), "f\tx");
}

// The content type must follow the stored result and not the presence of a formula: the t
// attribute marks strings, booleans and errors, and a cell without it is a number. The expected
// texts are the cached v values, shown in the cell's format.
TEST(XlsxCompat, CachedFormulaResultsAndSharedFormulas) {
  auto wb = Read(OneSheet(
      "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c>"
      "<c r=\"B1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"
      "<c r=\"C1\" t=\"b\"><f>TRUE()</f><v>1</v></c>"
      "<c r=\"D1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
      "<c r=\"E1\" s=\"1\"><f>DATE(2024,2,29)</f><v>45351</v></c>"
      "<c r=\"F1\" t=\"str\"><f>\"\"</f><v></v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>1</v></c>"
      "<c r=\"B2\"><f t=\"shared\" ref=\"B2:B3\" si=\"0\">A2*2</f><v>2</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>2</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>4</v></c>"
      "</row>"));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  EXPECT_EQ(ws->FindCell(0, 0)->ContentType, cctNumber);
  EXPECT_EQ(ws->ReadAsText(0, 0), "2");
  EXPECT_EQ(ws->FindCell(0, 1)->ContentType, cctUTF8String);
  EXPECT_EQ(ws->ReadAsText(0, 1), "ab");
  EXPECT_EQ(ws->FindCell(0, 2)->ContentType, cctBool);
  EXPECT_EQ(ws->ReadAsText(0, 2), "TRUE");
  EXPECT_EQ(ws->FindCell(0, 3)->ContentType, cctError);
  EXPECT_EQ(ws->ReadAsText(0, 3), "#DIV/0!");
  // E1 is stored as a plain number, just like A1. Only its style, s="1" with the date format 14,
  // makes it a date; 45351 is 29 February 2024.
  EXPECT_EQ(ws->FindCell(0, 4)->ContentType, cctDateTime);
  EXPECT_EQ(ws->ReadAsText(0, 4), "2/29/2024");
  EXPECT_EQ(ws->ReadAsText(0, 5), "");
  EXPECT_EQ(ws->ReadAsText(1, 1), "2");
  // B3 has an empty f element that only points to the shared group 0, whose formula text stands in
  // B2. Its own cached value must still be read: A2*2 moved down one row is A3*2, that is 4.
  EXPECT_EQ(ws->ReadAsText(2, 1), "4");
}

// The seven classic literals fill A1 to G1 and three newer ones H1 to J1, so the loop index serves
// both as the zero-based column and, less 7 for the newer ones, as the position in the list of
// expected texts.
TEST(XlsxCompat, ErrorLiterals) {
  const char* const errors[] = {"#N/A", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#NULL!"};
  std::string cells;
  for (int i = 0; i < 7; ++i)
    cells += std::string("<c r=\"") + static_cast<char>('A' + i) + "1\" t=\"e\"><v>" + errors[i] +
             "</v></c>";
  cells +=
      "<c r=\"H1\" t=\"e\"><v>#SPILL!</v></c><c r=\"I1\" t=\"e\"><v>#CALC!</v></c>"
      "<c r=\"J1\" t=\"e\"><v>#GETTING_DATA</v></c>";
  auto wb = Read(OneSheet("<row r=\"1\">" + cells + "</row>"));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(ws->FindCell(0, i)->ContentType, cctError) << errors[i];
    EXPECT_EQ(ws->ReadAsText(0, i), errors[i]);
  }
  // The newer literals keep their own text.
  const char* const newer[] = {"#SPILL!", "#CALC!", "#GETTING_DATA"};
  for (int i = 7; i < 10; ++i) {
    EXPECT_EQ(ws->FindCell(0, i)->ContentType, cctError);
    EXPECT_EQ(ws->ReadAsText(0, i), newer[i - 7]);
  }
  // None of the ten literals may leave a message in the log, so an unfamiliar one is not reported
  // as a problem either.
  EXPECT_TRUE(wb->Log.empty());
}

// A cell without a value still has to exist in the model, because its format is the only thing it
// carries. A1 is a self-closed element and B1 an empty pair of tags, two spellings of the same XML
// content.
TEST(XlsxCompat, FormattedBlanksKeepTheirFormat) {
  auto wb = Read(OneSheet("<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" s=\"2\"></c></row>"));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  ASSERT_NE(ws->FindCell(0, 0), nullptr);
  EXPECT_EQ(ws->FindCell(0, 0)->ContentType, cctEmpty);
  // Checks only that the format differs from index 0, not that it equals the s attribute; the
  // model may number its formats in its own way.
  EXPECT_GT(ws->FindCell(0, 0)->FormatIndex, 0);
  ASSERT_NE(ws->FindCell(0, 1), nullptr);
  EXPECT_EQ(ws->ReadAsText(0, 1), "");
}

// One cell of the number format test. Value is text because it is pasted unchanged into the v
// element, which keeps the digits exactly as a file would hold them. Expected is compared
// literally, so leading and trailing spaces count. NumFmtId must occur in kXfIds.
struct TBuiltinCase {
  int NumFmtId;
  const char* Value;
  const char* Expected;  // as the application shows it in en-US
};

TEST(XlsxCompat, BuiltinNumberFormatsWithoutNumFmtElements) {
  const TBuiltinCase cases[] = {
      {14, "45351", "2/29/2024"},
      {15, "45351", "29-Feb-24"},
      {16, "45351", "29-Feb"},
      {17, "45351", "Feb-24"},
      {18, "45351.5729166667", "1:45 PM"},
      {19, "45351.5729166667", "1:45:00 PM"},
      {20, "45351.5729166667", "13:45"},
      {21, "45351.5729166667", "13:45:00"},
      {22, "45351.5729166667", "2/29/2024 13:45"},
      {37, "-1234.5", "(1,235)"},
      {38, "1234.5", "1,235 "},
      {39, "-1234.5", "(1,234.50)"},
      {40, "1234.5", "1,234.50"},
      {45, "0.0104166667", "15:00"},
      {46, "1.5", "36:00:00"},
      {47, "0.0104166667", "15:00.0"},
      {48, "45351", "45.4E+3"},
      {48, "0.00012", "120.0E-6"},
      {49, "42", "42"},
      {5, "1234.5", "$1,235 "},
      {5, "-1234.5", "($1,235)"},
      {7, "1234.5", "$1,234.50 "},
      {8, "-1234.5", "($1,234.50)"},
      {9, "0.5", "50%"},
      {10, "0.12345", "12.35%"},
      {11, "1234.5", "1.23E+03"},
      // Accounting: 41 and 43 without the currency symbol, 42 and 44 with it.
      {41, "-1234.5", " (1,235)"},
      {42, "1234.5", " $1,235 "},
      {43, "0", " -   "},
      {44, "-1234.5", " $(1,234.50)"},
  };
  std::string rows;
  int r = 1;
  // Each case gets its own row in column A, so one format id can be tested with several values.
  for (const auto& c : cases) {
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" s=\"" +
            std::to_string(XfOf(c.NumFmtId)) + "\"><v>" + c.Value + "</v></c></row>";
    ++r;
  }
  auto wb = Read(OneSheet(rows));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  // Rows were numbered from 1 in the file, so case i is at the model's row i. The message names
  // the id and value, since the row alone would not tell which case failed.
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    EXPECT_EQ(ws->ReadAsText(static_cast<uint32_t>(i), 0), cases[i].Expected)
        << "numFmtId " << cases[i].NumFmtId << ", value " << cases[i].Value;
}

TEST(XlsxCompat, Date1904) {
  auto wb =
      Read(OneSheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c>"
                    "<c r=\"B1\" s=\"9\"><v>43890.25</v></c><c r=\"C1\"><v>1</v></c></row>",
                    "", "", "", "<workbookPr date1904=\"1\"/>"));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  // Day 0 of this system is 1 January 1904, so serial 1 is the 2nd. In the default 1900 system it
  // would be a day in 1900.
  EXPECT_EQ(ws->ReadAsText(0, 0), "1/2/1904");
  // The two systems lie 1462 days apart: 43890 + 1462 = 45352, the day after 29 February 2024
  // (45351). The fraction .25 is 6:00, which style 9, the date and time format 22, shows.
  EXPECT_EQ(ws->ReadAsText(0, 1), "3/1/2024 6:00");
  EXPECT_EQ(ws->ReadAsText(0, 2), "1");  // plain numbers are not shifted
}

// Column records in the file give 1-based, inclusive ranges, so min="5" is FindCol(4) and min="7"
// max="8" covers indexes 6 and 7. The declared dimension ends at column B, which puts the records
// from column 5 on outside it.
TEST(XlsxCompat, SheetFormatAndColumnsBeyondTheUsedRange) {
  // The application writes widths of empty columns and formats of whole
  // column ranges up to the last column of the format.
  auto wb = Read(OneSheet(
      "<row r=\"1\" spans=\"1:2\" x14ac:dyDescent=\"0.25\"><c r=\"A1\"><v>1</v></c>"
      "<c r=\"B1\"><v>2</v></c></row>"
      "<row r=\"3\" ht=\"30\" customHeight=\"1\"><c r=\"A3\"><v>3</v></c></row>"
      "<row r=\"4\" hidden=\"1\"><c r=\"A4\"><v>4</v></c></row>",
      "",
      "<dimension ref=\"A1:B4\"/><sheetFormatPr baseColWidth=\"10\" defaultColWidth=\"12.5\" "
      "defaultRowHeight=\"16\" customHeight=\"1\" x14ac:dyDescent=\"0.25\"/>"
      "<cols><col min=\"2\" max=\"2\" width=\"9\" hidden=\"1\" customWidth=\"1\"/>"
      "<col min=\"5\" max=\"5\" width=\"40.7109375\" customWidth=\"1\"/>"
      "<col min=\"7\" max=\"8\" width=\"3\" customWidth=\"1\"/>"
      "<col min=\"10\" max=\"16384\" width=\"12.5\" style=\"1\"/></cols>"));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  EXPECT_NEAR(ws->ReadDefaultColWidth(suChars), 12.5, 1e-4);
  EXPECT_NEAR(ws->ReadDefaultRowHeight(suPoints), 16, 1e-3);
  ASSERT_NE(ws->FindCol(1), nullptr);
  // A hidden column keeps its record and is marked by an option.
  EXPECT_TRUE(ws->FindCol(1)->Options.Contains(croHidden));
  // Widths of empty columns beyond the dimension are kept.
  ASSERT_NE(ws->FindCol(4), nullptr);
  EXPECT_EQ(ws->FindCol(4)->ColWidthType, cwtCustom);
  EXPECT_NEAR(ws->GetColWidth(4, suChars), 40.7109375, 1e-3);
  ASSERT_NE(ws->FindCol(7), nullptr);
  EXPECT_NEAR(ws->GetColWidth(7, suChars), 3, 1e-3);
  // Column 9 lies in the gap between the ranges 7 to 8 and 10 to 16384, so it must not get a
  // record from either neighbour.
  EXPECT_EQ(ws->FindCol(8), nullptr);
  // The formatted range up to the last column does not become 16,375
  // records.
  ASSERT_NE(ws->FindCol(9), nullptr);
  // The first column of the long range must still carry the range's style, although the last one
  // gets no record.
  EXPECT_GT(ws->FindCol(9)->FormatIndex, 0);
  EXPECT_EQ(ws->FindCol(16383), nullptr);
  ASSERT_NE(ws->FindRow(2), nullptr);
  EXPECT_NEAR(ws->GetRowHeight(2, suPoints), 30, 1e-3);
  ASSERT_NE(ws->FindRow(3), nullptr);
  EXPECT_TRUE(ws->FindRow(3)->Options.Contains(croHidden));
  // Hiding a row affects only its display; its cells are read like others.
  EXPECT_EQ(ws->ReadAsText(3, 0), "4");
}

// With no dimension element the extent has to come from elsewhere, and the only cell is A1. The
// single width at column D must survive, while the range from 6 to the last column must not leave
// a record at its end, even though it sets a custom width and not a style.
TEST(XlsxCompat, ColumnWidthsWithoutDimension) {
  auto wb = Read(OneSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "",
                          "<cols><col min=\"4\" max=\"4\" width=\"30\" customWidth=\"1\"/>"
                          "<col min=\"6\" max=\"16384\" width=\"2\" customWidth=\"1\"/></cols>"));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  ASSERT_NE(ws->FindCol(3), nullptr);
  EXPECT_NEAR(ws->GetColWidth(3, suChars), 30, 1e-3);
  EXPECT_EQ(ws->FindCol(16383), nullptr);
}

// A package in the application's own forms: markup-compatibility
// attributes, absolute relationship targets, print names, a threaded
// comment with its legacy placeholder, hyperlinks by location and by
// relationship with a display text.
TEST(XlsxCompat, ApplicationPackage) {
  // Attribute text only, pasted after the element name; each part adds its own closing bracket.
  // Declaring x14ac and listing it as ignorable lets the rows carry x14ac:dyDescent, which a
  // reader has to pass over.
  const std::string ns = std::string(kMainNs) +
                         " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/"
                         "2006\" mc:Ignorable=\"x14ac\" xmlns:x14ac=\"http://schemas.microsoft."
                         "com/office/spreadsheetml/2009/9/ac\"";
  const std::string rel = kRelNs;
  // Nothing but the r:id links the sheets to their parts. "First" has sheetId 3 and lies in b.xml
  // through rId7, "Second" has sheetId 1 and lies in a.xml through rId8, and the relationships are
  // listed in reverse order. A reader that goes by sheetId, part name or position would swap them.
  // Targets mix absolute paths with ones relative to the part that owns the relationship, and
  // comments7.xml can be found only through its relationship.
  TParts parts = {
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel +
           "/officeDocument\" Target=\"/xl/workbook.xml\"/>"
           "</Relationships>"},
      {"xl/workbook.xml",
       "<workbook " + ns +
           "><fileVersion appName=\"xl\"/><workbookPr defaultThemeVersion=\"166925\"/>"
           "<mc:AlternateContent><mc:Choice Requires=\"x15\"><x15ac:absPath url=\"C:\\\" "
           "xmlns:x15ac=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/ac\"/>"
           "</mc:Choice></mc:AlternateContent><bookViews><workbookView "
           "activeTab=\"1\"/></bookViews>"
           "<sheets><sheet name=\"First\" sheetId=\"3\" r:id=\"rId7\"/>"
           "<sheet name=\"Second\" sheetId=\"1\" r:id=\"rId8\"/></sheets>"
           "<definedNames><definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" "
           "hidden=\"1\">"
           "First!$A$1:$B$2</definedName>"
           "<definedName name=\"_xlnm.Print_Area\" "
           "localSheetId=\"1\">Second!$A$1:$C$5</definedName>"
           "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"1\">Second!$A:$A,Second!$1:$2"
           "</definedName></definedNames><calcPr calcId=\"191029\"/></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId8\" Type=\"" +
           rel +
           "/worksheet\" Target=\"/xl/worksheets/a.xml\"/>"
           "<Relationship Id=\"rId7\" Type=\"" +
           rel +
           "/worksheet\" Target=\"worksheets/b.xml\"/>"
           "</Relationships>"},
      {"xl/worksheets/b.xml",
       "<worksheet " + ns +
           "><dimension ref=\"A1:B2\"/><sheetData>"
           "<row r=\"1\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" t=\"inlineStr\"><is><t>first</t></is>"
           "</c></row><row r=\"2\"><c r=\"B2\"><v>2</v></c></row></sheetData>"
           "<hyperlinks><hyperlink ref=\"A1\" location=\"'Second'!A1\" display=\"Second!A1\"/>"
           "<hyperlink ref=\"B2\" r:id=\"rId1\" display=\"Web\" tooltip=\"Tip\"/></hyperlinks>"
           "<legacyDrawing r:id=\"rId3\"/></worksheet>"},
      {"xl/worksheets/_rels/b.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" +
           rel +
           "/hyperlink\" Target=\"https://example.com/\" "
           "TargetMode=\"External\"/>"
           "<Relationship Id=\"rId3\" Type=\"" +
           rel +
           "/vmlDrawing\" Target=\"../drawings/v.vml\"/>"
           "<Relationship Id=\"rId4\" Type=\"" +
           rel +
           "/comments\" Target=\"/xl/comments7.xml\"/>"
           "<Relationship Id=\"rId5\" Type=\"http://schemas.microsoft.com/office/2017/10/"
           "relationships/threadedComment\" Target=\"../threadedComments/t1.xml\"/>"
           "</Relationships>"},
      {"xl/comments7.xml",
       "<comments " + std::string(kMainNs) +
           "><authors><author>tc={1}</author><author>Jane"
           "</author></authors><commentList><comment ref=\"A1\" authorId=\"0\" shapeId=\"0\">"
           "<text><t>[Threaded comment]\n\nComment:\n    Threaded note</t></text></comment>"
           "<comment ref=\"B2\" authorId=\"1\"><text><r><rPr><b/></rPr><t>Jane:</t></r>"
           "<r><t xml:space=\"preserve\">\nLegacy_x000D_ note</t></r></text></comment>"
           "</commentList></comments>"},
      {"xl/threadedComments/t1.xml",
       "<ThreadedComments xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2018/"
       "threadedcomments\"><threadedComment ref=\"A1\" id=\"{1}\"><text>Threaded note</text>"
       "</threadedComment></ThreadedComments>"},
      {"xl/worksheets/a.xml", "<worksheet " + ns +
                                  "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                  "</sheetData></worksheet>"},
  };
  auto wb = Read(parts);
  ASSERT_EQ(wb->GetWorksheetCount(), 2);
  TsWorksheet* first = wb->GetWorksheetByName("First");
  TsWorksheet* second = wb->GetWorksheetByName("Second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The two texts show that both target forms resolve: "first" comes through a relative target,
  // and the 1 below through an absolute one.
  EXPECT_EQ(first->ReadAsText(0, 0), "first");
  EXPECT_EQ(second->ReadAsText(0, 0), "1");
  // activeTab counts from 0 in the order of the sheets element, so 1 is "Second".
  EXPECT_EQ(wb->GetActiveWorksheet(), second);

  // A link without a relationship stays inside the workbook. Its target is the location with "#"
  // in front, and the differing display text plays no part.
  EXPECT_EQ(first->ReadHyperlink(first->FindCell(0, 0)).Target, "#'Second'!A1");
  TsHyperlink web = first->ReadHyperlink(first->FindCell(1, 1));
  EXPECT_EQ(web.Target, "https://example.com/");
  EXPECT_EQ(web.Tooltip, "Tip");
  EXPECT_EQ(first->ReadAsText(1, 1), "2");  // "display" does not replace the value

  // Searches for the note instead of comparing the whole comment, so the test holds whether or not
  // the placeholder's introductory lines are kept.
  EXPECT_NE(first->ReadComment(first->FindCell(0, 0)).find("Threaded note"), std::string::npos);
  // The text of both runs is joined. The plain line feed becomes a carriage return and line feed,
  // while the escaped carriage return stays alone, so line endings must not be normalised after
  // decoding the escapes.
  EXPECT_EQ(first->ReadComment(first->FindCell(1, 1)), "Jane:\r\nLegacy\r note");

  // localSheetId is the sheet's position counted from 0, so 1 means "Second". The range $A$1:$C$5
  // ends at row index 4 and column index 2, both inclusive.
  ASSERT_EQ(second->PageLayout.NumPrintRanges(), 1);
  TsCellRange pr = second->PageLayout.GetPrintRange(0);
  EXPECT_EQ(pr.Row2, 4u);
  EXPECT_EQ(pr.Col2, 2u);
  // One defined name holds both parts, separated by a comma: $A:$A gives the repeated columns and
  // $1:$2 the repeated rows, whose last index is therefore 1.
  EXPECT_EQ(second->PageLayout.GetRepeatedRows().LastIndex, 1u);
  EXPECT_EQ(second->PageLayout.GetRepeatedCols().FirstIndex, 0u);
  // "First" has only the hidden filter name, which must not be taken for a print range.
  EXPECT_EQ(first->PageLayout.NumPrintRanges(), 0);
}

// C20 becomes row index 19 and column index 2.
TEST(XlsxCompat, TopLeftCellOfTheViewIsTheFirstVisibleCell) {
  auto wb = Read(OneSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "",
                          "<sheetViews><sheetView workbookViewId=\"0\" topLeftCell=\"C20\"/>"
                          "</sheetViews>"));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  EXPECT_EQ(ws->TopRow, 19u);
  EXPECT_EQ(ws->LeftCol, 2u);
  // Frozen panes: the scrolling pane's first cell.
  auto frozen = Read(
      OneSheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "",
               "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"2\" topLeftCell=\"A40\" "
               "activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews>"));
  // Here the cell comes from the pane element, as the sheetView has none of its own. A40 gives 39,
  // counted from the top of the sheet: the two frozen rows are not subtracted.
  EXPECT_EQ(frozen->GetFirstWorksheet()->TopRow, 39u);
}

}  // namespace
}  // namespace tabulon
