// Fuzz entry point for defined names and structured references: formulas in
// a workbook that holds names (of the workbook and of a sheet, one that
// refers to itself, one that refers to the fuzzed text) and a table with
// header and totals rows. The input's first line is a cell's formula, the
// rest what the name "Fz" refers to. Both go through the checks of the
// formula target; then the workbook is calculated, and a sheet renamed in
// the names must leave each of them parsing as before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_formula_target.h"
#include "model/defined_names.h"
#include "model/table_defs.h"

namespace tabulon::fuzz {

struct TNamesFuzzBook {
  TNamesFuzzBook() {
    InstallFormulaEngine();
    Data = Book.AddWorksheet("Data");
    Other = Book.AddWorksheet("Other sheet");
    const char* heads[] = {"Region", "Amount", "Unit Price"};
    for (uint32_t c = 0; c < 3; ++c) Data->WriteText(0, c, heads[c]);
    const char* regions[] = {"North", "South", "East", "West"};
    for (uint32_t r = 1; r <= 4; ++r) {
      Data->WriteText(r, 0, regions[r - 1]);
      Data->WriteNumber(r, 1, 10.0 * r);
      Data->WriteNumber(r, 2, 1.5 * r);
    }
    Data->WriteText(5, 0, "Total");
    Other->WriteNumber(0, 0, 7);
    TsTableDef table;
    table.Name = "Sales";
    table.Sheet = Data;
    table.Range = TsCellRange{0, 0, 5, 2};
    table.TotalsRowCount = 1;
    table.ColumnNames = {heads[0], heads[1], heads[2]};
    Book.GetTables().Add(table);
    auto name = [&](const char* AName, const char* ARefersTo, TsWorksheet* AScope = nullptr) {
      TsDefinedName n;
      n.Name = AName;
      n.RefersTo = ARefersTo;
      n.Scope = AScope;
      Book.GetDefinedNames().Add(n);
    };
    name("Rate", "0.07");
    name("Amounts", "Sales[Amount]");
    name("Local", "'Other sheet'!$A$1", Other);
    name("Loop", "Loop+1");
    name("Bad", "#REF!");
    name("Regions", "Data!$A$2:$A$5");
    name("Chain", "Fz*2");
  }
  TsWorkbook Book;
  TsWorksheet* Data;
  TsWorksheet* Other;
};

inline bool ParsesOn(TsWorksheet* ASheet, const std::string& AText) {
  TsSpreadsheetParser p(ASheet);
  try {
    p.SetExpression(fdExcelA1, AText);
  } catch (const ETabulon&) {
    return false;
  }
  return p.HasTree();
}

inline void FuzzNamesAndTables(const uint8_t* AData, size_t ASize) {
  const std::string_view input = AsText(AData, ASize);
  const size_t lf = input.find('\n');
  const std::string formula(input.substr(0, lf));
  const std::string refersTo(lf == std::string_view::npos ? "1" : input.substr(lf + 1));
  TNamesFuzzBook fb;
  TsDefinedName fz;
  fz.Name = "Fz";
  fz.RefersTo = refersTo;
  fb.Book.GetDefinedNames().Add(fz);

  // Inside the table (a row of its own for "[@Amount]"), beside it, and on
  // the sheet with a name of its own.
  CheckFormulaText(fb.Data, formula, 2, 1);
  CheckFormulaText(fb.Data, formula, 2, 4);
  CheckFormulaText(fb.Other, formula, 1, 1);
  CheckFormulaText(fb.Data, refersTo, 0, 0);

  for (const std::string& text : {formula, std::string("=Chain+Fz"), std::string("=Fz")}) {
    try {
      fb.Data->WriteFormula(7, 1, text.rfind('=', 0) == 0 ? text : "=" + text);
    } catch (const ETabulon&) {
      continue;
    }
    try {
      fb.Book.CalcFormulas();
    } catch (const ETabulon&) {
    }
    if (TCell* cell = fb.Data->FindCell(7, 1)) fb.Data->ReadAsText(cell);
  }

  // Renaming a sheet rewrites the names that refer to it, as text.
  std::vector<bool> parsed;
  for (const TsDefinedName& n : fb.Book.GetDefinedNames())
    parsed.push_back(ParsesOn(fb.Data, n.RefersTo));
  fb.Data->SetName("Data 2");
  const TsDefinedNames& names = fb.Book.GetDefinedNames();
  for (int i = 0; i < names.Count() && static_cast<size_t>(i) < parsed.size(); ++i)
    if (parsed[static_cast<size_t>(i)])
      FuzzCheck(ParsesOn(fb.Data, names[i].RefersTo), "a renamed sheet's names still parse",
                names[i].RefersTo);
}

}  // namespace tabulon::fuzz
