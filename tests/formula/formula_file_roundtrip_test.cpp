// Formulas as files store them: "_xlfn." / "_xlws." prefixes of newer
// functions, whole-column references, and a file read with its formulas and
// written back keeping every formula or, where one is not understood, the
// cached result.
#include <gmock/gmock.h>

#include "../xlsx/xlsx_zip_builder.h"
#include "core/streams.h"
#include "formula_test_support.h"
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
  if (c.Printed[0] == '!')
    EXPECT_EQ("!" + error, c.Printed) << c.Text;
  else
    EXPECT_EQ(Reprint(c.Text), c.Printed) << error;
}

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

std::unique_ptr<TsWorkbook> ReadXlsx(const std::string& AData) {
  auto wb = std::make_unique<TsWorkbook>();
  wb->Options += boReadFormulas;
  TMemoryStream ms(MakeZip(WorkbookParts({{"Sheet1", SheetXml(AData)}}, {})));
  wb->ReadFromStream(&ms, sfidOOXML);
  return wb;
}

std::unique_ptr<TsWorkbook> WriteAndRead(TsWorkbook& ABook) {
  TMemoryStream stream;
  TsSpreadOOXMLWriter writer(&ABook);
  ABook.WriteToStream(&stream, writer, sfOOXML);
  auto back = std::make_unique<TsWorkbook>();
  back->Options += boReadFormulas;
  stream.SetPosition(0);
  back->ReadFromStream(&stream, sfOOXML);
  return back;
}

TEST(FormulaFileRoundTrip, PrefixedAndWholeColumnFormulasSurviveWritingBack) {
  InstallFormulaEngine();
  RegisterXlsxFormat();
  auto wb = ReadXlsx(
      "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c "
      "r=\"B1\"><f>_xlfn.SUM(A:A)</f><v>3</v></c>"
      "<c r=\"C1\"><f>_xlfn.NOSUCHFN(1,A:A,B:B)</f><v>7</v></c>"
      "<c r=\"D1\"><f>SUM($2:$3)+COUNT(Sheet1!A:A)</f><v>5</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData>");
  TsWorksheet* ws = wb->GetWorksheetByIndex(0);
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
  back->CalcFormulas();
  EXPECT_EQ(bs->FindCell(0, 1)->NumberValue, 3);
  EXPECT_EQ(bs->FindCell(0, 3)->NumberValue, 2 + 2);
  EXPECT_EQ(bs->FindCell(0, 2)->NumberValue, 7);  // still the cached result
}

}  // namespace
}  // namespace tabulon
