// An unchanged save keeps every part the writer does not make itself byte
// for byte and every element of the parts it does make; an edited save
// changes only what was edited. The fixtures come from two independent
// producers (tests/fixtures/xlsx_roundtrip/make_fixtures.py).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <string>

#include "core/streams.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "xlsx/xlsx_format.h"
#include "xlsx/xlsx_package.h"
#include "xlsx_read_package.h"

namespace tabulon {
namespace {

const std::string kDir = std::string(TABULON_FIXTURES_DIR) + "/xlsx_roundtrip/";

std::unique_ptr<TsWorkbook> Read(const std::string& AFile) {
  RegisterXlsxFormat();
  auto wb = std::make_unique<TsWorkbook>();
  wb->Options += boReadFormulas;
  wb->ReadFromFile(kDir + AFile, sfidOOXML);
  return wb;
}

// The package the workbook is saved as (ATarget's extension decides
// whether macros stay).
std::string Save(TsWorkbook& AWorkbook, const std::string& ATarget = "out.xlsx") {
  // One file per process: the tests run in parallel processes.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tabulon_kept_" + std::to_string(getpid()) + "_" + ATarget))
                               .string();
  AWorkbook.WriteToFile(path, sfidOOXML, true);
  TMemoryStream ms;
  ms.LoadFromFile(path);
  std::filesystem::remove(path);
  return ms.Data();
}

struct TPackage {
  TsXlsxPackage Pkg;
  explicit TPackage(const std::string& AData) { Pkg.OpenMemory(AData); }
  std::string Part(const std::string& AName) const {
    std::string data;
    EXPECT_TRUE(Pkg.ExtractPart(AName, data)) << AName;
    return data;
  }
  // Local names of the children of a part's root, in order.
  std::vector<std::string> Children(const std::string& AName) const {
    pugi::xml_document doc;
    std::vector<std::string> names;
    if (!Pkg.LoadXmlPart(AName, doc)) return names;
    for (pugi::xml_node c = doc.document_element().first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      std::string n = c.name();
      names.push_back(n.substr(n.find(':') == std::string::npos ? 0 : n.find(':') + 1));
    }
    return names;
  }
  // The parts of the sheets in the workbook's order, through its
  // relationships.
  std::vector<std::string> SheetParts() const {
    std::map<std::string, std::string> byId;
    for (const auto& rel : Pkg.ReadRelationships("xl/workbook.xml")) byId[rel.Id] = rel.PartName;
    pugi::xml_document doc;
    Pkg.LoadXmlPart("xl/workbook.xml", doc);
    std::vector<std::string> parts;
    for (pugi::xml_node s : doc.document_element().child("sheets").children("sheet"))
      parts.push_back(byId[s.attribute("r:id").value()]);
    return parts;
  }
};

// Parts the writer makes itself from the model.
bool MadeByWriter(const std::string& AName) {
  static const std::regex made(
      R"((\[Content_Types\]\.xml|.*\.rels|xl/workbook\.xml|xl/styles\.xml|xl/sharedStrings\.xml|)"
      R"(xl/worksheets/sheet\d+\.xml|xl/comments\d+\.xml|xl/drawings/vmlDrawing\d+\.vml|)"
      R"(xl/comments/comment\d+\.xml|xl/drawings/commentsDrawing\d+\.vml))");
  return std::regex_match(AName, made);
}

// Parts the writer makes under a name of its own: the comments and their
// note shapes of some producers.
bool RenamedByWriter(const std::string& AName) {
  static const std::regex made(
      R"(xl/comments/comment\d+\.xml|xl/drawings/commentsDrawing\d+\.vml)");
  return std::regex_match(AName, made);
}

// A styles part with a default font, the two required fills and one
// border, then the fonts, fills and cell formats (after a default one) given.
std::string Styles(const std::string& AFonts, const std::string& AFills, const std::string& AXfs,
                   const std::string& ATail = "") {
  return std::string("<styleSheet ") + testing::kMainNs +
         "><fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font>" + AFonts +
         "</fonts><fills><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill>" +
         AFills + "</fills><borders><border/></borders><cellXfs><xf/>" + AXfs + "</cellXfs>" +
         ATail + "</styleSheet>";
}

// A fixture file as read and as saved again unchanged (a macro workbook as
// one).
class KeptRoundTrip : public ::testing::TestWithParam<const char*> {
 protected:
  std::string File() const { return GetParam(); }
  std::string Original() const {
    TMemoryStream in;
    in.LoadFromFile(kDir + File());
    return in.Data();
  }
  std::string Saved() const {
    auto wb = Read(File());
    const std::string file = File();
    return Save(
        *wb, file.size() > 5 && file.substr(file.size() - 5) == ".xlsm" ? "out.xlsm" : "out.xlsx");
  }
};

TEST_P(KeptRoundTrip, UnchangedSaveKeepsEveryPartAndElement) {
  const std::string file = File();
  TPackage before(Original());
  TPackage after(Saved());

  int parts = 0, identical = 0;
  for (const std::string& name : before.Pkg.PartNames()) {
    ++parts;
    if (RenamedByWriter(name)) continue;
    ASSERT_TRUE(after.Pkg.HasPart(name)) << name << " of " << file;
    if (MadeByWriter(name)) continue;
    EXPECT_EQ(before.Part(name), after.Part(name)) << name << " of " << file;
    ++identical;
  }
  EXPECT_GT(identical, 2);

  // Every element of the parts the writer makes, in the same order.
  std::vector<std::pair<std::string, std::string>> pairs{{"xl/workbook.xml", "xl/workbook.xml"},
                                                         {"xl/styles.xml", "xl/styles.xml"}};
  const auto sheetsBefore = before.SheetParts(), sheetsAfter = after.SheetParts();
  ASSERT_EQ(sheetsBefore.size(), sheetsAfter.size());
  for (size_t i = 0; i < sheetsBefore.size(); ++i)
    pairs.emplace_back(sheetsBefore[i], sheetsAfter[i]);
  for (const auto& [a, b] : pairs) {
    const auto was = before.Children(a), is = after.Children(b);
    // The writer may add elements the format requires; it never loses one.
    size_t at = 0;
    for (const std::string& name : was) {
      const size_t from = at;
      while (at < is.size() && is[at] != name) ++at;
      EXPECT_LT(at, is.size()) << name << " of " << a << " in " << file;
      // One lost element is reported once, not with every one after it.
      at = at < is.size() ? at + 1 : from;
    }
  }
}

// The content types follow the parts: each part has one, through an
// override or the default of its extension, and no override names a part
// that is not there.
TEST_P(KeptRoundTrip, ContentTypesFollowTheParts) {
  const std::string file = File();
  TPackage after(Saved());
  pugi::xml_document doc;
  ASSERT_TRUE(after.Pkg.LoadXmlPart("[Content_Types].xml", doc));
  std::set<std::string> defaults, overrides;
  for (pugi::xml_node d : doc.document_element().children("Default"))
    defaults.insert(d.attribute("Extension").value());
  for (pugi::xml_node o : doc.document_element().children("Override")) {
    const std::string name = std::string(o.attribute("PartName").value()).substr(1);
    EXPECT_TRUE(after.Pkg.HasPart(name)) << name << " of " << file;
    EXPECT_TRUE(overrides.insert(name).second) << "twice: " << name;
  }
  for (const std::string& name : after.Pkg.PartNames()) {
    if (name == "[Content_Types].xml") continue;
    const std::string ext = name.substr(name.rfind('.') + 1);
    EXPECT_TRUE(overrides.count(name) || defaults.count(ext)) << name << " of " << file;
  }
  EXPECT_EQ(after.Pkg.PartNames().front(), "[Content_Types].xml");
}

// The number formats that kept named cell styles refer to by id keep their
// codes: the file's "General" at 164 must not become a duration.
TEST_P(KeptRoundTrip, NumberFormatIdsOfKeptStylesKeepTheirCodes) {
  const std::string file = File();
  TPackage before(Original());
  TPackage after(Saved());
  auto codes = [](const TPackage& APkg) {
    std::map<std::string, std::string> byId;
    pugi::xml_document doc;
    if (APkg.Pkg.LoadXmlPart("xl/styles.xml", doc))
      for (pugi::xml_node n : doc.document_element().child("numFmts").children("numFmt"))
        byId[n.attribute("numFmtId").value()] = n.attribute("formatCode").value();
    return byId;
  };
  const auto was = codes(before), is = codes(after);
  pugi::xml_document doc;
  ASSERT_TRUE(after.Pkg.LoadXmlPart("xl/styles.xml", doc));
  for (pugi::xml_node xf : doc.document_element().child("cellStyleXfs").children("xf")) {
    const std::string id = xf.attribute("numFmtId").value();
    if (!was.count(id)) continue;
    EXPECT_EQ(is.count(id) ? is.at(id) : "", was.at(id)) << id << " of " << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Producers, KeptRoundTrip,
                         ::testing::Values("features.xlsx", "macro.xlsm", "calc.xlsx",
                                           "notes_button.xlsx", "census/xlsxwriter_sheet.xlsx",
                                           "census/xlsxwriter_charts.xlsx",
                                           "census/xlsxwriter_macro.xlsm", "census/calc_sheet.xlsx",
                                           "census/calc_charts.xlsx", "census/calc_pivot.xlsx",
                                           "census/gnumeric_book.xlsx",
                                           "census/gnumeric_op_book.xlsx",
                                           "census/openpyxl_book.xlsx"));

// The shapes of a legacy drawing part: (id, object type) in order.
std::vector<std::pair<std::string, std::string>> Shapes(const std::string& AVml) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(AVml.c_str()));
  std::vector<std::pair<std::string, std::string>> out;
  for (pugi::xml_node s : doc.document_element().children("v:shape"))
    out.emplace_back(s.attribute("id").value(),
                     s.child("x:ClientData").attribute("ObjectType").value());
  return out;
}

TEST(KeptRoundTrip, NotesKeepTheFormControlsOfTheirDrawing) {
  auto wb = Read("notes_button.xlsx");
  TPackage after(Save(*wb));
  const std::string vml = after.Part("xl/drawings/vmlDrawing1.vml");
  const auto shapes = Shapes(vml);
  ASSERT_EQ(shapes.size(), 3u);
  // The button keeps its id (controls refer to it), the notes take others.
  EXPECT_EQ(shapes[0], (std::pair<std::string, std::string>{"_x0000_s1025", "Button"}));
  EXPECT_EQ(shapes[1].second, "Note");
  EXPECT_EQ(shapes[2].second, "Note");
  EXPECT_NE(shapes[1].first, shapes[0].first);
  EXPECT_NE(shapes[2].first, shapes[0].first);
  EXPECT_NE(vml.find("<x:FmlaMacro>[0]!say_hello</x:FmlaMacro>"), std::string::npos);
  EXPECT_NE(vml.find("id=\"_x0000_t201\""), std::string::npos) << "its shape type too";
  EXPECT_EQ(wb->GetWorksheetByIndex(0)->Comments.Count(), 2);

  // Without comments left, the button still has its drawing.
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  ws->WriteComment(ws->FindCell(0, 0), "");
  ws->WriteComment(ws->FindCell(2, 2), "");
  TPackage edited(Save(*wb));
  EXPECT_FALSE(edited.Pkg.HasPart("xl/comments1.xml"));
  const auto left = Shapes(edited.Part("xl/drawings/vmlDrawing1.vml"));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].second, "Button");
  EXPECT_NE(edited.Part(after.SheetParts()[0]).find("<legacyDrawing r:id=\"rId1\"/>"),
            std::string::npos);
}

// A legacy drawing as applications write it: the control's shape named, its
// number in "o:spid", a picture through the drawing's relationships, and a
// text box that is no well-formed XML.
TEST(KeptRoundTrip, ControlsOfANoteDrawingKeepTheirNumberAndPicture) {
  using namespace tabulon::testing;
  const std::string vml =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
      "<v:shapetype id=\"_x0000_t201\" o:spt=\"201\"/>"
      "<v:shapetype id=\"_x0000_t202\" o:spt=\"202\"/>"
      "<v:shapetype id=\"_x0000_t75\" o:spt=\"75\"/>"
      "<v:shape id=\"_x0000_s1026\" type=\"#_x0000_t202\"><v:textbox><div>old<br></div>"
      "</v:textbox><x:ClientData ObjectType=\"Note\"><x:Row>0</x:Row><x:Column>0</x:Column>"
      "</x:ClientData></v:shape>"
      "<v:shape id=\"Check_x0020_Box_x0020_1\" o:spid=\"_x0000_s1025\" type=\"#_x0000_t201\">"
      "<v:imagedata o:relid=\"rId1\"/><x:ClientData ObjectType=\"Checkbox\">"
      "<x:Checked>1</x:Checked></x:ClientData></v:shape></xml>";
  const std::string rels = std::string(
                               "<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                               "package/2006/relationships\">") +
                           "<Relationship Id=\"rId1\" Type=\"" + kRelNs +
                           "/vmlDrawing\" Target=\"../drawings/vmlDrawing1.vml\"/>"
                           "<Relationship Id=\"rId2\" Type=\"" +
                           kRelNs + "/comments\" Target=\"../comments1.xml\"/></Relationships>";
  const std::string vmlRels = std::string(
                                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                                  "package/2006/relationships\">") +
                              "<Relationship Id=\"rId1\" Type=\"" + kRelNs +
                              "/image\" Target=\"../media/image1.emf\"/></Relationships>";
  const std::string comments =
      std::string("<comments ") + kMainNs +
      "><authors><author>a</author></authors><commentList><comment ref=\"A1\" authorId=\"0\">"
      "<text><t>note</t></text></comment></commentList></comments>";
  auto wb =
      ReadPackage(WorkbookParts({{"S", SheetXml("<sheetData/><legacyDrawing r:id=\"rId1\"/>")}},
                                {{"xl/worksheets/_rels/sheet1.xml.rels", rels},
                                 {"xl/comments1.xml", comments},
                                 {"xl/drawings/vmlDrawing1.vml", vml},
                                 {"xl/drawings/_rels/vmlDrawing1.vml.rels", vmlRels},
                                 {"xl/media/image1.emf", "picture bytes"}}));
  ASSERT_EQ(wb->GetWorksheetByIndex(0)->Comments.Count(), 1);
  TPackage after(Save(*wb));
  const std::string out = after.Part("xl/drawings/vmlDrawing1.vml");
  EXPECT_NE(out.find("o:spid=\"_x0000_s1025\""), std::string::npos);
  EXPECT_NE(out.find("<x:Checked>1</x:Checked>"), std::string::npos);
  EXPECT_NE(out.find("id=\"_x0000_t201\""), std::string::npos);
  EXPECT_EQ(out.find("id=\"_x0000_t75\""), std::string::npos) << "a shape type no shape uses";
  EXPECT_EQ(out.find("old<br>"), std::string::npos) << "the note is made again";
  EXPECT_EQ(out.find(" id=\"_x0000_s1025\""), std::string::npos) << "the note takes another id";
  EXPECT_NE(out.find("id=\"_x0000_s1026\""), std::string::npos);
  const std::string outRels = after.Part("xl/drawings/_rels/vmlDrawing1.vml.rels");
  EXPECT_NE(outRels.find("Id=\"rId1\""), std::string::npos);
  EXPECT_NE(outRels.find("Target=\"/xl/media/image1.emf\""), std::string::npos);
  EXPECT_EQ(after.Part("xl/media/image1.emf"), "picture bytes");
}

TEST(KeptRoundTrip, FontsKeepFamilySchemeAndCharset) {
  auto wb = Read("features.xlsx");
  const TsFont* def = wb->GetDefaultFont();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->Scheme, "minor");
  EXPECT_EQ(def->Family, 2);
  const std::string styles = TPackage(Save(*wb)).Part("xl/styles.xml");
  // The default font, first, as the file gave it (its theme colour too).
  EXPECT_EQ(styles.find("<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"
                        "<family val=\"2\"/><scheme val=\"minor\"/></font>"),
            styles.find("<font>"))
      << "the default font, first";
  // The bold blue font of the file keeps them too; a font made here has none.
  EXPECT_NE(styles.find("<b/><sz val=\"11\"/><color rgb=\"FF1F4E79\"/><name val=\"Calibri\"/>"
                        "<family val=\"2\"/><scheme val=\"minor\"/>"),
            std::string::npos);
  EXPECT_NE(styles.find("<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font>"),
            std::string::npos);

  auto calc = Read("calc.xlsx");
  const std::string calcStyles = TPackage(Save(*calc)).Part("xl/styles.xml");
  EXPECT_NE(calcStyles.find("<charset val=\"1\"/>"), std::string::npos);
}

TEST(KeptRoundTrip, ChartSheetComesBackAsChartSheet) {
  auto wb = Read("features.xlsx");
  TPackage after(Save(*wb));
  bool found = false;
  for (const auto& rel : after.Pkg.ReadRelationships("xl/workbook.xml"))
    if (rel.PartName == "xl/chartsheets/sheet1.xml") {
      found = true;
      EXPECT_NE(rel.Type.find("/chartsheet"), std::string::npos);
    }
  EXPECT_TRUE(found);
  EXPECT_NE(after.Part("[Content_Types].xml").find("chartsheet+xml"), std::string::npos);
}

TEST(KeptRoundTrip, MacrosStayInAMacroWorkbookOnly) {
  TMemoryStream in;
  in.LoadFromFile(kDir + "macro.xlsm");
  TPackage before(in.Data());
  auto wb = Read("macro.xlsm");
  TPackage xlsm(Save(*wb, "out.xlsm"));
  EXPECT_EQ(xlsm.Part("xl/vbaProject.bin"), before.Part("xl/vbaProject.bin"));
  EXPECT_NE(xlsm.Part("[Content_Types].xml").find("macroEnabled.main+xml"), std::string::npos);
  // The code names macros know the workbook and sheet by.
  EXPECT_NE(xlsm.Part("xl/workbook.xml").find("codeName=\"ThisWorkbook\""), std::string::npos);
  EXPECT_NE(xlsm.Part("xl/worksheets/sheet1.xml").find("codeName=\"Sheet1\""), std::string::npos);
  // A workbook without macros cannot hold them.
  TPackage xlsx(Save(*wb, "out.xlsx"));
  EXPECT_FALSE(xlsx.Pkg.HasPart("xl/vbaProject.bin"));
  EXPECT_EQ(xlsx.Part("[Content_Types].xml").find("macroEnabled"), std::string::npos);
  EXPECT_EQ(xlsx.Part("xl/_rels/workbook.xml.rels").find("vbaProject"), std::string::npos);
}

TEST(KeptRoundTrip, EditedSaveChangesOnlyTheEditedSheet) {
  auto wb = Read("features.xlsx");
  TPackage first(Save(*wb));
  wb->GetWorksheetByIndex(1)->WriteNumber(10, 0, 99.5);
  TPackage second(Save(*wb));
  for (const std::string& name : first.Pkg.PartNames()) {
    if (name == "xl/worksheets/sheet2.xml" || name == "docProps/core.xml") continue;
    EXPECT_EQ(first.Part(name), second.Part(name)) << name;
  }
  EXPECT_NE(second.Part("xl/worksheets/sheet2.xml").find("<v>99.5</v>"), std::string::npos);
}

TEST(KeptRoundTrip, ADeletedSheetTakesItsPartsAlong) {
  auto wb = Read("features.xlsx");
  wb->RemoveWorksheet(1);  // "Table"
  TPackage after(Save(*wb));
  EXPECT_FALSE(after.Pkg.HasPart("xl/tables/table1.xml"));
  EXPECT_EQ(after.Part("[Content_Types].xml").find("table1.xml"), std::string::npos);
  // Every relationship left leads to a part of the package.
  for (const std::string& name : after.Pkg.PartNames()) {
    if (name.find("_rels/") == std::string::npos) continue;
    std::string source = name;
    source.erase(source.find("_rels/"), 6);
    source.erase(source.size() - 5);
    for (const auto& rel : after.Pkg.ReadRelationships(source))
      if (!rel.IsExternal()) {
        EXPECT_TRUE(after.Pkg.HasPart(rel.PartName)) << rel.Target;
      }
  }
  // The other sheets keep theirs.
  EXPECT_TRUE(after.Pkg.HasPart("xl/charts/chart1.xml"));
}

TEST(KeptRoundTrip, FormulasTheModelCannotHoldAreWrittenAsRead) {
  auto wb = Read("features.xlsx");
  const std::string sheet = TPackage(Save(*wb)).Part("xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<c r=\"D2\"><f>SUM(B2:C2)</f><v>22</v></c>"), std::string::npos);
  EXPECT_NE(sheet.find("<f t=\"array\" ref=\"F2:F5\">B2:B5*2</f><v>20</v>"), std::string::npos);
  EXPECT_NE(sheet.find("<f>Rate*B2</f><v>0.7</v>"), std::string::npos);
  EXPECT_NE(sheet.find("<f>SUM(Sales[Q1])</f><v>32</v>"), std::string::npos);
  // An edited cell loses the formula the file had there.
  wb->GetWorksheetByIndex(0)->WriteNumber(1, 6, 5);
  const std::string edited = TPackage(Save(*wb)).Part("xl/worksheets/sheet1.xml");
  EXPECT_EQ(edited.find("Rate*B2"), std::string::npos);
  EXPECT_NE(edited.find("<c r=\"G2\"><v>5</v></c>"), std::string::npos);
}

TEST(KeptRoundTrip, ValuesTypesAndStatesAsRead) {
  auto wb = Read("features.xlsx");
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  EXPECT_EQ(ws->FindCell(7, 0)->ContentType, cctNumber);  // 42 under "@"
  TPackage after(Save(*wb));
  const std::string sheet = after.Part("xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<c r=\"A8\" s=\"2\"><v>42</v></c>"), std::string::npos);
  EXPECT_NE(sheet.find("<v>10.632</v>"), std::string::npos);  // a duration is not shifted
  EXPECT_NE(sheet.find("<v>45000</v>"), std::string::npos);
  EXPECT_NE(
      after.Part("xl/workbook.xml").find("name=\"Secret\" sheetId=\"4\" state=\"veryHidden\""),
      std::string::npos);
  // The format's own default width is not written as another one; margins
  // come back as written; no page setup is added.
  EXPECT_EQ(sheet.find("defaultColWidth"), std::string::npos);
  EXPECT_NEAR(ws->ReadDefaultColWidth(suChars), 8.43, 1e-6);
  const std::string table = after.Part("xl/worksheets/sheet2.xml");
  EXPECT_NE(table.find("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\""),
            std::string::npos);
  EXPECT_EQ(table.find("<pageSetup"), std::string::npos);
}

TEST(KeptRoundTrip, DefinedNamesAndTablesAreInTheModel) {
  auto wb = Read("features.xlsx");
  const TsDefinedNames& names = wb->GetDefinedNames();
  TsWorksheet* data = wb->GetWorksheetByIndex(0);
  ASSERT_NE(names.Resolve("Rate", nullptr), nullptr);
  EXPECT_EQ(names.Resolve("Rate", nullptr)->RefersTo, "0.07");
  ASSERT_NE(names.Resolve("Local", data), nullptr);
  EXPECT_EQ(names.Resolve("Local", nullptr), nullptr);
  const int filter = names.Find("_xlnm._FilterDatabase", wb->GetWorksheetByIndex(2));
  ASSERT_GE(filter, 0);
  EXPECT_TRUE(names[filter].Hidden);
  // Print ranges live in the page layout and are written once.
  EXPECT_LT(names.Find("_xlnm.Print_Area", data), 0);
  EXPECT_EQ(data->PageLayout.NumPrintRanges(), 1);

  const TsTableDef* sales = wb->GetTables().FindByName("Sales");
  ASSERT_NE(sales, nullptr);
  EXPECT_EQ(sales->Sheet, wb->GetWorksheetByIndex(1));
  EXPECT_EQ(sales->Range.Row2, 3u);
  EXPECT_EQ(sales->ColumnNames, (std::vector<std::string>{"Region", "Q1", "Q2"}));

  // A renamed sheet takes its references in names along.
  data->SetName("Figures");
  ASSERT_NE(names.Resolve("Local", data), nullptr);
  EXPECT_EQ(names.Resolve("Local", data)->RefersTo, "Figures!$B$2:$B$5");
  const std::string book = TPackage(Save(*wb)).Part("xl/workbook.xml");
  EXPECT_NE(book.find(">Figures!$B$2:$B$5<"), std::string::npos);
  EXPECT_EQ(book.find("_xlnm.Print_Area\" localSheetId=\"0\">Figures!$A$1:$D$5"),
            book.rfind("_xlnm.Print_Area"));
}

TEST(KeptRoundTrip, RenamingInNamesSkipsTextAndOtherSheets) {
  TsWorkbook wb;
  TsWorksheet* ws = wb.AddWorksheet("Old");
  wb.AddWorksheet("Older");
  TsDefinedName n;
  n.Name = "Mix";
  n.RefersTo = "Old!A1+'old'!B2+Older!C3+\"Old!x\"+SUM('Old'!A1:A2)+$Old!A1+x]Old!A1";
  wb.GetDefinedNames().Add(n);
  ws->SetName("New one");
  EXPECT_EQ(wb.GetDefinedNames()[0].RefersTo,
            "'New one'!A1+'New one'!B2+Older!C3+\"Old!x\"+SUM('New one'!A1:A2)+$Old!A1+x]Old!A1");
}

TEST(KeptRoundTrip, ColourReferencesAndAutomaticPatternColoursStay) {
  using namespace tabulon::testing;
  const std::string styles = Styles(
      "<font><sz val=\"11\"/><color theme=\"4\" tint=\"0.39997558519241921\"/>"
      "<name val=\"Calibri\"/></font>",
      "<fill><patternFill patternType=\"mediumGray\"/></fill>",
      "<xf fontId=\"1\" fillId=\"2\" applyFill=\"1\"/>",
      "<dxfs count=\"1\"><dxf><font><b/></font></dxf></dxfs>");
  auto wb = ReadPackage(
      WorkbookParts({{"S", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c></row>"
                                    "</sheetData>")}},
                    {{"xl/styles.xml", styles}}));
  const TsCellFormat* f =
      wb->GetPointerToCellFormat(wb->GetWorksheetByIndex(0)->FindCell(0, 0)->FormatIndex);
  EXPECT_EQ(f->Background.FgColor, scBlack);  // automatic: the text colour
  const std::string out = TPackage(Save(*wb)).Part("xl/styles.xml");
  EXPECT_NE(out.find("<color theme=\"4\" tint=\"0.39997558519241921\"/>"), std::string::npos);
  EXPECT_NE(out.find("<fgColor rgb=\"FF000000\"/>"), std::string::npos);
  EXPECT_NE(out.find("<dxfs count=\"1\"><dxf><font><b/></font></dxf></dxfs>"), std::string::npos);
}

// The default font keeps the colour the file gave it: the theme's text
// colour stays that reference, and other fonts do not take it over. A
// black the file spelt out stays spelt out.
TEST(KeptRoundTrip, TheDefaultFontKeepsItsThemeColour) {
  using namespace tabulon::testing;
  std::string styles = Styles(
      "<font><sz val=\"10\"/><name val=\"Arial\"/></font>"
      "<font><sz val=\"9\"/><color rgb=\"FF000000\"/><name val=\"Arial\"/></font>",
      "", "<xf fontId=\"1\" applyFont=\"1\"/><xf fontId=\"2\" applyFont=\"1\"/>");
  const std::string plain = "<font><sz val=\"11\"/><name val=\"Calibri\"/></font>";
  styles.replace(styles.find(plain), plain.size(),
                 "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/></font>");
  auto wb = ReadPackage(
      WorkbookParts({{"S", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c>"
                                    "<c r=\"B1\" s=\"2\"><v>2</v></c></row></sheetData>")}},
                    {{"xl/styles.xml", styles}}));
  const std::string out = TPackage(Save(*wb)).Part("xl/styles.xml");
  EXPECT_NE(out.find("<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<font><sz val=\"10\"/><name val=\"Arial\"/></font>"), std::string::npos)
      << out;
  EXPECT_NE(out.find("<font><sz val=\"9\"/><color rgb=\"FF000000\"/><name val=\"Arial\"/>"),
            std::string::npos)
      << out;
}

// A workbook that counts its dates from 1904 is saved counting from 1904:
// every serial number comes back as it was read.
TEST(KeptRoundTrip, A1904WorkbookKeepsItsSerialNumbers) {
  using namespace tabulon::testing;
  auto wb = ReadPackage(WorkbookParts(
      {{"S", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>366</v></c>"
                      "<c r=\"B1\" s=\"1\"><v>43890.25</v></c></row></sheetData>")}},
      {{"xl/styles.xml", Styles("", "", "<xf numFmtId=\"14\" applyNumberFormat=\"1\"/>")}},
      "<workbookPr date1904=\"1\"/>"));
  TPackage after(Save(*wb));
  EXPECT_NE(after.Part("xl/workbook.xml").find("date1904=\"1\""), std::string::npos);
  const std::string sheet = after.Part("xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<v>366</v>"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("<v>43890.25</v>"), std::string::npos) << sheet;
}

// The model holds sizes in its own units, with some seven digits: a width
// or height it did not change is written with the digits the file gave.
TEST(KeptRoundTrip, WidthsAndHeightsKeepTheirDigits) {
  using namespace tabulon::testing;
  auto wb = ReadPackage(WorkbookParts(
      {{"S",
        SheetXml(
            "<cols><col min=\"1\" max=\"1\" width=\"14.7109375\" customWidth=\"1\"/>"
            "<col min=\"2\" max=\"3\" width=\"11.570733173076924\" customWidth=\"1\"/>"
            "<col min=\"4\" max=\"4\" width=\"20\" customWidth=\"1\"/></cols>"
            "<sheetData><row r=\"1\" ht=\"24.75\" customHeight=\"1\"><c r=\"A1\"><v>1</v></c></row>"
            "<row r=\"2\" ht=\"30\" customHeight=\"1\"/><row r=\"3\" ht=\"12.8\" "
            "customHeight=\"1\"/>"
            "</sheetData>")}}));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  ws->WriteColWidth(3, 9.5f, suChars);  // changed: written as the model has it
  const std::string out = TPackage(Save(*wb)).Part("xl/worksheets/sheet1.xml");
  for (const char* text : {"width=\"14.7109375\"", "width=\"11.570733173076924\"", "width=\"9.5\"",
                           "ht=\"24.75\"", "ht=\"30\"", "ht=\"12.8\""})
    EXPECT_NE(out.find(text), std::string::npos) << text << " in " << out;
}

// Colours of fonts, fills and borders keep the reference the file named
// them by; a plain colour that equals a theme colour stays plain, and a
// colour changed through the model is written as it now is.
TEST(KeptRoundTrip, ColourReferencesAreModelValuesOfTheirOwn) {
  using namespace tabulon::testing;
  const std::string styles =
      std::string("<styleSheet ") + kMainNs +
      "><fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
      "<font><sz val=\"11\"/><color theme=\"4\"/><name val=\"Calibri\"/></font></fonts>"
      "<fills><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill>"
      "<fill><patternFill patternType=\"solid\"><fgColor theme=\"5\" tint=\"-0.25\"/>"
      "<bgColor indexed=\"64\"/></patternFill></fill></fills>"
      "<borders><border/><border><left style=\"thin\"><color indexed=\"10\"/></left>"
      "<right/><top/><bottom/><diagonal/></border></borders>"
      "<cellXfs><xf/><xf fontId=\"1\" applyFont=\"1\"/>"
      "<xf fillId=\"2\" borderId=\"1\" applyFill=\"1\" applyBorder=\"1\"/></cellXfs></styleSheet>";
  auto wb = ReadPackage(WorkbookParts(
      {{"S", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c>"
                      "<c r=\"B1\" s=\"2\"><v>2</v></c><c r=\"C1\" s=\"2\"><v>3</v></c>"
                      "</row></sheetData>")}},
      {{"xl/styles.xml", styles}}));
  TsWorksheet* sheet = wb->GetWorksheetByIndex(0);
  const TsCellFormat a1 = *wb->GetPointerToCellFormat(sheet->FindCell(0, 0)->FormatIndex);
  const TsColorValue theme4 = wb->GetFont(a1.FontIndex)->Color;
  EXPECT_EQ(theme4.Theme, 4);
  // A2: a font given the very colour theme 4 resolves to, plainly.
  TsCellFormat plain = a1;
  plain.FontIndex = wb->FindOrAddFont("Calibri", 11, {}, theme4.Color);
  EXPECT_NE(plain.FontIndex, a1.FontIndex);
  sheet->WriteNumber(1, 0, 4);
  sheet->WriteCellFormat(sheet->FindCell(1, 0), plain);
  // C1: its fill edited to red.
  TsCellFormat red = *wb->GetPointerToCellFormat(sheet->FindCell(0, 2)->FormatIndex);
  EXPECT_EQ(red.Background.FgColor.Theme, 5);
  red.Background.FgColor = scRed;
  EXPECT_FALSE(red.Background.FgColor.HasReference());
  sheet->WriteCellFormat(sheet->FindCell(0, 2), red);

  const std::string out = TPackage(Save(*wb)).Part("xl/styles.xml");
  char argb[9];
  std::snprintf(argb, sizeof argb, "FF%02X%02X%02X", theme4.Color & 0xFF,
                (theme4.Color >> 8) & 0xFF, (theme4.Color >> 16) & 0xFF);
  const std::string rgb = std::string("rgb=\"") + argb + "\"";
  EXPECT_NE(out.find("<color theme=\"4\"/>"), std::string::npos) << out;
  EXPECT_NE(out.find("<color " + rgb + "/>"), std::string::npos) << out;
  EXPECT_NE(out.find("<fgColor theme=\"5\" tint=\"-0.25\"/>"), std::string::npos) << out;
  EXPECT_NE(out.find("<fgColor rgb=\"FFFF0000\"/>"), std::string::npos) << out;
  // The system colours beyond the palette (64: the window's text colour)
  // stay the index the file gave.
  EXPECT_NE(out.find("<bgColor indexed=\"64\"/>"), std::string::npos) << out;
  EXPECT_EQ(out.find("<bgColor theme="), std::string::npos) << out;
  EXPECT_NE(out.find("<left style=\"thin\"><color indexed=\"10\"/></left>"), std::string::npos)
      << out;
  // And back: each reads as it was written.
  TMemoryStream again(Save(*wb));
  TsWorkbook back;
  back.ReadFromStream(&again, sfidOOXML);
  TsWorksheet* b = back.GetWorksheetByIndex(0);
  auto fontOf = [&](uint32_t ARow, uint32_t ACol) {
    return back
        .GetFont(back.GetPointerToCellFormat(b->FindCell(ARow, ACol)->FormatIndex)->FontIndex)
        ->Color;
  };
  EXPECT_EQ(fontOf(0, 0).Theme, 4);
  EXPECT_EQ(fontOf(1, 0).Theme, -1);
  EXPECT_EQ(fontOf(1, 0).Color, theme4.Color);
}

TEST(KeptRoundTrip, OutlinesAlignmentAndLinkFontsStay) {
  using namespace tabulon::testing;
  const std::string styles =
      Styles("", "", "<xf applyAlignment=\"1\"><alignment horizontal=\"centerContinuous\"/></xf>");
  const std::string sheet = SheetXml(
      "<sheetPr><outlinePr summaryBelow=\"0\"/></sheetPr>"
      "<cols><col min=\"2\" max=\"3\" outlineLevel=\"1\" collapsed=\"1\"/>"
      "<col min=\"5\" max=\"5\" style=\"1\"/></cols>"
      "<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>x</t></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>link</t></is></c></row>"
      "<row r=\"2\" outlineLevel=\"2\" collapsed=\"1\"/></sheetData>"
      "<hyperlinks><hyperlink ref=\"B1\" r:id=\"rId1\"/></hyperlinks>");
  const std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      std::string(kRelNs) +
      "/hyperlink\" Target=\"https://example.com\" TargetMode=\"External\"/></Relationships>";
  auto wb = ReadPackage(WorkbookParts(
      {{"S", sheet}}, {{"xl/styles.xml", styles}, {"xl/worksheets/_rels/sheet1.xml.rels", rels}}));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  // The link keeps the cell's own (default) font; the look is the viewer's.
  EXPECT_EQ(ws->FindCell(0, 1)->FormatIndex, 0);
  TPackage after(Save(*wb));
  const std::string out = after.Part("xl/worksheets/sheet1.xml");
  EXPECT_NE(out.find("<outlinePr summaryBelow=\"0\"/>"), std::string::npos);
  EXPECT_NE(out.find("<col min=\"2\" max=\"3\" outlineLevel=\"1\" collapsed=\"1\"/>"),
            std::string::npos);
  // A column without a width gets none.
  EXPECT_NE(out.find("<col min=\"5\" max=\"5\" style=\"1\"/>"), std::string::npos);
  EXPECT_NE(out.find("<row r=\"2\" outlineLevel=\"2\" collapsed=\"1\">"), std::string::npos);
  EXPECT_NE(out.find("<c r=\"B1\" t=\"s\">"), std::string::npos);
  EXPECT_NE(after.Part("xl/styles.xml").find("horizontal=\"centerContinuous\""), std::string::npos);
}

// A kept element whose relationship id names nothing in the file (a drawing
// whose relationship is "rId0") must not come to name a part once the kept
// relationships are renumbered: the drawing the file never showed (here a
// part that does not even parse) would be read on the next open.
TEST(KeptRoundTrip, AnIdThatNamedNothingStillNamesNothing) {
  using namespace tabulon::testing;
  const std::string rels = OneRelationshipXml("rId0", "drawing", "../drawings/drawing1.xml");
  auto wb = ReadPackage(WorkbookParts(
      {{"S", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
                      "<drawing r:id=\"rId1\"/>")}},
      {{"xl/worksheets/_rels/sheet1.xml.rels", rels},
       {"xl/drawings/drawing1.xml", "<wsDr><twoCellAnchor></wsDr>"}}));
  // Damaged, and said so.
  EXPECT_NE(wb->ErrorMsg().find("its drawing names relationship \"rId1\""), std::string::npos)
      << wb->ErrorMsg();
  TPackage after(Save(*wb));
  const std::string sheet = after.Part("xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<drawing r:id=\"rIdUnresolved1\"/>"), std::string::npos) << sheet;
  for (const auto& rel : after.Pkg.ReadRelationships("xl/worksheets/sheet1.xml"))
    EXPECT_NE(rel.Id, "rIdUnresolved1");
  // The saved file opens again, with the same cells.
  TMemoryStream ms(Save(*wb));
  TsWorkbook again;
  ASSERT_NO_THROW(again.ReadFromStream(&ms, sfidOOXML));
  EXPECT_EQ(again.GetWorksheetByIndex(0)->Cells.Count(), 1u);
}

// XML cannot hold a control character in an attribute, so the writer puts
// U+2395 in its place: a sheet name is read that way at once (and logged),
// so that a saved copy names its sheets as the workbook that saved it.
TEST(KeptRoundTrip, ControlCharactersOfASheetNameAreReadAsTheyWillBeWritten) {
  using namespace tabulon::testing;
  const std::string sheet = SheetXml("<sheetData/>");
  auto wb = ReadPackage(WorkbookParts({{"Sec\x19ond", sheet}, {"Tab&#9;bed", sheet}}));
  EXPECT_EQ(wb->GetWorksheetByIndex(0)->GetName(), "Sec\xE2\x8E\x95ond");
  EXPECT_EQ(wb->GetWorksheetByIndex(1)->GetName(), "Tab\tbed");  // TAB an attribute can hold
  EXPECT_NE(wb->ErrorMsg().find("Control characters in sheet name \"Sec\xE2\x8E\x95ond\""),
            std::string::npos)
      << wb->ErrorMsg();
  TMemoryStream ms(Save(*wb));
  TsWorkbook again;
  again.ReadFromStream(&ms, sfidOOXML);
  EXPECT_EQ(again.GetWorksheetByIndex(0)->GetName(), "Sec\xE2\x8E\x95ond");
  EXPECT_EQ(again.GetWorksheetByIndex(1)->GetName(), "Tab\tbed");
}

// The same for a number format's code: a saved copy shows its cells alike.
TEST(KeptRoundTrip, ControlCharactersOfANumberFormatAreReadAsTheyWillBeWritten) {
  using namespace tabulon::testing;
  std::string styles = Styles("", "", "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/>");
  styles.insert(styles.find('>') + 1,
                "<numFmts><numFmt numFmtId=\"164\" formatCode=\"0.\x10"
                "00\"/></numFmts>");
  auto wb = ReadPackage(
      WorkbookParts({{"S", SheetXml("<sheetData><row r=\"1\"><c r=\"A1\" s=\"1\"><v>2</v></c></row>"
                                    "</sheetData>")}},
                    {{"xl/styles.xml", styles}}));
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  EXPECT_EQ(ws->ReadAsText(ws->FindCell(0, 0)),
            "2.\xE2\x8E\x95"
            "00");
  EXPECT_NE(wb->ErrorMsg().find("Control characters in number format 164"), std::string::npos)
      << wb->ErrorMsg();
  TMemoryStream ms(Save(*wb));
  TsWorkbook again;
  again.ReadFromStream(&ms, sfidOOXML);
  TsWorksheet* back = again.GetWorksheetByIndex(0);
  EXPECT_EQ(back->ReadAsText(back->FindCell(0, 0)),
            "2.\xE2\x8E\x95"
            "00");
}

// Comments keep who wrote them and the formatting of their runs; an edited
// comment is written from its new text, by the same author.
TEST(KeptRoundTrip, CommentsKeepTheirAuthorsAndRuns) {
  auto named = Read("../xlsx/gnumeric_features_from_openpyxl.xlsx");
  const std::string authors = TPackage(Save(*named)).Part("xl/comments1.xml");
  EXPECT_NE(authors.find("<authors><author>Author</author></authors>"), std::string::npos)
      << authors;

  auto wb = Read("features.xlsx");
  const std::string kept = TPackage(Save(*wb)).Part("xl/comments1.xml");
  EXPECT_NE(kept.find("<rPr><sz val=\"8\"/><color indexed=\"81\"/><rFont val=\"Tahoma\"/>"
                      "<family val=\"2\"/></rPr><t>Checked figure</t>"),
            std::string::npos)
      << kept;
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  ASSERT_NE(ws->Comments.FindByRowCol(1, 1), nullptr);
  ws->Comments.FindByRowCol(1, 1)->Author = "Ann";
  ws->WriteComment(1, 1, "Checked twice");
  const std::string edited = TPackage(Save(*wb)).Part("xl/comments1.xml");
  EXPECT_NE(edited.find("<author>Ann</author>"), std::string::npos) << edited;
  EXPECT_NE(edited.find("Checked twice"), std::string::npos) << edited;
  EXPECT_EQ(edited.find("Tahoma"), std::string::npos) << edited;
}

}  // namespace
}  // namespace tabulon
