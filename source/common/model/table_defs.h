#pragma once
// Tables (list objects) of a workbook as formulas see them: a name, the range
// on its sheet, header and totals rows and the column names. The table part
// itself is carried through a save unchanged by the XLSX reader and writer.

#include <cstdint>
#include <string>
#include <vector>

#include "core/core_types.h"

namespace tabulon {

class TsWorksheet;

struct TsTableDef {
  std::string Name;         // the name formulas use ("displayName" in files)
  TsWorksheet* Sheet = nullptr;
  TsCellRange Range{};      // the whole table, header and totals rows included
  uint32_t HeaderRowCount = 1;
  uint32_t TotalsRowCount = 0;
  std::vector<std::string> ColumnNames;  // one per column of Range, left to right

  // Rows of data: Range without header and totals rows (Row1 > Row2 when
  // the table has no data row).
  TsCellRange DataRange() const {
    TsCellRange r = Range;
    r.Row1 += HeaderRowCount;
    r.Row2 -= TotalsRowCount;
    return r;
  }
  // Column offset of AColumnName within the table (case-blind), -1 if none.
  int FindColumn(const std::string& AColumnName) const;
};

// Table names are unique in a workbook, compared without regard to case.
class TsTableList {
 public:
  // Adds ATable, or replaces the table of the same name; returns its position.
  int Add(const TsTableDef& ATable);
  int Find(const std::string& AName) const;
  const TsTableDef* FindByName(const std::string& AName) const;
  // The table whose range holds the cell, nullptr when there is none.
  const TsTableDef* FindAt(const TsWorksheet* ASheet, uint32_t ARow, uint32_t ACol) const;
  void Delete(int AIndex);
  void RemoveSheet(const TsWorksheet* ASheet);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TsTableDef& operator[](int AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
  TsTableDef& Item(int AIndex) { return FItems[static_cast<size_t>(AIndex)]; }
  std::vector<TsTableDef>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TsTableDef>::const_iterator end() const { return FItems.end(); }

 private:
  std::vector<TsTableDef> FItems;
};

}  // namespace tabulon
