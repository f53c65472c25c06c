// Formulas as files store them: "_xlfn." / "_xlws." prefixes of newer
// functions, whole-column references, and a file read with its formulas and
// written back keeping every formula or, where one is not understood, the
// cached result.
#include <gmock/gmock.h>

#include "../xlsx/xlsx_zip_builder.h"
#include "core/streams.h"
#include "formula_test_support.h"
#include "model/formula_engine.h"
#include "xlsx/xlsx_format.h"
#include "xlsx/xlsx_writer.h"

namespace tabulon {
namespace {

struct PrefixCase {
  const char* Text;
  const char* Printed;  // "!" + message when refused
};

struct PrefixedNames : FormulaFixture, ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixedNames, ReadAsTheBuiltInOrRefused) {
  const PrefixCase& c = GetParam();
  std::string error = ParseError(c.Text);
  // A leading "!" makes the case expect a parse error with exactly this message. Otherwise the
  // formula must parse and print as given.
  if (c.Printed[0] == '!')
    EXPECT_EQ("!" + error, c.Printed) << c.Text;
  else
    EXPECT_EQ(Reprint(c.Text), c.Printed) << error;
}

// A prefix is dropped on reading if a known function follows, whatever its case and even if both
// prefixes are stacked. Printing puts it back only where the function needs it: SUM comes out
// bare, XLOOKUP with "_xlfn.". Without the dot, or with no name after it, there is no prefix to
// drop, and the error quotes the whole name in capitals.
INSTANTIATE_TEST_SUITE_P(
    Table, PrefixedNames,
    ::testing::Values(PrefixCase{"_xlfn.SUM(1,2)", "SUM(1,2)"},
                      PrefixCase{"_XLFN.average(A1:A2)", "AVERAGE(A1:A2)"},
                      PrefixCase{"_xlfn._xlws.SUM(A:A)", "SUM(A:A)"},
                      PrefixCase{"_xlws.COUNT(1)+1", "COUNT(1)+1"},
                      PrefixCase{"_xlfn.XLOOKUP(1,A:A,B:B)", "_xlfn.XLOOKUP(1,A:A,B:B)"},
                      PrefixCase{"_xlfn.NOSUCHFN(1,A:A)", "!Unknown identifier: _XLFN.NOSUCHFN"},
                      PrefixCase{"_xlfn.(1)", "!Unknown identifier: _XLFN."},
                      PrefixCase{"_xlfnSUM(1)", "!Unknown identifier: _XLFNSUM"},
                      PrefixCase{"_SUM(1)", "!Unknown identifier: _SUM"}));

using namespace tabulon::testing;

// Builds a one-sheet package around the given sheet XML and reads it. The option has to be set
// before reading so that formulas come in along with their cached values, and the callers must
// have registered the xlsx format first.
std::unique_ptr<TsWorkbook> ReadXlsx(const std::string& AData) {
  auto wb = std::make_unique<TsWorkbook>();
  wb->Options += boReadFormulas;
  TMemoryStream ms(MakeZip(WorkbookParts({{"Sheet1", SheetXml(AData)}}, {})));
  wb->ReadFromStream(&ms, sfidOOXML);
  return wb;
}

// Sends the workbook through the xlsx writer and reader in memory. Writing leaves the stream at
// its end, so it is rewound before the new workbook reads it. No calculation is asked for in
// between, so the copy can be checked for the values that were stored.
std::unique_ptr<TsWorkbook> WriteAndRead(TsWorkbook& ABook) {
  TMemoryStream stream;
  ABook.WriteToStream(&stream, sfOOXML);
  auto back = std::make_unique<TsWorkbook>();
  back->Options += boReadFormulas;
  stream.SetPosition(0);
  back->ReadFromStream(&stream, sfOOXML);
  return back;
}

TEST(FormulaFileRoundTrip, PrefixedAndWholeColumnFormulasSurviveWritingBack) {
  // Both registrations come before any reading: the engine parses the formulas that the xlsx
  // reader finds.
  InstallFormulaEngine();
  RegisterXlsxFormat();
  auto wb = ReadXlsx(
      "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c "
      "r=\"B1\"><f>_xlfn.SUM(A:A)</f><v>3</v></c>"
      "<c r=\"C1\"><f>_xlfn.NOSUCHFN(1,A:A,B:B)</f><v>7</v></c>"
      "<c r=\"D1\"><f>SUM($2:$3)+COUNT(Sheet1!A:A)</f><v>5</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData>");
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  // The prefix is already gone from the formula text after reading, not only after writing back.
  EXPECT_EQ(ws->ReadFormula(ws->FindCell(0, 1)), "SUM(A:A)");
  // Not understood: the text is kept as written with its cached result, and
  // the reason is logged.
  EXPECT_TRUE(HasFormula(ws->FindCell(0, 2)));
  EXPECT_EQ(ws->ReadFormula(ws->FindCell(0, 2)), "_xlfn.NOSUCHFN(1,A:A,B:B)");
  EXPECT_EQ(ws->FindCell(0, 2)->NumberValue, 7);
  EXPECT_THAT(wb->Log, ::testing::Contains(::testing::HasSubstr("_XLFN.NOSUCHFN")));
  EXPECT_EQ(ws->ReadFormula(ws->FindCell(0, 3)), "SUM($2:$3)+COUNT(Sheet1!A:A)");

  auto back = WriteAndRead(*wb);
  TsWorksheet* bs = back->GetWorksheetByIndex(0);
  EXPECT_EQ(bs->ReadFormula(bs->FindCell(0, 1)), "SUM(A:A)");
  EXPECT_EQ(bs->FindCell(0, 1)->NumberValue, 3);
  EXPECT_EQ(bs->ReadFormula(bs->FindCell(0, 2)), "_xlfn.NOSUCHFN(1,A:A,B:B)");
  EXPECT_EQ(bs->FindCell(0, 2)->NumberValue, 7);
  EXPECT_EQ(bs->ReadFormula(bs->FindCell(0, 3)), "SUM($2:$3)+COUNT(Sheet1!A:A)");
  // D1 was stored with 5, but its formula gives 4: rows 2 and 3 hold only the 2 in A2, and column
  // A holds two numbers. The 4 therefore proves a real calculation, while B1's 1 + 2 happens to
  // agree with its cached 3.
  back->CalcFormulas();
  EXPECT_EQ(bs->FindCell(0, 1)->NumberValue, 3);
  EXPECT_EQ(bs->FindCell(0, 3)->NumberValue, 2 + 2);
  EXPECT_EQ(bs->FindCell(0, 2)->NumberValue, 7);  // still the cached result
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

using namespace tabulon::testing;

// A package whose formulas refer to another workbook through an external
// link part, and hold an array formula over two cells.
std::string LinkedPackage() {
  // In the formulas, [1] names the first external reference. The link part carries copies of the
  // other workbook's cells, its sheetId counting the sheet names from 0: Data!A1 is 0.5, Data!B2
  // is 21 and 'My Data'!A1 is the text "x". The name Rate points to Data!$A$1. No other.xlsx is
  // needed to calculate. The cached 1 in A1 and 0 in D1 differ from the true results on purpose of
  // telling them apart.
  TParts parts = WorkbookParts(
      {{"Sheet1",
        SheetXml("<sheetData><row r=\"1\"><c r=\"A1\"><f>[1]Data!B2*2</f><v>1</v></c>"
                 "<c r=\"B1\"><v>3</v></c><c r=\"C1\"><f t=\"array\" ref=\"C1:C2\">B1:B2*10</f>"
                 "<v>30</v></c><c r=\"D1\"><f>[1]!Rate+'[1]My Data'!A1</f><v>0</v></c></row>"
                 "<row r=\"2\"><c r=\"B2\"><v>4</v></c><c r=\"C2\"><v>40</v></c></row>"
                 "</sheetData>")}},
      {{"xl/externalLinks/externalLink1.xml",
        std::string("<externalLink ") + kMainNs +
            "><externalBook r:id=\"rId1\"><sheetNames><sheetName val=\"Data\"/><sheetName "
            "val=\"My Data\"/></sheetNames><definedNames><definedName name=\"Rate\" "
            "refersTo=\"=Data!$A$1\"/></definedNames><sheetDataSet><sheetData sheetId=\"0\">"
            "<row r=\"1\"><cell r=\"A1\"><v>0.5</v></cell></row><row r=\"2\"><cell r=\"B2\">"
            "<v>21</v></cell></row></sheetData><sheetData sheetId=\"1\"><row r=\"1\"><cell "
            "r=\"A1\" t=\"str\"><v>x</v></cell></row></sheetData></sheetDataSet></externalBook>"
            "</externalLink>"},
       {"xl/externalLinks/_rels/externalLink1.xml.rels",
        std::string("<Relationships "
                    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"") +
            kRelNs +
            "/externalLinkPath\" Target=\"other.xlsx\" TargetMode=\"External\"/>"
            "</Relationships>"}},
      "",
      "<externalReferences><externalReference r:id=\"rId9\"/></externalReferences>"
      "<calcPr iterate=\"1\" iterateCount=\"7\" iterateDelta=\"0.5\"/>");
  // The workbook part refers to the link only by rId9, so its relationships part needs an entry
  // with the same id that leads to externalLink1.xml. The entry goes in just before the closing
  // tag to keep the XML well formed.
  for (auto& [name, text] : parts)
    if (name == "xl/_rels/workbook.xml.rels")
      text.insert(text.rfind("</Relationships>"),
                  std::string("<Relationship Id=\"rId9\" Type=\"") + kRelNs +
                      "/externalLink\" Target=\"externalLinks/externalLink1.xml\"/>");
  return MakeZip(parts);
}

TEST(FormulaFileRoundTrip, ExternalLinksAndArrayFormulasCalculateAndSurvive) {
  InstallFormulaEngine();
  RegisterXlsxFormat();
  auto wb = std::make_unique<TsWorkbook>();
  wb->Options += boReadFormulas;
  TMemoryStream ms(LinkedPackage());
  wb->ReadFromStream(&ms, sfidOOXML);
  ASSERT_EQ(wb->GetExternalLinks().Count(), 1);
  // These three come from the calcPr element: iterate, iterateCount and iterateDelta.
  EXPECT_TRUE(wb->IterativeCalc.Enabled);
  EXPECT_EQ(wb->IterativeCalc.MaxCount, 7);
  EXPECT_EQ(wb->IterativeCalc.MaxChange, 0.5);
  // Book counts from 1, like the [1] in the formula text.
  EXPECT_EQ(wb->GetExternalLinks().Book(1)->Target, "other.xlsx");
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
  EXPECT_EQ(ws->ReadFormula(ws->FindCell(0, 0)), "[1]Data!B2*2");
  EXPECT_EQ(ws->ReadFormula(ws->FindCell(0, 3)), "[1]!Rate+'[1]My Data'!A1");
  // Changing B2 from 4 to 5 makes the array's second cell 5*10 = 50, which the stored 40 cannot
  // pass for. A1 takes the linked 21 and gives 21*2 = 42.
  ws->WriteNumber(1, 1, 5);
  wb->CalcFormulas();
  EXPECT_EQ(ws->FindCell(0, 0)->NumberValue, 42);
  EXPECT_EQ(ws->FindCell(1, 2)->NumberValue, 50);  // the array's second cell
  EXPECT_EQ(ws->FindCell(0, 2)->NumberValue, 30);
  EXPECT_EQ(ws->FindCell(0, 3)->ContentType, cctError);  // 0.5 + "x"

  auto back = WriteAndRead(*wb);
  TsWorksheet* bs = back->GetWorksheetByIndex(0);
  TsCellRange range;
  // The array formula is found at its first cell, C1, and the range it reports covers C1:C2. C2 is
  // checked by its value alone, which must be the recalculated 50.
  const TsFormula* f = bs->Formulas.FindFormula(0, 2);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(GetFormulaEngine()->GetArrayFormula(*f, range));
  EXPECT_EQ(range, (TsCellRange{0, 2, 1, 2}));
  EXPECT_EQ(bs->FindCell(1, 2)->NumberValue, 50);
}

}  // namespace
}  // namespace tabulon
