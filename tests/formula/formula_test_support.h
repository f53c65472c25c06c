// A workbook with a few sheets and the formula engine installed, shared by
// the formula tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "formula/expression_parser.h"
#include "formula/formula_engine_impl.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_digits.h"

namespace tabulon {

// The value of a cell as the test tables write it: numbers in General
// form, texts quoted, booleans and errors as shown.
inline std::string Shown(const TCell* ACell) {
  if (ACell == nullptr) return "<none>";
  switch (ACell->ContentType) {
    case cctNumber:
      return GeneralFormatFloat(ACell->NumberValue, EnglishFormatSettings());
    case cctDateTime:
      return "D" + GeneralFormatFloat(ACell->DateTimeValue, EnglishFormatSettings());
    case cctUTF8String:
      return "\"" + ACell->UTF8StringValue + "\"";
    case cctBool:
      return ACell->BoolValue ? "TRUE" : "FALSE";
    case cctError:
      return GetErrorValueStr(ACell->ErrorValue);
    case cctEmpty:
      return "<blank>";
    default:
      return "<formula>";
  }
}

struct FormulaFixture : ::testing::Test {
  FormulaFixture() {
    InstallFormulaEngine();
    sheet = book.AddWorksheet("Sheet1");
    book.AddWorksheet("Sheet2");
    book.AddWorksheet("My Data");
    book.AddWorksheet("Bob's");
    book.AddWorksheet("Q1-2024");
  }
  // The formula parsed in ADialect and printed in APrint.
  std::string Reprint(const std::string& AText, TsFormulaDialect ADialect = fdExcelA1,
                      TsFormulaDialect APrint = fdExcelA1) {
    TsSpreadsheetParser p(sheet);
    p.SetExpression(ADialect, AText);
    return p.GetExpression(APrint);
  }
  // The error message of parsing AText, or "" when it parses.
  std::string ParseError(const std::string& AText, TsFormulaDialect ADialect = fdExcelA1) {
    TsSpreadsheetParser p(sheet);
    try {
      p.SetExpression(ADialect, AText);
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }

  TsWorkbook book;
  TsWorksheet* sheet;
};

}  // namespace tabulon
