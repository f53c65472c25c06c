// Conditional formats are written from the model: an unchanged save says
// what the file said, rules written from the model say it too, and edited,
// added and removed rules are saved as edited, with their differential
// formats. The fixture comes from XlsxWriter with a few hand-made pieces
// (tests/fixtures/conditional_formats/make_fixtures.py).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/streams.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "xlsx/xlsx_format.h"
#include "xlsx/xlsx_package.h"

namespace tabulon {
namespace {

// Round-trips conditional formats through the xlsx reader and writer. ReadFile loads a workbook, a
// test edits the model or leaves it alone, SaveToMemory turns it into package bytes, and TParts
// opens those bytes so that elements can be compared as canonical text. Where the model matters
// more than the XML, the saved file is read into a second workbook and its fields are compared.
// Rows, columns and sheets are counted from 0 in the model, but sheet numbers in part names count
// from 1.
const std::string kFixture =
    std::string(TABULON_FIXTURES_DIR) + "/conditional_formats/cf_rules.xlsx";

// The option has to be set before the read, because it decides what the read takes from the file.
std::unique_ptr<TsWorkbook> ReadFile(const std::string& APath) {
  RegisterXlsxFormat();
  auto wb = std::make_unique<TsWorkbook>();
  wb->Options += boReadFormulas;
  wb->ReadFromFile(APath, sfidOOXML);
  return wb;
}

// The process id keeps test processes running side by side off each other's files. Within one
// process the same name gives the same path, so a file must be done with before its name is used
// again.
std::string TempPath(const char* AName) {
  return (std::filesystem::temp_directory_path() /
          ("tabulon_cf_" + std::to_string(getpid()) + "_" + AName))
      .string();
}

// Goes through a real file, which is removed before the bytes are returned, so several saves in
// one test can share the name.
std::string SaveToMemory(TsWorkbook& AWorkbook) {
  const std::string path = TempPath("out.xlsx");
  AWorkbook.WriteToFile(path, sfidOOXML, true);
  TMemoryStream ms;
  ms.LoadFromFile(path);
  std::filesystem::remove(path);
  return ms.Data();
}

// An element as comparable text: name, attributes in name order, text and
// children in order (how attributes are ordered or quoted does not count).
std::string Canonical(const pugi::xml_node& ANode) {
  std::string out = std::string("<") + ANode.name();
  std::vector<std::pair<std::string, std::string>> attrs;
  for (pugi::xml_attribute a : ANode.attributes()) attrs.emplace_back(a.name(), a.value());
  // Sorting makes attribute order irrelevant: y="2" x="1" and x="1" y="2" both come out as x="1"
  // y="2".
  std::sort(attrs.begin(), attrs.end());
  for (const auto& [n, v] : attrs) out += " " + n + "=\"" + v + "\"";
  out += ">";
  // Child order does count. Nodes other than elements and plain text, such as comments, add
  // nothing to the result.
  for (pugi::xml_node c : ANode.children()) {
    if (c.type() == pugi::node_element)
      out += Canonical(c);
    else if (c.type() == pugi::node_pcdata)
      out += c.value();
  }
  return out + "</" + ANode.name() + ">";
}

// Holds an opened package. Each query parses its part afresh, so nothing is shared between calls.
struct TParts {
  TsXlsxPackage Pkg;
  explicit TParts(const std::string& AData) { Pkg.OpenMemory(AData); }
  // The canonical texts of the root's children of these names, in order.
  std::vector<std::string> Elements(const std::string& APart,
                                    const std::vector<std::string>& ANames) const {
    pugi::xml_document doc;
    std::vector<std::string> out;
    // A part that cannot be loaded gives an empty list, the same as a part without these elements.
    if (!Pkg.LoadXmlPart(APart, doc)) return out;
    // Only direct children of the root are looked at. The result follows the document's order, not
    // that of ANames.
    for (pugi::xml_node c : doc.document_element().children())
      if (std::find(ANames.begin(), ANames.end(), c.name()) != ANames.end())
        out.push_back(Canonical(c));
    return out;
  }
  // The extension list belongs here because extended data bars and extension-only rules live in
  // it. It is the last element of a worksheet, which is why tests look for it in back().
  std::vector<std::string> Formats(int ASheet) const {
    return Elements("xl/worksheets/sheet" + std::to_string(ASheet) + ".xml",
                    {"conditionalFormatting", "extLst"});
  }
  // The whole dxfs element becomes one text, so the list has one entry however many formats are
  // inside.
  std::vector<std::string> Dxfs() const { return Elements("xl/styles.xml", {"dxfs"}); }
};

// Takes the fixture's bytes straight from disk, so the expected side never passes through the
// model or the writer.
TParts Original() {
  TMemoryStream in;
  in.LoadFromFile(kFixture);
  return TParts(in.Data());
}

// Compares both sheets of the fixture and then the differential formats, which the rules refer to
// by index.
void ExpectSameFormats(const TParts& AWas, const TParts& AIs) {
  for (int sheet = 1; sheet <= 2; ++sheet) {
    const auto was = AWas.Formats(sheet), is = AIs.Formats(sheet);
    // The sizes must agree before the loop indexes both lists. A failure here leaves only this
    // helper, not the calling test.
    ASSERT_EQ(was.size(), is.size()) << "sheet " << sheet;
    for (size_t i = 0; i < was.size(); ++i) EXPECT_EQ(was[i], is[i]) << "sheet " << sheet;
  }
  EXPECT_EQ(AWas.Dxfs(), AIs.Dxfs());
}

TEST(ConditionalFormatWrite, UnchangedSaveSaysWhatTheFileSaid) {
  auto wb = ReadFile(kFixture);
  // Guards against an empty pass: the comparison below says little about the model if the reader
  // found no rules.
  ASSERT_GE(wb->GetWorksheetByIndex(0)->ConditionalFormats.Count(), 15u);
  ExpectSameFormats(Original(), TParts(SaveToMemory(*wb)));
}

TEST(ConditionalFormatWrite, RulesWrittenFromTheModelSayWhatTheFileSaid) {
  // Every rule counts as changed: each is written from the model, with what
  // the model does not hold taken from the file's element.
  auto wb = ReadFile(kFixture);
  // AsRead is the rule as the file gave it, and Unchanged() compares against it. Flipping a flag
  // in that snapshot alone makes the rule count as changed while its own values stay those of the
  // file, so the output must still match. The snapshot is shared, so a copy is altered and put in
  // its place.
  for (int s = 0; s < wb->GetWorksheetCount(); ++s)
    for (TsConditionalFormat& f : wb->GetWorksheetByIndex(s)->ConditionalFormats.Items())
      for (TsCFRule& r : f.Rules) {
        auto copy = std::make_shared<TsCFRule>(*r.AsRead);
        copy->StopIfTrue = !copy->StopIfTrue;
        r.AsRead = copy;
        ASSERT_FALSE(r.Unchanged());
      }
  ExpectSameFormats(Original(), TParts(SaveToMemory(*wb)));
}

// The format of a sheet whose first range starts at the cell.
TsConditionalFormat* FormatAt(TsWorksheet& ASheet, uint32_t ARow, uint32_t ACol) {
  // The pointer leads into the sheet's own list, so edits through it change the sheet. Formats
  // without ranges are skipped before Ranges[0] is touched, and null means no match, which callers
  // check first.
  for (TsConditionalFormat& f : ASheet.ConditionalFormats.Items())
    if (!f.Ranges.empty() && f.Ranges[0].Row1 == ARow && f.Ranges[0].Col1 == ACol) return &f;
  return nullptr;
}

TEST(ConditionalFormatWrite, EditedAddedAndRemovedRulesAreSavedAsEdited) {
  auto wb = ReadFile(kFixture);
  TsWorksheet& sheet = *wb->GetWorksheetByIndex(0);

  // A1:A10: the first rule gets a style of its own.
  TsConditionalFormat* a = FormatAt(sheet, 0, 0);
  ASSERT_NE(a, nullptr);
  // Starting from an empty style drops whatever the file's format had set, so only the fill and
  // italics below remain.
  a->Rules[0].Style = TsCFStyle();
  a->Rules[0].Style.HasFill = true;
  a->Rules[0].Style.Fill.Style = fsSolidFill;
  a->Rules[0].Style.Fill.FgColor = scBlue;
  a->Rules[0].Style.SetStyles += fssItalic;
  // E1:E10: the duplicate rule goes.
  TsConditionalFormat* e = FormatAt(sheet, 0, 4);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->Rules[0].Type, cfrDuplicateValues);
  // The unique-values rule moves up to index 0, where the read-back expects it.
  e->Rules.erase(e->Rules.begin());
  // M1:M10: the text of the first rule changes; its formula follows.
  TsConditionalFormat* m = FormatAt(sheet, 0, 12);
  ASSERT_NE(m, nullptr);
  // Only Text is set. The formula in the model is left as read, so the saved one has to be made
  // from the new text.
  m->Rules[0].Text = "ch";
  // New: a text rule without a formula and a solid data bar.
  TsConditionalFormat added;
  // Rows 0 to 9 of column 20, which is U1:U10.
  added.Ranges.push_back(tabulon::Range(0, 20, 9, 20));
  TsCFRule ends;
  ends.Type = cfrEndsWith;
  // The quote tests escaping: inside the formula's string it must be doubled, so a"b is written as
  // "a""b".
  ends.Text = "a\"b";
  ends.StopIfTrue = true;
  ends.Style.HasFontColor = true;
  ends.Style.FontColor = scRed;
  ends.Style.HasNumberFormat = true;
  ends.Style.NumberFormat = "0.0%";
  added.Rules.push_back(ends);
  TsCFRule bar;
  bar.Type = cfrDataBar;
  // A solid fill can only be said in the extended form of a data bar. The lengths 0 and 100 differ
  // from the format's defaults of 10 and 90, so a lost attribute would show on reading back.
  bar.Gradient = false;
  bar.MinLength = 0;
  bar.MaxLength = 100;
  bar.Colors = {scGreen};
  added.Rules.push_back(bar);
  sheet.ConditionalFormats.Add(added);

  const std::string saved = SaveToMemory(*wb);
  TParts out(saved);
  // The file's differential format stays first; the new ones follow.
  pugi::xml_document styles;
  ASSERT_TRUE(out.Pkg.LoadXmlPart("xl/styles.xml", styles));
  pugi::xml_node dxfs = styles.document_element().child("dxfs");
  pugi::xml_document orig;
  const TParts was = Original();
  ASSERT_TRUE(was.Pkg.LoadXmlPart("xl/styles.xml", orig));
  pugi::xml_node origDxfs = orig.document_element().child("dxfs");
  // Counts the dxf elements themselves, so that the count attribute can be checked against them.
  const auto count = [](pugi::xml_node ANode) {
    return static_cast<int>(
        std::distance(ANode.children("dxf").begin(), ANode.children("dxf").end()));
  };
  const int before = count(origDxfs);
  // Two are new: the restyled rule on A1 and the ends-with rule. The data bar sets no style, and
  // the format of the erased rule is not taken out.
  EXPECT_EQ(count(dxfs), before + 2);
  EXPECT_EQ(dxfs.attribute("count").as_int(), before + 2);
  auto o = origDxfs.children("dxf").begin();
  for (pugi::xml_node d : dxfs.children("dxf")) {
    // Stops once the file's own formats are used up; the two new ones have no counterpart to
    // compare with.
    if (o == origDxfs.children("dxf").end()) break;
    EXPECT_EQ(Canonical(d), Canonical(*o++));
  }

  const std::string path = TempPath("edited.xlsx");
  {
    // The inner block closes the stream, so all bytes are on disk before the file is read.
    std::ofstream f(path, std::ios::binary);
    f << saved;
  }
  auto back = ReadFile(path);
  std::filesystem::remove(path);
  TsWorksheet& s2 = *back->GetWorksheetByIndex(0);
  EXPECT_EQ(s2.ConditionalFormats.Count(), sheet.ConditionalFormats.Count());
  const TsCFRule& a2 = FormatAt(s2, 0, 0)->Rules[0];
  EXPECT_EQ(a2.Style.Fill.FgColor, scBlue);
  EXPECT_TRUE(a2.Style.SetStyles.Contains(fssItalic));
  // Indices count from 0, so the first format appended after the existing ones has the index
  // "before".
  EXPECT_EQ(a2.DxfId, before);
  // The neighbouring rule keeps its index, so appending did not renumber the formats already
  // there.
  EXPECT_EQ(FormatAt(s2, 0, 0)->Rules[1].DxfId, FormatAt(sheet, 0, 0)->Rules[1].DxfId);
  ASSERT_EQ(FormatAt(s2, 0, 4)->Rules.size(), 1u);
  EXPECT_EQ(FormatAt(s2, 0, 4)->Rules[0].Type, cfrUniqueValues);
  const TsCFRule& m2 = FormatAt(s2, 0, 12)->Rules[0];
  EXPECT_EQ(m2.Text, "ch");
  ASSERT_EQ(m2.Formulas.size(), 1u);
  EXPECT_EQ(m2.Formulas[0], "NOT(ISERROR(SEARCH(\"ch\",M1)))");
  const TsConditionalFormat* n = FormatAt(s2, 0, 20);
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(n->Rules.size(), 2u);
  EXPECT_EQ(n->Rules[0].Type, cfrEndsWith);
  EXPECT_EQ(n->Rules[0].Text, "a\"b");
  EXPECT_TRUE(n->Rules[0].StopIfTrue);
  ASSERT_EQ(n->Rules[0].Formulas.size(), 1u);
  EXPECT_EQ(n->Rules[0].Formulas[0], "RIGHT(U1,LEN(\"a\"\"b\"))=\"a\"\"b\"");
  EXPECT_EQ(n->Rules[0].Style.FontColor, scRed);
  EXPECT_EQ(n->Rules[0].Style.NumberFormat, "0.0%");
  // Priorities after every rule the sheet had.
  int32_t highest = 0;
  // Taken from the edited sheet in memory, not from the copy read back, whose new rules already
  // carry the numbers being checked.
  for (const TsConditionalFormat& f : sheet.ConditionalFormats.Items())
    for (const TsCFRule& r : f.Rules) highest = std::max(highest, r.Priority);
  EXPECT_EQ(n->Rules[0].Priority, highest + 1);
  EXPECT_EQ(n->Rules[1].Priority, highest + 2);
  // The solid bar went into the extended form as well.
  EXPECT_EQ(n->Rules[1].Type, cfrDataBar);
  EXPECT_FALSE(n->Rules[1].Gradient);
  EXPECT_EQ(n->Rules[1].MinLength, 0);
  EXPECT_EQ(n->Rules[1].MaxLength, 100);
  // The id is what ties the basic rule to its extended form.
  EXPECT_FALSE(n->Rules[1].ExtensionID.empty());
  ASSERT_FALSE(n->Rules[1].Colors.empty());
  EXPECT_EQ(n->Rules[1].Colors[0], scGreen);
  // The rules only the extension holds and the sparklines are still there.
  const auto formats = out.Formats(1);
  ASSERT_FALSE(formats.empty());
  EXPECT_NE(formats.back().find("3Flags"), std::string::npos);
  EXPECT_NE(formats.back().find("sparklineGroups"), std::string::npos);
  // Exactly one element may hold it: none would mean it was lost, two that it was written twice.
  EXPECT_EQ(
      std::count_if(formats.begin(), formats.end(),
                    [](const std::string& F) { return F.find("futureKind") != std::string::npos; }),
      1);
}

// No rule here comes from a file, so there is no element to fall back on and everything written
// must come from the model.
TEST(ConditionalFormatWrite, RulesOfAWorkbookMadeInTheModelReadBackAsMade) {
  RegisterXlsxFormat();
  TsWorkbook wb;
  TsWorksheet* sheet = wb.AddWorksheet("Made");
  for (uint32_t r = 0; r < 5; ++r) sheet->WriteNumber(r, 0, r);
  TsConditionalFormat f;
  // One format over two separate ranges, A1:A5 and C1:D2, which must stay together and in order.
  f.Ranges = {tabulon::Range(0, 0, 4, 0), tabulon::Range(0, 2, 1, 3)};
  TsCFRule between;
  between.Type = cfrCellIs;
  between.Operator = cfoNotBetween;
  between.Formulas = {"1", "$A$5"};
  between.Style.Borders = TsCellBorders() + cbWest + cbSouth;
  between.Style.BorderStyles[cbWest] = {lsDashed, scRed};
  between.Style.BorderStyles[cbSouth] = {lsDouble, scBlue};
  // Bold is explicitly switched off, which differs from leaving it unmentioned, so both sets have
  // to survive.
  between.Style.ClearStyles = TsFontStyles() + fssBold;
  between.Style.SetStyles = TsFontStyles() + fssUnderline + fssStrikeOut;
  f.Rules.push_back(between);
  TsCFRule top;
  top.Type = cfrTop10;
  top.Rank = 2;
  top.Bottom = true;
  top.Percent = true;
  top.Style.HasFill = true;
  // A pattern with two different colours shows up a swap of foreground and background.
  top.Style.Fill.Style = fsHatchDiag;
  top.Style.Fill.FgColor = scRed;
  top.Style.Fill.BgColor = scGreen;
  f.Rules.push_back(top);
  TsCFRule dates;
  dates.Type = cfrTimePeriod;
  dates.TimePeriod = "lastWeek";
  dates.Style = top.Style;  // one differential format for both
  f.Rules.push_back(dates);
  TsCFRule icons;
  icons.Type = cfrIconSet;
  icons.IconSet = "4Arrows";
  icons.ReverseIcons = true;
  icons.ShowValue = false;
  // The thresholds are 0 percent and then the numbers 2, 4 and 6. Only the one at 4 is strictly
  // greater, so a lost flag is noticed.
  for (int i = 0; i < 4; ++i) {
    TsCFValue v;
    v.Kind = i == 0 ? cfvPercent : cfvNumber;
    v.Value = std::to_string(i * 2);
    v.GreaterOrEqual = i != 2;
    icons.Values.push_back(v);
  }
  f.Rules.push_back(icons);
  sheet->ConditionalFormats.Add(f);

  const std::string path = TempPath("made.xlsx");
  wb.WriteToFile(path, sfidOOXML, true);
  auto back = ReadFile(path);
  {
    TMemoryStream ms;
    ms.LoadFromFile(path);
    // This shows only that a dxfs element exists; that two rules share a format is checked through
    // their DxfId.
    EXPECT_EQ(TParts(ms.Data()).Dxfs().size(), 1u);
  }
  std::filesystem::remove(path);
  const auto& items = back->GetWorksheetByIndex(0)->ConditionalFormats.Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Ranges, f.Ranges);
  ASSERT_EQ(items[0].Rules.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const TsCFRule& was = f.Rules[i];
    const TsCFRule& is = items[0].Rules[i];
    EXPECT_EQ(is.Type, was.Type) << i;
    EXPECT_EQ(is.Style, was.Style) << i;
    // No priorities were set in the model; the writer numbers the rules 1 to 4 in their order.
    EXPECT_EQ(is.Priority, static_cast<int32_t>(i + 1)) << i;
  }
  EXPECT_EQ(items[0].Rules[0].Operator, cfoNotBetween);
  EXPECT_EQ(items[0].Rules[0].Formulas, between.Formulas);
  EXPECT_EQ(items[0].Rules[1].Rank, 2);
  EXPECT_TRUE(items[0].Rules[1].Bottom && items[0].Rules[1].Percent);
  EXPECT_EQ(items[0].Rules[1].DxfId, items[0].Rules[2].DxfId);
  EXPECT_EQ(items[0].Rules[2].TimePeriod, "lastWeek");
  // The rule was given only its period, so this formula was made on saving.
  ASSERT_EQ(items[0].Rules[2].Formulas.size(), 1u);
  EXPECT_NE(items[0].Rules[2].Formulas[0].find("WEEKDAY(TODAY())"), std::string::npos);
  EXPECT_EQ(items[0].Rules[3].IconSet, "4Arrows");
  EXPECT_TRUE(items[0].Rules[3].ReverseIcons);
  EXPECT_FALSE(items[0].Rules[3].ShowValue);
  EXPECT_EQ(items[0].Rules[3].Values, icons.Values);
}

// The first attribute AAttr of an element named AName in a part.
std::string AttrOf(const TParts& AParts, const std::string& APart, const char* AName,
                   const char* AAttr) {
  pugi::xml_document doc;
  // "?" means the part did not load, while an empty text means no such element or attribute. A
  // test expecting an empty text therefore cannot pass on a missing part.
  if (!AParts.Pkg.LoadXmlPart(APart, doc)) return "?";
  pugi::xml_node n =
      doc.find_node([&](pugi::xml_node ANode) { return std::strcmp(ANode.name(), AName) == 0; });
  return n ? n.attribute(AAttr).value() : "";
}

TEST(ConditionalFormatWrite, InsertedAndDeletedLinesMoveRulesAndKeptValidations) {
  auto wb = ReadFile(kFixture);
  // A row inserted above the sparkline moves it along.
  {
    auto moved = ReadFile(kFixture);
    // Two rows go in at the top, so the sparkline at P1 ends up at P3. A workbook of its own keeps
    // this apart from the deletion below.
    moved->GetWorksheetByIndex(0)->InsertRows(0, 2);
    const TParts out(SaveToMemory(*moved));
    const auto formats = out.Formats(1);
    EXPECT_NE(formats.back().find("<xm:sqref>P3</xm:sqref>"), std::string::npos);
    EXPECT_NE(formats.back().find("colorSeries"), std::string::npos);
  }
  // Removing row 1 shortens A1:A10 to A1:A9. On the second sheet the inserted row shifts A1:A5 to
  // A2:A6 without changing its length.
  wb->GetWorksheetByIndex(0)->DeleteRows(0, 1);
  TsWorksheet* other = wb->GetWorksheetByIndex(1);
  other->InsertRows(0, 1);
  {
    const TParts out(SaveToMemory(*wb));
    EXPECT_EQ(AttrOf(out, "xl/worksheets/sheet1.xml", "conditionalFormatting", "sqref"), "A1:A9");
    const auto formats = out.Formats(1);
    // The extended form of the bar on H moved with it.
    EXPECT_NE(formats.back().find("<xm:sqref>H1:H9</xm:sqref>"), std::string::npos);
    // So did the sparkline in row 1, which is gone now with its group.
    EXPECT_EQ(formats.back().find("sparkline"), std::string::npos);
    EXPECT_EQ(AttrOf(out, "xl/worksheets/sheet2.xml", "conditionalFormatting", "sqref"), "A2:A6");
    EXPECT_EQ(AttrOf(out, "xl/worksheets/sheet2.xml", "dataValidation", "sqref"), "B2:B6");
  }
  // The validated column goes: so does the validation.
  other->DeleteCols(1, 1);
  // The same workbook is saved a second time after a further edit, so the first save must have
  // left the model usable.
  const TParts out(SaveToMemory(*wb));
  // Empty means the enclosing element is gone too, not left behind with a count of 0.
  EXPECT_EQ(AttrOf(out, "xl/worksheets/sheet2.xml", "dataValidations", "count"), "");
  EXPECT_EQ(AttrOf(out, "xl/worksheets/sheet2.xml", "conditionalFormatting", "sqref"), "A2:A6");
}

}  // namespace
}  // namespace tabulon
