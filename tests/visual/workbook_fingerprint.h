// The state of a workbook as text, for tests that check that an undo gives
// back exactly what was there: every cell with its value, formula and
// format, comments, hyperlinks, merged ranges, the sizes the user or the
// file gave rows and columns (automatic heights are the grid's measure),
// conditional-format ranges, defined names and tables.
#pragma once

#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"

namespace tabulon {

inline std::string RangeText(const TsCellRange& R) {
  return std::to_string(R.Row1) + "," + std::to_string(R.Col1) + ":" + std::to_string(R.Row2) +
         "," + std::to_string(R.Col2);
}

inline std::string Fingerprint(TsWorkbook& ABook) {
  std::string result;
  for (int i = 0; i < ABook.GetWorksheetCount(); ++i) {
    TsWorksheet* sheet = ABook.GetWorksheetByIndex(i);
    result += "[" + sheet->Name + "]";
    for (const TCell* cell : sheet->Cells.GetEnumerator())
      result += std::to_string(cell->Row) + "," + std::to_string(cell->Col) + "=" +
                sheet->ReadAsText(cell) + "|" + sheet->ReadFormula(cell) + "|" +
                std::to_string(cell->FormatIndex) + ";";
    for (const TsComment* c : sheet->Comments.GetEnumerator())
      result += "note " + std::to_string(c->Row) + "," + std::to_string(c->Col) + c->Text + ";";
    for (const TsHyperlink* h : sheet->Hyperlinks.GetEnumerator())
      result += "link " + std::to_string(h->Row) + "," + std::to_string(h->Col) + h->Target + ";";
    for (const TsCellRange* m : sheet->MergedCells.GetEnumerator())
      result += "merge " + RangeText(*m) + ";";
    for (const TRow* r : sheet->Rows)
      if (r->RowHeightType == rhtCustom || r->FormatIndex != 0)
        result += "row " + std::to_string(r->Row) + "=" + std::to_string(r->Height) + "/" +
                  std::to_string(r->FormatIndex) + ";";
    for (const TCol* c : sheet->Cols)
      if (c->ColWidthType == cwtCustom || c->FormatIndex != 0)
        result += "col " + std::to_string(c->Col) + "=" + std::to_string(c->Width) + "/" +
                  std::to_string(c->FormatIndex) + ";";
    for (const TsConditionalFormat& f : sheet->ConditionalFormats.Items()) {
      result += "cf";
      for (const TsCellRange& r : f.Ranges) result += " " + RangeText(r);
      result += ";";
    }
  }
  const TsDefinedNames& names = ABook.GetDefinedNames();
  for (int i = 0; i < names.Count(); ++i)
    result += "name " + names[i].Name + "=" + names[i].RefersTo + ";";
  for (const TsTableDef& t : ABook.GetTables()) {
    result += "table " + t.Name + " " + RangeText(t.Range);
    for (const std::string& c : t.ColumnNames) result += " " + c;
    result += ";";
  }
  return result;
}

}  // namespace tabulon
