// Fuzz entry point for the formula scanner and parser: the input is parsed
// in each of the four notations; whatever parses must print in every
// notation to text that parses back to the same formula, survive the
// reverse-Polish round trip and evaluate without raising.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formula/expression_errors.h"
#include "formula/expression_parser.h"
#include "formula/formula_engine_impl.h"
#include "fuzz/fuzz_targets.h"
#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon::fuzz {

struct TFormulaFuzzBook {
  TFormulaFuzzBook() {
    InstallFormulaEngine();
    Sheet = Book.AddWorksheet("Sheet1");
    for (const char* name : {"My Data", "Bob's", "Q1-2024",
                             "\xC3\x9C"
                             "bersicht",
                             "TRUE"})
      Book.AddWorksheet(name);
    Book.FormatSettings.DecimalSeparator = ',';
    Book.FormatSettings.ListSeparator = ';';
    Sheet->WriteNumber(0, 0, 2);
    Sheet->WriteText(1, 0, "x");
    // A name holding a LAMBDA, which formulas call by name.
    TsDefinedName twice;
    twice.Name = "Twice";
    twice.RefersTo = "LAMBDA(x,x*2)";
    Book.GetDefinedNames().Add(twice);
  }
  TsWorkbook Book;
  TsWorksheet* Sheet;
};

// The checks of one formula text in the cell at ABaseRow, ABaseCol of
// ASheet (what the names, tables and sheets of its workbook resolve).
inline void CheckFormulaText(TsWorksheet* ASheet, const std::string& AText, uint32_t ABaseRow,
                             uint32_t ABaseCol) {
  for (int dialect = 0; dialect < 4; ++dialect) {
    TsSpreadsheetParser p(ASheet);
    try {
      if (dialect == fdExcelR1C1)
        p.SetR1C1Expression(ABaseRow, ABaseCol, AText);
      else
        p.SetExpression(static_cast<TsFormulaDialect>(dialect), AText);
    } catch (const ETabulon&) {
      continue;
    }
    if (!p.HasTree()) continue;
    std::string a1 = p.GetExpression(fdExcelA1);
    auto reparse = [&](TsFormulaDialect ADialect, const std::string& APrinted, const char* AWhat) {
      TsSpreadsheetParser q(ASheet);
      try {
        if (ADialect == fdExcelR1C1)
          q.SetR1C1Expression(ABaseRow, ABaseCol, APrinted);
        else
          q.SetExpression(ADialect, APrinted);
      } catch (const ETabulon& e) {
        FuzzCheck(false, AWhat, APrinted + " -> " + e.what());
      }
      FuzzCheck(q.GetExpression(fdExcelA1) == a1, AWhat, APrinted + " vs " + a1);
    };
    reparse(fdExcelA1, a1, "A1 print parses back");
    reparse(fdOpenDocument, p.GetExpression(fdOpenDocument), "OpenDocument print parses back");
    reparse(fdLocalized, p.GetExpression(fdLocalized), "localized print parses back");
    reparse(fdExcelR1C1, p.GetR1C1Expression(ABaseRow, ABaseCol), "R1C1 print parses back");
    // Names, tables, arrays and the like have no reverse-Polish form, and
    // say so.
    TsRPNFormula rpn;
    bool held = true;
    try {
      rpn = p.GetRPNFormula();
    } catch (const EExprParser& e) {
      held = false;
      FuzzCheck(std::string(e.what()).find("cannot be held in the reverse-Polish form") !=
                    std::string::npos,
                "reverse-Polish refusal names its reason", e.what());
    }
    if (held) {
      TsSpreadsheetParser r(ASheet);
      r.SetRPNFormula(rpn);
      FuzzCheck(r.GetExpression(fdExcelA1) == a1, "reverse-Polish round trip", a1);
    }
    TsExpressionResult result;
    p.Evaluate(result);
  }
}

inline void FuzzFormula(const uint8_t* AData, size_t ASize) {
  static TFormulaFuzzBook fb;
  CheckFormulaText(fb.Sheet, std::string(AsText(AData, ASize)), 4, 3);
}

}  // namespace tabulon::fuzz
