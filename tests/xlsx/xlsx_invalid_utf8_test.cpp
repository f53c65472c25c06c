// Text that is not valid UTF-8 (a producer writing Latin-1 bytes into a part
// declared UTF-8) is repaired: each stray byte becomes U+FFFD and the
// workbook's log says so, so no invalid UTF-8 reaches the model, a display or
// a written file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/streams.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/string_utils.h"
#include "xlsx/xlsx_format.h"
#include "xlsx_read_package.h"

namespace tabulon {
namespace {

using namespace tabulon::testing;

std::unique_ptr<TsWorkbook> Read(const TParts& AParts) { return ReadPackage(AParts); }

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(XlsxInvalidUTF8, SharedInlineAndSheetNameTextsAreRepairedAndLogged) {
  const std::string sheet = SheetXml(
      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>x\xFFy</t></is></c>"
      "<c r=\"C1\" t=\"s\"><v>1</v></c></row></sheetData>");
  TParts extra = {{"xl/sharedStrings.xml",
                   SharedStringsXml("<si><t>caf\xE9</t></si>"
                                    "<si><r><t>ok</t></r><r><rPr><b/></rPr><t>\xC3</t></r></si>")}};
  auto wb = Read(WorkbookParts({{"Bad\xE9name", sheet}}, extra));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  ASSERT_NE(ws, nullptr);
  EXPECT_EQ(ws->Name, "Bad" + kReplacement + "name");
  EXPECT_EQ(ws->ReadAsText(0, 0), "caf" + kReplacement);
  EXPECT_EQ(ws->ReadAsText(0, 1), "x" + kReplacement + "y");
  EXPECT_EQ(ws->ReadAsText(0, 2), "ok" + kReplacement);
  for (uint32_t c = 0; c < 3; ++c) EXPECT_TRUE(IsValidUTF8(ws->ReadAsText(0, c)));
  EXPECT_NE(wb->ErrorMsg().find("Invalid UTF-8 in a sheet name replaced with U+FFFD"),
            std::string::npos);
  EXPECT_NE(wb->ErrorMsg().find("Invalid UTF-8 in a string replaced with U+FFFD"),
            std::string::npos);
}

TEST(XlsxInvalidUTF8, ValidTextIsLeftAloneAndNotLogged) {
  const std::string sheet =
      SheetXml("<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>");
  auto wb = Read(WorkbookParts(
      {{"Caf\xC3\xA9", sheet}},
      {{"xl/sharedStrings.xml", SharedStringsXml("<si><t>\xE2\x82\xAC 5</t></si>")}}));
  TsWorksheet* ws = wb->GetFirstWorksheet();
  ASSERT_NE(ws, nullptr);
  EXPECT_EQ(ws->Name, "Caf\xC3\xA9");
  EXPECT_EQ(ws->ReadAsText(0, 0), "\xE2\x82\xAC 5");
  EXPECT_EQ(wb->ErrorMsg().find("Invalid UTF-8"), std::string::npos);
}

}  // namespace
}  // namespace tabulon
