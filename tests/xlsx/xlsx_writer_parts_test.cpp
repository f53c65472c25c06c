// The parts the XLSX writer produces, looked at as text: which parts and
// content types exist, the order of elements, escaping, note-shape ids, and
// saving over an existing file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "core/streams.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_format.h"
#include "xlsx/xlsx_package.h"
#include "xlsx/xml_writer.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// Tests fill the workbook, call Write and then look at single parts as text. The package pointer
// is null until Write has run, so Part and direct package access have to come after it.
class XlsxWriterParts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterXlsxFormat(); }
  void SetUp() override { sheet = wb.AddWorksheet("Sheet1"); }
  // Writes the workbook and opens the package.
  void Write() {
    TMemoryStream stream;
    wb.WriteToStream(&stream, sfOOXML);
    // A new package for each call, so nothing from an earlier Write stays visible.
    pkg = std::make_unique<TsXlsxPackage>();
    pkg->OpenMemory(stream.Data());
  }
  std::string Part(const std::string& AName) {
    std::string data;
    // ASSERT cannot be used in a function that returns a value. A missing part is therefore
    // recorded as a failure with its name, and the test goes on.
    EXPECT_TRUE(pkg->ExtractPart(AName, data)) << AName;
    return data;
  }
  TsWorkbook wb;
  TsWorksheet* sheet = nullptr;
  std::unique_ptr<TsXlsxPackage> pkg;
};

TEST_F(XlsxWriterParts, EmptyWorkbookHasNoSharedStrings) {
  Write();
  for (const char* part : {"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels",
                           "xl/workbook.xml", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
    EXPECT_TRUE(pkg->HasPart(part)) << part;
  EXPECT_FALSE(pkg->HasPart("xl/sharedStrings.xml"));
  // The six parts listed above and nothing else, which also catches an extra part that no check
  // here names.
  EXPECT_EQ(pkg->EntryCount(), 6);
  // Leaving the part out is not enough: a content type or relationship that still named it would
  // point at nothing.
  EXPECT_THAT(Part("[Content_Types].xml"), Not(HasSubstr("sharedStrings")));
  EXPECT_THAT(Part("[Content_Types].xml"), Not(HasSubstr("comments")));
  EXPECT_THAT(Part("[Content_Types].xml"), Not(HasSubstr("vml")));
  EXPECT_THAT(Part("xl/_rels/workbook.xml.rels"), Not(HasSubstr("sharedStrings")));
}

TEST_F(XlsxWriterParts, EqualTextsShareOneEntry) {
  sheet->WriteText(0, 0, "Hello");
  sheet->WriteText(1, 0, "Hello");
  sheet->WriteText(2, 0, "World");
  Write();
  const std::string sst = Part("xl/sharedStrings.xml");
  // Three cells use the table, but it holds two different texts.
  EXPECT_THAT(sst, HasSubstr("count=\"3\" uniqueCount=\"2\""));
  // A2 is the second "Hello". It refers to the zero-based entry 0, which A1 already created.
  EXPECT_THAT(Part("xl/worksheets/sheet1.xml"), HasSubstr("<c r=\"A2\" t=\"s\"><v>0</v></c>"));
  EXPECT_THAT(Part("[Content_Types].xml"), HasSubstr("/xl/sharedStrings.xml"));
}

TEST_F(XlsxWriterParts, EscapingEverywhere) {
  TsWorksheet* s2 = wb.AddWorksheet("Bob's <&> \"sheet\"");
  // Rows and columns 0 to 2 become $A$1:$C$3. The range is stored in the workbook part together
  // with the sheet name, so that name is escaped in two different places.
  s2->PageLayout.AddPrintRange(0, 0, 2, 2);
  s2->PageLayout.SetHeaders(1, "A&B <x>");
  // Holds a control character, a carriage return, and a literal that looks like an escape
  // sequence.
  sheet->WriteText(0, 0, std::string("ctl\x01 cr\r _x0042_ <>&"));
  wb.AddFont("A&B \"quoted\"", 10, {}, scBlack);
  Write();
  const std::string book = Part("xl/workbook.xml");
  EXPECT_THAT(book, HasSubstr("name=\"Bob's &lt;&amp;&gt; &quot;sheet&quot;\""));
  // The apostrophe is doubled by the quoting rule for sheet names in references. The double quotes
  // stay plain here because this is element text; in the attribute above they become entities.
  EXPECT_THAT(book, HasSubstr("'Bob''s &lt;&amp;&gt; \"sheet\"'!$A$1:$C$3"));
  // Characters that XML forbids or would normalise are written as _xHHHH_. The literal _x0042_
  // gets its underscore escaped as _x005F_, otherwise a reader would turn it into "B".
  EXPECT_THAT(Part("xl/sharedStrings.xml"),
              HasSubstr("ctl_x0001_ cr_x000D_ _x005F_x0042_ &lt;&gt;&amp;"));
  EXPECT_THAT(Part("xl/styles.xml"), HasSubstr("val=\"A&amp;B &quot;quoted&quot;\""));
  EXPECT_THAT(Part("xl/worksheets/sheet2.xml"), HasSubstr("<oddHeader>A&amp;B &lt;x&gt;"));
}

TEST_F(XlsxWriterParts, XmlWriterEscapes) {
  TsXmlWriter w;
  w.Attr("a", std::string("x\ty\nz\"<&\x02"));
  // Tab and line feed become character references, because an XML parser turns raw ones in
  // attributes into spaces. The control character has no legal form in XML 1.0 and is replaced by
  // U+2395.
  EXPECT_EQ(w.Data(), " a=\"x&#9;y&#10;z&quot;&lt;&amp;\xE2\x8E\x95\"");
  TsXmlWriter t;
  t.StringItem(std::string("\xFF ok \xEF\xBF\xBF"));  // malformed byte, U+FFFF
  // The malformed byte is replaced by U+FFFD, while U+FFFF, valid UTF-8 but not allowed in XML, is
  // written as an escape.
  EXPECT_EQ(t.Data(), "\xEF\xBF\xBD ok _xFFFF_");
  EXPECT_EQ(XmlNumberStr(0.1), "0.1");
  // Values with long or extreme decimal forms must parse back to exactly the same double.
  for (double v : {20.0 / 25.4, 1e-300, 123456789.125, 1.0 / 3})
    EXPECT_EQ(std::stod(XmlNumberStr(v)), v);
  EXPECT_EQ(XmlNumberStr(-0.0), "0");
}

TEST_F(XlsxWriterParts, ActiveSheetIsVisible) {
  sheet->Options += soHidden;
  TsWorksheet* s2 = wb.AddWorksheet("Two");
  wb.AddWorksheet("Three");
  // The sheet was hidden above, so the selection has to move on to "Two". Tab indexes count from
  // 0, which gives 1, whereas sheetId counts from 1.
  wb.SelectWorksheet(sheet);  // hidden: the first visible sheet is shown
  Write();
  EXPECT_THAT(Part("xl/workbook.xml"), HasSubstr("firstSheet=\"1\" activeTab=\"1\""));
  EXPECT_THAT(Part("xl/workbook.xml"), HasSubstr("name=\"Sheet1\" sheetId=\"1\" state=\"hidden\""));
  EXPECT_THAT(Part("xl/worksheets/sheet1.xml"), Not(HasSubstr("tabSelected")));
  EXPECT_THAT(Part("xl/worksheets/sheet2.xml"), HasSubstr("tabSelected=\"1\""));
  EXPECT_THAT(Part("xl/worksheets/sheet3.xml"), Not(HasSubstr("tabSelected")));
  (void)s2;
}

TEST_F(XlsxWriterParts, SchemaOrderOfSheetElements) {
  // Sets up one source for every element in the list below, so that each tag is present and its
  // position can be checked.
  sheet->WriteNumber(0, 0, 1);
  sheet->PageLayout.Options += poDifferentFirst;
  sheet->PageLayout.Options += poDifferentOddEven;
  // Index 0 is the first page, 1 the odd and 2 the even pages. The file needs another order: odd,
  // even, first.
  sheet->PageLayout.SetHeaders(0, "first");
  sheet->PageLayout.SetHeaders(1, "odd");
  sheet->PageLayout.SetHeaders(2, "even");
  sheet->AddPageBreakToRow(5);
  sheet->AddPageBreakToCol(3);
  sheet->WriteComment(0, 0, "c");
  sheet->WriteHyperlink(1, 1, "https://example.com");
  sheet->MergeCells(2, 2, 3, 3);
  sheet->Protect(true);
  Write();
  const std::string xml = Part("xl/worksheets/sheet1.xml");
  // The schema defines the children of a worksheet as a fixed sequence, and a file with a
  // different order can be rejected by strict readers.
  const char* order[] = {"<dimension",       "<sheetViews",     "<sheetFormatPr", "<sheetData",
                         "<sheetProtection", "<mergeCells",     "<hyperlinks",    "<pageMargins",
                         "<pageSetup",       "<headerFooter",   "<oddHeader",     "<evenHeader",
                         "<firstHeader",     "</headerFooter>", "<rowBreaks",     "<colBreaks",
                         "<legacyDrawing"};
  size_t last = 0;
  for (const char* tag : order) {
    size_t p = xml.find(tag);
    ASSERT_NE(p, std::string::npos) << tag;
    // Each tag must start behind the previous one; the offset of the last hit is carried along.
    EXPECT_GT(p, last) << tag;
    last = p;
  }
  // Comments take rId1 (note shapes) and rId2; the link follows.
  EXPECT_THAT(Part("xl/worksheets/_rels/sheet1.xml.rels"), HasSubstr("Id=\"rId3\""));
  // The id in the sheet must be the one in the relationships part, or the link has no target.
  EXPECT_THAT(xml, HasSubstr("r:id=\"rId3\""));
}

TEST_F(XlsxWriterParts, BlankCellsWriteNoEmptyValue) {
  TsCellFormat f;
  f.UsedFormattingFields = {uffBackground};
  f.Background = {fsThickHatchDiag, scRed, scWhite};
  f.Border = {cbDiagDown};
  f.UsedFormattingFields += uffBorder;
  f.BorderStyles[cbDiagDown] = {lsDashed, scBlue};
  // Row 4, column 2 is C5. The cell has no value, and its format is the reason it has to appear in
  // the sheet.
  sheet->WriteCellFormatIndex(sheet->WriteBlank(4, 2), wb.AddCellFormat(f));
  Write();
  const std::string xml = Part("xl/worksheets/sheet1.xml");
  EXPECT_THAT(xml, HasSubstr("<c r=\"C5\" s=\""));
  EXPECT_THAT(xml, Not(HasSubstr("<v></v>")));
  const std::string styles = Part("xl/styles.xml");
  EXPECT_THAT(styles, HasSubstr("patternType=\"darkTrellis\""));
  EXPECT_THAT(styles, HasSubstr("<border diagonalDown=\"1\">"));
  // The colour is written as alpha followed by red, green and blue, so opaque blue is FF0000FF.
  EXPECT_THAT(styles, HasSubstr("<diagonal style=\"dashed\"><color rgb=\"FF0000FF\"/>"));
}

TEST_F(XlsxWriterParts, NoteShapeIdsBeyondOneBlock) {
  // Shape ids come in blocks of 1024. With the multiple of 1024 left unused a block offers 1023
  // ids, so 1100 notes need blocks 1 and 2 and the next sheet starts with block 3.
  for (uint32_t r = 0; r < 1100; ++r) sheet->WriteComment(r, 0, "x");
  TsWorksheet* s2 = wb.AddWorksheet("Two");
  s2->WriteComment(0, 0, "y");
  Write();
  const std::string v1 = Part("xl/drawings/vmlDrawing1.vml");
  const std::string v2 = Part("xl/drawings/vmlDrawing2.vml");
  EXPECT_THAT(v1, HasSubstr("data=\"1,2\""));
  EXPECT_THAT(v2, HasSubstr("data=\"3\""));
  std::set<long> ids;
  std::regex re("_x0000_s(\\d+)\"");
  for (const std::string* v : {&v1, &v2})
    for (auto it = std::sregex_iterator(v->begin(), v->end(), re); it != std::sregex_iterator();
         ++it) {
      long id = std::stol((*it)[1]);
      // One set collects the ids of both drawings, so an id used twice across the sheets fails
      // too.
      EXPECT_TRUE(ids.insert(id).second) << id;
      EXPECT_NE(id % 1024, 0) << id;
    }
  // 1100 notes plus one. This also proves that the pattern matched at all; without it the loop
  // could pass with no hits.
  EXPECT_EQ(ids.size(), 1101u);
  EXPECT_THAT(Part("xl/worksheets/_rels/sheet2.xml.rels"), HasSubstr("vmlDrawing2.vml"));
  EXPECT_THAT(Part("xl/worksheets/_rels/sheet2.xml.rels"), HasSubstr("../comments2.xml"));
}

class XlsxWriterFiles : public XlsxWriterParts {
 protected:
  // The base SetUp must run as well, since it adds the sheet. The process id keeps parallel runs
  // apart. Tests in one process share the directory name, so TearDown has to empty it for the next
  // one.
  void SetUp() override {
    XlsxWriterParts::SetUp();
    dir = fs::temp_directory_path() / ("tabulon_writer_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(XlsxWriterFiles, MacroEnabledTarget) {
  sheet->WriteNumber(0, 0, 1);
  // The file extension is what asks for the macro-enabled content type; the other arguments are
  // those of a normal save.
  const fs::path file = dir / "book.xlsm";
  wb.WriteToFile(file.string(), sfOOXML, true);
  TsXlsxPackage p;
  p.OpenFile(file.string());
  std::string types;
  ASSERT_TRUE(p.ExtractPart("[Content_Types].xml", types));
  EXPECT_THAT(types, HasSubstr("application/vnd.ms-excel.sheet.macroEnabled.main+xml"));
}

TEST_F(XlsxWriterFiles, FailedSaveLeavesTheOldFile) {
  sheet->WriteText(0, 0, "old");
  const fs::path file = dir / "book.xlsx";
  wb.WriteToFile(file.string(), sfOOXML, true);
  const auto size = fs::file_size(file);

  TsWorkbook failing;
  TsWorksheet* s = failing.AddWorksheet("S");
  failing.Options += boVirtualMode;
  s->VirtualRowCount = 10;
  s->VirtualColCount = 2;
  s->OnWriteCellData = [](TsWorksheet*, uint32_t ARow, uint32_t, TsCellDataValue& AValue, TCell*&) {
    // Rows 0 to 4 are delivered before the handler throws, so the save breaks off while the sheet
    // is being written.
    if (ARow == 5) throw ETabulon("handler failed");
    AValue = 1.0;
  };
  EXPECT_THROW(failing.WriteToFile(file.string(), sfOOXML, true), ETabulon);
  // The old file is checked by size here and by its content below, where it must still open and
  // read "old".
  EXPECT_EQ(fs::file_size(file), size);
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // no temporary file left behind
  TsWorkbook again;
  again.ReadFromFile(file.string(), sfOOXML);
  EXPECT_EQ(again.GetWorksheetByIndex(0)->ReadAsText(0, 0), "old");
  // With the last argument false, an existing file is refused instead of replaced.
  EXPECT_THROW(wb.WriteToFile(file.string(), sfOOXML, false), ETabulon);
}

TEST_F(XlsxWriterFiles, VirtualMode) {
  wb.Options += boVirtualMode;
  sheet->VirtualRowCount = 3;
  sheet->VirtualColCount = 2;
  // In virtual mode the cells come from this handler and none are stored in the sheet. It is asked
  // for rows 0 to 2 and columns 0 to 1.
  sheet->OnWriteCellData = [](TsWorksheet*, uint32_t ARow, uint32_t ACol, TsCellDataValue& AValue,
                              TCell*&) {
    if (ACol == 0) AValue = static_cast<int64_t>(ARow);
    if (ACol == 1) AValue = std::string("r") + std::to_string(ARow);
  };
  const fs::path file = dir / "virtual.xlsx";
  wb.WriteToFile(file.string(), sfOOXML, true);
  TsWorkbook back;
  back.ReadFromFile(file.string(), sfOOXML);
  // Row 2 is the last of the three, so this also shows that the final row was written.
  EXPECT_EQ(back.GetWorksheetByIndex(0)->ReadAsText(2, 1), "r2");
  EXPECT_EQ(back.GetWorksheetByIndex(0)->FindCell(2, 0)->NumberValue, 2);
}

}  // namespace
}  // namespace tabulon
