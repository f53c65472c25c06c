// Markup that other producers write and other readers accept: compatibility
// blocks, Windows paths in the archive, empty attributes and values, macro
// and dialog sheets. And damaged markup that is read with a warning.
#include <gtest/gtest.h>

#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "xlsx_read_package.h"

namespace tabulon {
namespace {

using namespace tabulon::testing;

// Packages with markup that a strict reader would refuse are read here, and the cells must
// survive: with an empty log where the markup is acceptable, with a warning that names the part
// where it is damaged. ReadPackage does the reading, except where a test alters the zipped bytes
// first. Joined turns the log into one text to search and to show on failure. FontOfA1 carries the
// cases of compatibility blocks in the styles, and the table kDamages drives one parameterised
// test that reads a package before and after its damage.
std::string Joined(const TsWorkbook& AWb) {
  std::string s;
  for (const std::string& l : AWb.Log) s += l + "\n";
  return s;
}

// The name of A1's font: the cell format uses font 1, which the styles give
// only inside AFontBlock, a markup-compatibility block among the fonts.
std::string FontOfA1(const std::string& AFontBlock) {
  // Font 0 is Calibri, and the cell uses the second xf with fontId 1. If the block were dropped,
  // that id would point past the end of the fonts; if both of its branches were taken, later ids
  // would shift.
  const std::string styles =
      std::string("<styleSheet ") + kMainNs +
      " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
      " xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
      "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>" +
      AFontBlock +
      "</fonts>"
      "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
      "<borders count=\"1\"><border/></borders>"
      "<cellXfs count=\"2\"><xf fontId=\"0\"/><xf fontId=\"1\" applyFont=\"1\"/></cellXfs>"
      "</styleSheet>";
  auto wb = ReadPackage(WorkbookParts(
      {{"Sheet1", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>"
                           "</sheetData>")}},
      {{"xl/styles.xml", styles}}));
  EXPECT_TRUE(wb->Log.empty()) << Joined(*wb);
  const TCell* cell = wb->GetWorksheetByIndex(0)->FindCell(0, 0);
  // ASSERT_NE cannot be used here, since it returns without a value and this function returns a
  // string. The failure is recorded by hand, and the empty name then fails the caller's
  // comparison.
  if (cell == nullptr) {
    ADD_FAILURE() << "no cell A1";
    return {};
  }
  // The way leads from the cell to its format and from there to the font, by the workbook's own
  // indexes, which need not equal the ids in the file.
  return wb->GetFont(wb->GetCellFormat(cell->FormatIndex).FontIndex)->FontName;
}

TEST(XlsxRealWorld, AlternateContentInStylesTakesTheFallback) {
  // A font only in a choice that needs an unknown namespace, its fallback
  // beside it: the fallback is the font with id 1.
  EXPECT_EQ(FontOfA1("<mc:AlternateContent><mc:Choice Requires=\"x14ac\"><font><sz val=\"9\"/>"
                     "<name val=\"Choice\"/></font></mc:Choice><mc:Fallback><font><sz val=\"9\"/>"
                     "<name val=\"Fallback\"/></font></mc:Fallback></mc:AlternateContent>"),
            "Fallback");
}

// The namespace is no better understood than in the test above, but with no fallback to take its
// place the choice is used all the same.
TEST(XlsxRealWorld, AlternateContentWithoutFallbackKeepsItsChoice) {
  // The formats count on the font inside the block: it must not be lost.
  EXPECT_EQ(FontOfA1("<mc:AlternateContent><mc:Choice Requires=\"x14ac\"><font><sz val=\"9\"/>"
                     "<name val=\"Only\"/></font></mc:Choice></mc:AlternateContent>"),
            "Only");
}

// The prefix r stands for the relationships namespace, which the reader understands, so here the
// choice wins over the fallback.
TEST(XlsxRealWorld, AlternateContentTakesAnUnderstoodChoice) {
  const std::string sheet = SheetXml(
      "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
      "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/"
      "2006\"><mc:Choice Requires=\"r\"><mergeCells><mergeCell ref=\"A1:B2\"/></mergeCells>"
      "</mc:Choice><mc:Fallback><mergeCells><mergeCell ref=\"C3:D4\"/></mergeCells>"
      "</mc:Fallback></mc:AlternateContent>");
  auto wb = ReadPackage(WorkbookParts({{"Sheet1", sheet}}));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  EXPECT_TRUE(ws->IsMerged(ws->FindCell(0, 0)));
  // C3 is the corner of the merge in the fallback. It must stay absent, or both branches were
  // applied.
  EXPECT_EQ(ws->FindCell(2, 2), nullptr);
}

TEST(XlsxRealWorld, BackslashesInEntryNamesAreFolders) {
  TParts parts;
  // The temporary list lives until the loop ends, because the range-for holds a reference to it.
  for (auto& p : WorkbookParts({{"Sheet1", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\">"
                                                    "<v>42</v></c></row></sheetData>")}})) {
    std::string name = p.first;
    // xl/workbook.xml becomes xl\workbook.xml. The targets inside the relationship parts keep
    // their forward slashes, so the reader has to bring both spellings to one form before they
    // match.
    for (char& c : name)
      if (c == '/') c = '\\';
    parts.push_back({name, p.second});
  }
  auto wb = ReadPackage(parts);
  EXPECT_EQ(wb->GetWorksheetByIndex(0)->ReadAsText(0, 0), "42");
}

// An empty s counts as no style, and an empty v or a missing one as a blank cell. C9 stands inside
// row 1; its own reference decides, so it is looked up in row 9, and D1 after it is back in row 1.
TEST(XlsxRealWorld, EmptyAttributesAndValuesReadSilently) {
  const std::string sheet = SheetXml(
      "<sheetData><row r=\"1\"><c r=\"A1\" s=\"\"><v>5</v></c>"
      "<c r=\"C9\" s=\"1\" t=\"n\"></c><c r=\"D1\" t=\"n\"><v></v></c>"
      "<c r=\"E1\" t=\"s\"><v></v></c><c r=\"F1\" t=\"s\"/></row></sheetData>");
  auto wb = ReadPackage(WorkbookParts(
      {{"Sheet1", sheet}},
      {{"xl/styles.xml", StylesXml("", "<xf numFmtId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\"/>")},
       {"xl/sharedStrings.xml", SharedStringsXml("<si><t>x</t></si>")}},
      "",
      "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">"
      "Sheet1!#REF!</definedName></definedNames>"));
  EXPECT_TRUE(wb->Log.empty()) << Joined(*wb);
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  EXPECT_EQ(ws->ReadAsText(0, 0), "5");
  // E1 and F1 have type "s" but no index. Reading that as index 0 would put the text "x" into
  // them.
  for (const char* ref : {"C9", "D1", "E1", "F1"}) {
    uint32_t r, c;
    // r and c are not initialised; ParseCellString fills them, and the assertion stops the test
    // before they are used if it fails.
    ASSERT_TRUE(ParseCellString(ref, r, c));
    const TCell* cell = ws->FindCell(r, c);
    ASSERT_NE(cell, nullptr) << ref;
    EXPECT_EQ(cell->ContentType, cctEmpty) << ref;
  }
  EXPECT_EQ(ws->PageLayout.NumPrintRanges(), 0);
  // The name stays, to be saved as the file had it.
  EXPECT_GE(wb->GetDefinedNames().Find("_xlnm.Print_Area", ws), 0);
}

TEST(XlsxRealWorld, MacroAndDialogSheetsKeepTheirCells) {
  TParts parts = WorkbookParts({{"Sheet1", SheetXml("<sheetData/>")}});
  // The generated workbook has one sheet, and two more are spliced in: the sheet entries in one
  // part, their targets in the other, tied by rId2 and rId3. Those ids must not be taken already
  // by the generated relationships.
  for (auto& p : parts) {
    if (p.first == "xl/workbook.xml") {
      const std::string add =
          "<sheet name=\"Macro1\" sheetId=\"2\" r:id=\"rId2\"/>"
          "<sheet name=\"Dialog1\" sheetId=\"3\" r:id=\"rId3\"/>";
      // If the closing tag were missing, find would give npos and insert would throw, so a change
      // in the generated markup cannot pass unnoticed.
      p.second.insert(p.second.find("</sheets>"), add);
    } else if (p.first == "xl/_rels/workbook.xml.rels") {
      const std::string add =
          "<Relationship Id=\"rId2\" Type=\"http://schemas.microsoft.com/office/2006/"
          "relationships/xlMacrosheet\" Target=\"macrosheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId3\" Type=\"" +
          std::string(kRelNs) + "/dialogsheet\" Target=\"dialogsheets/sheet1.xml\"/>";
      p.second.insert(p.second.find("</Relationships>"), add);
    }
  }
  // The root is in another namespace than the cells within it. All three sheet parts are called
  // sheet1.xml in different folders, so they have to be told apart by their full path.
  parts.push_back({"xl/macrosheets/sheet1.xml",
                   std::string("<xm:macrosheet ") + kMainNs +
                       " xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">"
                       "<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><f>RETURN()</f>"
                       "<v>ok</v></c></row></sheetData></xm:macrosheet>"});
  parts.push_back({"xl/dialogsheets/sheet1.xml",
                   std::string("<dialogsheet ") + kMainNs +
                       "><sheetData><row r=\"2\"><c r=\"B2\"><v>7</v></c></row></sheetData>"
                       "</dialogsheet>"});
  auto wb = ReadPackage(parts);
  EXPECT_TRUE(wb->Log.empty()) << Joined(*wb);
  ASSERT_EQ(wb->GetWorksheetCount(), 3);
  EXPECT_EQ(wb->GetWorksheetByIndex(1)->ReadAsText(0, 0), "ok");
  EXPECT_EQ(wb->GetWorksheetByIndex(2)->ReadAsText(1, 1), "7");
}

// Damaged markup: read, with one line in the log that names the part.
struct TDamage {
  // The last part of the test's name: letters and digits, and a different one for each case, as
  // GoogleTest demands.
  const char* Name;
  // Selects the part to damage and is also the name, in quotes, that the log has to show.
  const char* Part;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  std::string (*Patch)(std::string);
  // A piece of the warning, not the whole line.
  const char* Expected;
};

// Changes the first occurrence alone and gives the text back unchanged when AFrom is not found;
// the test notices that by comparing the text before and after.
std::string Replace(std::string AText, const std::string& AFrom, const std::string& ATo) {
  const size_t p = AText.find(AFrom);
  if (p != std::string::npos) AText.replace(p, AFrom.size(), ATo);
  return AText;
}

// 40 attributes a0="z" ... a39="z", then a7 once more.
std::string ManyAttributes(const std::string& AValue) {
  std::string out;
  // Each attribute starts with a space, so the result can be appended right behind an attribute
  // already in the tag.
  for (int i = 0; i < 40; ++i) out += " a" + std::to_string(i) + "=\"" + AValue + "\"";
  return out + " a7=\"" + AValue + "\"";
}

// The same kinds of damage are tried in the sheet part and in the workbook or styles part. Where
// A1 is given r="A1" r="B1", the test still expects its value in A1, so the first of two equal
// attributes has to win.
const TDamage kDamages[] = {
    {"WrongNamespace", "xl/workbook.xml",
     [](std::string s) {
       return Replace(s, "spreadsheetml/2006/main\"", "spreadsheetml/2006/wrong\"");
     },
     "root element <workbook> is in namespace"},
    {"UndeclaredPrefix", "xl/worksheets/sheet1.xml",
     [](std::string s) { return Replace(s, "<row r=\"1\">", "<row r=\"1\" q:x=\"1\">"); },
     "undeclared namespace prefix \"q\""},
    {"UndeclaredPrefixInDom", "xl/styles.xml",
     [](std::string s) { return Replace(s, "<fonts", "<fonts y:z=\"1\""); },
     "undeclared namespace prefix \"y\""},
    {"DuplicateAttribute", "xl/worksheets/sheet1.xml",
     [](std::string s) { return Replace(s, "<c r=\"A1\"", "<c r=\"A1\" r=\"B1\""); },
     "attribute \"r\" given twice"},
    {"DuplicateAttributeInDom", "xl/workbook.xml",
     [](std::string s) { return Replace(s, "sheetId=\"1\"", "sheetId=\"1\" sheetId=\"2\""); },
     "attribute \"sheetId\" given twice"},
    {"DuplicateAmongManyAttributes", "xl/worksheets/sheet1.xml",
     [](std::string s) { return Replace(s, "<c r=\"A1\"", "<c r=\"A1\"" + ManyAttributes("z")); },
     "attribute \"a7\" given twice"},
    {"DuplicateAmongManyAttributesInDom", "xl/workbook.xml",
     [](std::string s) {
       return Replace(s, "sheetId=\"1\"", "sheetId=\"1\"" + ManyAttributes("z"));
     },
     "attribute \"a7\" given twice"},
    {"BrokenContentTypes", "[Content_Types].xml",
     [](std::string s) { return Replace(s, "</Types>", "</Typo>"); },
     "the types of the parts are taken from their extensions"},
    {"UndefinedEntity", "xl/sharedStrings.xml",
     [](std::string s) { return Replace(s, "<t>x</t>", "<t>&nbsp;x</t>"); },
     "undefined entity \"&nbsp;\""},
    {"RelationshipCycle", "xl/_rels/workbook.xml.rels",
     [](std::string s) {
       // The target is relative to xl/, so it resolves to xl/workbook.xml, the very part that owns
       // these relationships.
       return Replace(s, "</Relationships>",
                      "<Relationship Id=\"rId9\" Type=\"" + std::string(kRelNs) +
                          "/styles\" Target=\"workbook.xml\"/></Relationships>");
     },
     "points back to the part itself"},
};

class XlsxDamagedMarkup : public ::testing::TestWithParam<TDamage> {};

TEST_P(XlsxDamagedMarkup, IsReadWithAWarningNamingThePart) {
  TParts parts = WorkbookParts(
      {{"Sheet1", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>3</v></c></row></sheetData>")}},
      {{"xl/styles.xml", StylesXml("", "<xf numFmtId=\"0\"/>")},
       {"xl/sharedStrings.xml", SharedStringsXml("<si><t>x</t></si>")}});
  {
    // The undamaged package must log nothing, or the warning found later might have had another
    // cause.
    auto clean = ReadPackage(parts);
    EXPECT_TRUE(clean->Log.empty()) << Joined(*clean);
  }
  bool patched = false;
  for (auto& p : parts)
    if (p.first == GetParam().Part) {
      const std::string before = p.second;
      p.second = GetParam().Patch(p.second);
      patched = p.second != before;
    }
  // If the generated markup changes and a patch no longer finds its place, the test stops here and
  // does not go on with an undamaged package.
  ASSERT_TRUE(patched);
  auto wb = ReadPackage(parts);
  const std::string log = Joined(*wb);
  EXPECT_NE(log.find(GetParam().Expected), std::string::npos) << log;
  EXPECT_NE(log.find(std::string("\"") + GetParam().Part + "\""), std::string::npos) << log;
  EXPECT_EQ(wb->GetWorksheetByIndex(0)->ReadAsText(0, 0), "3");
}

INSTANTIATE_TEST_SUITE_P(Cases, XlsxDamagedMarkup, ::testing::ValuesIn(kDamages),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// A drawing part that does not parse costs the sheet's drawings, with a
// warning naming it, not the workbook.
TEST(XlsxDamagedPackage, AMalformedDrawingCostsTheDrawings) {
  // The target is relative to xl/worksheets/, so ".." leads to xl/drawings/drawing1.xml, where the
  // anchor is never closed.
  const std::string rels = OneRelationshipXml("rId1", "drawing", "../drawings/drawing1.xml");
  auto wb = ReadPackage(WorkbookParts(
      {{"Sheet1", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>3</v></c></row></sheetData>"
                           "<drawing r:id=\"rId1\"/>")}},
      {{"xl/worksheets/_rels/sheet1.xml.rels", rels},
       {"xl/drawings/drawing1.xml", "<wsDr><twoCellAnchor></wsDr>"}}));
  EXPECT_EQ(wb->GetWorksheetByIndex(0)->ReadAsText(0, 0), "3");
  EXPECT_TRUE(wb->GetWorksheetByIndex(0)->Drawings.Empty());
  const std::string log = Joined(*wb);
  EXPECT_NE(log.find("\"xl/drawings/drawing1.xml\""), std::string::npos) << log;
  EXPECT_NE(log.find("the drawings of sheet \"Sheet1\" are not shown"), std::string::npos) << log;
}

// A part the model does not read (here the document properties) whose bytes
// are damaged costs that part, with a warning, not the workbook.
TEST(XlsxDamagedPackage, ADamagedPartBesideTheModelIsLeftOut) {
  TParts parts = WorkbookParts(
      {{"Sheet1", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>3</v></c></row></sheetData>")}},
      {{"docProps/app.xml", "<Properties>" + std::string(2000, 'p') + "</Properties>"}});
  std::string zip = MakeZip(parts);
  // The local header (30 bytes, then name and extra field), then the data.
  const size_t name = zip.find("docProps/app.xml");
  ASSERT_NE(name, std::string::npos);
  // Reads two bytes in little-endian order. The cast to unsigned char comes first, since a
  // negative char would spread its sign over the upper bits.
  const auto u16 = [&](size_t AAt) {
    return static_cast<size_t>(static_cast<unsigned char>(zip[AAt])) |
           static_cast<size_t>(static_cast<unsigned char>(zip[AAt + 1])) << 8;
  };
  // In a local header the lengths of name and extra field stand at offsets 26 and 28 and the name
  // at 30, hence name - 4 and name - 2. The name has 16 bytes, so without an extra field the data
  // starts at name + 16.
  const size_t data = name + u16(name - 4) + u16(name - 2);
  // XOR with a value other than zero changes each of the four bytes for certain. The length stays
  // the same, so the other entries are still found at their offsets and this part alone is
  // damaged.
  for (size_t i = data + 2; i < data + 6; ++i) zip[i] = static_cast<char>(zip[i] ^ 0x5A);
  RegisterXlsxFormat();
  TsWorkbook wb;
  TMemoryStream ms(zip);
  // ReadPackage would zip the parts afresh and lose the damage, so the altered bytes are read
  // directly.
  ASSERT_NO_THROW(wb.ReadFromStream(&ms, sfidOOXML));
  EXPECT_EQ(wb.GetWorksheetByIndex(0)->ReadAsText(0, 0), "3");
  const std::string log = Joined(wb);
  EXPECT_NE(log.find("part \"docProps/app.xml\""), std::string::npos) << log;
  EXPECT_NE(log.find("the part is left out"), std::string::npos) << log;
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// The prefixes mc and x99 are declared on sheetData, not on the root, so they have to be resolved
// where the block stands. x99 is not understood, so B1 comes from the fallback with 3; r is
// understood, so row 2 comes from the choice with 4.
TEST(XlsxRealWorld, AlternateContentAmongRowsAndCells) {
  const std::string sheet = SheetXml(
      "<sheetData xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
      "xmlns:x99=\"urn:unknown\">"
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><mc:AlternateContent><mc:Choice Requires=\"x99\">"
      "<c r=\"B1\"><v>2</v></c></mc:Choice><mc:Fallback><c r=\"B1\"><v>3</v></c></mc:Fallback>"
      "</mc:AlternateContent></row>"
      "<mc:AlternateContent><mc:Choice Requires=\"r\"><row r=\"2\"><c r=\"A2\"><v>4</v></c>"
      "</row></mc:Choice><mc:Fallback><row r=\"2\"><c r=\"A2\"><v>5</v></c></row></mc:Fallback>"
      "</mc:AlternateContent></sheetData>");
  auto wb = ReadPackage(WorkbookParts({{"Sheet1", sheet}}));
  EXPECT_TRUE(wb->Log.empty()) << Joined(*wb);
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  EXPECT_EQ(ws->ReadAsText(0, 0), "1");
  EXPECT_EQ(ws->ReadAsText(0, 1), "3");
  EXPECT_EQ(ws->ReadAsText(1, 0), "4");
  EXPECT_EQ(ws->GetCellCount(), 3u);
}

}  // namespace
}  // namespace tabulon
