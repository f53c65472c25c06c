/*
 * Keeps a workbook's tables in one vector and searches it linearly by name or by cell. Add and
 * FindByName both rely on Find, which is how names stay unique without regard to case. The
 * returned pointers refer into the vector, so adding or removing tables can invalidate them.
 */
#include "model/table_defs.h"

#include <algorithm>

#include "utils/string_utils.h"

namespace tabulon {

int TsTableDef::FindColumn(const std::string& AColumnName) const {
  for (size_t i = 0; i < ColumnNames.size(); ++i)
    if (SameTextUTF8(ColumnNames[i], AColumnName)) return static_cast<int>(i);
  return -1;
}

int TsTableList::Find(const std::string& AName) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameTextUTF8(FItems[i].Name, AName)) return static_cast<int>(i);
  return -1;
}

int TsTableList::Add(const TsTableDef& ATable) {
  int idx = Find(ATable.Name);
  if (idx >= 0) {
    // Replaces in place, so the table keeps its position.
    FItems[static_cast<size_t>(idx)] = ATable;
    return idx;
  }
  FItems.push_back(ATable);
  return Count() - 1;
}

const TsTableDef* TsTableList::FindByName(const std::string& AName) const {
  int idx = Find(AName);
  return idx >= 0 ? &FItems[static_cast<size_t>(idx)] : nullptr;
}

const TsTableDef* TsTableList::FindAt(const TsWorksheet* ASheet, uint32_t ARow,
                                      uint32_t ACol) const {
  // Both ends of the range belong to the table; the first match wins.
  for (const auto& t : FItems)
    if (t.Sheet == ASheet && ARow >= t.Range.Row1 && ARow <= t.Range.Row2 &&
        ACol >= t.Range.Col1 && ACol <= t.Range.Col2)
      return &t;
  return nullptr;
}

void TsTableList::Delete(int AIndex) {
  // An index out of range is ignored.
  if (AIndex < 0 || AIndex >= Count()) return;
  FItems.erase(FItems.begin() + AIndex);
}

void TsTableList::RemoveSheet(const TsWorksheet* ASheet) {
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                              [ASheet](const TsTableDef& t) { return t.Sheet == ASheet; }),
               FItems.end());
}

}  // namespace tabulon
