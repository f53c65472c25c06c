// Damaged input never crashes the reader: parts with random byte changes
// either read or fail with the library's own exception.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "core/streams.h"
#include "model/workbook.h"
#include "xlsx/xlsx_format.h"
#include "xlsx_zip_builder.h"

namespace tabulon {
namespace {

using namespace tabulon::testing;

// Reads 400 damaged variants of one small workbook that uses panes, columns, dates, rich text,
// merged cells and a print area. Each round copies the base, edits the text of one part and only
// then zips it, so the archive stays intact and the damage reaches the parsers behind it. The
// fixed seed makes a failing iteration repeatable.
TEST(XlsxReaderMutation, DamagedPartsFailCleanly) {
  RegisterXlsxFormat();
  const TParts base = WorkbookParts(
      {{"S1", SheetXml("<dimension ref=\"A1:D3\"/><sheetViews><sheetView><pane xSplit=\"1\" "
                       "ySplit=\"1\" state=\"frozen\"/><selection activeCell=\"B2\"/>"
                       "</sheetView></sheetViews><cols><col min=\"1\" max=\"3\" width=\"12\" "
                       "customWidth=\"1\" style=\"1\"/></cols><sheetData><row r=\"1\" ht=\"20\" "
                       "customHeight=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\">"
                       "<v>44197</v></c><c r=\"C1\" t=\"inlineStr\"><is><r><rPr><b/></rPr><t>x"
                       "</t></r></is></c></row><row><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A"
                       "</v></c><c t=\"d\"><v>2020-02-02</v></c></row></sheetData><mergeCells>"
                       "<mergeCell ref=\"A3:B3\"/></mergeCells>")}},
      {{"xl/styles.xml",
        StylesXml("", "<xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"14\" fontId=\"1\" "
                      "applyNumberFormat=\"1\"/>")},
       {"xl/sharedStrings.xml",
        SharedStringsXml("<si><r><rPr><i/><sz val=\"9\"/></rPr><t>ab</t></r></si>")}},
      "<workbookPr date1904=\"0\"/>",
      "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">S1!$A$1:$B$2"
      "</definedName></definedNames>");
  std::mt19937 rnd(12345);
  // Mostly characters with a meaning in XML, references or numbers; 0xC3 and 0xFF make the ASCII
  // text invalid UTF-8. The "- 1" at the uses leaves out the terminating zero.
  const char kBytes[] = "<>/\"'=&;:#x0123456789 AZaz\xC3\xFF";
  int read = 0, failed = 0;
  for (int iter = 0; iter < 400; ++iter) {
    TParts parts = base;
    auto& part = parts[rnd() % parts.size()].second;
    int changes = 1 + static_cast<int>(rnd() % 4);
    // Erasing can empty the part, and the modulo by its size would then divide by zero, so this is
    // tested before each edit.
    for (int k = 0; k < changes && !part.empty(); ++k) {
      size_t pos = rnd() % part.size();
      switch (rnd() % 3) {
        case 0: part[pos] = kBytes[rnd() % (sizeof(kBytes) - 1)]; break;
        // Erase stops at the end of the string, so only pos has to be in range.
        case 1: part.erase(pos, 1 + rnd() % 8); break;
        default: part.insert(pos, 1, kBytes[rnd() % (sizeof(kBytes) - 1)]);
      }
    }
    TsWorkbook wb;
    TMemoryStream ms(MakeZip(parts));
    try {
      wb.ReadFromStream(&ms, sfidOOXML);
      ++read;
    } catch (const ETabulon&) {
      ++failed;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "foreign exception: " << e.what() << " in iteration " << iter;
    }
  }
  // Both outcomes must occur, or the edits were too weak or too strong to test anything.
  EXPECT_GT(read, 0);
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace tabulon
