// Reading worksheets from hand-made packages: cell types and positions,
// dates, rows, columns, views, and the errors of hostile or broken parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/streams.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_format.h"
#include "xlsx_zip_builder.h"

namespace tabulon {
namespace {

using namespace tabulon::testing;

// Small hand-written worksheet XML goes through the whole reader, and the resulting workbook is
// checked cell by cell, with its rows, columns, views and log. Read zips the parts in memory,
// registers the format on each call and sets the options before it reads, since they decide what
// the read keeps. ReadError does the same for input that has to fail and turns the outcome into a
// string. OneSheet wraps cell markup into a package of one sheet with kStyles and kStrings, so the
// style and string indexes in its markup point into those two tables.
std::unique_ptr<TsWorkbook> Read(const TParts& AParts, TsWorkbookOptions AOptions = {}) {
  RegisterXlsxFormat();
  auto wb = std::make_unique<TsWorkbook>();
  wb->Options = AOptions;
  TMemoryStream ms(MakeZip(AParts));
  wb->ReadFromStream(&ms, sfidOOXML);
  return wb;
}

// An ETabulonReader gives its bare message, while another std::exception gets a prefix, so that a
// test can tell an error the reader raised itself from, say, a std::out_of_range that slipped
// through. A read that succeeds gives "no error".
std::string ReadError(const TParts& AParts) {
  try {
    Read(AParts);
  } catch (const ETabulonReader& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other exception: ") + e.what();
  }
  return "no error";
}

// The position of an xf is the number that s="..." uses: 0 is plain, 1 the built-in date format
// 14, 2 the custom elapsed time, 3 the built-in text format 49, 4 the built-in percent format 10
// with font 1. With five entries, s="5" is the first index out of range. The hostile index test
// counts on that, so an xf added here would break it.
const std::string kStyles = StylesXml(
    "<numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss\"/>",
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"10\" fontId=\"1\" fillId=\"0\" borderId=\"0\" applyNumberFormat=\"1\"/>");

// Index 0 is plain text, 1 has a bold run followed by a run without properties, and 2 is a single
// space held by xml:space. Index 3 is the first one out of range, which the hostile index test
// relies on.
const std::string kStrings = SharedStringsXml(
    "<si><t>plain</t></si>"
    "<si><r><rPr><b/><sz val=\"11\"/><name val=\"Calibri\"/></rPr><t xml:space=\"preserve\">"
    "H\xC3\xA9llo </t></r><r><t>World</t></r></si>"
    "<si><t xml:space=\"preserve\"> </t></si>");

// ABefore is placed ahead of sheetData and AAfter behind it. The format fixes the order of a
// worksheet's children, so dimension, views and cols belong in ABefore.
TParts OneSheet(const std::string& ASheetData, const std::string& ABefore = "",
                const std::string& AAfter = "") {
  return WorkbookParts(
      {{"Sheet1", SheetXml(ABefore + "<sheetData>" + ASheetData + "</sheetData>" + AAfter)}},
      {{"xl/styles.xml", kStyles}, {"xl/sharedStrings.xml", kStrings}});
}

// One row holds a cell of each kind, A1 to N1. The options are empty, so the formulas in D1 and M1
// leave just their cached values behind.
TEST(XlsxReaderSheet, CellTypes) {
  auto wb = Read(OneSheet(
      "<row r=\"1\">"
      "<c r=\"A1\"><v>3.5</v></c>"
      "<c r=\"B1\" t=\"s\"><v>0</v></c>"
      "<c r=\"C1\" t=\"s\"><v>1</v></c>"
      "<c r=\"D1\" t=\"str\"><f>A1&amp;\"x\"</f><v>3.5x</v></c>"
      "<c r=\"E1\" t=\"inlineStr\"><is><r><rPr><i/></rPr><t>it</t></r><r><t>al</t></r></is></c>"
      "<c r=\"F1\" t=\"b\"><v>1</v></c><c r=\"G1\" t=\"b\"><v>true</v></c>"
      "<c r=\"H1\" t=\"b\"><v>0</v></c>"
      "<c r=\"I1\" t=\"e\"><v>#DIV/0!</v></c><c r=\"J1\" t=\"e\"><v>#SPILL!</v></c>"
      "<c r=\"K1\" t=\"d\"><v>2021-01-01T12:00:00</v></c>"
      "<c r=\"L1\" s=\"4\"/>"
      "<c r=\"M1\"><f>1+1</f><v>42</v></c>"
      "<c r=\"N1\" t=\"s\"><v>2</v></c>"
      "</row>"));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  ASSERT_NE(ws, nullptr);
  // Columns count from 0 here: cell(0) is A1 and cell(13) is N1.
  auto cell = [&](uint32_t c) { return ws->FindCell(0, c); };
  EXPECT_EQ(cell(0)->ContentType, cctNumber);
  EXPECT_EQ(cell(0)->NumberValue, 3.5);
  EXPECT_EQ(cell(1)->UTF8StringValue, "plain");
  EXPECT_TRUE(cell(1)->RichTextParams.empty());
  EXPECT_EQ(cell(2)->UTF8StringValue, "H\xC3\xA9llo World");
  // Two runs give one parameter, because the second run has no rPr and adds none. The first run
  // opens the text and has FirstIndex 1, so positions in the text count from 1, not 0.
  ASSERT_EQ(cell(2)->RichTextParams.size(), 1u);
  EXPECT_EQ(cell(2)->RichTextParams[0].FirstIndex, 1);
  EXPECT_TRUE(wb->GetFont(cell(2)->RichTextParams[0].FontIndex)->Style.Contains(fssBold));
  EXPECT_EQ(cell(3)->UTF8StringValue, "3.5x");
  EXPECT_FALSE(HasFormula(cell(3)));
  EXPECT_EQ(cell(4)->UTF8StringValue, "ital");
  ASSERT_EQ(cell(4)->RichTextParams.size(), 1u);
  EXPECT_TRUE(wb->GetFont(cell(4)->RichTextParams[0].FontIndex)->Style.Contains(fssItalic));
  EXPECT_EQ(cell(5)->ContentType, cctBool);
  EXPECT_TRUE(cell(5)->BoolValue);
  // G1 spells its value "true" where F1 has "1"; both spellings have to be read as a boolean.
  EXPECT_TRUE(cell(6)->BoolValue);
  EXPECT_FALSE(cell(7)->BoolValue);
  EXPECT_EQ(cell(8)->ContentType, cctError);
  EXPECT_EQ(cell(8)->ErrorValue, errDivideByZero);
  // For #SPILL! just the type is checked, so the error value it is mapped to is left open.
  EXPECT_EQ(cell(9)->ContentType, cctError);
  EXPECT_EQ(cell(10)->ContentType, cctDateTime);
  // Serial 44197 is 1 January 2021, and noon adds half a day. A cell of type "d" thus ends up as
  // the same kind of serial as a number with a date format, although L1's neighbour K1 has no
  // style at all.
  EXPECT_DOUBLE_EQ(cell(10)->DateTimeValue, 44197.5);
  ASSERT_NE(cell(11), nullptr);  // a formatted blank cell
  EXPECT_EQ(cell(11)->ContentType, cctEmpty);
  EXPECT_NE(cell(11)->FormatIndex, 0);
  EXPECT_EQ(cell(12)->NumberValue, 42);  // cached result, formula not read
  // Trimming white space would turn this shared string into an empty one.
  EXPECT_EQ(cell(13)->UTF8StringValue, " ");
  // None of the kinds above may count as a problem, the unusual #SPILL! and the blank L1 included.
  EXPECT_TRUE(wb->Log.empty()) << wb->ErrorMsg();
}

// The cell's style decides whether a number becomes a date: styles 1 and 2 give cctDateTime, 3 and
// 4 leave cctNumber. The stored value is the serial from the file in each case. 59 and 61 lie on
// either side of serial 60, the 29 February 1900 that Excel counts although the day never existed,
// and neither of them is shifted.
TEST(XlsxReaderSheet, NumbersByFormat) {
  auto wb = Read(
      OneSheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>44197</v></c><c r=\"B1\" s=\"1\"><v>59</v></c>"
               "<c r=\"C1\" s=\"1\"><v>61</v></c><c r=\"D1\" s=\"2\"><v>1.5</v></c>"
               "<c r=\"E1\" s=\"3\"><v>12</v></c><c r=\"F1\" s=\"4\"><v>3.5</v></c>"
               "<c r=\"G1\" s=\"1\"><v>0.25</v></c></row>"));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  auto cell = [&](uint32_t c) { return ws->FindCell(0, c); };
  EXPECT_EQ(cell(0)->ContentType, cctDateTime);
  EXPECT_EQ(cell(0)->DateTimeValue, 44197);
  EXPECT_EQ(cell(1)->DateTimeValue, 59);  // 28 February 1900: serials are values
  EXPECT_EQ(cell(2)->DateTimeValue, 61);  // 1 March 1900
  EXPECT_EQ(cell(3)->ContentType, cctDateTime);
  EXPECT_EQ(cell(3)->DateTimeValue, 1.5);  // time interval: not converted
  // A number stays a number whatever its format, text ("@") too.
  EXPECT_EQ(cell(4)->ContentType, cctNumber);
  EXPECT_EQ(cell(4)->NumberValue, 12);
  EXPECT_EQ(cell(5)->ContentType, cctNumber);
  // A serial below 1 is a time of day without a date, here 06:00, and it is not rounded or moved
  // under a date format.
  EXPECT_EQ(cell(6)->DateTimeValue, 0.25);
  // Format id 10 is not among the numFmts of kStyles, which list 164 alone, so its text has to
  // come from the reader's knowledge of the built-in formats.
  const TsCellFormat* f = wb->GetPointerToCellFormat(cell(5)->FormatIndex);
  EXPECT_EQ(f->NumberFormatStr, "0.00%");
}

// Day 0 of the 1904 system is 1 January 1904, which is serial 1462 in the 1900 system, so a stored
// 1 becomes 1 + 1462 = 1463. Neither the row nor its cells have a reference, so the two values
// land in A1 and B1.
TEST(XlsxReaderSheet, Date1904) {
  TParts parts =
      WorkbookParts({{"S", SheetXml("<sheetData><row><c s=\"1\"><v>1</v></c><c s=\"1\"><v>0"
                                    "</v></c></row></sheetData>")}},
                    {{"xl/styles.xml", kStyles}}, "<workbookPr date1904=\"true\"/>");
  auto wb = Read(parts);
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  EXPECT_EQ(ws->FindCell(0, 0)->DateTimeValue, 1463);
  // A zero is not shifted: it stays 0 and does not become 1462.
  EXPECT_EQ(ws->FindCell(0, 1)->DateTimeValue, 0);
}

TEST(XlsxReaderSheet, FormulasWhenAskedFor) {
  // B2 is the base of shared formula 0 for B2:B4, and B3 and B4 refer to it by si with an empty f
  // element. C4 refers to index 7, which no cell defines. B1 has a formula but no cached value.
  const std::string data =
      "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>42</v></c><c r=\"B1\"><f>A1*2</f></c></row>"
      "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" ref=\"B2:B4\" si=\"0\">A2+1</f><v>1</v></c></row>"
      "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>2</v></c></row>"
      "<row r=\"4\"><c r=\"B4\"><f t=\"shared\" si=\"0\"/><v>3</v></c>"
      "<c r=\"C4\"><f t=\"shared\" si=\"7\"/><v>5</v></c></row>";
  auto plain = Read(OneSheet(data));
  TsWorksheet* ws = plain->GetWorksheetByIndex(0);
  EXPECT_FALSE(HasFormula(ws->FindCell(0, 0)));
  // 1+1 would give 2, so 42 shows that the number is the cached one and that nothing was
  // calculated on the way.
  EXPECT_EQ(ws->FindCell(0, 0)->NumberValue, 42);
  EXPECT_EQ(ws->Formulas.Count(), 0u);

  // The same markup is read again with the option set; the difference between the two workbooks is
  // then due to boReadFormulas alone.
  auto wb = Read(OneSheet(data), TsWorkbookOptions{boReadFormulas});
  ws = wb->GetWorksheetByIndex(0);
  TCell* a1 = ws->FindCell(0, 0);
  EXPECT_TRUE(HasFormula(a1));
  EXPECT_EQ(a1->ContentType, cctNumber);  // the cached value stays
  EXPECT_EQ(a1->NumberValue, 42);
  EXPECT_TRUE(HasFormula(ws->FindCell(0, 1)));
  // Rows 1 to 3 are B2 to B4. The last two have no formula text of their own, so a true result
  // means that it was derived from the base in B2.
  for (uint32_t r = 1; r <= 3; ++r) EXPECT_TRUE(HasFormula(ws->FindCell(r, 1))) << r;
  EXPECT_EQ(ws->FindCell(3, 1)->NumberValue, 3);
  // An index without a base costs the cell its formula, not its value, and does not fail the read.
  EXPECT_FALSE(HasFormula(ws->FindCell(3, 2)));  // a shared index without base
  EXPECT_EQ(ws->FindCell(3, 2)->NumberValue, 5);
}

// A cell or row without a reference follows the one before it. In row 1 that gives A1, then the
// explicit C1, then D1; the row after r="5" is row 6. An explicit reference moves the counter
// forward, which is why 3 lands in column index 3 and not 2.
TEST(XlsxReaderSheet, PositionsWithoutReferences) {
  auto wb =
      Read(OneSheet("<row><c><v>1</v></c><c r=\"C1\"><v>2</v></c><c><v>3</v></c></row>"
                    "<row r=\"5\"><c><v>4</v></c></row>"
                    "<row><c r=\"B6\"><v>5</v></c></row>"));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  EXPECT_EQ(ws->FindCell(0, 0)->NumberValue, 1);
  EXPECT_EQ(ws->FindCell(0, 2)->NumberValue, 2);
  EXPECT_EQ(ws->FindCell(0, 3)->NumberValue, 3);
  EXPECT_EQ(ws->FindCell(4, 0)->NumberValue, 4);
  EXPECT_EQ(ws->FindCell(5, 1)->NumberValue, 5);
  // B1, skipped between A1 and C1, does not come into being as an empty cell.
  EXPECT_EQ(ws->GetCellCount(), 5u);
}

// A bad value in one cell is logged and the read goes on, unlike a bad index or style, which fails
// the whole read (HostileIndexesAreReaderErrors). The messages come in the order of the cells, and
// each names its cell.
TEST(XlsxReaderSheet, LoggedCellProblems) {
  auto wb =
      Read(OneSheet("<row r=\"7\"><c r=\"B7\" t=\"n\"><v></v></c><c r=\"C7\" t=\"s\"><v>x</v></c>"
                    "<c r=\"D7\"><v>1,5</v></c><c r=\"E7\"><v>" +
                    std::string(100000, '9') + "x</v></c></row>"));
  // A typed cell without value (B7) is a valid blank: nothing to say.
  ASSERT_EQ(wb->Log.size(), 3u);
  EXPECT_EQ(wb->Log[0], "Error reading cell C7: Failure to extract SST index from value \"x\"");
  // The decimal separator in the file is the point whatever the locale, so "1,5" is no number, and
  // it must not be read as 1 either.
  EXPECT_EQ(wb->Log[1], "Error reading cell D7: Failure to convert \"1,5\" to number.");
  // A value of a hundred kilobytes is quoted in part.
  EXPECT_EQ(wb->Log[2], "Error reading cell E7: Failure to convert \"" + std::string(64, '9') +
                            "...\" to number.");
  // Row 7 is index 6 and column B index 1. The cell exists although it has no value.
  EXPECT_EQ(wb->GetWorksheetByIndex(0)->FindCell(6, 1)->ContentType, cctEmpty);
  // A value that is no number is kept as an error value, not dropped.
  const TCell* d7 = wb->GetWorksheetByIndex(0)->FindCell(6, 3);
  ASSERT_NE(d7, nullptr);
  EXPECT_EQ(d7->ContentType, cctError);
  EXPECT_EQ(d7->ErrorValue, errWrongType);
}

// A sheet ends at column XFD (16384) and row 1048576, and several cases go one step past: XFE1,
// A1048577 and row 1048577. Likewise style 5 follows the last of five formats and string 3 the
// last of three. In the XFD1 case the second cell has no reference and would fall into column
// 16385. The last case is not well formed, and its message has to name the part.
TEST(XlsxReaderSheet, HostileIndexesAreReaderErrors) {
  struct Case {
    std::string SheetData;
    std::string Expected;  // part of the message
  } cases[] = {
      {"<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", "XFE1"},
      {"<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>", "A1048577"},
      {"<row r=\"1048577\"><c><v>1</v></c></row>", "1048577"},
      {"<row r=\"0\"/>", "row"},
      {"<row r=\"-1\"/>", "row"},
      {"<row r=\"1\"><c r=\"A1\" s=\"5\"><v>1</v></c></row>", "style"},
      {"<row r=\"1\"><c r=\"A1\" s=\"-1\"><v>1</v></c></row>", "style"},
      {"<row r=\"1\"><c r=\"A1\" s=\"x\"><v>1</v></c></row>", "style"},
      {"<row r=\"1\" s=\"99\" customFormat=\"1\"/>", "style"},
      {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>", "shared string"},
      {"<row r=\"1\"><c r=\"A1\" t=\"zz\"><v>1</v></c></row>",
       "unknown cell type \"zz\" in cell A1"},
      {"<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>", "row"},
      {"<row r=\"1\"><c r=\"A1\"><v>1</v></row>", "xl/worksheets/sheet1.xml"},
  };
  for (const Case& c : cases) {
    std::string err = ReadError(OneSheet(c.SheetData));
    EXPECT_NE(err, "no error") << c.SheetData;
    // Without this the two checks below would report the same case again.
    if (err == "no error") continue;
    // The prefix comes from ReadError. An exception from elsewhere in the code fails the case even
    // when its text happens to contain the expected words.
    EXPECT_EQ(err.find("other exception"), std::string::npos) << err;
    EXPECT_NE(err.find(c.Expected), std::string::npos) << c.SheetData << ": " << err;
  }
}

TEST(XlsxReaderSheet, SheetsFoundThroughRelationships) {
  // The ids cross the order of the sheets: "Data" leads through rB to first.xml, and "Hidden"
  // through rA to second.xml. One target starts at the root of the package, the others are
  // relative to xl/. rC names a part that the package does not hold.
  const std::string rels =
      std::string("<Relationships>") + "<Relationship Id=\"rA\" Type=\"" + kRelNs +
      "/worksheet\" Target=\"/xl/worksheets/second.xml\"/><Relationship Id=\"rB\" Type=\"" +
      kRelNs + "/worksheet\" Target=\"worksheets/first.xml\"/><Relationship Id=\"rC\" Type=\"" +
      kRelNs + "/worksheet\" Target=\"worksheets/missing.xml\"/><Relationship Id=\"rD\" Type=\"" +
      kRelNs + "/worksheet\" Target=\"worksheets/dup.xml\"/></Relationships>";
  // The workbook and first.xml write their elements with the prefix x, second.xml without one, and
  // line breaks stand between some elements. A reader that looked for literal tag names would find
  // no sheets here.
  TParts parts = {
      {"xl/workbook.xml",
       std::string("<x:workbook ") + kMainNs +
           ">\n  <x:sheets>\n    <x:sheet name=\"Data\" sheetId=\"1\" r:id=\"rB\"/>\n"
           "    <x:sheet name=\"Hidden\" state=\"veryHidden\" sheetId=\"2\" r:id=\"rA\"/>\n"
           "    <x:sheet name=\"Empty\" sheetId=\"3\" r:id=\"rC\"/>\n"
           "    <x:sheet name=\"data\" sheetId=\"4\" r:id=\"rD\"/>\n  </x:sheets>\n"
           "  <x:bookViews><x:workbookView activeTab=\"1\"/></x:bookViews></x:workbook>"},
      {"xl/_rels/workbook.xml.rels", rels},
      {"xl/worksheets/first.xml",
       SheetXml("<x:sheetData>\n<x:row r=\"1\">\n<x:c r=\"A1\"><x:v>1</x:v></x:c></x:row>"
                "</x:sheetData>")},
      {"xl/worksheets/second.xml",
       SheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c></row></sheetData>")},
      {"xl/worksheets/dup.xml",
       SheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>4</v></c></row></sheetData>")},
  };
  auto wb = Read(parts);
  // A sheet whose part is missing is kept as an empty one, so the positions of the sheets after it
  // do not shift.
  ASSERT_EQ(wb->GetWorksheetCount(), 4);
  EXPECT_EQ(wb->GetWorksheetByIndex(0)->FindCell(0, 0)->NumberValue, 1);
  TsWorksheet* hidden = wb->GetWorksheetByIndex(1);
  EXPECT_EQ(hidden->FindCell(0, 0)->NumberValue, 2);
  EXPECT_TRUE(hidden->Options.Contains(soHidden));
  EXPECT_EQ(wb->GetWorksheetByIndex(2)->GetCellCount(), 0u);
  // The duplicate name was changed; its content is still its own.
  TsWorksheet* dup = wb->GetWorksheetByIndex(3);
  EXPECT_NE(dup->Name, "Data");
  EXPECT_EQ(dup->FindCell(0, 0)->NumberValue, 4);
  // activeTab counts from 0, so 1 selects the second sheet, and it does so although that sheet is
  // hidden.
  EXPECT_EQ(wb->GetActiveWorksheet(), hidden);
}

TEST(XlsxReaderSheet, Utf16SheetPart) {
  std::string xml = SheetXml(
      "<sheetViews><sheetView><pane ySplit=\"1\" state=\"frozen\"/></sheetView></sheetViews>"
      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wide</t></is></c>"
      "<c r=\"B1\"><v>2.5</v></c></row></sheetData>");
  std::string utf16 = "\xFF\xFE";  // ASCII text, little-endian
  // Each character c becomes the bytes c, 0, a UTF-16 unit in little-endian order, after the byte
  // order mark FF FE. This holds just while the markup is pure ASCII; another character would need
  // real conversion.
  for (char c : xml) utf16 += std::string{c, '\0'};
  auto wb = Read(WorkbookParts({{"S", utf16}}));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  EXPECT_EQ(ws->FindCell(0, 0)->UTF8StringValue, "wide");
  EXPECT_EQ(ws->FindCell(0, 1)->NumberValue, 2.5);
  // The pane stands ahead of sheetData, so the head of the sheet has to be decoded as well as its
  // cells.
  EXPECT_EQ(ws->TopPaneHeight, 1);
}

// Without a relationships part and r:id attributes, the sheets are matched by position: the first
// to sheet1.xml, the second to sheet2.xml.
TEST(XlsxReaderSheet, NoStylesNoStringsAndSheetsByPosition) {
  TParts parts = {
      {"xl/workbook.xml", std::string("<workbook ") + kMainNs +
                              "><sheets><sheet name=\"A\" sheetId=\"1\"/>"
                              "<sheet name=\"B\" sheetId=\"2\"/></sheets></workbook>"},
      {"xl/worksheets/sheet1.xml",
       SheetXml("<sheetData><row r=\"1\"><c r=\"A1\" s=\"0\"><v>7</v></c></row></sheetData>")},
      {"xl/worksheets/sheet2.xml", SheetXml("")},
  };
  auto wb = Read(parts);
  ASSERT_EQ(wb->GetWorksheetCount(), 2);
  EXPECT_EQ(wb->GetWorksheetByIndex(0)->FindCell(0, 0)->NumberValue, 7);
  // Style 0 is accepted although no styles part defines it, and it means the default format.
  EXPECT_EQ(wb->GetWorksheetByIndex(0)->FindCell(0, 0)->FormatIndex, 0);
  EXPECT_EQ(wb->GetWorksheetByIndex(1)->GetCellCount(), 0u);
}

// Each case is a package that cannot be read at all. The first has a styles part but no workbook
// part.
TEST(XlsxReaderSheet, BrokenPackages) {
  EXPECT_NE(ReadError({{"xl/styles.xml", "<styleSheet/>"}})
                .find("Defective internal structure of xlsx file."),
            std::string::npos);
  // ReadError zips its parts properly, so the raw bytes below need a workbook of their own, and
  // with it the registration that Read would have done.
  RegisterXlsxFormat();
  TsWorkbook wb;
  // The first four bytes are the signature of a ZIP entry. The data therefore looks like an
  // archive at its start and fails later, when its structure is read.
  TMemoryStream ms(std::string("PK\x03\x04") + " garbage that is no archive");
  EXPECT_THROW(wb.ReadFromStream(&ms, sfidOOXML), ETabulonReader);
  std::string err = ReadError(WorkbookParts({{"S", "<worksheet><sheetData><row></sheetData>"}}));
  EXPECT_NE(err.find("xl/worksheets/sheet1.xml"), std::string::npos) << err;
  // No cell uses a string here, yet a string table that breaks off fails the read, and the message
  // names that part and not the sheet.
  err = ReadError(WorkbookParts({{"S", SheetXml("")}}, {{"xl/sharedStrings.xml", "<sst><si>"}}));
  EXPECT_NE(err.find("xl/sharedStrings.xml"), std::string::npos) << err;
}

TEST(XlsxReaderSheet, RowsAndColumns) {
  auto wb =
      Read(OneSheet("<row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                    "<row r=\"2\" hidden=\"1\"/><row r=\"3\" ht=\"12\"/><row r=\"4\"/>",
                    "<dimension ref=\"A1:C4\"/><sheetFormatPr defaultRowHeight=\"15\"/>"
                    "<cols><col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/>"
                    "<col min=\"2\" max=\"16384\" style=\"4\"/></cols>"));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  EXPECT_NEAR(ws->GetRowHeight(0, suPoints), 30, 1e-3);
  ASSERT_NE(ws->FindRow(1), nullptr);
  EXPECT_TRUE(ws->FindRow(1)->Options.Contains(croHidden));
  // Row 2 is hidden but has no ht, so it gets a record for the flag while its height stays the
  // default.
  EXPECT_EQ(ws->FindRow(1)->RowHeightType, rhtDefault);
  // Row 4 has neither attributes nor cells and leaves no record.
  EXPECT_EQ(ws->FindRow(3), nullptr);
  EXPECT_NEAR(ws->GetColWidth(0, suChars), 20, 1e-3);
  // The styled range to the end of the format stops 256 columns after its
  // start (beyond the dimension's last column).
  EXPECT_NE(ws->GetColFormatIndex(1), 0);
  EXPECT_NE(ws->GetColFormatIndex(2), 0);
  // min="2" is index 1, so 256 columns cover the indexes 1 to 256. Together with column A that
  // makes at most 257 records instead of 16384.
  EXPECT_NE(ws->FindCol(256), nullptr);
  EXPECT_EQ(ws->FindCol(257), nullptr);
  EXPECT_LE(ws->Cols.Count(), 257);
}

// Two hundred ranges over the same columns must not add up: each column has one record at most.
// One further range starts beyond the last column, and one has its max below its min.
TEST(XlsxReaderSheet, ColumnRangesDoNotMultiply) {
  std::string cols = "<cols>";
  for (int i = 0; i < 200; ++i) cols += "<col min=\"1\" max=\"16384\" hidden=\"1\"/>";
  cols +=
      "<col min=\"20000\" max=\"4000000000\" hidden=\"1\"/><col min=\"9\" max=\"3\" "
      "hidden=\"1\"/></cols>";
  auto wb = Read(OneSheet("", cols));
  EXPECT_LE(wb->GetWorksheetByIndex(0)->Cols.Count(), 16384);
  // Without a dimension the cells bound the ranges, or 256 columns from
  // the range's start when that is further.
  wb = Read(OneSheet("<row r=\"1\"><c r=\"D1\"><v>1</v></c></row>",
                     "<cols><col min=\"2\" max=\"16384\" hidden=\"1\"/></cols>"));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  // Column D, index 3, is the last one with a cell. The range starts at index 1, and 256 columns
  // from there reach index 256, which is further, so that bound applies. Column A has no record.
  EXPECT_EQ(ws->Cols.Count(), 256);
  EXPECT_TRUE(ws->FindCol(3)->Options.Contains(croHidden));
  EXPECT_TRUE(ws->FindCol(256)->Options.Contains(croHidden));
}

// For a frozen pane, xSplit and ySplit count columns and rows. In the "split" state xSplit is a
// distance, so the 3000 of the second sheet must not turn into a frozen width. Its active cell
// ZZZZ1 lies outside the sheet and does not stop the read.
TEST(XlsxReaderSheet, Views) {
  auto wb = Read(WorkbookParts(
      {{"One", SheetXml("<sheetViews><sheetView showGridLines=\"0\" zoomScale=\"150\" "
                        "workbookViewId=\"0\"><pane xSplit=\"1\" ySplit=\"2\" "
                        "topLeftCell=\"B3\" state=\"frozen\"/><selection pane=\"bottomRight\" "
                        "activeCell=\"C4\" sqref=\"C4\"/></sheetView></sheetViews>"
                        "<sheetData/>")},
       {"Two", SheetXml("<sheetPr><tabColor rgb=\"FFFF0000\"/></sheetPr><sheetViews>"
                        "<sheetView tabSelected=\"1\" rightToLeft=\"1\"><pane xSplit=\"3000\" "
                        "state=\"split\"/><selection activeCell=\"ZZZZ1\"/></sheetView>"
                        "</sheetViews>")}}));
  TsWorksheet* one = wb->GetWorksheetByIndex(0);
  EXPECT_TRUE(one->Options.Contains(soHasFrozenPanes));
  EXPECT_FALSE(one->Options.Contains(soShowGridLines));
  EXPECT_EQ(one->LeftPaneWidth, 1);
  EXPECT_EQ(one->TopPaneHeight, 2);
  EXPECT_DOUBLE_EQ(one->GetZoomFactor(), 1.5);
  // C4 is row index 3 and column index 2, while topLeftCell B3 has no part in it.
  EXPECT_EQ(one->ActiveCellRow, 3u);
  EXPECT_EQ(one->ActiveCellCol, 2u);
  EXPECT_EQ(one->GetBiDiMode(), bdLTR);
  TsWorksheet* two = wb->GetWorksheetByIndex(1);
  EXPECT_FALSE(two->Options.Contains(soHasFrozenPanes));
  EXPECT_EQ(two->GetBiDiMode(), bdRTL);
  EXPECT_EQ(two->GetTabColor(), scRed);
  EXPECT_EQ(wb->GetActiveWorksheet(), two);
}

// localSheetId counts from 0, so 1 means S2. A TsCellRange holds first row, first column, last
// row, last column: A1:C5 gives 0, 0, 4, 2 and E1:F2 gives 0, 4, 1, 5. The sheet name may stand in
// quotes or not, also within one list.
TEST(XlsxReaderSheet, WorkbookPartDetails) {
  auto wb = Read(WorkbookParts(
      {{"S1", SheetXml("<sheetData/>")}, {"S2", SheetXml("")}}, {},
      "<workbookProtection workbookPassword=\"CC3D\" lockStructure=\"true\"/>",
      "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">"
      "'S2'!$A$1:$C$5,S2!$E$1:$F$2</definedName>"
      "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">S1!$A:$B,S1!$1:$1"
      "</definedName><definedName name=\"_xlnm.Print_Area\">S1!$A$1:$B$2</definedName>"
      "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"99999999999\">x</definedName>"
      "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">S1!A1:XFE3</definedName>"
      "</definedNames>"));
  EXPECT_TRUE(wb->Protection.Contains(bpLockStructure));
  EXPECT_EQ(wb->CryptoInfo.PasswordHash, "CC3D");
  // workbookPassword holds the short hash of the old scheme; it is kept as text, with caExcel
  // naming the scheme.
  EXPECT_EQ(wb->CryptoInfo.Algorithm, caExcel);
  TsWorksheet* s2 = wb->GetWorksheetByIndex(1);
  ASSERT_EQ(s2->PageLayout.NumPrintRanges(), 2);
  EXPECT_EQ(s2->PageLayout.GetPrintRange(0), (TsCellRange{0, 0, 4, 2}));
  EXPECT_EQ(s2->PageLayout.GetPrintRange(1), (TsCellRange{0, 4, 1, 5}));
  TsWorksheet* s1 = wb->GetWorksheetByIndex(0);
  EXPECT_EQ(s1->PageLayout.GetRepeatedCols().FirstIndex, 0u);
  EXPECT_EQ(s1->PageLayout.GetRepeatedCols().LastIndex, 1u);
  EXPECT_EQ(s1->PageLayout.GetRepeatedRows().FirstIndex, 0u);
  EXPECT_EQ(s1->PageLayout.NumPrintRanges(), 0);
  // Three of the five names are no use as print areas: one names no sheet, one has an id far
  // beyond the two sheets, and one reaches column XFE. They leave S1 without a print range and the
  // log with three lines.
  EXPECT_EQ(wb->Log.size(), 3u) << wb->ErrorMsg();
}

// Cells that show the same shared string hold one text block (with its
// runs); a cell changed later gets its own.
TEST(XlsxReaderSheet, CellsShareTheTextOfASharedString) {
  auto wb =
      Read(OneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                    "<c r=\"C1\" t=\"s\"><v>0</v></c></row>"
                    "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>"));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  TCell* a1 = ws->FindCell(0, 0);
  TCell* b1 = ws->FindCell(0, 1);
  TCell* a2 = ws->FindCell(1, 0);
  // A1, B1 and A2 show string 1, C1 shows string 0.
  EXPECT_TRUE(a1->Text().SameData(b1->Text()));
  EXPECT_TRUE(a1->Text().SameData(a2->Text()));
  EXPECT_FALSE(a1->Text().SameData(ws->FindCell(0, 2)->Text()));
  EXPECT_EQ(a2->RichTextParams.size(), 1u);
  // Writing has to give B1 a block of its own first; a change in the shared block would show up in
  // A1 and A2 too.
  ws->WriteText(b1, "own");
  EXPECT_EQ(a1->UTF8StringValue, "H\xC3\xA9llo World");
  EXPECT_EQ(a1->RichTextParams.size(), 1u);
  EXPECT_EQ(b1->UTF8StringValue, "own");
  EXPECT_TRUE(b1->RichTextParams.empty());
}

// Markup-compatibility blocks among the cells and around them are decided by
// the same rule: an understood choice, else the fallback; an element named
// AlternateContent in another namespace is no such block.
TEST(XlsxSheetCompat, BlocksAmongCellsAndAroundThemFollowOneRule) {
  const std::string mc = "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
  // The values tell which branch was taken: 1 or 2 in A1, 3 or 4 in B1, a default height of 30 or
  // 20. The block for B1 is nested in the fallback of the block for the row, so the rule has to
  // hold at depth. The prefix o belongs to another namespace, so C1 with its 5 must not appear.
  const std::string sheet =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" " + mc +
      " xmlns:o=\"urn:other\" xmlns:z=\"urn:unknown\">"
      "<mc:AlternateContent><mc:Choice Requires=\"z\"><sheetFormatPr defaultRowHeight=\"30\"/>"
      "</mc:Choice><mc:Fallback><sheetFormatPr defaultRowHeight=\"20\"/></mc:Fallback>"
      "</mc:AlternateContent>"
      "<sheetData><mc:AlternateContent><mc:Choice Requires=\"z\"><row r=\"1\"><c r=\"A1\">"
      "<v>1</v></c></row></mc:Choice><mc:Fallback><row r=\"1\"><c r=\"A1\"><v>2</v></c>"
      "<mc:AlternateContent><mc:Choice Requires=\"mc\"><c r=\"B1\"><v>3</v></c></mc:Choice>"
      "<mc:Fallback><c r=\"B1\"><v>4</v></c></mc:Fallback></mc:AlternateContent>"
      "<o:AlternateContent><o:Fallback><c r=\"C1\"><v>5</v></c></o:Fallback>"
      "</o:AlternateContent></row></mc:Fallback></mc:AlternateContent></sheetData></worksheet>";
  auto wb = Read(WorkbookParts({{"S", sheet}}, {}));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  ASSERT_NE(ws->FindCell(0, 0), nullptr);
  EXPECT_EQ(ws->FindCell(0, 0)->NumberValue, 2);  // the fallback: "z" is not understood
  ASSERT_NE(ws->FindCell(0, 1), nullptr);
  EXPECT_EQ(ws->FindCell(0, 1)->NumberValue, 3);  // the choice: its namespace is understood
  EXPECT_EQ(ws->FindCell(0, 2), nullptr);         // not a compatibility block: skipped
  EXPECT_NEAR(ws->ReadDefaultRowHeight(suPoints), 20, 0.01);
}

// The elements before the cells (properties, dimension, views, default
// sizes, columns) are read from the same walk as the cells and written back.
TEST(XlsxSheetCompat, TheSheetHeadRoundTrips) {
  const std::string sheet = SheetXml(
      "<sheetPr><tabColor rgb=\"FF00B050\"/><outlinePr summaryBelow=\"0\"/></sheetPr>"
      "<dimension ref=\"A1:C3\"/>"
      "<sheetViews><sheetView tabSelected=\"1\" zoomScale=\"150\" workbookViewId=\"0\">"
      "<pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" "
      "state=\"frozen\"/><selection pane=\"bottomRight\" activeCell=\"C3\" sqref=\"C3\"/>"
      "</sheetView></sheetViews>"
      "<sheetFormatPr defaultColWidth=\"11.5\" defaultRowHeight=\"18\"/>"
      "<cols><col min=\"2\" max=\"2\" width=\"30\" customWidth=\"1\"/>"
      "<col min=\"3\" max=\"3\" width=\"5\" hidden=\"1\" outlineLevel=\"1\"/></cols>"
      "<sheetData><row r=\"3\"><c r=\"C3\"><v>7</v></c></row></sheetData>");
  auto wb = Read(WorkbookParts({{"S", sheet}}, {}));
  TMemoryStream out;
  wb->WriteToStream(&out, sfidOOXML);
  TsWorkbook back;
  // Writing leaves the stream at its end; without going back to the start the second read would
  // find nothing.
  out.SetPosition(0);
  back.ReadFromStream(&out, sfidOOXML);
  // Both workbooks pass through the same checks. A failure with the trace "read" points to the
  // reader, one with the second trace alone to the writer or to what it wrote.
  for (TsWorkbook* book : {wb.get(), &back}) {
    TsWorksheet* ws = book->GetWorksheetByIndex(0);
    SCOPED_TRACE(book == wb.get() ? "read" : "written and read again");
    // The file has red 00, green B0, blue 50, while the model keeps blue in the high byte, hence
    // 0x50B000.
    EXPECT_EQ(ws->GetTabColor() & scRGBMask, 0x50B000u);
    EXPECT_TRUE(ws->Options.Contains(soHasFrozenPanes));
    EXPECT_EQ(ws->LeftPaneWidth, 1);
    EXPECT_EQ(ws->TopPaneHeight, 2);
    EXPECT_NEAR(ws->GetZoomFactor(), 1.5, 1e-9);
    EXPECT_EQ(ws->ActiveCellRow, 2u);
    EXPECT_EQ(ws->ActiveCellCol, 2u);
    EXPECT_NEAR(ws->ReadDefaultColWidth(suChars), 11.5, 0.01);
    EXPECT_NEAR(ws->ReadDefaultRowHeight(suPoints), 18, 0.01);
    const TCol* b = ws->FindCol(1);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(ws->GetColWidth(1, suChars), 30, 0.01);
    const TCol* c = ws->FindCol(2);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->Options.Contains(croHidden));
  }
}

}  // namespace
}  // namespace tabulon
