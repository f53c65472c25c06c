// Uses the workbook model alone: no file formats, no registration.
#include <tabulon/model/workbook.h>
#include <tabulon/model/worksheet.h>

#include <iostream>

int main() {
  tabulon::TsWorkbook book;
  tabulon::TsWorksheet* sheet = book.AddWorksheet("Prices");
  tabulon::TCell* cell = sheet->GetCell(0, 0);
  sheet->WriteNumber(cell, 0.125, tabulon::nfPercentage, 1);
  std::cout << sheet->GetName() << '\t' << sheet->ReadAsText(cell) << '\n';
}
